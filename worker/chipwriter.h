#ifndef WORKER_CHIPWRITER_H
#define WORKER_CHIPWRITER_H

#include <atomic>

#include <QString>
#include <QVector>

class usb_link;

// How a GUI-to-chip job writes one map's GUI image to the chip, by "WriteStyle": 0 register by
// register, 1 one list of every register, 2 one auto-increment block; or, with "ChangesOnly",
// one list of the registers whose GUI byte differs from the chip byte, whatever the style.
//
// Each write returns the job's result text for a failure or a stop, the empty text when every
// write went out. The images are the job's copies: nothing here touches a map or its images,
// and the chip image stays as it was. Job's thread; the stop flag is the job's stopRequested.
class ChipWriter
{
public:
    ChipWriter(usb_link &link, const std::atomic<bool> &stop) : link(link), stop(stop) {}

    // Registers 0 to count - 1 of gui and ic.
    QString writeChanges(int style, int count, const QVector<uchar> &gui, const QVector<uchar> &ic);
    // Registers 0 to count - 1 of gui.
    QString writeAll(int style, int count, const QVector<uchar> &gui);

private:
    QString writeEach(int count, const QVector<uchar> &gui);
    QString writeList(int count, const QVector<uchar> &gui);
    QString writeBlock(int count, const QVector<uchar> &gui);

    usb_link &link;
    const std::atomic<bool> &stop;
};

#endif
