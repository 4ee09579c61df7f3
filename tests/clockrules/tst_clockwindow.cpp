#include <memory>

#include <QtTest>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

#include "changerules.h"
#include "controls.h"
#include "mainclass.h"
#include "mapshow.h"
#include "messageboxcloser.h"
#include "part.h"
#include "rulecontext.h"
#include "testfiles.h"
#include "ui_mainclass.h"

// The clock, sampling-input, output-type and temperature rules as the user meets them: the
// real main window after start-up, edited through its controls.

namespace {

const QString Map = QStringLiteral("ZR7415v2");
const QStringList LowSet = {"470 mV", "600 mV", "890 mV", "1020 mV"};
const QStringList HighSet = {"420 mV", "550 mV", "690 mV", "770 mV"};
const QStringList LvdsSet = {"290 mV", "450 mV", "600 mV", "750 mV"};
const QStringList ExternalSet = {"~350mV", "~460mV", "~670mV", "~765mV"};

// Makes the combo box announce `index` even when it shows it already.
void choose(QComboBox *combo, int index)
{
    if (combo->currentIndex() == index)
        combo->setCurrentIndex(index == 0 ? 1 : 0);
    combo->setCurrentIndex(index);
}

void choose(QSpinBox *spin, int value)
{
    if (spin->value() == value)
        spin->setValue(value == spin->minimum() ? value + 1 : value - 1);
    spin->setValue(value);
}

struct IfaChannel
{
    QComboBox *output;
    QComboBox *gainMode;
    QComboBox *adcType;
    QComboBox *adcLevel;
    QSpinBox *iGain;
    QSpinBox *qGain;
    QLineEdit *iGainReadOut;
    QLineEdit *qGainReadOut;
};

} // namespace

class tst_clockwindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void amplitudeSets_data();
    void amplitudeSets();
    void clockEnables_data();
    void clockEnables();
    void retriggers_data();
    void retriggers();
    void dcItemsFollowTheAmplitude();
    void samplingInput();
    void adcEnables_data();
    void adcEnables();
    void ifaGainTexts_data();
    void ifaGainTexts();
    void ifaGainFromTheImage();
    void agcLevelTexts_data();
    void agcLevelTexts();
    void agcLevelsByField();
    void temperature_data();
    void temperature();
    void readOutThatIsNoLineEdit();
    void loadedSourceSurvivesTheRefresh();
    void sourceWithoutItemFromFile();

private:
    void makeWindow();
    void loadAtStart(const QVector<uchar> &values);
    IfaChannel ifaChannel(int channel) const;

    QString startDir;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MessageBoxCloser> boxes;
    std::unique_ptr<MainClass> window;
    bool discardWindow = false;
    const Ui::MainClass *ui = nullptr;
    mapshow *map = nullptr;
};

// One window serves the tests that set every control they read (a window costs much under the
// sanitizers); the start-up loads make their own.
void tst_clockwindow::initTestCase()
{
    startDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QVERIFY(QDir::setCurrent(dir->path()));
    boxes = std::make_unique<MessageBoxCloser>();
}

void tst_clockwindow::init()
{
    if (!window)
        makeWindow();
}

void tst_clockwindow::cleanup()
{
    // A window that loaded a file, or whose tables a test changed, serves that test only.
    if (discardWindow)
        window.reset();
    discardWindow = false;
}

void tst_clockwindow::makeWindow()
{
    window.reset();
    window = std::make_unique<MainClass>();
    QTRY_VERIFY(!window->jobRunning());
    ui = &window->ui();
    map = window->mapWindows().value(Map);
    QVERIFY(map);
}

// A fresh window that loads these registers as default.hex at start-up.
void tst_clockwindow::loadAtStart(const QVector<uchar> &values)
{
    QVERIFY(writeMapFile("default.hex", values));
    boxes->clear();
    discardWindow = true;
    makeWindow();
    QVERIFY(QFile::remove("default.hex"));
    QVERIFY2(boxes->texts().isEmpty(), qPrintable(boxes->texts().join('\n')));
}

void tst_clockwindow::cleanupTestCase()
{
    window.reset();
    ui = nullptr;
    map = nullptr;
    boxes.reset();
    QDir::setCurrent(startDir);
    dir.reset();
}

