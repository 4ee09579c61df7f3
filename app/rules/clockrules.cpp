/*
 * Works out the clock output controls and the IFA gain, AGC level and temperature read-outs of the
 * change handler from field values. clockAmplitudeChange reads fields through the FieldReader only
 * as the chosen path needs them. It then picks the ECL, LVDS or external amplitude set.
 * amplitudeMillivolts reads a chosen amplitude text back into mV, and clockDcItemText lowers the
 * DC level bases by a quarter of that value.
 */
#include "clockrules.h"

#include <array>

#include "readouttables.h"
#include "readouttexts.h"

namespace {

const QString SourceField = QStringLiteral("CLK_SOURCE_ZR7415v2");
const QString TcxoField = QStringLiteral("Fx_ZR7415v2");
const QString OutputTypeField = QStringLiteral("CLK_OUT_TP_ZR7415v2");
const QString DividerField = QStringLiteral("PLL_CDiv_ZR7415v2");

// Local-oscillator field of PLL A, B and C, by source code.
const std::array<QString, 3> pllLoFields = {
    QStringLiteral("ChA_Flo_ZR7415v2"),
    QStringLiteral("ChB_Flo_ZR7415v2"),
    QStringLiteral("ChC_Flo_ZR7415v2"),
};

// DC levels in V before the amplitude lowers them, by DC level item.
constexpr std::array<double, ClockDcItems> dcLevelBaseV = {1.8, 1.95, 2.7, 2.85};
// A quarter of the amplitude in volts: 600 mV lowers a level by 0.15 V.
constexpr double DcLevelVPerAmplitudeMv = 0.00025;

// 128 gives 50.0 %, 255 gives 99.6 %.
constexpr double AgcPercentPerCode = 0.390625; // 100 % over 256 codes

} // namespace

ClockAmplitudeChange clockAmplitudeChange(const FieldReader &read)
{
    const uint source = read(SourceField);
    const uint tcxoKhz = read(TcxoField);
    const uint outputType = read(OutputTypeField);

    ClockAmplitudeChange change;
    // CMOS and high-Z only disable and keep the items. An unknown output type leaves both the
    // enabled state and the items untouched.
    switch (outputType) {
    case ClockOutputCmos:
    case ClockOutputHighZ:
        change.enabled = false;
        break;
    case ClockOutputLvds:
        change.enabled = true;
        change.items = lvdsAmplitudeItems();
        break;
    case ClockOutputEcl:
        change.enabled = true;
        // Only PLL sources read their LO field and the divider, so the reads stay those listed in
        // the header. A source of 5 to 7 enables the box but sends no items.
        if (source < pllLoFields.size()) {
            const uint loKhz = read(pllLoFields[source]);
            // An LO of 200000 kHz with a divider of 2 counts as 4 and gives 50000 kHz, so the
            // high-frequency set applies.
            change.items = eclAmplitudeItems(pllClockKhz(loKhz, read(DividerField)));
        } else if (source == ClockSourceTcxo) {
            change.items = eclAmplitudeItems(tcxoKhz);
        } else if (source == ClockSourceExternal) {
            change.items = externalAmplitudeItems();
        }
        break;
    default:
        break;
    }
    return change;
}

uint pllClockKhz(uint loKhz, uint divider)
{
    // A divider of 0 to 3 divides by 4; 10 divides by 10.
    return loKhz / (divider < MinClockDivider ? MinClockDivider : divider);
}

QStringList eclAmplitudeItems(uint clockKhz)
{
    // 49999 kHz still takes the low-frequency set.
    if (clockKhz < EclHighSetFromKhz)
        return {QStringLiteral("470 mV"), QStringLiteral("600 mV"), QStringLiteral("890 mV"),
                QStringLiteral("1020 mV")};
    return {QStringLiteral("420 mV"), QStringLiteral("550 mV"), QStringLiteral("690 mV"),
            QStringLiteral("770 mV")};
}

QStringList lvdsAmplitudeItems()
{
    return {QStringLiteral("290 mV"), QStringLiteral("450 mV"), QStringLiteral("600 mV"),
            QStringLiteral("750 mV")};
}

