/*
 * Owns one register map's images and field tables and shows them in a bit table or a named
 * register table. The full constructor sizes the images at 8 bits per register and passes each bit
 * a field store changes on to the bit table. The form-only constructor has no images, so every
 * field and bit-run call answers 0 or does nothing. Field records come in through fileField and
 * leave through forgetField. The value slots forward to FieldControls, RegisterImages and the
 * image bit helpers, and the dropOld slots snapshot an image in the bit table, whose marks show
 * after resetTable.
 */
#include "mapshow.h"

#include <iterator>

#include <QEvent>
#include <QFont>
#include <QTableView>

#include "bitcell.h"
#include "tablenamedmodel.h"
#include "tabletriadamodel.h"
#include "ui_mapshow.h"

// bitsPerRegister is declared before controls, so its 8 is already set when bitCount is worked
// out. controls comes after d, so the references it keeps point at members that are already built.
mapshow::mapshow(const QString &name, uint registers, QWidget *parent)
    : QWidget(parent), d(name, registers),
      controls(d.registerImages, d.fieldsByName, true, quint64(registers) * bitsPerRegister,
               [this](quint32 index) { announceBitChanged(index); })
{
    ui = std::make_unique<Ui::mapshow>();
    ui->setupUi(this);
    setWindowTitle(name);
    // Four registers per line sets the grid that cellRowOfBit and cellColumnOfBit use.
    ui->spinBox_column_num->setValue(4);
    ui->choose_view->setCurrentIndex(0);
    // viewMode copies the combo's index once; later changes to the combo do not reach it.
    viewMode = ui->choose_view->currentIndex();
    setUpView();
    // The panel is never shown, so the spin boxes and the view choice keep their values.
    ui->choose_view->hide();
    ui->grPanel->hide();
    ui->RegisterTable->setStyleSheet(QStringLiteral("QTableView::item {padding: 0;}"));
}

// There are no images and no bit count, so fits() turns away every run. No view model is set up,
// so triada stays null.
mapshow::mapshow(QWidget *parent)
    : QWidget(parent), d(QString(), 0),
      controls(d.registerImages, d.fieldsByName, false, 0, [](quint32) {})
{
    ui = std::make_unique<Ui::mapshow>();
    ui->setupUi(this);
}

mapshow::~mapshow()
{
    // The view outlives this body (children go in ~QWidget): let it draw no freed image.
    ui->RegisterTable->removeEventFilter(this);
    ui->RegisterTable->setModel(nullptr);
}

void mapshow::setUpView()
{
    QTableView *view = ui->RegisterTable;
    if (viewMode == 0) {
        // The model keeps a pointer to the images, which is why the destructor takes it off the
        // view.
        triada = new TableTriadaModel(view, 1, d.regCount, &d.registerImages, this);
        view->setModel(triada);
        // The filter passes the view's resizes on to the model.
        view->installEventFilter(this);
        view->setFont(
            QFont(QStringLiteral("Courier"), ui->spinBox_font_size->value(), QFont::Normal, false));
    } else {
        view->setModel(newNamedTable(this));
        TableNamedModel::setUpView(view);
    }
}

TableNamedModel *mapshow::newNamedTable(QObject *parent)
{
    auto *table = new TableNamedModel(&d.registerImages, &d.bitOwners, d.regCount, parent);
    // An edit in the named table shows that field's control again from the GUI image, which runs
    // the control's change handler if the value changed.
    connect(table, &TableNamedModel::fieldEdited, this,
            [this](const QString &name) { controls.show(name, RegisterImages::GuiImage); });
    return table;
}

bool mapshow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning false lets the view handle its own resize as well.
    if (triada && watched == ui->RegisterTable && event->type() == QEvent::Resize)
        triada->resize(ui->RegisterTable->width(), ui->RegisterTable->height());
    return false;
}

void mapshow::resetTable()
{
    ui->RegisterTable->reset();
}

int mapshow::cellColumnOfBit(uint index) const
{
    // Uses the column spin box's current value as registers per line, which is 4 after the full
    // constructor.
    return wrCellOfBit(index, ui->spinBox_column_num->value()).column;
}

int mapshow::cellRowOfBit(uint index) const
{
    return wrCellOfBit(index, ui->spinBox_column_num->value()).row;
}

void mapshow::on_spinBox_font_size_valueChanged(int) {}

void mapshow::on_spinBox_column_num_valueChanged(int) {}

