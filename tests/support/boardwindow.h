#ifndef TESTS_SUPPORT_BOARDWINDOW_H
#define TESTS_SUPPORT_BOARDWINDOW_H

#include <memory>

#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include "emuboard.h"
#include "messageboxcloser.h"
#include "testwindow.h"

// A suite's fixture for the window set against emulated boards: a temporary directory made
// the current one (the program reads default.hex there), the message-box closer, a testbed
// with its boards and the window set. Each is made by a step of its own, so a suite can
// share between its cases what it shares; the destructor undoes them in reverse order and
// goes back to the directory it started in.
//
// GUI thread only; link the `boardwindow` library. Steps that can fail return false, for the
// caller's QVERIFY.
class BoardWindow
{
public:
    BoardWindow(); // the directory and the closer: check isValid()
    ~BoardWindow();
    BoardWindow(const BoardWindow &) = delete;
    BoardWindow &operator=(const BoardWindow &) = delete;

    bool isValid() const;
    QString path() const { return dir.path(); }
    QString filePath(const QString &name) const;
    bool writeDefaults(const QVector<uchar> &values); // default.hex, loaded at start-up

    EmuBoard &addBoard(const EmuBoardOptions &options = EmuBoardOptions()); // throws, as the bed
    EmuTestbed &testbed(); // made on the first call
    void removeBoards();   // the testbed goes with them

    // A new window set, the previous one gone first; true once its start-up load has ended.
    // transferTimeoutMs > 0 replaces the product's transfer time-out.
    bool openWindow(int transferTimeoutMs = 0);
    void closeWindow();
    TestWindow *window() const { return win.get(); }
    bool waitIdle(int timeoutMs = 20000) const;

    // Sets the service window's control "flag_<key>" and checks that the flag took the value.
    void setFlagControl(const char *name, int value);

    MessageBoxCloser &boxes() { return closer; }

private:
    QString startDir;
    QTemporaryDir dir;
    bool entered = false;
    MessageBoxCloser closer;
    std::unique_ptr<EmuTestbed> bed;
    std::unique_ptr<TestWindow> win;
};

#endif
