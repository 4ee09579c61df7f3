#ifndef WORKER_CLERK_H
#define WORKER_CLERK_H

#include <atomic>

#include <QMap>
#include <QString>
#include <QThread>

class mapshow;
class service_block;

// The job a clerk runs (clerk::mode).
enum TransferMode : int
{
    ICGUI = 1,    // chip to GUI image (and chip image)
    GUIIC = 2,    // GUI image to chip, read back by default
    FILEIC = 3,   // map file to chip
    ICFILE = 4,   // chip to map file
    FILEGUI = 5,  // map file to GUI image (and file image)
    GUIFILE = 6,  // GUI image to map file
    REGREAD = 7,  // one register "RegisterNumber" into "RegisterValue"
    REGWRITE = 8, // "RegisterValue" into one register "RegisterNumber"
};

// One transfer job on a thread of its own. Starting one, on the GUI thread:
//
//     worker = new clerk;                      // QPointer<clerk>: it deletes itself
//     worker->mode = FILEGUI;                  // a TransferMode
//     worker->filePath = path;                 // file jobs only
//     worker->service = serviceWindow;         // settings and the USB link
//     worker->maps = mapWindows;               // the live mapshow objects, not copies
//     connect(worker, &clerk::percent_up, progressBar, &QProgressBar::setValue);
//     connect(worker, &clerk::error_mess, this, &MainClass::error_message);
//     connect(worker, &QThread::finished, worker, &QObject::deleteLater);
//     worker->launch();
//
// launch() takes, on the GUI thread, the copy of the settings the job reads and, for a
// commented GUI-to-file save, the comment table from the controls as they stand at that moment,
// then starts the thread; the job's thread never reads serviceFlags and never touches a widget.
// Nothing else needs doing first. A stop request is `worker->stopRequested = true` (only while
// the QPointer still holds the job); the jobs poll it where they can stop safely, and every
// register operation gets it, so that a transfer waiting for the board is cancelled and the job
// ends with "Interrupted" at once.
//
// Results: error_mess is sent exactly once per run, as its last act, before the thread's
// finished(); the empty text is success. Texts are translated in the context "clerk" (a few
// are fixed literals). When the result arrives every image write of the job is complete, and
// mode tells how to treat it: a GUI-to-chip job that read the chip back has set it to ICGUI.
// percent_up carries 0 to 100. The view snapshots (dropOld*) redraw nothing: the completion
// refreshes the controls from guiImage and calls mapshow::resetTable.
//
// Threads: the object belongs to the GUI thread; run() and the jobs run on its own thread.
// Jobs read whole copies of the images and store whole images back (mapshow::images), never
// holding their guard across a USB transfer or a file read; stopRequested is the only member
// the GUI thread may write while the job runs. The one-register read stores "RegisterValue"
// into serviceFlags through a call queued to the service window, ahead of the result.
class clerk : public QThread
{
    Q_OBJECT

public:
    // Set before launch(), on the GUI thread.
    QString filePath;
    int mode = 0; // a TransferMode code; written by a GUI-to-chip read-back, read at the result
    std::atomic<bool> stopRequested{false};
    bool parseOk = true; // false once a file job met a register line piece that was no number
    service_block *service = nullptr;
    QMap<QString, mapshow *> maps; // the first (in name order) is the one the GUI jobs use
    int upTimeCounter = 0;

    // GUI thread: prepares the job (see above) and starts its thread. A job whose thread is
    // started without it (QThread::start through a QThread pointer) ends with
    // "Неожиданная команда".
    void launch(Priority priority = InheritPriority);

    // GUI thread: the comment of every register of `map` for a commented save (per field in
    // name order, its caption and what its control shows); only fields whose GUI bits differ
    // from the chip image when flags holds "ChangesOnly".
    static QMap<int, QString> buildRegisterComments(mapshow *map, const QMap<QString, int> &flags);

signals:
    void percent_up(int per);
    void error_mess(QString message);

public slots:
    void upTime();

protected:
    void run() override;

private:
    using QThread::start; // launch() is the way in: a start past it would skip the preparation

    // GUI thread: copies the settings and, for a GUI-to-file job with "HexComment" on, builds
    // registerComments from the first map's controls; sets prepared.
    void prepare();

    void icToGui();
    void guiToIc();
    void readOneRegister();
    void writeOneRegister();
    void fileToIc();
    void icToFile();
    void fileToGui();
    void guiToFile();

    int flag(const char *key) const;
    void finish(const QString &text);
    // Waits ms milliseconds polling the stop flag; false when a stop came.
    bool pauseFor(int ms);
    QString linkFailureText();
    // A stop cancels the transfer in flight, which fails its operation: the result is then
    // "Interrupted" rather than the failure's own text.
    QString failureText(const QString &text) const;

    QString result;
    // Filled by prepare(); the job's thread only reads them.
    QMap<QString, int> settings;         // the job's copy of service_block::serviceFlags
    QMap<int, QString> registerComments; // register -> comment of a commented GUI-to-file save
    bool prepared = false;
};

#endif
