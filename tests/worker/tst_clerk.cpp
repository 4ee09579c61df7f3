/*
 * Qt Test suite that runs clerk jobs against an emulated board from EmuTestbed, with a
 * service_block as the main window and a mapshow of 291 registers. Each test sets window flags,
 * fills the GUI, IC and config images, runs a job through runJob and then compares the result
 * text, the progress values, the images, the board's registers and the requests the board
 * recorded. runJob prepares the job's fields as the window does, launches it, waits for its thread
 * and collects what error_mess and percent_up emitted. init builds a fresh board, window, map and
 * temporary directory for every test, and cleanup checks that the board's interface was released
 * before tearing everything down. Stop tests set stopRequested before launch, from a directly
 * connected progress handler, from a separate thread, or from the test thread while the job waits
 * on a silent board.
 */
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "imagebytes.h"
#include "boardrecord.h"
#include "boundpage.h"
#include "clerk.h"
#include "emuboard.h"
#include "mapshow.h"
#include "service_block.h"
#include "syncfault.h"
#include "testfiles.h"

namespace {

// Map size and length of every compared slice; images and board contents are cut to this many
// bytes, so register 291 and above never take part in a comparison.
constexpr int Registers = 291;
using Flags = QMap<QString, int>;

// Starting board contents, giving every register a known value; register 2, for example, gets
// 2*7+3 = 17 = 0x11, the value icToFile expects on its Reg2 line.
uint8_t pattern(int address)
{
    return uint8_t(address * 7 + 3); // register 1 holds 0x0A: release 2, the right chip
}

// The request the board records for the chip check, which every job that reaches the board sends
// first.
const QString ChipCheck = QStringLiteral("15 03 80 01 00 /5");

// The three images one after the other.
QByteArray images(const mapshow &map)
{
    // Cutting each slice to Registers bytes puts the three images at offsets 0, 291 and 582, so a
    // single comparison covers all of them.
    QByteArray all = imageBytes(map.registerImages(), RegisterImages::GuiImage).left(Registers);
    all += imageBytes(map.registerImages(), RegisterImages::IcImage).left(Registers);
    all += imageBytes(map.registerImages(), RegisterImages::CfgImage).left(Registers);
    return all;
}

QByteArray image(const RegisterImages &images, RegisterImages::Image which)
{
    return imageBytes(images, which).left(Registers);
}

// The board's first Registers registers as bytes, in the same layout as an image slice, so the two
// can be compared directly.
QByteArray boardImage(const EmuBoard &board)
{
    const std::vector<uint8_t> regs = board.regs(0, Registers);
    return QByteArray(reinterpret_cast<const char *>(regs.data()), Registers);
}

// What runJob gathers from one finished job: the single result text (empty on success), every
// percent_up value in order, and the mode the job held at its end, which a read-back can change
// (see guiToIcReadBack).
struct Outcome
{
    QString result;
    QList<int> progress;
    int mode = 0;
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class tst_clerk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init before and cleanup after every test function and every data row, so each
    // row starts with a fresh board, window, map and directory.
    void init();
    void cleanup();

    void noMap();
    void chipCheck_data();
    void chipCheck();
    void unprepared();

    void icToGui_data();
    void icToGui();
    void icToGuiFailures_data();
    void icToGuiFailures();
    void icToGuiInterrupted();

    void guiToIcChanges();
    void guiToIcAll_data();
    void guiToIcAll();
    void guiToIcReadBack();
    void guiToIcFailures_data();
    void guiToIcFailures();
    void guiToIcPauseInterrupted();
    void guiToIcStopBetweenRegisters();

    void oneRegister();

    void fileToIcPackets();
    void fileToIcSeparate();
    void fileToIcFailures_data();
    void fileToIcFailures();

    void fileToGui();
    void fileToGuiEmpty();
    void fileToGuiFailures_data();
    void fileToGuiFailures();
    void notDecimalNumbersSkipped();

    void guiToFilePlain_data();
    void guiToFilePlain();
    void guiToFileCommented();
    void guiToFileChangedComments();
    void guiToFileMerge();
    void guiToFileUnwritable();
    void guiToFileRefusedSync_data();
    void guiToFileRefusedSync();
    void savedFileLoadsBack();

    void icToFile();
    void icToFileFailureKeepsFile();

    void stopCutsWaitingTransfer_data();
    void stopCutsWaitingTransfer();
    void stopDuringChipCheck_data();
    void stopDuringChipCheck();
    void stopBetweenExchanges_data();
    void stopBetweenExchanges();

    void englishResults();

private:
    // Runs one job to its end on a new clerk. setUp runs after the fields are set and before
    // launch, so it can change fields or connect to the job's signals.
    Outcome runJob(int mode, const QString &file = QString(),
                   const std::function<void(clerk &)> &setUp = {});
    // The job's fields as the main window sets them before launch().
    void prepareJob(clerk &job, int mode, const QString &file) const;
    // Inserts over existing keys and never removes any, so flags set earlier in the same test stay
    // in force; guiToIcChanges and englishResults depend on this.
    void setFlags(const Flags &flags);
    // Files live in the temporary directory, which is removed along with its contents when cleanup
    // drops it.
    QString path(const char *name) const { return dir->filePath(QLatin1String(name)); }
    void fillImages(uchar gui, uchar ic, uchar cfg);

