/*
 * Checks the map-file text format and the code that reads and writes it: the one-line writers and
 * the line parser, readGuiLoad, which builds per-map register tables, readChipWork, which builds
 * an ordered work list for the chip, applyGuiLoad, and MapFileWriter's replacing and merging
 * saves. Before each test, init makes a fresh temporary directory and one mapshow of 291 registers
 * keyed by its map name; cleanup drops them afterwards. Readers take a QTextStream over a QBuffer
 * or QFile, the maps and a stop flag. Save tests check the bytes on disk after a commit, after an
 * uncommitted writer goes away, and after writes or syncs are made to fail through FileSizeLimit
 * and SyncFault. One memory test forks a child with a capped address space, so running out of
 * memory ends only that child.
 */
#include <atomic>
#include <csignal>
#include <memory>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include "imagebytes.h"
#include "mapfile.h"
#include "mapshow.h"
#include "syncfault.h"
#include "testfiles.h"

// Registering the enum lets lines_data use MapLine::Kind as a QTest column and lets lines() fetch
// it with QFETCH.
Q_DECLARE_METATYPE(MapLine::Kind)

namespace {

using Table = QMap<quint32, uchar>;

// Lets a test make writes fail past `bytes` of a file, as a full disk does.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The whole current limit is kept so the destructor can put back both the soft and the
        // hard value.
        getrlimit(RLIMIT_FSIZE, &saved);
        // Past RLIMIT_FSIZE the kernel sends SIGXFSZ, which by default kills the process. Ignoring
        // it makes the oversized write fail with an error, which the writer under test then has to
        // handle.
        previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // Only the soft limit is lowered and the hard limit stays, so the destructor is allowed to
        // raise it again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is put back before the old handler returns, so no write past the lowered limit
        // can raise the signal once default handling is active again.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

private:
    // Limit in force before construction, restored by the destructor.
    rlimit saved{};
    // SIGXFSZ handler in force before construction, restored by the destructor.
    void (*previous)(int) = nullptr;
};

// Kilobytes of a "VmSize:"-like line of /proc/self/status; -1 when absent.
qint64 statusKb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Loads `file` with both readers in a child process whose address space may grow by
// `limitMb` only. 0 when both found register 5 = 0x5A, 3 when memory ran out; the child's
// peak of resident memory above its start goes to *peakMb.
int loadUnderLimit(const QString &file, const QMap<QString, mapshow *> &maps, qint64 limitMb,
                   qint64 *peakMb)
{
    // The pipe carries the child's peak back to the parent, because the child leaves only through
    // _exit with a small status code.
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    // The child works on a copy-on-write copy of the test process, so its allocations and a
    // possible memory failure never touch the runner.
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        rlimit limit{};
        // The cap is the current address space plus limitMb, in bytes. For example, a VmSize of
        // 300000 kB and a limitMb of 200 give (300000 + 204800) * 1024 bytes. Soft and hard limits
        // are set equal, so the child cannot lift the cap.
        limit.rlim_cur = limit.rlim_max = rlim_t((statusKb("VmSize:") + limitMb * 1024) * 1024);
        setrlimit(RLIMIT_AS, &limit);
        {
            // On Linux, writing 5 to clear_refs resets VmHWM to the current resident size, so the
            // later VmHWM reading counts only the two loads.
            QFile reset(QStringLiteral("/proc/self/clear_refs"));
            if (reset.open(QIODevice::WriteOnly))
                reset.write("5"); // the peak starts again from here
        }
        // Baseline in kB that the peak is measured against.
        const qint64 start = statusKb("VmRSS:");
        int outcome = 0;
        try { // out of memory must end the child here, not in the test runner
            // The tests pass a single map, so its key is the name the loaded table is looked up
            // under.
            const QString name = maps.firstKey();
            const std::atomic<bool> stop{false};
            {
                QFile in(file);
                in.open(QIODevice::ReadOnly | QIODevice::Text);
                QTextStream text(&in);
                // Reader one, with the config check on. The file is reopened for each reader so
                // both start at its first byte.
                const GuiLoad load = readGuiLoad(text, maps, true, stop);
                if (load.fault != GuiLoad::None || load.tables.value(name).value(5) != 0x5A)
                    outcome = 1;
            }
            {
                QFile in(file);
                in.open(QIODevice::ReadOnly | QIODevice::Text);
                QTextStream text(&in);
                // numbers and values are parallel vectors, and indexOf finds the first entry for
                // register 5.
                const ChipWork work = readChipWork(text, maps, true, stop);
                if (!work.numbers.contains(5) || work.values.value(work.numbers.indexOf(5)) != 0x5A)
                    outcome = 1;
            }
        } catch (...) {
            // A failed allocation under RLIMIT_AS throws, and _exit ends the child without running
            // destructors or exit handlers copied from the test runner.
            _exit(3);
        }
        // VmHWM and the start value are in kB, so dividing by 1024 gives MB.
        const qint64 peak = (statusKb("VmHWM:") - start) / 1024;
        if (write(pipeEnds[1], &peak, sizeof peak) != sizeof peak)
            outcome = 1;
        // _exit, not exit or return, so the forked copy of the Qt test runner never runs its own
        // shutdown.
        _exit(outcome);
    }
    // With the parent's write end closed, a child that dies before writing gives a read of 0 bytes
    // rather than a hang, and the peak stays -1.
    close(pipeEnds[1]);
    *peakMb = -1;
    // If fork failed, the read also returns 0 because no write end is left open. The -1 return
    // then comes from the check below.
    if (read(pipeEnds[0], peakMb, sizeof *peakMb) != sizeof *peakMb)
        *peakMb = -1;
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    // A normal exit gives the child's code: 0 if both readers saw the byte, 1 if a reader missed
    // it, 3 if memory ran out. A child killed by a signal gives 128 plus the signal number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

