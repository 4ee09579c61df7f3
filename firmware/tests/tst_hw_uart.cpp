// The serial command loop on the host stand-in of the board: what the host
// sends, what comes back and which words reach the register core.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtTest>

#include "host_board.h"
#include "hw_uart.h"

namespace {

// Start of the register core's address window: isCore takes 64 KiB from here, and describe turns
// an offset into a register index, so CoreBase + 4 prints as register 1.
constexpr uintptr_t CoreBase = 0x43C00000u;
// Equals SOURCE_WORDS (0x8000) from hw_uart.h: every capture reads this many samples from the
// core, however many it streams.
constexpr int CaptureWords = 32768;
// With no capture-length command the board streams one word fewer than the buffer holds, so 2 +
// 32767 × 2 = 65536 bytes reach the line in all.
constexpr int DefaultStreamWords = 32767;

struct Session
{
    QByteArray line;
    QVector<host_access> coreAccesses;
    int otherAccesses = 0;
};

// Both ends are inclusive: 0x43C00000 through 0x43C0FFFF.
bool isCore(const host_access &a)
{
    return a.address >= CoreBase && a.address <= CoreBase + 0xFFFFu;
}

// "w1 00968012": a write to SLV_REG1; "r0 00019e38": a read of SLV_REG0
QString describe(const host_access &a)
{
    // The register index is the byte offset divided by 4, and the value is always eight lowercase
    // hex digits, zero-padded, so the expected strings can be compared as text.
    return QStringLiteral("%1%2 %3")
        .arg(a.write ? QLatin1Char('w') : QLatin1Char('r'))
        .arg((a.address - CoreBase) / 4u)
        .arg(a.value, 8, 16, QLatin1Char('0'));
}

// The order is kept, so comparing against an expected list also checks the sequence of accesses.
QStringList describe(const QVector<host_access> &accesses)
{
    QStringList text;
    for (const host_access &a : accesses)
        text << describe(a);
    return text;
}

// Boots the stand-in and plays the host's writes, each sent after the board
// has taken the previous one; pollsPerByte slows the line down.
Session runBoard(const QList<QByteArray> &writes, unsigned refusedSends = 0,
                 unsigned pollsPerByte = 0)
{
    host_board_reset();
    host_board_slow_line(pollsPerByte);
    for (int n = 0; n < writes.size(); n++) {
        const QByteArray &w = writes.at(n);
        // Only the last write carries refusedSends; earlier writes pass 0. A nonzero return means
        // the script itself is wrong, so the whole test binary stops instead of failing one row.
        if (host_board_send(reinterpret_cast<const uint8_t *>(w.constData()), size_t(w.size()),
                            n == writes.size() - 1 ? refusedSends : 0)
            != 0)
            qFatal("the host's script does not fit the stand-in");
    }
    // All writes are queued before the board runs. The board's own loop takes them in order, and
    // each write is handed over only after the previous one was taken.
    host_board_run();

    Session s;
    size_t count = 0;
    // count is reused for both queries. The line is copied into a QByteArray so it can be compared
    // with QCOMPARE.
    const uint8_t *line = host_board_line(&count);
    s.line = QByteArray(reinterpret_cast<const char *>(line), int(count));
    const host_access *log = host_board_accesses(&count);
    for (size_t n = 0; n < count; n++) {
        if (isCore(log[n]))
            s.coreAccesses << log[n];
        else
            s.otherAccesses++;
    }
    return s;
}

// Builds bytes from ints, because a C-string literal ends at its first zero byte. For example,
// bytes({0x66, 0, 0x12}) keeps all three bytes, and 0xff still becomes the byte 0xff.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// With no writes, these two zero bytes are all the board sends (see startup).
const QByteArray StartupBytes = bytes({0, 0});
// The reply to command byte 0x11.
const QByteArray Identification = QByteArrayLiteral("ZR7415_us_v2 0\r\n");

// The core model's capture n: sample i has (i * 0x9E37 + n) mod 65536 in its
// low half; only that half is streamed, low byte first.
QByteArray expectedStream(unsigned capture, int words)
{
    QByteArray b;
    for (int i = 0; i < words; i++) {
        // i stays below 32768 and 0x9E37 is below 65536, so the product fits in unsigned before
        // masking. For capture 1, sample 1 gives 0x9E38, which is appended as 0x38 and then 0x9e.
        const unsigned low = (unsigned(i) * 0x9E37u + capture) & 0xFFFFu;
        b.append(char(low & 0xFFu));
        b.append(char(low >> 8));
    }
    return b;
}

// Index of the first differing byte, for messages about long streams.
QByteArray firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    // The scan stops at the shorter length, so a stream cut short reports its own size as the
    // first difference.
    int n = 0;
    while (n < actual.size() && n < expected.size() && actual.at(n) == expected.at(n))
        n++;
    // QVERIFY2 takes a const char *, so the message is returned as UTF-8 bytes.
    return QStringLiteral("%1 bytes, %2 expected; first difference at byte %3")
        .arg(actual.size())
        .arg(expected.size())
        .arg(n)
        .toUtf8();
}

} // namespace