    // Owns the emulated board; board points into it and is cleared before it is destroyed.
    std::unique_ptr<EmuTestbed> bed;
    EmuBoard *board = nullptr;
    // The window whose link and serviceFlags every job reads.
    std::unique_ptr<service_block> window;
    std::unique_ptr<mapshow> map;
    // The map list handed to each job, keyed by map name; clearing it leaves the job without a
    // map.
    QMap<QString, mapshow *> maps;
    std::unique_ptr<QTemporaryDir> dir;
    // Loaded once in initTestCase and installed only inside englishResults.
    QTranslator english;
};

void tst_clerk::initTestCase()
{
    // A failure in initTestCase skips every test, so without the preload library no test touches
    // the emulated board.
    QVERIFY2(EmuTestbed::preloaded(), "libumockdev-preload.so.0 is not loaded");
    QVERIFY(english.load(QStringLiteral(":/Translations/template_en.qm")));
}

void tst_clerk::init()
{
    bed = std::make_unique<EmuTestbed>();
    board = &bed->addBoard();
    // Fills 512 registers, more than the map's 291, so registers past the map, such as 300 in
    // oneRegister, also hold pattern values.
    for (int r = 0; r < 512; ++r)
        board->setReg(r, pattern(r));
    // Starts the board's request record empty, so recorded() holds only what jobs send.
    board->clearRecord();
    window = std::make_unique<service_block>();
    // A short time-out keeps the failure tests quick; the stop tests raise it to 5000 to show that
    // a stop does not wait for it.
    window->link.transferTimeoutMs = 300;
    map = std::make_unique<mapshow>(QStringLiteral("ZR7415v2"), Registers);
    // The map is keyed by its own name so the job can find it; tests that clear this list check
    // the no-map result.
    maps = {{map->mapName(), map.get()}};
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void tst_clerk::cleanup()
{
    // Every outcome, failures and stops included, must release interface 0; this check runs after
    // each test.
    QVERIFY2(!board->claimed(), "a job left interface 0 claimed");
    // Users of the board go first, then the board pointer, before the testbed that owns the board
    // is destroyed.
    maps.clear();
    map.reset();
    window.reset();
    board = nullptr;
    bed.reset();
    dir.reset();
}

Outcome tst_clerk::runJob(int mode, const QString &file, const std::function<void(clerk &)> &setUp)
{
    clerk job;
    prepareJob(job, mode, file);
    if (setUp)
        setUp(job);
    // Spies are created before launch so no emission is missed; QSignalSpy records arguments even
    // when the job emits from its own thread.
    QSignalSpy results(&job, &clerk::error_mess);
    QSignalSpy progress(&job, &clerk::percent_up);
    job.launch();
    // Blocks until the job's thread has finished, so the spies hold every emission when they are
    // read.
    job.wait();

    Outcome outcome;
    // Read after the wait, so this is the mode the job ended with, not the one it was given.
    outcome.mode = job.mode;
    for (const QList<QVariant> &args : qAsConst(progress))
        outcome.progress << args.at(0).toInt();
    // Exactly one result is expected. Any other count becomes text such as "<0 results>", which
    // fails the comparison and shows the count.
    if (results.count() == 1)
        outcome.result = results.first().at(0).toString();
    else
        outcome.result = QStringLiteral("<%1 results>").arg(results.count());
    return outcome;
}

void tst_clerk::prepareJob(clerk &job, int mode, const QString &file) const
{
    // filePath stays empty for jobs that use no file.
    job.mode = mode;
    job.filePath = file;
    job.service = window.get();
    job.maps = maps;
}

void tst_clerk::setFlags(const Flags &flags)
{
    for (auto it = flags.cbegin(); it != flags.cend(); ++it)
        window->serviceFlags.insert(it.key(), it.value());
}

void tst_clerk::fillImages(uchar gui, uchar ic, uchar cfg)
{
    fillImage(*map, RegisterImages::GuiImage, gui);
    fillImage(*map, RegisterImages::IcImage, ic);
    fillImage(*map, RegisterImages::CfgImage, cfg);
}

void tst_clerk::noMap()
{
    // Emptying the list leaves the job without a map: it must end before any progress or transfer.
    maps.clear();
    const Outcome o = runJob(ICGUI);
    QCOMPARE(o.result, QStringLiteral("Отсутствует карта регистров"));
    QVERIFY(o.progress.isEmpty());
    QCOMPARE(board->counters().opens, 0); // not even the chip check
}

void tst_clerk::chipCheck_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("release");
    QTest::addColumn<QString>("result");
    const QString wrong = QStringLiteral("Incorrect chip");
    const QString unexpected = QStringLiteral("Неожиданная команда");
    // For modes 1 to 8, a 0x09 in register 1 is refused as the wrong chip by modes up to 4 and
    // accepted by the rest, while 0x0A suits all eight; an empty result means success.
    for (int mode = 1; mode <= 8; ++mode) {
        QTest::addRow("mode %d, release 1", mode)
            << mode << 0x09 << (mode <= 4 ? wrong : QString());
        QTest::addRow("mode %d, release 2", mode) << mode << 0x0A << QString();
    }
    // Mode 0 still reports the wrong chip for 0x01, but with 0x02 it ends as an unexpected
    // command, and so does mode 9.
    QTest::newRow("mode 0, release 1") << 0 << 0x01 << wrong;
    QTest::newRow("mode 0, release 2") << 0 << 0x02 << unexpected;
    QTest::newRow("mode 9, release 1") << 9 << 0x01 << unexpected;
}

void tst_clerk::chipCheck()
{
    QFETCH(int, mode);
    QFETCH(int, release);
    QFETCH(QString, result);
    // Register 1 holds the value the chip check judges.
    board->setReg(1, uint8_t(release));
    const QString file = path("chip.hex");
    // A small valid file, so that the file modes find one to read or write once the check has
    // passed.
    QVERIFY(writeBytes(file, ";ZR7415\nReg5\t05\n"));
    const Outcome o = runJob(mode, file);
    QCOMPARE(o.result, result);
    QVERIFY(!recorded(*board).isEmpty());
    // The check is always the first request, whatever the outcome.
    QCOMPARE(recorded(*board).first(), ChipCheck);
    // A refused chip ends the job right after the check, with nothing else sent.
    if (result == QLatin1String("Incorrect chip"))
        QCOMPARE(recorded(*board).size(), 1);
}

void tst_clerk::unprepared()
{
    // The fields are set by hand and launch() is skipped, so the job must notice it has no
    // settings and end with one result without opening the board.
    clerk job;
    job.mode = ICGUI;
    job.service = window.get();
    job.maps = maps;
    QSignalSpy results(&job, &clerk::error_mess);
    static_cast<QThread &>(job).start(); // past launch(): no settings copy was taken
    job.wait();
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.first().at(0).toString(), QStringLiteral("Неожиданная команда"));
    QCOMPARE(board->counters().opens, 0);
}

void tst_clerk::icToGui_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("requests"); // after the chip check
    // The counts exclude the chip check. Reading singly takes one request per register; a list of
    // ten per packet needs ceil(291/10) = 30; a block of 28 per packet needs ceil(291/28) = 11.
    QTest::newRow("separate registers") << 0 << Registers;
    QTest::newRow("list") << 1 << 30;                // ten entries a packet
    QTest::newRow("autoincrement block") << 2 << 11; // 28 values a packet
}

void tst_clerk::icToGui()
{
    QFETCH(int, style);
    QFETCH(int, requests);
    // Distinct fill values show which images the read overwrites: IC and GUI take the board's
    // values, while config must keep 0xCC.
    fillImages(0xEE, 0xDD, 0xCC);
    setFlags({{"ReadStyle", style}});
    const Outcome o = runJob(ICGUI);
    QCOMPARE(o.result, QString());
    QCOMPARE(image(map->registerImages(), RegisterImages::IcImage), boardImage(*board));
    QCOMPARE(image(map->registerImages(), RegisterImages::GuiImage), boardImage(*board));
    QCOMPARE(image(map->registerImages(), RegisterImages::CfgImage),
             QByteArray(Registers, char(0xCC)));
    QCOMPARE(recorded(*board).size(), 1 + requests);

    // Progress starts at 0. Reading singly then adds r*75/291 for each register (register 100
    // gives 7500/291 = 25); list and block report only 75 once reading is done, and 100 at the
    // end.
    QList<int> progress{0};
    if (style == 0)
        for (int r = 0; r < Registers; ++r)
            progress << r * 75 / Registers;
    progress << 75 << 100;
    QCOMPARE(o.progress, progress);
    if (style == 0)
        QCOMPARE(o.progress.at(Registers), 74); // register 290: 21750 / 291
}

void tst_clerk::icToGuiFailures_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("unplugged");
    QTest::addColumn<int>("interfaceIndex");
    for (int style = 0; style <= 2; ++style) {
        // The interface fails in two ways, with no board plugged in or with interface index 1 on a
        // present board, and both must end with the same result.
        QTest::addRow("style %d, no board", style) << style << true << 0;
        QTest::addRow("style %d, FPGA interface", style) << style << false << 1;
    }
}

void tst_clerk::icToGuiFailures()
{
    QFETCH(int, style);
    QFETCH(bool, unplugged);
    QFETCH(int, interfaceIndex);
    if (unplugged)
        bed->unplug(*board);
    window->link.setInterfaceIndex(interfaceIndex);
    // A failed read must write none of the images, so all three keep these fills.
    fillImages(0x11, 0x22, 0x33);
    setFlags({{"ReadStyle", style}});
    const Outcome o = runJob(ICGUI);
    QCOMPARE(o.result, QStringLiteral("Interface error 5 "));
    QCOMPARE(image(map->registerImages(), RegisterImages::GuiImage), QByteArray(Registers, 0x11));
    QCOMPARE(image(map->registerImages(), RegisterImages::IcImage), QByteArray(Registers, 0x22));
    // Progress began at 0 but never reached 75, the mark reported once reading is done.
    QCOMPARE(o.progress.first(), 0);
    QVERIFY(!o.progress.contains(75));
}

void tst_clerk::icToGuiInterrupted()
{
    fillImages(0x11, 0x22, 0x33);
    setFlags({{"ReadStyle", 0}});
    const Outcome o = runJob(ICGUI, QString(), [](clerk &job) {
        // A direct connection runs the handler on the job's thread while it emits, so the stop is
        // set before the job moves on to the next register.
        QObject::connect(
            &job, &clerk::percent_up, &job,
            [&job](int per) {
                // r*75/291 first reaches 10 at register 39: 2925/291 = 10, while register 38 gives
                // 2850/291 = 9.
                if (per >= 10)
                    job.stopRequested = true;
            },
            Qt::DirectConnection);
    });
    QCOMPARE(o.result, QStringLiteral("Interrupted"));
    QCOMPARE(o.progress.last(), 10);
    // Register 39 was the first to report 10: its read saw the stop and sent nothing.
    QCOMPARE(recorded(*board).size(), 1 + 39);
    // An interrupted read leaves all three images as they were, including the registers it had
    // already read.
    QCOMPARE(images(*map), QByteArray(Registers, 0x11) + QByteArray(Registers, 0x22)
                               + QByteArray(Registers, 0x33));
}

