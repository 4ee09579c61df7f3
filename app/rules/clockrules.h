#ifndef APP_RULES_CLOCKRULES_H
#define APP_RULES_CLOCKRULES_H

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

// What the clock, sampling-input, output-type and temperature rules of the change handler
// compute, as plain functions of field values and control states. The rules that read the
// controls and apply the results live in app/clockbinding.cpp. Frequencies are in kHz.
// Read-out texts are built with the C locale and go through no translation.

// Reads a field's value by its field name ("Fx_ZR7415v2"), as mapshow::getPartValue does.
using FieldReader = std::function<uint(const QString &fieldName)>;

// Codes of the clock source and output type combo boxes.
enum ClockSource : uint
{
    ClockSourcePllA = 0,
    ClockSourcePllB = 1,
    ClockSourcePllC = 2,
    ClockSourceTcxo = 3, // TCXO pass-through
    ClockSourceExternal = 4,
};
enum ClockOutputType : uint
{
    ClockOutputCmos = 0,
    ClockOutputEcl = 1,
    ClockOutputLvds = 2,
    ClockOutputHighZ = 3, // high resistance state
};

constexpr int ClockAmplitudeItems = 4;
constexpr int ClockDcItems = 4;
constexpr uint MinClockDivider = 4;       // the C-divider is never taken below this
constexpr uint EclHighSetFromKhz = 50000; // clocks from here on use the high-frequency set

// What the amplitude combo box is to show.
struct ClockAmplitudeChange
{
    std::optional<bool> enabled; // nothing: the enabled state stays as it is
    QStringList items;           // the four item texts; empty: the items stay as they are
};

// Reads the source, the TCXO frequency and the output type, in that order, and for an ECL
// output fed by a PLL also that PLL's local-oscillator frequency and the C-divider. Nothing
// else is read: each read may re-enter the change handler (a spin box above its field's range
// is clamped), so the reads are exactly those the settings need. A code without a meaning
// (a source of 5 to 7 read from a file) leaves the items as they are.
ClockAmplitudeChange clockAmplitudeChange(const FieldReader &read);

// The PLL clock: the local-oscillator frequency divided by the C-divider in unsigned integers,
// remainder dropped; a divider below MinClockDivider counts as MinClockDivider, so 0 cannot
// divide.
uint pllClockKhz(uint loKhz, uint divider);
// ECL levels for a clock frequency: the low-frequency set below EclHighSetFromKhz.
QStringList eclAmplitudeItems(uint clockKhz);
QStringList lvdsAmplitudeItems();
QStringList externalAmplitudeItems();

// The C-divider is used by the PLL sources only.
bool dividerUsed(uint source);
// The amplitude combo box after a change of the source, by the output type combo box's current
// index (-1 when it has no current item): ECL and LVDS both have an amplitude.
bool amplitudeUsedBySource(int outputTypeIndex);

// Enables of the clock output controls by the output type.
struct ClockOutputEnables
{
    bool amplitude = false; // ECL only: LVDS gets it back from the source's rules
    bool cmosLevel = false; // CMOS only
    bool dcLevel = false;   // ECL only
};
ClockOutputEnables clockOutputEnables(uint outputType);

// The amplitude in mV that an amplitude item text states ("600 mV", "~350mV"): every "mV", then
// every "~" removed, the rest read as a decimal integer, blanks around it allowed; 0 for a text
// that is no integer (the form's "1" to "4" read as themselves).
int amplitudeMillivolts(const QString &itemText);
// DC level item (0 to 3) for the amplitude text: 1.8, 1.95, 2.7 or 2.85 V lowered by a quarter
// of the amplitude, two decimals, "V" without a blank ("1.65V"). An item outside 0 to 3 gives
// an empty text.
QString clockDcItemText(int item, const QString &amplitudeText);

// IFA gain of channels A to C by a 10-bit gain code: in percent only with automatic gain
// control and the 2-bit ADC output, otherwise in dB; one decimal, no blank before the unit
// ("2.3%", "1.7dB"). Indexes are the combo boxes' current indexes (-1: no current item).
bool ifaGainInPercent(int gainModeIndex, int outputIndex);
QString ifaGainText(uint code, bool percent);

// Channel D AGC level by an 8-bit code: in percent of full scale (code x 0.390625, one decimal,
// "%") with the 2-bit ADC output, else the level in mV from chdAgcLevelMv with no decimals and
// " mV"; "n/a" for a code the table has no value for (227 and up). Codes beyond the table give
// "n/a" too.
QString agcLevelText(uint code, bool percent);

// Temperature by the 10-bit sensor code: 506.0 - 0.755 x code, worked out in double precision
// and then held in single precision, which every comparison and the number use (code 570 shows
// 75.7, not the 75.6 of the double).
float temperatureOfCode(uint code);
// "not valid" below -60, "-50С ATTN" below -40, the temperature with one decimal and " °C" below
// 100, "+110С ATTN" below 125, " overheat" from 125; the С of the ATTN texts is Cyrillic.
QString temperatureText(float celsius);

#endif
