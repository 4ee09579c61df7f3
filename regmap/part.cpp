/*
 * Parses a control's object name into a field record, and reads and writes the bits of a register
 * image, most significant bit first in each byte. A field's value is put together piece by piece
 * with these helpers. The parser makes sure the first-bit and width lists pair up by rejecting
 * names whose piece counts differ.
 */
#include "part.h"

#include <QStringList>

// Example: "ZR_Gain_MapA_12_4" gives map MapA, first bit 12, width 4 and the name "Gain_MapA".
// "ZR_Gain_MapA_12p40_2p3_I" is inverted and split, with 2 bits at 12 and 3 bits at 40, width 5.
part *parseFieldName(const QString &objectName)
{
    if (objectName.isEmpty())
        return nullptr;
    QStringList parts = objectName.split(QLatin1Char('_'));
    if (parts.first() != QLatin1String("ZR"))
        return nullptr;
    parts.removeFirst();

    const bool inverted = !parts.isEmpty() && parts.last().contains(QLatin1Char('I'));
    // Map name, first-bit part and width part, plus the mark when present.
    const int needed = inverted ? 4 : 3;
    if (parts.size() < needed)
        return nullptr;

    const int widthAt = parts.size() - (inverted ? 2 : 1);
    const QString widthPart = parts.at(widthAt);
    const QString firstPart = parts.at(widthAt - 1);
    const QStringList widthPieces = widthPart.split(QLatin1Char('p'));
    const QStringList firstPieces = firstPart.split(QLatin1Char('p'));
    // The value operations pair pieces by position.
    if (widthPieces.size() != firstPieces.size())
        return nullptr;

    auto *record = new part;
    record->inverted = inverted;
    record->split = widthPart.contains(QLatin1Char('p'));
    for (const QString &piece : widthPieces) {
        // A piece that is not a number reads as 0, since QString::toUInt returns 0 when it fails.
        const quint32 w = piece.toUInt();
        record->widths.append(w);
        record->width += w;
    }
    // firstBit comes from the first piece alone, read as a signed number.
    record->firstBit = firstPieces.first().toInt();
    for (const QString &piece : firstPieces)
        record->firstBits.append(piece.toUInt());

    const int mapAt = widthAt - 2;
    record->mapName = parts.at(mapAt);
    QString name;
    // The words between ZR and the map name are joined again with underscores, then the map name
    // is added; with no words, the name is just the map name.
    for (int i = 0; i < mapAt; ++i)
        name += parts.at(i) + QLatin1Char('_');
    record->name = name + record->mapName;
    return record;
}

short bitOfImage(const uchar *image, uint index)
{
    // Example: index 10 reads byte 1 shifted right by 7 - 2 = 5, that is, that byte's 0x20 bit.
    return (image[index / 8] >> (7 - index % 8)) & 1;
}

void setBitOfImage(uchar *image, uint index, int value)
{
    const int shift = 7 - index % 8;
    uchar &reg = image[index / 8];
    // Clears the bit, then ORs in only the lowest bit of value, so a value of 2 writes 0.
    reg = uchar((reg & ~(1u << shift)) | ((value & 1u) << shift));
}

uint bitsOfImage(const uchar *image, uint index, uint size)
{
    uint value = 0;
    // Each new bit pushes the earlier ones left, so bits 1, 0, 1 give 5; with more than 32 bits,
    // only the last 32 remain.
    for (uint i = 0; i < size; ++i)
        value = (value << 1) | uint(bitOfImage(image, index + i));
    return value;
}

uint fieldOfImage(const part &field, const uchar *image)
{
    quint64 value = 0; // a 32-bit piece would overflow a 32-bit shift
    // Earlier pieces end up more significant: a 2-bit piece reading 2 followed by a 3-bit piece
    // reading 3 gives 2 << 3 | 3 = 19. The result keeps the low 32 bits.
    for (int p = 0; p < field.widths.size(); ++p)
        value = (value << field.widths.at(p))
                | bitsOfImage(image, field.firstBits.at(p), field.widths.at(p));
    return uint(value);
}
