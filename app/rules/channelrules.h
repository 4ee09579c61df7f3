#ifndef APP_RULES_CHANNELRULES_H
#define APP_RULES_CHANNELRULES_H

#include <array>

#include <QString>
#include <QVector>

#include "readouttables.h"
#include "readouttexts.h"

// What the rule families of the receive channels A, B and C compute, as plain functions of field
// values and control states. Each family exists once and is told the channel (0 A, 1 B, 2 C);
// the rules that read the controls and apply the results live in app/channelbinding.cpp.
// Read-out texts use the C locale and go through no translation.

constexpr int ChannelCount = 3;
// A field of channel B lies this many bits after the same field of channel A (C twice as far):
// on the main window and in the registers behind the expert pages.
constexpr int MainChannelStepBits = 176;
constexpr int ExpertChannelStepBits = 304;

// A table entry with `decimals` digits and the unit; NotAvailableText for a code beyond the
// table or an entry without a value.
template <std::size_t N>
QString tableReadOut(const std::array<double, N> &table, uint code, int decimals,
                     const QString &unit)
{
    const std::optional<double> entry = tableEntry(table, code);
    if (!entry || !hasTableValue(*entry))
        return QString::fromLatin1(NotAvailableText);
    return QString::number(*entry, 'f', decimals) + unit;
}

// One enable effect: the main-window control of that object name gets that state.
struct EnableStep
{
    QString objectName;
    bool enabled;
    bool operator==(const EnableStep &other) const
    {
        return objectName == other.objectName && enabled == other.enabled;
    }
};
using EnableSteps = QVector<EnableStep>;

// "ChB", the prefix of every field of the channel.
QString channelPrefix(int channel);
// A field key of the channel: channelField(1, "LNA_ON") is "ChB_LNA_ON_ZR7415v2".
QString channelField(int channel, const char *base);
// A bound control's object name, from channel A's first bit; main window and expert pages.
QString mainControl(int channel, const char *base, int firstBitOfA, int width);
QString expertControl(int channel, const char *base, int firstBitOfA, int width);
// The read-out line edit of a field: "ChB_LPF_I_BW_ref_ZR7415v2_Expression".
QString readOutName(int channel, const char *base);

// Object names of the main-window controls that the channel's interlocks switch and read.
struct ChannelNames
{
    QString autoSelect;     // check box "LNA1/LNA2 autoselection"
    QString lnaOn;          // check box "LNA"
    QString lnaType;        // combo box "LNA type"
    QString lnaTypeCaption; // its caption label
    QString iBandwidth, iBandwidthReadOut, qBandwidth, qBandwidthReadOut;
    QString dsmN, rDivider; // N- and R-divider spin boxes
    QString gainMode;       // combo box "IF GC mode"
    QString outputType;     // combo box "Output data interface"
    QString iGain, iGainReadOut, qGain, qGainReadOut;
};
ChannelNames channelNames(int channel);

// Status texts: the active LNA by its 2-bit state, the antenna connection by its bit.
QString lnaStateText(uint code);
QString antennaText(uint code); // "not connected" for 0, "connected " (trailing blank) else

// LNA switch interlocks, effects in the order they are applied. The check box states are those
// of the moment the rule runs; enabling a control changes none of them.
// After a change of the antenna detector (d): the automatic selection is usable only with the
// detector on; with automatic selection checked the manual LNA controls follow the detector.
EnableSteps detectorInterlock(const ChannelNames &c, uint detector, bool autoSelectChecked,
                              bool lnaChecked);
// After a change of the LNA check box (n): the type follows the LNA; with automatic selection
// checked it then follows whether that check box is disabled, which overrides the first step,
// so a disabled detector leaves the type enabled even with the LNA off.
EnableSteps lnaInterlock(const ChannelNames &c, uint lnaOn, bool autoSelectChecked,
                         bool autoSelectEnabled);
// After a change of the automatic selection (w): the manual controls are usable only without it.
EnableSteps autoSelectInterlock(const ChannelNames &c, uint autoSelect, bool lnaChecked);

// Channel mode: "Upper sideband" (1) has no I path, "Lower sideband" (2) no Q path.
EnableSteps sidebandEnables(const ChannelNames &c, uint mode);
// PLL mode: the N- and R-dividers serve integer-N (0) only.
EnableSteps dividerEnables(const ChannelNames &c, uint mode);
// Gain controls by the current indexes of the gain mode and output type combo boxes (-1: no
// current item), compared as signed numbers: off only for automatic gain with analog output.
EnableSteps gainEnables(const ChannelNames &c, int gainModeIndex, int outputTypeIndex);

// Table read-outs: LPF bandwidth by its 7-bit code ("12.0 MHz"), I/Q phase by its 6-bit code
// ("90.0°"). A code beyond the table shows NotAvailableText.
QString bandwidthText(uint code);
QString phaseText(uint code);

// The eleven formula read-outs of an expert page, in rule order.
enum class ExpertReadOut
{
    Lna1Current,
    Lna2Current,
    LoopC1,
    LoopC2,
    LoopR1,
    SasAdcOut,
    SasAdcTimeConstant,
    SasBandTimeConstant,
    SasDacIn,
    SasHighBound,
    SasLowBound,
};
struct ExpertField
{
    const char *base; // field name without channel and map: "LNA1_CC"
    int firstBitOfA;  // first bit of channel A's spin box
    int width;
    ExpertReadOut kind;
};
constexpr int ExpertReadOutCount = 11;
extern const std::array<ExpertField, ExpertReadOutCount> expertFields;

// The field whose value the read-out needs besides its own code, read when the rule runs: the
// channel's PLL_SAS_DAC_FS for the SAS voltages, "Fx_ZR7415v2" (TCXO in kHz) for the time
// constants, empty for the rest.
QString expertSecondField(int channel, ExpertReadOut kind);
// The read-out of code v; `second` is the value of expertSecondField (ignored without one).
QString expertReadOutText(ExpertReadOut kind, uint v, uint second);

// The formulas, shared with channel D's loop filter.
QString lnaCurrentText(uint code, int offsetMicroamps); // 50 x code + offset, "µA"
QString loopCapacitorText(uint code);                   // 19.5 x (code + 1), one decimal, "pF"
QString loopResistorText(uint code);                    // 2 x code + 2, "kOhm"
// SAS voltage of a 5-bit code: a share of VCC with a non-zero full-scale code ("0.52*VCC V"),
// else in volts of a 2.42 V scale ("1.25V").
QString sasVoltageText(uint code, uint dacFullScale);
// Time constants of the SAS loop in ms: 2^(code + 1) x 64 cycles, or (2^code + 1) x 64, of the
// TCXO at fxKhz. An fxKhz of 0 shows the infinite value ("inf ms") without dividing.
QString sasAdcTimeConstantText(uint code, uint fxKhz);
QString sasBandTimeConstantText(uint code, uint fxKhz);

#endif
