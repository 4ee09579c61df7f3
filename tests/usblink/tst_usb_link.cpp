/*
 * Drives usb_link against emulated boards on a umockdev testbed and checks the exact bytes of
 * every request, the reply lengths, the values handed back and the libusb resources left behind.
 * init gives each test a fresh testbed, link, spy state and descriptor baseline. Tests add boards
 * through addBoard, then call usb_link directly or through run, which dispatches an Operation with
 * buffers laid out as the transfer jobs lay them out. cleanup tears everything down and then
 * compares the board's record of what it received with the spy's record of what usb_link
 * submitted, checks that each libusb acquire has its release, and looks for leftover descriptors,
 * files and libusb log lines. The threaded tests use QThread::create and std::atomic flags to
 * raise stops or make calls while another operation waits on a silent board.
 */
#include <atomic>
#include <memory>
#include <vector>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QtTest>

#include <libusb.h>

#include "boardrecord.h"
#include "emuboard.h"
#include "libusbspy.h"
#include "usb_link.h"

// Lets the data columns and QFETCH carry address lists as QVector<int>.
Q_DECLARE_METATYPE(QVector<int>)

namespace {

// libusb's own warnings and errors; a clean exchange produces none.
QMutex logMutex;
// Filled by collectLog, which may run on whatever thread libusb logs from, so every access takes
// logMutex; init clears it and cleanup reads it.
QStringList libusbLog;

// Registered globally in initTestCase, so it receives messages from every libusb context usb_link
// creates; context and level are ignored, and trimming strips surrounding whitespace such as a
// line end before the text is stored.
void collectLog(libusb_context *, enum libusb_log_level, const char *text)
{
    QMutexLocker lock(&logMutex);
    libusbLog << QString::fromLocal8Bit(text).trimmed();
}

// Descriptors other than sockets: a board left open keeps its device node, a libusb left
// running its event descriptors. umockdev's own sockets close when it gets round to it.
QStringList openDescriptors()
{
    // Each kept entry reads "number=target", so a descriptor number reused for a different file
    // counts as a new entry.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    QStringList open;
    // QDir::System is needed because the entries are symlinks, and those for sockets point at
    // targets that do not exist as files.
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System)) {
        // Targets ending in "/fd", such as the directory being listed, are dropped, as are
        // sockets.
        const QString target = fd.symLinkTarget(); // empty when it closed while we looked
        if (!target.isEmpty() && !target.contains(QLatin1String("socket:"))
            && !target.endsWith(QLatin1String("/fd")))
            open << fd.fileName() + QLatin1Char('=') + target;
    }
    return open;
}

// What is open beyond the baseline. umockdev's thread may hold a file open for a moment, so
// this waits for that to pass, up to a limit.
QStringList descriptorsBeyond(const QStringList &baseline)
{
    // Polls every 10 ms for up to 2000 ms; qWait also runs the event loop between polls.
    QDeadlineTimer limit(2000);
    for (;;) {
        QStringList extra = openDescriptors();
        // removeOne drops a single match per baseline entry, so a descriptor that appears twice
        // beyond the baseline still shows.
        for (const QString &d : baseline)
            extra.removeOne(d);
        // Returns whatever is still extra when the limit runs out, so the caller can print it.
        if (extra.isEmpty() || limit.hasExpired())
            return extra;
        QTest::qWait(10);
    }
}

// Space-separated "00" bytes, the placeholders a read request carries for its values; zeros(3)
// gives "00 00 00" and zeros(0) an empty string.
QString zeros(int n)
{
    QStringList bytes;
    for (int i = 0; i < n; ++i)
        bytes << QStringLiteral("00");
    return bytes.join(QLatin1Char(' '));
}

// The host's side of the same record: what usb_link handed to libusb. A request that never
// reached the board (it was gone) is left out, as the board never saw it.
QStringList sent(const std::vector<LibusbBulk> &transfers)
{
    // Builds lines in the board record's form: the OUT bytes in upper-case hex, then " /" and the
    // recorded length of the IN transfer that follows. An OUT followed by an IN of length 5 gives
    // "15 03 80 01 00 /5"; an OUT followed by another OUT gets " /-1"; an IN with no OUT before it
    // becomes a line of its own.
    QStringList lines;
    bool replyPending = false;
    for (const LibusbBulk &t : transfers) {
        if (t.result == LIBUSB_ERROR_NO_DEVICE)
            continue;
        // A clear direction bit in the endpoint address marks an OUT transfer.
        if (!(t.endpoint & LIBUSB_ENDPOINT_IN)) {
            // The previous request got no IN transfer, so its line is closed with -1 before the
            // new one starts.
            if (replyPending)
                lines.last() += QStringLiteral(" /-1");
            QStringList bytes;
            for (uint8_t b : t.data)
                bytes << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
            lines << bytes.join(QLatin1Char(' '));
            replyPending = true;
        } else if (replyPending) {
            lines.last() += QStringLiteral(" /") + QString::number(t.length);
            replyPending = false;
        } else {
            lines << QStringLiteral(" /") + QString::number(t.length);
        }
    }
    // A request at the very end without a reply is closed the same way.
    if (replyPending)
        lines.last() += QStringLiteral(" /-1");
    return lines;
}

// Three bytes per entry, address high, address low and value, with values counting up from
// firstValue and wrapping as uchar; {290} with 0xA0 gives 01 22 A0. Addresses are not masked, so
// 0x10001 gives 00 01 and -1 gives FF FF.
std::vector<uchar> entriesFor(const QVector<int> &addresses, uchar firstValue)
{
    std::vector<uchar> entries;
    for (int i = 0; i < addresses.size(); ++i) {
        // uchar keeps only the low eight bits of the shifted address.
        entries.push_back(uchar(addresses[i] >> 8));
        entries.push_back(uchar(addresses[i] & 0xFF));
        entries.push_back(uchar(firstValue + i));
    }
    return entries;
}

// The value addBoard stores in each register, truncated to a byte: pattern(2) is 17 and
// pattern(100) is 703, which becomes 0xBF.
uint8_t pattern(int address)
{
    return uint8_t(address * 7 + 3);
}

// The values double as ints in data columns and as indexes into OperationNames; loops from
// ReadRegister to WriteBlock, and the op <= WriteList test in stopBetweenPackets, rely on this
// order.
enum Operation
{
    ReadRegister,
    WriteRegister,
    ReadList,
    WriteList,
    ReadBlock,
    WriteBlock
};

// Runs one operation the way the transfer jobs lay out their buffers.
bool run(usb_link &link, int op, const QVector<int> &addresses, int first, int count,
         std::vector<uchar> &buffer, const std::atomic<bool> *stop = nullptr)
{
    // List operations take their count from addresses.size() and read or write 3-byte entries in
    // buffer; register operations use addresses.value(0), which is 0 for an empty list; block
    // operations use first and count.
    switch (op) {
    case ReadRegister:
        return link.readRegister(addresses.value(0), buffer.data(), stop);
    case WriteRegister:
        return link.writeRegister(addresses.value(0), buffer.data(), stop);
    case ReadList:
        return link.readRegisterList(addresses.size(), buffer.data(), stop);
    case WriteList:
        return link.writeRegisterList(addresses.size(), buffer.data(), stop);
    case ReadBlock:
        return link.readBlock(first, count, buffer.data(), stop);
    case WriteBlock:
        return link.writeBlock(first, count, buffer.data(), stop);
    }
    // Reached only for an op outside the enum.
    return false;
}

