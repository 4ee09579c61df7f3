/*
 * Checks the channel-rule functions from channelrules.h on their own, with no window: the names of
 * controls and fields, the status and table texts, the enable steps from the detector, LNA and
 * automatic-selection interlocks and from the mode combo boxes, the expert read-out texts and
 * their independence from the locale. Each check is a pair of slots: the _data slot builds rows
 * and the slot of the same name fetches them and compares. Rows that hold for every channel are
 * added once per channel by addChannelRows. roles turns the returned enable steps into a short
 * string, so one expected text serves all three channels.
 */
#include <QtTest>

#include "channelrules.h"

namespace {

// Steps written by role, so that one table row serves all three channels: "AS+ LO- LT- LC-".
QString roles(const ChannelNames &c, const EnableSteps &steps)
{
    // Keys are this channel's object names and values the short role codes, so the same expected
    // text matches whichever channel the steps were built for.
    const QMap<QString, QString> role{
        {c.autoSelect, "AS"}, {c.lnaOn, "LO"},
        {c.lnaType, "LT"},    {c.lnaTypeCaption, "LC"},
        {c.iBandwidth, "IB"}, {c.iBandwidthReadOut, "IBR"},
        {c.qBandwidth, "QB"}, {c.qBandwidthReadOut, "QBR"},
        {c.dsmN, "N"},        {c.rDivider, "R"},
        {c.iGain, "IG"},      {c.iGainReadOut, "IGR"},
        {c.qGain, "QG"},      {c.qGainReadOut, "QGR"},
    };
    QStringList out;
    for (const EnableStep &step : steps)
        out << role.value(step.objectName, step.objectName) + (step.enabled ? "+" : "-");
    // For example, steps {autoSelect enabled, lnaOn disabled} come out as "AS+ LO-"; the order of
    // the steps is kept, because later steps on the same control override earlier ones.
    return out.join(' ');
}

// Adds one row per channel, named by the channel prefix followed by name, with the channel index
// as the first column; fill must stream the remaining columns in the order the _data slot declared
// them, because QTestData takes values by position.
void addChannelRows(const char *name, const std::function<void(QTestData &)> &fill)
{
    for (int channel = 0; channel < ChannelCount; ++channel) {
        // qPrintable's buffer lives only until the end of this full expression, which is long
        // enough because addRow formats the name at once.
        QTestData &row = QTest::addRow("%s %s", qPrintable(channelPrefix(channel)), name);
        row << channel;
        fill(row);
    }
}

} // namespace

// Qt Test runs each private slot as one test function, and a slot whose name ends in _data
// supplies the rows for the slot of the same name without that suffix.
class tst_channelrules : public QObject
{
    Q_OBJECT

private slots:
    void controlNames_data();
    void controlNames();
    void statusTexts_data();
    void statusTexts();
    void detectorInterlock_data();
    void detectorInterlock();
    void lnaInterlock_data();
    void lnaInterlock();
    void autoSelectInterlock_data();
    void autoSelectInterlock();
    void modeEnables_data();
    void modeEnables();
    void tableTexts_data();
    void tableTexts();
    void expertSecondField_data();
    void expertSecondField();
    void expertTexts_data();
    void expertTexts();
    void textsIgnoreTheLocale();
};

