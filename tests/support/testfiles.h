#ifndef TESTS_SUPPORT_TESTFILES_H
#define TESTS_SUPPORT_TESTFILES_H

#include <QByteArray>
#include <QString>
#include <QVector>

// A file's bytes, or "<unreadable>" when it cannot be opened, so a comparison names the case.
QByteArray readAll(const QString &path);
bool writeBytes(const QString &path, const QByteArray &bytes);

// A map file as the GUI-to-file job writes it: header and lines "Reg<n>\t<HH>" from `first`.
bool writeMapFile(const QString &path, const QVector<uchar> &values, int first = 0);

#endif
