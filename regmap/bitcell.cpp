/*
 * Maps the bit table's cells to registers and bits, walking the same grid both ways, and picks
 * each cell's text and background.
 */
#include "bitcell.h"

BitCell bitCellAt(int row, int column, int perLine)
{
    BitCell cell;
    cell.role = row % RowsPerLine;
    cell.position = column % ColumnsPerRegister;
    // Example with perLine 4: row 8, column 20 gives role 2 (Wr), position 2 and register 1 * 4 +
    // 2 = 6.
    cell.reg = (row / RowsPerLine) * perLine + column / ColumnsPerRegister;
    return cell;
}

BitPlace wrCellOfBit(uint index, int perLine)
{
    // Example with perLine 4: bit 53 is in register 6 at slot 18, so row 1 * 6 + 2 = 8, column 18
    // + 5 = 23 and hex column 26, which bitCellAt maps back to register 6, position 5.
    const int reg = int(index / 8);
    const int slot = (reg % perLine) * ColumnsPerRegister;
    BitPlace place;
    place.row = (reg / perLine) * RowsPerLine + WrRow;
    place.column = slot + int(index % 8);
    place.hexColumn = slot + HexPosition;
    return place;
}

QString bitCellText(uchar value, int position)
{
    if (position == HexPosition)
        return QStringLiteral("%1").arg(uint(value), 2, 16, QLatin1Char('0')).toUpper();
    // Position 0 is the register's most significant bit, the order bitOfImage uses.
    return QString::number((value >> (7 - position)) & 1);
}

QColor bitCellBackground(const BitCell &cell, bool shown, const QString &text, bool changed)
{
    // The checks run in this order, so an earlier rule hides the later ones: a hex cell is never
    // marked as changed.
    if (cell.role == RegRow)
        return QColor();
    if (cell.position == HexPosition)
        return QColor(0xFF, 0xFF, 0x00);
    if (cell.role == BitRow || !shown)
        return QColor(0xDD, 0xDD, 0xDD);
    if (changed && (cell.role == WrRow || cell.role == RdRow || cell.role == CfgRow))
        return QColor(0x00, 0xBF, 0xFF);
    return text == QLatin1String("1") ? QColor(0xDD, 0xDD, 0xDD) : QColor(0xFF, 0xFF, 0xFF);
}