IfaChannel tst_clockwindow::ifaChannel(int channel) const
{
    switch (channel) {
    case 0:
        return {ui->ZR_ChA_IFA_OT_ZR7415v2_231_1,       ui->ZR_ChA_IFA_GC_MD_ZR7415v2_230_1,
                ui->ZR_ChA_ADC_CLK_TP_ZR7415v2_226_2,   ui->ZR_ChA_IFA_ADC_OL_ZR7415v2_228_2,
                ui->ZR_ChA_IFA_I_Gain_ZR7415v2_238_10,  ui->ZR_ChA_IFA_Q_Gain_ZR7415v2_254_10,
                ui->ChA_IFA_I_Gain_ZR7415v2_Expression, ui->ChA_IFA_Q_Gain_ZR7415v2_Expression};
    case 1:
        return {ui->ZR_ChB_IFA_OT_ZR7415v2_407_1,       ui->ZR_ChB_IFA_GC_MD_ZR7415v2_406_1,
                ui->ZR_ChB_ADC_CLK_TP_ZR7415v2_402_2,   ui->ZR_ChB_IFA_ADC_OL_ZR7415v2_404_2,
                ui->ZR_ChB_IFA_I_Gain_ZR7415v2_414_10,  ui->ZR_ChB_IFA_Q_Gain_ZR7415v2_430_10,
                ui->ChB_IFA_I_Gain_ZR7415v2_Expression, ui->ChB_IFA_Q_Gain_ZR7415v2_Expression};
    default:
        return {ui->ZR_ChC_IFA_OT_ZR7415v2_583_1,       ui->ZR_ChC_IFA_GC_MD_ZR7415v2_582_1,
                ui->ZR_ChC_ADC_CLK_TP_ZR7415v2_578_2,   ui->ZR_ChC_IFA_ADC_OL_ZR7415v2_580_2,
                ui->ZR_ChC_IFA_I_Gain_ZR7415v2_590_10,  ui->ZR_ChC_IFA_Q_Gain_ZR7415v2_606_10,
                ui->ChC_IFA_I_Gain_ZR7415v2_Expression, ui->ChC_IFA_Q_Gain_ZR7415v2_Expression};
    }
}

void tst_clockwindow::amplitudeSets_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("outputType");
    QTest::addColumn<int>("fx");
    QTest::addColumn<int>("lo"); // of the PLL the source names
    QTest::addColumn<int>("divider");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("items"); // empty: not compared

    QTest::newRow("ECL PLL A quotient 49999") << 0 << 1 << 26000 << 199999 << 4 << true << LowSet;
    QTest::newRow("ECL PLL A quotient 50000") << 0 << 1 << 26000 << 200000 << 4 << true << HighSet;
    QTest::newRow("ECL PLL B quotient 49999.5")
        << 1 << 1 << 26000 << 499995 << 10 << true << LowSet;
    QTest::newRow("ECL PLL C quotient 50000") << 2 << 1 << 0 << 5000000 << 100 << true << HighSet;
    QTest::newRow("ECL TCXO 49999") << 3 << 1 << 49999 << 0 << 4 << true << LowSet;
    QTest::newRow("ECL TCXO 50000") << 3 << 1 << 50000 << 0 << 4 << true << HighSet;
    QTest::newRow("ECL external") << 4 << 1 << 26000 << 0 << 4 << true << ExternalSet;
    QTest::newRow("LVDS PLL A") << 0 << 2 << 26000 << 200000 << 4 << true << LvdsSet;
    QTest::newRow("LVDS TCXO") << 3 << 2 << 49999 << 0 << 4 << true << LvdsSet;
    QTest::newRow("CMOS TCXO") << 3 << 0 << 50000 << 0 << 4 << false << QStringList();
    QTest::newRow("high resistance PLL A") << 0 << 3 << 26000 << 0 << 4 << false << QStringList();
}

