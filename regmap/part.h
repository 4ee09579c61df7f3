#ifndef REGMAP_PART_H
#define REGMAP_PART_H

#include <QString>
#include <QVector>

class QWidget;

// Binds one control to one register field. Parsed from the control's object name;
// the records filed at start-up live for the whole run and are shared, not copied.
struct part
{
    QString name;              // field words and map name, e.g. "ChA_Flo_ZR7415v2"
    quint32 width = 0;         // sum of the pieces' widths
    qint32 firstBit = 0;       // first bit index of the first piece
    QWidget *widget = nullptr; // not owned; set by the control binding
    QString mapName;
    bool inverted = false; // the control shows the logical negation of the field
    bool split = false;    // the field is made of pieces
    QVector<quint32> widths;
    QVector<quint32> firstBits;
};

// Parses a bound object name ("ZR_<field words>_<map>_<first>_<width>[_I]").
// Returns a new record owned by the caller, or nullptr for a name that binds nothing.
part *parseFieldName(const QString &objectName);

// Bit i of an image is bit 7 - (i mod 8) of register i / 8.
short bitOfImage(const uchar *image, uint index);
void setBitOfImage(uchar *image, uint index, int value);
// size bits from index, the first one most significant; 0 for size 0.
uint bitsOfImage(const uchar *image, uint index, uint size);
// Assembles a field's value piece by piece, the field's last index being bit 0.
uint fieldOfImage(const part &field, const uchar *image);

#endif