void tst_channelrules::controlNames_data()
{
    // Each row pairs a name built by the rule functions with the literal name the forms carry, so
    // any change in how names are built shows up here.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // The object names of the channel columns and expert pages, as the forms carry them.
    const ChannelNames b = channelNames(1);
    const ChannelNames c = channelNames(2);
    QTest::newRow("A auto select")
        << channelNames(0).autoSelect << "ZR_ChA_AAD_LNA_SW_ZR7415v2_276_1";
    QTest::newRow("B LNA") << b.lnaOn << "ZR_ChB_LNA_ON_ZR7415v2_454_1";
    QTest::newRow("C LNA type") << c.lnaType << "ZR_ChC_LNA_TP_ZR7415v2_631_1";
    QTest::newRow("C LNA caption") << c.lnaTypeCaption << "ChC_LNA_TPLabelG";
    QTest::newRow("B I bandwidth") << b.iBandwidth << "ZR_ChB_LPF_I_BW_ref_ZR7415v2_377_7";
    QTest::newRow("C Q bandwidth read-out")
        << c.qBandwidthReadOut << "ChC_LPF_Q_BW_ref_ZR7415v2_Expression";
    QTest::newRow("B N divider") << b.dsmN << "ZR_ChB_PLL_DSM_N_ZR7415v2_356_12";
    QTest::newRow("C R divider") << c.rDivider << "ZR_ChC_PLL_RDiv_ZR7415v2_523_5";
    QTest::newRow("B gain mode") << b.gainMode << "ZR_ChB_IFA_GC_MD_ZR7415v2_406_1";
    QTest::newRow("C output type") << c.outputType << "ZR_ChC_IFA_OT_ZR7415v2_583_1";
    QTest::newRow("B Q gain") << b.qGain << "ZR_ChB_IFA_Q_Gain_ZR7415v2_430_10";
    QTest::newRow("C I gain read-out") << c.iGainReadOut << "ChC_IFA_I_Gain_ZR7415v2_Expression";
    // expertControl takes the first bit for channel A and moves it per channel: 921 becomes 1225
    // for B (+304), and in the next row 1091 becomes 1699 for C (+608), that is 304 bits for each
    // channel step.
    QTest::newRow("B LNA1 current")
        << expertControl(1, "LNA1_CC", 921, 3) << "ZR_ChB_LNA1_CC_ZR7415v2_1225_3";
    QTest::newRow("C SAS low bound")
        << expertControl(2, "PLL_SAS_LB", 1091, 5) << "ZR_ChC_PLL_SAS_LB_ZR7415v2_1699_5";
    // channelField gives the key of a field, with the map name but without bit position or width,
    // as the read-out keys use it.
    QTest::newRow("field key") << channelField(2, "QF_shift") << "ChC_QF_shift_ZR7415v2";
}

void tst_channelrules::controlNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(name, expected);
}

void tst_channelrules::statusTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Codes 0 to 3 each have their own text; code 4 is the first one past that list and must give
    // "n/a".
    QTest::newRow("no LNA") << lnaStateText(0) << "no active";
    QTest::newRow("LNA2") << lnaStateText(1) << "LNA2";
    QTest::newRow("LNA1") << lnaStateText(2) << "LNA1";
    QTest::newRow("both") << lnaStateText(3) << "unexp";
    QTest::newRow("beyond the list") << lnaStateText(4) << "n/a";
    QTest::newRow("antenna off") << antennaText(0) << "not connected";
    // The expected text ends in a blank, and QCOMPARE compares exactly, so trimming the text would
    // break this row.
    QTest::newRow("antenna on keeps its blank") << antennaText(1) << "connected ";
}

void tst_channelrules::statusTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void tst_channelrules::detectorInterlock_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<uint>("detector");
    QTest::addColumn<bool>("autoSelectChecked");
    QTest::addColumn<bool>("lnaChecked");
    QTest::addColumn<QString>("steps");

    // Without automatic selection only the check box itself follows the detector.
    addChannelRows("off, manual", [](QTestData &r) { r << 0u << false << true << "AS-"; });
    addChannelRows("on, manual", [](QTestData &r) { r << 1u << false << false << "AS+"; });
    addChannelRows("off, auto, LNA on",
                   [](QTestData &r) { r << 0u << true << true << "AS- LO+ LT+ LC+"; });
    addChannelRows("off, auto, LNA off",
                   [](QTestData &r) { r << 0u << true << false << "AS- LO+ LT- LC-"; });
    addChannelRows("on, auto, LNA on",
                   [](QTestData &r) { r << 1u << true << true << "AS+ LO- LT- LC-"; });
}

void tst_channelrules::detectorInterlock()
{
    QFETCH(int, channel);
    QFETCH(uint, detector);
    QFETCH(bool, autoSelectChecked);
    QFETCH(bool, lnaChecked);
    QFETCH(QString, steps);
    const ChannelNames c = channelNames(channel);
    // The leading :: picks the free function from channelrules.h rather than this slot of the same
    // name.
    QCOMPARE(roles(c, ::detectorInterlock(c, detector, autoSelectChecked, lnaChecked)), steps);
}

void tst_channelrules::lnaInterlock_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<uint>("lnaOn");
    QTest::addColumn<bool>("autoSelectChecked");
    QTest::addColumn<bool>("autoSelectEnabled");
    QTest::addColumn<QString>("steps");

    // Columns after the channel: LNA value, automatic selection checked, automatic selection
    // enabled, expected steps. In manual mode only the LNA value decides the type and caption.
    addChannelRows("on, manual", [](QTestData &r) { r << 1u << false << true << "LT+ LC+"; });
    addChannelRows("off, manual", [](QTestData &r) { r << 0u << false << false << "LT- LC-"; });
    // Automatic selection checked: its own enabled state decides, overriding the LNA.
    addChannelRows("on, auto usable",
                   [](QTestData &r) { r << 1u << true << true << "LT+ LC+ LT- LC-"; });
    // Here the steps come in two groups: LNA off gives "LT- LC-", then the disabled selection
    // gives "LT+ LC+". Applied in order, the later group wins, so the type ends up usable.
    addChannelRows("off, auto disabled",
                   [](QTestData &r) { r << 0u << true << false << "LT- LC- LT+ LC+"; });
    addChannelRows("on, auto disabled",
                   [](QTestData &r) { r << 1u << true << false << "LT+ LC+ LT+ LC+"; });
}