// Row names for the data-driven tests, indexed by Operation, so they must stay in the enum's
// order.
const char *const OperationNames[] = {"readRegister",      "writeRegister", "readRegisterList",
                                      "writeRegisterList", "readBlock",     "writeBlock"};

} // namespace

// Each test slot runs between init and cleanup, which own the testbed, the link and the checks
// every test shares.
class tst_usb_link : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void initialState();
    void packets_data();
    void packets();
    void wholeMap();
    void deviceNames();
    void searchWithoutBoard();
    void choice_data();
    void choice();
    void replugged();
    void statusTextStays();
    void otherInterfaces_data();
    void otherInterfaces();
    void unaddressable_data();
    void unaddressable();
    void highestAddress();
    void faults_data();
    void faults();
    void libusbFailures_data();
    void libusbFailures();
    void searchSkipsUnreadable();
    void kernelDriver();
    void backToBack();
    void twoThreads();
    void stops_data();
    void stops();
    void stopBetweenPackets_data();
    void stopBetweenPackets();
    void stopWhileWaitingForTurn();
    void searchDuringOperation();

private:
    // Adds a board filled with pattern values and moves the descriptor baseline past it.
    EmuBoard &addBoard(EmuBoardOptions options = EmuBoardOptions());

    // Destroyed in cleanup only after link, so usb_link never outlives the devices it may hold.
    std::unique_ptr<EmuTestbed> bed;
    std::unique_ptr<usb_link> link;
    // Only boards of vendor 0x2976; cleanup reads their claim state and record, so these pointers
    // must be cleared before bed goes.
    std::vector<EmuBoard *> boards;
    // Set by tests whose faults make libusb log on its own, which waives cleanup's empty-log
    // check.
    bool logExpected = false;
    bool recordCleared = false; // a test dropped the board's record of its first exchanges
    // Descriptors open after the testbed and the latest board were set up; anything beyond it at
    // cleanup counts as a leak.
    QStringList descriptorsWithBoards;
};

// Runs once before all tests: it sets libusb's logging up and starts the long-lived threads so
// that they predate every per-test baseline.
void tst_usb_link::initTestCase()
{
    QVERIFY2(EmuTestbed::preloaded(), "libumockdev-preload.so.0 is not loaded");
    // Must be set before any libusb_init reads the environment.
    qputenv("LIBUSB_DEBUG", "2"); // warnings and errors, handed to collectLog
    libusb_set_log_cb(nullptr, collectLog, LIBUSB_LOG_CB_GLOBAL);
    // The first testbed starts GLib's and umockdev's own threads for good.
    EmuTestbed warmUp;
    warmUp.addBoard();
    // A successful search here proves the preload actually presents a board; warmUp and probe are
    // destroyed when this function returns.
    usb_link probe;
    QVERIFY(probe.searchDevices());
}

void tst_usb_link::init()
{
    logExpected = false;
    recordCleared = false;
    // Clears the tally, transfer record and fault so that cleanup judges only this test's calls.
    resetLibusbSpy();
    {
        QMutexLocker lock(&logMutex);
        libusbLog.clear();
    }
    bed = std::make_unique<EmuTestbed>();
    link = std::make_unique<usb_link>();
    // Taken after the testbed and link exist but before any board; addBoard takes it again.
    descriptorsWithBoards = openDescriptors();
}

void tst_usb_link::cleanup()
{
    // Everything is torn down first, so one failed check cannot leak into the next test.
    bool anyClaimed = false;
    // Gathered before teardown, because the boards and their records vanish with bed.
    int closedWhileClaimed = 0;
    QStringList received;
    for (EmuBoard *board : boards) {
        anyClaimed = anyClaimed || board->claimed();
        closedWhileClaimed += board->counters().closedWhileClaimed;
        received += recorded(*board);
    }
    // The host's lines for the whole test, in the board record's format.
    QStringList host = sent(libusbBulkTransfers());
    if (recordCleared)
        host = host.mid(std::max(0, host.size() - received.size()));
    const LibusbTally calls = libusbTally();
    // The teardown below runs with no injected failure.
    setLibusbFault(LibusbFault::None);
    // umockdev keeps a few descriptors per testbed for good, so count within one.
    const QStringList extra = descriptorsBeyond(descriptorsWithBoards);
    // The link goes first, then the board pointers, then the testbed; root is read beforehand so
    // its removal can be checked afterwards.
    link.reset();
    boards.clear();
    const QString root = QString::fromStdString(bed->rootDir());
    bed.reset();
    QStringList log;
    {
        QMutexLocker lock(&logMutex);
        log = libusbLog;
    }

    QVERIFY2(!anyClaimed, "an operation left interface 0 claimed");
    QVERIFY2(closedWhileClaimed == 0, "a board was closed without releasing interface 0");
    // Every libusb_init needs an exit, every device list a free, every open a close and every
    // claim a release; the spy counts only the calls that went through.
    QCOMPARE(calls.exits, calls.inits);
    QCOMPARE(calls.frees, calls.lists);
    QCOMPARE(calls.closes, calls.opens);
    QCOMPARE(calls.releases, calls.claims);
    // What each board received must equal what usb_link handed to libusb, request by request, with
    // the same reply lengths.
    QCOMPARE(received, host);
    QVERIFY2(extra.isEmpty(), qPrintable("left open: " + extra.join(", ")));
    QVERIFY2(!QFileInfo::exists(root), qPrintable(root + " outlived its testbed"));
    // A clean run leaves libusb's warning and error log empty.
    if (!logExpected)
        QVERIFY2(log.isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));
}

EmuBoard &tst_usb_link::addBoard(EmuBoardOptions options)
{
    EmuBoard &board = bed->addBoard(options);
    // Registers 0 to 511 get pattern values, so reads can be checked without writing first;
    // highestAddress sets its own range above that.
    for (int i = 0; i < 512; ++i)
        board.setReg(i, pattern(i));
    // Only this vendor's boards are tracked, so another vendor's device is left out of the claim
    // and record checks.
    if (options.vendor == 0x2976)
        boards.push_back(&board);
    // The new board's device brings its own descriptors, which must not count as leaks.
    descriptorsWithBoards = openDescriptors();
    return board;
}

