/*
 * Builds the field keys and control object names of channels A to C from channel A's bit
 * positions. It also computes the enable steps of the LNA, sideband, divider and gain interlocks,
 * and turns field codes into read-out texts. Every name starts from channelField, which joins the
 * channel letter, base name and map name. Main and expert control names differ only in the bits
 * added per channel. expertFields gives each formula read-out its spin box position, and a caller
 * asks expertSecondField for the extra field a kind needs before handing both codes to
 * expertReadOutText.
 */
#include "channelrules.h"

#include <cmath>
#include <limits>

#include "readouttexts.h"

namespace {

// The map name ends every field key, and so every control and read-out name built here.
const QString MapName = QStringLiteral("ZR7415v2");

// Single-precision 1/31, the factor of the VCC share; for codes 0 to 31 it gives the texts of
// an exact division.
constexpr float VccShareStep = 1.0f / 31.0f;
// Volts per code step: code 31 gives 2.42 V, code 16 gives 16 × 0.0781 ≈ 1.25 V.
constexpr double VoltStep = 2.42 / 31.0;
constexpr double CyclesPerStep = 64.0;

// Cycles over the TCXO frequency in kHz: milliseconds.
QString timeConstantText(double cycles, uint fxKhz)
{
    // A zero frequency gives infinity instead of dividing by zero, which QString::number prints as
    // "inf".
    const double ms = fxKhz == 0 ? std::numeric_limits<double>::infinity() : cycles / double(fxKhz);
    return QString::number(ms, 'f', 2) + QStringLiteral(" ms");
}

} // namespace

static QString controlName(int channel, const char *base, int firstBit, int width)
{
    // The arg calls fill %1 to %3 in turn, so controlName(1, "LNA_ON", 454, 1) gives
    // "ZR_ChB_LNA_ON_ZR7415v2_454_1".
    return QStringLiteral("ZR_%1_%2_%3").arg(channelField(channel, base)).arg(firstBit).arg(width);
}

// Each entry holds channel A's first bit; expertControl adds 304 bits per channel, so channel C's
// LNA1_CC box starts at 921 + 608 = 1529.
const std::array<ExpertField, ExpertReadOutCount> expertFields = {{
    {"LNA1_CC", 921, 3, ExpertReadOut::Lna1Current},
    {"LNA2_CC", 929, 3, ExpertReadOut::Lna2Current},
    {"PLL_LF_C1", 1003, 5, ExpertReadOut::LoopC1},
    {"PLL_LF_C2", 1011, 5, ExpertReadOut::LoopC2},
    {"PLL_LF_R1", 1017, 5, ExpertReadOut::LoopR1},
    {"PLL_SAS_ADC_OUT", 1059, 5, ExpertReadOut::SasAdcOut},
    {"PLL_SAS_ADC_TC", 1083, 5, ExpertReadOut::SasAdcTimeConstant},
    {"PLL_SAS_BAND_TC", 1075, 5, ExpertReadOut::SasBandTimeConstant},
    {"PLL_SAS_DAC_IN", 1043, 5, ExpertReadOut::SasDacIn},
    {"PLL_SAS_HB", 1099, 5, ExpertReadOut::SasHighBound},
    {"PLL_SAS_LB", 1091, 5, ExpertReadOut::SasLowBound},
}};

QString channelPrefix(int channel)
{
    // Channel 0 gives "ChA", channel 2 gives "ChC".
    return QStringLiteral("Ch") + QChar('A' + channel);
}

QString channelField(int channel, const char *base)
{
    return channelPrefix(channel) + '_' + QLatin1String(base) + '_' + MapName;
}

QString mainControl(int channel, const char *base, int firstBitOfA, int width)
{
    // Example: mainControl(2, "LNA_ON", 278, 1) uses bit 278 + 2 × 176 = 630, giving
    // "ZR_ChC_LNA_ON_ZR7415v2_630_1".
    return controlName(channel, base, firstBitOfA + channel * MainChannelStepBits, width);
}

QString expertControl(int channel, const char *base, int firstBitOfA, int width)
{
    return controlName(channel, base, firstBitOfA + channel * ExpertChannelStepBits, width);
}

QString readOutName(int channel, const char *base)
{
    return channelField(channel, base) + QStringLiteral("_Expression");
}