// Data-driven QtTest cases. Each slot named X_data fills the rows that slot X fetches.
class tst_mapfile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writtenLines();
    void headerNames_data();
    void headerNames();
    void lines_data();
    void lines();

    void guiLoad_data();
    void guiLoad();
    void readersPollStop();
    void applyKeepsUnnamedGuiBytes();
    void chipWork_data();
    void chipWork();
    void longLinesCostWhatTheyHold_data();
    void longLinesCostWhatTheyHold();

    void replacingSave();
    void mergingSave_data();
    void mergingSave();
    void failedReplaceKeepsOldFile();
    void failedMergeCutsBack_data();
    void failedMergeCutsBack();
    void refusedSync_data();
    void refusedSync();
    void unopenableFiles();

private:
    // Absolute path of a file inside this test's temporary directory.
    QString path(const char *name) const { return dir->filePath(QLatin1String(name)); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<mapshow> map;
    // Holds a raw pointer to map. cleanup clears this before resetting map, so the pointer never
    // outlives its object.
    QMap<QString, mapshow *> maps;
};

void tst_mapfile::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // The image holds 291 registers, numbered 0 to 290. guiLoad_data expects higher numbers to be
    // dropped against this size.
    map = std::make_unique<mapshow>(QStringLiteral("ZR7415v2"), 291);
    // guiLoad looks the result up under "ZR7415v2", so the map's name is expected to be the one it
    // was constructed with.
    maps = {{map->mapName(), map.get()}};
}

void tst_mapfile::cleanup()
{
    maps.clear();
    map.reset();
    dir.reset();
}

void tst_mapfile::writtenLines()
{
    // A header is ';' plus the map name with every "v2" removed: "v2Xv2Yv2" becomes ";XY".
    QCOMPARE(mapHeaderLine(QStringLiteral("ZR7415v2")), QStringLiteral(";ZR7415"));
    QCOMPARE(mapHeaderLine(QStringLiteral("v2Xv2Yv2")), QStringLiteral(";XY"));
    // A register line is the decimal number, a tab and two upper-case hex digits.
    QCOMPARE(mapRegisterLine(0, 0x0A), QStringLiteral("Reg0\t0A"));
    QCOMPARE(mapRegisterLine(106, 0xfe), QStringLiteral("Reg106\tFE"));
    // Values wider than a byte keep only the low byte: 0x100 is written as "00".
    QCOMPARE(mapRegisterLine(290, 0x100), QStringLiteral("Reg290\t00"));

    // Only these seven register numbers open a section comment.
    const QStringList sections{mapSectionLine(9),  mapSectionLine(10), mapSectionLine(13),
                               mapSectionLine(14), mapSectionLine(36), mapSectionLine(58),
                               mapSectionLine(80)};
    QCOMPARE(sections,
             (QStringList{"//  Temperature sensor ", "//  Clock settings ",
                          "// External sampling frequency settings", "// Channel \"A\" ",
                          "// Channel \"B\" ", "// Channel \"C\" ", "// Channel \"D\" "}));
    // Neighbours of each section number, checked to give no section line.
    for (int r : {0, 8, 11, 12, 15, 35, 79, 81, 106})
        QVERIFY2(mapSectionLine(r).isEmpty(), qPrintable(QString::number(r)));
}

