// Feeds arbitrary bytes to the map-file loaders, the code the file-to-GUI and file-to-chip
// jobs run on a file, and checks that a load touches nothing but what the file names: GUI
// bytes of named registers, the file image, no chip image, no register past an image.
// Out-of-bounds accesses are the sanitizers' to catch. First byte: bit 0 is "ConfigCheck".

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QSet>
#include <QTextStream>
#include <QVector>

#include "imagebytes.h"
#include "mapfile.h"
#include "mapshow.h"
#include "usb_link.h"

namespace {

struct Maps
{
    // Two maps of different sizes: "AB" comes first in name order, so with the check off
    // every line lands in its five registers.
    std::unique_ptr<mapshow> small;
    std::unique_ptr<mapshow> large;
    QMap<QString, mapshow *> all;
};

Maps *maps = nullptr;

[[noreturn]] void fail(const char *what, int detail)
{
    std::fprintf(stderr, "fuzz_mapload: %s (%d)\n", what, detail);
    std::abort();
}

// What fillImages puts into register r of each image.
uint8_t guiFill(uint8_t seed, quint32 r)
{
    return uint8_t(seed + r);
}

uint8_t chipFill(uint8_t seed, quint32 r)
{
    return uint8_t(seed ^ r ^ 0x5A);
}

uint8_t fileFill(uint8_t seed, quint32 r)
{
    return uint8_t(seed * 3 + r);
}

// Whole images, one locked call each: under the sanitizers a call per register, each store
// allocating, makes the replay ten times slower.
void fillImages(mapshow *map, uint8_t seed)
{
    setImageFrom(*map, RegisterImages::GuiImage, [seed](quint32 r) { return guiFill(seed, r); });
    setImageFrom(*map, RegisterImages::IcImage, [seed](quint32 r) { return chipFill(seed, r); });
    setImageFrom(*map, RegisterImages::CfgImage, [seed](quint32 r) { return fileFill(seed, r); });
}

void checkGuiLoad(const GuiLoad &load, mapshow *map, uint8_t seed)
{
    const QMap<quint32, uchar> table = load.tables.value(map->mapName());
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (it.key() >= map->regCount())
            fail("a table names a register past the image", int(it.key()));
    const QVector<uchar> guiImage = map->registerImages().copy(RegisterImages::GuiImage);
    const QVector<uchar> cfgImage = map->registerImages().copy(RegisterImages::CfgImage);
    const QVector<uchar> icImage = map->registerImages().copy(RegisterImages::IcImage);
    for (quint32 r = 0; r < map->regCount(); ++r) {
        const bool named = table.contains(r);
        const uint8_t gui = named ? table.value(r) : guiFill(seed, r);
        const uint8_t cfg = named ? table.value(r) : 0;
        if (guiImage.at(int(r)) != gui)
            fail("GUI byte", int(r));
        if (cfgImage.at(int(r)) != cfg)
            fail("file byte", int(r));
        if (icImage.at(int(r)) != chipFill(seed, r))
            fail("chip byte touched", int(r));
    }
}

void checkUntouched(mapshow *map, uint8_t seed)
{
    const QVector<uchar> gui = map->registerImages().copy(RegisterImages::GuiImage);
    const QVector<uchar> ic = map->registerImages().copy(RegisterImages::IcImage);
    const QVector<uchar> cfg = map->registerImages().copy(RegisterImages::CfgImage);
    for (quint32 r = 0; r < map->regCount(); ++r)
        if (gui.at(int(r)) != guiFill(seed, r) || ic.at(int(r)) != chipFill(seed, r)
            || cfg.at(int(r)) != fileFill(seed, r))
            fail("image changed by a refused load", int(r));
}

// The lines as the loaders see them.
QVector<MapLine> linesOf(QByteArray bytes)
{
    QVector<MapLine> lines;
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    QTextStream in(&file);
    MapLineSource source(in);
    QString line;
    while (source.next(&line))
        lines.append(parseMapLine(std::move(line)));
    return lines;
}

void checkLines(const QVector<MapLine> &lines)
{
    // Every register line that parses writes back to a line that parses alike.
    for (const MapLine &line : lines) {
        if (line.kind != MapLine::Register || !line.complete || !line.numbered)
            continue;
        const MapLine again =
            parseMapLine(mapRegisterLine(int(line.number & 0x7FFFFFFFu), line.value));
        if (again.kind != MapLine::Register || !again.complete || !again.numbered
            || again.value != line.value || again.number != (line.number & 0x7FFFFFFFu))
            fail("register line does not read back", int(line.value));
    }
}

// Numbers that some register line of the file names; nothing else may reach a table or the
// chip (a line without a decimal number once landed in register 0).
QSet<quint32> namedNumbers(const QVector<MapLine> &lines)
{
    QSet<quint32> named;
    for (const MapLine &line : lines)
        if (line.kind == MapLine::Register && line.complete && line.numbered)
            named.insert(line.number);
    return named;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    maps = new Maps;
    maps->small = std::make_unique<mapshow>(QStringLiteral("AB"), 5);
    maps->large = std::make_unique<mapshow>(QStringLiteral("ZR7415v2"), 291);
    maps->all = {{QStringLiteral("AB"), maps->small.get()},
                 {QStringLiteral("ZR7415v2"), maps->large.get()}};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool configCheck = data[0] & 1;
    const uint8_t seed = data[0];
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));

    for (mapshow *map : qAsConst(maps->all))
        fillImages(map, seed);
    const QVector<MapLine> lines = linesOf(bytes);
    const QSet<quint32> named = namedNumbers(lines);

    const std::atomic<bool> stop{false};
    GuiLoad load;
    {
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        QTextStream in(&file);
        load = readGuiLoad(in, maps->all, configCheck, stop);
    }
    if (load.tables.size() != maps->all.size())
        fail("tables per map", load.tables.size());
    for (const QMap<quint32, uchar> &table : qAsConst(load.tables))
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            if (!named.contains(it.key()))
                fail("a table holds a register no line names", int(it.key()));
    if (load.fault == GuiLoad::None) {
        applyGuiLoad(load, maps->all);
        for (mapshow *map : qAsConst(maps->all))
            checkGuiLoad(load, map, seed);
    } else {
        for (mapshow *map : qAsConst(maps->all))
            checkUntouched(map, seed); // a refused load changes no image
    }

    ChipWork work;
    {
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly | QIODevice::Text);
        QTextStream in(&file);
        const std::atomic<bool> noStop{false};
        work = readChipWork(in, maps->all, configCheck, noStop);
    }
    if (work.numbers.size() != work.values.size())
        fail("work list lengths", work.numbers.size());
    if (work.unknownMap && !work.numbers.isEmpty())
        fail("work listed for a refused file", work.numbers.size());
    for (int i = 0; i < work.numbers.size(); ++i) {
        const qint32 n = work.numbers.at(i);
        if (n < -1 || n > usb_link::HighestAddress || (n == -1 && work.values.at(i) != 0))
            fail("work entry", n);
        if (n >= 0 && !named.contains(quint32(n)))
            fail("work for a register no line names", n);
    }

    checkLines(lines);
    return 0;
}