void tst_usb_link::initialState()
{
    usb_link fresh;
    // A fresh link's protocol bytes: the command byte, the flags OR-ed into the address high byte,
    // a two-byte address and 32-byte packets.
    QCOMPARE(fresh.command, uchar(0x15));
    QCOMPARE(fresh.writeFlag, uchar(0x00));
    QCOMPARE(fresh.readFlag, uchar(0x80));
    QCOMPARE(fresh.autoIncFlag, uchar(0x40));
    QCOMPARE(fresh.addressWidth, qint8(2));
    QCOMPARE(fresh.packetSize, qint8(32));
    QCOMPARE(fresh.interfaceIndex(), 0);
    QVERIFY(fresh.deviceNames().isEmpty());
    QVERIFY(fresh.selectedDevice().isEmpty());
    QVERIFY(fresh.selectedDevice2().isEmpty());
    QVERIFY(fresh.statusText().isEmpty());
    QCOMPARE(fresh.comSpeed(), 0);
    // transferTimeoutMs is atomic, hence load().
    QCOMPARE(fresh.transferTimeoutMs.load(), 5000u);
}

// Each expected line is command 15, a length byte counting the bytes after it, the address and
// value bytes, then " /" and the reply length, which here equals the request's. For "read register
// 1" that is 15 03, then 80 01 00: readFlag 0x80 OR-ed into address high byte 0x00, low byte 01
// and a zero placeholder, answered with 5 bytes.
void tst_usb_link::packets_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QVector<int>>("addresses");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected");

    const QVector<int> none;
    const QVector<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const QVector<int> eleven{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("read register 1")
        << int(ReadRegister) << QVector<int>{1} << 0 << 0 << QStringList{"15 03 80 01 00 /5"};
    // Register 256 is 0x100, so the high byte 01 with readFlag becomes 81.
    QTest::newRow("read register 256")
        << int(ReadRegister) << QVector<int>{256} << 0 << 0 << QStringList{"15 03 81 00 00 /5"};
    // 290 is 0x122; writeFlag is 0, so the high byte stays 01.
    QTest::newRow("write 5A to register 290")
        << int(WriteRegister) << QVector<int>{290} << 0 << 0 << QStringList{"15 03 01 22 5A /5"};
    QTest::newRow("list read 7 8 200") << int(ReadList) << QVector<int>{7, 8, 200} << 0 << 0
                                       << QStringList{"15 09 80 07 00 80 08 00 80 C8 00 /11"};
    // An empty list still sends one packet holding only the command and a zero length.
    QTest::newRow("empty list read") << int(ReadList) << none << 0 << 0 << QStringList{"15 00 /2"};
    QTest::newRow("empty list write")
        << int(WriteList) << none << 0 << 0 << QStringList{"15 00 /2"};
    // Ten entries are 30 bytes, 0x1E, filling the 32-byte packet; a full last packet is followed
    // by an empty one.
    QTest::newRow("list read of 10")
        << int(ReadList) << ten << 0 << 0
        << QStringList{
               "15 1E 80 00 00 80 01 00 80 02 00 80 03 00 80 04 00 80 05 00 80 06 00 80 07 00 "
               "80 08 00 80 09 00 /32",
               "15 00 /2"};
    // The eleventh entry spills into a second packet of its own, and no empty packet follows
    // because it is not full.
    QTest::newRow("list read of 11")
        << int(ReadList) << eleven << 0 << 0
        << QStringList{
               "15 1E 80 00 00 80 01 00 80 02 00 80 03 00 80 04 00 80 05 00 80 06 00 80 07 00 "
               "80 08 00 80 09 00 /32",
               "15 03 80 0A 00 /5"};
    QTest::newRow("list write of 10")
        << int(WriteList) << ten << 0 << 0
        << QStringList{
               "15 1E 00 00 A0 00 01 A1 00 02 A2 00 03 A3 00 04 A4 00 05 A5 00 06 A6 00 07 A7 "
               "00 08 A8 00 09 A9 /32",
               "15 00 /2"};
    QTest::newRow("list write of 11")
        << int(WriteList) << eleven << 0 << 0
        << QStringList{
               "15 1E 00 00 A0 00 01 A1 00 02 A2 00 03 A3 00 04 A4 00 05 A5 00 06 A6 00 07 A7 "
               "00 08 A8 00 09 A9 /32",
               "15 03 00 0A AA /5"};
    // Addresses up to 0x3FFF keep their full high byte.
    QTest::newRow("list write above 255") << int(WriteList) << QVector<int>{0x123, 0x3FFF} << 0 << 0
                                          << QStringList{"15 06 01 23 A0 3F FF A1 /8"};
    // A block of zero registers sends nothing at all.
    QTest::newRow("block read of 0") << int(ReadBlock) << none << 5 << 0 << QStringList();
    QTest::newRow("block write of 0") << int(WriteBlock) << none << 5 << 0 << QStringList();
    // A block packet holds two address bytes and at most 28 values: 0x1E is 2 + 28, and C0 is
    // readFlag with autoIncFlag.
    QTest::newRow("block read of 28")
        << int(ReadBlock) << none << 0 << 28 << QStringList{"15 1E C0 00 " + zeros(28) + " /32"};
    // The second packet starts at 100 + 28 = 128, 0x80, and carries the one remaining value.
    QTest::newRow("block read of 29 from 100")
        << int(ReadBlock) << none << 100 << 29
        << QStringList{"15 1E C0 64 " + zeros(28) + " /32", "15 03 C0 80 00 /5"};
    // Length 4 is 2 address bytes plus 2 values; 256 sets the high byte to 01, which becomes C1
    // with the flags.
    QTest::newRow("block read from 256")
        << int(ReadBlock) << none << 256 << 2 << QStringList{"15 04 C1 00 00 00 /6"};
    QTest::newRow("block write of 29")
        << int(WriteBlock) << none << 0 << 29
        << QStringList{
               "15 1E 40 00 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF B0 B1 B2 B3 B4 B5 B6 "
               "B7 B8 B9 BA BB /32",
               "15 03 40 1C BC /5"};
    // 280 is 0x118; the block write keeps only autoIncFlag, 0x40, on high byte 01, giving 41.
    QTest::newRow("block write from 280")
        << int(WriteBlock) << none << 280 << 3 << QStringList{"15 05 41 18 A0 A1 A2 /7"};
}

