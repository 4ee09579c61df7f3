#ifndef APP_JOBRUNNER_H
#define APP_JOBRUNNER_H

#include <functional>

#include <QMap>
#include <QPointer>
#include <QString>
#include <QTimer>

class QAction;
class QProgressBar;
class QWidget;
class clerk;
class mapshow;
class service_block;
struct part;

// What the runner works with of the main window; all of it outlives the runner.
struct JobWindow
{
    QProgressBar *progressBar = nullptr;
    QAction *progressEntry = nullptr; // the progress bar's tool-bar entry
    QAction *repeatAction = nullptr;  // chip to GUI: checked while it reads repeatedly
    service_block *serviceWindow = nullptr;
    const QMap<QString, mapshow *> &mapWindows;
    const QMap<QString, part *> &outputs;
    QWidget *mainWindow = nullptr;           // repainted after a refresh
    std::function<void(clerk *)> takeResult; // routes a new job's error_mess to the window
    std::function<void()> readAgain;         // the repeated read, when its pause is over
};

// Runs the main window's transfer jobs one at a time: starts a clerk on its own thread, asks
// a running one to stop, and completes each with its result: the message box or the refresh of
// the controls, read-outs and status displays, and the next repeated read.
//
// Threads: GUI thread only; a job reaches it through its queued result signal, which the
// window routes to complete().
class JobRunner
{
public:
    explicit JobRunner(const JobWindow &window);

    // True from the start of a job until its result has been handled.
    bool running() const { return awaitingResult; }
    // True while a repeated read waits for its pause.
    bool repeatPending() const { return repeatTimer.isActive(); }
    // The job under way; null once it has deleted itself or its result has been handled.
    clerk *currentJob() const { return worker.data(); }

    // The one-job rule: true when a job is under way; it is then asked to stop.
    bool requestStop();
    // Ends the repeated reading when a read waits for its pause, and unchecks its action so
    // that it no longer claims to repeat. For the actions that may wait in a dialog first.
    void cancelRepeat();
    // Starts nothing and returns false while a job is under way, whoever asks.
    bool startJob(int mode, const QString &path);
    // Handles the result of `job` (null when it has gone): the empty text is success.
    void complete(clerk *job, const QString &result);
    // Stops a running job and the service window's panel transfer, waits for both and drops
    // their results. Used at the end.
    void shutDown();

private:
    void forgetJob(); // the result is handled: no job is awaited
    mapshow *firstMapWindow() const;
    void markStatusDisplays();

    const JobWindow window;
    QPointer<clerk> worker;           // the job under way; it deletes itself
    QTimer repeatTimer;               // the pending repeated read, if any
    bool awaitingResult = false;      // a job's result has not been handled yet
    bool startupResultPending = true; // the start-up load has not ended yet
};

#endif
