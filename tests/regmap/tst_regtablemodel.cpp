/*
 * Checks RegTableModel, which shows a RegisterImages set as lines of six rows (Reg, Bit, wr, rd,
 * cfg and a blank row) with nine columns per register: eight bit columns, then the byte in hex.
 * init gives each test fresh, zeroed 291-register images. The tests write bytes straight into them
 * and read back the model's layout, text, colours, headers and flags, and one shows that a
 * snapshot taken through the model marks bits against that image only.
 */
#include <memory>

#include <QtTest>
#include <QAbstractItemModelTester>
#include <QBrush>

#include "regtablemodel.h"

namespace {

QString colourAt(const QAbstractItemModel &m, int row, int column)
{
    const QVariant v = m.index(row, column).data(Qt::BackgroundRole);
    return v.isValid() ? v.value<QBrush>().color().name().toUpper() : QStringLiteral("none");
}

} // namespace

class tst_regtablemodel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void layout_data();
    void layout();
    void cells();
    void marksAgainstOwnSnapshot();
    void emptyMap();

private:
    std::unique_ptr<RegisterImages> images;
};

void tst_regtablemodel::init()
{
    images = std::make_unique<RegisterImages>(291);
}

void tst_regtablemodel::layout_data()
{
    QTest::addColumn<int>("perRow");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    // 291 registers at 8 per line need 36 full lines and one of 3, so 6 * 37 rows and 8 * 9
    // columns.
    QTest::newRow("8: last line part full") << 8 << 72 << 6 * 37;
    QTest::newRow("1") << 1 << 9 << 6 * 291;
    QTest::newRow("0 counts as 1") << 0 << 9 << 6 * 291;
    QTest::newRow("291: one line") << 291 << 9 * 291 << 6;
}

void tst_regtablemodel::layout()
{
    QFETCH(int, perRow);
    QFETCH(int, columns);
    QFETCH(int, rows);
    RegTableModel created(images.get(), 291, perRow);
    QCOMPARE(created.columnCount(), columns);
    QCOMPARE(created.rowCount(), rows);

    RegTableModel changed(images.get(), 291, 4);
    // A new count must come with exactly one model reset.
    QSignalSpy reset(&changed, &QAbstractItemModel::modelReset);
    changed.setRegsPerRow(perRow);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(changed.columnCount(), columns);
    QCOMPARE(changed.rowCount(), rows);
}

void tst_regtablemodel::cells()
{
    images->storeRegisters(RegisterImages::GuiImage, {{290, 0x3C}});
    RegTableModel model(images.get(), 291, 8);
    // Reports any breach of the model rules as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // 290 / 8 = 36 earlier lines of 6 rows give row 216; 290 % 8 = 2 puts the register's slot at
    // columns 18 to 26.
    const int line = 290 / 8 * 6; // slot 2 of the last line
    const QVariant number = model.index(line, 2 * 9).data();
    QCOMPARE(number.userType(), int(QMetaType::Int));
    QCOMPARE(number.toInt(), 290);
    QCOMPARE(model.index(line + 1, 2 * 9 + 8).data().toString(), QStringLiteral("hh"));
    QCOMPARE(model.index(line + 1, 2 * 9).data().toString(), QStringLiteral("7"));
    // Column 20 is bit 5 of 0x3C (0011 1100), which is 1; the slot's ninth column shows the byte
    // as 3C.
    QCOMPARE(model.index(line + 2, 2 * 9 + 2).data().toString(), QStringLiteral("1"));
    QCOMPARE(model.index(line + 2, 2 * 9 + 8).data().toString(), QStringLiteral("3C"));
    // Slot 3 of the last line would be register 291, past the map, so all six rows show a dash.
    for (int role = 0; role < 6; ++role)
        QCOMPARE(model.index(line + role, 3 * 9 + 1).data().toString(), QStringLiteral("-"));
    QCOMPARE(colourAt(model, line + 2, 3 * 9 + 1), QStringLiteral("#DDDDDD"));
    // 132 is Qt::AlignHCenter (4) plus Qt::AlignVCenter (128).
    QCOMPARE(model.index(line, 0).data(Qt::TextAlignmentRole).toInt(), 132);
    QStringList headers;
    for (int row = 0; row < 6; ++row)
        headers << model.headerData(line + row, Qt::Vertical).toString();
    QCOMPARE(headers, QStringList({"Reg", "Bit", "wr", "rd", "cfg", ""}));
    QVERIFY(!(model.flags(model.index(line + 2, 18)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(line + 2, 18), QStringLiteral("0")));
    QCOMPARE(int(images->byte(RegisterImages::GuiImage, 290)), 0x3C);
}

void tst_regtablemodel::marksAgainstOwnSnapshot()
{
    images->storeRegisters(RegisterImages::GuiImage, {{3, 0x80}});
    images->storeRegisters(RegisterImages::CfgImage, {{3, 0x01}});
    // Register 3 takes columns 27 to 35: 27 is bit 7, 34 is bit 0 and 35 is the byte; set bits
    // differing from the still zero snapshots show #00BFFF.
    RegTableModel model(images.get(), 291, 4);
    // Register 3: line 0, slot 3.
    QCOMPARE(colourAt(model, 2, 27), QStringLiteral("#00BFFF"));
    QCOMPARE(colourAt(model, 4, 34), QStringLiteral("#00BFFF"));
    // Snapshot of image 0 only: the wr bit now matches and shows #DDDDDD, while the cfg bit stays
    // marked.
    model.takeSnapshot(0);
    QCOMPARE(colourAt(model, 2, 27), QStringLiteral("#DDDDDD"));
    QCOMPARE(colourAt(model, 4, 34), QStringLiteral("#00BFFF"));
    // Bit 7 is now 0 against 1 in the snapshot, and the byte cell, 0x00 against 0x80, turns
    // #FFFF00.
    images->storeRegisters(RegisterImages::GuiImage, {{3, 0x00}});
    QCOMPARE(colourAt(model, 2, 27), QStringLiteral("#00BFFF"));
    QCOMPARE(colourAt(model, 2, 35), QStringLiteral("#FFFF00"));
}

void tst_regtablemodel::emptyMap()
{
    RegTableModel model(images.get(), 0, 4);
    QCOMPARE(model.rowCount(), 0);
    for (int image = 0; image < 3; ++image)
        model.takeSnapshot(image); // nothing to copy
}

QTEST_MAIN(tst_regtablemodel)
#include "tst_regtablemodel.moc"