class tst_hw_uart : public QObject
{
    Q_OBJECT

private slots:
    void startup();
    void commands_data();
    void commands();
    void captureLength_data();
    void captureLength();
    void defaultStream();
    void captureRefillsBuffer();
    void fullTransmitQueue_data();
    void fullTransmitQueue();
    void slowLine_data();
    void slowLine();
    void missingSerialPort();
};

// Only the two start-up bytes appear, and there are no register accesses. The port runs at 921600
// baud, and the capture buffer sits on a 32-byte boundary.
void tst_hw_uart::startup()
{
    const Session s = runBoard({});
    QCOMPARE(s.line, StartupBytes);
    QVERIFY(s.coreAccesses.isEmpty());
    QCOMPARE(s.otherAccesses, 0);
    QCOMPARE(host_board_baud(), 921600u);
    QCOMPARE(reinterpret_cast<uintptr_t>(SourceAddress) % 32u, uintptr_t(0));
}

void tst_hw_uart::commands_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("coreAccesses");

    // A read of register 0x12: the select word (bits 23 and 22 plus the address) goes to register
    // 1, the latched result comes back as address << 8 | value (0x1200, since nothing was
    // written), and then 0 ends the access.
    const QStringList readOf12 = {"w1 00c00012", "r1 00001200", "w1 00000000"};
    // A write of 0x5a to 0x12: bit 23, the value in bits 21-14 (0x5a << 14 = 0x168000) and the
    // address in bits 7-0 give 0x00968012, followed by 0.
    const QStringList writeOf12 = {"w1 00968012", "w1 00000000"};

    QTest::newRow("identify") << QList<QByteArray>{"\x11"} << Identification << QStringList();
    QTest::newRow("identify twice")
        << QList<QByteArray>{"\x11", "\x11"} << Identification + Identification << QStringList();
    // The reply is the read result low byte first: the value (0x00), then the address (0x12).
    QTest::newRow("read skips zero bytes")
        << QList<QByteArray>{"\x55", bytes({0}), bytes({0}), "\x12"} << bytes({0x00, 0x12})
        << readOf12;
    // Without its address byte, a read makes no access and sends no reply.
    QTest::newRow("read waits for its address")
        << QList<QByteArray>{"\x55"} << QByteArray() << QStringList();
    QTest::newRow("write then read")
        << QList<QByteArray>{"\x66\x12\x5a", "\x55\x12"} << bytes({0x5a, 0x12})
        << (writeOf12 + QStringList{"w1 00c00012", "r1 0000125a", "w1 00000000"});
    QTest::newRow("write waits for address and value")
        << QList<QByteArray>{"\x66", "\x12", "\x5a"} << QByteArray() << writeOf12;
    QTest::newRow("write skips zero bytes")
        << QList<QByteArray>{bytes({0x66, 0, 0x12, 0, 0x5a})} << QByteArray() << writeOf12;
    // The write itself sends nothing back; the 0x91 after its value is parsed as a fresh command.
    QTest::newRow("byte after a write is a command")
        << QList<QByteArray>{"\x66\x12\x5a\x91"} << QByteArray("WR_OK") << writeOf12;
    QTest::newRow("lowest address and value")
        << QList<QByteArray>{"\x66\x01\x01", "\x55\x01"} << bytes({0x01, 0x01})
        << QStringList{"w1 00804001", "w1 00000000", "w1 00c00001", "r1 00000101", "w1 00000000"};
    QTest::newRow("highest address and value")
        << QList<QByteArray>{"\x66\xff\xff", "\x55\xff"} << bytes({0xff, 0xff})
        << QStringList{"w1 00bfc0ff", "w1 00000000", "w1 00c000ff", "r1 0000ffff", "w1 00000000"};
    // Addresses equal to command codes are taken as the read's address, not as commands.
    for (int code : {0x11, 0x77, 0xa3}) {
        const QString hex = QString::number(code, 16);
        QTest::addRow("read of address 0x%s", qPrintable(hex))
            << QList<QByteArray>{bytes({0x55, code})} << bytes({0x00, code})
            << QStringList{"w1 00c000" + hex, "r1 0000" + hex + "00", "w1 00000000"};
    }
    // 0x91 in the value position is data: 0x91 << 14 | 0x800000 | 0x11 = 0x00a44011, and no
    // greeting is sent.
    QTest::newRow("write of command codes") << QList<QByteArray>{"\x66\x11\x91"} << QByteArray()
                                            << QStringList{"w1 00a44011", "w1 00000000"};
    QTest::newRow("greeting") << QList<QByteArray>{"\x91"} << QByteArray("WR_OK") << QStringList();
    QTest::newRow("greeting twice")
        << QList<QByteArray>{"\x91\x91"} << QByteArray("WR_OKWR_OK") << QStringList();
    // An unknown byte is dropped without a reply or an access.
    QTest::newRow("unknown byte ignored")
        << QList<QByteArray>{"\x42", "\x91"} << QByteArray("WR_OK") << QStringList();
    QTest::newRow("unknown byte then a command at once")
        << QList<QByteArray>{"\x42\x11"} << Identification << QStringList();
    QTest::newRow("zero bytes between commands")
        << QList<QByteArray>{bytes({0, 0, 0x11})} << Identification << QStringList();
    // Setting the capture length neither replies nor touches the core.
    QTest::newRow("capture length has no reply")
        << QList<QByteArray>{"\x77\x2f"} << QByteArray() << QStringList();
    // the reply sets the serial port up anew, which empties its queues
    QTest::newRow("bytes behind a read's address are lost")
        << QList<QByteArray>{"\x55\x12\x91\x11"} << bytes({0x00, 0x12}) << readOf12;
}

