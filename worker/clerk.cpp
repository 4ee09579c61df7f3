/*
 * Runs one transfer job on the clerk's own thread. launch() calls prepare() on the GUI thread to
 * copy the service window's flags, and the comments a commented save needs, into members that the
 * job only reads. run() then checks the chip release and dispatches on mode to one job method.
 * Each job method leaves its outcome in result through setResult. error_mess sends that result
 * once, at the end.
 */
#include "clerk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QVector>

#include "chipwriter.h"
#include "clerktext.h"
#include "mapfile.h"
#include "mapshow.h"
#include "registercomments.h"
#include "registerentries.h"
#include "service_block.h"
#include "tables.h"
#include "usb_link.h"

namespace {

// The chip check: register 1 holds the release in bits 2 to 0; release 1 is the wrong chip.
constexpr int ReleaseRegister = 1;
constexpr uchar ReleaseMask = 0x07;
constexpr uchar WrongRelease = 0x01;

} // namespace

// Without a service window the settings stay empty and prepared stays false, so run() ends with
// the unexpected-command text.
void clerk::prepare()
{
    settings = service ? service->flagsSnapshot() : QMap<QString, int>();
    registerComments.clear();
    // Comments are built only for a GUI-to-file job with "HexComment" on, and only from the first
    // map, the one guiToFile saves.
    if (mode == GUIFILE && flag("HexComment") != 0 && !maps.isEmpty())
        registerComments = buildRegisterComments(maps.first(), settings);
    prepared = service != nullptr;
}

void clerk::launch(Priority priority)
{
    // prepare() runs before the thread starts, so the job's thread only ever sees the finished
    // copies.
    prepare();
    QThread::start(priority);
}

QMap<int, QString> clerk::buildRegisterComments(mapshow *map, const QMap<QString, int> &flags)
{
    // With "ChangesOnly" set, the comments cover only the fields whose GUI bits differ from the
    // chip image.
    return commentsOfRegisters(map, flags.value(QStringLiteral("ChangesOnly"), 0) != 0);
}

void clerk::upTime()
{
    upTimeCounter = 0;
}

int clerk::flag(const char *key) const
{
    // A key the window never set reads as 0, so every option is off unless the flags turn it on.
    return settings.value(QLatin1String(key), 0);
}

void clerk::setResult(const QString &text)
{
    result = text;
}

// Polls the stop flag about once a millisecond; a zero or negative ms returns true at once without
// a check.
bool clerk::pauseFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (stopRequested.load())
            return false;
        QThread::msleep(1);
    }
    return true;
}

void clerk::run()
{
    // Cleared first so that a job returning early never reports an older text.
    result.clear();
    if (maps.isEmpty()) {
        emit error_mess(ClerkText::noMap());
        return;
    }
    if (!prepared || !service) {
        emit error_mess(ClerkText::unexpectedCommand());
        return;
    }

    // A read that fails (no board, another interface) lets every job go on; a stop during the
    // check ends the job before it sends anything more. The GUI-to-file job sends nothing and
    // never stops.
    uchar release = 0;
    // The check runs for every mode; checked stays false when no board answers, and release is
    // then ignored.
    const bool checked = service->link.readRegister(ReleaseRegister, &release, &stopRequested);
    // The stop takes effect only after the check; GUIFILE sends nothing to the board, so it goes
    // on regardless.
    if (stopRequested.load() && mode != GUIFILE) {
        emit error_mess(ClerkText::interrupted());
        return;
    }
    // Only modes 1 to 4 touch the chip. For example, a release byte of 0x09 gives 0x09 & 0x07 = 1
    // and is refused, while 0x0A gives 2 and the job runs.
    if (checked && mode <= ICFILE && (release & ReleaseMask) == WrongRelease) {
        emit error_mess(ClerkText::incorrectChip());
        return;
    }

    switch (mode) {
    case ICGUI:
        icToGui();
        break;
    case GUIIC:
        guiToIc();
        break;
    case FILEIC:
        fileToIc();
        break;
    case ICFILE:
        icToFile();
        break;
    case FILEGUI:
        fileToGui();
        break;
    case GUIFILE:
        guiToFile();
        break;
    case REGREAD:
        readOneRegister();
        break;
    case REGWRITE:
        writeOneRegister();
        break;
    default:
        setResult(ClerkText::unexpectedCommand());
        break;
    }
    // Sent even when result is empty, which means success; this is the job's single report.
    emit error_mess(result);
}

