/*
 * Data-driven Qt tests for the clock rules. clockAmplitudeChange gets form values only through a
 * FieldReader callback; FakeFields supplies that callback from a name-to-value map and logs each
 * name asked for, so the tests check both the resulting enabled state and items and which fields
 * were read, in which order. The other slots test pure functions: the PLL clock quotient, which
 * source and output type enable which controls, the DC items derived from an amplitude text, the
 * IF gain and AGC level texts, and the temperature conversion with its text bands.
 */
#include <cmath>

#include <QtTest>
#include <QMap>

#include "clockrules.h"

namespace {

// Expected item sets: for ECL the low or high set is chosen by the clock against 50000,
// ExternalSet belongs to source 4, and LVDS gives LvdsSet for any source.
const QStringList LowSet = {"470 mV", "600 mV", "890 mV", "1020 mV"};
const QStringList HighSet = {"420 mV", "550 mV", "690 mV", "770 mV"};
const QStringList LvdsSet = {"290 mV", "450 mV", "600 mV", "750 mV"};
const QStringList ExternalSet = {"~350mV", "~460mV", "~670mV", "~765mV"};

// Field values by field name; records the order of the reads.
struct FakeFields
{
    // Names absent from the map read as 0, because QMap::value returns a default-constructed uint.
    QMap<QString, uint> values;
    QStringList reads;

    // The lambda captures this, so the FakeFields must outlive every use of the returned reader
    // and must not be moved meanwhile.
    FieldReader reader()
    {
        return [this](const QString &name) {
            reads << name;
            return values.value(name);
        };
    }
};

} // namespace

class tst_clockrules : public QObject
{
    Q_OBJECT

private slots:
    void amplitudeItems_data();
    void amplitudeItems();
    void amplitudeReadsOnlyWhatItUses_data();
    void amplitudeReadsOnlyWhatItUses();
    void pllClock_data();
    void pllClock();
    void clockEnables();
    void dcItems_data();
    void dcItems();
    void ifaGain_data();
    void ifaGain();
    void agcLevel_data();
    void agcLevel();
    void temperatureOfCodes_data();
    void temperatureOfCodes();
    void temperatureBoundaries_data();
    void temperatureBoundaries();
    void untranslatedLetters();
};

