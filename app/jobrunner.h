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

// One press of a transfer action, key or the repeated read: the job it asks for and, where
// the user chooses the job's file first, the dialog that asks for it.
struct JobRequest
{
    explicit JobRequest(int mode, const QString &path = QString()) : mode(mode), path(path) {}

    int mode;
    QString path; // the file of a job that asks no dialog
    // The dialog: the chosen path as the job takes it, empty when cancelled.
    std::function<QString()> choosePath;
    // What the press changes once its job has started, given the job's path.
    std::function<void(const QString &)> started;
    bool startsJob = true; // false: the press only stops a job under way
};

// Runs the main window's transfer jobs one at a time: starts a clerk on its own thread, asks
// a running one to stop, and completes each with its result: the message box or the refresh of
// the controls, read-outs and status displays, and the next repeated read.
//
// Repeated reading: a read due while a dialog is open or a job runs waits for them. A dialog
// closed without a job of its own lets it go on after a new pause; a job ends it or lets it go
// on as its result and kind decide.
//
// Threads: GUI thread only; a job reaches it through its queued result signal, which the
// window routes to complete().
class JobRunner
{
public:
    explicit JobRunner(const JobWindow &window);

    // True from the start of a job until its result has been handled.
    bool running() const { return d.running; }
    // True while a repeated read waits for its pause.
    bool repeatPending() const { return repeatTimer.isActive(); }
    // The job under way; null once it has deleted itself or its result has been handled.
    clerk *worker() const { return d.worker.data(); }

    // The one way into a transfer. A press while a job is under way asks that job to stop and
    // starts nothing; otherwise the dialog, if any, is asked, and the job starts unless it was
    // cancelled or another job started meanwhile.
    void trigger(const JobRequest &request);
    // Handles the result of `job` (null when it has gone): the empty text is success.
    void complete(clerk *job, const QString &result);
    // Stops a running job and the service window's panel transfer, waits for both and drops
    // their results. Used at the end.
    void shutDown();

private:
    // The one-job rule: true when a job is under way; it is then asked to stop.
    bool requestStop();
    // Starts nothing and returns false while a job is under way.
    bool startJob(int mode, const QString &path);
    void forgetJob(); // the result is handled: no job is awaited
    // A dialog has closed without a job of its own: a read that waited for it goes on.
    void resumeRepeat();
    // A read waiting for its pause waits for the job or dialog instead.
    void holdRepeat();
    void startPause();
    mapshow *firstMapWindow() const;
    void markStatusDisplays();

    const JobWindow window;
    // What the accessors above hand out, under their names.
    struct Data
    {
        QPointer<clerk> worker; // the job under way; it deletes itself
        bool running = false;   // a job's result has not been handled yet
    };
    Data d;
    QTimer repeatTimer;               // the pending repeated read, if any
    bool readWaiting = false;         // a repeated read waits for a dialog or the job under way
    int dialogsOpen = 0;              // file dialogs of presses that have not returned
    bool startupResultPending = true; // the start-up load has not ended yet
};

#endif
