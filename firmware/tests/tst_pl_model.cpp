// The software model of the register core that answers the emulated board.
#include <QVector>
#include <QtTest>

#include <set>

#include "pl_model.h"
#include "uart_controller_7415.h"

class tst_pl_model : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row as well, so register and capture state never leak between rows.
    void init() { pl_model_reset(); }
    void accessWords_data();
    void accessWords();
    void samples_data();
    void samples();
    void samplesOfOneCaptureDiffer();
    void otherRegisters();
};

void tst_pl_model::accessWords_data()
{
    QTest::addColumn<QVector<quint32>>("words"); // written to SLV_REG1 in turn
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("registerValue");
    QTest::addColumn<quint32>("readResult");

    // Writing 0 after the word ends the access; the read result stays 0 because nothing was read
    // yet.
    QTest::newRow("write") << QVector<quint32>{0x00968012u, 0} << 0x12 << 0x5a << 0u;
    QTest::newRow("write then read")
        << QVector<quint32>{0x00968012u, 0, 0x00c00012u} << 0x12 << 0x5a << 0x125au;
    QTest::newRow("result outlasts the end of the access")
        << QVector<quint32>{0x00968012u, 0, 0x00c00012u, 0} << 0x12 << 0x5a << 0x125au;
    // The read latches 0x1200 while register 0x12 is still 0, and the later write does not refresh
    // that result.
    QTest::newRow("result stays until the next read")
        << QVector<quint32>{0x00c00012u, 0, 0x00968012u, 0} << 0x12 << 0x5a << 0x1200u;
    // 0x00804012 puts value 1 (1 << 14) into 0x12, replacing 0x5a.
    QTest::newRow("later write wins")
        << QVector<quint32>{0x00968012u, 0, 0x00804012u, 0, 0x00c00012u} << 0x12 << 0x01 << 0x1201u;
    QTest::newRow("highest address and value")
        << QVector<quint32>{0x00bfc0ffu, 0, 0x00c000ffu} << 0xff << 0xff << 0xffffu;
    // Neither 0x00168012 nor 0x00400012 has bit 23 set, so neither is taken as a write.
    QTest::newRow("word without bit 23 is ignored")
        << QVector<quint32>{0x00168012u, 0x00400012u} << 0x12 << 0x00 << 0u;
    // A read of 0x13 returns 0x1300: its own address with a value of 0, untouched by the write to
    // 0x12.
    QTest::newRow("other registers untouched")
        << QVector<quint32>{0x00968012u, 0, 0x00c00013u} << 0x13 << 0x00 << 0x1300u;
}

void tst_pl_model::accessWords()
{
    QFETCH(QVector<quint32>, words);
    QFETCH(int, address);
    QFETCH(int, registerValue);
    QFETCH(quint32, readResult);

    for (quint32 w : words)
        pl_model_write32(SLV_REG1, w);
    QCOMPARE(int(pl_model_register(u8(address))), registerValue);
    QCOMPARE(pl_model_read32(SLV_REG1), readResult);
}

void tst_pl_model::samples_data()
{
    QTest::addColumn<int>("captures");
    QTest::addColumn<quint32>("index");
    QTest::addColumn<quint32>("sample");

    // low half (index x 0x9E37 + capture) mod 65536, worked out by hand
    QTest::newRow("first of capture 1") << 1 << 0u << 0x00000001u;
    QTest::newRow("second of capture 1") << 1 << 1u << 0x00019e38u;
    QTest::newRow("third of capture 1") << 1 << 2u << 0x00023c6fu;
    // Index 0x7fff fills the high half.
    QTest::newRow("last of capture 1") << 1 << 0x7fffu << 0x7fffe1cau;
    QTest::newRow("third of capture 2") << 2 << 2u << 0x00023c70u;
    // Before any 0x8000 write the capture number is 0, so index 1 gives 0x9e37 in the low half.
    QTest::newRow("before any capture") << 0 << 1u << 0x00019e37u;
}

void tst_pl_model::samples()
{
    QFETCH(int, captures);
    QFETCH(quint32, index);
    QFETCH(quint32, sample);

    // Each write of 0x8000 to register 0 starts a new capture and raises the capture number by
    // one.
    for (int n = 0; n < captures; n++)
        pl_model_write32(SLV_REG0, 0x8000u);
    // A value below 0x8000 selects which sample the next read returns.
    pl_model_write32(SLV_REG0, index);
    QCOMPARE(pl_model_read32(SLV_REG0), sample);
    QCOMPARE(pl_model_read32(SLV_REG0), sample); // reading does not move on
}

// 0x9E37 is odd, so multiplying by it is a one-to-one map modulo 65536, and 32768 indices must
// give 32768 distinct low halves.
void tst_pl_model::samplesOfOneCaptureDiffer()
{
    pl_model_write32(SLV_REG0, 0x8000u);
    std::set<quint32> lowHalves;
    for (quint32 i = 0; i < 0x8000u; i++) {
        pl_model_write32(SLV_REG0, i);
        lowHalves.insert(pl_model_read32(SLV_REG0) & 0xffffu);
    }
    QCOMPARE(lowHalves.size(), size_t(0x8000));
}

// Registers 2 and 3 store whatever is written, offsets 0x10 and 0xfffc read as 0 even after a
// write, and register 1 reads 0 because nothing has been latched since the reset.
void tst_pl_model::otherRegisters()
{
    pl_model_write32(SLV_REG2, 0xcafef00du);
    pl_model_write32(SLV_REG3, 0x12345678u);
    pl_model_write32(0x10u, 0xffffffffu);
    QCOMPARE(pl_model_read32(SLV_REG2), 0xcafef00du);
    QCOMPARE(pl_model_read32(SLV_REG3), 0x12345678u);
    QCOMPARE(pl_model_read32(0x10u), 0u);
    QCOMPARE(pl_model_read32(0xfffcu), 0u);
    QCOMPARE(pl_model_read32(SLV_REG1), 0u); // the latches are not the register file
}

QTEST_APPLESS_MAIN(tst_pl_model)
#include "tst_pl_model.moc"
