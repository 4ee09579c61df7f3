#include "mapfile.h"

#include <cerrno>
#include <utility>

#include <unistd.h>

#include <QFile>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>

#include "mapshow.h"
#include "usb_link.h"

namespace {

struct Section
{
    int before;
    const char *text;
};

// The line a commented full save writes before register `before`, trailing blanks included.
constexpr Section Sections[] = {
    {9, "//  Temperature sensor "},
    {10, "//  Clock settings "},
    {13, "// External sampling frequency settings"},
    {14, "// Channel \"A\" "},
    {36, "// Channel \"B\" "},
    {58, "// Channel \"C\" "},
    {80, "// Channel \"D\" "},
};

// The disk may still refuse what the page cache took (EIO, ENOSPC): only the sync's outcome
// says the bytes are stored, and QSaveFile::commit() ignores the one it makes.
bool syncToDisk(int handle)
{
    int result;
    do {
#if defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
        result = ::fdatasync(handle);
#else
        result = ::fsync(handle);
#endif
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// A piece as QString::toUInt reads it in the C locale, without the copy of the piece that it
// makes: white space at either end, a "+", in base 16 a "0x" or "0X", then digits of the
// base, 32 bits at most. *value is 0 when it is no number.
bool readNumber(const QStringRef &piece, int base, quint32 *value)
{
    *value = 0;
    int at = 0, end = piece.size();
    while (at < end && piece.at(at).isSpace())
        ++at;
    while (end > at && piece.at(end - 1).isSpace())
        --end;
    if (at < end && piece.at(at) == QLatin1Char('+'))
        ++at;
    if (base == 16 && end - at > 2 && piece.at(at) == QLatin1Char('0')
        && (piece.at(at + 1) == QLatin1Char('x') || piece.at(at + 1) == QLatin1Char('X')))
        at += 2;
    if (at == end)
        return false;
    quint64 number = 0;
    for (; at < end; ++at) {
        const ushort c = piece.at(at).unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        number = number * quint64(base) + quint64(digit);
        if (number > 0xFFFFFFFFu)
            return false;
    }
    *value = quint32(number);
    return true;
}

} // namespace

QString mapHeaderLine(const QString &mapName)
{
    return QLatin1Char(';') + QString(mapName).remove(QLatin1String("v2"));
}

QString mapRegisterLine(int number, uint value)
{
    return QStringLiteral("Reg%1\t%2")
        .arg(number)
        .arg(QString::number(value & 0xFFu, 16).toUpper(), 2, QLatin1Char('0'));
}

QString mapSectionLine(int number)
{
    for (const Section &s : Sections)
        if (s.before == number)
            return QString::fromLatin1(s.text);
    return QString();
}

QString mapNameOfHeader(QString afterSemicolon)
{
    QString name = std::move(afterSemicolon);
    name.replace(QLatin1Char('.'), QLatin1Char('v'));
    if (name.contains(QLatin1String("ZR7415")))
        return QStringLiteral("ZR7415v2");
    return name;
}

MapLine parseMapLine(QString line)
{
    MapLine result;
    QString text = std::move(line).trimmed(); // in place when the buffer is ours alone
    line.clear(); // else, with nothing to trim, both share it and the first edit copies it
    if (text.startsWith(QLatin1Char(';'))) {
        result.kind = MapLine::Header;
        text.remove(0, 1);
        result.mapName = mapNameOfHeader(std::move(text));
        return result;
    }
    if (!text.startsWith(QLatin1String("Reg")))
        return result;

    result.kind = MapLine::Register;
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.remove(QLatin1Char('&'));
    text.remove(QLatin1String("0x"));
    text.remove(QLatin1String("Reg"));
    // Only the first two pieces count: the rest of the line (a comment) is never cut up.
    QStringRef pieces[2];
    int from = 0;
    for (QStringRef &piece : pieces) {
        while (from < text.size() && text.at(from) == QLatin1Char(' '))
            ++from;
        if (from == text.size())
            return result;
        int end = text.indexOf(QLatin1Char(' '), from);
        if (end < 0)
            end = text.size();
        piece = text.midRef(from, end - from);
        from = end;
    }
    result.complete = true;
    quint32 value = 0;
    const bool valueOk = readNumber(pieces[1], 16, &value);
    result.numbered = readNumber(pieces[0], 10, &result.number);
    result.value = uchar(value & 0xFFu);
    result.numbersOk = result.numbered && valueOk;
    return result;
}

bool MapLineSource::next(QString *line)
{
    // Pieces of 64 K characters: small next to a long line, few calls for a whole map.
    constexpr qint64 ChunkChars = 65536;
    line->clear();
    bool any = false;
    for (;;) {
        if (at == chunk.size()) {
            chunk = in.read(ChunkChars);
            at = 0;
            if (chunk.isEmpty())
                return any;
        }
        any = true;
        const int end = chunk.indexOf(QLatin1Char('\n'), at);
        if (end >= 0) {
            line->append(chunk.midRef(at, end - at));
            at = end + 1;
            return true;
        }
        line->append(chunk.midRef(at));
        at = chunk.size();
    }
}

GuiLoad readGuiLoad(QTextStream &in, const QMap<QString, mapshow *> &maps, bool configCheck,
                    const std::atomic<bool> &stop)
{
    GuiLoad load;
    for (auto it = maps.cbegin(); it != maps.cend(); ++it)
        load.tables.insert(it.key(), {});
    const QString firstName = maps.isEmpty() ? QString() : maps.firstKey();

    QString current;
    MapLineSource lines(in);
    QString line;
    while (lines.next(&line)) {
        const MapLine parsed = parseMapLine(std::move(line));
        if (parsed.kind == MapLine::Header) {
            current = parsed.mapName;
            continue;
        }
        if (parsed.kind != MapLine::Register)
            continue;
        if (!configCheck)
            current = firstName;
        if (!maps.contains(current)) {
            load.fault = GuiLoad::UnknownMap;
            return load;
        }
        if (stop.load()) {
            load.fault = GuiLoad::Interrupted;
            return load;
        }
        if (!parsed.complete)
            continue;
        if (current.isEmpty()) {
            load.fault = GuiLoad::NoMapName;
            return load;
        }
        if (!parsed.numbersOk)
            load.parseOk = false;
        // A number past the images, or none, names no register: skipped like a line without
        // a value.
        if (!parsed.numbered || parsed.number >= maps.value(current)->regCount())
            continue;
        load.tables[current].insert(parsed.number, parsed.value);
    }
    return load;
}

void applyGuiLoad(const GuiLoad &load, const QMap<QString, mapshow *> &maps)
{
    for (auto it = maps.cbegin(); it != maps.cend(); ++it) {
        mapshow *map = it.value();
        const QMap<quint32, uchar> table = load.tables.value(it.key());
        QVector<uchar> fresh(int(map->regCount()), 0);
        for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
            if (entry.key() < map->regCount())
                fresh[int(entry.key())] = entry.value();

        map->storeRegisters(RegisterImages::GuiImage, table);
        map->storeImages(fresh, {RegisterImages::CfgImage});
    }
}

ChipWork readChipWork(QTextStream &in, const QMap<QString, mapshow *> &maps, bool configCheck,
                      const std::atomic<bool> &stop)
{
    ChipWork work;
    MapLineSource lines(in);
    QString line;
    while (lines.next(&line)) {
        if (stop.load()) {
            work = ChipWork();
            work.interrupted = true;
            return work;
        }
        const MapLine parsed = parseMapLine(std::move(line));
        if (parsed.kind == MapLine::Header) {
            if (configCheck && !maps.contains(parsed.mapName)) {
                work = ChipWork();
                work.unknownMap = true;
                return work;
            }
            work.numbers.append(-1);
            work.values.append(0);
            continue;
        }
        if (parsed.kind != MapLine::Register || !parsed.complete)
            continue;
        if (!parsed.numbersOk)
            work.parseOk = false;
        // Kept out: a larger number would set the request's read or increment flags.
        if (!parsed.numbered || parsed.number > quint32(usb_link::HighestAddress))
            continue;
        work.numbers.append(qint32(parsed.number));
        work.values.append(parsed.value);
    }
    return work;
}

MapFileWriter::MapFileWriter(const QString &path, bool merge) : path(path), merge(merge) {}

MapFileWriter::~MapFileWriter()
{
    if (device && !committed)
        dropWritten();
}

bool MapFileWriter::open()
{
    // Unbuffered: a failing write shows at once, not inside commit() where QSaveFile may miss it.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered;
    bool endLine = false;
    if (merge) {
        QFile old(path);
        if (old.exists()) {
            if (!old.open(QIODevice::ReadOnly))
                return false;
            oldSize = old.size();
            char last = '\n';
            if (oldSize > 0 && (!old.seek(oldSize - 1) || !old.getChar(&last)))
                return false;
            endLine = last != '\n';
        } else {
            created = true;
        }
        appending = std::make_unique<QFile>(path);
        if (!appending->open(mode | QIODevice::Append))
            return false;
        oldSize = appending->size();
        device = appending.get();
    } else {
        replacing = std::make_unique<QSaveFile>(path);
        if (!replacing->open(mode))
            return false;
        device = replacing.get();
    }
    if (endLine)
        pending += QLatin1Char('\n');
    return true;
}

void MapFileWriter::writeLine(const QString &line)
{
    if (device)
        pending += line + QLatin1Char('\n');
}

bool MapFileWriter::commit()
{
    if (!device || committed)
        return false;
    const QByteArray bytes = QTextCodec::codecForLocale()->fromUnicode(pending);
    const bool written = device->write(bytes) == bytes.size()
                         && device->error() == QFileDevice::NoError && device->flush()
                         && syncToDisk(device->handle());
    if (!written) {
        dropWritten();
        return false;
    }
    committed = true;
    if (replacing)
        return replacing->commit();
    appending->close();
    return appending->error() == QFileDevice::NoError;
}

void MapFileWriter::dropWritten()
{
    committed = true;
    if (replacing) {
        replacing->cancelWriting();
        replacing->commit(); // removes the temporary file, leaves the old one alone
    } else if (appending) {
        appending->resize(oldSize);
        appending->close();
        if (created)
            appending->remove();
    }
}