void tst_clockwindow::amplitudeSets()
{
    QFETCH(int, source);
    QFETCH(int, outputType);
    QFETCH(int, fx);
    QFETCH(int, lo);
    QFETCH(int, divider);
    QFETCH(bool, enabled);
    QFETCH(QStringList, items);

    QSpinBox *los[] = {ui->ZR_ChA_Flo_ZR7415v2_137_23, ui->ZR_ChB_Flo_ZR7415v2_313_23,
                       ui->ZR_ChC_Flo_ZR7415v2_489_23};
    // Every LO that the source does not name gives the other set, so reading it would show.
    for (QSpinBox *spin : los)
        spin->setValue(items == LowSet ? 8388607 : 0);
    ui->ZR_PLL_CDiv_ZR7415v2_88_8->setValue(divider);
    if (source < 3)
        los[source]->setValue(lo);
    ui->ZR_Fx_ZR7415v2_56_16->setValue(fx);
    choose(ui->ZR_CLK_SOURCE_ZR7415v2_85_3, source);
    choose(ui->ZR_CLK_OUT_TP_ZR7415v2_83_2, outputType);

    QComboBox *amplitude = ui->ZR_CLK_AMP_ZR7415v2_97_2;
    QCOMPARE(amplitude->isEnabled(), enabled);
    if (!items.isEmpty())
        QCOMPARE(comboItems(amplitude), items);
    // A later edit of the PLL's LO alone recomputes the set.
    if (source < 3 && outputType == 1) {
        const int threshold = divider * 50000;
        los[source]->setValue(lo < threshold ? threshold : threshold - 1);
        QCOMPARE(comboItems(amplitude), items == LowSet ? HighSet : LowSet);
    }
}

void tst_clockwindow::clockEnables_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("outputType");
    QTest::addColumn<bool>("divider");
    QTest::addColumn<bool>("amplitude");
    QTest::addColumn<bool>("cmosLevel");
    QTest::addColumn<bool>("dcLevel");

    QTest::newRow("PLL A, CMOS") << 0 << 0 << true << false << true << false;
    QTest::newRow("PLL B, ECL") << 1 << 1 << true << true << false << true;
    QTest::newRow("PLL C, LVDS") << 2 << 2 << true << true << false << false;
    QTest::newRow("TCXO, high resistance") << 3 << 3 << false << false << false << false;
    QTest::newRow("external, ECL") << 4 << 1 << false << true << false << true;
    QTest::newRow("TCXO, LVDS") << 3 << 2 << false << true << false << false;
}

void tst_clockwindow::clockEnables()
{
    QFETCH(int, source);
    QFETCH(int, outputType);
    QFETCH(bool, divider);
    QFETCH(bool, amplitude);
    QFETCH(bool, cmosLevel);
    QFETCH(bool, dcLevel);

    // Either order of the two edits ends in the same enables.
    for (bool sourceFirst : {true, false}) {
        if (sourceFirst) {
            choose(ui->ZR_CLK_SOURCE_ZR7415v2_85_3, source);
            choose(ui->ZR_CLK_OUT_TP_ZR7415v2_83_2, outputType);
        } else {
            choose(ui->ZR_CLK_OUT_TP_ZR7415v2_83_2, outputType);
            choose(ui->ZR_CLK_SOURCE_ZR7415v2_85_3, source);
        }
        QCOMPARE(ui->ZR_PLL_CDiv_ZR7415v2_88_8->isEnabled(), divider);
        QCOMPARE(ui->ZR_CLK_AMP_ZR7415v2_97_2->isEnabled(), amplitude);
        QCOMPARE(ui->ZR_CLK_CMOS_LVL_ZR7415v2_101_3->isEnabled(), cmosLevel);
        QCOMPARE(ui->ZR_CLK_DC_ZR7415v2_99_2->isEnabled(), dcLevel);
        // Disabled, never hidden.
        QVERIFY(!ui->ZR_CLK_AMP_ZR7415v2_97_2->isHidden());
    }
    QCOMPARE(ui->ZR_PLL_CDiv_ZR7415v2_88_8->value(), 4);
}

// Edits that are no trigger of the amplitude items reach them by re-announcing: Fx the output
// type (and that the source), every LO the source, ChD_Flo included.
void tst_clockwindow::retriggers_data()
{
    QTest::addColumn<QString>("spinName");
    QTest::addColumn<int>("value");
    QTest::newRow("ChD_Flo") << "ZR_ChD_Flo_ZR7415v2_697_23" << 1000;
    QTest::newRow("ChB_Flo") << "ZR_ChB_Flo_ZR7415v2_313_23" << 1000;
    QTest::newRow("Fx") << "ZR_Fx_ZR7415v2_56_16" << 1000;
}