void tst_clerk::guiToIcChanges()
{
    fillImages(0, 0, 0);
    // IC and GUI agree everywhere except registers 3, 200 and 290, so a changes-only write has
    // just those three to send.
    setImageFrom(*map, RegisterImages::IcImage, [](uint r) { return pattern(int(r)); });
    setImageFrom(*map, RegisterImages::GuiImage, [](uint r) { return pattern(int(r)); });
    setImageByte(*map, RegisterImages::GuiImage, 3, 0xA3);
    setImageByte(*map, RegisterImages::GuiImage, 200, 0xC8);
    setImageByte(*map, RegisterImages::GuiImage, 290, 0x5A);
    const QByteArray icBefore = image(map->registerImages(), RegisterImages::IcImage);
    // All three write styles must produce the same change list: with changes only, the style does
    // not alter the request.
    for (int style = 0; style <= 2; ++style) {
        board->clearRecord();
        // InteractiveRefresh 0 turns off the read-back, so progress goes straight to 100 and the
        // mode stays GUIIC.
        setFlags({{"ChangesOnly", 1}, {"WriteStyle", style}, {"InteractiveRefresh", 0}});
        const Outcome o = runJob(GUIIC);
        QCOMPARE(o.result, QString());
        QCOMPARE(o.progress, QList<int>{100});
        QCOMPARE(o.mode, int(GUIIC));
        QCOMPARE(recorded(*board),
                 (QStringList{ChipCheck, "15 09 00 03 A3 00 C8 C8 01 22 5A /11"}));
        // no read-back: the chip image stays
        QCOMPARE(image(map->registerImages(), RegisterImages::IcImage), icBefore);
    }
    QCOMPARE(board->reg(3), uint8_t(0xA3));
    QCOMPARE(board->reg(200), uint8_t(0xC8));
    QCOMPARE(board->reg(290), uint8_t(0x5A));

    // Nothing changed: the empty list still goes out, and the read-back follows.
    setImageBytes(*map, RegisterImages::IcImage,
                  imageBytes(map->registerImages(), RegisterImages::GuiImage));
    board->clearRecord();
    // Only InteractiveRefresh changes here; ChangesOnly 1 and WriteStyle 2 stay from the last pass
    // of the loop.
    setFlags({{"InteractiveRefresh", 1}});
    const Outcome o = runJob(GUIIC);
    QCOMPARE(o.result, QString());
    // Only the first two requests are checked; the read-back requests after them are left
    // unchecked.
    QCOMPARE(recorded(*board).mid(0, 2), (QStringList{ChipCheck, "15 00 /2"}));
}

void tst_clerk::guiToIcAll_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("requests");
    // The same counts as for reading: 291 requests singly, 30 list packets, 11 block packets.
    QTest::newRow("separate registers") << 0 << Registers;
    QTest::newRow("list") << 1 << 30;
    QTest::newRow("block") << 2 << 11;
}

void tst_clerk::guiToIcAll()
{
    QFETCH(int, style);
    QFETCH(int, requests);
    // uchar(0xFF - r) wraps for r above 255: register 16 gets 0xEF and register 256 gets 0xFF
    // again.
    setImageFrom(*map, RegisterImages::GuiImage, [](uint r) { return uchar(0xFF - r); });
    // equal: only a write of all registers sends them
    setImageFrom(*map, RegisterImages::IcImage, [](uint r) { return uchar(0xFF - r); });
    // ChangesOnly 0 sends every register even though GUI and IC already agree, and
    // InteractiveRefresh 0 skips the read-back.
    setFlags({{"ChangesOnly", 0}, {"WriteStyle", style}, {"InteractiveRefresh", 0}});
    const Outcome o = runJob(GUIIC);
    QCOMPARE(o.result, QString());
    QCOMPARE(o.progress, QList<int>{100});
    QCOMPARE(boardImage(*board), image(map->registerImages(), RegisterImages::GuiImage));
    QCOMPARE(recorded(*board).size(), 1 + requests);
}

void tst_clerk::guiToIcReadBack()
{
    // GUI and IC agree except at register 7, so a single change goes out.
    fillImages(0x44, 0x44, 0x00);
    setImageByte(*map, RegisterImages::GuiImage, 7, 0x77);
    setFlags({{"writePause", 20}}); // the rest as the window leaves it: changes, list, read back
    // The elapsed time shows that the 20 ms write pause was actually waited.
    QElapsedTimer clock;
    clock.start();
    const Outcome o = runJob(GUIIC);
    QVERIFY(clock.elapsed() >= 20);
    QCOMPARE(o.result, QString());
    // 45 after the write, then the read-back starts again at 0, reports 75 once read and 100 at
    // the end.
    QCOMPARE(o.progress, (QList<int>{45, 0, 75, 100}));
    QCOMPARE(o.mode, int(ICGUI)); // handled as a chip read when the result arrives
    QCOMPARE(board->reg(7), uint8_t(0x77));
    QCOMPARE(image(map->registerImages(), RegisterImages::IcImage), boardImage(*board));
    QCOMPARE(image(map->registerImages(), RegisterImages::GuiImage), boardImage(*board));
    const QStringList requests = recorded(*board);
    QCOMPARE(requests.mid(0, 2), (QStringList{ChipCheck, "15 03 00 07 77 /5"}));
    // The chip check, the one write, then 11 read requests for the read-back, as in icToGui's
    // block row.
    QCOMPARE(requests.size(), 2 + 11);
}

void tst_clerk::guiToIcFailures_data()
{
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<bool>("unplugged");
    QTest::addColumn<QString>("result");
    const QString refresh = QStringLiteral("Refresh device list");
    const QString failed = QStringLiteral("Interface error 5 ");
    const QString odd = QStringLiteral("Недокументированная \nкомбинация флагов");
    // With no board the message depends on the path: changes only and block writes ask for a
    // device-list refresh, while list and single writes report interface error 5.
    QTest::newRow("changes, no board") << Flags{} << true << refresh;
    QTest::newRow("all as list, no board") << Flags{{"ChangesOnly", 0}} << true << failed;
    QTest::newRow("all as block, no board")
        << Flags{{"ChangesOnly", 0}, {"WriteStyle", 2}} << true << refresh;
    QTest::newRow("all singly, no board")
        << Flags{{"ChangesOnly", 0}, {"WriteStyle", 0}} << true << failed;
    // Write styles outside 0 to 2 are refused after the chip check, both for changes and for all
    // registers.
    QTest::newRow("changes, odd style") << Flags{{"WriteStyle", 3}} << false << odd;
    QTest::newRow("all, odd style")
        << Flags{{"ChangesOnly", 0}, {"WriteStyle", -1}} << false << odd;
}

void tst_clerk::guiToIcFailures()
{
    QFETCH(Flags, flags);
    QFETCH(bool, unplugged);
    QFETCH(QString, result);
    if (unplugged)
        bed->unplug(*board);
    fillImages(0x12, 0x34, 0x56);
    setFlags(flags);
    const Outcome o = runJob(GUIIC);
    QCOMPARE(o.result, result);
    // No failure reports any progress.
    QVERIFY(o.progress.isEmpty());
    QCOMPARE(images(*map), QByteArray(Registers, 0x12) + QByteArray(Registers, 0x34)
                               + QByteArray(Registers, 0x56));
    // With a board present, the check is the only request: an unknown style sends nothing.
    if (!unplugged)
        QCOMPARE(recorded(*board), QStringList{ChipCheck});
}

