#ifndef APP_RULES_READOUTTABLES_H
#define APP_RULES_READOUTTABLES_H

#include <array>
#include <cstddef>
#include <optional>

// Code-to-value tables of the read-outs: measured gains, thresholds, bandwidths and phase trims
// of the chip, each indexed directly by the raw code of the field that selects it. Constant and
// initialised at compile time, so they exist before any window and any thread may read them.
// The data lives in readouttables.cpp, written by tools/readouttables.py; replacing the data
// touches no rule.

// Channels A to C, by the 10-bit IFA I or Q gain code.
extern const std::array<double, 1024> ifaGainPercent; // %, never decreasing, 0.0 to 96.0
extern const std::array<double, 1024> ifaGainDb;      // dB, measured, not monotone

// Channels A to C.
extern const std::array<double, 128> lpfBandwidthMhz; // by the 7-bit LPF I or Q bandwidth code
extern const std::array<double, 64> qfShiftDeg;       // degrees by the 6-bit QF shift code

// Channel D.
extern const std::array<double, 256> chdAgcLevelMv; // IF AGC level code; NoTableValue from 227
extern const std::array<double, 512> chdIfaGainDb;  // IF gain code, 16 blocks of 32 codes
extern const std::array<double, 56> chdLnaAgcMv;    // 6-bit field: codes 56 to 63 have none
extern const std::array<double, 56> chdMixAgcMv;    // likewise
extern const std::array<double, 256> chdLpfCutoffMhz;
extern const std::array<double, 64> chdQfFmShiftDeg; // degrees, 90.0 at code 32
extern const std::array<double, 64> chdQfVhfShiftDeg;
extern const std::array<double, 64> chdQfUhfShiftDeg;
// Factor of the L/S phase, (code - 64) x slope / 64 + 90 degrees, by the 2-bit scale code.
// Single precision: the read-out works with exactly these values (8.8 is 8.80000019...).
extern const std::array<float, 4> chdQfSlopeS; // S band
extern const std::array<float, 4> chdQfSlopeL; // every other band
// RF gain in dB by the 4-bit LNA gain code, one table per band of the channel D LO frequency.
extern const std::array<double, 16> chdLnaPstDbS;
extern const std::array<double, 16> chdLnaPstDbL;
extern const std::array<double, 16> chdLnaPstDbUhf;
extern const std::array<double, 16> chdLnaPstDbVhf;
extern const std::array<double, 16> chdLnaPstDbFm;

// The entry of a code that has no value (only chdAgcLevelMv holds it); its read-out shows "n/a".
// Test the entry, not the formatted text.
constexpr double NoTableValue = -1.0;

constexpr bool hasTableValue(double entry)
{
    return entry != NoTableValue;
}

// The entry of code, or nothing when the table ends before it: chdLnaAgcMv and chdMixAgcMv
// serve 6-bit fields with 56 entries.
template <typename T, std::size_t N>
std::optional<T> tableEntry(const std::array<T, N> &table, unsigned code)
{
    if (code >= N)
        return std::nullopt;
    return table[code];
}

#endif
