/*
 * Tests the named table model. It has one row per register of the map: the address, the name, the
 * GUI value, a value cell and an owner cell for each bit from D7 to D0, and a Default column that
 * shows the Cfg image. Fixture builds the map and the model and binds two fields through
 * ParseObjName and fileField, so owner cells and edits have fields to find. Tests write bytes with
 * setImageByte or edit cells through setData, then check texts, colours, the bound widgets and the
 * dataChanged notices.
 */
#include <memory>
#include <vector>

#include <QtTest>
#include <QCheckBox>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableView>

#include "imagebytes.h"
#include "mapshow.h"
#include "tablenamedmodel.h"
#include "tables.h"

// A map with two fields bound and their bits filed as the control binding files them.
class Fixture
{
public:
    // Declared before model: members are built in the order declared, and model's initialiser
    // calls newNamedTable on map.
    mapshow map{QStringLiteral("ZR7415v2"), 291};
    // The fixture holds only a reference to the model the map returns.
    TableNamedModel &model = *map.newNamedTable(&map);
    // Parent of every bound widget.
    QWidget page;
    QSpinBox *shift = nullptr; // register 106, bits 6 to 0
    QCheckBox *lamp = nullptr; // register 14, bit 1, shown inverted
    // Owns each parsed part for the life of the fixture; fileField receives only a raw pointer.
    std::vector<std::unique_ptr<part>> records;

    Fixture()
    {
        // 849 = 106 * 8 + 1 with width 7, so the field covers register bits 6 to 0.
        shift = bind<QSpinBox>(QStringLiteral("ZR_ChD_QF_LS_shift_ZR7415v2_849_7"));
        lamp = bind<QCheckBox>(QStringLiteral("ZR_ChA_AAD_SHORT_ZR7415v2_118_1_I"));
    }

    template <class W> W *bind(const QString &objectName)
    {
        // Parented to page, which deletes it.
        auto *w = new W(&page);
        w->setObjectName(objectName);
        std::unique_ptr<part> p(map.ParseObjName(objectName));
        p->widget = w;
        // The part is filed only after its widget is attached.
        map.fileField(p.get());
        records.push_back(std::move(p));
        return w;
    }

    // Display text of one cell of the model.
    QString text(int row, int column) const { return model.index(row, column).data().toString(); }
};

class tst_namedtable : public QObject
{
    Q_OBJECT

private slots:
    void shape();
    void ownerColumn_data();
    void ownerColumn();
    void registerTexts();
    void colours();
    void edits_data();
    void edits();
    void editShowsInvertedField();
    void viewSetUp();
};

void tst_namedtable::shape()
{
    Fixture f;
    // Unlike the triad table, each of the 291 registers gets a row.
    QCOMPARE(f.model.rowCount(), 291);
    QCOMPARE(f.model.columnCount(), 20);
    QStringList headers;
    for (int c = 0; c < 20; ++c)
        headers << f.model.headerData(c, Qt::Horizontal).toString();
    // Bit b has its value cell at column 3 + 2 * (7 - b) and its owner cell right after it; column
    // 19 is Default.
    QCOMPARE(headers,
             QStringList({"Addr", "Name", "Value", "D7", "D7", "D6", "D6", "D5", "D5", "D4",
                          "D4",   "D3",   "D3",    "D2", "D2", "D1", "D1", "D0", "D0", "Default"}));
    QCOMPARE(f.model.headerData(7, Qt::Vertical).toString(), QString());
    // The flags mark the value column editable, yet in edits an entry made there changes nothing.
    QVERIFY(f.model.flags(f.model.index(0, 2)) & Qt::ItemIsEditable);
}