void tst_usb_link::packets()
{
    QFETCH(int, op);
    QFETCH(QVector<int>, addresses);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QStringList, expected);
    EmuBoard &board = addBoard();

    // Read buffers start as 0xEE so any byte the link leaves untouched shows; std::max(count, 1)
    // gives register operations, whose count is 0, their one byte.
    std::vector<uchar> buffer;
    if (op == ReadList || op == WriteList)
        buffer = entriesFor(addresses, 0xA0);
    else if (op == ReadRegister || op == ReadBlock)
        buffer.assign(size_t(std::max(count, 1)), 0xEE);
    else
        for (int i = 0; i < std::max(count, 1); ++i)
            buffer.push_back(uchar(op == WriteRegister ? 0x5A : 0xA0 + i));
    // Kept to prove which bytes the operation changed and which it left.
    const std::vector<uchar> before = buffer;

    QVERIFY(run(*link, op, addresses, first, count, buffer));
    QCOMPARE(recorded(board), expected);
    // Each operation opens its own claim of interface 0 and releases it.
    QCOMPARE(board.counters().claims, 1);

    switch (op) {
    case ReadRegister:
        QCOMPARE(buffer[0], uchar(pattern(addresses[0])));
        break;
    case WriteRegister:
        QCOMPARE(board.reg(addresses[0]), uint8_t(0x5A));
        break;
    case ReadList:
        for (int i = 0; i < addresses.size(); ++i) {
            // A list read overwrites only each entry's value byte.
            QCOMPARE(buffer[size_t(3 * i)], before[size_t(3 * i)]); // the address bytes stay
            QCOMPARE(buffer[size_t(3 * i + 1)], before[size_t(3 * i + 1)]);
            QCOMPARE(buffer[size_t(3 * i + 2)], uchar(pattern(addresses[i])));
        }
        break;
    case WriteList:
        for (int i = 0; i < addresses.size(); ++i)
            QCOMPARE(board.reg(addresses[i]), uint8_t(0xA0 + i));
        // A write leaves the caller's buffer as it was.
        QCOMPARE(buffer, before);
        break;
    case ReadBlock:
        for (int i = 0; i < count; ++i)
            QCOMPARE(buffer[size_t(i)], uchar(pattern(first + i)));
        break;
    case WriteBlock:
        for (int i = 0; i < count; ++i)
            QCOMPARE(board.reg(first + i), uint8_t(0xA0 + i));
        // The register just past the block keeps its pattern value, so the write stopped at count.
        QCOMPARE(board.reg(first + count), pattern(first + count));
        break;
    }
}

// The configurator's 291 registers in each style, as the transfer jobs move them.
void tst_usb_link::wholeMap()
{
    // 291 registers read as a block make ten 28-value packets, 280 registers, and an eleventh with
    // the remaining 11.
    EmuBoard &board = addBoard();
    constexpr int Registers = 291;

    std::vector<uchar> values(Registers, 0xEE);
    QVERIFY(link->readBlock(0, Registers, values.data()));
    const QStringList blockRead = recorded(board);
    QCOMPARE(blockRead.size(), 11);
    // Each packet's start is p * 28 and fits in the low byte: 28 is 1C, 56 is 38, up to 252, which
    // is FC.
    const QStringList lows{"00", "1C", "38", "54", "70", "8C", "A8", "C4", "E0", "FC"};
    for (int p = 0; p < 10; ++p)
        QCOMPARE(blockRead[p], "15 1E C0 " + lows[p] + ' ' + zeros(28) + " /32");
    // The last packet starts at 280, 0x118, hence C1 18; its length 0x0D is 2 + 11, and its reply
    // 15 bytes.
    QCOMPARE(blockRead[10], "15 0D C1 18 " + zeros(11) + " /15");
    for (int i = 0; i < Registers; ++i)
        QCOMPARE(values[size_t(i)], uchar(pattern(i)));

    QVector<int> all;
    for (int i = 0; i < Registers; ++i)
        all << i;
    std::vector<uchar> entries = entriesFor(all, 0);
    // Writes 255 - i into each register, so the values differ from pattern and the list write is
    // seen to land.
    for (int i = 0; i < Registers; ++i)
        entries[size_t(3 * i + 2)] = uchar(255 - i);
    // Drops the block read's lines so listWrite holds only this operation's packets.
    board.clearRecord();
    QVERIFY(link->writeRegisterList(Registers, entries.data()));
    const QStringList listWrite = recorded(board);
    // At ten entries per packet, 291 entries take 29 full packets and one with a single entry; no
    // empty packet follows the partial last one.
    QCOMPARE(listWrite.size(), 30);
    for (int p = 0; p < 29; ++p)
        QVERIFY2(listWrite[p].startsWith("15 1E ") && listWrite[p].endsWith(" /32"),
                 qPrintable(listWrite[p]));
    QCOMPARE(listWrite[29], QStringLiteral("15 03 01 22 DD /5")); // 255 - 290 wraps to 0xDD
    for (int i = 0; i < Registers; ++i)
        QCOMPARE(board.reg(i), uint8_t(255 - i));

    std::vector<uchar> readBack = entriesFor(all, 0);
    board.clearRecord();
    // cleanup must now compare only the host's last lines with what the board kept.
    recordCleared = true;
    QVERIFY(link->readRegisterList(Registers, readBack.data()));
    QCOMPARE(recorded(board).size(), 30);
    // The last list-read entry, register 290, carries readFlag on high byte 01, which gives 81.
    QCOMPARE(recorded(board).last(), QStringLiteral("15 03 81 22 00 /5"));
    for (int i = 0; i < Registers; ++i)
        QCOMPARE(readBack[size_t(3 * i + 2)], uchar(255 - i));
    // One claim for each of the three operations.
    QCOMPARE(board.counters().claims, 3);
}

void tst_usb_link::deviceNames()
{
    // Names are vendor, product, bus and address in unpadded lower-case hex, each followed by a
    // blank, so this board is "2976 5 3 c ".
    EmuBoardOptions worked;
    worked.product = 5;
    worked.bus = 3;
    worked.address = 12;
    addBoard(worked);
    EmuBoardOptions wide;
    wide.product = 0x1A2B;
    wide.bus = 0x10;
    wide.address = 0xFF;
    addBoard(wide);
    EmuBoardOptions stranger; // another vendor's device on the same bus
    stranger.vendor = 0x1234;
    stranger.address = 4;
    addBoard(stranger);

    // A search replaces whatever names were set before.
    link->setDeviceNames(QStringList{"left over "});
    QVERIFY(link->searchDevices());
    QStringList names = link->deviceNames();
    // Sorted because the order comes from libusb's device list.
    names.sort();
    QCOMPARE(names, (QStringList{"2976 1a2b 10 ff ", "2976 5 3 c "}));
}

void tst_usb_link::searchWithoutBoard()
{
    // With no board present the search still succeeds and clears the stale name.
    link->setDeviceNames(QStringList{"2976 1 1 2 "});
    QVERIFY(link->searchDevices());
    QVERIFY(link->deviceNames().isEmpty());
    uchar value = 0xEE;
    QVERIFY(!link->readRegister(1, &value));
    // A failed open with no usable board sets this text, and the caller's value stays as it was.
    QCOMPARE(link->statusText(), QStringLiteral("Refresh device list"));
    QCOMPARE(value, uchar(0xEE));
}

void tst_usb_link::choice_data()
{
    QTest::addColumn<int>("boardCount");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("opened"); // index of the board that must get the request, -1 none

    // A lone board is used whatever is chosen: nothing, a name that matches no device, or a name
    // missing its final blank.
    QTest::newRow("one board, nothing chosen") << 1 << QString() << 0;
    QTest::newRow("one board, stale choice") << 1 << "2976 1 1 9 " << 0;
    QTest::newRow("one board, name without its last blank") << 1 << "2976 1 1 2" << 0;
    // With two boards only an exact name selects one; anything else opens neither board.
    QTest::newRow("two boards, nothing chosen") << 2 << QString() << -1;
    QTest::newRow("two boards, stale choice") << 2 << "2976 1 1 9 " << -1;
    QTest::newRow("two boards, second chosen") << 2 << "2976 1 1 3 " << 1;
    QTest::newRow("two boards, first chosen") << 2 << "2976 1 1 2 " << 0;
}

