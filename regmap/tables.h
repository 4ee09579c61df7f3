#ifndef REGMAP_TABLES_H
#define REGMAP_TABLES_H

#include <QStringList>
#include <QVector>

// Constant texts shared by the register map and the change rules. Built once, read-only.

constexpr int RegisterCount = 291;
constexpr int TrfBandCodes = 16;

extern const QStringList registerNames;          // by register address, 0 to 290
extern const char *const trfBandFm[TrfBandCodes];  // channel D tracking filter, by code
extern const char *const trfBandVhf[TrfBandCodes];
extern const char *const trfBandUhf[TrfBandCodes];
extern const QStringList lnaStateNames;          // by the 2-bit LNA state code

// Status texts that no read-out shows yet.
extern const QStringList lockStateNames;
extern const QStringList levelStateNames;
extern const QStringList errorStateNames;
extern const QStringList measureStateNames;
extern const QVector<int> reservedCodesA;
extern const QVector<int> reservedCodesB;

#endif