void tst_clerk::guiToIcPauseInterrupted()
{
    fillImages(0x01, 0x00, 0x00);
    // A ten-minute pause (600000 ms), so only a stop can end the job within the test's time.
    setFlags({{"writePause", 600000}});
    // The stop comes once the chip check and the 30 packets of the list have gone out.
    std::unique_ptr<QThread> stopper;
    const Outcome o = runJob(GUIIC, QString(), [this, &stopper](clerk &job) {
        // The stopper needs its own thread, because the job's thread sits in the pause and the
        // test thread blocks in wait().
        stopper.reset(QThread::create([this, &job] {
            // The 30 s limit lets the stopper finish even if the request count is never reached.
            QDeadlineTimer limit(30000);
            // 31 requests: the chip check plus the 30 list packets that carry all 291 changed
            // registers.
            while (board->counters().requests < 31 && !limit.hasExpired())
                QThread::usleep(200);
            job.stopRequested = true;
        }));
        stopper->start();
    });
    // The stopper captures job and board by reference, so it must finish before they go out of
    // scope.
    QVERIFY(stopper->wait(10000));
    QCOMPARE(o.result, QStringLiteral("Interrupted"));
    QVERIFY(o.progress.isEmpty());
    QCOMPARE(o.mode, int(GUIIC));
    // The list reached the board in full, but the stop came in the pause before the read-back, so
    // the IC image stays 0.
    QCOMPARE(board->reg(0), uint8_t(0x01));
    QCOMPARE(board->reg(290), uint8_t(0x01)); // the list went out whole before the pause
    QCOMPARE(recorded(*board).size(), 31);
    QCOMPARE(image(map->registerImages(), RegisterImages::IcImage), QByteArray(Registers, 0x00));
}

void tst_clerk::guiToIcStopBetweenRegisters()
{
    fillImages(0x99, 0x00, 0x00);
    // Settings that would send each register singly and then read back, if the job ran at all.
    setFlags({{"ChangesOnly", 0}, {"WriteStyle", 0}, {"InteractiveRefresh", 1}});
    const Outcome o = runJob(GUIIC, QString(), [](clerk &job) { job.stopRequested = true; });
    QCOMPARE(o.result, QStringLiteral("Interrupted"));
    // A stop that came before the job sends nothing, not even the chip check; the poll between
    // registers is stopBetweenExchanges' "write all singly".
    QCOMPARE(recorded(*board), QStringList());
}

void tst_clerk::oneRegister()
{
    // RegisterNumber picks the register for REGREAD, and the value read comes back in the window's
    // RegisterValue flag.
    setFlags({{"RegisterNumber", 5}});
    Outcome o = runJob(REGREAD);
    QCOMPARE(o.result, QString());
    QCOMPARE(o.progress, (QList<int>{1, 50, 100}));
    // QTRY_COMPARE keeps processing events until the flag matches or its time-out passes.
    QTRY_COMPARE(window->flag(QStringLiteral("RegisterValue")), int(pattern(5)));
    QCOMPARE(recorded(*board), (QStringList{ChipCheck, "15 03 80 05 00 /5"}));

    board->clearRecord();
    // Register 300 lies past the map's 291, and the value 0x1A5 has more than eight bits; the
    // board ends with its low byte 0xA5.
    setFlags({{"RegisterNumber", 300}, {"RegisterValue", 0x1A5}});
    o = runJob(REGWRITE);
    QCOMPARE(o.result, QString());
    QCOMPARE(o.progress, (QList<int>{1, 100}));
    QCOMPARE(board->reg(300), uint8_t(0xA5));
    QCOMPARE(recorded(*board), (QStringList{ChipCheck, "15 03 01 2C A5 /5"}));

    // Without a board both still succeed: neither job checks its link result.
    bed->unplug(*board);
    setFlags({{"RegisterNumber", 5}});
    QCOMPARE(runJob(REGREAD).result, QString());
    // With no board the read puts 0 into RegisterValue.
    QTRY_COMPARE(window->flag(QStringLiteral("RegisterValue")), 0);
    QCOMPARE(runJob(REGWRITE).result, QString());
}

void tst_clerk::fileToIcPackets()
{
    const QString file = path("two.hex");
    // A header, registers 0 and 1 (the second with a comment), 291, 16383, 16384 and 4294967295,
    // then a second block for register 0. The first request carries four entries: 291 goes in
    // although it lies past the map, while 16384 and 4294967295 are left out.
    QVERIFY(writeBytes(file, ";ZR7415\r\nReg0\t11\r\nReg1\t22 //x\r\nReg291\t33\r\nReg16383\t44\r\n"
                             "Reg16384\t55\r\nReg4294967295\t56\r\n;ZR7415\r\nReg0\t66\r\n"));
    const QByteArray imagesBefore = images(*map);
    const Outcome o = runJob(FILEIC, file);
    QCOMPARE(o.result, QString());
    QVERIFY(o.progress.isEmpty()); // the bar keeps the main window's 0
    QCOMPARE(recorded(*board),
             (QStringList{ChipCheck, "15 0C 00 00 11 00 01 22 01 23 33 3F FF 44 /14",
                          "15 03 00 00 66 /5"}));
    // The second block is written after the first, so register 0 ends with 0x66.
    QCOMPARE(board->reg(0), uint8_t(0x66));
    QCOMPARE(board->reg(291), uint8_t(0x33));
    QCOMPARE(board->reg(16383), uint8_t(0x44));
    // Writing a file to the chip leaves every image untouched.
    QCOMPARE(images(*map), imagesBefore);

    // Lines before the first header are a block of their own; an empty file writes nothing.
    board->clearRecord();
    QVERIFY(writeBytes(file, "Reg2\t02\n;ZR7415\nReg3\t03\n"));
    QCOMPARE(runJob(FILEIC, file).result, QString());
    QCOMPARE(recorded(*board), (QStringList{ChipCheck, "15 03 00 02 02 /5", "15 03 00 03 03 /5"}));
    board->clearRecord();
    QVERIFY(writeBytes(file, ""));
    QCOMPARE(runJob(FILEIC, file).result, QString());
    QCOMPARE(recorded(*board), QStringList{ChipCheck});
}

void tst_clerk::fileToIcSeparate()
{
    const QString file = path("sep.hex");
    QVERIFY(writeBytes(file, ";ZR7415\nReg4\t44\nReg5\t55\n;ZR7415\nReg6\t66\n"));
    // separateWrite sends each register in a request of its own, and writePause adds a 5 ms pause.
    setFlags({{"separateWrite", 1}, {"writePause", 5}});
    const Outcome o = runJob(FILEIC, file);
    QCOMPARE(o.result, QString());
    // Five entries, the two markers among them: index * 100 / 5.
    QCOMPARE(o.progress, (QList<int>{0, 20, 40, 60, 80}));
    QCOMPARE(recorded(*board), (QStringList{ChipCheck, "15 03 00 04 44 /5", "15 03 00 05 55 /5",
                                            "15 03 00 06 66 /5"}));
}

void tst_clerk::fileToIcFailures_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<bool>("unplugged");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("requests");
    const QByteArray two(";ZR7415\nReg0\t11\n;ZR7415\nReg1\t22\n");
    // With the header check on, one unknown header stops the job before anything is written, even
    // the good first block.
    QTest::newRow("unknown header, check on")
        << QByteArray(";ZR7415\nReg0\t11\n;XY99\nReg1\t22\n") << Flags{} << false << false
        << "RegMap name is incorrect\nor not exist" << QStringList{ChipCheck};
    // ConfigCheck 0 lets a block under any header be written.
    QTest::newRow("unknown header, check off")
        << QByteArray(";XY99\nReg0\t11\n") << Flags{{"ConfigCheck", 0}} << false << false << ""
        << QStringList{ChipCheck, "15 03 00 00 11 /5"};
    // Without a board, list writes and separate writes fail with different messages.
    QTest::newRow("no board, list")
        << two << Flags{} << true << false << "Write block error" << QStringList();
    QTest::newRow("no board, separately") << two << Flags{{"separateWrite", 1}} << true << false
                                          << "Write register error" << QStringList();
    // A stop that came before the job sends nothing at all.
    QTest::newRow("stop") << two << Flags{} << false << true << "Interrupted" << QStringList();
    // The stop is set before launch, and a long pause would otherwise hold the job for minutes.
    QTest::newRow("stop in a pause") << two << Flags{{"separateWrite", 1}, {"writePause", 600000}}
                                     << false << true << "Interrupted" << QStringList();
}

void tst_clerk::fileToIcFailures()
{
    QFETCH(QByteArray, contents);
    QFETCH(Flags, flags);
    QFETCH(bool, unplugged);
    QFETCH(bool, stop);
    QFETCH(QString, result);
    QFETCH(QStringList, requests);
    const QString file = path("bad.hex");
    QVERIFY(writeBytes(file, contents));
    if (unplugged)
        bed->unplug(*board);
    setFlags(flags);
    // stop is applied before launch; rows with false leave the flag cleared.
    const Outcome o = runJob(FILEIC, file, [stop](clerk &job) { job.stopRequested = stop; });
    QCOMPARE(o.result, result);
    // Requests are compared only with a board present; unplugged rows check just the result.
    if (!unplugged)
        QCOMPARE(recorded(*board), requests);
}

