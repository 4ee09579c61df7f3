#ifndef REGMAP_BITCELL_H
#define REGMAP_BITCELL_H

#include <QColor>
#include <QString>

// Cell addressing and drawing rules shared by the bit-table models: each register takes nine
// columns (bits 7 to 0, then its hexadecimal value) and six rows (number, bit numbers, the GUI,
// chip and file images, a separating row).

constexpr int RowsPerLine = 6;
constexpr int ColumnsPerRegister = 9;
constexpr int HexPosition = 8;

enum BitRowRole
{
    RegRow,
    BitRow,
    WrRow,
    RdRow,
    CfgRow,
    GapRow
};

struct BitCell
{
    int role = RegRow; // BitRowRole of the row
    int position = 0;  // 0 to 7: bit 7 - position of the register; HexPosition: its value
    int reg = 0;       // register shown by the cell
};

BitCell bitCellAt(int row, int column, int perLine);

// The "Wr" cell of bit index `index` with perLine registers per line, and the hexadecimal cell
// of its register in the same row.
struct BitPlace
{
    int row = WrRow;
    int column = 0;
    int hexColumn = HexPosition;
};
BitPlace wrCellOfBit(uint index, int perLine);

// Image row text: "0" or "1" for a bit position, two upper-case hex digits for HexPosition.
QString bitCellText(uchar value, int position);

// Background by the decision order of the bit table; an invalid colour for the "Reg" row.
// shown: the register has an image behind it; changed: the bit differs from its snapshot.
QColor bitCellBackground(const BitCell &cell, bool shown, const QString &text, bool changed);

#endif
