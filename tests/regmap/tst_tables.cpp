#include <QtTest>

#include "tables.h"

class tst_tables : public QObject
{
    Q_OBJECT

private slots:
    void registerNamesAnchors();
    void bandTexts_data();
    void bandTexts();
    void lnaStates();
};

void tst_tables::registerNamesAnchors()
{
    QCOMPARE(registerNames.size(), 291);
    QCOMPARE(registerNames.at(0), QStringLiteral("Version1"));
    QCOMPARE(registerNames.at(54), QStringLiteral("ChB_IFA_Q_Fain1"));
    QCOMPARE(registerNames.at(106), QStringLiteral("ChD_Phase_LS"));
    QCOMPARE(registerNames.at(108), QStringLiteral("STM mode"));
    QCOMPARE(registerNames.at(227), QString());
    for (int r = 252; r <= 255; ++r)
        QCOMPARE(registerNames.at(r), QStringLiteral("DSM_F"));
    QCOMPARE(registerNames.at(290), QStringLiteral("INT_Status_12"));
}

void tst_tables::bandTexts_data()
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

void tst_tables::bandTexts()
{
    QFETCH(int, table);
    QFETCH(int, code);
    QFETCH(QString, text);
    const char *const *tables[] = {trfBandFm, trfBandVhf, trfBandUhf};
    QCOMPARE(QString::fromLatin1(tables[table][code]), text);
}

void tst_tables::lnaStates()
{
    QCOMPARE(lnaStateNames, (QStringList{"no active", "LNA2", "LNA1", "unexp"}));
}

QTEST_MAIN(tst_tables)
#include "tst_tables.moc"