void tst_clerk::fileToGui()
{
    fillImages(0x5A, 0x11, 0x22);
    const QString file = path("load.hex");
    // A hand-edited file: a comment before the header, CRLF endings, section and continuation
    // lines, padding and a 0x prefix, register 291 past the map, a line with no value, and a
    // second block under ;ZR7415.2.
    QVERIFY(writeBytes(file, "; saved by hand\n;ZR7415\r\n//  Clock settings \r\nReg10\tA1 //Fx\r\n"
                             "\t   //more\r\n  Reg11 \t 0xB2\r\nReg290\tC3\r\nReg291\tD4\r\n"
                             "Reg7\n;ZR7415.2\nReg10\tE5\n"));
    const Outcome o = runJob(FILEGUI, file);
    QCOMPARE(o.result, QString());
    // Loading a file reports 1, 25 and 60 whatever the file holds; fileToGuiEmpty gets the same
    // for an empty file.
    QCOMPARE(o.progress, (QList<int>{1, 25, 60}));
    // GUI keeps its fill outside the file's registers, while config starts from zero, so a load
    // replaces the config image as a whole.
    QByteArray gui(Registers, 0x5A);
    QByteArray cfg(Registers, 0x00);
    gui[10] = cfg[10] = char(0xE5); // the later block wins
    gui[11] = cfg[11] = char(0xB2);
    // Reg291's D4 falls outside the compared 291 bytes, and the line without a value changes
    // nothing.
    gui[290] = cfg[290] = char(0xC3);
    QCOMPARE(image(map->registerImages(), RegisterImages::GuiImage), gui);
    QCOMPARE(image(map->registerImages(), RegisterImages::CfgImage), cfg);
    // A file load never touches the IC image.
    QCOMPARE(image(map->registerImages(), RegisterImages::IcImage), QByteArray(Registers, 0x11));
    QCOMPARE(recorded(*board), QStringList{ChipCheck}); // made for every job, meaningless here
}

void tst_clerk::fileToGuiEmpty()
{
    fillImages(0x5A, 0x11, 0x22);
    const QString file = path("empty.hex");
    QVERIFY(writeBytes(file, ""));
    const Outcome o = runJob(FILEGUI, file);
    QCOMPARE(o.result, QString());
    QCOMPARE(o.progress, (QList<int>{1, 25, 60}));
    // An empty file still resets config to zero, while GUI and IC stay as filled.
    QCOMPARE(images(*map), QByteArray(Registers, 0x5A) + QByteArray(Registers, 0x11)
                               + QByteArray(Registers, 0x00));
}

void tst_clerk::fileToGuiFailures_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QList<int>>("progress");
    const QList<int> started{1};
    // A missing file fails before progress starts, so there is no progress at all.
    QTest::newRow("missing file") << QByteArray() << Flags{} << false
                                  << ".hex file is not available" << QList<int>();
    // Lines before any header form a block of their own, which the map check refuses.
    QTest::newRow("lines before the header")
        << QByteArray("Reg1\t01\n;ZR7415\nReg2\t02\n") << Flags{} << false
        << "RegMap name is incorrect\nor not exist" << started;
    // A bad later block cancels the good one before it: no image changes.
    QTest::newRow("other map after a good block")
        << QByteArray(";ZR7415\nReg1\t01\n;XY99\nReg2\t02\n") << Flags{} << false
        << "RegMap name is incorrect\nor not exist" << started;
    QTest::newRow("interrupted") << QByteArray(";ZR7415\nReg1\t01\nReg2\t02\n") << Flags{} << true
                                 << "Interrupted" << started;
    // With the check off the headerless line is accepted, so only the stop ends the job.
    QTest::newRow("interrupted, check off") << QByteArray("Reg1\t01\n") << Flags{{"ConfigCheck", 0}}
                                            << true << "Interrupted" << started;
}

void tst_clerk::fileToGuiFailures()
{
    QFETCH(QByteArray, contents);
    QFETCH(Flags, flags);
    QFETCH(bool, stop);
    QFETCH(QString, result);
    QFETCH(QList<int>, progress);
    const QString file = path("gui.hex");
    // The missing-file row writes nothing, so the path does not exist.
    if (!contents.isEmpty())
        QVERIFY(writeBytes(file, contents));
    // A different ramp in each image makes any write to any of them show in the comparison.
    setImageFrom(*map, RegisterImages::GuiImage, [](uint r) { return uchar(r); });
    setImageFrom(*map, RegisterImages::IcImage, [](uint r) { return uchar(r + 1); });
    setImageFrom(*map, RegisterImages::CfgImage, [](uint r) { return uchar(r + 2); });
    const QByteArray before = images(*map);
    setFlags(flags);
    // The stop comes once the file is open, so that the reading sees it.
    const Outcome o = runJob(FILEGUI, file, [stop](clerk &job) {
        if (stop)
            QObject::connect(
                &job, &clerk::percent_up, &job, [&job] { job.stopRequested = true; },
                Qt::DirectConnection);
    });
    QCOMPARE(o.result, result);
    QCOMPARE(o.progress, progress);
    // On every failure all three images stay as they were, config included.
    QCOMPARE(images(*map), before);
}

// A register number that is no decimal number names no register: read as 0 it would put the
// value into register 0 and write chip register 0, which the file never asked for.
void tst_clerk::notDecimalNumbersSkipped()
{
    const QString file = path("bad.hex");
    // Reg-1, Reg1x, Reg99999999999 and Reg0x1A must all be skipped; only Reg5 and Reg6 reach the
    // images and the chip.
    QVERIFY(writeBytes(file, ";ZR7415\nReg5\t55\nReg-1\t04\nReg1x\t04\n;ZR7415\n"
                             "Reg99999999999\t04\nReg0x1A\t04\nReg6\t66\n"));
    fillImages(0xAA, 0x11, 0x22);
    QCOMPARE(runJob(FILEGUI, file).result, QString());
    QByteArray gui(Registers, char(0xAA)), cfg(Registers, 0);
    gui[5] = cfg[5] = 0x55;
    gui[6] = cfg[6] = 0x66;
    QCOMPARE(image(map->registerImages(), RegisterImages::GuiImage), gui);
    QCOMPARE(image(map->registerImages(), RegisterImages::CfgImage), cfg);

    board->clearRecord();
    QCOMPARE(runJob(FILEIC, file).result, QString());
    QCOMPARE(recorded(*board), (QStringList{ChipCheck, "15 03 00 05 55 /5", "15 03 00 06 66 /5"}));
    // Register 0 keeps pattern(0) = 3, so none of the skipped names was written there.
    QCOMPARE(board->reg(0), pattern(0));
}

void tst_clerk::guiToFilePlain_data()
{
    QTest::addColumn<bool>("changesOnly");
    QTest::newRow("all registers") << false;
    QTest::newRow("changes only") << true;
}

