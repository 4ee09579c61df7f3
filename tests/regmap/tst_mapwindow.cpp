/*
 * Tests the register-map window and its triad table model. Each test builds a mapshow for a map
 * name and register count, and most lay the model out for a view width with resize. They then read
 * cell texts, background colours, spans and dataChanged notices. The table shows registers 0 to
 * lastRegister in lines of six rows (Reg, Bit, Wr, Rd, Cfg and a gap). Each line holds slots of
 * nine columns: bits 7 down to 0, then a hex cell, with width / 150 slots per line and never fewer
 * than one. Bytes reach the images through setImageByte, storePartValue or storeImages, and the
 * dropOld calls take the snapshots that decide which bits count as changed.
 */
#include <algorithm>
#include <memory>

#include <QtTest>
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTranslator>

#include "imagebytes.h"
#include "mapshow.h"
#include "tabletriadamodel.h"

namespace {

// Finds the table by its object name; modelOf dereferences the result, so the window must have a
// table of that name.
QTableView *tableOf(mapshow &map)
{
    return map.findChild<QTableView *>(QStringLiteral("RegisterTable"));
}

TableTriadaModel *modelOf(mapshow &map)
{
    // Gives null when the table has no model or a model of another type; windowSetUp checks
    // against that.
    return qobject_cast<TableTriadaModel *>(tableOf(map)->model());
}

QString textAt(const QAbstractItemModel *m, int row, int column)
{
    // An index outside the model yields an invalid variant, which comes out as an empty string
    // here.
    return m->index(row, column).data().toString();
}

// "#RRGGBB" of the cell's background, "none" when it has none.
QString colourAt(const QAbstractItemModel *m, int row, int column)
{
    const QVariant v = m->index(row, column).data(Qt::BackgroundRole);
    // QColor::name gives lower-case digits, so the name is upper-cased to match the constants
    // below.
    return v.isValid() ? v.value<QBrush>().color().name().toUpper() : QStringLiteral("none");
}

QStringList repeated(const QString &text)
{
    QStringList list;
    // Nine copies, one for each cell of a register slot: eight bits and the hex cell.
    for (int i = 0; i < 9; ++i)
        list << text;
    return list;
}

// Background of every hex cell.
const QString Yellow = QStringLiteral("#FFFF00");
// Set bits that match their snapshot, and the cells of an empty slot.
const QString Grey = QStringLiteral("#DDDDDD");
// Clear bits that match their snapshot, and the gap row.
const QString White = QStringLiteral("#FFFFFF");
// Bits that differ from the last snapshot of their own image.
const QString Changed = QStringLiteral("#00BFFF");

// Register 106, bits 6 to 0.
const QString ShiftName = QStringLiteral("ZR_ChD_QF_LS_shift_ZR7415v2_849_7");

} // namespace

// Slots run in the order declared; translated removes its translator again, so the slots after it
// see untranslated texts.
class tst_mapwindow : public QObject
{
    Q_OBJECT

private slots:
    void windowSetUp();
    void formAlone();
    void translated();
    void layout_data();
    void layout();
    void relayoutKeepsModelSound();
    void viewResizeLaysOut();
    void resetKeepsLayout();
    void cellTexts_data();
    void cellTexts();
    void markedUntilSnapshot();
    void editMarksOnlyChangedBit();
    void announcements_data();
    void announcements();
    void noEditing();
    void cellOfBit_data();
    void cellOfBit();
    void shortMapShowsNoBytesBeyondIt();
    void emptyMap();
    void snapshotsFromAJobThread();
};

