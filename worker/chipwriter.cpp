/*
 * Turns a job's GUI image into register writes on the link: writeAll picks a per-register, list or
 * block write by style, while writeChanges always sends one list of the differing registers. Every
 * path hands the job's stop flag to the link and turns a false return into a failure or
 * interruption text.
 */
#include "chipwriter.h"

#include "clerktext.h"
#include "registerentries.h"
#include "usb_link.h"

QString ChipWriter::writeChanges(int style, int count, const QVector<uchar> &gui,
                                 const QVector<uchar> &ic)
{
    // The style is only checked here; a changes-only write is a list whatever value it holds.
    if (style < 0 || style > 2)
        return ClerkText::undocumentedFlagsUntranslated();
    const int width = usb_link::addressWidth;
    QVector<uchar> entries;
    for (int r = 0; r < count; ++r)
        if (gui.at(r) != ic.at(r))
            appendEntry(entries, width, r, gui.at(r));
    // An empty list is sent too: the board sees that the job ran.
    if (!link.writeRegisterList(entries.size() / (width + 1), entries.data(), &stop))
        return ClerkText::failure(ClerkText::linkFailure(link), stop);
    return QString();
}

QString ChipWriter::writeAll(int style, int count, const QVector<uchar> &gui)
{
    switch (style) {
    case 0:
        return writeEach(count, gui);
    case 1:
        return writeList(count, gui);
    case 2:
        return writeBlock(count, gui);
    default:
        return ClerkText::undocumentedFlags();
    }
}

QString ChipWriter::writeEach(int count, const QVector<uchar> &gui)
{
    for (int r = 0; r < count; ++r) {
        uchar value = gui.at(r);
        if (!link.writeRegister(r, &value, &stop))
            return ClerkText::failure(ClerkText::interfaceError(), stop);
        // A write can succeed while a stop arrives; this ends the loop before the next register
        // goes out.
        if (stop.load())
            return ClerkText::interrupted();
    }
    return QString();
}

QString ChipWriter::writeList(int count, const QVector<uchar> &gui)
{
    const int width = usb_link::addressWidth;
    QVector<uchar> entries;
    for (int r = 0; r < count; ++r)
        appendEntry(entries, width, r, gui.at(r));
    if (!link.writeRegisterList(count, entries.data(), &stop))
        return ClerkText::failure(ClerkText::interfaceError(), stop);
    return QString();
}

QString ChipWriter::writeBlock(int count, const QVector<uchar> &gui)
{
    // Copied because the link's block write takes a writable buffer, while gui is const.
    QVector<uchar> values = gui;
    if (!link.writeBlock(0, count, values.data(), &stop))
        return ClerkText::failure(ClerkText::linkFailure(link), stop);
    return QString();
}