void tst_clerk::guiToFilePlain()
{
    QFETCH(bool, changesOnly);
    setImageFrom(*map, RegisterImages::GuiImage, [](uint r) { return uchar(r); });
    setImageFrom(*map, RegisterImages::IcImage, [](uint r) { return uchar(r); });
    // IC now differs from GUI at registers 0, 15, 106 and 107.
    setImageByte(*map, RegisterImages::IcImage, 0, 0xFF);
    setImageByte(*map, RegisterImages::IcImage, 15, 0xFF);
    setImageByte(*map, RegisterImages::IcImage, 106, 0xFF);
    setImageByte(*map, RegisterImages::IcImage, 107, 0xFF); // past the saved range
    // No comments and no merge: the file is replaced.
    setFlags({{"ChangesOnly", changesOnly ? 1 : 0}, {"HexComment", 0}, {"MergeFile", 0}});
    const QString file = path("plain.hex");
    // The old content is longer than a changes-only save, so an exact match shows the file was
    // replaced rather than overwritten in place with an old tail left over.
    QVERIFY(writeBytes(file, "an older map, longer than the changes-only save\n"));
    const Outcome o = runJob(GUIFILE, file);
    QCOMPARE(o.result, QString());

    QByteArray expected(";ZR7415\n");
    if (changesOnly) {
        // Changes only keeps the three differing registers within 0..106, whose GUI values equal
        // their numbers.
        expected += "Reg0\t00\nReg15\t0F\nReg106\t6A\n";
    } else {
        // All registers means 0 to 106, not all 291. Each value is two upper-case hex digits, so
        // 10 becomes 0A.
        for (int r = 0; r <= 106; ++r)
            expected += "Reg" + QByteArray::number(r) + '\t'
                        + QByteArray::number(r, 16).toUpper().rightJustified(2, '0') + '\n';
        QVERIFY(expected.contains("Reg10\t0A\n"));
        QVERIFY(expected.endsWith("Reg105\t69\nReg106\t6A\n"));
    }
    QCOMPARE(readAll(file), expected);

    // Progress is 0, then r*100/106 for registers 0..105, then 100; registers 0 and 1 both give 0,
    // and register 105 gives 10500/106 = 99.
    QList<int> progress{0};
    for (int r = 0; r < 106; ++r)
        progress << r * 100 / 106;
    progress << 100;
    QCOMPARE(o.progress, progress);
    QCOMPARE(o.progress.mid(1, 2), (QList<int>{0, 0}));
    QCOMPARE(o.progress.at(106), 99); // after register 105
}

void tst_clerk::guiToFileCommented()
{
    // Controls found by object name are set and then stored, which changes the GUI image; IC is
    // then made equal to it, so only the comments carry the control values.
    BoundPage page(map.get());
    page.find<QCheckBox>("ZR_ChA_Enable_ZR7415v2_112_1")->setChecked(true);
    page.find<QComboBox>("ZR_ChA_Band_ZR7415v2_114_2")->setCurrentIndex(1);
    page.find<QSpinBox>("ZR_Fx_ZR7415v2_56_16")->setValue(0x1234);
    page.storeControls();
    setImageBytes(*map, RegisterImages::IcImage,
                  imageBytes(map->registerImages(), RegisterImages::GuiImage));
    // HexComment 1 adds each register's comment, section lines and continuation lines to the save.
    setFlags({{"ChangesOnly", 0}, {"HexComment", 1}});
    const QString file = path("commented.hex");
    const Outcome o = runJob(GUIFILE, file);
    QCOMPARE(o.result, QString());

    const QList<QByteArray> lines = readAll(file).split('\n');
    QCOMPARE(lines.first(), QByteArray(";ZR7415"));
    QCOMPARE(lines.last(), QByteArray()); // the last line is ended
    // header, 107 registers, 7 sections, the continuation lines of registers 14 (three) and
    // 37 (one), the second lines of the comments of 17 and 63, and the empty tail
    QCOMPARE(lines.size(), 1 + 107 + 7 + 4 + 2 + 1);
    QCOMPARE(lines.at(1), QByteArray("Reg0\t00 //"));
    // Registers 7 and 8 both show the one 16-bit value set on the spin box: 0x1234 = 4660.
    QCOMPARE(lines.at(8), QByteArray("Reg7\t12 //TCXO freq, kHz:  4660"));
    QCOMPARE(lines.at(9), QByteArray("Reg8\t34 //TCXO freq, kHz:  4660"));
    QCOMPARE(lines.at(10), QByteArray("//  Temperature sensor "));
    QCOMPARE(lines.at(11), QByteArray("Reg9\t00 //Temperature: 25"));
    QCOMPARE(lines.at(12), QByteArray("//  Clock settings "));
    QCOMPARE(lines.at(13), QByteArray("Reg10\t00 //"));
    QCOMPARE(lines.at(16), QByteArray("// External sampling frequency settings"));
    QCOMPARE(lines.at(17), QByteArray("Reg13\t00 //"));
    QCOMPARE(lines.at(18), QByteArray("// Channel \"A\" "));
    // Register 14 holds several controls; its further comments go on lines that start with a tab
    // and spaces.
    QCOMPARE(lines.at(19), QByteArray("Reg14\t90 //Band choice: Mid"));
    QCOMPARE(lines.at(20), QByteArray("\t   //Channel A on: enabled"));
    QCOMPARE(lines.at(21), QByteArray("\t   //: A"));
    QCOMPARE(lines.at(22), QByteArray("\t   //Mute: disabled"));
    QCOMPARE(lines.at(23), QByteArray("Reg15\t00 //"));
    QCOMPARE(lines.at(24), QByteArray("Reg16\t00 //Lock state: "));
    // Register 17's comment contains a line break, so its second part is a line without a prefix.
    QCOMPARE(lines.at(25), QByteArray("Reg17\t00 //AOK A"));
    QCOMPARE(lines.at(26), QByteArray("lamp: 0"));
    QVERIFY(lines.contains("// Channel \"B\" "));
    QVERIFY(lines.contains("Reg37\t00 //AOK B: disabled"));
    QVERIFY(lines.contains("\t   //Gain: 12.5 dB "));
    QVERIFY(lines.contains("Reg38\t00 //Gain: 12.5 dB "));
    QVERIFY(lines.contains("Reg103\t00 //IQ phase correction FM: 1.5 deg "));
    QVERIFY(lines.contains("Reg104\t00 //IQ phase correction "));
    QVERIFY(lines.at(lines.size() - 2) == "Reg106\t00 //");
    // A section line comes just before the first register of its section.
    const int channelD = lines.indexOf("// Channel \"D\" ");
    QCOMPARE(lines.at(channelD + 1), QByteArray("Reg80\t00 //"));

    // The comment table was taken from the controls when the job started.
    QCOMPARE(o.progress.last(), 100);
}

void tst_clerk::guiToFileChangedComments()
{
    BoundPage page(map.get());
    page.find<QSpinBox>("ZR_ChB_Gain_ZR7415v2_300_5")->setValue(31);
    page.storeControls();
    // ChB_Gain's bits in 37 agree, the one in 38 differs
    setImageByte(*map, RegisterImages::IcImage, 37, 0x0F);
    setImageByte(*map, RegisterImages::IcImage, 38, 0x00);
    setFlags({{"ChangesOnly", 1}, {"HexComment", 1}});
    const QString file = path("changed.hex");
    QCOMPARE(runJob(GUIFILE, file).result, QString());
    // Only register 38 differs, so it alone is written, together with its comment.
    QCOMPARE(readAll(file), QByteArray(";ZR7415\nReg38\t80 //Gain: 12.5 dB \n"));

    setImageBytes(*map, RegisterImages::IcImage,
                  imageBytes(map->registerImages(), RegisterImages::GuiImage));
    QCOMPARE(runJob(GUIFILE, file).result, QString());
    QCOMPARE(readAll(file), QByteArray(";ZR7415\n")); // the header alone
}

void tst_clerk::guiToFileMerge()
{
    fillImages(0x00, 0x00, 0x00);
    setImageByte(*map, RegisterImages::GuiImage, 2, 0x22);
    const QString file = path("merge.hex");
    QVERIFY(writeBytes(file, ";ZR7415\nReg1\t01")); // no line end after the last register
    setFlags({{"MergeFile", 1}});
    // A merge appends a new block and first ends the old last line, so the old register 1 line
    // stays whole.
    QCOMPARE(runJob(GUIFILE, file).result, QString());
    QCOMPARE(readAll(file), QByteArray(";ZR7415\nReg1\t01\n;ZR7415\nReg2\t22\n"));

    // Loads back as two blocks: register 1 keeps its value.
    fillImages(0x00, 0x00, 0x00);
    // Loading applies both blocks in order, so registers 1 and 2 both take the file's values.
    QCOMPARE(runJob(FILEGUI, file).result, QString());
    QCOMPARE(map->registerImages().byte(RegisterImages::GuiImage, 1), uchar(0x01));
    QCOMPARE(map->registerImages().byte(RegisterImages::GuiImage, 2), uchar(0x22));

    // A merge creates a missing file.
    const QString fresh = path("fresh.hex");
    // After the load GUI holds 0x01 and 0x22 at registers 1 and 2 while IC is 0, so the new file
    // lists exactly those two.
    QCOMPARE(runJob(GUIFILE, fresh).result, QString());
    QCOMPARE(readAll(fresh), QByteArray(";ZR7415\nReg1\t01\nReg2\t22\n"));
}