void tst_hw_uart::commands()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, coreAccesses);

    // The line must be exactly the start-up bytes plus the reply, and no access may fall outside
    // the core window.
    const Session s = runBoard(writes);
    QCOMPARE(s.line, StartupBytes + reply);
    QCOMPARE(describe(s.coreAccesses), coreAccesses);
    QCOMPARE(s.otherAccesses, 0);
}

void tst_hw_uart::captureLength_data()
{
    QTest::addColumn<QList<QByteArray>>("setup");
    QTest::addColumn<int>("words");

    // For length bytes 16 to 48 the words streamed are (48 − n) × 1024; for example, 47 gives 1024
    // and 48 gives none.
    QTest::newRow("default") << QList<QByteArray>() << DefaultStreamWords;
    QTest::newRow("16") << QList<QByteArray>{"\x77\x10"} << 32768;
    QTest::newRow("17") << QList<QByteArray>{"\x77\x11"} << 31744;
    QTest::newRow("32") << QList<QByteArray>{"\x77\x20"} << 16384;
    QTest::newRow("47") << QList<QByteArray>{"\x77\x2f"} << 1024;
    QTest::newRow("48") << QList<QByteArray>{"\x77\x30"} << 0;
    QTest::newRow("zero byte skipped") << QList<QByteArray>{bytes({0x77, 0, 0x2f})} << 1024;
    // A second length command replaces the first one.
    QTest::newRow("last length counts") << QList<QByteArray>{"\x77\x2f", "\x77\x20"} << 16384;
    // more words than the buffer holds: limited to the buffer
    QTest::newRow("1") << QList<QByteArray>{"\x77\x01"} << CaptureWords;
    QTest::newRow("15") << QList<QByteArray>{"\x77\x0f"} << CaptureWords;
    QTest::newRow("49") << QList<QByteArray>{"\x77\x31"} << CaptureWords;
    QTest::newRow("255") << QList<QByteArray>{"\x77\xff"} << CaptureWords;
}

