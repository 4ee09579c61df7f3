/*
 * Data-driven Qt Test cases for the channel rules: each *_data slot builds named rows of inputs
 * and expected values, and its partner slot fetches one row with QFETCH and compares. The text
 * rows call the function under test while the table is built, so bandTexts and codeTexts only
 * compare two ready strings. The enable tests flatten the returned EnableSteps with render and
 * compare one string, which checks the object names, their order and their enabled flags at once.
 */
#include <QtTest>

#include "chdrules.h"

// Registers ChdBand with QMetaType so it can serve as a QTest column and be read back with QFETCH.
Q_DECLARE_METATYPE(ChdBand)

namespace {

// Built from UTF-8 so the expected phase texts carry U+00B0 whatever the source character set;
// appended after the number in every expected phase text.
const QString Deg = QString::fromUtf8("\u00b0");

// Joins one "name+" or "name-" token per step with single spaces, in list order, so steps a
// (enabled) and b (disabled) give "a+ b-"; an empty list gives an empty string.
QString render(const EnableSteps &steps)
{
    QStringList out;
    for (const EnableStep &step : steps)
        out << step.objectName + (step.enabled ? "+" : "-");
    return out.join(' ');
}

} // namespace

class tst_chdrules : public QObject
{
    Q_OBJECT

private slots:
    void bandThresholds_data();
    void bandThresholds();
    void bandTexts_data();
    void bandTexts();
    void lsPhase_data();
    void lsPhase();
    void codeTexts_data();
    void codeTexts();
    void ifGainModeEnables_data();
    void ifGainModeEnables();
    void rfGainModeEnables_data();
    void rfGainModeEnables();
};

void tst_chdrules::bandThresholds_data()
{
    QTest::addColumn<uint>("flo");
    QTest::addColumn<ChdBand>("band");

    // Each threshold belongs to the band below it; one kHz more is the band above.
    QTest::newRow("0") << 0u << ChdBand::Fm;
    QTest::newRow("130000") << 130000u << ChdBand::Fm;
    QTest::newRow("130001") << 130001u << ChdBand::Vhf;
    QTest::newRow("350000") << 350000u << ChdBand::Vhf;
    QTest::newRow("350001") << 350001u << ChdBand::Uhf;
    QTest::newRow("1160000") << 1160000u << ChdBand::Uhf;
    QTest::newRow("1160001") << 1160001u << ChdBand::L;
    QTest::newRow("1820000") << 1820000u << ChdBand::L;
    QTest::newRow("1820001") << 1820001u << ChdBand::S;
    // 8388607 is 2^23 - 1, the largest value a 23-bit field holds, and it still maps to S.
    QTest::newRow("23-bit top") << 8388607u << ChdBand::S;
}

void tst_chdrules::bandThresholds()
{
    QFETCH(uint, flo);
    QFETCH(ChdBand, band);
    // Comparing int casts lets QCOMPARE compare the two band values and print them as numbers on a
    // mismatch.
    QCOMPARE(int(chdBand(flo)), int(band));
}

void tst_chdrules::bandTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // The rows use the same band edges as chdBand: 1820000 against 1820001 switches from the L
    // text to the S text, and 1160000 against 1160001 from UHF to L.
    QTest::newRow("filter S whatever the code") << trackingBandText(7, 1820001) << "2340 - 2580";
    QTest::newRow("filter L at 1820000") << trackingBandText(7, 1820000) << "1170 - 1290";
    QTest::newRow("filter L at 1160001") << trackingBandText(0, 1160001) << "1170 - 1290";
    QTest::newRow("filter UHF 0 at 1160000") << trackingBandText(0, 1160000) << "803.97 862.00";
    // UHF code 8 yields the placeholder "-" rather than a frequency pair.
    QTest::newRow("filter UHF 8") << trackingBandText(8, 350001) << "-";
    QTest::newRow("filter VHF 15 at 350000") << trackingBandText(15, 350000) << "160.00 171.69";
    QTest::newRow("filter VHF 0 at 130001") << trackingBandText(0, 130001) << "214.87 240.00";
    QTest::newRow("filter FM 0 at 130000") << trackingBandText(0, 130000) << "104.50 110.00";
    QTest::newRow("filter FM 15 at 0") << trackingBandText(15, 0) << "65.00 71.50";
    // Codes 0 and 15 are the ends that give texts; code 16 gives "n/a".
    QTest::newRow("filter past the table") << trackingBandText(16, 0) << "n/a";

    // RF gain texts have two decimals and a "dB" suffix, and change at the same band edges as the
    // filter texts.
    QTest::newRow("RF gain S 0") << rfGainText(0, 1820001) << "-11.30dB";
    QTest::newRow("RF gain L 0 at 1820000") << rfGainText(0, 1820000) << "-12.00dB";
    QTest::newRow("RF gain L 6") << rfGainText(6, 1160001) << "0.00dB";
    QTest::newRow("RF gain UHF 0 at 1160000") << rfGainText(0, 1160000) << "-16.50dB";
    QTest::newRow("RF gain VHF 15 at 350000") << rfGainText(15, 350000) << "28.80dB";
    QTest::newRow("RF gain FM 0 at 130000") << rfGainText(0, 130000) << "-15.80dB";
    QTest::newRow("RF gain FM 15 at 0") << rfGainText(15, 0) << "22.70dB";
    QTest::newRow("RF gain past the table") << rfGainText(16, 0) << "n/a";
}

