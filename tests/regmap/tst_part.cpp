#include <memory>

#include <QtTest>

#include "imagebytes.h"
#include "part.h"
#include "mapshow.h"

class tst_part : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void rejects_data();
    void rejects();
    void bitOrder();
    void fieldAcrossRegisters();
};

using Pieces = QVector<quint32>;

// Pieces holds the widths and first bits of each piece; an ordinary field has one entry in each.
void tst_part::parse_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("firstBit");
    QTest::addColumn<uint>("width");
    QTest::addColumn<bool>("inverted");
    QTest::addColumn<bool>("split");
    QTest::addColumn<Pieces>("widths");
    QTest::addColumn<Pieces>("firstBits");

    // The name keeps the words and the map but drops the ZR_ prefix and the numbers; an unmarked
    // field is neither inverted nor split.
    QTest::newRow("one bit") << "ZR_ChA_PLL_CP_COMP_OFF_ZR7415v2_1032_1"
                             << "ChA_PLL_CP_COMP_OFF_ZR7415v2" << 1032 << 1u << false << false
                             << Pieces{1} << Pieces{1032};
    QTest::newRow("wide") << "ZR_ChA_Flo_ZR7415v2_137_23"
                          << "ChA_Flo_ZR7415v2" << 137 << 23u << false << false << Pieces{23}
                          << Pieces{137};
    QTest::newRow("inverted lamp")
        << "ZR_ChA_AAD_SHORT_ZR7415v2_118_1_I"
        << "ChA_AAD_SHORT_ZR7415v2" << 118 << 1u << true << false << Pieces{1} << Pieces{118};
    QTest::newRow("mark with more letters")
        << "ZR_Fx_ZR7415v2_56_16_xIx"
        << "Fx_ZR7415v2" << 56 << 16u << true << false << Pieces{16} << Pieces{56};
    QTest::newRow("lower-case i is a width")
        << "ZR_Fx_ZR7415v2_56_i"
        << "Fx_ZR7415v2" << 56 << 0u << false << false << Pieces{0} << Pieces{56};
    // 10p40_2p3 gives pieces at bits 10 and 40 with widths 2 and 3, a total width of 5, and
    // firstBit from the first piece.
    QTest::newRow("pieces") << "ZR_Split_ZR7415v2_10p40_2p3"
                            << "Split_ZR7415v2" << 10 << 5u << false << true << Pieces{2, 3}
                            << Pieces{10, 40};
    QTest::newRow("I part among the words")
        << "ZR_Ch_I_ZR7415v2_8_2"
        << "Ch_I_ZR7415v2" << 8 << 2u << false << false << Pieces{2} << Pieces{8};
    QTest::newRow("double underscore")
        << "ZR_A__B_ZR7415v2_0_1"
        << "A__B_ZR7415v2" << 0 << 1u << false << false << Pieces{1} << Pieces{0};
    QTest::newRow("no field words")
        << "ZR_ZR7415v2_0_8"
        << "ZR7415v2" << 0 << 8u << false << false << Pieces{8} << Pieces{0};
    // Numbers that fail to parse become 0 rather than getting the name rejected.
    QTest::newRow("not a number") << "ZR_Fx_ZR7415v2_x_y"
                                  << "Fx_ZR7415v2" << 0 << 0u << false << false << Pieces{0}
                                  << Pieces{0};
}

void tst_part::parse()
{
    QFETCH(QString, objectName);
    QFETCH(QString, name);
    QFETCH(int, firstBit);
    QFETCH(uint, width);
    QFETCH(bool, inverted);
    QFETCH(bool, split);
    QFETCH(Pieces, widths);
    QFETCH(Pieces, firstBits);

    mapshow map(QStringLiteral("ZR7415v2"), 291);
    std::unique_ptr<part> p(map.ParseObjName(objectName));
    // Every row must parse; the object name is printed if one does not.
    QVERIFY2(p, qPrintable(objectName));
    QCOMPARE(p->name, name);
    QCOMPARE(p->mapName, QStringLiteral("ZR7415v2"));
    QCOMPARE(p->firstBit, firstBit);
    QCOMPARE(p->width, width);
    QCOMPARE(p->inverted, inverted);
    QCOMPARE(p->split, split);
    QCOMPARE(p->widths, widths);
    QCOMPARE(p->firstBits, firstBits);
    // Parsing attaches no widget.
    QVERIFY(p->widget == nullptr);
}