void tst_mapfile::headerNames_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("mapName");
    // A header line names its map from the text after ';'. The rows expect the written short form
    // ZR7415 to give ZR7415v2, a '.' to be read as 'v', surrounding blanks and CRLF to be ignored,
    // case to be kept, and a bare ';' to give an empty name.
    QTest::newRow("as written") << ";ZR7415"
                                << "ZR7415v2";
    QTest::newRow("full name") << ";ZR7415v2"
                               << "ZR7415v2";
    QTest::newRow("dotted") << ";ZR7415.2"
                            << "ZR7415v2";
    QTest::newRow("after other text") << ";board ZR7415 rev B"
                                      << "ZR7415v2";
    QTest::newRow("indented with CRLF") << "  \t;ZR7415\r\n"
                                        << "ZR7415v2";
    QTest::newRow("other map, dot to v") << ";AB1.0"
                                         << "AB1v0";
    QTest::newRow("case matters") << ";zr7415"
                                  << "zr7415";
    QTest::newRow("bare") << ";"
                          << "";
}

void tst_mapfile::headerNames()
{
    QFETCH(QString, line);
    QFETCH(QString, mapName);
    const MapLine parsed = parseMapLine(line);
    QCOMPARE(parsed.kind, MapLine::Header);
    QCOMPARE(parsed.mapName, mapName);
}

void tst_mapfile::lines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<MapLine::Kind>("kind");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("numbered");
    QTest::addColumn<uint>("number");
    QTest::addColumn<uint>("value");
    QTest::addColumn<bool>("numbersOk");

    // complete means the line had a value field. numbered means the register number was a decimal
    // that fits 32 bits. numbersOk is true only when both the number and the value parsed.
    const MapLine::Kind reg = MapLine::Register;
    const MapLine::Kind other = MapLine::Other;
    QTest::newRow("as written") << "Reg5\t0A" << reg << true << true << 5u << 0x0Au << true;
    QTest::newRow("with comment") << "Reg14\tC3 //Band: Low" << reg << true << true << 14u << 0xC3u
                                  << true;
    QTest::newRow("empty comment") << "Reg7\t01 //" << reg << true << true << 7u << 0x01u << true;
    QTest::newRow("CRLF") << "Reg9\t7F\r\n" << reg << true << true << 9u << 0x7Fu << true;
    QTest::newRow("blanks, tabs, indent")
        << " \t Reg12  \t 3c " << reg << true << true << 12u << 0x3Cu << true;
    QTest::newRow("0x value") << "Reg3\t0x1F" << reg << true << true << 3u << 0x1Fu << true;
    // The 0x prefix is dropped from a register number and the rest is read as decimal, so "0x12"
    // names register 12.
    QTest::newRow("0x number reads decimal")
        << "Reg0x12\t05" << reg << true << true << 12u << 0x05u << true;
    // Leading '&' signs are skipped on both the number and the value.
    QTest::newRow("ampersands") << "Reg&20\t&&AB" << reg << true << true << 20u << 0xABu << true;
    QTest::newRow("three digits keep low byte")
        << "Reg4\t1FF" << reg << true << true << 4u << 0xFFu << true;
    // Slashes glued to the value spoil it: the line stays complete and numbered, but numbersOk is
    // false and the value is 0.
    QTest::newRow("slashes glued to value")
        << "Reg4\t1F//x" << reg << true << true << 4u << 0u << false;
    // With no field after the name the line is incomplete, so lines() checks only its kind.
    QTest::newRow("no value") << "Reg4" << reg << false << false << 0u << 0u << false;
    QTest::newRow("comment in place of value")
        << "Reg4\t //x" << reg << true << true << 4u << 0u << false;
    // Everything after "//" is comment, so a "Reg" there does not start another register.
    QTest::newRow("Reg in the comment is cut")
        << "Reg2\t10 //Reg" << reg << true << true << 2u << 0x10u << true;
    // A thousand extra pieces after the value are ignored. longLinesCostWhatTheyHold checks the
    // memory side of this case.
    QTest::newRow("many pieces after the value")
        << "Reg8\t5A " + QString(" x").repeated(1000) << reg << true << true << 8u << 0x5Au << true;
    // A number that is not decimal names no register (read as 0 it would hit register 0).
    QTest::newRow("hex letter number")
        << "Reg0x1A\t05" << reg << true << false << 0u << 0x05u << false;
    // A register number that is not a plain decimal keeps its value but is flagged not numbered,
    // so readers can skip it instead of treating it as register 0.
    QTest::newRow("negative number") << "Reg-1\t05" << reg << true << false << 0u << 0x05u << false;
    QTest::newRow("letter after number")
        << "Reg1x\t05" << reg << true << false << 0u << 0x05u << false;
    QTest::newRow("number past 32 bits")
        << "Reg99999999999\t05" << reg << true << false << 0u << 0x05u << false;
    // Only "Reg" with a capital R starts a register line.
    QTest::newRow("lower case") << "reg5\t0A" << other << false << false << 0u << 0u << false;
    QTest::newRow("section") << "// Channel \"A\" " << other << false << false << 0u << 0u << false;
    QTest::newRow("continuation") << "\t   //Mute: enabled" << other << false << false << 0u << 0u
                                  << false;
    QTest::newRow("empty") << "" << other << false << false << 0u << 0u << false;
    QTest::newRow("stray text") << "ZR7415 Reg5 0A" << other << false << false << 0u << 0u << false;
}

