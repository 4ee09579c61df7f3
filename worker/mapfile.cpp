#include "mapfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextCodec>
#include <QTextStream>

#include "mapshow.h"

namespace {

struct Section
{
    int before;
    const char *text;
};

// Trailing blanks kept: saved maps carry them.
constexpr Section Sections[] = {
    {9, "//  Temperature sensor "},
    {10, "//  Clock settings "},
    {13, "// External sampling frequency settings"},
    {14, "// Channel \"A\" "},
    {36, "// Channel \"B\" "},
    {58, "// Channel \"C\" "},
    {80, "// Channel \"D\" "},
};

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

QString mapNameOfHeader(const QString &afterSemicolon)
{
    QString name = afterSemicolon;
    name.replace(QLatin1Char('.'), QLatin1Char('v'));
    if (name.contains(QLatin1String("ZR7415")))
        return QStringLiteral("ZR7415v2");
    return name;
}

MapLine parseMapLine(const QString &line)
{
    MapLine result;
    const QString text = line.trimmed();
    if (text.startsWith(QLatin1Char(';'))) {
        result.kind = MapLine::Header;
        result.mapName = mapNameOfHeader(text.mid(1));
        return result;
    }
    if (!text.startsWith(QLatin1String("Reg")))
        return result;

    result.kind = MapLine::Register;
    QString rest = text;
    rest.replace(QLatin1Char('\t'), QLatin1Char(' '));
    rest.remove(QLatin1Char('&'));
    rest.remove(QLatin1String("0x"));
    rest.remove(QLatin1String("Reg"));
    const QStringList pieces = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return result;
    result.complete = true;
    bool numberOk = false;
    bool valueOk = false;
    result.number = pieces.at(0).toUInt(&numberOk, 10);
    result.value = uchar(pieces.at(1).toUInt(&valueOk, 16) & 0xFFu);
    result.numbersOk = numberOk && valueOk;
    return result;
}

GuiLoad readGuiLoad(QTextStream &in, const QMap<QString, mapshow *> &maps, bool configCheck,
                    const std::atomic<bool> &stop)
{
    GuiLoad load;
    for (auto it = maps.cbegin(); it != maps.cend(); ++it)
        load.tables.insert(it.key(), {});
    const QString firstName = maps.isEmpty() ? QString() : maps.firstKey();

    QString current;
    QString line;
    while (in.readLineInto(&line)) {
        const MapLine parsed = parseMapLine(line);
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
        // A number past the images names no register: skipped like a line without a value.
        if (parsed.number >= maps.value(current)->regCount)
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
        QVector<uchar> fresh(int(map->regCount), 0);
        for (auto entry = table.cbegin(); entry != table.cend(); ++entry)
            if (entry.key() < map->regCount)
                fresh[int(entry.key())] = entry.value();

        map->images.storeRegisters(RegisterImages::GuiImage, table);
        map->images.store(fresh, {RegisterImages::CfgImage});
    }
}

ChipWork readChipWork(QTextStream &in, const QMap<QString, mapshow *> &maps, bool configCheck)
{
    ChipWork work;
    QString line;
    while (in.readLineInto(&line)) {
        const MapLine parsed = parseMapLine(line);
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
        if (parsed.number > HighestChipAddress)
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
    const bool written = device->write(bytes) == bytes.size() &&
                         device->error() == QFileDevice::NoError && device->flush();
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
