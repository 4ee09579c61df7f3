// The formatter behind xil_printf, read back from the host stand-in's line.
#include <QByteArray>
#include <QtTest>

#include <climits>

#include "bsp_printf.h"
#include "host_board.h"

using PrintCall = void (*)();
// Registered so that a function pointer can serve as a QTest data column.
Q_DECLARE_METATYPE(PrintCall)

class tst_xil_printf : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row, so the line holds only that row's output.
    void init() { host_board_reset(); }
    void format_data();
    void format();
};

void tst_xil_printf::format_data()
{
    QTest::addColumn<PrintCall>("print");
    QTest::addColumn<QByteArray>("text");

    // Lambdas without captures convert to plain PrintCall function pointers.
    QTest::newRow("identification") << PrintCall([] { xil_printf("ZR7415_us_v2 %d\r\n", 0); })
                                    << QByteArray("ZR7415_us_v2 0\r\n");
    QTest::newRow("plain text") << PrintCall([] { xil_printf("WR_OK"); }) << QByteArray("WR_OK");
    QTest::newRow("negative") << PrintCall([] { xil_printf("%d", -42); }) << QByteArray("-42");
    QTest::newRow("most negative int")
        << PrintCall([] { xil_printf("%i", INT_MIN); }) << QByteArray("-2147483648");
    QTest::newRow("largest unsigned")
        << PrintCall([] { xil_printf("%u", UINT_MAX); }) << QByteArray("4294967295");
    QTest::newRow("most negative long long")
        << PrintCall([] { xil_printf("%lld", LLONG_MIN); }) << QByteArray("-9223372036854775808");
    QTest::newRow("long") << PrintCall([] { xil_printf("%ld %lu", -7L, 7UL); })
                          << QByteArray("-7 7");
    QTest::newRow("hex") << PrintCall([] { xil_printf("%x %X", 0xdeadbeefu, 0xdeadbeefu); })
                         << QByteArray("deadbeef DEADBEEF");
    QTest::newRow("zero padded hex")
        << PrintCall([] { xil_printf("%08x", 0x1234u); }) << QByteArray("00001234");
    QTest::newRow("right aligned")
        << PrintCall([] { xil_printf("[%5d]", 42); }) << QByteArray("[   42]");
    QTest::newRow("left aligned") << PrintCall([] { xil_printf("[%-5d]", 42); })
                                  << QByteArray("[42   ]");
    // The sign goes before the zero padding, and the width of 5 counts the sign.
    QTest::newRow("zero padded negative")
        << PrintCall([] { xil_printf("%05d", -42); }) << QByteArray("-0042");
    QTest::newRow("width from argument")
        << PrintCall([] { xil_printf("[%*d]", 4, 7); }) << QByteArray("[   7]");
    // A negative width taken from the argument list left-aligns the field.
    QTest::newRow("negative width from argument")
        << PrintCall([] { xil_printf("[%*d]", -4, 7); }) << QByteArray("[7   ]");
    QTest::newRow("narrower than the number")
        << PrintCall([] { xil_printf("%2u", 12345u); }) << QByteArray("12345");
    QTest::newRow("character and text")
        << PrintCall([] { xil_printf("%c%s%c", '<', "mid", '>'); }) << QByteArray("<mid>");
    QTest::newRow("padded text") << PrintCall([] { xil_printf("[%6s][%-4s]", "ab", "cd"); })
                                 << QByteArray("[    ab][cd  ]");
    QTest::newRow("percent") << PrintCall([] { xil_printf("100%%"); }) << QByteArray("100%");
    // %c with 0 puts a real zero byte on the line, so the expected value is built by length rather
    // than from a literal.
    QTest::newRow("zero byte argument")
        << PrintCall([] { xil_printf("%c", 0); }) << QByteArray(1, '\0');
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#pragma GCC diagnostic ignored "-Wformat-overflow"
    // The '-' flag overrides the '0' flag, so the field is padded with spaces on the right.
    QTest::newRow("left wins over zero")
        << PrintCall([] { xil_printf("[%-05d]", -4); }) << QByteArray("[-4   ]");
    // A null string argument prints as "(null)".
    QTest::newRow("null text") << PrintCall([] {
        xil_printf("%s", static_cast<const char *>(nullptr));
    }) << QByteArray("(null)");
    // An unknown conversion is copied to the line unchanged, together with its '%'.
    QTest::newRow("unknown conversion")
        << PrintCall([] { xil_printf("a%qb", 1); }) << QByteArray("a%qb");
    // A '%' at the end of the format, with or without flags after it, is printed as it stands.
    QTest::newRow("cut short") << PrintCall([] { xil_printf("abc%"); }) << QByteArray("abc%");
    QTest::newRow("cut short after flags")
        << PrintCall([] { xil_printf("abc%-08l"); }) << QByteArray("abc%-08l");
#pragma GCC diagnostic pop
}

void tst_xil_printf::format()
{
    QFETCH(PrintCall, print);
    QFETCH(QByteArray, text);

    print();
    size_t count = 0;
    const uint8_t *line = host_board_line(&count);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(line), int(count)), text);
}

// No application object is created; the formatter needs none.
QTEST_APPLESS_MAIN(tst_xil_printf)
#include "tst_xil_printf.moc"