void tst_clockrules::amplitudeItems_data()
{
    QTest::addColumn<uint>("outputType");
    QTest::addColumn<uint>("source");
    QTest::addColumn<uint>("fx");
    QTest::addColumn<uint>("loA");
    QTest::addColumn<uint>("loB");
    QTest::addColumn<uint>("loC");
    QTest::addColumn<uint>("divider");
    // -1 means the rule leaves the enabled state unset (empty optional), 0 and 1 mean disabled and
    // enabled.
    QTest::addColumn<int>("enabled"); // -1: left as it is
    QTest::addColumn<QStringList>("items");

    // ECL from a PLL: the quotient of LO and divider picks the set, 50000 kHz is already high.
    QTest::newRow("ECL PLL A just below")
        << 1u << 0u << 0u << 199999u << 0u << 0u << 4u << 1 << LowSet;
    // 200000 / 4 = 50000, the first high quotient; 199999 / 4 = 49999 stays low.
    QTest::newRow("ECL PLL A at 50000")
        << 1u << 0u << 0u << 200000u << 0u << 0u << 4u << 1 << HighSet;
    QTest::newRow("ECL PLL B uses ChB")
        << 1u << 1u << 0u << 0u << 500000u << 0u << 10u << 1 << HighSet;
    // 499995 / 10 = 49999.5 floors to 49999, so the low set.
    QTest::newRow("ECL PLL B quotient floored")
        << 1u << 1u << 0u << 0u << 499995u << 0u << 10u << 1 << LowSet;
    // With source 1 only ChB counts: the large ChA and ChC values do not lift 499999 / 10 = 49999
    // into the high set.
    QTest::newRow("ECL PLL B just below")
        << 1u << 1u << 0u << 999999u << 499999u << 999999u << 10u << 1 << LowSet;
    // Dividers below 4 are raised to 4: with divider 3 taken literally, 199999 / 3 would be high,
    // but the row expects low.
    QTest::newRow("ECL PLL C divider 0 counts as 4")
        << 1u << 2u << 0u << 0u << 0u << 200000u << 0u << 1 << HighSet;
    QTest::newRow("ECL PLL C divider 3 counts as 4")
        << 1u << 2u << 0u << 0u << 0u << 199999u << 3u << 1 << LowSet;
    // Fx does not matter for a PLL source; for TCXO (source 3) Fx alone picks the set and the LO
    // values are ignored.
    QTest::newRow("ECL PLL A Fx ignored")
        << 1u << 0u << 65535u << 100u << 0u << 0u << 4u << 1 << LowSet;
    QTest::newRow("ECL TCXO 49999")
        << 1u << 3u << 49999u << 999999u << 0u << 0u << 4u << 1 << LowSet;
    QTest::newRow("ECL TCXO 50000") << 1u << 3u << 50000u << 0u << 0u << 0u << 4u << 1 << HighSet;
    QTest::newRow("ECL external") << 1u << 4u << 0u << 0u << 0u << 0u << 4u << 1 << ExternalSet;
    // Sources 5 and 7 keep the amplitude enabled but give no items.
    QTest::newRow("ECL unknown source 5")
        << 1u << 5u << 0u << 0u << 0u << 0u << 4u << 1 << QStringList();
    QTest::newRow("ECL unknown source 7")
        << 1u << 7u << 60000u << 0u << 0u << 0u << 4u << 1 << QStringList();
    QTest::newRow("LVDS PLL A") << 2u << 0u << 0u << 100u << 0u << 0u << 4u << 1 << LvdsSet;
    QTest::newRow("LVDS TCXO high") << 2u << 3u << 60000u << 0u << 0u << 0u << 4u << 1 << LvdsSet;
    QTest::newRow("LVDS unknown source") << 2u << 6u << 0u << 0u << 0u << 0u << 4u << 1 << LvdsSet;
    // CMOS and high resistance disable the amplitude and clear the items whatever the source and
    // clock.
    QTest::newRow("CMOS") << 0u << 3u << 60000u << 0u << 0u << 0u << 4u << 0 << QStringList();
    QTest::newRow("high resistance")
        << 3u << 0u << 0u << 200000u << 0u << 0u << 4u << 0 << QStringList();
    // Output type 4 leaves the enabled state unset and still yields an empty item list.
    QTest::newRow("output type beyond the field")
        << 4u << 3u << 60000u << 0u << 0u << 0u << 4u << -1 << QStringList();
}

void tst_clockrules::amplitudeItems()
{
    QFETCH(uint, outputType);
    QFETCH(uint, source);
    QFETCH(uint, fx);
    QFETCH(uint, loA);
    QFETCH(uint, loB);
    QFETCH(uint, loC);
    QFETCH(uint, divider);
    QFETCH(int, enabled);
    QFETCH(QStringList, items);

    FakeFields fields;
    fields.values = {{"CLK_OUT_TP_ZR7415v2", outputType},
                     {"CLK_SOURCE_ZR7415v2", source},
                     {"Fx_ZR7415v2", fx},
                     {"ChA_Flo_ZR7415v2", loA},
                     {"ChB_Flo_ZR7415v2", loB},
                     {"ChC_Flo_ZR7415v2", loC},
                     {"PLL_CDiv_ZR7415v2", divider}};
    const ClockAmplitudeChange change = clockAmplitudeChange(fields.reader());
    // The optional must be set exactly when the row gives 0 or 1.
    QCOMPARE(change.enabled.has_value(), enabled >= 0);
    if (change.enabled)
        QCOMPARE(*change.enabled, enabled == 1);
    QCOMPARE(change.items, items);
}

// A read may clamp a spin box and re-enter the change handler: the rule reads the source,
// Fx and the output type first, then only the PLL's own LO and the divider.
void tst_clockrules::amplitudeReadsOnlyWhatItUses_data()
{
    QTest::addColumn<uint>("outputType");
    QTest::addColumn<uint>("source");
    QTest::addColumn<QStringList>("reads");

    // These three reads come first in this order for every row, and TCXO, external, LVDS and CMOS
    // stop there, even with a PLL source.
    const QStringList first = {"CLK_SOURCE_ZR7415v2", "Fx_ZR7415v2", "CLK_OUT_TP_ZR7415v2"};
    QTest::newRow("ECL PLL A") << 1u << 0u
                               << first + QStringList{"ChA_Flo_ZR7415v2", "PLL_CDiv_ZR7415v2"};
    QTest::newRow("ECL PLL C") << 1u << 2u
                               << first + QStringList{"ChC_Flo_ZR7415v2", "PLL_CDiv_ZR7415v2"};
    QTest::newRow("ECL TCXO") << 1u << 3u << first;
    QTest::newRow("ECL external") << 1u << 4u << first;
    QTest::newRow("LVDS PLL B") << 2u << 1u << first;
    QTest::newRow("CMOS PLL A") << 0u << 0u << first;
}