void tst_channelrules::lnaInterlock()
{
    QFETCH(int, channel);
    QFETCH(uint, lnaOn);
    QFETCH(bool, autoSelectChecked);
    QFETCH(bool, autoSelectEnabled);
    QFETCH(QString, steps);
    const ChannelNames c = channelNames(channel);
    // The :: again chooses the free function over this slot's own name.
    QCOMPARE(roles(c, ::lnaInterlock(c, lnaOn, autoSelectChecked, autoSelectEnabled)), steps);
}

void tst_channelrules::autoSelectInterlock_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<uint>("autoSelect");
    QTest::addColumn<bool>("lnaChecked");
    QTest::addColumn<QString>("steps");

    // Checked automatic selection disables the LNA box, its type and caption whatever the LNA;
    // manual selection enables the LNA box and lets the type follow the LNA check.
    addChannelRows("auto", [](QTestData &r) { r << 1u << true << "LO- LT- LC-"; });
    addChannelRows("manual, LNA on", [](QTestData &r) { r << 0u << true << "LO+ LT+ LC+"; });
    addChannelRows("manual, LNA off", [](QTestData &r) { r << 0u << false << "LO+ LT- LC-"; });
}

void tst_channelrules::autoSelectInterlock()
{
    QFETCH(int, channel);
    QFETCH(uint, autoSelect);
    QFETCH(bool, lnaChecked);
    QFETCH(QString, steps);
    const ChannelNames c = channelNames(channel);
    QCOMPARE(roles(c, ::autoSelectInterlock(c, autoSelect, lnaChecked)), steps);
}

void tst_channelrules::modeEnables_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("steps");

    addChannelRows("IQ", [](QTestData &r) { r << "sideband" << 0 << 0 << "IB+ IBR+ QB+ QBR+"; });
    addChannelRows("upper sideband",
                   [](QTestData &r) { r << "sideband" << 1 << 0 << "IB- IBR- QB+ QBR+"; });
    addChannelRows("lower sideband",
                   [](QTestData &r) { r << "sideband" << 2 << 0 << "IB+ IBR+ QB- QBR-"; });
    addChannelRows("both sidebands",
                   [](QTestData &r) { r << "sideband" << 3 << 0 << "IB+ IBR+ QB+ QBR+"; });
    addChannelRows("integer-N", [](QTestData &r) { r << "divider" << 0 << 0 << "N+ R+"; });
    addChannelRows("fractional-N", [](QTestData &r) { r << "divider" << 1 << 0 << "N- R-"; });
    // The gain rows expect the gain controls disabled exactly where the mode index is greater than
    // the output index, compared as signed ints: (1, 0) and (0, -1); (0, 0), (0, 1), (1, 1) and
    // (-1, 0) leave them enabled.
    addChannelRows("manual analog",
                   [](QTestData &r) { r << "gain" << 0 << 0 << "IG+ IGR+ QG+ QGR+"; });
    addChannelRows("manual ADC",
                   [](QTestData &r) { r << "gain" << 0 << 1 << "IG+ IGR+ QG+ QGR+"; });
    addChannelRows("auto analog",
                   [](QTestData &r) { r << "gain" << 1 << 0 << "IG- IGR- QG- QGR-"; });
    addChannelRows("auto ADC", [](QTestData &r) { r << "gain" << 1 << 1 << "IG+ IGR+ QG+ QGR+"; });
    // Signed: a combo box without a current item (-1) is below every index.
    addChannelRows("no output item",
                   [](QTestData &r) { r << "gain" << 0 << -1 << "IG- IGR- QG- QGR-"; });
    addChannelRows("no mode item",
                   [](QTestData &r) { r << "gain" << -1 << 0 << "IG+ IGR+ QG+ QGR+"; });
}

void tst_channelrules::modeEnables()
{
    QFETCH(int, channel);
    QFETCH(QString, family);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, steps);
    const ChannelNames c = channelNames(channel);
    // first and second are int columns, so the -1 rows reach gainEnables unchanged; the sideband
    // and divider functions take uint and get a cast.
    EnableSteps got;
    if (family == "sideband")
        got = sidebandEnables(c, uint(first));
    else if (family == "divider")
        got = dividerEnables(c, uint(first));
    else
        got = gainEnables(c, first, second);
    QCOMPARE(roles(c, got), steps);
}

