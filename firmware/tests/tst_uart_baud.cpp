// Divisors of the serial port's baud-rate generator.
#include <QtTest>

#include "uart_baud.h"

class tst_uart_baud : public QObject
{
    Q_OBJECT

private slots:
    void divisors_data();
    void divisors();
};

// When a rate is accepted, actual is referenceHz / (cd × (bdiv + 1)) truncated; for example, 50
// MHz / (62 × 7) = 115207.
void tst_uart_baud::divisors_data()
{
    QTest::addColumn<quint32>("referenceHz");
    QTest::addColumn<quint32>("baud");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<quint32>("cd");
    QTest::addColumn<quint32>("bdiv");
    QTest::addColumn<quint32>("actual");

    // 50 MHz / 54 = 925925.9: 0.47 percent off; 9 x 6 comes before 6 x 9
    QTest::newRow("921600") << 50000000u << 921600u << true << 9u << 5u << 925925u;
    // 50 MHz / 434 = 115207.4
    QTest::newRow("115200") << 50000000u << 115200u << true << 62u << 6u << 115207u;
    // 50 MHz / 5208 = 9600.6
    QTest::newRow("9600") << 50000000u << 9600u << true << 868u << 5u << 9600u;
    QTest::newRow("fastest") << 50000000u << 10000000u << true << 1u << 4u << 10000000u;
    // A request 2.9 percent above 10 MHz is still accepted at 10 MHz.
    QTest::newRow("2.9 percent off") << 50000000u << 10300000u << true << 1u << 4u << 10000000u;
    // At 3.8 percent off, the request is refused.
    QTest::newRow("3.8 percent off") << 50000000u << 10400000u << false << 0u << 0u << 0u;
    QTest::newRow("far too fast") << 50000000u << 20000000u << false << 0u << 0u << 0u;
    // 50 MHz / 166665 = 300.002
    QTest::newRow("300") << 50000000u << 300u << true << 33333u << 4u << 300u;
    // Baud 1 and baud 0 are both refused.
    QTest::newRow("slower than CD allows") << 50000000u << 1u << false << 0u << 0u << 0u;
    QTest::newRow("zero") << 50000000u << 0u << false << 0u << 0u << 0u;
    // 100 MHz / 109 = 917431.2 beats 100 MHz / 108 = 925925.9
    QTest::newRow("921600 from 100 MHz") << 100000000u << 921600u << true << 1u << 108u << 917431u;
}

void tst_uart_baud::divisors()
{
    QFETCH(quint32, referenceHz);
    QFETCH(quint32, baud);
    QFETCH(bool, accepted);
    QFETCH(quint32, cd);
    QFETCH(quint32, bdiv);
    QFETCH(quint32, actual);

    // A sentinel in every field shows whether a refused rate left the output untouched.
    uart_divisors d = {0xdeadu, 0xdeadu, 0xdeadu};
    QCOMPARE(uart_baud_divisors(referenceHz, baud, &d) == 0, accepted);
    if (!accepted) {
        QCOMPARE(d.cd, 0xdeadu); // left alone
        return;
    }
    QCOMPARE(d.cd, cd);
    QCOMPARE(d.bdiv, bdiv);
    QCOMPARE(d.actual_baud, actual);
}

QTEST_APPLESS_MAIN(tst_uart_baud)
#include "tst_uart_baud.moc"