void tst_part::rejects_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::newRow("empty") << "";
    QTest::newRow("lower-case prefix") << "zr_Fx_ZR7415v2_56_16";
    QTest::newRow("prefix with letters") << "ZRX_Fx_ZR7415v2_56_16";
    QTest::newRow("caption label") << "FxLabelG";
    QTest::newRow("read-out") << "Fx_ZR7415v2_Expression";
    QTest::newRow("prefix alone") << "ZR";
    QTest::newRow("two parts") << "ZR_56_16";
    QTest::newRow("inverted, too short") << "ZR_56_16_I";
    // Two first bits but one width: the piece lists must have the same length.
    QTest::newRow("piece counts differ") << "ZR_Fx_ZR7415v2_10p40_5";
}

void tst_part::rejects()
{
    QFETCH(QString, objectName);
    // The free function parses without a map.
    std::unique_ptr<part> p(parseFieldName(objectName));
    QVERIFY2(!p, qPrintable(objectName));
}

void tst_part::bitOrder()
{
    mapshow map(QStringLiteral("ZR7415v2"), 4);
    uchar image[4] = {0, 0x00, 0xFF, 0};
    // Index 9 is byte 1, second bit from the top, which is mask 0x40.
    map.setBit(image, 9, 1);
    QCOMPARE(int(image[1]), 0x40);
    image[1] = 0xFF;
    // Clearing touches only that bit: 0xFF becomes 0xBF, and the neighbouring bytes keep their
    // values.
    map.setBit(image, 9, 0);
    QCOMPARE(int(image[1]), 0xBF);
    QCOMPARE(int(image[0]), 0);
    QCOMPARE(int(image[2]), 0xFF);

    uchar one[2] = {0x80, 0x01};
    // Index 0 reads the top bit of byte 0 and index 15 the bottom bit of byte 1; bitOfImage agrees
    // with getBit.
    QCOMPARE(map.getBit(one, 0), short(1));
    QCOMPARE(map.getBit(one, 7), short(0));
    QCOMPARE(map.getBit(one, 15), short(1));
    QCOMPARE(bitOfImage(one, 15), short(1));
    QCOMPARE(bitOfImage(one, 8), short(0));
}

void tst_part::fieldAcrossRegisters()
{
    mapshow map(QStringLiteral("ZR7415v2"), 291);
    // A field at 137 with width 23 runs from register 17 bit 6 (137 = 17 * 8 + 1) to register 19
    // bit 0 (index 159).
    setImageByte(map, RegisterImages::GuiImage, 17, 0x7F);
    setImageByte(map, RegisterImages::GuiImage, 18, 0xFF);
    setImageByte(map, RegisterImages::GuiImage, 19, 0xFF);
    // With all 23 bits set the result is 2^23 - 1 = 8388607; bit 136 is register 17's bit 7, which
    // is clear in 0x7F, and width 0 gives 0.
    QCOMPARE(map.getBrim(137, 23), 8388607u);
    QCOMPARE(map.getBrim(136, 1), 0u);
    QCOMPARE(map.getBrim(137, 0), 0u);

    setImageByte(map, RegisterImages::GuiImage, 17,
                 0x40); // only the field's top bit
    setImageByte(map, RegisterImages::GuiImage, 18, 0);
    setImageByte(map, RegisterImages::GuiImage, 19, 0);
    // Only index 137 is set, and it is the field's top bit: 1 << 22.
    QCOMPARE(map.getBrim(137, 23), 1u << 22);

    // Pieces: the first piece holds the high bits.
    std::unique_ptr<part> p(parseFieldName(QStringLiteral("ZR_S_ZR7415v2_10p40_2p3")));
    // Eight bytes cover bit indices up to 63, which is enough for the piece at 40.
    uchar image[8] = {};
    setBitOfImage(image, 10, 1); // value bit 4
    setBitOfImage(image, 42, 1); // value bit 0
    // Piece 1 (bits 10 and 11) gives value bits 4 and 3, and piece 2 (bits 40 to 42) gives bits 2
    // to 0, so 0x10 | 0x01 = 0x11.
    QCOMPARE(fieldOfImage(*p, image), 0x11u);
}

QTEST_MAIN(tst_part)
#include "tst_part.moc"