void tst_mapwindow::windowSetUp()
{
    // The map has 291 registers, but the triad table stops at register 106.
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    QCOMPARE(map.windowTitle(), QStringLiteral("ZR7415v2"));
    QCOMPARE(map.size(), QSize(743, 546));
    QCOMPARE(map.findChild<QSpinBox *>("spinBox_column_num")->value(), 4);
    QCOMPARE(map.findChild<QSpinBox *>("spinBox_font_size")->value(), 10);
    auto *choice = map.findChild<QComboBox *>("choose_view");
    QCOMPARE(choice->currentIndex(), 0);
    QCOMPARE(choice->itemText(0), QStringLiteral("Triada-style"));
    // The view chooser and grPanel both start hidden; translated checks the chooser's second item.
    QVERIFY(choice->isHidden());
    QVERIFY(map.findChild<QGroupBox *>("grPanel")->isHidden());
    QVERIFY(map.styleSheet().contains("QGroupBox"));
    QVERIFY(map.styleSheet().contains("QHeaderView::section"));

    QTableView *view = tableOf(map);
    QCOMPARE(view->editTriggers(),
             QAbstractItemView::EditTriggers(QAbstractItemView::DoubleClicked));
    QCOMPARE(view->font().family(), QStringLiteral("Courier"));
    QCOMPARE(view->font().pointSize(), 10);
    QCOMPARE(view->font().weight(), int(QFont::Normal));
    QVERIFY(!view->font().italic());
    QCOMPARE(view->styleSheet(), QStringLiteral("QTableView::item {padding: 0;}"));

    TableTriadaModel *model = modelOf(map);
    QVERIFY(model);
    QCOMPARE(model->parent(), &map);
    QCOMPARE(model->lastRegister, 106);
    // One register on one line until the view has a width.
    QCOMPARE(model->rowCount(), 6);
    // Nine columns make a single slot: eight bit cells plus the hex cell.
    QCOMPARE(model->columnCount(), 9);
}

void tst_mapwindow::formAlone()
{
    // Built without a map: the table gets no model and there are no register images.
    mapshow form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Карта регистров"));
    QCOMPARE(form.findChild<QLabel *>("lab_column_num")->text(), QStringLiteral("Колонки"));
    QVERIFY(!tableOf(form)->model());
    QCOMPARE(form.registerImages().count(), 0u);
    form.dropOldGUI(); // no model, no images: nothing to copy
    form.dropOldIC();
    form.dropOldCfg();
    // resetTable must also cope with the missing model.
    form.resetTable();
}

void tst_mapwindow::translated()
{
    QTranslator english;
    // The translation comes from the Qt resource system, so the test fails if that resource is not
    // built in.
    QVERIFY(english.load(QStringLiteral(":/Translations/template_en.qm")));
    QCoreApplication::installTranslator(&english);
    mapshow form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Regmap"));
    QCOMPARE(form.findChild<QLabel *>("lab_column_num")->text(), QStringLiteral("Column"));
    QCOMPARE(form.findChild<QLabel *>("lab_font_size")->text(), QStringLiteral("Size"));
    QCOMPARE(form.findChild<QComboBox *>("choose_view")->itemText(1),
             QStringLiteral("Table-style"));
    // Removed so that later slots see the source texts again.
    QCoreApplication::removeTranslator(&english);
}

void tst_mapwindow::layout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("perLine");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("bitWidth");
    QTest::addColumn<int>("hexWidth");
    QTest::addColumn<QStringList>("lastLine"); // the "Reg" texts of the last line's slots
    // 600 / 150 gives 4 slots and 36 columns; 107 registers need 27 lines (26.75 rounded up), so
    // 162 rows, and the last line holds 104 to 106 and one empty slot.
    QTest::newRow("600") << 600 << 4 << 162 << 14 << 23 << QStringList{"104", "105", "106", "-"};
    // 1200 / 150 gives 8 slots; 107 / 8 rounds up to 14 lines, so 84 rows.
    QTest::newRow("1200") << 1200 << 8 << 84 << 15 << 24
                          << QStringList{"104", "105", "106", "-", "-", "-", "-", "-"};
    // Below 150 the count is clamped to one slot, one register per line: 107 * 6 = 642 rows.
    QTest::newRow("149, narrow") << 149 << 1 << 642 << 12 << 21 << QStringList{"106"};
    // In every row the hex width is the bit width plus 9; here the bit width falls to 0 and the
    // hex column keeps its 9.
    QTest::newRow("10, narrower than the margin") << 10 << 1 << 642 << 0 << 9 << QStringList{"106"};
}

