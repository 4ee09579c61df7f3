/*
 * Packs one register into a list entry of two or three bytes.
 */
#include "registerentries.h"

void appendEntry(QVector<uchar> &entries, int width, int number, uchar value)
{
    if (width != 1)
        entries.append(uchar((number >> 8) & 0xFF));
    entries.append(uchar(number & 0xFF));
    entries.append(value);
}