void tst_clockwindow::retriggers()
{
    QFETCH(QString, spinName);
    QFETCH(int, value);
    ui->ZR_PLL_CDiv_ZR7415v2_88_8->setValue(4);
    ui->ZR_ChA_Flo_ZR7415v2_137_23->setValue(200000);
    choose(ui->ZR_CLK_SOURCE_ZR7415v2_85_3, 0);
    choose(ui->ZR_CLK_OUT_TP_ZR7415v2_83_2, 1);
    QComboBox *amplitude = ui->ZR_CLK_AMP_ZR7415v2_97_2;
    QCOMPARE(comboItems(amplitude), HighSet);

    for (int i = 0; i < amplitude->count(); ++i)
        amplitude->setItemText(i, "stale");
    amplitude->setEnabled(false);
    ui->ZR_PLL_CDiv_ZR7415v2_88_8->setEnabled(false);
    auto *spin = window->findChild<QSpinBox *>(spinName);
    QVERIFY(spin);
    choose(spin, value);
    QCOMPARE(comboItems(amplitude), HighSet);
    QVERIFY(amplitude->isEnabled());
    QVERIFY(ui->ZR_PLL_CDiv_ZR7415v2_88_8->isEnabled());
}

void tst_clockwindow::dcItemsFollowTheAmplitude()
{
    QComboBox *amplitude = ui->ZR_CLK_AMP_ZR7415v2_97_2;
    QComboBox *dc = ui->ZR_CLK_DC_ZR7415v2_99_2;

    choose(ui->ZR_CLK_OUT_TP_ZR7415v2_83_2, 2); // LVDS: item 2 is "600 mV"
    choose(amplitude, 2);
    QCOMPARE(amplitude->currentText(), QStringLiteral("600 mV"));
    const QStringList at600 = {"1.65V", "1.80V", "2.55V", "2.70V"};
    QCOMPARE(comboItems(dc), at600);

    // New amplitude texts send no change: the DC items wait for the next amplitude change.
    choose(ui->ZR_CLK_SOURCE_ZR7415v2_85_3, 4);
    choose(ui->ZR_CLK_OUT_TP_ZR7415v2_83_2, 1);
    QCOMPARE(amplitude->currentText(), QStringLiteral("~670mV"));
    QCOMPARE(comboItems(dc), at600);

    const int dcIndex = dc->currentIndex();
    amplitude->setCurrentIndex(3); // "~765mV": 1.8 - 0.19125 and so on
    QCOMPARE(comboItems(dc), (QStringList{"1.61V", "1.76V", "2.51V", "2.66V"}));
    QCOMPARE(dc->currentIndex(), dcIndex); // item texts change, the choice stays
}

void tst_clockwindow::samplingInput()
{
    QWidget *controls[] = {ui->ZR_FS_IN_LVDS_R_ZR7415v2_108_2,
                           ui->ZR_FS_IN_LVDS_R_ON_ZR7415v2_110_1, ui->FS_IN_LVDS_RLabelG};
    for (int mode : {1, 0, 1}) {
        choose(ui->ZR_FS_IN_LVDS_MD_ZR7415v2_111_1, mode);
        for (QWidget *w : controls)
            QVERIFY2(w->isEnabled() == (mode == 1), qPrintable(w->objectName()));
    }
}

void tst_clockwindow::adcEnables_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("output");
    QTest::newRow("A analog") << 0 << 0;
    QTest::newRow("A ADC") << 0 << 1;
    QTest::newRow("B analog") << 1 << 0;
    QTest::newRow("B ADC") << 1 << 1;
    QTest::newRow("C analog") << 2 << 0;
    QTest::newRow("C ADC") << 2 << 1;
    QTest::newRow("D analog") << 3 << 0;
    QTest::newRow("D ADC") << 3 << 1;
}

void tst_clockwindow::adcEnables()
{
    QFETCH(int, channel);
    QFETCH(int, output);
    if (channel < 3) {
        const IfaChannel c = ifaChannel(channel);
        choose(c.output, output);
        QCOMPARE(c.adcType->isEnabled(), output == 1);
        QCOMPARE(c.adcLevel->isEnabled(), output == 1);
    } else {
        choose(ui->ZR_ChD_IFA_OT_ZR7415v2_749_1, output);
        QCOMPARE(ui->ZR_ChD_IFA_ADC_CLK_TP_ZR7415v2_745_2->isEnabled(), output == 1);
        QCOMPARE(ui->ZR_ChD_IFA_ADC_OL_ZR7415v2_747_2->isEnabled(), output == 1);
        QCOMPARE(ui->ZR_ChD_IFA_BUF_OP_ZR7415v2_822_2->isEnabled(), output == 0);
    }
}