void clerk::icToGui()
{
    mapshow *map = maps.first();
    usb_link &link = service->link;
    const int count = int(map->regCount());
    emit percent_up(0);
    map->dropOldGUI();

    QVector<uchar> values(count, 0);
    switch (flag("ReadStyle")) {
    case 0:
        for (int r = 0; r < count; ++r) {
            if (stopRequested.load())
                return setResult(ClerkText::interrupted());
            // Progress for the per-register read runs 0 to 74: with 200 registers, register 100
            // shows 37. The loop does not run when count is 0, so there is no division by zero.
            emit percent_up(r * 75 / count);
            if (!link.readRegister(r, values.data() + r, &stopRequested))
                return setResult(ClerkText::failure(ClerkText::interfaceError(), stopRequested));
        }
        break;
    case 1: {
        const int width = usb_link::addressWidth;
        QVector<uchar> entries;
        for (int r = 0; r < count; ++r)
            appendEntry(entries, width, r, 0);
        if (!link.readRegisterList(count, entries.data(), &stopRequested))
            return setResult(ClerkText::failure(ClerkText::interfaceError(), stopRequested));
        for (int r = 0; r < count; ++r)
            values[r] = entries.at(r * (width + 1) + width);
        break;
    }
    case 2:
        if (!link.readBlock(0, count, values.data(), &stopRequested))
            return setResult(ClerkText::failure(ClerkText::interfaceError(), stopRequested));
        break;
    default:
        break; // a style the window does not offer reads nothing: the images take zeros
    }

    emit percent_up(75);
    map->dropOldIC();
    // The same values become both the chip image and the GUI image, so the two match after a read.
    map->storeImages(values, {RegisterImages::IcImage, RegisterImages::GuiImage});
    emit percent_up(100);
    setResult(QString());
}

void clerk::guiToIc()
{
    ChipWriter writer(service->link, stopRequested);
    const int style = flag("WriteStyle");
    const bool changesOnly = flag("ChangesOnly") != 0;

    // Every map is written, in name order, before the one read-back: a job sends one result.
    for (mapshow *map : qAsConst(maps)) {
        const int count = int(map->regCount());
        const QVector<uchar> gui = map->registerImages().copy(RegisterImages::GuiImage);
        QString failure;
        if (changesOnly) {
            const QVector<uchar> ic = map->registerImages().copy(RegisterImages::IcImage);
            // Only changesOnly compares against the chip image; otherwise the whole GUI image is
            // written.
            failure = writer.writeChanges(style, count, gui, ic);
        } else {
            failure = writer.writeAll(style, count, gui);
        }
        if (!failure.isEmpty())
            return setResult(failure);
    }

    // After all maps are written, a read-back pauses for "writePause" and then becomes a
    // chip-to-GUI read of the first map. mode switches to ICGUI so the receiver treats the result
    // as a read.
    if (flag("InteractiveRefresh") != 0) {
        if (!pauseFor(flag("writePause")))
            return setResult(ClerkText::interrupted());
        mode = ICGUI;
        emit percent_up(45);
        return icToGui();
    }
    emit percent_up(100);
    setResult(QString());
}

