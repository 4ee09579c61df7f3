#ifndef WORKER_REGISTERENTRIES_H
#define WORKER_REGISTERENTRIES_H

#include <QVector>

// Entry layout of the link's list operations (usb_link::readRegisterList, writeRegisterList):
// address high byte (left out when width is 1), low byte, value. Appends one entry.
void appendEntry(QVector<uchar> &entries, int width, int number, uchar value);

#endif