void tst_usb_link::choice()
{
    QFETCH(int, boardCount);
    QFETCH(QString, chosen);
    QFETCH(int, opened);
    for (int i = 0; i < boardCount; ++i) {
        EmuBoardOptions options;
        // Board i sits at address 2 + i, so its name is "2976 1 1 " followed by that number and a
        // blank.
        options.address = uint8_t(2 + i);
        addBoard(options);
    }
    link->selectDevice(chosen);
    uchar value = 0xEE;
    QCOMPARE(link->readRegister(7, &value), opened >= 0);
    for (int i = 0; i < boardCount; ++i)
        QCOMPARE(boards[size_t(i)]->counters().requests, i == opened ? 1 : 0);
    if (opened >= 0) {
        QCOMPARE(value, uchar(pattern(7)));
        QVERIFY(link->statusText().isEmpty());
    } else {
        QCOMPARE(value, uchar(0xEE));
        QCOMPARE(link->statusText(), QStringLiteral("Refresh device list"));
        // When no board is chosen, the link fails before opening any of them.
        for (EmuBoard *board : boards)
            QCOMPARE(board->counters().opens, 0);
    }
}

void tst_usb_link::replugged()
{
    EmuBoard &before = addBoard();
    QVERIFY(link->searchDevices());
    QCOMPARE(link->deviceNames(), QStringList{"2976 1 1 2 "});
    link->selectDevice(link->deviceNames().first());

    // The board comes back at address 9, so the selected name "2976 1 1 2 " no longer matches any
    // device.
    EmuBoard &after = bed->replug(before, 9);
    // The old board is gone; cleanup must look only at its replacement, and the new device's
    // descriptors join the baseline.
    boards = {&after};
    descriptorsWithBoards = openDescriptors();
    uchar value = 0;
    // With a single board present, the stale choice still leads to it.
    QVERIFY(link->readRegister(3, &value));
    QCOMPARE(value, uchar(pattern(3)));
    QCOMPARE(after.counters().requests, 1);
    QVERIFY(link->searchDevices());
    QCOMPARE(link->deviceNames(), QStringList{"2976 1 1 9 "});
}

void tst_usb_link::statusTextStays()
{
    // The refused claim below makes libusb log on its own.
    logExpected = true;
    uchar value = 0;
    QVERIFY(!link->readRegister(1, &value)); // no board yet
    QCOMPARE(link->statusText(), QStringLiteral("Refresh device list"));
    EmuBoard &board = addBoard();
    // A failure with a board present leaves the text from the earlier failure in place.
    board.setFault(EmuFault::RefuseClaim);
    QVERIFY(!link->readRegister(1, &value));
    QCOMPARE(link->statusText(), QStringLiteral("Refresh device list"));
    board.setFault(EmuFault::None);
    // Success does not clear the text either.
    QVERIFY(link->readRegister(1, &value));
    QCOMPARE(link->statusText(), QStringLiteral("Refresh device list"));
}

void tst_usb_link::otherInterfaces_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("op");
    // Every index other than 0 is paired with every operation.
    for (int index : {1, 2, 3, 4}) {
        for (int op = ReadRegister; op <= WriteBlock; ++op)
            QTest::addRow("index %d, %s", index, OperationNames[op]) << index << op;
    }
}

// Only index 0 is the board; 3 ("COM") refuses the lists too, or a job would report success.
void tst_usb_link::otherInterfaces()
{
    QFETCH(int, index);
    QFETCH(int, op);
    EmuBoard &board = addBoard();
    link->setInterfaceIndex(index);
    // Nine entry bytes serve every operation: register operations use the first byte, and blocks
    // of 3 use the first three.
    std::vector<uchar> buffer = entriesFor(QVector<int>{1, 2, 3}, 0x40);
    const std::vector<uchar> before = buffer;
    QVERIFY(!run(*link, op, QVector<int>{1, 2, 3}, 1, 3, buffer));
    QCOMPARE(buffer, before);
    // The refusal comes before the device is opened.
    QCOMPARE(board.counters().opens, 0);
    QVERIFY(link->statusText().isEmpty());
}

void tst_usb_link::unaddressable_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<QVector<int>>("addresses");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");

    // Valid addresses run from 0 to 0x3FFF; negative addresses and counts, and blocks running past
    // 0x3FFF, are refused.
    QTest::newRow("read -1") << int(ReadRegister) << QVector<int>{-1} << 0 << 0;
    QTest::newRow("read 0x4000") << int(ReadRegister) << QVector<int>{0x4000} << 0 << 0;
    QTest::newRow("write 0x4000") << int(WriteRegister) << QVector<int>{0x4000} << 0 << 0;
    QTest::newRow("write 0x10001") << int(WriteRegister) << QVector<int>{0x10001} << 0 << 0;
    QTest::newRow("list read with 0x4000") << int(ReadList) << QVector<int>{1, 0x4000} << 0 << 0;
    QTest::newRow("list write with 0x8005") << int(WriteList) << QVector<int>{0x8005} << 0 << 0;
    QTest::newRow("block read from -1") << int(ReadBlock) << QVector<int>() << -1 << 1;
    QTest::newRow("block read of -1") << int(ReadBlock) << QVector<int>() << 0 << -1;
    QTest::newRow("block read past 0x3FFF") << int(ReadBlock) << QVector<int>() << 0x3FFF << 2;
    QTest::newRow("block write from 0x4000") << int(WriteBlock) << QVector<int>() << 0x4000 << 1;
    // A count this large would overflow if added to the start address.
    QTest::newRow("block write of INT_MAX") << int(WriteBlock) << QVector<int>() << 1 << INT_MAX;
}

void tst_usb_link::unaddressable()
{
    QFETCH(int, op);
    QFETCH(QVector<int>, addresses);
    QFETCH(int, first);
    QFETCH(int, count);
    EmuBoard &board = addBoard();
    std::vector<uchar> buffer = entriesFor(addresses, 0x40);
    // Padded with 0xEE to at least 8 bytes so every operation has a buffer even when the address
    // list is empty.
    buffer.resize(std::max<size_t>(buffer.size(), 8), 0xEE);
    const std::vector<uchar> before = buffer;
    QVERIFY(!run(*link, op, addresses, first, count, buffer));
    QCOMPARE(buffer, before);
    QCOMPARE(board.counters().opens, 0);

    // Null buffers and a negative list count are refused before any device is opened.
    QVERIFY(!link->readRegister(1, nullptr));
    QVERIFY(!link->readBlock(0, 2, nullptr));
    QVERIFY(!link->readRegisterList(-1, buffer.data()));
    QVERIFY(!link->writeRegisterList(1, nullptr));
    QCOMPARE(board.counters().opens, 0);
}

