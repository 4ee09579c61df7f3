#include "clerk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QVector>

#include "mapfile.h"
#include "mapshow.h"
#include "registercomments.h"
#include "service_block.h"
#include "tables.h"
#include "usb_link.h"

namespace {

// The chip check: register 1 holds the release in bits 2 to 0; release 1 is the wrong chip.
constexpr int ReleaseRegister = 1;
constexpr uchar ReleaseMask = 0x07;
constexpr uchar WrongRelease = 0x01;

// Entry layout of the link's list operations: address high byte, low byte, value.
void appendEntry(QVector<uchar> &entries, int width, int number, uchar value)
{
    if (width != 1)
        entries.append(uchar((number >> 8) & 0xFF));
    entries.append(uchar(number & 0xFF));
    entries.append(value);
}

// A write style the window does not offer. The changes-only write shows it untranslated, the
// full write translated: both as the program has always shown them, so one text, two forms.
const char *const UnknownStyle =
    QT_TRANSLATE_NOOP("clerk", "Недокументированная \nкомбинация флагов");

} // namespace

// The results that many places of the jobs give; tr() with the literal keeps them extractable.
QString clerk::interruptedText()
{
    return tr("Interrupted");
}

QString clerk::interfaceErrorText()
{
    return tr("Interface error 5 ");
}

QString clerk::fileMissingText()
{
    return tr(".hex file is not available");
}

QString clerk::unknownMapText()
{
    return tr("RegMap name is incorrect\nor not exist");
}

QString clerk::unexpectedCommandText()
{
    return tr("Неожиданная команда");
}

void clerk::prepare()
{
    settings = service ? service->flagsSnapshot() : QMap<QString, int>();
    registerComments.clear();
    if (mode == GUIFILE && flag("HexComment") != 0 && !maps.isEmpty())
        registerComments = buildRegisterComments(maps.first(), settings);
    prepared = service != nullptr;
}

void clerk::launch(Priority priority)
{
    prepare();
    QThread::start(priority);
}

QMap<int, QString> clerk::buildRegisterComments(mapshow *map, const QMap<QString, int> &flags)
{
    return commentsOfRegisters(map, flags.value(QStringLiteral("ChangesOnly"), 0) != 0);
}

void clerk::upTime()
{
    upTimeCounter = 0;
}

int clerk::flag(const char *key) const
{
    return settings.value(QLatin1String(key), 0);
}

void clerk::setResult(const QString &text)
{
    result = text;
}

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

QString clerk::failureText(const QString &text) const
{
    return stopRequested.load() ? interruptedText() : text;
}

QString clerk::linkFailureText()
{
    const QString status = service->link.statusText();
    return status.isEmpty() ? interfaceErrorText() : status;
}

void clerk::run()
{
    result.clear();
    if (maps.isEmpty()) {
        emit error_mess(tr("Отсутствует карта регистров"));
        return;
    }
    if (!prepared || !service) {
        emit error_mess(unexpectedCommandText());
        return;
    }

    // A read that fails (no board, another interface) lets every job go on; a stop during the
    // check ends the job before it sends anything more. The GUI-to-file job sends nothing and
    // never stops.
    uchar release = 0;
    const bool checked = service->link.readRegister(ReleaseRegister, &release, &stopRequested);
    if (stopRequested.load() && mode != GUIFILE) {
        emit error_mess(interruptedText());
        return;
    }
    if (checked && mode <= ICFILE && (release & ReleaseMask) == WrongRelease) {
        emit error_mess(QStringLiteral("Incorrect chip"));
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
        setResult(unexpectedCommandText());
        break;
    }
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
                return setResult(interruptedText());
            emit percent_up(r * 75 / count);
            if (!link.readRegister(r, values.data() + r, &stopRequested))
                return setResult(failureText(interfaceErrorText()));
        }
        break;
    case 1: {
        const int width = usb_link::addressWidth;
        QVector<uchar> entries;
        for (int r = 0; r < count; ++r)
            appendEntry(entries, width, r, 0);
        if (!link.readRegisterList(count, entries.data(), &stopRequested))
            return setResult(failureText(interfaceErrorText()));
        for (int r = 0; r < count; ++r)
            values[r] = entries.at(r * (width + 1) + width);
        break;
    }
    case 2:
        if (!link.readBlock(0, count, values.data(), &stopRequested))
            return setResult(failureText(interfaceErrorText()));
        break;
    default:
        break; // a style the window does not offer reads nothing: the images take zeros
    }

    emit percent_up(75);
    map->dropOldIC();
    map->storeImages(values, {RegisterImages::IcImage, RegisterImages::GuiImage});
    emit percent_up(100);
    setResult(QString());
}

