#ifndef TESTS_SUPPORT_TESTFILES_H
#define TESTS_SUPPORT_TESTFILES_H

#include <QByteArray>
#include <QString>

// A file's bytes, or "<unreadable>" when it cannot be opened, so a comparison names the case.
QByteArray readAll(const QString &path);
bool writeBytes(const QString &path, const QByteArray &bytes);

#endif