void tst_usb_link::highestAddress()
{
    EmuBoard &board = addBoard();
    // 0x3FE4 + 28 is 0x4000, so this block ends exactly at the highest register, 0x3FFF.
    board.setRegs(0x3FE4, std::vector<uint8_t>(28, 0x77));
    std::vector<uchar> values(28, 0);
    QVERIFY(link->readBlock(0x3FE4, 28, values.data()));
    QCOMPARE(values, std::vector<uchar>(28, 0x77));
    uchar value = 0x99;
    QVERIFY(link->writeRegister(0x3FFF, &value));
    QCOMPARE(board.reg(0x3FFF), uint8_t(0x99));
    // 0x3FFF becomes the high byte 3F with writeFlag 0 and the low byte FF.
    QCOMPARE(recorded(board).last(), QStringLiteral("15 03 3F FF 99 /5"));
}

void tst_usb_link::faults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("afterRequests");
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("succeeds");
    // afterRequests is how many requests the board answers normally before the fault; "silent from
    // the 4th packet" has 3, so the fourth request is the one left unanswered.
    QTest::addColumn<int>("requests");   // how many requests reach the board
    QTest::addColumn<int>("replyBytes"); // what a short reply holds

    const int silent = int(EmuFault::Silent), shortReply = int(EmuFault::ShortReply);
    const int refuse = int(EmuFault::RefuseClaim), vanish = int(EmuFault::Vanish);
    QTest::newRow("silent, single read")
        << silent << 0 << int(ReadRegister) << 1 << false << 1 << 3;
    // 291 values need eleven packets, but the run stops at the fourth, unanswered one.
    QTest::newRow("silent from the 4th packet, block read")
        << silent << 3 << int(ReadBlock) << 291 << false << 4 << 3;
    QTest::newRow("silent, list write") << silent << 0 << int(WriteList) << 5 << false << 1 << 3;
    QTest::newRow("short reply, single read")
        << shortReply << 0 << int(ReadRegister) << 1 << false << 1 << 3;
    QTest::newRow("short reply, list read")
        << shortReply << 0 << int(ReadList) << 3 << false << 1 << 3;
    // 56 values are two full packets; the second one's reply comes back short.
    QTest::newRow("short reply from the 2nd packet, block read")
        << shortReply << 1 << int(ReadBlock) << 56 << false << 2 << 3;
    // A write takes nothing from its reply, so a short one loses nothing.
    QTest::newRow("short reply, single write")
        << shortReply << 0 << int(WriteRegister) << 1 << true << 1 << 3;
    // The last value stands in the reply's last byte: one byte short loses it.
    QTest::newRow("one byte short, single read")
        << shortReply << 0 << int(ReadRegister) << 1 << false << 1 << 4;
    // The list read of 3 expects 11 bytes, so 10 lose the last value; the block read of 28 expects
    // 32 and gets 31.
    QTest::newRow("one byte short, list read")
        << shortReply << 0 << int(ReadList) << 3 << false << 1 << 10;
    QTest::newRow("one byte short, block read")
        << shortReply << 0 << int(ReadBlock) << 28 << false << 1 << 31;
    // Starting at 10, the 29th value goes in a second, 5-byte packet, and its 4-byte reply loses
    // it.
    QTest::newRow("one byte short in the last packet, block read")
        << shortReply << 1 << int(ReadBlock) << 29 << false << 2 << 4;
    // Twelve entries make two packets; both get empty replies, yet the write succeeds and both
    // requests arrive.
    QTest::newRow("empty reply, list write")
        << shortReply << 0 << int(WriteList) << 12 << true << 2 << 0;
    // A refused claim stops the operation before any request is sent.
    QTest::newRow("claim refused, single read")
        << refuse << 0 << int(ReadRegister) << 1 << false << 0 << 3;
    QTest::newRow("claim refused, block write")
        << refuse << 0 << int(WriteBlock) << 28 << false << 0 << 3;
    QTest::newRow("vanished, single write")
        << vanish << 0 << int(WriteRegister) << 1 << false << 0 << 3;
    // 40 entries need four packets; by the counts, the third request reaches the board and there
    // the run ends.
    QTest::newRow("vanished after 2 packets, list read")
        << vanish << 2 << int(ReadList) << 40 << false << 3 << 3;
    QTest::newRow("vanished after 5 packets, block write")
        << vanish << 5 << int(WriteBlock) << 291 << false << 6 << 3;
}

// No failure passes for success, a failed packet is the last one sent, and a failed read
// leaves the caller's values as they were.
void tst_usb_link::faults()
{
    QFETCH(int, fault);
    QFETCH(int, afterRequests);
    QFETCH(int, op);
    QFETCH(int, count);
    QFETCH(bool, succeeds);
    QFETCH(int, requests);
    QFETCH(int, replyBytes);
    logExpected = true; // libusb reports lost devices and refused claims itself
    EmuBoard &board = addBoard();
    board.setFault(EmuFault(fault), afterRequests);
    board.setShortReplyBytes(replyBytes);
    // Short enough that the silent cases fail fast instead of waiting five seconds.
    link->transferTimeoutMs = 150;

    QVector<int> addresses;
    for (int i = 0; i < count; ++i)
        addresses << 10 + i;
    std::vector<uchar> buffer;
    if (op == ReadList || op == WriteList) {
        buffer = entriesFor(addresses, 0x30);
        // A list read's value bytes start as 0xEE, so a value written back from a failed reply
        // would show.
        for (int i = 0; op == ReadList && i < count; ++i)
            buffer[size_t(3 * i + 2)] = 0xEE;
    } else {
        // Register and block operations use only the first count bytes, starting at address 10.
        buffer.assign(size_t(count), (op == ReadRegister || op == ReadBlock) ? 0xEE : 0x30);
    }
    const std::vector<uchar> before = buffer;

    QCOMPARE(run(*link, op, addresses, 10, count, buffer), succeeds);
    QCOMPARE(buffer, before);
    QVERIFY2(board.counters().requests == requests,
             qPrintable(QStringLiteral("%1 requests; libusb said: ").arg(board.counters().requests)
                        + libusbLog.join(" | ")));
    if (fault == int(EmuFault::RefuseClaim))
        QCOMPARE(board.counters().refusedClaims, 1);
    // Failures on a board that was found do not set the status text.
    QVERIFY(link->statusText().isEmpty());
}

void tst_usb_link::libusbFailures_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("boardCount");
    QTest::addColumn<int>("chosen");     // board whose name is chosen, -1 none
    // The spy fails the descriptor of bus 1 at address 2 + unreadable, or at 9, the stranger's
    // address, when it is -1.
    QTest::addColumn<int>("unreadable"); // device whose descriptor fails: a board, or -1 a stranger

    const int init = int(LibusbFault::Init), list = int(LibusbFault::DeviceList);
    const int descriptor = int(LibusbFault::Descriptor), open = int(LibusbFault::Open);
    QTest::newRow("libusb cannot start") << init << 1 << -1 << 0;
    QTest::newRow("no device list") << list << 1 << -1 << 0;
    QTest::newRow("descriptor of the only board") << descriptor << 1 << -1 << 0;
    // The list order is libusb's, so each board is once the chosen and once the other one.
    QTest::newRow("descriptor of the other board, first chosen") << descriptor << 2 << 0 << 1;
    QTest::newRow("descriptor of the other board, second chosen") << descriptor << 2 << 1 << 0;
    // Even a failure on another vendor's device, with a board chosen, fails this open.
    QTest::newRow("descriptor of another vendor's device") << descriptor << 1 << 0 << -1;
    QTest::newRow("board cannot be opened") << open << 1 << -1 << 0;
}

