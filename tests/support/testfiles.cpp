/*
 * Reads whole files and writes raw bytes or register-map text files for tests.
 */
#include "testfiles.h"

#include <QFile>
#include <QTextStream>

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Success needs the whole buffer written in one call; a short write returns false.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool writeMapFile(const QString &path, const QVector<uchar> &values, int first)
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