void tst_mapfile::lines()
{
    QFETCH(QString, line);
    QFETCH(MapLine::Kind, kind);
    QFETCH(bool, complete);
    QFETCH(bool, numbered);
    QFETCH(uint, number);
    QFETCH(uint, value);
    QFETCH(bool, numbersOk);
    const MapLine parsed = parseMapLine(line);
    QCOMPARE(parsed.kind, kind);
    QCOMPARE(parsed.complete, complete);
    // The number, value and numbersOk are checked only for complete lines, and the number only
    // when it was numbered, because the rows give no value for it otherwise.
    if (complete) {
        QCOMPARE(parsed.numbered, numbered);
        if (numbered)
            QCOMPARE(parsed.number, number);
        QCOMPARE(uint(parsed.value), value);
        QCOMPARE(parsed.numbersOk, numbersOk);
    }
}

void tst_mapfile::guiLoad_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("configCheck");
    QTest::addColumn<int>("fault");
    QTest::addColumn<Table>("table");

    QTest::newRow("empty file") << QByteArray() << true << int(GuiLoad::None) << Table();
    QTest::newRow("header alone") << QByteArray(";ZR7415\n") << true << int(GuiLoad::None)
                                  << Table();
    QTest::newRow("saved file") << QByteArray(
        ";ZR7415\n//  Temperature sensor \nReg9\t19 //Temperature: 25\n"
        "\t   //continued\nReg10\tA5 //\n")
                                << true << int(GuiLoad::None) << Table{{9, 0x19}, {10, 0xA5}};
    QTest::newRow("CRLF and tabs") << QByteArray(";ZR7415\r\nReg1\t02\r\n  Reg2 \t 0x03\r\n")
                                   << true << int(GuiLoad::None) << Table{{1, 0x02}, {2, 0x03}};
    // Blocks merge into one table: a later block overrides register 5 and leaves register 6 as it
    // was.
    QTest::newRow("two blocks, later wins")
        << QByteArray(";ZR7415\nReg5\t01\nReg6\t02\n;ZR7415v2\nReg5\tF0\n") << true
        << int(GuiLoad::None) << Table{{5, 0xF0}, {6, 0x02}};
    // Lines with no value, or an empty value, add nothing to the table.
    QTest::newRow("short lines skipped") << QByteArray(";ZR7415\nReg5\nReg6\t\nReg7\t07\n") << true
                                         << int(GuiLoad::None) << Table{{7, 0x07}};
    // Numbers at or past the map's 291 registers are dropped, including the largest 32-bit number.
    QTest::newRow("past the images skipped")
        << QByteArray(";ZR7415\nReg290\t01\nReg291\t02\nReg4294967295\t03\n") << true
        << int(GuiLoad::None) << Table{{290, 0x01}};
    // Numbers that are not decimal are dropped, so none of them lands on register 0 or 1.
    QTest::newRow("numbers that are not decimal skipped, merged file")
        << QByteArray(";ZR7415\nReg1\t01\nReg-1\t02\nReg1x\t03\n;ZR7415\nReg99999999999\t04\n"
                      "Reg0x1A\t05\nReg2\t06\n")
        << true << int(GuiLoad::None) << Table{{1, 0x01}, {2, 0x06}};
    QTest::newRow("numbers that are not decimal skipped, check off")
        << QByteArray("Reg-1\t02\nReg3\t03\nReg1x\t04\n") << false << int(GuiLoad::None)
        << Table{{3, 0x03}};
    // With the check on, a register line before any header gives UnknownMap, and the table is not
    // compared.
    QTest::newRow("lines before the header, check on")
        << QByteArray("Reg1\t01\n;ZR7415\nReg2\t02\n") << true << int(GuiLoad::UnknownMap)
        << Table();
    QTest::newRow("lines before the header, check off")
        << QByteArray("Reg1\t01\n;ZR7415\nReg2\t02\n") << false << int(GuiLoad::None)
        << Table{{1, 0x01}, {2, 0x02}};
    // Even a line without a value triggers this when it comes before the header.
    QTest::newRow("short line before the header, check on")
        << QByteArray("Reg1\n;ZR7415\n") << true << int(GuiLoad::UnknownMap) << Table();
    // A header naming a map that is not in maps, followed by a register line, gives UnknownMap.
    QTest::newRow("other map, check on") << QByteArray(";ZR7415\nReg1\t01\n;XY99\nReg2\t02\n")
                                         << true << int(GuiLoad::UnknownMap) << Table();
    // An unknown header followed by no register lines is no fault.
    QTest::newRow("other map without lines, check on")
        << QByteArray(";ZR7415\nReg1\t01\n;XY99\n") << true << int(GuiLoad::None)
        << Table{{1, 0x01}};
    // With the check off, headers are ignored and every line fills the single map's table.
    QTest::newRow("other map, check off") << QByteArray(";XY99\nReg1\t01\n;ZZ\nReg2\t02\n") << false
                                          << int(GuiLoad::None) << Table{{1, 0x01}, {2, 0x02}};
}