void tst_mapwindow::layout()
{
    QFETCH(int, width);
    QFETCH(int, perLine);
    QFETCH(int, rows);
    QFETCH(int, bitWidth);
    QFETCH(int, hexWidth);
    QFETCH(QStringList, lastLine);
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    TableTriadaModel *model = modelOf(map);
    QTableView *view = tableOf(map);
    // Only the width picks the slot count; relayoutKeepsModelSound shows that the height changes
    // nothing.
    model->resize(width, 400);

    const int columns = 9 * perLine;
    QCOMPARE(model->columnCount(), columns);
    QCOMPARE(model->rowCount(), rows);
    QCOMPARE(view->horizontalHeader()->count(), columns);
    QCOMPARE(view->verticalHeader()->count(), rows);
    // Every row is 15 pixels high, whatever the width.
    for (int row = 0; row < rows; ++row)
        QCOMPARE(view->rowHeight(row), 15);
    // Column 8 of each slot is its hex cell.
    for (int column = 0; column < columns; ++column)
        QCOMPARE(view->columnWidth(column), column % 9 == 8 ? hexWidth : bitWidth);

    // Each Reg row merges a slot's nine cells into one cell, and each gap row spans the whole
    // line.
    for (int line = 0; line < rows / 6; ++line) {
        for (int slot = 0; slot < perLine; ++slot) {
            QCOMPARE(view->rowSpan(line * 6, slot * 9), 1);
            QCOMPARE(view->columnSpan(line * 6, slot * 9), 9);
        }
        QCOMPARE(view->columnSpan(line * 6 + 5, 0), columns);
        QCOMPARE(view->columnSpan(line * 6 + 2, 0), 1); // image rows stay one cell per bit
    }

    // First row of the last line, its Reg row.
    const int last = rows - 6;
    QStringList shown;
    for (int slot = 0; slot < perLine; ++slot)
        shown << textAt(model, last, slot * 9);
    QCOMPARE(shown, lastLine);
    // An empty slot is "-" on grey in every row, the hex column keeping its yellow.
    for (int slot = 0; slot < perLine; ++slot) {
        if (lastLine.at(slot) != "-")
            continue;
        for (int role = 1; role < 6; ++role) {
            QCOMPARE(textAt(model, last + role, slot * 9 + 3), QStringLiteral("-"));
            QCOMPARE(colourAt(model, last + role, slot * 9 + 3), Grey);
            QCOMPARE(colourAt(model, last + role, slot * 9 + 8), Yellow);
        }
    }
}

void tst_mapwindow::relayoutKeepsModelSound()
{
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    TableTriadaModel *model = modelOf(map);
    QTableView *view = tableOf(map);
    // The spies record what the relayouts announce.
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model, &QAbstractItemModel::columnsInserted);

    // 6 rows and 9 columns become 162 and 36, which is an insertion of rows rather than a removal.
    model->resize(600, 400);
    model->resize(1200, 400);
    // Going from 162 to 84 rows is the only removal so far, announced as rows 0 to 77.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.last().at(1).toInt(), 0);
    QCOMPARE(removed.last().at(2).toInt(), 162 - 84 - 1);
    // The 36 added columns are announced as columns 0 to 35.
    QCOMPARE(inserted.last().at(1).toInt(), 0);
    QCOMPARE(inserted.last().at(2).toInt(), 72 - 36 - 1);
    model->resize(600, 400);
    model->resize(600, 900); // the height changes nothing
    QCOMPARE(model->rowCount(), 162);
    QCOMPARE(model->columnCount(), 36);
    // No span of the wider layout is left over.
    QCOMPARE(view->columnSpan(5, 0), 36);
    QCOMPARE(view->columnSpan(6, 36 - 9), 9);
    QCOMPARE(view->columnSpan(11, 0), 36);
    // Every cell now answers as a table model's should. (The layout moves no data along with
    // the announced rows, so the tester only checks the result, not the resizes.)
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_mapwindow::viewResizeLaysOut()
{
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    TableTriadaModel *model = modelOf(map);
    QTableView *view = tableOf(map);
    // The window is shown so that its view gets a real width and the layout follows it.
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    // QTRY waits for the relayout; the expected count is worked out from the view's own width,
    // margins included.
    QTRY_COMPARE(model->columnCount(), 9 * std::max(1, view->width() / 150));
    QCOMPARE(model->columnCount(), 36); // 743 less the margins

    map.resize(1400, 546);
    QTRY_COMPARE(model->columnCount(), 9 * std::max(1, view->width() / 150));
    QVERIFY(model->columnCount() > 36);
    map.resize(100, 546);
    // 100 / 150 is 0, which is clamped to a single slot.
    QTRY_COMPARE(model->columnCount(), 9);
}

