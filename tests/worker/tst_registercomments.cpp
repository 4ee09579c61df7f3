/*
 * Checks clerk::buildRegisterComments against a 291-register mapshow with a BoundPage built on it.
 * init makes the map first and then the page on it, and cleanup destroys them in the reverse
 * order. setControls gives every test the same control values, so each expected string follows
 * from those values. The changes-only tests first copy the GUI image into the IC image and then
 * flip chosen bits, so that only the fields covering those bits differ.
 */
#include <cstring>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include "imagebytes.h"
#include "boundpage.h"
#include "clerk.h"
#include "mapshow.h"
#include "registercomments.h"

namespace {

// Joins the texts of several fields that share one register, as in registers 14 and 37; a register
// with one field has no separator.
const QString Sep = QStringLiteral("\n\t   //");

} // namespace

class tst_registercomments : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyField();
    void changesOnly();
    void nothingChanged();
    void lastSiblingNamesTheCaption();
    void lampFollowsTheImage();

private:
    void setControls();
    // The settings map holds only ChangesOnly, given as 1 or 0; with 1, the tests expect text only
    // for registers whose IC and GUI images differ.
    QMap<int, QString> build(bool changesOnly)
    {
        return clerk::buildRegisterComments(map.get(),
                                            {{QStringLiteral("ChangesOnly"), changesOnly ? 1 : 0}});
    }

    std::unique_ptr<mapshow> map;
    // Built on the raw pointer of map, so it must not outlive map.
    std::unique_ptr<BoundPage> page;
};

void tst_registercomments::init()
{
    map = std::make_unique<mapshow>(QStringLiteral("ZR7415v2"), 291);
    page = std::make_unique<BoundPage>(map.get());
    setControls();
}

void tst_registercomments::cleanup()
{
    // The page goes first because it was built on map.get().
    page.reset();
    map.reset();
}

void tst_registercomments::setControls()
{
    // Register 17 shows 1 here; lampFollowsTheImage writes 0x7F, which clears this bit, and gets
    // 0.
    setImageByte(*map, RegisterImages::GuiImage, 17, 0x80); // the lamp's bit
    page->find<QComboBox>("ZR_ChA_Band_ZR7415v2_114_2")->setCurrentIndex(2);
    page->find<QCheckBox>("ZR_ChA_Enable_ZR7415v2_112_1")->setChecked(true);
    page->find<QComboBox>("ZR_ChA_Mode_ZR7415v2_116_2")->setCurrentIndex(1);
    page->find<QLineEdit>("ZR_ChA_Status_ZR7415v2_128_8")->setText("locked");
    page->find<QCheckBox>("ZR_ChB_Aok_ZR7415v2_296_1")->setChecked(true);
    page->find<QSpinBox>("ZR_ChB_Gain_ZR7415v2_300_5")->setValue(9);
    page->find<QLineEdit>("ZR_ChC_Raw_ZR7415v2_488_8")->setText("7");
    page->find<QSpinBox>("ZR_ChC_Split_ZR7415v2_480p496_4p4")->setValue(5);
    page->find<QSpinBox>("ZR_Fx_ZR7415v2_56_16")->setValue(1000);
}

void tst_registercomments::everyField()
{
    // Without ChangesOnly the result has an entry for every register, and the entry is empty where
    // no field lies.
    const QMap<int, QString> comments = build(false);
    QCOMPARE(comments.size(), 291);

    QMap<int, QString> expected;
    for (int r = 0; r < 291; ++r)
        expected.insert(r, QString());
    expected[7] = "TCXO freq, kHz:  1000"; // no read-out: two blanks before the value
    expected[8] = "TCXO freq, kHz:  1000";
    expected[9] = "Temperature: 25";
    expected[14] =
        "Band choice: High" + Sep + "Channel A on: enabled" + Sep + ": B" + Sep + "Mute: disabled";
    expected[16] = "Lock state: locked";
    expected[17] = "AOK A\nlamp: 1"; // a label's caption keeps its line break
    expected[37] = "AOK B: enabled" + Sep + "Gain: 12.5 dB ";
    expected[38] = "Gain: 12.5 dB "; // the second register of the field: no separator
    expected[60] = "Split:  5";
    expected[61] = ": 7";
    expected[62] = "Split:  5";
    expected[63] = "Two\nlines: disabled";
    expected[103] = "IQ phase correction FM: 1.5 deg ";
    expected[104] = "IQ phase correction ";
    // Each register is checked on its own, so a failure names the register and both strings.
    for (int r = 0; r < 291; ++r)
        QVERIFY2(comments.value(r) == expected.value(r),
                 qPrintable(QStringLiteral("register %1: \"%2\", expected \"%3\"")
                                .arg(r)
                                .arg(comments.value(r), expected.value(r))));
}

