/*
 * Lays registers 0 to lastRegister out as lines of RowsPerLine rows, with ColumnsPerRegister
 * columns per register and the registers per line following the view's width. Cells are computed
 * on each request from bitCellAt's placing and from RegisterImages. withSnapshot reads one
 * register's live and snapshot bytes under one lock, so a mark never mixes two moments. resize is
 * where the layout changes: it announces removed or inserted rows and columns, then sets row
 * heights, column widths and spans on the view. bitChanged redraws the cells of one GUI bit after
 * it is written.
 */
#include "tabletriadamodel.h"

#include <algorithm>

#include <QBrush>
#include <QHeaderView>
#include <QTableView>

#include "bitcell.h"

namespace {

// A register needs 150 pixels of width, so a view 700 pixels wide gives 700 / 150 = 4 registers
// per line.
constexpr int PixelsPerRegister = 150;
constexpr int RowHeightPx = 15;
constexpr int ReservedWidthPx = 30; // vertical header and frame

const char *const rowNames[RowsPerLine] = {"Reg", "Bit", "Wr", "Rd", "Cfg", ""};

} // namespace

TableTriadaModel::TableTriadaModel(QTableView *view, int mode, uint regCount,
                                   RegisterImages *images, QObject *parent)
    : QAbstractTableModel(parent), mode(mode), view(view), registerCount(regCount), images(images)
{
    // Any mode other than 1 starts with no rows or columns until resize runs.
    if (mode == 1) { // one register on one line until the view has a width
        columns = ColumnsPerRegister;
        rows = RowsPerLine;
    }
}

TableTriadaModel::~TableTriadaModel() = default;

// Cells have no children: a table model counts only at the top.
int TableTriadaModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows;
}

int TableTriadaModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

// A slot is drawn only for a register up to lastRegister that the map has, and only when there are
// images. Otherwise the cell shows "-".
bool TableTriadaModel::isShown(int reg) const
{
    // A map shorter than the table has no bytes behind its last slots.
    return reg <= lastRegister && uint(reg) < registerCount && images;
}

QVariant TableTriadaModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows || index.column() >= columns)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::BackgroundRole)
        return QVariant();

    // The registers per line are recovered from the column count that resize set. With 4 per line,
    // columns / ColumnsPerRegister gives back 4.
    const BitCell cell = bitCellAt(index.row(), index.column(), columns / ColumnsPerRegister);
    const bool shown = isShown(cell.reg);
    QString text;
    bool changed = false;
    if (!shown) {
        text = QStringLiteral("-");
    } else if (cell.role == RegRow) {
        text = QString::number(cell.reg);
    } else if (cell.role == BitRow) {
        text =
            cell.position == HexPosition ? QStringLiteral("h") : QString::number(7 - cell.position);
    } else if (cell.role != GapRow) {
        // The row role's offset from WrRow is used as the image, so the Wr, Rd and Cfg rows read
        // the GUI, chip and file images.
        const auto image = RegisterImages::Image(cell.role - WrRow);
        // Both bytes come from one locked read, so a job storing at the same time cannot leave the
        // live and snapshot bytes from different moments.
        const RegisterImages::Snapshotted bytes = images->withSnapshot(image, uint(cell.reg));
        text = bitCellText(bytes.live, cell.position);
        if (cell.position != HexPosition)
            changed = ((bytes.live ^ bytes.snapshot) >> (7 - cell.position)) & 1;
    }
    // Display and edit roles both return the text; only the background role continues.
    if (role != Qt::BackgroundRole)
        return text;
    const QColor colour = bitCellBackground(cell, shown, text, changed);
    return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
}

bool TableTriadaModel::setData(const QModelIndex &index, const QVariant &, int)
{
    // Nothing is stored. The cell is announced again so the view redraws it, and false tells the
    // view that no value was taken.
    emit dataChanged(index, index);
    return false;
}

QVariant TableTriadaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QVariant();
    if (orientation == Qt::Vertical)
        return QString::fromLatin1(rowNames[section % RowsPerLine]);
    return QString();
}

bool TableTriadaModel::insertRows(int position, int count, const QModelIndex &)
{
    // The begin and end pair only informs attached views; rows and columns stay as resize left
    // them.
    beginInsertRows(QModelIndex(), position, position + count - 1);
    endInsertRows();
    return true;
}