void tst_mapfile::guiLoad()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, configCheck);
    QFETCH(int, fault);
    QFETCH(Table, table);

    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&buffer);
    const std::atomic<bool> stop{false};
    const GuiLoad load = readGuiLoad(in, maps, configCheck, stop);
    // The table is compared only on success, since a faulted load is not expected to carry one.
    QCOMPARE(int(load.fault), fault);
    if (fault == GuiLoad::None)
        QCOMPARE(load.tables.value(QStringLiteral("ZR7415v2")), table);
}

void tst_mapfile::readersPollStop()
{
    QByteArray file(";ZR7415\nReg1\t01\n");
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&buffer);
    // The stop flag is already set, so the reader is expected to give up on a file that holds a
    // register line.
    const std::atomic<bool> stop{true};
    QCOMPARE(int(readGuiLoad(in, maps, true, stop).fault), int(GuiLoad::Interrupted));

    QByteArray headerOnly(";ZR7415\n// nothing\n");
    QBuffer quiet(&headerOnly);
    QVERIFY(quiet.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream none(&quiet);
    // A file with no register lines finishes with no fault even with stop set: the stop is
    // expected to end only the reading of register lines.
    QCOMPARE(int(readGuiLoad(none, maps, true, stop).fault), int(GuiLoad::None));

    // The chip's work list is read before anything is sent: a stop ends that reading too.
    QBuffer again(&file);
    QVERIFY(again.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream chip(&again);
    const ChipWork work = readChipWork(chip, maps, true, stop);
    QVERIFY(work.interrupted);
    QVERIFY(work.numbers.isEmpty());
}

void tst_mapfile::applyKeepsUnnamedGuiBytes()
{
    // GUI byte r starts as r mod 256, so register 260 holds 4. IC and CFG get fixed fill bytes
    // that are easy to tell apart.
    setImageFrom(*map, RegisterImages::GuiImage, [](uint r) { return uchar(r); });
    fillImage(*map, RegisterImages::IcImage, 0x55);
    fillImage(*map, RegisterImages::CfgImage, 0xEE);
    GuiLoad load;
    // Only registers 0 and 290 are named in the loaded table.
    load.tables.insert(map->mapName(), Table{{0, 0xA0}, {290, 0xA1}});
    applyGuiLoad(load, maps);
    const QByteArray gui = imageBytes(map->registerImages(), RegisterImages::GuiImage);
    const QByteArray cfg = imageBytes(map->registerImages(), RegisterImages::CfgImage);
    const QByteArray ic = imageBytes(map->registerImages(), RegisterImages::IcImage);
    for (int r = 0; r < 291; ++r) {
        const bool named = r == 0 || r == 290;
        // The GUI image takes the loaded bytes for named registers and keeps its own byte
        // everywhere else.
        QCOMPARE(uchar(gui.at(r)), uchar(r == 0 ? 0xA0 : r == 290 ? 0xA1 : r));
        // CFG gets the named bytes and 0 elsewhere: its earlier 0xEE is not kept.
        QCOMPARE(uchar(cfg.at(r)), uchar(r == 0 ? 0xA0 : named ? 0xA1 : 0));
        // The IC image is left untouched by the apply.
        QCOMPARE(uchar(ic.at(r)), uchar(0x55));
    }
}

void tst_mapfile::chipWork_data()
{
    // In the work list each header line is marked by number -1 with value 0. Register lines follow
    // in file order.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("configCheck");
    QTest::addColumn<bool>("unknownMap");
    QTest::addColumn<QVector<qint32>>("numbers");
    QTest::addColumn<QVector<uchar>>("values");

    QTest::newRow("empty") << QByteArray() << true << false << QVector<qint32>()
                           << QVector<uchar>();
    // Unlike guiLoad, duplicates are kept in order: register 0 appears twice, once in each block.
    QTest::newRow("two blocks") << QByteArray(";ZR7415\nReg0\t11\nReg1\t22\n;ZR7415\nReg0\t33\n")
                                << true << false << QVector<qint32>{-1, 0, 1, -1, 0}
                                << QVector<uchar>{0, 0x11, 0x22, 0, 0x33};
    // Lines before the first header are kept with the check on, unlike readGuiLoad, which faults
    // on them.
    QTest::newRow("lines before the first header")
        << QByteArray("Reg3\t03\n;ZR7415\nReg4\t04\n") << true << false << QVector<qint32>{3, -1, 4}
        << QVector<uchar>{0x03, 0, 0x04};
    // Numbers past the map's 291 still go through. The cut is between 16383 and 16384, so 16384
    // and the 32-bit maximum are dropped.
    QTest::newRow("numbers past the map pass, past the protocol drop")
        << QByteArray(";ZR7415\nReg291\t01\nReg16383\t02\nReg16384\t03\nReg4294967295\t04\n")
        << true << false << QVector<qint32>{-1, 291, 16383} << QVector<uchar>{0, 0x01, 0x02};
    // Numbers that are not decimal are dropped, while each header still adds its -1 marker.
    QTest::newRow("numbers that are not decimal skipped, merged file")
        << QByteArray(";ZR7415\nReg1\t01\nReg-1\t02\nReg1x\t03\n;ZR7415\nReg99999999999\t04\n"
                      "Reg0x1A\t05\nReg2\t06\n")
        << true << false << QVector<qint32>{-1, 1, -1, 2} << QVector<uchar>{0, 0x01, 0, 0x06};
    // With the check on, an unknown header sets unknownMap and leaves both lists empty.
    QTest::newRow("unknown header, check on")
        << QByteArray(";ZR7415\nReg0\t11\n;XY99\nReg1\t22\n") << true << true << QVector<qint32>()
        << QVector<uchar>();
    // With the check off, the unknown header is only a -1 marker.
    QTest::newRow("unknown header, check off") << QByteArray(";XY99\nReg1\t22\n") << false << false
                                               << QVector<qint32>{-1, 1} << QVector<uchar>{0, 0x22};
}

void tst_mapfile::chipWork()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, configCheck);
    QFETCH(bool, unknownMap);
    QFETCH(QVector<qint32>, numbers);
    QFETCH(QVector<uchar>, values);

    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&buffer);
    const std::atomic<bool> stop{false};
    const ChipWork work = readChipWork(in, maps, configCheck, stop);
    QCOMPARE(work.unknownMap, unknownMap);
    QCOMPARE(work.numbers, numbers);
    QCOMPARE(work.values, values);
}