void tst_chdrules::bandTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void tst_chdrules::lsPhase_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("flo");
    QTest::addColumn<uint>("scale");
    QTest::addColumn<QString>("text");

    // (code - 64) x slope / 64 + 90; code 0 trims down by the whole slope.
    QTest::newRow("S 0 scale 0") << 0u << 1820001u << 0u << "81.20" + Deg;
    QTest::newRow("S 0 scale 3") << 0u << 2000000u << 3u << "69.90" + Deg;
    QTest::newRow("S 127 scale 2") << 127u << 1820001u << 2u << "106.05" + Deg;
    QTest::newRow("L 0 scale 0 at 1820000") << 0u << 1820000u << 0u << "84.10" + Deg;
    QTest::newRow("L 0 scale 1") << 0u << 1500000u << 1u << "81.90" + Deg;
    QTest::newRow("L 127 scale 3") << 127u << 1500000u << 3u << "101.42" + Deg;
    // Flo 0 is FM, yet code 127 at scale 3 gives 101.42 exactly as the L row above.
    QTest::newRow("FM uses the L slope") << 127u << 0u << 3u << "101.42" + Deg;
    // Code 64 makes (code - 64) zero, so every scale of both slope tables must give exactly 90.00.
    for (uint scale = 0; scale < 4; ++scale) {
        QTest::addRow("S 64 scale %u", scale) << 64u << 1820001u << scale << "90.00" + Deg;
        QTest::addRow("L 64 scale %u", scale) << 64u << 1820000u << scale << "90.00" + Deg;
    }
    // Scale 4 is checked against the table even with a valid code and flo, giving "n/a".
    QTest::newRow("scale beyond the table") << 0u << 1820001u << 4u << "n/a";
}

void tst_chdrules::lsPhase()
{
    QFETCH(uint, code);
    QFETCH(uint, flo);
    QFETCH(uint, scale);
    QFETCH(QString, text);
    QCOMPARE(lsPhaseText(code, flo, scale), text);
}

void tst_chdrules::codeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("power 0") << powerOfTwoText(0) << "1";
    QTest::newRow("power 15") << powerOfTwoText(15) << "32768";
    QTest::newRow("plain 0") << plainCodeText(0) << "0";
    QTest::newRow("plain 511") << plainCodeText(511) << "511";
    // R divider code 0 is reported as "unused", while other codes show as their own number.
    QTest::newRow("R divider 0") << rDividerText(0) << "unused";
    QTest::newRow("R divider 1") << rDividerText(1) << "1";
    QTest::newRow("R divider 31") << rDividerText(31) << "31";
    // AGC divider shows 2^code for codes 1 to 15 but plain "0" for code 0, unlike powerOfTwoText,
    // which gives "1" there.
    QTest::newRow("AGC divider 0") << agcDividerText(0) << "0";
    QTest::newRow("AGC divider 1") << agcDividerText(1) << "2";
    QTest::newRow("AGC divider 15") << agcDividerText(15) << "32768";
    // SAS bound is 0.4 V plus 0.1 V per code: 5 gives 0.9 V, 15 gives 1.9 V.
    QTest::newRow("SAS bound 0") << sasBoundText(0) << "0.4 V";
    QTest::newRow("SAS bound 5") << sasBoundText(5) << "0.9 V";
    QTest::newRow("SAS bound 15") << sasBoundText(15) << "1.9 V";
    QTest::newRow("SAS step 0") << sasStepText(0) << "0.00pt";
    QTest::newRow("SAS step 5") << sasStepText(5) << "5.00pt";
    QTest::newRow("SAS step 31") << sasStepText(31) << "31.00pt";
    QTest::newRow("IF gain 0") << chdIfGainText(0) << "-6.34dB";
    QTest::newRow("IF gain 31") << chdIfGainText(31) << "-0.87dB";
    // The IF gain table is not monotonic: code 32 is lower than code 31; 512 lies past its end.
    QTest::newRow("IF gain 32 falls") << chdIfGainText(32) << "-1.34dB";
    QTest::newRow("IF gain 511") << chdIfGainText(511) << "73.74dB";
    QTest::newRow("IF gain past the table") << chdIfGainText(512) << "n/a";
    QTest::newRow("LNA AGC 0") << lnaAgcThresholdText(0) << "43.86mV";
    QTest::newRow("LNA AGC 8") << lnaAgcThresholdText(8) << "109.40mV";
    QTest::newRow("LNA AGC 55") << lnaAgcThresholdText(55) << "306.00mV";
    // LNA and mixer AGC thresholds stop at code 55; codes 56 to 63 give "n/a".
    QTest::newRow("LNA AGC 56") << lnaAgcThresholdText(56) << "n/a";
    QTest::newRow("LNA AGC 63") << lnaAgcThresholdText(63) << "n/a";
    QTest::newRow("mixer AGC 0") << mixAgcThresholdText(0) << "21.0mV";
    QTest::newRow("mixer AGC 55") << mixAgcThresholdText(55) << "301.0mV";
    QTest::newRow("mixer AGC 56") << mixAgcThresholdText(56) << "n/a";
    QTest::newRow("mixer AGC 63") << mixAgcThresholdText(63) << "n/a";
    QTest::newRow("cut-off 0") << lpfCutoffText(0) << "2.6 MHz";
    QTest::newRow("cut-off 255") << lpfCutoffText(255) << "10.8 MHz";
    QTest::newRow("FM phase 0") << fmPhaseText(0) << "76.30" + Deg;
    QTest::newRow("FM phase 32") << fmPhaseText(32) << "90.00" + Deg;
    QTest::newRow("FM phase 63") << fmPhaseText(63) << "106.20" + Deg;
    QTest::newRow("VHF phase 0") << vhfPhaseText(0) << "76.00" + Deg;
    QTest::newRow("VHF phase 63") << vhfPhaseText(63) << "101.80" + Deg;
    QTest::newRow("UHF phase 32") << uhfPhaseText(32) << "90.00" + Deg;
    QTest::newRow("UHF phase 63") << uhfPhaseText(63) << "105.70" + Deg;
    QTest::newRow("phase past the table") << uhfPhaseText(64) << "n/a";
    QTest::newRow("loop C 31") << loopCapacitorText(31) << "624.0pF";
    QTest::newRow("loop R 0") << loopResistorText(0) << "2kOhm";
}

