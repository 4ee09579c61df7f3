/*
 * Places registers in a grid of RowsPerLine rows per line and ColumnsPerRegister columns per
 * register, with layOut setting both counts. Each cell is computed on request from bitCellAt's
 * placing, the live byte read through RegisterImages, and the model's own snapshot vectors. The
 * snapshots are private and are filled only by takeSnapshot, so the marks compare against whatever
 * was copied last, and against zero until then. setRegsPerRow re-runs layOut inside a model reset.
 */
#include "regtablemodel.h"

#include <algorithm>
#include <cstring>

#include <QBrush>

#include "bitcell.h"

namespace {

const char *const rowNames[RowsPerLine] = {"Reg", "Bit", "wr", "rd", "cfg", ""};

} // namespace

RegTableModel::RegTableModel(const RegisterImages *images, uint regCount, int regsPerRow,
                             QObject *parent)
    : QAbstractTableModel(parent), images(images), regCount(regCount)
{
    // Each snapshot holds one byte per register, so data can index it with any register below
    // regCount.
    for (auto &snapshot : oldImages)
        snapshot.assign(regCount, 0);
    layOut(regsPerRow);
}

RegTableModel::~RegTableModel() = default;

void RegTableModel::layOut(int regs)
{
    regs = std::max(1, regs);
    columns = ColumnsPerRegister * regs;
    // Lines round up: 291 registers at 8 per line give (291 + 7) / 8 = 37 lines, which is 37 *
    // RowsPerLine rows. The empty slots of the last line show "-".
    rows = RowsPerLine * int((regCount + uint(regs) - 1) / uint(regs));
}

void RegTableModel::setRegsPerRow(int regs)
{
    // This is a reset rather than row and column announcements, because the place of every cell
    // changes with the registers per line.
    beginResetModel();
    layOut(regs);
    endResetModel();
}

void RegTableModel::takeSnapshot(int image)
{
    // Image numbers outside 0 to 2 match no snapshot and are ignored. So is a call on a model
    // without images or registers.
    if (image < 0 || image > 2 || !images || regCount == 0)
        return;
    const QVector<uchar> live = images->copy(RegisterImages::Image(image));
    // The copy is taken under the images' lock and then copied in without it. At most regCount
    // bytes are copied, since the snapshot is that long.
    std::memcpy(oldImages[image].data(), live.constData(),
                std::min(size_t(regCount), size_t(live.size())));
}

// Cells have no children: a table model counts only at the top.
int RegTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows;
}

int RegTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant RegTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows || index.column() >= columns)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::BackgroundRole)
        return QVariant();

    // The registers per line are recovered from the column count that layOut set.
    const BitCell cell = bitCellAt(index.row(), index.column(), columns / ColumnsPerRegister);
    const bool shown = uint(cell.reg) < regCount && images;
    QVariant value;
    QString text;
    bool changed = false;
    // Slots past regCount, or every slot when there are no images, show "-" but still get a
    // background.
    if (!shown) {
        value = text = QStringLiteral("-");
    } else if (cell.role == RegRow) {
        value = cell.reg; // a number, not a text
        text = QString::number(cell.reg);
    } else if (cell.role == BitRow) {
        value = text = cell.position == HexPosition ? QStringLiteral("hh")
                                                    : QString::number(7 - cell.position);
    } else if (cell.role != GapRow) {
        // The row role's offset from WrRow is used as the image number, so the wr, rd and cfg rows
        // read the GUI, chip and file images.
        const int image = cell.role - WrRow;
        const uchar live = images->byte(RegisterImages::Image(image), uint(cell.reg));
        const uchar old = oldImages[image][size_t(cell.reg)];
        value = text = bitCellText(live, cell.position);
        if (cell.position != HexPosition)
            changed = ((live ^ old) >> (7 - cell.position)) & 1;
    } else {
        value = text;
    }
    // Display and edit roles end here. Only the background role goes on to the colour choice,
    // which gets the cell, whether it is shown, its text and its mark.
    if (role != Qt::BackgroundRole)
        return value;
    const QColor colour = bitCellBackground(cell, shown, text, changed);
    // An invalid colour leaves the background to the view.
    return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
}

bool RegTableModel::setData(const QModelIndex &index, const QVariant &, int)
{
    // Nothing is written. The cell is only announced again so the view redraws it from the images,
    // and false reports that no value was taken.
    emit dataChanged(index, index);
    return false;
}

QVariant RegTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QVariant();
    if (orientation == Qt::Vertical)
        return QString::fromLatin1(rowNames[section % RowsPerLine]);
    return QString();
}

Qt::ItemFlags RegTableModel::flags(const QModelIndex &index) const
{
    // The base flags, without the editable flag.
    return QAbstractTableModel::flags(index);
}