void tst_channelrules::tableTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Codes 0 to 127 each have a text; 128 is the first code past that table.
    QTest::newRow("bandwidth 0") << bandwidthText(0) << "8.9 MHz";
    QTest::newRow("bandwidth 12") << bandwidthText(12) << "12.0 MHz";
    QTest::newRow("bandwidth 127") << bandwidthText(127) << "37.1 MHz";
    QTest::newRow("bandwidth past the table") << bandwidthText(128) << "n/a";
    // The degree sign is built from UTF-8 so the comparison does not depend on how the source file
    // is read; phase codes run 0 to 63, with 64 the first past the table.
    QTest::newRow("phase 0") << phaseText(0) << QString::fromUtf8("74.1\u00b0");
    QTest::newRow("phase 32") << phaseText(32) << QString::fromUtf8("90.0\u00b0");
    QTest::newRow("phase 63") << phaseText(63) << QString::fromUtf8("104.9\u00b0");
    QTest::newRow("phase past the table") << phaseText(64) << "n/a";
}

void tst_channelrules::tableTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void tst_channelrules::expertSecondField_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("field");

    // Kinds that need no second input return an empty field name; SAS voltages name their
    // channel's PLL_SAS_DAC_FS field, and both time constants share the single Fx field for every
    // channel.
    QTest::newRow("A LNA1 needs nothing") << 0 << int(ExpertReadOut::Lna1Current) << "";
    QTest::newRow("B loop R1 needs nothing") << 1 << int(ExpertReadOut::LoopR1) << "";
    QTest::newRow("A SAS ADC out")
        << 0 << int(ExpertReadOut::SasAdcOut) << "ChA_PLL_SAS_DAC_FS_ZR7415v2";
    QTest::newRow("B SAS DAC in") << 1 << int(ExpertReadOut::SasDacIn)
                                  << "ChB_PLL_SAS_DAC_FS_ZR7415v2";
    QTest::newRow("C SAS high") << 2 << int(ExpertReadOut::SasHighBound)
                                << "ChC_PLL_SAS_DAC_FS_ZR7415v2";
    QTest::newRow("C SAS low") << 2 << int(ExpertReadOut::SasLowBound)
                               << "ChC_PLL_SAS_DAC_FS_ZR7415v2";
    QTest::newRow("B ADC time constant")
        << 1 << int(ExpertReadOut::SasAdcTimeConstant) << "Fx_ZR7415v2";
    QTest::newRow("C band time constant")
        << 2 << int(ExpertReadOut::SasBandTimeConstant) << "Fx_ZR7415v2";
}

void tst_channelrules::expertSecondField()
{
    QFETCH(int, channel);
    QFETCH(int, kind);
    QFETCH(QString, field);
    // kind travels through the table as an int and is cast back to ExpertReadOut here.
    QCOMPARE(::expertSecondField(channel, ExpertReadOut(kind)), field);
}