void tst_clockwindow::ifaGainTexts_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("gainMode");
    QTest::addColumn<int>("output");
    QTest::addColumn<QString>("iText");
    QTest::addColumn<QString>("qText");

    // I gain code 24, Q gain code 0: 24 x 0.09375 = 2.25 is 2.3 %; 1.5 and 1.7 dB measured.
    QTest::newRow("A auto ADC") << 0 << 1 << 1 << "2.3%"
                                << "0.0%";
    QTest::newRow("A auto analog") << 0 << 1 << 0 << "1.5dB"
                                   << "1.7dB";
    QTest::newRow("A manual ADC") << 0 << 0 << 1 << "1.5dB"
                                  << "1.7dB";
    QTest::newRow("B auto ADC") << 1 << 1 << 1 << "2.3%"
                                << "0.0%";
    QTest::newRow("B manual analog") << 1 << 0 << 0 << "1.5dB"
                                     << "1.7dB";
    QTest::newRow("C auto ADC") << 2 << 1 << 1 << "2.3%"
                                << "0.0%";
    QTest::newRow("C manual ADC") << 2 << 0 << 1 << "1.5dB"
                                  << "1.7dB";
}

void tst_clockwindow::ifaGainTexts()
{
    QFETCH(int, channel);
    QFETCH(int, gainMode);
    QFETCH(int, output);
    QFETCH(QString, iText);
    QFETCH(QString, qText);
    const IfaChannel c = ifaChannel(channel);
    choose(c.iGain, 24);
    choose(c.qGain, 0);

    // Either combo box refreshes both read-outs from the GUI image.
    choose(c.gainMode, gainMode);
    c.iGainReadOut->setText("stale");
    c.qGainReadOut->setText("stale");
    choose(c.output, output);
    QCOMPARE(c.iGainReadOut->text(), iText);
    QCOMPARE(c.qGainReadOut->text(), qText);

    c.iGainReadOut->setText("stale");
    c.qGainReadOut->setText("stale");
    choose(c.gainMode, gainMode);
    QCOMPARE(c.iGainReadOut->text(), iText);
    QCOMPARE(c.qGainReadOut->text(), qText);
}

// The output type and gain mode refresh the gain read-outs from the GUI image: a gain box
// changed without announcing it does not reach them.
void tst_clockwindow::ifaGainFromTheImage()
{
    for (int channel = 0; channel < 3; ++channel) {
        const IfaChannel c = ifaChannel(channel);
        choose(c.iGain, 24);
        choose(c.qGain, 0);
        for (QSpinBox *spin : {c.iGain, c.qGain}) {
            const QSignalBlocker quiet(spin);
            spin->setValue(1023);
        }
        choose(c.gainMode, 1);
        choose(c.output, 1);
        QCOMPARE(c.iGainReadOut->text(), QStringLiteral("2.3%"));
        QCOMPARE(c.qGainReadOut->text(), QStringLiteral("0.0%"));
        choose(c.iGain, 24); // the boxes agree with the image again for the next test
        choose(c.qGain, 0);
    }
}

void tst_clockwindow::agcLevelTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("analog");
    QTest::addColumn<QString>("adc");

    QTest::newRow("0") << 0 << "0 mV"
                       << "0.0%";
    QTest::newRow("226") << 226 << "601 mV"
                         << "88.3%"; // 226 x 0.390625 = 88.28125
    QTest::newRow("227") << 227 << "n/a"
                         << "88.7%"; // 88.671875
    QTest::newRow("255") << 255 << "n/a"
                         << "99.6%"; // 99.609375
}