void clerk::readOneRegister()
{
    emit percent_up(1);
    uchar value = 0;
    // If the read fails, value stays 0 and 0 is what gets stored.
    service->link.readRegister(flag("RegisterNumber"), &value,
                               &stopRequested); // unchecked: the job succeeds without a board
    emit percent_up(50);
    // Updates the job's own copy; the window's table is updated only through the queued call
    // below.
    settings.insert(QStringLiteral("RegisterValue"), value);
    // The window's table belongs to the GUI thread: the store is queued there, ahead of the
    // result, which is queued after it.
    service_block *window = service;
    const int stored = value;
    // window is the context object, so the lambda runs on the GUI thread before the queued result
    // arrives.
    QMetaObject::invokeMethod(
        window,
        [window, stored] { window->serviceFlags.insert(QStringLiteral("RegisterValue"), stored); },
        Qt::QueuedConnection);
    emit percent_up(100);
    setResult(QString());
}

void clerk::writeOneRegister()
{
    emit percent_up(1);
    // Only the low byte is written: 0x1A5 becomes 0xA5.
    uchar value = uchar(flag("RegisterValue") & 0xFF);
    service->link.writeRegister(flag("RegisterNumber"), &value,
                                &stopRequested); // unchecked: the job succeeds without a board
    emit percent_up(100);
    setResult(QString());
}

void clerk::fileToIc()
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return setResult(ClerkText::fileMissing());
    QTextStream in(&file);
    const ChipWork work = readChipWork(in, maps, flag("ConfigCheck") != 0, stopRequested);
    // Read errors are taken before close(), while the stream and file still hold their state.
    const bool readFailed = in.status() != QTextStream::Ok || file.error() != QFileDevice::NoError;
    file.close();
    // parseOk is reported even when the job fails after the parse.
    parseOk = work.parseOk;
    if (work.interrupted)
        return setResult(ClerkText::interrupted());
    if (work.unknownMap)
        return setResult(ClerkText::unknownMap());
    // Checked after the stop and unknown-map results, so those take precedence.
    if (readFailed) // half a file would write half a map
        return setResult(ClerkText::fileMissing());

    usb_link &link = service->link;
    const int width = usb_link::addressWidth;
    const int total = work.numbers.size();

    // A negative number marks a block boundary: here it means a pause, and every other number is
    // written on its own.
    if (flag("separateWrite") != 0) {
        for (int i = 0; i < total; ++i) {
            if (work.numbers.at(i) < 0) {
                if (!pauseFor(flag("writePause")))
                    return setResult(ClerkText::interrupted());
            } else {
                uchar value = work.values.at(i);
                if (!link.writeRegister(work.numbers.at(i), &value, &stopRequested))
                    return setResult(
                        ClerkText::failure(ClerkText::writeRegisterError(), stopRequested));
            }
            // total is at least 1 inside this loop, so the division is defined.
            emit percent_up(i * 100 / total);
        }
        return setResult(QString());
    }

    // Groups each run of non-negative numbers into one list. Numbers [0, 1, -1, 5] give a
    // two-entry list, a pause, then a one-entry list.
    int at = 0;
    for (;;) {
        QVector<uchar> entries;
        for (; at < total && work.numbers.at(at) >= 0; ++at) {
            appendEntry(entries, width, work.numbers.at(at), work.values.at(at));
            if (stopRequested.load())
                return setResult(ClerkText::interrupted());
        }
        // An empty run, as from a leading marker or two markers in a row, sends nothing but still
        // pauses.
        if (!entries.isEmpty()
            && !link.writeRegisterList(entries.size() / (width + 1), entries.data(),
                                       &stopRequested))
            return setResult(ClerkText::failure(ClerkText::writeBlockError(), stopRequested));
        // A list write can succeed while a stop arrives; the job ends before the pause or the next
        // list.
        if (stopRequested.load())
            return setResult(ClerkText::interrupted());
        if (at >= total)
            return setResult(QString());
        if (!pauseFor(flag("writePause")))
            return setResult(ClerkText::interrupted());
        // Skips the marker that ended the run just written.
        ++at; // the block marker
    }
}