part *mapshow::ParseObjName(QString OName)
{
    return parseFieldName(OName);
}

short mapshow::getBit(uchar *mas, int pos)
{
    return bitOfImage(mas, uint(pos));
}

void mapshow::setBit(uchar *mas, int pos, int val)
{
    setBitOfImage(mas, uint(pos), val);
}

uint mapshow::getBrim(uint pos, uint size)
{
    // A run outside the images, and every run on the form-only window, reads as 0.
    if (!controls.fits(pos, size))
        return 0;
    return d.registerImages.bits(RegisterImages::GuiImage, pos, size);
}

void mapshow::setBrim(uint pos, uint size, uint value)
{
    // Nothing is written when the run does not fit. Changed bits reach the bit table only while
    // the window is visible, but the image changes either way.
    QVector<quint32> changed;
    if (controls.fits(pos, size))
        changed = d.registerImages.writeBits(RegisterImages::GuiImage, {pos}, {size}, value);
    if (isVisible())
        for (quint32 index : changed)
            announceBitChanged(index);
}

bool mapshow::isBrimChanged(uint pos, uint size)
{
    // True when any bit of the run differs between the GUI and chip images.
    if (!controls.fits(pos, size))
        return false;
    return d.registerImages.bitsDiffer(RegisterImages::GuiImage, RegisterImages::IcImage, pos,
                                       size);
}

uint mapshow::getPartValue(QString OName)
{
    return controls.read(OName);
}

uint mapshow::storePartValue(QString OName)
{
    return controls.store(OName);
}

void mapshow::setPartValue(QString OName, uchar *mas)
{
    controls.showBuffer(OName, mas);
}

void mapshow::storeImages(const QVector<uchar> &values,
                          std::initializer_list<RegisterImages::Image> into)
{
    d.registerImages.store(values, into);
}

void mapshow::storeRegisters(RegisterImages::Image which, const QMap<quint32, uchar> &values)
{
    d.registerImages.storeRegisters(which, values);
}

// Example: a record with one 3-bit piece at bit 16 files bits 16, 17 and 18 with the texts "2",
// "1" and "0"; a one-bit field files its bit with an empty text.
void mapshow::fileField(part *record)
{
    // A record filed under a name that is already present replaces the earlier one in the name
    // table.
    d.fieldsByName.insert(record->name, record);
    // Only pieces present in both lists are filed.
    const int pieces = qMin(record->firstBits.size(), record->widths.size());
    for (int i = 0; i < pieces; ++i) {
        const uint first = record->firstBits.at(i);
        const uint width = record->widths.at(i);
        for (uint k = 0; k < width; ++k) {
            // Numbering starts again in each piece, while the choice of whether to show texts
            // looks at the whole field's width, so a split field made of one-bit pieces numbers
            // each of them "0".
            const QString text = record->width < 2 ? QString() : QString::number(width - 1 - k);
            d.bitOwners.insert(first + k, qMakePair(record->widget, text));
        }
    }
}

void mapshow::forgetField(const part *record)
{
    // A pointer that is no longer filed, or another record filed later under the same name, leaves
    // everything as it is.
    if (d.fieldsByName.value(record->name) != record)
        return;
    d.fieldsByName.remove(record->name);
    // Removes every bit owned by the record's control, whichever record filed it.
    for (auto it = d.bitOwners.begin(); it != d.bitOwners.end();)
        it = it.value().first == record->widget ? d.bitOwners.erase(it) : std::next(it);
}

void mapshow::showAllFields()
{
    controls.showAll(RegisterImages::GuiImage);
}

void mapshow::showHeldWhereItDiffers(const QString &name)
{
    controls.showHeldWhereItDiffers(name);
}

void mapshow::reannounceSpinBoxes(const QStringList &names) const
{
    controls.reannounceSpinBoxes(names);
}

void mapshow::announceBitChanged(uint index)
{
    // The form-only window and the named view have no bit table to tell.
    if (triada)
        triada->bitChanged(index);
}

void mapshow::dropOldIC()
{
    // Only the bit table keeps snapshots; the named view has none.
    if (viewMode == 0 && triada)
        triada->takeSnapshot(RegisterImages::IcImage);
}

void mapshow::dropOldCfg()
{
    if (viewMode == 0 && triada)
        triada->takeSnapshot(RegisterImages::CfgImage);
}

void mapshow::dropOldGUI()
{
    if (viewMode == 0 && triada)
        triada->takeSnapshot(RegisterImages::GuiImage);
}
