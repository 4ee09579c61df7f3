#ifndef APP_JOBRUNNER_H
#define APP_JOBRUNNER_H

#include <QString>
#include <QTimer>

class MainClass;
class clerk;

// Runs the main window's transfer jobs one at a time: starts a clerk on its own thread, asks
// a running one to stop, and completes each with its result: the message box or the refresh of
// the controls, read-outs and status displays, and the next repeated read.
//
// Threads: GUI thread only; a job reaches it through its queued result signal, which arrives
// at MainClass::error_message. The job is held in MainClass::worker and shows its progress in
// MainClass::progressBar.
class JobRunner
{
public:
    explicit JobRunner(MainClass &window);

    // True from the start of a job until its result has been handled.
    bool running() const { return awaitingResult; }
    // True while a repeated read waits for its pause.
    bool repeatPending() const { return repeatTimer.isActive(); }

    // The one-job rule: true when a job is under way; it is then asked to stop.
    bool requestStop();
    void start(int mode, const QString &path);
    // Handles the result of `job` (null when it has gone): the empty text is success.
    void complete(clerk *job, const QString &result);
    // Stops a running job and the service window's panel transfer, waits for both and drops
    // their results. Used at the end.
    void shutDown();

private:
    void finish();
    void markStatusDisplays();

    MainClass &window;
    QTimer repeatTimer;               // the pending repeated read, if any
    bool awaitingResult = false;      // a job's result has not been handled yet
    bool startupResultPending = true; // the start-up load has not ended yet
};

#endif
