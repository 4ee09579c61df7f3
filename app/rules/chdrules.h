#ifndef APP_RULES_CHDRULES_H
#define APP_RULES_CHDRULES_H

#include <QString>

#include "channelrules.h"

// What the channel D rules compute, as plain functions of field values. The rules that read the
// controls and apply the results live in app/chdbinding.cpp. Frequencies are in kHz; read-out texts
// use the C locale and go through no translation. A code beyond its table shows
// NotAvailableText, so no read-out reads past a table.

// Band of the channel D LO frequency. Thresholds are strict: a frequency equal to one belongs
// to the band below it.
enum class ChdBand
{
    Fm,
    Vhf,
    Uhf,
    L,
    S
};
constexpr uint SBandAboveKhz = 1820000;
constexpr uint LBandAboveKhz = 1160000;
constexpr uint UhfBandAboveKhz = 350000;
constexpr uint VhfBandAboveKhz = 130000;
ChdBand chdBand(uint floKhz);

// 2^code with no decimals and no unit (AGC time constants).
QString powerOfTwoText(uint code);
// A code as it stands, no unit.
QString plainCodeText(uint code);

// IF gain by the 9-bit gain code, two decimals, "dB".
QString chdIfGainText(uint code);

// Enables of the IF gain-control mode (0 to 3; 0 and 1 are both "manual"), in the order applied:
// the manual gain codes in manual mode, the four AGC thresholds in the AGC modes.
EnableSteps ifGainModeEnables(uint mode);
// The RF gain and its read-out serve the "manual" RF mode (0) only.
EnableSteps rfGainModeEnables(uint mode);

// AGC thresholds of the LNA (two decimals) and the mixer (one decimal) in "mV"; the tables end
// at code 55 of the 6-bit fields, so codes 56 to 63 show NotAvailableText.
QString lnaAgcThresholdText(uint code);
QString mixAgcThresholdText(uint code);
// LPF cut-off by the 8-bit code, one decimal, " MHz".
QString lpfCutoffText(uint code);

// I/Q phase of the FM, VHF and UHF paths by their 6-bit codes, two decimals, "°".
QString fmPhaseText(uint code);
QString vhfPhaseText(uint code);
QString uhfPhaseText(uint code);
// I/Q phase of the L/S path by its 7-bit code: (code - 64) x slope / 64 + 90 degrees, the code
// taken as a signed number; the slope by the 2-bit scale, from the S band table above
// SBandAboveKhz and the L band table at every other frequency. A scale outside 0 to 3 shows
// NotAvailableText.
QString lsPhaseText(uint code, uint floKhz, uint scale);

// RF gain by the 4-bit LNA gain code in the band of floKhz, two decimals, "dB".
QString rfGainText(uint code, uint floKhz);

// R-divider: "unused" for 0, else the ratio.
QString rDividerText(uint code);
// RF AGC divider: "0" for 0, else 2^code.
QString agcDividerText(uint code);

// Voltage-detector bound: 0.1 x code + 0.4, one decimal, " V" (0.4 V to 1.9 V).
QString sasBoundText(uint code);
// Voltage-detector step: the code with two decimals, "pt".
QString sasStepText(uint code);

// Tracking-filter band: fixed texts in the S and L bands, the band tables by code otherwise.
QString trackingBandText(uint code, uint floKhz);

#endif
