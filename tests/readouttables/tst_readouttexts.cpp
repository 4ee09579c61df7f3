/*
 * Checks the band readout texts and the LNA state names. Each data row picks one of three band
 * tables by index, looks up a code in it and compares that entry, read as Latin-1, with the
 * expected string; several codes read "-".
 */
#include <QtTest>

#include "readouttexts.h"

class tst_readouttexts : public QObject
{
    Q_OBJECT

private slots:
    void bandTexts_data();
    void bandTexts();
    void lnaStates();
};

void tst_readouttexts::bandTexts_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("fm 0") << 0 << 0 << "104.50 110.00";
    QTest::newRow("fm 4") << 0 << 4 << "-";
    QTest::newRow("fm 10") << 0 << 10 << "-";
    QTest::newRow("fm 11") << 0 << 11 << "-";
    QTest::newRow("fm 15") << 0 << 15 << "65.00 71.50";
    QTest::newRow("vhf 7") << 1 << 7 << "-";
    QTest::newRow("vhf 8") << 1 << 8 << "183.73 187.13";
    QTest::newRow("uhf 0") << 2 << 0 << "803.97 862.00";
    QTest::newRow("uhf 8") << 2 << 8 << "-";
    QTest::newRow("uhf 13") << 2 << 13 << "-";
    QTest::newRow("uhf 15") << 2 << 15 << "470.00 515.99";
}

void tst_readouttexts::bandTexts()
{
    QFETCH(int, table);
    QFETCH(int, code);
    QFETCH(QString, text);
    // The order FM, VHF, UHF in this array is what the table column's 0, 1 and 2 mean, so it must
    // match the data rows.
    const char *const *tables[] = {trfBandFm, trfBandVhf, trfBandUhf};
    QCOMPARE(QString::fromLatin1(tables[table][code]), text);
}

void tst_readouttexts::lnaStates()
{
    // The lists are compared element by element, so each name's position is checked as well as its
    // text.
    QCOMPARE(lnaStateNames, (QStringList{"no active", "LNA2", "LNA1", "unexp"}));
}

QTEST_MAIN(tst_readouttexts)
#include "tst_readouttexts.moc"
