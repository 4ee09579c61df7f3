/*
 * Owns a test fixture's temporary working directory, its lazily made testbed and a window set that
 * can be rebuilt. The destructor drops the window before the testbed, then restores the starting
 * directory before the temporary directory member is removed.
 */
#include "boardwindow.h"

#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QSpinBox>

#include "service_block.h"
#include "testfiles.h"

BoardWindow::BoardWindow() : startDir(QDir::currentPath())
{
    // entered stays false when the temporary directory could not be made or made current, and
    // isValid reports that.
    entered = dir.isValid() && QDir::setCurrent(dir.path());
}

BoardWindow::~BoardWindow()
{
    // the windows first, while the closer still answers their boxes; the directory is left
    // before it is removed
    win.reset();
    bed.reset();
    QDir::setCurrent(startDir);
}

bool BoardWindow::isValid() const
{
    return entered;
}

QString BoardWindow::filePath(const QString &name) const
{
    return dir.filePath(name);
}

bool BoardWindow::writeDefaults(const QVector<uchar> &values)
{
    return writeMapFile(filePath(QStringLiteral("default.hex")), values);
}

EmuTestbed &BoardWindow::testbed()
{
    if (!bed)
        bed = std::make_unique<EmuTestbed>();
    return *bed;
}

EmuBoard &BoardWindow::addBoard(const EmuBoardOptions &options)
{
    return testbed().addBoard(options);
}

void BoardWindow::removeBoards()
{
    bed.reset();
}

bool BoardWindow::openWindow(int transferTimeoutMs)
{
    // The old window set is destroyed before the new one is built, so two never exist at once.
    win.reset();
    win = std::make_unique<TestWindow>();
    // Zero or less keeps the transfer time-out the window was built with.
    if (transferTimeoutMs > 0)
        win->serviceWindow()->link.transferTimeoutMs = transferTimeoutMs;
    return waitIdle();
}

void BoardWindow::closeWindow()
{
    win.reset();
}

bool BoardWindow::waitIdle(int timeoutMs) const
{
    return win && ::waitIdle(*win, timeoutMs);
}

void BoardWindow::setFlagControl(const char *name, int value)
{
    QVERIFY(win);
    // The key is the control's name less its first five characters, so control "flag_mode" is
    // checked against flag "mode".
    QWidget *control = win->serviceWindow()->findChild<QWidget *>(QString::fromLatin1(name));
    QVERIFY2(control, name);
    if (auto *check = qobject_cast<QCheckBox *>(control))
        check->setChecked(value != 0);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(value);
    else if (auto *spin = qobject_cast<QSpinBox *>(control))
        spin->setValue(value);
    QCOMPARE(win->serviceWindow()->flag(QString::fromLatin1(name).mid(5)), value);
}