void clerk::guiToIc()
{
    usb_link &link = service->link;
    const int width = usb_link::addressWidth;
    const int style = flag("WriteStyle");
    const bool changesOnly = flag("ChangesOnly") != 0;

    // Every map is written, in name order, before the one read-back: a job sends one result.
    for (mapshow *map : qAsConst(maps)) {
        const int count = int(map->regCount());
        const QVector<uchar> gui = map->registerImages().copy(RegisterImages::GuiImage);
        if (changesOnly) {
            if (style < 0 || style > 2)
                return setResult(QString::fromUtf8(UnknownStyle));
            const QVector<uchar> ic = map->registerImages().copy(RegisterImages::IcImage);
            QVector<uchar> entries;
            for (int r = 0; r < count; ++r)
                if (gui.at(r) != ic.at(r))
                    appendEntry(entries, width, r, gui.at(r));
            // An empty list is sent too: the board sees that the job ran.
            if (!link.writeRegisterList(entries.size() / (width + 1), entries.data(),
                                        &stopRequested))
                return setResult(failureText(linkFailureText()));
            continue;
        }
        switch (style) {
        case 0:
            for (int r = 0; r < count; ++r) {
                uchar value = gui.at(r);
                if (!link.writeRegister(r, &value, &stopRequested))
                    return setResult(failureText(interfaceErrorText()));
                if (stopRequested.load())
                    return setResult(interruptedText());
            }
            break;
        case 1: {
            QVector<uchar> entries;
            for (int r = 0; r < count; ++r)
                appendEntry(entries, width, r, gui.at(r));
            if (!link.writeRegisterList(count, entries.data(), &stopRequested))
                return setResult(failureText(interfaceErrorText()));
            break;
        }
        case 2: {
            QVector<uchar> values = gui;
            if (!link.writeBlock(0, count, values.data(), &stopRequested))
                return setResult(failureText(linkFailureText()));
            break;
        }
        default:
            return setResult(tr(UnknownStyle));
        }
    }

    if (flag("InteractiveRefresh") != 0) {
        if (!pauseFor(flag("writePause")))
            return setResult(interruptedText());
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
    service->link.readRegister(flag("RegisterNumber"), &value,
                               &stopRequested); // unchecked: the job succeeds without a board
    emit percent_up(50);
    settings.insert(QStringLiteral("RegisterValue"), value);
    // The window's table belongs to the GUI thread: the store is queued there, ahead of the
    // result, which is queued after it.
    service_block *window = service;
    const int stored = value;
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
        return setResult(fileMissingText());
    QTextStream in(&file);
    const ChipWork work = readChipWork(in, maps, flag("ConfigCheck") != 0, stopRequested);
    const bool readFailed = in.status() != QTextStream::Ok || file.error() != QFileDevice::NoError;
    file.close();
    parseOk = work.parseOk;
    if (work.interrupted)
        return setResult(interruptedText());
    if (work.unknownMap)
        return setResult(unknownMapText());
    if (readFailed) // half a file would write half a map
        return setResult(fileMissingText());

    usb_link &link = service->link;
    const int width = usb_link::addressWidth;
    const int total = work.numbers.size();

    if (flag("separateWrite") != 0) {
        for (int i = 0; i < total; ++i) {
            if (work.numbers.at(i) < 0) {
                if (!pauseFor(flag("writePause")))
                    return setResult(interruptedText());
            } else {
                uchar value = work.values.at(i);
                if (!link.writeRegister(work.numbers.at(i), &value, &stopRequested))
                    return setResult(failureText(tr("Write register error")));
            }
            emit percent_up(i * 100 / total);
        }
        return setResult(QString());
    }

    int at = 0;
    for (;;) {
        QVector<uchar> entries;
        for (; at < total && work.numbers.at(at) >= 0; ++at) {
            appendEntry(entries, width, work.numbers.at(at), work.values.at(at));
            if (stopRequested.load())
                return setResult(interruptedText());
        }
        if (!entries.isEmpty()
            && !link.writeRegisterList(entries.size() / (width + 1), entries.data(),
                                       &stopRequested))
            return setResult(failureText(tr("Write block error")));
        if (stopRequested.load())
            return setResult(interruptedText());
        if (at >= total)
            return setResult(QString());
        if (!pauseFor(flag("writePause")))
            return setResult(interruptedText());
        ++at; // the block marker
    }
}

void clerk::icToFile()
{
    // Every map is read before the file is opened, so a failed read leaves the file alone.
    QVector<QVector<uchar>> blocks;
    for (mapshow *map : qAsConst(maps)) {
        QVector<uchar> values(int(map->regCount()), 0);
        if (!service->link.readBlock(0, values.size(), values.data(), &stopRequested))
            return setResult(failureText(tr("WINUSB: USB interface error ")));
        blocks.append(values);
        emit percent_up(50);
    }

    MapFileWriter file(filePath, flag("MergeFile") != 0);
    if (!file.open())
        return setResult(fileMissingText());
    int b = 0;
    for (mapshow *map : qAsConst(maps)) {
        const QVector<uchar> &values = blocks.at(b++);
        file.writeLine(mapHeaderLine(map->mapName()));
        for (int r = 0; r < values.size(); ++r)
            file.writeLine(mapRegisterLine(r, values.at(r)));
    }
    if (!file.commit())
        return setResult(fileMissingText());
    setResult(QString());
}

void clerk::fileToGui()
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return setResult(fileMissingText());
    mapshow *first = maps.first();
    first->dropOldCfg();
    emit percent_up(1);

    QTextStream in(&file);
    const GuiLoad load = readGuiLoad(in, maps, flag("ConfigCheck") != 0, stopRequested);
    const bool readFailed = in.status() != QTextStream::Ok || file.error() != QFileDevice::NoError;
    file.close();
    parseOk = load.parseOk;
    switch (load.fault) {
    case GuiLoad::UnknownMap:
        return setResult(unknownMapText());
    case GuiLoad::NoMapName:
        return setResult(tr("Имя карты не задано"));
    case GuiLoad::Interrupted:
        return setResult(interruptedText());
    case GuiLoad::None:
        break;
    }
    if (readFailed)
        return setResult(fileMissingText());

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
    const bool sections =
        comments && !changesOnly && map->mapName().contains(QLatin1String("7415"));
    const QVector<uchar> gui = map->registerImages().copy(RegisterImages::GuiImage);
    const QVector<uchar> ic = map->registerImages().copy(RegisterImages::IcImage);

    emit percent_up(0);
    MapFileWriter file(filePath, flag("MergeFile") != 0);
    if (!file.open())
        return setResult(fileMissingText());
    file.writeLine(mapHeaderLine(map->mapName()));

    // A save ends at SavedRegisterLast whatever "StatusBits" and "ServiceBits" hold.
    for (int r = 0; r < int(map->regCount()); ++r) {
        if (sections) {
            const QString section = mapSectionLine(r);
            if (!section.isEmpty())
                file.writeLine(section);
        }
        if (!changesOnly || gui.at(r) != ic.at(r)) {
            QString line = mapRegisterLine(r, gui.at(r));
            if (comments)
                line += QLatin1String(" //") + registerComments.value(r);
            file.writeLine(line);
        }
        if (r >= SavedRegisterLast)
            break;
        emit percent_up(r * 100 / SavedRegisterLast);
    }
    if (!file.commit())
        return setResult(fileMissingText());
    emit percent_up(100);
    setResult(QString());
}
