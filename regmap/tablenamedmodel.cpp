/*
 * Presents one register per row over twenty fixed columns. The GUI and file images are read
 * through RegisterImages on each request, and the owners map supplies the field names beside each
 * bit. An edit in a bit cell writes one bit into the GUI image through writeBits, reports the
 * owning field through fieldEdited, and redraws the row. Changed bits are coloured against
 * oldImages[0], which starts as zeros. setUpView sizes rows only for the model the view already
 * holds, so the view needs its model first.
 */
#include "tablenamedmodel.h"

#include <memory>

#include <QBrush>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

#include "part.h"
#include "tables.h"

namespace {

enum NamedColumn
{
    AddrColumn = 0,
    NameColumn = 1,
    ValueColumn = 2,
    FirstBitColumn = 3, // bit columns 3, 5, ..., 17; each owner column follows its bit
    // The owner of the last bit, D0, sits in column 18.
    LastOwnerColumn = 18,
    DefaultColumn = 19,
};

bool isBitColumn(int column)
{
    // Bit columns are the odd columns from 3 to 17: column 3 is D7 and column 17 is D0.
    return column >= FirstBitColumn && column < LastOwnerColumn && column % 2 == 1;
}

bool isOwnerColumn(int column)
{
    // Owner columns are the even columns from 4 to 18, each to the right of its bit.
    return column > FirstBitColumn && column <= LastOwnerColumn && column % 2 == 0;
}

QString hexByte(uchar value)
{
    // Gives two upper-case hexadecimal digits with a leading zero, so 10 becomes "0A".
    return QStringLiteral("%1").arg(uint(value), 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

TableNamedModel::TableNamedModel(RegisterImages *images, const BitOwners *owners, uint regCount,
                                 QObject *parent)
    : QAbstractTableModel(parent), rows(int(regCount)), images(images), owners(owners)
{
    for (auto &snapshot : oldImages)
        snapshot.assign(regCount, 0);
}

TableNamedModel::~TableNamedModel() = default;

// Cells have no children: a table model counts only at the top.
int TableNamedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows;
}

int TableNamedModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QString TableNamedModel::ownerText(uint bitIndex) const
{
    // A bit reads as Unused when there is no owners map, when the bit has no entry, or when its
    // control is null.
    if (!owners)
        return QStringLiteral("Unused");
    const auto found = owners->constFind(bitIndex);
    if (found == owners->constEnd() || !found->first)
        return QStringLiteral("Unused");
    // The shown name is the control's object name without its first three characters and without
    // anything from "_ZR74" on. The pair's text, when not empty, follows in angle brackets.
    QString name = found->first->objectName().mid(3);
    const int cut = name.indexOf(QLatin1String("_ZR74"));
    if (cut >= 0)
        name.truncate(cut);
    if (!found->second.isEmpty())
        name += QLatin1Char('<') + found->second + QLatin1Char('>');
    return name;
}

QVariant TableNamedModel::data(const QModelIndex &index, int role) const
{
    // Without images no cell has content. Rows come from regCount, so each row number is a
    // register address.
    if (!index.isValid() || index.row() >= rows || index.column() >= columns || !images)
        return QVariant();
    const int reg = index.row();
    const int column = index.column();

    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        if (column == AddrColumn)
            return QString::number(reg);
        if (column == NameColumn)
            return registerNames.value(reg);
        if (isOwnerColumn(column))
            return ownerText(uint(reg) * 8 + uint(column - 4) / 2);
        if (column == ValueColumn)
            return hexByte(images->byte(RegisterImages::GuiImage, uint(reg)));
        if (column == DefaultColumn)
            return hexByte(images->byte(RegisterImages::CfgImage, uint(reg)));
        // Only bit columns reach this point: column 3 gives bit 7 and column 17 gives bit 0 of the
        // GUI byte.
        const int bit = 7 - (column - FirstBitColumn) / 2;
        return QString::number((images->byte(RegisterImages::GuiImage, uint(reg)) >> bit) & 1);
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft);
    case Qt::BackgroundRole:
        // Rows alternate in shade, with even addresses white.
        return QBrush(reg % 2 == 0 ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xEE, 0xEE, 0xEE));
    case Qt::ForegroundRole: {
        uchar differ = 0;
        if (column == ValueColumn || isBitColumn(column))
            differ = images->byte(RegisterImages::GuiImage, uint(reg)) ^ oldImages[0][size_t(reg)];
        const bool changed =
            column == ValueColumn
                ? differ != 0
                : isBitColumn(column) && ((differ >> (7 - (column - FirstBitColumn) / 2)) & 1);
        // Returning nothing for unchanged cells leaves the view's own text colour.
        return changed ? QVariant(QBrush(QColor(0xFF, 0x66, 0x66))) : QVariant();
    }
    default:
        return QVariant();
    }
}

