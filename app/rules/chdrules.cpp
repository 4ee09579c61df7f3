/*
 * Turns raw channel D field codes and the LO frequency into read-out texts and control enables.
 * chdBand sorts the LO frequency in kHz into one of five bands, and the band-dependent read-outs
 * (RF gain, L/S phase, tracking band) switch on that band. Most read-outs look their code up in a
 * table through tableReadOut, given the decimals and unit. Codes past a table's end show
 * NotAvailableText instead of being read.
 */
#include "chdrules.h"

#include <cmath>

#include "readouttexts.h"

namespace {

const QString Degrees = QStringLiteral("\u00b0");

// Codes 16 and up show NotAvailableText instead of indexing past the table.
QString bandText(const char *const (&table)[TrfBandCodes], uint code)
{
    if (code >= uint(TrfBandCodes))
        return QString::fromLatin1(NotAvailableText);
    return QString::fromLatin1(table[code]);
}

} // namespace

// Checks run from the highest threshold down, so the first one exceeded wins: 1160000 kHz is Uhf,
// 1160001 kHz is L.
ChdBand chdBand(uint floKhz)
{
    if (floKhz > SBandAboveKhz)
        return ChdBand::S;
    if (floKhz > LBandAboveKhz)
        return ChdBand::L;
    if (floKhz > UhfBandAboveKhz)
        return ChdBand::Uhf;
    if (floKhz > VhfBandAboveKhz)
        return ChdBand::Vhf;
    return ChdBand::Fm;
}

QString powerOfTwoText(uint code)
{
    // Goes through double pow with zero decimals: code 10 gives "1024".
    return QString::number(std::pow(2.0, double(code)), 'f', 0);
}

QString plainCodeText(uint code)
{
    return QString::number(code);
}

QString chdIfGainText(uint code)
{
    return tableReadOut(chdIfaGainDb, code, 2, QStringLiteral("dB"));
}

EnableSteps ifGainModeEnables(uint mode)
{
    // Every mode from 2 up, including codes above 3, counts as AGC, so exactly one of the two
    // groups is enabled.
    const bool manual = mode <= 1;
    const bool agc = mode > 1;
    return {
        {QStringLiteral("ZR_ChD_IFA_I_GC_ZR7415v2_759_9"), manual},
        {QStringLiteral("ChD_IFA_I_GC_ZR7415v2_Expression"), manual},
        {QStringLiteral("ZR_ChD_IFA_Q_GC_ZR7415v2_775_9"), manual},
        {QStringLiteral("ChD_IFA_Q_GC_ZR7415v2_Expression"), manual},
        {QStringLiteral("ZR_ChD_IFA_Q_AGC_LL_ZR7415v2_808_8"), agc},
        {QStringLiteral("ZR_ChD_IFA_I_AGC_LL_ZR7415v2_792_8"), agc},
        {QStringLiteral("ChD_IFA_Q_AGC_LL_ZR7415v2_Expression"), agc},
        {QStringLiteral("ChD_IFA_I_AGC_LL_ZR7415v2_Expression"), agc},
        {QStringLiteral("ZR_ChD_IFA_Q_AGC_HL_ZR7415v2_800_8"), agc},
        {QStringLiteral("ZR_ChD_IFA_I_AGC_HL_ZR7415v2_784_8"), agc},
        {QStringLiteral("ChD_IFA_Q_AGC_HL_ZR7415v2_Expression"), agc},
        {QStringLiteral("ChD_IFA_I_AGC_HL_ZR7415v2_Expression"), agc},
    };
}

EnableSteps rfGainModeEnables(uint mode)
{
    const bool manual = mode == 0;
    return {{QStringLiteral("ZR_ChD_LNA_AGC_PST_ZR7415v2_729_4"), manual},
            {QStringLiteral("ChD_LNA_AGC_PST_ZR7415v2_Expression"), manual}};
}

QString lnaAgcThresholdText(uint code)
{
    return tableReadOut(chdLnaAgcMv, code, 2, QStringLiteral("mV"));
}

QString mixAgcThresholdText(uint code)
{
    return tableReadOut(chdMixAgcMv, code, 1, QStringLiteral("mV"));
}

QString lpfCutoffText(uint code)
{
    return tableReadOut(chdLpfCutoffMhz, code, 1, QStringLiteral(" MHz"));
}

QString fmPhaseText(uint code)
{
    return tableReadOut(chdQfFmShiftDeg, code, 2, Degrees);
}

QString vhfPhaseText(uint code)
{
    return tableReadOut(chdQfVhfShiftDeg, code, 2, Degrees);
}

QString uhfPhaseText(uint code)
{
    return tableReadOut(chdQfUhfShiftDeg, code, 2, Degrees);
}

QString lsPhaseText(uint code, uint floKhz, uint scale)
{
    // Only the S band takes chdQfSlopeS; every other band, FM included, takes the L table.
    const auto &slopes = chdBand(floKhz) == ChdBand::S ? chdQfSlopeS : chdQfSlopeL;
    const std::optional<float> slope = tableEntry(slopes, scale);
    if (!slope)
        return QString::fromLatin1(NotAvailableText);
    // Signed: codes below 64 trim the phase below 90 degrees.
    const double trim = double(qint64(code) - 64) * double(*slope) / 64.0;
    return QString::number(trim + 90.0, 'f', 2) + Degrees;
}

QString rfGainText(uint code, uint floKhz)
{
    const QString dB = QStringLiteral("dB");
    switch (chdBand(floKhz)) {
    case ChdBand::S:
        return tableReadOut(chdLnaPstDbS, code, 2, dB);
    case ChdBand::L:
        return tableReadOut(chdLnaPstDbL, code, 2, dB);
    case ChdBand::Uhf:
        return tableReadOut(chdLnaPstDbUhf, code, 2, dB);
    case ChdBand::Vhf:
        return tableReadOut(chdLnaPstDbVhf, code, 2, dB);
    case ChdBand::Fm:
        // FM breaks out to the return below, which also serves any band value not listed.
        break;
    }
    return tableReadOut(chdLnaPstDbFm, code, 2, dB);
}

QString rDividerText(uint code)
{
    return code == 0 ? QStringLiteral("unused") : QString::number(code);
}

QString agcDividerText(uint code)
{
    // Code 0 shows "0" rather than 2^0; code 3 shows "8".
    return code == 0 ? QStringLiteral("0") : powerOfTwoText(code);
}

QString sasBoundText(uint code)
{
    // Code 0 gives "0.4 V", code 15 gives "1.9 V".
    return QString::number(0.1 * double(code) + 0.4, 'f', 1) + QStringLiteral(" V");
}

QString sasStepText(uint code)
{
    // Code 3 gives "3.00pt".
    return QString::number(double(code), 'f', 2) + QStringLiteral("pt");
}

QString trackingBandText(uint code, uint floKhz)
{
    switch (chdBand(floKhz)) {
    case ChdBand::S:
        // In the S and L bands the code is not used.
        return QStringLiteral("2340 - 2580");
    case ChdBand::L:
        return QStringLiteral("1170 - 1290");
    case ChdBand::Uhf:
        return bandText(trfBandUhf, code);
    case ChdBand::Vhf:
        return bandText(trfBandVhf, code);
    case ChdBand::Fm:
        break;
    }
    return bandText(trfBandFm, code);
}