// A file of N bytes costs the readers O(N) with a small factor, whatever the lines hold: a
// line of many pieces is not cut into a list of them.
void tst_mapfile::longLinesCostWhatTheyHold_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<QByteArray>("tail");
    const QByteArray good(";ZR7415\nReg5\t5A\n");
    QTest::newRow("register line of pieces")
        << good + "Reg6\t66" << QByteArray(" x") << QByteArray("\n");
    QTest::newRow("comment of pieces")
        << good + "Reg6\t66 //" << QByteArray(" ab\t") << QByteArray("\n");
    QTest::newRow("lines of pieces")
        << good << QByteArray("Reg7 x x x x x x x x x x x x x\n") << QByteArray();
    QTest::newRow("long number") << good + "Reg" << QByteArray("1") << QByteArray(" 06\n");
    QTest::newRow("long header") << good + ";" << QByteArray("ZR7415 .") << QByteArray("\nfoo\n");
    QTest::newRow("headers") << good << QByteArray(";ZR7415\n") << QByteArray();
}

void tst_mapfile::longLinesCostWhatTheyHold()
{
#if defined(__SANITIZE_ADDRESS__)
    // The test measures memory, so it is skipped under AddressSanitizer.
    QSKIP("the sanitizer's allocator holds freed memory back: measured in the plain build");
#endif
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, piece);
    QFETCH(QByteArray, tail);
    // 50 MiB of input against 200 MB of extra address space. A reader that split a long line into
    // a list of pieces would need far more than that.
    constexpr int FileBytes = 50 * 1024 * 1024;
    constexpr qint64 LimitMb = 200;
    const QString file = path("long.hex");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(out.write(head) == head.size());
        // The piece is repeated to about 1 MiB, for example 524288 copies of " x" or 131072 copies
        // of "ZR7415 .". Blocks are then written until the file reaches 50 MiB, so most of the
        // file forms the long line or run of lines.
        const QByteArray block = piece.repeated(1024 * 1024 / piece.size());
        while (out.size() < FileBytes)
            QVERIFY(out.write(block) == block.size());
        QVERIFY(out.write(tail) == tail.size());
    }
    qint64 peakMb = -1;
    // Outcome 0 needs both readers to finish inside the cap and still read register 5 as 0x5A from
    // the good prefix.
    const int outcome = loadUnderLimit(file, maps, LimitMb, &peakMb);
    // The peak is logged for information. Only the outcome decides pass or fail.
    qInfo("%s: 50 MB file, peak %lld MB above the start", QTest::currentDataTag(), peakMb);
    QVERIFY2(outcome == 0, qPrintable(QStringLiteral("child ended with %1 (3: out of memory "
                                                     "under a %2 MB limit)")
                                          .arg(outcome)
                                          .arg(LimitMb)));
}