ChannelNames channelNames(int channel)
{
    ChannelNames c;
    c.autoSelect = mainControl(channel, "AAD_LNA_SW", 276, 1);
    c.lnaOn = mainControl(channel, "LNA_ON", 278, 1);
    c.lnaType = mainControl(channel, "LNA_TP", 279, 1);
    // The caption's name has neither map name nor bits: channel B gives "ChB_LNA_TPLabelG".
    c.lnaTypeCaption = channelPrefix(channel) + QStringLiteral("_LNA_TPLabelG");
    c.iBandwidth = mainControl(channel, "LPF_I_BW_ref", 201, 7);
    c.iBandwidthReadOut = readOutName(channel, "LPF_I_BW_ref");
    c.qBandwidth = mainControl(channel, "LPF_Q_BW_ref", 209, 7);
    c.qBandwidthReadOut = readOutName(channel, "LPF_Q_BW_ref");
    c.dsmN = mainControl(channel, "PLL_DSM_N", 180, 12);
    c.rDivider = mainControl(channel, "PLL_RDiv", 171, 5);
    c.gainMode = mainControl(channel, "IFA_GC_MD", 230, 1);
    c.outputType = mainControl(channel, "IFA_OT", 231, 1);
    c.iGain = mainControl(channel, "IFA_I_Gain", 238, 10);
    c.iGainReadOut = readOutName(channel, "IFA_I_Gain");
    c.qGain = mainControl(channel, "IFA_Q_Gain", 254, 10);
    c.qGainReadOut = readOutName(channel, "IFA_Q_Gain");
    return c;
}

QString lnaStateText(uint code)
{
    // Any code at or beyond the list's size shows NotAvailableText instead of reading past the
    // end.
    if (code >= uint(lnaStateNames.size()))
        return QString::fromLatin1(NotAvailableText);
    return lnaStateNames.at(int(code));
}

QString antennaText(uint code)
{
    return code == 0 ? QStringLiteral("not connected") : QStringLiteral("connected ");
}

EnableSteps detectorInterlock(const ChannelNames &c, uint detector, bool autoSelectChecked,
                              bool lnaChecked)
{
    // With automatic selection unchecked only this step is returned, and the LNA controls keep
    // their state.
    EnableSteps steps{{c.autoSelect, detector != 0}};
    if (!autoSelectChecked)
        return steps;
    const bool manual = detector == 0;
    // Example: detector 0 with the LNA checked disables automatic selection and enables the LNA
    // box, type and caption; detector 1 disables all three.
    steps << EnableStep{c.lnaOn, manual} << EnableStep{c.lnaType, manual && lnaChecked}
          << EnableStep{c.lnaTypeCaption, manual && lnaChecked};
    return steps;
}

EnableSteps lnaInterlock(const ChannelNames &c, uint lnaOn, bool autoSelectChecked,
                         bool autoSelectEnabled)
{
    EnableSteps steps{{c.lnaType, lnaOn != 0}, {c.lnaTypeCaption, lnaOn != 0}};
    // Applied in order, these override the first two steps: with the LNA off and automatic
    // selection disabled, the type ends up enabled.
    if (autoSelectChecked)
        steps << EnableStep{c.lnaType, !autoSelectEnabled}
              << EnableStep{c.lnaTypeCaption, !autoSelectEnabled};
    return steps;
}

EnableSteps autoSelectInterlock(const ChannelNames &c, uint autoSelect, bool lnaChecked)
{
    const bool manual = autoSelect == 0;
    return {{c.lnaOn, manual},
            {c.lnaType, manual && lnaChecked},
            {c.lnaTypeCaption, manual && lnaChecked}};
}

EnableSteps sidebandEnables(const ChannelNames &c, uint mode)
{
    // Mode 0 and any code other than 1 or 2 keep both paths enabled.
    const bool iPath = mode != 1; // not "Upper sideband"
    const bool qPath = mode != 2; // not "Lower sideband"
    return {{c.iBandwidth, iPath},
            {c.iBandwidthReadOut, iPath},
            {c.qBandwidth, qPath},
            {c.qBandwidthReadOut, qPath}};
}

EnableSteps dividerEnables(const ChannelNames &c, uint mode)
{
    // Any mode other than 0 disables both dividers.
    const bool integerN = mode == 0;
    return {{c.dsmN, integerN}, {c.rDivider, integerN}};
}