void tst_mapwindow::resetKeepsLayout()
{
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    TableTriadaModel *model = modelOf(map);
    QTableView *view = tableOf(map);
    // Lays out four slots first; the reset must keep that layout.
    model->resize(600, 400);
    map.resetTable();
    QCOMPARE(model->rowCount(), 162);
    QCOMPARE(view->verticalHeader()->count(), 162);
    QCOMPARE(view->rowHeight(100), 15);
    QCOMPARE(view->columnWidth(8), 23);
    QCOMPARE(view->columnSpan(6, 9), 9);
}

void tst_mapwindow::cellTexts_data()
{
    QTest::addColumn<int>("role"); // row within the register's line
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("colours"); // after the snapshots
    // Short names for the expected backgrounds.
    const QString g = Grey, w = White, y = Yellow;
    // The Reg row shows the register number in every cell and has no background.
    QTest::newRow("Reg") << 0 << repeated("5") << repeated("none");
    QTest::newRow("Bit") << 1 << QStringList{"7", "6", "5", "4", "3", "2", "1", "0", "h"}
                         << QStringList{g, g, g, g, g, g, g, g, y};
    // GUI byte 0xA5 is 1010 0101: set bits are grey, clear bits white and the hex cell yellow.
    QTest::newRow("Wr: A5") << 2 << QStringList{"1", "0", "1", "0", "0", "1", "0", "1", "A5"}
                            << QStringList{g, w, g, w, w, g, w, g, y};
    // IC byte 0x0A; the hex cell is padded to two digits.
    QTest::newRow("Rd: leading zero")
        << 3 << QStringList{"0", "0", "0", "0", "1", "0", "1", "0", "0A"}
        << QStringList{w, w, w, w, g, w, g, w, y};
    QTest::newRow("Cfg: all clear")
        << 4 << QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "00"}
        << QStringList{w, w, w, w, w, w, w, w, y};
    // The gap row has empty texts but still has the backgrounds of a bit row.
    QTest::newRow("gap") << 5 << repeated(QString()) << QStringList{w, w, w, w, w, w, w, w, y};
}

void tst_mapwindow::cellTexts()
{
    QFETCH(int, role);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, colours);
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    // Written before the layout and then snapshotted, so at check time no bit counts as changed
    // and each shows plain grey or white.
    setImageByte(map, RegisterImages::GuiImage, 5, 0xA5);
    setImageByte(map, RegisterImages::IcImage, 5, 0x0A);
    TableTriadaModel *model = modelOf(map);
    model->resize(600, 400);
    map.dropOldGUI();
    map.dropOldIC();
    map.dropOldCfg();
    // the live image is what the cells show, snapshot or not
    setImageByte(map, RegisterImages::GuiImage, 5, 0xA5);

    const int row = 6 + role; // register 5: line 1, slot 1
    QStringList shownTexts, shownColours;
    for (int c = 0; c < 9; ++c) {
        shownTexts << textAt(model, row, 9 + c);
        shownColours << colourAt(model, row, 9 + c);
        // Alignment 4 is Qt::AlignHCenter, so every cell is centred horizontally.
        QCOMPARE(model->index(row, 9 + c).data(Qt::TextAlignmentRole).toInt(), 4);
    }
    QCOMPARE(shownTexts, texts);
    QCOMPARE(shownColours, colours);
    // The vertical header names each row of a line by its role.
    QCOMPARE(model->headerData(row, Qt::Vertical).toString(),
             QStringList({"Reg", "Bit", "Wr", "Rd", "Cfg", ""}).at(role));
    // The horizontal header stays blank.
    QCOMPARE(model->headerData(9, Qt::Horizontal).toString(), QString());
    // Column 36 lies past the last of the four slots.
    QVERIFY(!model->index(row, 36).data().isValid());
}