void tst_mapfile::replacingSave()
{
    const QString file = path("a.hex");
    // The old contents are longer than the new, so any leftover tail would show in the final
    // comparison.
    QVERIFY(writeBytes(file, "old contents that are longer than the new ones\n"));
    {
        MapFileWriter writer(file, false);
        QVERIFY(writer.open());
        writer.writeLine(QStringLiteral(";ZR7415"));
        writer.writeLine(QStringLiteral("Reg0\t01"));
        // Until commit, the target keeps its old bytes: lines written so far are not in it.
        QCOMPARE(readAll(file), QByteArray("old contents that are longer than the new ones\n"));
        // Each writeLine adds a '\n', and commit replaces the file as a whole.
        QVERIFY(writer.commit());
    }
    QCOMPARE(readAll(file), QByteArray(";ZR7415\nReg0\t01\n"));

    // A writer that is never committed leaves the file as it was.
    {
        MapFileWriter writer(file, false);
        QVERIFY(writer.open());
        writer.writeLine(QStringLiteral("half"));
    }
    QCOMPARE(readAll(file), QByteArray(";ZR7415\nReg0\t01\n"));
    // The save leaves no second file in the directory.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"a.hex"});
}

void tst_mapfile::mergingSave_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("after");
    // A missing file and an empty file both end up holding just the new block.
    QTest::newRow("missing file") << QByteArray() << false << QByteArray(";ZR7415\nReg1\t02\n");
    QTest::newRow("empty file") << QByteArray() << true << QByteArray(";ZR7415\nReg1\t02\n");
    QTest::newRow("ended last line") << QByteArray(";ZR7415\nReg0\t01\n") << true
                                     << QByteArray(";ZR7415\nReg0\t01\n;ZR7415\nReg1\t02\n");
    // An old last line without a newline gets one before the appended block, so "Reg0\t01" and the
    // new header stay separate lines.
    QTest::newRow("open last line") << QByteArray(";ZR7415\nReg0\t01") << true
                                    << QByteArray(";ZR7415\nReg0\t01\n;ZR7415\nReg1\t02\n");
    // Old CRLF endings are kept as they were, and the appended lines end with '\n' only.
    QTest::newRow("CRLF file") << QByteArray(";ZR7415\r\nReg0\t01\r\n") << true
                               << QByteArray(";ZR7415\r\nReg0\t01\r\n;ZR7415\nReg1\t02\n");
}

void tst_mapfile::mergingSave()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, exists);
    QFETCH(QByteArray, after);
    const QString file = path("m.hex");
    if (exists)
        QVERIFY(writeBytes(file, before));

    MapFileWriter writer(file, true);
    QVERIFY(writer.open());
    writer.writeLine(QStringLiteral(";ZR7415"));
    writer.writeLine(QStringLiteral("Reg1\t02"));
    QVERIFY(writer.commit());
    QCOMPARE(readAll(file), after);

    // The old last register keeps its value on reading back.
    QFile back(file);
    QVERIFY(back.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&back);
    const std::atomic<bool> stop{false};
    // Reading the merged file back with the check on must give the new register and, when there
    // was old text, the old one.
    const Table table = readGuiLoad(in, maps, true, stop).tables.value(map->mapName());
    QCOMPARE(table.value(1), uchar(0x02));
    if (!before.isEmpty())
        QCOMPARE(table.value(0), uchar(0x01));
}

void tst_mapfile::failedReplaceKeepsOldFile()
{
    const QString file = path("full.hex");
    const QByteArray old(";ZR7415\nReg0\t01\nReg1\t02\n");
    QVERIFY(writeBytes(file, old));
    {
        // 64 bytes is less than the 107 register lines, each at least 8 bytes long, so the writes
        // run into the limit and commit reports failure.
        FileSizeLimit limit(64);
        MapFileWriter writer(file, false);
        QVERIFY(writer.open());
        for (int r = 0; r < 107; ++r)
            writer.writeLine(mapRegisterLine(r, uint(r)));
        QVERIFY(!writer.commit());
    }
    // The failed replace leaves the old bytes and no leftover file.
    QCOMPARE(readAll(file), old);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"full.hex"});
}