// A failing libusb call fails the open at once, leaves the status text alone and leaves nothing
// behind: the next operation runs as if nothing had happened.
void tst_usb_link::libusbFailures()
{
    QFETCH(int, fault);
    QFETCH(int, boardCount);
    QFETCH(int, chosen);
    QFETCH(int, unreadable);
    for (int i = 0; i < boardCount; ++i) {
        EmuBoardOptions options;
        options.address = uint8_t(2 + i);
        addBoard(options);
    }
    EmuBoardOptions stranger;
    stranger.vendor = 0x1234;
    stranger.address = 9;
    addBoard(stranger);
    if (chosen >= 0)
        link->selectDevice(QStringLiteral("2976 1 1 %1 ").arg(2 + chosen));
    // Set after the boards exist, so adding them runs with no injected failure.
    setLibusbFault(LibusbFault(fault), 1, uint8_t(unreadable >= 0 ? 2 + unreadable : 9));

    uchar value = 0xEE;
    QVERIFY(!link->readRegister(4, &value));
    QCOMPARE(value, uchar(0xEE));
    QVERIFY(link->statusText().isEmpty());
    for (EmuBoard *board : boards)
        QCOMPARE(board->counters().opens, 0);
    // The spy's tally shows that libusb was wound down completely even though the open failed.
    const LibusbTally calls = libusbTally();
    QCOMPARE(calls.exits, calls.inits);
    QCOMPARE(calls.frees, calls.lists);
    // The spy counts only opens that went through, so no device was opened.
    QCOMPARE(calls.opens, 0);

    setLibusbFault(LibusbFault::None);
    // With the fault cleared the same link works at once, so the failure left no state behind.
    QVERIFY(link->readRegister(4, &value));
    QCOMPARE(value, uchar(pattern(4)));
}

// The search passes over a device it cannot read and names the others.
void tst_usb_link::searchSkipsUnreadable()
{
    for (uint8_t address : {2, 3}) {
        EmuBoardOptions options;
        options.address = address;
        addBoard(options);
    }
    // Only the board at bus 1, address 2 fails its descriptor, so only address 3 is named.
    setLibusbFault(LibusbFault::Descriptor, 1, 2);
    QVERIFY(link->searchDevices());
    QCOMPARE(link->deviceNames(), QStringList{"2976 1 1 3 "});
    setLibusbFault(LibusbFault::DeviceList);
    // Without a device list the search fails and leaves no names.
    QVERIFY(!link->searchDevices());
    QVERIFY(link->deviceNames().isEmpty());
    setLibusbFault(LibusbFault::Init);
    // Names set just before a failed init are cleared too.
    link->setDeviceNames(QStringList{"left over "});
    QVERIFY(!link->searchDevices());
    QVERIFY(link->deviceNames().isEmpty());
}

void tst_usb_link::kernelDriver()
{
    EmuBoardOptions options;
    options.kernelDriver = true;
    EmuBoard &board = addBoard(options);
    uchar value = 0;
    QVERIFY(link->readRegister(5, &value));
    QCOMPARE(value, uchar(pattern(5)));
    // The first operation detaches the bound kernel driver, and the board is left without one
    // afterwards.
    QCOMPARE(board.counters().detaches, 1);
    QVERIFY(!board.kernelDriverBound());
    QVERIFY(link->readRegister(6, &value));
    // Nothing rebinds it, so the second operation does not detach again.
    QCOMPARE(board.counters().detaches, 1); // nothing bound the second time
}

void tst_usb_link::backToBack()
{
    EmuBoard &board = addBoard();
    // The baseline is taken with the board present, so the rounds must leave nothing extra open.
    const QStringList descriptors = openDescriptors();
    std::vector<uchar> block(40);
    std::vector<uchar> entries = entriesFor(QVector<int>{1, 2, 3}, 0x10);
    constexpr int Rounds = 100;
    for (int i = 0; i < Rounds; ++i) {
        uchar value = uchar(i);
        QVERIFY(link->writeRegister(300, &value));
        // Registers 280 to 319 include 300 at index 20, which must hold the value just written.
        QVERIFY(link->readBlock(280, 40, block.data()));
        QCOMPARE(block[20], uchar(i));
        QVERIFY(link->readRegisterList(3, entries.data()));
    }
    QCOMPARE(descriptorsBeyond(descriptors), QStringList());
    const EmuCounters c = board.counters();
    // Three operations per round, each with exactly one claim and one release.
    QCOMPARE(c.claims, 3 * Rounds);
    QCOMPARE(c.releases, 3 * Rounds);
    QCOMPARE(c.closedWhileClaimed, 0);
}

// The service window's register buttons and a job's whole-map read at the same time.
void tst_usb_link::twoThreads()
{
    EmuBoard &board = addBoard();
    constexpr int Rounds = 40;
    std::atomic<int> jobFailures{0};
    // The job thread and this thread share one link and one board.
    std::unique_ptr<QThread> job(QThread::create([&] {
        std::vector<uchar> values(291);
        for (int i = 0; i < Rounds; ++i) {
            if (!link->readBlock(0, 291, values.data()) || values[100] != pattern(100))
                ++jobFailures;
        }
    }));
    job->start();
    int guiFailures = 0;
    for (int i = 0; i < Rounds; ++i) {
        uchar value = 0;
        if (!link->readRegister(2, &value) || value != pattern(2))
            ++guiFailures;
    }
    // Generous limit: 80 operations, some of eleven packets each.
    QVERIFY(job->wait(60000));
    QCOMPARE(jobFailures.load(), 0);
    QCOMPARE(guiFailures, 0);
    QCOMPARE(board.counters().refusedClaims, 0); // overlapping cycles would collide on the claim
    // One claim per operation from each thread, 2 * 40.
    QCOMPARE(board.counters().claims, 2 * Rounds);
}

void tst_usb_link::stops_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<bool>("silent");
    // Each operation is run twice: against a silent board with the stop raised mid-wait, and with
    // the stop already set before the call.
    for (bool silent : {true, false}) {
        for (int op = ReadRegister; op <= WriteBlock; ++op)
            QTest::addRow("%s, %s", silent ? "silent board" : "stop set before", OperationNames[op])
                << op << silent;
    }
}