void tst_mapwindow::markedUntilSnapshot()
{
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    TableTriadaModel *model = modelOf(map);
    model->resize(600, 400);
    setImageByte(map, RegisterImages::GuiImage, 5, 0xA5);
    setImageByte(map, RegisterImages::IcImage, 5, 0x80);
    setImageByte(map, RegisterImages::CfgImage, 5, 0x01);
    // Snapshots start zero: every set bit counts as changed, each image on its own row.
    QCOMPARE(colourAt(model, 8, 9), Changed);
    // Bit 6 of 0xA5 is clear and equal to the zero snapshot.
    QCOMPARE(colourAt(model, 8, 10), White);
    QCOMPARE(colourAt(model, 9, 9), Changed);
    // Column 16 is bit 0, which the Cfg byte 0x01 sets.
    QCOMPARE(colourAt(model, 10, 16), Changed);
    QCOMPARE(colourAt(model, 8, 17), Yellow); // hex cells never marked

    // Snapshots only the IC image: its bit 7 now matches the snapshot and shows as an ordinary set
    // bit.
    map.dropOldIC();
    QCOMPARE(colourAt(model, 9, 9), Grey);
    QCOMPARE(colourAt(model, 8, 9), Changed); // the other snapshots keep theirs
    QCOMPARE(colourAt(model, 10, 16), Changed);
    setImageByte(map, RegisterImages::IcImage, 5,
                 0x00); // a cleared bit is a change too
    // 0x00 now differs from the snapshot's 0x80, so the cleared bit 7 is marked.
    QCOMPARE(colourAt(model, 9, 9), Changed);
}

void tst_mapwindow::editMarksOnlyChangedBit()
{
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    // The page owns the spin box and deletes it at the end of the test.
    QWidget page;
    auto *spin = new QSpinBox(&page);
    spin->setObjectName(ShiftName);
    // First bit 849 = 106 * 8 + 1 and width 7; bit index 0 is bit 7 of register 0, so the field
    // covers bits 6 to 0 of register 106.
    std::unique_ptr<part> field(map.ParseObjName(ShiftName));
    field->widget = spin;
    map.fileField(field.get());
    TableTriadaModel *model = modelOf(map);
    model->resize(600, 400);
    // The snapshot comes before the edit, so only bits the edit changes can be marked.
    map.dropOldGUI();

    // Field value 8 sets field bit 3; the field's lowest bit is register bit 0, so the register
    // gets 0x08.
    spin->setValue(8); // bit 3 of register 106
    // Writes the widget's value into the GUI image.
    map.storePartValue(field->name);
    QCOMPARE(int(map.registerImages().byte(RegisterImages::GuiImage, 106)), 0x08);
    const int row = 26 * 6 + 2; // register 106: line 26, slot 2
    // Columns 18 to 25 are bits 7 to 0, so c == 4 is bit 3.
    for (int c = 0; c < 8; ++c)
        QCOMPARE(colourAt(model, row, 18 + c), c == 4 ? Changed : White);
    QCOMPARE(textAt(model, row, 26), QStringLiteral("08"));

    map.dropOldGUI(); // register 106 lies inside the snapshot like every register shown
    // Column 22 is bit 3: it is set and now matches the snapshot, so it shows grey.
    QCOMPARE(colourAt(model, row, 22), Grey);
}

