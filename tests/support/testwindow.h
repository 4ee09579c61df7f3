#ifndef TESTS_SUPPORT_TESTWINDOW_H
#define TESTS_SUPPORT_TESTWINDOW_H

#include <functional>

#include <QObject>
#include <QStringList>
#include <QTest>

#include "mainclass.h"

// The main window with its file dialogs answered by the test: each dialog records its caption,
// runs `whileOpen` as the dialog's own event loop would run what happens meanwhile, and returns
// `answer` (empty: cancelled), or, with `realOpenDialog` or `realSaveDialog` set, shows the
// program's own dialog of that kind for the test to drive. Link the `testwindow` library.
class TestWindow : public MainClass
{
public:
    TestWindow() : MainClass(nullptr) {}

    QString answer;
    std::function<void()> whileOpen;
    bool realOpenDialog = false;
    bool realSaveDialog = false;
    QStringList openCaptions;
    QStringList saveCaptions;

protected:
    QString chooseOpenFile(const QString &caption) override
    {
        openCaptions << caption;
        if (realOpenDialog)
            return MainClass::chooseOpenFile(caption);
        if (whileOpen)
            whileOpen();
        return answer;
    }
    QString chooseSaveFile(const QString &caption) override
    {
        saveCaptions << caption;
        if (realSaveDialog)
            return MainClass::chooseSaveFile(caption);
        if (whileOpen)
            whileOpen();
        return answer;
    }
};

// Any object of any filed window by object name, the windows themselves included.
inline QObject *findAnywhere(const MainClass &window, const QString &name)
{
    for (QWidget *top : window.pages()) {
        if (top->objectName() == name)
            return top;
        if (QObject *found = top->findChild<QObject *>(name))
            return found;
    }
    return nullptr;
}

// Waits until the window set runs no job; false when one still runs after timeoutMs.
inline bool waitIdle(const MainClass &window, int timeoutMs = 20000)
{
    return QTest::qWaitFor([&window] { return !window.jobRunning(); }, timeoutMs);
}

#endif