void tst_mapfile::failedMergeCutsBack_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("old");
    QTest::newRow("open last line") << true << QByteArray(";ZR7415\nReg0\t01\nReg1\t02");
    QTest::newRow("missing file") << false << QByteArray();
}

void tst_mapfile::failedMergeCutsBack()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, old);
    const QString file = path("full.hex");
    if (exists)
        QVERIFY(writeBytes(file, old));
    {
        // The limit is 40 bytes past the old size, for example 23 + 40 = 63. The merge can append
        // part of its lines before the limit stops it, so the check below shows those bytes are
        // cut back off.
        FileSizeLimit limit(rlim_t(old.size() + 40));
        MapFileWriter writer(file, true);
        QVERIFY(writer.open());
        for (int r = 0; r < 107; ++r)
            writer.writeLine(mapRegisterLine(r, uint(r)));
        QVERIFY(!writer.commit());
    }
    // An existing file is back to exactly its old bytes, still without a final newline.
    if (exists)
        QCOMPARE(readAll(file), old);
    else
        QVERIFY(!QFile::exists(file)); // no empty map file left to load later

    // A merge that is never committed leaves things as they were too.
    {
        // An uncommitted merge is expected to change neither whether the file exists nor its
        // bytes.
        MapFileWriter writer(file, true);
        QVERIFY(writer.open());
        writer.writeLine(QStringLiteral("half"));
    }
    QCOMPARE(QFile::exists(file), exists);
    if (exists)
        QCOMPARE(readAll(file), old);
}

// Every byte was written, but the disk refuses the sync: the save failed and must leave the
// file as it found it.
void tst_mapfile::refusedSync_data()
{
    QTest::addColumn<bool>("merge");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("error");
    QTest::newRow("replace, EIO") << false << true << EIO;
    QTest::newRow("replace, ENOSPC") << false << true << ENOSPC;
    QTest::newRow("replace a missing file") << false << false << EIO;
    QTest::newRow("merge, EIO") << true << true << EIO;
    QTest::newRow("merge, ENOSPC") << true << true << ENOSPC;
    QTest::newRow("merge into a missing file") << true << false << EIO;
}

void tst_mapfile::refusedSync()
{
    QFETCH(bool, merge);
    QFETCH(bool, exists);
    QFETCH(int, error);
    const QString file = path("synced.hex");
    const QByteArray old(";ZR7415\nReg0\t01\nReg1\t02"); // open last line: a merge ends it first
    if (exists)
        QVERIFY(writeBytes(file, old));
    {
        MapFileWriter writer(file, merge);
        QVERIFY(writer.open());
        for (int r = 0; r < 107; ++r)
            writer.writeLine(mapRegisterLine(r, uint(r)));
        // The fault is set up after all lines are written, so only the sync at commit is refused.
        // refused() counts how many times it refused.
        SyncFault fault(error);
        QVERIFY(!writer.commit());
        QVERIFY(fault.refused() > 0);
    }
    if (exists)
        QCOMPARE(readAll(file), old);
    else
        QVERIFY(!QFile::exists(file));
    // Hidden files are listed too, so a leftover temporary file would also fail the comparison.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden),
             exists ? QStringList{"synced.hex"} : QStringList());

    // The same save goes through once the disk takes it.
    MapFileWriter writer(file, merge);
    QVERIFY(writer.open());
    writer.writeLine(QStringLiteral("Reg5\t05"));
    QVERIFY(writer.commit());
    // A merge onto the old file first ends its open last line, which gives old + "\nReg5\t05\n". A
    // replace, or a merge into a missing file, holds only the new line.
    QCOMPARE(readAll(file), merge && exists ? old + "\nReg5\t05\n" : QByteArray("Reg5\t05\n"));
}

void tst_mapfile::unopenableFiles()
{
    const QString missingDir = path("no/such/dir/a.hex");
    // The parent directory does not exist, so open fails, and commit without a successful open
    // fails too.
    MapFileWriter replace(missingDir, false);
    QVERIFY(!replace.open());
    QVERIFY(!replace.commit());
    MapFileWriter merge(missingDir, true);
    QVERIFY(!merge.open());
    // The target is the directory itself: open fails and the directory is left in place.
    MapFileWriter directory(dir->path(), true);
    QVERIFY(!directory.open());
    QVERIFY(QFileInfo(dir->path()).isDir());
}

// QTEST_MAIN supplies main, which runs each private slot with its data rows. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_mapfile)
#include "tst_mapfile.moc"
