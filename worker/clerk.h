#ifndef WORKER_CLERK_H
#define WORKER_CLERK_H

#include <atomic>

#include <QMap>
#include <QString>
#include <QThread>

class mapshow;
class service_block;

// The job a clerk runs (clerk::mode).
// Nothing starts REGREAD or REGWRITE: the service window moves one register itself.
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

// One transfer job on a thread of its own, so that the GUI thread never waits for the board or
// the disk while a whole register map moves between the chip, the images and a map file.
//
// launch() runs on the GUI thread: it copies the settings the job reads and, for a commented
// save, the register comments from the controls, then starts the thread; the job's thread never
// reads serviceFlags and never touches a widget. stopRequested is the only member the GUI
// thread writes while the job runs; every register operation polls it, so a stop cancels a
// transfer that waits for the board and the job ends with "Interrupted".
//
// error_mess is sent once, as the job's last act, the empty text meaning success; every image
// write is complete by then (jobs store whole images through mapshow::storeImages, never holding
// its guard across a transfer), and mode says how to treat the result: a GUI-to-chip job that read
// the chip back has set it to ICGUI. percent_up carries 0 to 100. Texts are translated in the
// context "clerk". The one-register read stores "RegisterValue" into serviceFlags through a
// call queued to the service window, ahead of the result.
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
    // The REGREAD and REGWRITE jobs, which nothing in the program starts.
    void readOneRegister();
    void writeOneRegister();
    void fileToIc();
    void icToFile();
    void fileToGui();
    void guiToFile();

    int flag(const char *key) const;
    // The text error_mess sends when the job ends.
    void setResult(const QString &text);
    // Waits ms milliseconds polling the stop flag; false when a stop came.
    bool pauseFor(int ms);

    QString result;
    // Filled by prepare(); the job's thread only reads them.
    QMap<QString, int> settings;         // the job's copy of service_block::serviceFlags
    QMap<int, QString> registerComments; // register -> comment of a commented GUI-to-file save
    bool prepared = false;
};

#endif