QStringList externalAmplitudeItems()
{
    // Approximate levels: the external clock's own swing is not known. No blanks, unlike the
    // other sets.
    QStringList items;
    for (int mv : {350, 460, 670, 765})
        items << QLatin1Char('~') + QString::number(double(mv), 'g', 6) + QLatin1String("mV");
    return items;
}

bool dividerUsed(uint source)
{
    // Every other code, including 5 to 7, counts as a PLL source.
    return source != ClockSourceTcxo && source != ClockSourceExternal;
}

bool amplitudeUsedBySource(int outputTypeIndex)
{
    return outputTypeIndex == int(ClockOutputEcl) || outputTypeIndex == int(ClockOutputLvds);
}

ClockOutputEnables clockOutputEnables(uint outputType)
{
    ClockOutputEnables enables;
    // LVDS is left disabled here; amplitudeUsedBySource enables it again after a source change.
    enables.amplitude = outputType == ClockOutputEcl;
    enables.cmosLevel = outputType == ClockOutputCmos;
    enables.dcLevel = outputType == ClockOutputEcl;
    return enables;
}

int amplitudeMillivolts(const QString &itemText)
{
    QString rest = itemText;
    // "~350mV" becomes "350", and "600 mV" becomes "600 " before toInt.
    rest.remove(QLatin1String("mV"));
    rest.remove(QLatin1Char('~'));
    bool ok = false;
    const int mv = rest.toInt(&ok, 10);
    return ok ? mv : 0;
}

QString clockDcItemText(int item, const QString &amplitudeText)
{
    // Guards the index into dcLevelBaseV.
    if (item < 0 || item >= ClockDcItems)
        return QString();
    // Item 3 with "600 mV" gives 2.85 - 0.15, shown as "2.70V".
    const double volts = dcLevelBaseV[std::size_t(item)]
                         - amplitudeMillivolts(amplitudeText) * DcLevelVPerAmplitudeMv;
    return QString::number(volts, 'f', 2) + QLatin1Char('V');
}

bool ifaGainInPercent(int gainModeIndex, int outputIndex)
{
    // Both indexes must be exactly 1; -1 for either one gives dB.
    return gainModeIndex == 1 && outputIndex == 1; // "auto" with the "2-bit ADC" output
}

QString ifaGainText(uint code, bool percent)
{
    // Codes 1024 and up are beyond both tables and show NotAvailableText.
    const std::optional<double> gain = tableEntry(percent ? ifaGainPercent : ifaGainDb, code);
    if (!gain)
        return QString::fromLatin1(NotAvailableText);
    return QString::number(*gain, 'f', 1) + (percent ? QLatin1String("%") : QLatin1String("dB"));
}

QString agcLevelText(uint code, bool percent)
{
    if (percent)
        return QString::number(code * AgcPercentPerCode, 'f', 1) + QLatin1Char('%');
    // The entry, not its text, tells a missing value: a level such as -12 mV would read as one.
    const std::optional<double> level = tableEntry(chdAgcLevelMv, code);
    if (!level || !hasTableValue(*level))
        return QString::fromLatin1(NotAvailableText);
    return QString::number(*level, 'f', 0) + QLatin1String(" mV");
}

float temperatureOfCode(uint code)
{
    // Code 0 gives 506.0, and code 700 gives -22.5.
    return float(506.0 - 0.755 * code);
}

QString temperatureText(float celsius)
{
    // Bounds are tested in rising order, so each one is exclusive: exactly -60 shows the low ATTN
    // text, and exactly 100 shows the high one.
    if (celsius < -60)
        return QStringLiteral("not valid");
    if (celsius < -40)
        return QString::fromUtf8("-50\u0421 ATTN"); // the read-out's Es is Cyrillic (U+0421)
    if (celsius < 100)
        return QString::number(double(celsius), 'f', 1) + QString::fromUtf8(" \u00b0C");
    if (celsius < 125)
        return QString::fromUtf8("+110\u0421 ATTN");
    return QStringLiteral(" overheat");
}