void tst_channelrules::expertTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("second");
    QTest::addColumn<QString>("text");

    // µA is appended to the number with no blank, as the expected texts show.
    const QString uA = QString::fromUtf8("\u00b5A");
    const int lna1 = int(ExpertReadOut::Lna1Current), lna2 = int(ExpertReadOut::Lna2Current);
    // The LNA currents move in steps of 50 µA: LNA1 runs from 250 to 250 + 7 × 50 = 600, and LNA2
    // from 100 to 100 + 7 × 50 = 450.
    QTest::newRow("LNA1 0") << lna1 << 0u << 0u << "250" + uA;
    QTest::newRow("LNA1 7") << lna1 << 7u << 0u << "600" + uA;
    QTest::newRow("LNA2 0 starts at 100") << lna2 << 0u << 0u << "100" + uA;
    QTest::newRow("LNA2 7") << lna2 << 7u << 0u << "450" + uA;
    // The capacitor rows fit (code + 1) × 19.5 pF: 0 gives 19.5, 1 gives 39.0 and 31 gives 32 ×
    // 19.5 = 624.0. The R1 rows fit (code + 1) × 2 kOhm, so 31 gives 64.
    QTest::newRow("C1 0") << int(ExpertReadOut::LoopC1) << 0u << 0u << "19.5pF";
    QTest::newRow("C1 31") << int(ExpertReadOut::LoopC1) << 31u << 0u << "624.0pF";
    QTest::newRow("C2 1") << int(ExpertReadOut::LoopC2) << 1u << 0u << "39.0pF";
    QTest::newRow("R1 0") << int(ExpertReadOut::LoopR1) << 0u << 0u << "2kOhm";
    QTest::newRow("R1 31") << int(ExpertReadOut::LoopR1) << 31u << 0u << "64kOhm";

    // SAS voltages: the second value is PLL_SAS_DAC_FS.
    const int adcOut = int(ExpertReadOut::SasAdcOut);
    // When the second value is 1, the text is a fraction of VCC with two decimals that fits code /
    // 31: 16 / 31 = 0.516 is shown as 0.52. When it is 0, the text is volts, which scale with the
    // code: 31 gives 2.42, 16 gives 1.25 and 1 gives 0.08.
    QTest::newRow("SAS 31 of VCC") << adcOut << 31u << 1u << "1.00*VCC V";
    QTest::newRow("SAS 31 in volts") << adcOut << 31u << 0u << "2.42V";
    QTest::newRow("SAS 16 of VCC") << int(ExpertReadOut::SasDacIn) << 16u << 1u << "0.52*VCC V";
    QTest::newRow("SAS 16 in volts") << int(ExpertReadOut::SasHighBound) << 16u << 0u << "1.25V";
    QTest::newRow("SAS 1 in volts") << int(ExpertReadOut::SasLowBound) << 1u << 0u << "0.08V";
    QTest::newRow("SAS 0 of VCC") << int(ExpertReadOut::SasLowBound) << 0u << 1u << "0.00*VCC V";

    // Time constants: the second value is Fx in kHz, so cycles / Fx are milliseconds.
    // 2^11 x 64 = 131072 cycles at 32 MHz are 4.096 ms; (2^10 + 1) x 64 = 65600 are 2.05 ms.
    const int adcTc = int(ExpertReadOut::SasAdcTimeConstant);
    const int bandTc = int(ExpertReadOut::SasBandTimeConstant);
    // 131072 / 32000 = 4.096 is shown as "4.10", and 65600 / 32000 = 2.05. At code 0 both kinds
    // come to 128 cycles, and 128 / 1 kHz gives "128.00 ms".
    QTest::newRow("ADC TC 10 at 32 MHz") << adcTc << 10u << 32000u << "4.10 ms";
    QTest::newRow("band TC 10 at 32 MHz") << bandTc << 10u << 32000u << "2.05 ms";
    QTest::newRow("ADC TC 0 at 1 kHz") << adcTc << 0u << 1u << "128.00 ms";
    QTest::newRow("band TC 0 at 1 kHz") << bandTc << 0u << 1u << "128.00 ms";
    // At code 31 the ADC count is 2^32 × 64 = 2^38 cycles, more than a 32-bit integer holds; 2^38
    // / 32000 = 8589934.592 is shown as "8589934.59".
    QTest::newRow("ADC TC 31 at 32 MHz") << adcTc << 31u << 32000u << "8589934.59 ms";
    QTest::newRow("band TC 31 at 65535 kHz") << bandTc << 31u << 65535u << "2097184.00 ms";
    // With Fx = 0 the division gives infinity, which must come out as "inf" before the unit.
    QTest::newRow("ADC TC without Fx") << adcTc << 10u << 0u << "inf ms";
    QTest::newRow("band TC without Fx") << bandTc << 0u << 0u << "inf ms";
}

void tst_channelrules::expertTexts()
{
    QFETCH(int, kind);
    QFETCH(uint, code);
    QFETCH(uint, second);
    QFETCH(QString, text);
    QCOMPARE(expertReadOutText(ExpertReadOut(kind), code, second), text);
}

// The read-outs keep "." as decimal point and no group separators whatever the user's locale,
// with the unit appended as given.
void tst_channelrules::textsIgnoreTheLocale()
{
    // A default-constructed QLocale is a copy of the current default, so it can be put back
    // afterwards.
    const QLocale before;
    // German uses a comma as decimal point and a dot as group separator, so locale-aware
    // formatting would turn "58.5pF" into "58,5pF" and break the expected texts.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList texts{lnaCurrentText(0, 250), loopCapacitorText(2), sasVoltageText(31, 0),
                            sasAdcTimeConstantText(31, 32000), bandwidthText(0)};
    // The locale is restored before QCOMPARE because a failing QCOMPARE returns from the slot,
    // which would leave German as the default for the slots that follow.
    QLocale::setDefault(before);
    QCOMPARE(texts, (QStringList{QString::fromUtf8("250\u00b5A"), "58.5pF", "2.42V",
                                 "8589934.59 ms", "8.9 MHz"}));
}

// The APPLESS variant builds main without a QApplication, since the functions checked here create
// no widgets.
QTEST_APPLESS_MAIN(tst_channelrules)
#include "tst_channelrules.moc"
