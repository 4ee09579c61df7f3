#ifndef REGMAP_TABLES_H
#define REGMAP_TABLES_H

#include <QStringList>
#include <QVector>

// Constant texts of the register map; the read-out texts are in app/rules/readouttexts.h.
// Built once, read-only.

constexpr int RegisterCount = 291;
// The last register that a save writes and the bit table shows: the general block, the clock
// settings and channels A to D.
constexpr int SavedRegisterLast = 106;

extern const QStringList registerNames; // by register address, 0 to 290

// Status texts that no read-out shows yet.
extern const QStringList lockStateNames;
extern const QStringList levelStateNames;
extern const QStringList errorStateNames;
extern const QStringList measureStateNames;
extern const QVector<int> reservedCodesA;
extern const QVector<int> reservedCodesB;

#endif
