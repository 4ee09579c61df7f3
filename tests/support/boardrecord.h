#ifndef TESTS_SUPPORT_BOARDRECORD_H
#define TESTS_SUPPORT_BOARDRECORD_H

#include <QStringList>

class EmuBoard;

// What the board was sent, one line an exchange: "15 03 80 01 00 /5" is the request and how
// many reply bytes the host asked for.
QStringList recorded(const EmuBoard &board);

#endif