EnableSteps gainEnables(const ChannelNames &c, int gainModeIndex, int outputTypeIndex)
{
    // Signed comparison: gain 1 with output 0 turns the gain controls off; gain 1 with output 1
    // keeps them on; gain -1 keeps them on for every output; output -1 turns them off for gain 0
    // or more.
    const bool manualGain = gainModeIndex <= outputTypeIndex;
    return {{c.iGain, manualGain},
            {c.iGainReadOut, manualGain},
            {c.qGain, manualGain},
            {c.qGainReadOut, manualGain}};
}

QString bandwidthText(uint code)
{
    return tableReadOut(lpfBandwidthMhz, code, 1, QStringLiteral(" MHz"));
}

QString phaseText(uint code)
{
    return tableReadOut(qfShiftDeg, code, 1, QStringLiteral("\u00b0"));
}

QString expertSecondField(int channel, ExpertReadOut kind)
{
    switch (kind) {
    case ExpertReadOut::SasAdcOut:
    case ExpertReadOut::SasDacIn:
    case ExpertReadOut::SasHighBound:
    case ExpertReadOut::SasLowBound:
        return channelField(channel, "PLL_SAS_DAC_FS");
    case ExpertReadOut::SasAdcTimeConstant:
    case ExpertReadOut::SasBandTimeConstant:
        return QStringLiteral("Fx_") + MapName;
    default:
        return QString();
    }
}

QString expertReadOutText(ExpertReadOut kind, uint v, uint second)
{
    // Every enumerator has a case; the return after the switch covers only values outside the
    // enum.
    switch (kind) {
    case ExpertReadOut::Lna1Current:
        return lnaCurrentText(v, 250);
    case ExpertReadOut::Lna2Current:
        return lnaCurrentText(v, 100);
    case ExpertReadOut::LoopC1:
    case ExpertReadOut::LoopC2:
        return loopCapacitorText(v);
    case ExpertReadOut::LoopR1:
        return loopResistorText(v);
    case ExpertReadOut::SasAdcTimeConstant:
        return sasAdcTimeConstantText(v, second);
    case ExpertReadOut::SasBandTimeConstant:
        return sasBandTimeConstantText(v, second);
    case ExpertReadOut::SasAdcOut:
    case ExpertReadOut::SasDacIn:
    case ExpertReadOut::SasHighBound:
    case ExpertReadOut::SasLowBound:
        return sasVoltageText(v, second);
    }
    return QString();
}

QString lnaCurrentText(uint code, int offsetMicroamps)
{
    // Widening to qint64 before multiplying keeps 50 × code out of uint arithmetic; code 3 with
    // offset 250 gives "400µA".
    return QString::number(50 * qint64(code) + offsetMicroamps) + QStringLiteral("\u00b5A");
}

QString loopCapacitorText(uint code)
{
    // Code 0 gives "19.5pF", code 31 gives "624.0pF".
    return QString::number(19.5 * (double(code) + 1.0), 'f', 1) + QStringLiteral("pF");
}

QString loopResistorText(uint code)
{
    // Code 0 gives "2kOhm", code 31 gives "64kOhm".
    return QString::number(2 * qint64(code) + 2) + QStringLiteral("kOhm");
}

QString sasVoltageText(uint code, uint dacFullScale)
{
    // The single-precision step is widened to double first; code 16 gives 16 × 0.0323 ≈ 0.516,
    // printed "0.52*VCC V".
    if (dacFullScale != 0)
        return QString::number(double(code) * double(VccShareStep), 'f', 2)
               + QStringLiteral("*VCC V");
    return QString::number(double(code) * VoltStep, 'f', 2) + QStringLiteral("V");
}

QString sasAdcTimeConstantText(uint code, uint fxKhz)
{
    // Example: code 0 is 2 × 64 = 128 cycles, so at 1000 kHz it shows "0.13 ms".
    return timeConstantText(std::pow(2.0, double(code) + 1.0) * CyclesPerStep, fxKhz);
}

QString sasBandTimeConstantText(uint code, uint fxKhz)
{
    // Example: code 3 is (8 + 1) × 64 = 576 cycles, so at 1000 kHz it shows "0.58 ms".
    return timeConstantText((std::pow(2.0, double(code)) + 1.0) * CyclesPerStep, fxKhz);
}