void tst_hw_uart::captureLength()
{
    QFETCH(QList<QByteArray>, setup);
    QFETCH(int, words);

    // the greeting after the stream shows that nothing more was sent
    const Session s = runBoard(setup + QList<QByteArray>{"\xa3", "\x91"});
    // The first 0xa3 of a session streams capture 1.
    const QByteArray expected = StartupBytes + expectedStream(1, words) + "WR_OK";
    QVERIFY2(s.line == expected, firstDifference(s.line, expected).constData());

    // every capture reads all of the buffer, whatever is sent of it
    QCOMPARE(s.coreAccesses.size(), 1 + 2 * CaptureWords);
    // Writing 0x8000 to register 0 starts the capture. After that, each sample costs two accesses:
    // a write of the index to register 0, then a read.
    QCOMPARE(describe(s.coreAccesses.first()), QStringLiteral("w0 00008000"));
    for (int i = 0; i < CaptureWords; i++) {
        const host_access &select = s.coreAccesses.at(1 + 2 * i);
        const host_access &read = s.coreAccesses.at(2 + 2 * i);
        // The high half is the index and the low half is the streamed value; for example, i = 2
        // gives 0x00023c6f.
        const uint32_t sample = (uint32_t(i) << 16) | ((uint32_t(i) * 0x9E37u + 1u) & 0xFFFFu);
        // Fails on the first bad sample with one message naming it, instead of checking 65536
        // accesses one by one.
        if (!select.write || select.address != CoreBase || select.value != uint32_t(i) || read.write
            || read.address != CoreBase || read.value != sample)
            QFAIL(qPrintable(
                QStringLiteral("sample %1: %2, %3").arg(i).arg(describe(select), describe(read))));
    }
}

// 2 start-up bytes plus 32767 words of 2 bytes each.
void tst_hw_uart::defaultStream()
{
    const Session s = runBoard({"\xa3"});
    QCOMPARE(s.line.size(), 2 + 65534);
    // samples 0, 1, 2 of the first capture: 0x0001, 0x9e38, 0x3c6f; sample 32766: 0x4393
    QCOMPARE(s.line.mid(2, 6), bytes({0x01, 0x00, 0x38, 0x9e, 0x6f, 0x3c}));
    // The stream ends one word short of the buffer, so buffer element 32767 is never sent by
    // default.
    QCOMPARE(s.line.right(2), bytes({0x93, 0x43}));
}

// Writes 0x77 (a command code, here used as data) to register 1 and reads it back, then streams,
// reads again and streams again. The second reply is unchanged, and each stream carries only
// capture data, the second one from capture 2.
void tst_hw_uart::captureRefillsBuffer()
{
    // a read result lands in element 1 of the capture buffer
    const Session s =
        runBoard({"\x66\x01\x77", "\x55\x01", "\x77\x2f", "\xa3", "\x55\x01", "\xa3"});
    // The value 0x77 first, then the address 0x01.
    const QByteArray readReply = bytes({0x77, 0x01});
    const QByteArray expected =
        StartupBytes + readReply + expectedStream(1, 1024) + readReply + expectedStream(2, 1024);
    QVERIFY2(s.line == expected, firstDifference(s.line, expected).constData());
}