void tst_mapwindow::announcements_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("value");
    QTest::addColumn<QVector<int>>("columns"); // bit cells announced, each with its hex cell
    QTest::addColumn<int>("row");
    QTest::newRow("one bit") << ShiftName << 8 << QVector<int>{22} << 158;
    // 0x55 sets field bits 6, 4, 2 and 0, which are the same register bits, in columns 19, 21, 23
    // and 25.
    QTest::newRow("four bits") << ShiftName << 0x55 << QVector<int>{19, 21, 23, 25} << 158;
    // Zero leaves the all-zero image as it was, so nothing is announced.
    QTest::newRow("unchanged") << ShiftName << 0 << QVector<int>{} << 158;
    // Bits 15 and 16 are bit 0 of register 1 (column 16) and bit 7 of register 2 (column 18), both
    // on row 2.
    QTest::newRow("across registers")
        << QStringLiteral("ZR_Span_ZR7415v2_15_2") << 3 << QVector<int>{16, 18} << 2;
    // Bit 1032 belongs to register 129, past the table's last register 106, so no cell is
    // announced.
    QTest::newRow("register beyond the table")
        << QStringLiteral("ZR_ChA_PLL_CP_COMP_OFF_ZR7415v2_1032_1") << 1 << QVector<int>{} << 0;
}

void tst_mapwindow::announcements()
{
    QFETCH(QString, objectName);
    QFETCH(int, value);
    QFETCH(QVector<int>, columns);
    QFETCH(int, row);
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    QWidget page;
    auto *spin = new QSpinBox(&page);
    spin->setMaximum(1000);
    std::unique_ptr<part> field(map.ParseObjName(objectName));
    field->widget = spin;
    map.fileField(field.get());
    TableTriadaModel *model = modelOf(map);
    model->resize(600, 400);

    // Only notices from storing the value are counted.
    QSignalSpy notices(model, &QAbstractItemModel::dataChanged);
    spin->setValue(value);
    map.storePartValue(field->name);
    // Each changed bit gives two single-cell notices: the bit cell, then its slot's hex cell.
    QCOMPARE(notices.count(), 2 * columns.size());
    QVector<int> bits;
    for (int i = 0; i < notices.count(); i += 2) {
        const QModelIndex bit = notices.at(i).at(0).toModelIndex();
        const QModelIndex hex = notices.at(i + 1).at(0).toModelIndex();
        QCOMPARE(notices.at(i).at(1).toModelIndex(), bit);
        QCOMPARE(notices.at(i + 1).at(1).toModelIndex(), hex);
        QCOMPARE(bit.row(), row);
        QCOMPARE(hex.row(), row);
        // The hex cell is column 8 of the same slot.
        QCOMPARE(hex.column(), bit.column() / 9 * 9 + 8);
        bits << bit.column();
    }
    // The test does not fix the order of the bit notices, so they are sorted before comparing.
    std::sort(bits.begin(), bits.end());
    QCOMPARE(bits, columns);
}

void tst_mapwindow::noEditing()
{
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    TableTriadaModel *model = modelOf(map);
    QTableView *view = tableOf(map);
    // Shown so that the view has a width and the mouse events land on real cell positions.
    map.show();
    QVERIFY(QTest::qWaitForWindowExposed(&map));
    QTRY_COMPARE(model->columnCount(), 36);

    const QModelIndex cell = model->index(2, 3); // register 0, bit 4 of the GUI image
    QVERIFY(!(model->flags(cell) & Qt::ItemIsEditable));
    const QPoint centre = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    // The view's trigger is a double-click, but the flags deny editing, so no editor appears.
    QVERIFY(view->findChildren<QLineEdit *>().isEmpty());

    QSignalSpy notices(model, &QAbstractItemModel::dataChanged);
    // setData refuses, yet exactly one dataChanged notice is expected, and neither the byte nor
    // the text changes.
    QVERIFY(!model->setData(cell, QStringLiteral("1")));
    QCOMPARE(notices.count(), 1);
    QCOMPARE(int(map.registerImages().byte(RegisterImages::GuiImage, 0)), 0);
    QCOMPARE(textAt(model, 2, 3), QStringLiteral("0"));
}