void tst_chdrules::codeTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void tst_chdrules::ifGainModeEnables_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("manual");

    // IF gain modes 0 and 1 both count as manual; 2 and 3 do not.
    QTest::newRow("manual 0") << 0u << true;
    QTest::newRow("manual 1") << 1u << true;
    QTest::newRow("external loop") << 2u << false;
    QTest::newRow("auto") << 3u << false;
}

void tst_chdrules::ifGainModeEnables()
{
    QFETCH(uint, mode);
    QFETCH(bool, manual);
    // m and a are always opposite, so manual mode enables the GC controls and disables every AGC
    // LL and HL control, and the other modes the reverse.
    const QString m = manual ? "+" : "-";
    const QString a = manual ? "-" : "+";
    const QString expected =
        "ZR_ChD_IFA_I_GC_ZR7415v2_759_9" + m + " ChD_IFA_I_GC_ZR7415v2_Expression" + m
        + " ZR_ChD_IFA_Q_GC_ZR7415v2_775_9" + m + " ChD_IFA_Q_GC_ZR7415v2_Expression" + m
        + " ZR_ChD_IFA_Q_AGC_LL_ZR7415v2_808_8" + a + " ZR_ChD_IFA_I_AGC_LL_ZR7415v2_792_8" + a
        + " ChD_IFA_Q_AGC_LL_ZR7415v2_Expression" + a + " ChD_IFA_I_AGC_LL_ZR7415v2_Expression" + a
        + " ZR_ChD_IFA_Q_AGC_HL_ZR7415v2_800_8" + a + " ZR_ChD_IFA_I_AGC_HL_ZR7415v2_784_8" + a
        + " ChD_IFA_Q_AGC_HL_ZR7415v2_Expression" + a + " ChD_IFA_I_AGC_HL_ZR7415v2_Expression" + a;
    // The :: qualifier is needed because the slot of the same name hides the free function inside
    // the class.
    QCOMPARE(render(::ifGainModeEnables(mode)), expected);
}

void tst_chdrules::rfGainModeEnables_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<bool>("manual");

    // Only RF gain mode 0 is manual; code 3 still yields both steps, disabled.
    QTest::newRow("manual") << 0u << true;
    QTest::newRow("auto") << 1u << false;
    QTest::newRow("external loop") << 2u << false;
    QTest::newRow("code without an item") << 3u << false;
}

void tst_chdrules::rfGainModeEnables()
{
    QFETCH(uint, mode);
    QFETCH(bool, manual);
    const QString s = manual ? "+" : "-";
    QCOMPARE(render(::rfGainModeEnables(mode)),
             "ZR_ChD_LNA_AGC_PST_ZR7415v2_729_4" + s + " ChD_LNA_AGC_PST_ZR7415v2_Expression" + s);
}

// Generates main() without creating a QApplication, so these slots must not need an event loop or
// widgets.
QTEST_APPLESS_MAIN(tst_chdrules)
#include "tst_chdrules.moc"