void tst_clockrules::amplitudeReadsOnlyWhatItUses()
{
    QFETCH(uint, outputType);
    QFETCH(uint, source);
    QFETCH(QStringList, reads);
    FakeFields fields;
    // Only two fields are set; others read as 0, which does not matter here since only the read
    // log is compared.
    fields.values = {{"CLK_OUT_TP_ZR7415v2", outputType}, {"CLK_SOURCE_ZR7415v2", source}};
    clockAmplitudeChange(fields.reader());
    QCOMPARE(fields.reads, reads);
}

void tst_clockrules::pllClock_data()
{
    QTest::addColumn<uint>("lo");
    QTest::addColumn<uint>("divider");
    QTest::addColumn<uint>("clock");

    // Dividers 0 and 1 count as 4, so 400 gives 100.
    QTest::newRow("divider 0") << 400u << 0u << 100u;
    QTest::newRow("divider 1") << 400u << 1u << 100u;
    // The quotient floors: 403 / 4 = 100 and 404 / 5 = 80.
    QTest::newRow("divider 4") << 403u << 4u << 100u;
    QTest::newRow("divider 5 floors") << 404u << 5u << 80u;
    // 8388607 / 255 = 32896.1 floors to 32896.
    QTest::newRow("largest LO, largest divider") << 8388607u << 255u << 32896u;
}

void tst_clockrules::pllClock()
{
    QFETCH(uint, lo);
    QFETCH(uint, divider);
    QFETCH(uint, clock);
    QCOMPARE(pllClockKhz(lo, divider), clock);
}

void tst_clockrules::clockEnables()
{
    // Source: the divider serves the three PLLs only; codes 5 to 7 count as PLL sources.
    const bool divider[8] = {true, true, true, false, false, true, true, true};
    for (uint source = 0; source < 8; ++source)
        QVERIFY2(dividerUsed(source) == divider[source], qPrintable(QString::number(source)));

    // Output type by current index, -1 being a combo box without a current item.
    const bool bySource[6] = {false, false, true, true, false, false};
    for (int index = -1; index < 5; ++index)
        QVERIFY2(amplitudeUsedBySource(index) == bySource[index + 1],
                 qPrintable(QString::number(index)));

    struct Row
    {
        uint type;
        bool amplitude, cmos, dc;
    };
    // Only type 0 enables the CMOS level and only type 1 enables the amplitude and the DC level;
    // types 2 and 3 enable none of the three.
    const Row rows[] = {{0, false, true, false},
                        {1, true, false, true},
                        {2, false, false, false},
                        {3, false, false, false}};
    for (const Row &row : rows) {
        const ClockOutputEnables e = clockOutputEnables(row.type);
        QVERIFY2(e.amplitude == row.amplitude && e.cmosLevel == row.cmos && e.dcLevel == row.dc,
                 qPrintable(QString("output type %1").arg(row.type)));
    }
}