// A stop cancels the transfer that waits for the board, long before its time-out, and leaves
// nothing open; a stop set before the operation sends nothing, however willing the board.
void tst_usb_link::stops()
{
    QFETCH(int, op);
    QFETCH(bool, silent);
    EmuBoard &board = addBoard();
    if (silent)
        board.setFault(EmuFault::Silent);
    // The board stays silent for longer than any wait this test accepts, so only the stop can end
    // the operation in time.
    link->transferTimeoutMs = 5000; // the product's: a stop must not wait for it
    const QVector<int> addresses{10, 11, 12};
    // Nine entry bytes for the list operations; register and block operations use the first bytes.
    std::vector<uchar> buffer = entriesFor(addresses, 0x30);
    const std::vector<uchar> before = buffer;
    // Starts true when the board is willing, so the operation must refuse before sending anything.
    std::atomic<bool> stop{!silent};

    QElapsedTimer sinceStop;
    std::unique_ptr<QThread> stopper(QThread::create([&] {
        // The request has reached the board: the host now waits for the reply.
        QDeadlineTimer limit(10000);
        // Polls until the first request arrives, then raises the stop while the host waits for the
        // reply.
        while (board.counters().requests == 0 && !limit.hasExpired())
            QThread::usleep(200);
        // Started just before the stop is raised, so afterStop measures only the time from stop to
        // return.
        sinceStop.start();
        stop = true;
    }));
    if (silent)
        stopper->start();
    const bool done = run(*link, op, addresses, 10, 3, buffer, &stop);
    // Read right after run returns; it stays 0 when no stopper ran.
    const qint64 afterStop = silent ? sinceStop.elapsed() : 0;
    if (silent)
        QVERIFY(stopper->wait(10000));

    QVERIFY(!done);
    QCOMPARE(buffer, before);
    // A silent board received exactly one request; a stop set beforehand lets none through.
    QCOMPARE(board.counters().requests, silent ? 1 : 0);
    if (!silent)
        QCOMPARE(board.counters().opens, 0); // not even opened
    QVERIFY2(afterStop < 1000, qPrintable(QStringLiteral("%1 ms after the stop").arg(afterStop)));
    board.setFault(EmuFault::None);
    uchar value = 0;
    // A fresh read proves the stopped operation released everything it held.
    QVERIFY(link->readRegister(4, &value)); // nothing was left behind
    QCOMPARE(value, uchar(pattern(4)));
}

void tst_usb_link::stopBetweenPackets_data()
{
    QTest::addColumn<int>("op");
    // Only the operations that can span many packets.
    for (int op = ReadList; op <= WriteBlock; ++op)
        QTest::addRow("%s", OperationNames[op]) << op;
}

// The board answers every packet of a long operation: a stop ends it before its next request.
void tst_usb_link::stopBetweenPackets()
{
    QFETCH(int, op);
    EmuBoard &board = addBoard();
    QVector<int> addresses;
    // 2000 entries or values make 200 packets, far more than the five the stopper waits for.
    for (int r = 0; r < 2000; ++r)
        addresses << r;
    std::vector<uchar> buffer =
        op <= WriteList ? entriesFor(addresses, 0x30) : std::vector<uchar>(2000, 0x30);
    const std::vector<uchar> before = buffer;
    std::atomic<bool> stop{false};
    std::atomic<int> atStop{-1};
    std::unique_ptr<QThread> stopper(QThread::create([&] {
        QDeadlineTimer limit(30000);
        // Sets the stop once five requests have arrived and records the count at that moment.
        while (board.counters().requests < 5 && !limit.hasExpired())
            QThread::usleep(100);
        stop = true;
        atStop = board.counters().requests;
    }));
    stopper->start();
    const bool done = run(*link, op, addresses, 0, 2000, buffer, &stop);
    QVERIFY(stopper->wait(10000));

    QVERIFY(!done);
    if (op == ReadList || op == ReadBlock)
        QCOMPARE(buffer, before); // a read that failed hands back no value
    // Only the request that may have been on its way when the flag was set.
    const int sent = board.counters().requests;
    // No fewer than the five seen, and at most one more than counted at the stop.
    QVERIFY2(sent >= 5 && sent <= atStop + 1,
             qPrintable(QStringLiteral("%1 requests, %2 at the stop").arg(sent).arg(atStop)));
}

// An operation waiting for its turn behind another caller's transfer to a silent board sees its
// stop at once and sends nothing.
void tst_usb_link::stopWhileWaitingForTurn()
{
    EmuBoard &board = addBoard();
    board.setFault(EmuFault::Silent);
    link->transferTimeoutMs = 5000;
    std::atomic<bool> firstStop{false}, secondStop{false};
    // The first call blocks waiting for the silent board's reply, holding the link's turn.
    std::unique_ptr<QThread> first(QThread::create([&] {
        uchar value = 0;
        link->readRegister(1, &value, &firstStop);
    }));
    first->start();
    // QTRY_COMPARE polls until the first request has arrived.
    QTRY_COMPARE(board.counters().requests, 1);
    // Starts true, so a false afterwards means the second call returned failure.
    std::atomic<bool> secondDone{true};
    std::unique_ptr<QThread> second(QThread::create([&] {
        uchar value = 0;
        secondDone = link->writeRegister(2, &value, &secondStop);
    }));
    second->start();
    QTest::qWait(100); // nothing to await: the second waits for its turn, silently
    QElapsedTimer sinceStop;
    sinceStop.start();
    secondStop = true;
    QVERIFY(second->wait(10000));
    const qint64 took = sinceStop.elapsed();
    // The first call is still blocked, so the second returned because of its own stop, not because
    // its turn came.
    QVERIFY(first->isRunning()); // still waiting for the reply
    firstStop = true;
    QVERIFY(first->wait(10000));

    QVERIFY(!secondDone);
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("%1 ms after the stop").arg(took)));
    // The second call sent nothing; only the first request reached the board.
    QCOMPARE(board.counters().requests, 1);
}

// While an operation waits for a silent board, the search and the choice members are at hand
// at once: nothing but the operations waits for an operation.
void tst_usb_link::searchDuringOperation()
{
    EmuBoard &board = addBoard();
    board.setFault(EmuFault::Silent);
    link->transferTimeoutMs = 5000;
    std::atomic<bool> stop{false};
    std::unique_ptr<QThread> job(QThread::create([&] {
        std::vector<uchar> values(291);
        link->readBlock(0, 291, values.data(), &stop);
    }));
    job->start();
    // The job now blocks waiting for the reply while the search runs.
    QTRY_COMPARE(board.counters().requests, 1);

    QElapsedTimer clock;
    clock.start();
    // The search and the selection must not wait behind the blocked readBlock.
    QVERIFY(link->searchDevices());
    QCOMPARE(link->deviceNames(), QStringList{"2976 1 1 2 "});
    link->selectDevice(link->deviceNames().first());
    const qint64 took = clock.elapsed();
    // Still running proves the search finished while the operation was blocked.
    QVERIFY(job->isRunning()); // still waiting for the reply
    stop = true;
    QVERIFY(job->wait(10000));
    // Measured before the stop, so a search that waited for the operation would exceed this.
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("%1 ms").arg(took)));
}

// Runs the tests under a QCoreApplication with no GUI; the moc include that follows supplies the
// meta-object code for the Q_OBJECT class in this file.
QTEST_GUILESS_MAIN(tst_usb_link)
#include "tst_usb_link.moc"