void tst_clockwindow::agcLevelTexts()
{
    QFETCH(int, code);
    QFETCH(QString, analog);
    QFETCH(QString, adc);
    QSpinBox *levels[] = {
        ui->ZR_ChD_IFA_I_AGC_HL_ZR7415v2_784_8, ui->ZR_ChD_IFA_Q_AGC_HL_ZR7415v2_800_8,
        ui->ZR_ChD_IFA_I_AGC_LL_ZR7415v2_792_8, ui->ZR_ChD_IFA_Q_AGC_LL_ZR7415v2_808_8};
    QLineEdit *readOuts[] = {
        ui->ChD_IFA_I_AGC_HL_ZR7415v2_Expression, ui->ChD_IFA_Q_AGC_HL_ZR7415v2_Expression,
        ui->ChD_IFA_I_AGC_LL_ZR7415v2_Expression, ui->ChD_IFA_Q_AGC_LL_ZR7415v2_Expression};
    for (QSpinBox *spin : levels)
        choose(spin, code);

    // The output type and the AGC mode both refresh the four read-outs.
    QComboBox *output = ui->ZR_ChD_IFA_OT_ZR7415v2_749_1;
    QComboBox *agcMode = ui->ZR_ChD_IFA_AGC_MD_ZR7415v2_750_2;
    for (int type : {0, 1, 0}) {
        const QString expected = type == 1 ? adc : analog;
        for (QLineEdit *edit : readOuts)
            edit->setText("stale");
        choose(output, type);
        for (QLineEdit *edit : readOuts)
            QVERIFY2(edit->text() == expected,
                     qPrintable(edit->objectName() + ": " + edit->text()));

        for (QLineEdit *edit : readOuts)
            edit->setText("stale");
        choose(agcMode, agcMode->currentIndex());
        for (QLineEdit *edit : readOuts)
            QVERIFY2(edit->text() == expected,
                     qPrintable(edit->objectName() + ": " + edit->text()));
    }
}

// Each read-out shows its own field's code as the GUI image holds it, not what its spin box
// shows: a box changed without announcing it leaves the image, and so the text, as it was.
void tst_clockwindow::agcLevelsByField()
{
    QSpinBox *levels[] = {
        ui->ZR_ChD_IFA_I_AGC_HL_ZR7415v2_784_8, ui->ZR_ChD_IFA_Q_AGC_HL_ZR7415v2_800_8,
        ui->ZR_ChD_IFA_I_AGC_LL_ZR7415v2_792_8, ui->ZR_ChD_IFA_Q_AGC_LL_ZR7415v2_808_8};
    QLineEdit *readOuts[] = {
        ui->ChD_IFA_I_AGC_HL_ZR7415v2_Expression, ui->ChD_IFA_Q_AGC_HL_ZR7415v2_Expression,
        ui->ChD_IFA_I_AGC_LL_ZR7415v2_Expression, ui->ChD_IFA_Q_AGC_LL_ZR7415v2_Expression};
    const int codes[] = {226, 0, 1, 2};
    const QStringList expected = {"601 mV", "0 mV", "5 mV", "10 mV"};
    for (int i = 0; i < 4; ++i)
        choose(levels[i], codes[i]);
    for (QSpinBox *spin : levels) {
        const QSignalBlocker quiet(spin);
        spin->setValue(100);
    }

    QComboBox *output = ui->ZR_ChD_IFA_OT_ZR7415v2_749_1;
    choose(output, 0);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(readOuts[i]->text(), expected.at(i));
    for (int i = 0; i < 4; ++i)
        choose(levels[i], codes[i]); // the boxes agree with the image again for the next test
}

void tst_clockwindow::temperature_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0 << " overheat";
    QTest::newRow("504") << 504 << " overheat";
    QTest::newRow("505") << 505 << "+110С ATTN";
    QTest::newRow("537") << 537 << "+110С ATTN";
    QTest::newRow("538") << 538 << "99.8 °C";
    QTest::newRow("570 in single precision") << 570 << "75.7 °C";
    QTest::newRow("600") << 600 << "53.0 °C";
    QTest::newRow("723") << 723 << "-39.9 °C";
    QTest::newRow("724") << 724 << "-50С ATTN";
    QTest::newRow("749") << 749 << "-50С ATTN";
    QTest::newRow("750") << 750 << "not valid";
    QTest::newRow("1023") << 1023 << "not valid";
}

void tst_clockwindow::temperature()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    choose(ui->ZR_TS_code_ZR7415v2_38_10, code);
    QCOMPARE(ui->TS_code_ZR7415v2_Expression->text(), text);
}

