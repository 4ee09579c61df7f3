/*
 * Exercises how a mapshow moves field values between bound controls and its register images. A
 * field is named by an object name that ParseObjName turns into a part record: the field name, its
 * first bit indexes and widths, an optional _I that inverts it, and pieces joined by p. The record
 * gets its control and is filed with fileField. storePartValue then reads the control and writes
 * the field's bits into the GUI image, while setPartValue and showHeldWhereItDiffers show an image
 * in the control. Bit index i lands in register i / 8 at bit 7 - i % 8, so a field runs from high
 * bits to low across registers, and getBrim, setBrim and isBrimChanged work on such raw bit
 * ranges.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>

#include "imagebytes.h"
#include "mapshow.h"
#include "tabletriadamodel.h"

// A map window with controls bound by hand, as the control binding does it.
class Fixture
{
public:
    // The window over ZR7415v2 with 291 registers; the fields bound in these tests lie well inside
    // that.
    mapshow map{QStringLiteral("ZR7415v2"), 291};
    QWidget page;
    // Owns the records ParseObjName returns, keeping each alive for the whole test after fileField
    // is given its pointer.
    std::vector<std::unique_ptr<part>> records;

    template <class W> W *bind(const QString &objectName)
    {
        // Parented on page, so the widget is deleted with it.
        auto *w = new W(&page);
        w->setObjectName(objectName);
        // ParseObjName returns a new record the caller owns; its name drops the ZR_ prefix and the
        // bit suffix, so "ZR_Bit_ZR7415v2_13_1" is later looked up as "Bit_ZR7415v2".
        std::unique_ptr<part> p(map.ParseObjName(objectName));
        // The record gets its control before it is filed.
        p->widget = w;
        map.fileField(p.get());
        records.push_back(std::move(p));
        return w;
    }

    // The field's control shows what the GUI image holds, as the completion step does it.
    void showGui(const QString &name)
    {
        // A copy of the GUI image is passed, so setPartValue reads a snapshot rather than the live
        // image.
        QVector<uchar> gui = map.registerImages().copy(RegisterImages::GuiImage);
        map.setPartValue(name, gui.data());
    }
};

class tst_fieldaccess : public QObject
{
    Q_OBJECT

private slots:
    void buttons_data();
    void buttons();
    void heldShownWhereItDiffers_data();
    void heldShownWhereItDiffers();
    void comboStoresLowBits();
    void comboWithoutItemKeepsImage();
    void spinBoxClamps();
    void spinBoxRangeClampIsStored();
    void doubleSpinTruncates();
    void lamps_data();
    void lamps();
    void textDisplays();
    void onlyOneBitLabelsAreLamps_data();
    void onlyOneBitLabelsAreLamps();
    void storeAcrossRegisters();
    void storePieces();
    void storeAnnouncesChangedCells();
    void unknownFieldDoesNothing();
    void fieldBeyondImagesIsIgnored_data();
    void fieldBeyondImagesIsIgnored();
    void brimChanged();
};

void tst_fieldaccess::buttons_data()
{
    QTest::addColumn<bool>("radio");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<uint>("stored");
    QTest::newRow("check box checked") << false << false << true << 1u;
    QTest::newRow("check box clear") << false << false << false << 0u;
    QTest::newRow("inverted checked") << false << true << true << 0u;
    QTest::newRow("inverted clear") << false << true << false << 1u;
    QTest::newRow("radio checked") << true << false << true << 1u;
}

void tst_fieldaccess::buttons()
{
    QFETCH(bool, radio);
    QFETCH(bool, inverted);
    QFETCH(bool, checked);
    QFETCH(uint, stored);
    Fixture f;
    // A trailing _I inverts the field: the stored bit is the opposite of the check state, as the
    // inverted rows show.
    const QString name = QStringLiteral("ZR_Bit_ZR7415v2_13_1") + (inverted ? "_I" : "");
    QAbstractButton *b = radio ? static_cast<QAbstractButton *>(f.bind<QRadioButton>(name))
                               : f.bind<QCheckBox>(name);
    b->setChecked(checked);
    // storePartValue returns the bit it wrote, after any inversion.
    QCOMPARE(f.map.storePartValue("Bit_ZR7415v2"), stored);
    // index 13: register 1 bit 2
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 1)), stored ? 0x04 : 0x00);

    // Round trip from an image.
    b->setChecked(!checked);
    f.showGui("Bit_ZR7415v2");
    // Showing the image restores the state that was stored, inverted or not.
    QCOMPARE(b->isChecked(), checked);
}

void tst_fieldaccess::heldShownWhereItDiffers_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("checked"); // what the control shows first
    QTest::addColumn<bool>("held");    // the field's bit in the GUI image
    QTest::addColumn<bool>("shown");   // what the control shows after
    QTest::newRow("stale") << false << true << false << false;
    QTest::newRow("in step") << false << true << true << true;
    QTest::newRow("inverted, stale checked") << true << true << true << false;
    QTest::newRow("inverted, stale clear") << true << false << false << true;
    QTest::newRow("inverted, in step") << true << false << true << false;
}

void tst_fieldaccess::heldShownWhereItDiffers()
{
    QFETCH(bool, inverted);
    QFETCH(bool, checked);
    QFETCH(bool, held);
    QFETCH(bool, shown);
    Fixture f;
    auto *box = f.bind<QCheckBox>(QStringLiteral("ZR_Bit_ZR7415v2_13_1") + (inverted ? "_I" : ""));
    box->setChecked(checked);
    // index 13: register 1 bit 2
    setImageByte(f.map, RegisterImages::GuiImage, 1, held ? 0x04 : 0x00);
    QSignalSpy toggled(box, &QCheckBox::toggled);
    // Sets the control from the held bit only where it differs from what is shown; for an inverted
    // field a held 1 shows clear, so the "inverted, in step" row (clear, held 1) needs no change.
    f.map.showHeldWhereItDiffers("Bit_ZR7415v2");
    QCOMPARE(box->isChecked(), shown);
    // The toggled signal fires only when the control actually changes.
    QCOMPARE(toggled.count(), checked == shown ? 0 : 1);
}

void tst_fieldaccess::comboStoresLowBits()
{
    Fixture f;
    auto *combo = f.bind<QComboBox>("ZR_Mode_ZR7415v2_15_1");
    combo->addItems({"a", "b", "c"});
    combo->setCurrentIndex(2);
    // The return is the combo's index, 2, not the one bit that was written.
    QCOMPARE(f.map.storePartValue("Mode_ZR7415v2"), 2u);
    // code 2 of a 1-bit field stores 0
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 1)), 0);

    // Bits 18 to 20 are register 2, bits 5 to 3.
    auto *wide = f.bind<QComboBox>("ZR_Sel_ZR7415v2_18_3");
    wide->addItems({"0", "1", "2", "3", "4", "5", "6", "7"});
    setImageByte(f.map, RegisterImages::GuiImage, 2, 0x28); // bits 5..3 = 101
    f.showGui("Sel_ZR7415v2");
    QCOMPARE(wide->currentIndex(), 5);
}

void tst_fieldaccess::comboWithoutItemKeepsImage()
{
    Fixture f;
    auto *combo = f.bind<QComboBox>("ZR_Sel_ZR7415v2_18_3");
    combo->addItems({"0", "1", "2"});
    // field 000, neighbours set, then code 6, which has no item
    setImageByte(f.map, RegisterImages::GuiImage, 2, (0xFF & ~0x38) | 0x30);
    f.showGui("Sel_ZR7415v2");
    // Code 6 is past the three items, so the combo shows no selection.
    QCOMPARE(combo->currentIndex(), -1);
    // With no selection, storing keeps the image's code 6 and leaves the byte as it was,
    // neighbours included.
    QCOMPARE(f.map.storePartValue("Sel_ZR7415v2"), 6u);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 2)), 0xF7);
}

void tst_fieldaccess::spinBoxClamps()
{
    Fixture f;
    // Bits 6 to 15: register 0 bits 1 and 0, then all of register 1.
    auto *spin = f.bind<QSpinBox>("ZR_Ten_ZR7415v2_6_10");
    spin->setMaximum(2147483647);
    spin->setValue(1500);
    // The spy starts after 1500 is set, so its one signal comes from the store setting the box
    // back to the clamped value.
    QSignalSpy changed(spin, qOverload<int>(&QSpinBox::valueChanged));
    // 1500 exceeds the 10-bit maximum of 1023, so the value is clamped, written back to the box
    // and stored as 0x3FF.
    QCOMPARE(f.map.storePartValue("Ten_ZR7415v2"), 1023u);
    QCOMPARE(spin->value(), 1023);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 0)), 0x03);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 1)), 0xFF);

    auto *wide = f.bind<QSpinBox>("ZR_ChA_Flo_ZR7415v2_137_23");
    wide->setMaximum(2147483647);
    wide->setValue(8388607);
    // 8388607 is 2^23 - 1, the largest 23-bit value, so it fits and is stored unchanged.
    QCOMPARE(f.map.storePartValue("ChA_Flo_ZR7415v2"), 8388607u);
    QCOMPARE(wide->value(), 8388607);

    // A negative value is 2^width or more as an unsigned number.
    spin->setMinimum(-100);
    spin->setValue(-1);
    // The image is zeroed first so the compares below show that the store wrote 0x3FF.
    setImageByte(f.map, RegisterImages::GuiImage, 0, 0);
    setImageByte(f.map, RegisterImages::GuiImage, 1, 0);
    QCOMPARE(f.map.storePartValue("Ten_ZR7415v2"), 1023u);
    QCOMPARE(spin->value(), 1023);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 0)), 0x03);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 1)), 0xFF);
}

void tst_fieldaccess::spinBoxRangeClampIsStored()
{
    Fixture f;
    auto *spin = f.bind<QSpinBox>("ZR_CDiv_ZR7415v2_88_8");
    spin->setRange(4, 255);
    spin->setValue(4);
    // outside the box's range, and the box already shows its end
    setImageByte(f.map, RegisterImages::GuiImage, 11, 2);
    // Showing 2 in a box whose minimum is 4 leaves it at 4 with no value change; the store still
    // writes 4 into register 11, so image and box agree.
    f.showGui("CDiv_ZR7415v2");
    QCOMPARE(spin->value(), 4);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 11)), 4);
}

void tst_fieldaccess::doubleSpinTruncates()
{
    Fixture f;
    auto *spin = f.bind<QDoubleSpinBox>("ZR_Gain_ZR7415v2_16_8");
    spin->setRange(0, 1000);
    // 7.9 is truncated, not rounded, to 7 when stored.
    spin->setValue(7.9);
    QCOMPARE(f.map.storePartValue("Gain_ZR7415v2"), 7u);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 2)), 7);
    setImageByte(f.map, RegisterImages::GuiImage, 2, 200);
    // 200 fits both the 8-bit field and the box's range, so it shows as 200.0.
    f.showGui("Gain_ZR7415v2");
    QCOMPARE(spin->value(), 200.0);
}

void tst_fieldaccess::lamps_data()
{
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("bit");
    QTest::addColumn<QString>("picture");
    QTest::newRow("set") << false << true << 1 << ":/Bulb-good.png";
    QTest::newRow("clear") << false << true << 0 << ":/Bulb-bad.png";
    QTest::newRow("inverted clear") << true << true << 0 << ":/Bulb-good.png";
    QTest::newRow("inverted set") << true << true << 1 << ":/Bulb-bad.png";
    QTest::newRow("disabled set") << false << false << 1 << ":/Bulb-disabled.png";
    QTest::newRow("disabled clear") << false << false << 0 << ":/Bulb-disabled.png";
}

void tst_fieldaccess::lamps()
{
    QFETCH(bool, inverted);
    QFETCH(bool, enabled);
    QFETCH(int, bit);
    QFETCH(QString, picture);
    Fixture f;
    // Bit 19 is register 2 bit 4, hence bit << 4 below.
    auto *lamp = f.bind<QLabel>(QStringLiteral("ZR_AOK_ZR7415v2_19_1") + (inverted ? "_I" : ""));
    // A disabled lamp shows the disabled picture whatever the bit.
    lamp->setEnabled(enabled);
    setImageByte(f.map, RegisterImages::GuiImage, 2, uchar(bit << 4));
    f.showGui("AOK_ZR7415v2");
    const QImage expected = QPixmap(picture).toImage();
    // A missing resource would make both sides null and compare equal, so that is ruled out first.
    QVERIFY(!expected.isNull());
    QCOMPARE(lamp->pixmap(Qt::ReturnByValue).toImage(), expected);
}

void tst_fieldaccess::textDisplays()
{
    Fixture f;
    // Bits 5 to 7 are register 0 bits 2 to 0, so 0x05 shows 5; bits 32 to 47 are registers 4 and
    // 5, high byte first, so 0x1234 shows 4660.
    auto *label = f.bind<QLabel>("ZR_Three_ZR7415v2_5_3");
    auto *edit = f.bind<QLineEdit>("ZR_Temp_ZR7415v2_32_16");
    setImageByte(f.map, RegisterImages::GuiImage, 0, 0x05);
    setImageByte(f.map, RegisterImages::GuiImage, 4, 0x12);
    setImageByte(f.map, RegisterImages::GuiImage, 5, 0x34);
    f.showGui("Three_ZR7415v2");
    f.showGui("Temp_ZR7415v2");
    QCOMPARE(label->text(), QStringLiteral("5"));
    QCOMPARE(edit->text(), QStringLiteral("4660"));
    // Displays hold no input: storing them writes 0.
    QCOMPARE(f.map.getPartValue("Temp_ZR7415v2"), 0u);
}

void tst_fieldaccess::onlyOneBitLabelsAreLamps_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<bool>("picture"); // shown from an image holding ones
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lamp"); // no status shows the disabled lamp, not "n/a"
    // A zero width, as in 16_0, is parsed and filed like any other field.
    QTest::newRow("no bits") << "ZR_None_ZR7415v2_16_0" << true << "" << false;
    QTest::newRow("one bit") << "ZR_One_ZR7415v2_16_1" << true << "" << true;
    // Two bits of all ones show 3 as text and no picture.
    QTest::newRow("two bits") << "ZR_Two_ZR7415v2_16_2" << false << "3" << false;
}

// A one-bit label is a lamp both when its field is shown and when no status is; a label of no
// bits shows a picture for its field, having no number to show, but is no status lamp.
void tst_fieldaccess::onlyOneBitLabelsAreLamps()
{
    QFETCH(QString, objectName);
    QFETCH(bool, picture);
    QFETCH(QString, text);
    QFETCH(bool, lamp);
    Fixture f;
    auto *label = f.bind<QLabel>(objectName);
    const part &record = *f.records.back();
    // All ones, so each field holds its largest value and the one-bit lamp is lit.
    fillImage(f.map, RegisterImages::GuiImage, 0xFF);
    f.showGui(record.name);
    QCOMPARE(!label->pixmap(Qt::ReturnByValue).isNull(), picture);
    QCOMPARE(label->text(), text);

    // showNoStatus works on the record itself, not through the window.
    FieldControls::showNoStatus(record, QStringLiteral("n/a"));
    const QImage disabled = QPixmap(QStringLiteral(":/Bulb-disabled.png")).toImage();
    QVERIFY(!disabled.isNull());
    // Only the one-bit label shows the disabled lamp and clears its text; the others show the
    // given text instead.
    QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage() == disabled, lamp);
    QCOMPARE(label->text(), lamp ? QString() : QStringLiteral("n/a"));
}

void tst_fieldaccess::storeAcrossRegisters()
{
    Fixture f;
    auto *spin = f.bind<QSpinBox>("ZR_ChA_Flo_ZR7415v2_137_23");
    spin->setMaximum(2147483647);
    // bit 7 belongs to another field
    setImageByte(f.map, RegisterImages::GuiImage, 17, 0x80);
    // Bits 137 to 159 span register 17 bits 6 to 0, then registers 18 and 19; 0x2ABCDE puts 0x2A,
    // 0xBC and 0xDE there, and bit 7 of register 17 is kept.
    spin->setValue(0x2ABCDE);
    f.map.storePartValue("ChA_Flo_ZR7415v2");
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 17)), 0x80 | 0x2A);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 18)), 0xBC);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 19)), 0xDE);
    spin->setValue(0);
    // Reading the image back restores the value after the box was zeroed.
    f.showGui("ChA_Flo_ZR7415v2");
    QCOMPARE(spin->value(), 0x2ABCDE);
}

void tst_fieldaccess::storePieces()
{
    // Value bits 4 and 3 at indexes 10 and 11 (register 1, bits 5 and 4), bits 2 to 0 at 40 to 42
    // (register 5, bits 7 to 5).
    Fixture f;
    auto *spin = f.bind<QSpinBox>("ZR_S_ZR7415v2_10p40_2p3");
    spin->setMaximum(2147483647);
    // bits of other fields on either side
    setImageByte(f.map, RegisterImages::GuiImage, 1, 0x81);
    setImageByte(f.map, RegisterImages::GuiImage, 5, 0x11);
    spin->setValue(0x11);
    // 0x11 is 10001: the high two bits, 10, set register 1 bit 5, and the low three, 001, set
    // register 5 bit 5.
    QCOMPARE(f.map.storePartValue("S_ZR7415v2"), 0x11u);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 1)), 0x81 | 0x20);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 5)), 0x11 | 0x20);

    spin->setValue(40); // five bits in all: shown and stored as 31
    QCOMPARE(f.map.storePartValue("S_ZR7415v2"), 31u);
    QCOMPARE(spin->value(), 31);
    // 31 is all ones: bits 5 and 4 of register 1 and bits 7 to 5 of register 5.
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 1)), 0x81 | 0x30);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 5)), 0x11 | 0xE0);

    // value 0b01 in the first piece, 0b100 in the second
    setImageByte(f.map, RegisterImages::GuiImage, 1, 0x10);
    setImageByte(f.map, RegisterImages::GuiImage, 5, 0x80);
    f.showGui("S_ZR7415v2");
    // 01 followed by 100 joins to 01100, which is 12.
    QCOMPARE(spin->value(), 0x0C);
}

void tst_fieldaccess::storeAnnouncesChangedCells()
{
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    // The view's model is the TableTriadaModel that lays out the register cells.
    auto *model = qobject_cast<TableTriadaModel *>(map.findChild<QTableView *>()->model());
    QVERIFY(model);
    // At this size each line holds four registers of nine columns each, eight bit cells and one
    // hexadecimal cell, so 36 columns.
    model->resize(600, 400); // four registers per line
    QCOMPARE(model->rowCount(), 6 * 27);
    QCOMPARE(model->columnCount(), 36);
    QWidget page;
    auto *spin = new QSpinBox(&page);
    spin->setMaximum(2147483647);
    std::unique_ptr<part> p(map.ParseObjName("ZR_ChA_Flo_ZR7415v2_137_23"));
    p->widget = spin;
    map.fileField(p.get());

    QSignalSpy notices(model, &QAbstractItemModel::dataChanged);
    // The box starts at 0 and the field holds 0, so storing changes no bit.
    QCOMPARE(map.storePartValue(p->name), 0u);
    QCOMPARE(notices.count(), 0); // nothing changed, nothing announced

    spin->setValue(1); // bit index 159: register 19, bit 0
    map.storePartValue(p->name);
    // One changed bit gives two notices: its bit cell, then its register's hexadecimal cell.
    QCOMPARE(notices.count(), 2);
    const auto bit = notices.at(0).at(0).toModelIndex();
    const auto hex = notices.at(1).at(0).toModelIndex();
    QCOMPARE(bit.row(), (19 / 4) * 6 + 2);
    QCOMPARE(bit.column(), (19 % 4) * 9 + 7);
    QCOMPARE(hex.row(), bit.row());
    QCOMPARE(hex.column(), (19 % 4) * 9 + 8);
}

void tst_fieldaccess::unknownFieldDoesNothing()
{
    Fixture f;
    // An unknown name reads and stores 0, shows nothing and creates no record.
    QCOMPARE(f.map.getPartValue("Nope_ZR7415v2"), 0u);
    QCOMPARE(f.map.storePartValue("Nope_ZR7415v2"), 0u);
    f.showGui("Nope_ZR7415v2");
    QVERIFY(f.map.fieldsByName().isEmpty());
}

void tst_fieldaccess::fieldBeyondImagesIsIgnored_data()
{
    QTest::addColumn<bool>("formAlone"); // the window built without images
    QTest::addColumn<QString>("objectName");
    // With four registers the last bit index is 31: 40_8 starts past it, 28_8 runs on to 35, and
    // the split field's second piece starts at 40.
    QTest::newRow("past the last register") << false << "ZR_Far_ZR7415v2_40_8";
    QTest::newRow("runs on past the end") << false << "ZR_Edge_ZR7415v2_28_8";
    QTest::newRow("second piece past the end") << false << "ZR_Split_ZR7415v2_0p40_2p3";
    // The window built with no arguments has no images at all.
    QTest::newRow("form alone") << true << "ZR_Bit_ZR7415v2_3_1";
}

void tst_fieldaccess::fieldBeyondImagesIsIgnored()
{
    QFETCH(bool, formAlone);
    QFETCH(QString, objectName);
    // Four registers, 0x5A each: a field that does not fit must neither write nor read past them.
    std::unique_ptr<mapshow> map(formAlone ? new mapshow
                                           : new mapshow(QStringLiteral("ZR7415v2"), 4));
    fillImage(*map, RegisterImages::GuiImage, 0x5A);
    QWidget page;
    auto *spin = new QSpinBox(&page);
    spin->setMaximum(255);
    std::unique_ptr<part> p(map->ParseObjName(objectName));
    p->widget = spin;
    map->fileField(p.get());

    spin->setValue(0xFF);
    // Storing a field that does not fit writes nothing and returns 0.
    QCOMPARE(map->storePartValue(p->name), 0u);
    map->setPartValue(p->name, map->registerImages().copy(RegisterImages::GuiImage).data());
    // The box keeps 0xFF, since no bit is read for the field.
    QCOMPARE(spin->value(), 0xFF);
    map->showHeldWhereItDiffers(p->name); // reads no image byte for it (the sanitizers watch)
    QCOMPARE(spin->value(), 0xFF);
    // The last piece is checked, which for the split field is the one past the end.
    const uint first = p->firstBits.constLast(), size = p->widths.constLast();
    QCOMPARE(map->getBrim(first, size), 0u);
    QVERIFY(!map->isBrimChanged(first, size));
    // Shown, so that setBrim announces every bit it changes to the view's model (none here).
    map->show();
    std::unique_ptr<QSignalSpy> notices;
    // The spy is made only when the view has a model.
    if (QAbstractItemModel *model = map->findChild<QTableView *>()->model())
        notices = std::make_unique<QSignalSpy>(model, &QAbstractItemModel::dataChanged);
    map->setBrim(first, size, 0);
    if (notices)
        QCOMPARE(notices->count(), 0);
    // Every GUI byte must still hold the fill value 0x5A.
    const QByteArray gui = imageBytes(map->registerImages(), RegisterImages::GuiImage);
    for (int r = 0; r < gui.size(); ++r)
        QCOMPARE(int(uchar(gui.at(r))), 0x5A);
}

void tst_fieldaccess::brimChanged()
{
    Fixture f;
    // Bits 24 to 31 are register 3.
    setImageByte(f.map, RegisterImages::GuiImage, 3, 0x0F);
    setImageByte(f.map, RegisterImages::IcImage, 3, 0x1F); // differs in bit 4 only
    QVERIFY(!f.map.isBrimChanged(28, 4));                  // bits 3..0
    QVERIFY(f.map.isBrimChanged(27, 5));                   // bits 4..0
    // A zero width never counts as changed.
    QVERIFY(!f.map.isBrimChanged(27, 0));
    // Shown: setBrim announces each bit it changes, with its register's hexadecimal cell.
    f.map.show();
    QSignalSpy notices(f.map.findChild<QTableView *>()->model(), &QAbstractItemModel::dataChanged);
    // Writes all eight bits of register 3 in the GUI image.
    f.map.setBrim(24, 8, 0xA5);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 3)), 0xA5);
    QCOMPARE(notices.count(), 2 * 4); // 0x0F -> 0xA5 flips bits 7, 5, 3, 1
    QSet<int> bitColumns;
    // Notices come in pairs, bit cell then hexadecimal cell; every hexadecimal notice names the
    // same cell, and the four bit notices name four different columns.
    for (int i = 0; i < notices.count(); i += 2) {
        QCOMPARE(notices.at(i + 1).at(0).toModelIndex(), notices.at(1).at(0).toModelIndex());
        bitColumns << notices.at(i).at(0).toModelIndex().column();
    }
    QCOMPARE(bitColumns.size(), 4);
}

QTEST_MAIN(tst_fieldaccess)
#include "tst_fieldaccess.moc"