void tst_clerk::guiToFileUnwritable()
{
    // A path inside a directory that does not exist cannot be opened.
    const Outcome o = runJob(GUIFILE, path("no/such/dir/x.hex"));
    QCOMPARE(o.result, QStringLiteral(".hex file is not available"));
    // Progress 0 is reported before the open fails.
    QCOMPARE(o.progress, QList<int>{0});
    setFlags({{"MergeFile", 1}});
    // The directory's own path fails in merge mode as well.
    QCOMPARE(runJob(GUIFILE, dir->path()).result, QStringLiteral(".hex file is not available"));
}

void tst_clerk::guiToFileRefusedSync_data()
{
    QTest::addColumn<int>("merge");
    QTest::newRow("replace") << 0;
    QTest::newRow("merge") << 1;
}

// The disk refuses the sync after every byte was written: the save failed, the user is told,
// and the old file stays as it was.
void tst_clerk::guiToFileRefusedSync()
{
    QFETCH(int, merge);
    const QString file = path("kept.hex");
    const QByteArray old(";ZR7415\nReg0\t01\n");
    QVERIFY(writeBytes(file, old));
    fillImages(0x33, 0x00, 0x00);
    setFlags({{"MergeFile", merge}, {"ChangesOnly", 0}});
    // While fault lives, every fsync and fdatasync fails with EIO; it ends with the test.
    SyncFault fault(EIO);
    QCOMPARE(runJob(GUIFILE, file).result, QStringLiteral(".hex file is not available"));
    // At least one sync was attempted, so the failure comes from the refused sync.
    QVERIFY(fault.refused() > 0);
    QCOMPARE(readAll(file), old);
    // No temporary file is left beside the kept one, hidden files included.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.hex"});
}

void tst_clerk::savedFileLoadsBack()
{
    // (r*37+11) & 0xFF gives neighbours different values: register 0 gets 0x0B and register 1 gets
    // 48 = 0x30.
    setImageFrom(*map, RegisterImages::GuiImage,
                 [](uint r) { return uchar((r * 37 + 11) & 0xFF); });
    fillImage(*map, RegisterImages::IcImage, 0);
    const QByteArray saved = image(map->registerImages(), RegisterImages::GuiImage);
    BoundPage page(map.get()); // comments with line breaks of their own must not disturb reading
    setFlags({{"ChangesOnly", 0}, {"HexComment", 1}});
    const QString file = path("round.hex");
    QCOMPARE(runJob(GUIFILE, file).result, QString());

    fillImage(*map, RegisterImages::GuiImage, 0xEE);
    QCOMPARE(runJob(FILEGUI, file).result, QString());
    // Only registers 0..106 are saved, so the others keep 0xEE in GUI and 0 in config.
    QCOMPARE(image(map->registerImages(), RegisterImages::GuiImage).left(107), saved.left(107));
    QCOMPARE(image(map->registerImages(), RegisterImages::GuiImage).mid(107),
             QByteArray(Registers - 107, char(0xEE)));
    QCOMPARE(image(map->registerImages(), RegisterImages::CfgImage).left(107), saved.left(107));
    QCOMPARE(image(map->registerImages(), RegisterImages::CfgImage).mid(107),
             QByteArray(Registers - 107, 0));
}

void tst_clerk::icToFile()
{
    const QString file = path("chip.hex");
    const Outcome o = runJob(ICFILE, file);
    QCOMPARE(o.result, QString());
    // Reading the chip into a file reports only 50.
    QCOMPARE(o.progress, QList<int>{50});
    QByteArray expected(";ZR7415\n");
    for (int r = 0; r < Registers; ++r)
        expected += "Reg" + QByteArray::number(r) + '\t'
                    + QByteArray::number(pattern(r), 16).toUpper().rightJustified(2, '0') + '\n';
    QVERIFY(expected.contains("\nReg1\t0A\nReg2\t11\n"));
    QCOMPARE(readAll(file), expected);
    // 11 read requests after the check, the same count as icToGui's block row.
    QCOMPARE(recorded(*board).size(), 1 + 11);

    setFlags({{"MergeFile", 1}});
    QCOMPARE(runJob(ICFILE, file).result, QString());
    // In merge mode the whole save is appended after the existing content.
    QCOMPARE(readAll(file), expected + expected);
}

void tst_clerk::icToFileFailureKeepsFile()
{
    const QString file = path("keep.hex");
    const QByteArray old(";ZR7415\nReg0\t01\n");
    QVERIFY(writeBytes(file, old));
    bed->unplug(*board);
    // A failed read leaves the old file unchanged, with merge and without.
    for (int merge : {0, 1}) {
        setFlags({{"MergeFile", merge}});
        const Outcome o = runJob(ICFILE, file);
        QCOMPARE(o.result, QStringLiteral("WINUSB: USB interface error "));
        QVERIFY(o.progress.isEmpty());
        QCOMPARE(readAll(file), old);
    }
    // No file is created when the read fails.
    QCOMPARE(runJob(ICFILE, path("none.hex")).result,
             QStringLiteral("WINUSB: USB interface error "));
    QVERIFY(!QFile::exists(path("none.hex")));
}

void tst_clerk::stopCutsWaitingTransfer_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Flags>("flags");
    QTest::newRow("read, separate registers") << int(ICGUI) << Flags{{"ReadStyle", 0}};
    QTest::newRow("read, list") << int(ICGUI) << Flags{{"ReadStyle", 1}};
    QTest::newRow("read, block") << int(ICGUI) << Flags{{"ReadStyle", 2}};
    QTest::newRow("write changes") << int(GUIIC) << Flags{};
    QTest::newRow("write all singly") << int(GUIIC) << Flags{{"ChangesOnly", 0}, {"WriteStyle", 0}};
    QTest::newRow("write all as block")
        << int(GUIIC) << Flags{{"ChangesOnly", 0}, {"WriteStyle", 2}};
    QTest::newRow("file to chip") << int(FILEIC) << Flags{};
    QTest::newRow("file to chip, separately") << int(FILEIC) << Flags{{"separateWrite", 1}};
    QTest::newRow("chip to file") << int(ICFILE) << Flags{};
}

// The board answers the chip check, then falls silent: the stop cancels the transfer that
// waits for its reply, and the job ends at once, not after the transfer's time-out.
void tst_clerk::stopCutsWaitingTransfer()
{
    QFETCH(int, mode);
    QFETCH(Flags, flags);
    window->link.transferTimeoutMs = 5000; // the product's
    // The second request then waits for a reply that never comes.
    board->setFault(EmuFault::Silent, 1);
    fillImages(0x01, 0x00, 0x00);
    const QByteArray before = images(*map);
    // For ICFILE the file must not exist beforehand, so its absence afterwards shows nothing was
    // written.
    const QString file = path(mode == ICFILE ? "new.hex" : "chip.hex");
    if (mode == FILEIC)
        QVERIFY(writeBytes(file, ";ZR7415\nReg5\t05\nReg6\t06\n"));
    setFlags(flags);

    clerk job;
    prepareJob(job, mode, file);
    QSignalSpy results(&job, &clerk::error_mess);
    QElapsedTimer sinceStop;
    job.launch();
    // Waits until the first request after the check has gone out; it is now stuck waiting for a
    // reply.
    QTRY_VERIFY_WITH_TIMEOUT(board->counters().requests >= 2, 10000);
    sinceStop.start();
    job.stopRequested = true;
    QVERIFY(job.wait(10000));
    const qint64 took = sinceStop.elapsed();

    QCOMPARE(results.count(), 1);
    QCOMPARE(results.first().at(0).toString(), QStringLiteral("Interrupted"));
    // 500 ms is far below the 5000 ms time-out, so the stop must have cut the wait short.
    QVERIFY2(took < 500, qPrintable(QStringLiteral("ended %1 ms after the stop").arg(took)));
    QCOMPARE(board->counters().requests, 2); // nothing more was sent after the stop
    QCOMPARE(images(*map), before);
    if (mode == ICFILE)
        QVERIFY(!QFile::exists(file));
}