void tst_hw_uart::fullTransmitQueue_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<unsigned>("refusedSends");
    QTest::addColumn<QByteArray>("reply");

    // Even with 1000 refused sends the whole reply arrives, since the board waits while the
    // transmit queue is full instead of dropping bytes.
    QTest::newRow("greeting, once") << QByteArray("\x91") << 1u << QByteArray("WR_OK");
    QTest::newRow("greeting, often") << QByteArray("\x91") << 1000u << QByteArray("WR_OK");
    QTest::newRow("identify") << QByteArray("\x11") << 7u << Identification;
    QTest::newRow("read reply") << QByteArray("\x55\x12") << 3u << bytes({0x00, 0x12});
    // Length 0x2f limits the stream to 1024 words.
    QTest::newRow("stream") << QByteArray("\x77\x2f\xa3") << 5u << expectedStream(1, 1024);
}

void tst_hw_uart::fullTransmitQueue()
{
    QFETCH(QByteArray, command);
    QFETCH(unsigned, refusedSends);
    QFETCH(QByteArray, reply);

    const Session s = runBoard({command}, refusedSends);
    QCOMPARE(s.line, StartupBytes + reply);
}

void tst_hw_uart::slowLine_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<unsigned>("pollsPerByte");
    QTest::addColumn<QByteArray>("reply");

    // the pauses are no time on the host: only the board's waits let the queue drain
    QTest::newRow("default stream, a byte a poll")
        << QList<QByteArray>{"\xa3"} << 1u << expectedStream(1, DefaultStreamWords);
    // A line that takes 7 polls per byte still delivers the full default stream unchanged.
    QTest::newRow("default stream, a byte every 7 polls")
        << QList<QByteArray>{"\xa3"} << 7u << expectedStream(1, DefaultStreamWords);
    QTest::newRow("read reply") << QList<QByteArray>{"\x66\x12\x5a", "\x55\x12"} << 7u
                                << bytes({0x5a, 0x12});
    // The read's bytes are sent only after the board has taken the first write, so they arrive
    // after the greeting.
    QTest::newRow("stream, then the greeting and a read")
        << QList<QByteArray>{"\x77\x2f\xa3\x91", "\x55\x12"} << 3u
        << expectedStream(1, 1024) + "WR_OK" + bytes({0x00, 0x12});
    QTest::newRow("identify twice")
        << QList<QByteArray>{"\x11\x11"} << 5u << Identification + Identification;
}

void tst_hw_uart::slowLine()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(unsigned, pollsPerByte);
    QFETCH(QByteArray, reply);

    const Session s = runBoard(writes, 0, pollsPerByte);
    const QByteArray expected = StartupBytes + reply;
    QVERIFY2(s.line == expected, firstDifference(s.line, expected).constData());
}

// The serial port cannot be looked up, so UartPs fails and the port is never set up.
void tst_hw_uart::missingSerialPort()
{
    host_board_reset();
    host_board_fail_lookup(1);
    for (const char *w : {"\x11", "\x91", "\x55\x12"})
        QCOMPARE(host_board_send(reinterpret_cast<const uint8_t *>(w), strlen(w), 0), 0);
    host_board_run();

    size_t count = 0;
    host_board_line(&count);
    // Nothing reaches the line, the core is never touched, and the baud rate stays 0.
    QCOMPARE(count, size_t(0));
    host_board_accesses(&count);
    QCOMPARE(count, size_t(0));
    QCOMPARE(host_board_baud(), 0u);
}

// The tests use no widgets, so no application object is created.
QTEST_APPLESS_MAIN(tst_hw_uart)
#include "tst_hw_uart.moc"