void clerk::icToFile()
{
    // Every map is read before the file is opened, so a failed read leaves the file alone.
    QVector<QVector<uchar>> blocks;
    for (mapshow *map : qAsConst(maps)) {
        QVector<uchar> values(int(map->regCount()), 0);
        // Each map is read as one block from register 0.
        if (!service->link.readBlock(0, values.size(), values.data(), &stopRequested))
            return setResult(ClerkText::failure(ClerkText::usbInterfaceError(), stopRequested));
        blocks.append(values);
        emit percent_up(50);
    }

    MapFileWriter file(filePath, flag("MergeFile") != 0);
    if (!file.open())
        return setResult(ClerkText::fileMissing());
    int b = 0;
    for (mapshow *map : qAsConst(maps)) {
        // blocks was filled in the same key order of maps, so index b belongs to this map.
        const QVector<uchar> &values = blocks.at(b++);
        file.writeLine(mapHeaderLine(map->mapName()));
        for (int r = 0; r < values.size(); ++r)
            file.writeLine(mapRegisterLine(r, values.at(r)));
    }
    // A failed commit reports the same file text as a failed open.
    if (!file.commit())
        return setResult(ClerkText::fileMissing());
    setResult(QString());
}

void clerk::fileToGui()
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return setResult(ClerkText::fileMissing());
    mapshow *first = maps.first();
    first->dropOldCfg();
    emit percent_up(1);

    QTextStream in(&file);
    const GuiLoad load = readGuiLoad(in, maps, flag("ConfigCheck") != 0, stopRequested);
    const bool readFailed = in.status() != QTextStream::Ok || file.error() != QFileDevice::NoError;
    file.close();
    parseOk = load.parseOk;
    // Every fault returns before the images are touched; applyGuiLoad runs only when the whole
    // file was read.
    switch (load.fault) {
    case GuiLoad::UnknownMap:
        return setResult(ClerkText::unknownMap());
    case GuiLoad::NoMapName:
        return setResult(ClerkText::noMapName());
    case GuiLoad::Interrupted:
        return setResult(ClerkText::interrupted());
    case GuiLoad::None:
        break;
    }
    if (readFailed)
        return setResult(ClerkText::fileMissing());

    emit percent_up(25);
    first->dropOldCfg();
    applyGuiLoad(load, maps);
    emit percent_up(60);
    setResult(QString());
}

void clerk::guiToFile()
{
    mapshow *map = maps.first();
    const bool comments = flag("HexComment") != 0;
    const bool changesOnly = flag("ChangesOnly") != 0;
    // Section lines need comments, a full save, and a map name that contains "7415".
    const bool sections =
        comments && !changesOnly && map->mapName().contains(QLatin1String("7415"));
    const QVector<uchar> gui = map->registerImages().copy(RegisterImages::GuiImage);
    const QVector<uchar> ic = map->registerImages().copy(RegisterImages::IcImage);

    emit percent_up(0);
    MapFileWriter file(filePath, flag("MergeFile") != 0);
    if (!file.open())
        return setResult(ClerkText::fileMissing());
    file.writeLine(mapHeaderLine(map->mapName()));

    // A save ends at SavedRegisterLast whatever "StatusBits" and "ServiceBits" hold.
    for (int r = 0; r < int(map->regCount()); ++r) {
        if (sections) {
            const QString section = mapSectionLine(r);
            if (!section.isEmpty())
                file.writeLine(section);
        }
        // With changesOnly, registers whose GUI byte equals the chip byte are left out of the
        // file, but their section lines are still written.
        if (!changesOnly || gui.at(r) != ic.at(r)) {
            QString line = mapRegisterLine(r, gui.at(r));
            if (comments)
                line += QLatin1String(" //") + registerComments.value(r);
            file.writeLine(line);
        }
        // The loop stops after register SavedRegisterLast is written, so at most SavedRegisterLast
        // + 1 registers are saved.
        if (r >= SavedRegisterLast)
            break;
        emit percent_up(r * 100 / SavedRegisterLast);
    }
    if (!file.commit())
        return setResult(ClerkText::fileMissing());
    emit percent_up(100);
    setResult(QString());
}