void tst_clerk::stopDuringChipCheck_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<int>("release");
    QTest::newRow("read") << int(ICGUI) << Flags{} << 0x0A;
    for (int style = 0; style <= 2; ++style) {
        QTest::addRow("write changes, style %d", style)
            << int(GUIIC) << Flags{{"ChangesOnly", 1}, {"WriteStyle", style}} << 0x0A;
        QTest::addRow("write all, style %d", style)
            << int(GUIIC) << Flags{{"ChangesOnly", 0}, {"WriteStyle", style}} << 0x0A;
    }
    // A wrong chip value: the check never gets its reply, so the stop still decides the result.
    QTest::newRow("write changes, wrong chip") << int(GUIIC) << Flags{} << 0xA1;
    QTest::newRow("file to chip") << int(FILEIC) << Flags{} << 0x0A;
    QTest::newRow("file to chip, separately") << int(FILEIC) << Flags{{"separateWrite", 1}} << 0x0A;
    QTest::newRow("chip to file") << int(ICFILE) << Flags{} << 0x0A;
    // The single-register write also waits in the chip check.
    QTest::newRow("one register") << int(REGWRITE) << Flags{} << 0x0A;
}

// The stop comes while the chip check waits for its reply: the check is the only request the
// board ever sees, and the result is "Interrupted".
void tst_clerk::stopDuringChipCheck()
{
    QFETCH(int, mode);
    QFETCH(Flags, flags);
    QFETCH(int, release);
    window->link.transferTimeoutMs = 5000; // the product's
    board->setReg(1, uint8_t(release));
    // Silent from the first request, so the check itself hangs.
    board->setFault(EmuFault::Silent);
    fillImages(0x01, 0x00, 0x00); // every register changed
    const QByteArray before = images(*map);
    const QString file = path(mode == ICFILE ? "new.hex" : "chip.hex");
    if (mode == FILEIC)
        QVERIFY(writeBytes(file, ";ZR7415\nReg5\t05\nReg6\t06\n"));
    setFlags(flags);

    clerk job;
    prepareJob(job, mode, file);
    QSignalSpy results(&job, &clerk::error_mess);
    job.launch();
    // The stop is set only once the check is out and waiting.
    QTRY_COMPARE_WITH_TIMEOUT(board->counters().requests, 1, 10000);
    QElapsedTimer sinceStop;
    sinceStop.start();
    job.stopRequested = true;
    QVERIFY(job.wait(10000));
    const qint64 took = sinceStop.elapsed();

    QCOMPARE(results.count(), 1);
    QCOMPARE(results.first().at(0).toString(), QStringLiteral("Interrupted"));
    QVERIFY2(took < 500, qPrintable(QStringLiteral("ended %1 ms after the stop").arg(took)));
    QCOMPARE(recorded(*board), QStringList{ChipCheck});
    QCOMPARE(images(*map), before);
    if (mode == ICFILE)
        QVERIFY(!QFile::exists(file));
}

void tst_clerk::stopBetweenExchanges_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Flags>("flags");
    QTest::newRow("read, separate registers") << int(ICGUI) << Flags{{"ReadStyle", 0}};
    QTest::newRow("read, list") << int(ICGUI) << Flags{{"ReadStyle", 1}};
    QTest::newRow("write all singly") << int(GUIIC) << Flags{{"ChangesOnly", 0}, {"WriteStyle", 0}};
    QTest::newRow("write all as list")
        << int(GUIIC) << Flags{{"ChangesOnly", 0}, {"WriteStyle", 1}};
    QTest::newRow("write changes") << int(GUIIC) << Flags{{"ChangesOnly", 1}};
    QTest::newRow("file to chip") << int(FILEIC) << Flags{};
    QTest::newRow("file to chip, separately") << int(FILEIC) << Flags{{"separateWrite", 1}};
    QTest::newRow("file to chip, pauses") << int(FILEIC) << Flags{{"writePause", 1}};
}

// The board answers everything, and the job has many exchanges to make: a stop ends it before
// its next one.
void tst_clerk::stopBetweenExchanges()
{
    QFETCH(int, mode);
    QFETCH(Flags, flags);
    fillImages(0x01, 0x00, 0x00);
    const QString file = path("long.hex");
    if (mode == FILEIC) {
        // Blocks of 50 registers, so that the pauses between them count too.
        QByteArray text;
        // 40 blocks of 50 registers, 2000 entries in all, far more exchanges than the stopper
        // waits for.
        for (int block = 0; block < 40; ++block) {
            text += ";ZR7415\n";
            for (int r = 0; r < 50; ++r)
                text += "Reg" + QByteArray::number(r) + "\t" + QByteArray::number(block, 16) + "\n";
        }
        QVERIFY(writeBytes(file, text));
    }
    setFlags(flags);

    clerk job;
    prepareJob(job, mode, file);
    QSignalSpy results(&job, &clerk::error_mess);
    std::atomic<int> atStop{-1};
    // The stopper sets the stop once 6 requests have gone out and records the count at that
    // moment.
    std::unique_ptr<QThread> stopper(QThread::create([&] {
        QDeadlineTimer limit(30000);
        while (board->counters().requests < 6 && !limit.hasExpired())
            QThread::usleep(100);
        job.stopRequested = true;
        atStop = board->counters().requests;
    }));
    // Started before launch, so it is already polling when the job sends its first request.
    stopper->start();
    job.launch();
    QVERIFY(job.wait(30000));
    QVERIFY(stopper->wait(10000));

    QCOMPARE(results.count(), 1);
    QCOMPARE(results.first().at(0).toString(), QStringLiteral("Interrupted"));
    const int sent = board->counters().requests;
    // At most one request may follow the stop: one that may already have been under way when the
    // flag was set.
    QVERIFY2(sent <= atStop + 1,
             qPrintable(QStringLiteral("%1 requests, %2 at the stop").arg(sent).arg(atStop)));
}

void tst_clerk::englishResults()
{
    // Every translated result has its English entry in the context "clerk".
    const QList<QPair<const char *, const char *>> texts{
        {"Отсутствует карта регистров", "Regmap not defined"},
        {"Неожиданная команда", "Unexpected error"},
        {"Interrupted", "Interrupted"},
        {"Interface error 5 ", "Interface error 5 "},
        {"Недокументированная \nкомбинация флагов", "Unexpected command"},
        {".hex file is not available", "\".hex\" file is not available"},
        {"RegMap name is incorrect\nor not exist", "RegMap name is incorrect\nor not exist"},
        {"Имя карты не задано", "Regmap do not exist"},
        {"Write block error", "Write block error"},
        {"Write register error", "Write register error"},
        {"WINUSB: USB interface error ", "WINUSB: USB interface error "},
    };
    for (const auto &text : texts)
        QCOMPARE(english.translate("clerk", text.first), QString::fromUtf8(text.second));
    QVERIFY(english.translate("clerk", "Incorrect chip").isEmpty()); // a fixed literal

    // Installed only for the jobs below so that their results come out translated, and removed
    // before the comparisons.
    QCoreApplication::installTranslator(&english);
    const QString missing = path("missing.hex");
    // A missing file, mode 0, an unknown write style (7) with all registers, then changes only
    // with that same style.
    const QString texts2[] = {
        runJob(FILEGUI, missing).result,
        runJob(0).result,
        [this] {
            setFlags({{"ChangesOnly", 0}, {"WriteStyle", 7}});
            return runJob(GUIIC).result;
        }(),
        [this] {
            // WriteStyle stays 7 from the previous job, so this changes-only job hits the
            // odd-style result, which stays untranslated.
            setFlags({{"ChangesOnly", 1}});
            return runJob(GUIIC).result;
        }(),
    };
    // The last job runs without a map and is outside the array because it clears the list.
    maps.clear();
    const QString noMap = runJob(ICGUI).result;
    QCoreApplication::removeTranslator(&english);

    QCOMPARE(texts2[0], QStringLiteral("\".hex\" file is not available"));
    QCOMPARE(texts2[1], QStringLiteral("Unexpected error"));
    QCOMPARE(texts2[2], QStringLiteral("Unexpected command"));
    QCOMPARE(texts2[3], QStringLiteral("Недокументированная \nкомбинация флагов")); // untranslated
    QCOMPARE(noMap, QStringLiteral("Regmap not defined"));
}

// QTEST_MAIN supplies main(), which creates the application object and runs every slot.
QTEST_MAIN(tst_clerk)
#include "tst_clerk.moc"
