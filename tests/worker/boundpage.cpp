/*
 * Builds a test page whose bound controls each get a part record that is parsed from the control's
 * object name and filed with the map. Caption labels and expression read-outs are plain child
 * widgets with no record. The page owns the records, and the destructor takes them back out of the
 * map. showImage pushes a copy of the GUI image out to every record. storeControls pulls values
 * back in, but only from input widgets.
 */
#include "boundpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>

#include "mapshow.h"

// Only bind() files a record and adds to boundNames(), so captions and read-outs never show up in
// that list.
BoundPage::BoundPage(mapshow *map, QWidget *parent) : QWidget(parent), map(map)
{
    setObjectName(QStringLiteral("boundPage"));

    caption(QStringLiteral("ChA_AOK"), QStringLiteral("AOK A\nlamp"));
    auto *lamp = bind<QLabel>(QStringLiteral("ZR_ChA_AOK_ZR7415v2_136_1_I"));
    lamp->setPixmap(QPixmap(4, 4));

    caption(QStringLiteral("ChA_Band"), QStringLiteral("Band\nchoice"));
    bind<QComboBox>(QStringLiteral("ZR_ChA_Band_ZR7415v2_114_2"))
        ->addItems({QStringLiteral("Low"), QStringLiteral("Mid"), QStringLiteral("High"),
                    QStringLiteral("Top")});
    bind<QCheckBox>(QStringLiteral("ZR_ChA_Enable_ZR7415v2_112_1"))
        ->setText(QStringLiteral("Channel A on"));
    bind<QComboBox>(QStringLiteral("ZR_ChA_Mode_ZR7415v2_116_2"))
        ->addItems(
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    bind<QCheckBox>(QStringLiteral("ZR_ChA_Mute_ZR7415v2_113_1"))->setText(QStringLiteral("Mute"));
    caption(QStringLiteral("ChA_Status"), QStringLiteral("Lock\nstate"));
    bind<QLineEdit>(QStringLiteral("ZR_ChA_Status_ZR7415v2_128_8"))->setReadOnly(true);

    bind<QCheckBox>(QStringLiteral("ZR_ChB_Aok_ZR7415v2_296_1"))->setText(QStringLiteral("AOK B"));
    caption(QStringLiteral("ChB_Gain"), QStringLiteral("Gain"));
    bind<QSpinBox>(QStringLiteral("ZR_ChB_Gain_ZR7415v2_300_5"))->setMaximum(31);
    readOut(QStringLiteral("ChB_Gain"), QStringLiteral("12.5 dB"));

    bind<QCheckBox>(QStringLiteral("ZR_ChC_Flag_ZR7415v2_504_1"))
        ->setText(QStringLiteral("Two\nlines"));
    bind<QDoubleSpinBox>(QStringLiteral("ZR_ChC_Level_ZR7415v2_472_8"))->setMaximum(255);
    bind<QLineEdit>(QStringLiteral("ZR_ChC_Raw_ZR7415v2_488_8"))->setReadOnly(true);
    caption(QStringLiteral("ChC_Split"), QStringLiteral("Split"));
    bind<QSpinBox>(QStringLiteral("ZR_ChC_Split_ZR7415v2_480p496_4p4"))->setMaximum(255);

    caption(QStringLiteral("ChD_QF_FM_shift"), QStringLiteral("FM"));
    bind<QSpinBox>(QStringLiteral("ZR_ChD_QF_FM_shift_ZR7415v2_826_6"))->setMaximum(63);
    readOut(QStringLiteral("ChD_QF_FM_shift"), QStringLiteral("1.5 deg"));
    bind<QSpinBox>(QStringLiteral("ZR_ChD_QF_VHF_shift_ZR7415v2_834_6"))->setMaximum(63);

    caption(QStringLiteral("Fx"), QStringLiteral("TCXO freq, kHz"));
    bind<QSpinBox>(QStringLiteral("ZR_Fx_ZR7415v2_56_16"))->setMaximum(65535);
    caption(QStringLiteral("Temp"), QStringLiteral("Temperature"));
    bind<QLabel>(QStringLiteral("ZR_Temp_ZR7415v2_72_8"))->setText(QStringLiteral("25"));
}

// Each record is unfiled before the unique_ptrs in records free it, so the map is left holding no
// freed part; the map must still exist when the page is destroyed.
BoundPage::~BoundPage()
{
    for (const auto &record : records)
        map->forgetField(record.get());
}

// The control is created as a child, and the map parses its name into a part. The part is pointed
// at the control and filed. The page keeps ownership of the part, and appending to bound keeps
// boundNames() in call order.
template <class W> W *BoundPage::bind(const QString &objectName)
{
    auto *control = new W(this);
    control->setObjectName(objectName);
    std::unique_ptr<part> record(map->ParseObjName(objectName));
    Q_ASSERT(record);
    record->widget = control;
    map->fileField(record.get());
    records.push_back(std::move(record));
    bound << objectName;
    return control;
}

// The label's name is the field plus "LabelG", so caption("Temp", ...) is found as "TempLabelG".
void BoundPage::caption(const QString &field, const QString &text)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(field + QLatin1String("LabelG"));
}

// The read-out's name is the field plus "_ZR7415v2_Expression", so readOut("ChB_Gain", ...)
// becomes "ChB_Gain_ZR7415v2_Expression".
void BoundPage::readOut(const QString &field, const QString &text)
{
    auto *line = new QLineEdit(text, this);
    line->setObjectName(field + QLatin1String("_ZR7415v2_Expression"));
    line->setReadOnly(true);
}

void BoundPage::showImage()
{
    // One copy of the GUI image is taken, and that same buffer is passed to setPartValue for every
    // record, so all controls show one snapshot.
    QVector<uchar> gui = map->registerImages().copy(RegisterImages::GuiImage);
    for (const auto &record : records)
        map->setPartValue(record->name, gui.data());
}

void BoundPage::storeControls()
{
    for (const auto &record : records) {
        // QLabel and QLineEdit widgets are only displays, so they are skipped by class name. This
        // means fields such as ChA_Status and Temp are never stored.
        const QString cls = QString::fromLatin1(record->widget->metaObject()->className());
        if (cls != QLatin1String("QLabel") && cls != QLatin1String("QLineEdit"))
            map->storePartValue(record->name);
    }
}