// A read-out key whose control is a lamp, not a line edit: the read-out is passed over and the
// rule's other read-out is still written. The rules are bound anew to read-outs that file the
// lamp under the I gain's key; the window's own stay as they are.
void tst_clockwindow::readOutThatIsNoLineEdit()
{
    part *lamp = window->outputs().value(QStringLiteral("AOK_ZR7415v2"));
    QVERIFY(lamp && qobject_cast<QLabel *>(lamp->widget));
    const QString lampText = static_cast<QLabel *>(lamp->widget)->text();
    QMap<QString, part *> readOuts = window->outputs();
    readOuts.insert(QStringLiteral("ChA_IFA_I_Gain_ZR7415v2"), lamp);
    QStringList missing;
    const std::unique_ptr<RuleContext> rules =
        RuleContext::bind(*window, readOuts, window->mapWindows(), &missing);
    QVERIFY2(rules, qPrintable(missing.join(", ")));

    const IfaChannel c = ifaChannel(0);
    choose(c.output, 0);
    c.qGainReadOut->setText("stale");
    const QString field = QStringLiteral("ChA_IFA_OT_ZR7415v2");
    const RuleRun run(*rules, *map, field, 0);
    for (const ChangeRule &rule : changeRules()) {
        if (ruleFires(rule, field))
            rule.apply(run);
    }
    QCOMPARE(static_cast<QLabel *>(lamp->widget)->text(), lampText);
    QVERIFY(c.qGainReadOut->text().endsWith("dB"));
}

// The refresh after a load shows the fields in name order, so the output type comes before the
// source, and its rule re-announces the source while that combo box still shows the old one:
// the source the file gave must reach the control and stay in the GUI image.
void tst_clockwindow::loadedSourceSurvivesTheRefresh()
{
    QVector<uchar> values(12, 0);
    values[7] = 0xc3; // Fx = 50000 kHz
    values[8] = 0x50;
    values[10] = 0x0b; // CLK_OUT_TP 1 (ECL, bits 84 to 83), CLK_SOURCE 3 (TCXO, bits 87 to 85)
    values[11] = 0x04; // PLL_CDiv 4
    loadAtStart(values);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(ui->ZR_CLK_OUT_TP_ZR7415v2_83_2->currentIndex(), 1);
    QCOMPARE(ui->ZR_CLK_SOURCE_ZR7415v2_85_3->currentIndex(), 3);
    QCOMPARE(map->getBrim(85, 3), 3u);
    QCOMPARE(int(map->registerImages().byte(RegisterImages::GuiImage, 10)), 0x0b);
    QCOMPARE(comboItems(ui->ZR_CLK_AMP_ZR7415v2_97_2), HighSet);
    QVERIFY(!ui->ZR_PLL_CDiv_ZR7415v2_88_8->isEnabled());
    QVERIFY(ui->ZR_CLK_DC_ZR7415v2_99_2->isEnabled());
}

// A map file can hold a clock source code that has no item (5 to 7): the combo box is left
// without a current item, the image keeps the code, and the rules treat it as no known source.
void tst_clockwindow::sourceWithoutItemFromFile()
{
    QVector<uchar> values(12, 0);
    values[10] = 0x0d; // CLK_OUT_TP 1 (ECL, bits 84 to 83), CLK_SOURCE 5 (bits 87 to 85)
    values[11] = 0x04; // PLL_CDiv 4
    loadAtStart(values);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(ui->ZR_CLK_SOURCE_ZR7415v2_85_3->currentIndex(), -1);
    QCOMPARE(ui->ZR_CLK_OUT_TP_ZR7415v2_83_2->currentIndex(), 1);
    QCOMPARE(map->getBrim(85, 3), 5u);
    QCOMPARE(map->getPartValue("CLK_SOURCE_ZR7415v2"), 5u);

    // The TCXO edit runs rule 1 for ECL: an unknown source keeps whatever items there are.
    const QStringList before = comboItems(ui->ZR_CLK_AMP_ZR7415v2_97_2);
    ui->ZR_Fx_ZR7415v2_56_16->setValue(60000);
    QCOMPARE(comboItems(ui->ZR_CLK_AMP_ZR7415v2_97_2), before);
    QVERIFY(ui->ZR_CLK_AMP_ZR7415v2_97_2->isEnabled());
    // Not the TCXO or an external clock: the divider stays in use.
    QVERIFY(ui->ZR_PLL_CDiv_ZR7415v2_88_8->isEnabled());
    QCOMPARE(map->getBrim(85, 3), 5u);

    // Choosing a source again gives the combo box its item and the rules their sets.
    ui->ZR_CLK_SOURCE_ZR7415v2_85_3->setCurrentIndex(3);
    QCOMPARE(comboItems(ui->ZR_CLK_AMP_ZR7415v2_97_2), HighSet);
    QVERIFY(!ui->ZR_PLL_CDiv_ZR7415v2_88_8->isEnabled());
}

QTEST_MAIN(tst_clockwindow)
#include "tst_clockwindow.moc"
