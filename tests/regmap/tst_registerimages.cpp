/*
 * Checks RegisterImages, several byte images of the same registers kept side by side: bit-piece
 * writes that report the bits they change, stores, bounded reads, bit-range comparisons between
 * images and per-image snapshots. Each test writes through one image and reads the others back, so
 * a write that leaks into another image or past the end shows. The last test runs a writer thread
 * against a reading loop to show that one store into two images reaches readers as a single step.
 */
#include <atomic>
#include <memory>

#include <QtTest>

#include "registerimages.h"

class tst_registerimages : public QObject
{
    Q_OBJECT

private slots:
    void writeBits_data();
    void writeBits();
    void stores();
    void snapshots();
    void storeIsOneStepForReaders();
};

namespace {

// Wraps the first count bytes of a copy of the image; count must not exceed the image size, as
// that many bytes are read from the copy.
QByteArray bytesOf(RegisterImages &images, RegisterImages::Image which, int count)
{
    const QVector<uchar> bytes = images.copy(which);
    return QByteArray(reinterpret_cast<const char *>(bytes.constData()), count);
}

} // namespace

// Worked case for the first row: bits 6 to 9 take 0xB = 1011, bit 9 getting the lowest value bit,
// so bits 9, 8 and 6 become 1 while bit 7 stays 0 and is not reported. Bit 6 is bit 1 of register
// 0 (0x02), and bits 8 and 9 are bits 7 and 6 of register 1 (0xC0).
void tst_registerimages::writeBits_data()
{
    QTest::addColumn<QVector<quint32>>("firstBits");
    QTest::addColumn<QVector<quint32>>("widths");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QVector<quint32>>("changed"); // in the order written
    QTest::addColumn<QByteArray>("registers");     // registers 0 to 5 afterwards
    // Bit i is bit 7 - i mod 8 of register i / 8; the last index takes the lowest bit.
    QTest::newRow("one piece across registers")
        << QVector<quint32>{6} << QVector<quint32>{4} << 0xBu << QVector<quint32>{9, 8, 6}
        << QByteArray::fromHex("02C000000000");
    QTest::newRow("bits above the width dropped")
        << QVector<quint32>{6} << QVector<quint32>{4} << 0xFFFBu << QVector<quint32>{9, 8, 6}
        << QByteArray::fromHex("02C000000000");
    // 0x16 = 10110: bits 40 to 42 take 110 and bits 10 and 11 take 10, so only 41, 40 and 10
    // change, giving 0x20 in register 1 and 0xC0 in register 5.
    QTest::newRow("the last piece takes the low bits")
        << QVector<quint32>{10, 40} << QVector<quint32>{2, 3} << 0x16u
        << QVector<quint32>{41, 40, 10} << QByteArray::fromHex("0020000000C0");
    QTest::newRow("no piece") << QVector<quint32>{} << QVector<quint32>{} << 5u
                              << QVector<quint32>{} << QByteArray(6, 0);
}

void tst_registerimages::writeBits()
{
    QFETCH(QVector<quint32>, firstBits);
    QFETCH(QVector<quint32>, widths);
    QFETCH(uint, value);
    QFETCH(QVector<quint32>, changed);
    QFETCH(QByteArray, registers);
    RegisterImages images(6);
    QCOMPARE(images.writeBits(RegisterImages::GuiImage, firstBits, widths, value), changed);
    QCOMPARE(bytesOf(images, RegisterImages::GuiImage, 6), registers);
    QCOMPARE(bytesOf(images, RegisterImages::IcImage, 6), QByteArray(6, 0));
    // Writing the same value again changes no bit, so the list comes back empty.
    QVERIFY(images.writeBits(RegisterImages::GuiImage, firstBits, widths, value).isEmpty());
}