void tst_namedtable::ownerColumn_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("owner");
    // Column 4 is bit 7's owner cell, and no field covers that bit.
    QTest::newRow("bit 7 of 106, no field") << 106 << 4 << "Unused";
    // The owner text is the part name without its map suffix; wider fields add the field bit in
    // angle brackets, and register bit 6 is field bit 6 here.
    QTest::newRow("first bit of a wide field") << 106 << 6 << "ChD_QF_LS_shift<6>";
    QTest::newRow("middle bit") << 106 << 12 << "ChD_QF_LS_shift<3>";
    QTest::newRow("last bit") << 106 << 18 << "ChD_QF_LS_shift<0>";
    // Column 16 is bit 1's owner cell; a one-bit field gets no bit number.
    QTest::newRow("one-bit field: no number") << 14 << 16 << "ChA_AAD_SHORT";
    QTest::newRow("its neighbour") << 14 << 18 << "Unused";
    QTest::newRow("register with no field") << 0 << 4 << "Unused";
}

void tst_namedtable::ownerColumn()
{
    QFETCH(int, reg);
    QFETCH(int, column);
    QFETCH(QString, owner);
    Fixture f;
    QCOMPARE(f.text(reg, column), owner);
}

void tst_namedtable::registerTexts()
{
    Fixture f;
    // 0xA5 = 1010 0101 goes into the GUI image and 0x0C into the Cfg image.
    setImageByte(f.map, RegisterImages::GuiImage, 5, 0xA5);
    setImageByte(f.map, RegisterImages::CfgImage, 5, 0x0C);
    QCOMPARE(f.text(5, 0), QStringLiteral("5"));
    // The Name column comes from the registerNames list.
    QCOMPARE(f.text(5, 1), registerNames.at(5));
    QCOMPARE(f.text(5, 2), QStringLiteral("A5"));
    QStringList bits;
    // The odd columns 3 to 17 are the value cells of bits 7 to 0.
    for (int c = 3; c <= 17; c += 2)
        bits << f.text(5, c);
    QCOMPARE(bits, QStringList({"1", "0", "1", "0", "0", "1", "0", "1"}));
    // The Default column shows the Cfg byte as two hex digits.
    QCOMPARE(f.text(5, 19), QStringLiteral("0C"));
    QCOMPARE(f.text(227, 1), QString()); // a register without a name
    QCOMPARE(f.text(290, 0), QStringLiteral("290"));
    // Names are left-aligned.
    QCOMPARE(f.model.index(5, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));
}

void tst_namedtable::colours()
{
    Fixture f;
    setImageByte(f.map, RegisterImages::GuiImage, 5,
                 0x01); // against a zero snapshot
    auto background = [&](int row, int column) {
        return f.model.index(row, column).data(Qt::BackgroundRole).value<QBrush>().color().name();
    };
    auto foreground = [&](int row, int column) {
        const QVariant v = f.model.index(row, column).data(Qt::ForegroundRole);
        return v.isValid() ? v.value<QBrush>().color().name().toUpper() : QStringLiteral("default");
    };
    // Rows 4 and 5 differ in background: #ffffff and #eeeeee.
    QCOMPARE(background(4, 3), QStringLiteral("#ffffff"));
    QCOMPARE(background(5, 3), QStringLiteral("#eeeeee"));
    // Red text marks a value or bit cell whose GUI bits differ from the zero snapshot: the value
    // and bit 0 (column 17).
    QCOMPARE(foreground(5, 2), QStringLiteral("#FF6666"));  // value differs
    QCOMPARE(foreground(5, 17), QStringLiteral("#FF6666")); // bit 0 differs
    QCOMPARE(foreground(5, 15), QStringLiteral("default")); // bit 1 does not
    QCOMPARE(foreground(5, 18), QStringLiteral("default")); // owner cells are never marked
    QCOMPARE(foreground(4, 2), QStringLiteral("default"));
}

