/*
 * Spot-checks the registerNames table: 291 entries, names at fixed positions, one empty name at
 * 227 and registers 252 to 255 sharing one name.
 */
#include <QtTest>

#include "tables.h"

class tst_tables : public QObject
{
    Q_OBJECT

private slots:
    void registerNamesAnchors();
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

QTEST_MAIN(tst_tables)
#include "tst_tables.moc"