void tst_registercomments::changesOnly()
{
    setImageBytes(*map, RegisterImages::IcImage,
                  imageBytes(map->registerImages(), RegisterImages::GuiImage));
    // the last bit of ChB_Gain; ChB_Aok shares register 37 unchanged
    flipImageBits(*map, RegisterImages::IcImage, 38, 0x80);
    // outside ChC_Split's second piece (bits 7 to 4)
    flipImageBits(*map, RegisterImages::IcImage, 62, 0x08);
    const QMap<int, QString> comments = build(true);
    for (int r = 0; r < 291; ++r) {
        // Register 37 carries only the Gain text, not AOK B, because only changed fields speak.
        const QString expected = r == 37 || r == 38 ? QStringLiteral("Gain: 12.5 dB ") : QString();
        QVERIFY2(comments.value(r) == expected,
                 qPrintable(QStringLiteral("register %1: \"%2\"").arg(r).arg(comments.value(r))));
    }

    // now inside the second piece: both pieces' registers speak
    flipImageBits(*map, RegisterImages::IcImage, 62, 0x88);
    // The two flips of register 62 leave a net difference of 0x80 (0x08 ^ 0x88), which is bit 7,
    // inside the second piece, so register 60 of the first piece speaks too.
    const QMap<int, QString> split = build(true);
    QCOMPARE(split.value(60), QStringLiteral("Split:  5"));
    QCOMPARE(split.value(62), QStringLiteral("Split:  5"));
}

void tst_registercomments::nothingChanged()
{
    setImageBytes(*map, RegisterImages::IcImage,
                  imageBytes(map->registerImages(), RegisterImages::GuiImage));
    // Even with identical images the map holds all 291 keys, each with an empty text.
    const QMap<int, QString> comments = build(true);
    QCOMPARE(comments.size(), 291);
    for (const QString &text : comments)
        QVERIFY2(text.isEmpty(), qPrintable(text));
}

void tst_registercomments::lastSiblingNamesTheCaption()
{
    // The caption comes from the last matching sibling label, so this label, added after the
    // existing one, replaces its caption.
    auto *second = new QLabel(QStringLiteral("Band again"), page.get());
    second->setObjectName(QStringLiteral("xChA_BandLabelG2"));
    auto *readOut = new QLineEdit(QStringLiteral("3 dB\nnet"), page.get());
    readOut->setObjectName(QStringLiteral("ChB_Gain_ZR7415v2_Expression_copy"));
    const QMap<int, QString> comments = build(false);
    QVERIFY2(comments.value(14).startsWith(QStringLiteral("Band again: High") + Sep),
             qPrintable(comments.value(14)));
    QCOMPARE(comments.value(38), QStringLiteral("Gain: 3 dB net ")); // read-out line break replaced

    // A control on another parent sees none of the page's labels.
    QWidget elsewhere;
    auto *mode = page->find<QComboBox>("ZR_ChA_Mode_ZR7415v2_116_2");
    auto *fx = page->find<QSpinBox>("ZR_Fx_ZR7415v2_56_16");
    // Both controls lose the page's labels as siblings while they sit on another parent.
    mode->setParent(&elsewhere);
    fx->setParent(&elsewhere);
    const QMap<int, QString> moved = build(false);
    // The controls are put back before any QCOMPARE, because a failed compare returns early; the
    // stack widget would then delete them while the page still looks them up.
    mode->setParent(page.get());
    fx->setParent(page.get());
    QCOMPARE(moved.value(7), QString()); // a spin box without caption says nothing
    // The Mode combo has no caption here, so its text is only ": B" between separators.
    QVERIFY(moved.value(14).contains(Sep + ": B" + Sep));
}

void tst_registercomments::lampFollowsTheImage()
{
    setImageByte(*map, RegisterImages::GuiImage, 17, 0x7F);
    QCOMPARE(build(false).value(17), QStringLiteral("AOK A\nlamp: 0"));
    // Once a label's text is set explicitly, the comment shows that text instead of the bit value.
    page->find<QLabel>("ZR_ChA_AOK_ZR7415v2_136_1_I")->setText(QStringLiteral("on"));
    QCOMPARE(build(false).value(17), QStringLiteral("AOK A\nlamp: on"));
}

QTEST_MAIN(tst_registercomments)
#include "tst_registercomments.moc"