void tst_namedtable::edits_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("before"); // register 106 of the GUI image
    QTest::addColumn<QVariant>("entered");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("shown"); // the field's spin box afterwards
    // Column 11 holds bit 3 of the register, which the field owns.
    QTest::newRow("set") << 11 << 0x00 << QVariant("1") << 0x08 << 8;
    // The entry is read as a number: any positive one sets the bit, and zero or a negative one
    // clears it.
    QTest::newRow("any positive number sets") << 11 << 0x00 << QVariant("5") << 0x08 << 8;
    // 0x0F without bit 3 is 0x07, which the field reads as 7.
    QTest::newRow("zero clears") << 11 << 0x0F << QVariant("0") << 0x07 << 7;
    QTest::newRow("negative clears") << 11 << 0x0F << QVariant(-2) << 0x07 << 7;
    // The byte keeps 0x08, and the spin box, never updated, stays at 0.
    QTest::newRow("not a number changes nothing") << 11 << 0x08 << QVariant("abc") << 0x08 << 0;
    // Column 3 is bit 7, which no field owns, so nothing changes.
    QTest::newRow("unowned bit") << 3 << 0x00 << QVariant("1") << 0x00 << 0;
    // Owner cells and the value column ignore entries.
    QTest::newRow("owner cell") << 12 << 0x00 << QVariant("1") << 0x00 << 0;
    QTest::newRow("value cell") << 2 << 0x00 << QVariant("FF") << 0x00 << 0;
}

void tst_namedtable::edits()
{
    QFETCH(int, column);
    QFETCH(int, before);
    QFETCH(QVariant, entered);
    QFETCH(int, after);
    QFETCH(int, shown);
    Fixture f;
    // Seeded straight into the image, so the spin box moves only when an edit goes through the
    // field.
    setImageByte(f.map, RegisterImages::GuiImage, 106, uchar(before));
    setImageByte(f.map, RegisterImages::GuiImage, 105,
                 0x5A); // neighbours untouched
    setImageByte(f.map, RegisterImages::GuiImage, 107, 0xA5);
    // setData answers false even when the edit takes effect, so only the effects are checked.
    QVERIFY(!f.model.setData(f.model.index(106, column), entered));
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 106)), after);
    QCOMPARE(f.shift->value(), shown);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 105)), 0x5A);
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 107)), 0xA5);
    // The value cell shows the byte as two upper-case hex digits.
    QCOMPARE(f.text(106, 2), QString::number(after, 16).rightJustified(2, '0').toUpper());
}

void tst_namedtable::editShowsInvertedField()
{
    Fixture f;
    f.lamp->setChecked(true);
    QSignalSpy notices(&f.model, &QAbstractItemModel::dataChanged);
    // Column 15 is bit 1's value cell: setting it makes the byte 0x02, and the inverted lamp shows
    // the negation, unchecked.
    QVERIFY(!f.model.setData(f.model.index(14, 15), QStringLiteral("1"))); // index 118
    QCOMPARE(int(f.map.registerImages().byte(RegisterImages::GuiImage, 14)), 0x02);
    QVERIFY(!f.lamp->isChecked()); // shown negated
    QVERIFY(notices.count() >= 1);
    // The first notice must cover row 14 from the value cell to the bit cell.
    const QModelIndex first = notices.first().at(0).toModelIndex();
    const QModelIndex last = notices.first().at(1).toModelIndex();
    QVERIFY(first.row() == 14 && last.row() == 14);
    QVERIFY(first.column() <= 2 && last.column() >= 15); // the value cell and the bit cell
}

void tst_namedtable::viewSetUp()
{
    Fixture f;
    QTableView view;
    view.setModel(&f.model);
    // A static set-up that can be applied to any view of this model.
    TableNamedModel::setUpView(&view);
    QVERIFY(view.verticalHeader()->isHidden());
    QVERIFY(!view.horizontalHeader()->isHidden());
    QCOMPARE(view.font().pointSize(), 9);
    QList<int> widths;
    for (int c = 0; c < 20; ++c)
        widths << view.columnWidth(c);
    // 34 for the address, 130 for the name, 30 for the value, 20 for each bit value, 150 for each
    // owner and 50 for Default.
    QCOMPARE(widths, QList<int>({34,  130, 30,  20, 150, 20, 150, 20, 150, 20,
                                 150, 20,  150, 20, 150, 20, 150, 20, 150, 50}));
    QCOMPARE(view.rowHeight(0), 18);
    QCOMPARE(view.rowHeight(290), 18);
}

QTEST_MAIN(tst_namedtable)
#include "tst_namedtable.moc"
