#ifndef TESTS_MAINWINDOW_TESTWINDOW_H
#define TESTS_MAINWINDOW_TESTWINDOW_H

#include <QDir>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTextStream>
#include <QVector>

#include "mainclass.h"

// The main window with its file dialogs answered by the test: each dialog records its caption
// and returns `answer` (empty: cancelled).
class TestWindow : public MainClass
{
public:
    TestWindow() : MainClass(nullptr) {}

    QString answer;
    QStringList openCaptions;
    QStringList saveCaptions;

protected:
    QString chooseOpenFile(const QString &caption) override
    {
        openCaptions << caption;
        return answer;
    }
    QString chooseSaveFile(const QString &caption) override
    {
        saveCaptions << caption;
        return answer;
    }
};

// A map file as the GUI-to-file job writes it: header and lines "Reg<n>\t<HH>".
inline bool writeMapFile(const QString &path, const QVector<uchar> &values, int first = 0)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << ";ZR7415\n";
    for (int i = 0; i < values.size(); ++i)
        out << "Reg" << first + i << '\t'
            << QStringLiteral("%1").arg(values.at(i), 2, 16, QLatin1Char('0')).toUpper() << '\n';
    out.flush();
    return file.error() == QFile::NoError;
}

// Any object of any filed window by object name, the windows themselves included.
inline QObject *findAnywhere(const MainClass &window, const QString &name)
{
    for (QWidget *top : window.pages) {
        if (top->objectName() == name)
            return top;
        if (QObject *found = top->findChild<QObject *>(name))
            return found;
    }
    return nullptr;
}

#endif
