#include "mapshow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

#include "bitcell.h"
#include "pictures.h"
#include "tablenamedmodel.h"
#include "tabletriadamodel.h"
#include "ui_mapshow.h"

namespace {

bool isClass(const QWidget *w, const char *name)
{
    return QString::fromLatin1(w->metaObject()->className())
               .compare(QLatin1String(name), Qt::CaseInsensitive)
           == 0;
}

} // namespace

bool mapshow::fitsImages(quint64 first, quint64 size) const
{
    return guiImage && first + size <= quint64(regCount) * bitsPerRegister;
}

part *mapshow::fieldInImages(const QString &name) const
{
    part *field = fieldsByName.value(name);
    if (!field)
        return nullptr;
    for (int p = 0; p < field->widths.size(); ++p) {
        if (!fitsImages(field->firstBits.at(p), field->widths.at(p)))
            return nullptr;
    }
    return field;
}

mapshow::mapshow(const QString &name, uint registers, QWidget *parent)
    : QWidget(parent), regCount(registers), images(registers),
      guiImage(images.data(RegisterImages::GuiImage)),
      icImage(images.data(RegisterImages::IcImage)),
      cfgImage(images.data(RegisterImages::CfgImage)), mapName(name), ui(new Ui::mapshow)
{
    ui->setupUi(this);
    setWindowTitle(name);
    ui->spinBox_column_num->setValue(4);
    ui->choose_view->setCurrentIndex(0);
    viewMode = ui->choose_view->currentIndex();
    setUpView();
    // The panel is never shown, so the spin boxes and the view choice keep their values.
    ui->choose_view->hide();
    ui->grPanel->hide();
    ui->RegisterTable->setStyleSheet(QStringLiteral("QTableView::item {padding: 0;}"));
}

mapshow::mapshow(QWidget *parent)
    : QWidget(parent), images(0), guiImage(nullptr), icImage(nullptr), cfgImage(nullptr),
      ui(new Ui::mapshow)
{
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
        triada = new TableTriadaModel(view, 1, regCount, &images, this);
        view->setModel(triada);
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
    auto *table = new TableNamedModel(&images, &bitOwners, regCount, parent);
    connect(table, &TableNamedModel::fieldEdited, this,
            [this](const QString &name) { setPartValue(name, guiImage); });
    return table;
}

bool mapshow::eventFilter(QObject *watched, QEvent *event)
{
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
    if (!fitsImages(pos, size))
        return 0;
    return images.bits(RegisterImages::GuiImage, pos, size);
}

void mapshow::setBrim(uint pos, uint size, uint value)
{
    QVector<quint32> changed;
    if (fitsImages(pos, size))
        changed = images.writeBits(RegisterImages::GuiImage, {pos}, {size}, value);
    if (isVisible())
        for (quint32 index : changed)
            announceBitChanged(index);
}

bool mapshow::isBrimChanged(uint pos, uint size)
{
    if (!fitsImages(pos, size))
        return false;
    return images.bitsDiffer(RegisterImages::GuiImage, RegisterImages::IcImage, pos, size);
}

uint mapshow::getPartValue(QString OName)
{
    part *field = fieldInImages(OName);
    if (!field || !field->widget)
        return 0;
    QWidget *w = field->widget;
    uint value = 0;
    if (isClass(w, "QCheckBox") || isClass(w, "QRadioButton")) {
        value = static_cast<QAbstractButton *>(w)->isChecked() ? 1 : 0;
    } else if (isClass(w, "QComboBox")) {
        const int index = static_cast<QComboBox *>(w)->currentIndex();
        if (index < 0) {
            // No item stands for the stored code: the image keeps it and is what counts.
            return images.field(RegisterImages::GuiImage, *field);
        }
        value = uint(index);
    } else if (isClass(w, "QSpinBox")) {
        auto *spin = static_cast<QSpinBox *>(w);
        value = uint(spin->value());
        const quint64 limit =
            field->width >= 32 ? (quint64(1) << 32) : (quint64(1) << field->width);
        if (value >= limit) {
            value = uint(limit - 1);
            spin->setValue(int(value)); // re-enters the change handler before this returns
        }
    } else if (isClass(w, "QDoubleSpinBox")) {
        value = uint(qint64(static_cast<QDoubleSpinBox *>(w)->value()));
    }
    if (field->inverted)
        value = value == 0 ? 1 : 0;
    return value;
}

uint mapshow::storePartValue(QString OName)
{
    part *field = fieldInImages(OName);
    if (!field)
        return 0;
    const uint read = getPartValue(OName);
    if (field->widget && isClass(field->widget, "QComboBox")
        && static_cast<QComboBox *>(field->widget)->currentIndex() < 0)
        return read;

    const QVector<quint32> changed =
        images.writeBits(RegisterImages::GuiImage, field->firstBits, field->widths, read);
    for (quint32 index : changed)
        announceBitChanged(index);
    return read;
}

void mapshow::setPartValue(QString OName, uchar *mas)
{
    part *field = fieldInImages(OName);
    if (!field || !field->widget)
        return;
    // One of the map's own images is read under its guard; a caller's buffer is its own.
    const int which = images.imageAt(mas);
    uint value =
        which >= 0 ? images.field(RegisterImages::Image(which), *field) : fieldOfImage(*field, mas);
    if (field->inverted)
        value = value == 0 ? 1 : 0;

    QWidget *w = field->widget;
    if (isClass(w, "QCheckBox") || isClass(w, "QRadioButton")) {
        static_cast<QAbstractButton *>(w)->setChecked(value != 0);
    } else if (isClass(w, "QComboBox")) {
        auto *combo = static_cast<QComboBox *>(w);
        combo->setCurrentIndex(value < uint(combo->count()) ? int(value) : -1);
    } else if (isClass(w, "QSpinBox")) {
        auto *spin = static_cast<QSpinBox *>(w);
        spin->setValue(int(value));
        // A clamped value that the box already showed reports no change; store it anyway so
        // that the control and the image agree.
        if (spin->value() != int(value))
            storePartValue(OName);
    } else if (isClass(w, "QDoubleSpinBox")) {
        static_cast<QDoubleSpinBox *>(w)->setValue(double(value));
    } else if (isClass(w, "QLabel")) {
        auto *label = static_cast<QLabel *>(w);
        if (field->width <= 1) {
            const char *picture = !label->isEnabled() ? ":/Bulb-disabled.png"
                                  : value != 0        ? ":/Bulb-good.png"
                                                      : ":/Bulb-bad.png";
            label->setPixmap(resourcePicture(QString::fromLatin1(picture)));
        } else {
            label->setText(QString::number(value));
        }
    } else if (isClass(w, "QLineEdit")) {
        static_cast<QLineEdit *>(w)->setText(QString::number(value));
    }
}

void mapshow::announceBitChanged(uint index)
{
    if (triada)
        triada->bitChanged(index);
}

void mapshow::dropOldIC()
{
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