void tst_mapwindow::cellOfBit_data()
{
    QTest::addColumn<uint>("index");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("first bit") << 0u << 2 << 0;
    QTest::newRow("register 19 bit 0") << 159u << 26 << 34;
    QTest::newRow("register 106 bit 0") << 855u << 158 << 25;
}

void tst_mapwindow::cellOfBit()
{
    QFETCH(uint, index);
    QFETCH(int, row);
    QFETCH(int, column);
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    // The expected cells follow four slots per line, even though this map's model is never
    // resized.
    QCOMPARE(map.cellRowOfBit(index), row);
    QCOMPARE(map.cellColumnOfBit(index), column);
}

void tst_mapwindow::shortMapShowsNoBytesBeyondIt()
{
    // A map of 3 registers: the table's slots for registers 3 to 106 have no image bytes.
    mapshow map(QStringLiteral("Small"), 3);
    setImageByte(map, RegisterImages::GuiImage, 2, 0xFF);
    TableTriadaModel *model = modelOf(map);
    model->resize(600, 400);
    map.dropOldGUI(); // copies the three bytes there are
    QCOMPARE(textAt(model, 2, 26), QStringLiteral("FF"));
    QCOMPARE(colourAt(model, 2, 18), Grey);
    // Column 27 is register 3's slot, beyond this map, so it shows "-".
    QCOMPARE(textAt(model, 2, 27), QStringLiteral("-"));
    // Row 158, column 18 is register 106's Wr bit 7; the table still lays out up to register 106.
    QCOMPARE(textAt(model, 158, 18), QStringLiteral("-"));
}

void tst_mapwindow::emptyMap()
{
    // No register at all: nothing to copy, nothing to show.
    mapshow map(QStringLiteral("Empty"), 0);
    TableTriadaModel *model = modelOf(map);
    model->resize(600, 400);
    map.dropOldGUI();
    map.dropOldIC();
    map.dropOldCfg();
    // Both the image row and the Reg row of register 0 show "-".
    QCOMPARE(textAt(model, 2, 0), QStringLiteral("-"));
    QCOMPARE(textAt(model, 0, 0), QStringLiteral("-"));
}

void tst_mapwindow::snapshotsFromAJobThread()
{
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    TableTriadaModel *model = modelOf(map);
    model->resize(600, 400);
    // As a chip read does it: store whole images, snapshot, while the view draws.
    std::unique_ptr<QThread> job(QThread::create([&map] {
        QVector<uchar> values(291, 0);
        // Each pass writes i into register 5 of the GUI and IC images and then snapshots both;
        // past 255 the value wraps within the byte.
        for (int i = 1; i <= 300; ++i) {
            values[5] = uchar(i);
            map.storeImages(values, {RegisterImages::GuiImage, RegisterImages::IcImage});
            map.dropOldGUI();
            map.dropOldIC();
        }
    }));
    job->start();
    // Meanwhile the main thread keeps reading register 5's Wr cells, and none may come out empty
    // during an update.
    while (!job->isFinished())
        for (int c = 9; c < 18; ++c)
            QVERIFY(!textAt(model, 8, c).isEmpty());
    QVERIFY(job->wait(30000));
    QCOMPARE(textAt(model, 8, 17), QStringLiteral("2C")); // 300 mod 256
    // The last snapshot follows the last store, so no bit in either image differs from it.
    for (int c = 9; c < 17; ++c) {
        QVERIFY(colourAt(model, 8, c) != Changed);
        QVERIFY(colourAt(model, 9, c) != Changed);
    }
}

QTEST_MAIN(tst_mapwindow)
#include "tst_mapwindow.moc"
