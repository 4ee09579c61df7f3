#include "jobrunner.h"

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>

#include "clerk.h"
#include "fieldcontrols.h"
#include "mapshow.h"
#include "part.h"
#include "plainmessage.h"
#include "readouttexts.h"
#include "service_block.h"

JobRunner::JobRunner(const JobWindow &window) : window(window)
{
    repeatTimer.setSingleShot(true);
    QObject::connect(&repeatTimer, &QTimer::timeout, &repeatTimer, [this] {
        // Neither beside a job, which it would stop, nor behind a dialog, whose job it would
        // keep from starting: it waits for them.
        if (d.running || dialogsOpen > 0)
            readWaiting = true;
        else
            this->window.readAgain();
    });
}

mapshow *JobRunner::firstMapWindow() const
{
    return window.mapWindows.isEmpty() ? nullptr : window.mapWindows.first();
}

bool JobRunner::requestStop()
{
    if (!d.running)
        return false;
    // A job that has already deleted itself has cleared the pointer: the request is dropped.
    if (d.worker)
        d.worker->stopRequested = true;
    return true;
}

void JobRunner::trigger(const JobRequest &request)
{
    if (requestStop() || !request.startsJob)
        return;
    QString path = request.path;
    if (request.choosePath) {
        ++dialogsOpen;
        path = request.choosePath();
        --dialogsOpen;
        // Cancelled, or another job started while the dialog was open.
        if (path.isEmpty() || !startJob(request.mode, path)) {
            resumeRepeat();
            return;
        }
    } else {
        startJob(request.mode, path);
    }
    if (request.started)
        request.started(path);
}

void JobRunner::resumeRepeat()
{
    if (dialogsOpen > 0)
        return; // the outer dialog decides when it closes
    if (d.running) {
        holdRepeat(); // a job started behind the dialog: the read waits for that job's end
        return;
    }
    if (!readWaiting && !repeatTimer.isActive())
        return;
    readWaiting = false;
    if (window.repeatAction->isChecked())
        startPause();
    else
        repeatTimer.stop();
}

void JobRunner::holdRepeat()
{
    if (!repeatTimer.isActive())
        return;
    repeatTimer.stop();
    readWaiting = true;
}

void JobRunner::startPause()
{
    repeatTimer.start(window.serviceWindow->flag(QStringLiteral("AutoPause")) * 1000);
}

bool JobRunner::startJob(int mode, const QString &path)
{
    // One job at a time, also for a caller that waited in a dialog while another job started.
    if (d.running)
        return false;
    // A pending repeated read must not break into the job: it waits for its end.
    holdRepeat();
    window.progressBar->setValue(0);
    window.progressEntry->setVisible(true);

    auto *job = new clerk;
    d.worker = job;
    d.running = true;
    job->mode = mode;
    job->filePath = path;
    job->stopRequested = false;
    job->parseOk = true;
    job->service = window.serviceWindow;
    job->maps = window.mapWindows;

    QObject::connect(job, &clerk::percent_up, window.progressBar, &QProgressBar::setValue);
    window.takeResult(job);
    QObject::connect(job, &QThread::finished, job, &QObject::deleteLater);
    job->launch();
    return true;
}

void JobRunner::forgetJob()
{
    d.worker.clear();
    d.running = false;
}

void JobRunner::shutDown()
{
    repeatTimer.stop();
    readWaiting = false;
    clerk *job = d.worker.data();
    if (job)
        job->stopRequested = true;
    // The panel's read or write goes too, quietly: a job waiting for its turn behind it sees
    // its stop at once anyway.
    if (window.serviceWindow)
        window.serviceWindow->stopPanel();
    if (job) {
        // Its result must not open a box while the windows close.
        job->disconnect(window.mainWindow);
        job->disconnect(window.progressBar);
        job->wait();
        delete job;
    }
    forgetJob();
}

void JobRunner::complete(clerk *job, const QString &result)
{
    // A result queued before its job was ended at close arrives with no job awaited.
    if (!d.running)
        return;
    if (!job)
        job = d.worker.data();
    const bool startupResult = startupResultPending;
    startupResultPending = false;

    if (!result.isEmpty()) {
        // Without a map at start the read-outs still show what the GUI image gives, and the
        // status displays what a load leaves: no chip status.
        if (startupResult) {
            if (mapshow *map = firstMapWindow())
                map->reannounceSpinBoxes(window.outputs.keys());
            markStatusDisplays();
        }
        showPlainMessage(result);
        window.progressEntry->setVisible(false);
        // A failure ends the repeated reading.
        window.repeatAction->setChecked(false);
        repeatTimer.stop();
        readWaiting = false;
        forgetJob();
        return;
    }

    mapshow *map = firstMapWindow();
    const int mode = job ? int(job->mode) : 0;
    const bool waited = readWaiting;
    readWaiting = false;
    bool readAgain = false;
    if (map && (mode == ICGUI || mode == FILEGUI)) {
        map->showAllFields();
        map->resetTable();
        window.mainWindow->repaint();
        if (window.serviceWindow->flag(QStringLiteral("RepeatRead")) == 0) {
            window.repeatAction->setChecked(false);
        } else {
            readAgain = window.repeatAction->isChecked();
        }
    } else {
        // A job of another kind leaves the repeated reading alone: a read that waited for it
        // goes on.
        readAgain = waited && window.repeatAction->isChecked();
    }
    // Only the controls that changed ran their rules above; after a load every read-out must
    // show the file's values too, and the file's status registers are no chip status.
    if (map)
        map->reannounceSpinBoxes(window.outputs.keys());
    if (mode == FILEGUI)
        markStatusDisplays();

    window.progressBar->setValue(100);
    if (map)
        map->resetTable();
    window.progressEntry->setVisible(false);
    forgetJob();
    // Only now: an event loop that a rule's box ran above must not end the pause while this
    // job still counts as under way.
    if (readAgain)
        startPause();
}

void JobRunner::markStatusDisplays()
{
    // A file holds no chip status; the read-outs show what the rules made of the file.
    const QString text = QString::fromLatin1(NotAvailableText);
    for (const part *record : qAsConst(window.outputs)) {
        if (!record->widget)
            continue;
        auto *edit = qobject_cast<QLineEdit *>(record->widget);
        if (!edit || !edit->objectName().contains(QLatin1String("_Expression")))
            FieldControls::showNoStatus(*record, text);
    }
}