bool TableTriadaModel::insertColumns(int position, int count, const QModelIndex &)
{
    beginInsertColumns(QModelIndex(), position, position + count - 1);
    endInsertColumns();
    return true;
}

bool TableTriadaModel::removeRows(int position, int count, const QModelIndex &)
{
    beginRemoveRows(QModelIndex(), position, position + count - 1);
    endRemoveRows();
    return true;
}

bool TableTriadaModel::removeColumns(int position, int count, const QModelIndex &)
{
    beginRemoveColumns(QModelIndex(), position, position + count - 1);
    endRemoveColumns();
    return true;
}

Qt::ItemFlags TableTriadaModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index); // not editable: a double click opens no editor
}

void TableTriadaModel::takeSnapshot(RegisterImages::Image which)
{
    if (images)
        images->takeSnapshot(which, std::min(uint(lastRegister + 1), registerCount));
}

void TableTriadaModel::bitChanged(uint index)
{
    // The registers per line are recovered from the columns, with a floor of one, so a model that
    // has not been laid out yet still places the bit.
    const BitPlace place = wrCellOfBit(index, std::max(1, columns / ColumnsPerRegister));
    const QModelIndex bit = this->index(place.row, place.column);
    const QModelIndex hex = this->index(place.row, place.hexColumn);
    // A bit past the last line has no valid index. The hex cell is on the same row, so this one
    // check covers both cells.
    if (!bit.isValid())
        return;
    emit dataChanged(bit, bit);
    emit dataChanged(hex, hex);
}

int TableTriadaModel::registersPerLine(int h)
{
    // A width under 150 pixels, even zero or a negative width, still gives one register per line.
    return std::max(1, h / PixelsPerRegister);
}

void TableTriadaModel::resize(int h, int)
{
    const int perLine = registersPerLine(h);
    // With lastRegister at 106 and 4 registers per line, 106 / 4 + 1 = 27 lines, which is 27 *
    // RowsPerLine rows.
    const int lines = lastRegister / perLine + 1;
    const int newRows = RowsPerLine * lines;
    const int newColumns = ColumnsPerRegister * perLine;

    // The count changes between the announcements, so that views never see a size that the
    // model does not have.
    if (newRows < rows) {
        // The difference is announced at the start of the table. Each cell's content comes from
        // its place, not from which rows were announced, so this position does not change what is
        // shown.
        beginRemoveRows(QModelIndex(), 0, rows - newRows - 1);
        rows = newRows;
        endRemoveRows();
    } else if (newRows > rows) {
        beginInsertRows(QModelIndex(), 0, newRows - rows - 1);
        rows = newRows;
        endInsertRows();
    }
    if (newColumns < columns) {
        beginRemoveColumns(QModelIndex(), 0, columns - newColumns - 1);
        columns = newColumns;
        endRemoveColumns();
    } else if (newColumns > columns) {
        beginInsertColumns(QModelIndex(), 0, newColumns - columns - 1);
        columns = newColumns;
        endInsertColumns();
    }

    if (!view)
        return;
    // The headers' own minimum (from the font) would override the sizes below.
    view->verticalHeader()->setMinimumSectionSize(RowHeightPx);
    view->horizontalHeader()->setMinimumSectionSize(0);
    for (int row = 0; row < rows; ++row)
        view->setRowHeight(row, RowHeightPx);
    // The width left after the header and frame is split over all columns, for example (700 - 30)
    // / (4 * ColumnsPerRegister) pixels. Each register's hex column then takes 8 pixels more and
    // every other column 1 pixel less.
    const int w = std::max(1, (h - ReservedWidthPx) / columns);
    for (int column = 0; column < columns; ++column)
        view->setColumnWidth(column, column % ColumnsPerRegister == HexPosition ? w + 8 : w - 1);
    view->clearSpans(); // spans of the previous layout would cover the wrong cells
    for (int line = 0; line < lines; ++line) {
        for (int slot = 0; slot < perLine; ++slot)
            view->setSpan(line * RowsPerLine + RegRow, slot * ColumnsPerRegister, 1,
                          ColumnsPerRegister);
        // The gap row of every line becomes one cell across the whole width.
        view->setSpan(line * RowsPerLine + GapRow, 0, 1, columns);
    }
}