void tst_clockrules::dcItems_data()
{
    QTest::addColumn<QString>("amplitude");
    QTest::addColumn<int>("millivolts");
    QTest::addColumn<QStringList>("items");

    // Each item is a base of 1.80, 1.95, 2.70 or 2.85 V minus a quarter of the amplitude: 600 mV
    // takes 0.15 V off, so 1.65 V first; 290 / 4 = 72.5 mV gives 1.7275, shown as 1.73.
    QTest::newRow("600 mV") << "600 mV" << 600 << QStringList{"1.65V", "1.80V", "2.55V", "2.70V"};
    QTest::newRow("290 mV") << "290 mV" << 290 << QStringList{"1.73V", "1.88V", "2.63V", "2.78V"};
    QTest::newRow("external ~670mV")
        << "~670mV" << 670 << QStringList{"1.63V", "1.78V", "2.53V", "2.68V"};
    QTest::newRow("blanks around")
        << "  750 mV " << 750 << QStringList{"1.61V", "1.76V", "2.51V", "2.66V"};
    // A bare number parses too, and 4 mV only takes 0.001 V off, so the texts match the 0 mV base.
    QTest::newRow("form text 4") << "4" << 4 << QStringList{"1.80V", "1.95V", "2.70V", "2.85V"};
    // Empty, non-numeric, decimal and upper-case-unit texts all parse to 0, so they yield the
    // unshifted base items.
    QTest::newRow("empty (no current item)")
        << "" << 0 << QStringList{"1.80V", "1.95V", "2.70V", "2.85V"};
    QTest::newRow("not a number") << "high" << 0 << QStringList{"1.80V", "1.95V", "2.70V", "2.85V"};
    QTest::newRow("decimal point")
        << "600.5 mV" << 0 << QStringList{"1.80V", "1.95V", "2.70V", "2.85V"};
    QTest::newRow("unit in other case stays")
        << "600 MV" << 0 << QStringList{"1.80V", "1.95V", "2.70V", "2.85V"};
}

void tst_clockrules::dcItems()
{
    QFETCH(QString, amplitude);
    QFETCH(int, millivolts);
    QFETCH(QStringList, items);
    QCOMPARE(amplitudeMillivolts(amplitude), millivolts);
    QStringList made;
    for (int i = 0; i < ClockDcItems; ++i)
        made << clockDcItemText(i, amplitude);
    QCOMPARE(made, items);
    // Indices outside 0 to ClockDcItems - 1 give an empty text.
    QVERIFY(clockDcItemText(-1, amplitude).isEmpty());
    QVERIFY(clockDcItemText(ClockDcItems, amplitude).isEmpty());
}

void tst_clockrules::ifaGain_data()
{
    QTest::addColumn<int>("gainMode");
    QTest::addColumn<int>("output");
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("text");

    // 24 x 0.09375 = 2.25, halves up: 2.3.
    QTest::newRow("auto, ADC: percent") << 1 << 1 << 24u << "2.3%";
    // Percent is used only when gain mode and output are both 1; any other index, including -1 for
    // no current item, gives dB.
    QTest::newRow("auto, ADC: code 0") << 1 << 1 << 0u << "0.0%";
    QTest::newRow("manual, ADC: dB") << 0 << 1 << 0u << "1.7dB";
    QTest::newRow("auto, analog: dB") << 1 << 0 << 0u << "1.7dB";
    QTest::newRow("manual, analog: dB") << 0 << 0 << 31u << "1.4dB";
    QTest::newRow("mode without item: dB") << -1 << 1 << 0u << "1.7dB";
    QTest::newRow("output without item: dB") << 1 << -1 << 0u << "1.7dB";
    // Code 1024 is beyond the table, so "n/a" is expected even in percent mode.
    QTest::newRow("code beyond the table") << 1 << 1 << 1024u << "n/a";
}

void tst_clockrules::ifaGain()
{
    QFETCH(int, gainMode);
    QFETCH(int, output);
    QFETCH(uint, code);
    QFETCH(QString, text);
    QCOMPARE(ifaGainText(code, ifaGainInPercent(gainMode, output)), text);
}

void tst_clockrules::agcLevel_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("text");

    // In mV the table runs from code 0 to 226; codes 227 to 255 have no value and give "n/a".
    QTest::newRow("mV code 0") << 0u << false << "0 mV";
    QTest::newRow("mV code 1") << 1u << false << "5 mV";
    QTest::newRow("mV last value") << 226u << false << "601 mV";
    QTest::newRow("mV first missing") << 227u << false << "n/a";
    QTest::newRow("mV last code") << 255u << false << "n/a";
    QTest::newRow("mV beyond the field") << 256u << false << "n/a";
    QTest::newRow("percent code 0") << 0u << true << "0.0%";
    // 227 x 0.390625 = 88.671875; 255 x 0.390625 = 99.609375.
    QTest::newRow("percent where mV has none") << 227u << true << "88.7%";
    QTest::newRow("percent last code") << 255u << true << "99.6%";
    // Percent is code x 100 / 256 for every code, so 128 gives exactly 50.0.
    QTest::newRow("percent code 128") << 128u << true << "50.0%";
}

void tst_clockrules::agcLevel()
{
    QFETCH(uint, code);
    QFETCH(bool, percent);
    QFETCH(QString, text);
    QCOMPARE(agcLevelText(code, percent), text);
}

