#ifndef APP_RULES_READOUTTEXTS_H
#define APP_RULES_READOUTTEXTS_H

#include <QStringList>

// Constant texts that read-outs show for a field's code. Built once, before the main window,
// and read-only after; every thread may read them.

// What a read-out or status display shows where it has no value: a code that a table has no
// value for, or a status that no chip reading stands behind.
constexpr char NotAvailableText[] = "n/a";

constexpr int TrfBandCodes = 16;

// Channel D tracking-filter bands by code: lower and upper frequency in MHz, "-" for a code
// that selects no band.
extern const char *const trfBandFm[TrfBandCodes];
extern const char *const trfBandVhf[TrfBandCodes];
extern const char *const trfBandUhf[TrfBandCodes];
extern const QStringList lnaStateNames; // channels A to C, by the 2-bit LNA state code

#endif