void tst_registerimages::stores()
{
    RegisterImages images(4);
    // The fifth byte does not fit four registers and is dropped; the IC image is not listed and
    // keeps its zeros.
    images.store({1, 2, 3, 4, 5}, {RegisterImages::GuiImage, RegisterImages::CfgImage});
    QCOMPARE(images.copy(RegisterImages::GuiImage), QVector<uchar>({1, 2, 3, 4}));
    QCOMPARE(images.copy(RegisterImages::CfgImage), QVector<uchar>({1, 2, 3, 4}));
    QCOMPARE(images.copy(RegisterImages::IcImage), QVector<uchar>(4, 0));

    images.store({9}, {RegisterImages::GuiImage}); // a short copy fills what it has
    QCOMPARE(images.copy(RegisterImages::GuiImage), QVector<uchar>({9, 2, 3, 4}));

    images.storeRegisters(RegisterImages::IcImage, {{1, 0x11}, {3, 0x33}, {4, 0x44}});
    QCOMPARE(images.copy(RegisterImages::IcImage), QVector<uchar>({0, 0x11, 0, 0x33}));
    QCOMPARE(images.byte(RegisterImages::IcImage, 4), uchar(0)); // past the images

    // Bits 8 to 15 are register 1: 2 in the GUI image against 0x11 in the IC image.
    QVERIFY(images.bitsDiffer(RegisterImages::GuiImage, RegisterImages::IcImage, 8, 8));
    // Bits 8 to 31 are registers 1 to 3, equal in both; register 0, where they differ (9 against
    // 1), lies outside the range.
    QVERIFY(!images.bitsDiffer(RegisterImages::GuiImage, RegisterImages::CfgImage, 8, 24));
}

void tst_registerimages::snapshots()
{
    RegisterImages images(4);
    images.store({1, 2, 3, 4}, {RegisterImages::IcImage});
    images.takeSnapshot(RegisterImages::IcImage, 2); // registers 0 and 1 only
    // Register 1 was copied into the snapshot; register 2 was not, so its snapshot byte is 0 while
    // its live byte is 3.
    QCOMPARE(int(images.withSnapshot(RegisterImages::IcImage, 1).snapshot), 2);
    QCOMPARE(int(images.withSnapshot(RegisterImages::IcImage, 2).snapshot), 0);
    QCOMPARE(int(images.withSnapshot(RegisterImages::IcImage, 2).live), 3);
    QCOMPARE(int(images.withSnapshot(RegisterImages::GuiImage, 1).snapshot), 0);

    images.takeSnapshot(RegisterImages::IcImage, 100); // no further than the images
    QCOMPARE(int(images.withSnapshot(RegisterImages::IcImage, 3).snapshot), 4);
    QCOMPARE(int(images.withSnapshot(RegisterImages::IcImage, 4).live), 0);

    RegisterImages empty(0);
    empty.takeSnapshot(RegisterImages::GuiImage, 107);
    QVERIFY(empty.copy(RegisterImages::GuiImage).isEmpty());
}

// A chip read stores the chip and the GUI image together: a reader on another thread sees
// both whole, from the same store, never a mix.
void tst_registerimages::storeIsOneStepForReaders()
{
    constexpr int Registers = 291;
    RegisterImages images(Registers);
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> job(QThread::create([&] {
        for (int i = 1; i <= 2000; ++i)
            images.store(QVector<uchar>(Registers, uchar(i)),
                         {RegisterImages::IcImage, RegisterImages::GuiImage});
        done = true;
    }));
    job->start();
    int torn = 0;
    int mixed = 0;
    while (!done) {
        const QVector<uchar> gui = images.copy(RegisterImages::GuiImage);
        // A torn copy mixes bytes of two stores, so not every byte equals the first.
        if (gui.count(gui.first()) != Registers)
            ++torn;
        // Bits 0 to 31 are registers 0 to 3; a difference means the reader saw one image updated
        // without the other.
        if (images.bitsDiffer(RegisterImages::GuiImage, RegisterImages::IcImage, 0, 32))
            ++mixed;
    }
    QVERIFY(job->wait(30000));
    QCOMPARE(torn, 0);
    QCOMPARE(mixed, 0);
    // The last store wrote 2000, which as a byte is 208, into every register up to the last one,
    // 290.
    QCOMPARE(int(images.byte(RegisterImages::GuiImage, 290)), 2000 % 256);
}

QTEST_MAIN(tst_registerimages)
#include "tst_registerimages.moc"