bool TableNamedModel::setData(const QModelIndex &index, const QVariant &value, int)
{
    // Only bit cells of a model that has both images and owners are taken. Anything else reports
    // false without a redraw.
    if (!index.isValid() || index.row() >= rows || !isBitColumn(index.column()) || !images
        || !owners)
        return false;
    const int reg = index.row();
    // Uses the same numbering as the owner column to its right, because (column - 2) / 2 equals
    // (column + 1 - 4) / 2. Column 3 of register 2 gives index 16 (D7), and column 17 gives index
    // 23 (D0).
    const uint bitIndex = uint(reg) * 8 + uint(index.column() - 2) / 2;
    const auto found = owners->constFind(bitIndex);
    bool isNumber = false;
    const int entered = value.toInt(&isNumber);
    // A bit with no owner, or an entry that is not a number, writes nothing, but the row is still
    // redrawn below.
    if (found != owners->constEnd() && found->first && isNumber) {
        // The field name as the control's own name carries it, not a guess from the text.
        std::unique_ptr<part> field(parseFieldName(found->first->objectName()));
        if (field) {
            // Any number above zero sets the bit, and zero or below clears it, as a one-piece,
            // one-bit write.
            images->writeBits(RegisterImages::GuiImage, {bitIndex}, {1}, entered > 0 ? 1 : 0);
            // Sent only when the control's name parses into a field, so listeners get that field's
            // own name.
            emit fieldEdited(field->name);
        }
    }
    // The value cell and the mark change with the bit.
    emit dataChanged(this->index(reg, 0), this->index(reg, columns - 1));
    return false;
}

QVariant TableNamedModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Rows have no header text; setUpView hides the vertical header in any case.
    if (orientation == Qt::Vertical)
        return QString();
    switch (section) {
    case AddrColumn:
        return QStringLiteral("Addr");
    case NameColumn:
        return QStringLiteral("Name");
    case ValueColumn:
        return QStringLiteral("Value");
    case DefaultColumn:
        return QStringLiteral("Default");
    default:
        if (section >= FirstBitColumn && section <= LastOwnerColumn)
            return QStringLiteral("D%1").arg(7 - (section - FirstBitColumn) / 2);
        return QVariant();
    }
}

Qt::ItemFlags TableNamedModel::flags(const QModelIndex &index) const
{
    // Every cell is flagged editable, but setData acts only on bit cells.
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

void TableNamedModel::setUpView(QTableView *view)
{
    view->verticalHeader()->hide();
    view->horizontalHeader()->show();
    QFont font = view->font();
    // Takes the family of a default-constructed QFont, so the view uses the application's default
    // family at 9 points whatever font it had before.
    font.setFamily(QFont().family());
    font.setPointSize(9);
    font.setWeight(QFont::Normal);
    view->setFont(font);
    // The headers' own minimum (from the font) would override the sizes below.
    view->horizontalHeader()->setMinimumSectionSize(0);
    view->verticalHeader()->setMinimumSectionSize(0);
    view->setColumnWidth(AddrColumn, 34);
    view->setColumnWidth(NameColumn, 130);
    view->setColumnWidth(ValueColumn, 30);
    for (int column = FirstBitColumn; column <= LastOwnerColumn; ++column)
        view->setColumnWidth(column, isBitColumn(column) ? 20 : 150);
    view->setColumnWidth(DefaultColumn, 50);
    const int rows = view->model() ? view->model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row)
        view->setRowHeight(row, 18);
}