void tst_clockrules::temperatureOfCodes_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("text");

    // Celsius is 506 - 0.755 x code: 600 gives 506 - 453 = 53.0; the comments on the right give
    // the exact values.
    QTest::newRow("0") << 0u << " overheat";
    QTest::newRow("504") << 504u << " overheat";  // 125.48
    QTest::newRow("505") << 505u << "+110С ATTN"; // 124.725
    QTest::newRow("537") << 537u << "+110С ATTN"; // 100.565
    QTest::newRow("538") << 538u << "99.8 °C";    // 99.81
    QTest::newRow("600") << 600u << "53.0 °C";
    // The bands are: below -60 "not valid", -60 up to -40 "-50С ATTN", -40 up to 100 a one-decimal
    // value, 100 up to 125 "+110С ATTN", and 125 or more " overheat".
    QTest::newRow("723") << 723u << "-39.9 °C";  // -39.865
    QTest::newRow("724") << 724u << "-50С ATTN"; // -40.62
    QTest::newRow("749") << 749u << "-50С ATTN"; // -59.495
    QTest::newRow("750") << 750u << "not valid"; // -60.25
    QTest::newRow("1023") << 1023u << "not valid";
    // Halfway values in decimal: the double lies on one side of the half, its float on the
    // other, and the float is what shows (75.65 is 75.6499... as a double, 75.6500015 as a float).
    QTest::newRow("570 float rounds up") << 570u << "75.7 °C";
    QTest::newRow("590 float rounds down") << 590u << "60.5 °C";
    QTest::newRow("610 float rounds up") << 610u << "45.5 °C";
    QTest::newRow("670 float rounds up") << 670u << "0.2 °C";
    QTest::newRow("690 float rounds toward 0") << 690u << "-14.9 °C";
}

void tst_clockrules::temperatureOfCodes()
{
    QFETCH(uint, code);
    QFETCH(QString, text);
    QCOMPARE(temperatureText(temperatureOfCode(code)), text);
}

void tst_clockrules::temperatureBoundaries_data()
{
    QTest::addColumn<float>("celsius");
    QTest::addColumn<QString>("text");

    // std::nextafter toward -1000 yields the largest float below t, the nearest value under each
    // band edge.
    const auto below = [](float t) { return std::nextafter(t, -1000.0f); };
    QTest::newRow("below -60") << below(-60.0f) << "not valid";
    QTest::newRow("-60") << -60.0f << "-50С ATTN";
    QTest::newRow("below -40") << below(-40.0f) << "-50С ATTN";
    QTest::newRow("-40") << -40.0f << "-40.0 °C";
    // The float just below 100 stays in the numeric band but rounds to one decimal as 100.0.
    QTest::newRow("below 100 rounds to 100.0") << below(100.0f) << "100.0 °C";
    QTest::newRow("100") << 100.0f << "+110С ATTN";
    QTest::newRow("below 125") << below(125.0f) << "+110С ATTN";
    QTest::newRow("125") << 125.0f << " overheat";
    QTest::newRow("0") << 0.0f << "0.0 °C";
}

void tst_clockrules::temperatureBoundaries()
{
    QFETCH(float, celsius);
    QFETCH(QString, text);
    QCOMPARE(temperatureText(celsius), text);
}

// The ATTN texts carry the Cyrillic Es, the degree text a Latin C after U+00B0.
void tst_clockrules::untranslatedLetters()
{
    // -50 and 110 fall in the two ATTN bands; index 3 or 4 is the letter right after the digits,
    // and the sizes pin the whole texts to 9 and 10 characters.
    const QString low = temperatureText(-50.0f);
    const QString high = temperatureText(110.0f);
    const QString normal = temperatureText(20.0f);
    QCOMPARE(low.at(3).unicode(), ushort(0x0421));
    QCOMPARE(high.at(4).unicode(), ushort(0x0421));
    QCOMPARE(normal.right(3), QString(QChar(' ')) + QChar(0x00b0) + QChar('C'));
    QCOMPARE(low.size(), 9);
    QCOMPARE(high.size(), 10);
}

// Generates main() without a QApplication, which the pure rule functions and FakeFields do not
// need.
QTEST_APPLESS_MAIN(tst_clockrules)
#include "tst_clockrules.moc"
