/*
 * Drives the channel rules through a real TestWindow: each step sets a bound spin box, check box
 * or combo box by object name, the window's change handling runs the matching rules, and the slots
 * read back enabled states, read-out line edits and the ZR7415v2 map image. A single window, built
 * by initTestCase inside a temporary working directory, serves every slot and row, so state
 * carries over between them and each row first sets every input its result depends on. Beyond
 * single edits, it checks the numbers and keys of the rule table, orders of interlock changes,
 * read-outs that stay stale until their own field changes, and a file load followed by a save.
 */
#include <memory>

#include <QtTest>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>

#include "changerules.h"
#include "channelrules.h"
#include "mainclass.h"
#include "mapshow.h"
#include "messageboxcloser.h"
#include "part.h"
#include "testfiles.h"
#include "testwindow.h"
#include "ui_mainclass.h"

namespace {

// Key of the map window in mapWindows() and the suffix that every field name here carries.
const QString Map = QStringLiteral("ZR7415v2");
// Built from UTF-8 so the read-out texts compare exactly, whatever encoding the source is read in.
const QString Deg = QString::fromUtf8("\u00b0");
const QString MicroA = QString::fromUtf8("\u00b5A");

// Steps "objectName=value", applied in order.
QString step(const QString &name, int value)
{
    // For example, step("X", 7) gives "X=7", which apply splits again at the first '='.
    return name + '=' + QString::number(value);
}

// firstBitOfA is the bit position for channel A; mainControl moves it for the channel, as the
// names checked in tst_channelrules show.
QString mainName(int channel, const char *base, int firstBitOfA, int width)
{
    return mainControl(channel, base, firstBitOfA, width);
}

// Expert names move per channel too: PLL_SAS_ADC_TC at 1083 for A becomes bits 1387 to 1391 for B,
// which readOutPassAfterLoad relies on.
QString expertName(int channel, const char *base, int firstBitOfA, int width)
{
    return expertControl(channel, base, firstBitOfA, width);
}

QString chd(const char *field, int firstBit, int width)
{
    // Channel D controls have fixed positions and no per-channel shift, so they are named
    // directly: chd("ChD_Flo", 697, 23) gives "ZR_ChD_Flo_ZR7415v2_697_23".
    return QStringLiteral("ZR_%1_ZR7415v2_%2_%3")
        .arg(QLatin1String(field))
        .arg(firstBit)
        .arg(width);
}

const QString ChdFlo = chd("ChD_Flo", 697, 23);
const QString ChdScale = chd("ChD_QF_S_scale", 1982, 2);
const QString ChdOutput = chd("ChD_IFA_OT", 749, 1);
const QString Fx = QStringLiteral("ZR_Fx_ZR7415v2_56_16");

} // namespace

// The channel rules through the real window set after start-up: each edit goes through the
// bound control, the change handler and the rule table, and the test reads the controls and
// read-outs that the rules set.
class tst_channelwindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void ruleTable_data();
    void ruleTable();
    void keysMatchOneField();
    void namedControlsExist();
    void readOuts_data();
    void readOuts();
    void lnaInterlockOrder_data();
    void lnaInterlockOrder();
    void modeEnables_data();
    void modeEnables();
    void staleUntilOwnRule_data();
    void staleUntilOwnRule();
    void readOutPassAfterLoad();

private:
    // Looks the name up through findAnywhere, which searches the window given to it, so expert
    // controls and main controls are both found by object name alone.
    QObject *control(const QString &name) const { return findAnywhere(*window, name); }
    bool apply(const QString &stepText);
    bool applyAll(const QStringList &steps);
    QString readOut(const QString &key) const;
    QString enabledStates(const QStringList &names) const;
    bool loadFile(const QVector<uchar> &values);
    bool runReadOutPass();

    // Owns the temporary working directory; it is removed only after the working directory has
    // been set back.
    std::unique_ptr<QTemporaryDir> dir;
    QString startDir;
    // Closes message boxes as they appear and keeps their texts, which readOuts counts.
    std::unique_ptr<MessageBoxCloser> boxes;
    std::unique_ptr<TestWindow> window;
    // Non-owning pointer into window's map windows; valid only while window lives.
    mapshow *map = nullptr;
};

void tst_channelwindow::initTestCase()
{
    // Saved so cleanupTestCase can return to it.
    startDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // With the temporary directory as working directory, start-up finds no default.hex, and every
    // file written here lands there.
    QVERIFY(QDir::setCurrent(dir->path()));
    // The closer exists before the window, so the start-up's failure box is closed instead of
    // blocking the test.
    boxes = std::make_unique<MessageBoxCloser>();
    window = std::make_unique<TestWindow>();
    QTRY_VERIFY(!window->jobRunning()); // no default.hex here: its failure box is closed
    // value() gives a null pointer for a missing key, which the next check catches.
    map = window->mapWindows().value(Map);
    QVERIFY(map);
}

void tst_channelwindow::cleanupTestCase()
{
    // The window goes first, while the closer still exists to close any box its teardown shows;
    // the working directory is restored before the temporary directory is removed, so it is no
    // longer the current one.
    window.reset();
    boxes.reset();
    QDir::setCurrent(startDir);
    dir.reset();
}

// Sets a bound control as a user or a refresh would; a control already at the value announces
// it again, as the read-out pass does, so its rules run in any case.
bool tst_channelwindow::apply(const QString &stepText)
{
    // Everything before the first '=' is the name; an unparsable value converts to 0.
    const int equals = stepText.indexOf('=');
    const QString name = stepText.left(equals);
    const int value = stepText.mid(equals + 1).toInt();
    QObject *object = control(name);
    // setValue with the current value emits nothing, so the signal is emitted by hand; without
    // this, staleUntilOwnRule could not rerun a read-out's rule with an unchanged code.
    if (auto *spin = qobject_cast<QSpinBox *>(object)) {
        if (spin->value() == value)
            emit spin->valueChanged(value);
        else
            spin->setValue(value);
    } else if (auto *check = qobject_cast<QCheckBox *>(object)) {
        // Any nonzero value means checked; stateChanged carries the present check state, as a real
        // toggle would.
        if (check->isChecked() == (value != 0))
            emit check->stateChanged(check->checkState());
        else
            check->setChecked(value != 0);
    } else if (auto *combo = qobject_cast<QComboBox *>(object)) {
        // For combo boxes the value is the item index, as the mode and full-scale steps use it.
        if (combo->currentIndex() == value)
            emit combo->currentIndexChanged(value);
        else
            combo->setCurrentIndex(value);
    } else {
        // The name is logged and false returned, so the caller's QVERIFY fails instead of the step
        // being skipped silently.
        qWarning("no bound input control %s", qPrintable(name));
        return false;
    }
    return true;
}

bool tst_channelwindow::applyAll(const QStringList &steps)
{
    // Stops at the first failing step; later steps are not applied.
    for (const QString &s : steps) {
        if (!apply(s))
            return false;
    }
    return true;
}

QString tst_channelwindow::readOut(const QString &key) const
{
    // outputs() maps a read-out key to its part record; the record's widget is only read here if
    // it is a QLineEdit.
    const part *record = window->outputs().value(key);
    const auto *edit = record ? qobject_cast<QLineEdit *>(record->widget) : nullptr;
    // A missing read-out becomes a text naming its key, so QCOMPARE reports which key is absent
    // instead of dereferencing null.
    return edit ? edit->text() : QStringLiteral("<no read-out %1>").arg(key);
}

// "+" or "-" per widget, blank-separated, in the order given.
QString tst_channelwindow::enabledStates(const QStringList &names) const
{
    QStringList out;
    for (const QString &name : names) {
        // A missing widget shows as "?", which never equals an expected "+" or "-".
        const auto *widget = qobject_cast<QWidget *>(control(name));
        out << (widget ? (widget->isEnabled() ? "+" : "-") : "?");
    }
    return out.join(' ');
}

bool tst_channelwindow::loadFile(const QVector<uchar> &values)
{
    // The file goes into the temporary directory and is overwritten on every call.
    const QString path = dir->filePath("load.hex");
    if (!writeMapFile(path, values))
        return false;
    // answer is set to the path before the load action is triggered, and waitIdle decides the
    // result, so a load that never settles returns false.
    window->answer = path;
    window->ui().action_FILEGUI->trigger();
    return waitIdle(*window);
}

// A GUI-to-file save ends with the read-out pass.
bool tst_channelwindow::runReadOutPass()
{
    // The saved file also lands in the temporary directory; waiting until idle lets the read-out
    // pass finish before the caller reads anything.
    window->answer = dir->filePath("saved.hex");
    window->ui().action_GUIFILE->trigger();
    return waitIdle(*window);
}

void tst_channelwindow::ruleTable_data()
{
    // Each row gives a rule number and its expected trigger keys, a sample spread over 17 to 123;
    // rule 39 has two triggers, the gain-mode and output combo boxes, and rule 99's key has no map
    // suffix.
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("triggers");

    QTest::newRow("17") << 17 << QStringList{"ChA_LNA1_EN_st_ZR7415v2"};
    QTest::newRow("19") << 19 << QStringList{"ChC_LNA1_EN_st_ZR7415v2"};
    QTest::newRow("21") << 21 << QStringList{"ChB_AAD_WORK_ZR7415v2"};
    QTest::newRow("23") << 23 << QStringList{"ChA_AAD_ON_ZR7415v2"};
    QTest::newRow("24") << 24 << QStringList{"ChA_LNA_ON_ZR7415v2"};
    QTest::newRow("25") << 25 << QStringList{"ChA_AAD_LNA_SW_ZR7415v2"};
    QTest::newRow("26") << 26 << QStringList{"ChB_AAD_ON_ZR7415v2"};
    QTest::newRow("30") << 30 << QStringList{"ChC_LNA_ON_ZR7415v2"};
    QTest::newRow("31") << 31 << QStringList{"ChC_AAD_LNA_SW_ZR7415v2"};
    QTest::newRow("33") << 33 << QStringList{"ChB_PPF_MODE_ZR7415v2"};
    QTest::newRow("37") << 37 << QStringList{"ChC_PLL_DIV_MD_ZR7415v2"};
    QTest::newRow("39") << 39 << QStringList{"ChB_IFA_GC_MD_ZR7415v2", "ChB_IFA_OT_ZR7415v2"};
    QTest::newRow("41") << 41 << QStringList{"ChA_IFA_I_Gain_ZR7415v2"};
    QTest::newRow("42") << 42 << QStringList{"ChA_IFA_Q_Gain_ZR7415v2"};
    QTest::newRow("43") << 43 << QStringList{"ChB_IFA_I_Gain_ZR7415v2"};
    QTest::newRow("46") << 46 << QStringList{"ChC_IFA_Q_Gain_ZR7415v2"};
    QTest::newRow("48") << 48 << QStringList{"ChA_LPF_Q_BW_ref_ZR7415v2"};
    QTest::newRow("51") << 51 << QStringList{"ChC_LPF_I_BW_ref_ZR7415v2"};
    QTest::newRow("54") << 54 << QStringList{"ChB_QF_shift_ZR7415v2"};
    QTest::newRow("56") << 56 << QStringList{"ChA_LNA1_CC_ZR7415v2"};
    QTest::newRow("62") << 62 << QStringList{"ChA_PLL_SAS_ADC_TC_ZR7415v2"};
    QTest::newRow("63") << 63 << QStringList{"ChA_PLL_SAS_BAND_TC_ZR7415v2"};
    QTest::newRow("66") << 66 << QStringList{"ChA_PLL_SAS_LB_ZR7415v2"};
    QTest::newRow("67") << 67 << QStringList{"ChB_LNA1_CC_ZR7415v2"};
    QTest::newRow("77") << 77 << QStringList{"ChB_PLL_SAS_LB_ZR7415v2"};
    QTest::newRow("80") << 80 << QStringList{"ChC_PLL_LF_C1_ZR7415v2"};
    QTest::newRow("88") << 88 << QStringList{"ChC_PLL_SAS_LB_ZR7415v2"};
    QTest::newRow("89") << 89 << QStringList{"ChD_IFA_AGC_ADC_TC_ZR7415v2"};
    QTest::newRow("96") << 96 << QStringList{"ChD_IFA_I_GCst_ZR7415v2"};
    QTest::newRow("99") << 99 << QStringList{"ChD_IFA_AGC_MD"};
    QTest::newRow("100") << 100 << QStringList{"ChD_RF_AGC_MODE_ZR7415v2"};
    QTest::newRow("110") << 110 << QStringList{"ChD_QF_LS_shift_ZR7415v2"};
    QTest::newRow("113") << 113 << QStringList{"ChD_LNA_AGC_PST_ZR7415v2"};
    QTest::newRow("119") << 119 << QStringList{"ChD_SAS_SB_ZR7415v2"};
    QTest::newRow("120") << 120 << QStringList{"ChD_SAS_UB_1_ZR7415v2"};
    QTest::newRow("123") << 123 << QStringList{"ChD_TRF_RC_regs_ZR7415v2"};
}

void tst_channelwindow::ruleTable()
{
    QFETCH(int, number);
    QFETCH(QStringList, triggers);
    // Channel rules span 88 - 17 + 1 = 72 numbers and channel D rules 123 - 89 + 1 = 35, 107 in
    // all.
    const QVector<ChangeRule> rules = channelRules() + channelDRules();
    QCOMPARE(rules.size(), 88 - 17 + 1 + 123 - 89 + 1);
    QVector<int> numbers;
    for (const ChangeRule &rule : rules)
        numbers << rule.number;
    // After sorting, index i must hold 17 + i; with exactly 107 entries this means each number
    // from 17 to 123 appears once, with no gaps and no duplicates.
    std::sort(numbers.begin(), numbers.end());
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(numbers.at(i), 17 + i); // each of 17 to 123 once

    // The row is looked up in the full table that changeRules() returns, not in the two lists, so
    // it checks the rules as the window gets them.
    const QVector<ChangeRule> &all = changeRules();
    const auto found = std::find_if(all.cbegin(), all.cend(),
                                    [&](const ChangeRule &r) { return r.number == number; });
    QVERIFY(found != all.cend());
    // QStringList comparison is ordered, so the triggers must also come in the listed order.
    QCOMPARE(found->triggers, triggers);
}

// Every key of these rules picks exactly the one field it is written for.
void tst_channelwindow::keysMatchOneField()
{
    // Keys are matched against field names with contains(), so a key that is part of a second
    // field's name would also fire for that field; each key must match exactly one.
    for (const ChangeRule &rule : channelRules() + channelDRules()) {
        for (const QString &key : rule.triggers) {
            QStringList matches;
            for (const QString &field : map->fieldsByName().keys()) {
                if (field.contains(key))
                    matches << field;
            }
            // A key without the suffix, such as "ChD_IFA_AGC_MD", must match only its own suffixed
            // field.
            const QString expected = key.endsWith("_ZR7415v2") ? key : key + "_ZR7415v2";
            // On failure the message gives the rule number, the key and every field it matched.
            QVERIFY2(matches == QStringList{expected},
                     qPrintable(QString("rule %1 key %2 matches %3")
                                    .arg(rule.number)
                                    .arg(key, matches.join(", "))));
        }
    }
}

void tst_channelwindow::namedControlsExist()
{
    for (int ch = 0; ch < ChannelCount; ++ch) {
        const ChannelNames c = channelNames(ch);
        for (const QString &name :
             {c.autoSelect, c.lnaOn, c.lnaType, c.lnaTypeCaption, c.iBandwidth, c.iBandwidthReadOut,
              c.qBandwidth, c.qBandwidthReadOut, c.dsmN, c.rDivider, c.gainMode, c.outputType,
              c.iGain, c.iGainReadOut, c.qGain, c.qGainReadOut})
            QVERIFY2(window->findChild<QWidget *>(name), qPrintable(name)); // main window only
        for (const char *base : {"LNA1_EN_st", "AAD_WORK", "IFA_I_Gain", "IFA_Q_Gain",
                                 "LPF_I_BW_ref", "LPF_Q_BW_ref", "QF_shift"})
            QVERIFY2(window->outputs().contains(channelField(ch, base)), base);
        // Each channel's expert page is named "GrSCh" followed by A, B or C, built as 'A' + ch.
        const QWidget *page = window->pages().value(QStringLiteral("GrSCh") + QChar('A' + ch));
        QVERIFY(page);
        // Each expert field must have a spin box on its channel's page and a read-out.
        for (const ExpertField &f : expertFields) {
            const QString name = expertControl(ch, f.base, f.firstBitOfA, f.width);
            QVERIFY2(page->findChild<QSpinBox *>(name), qPrintable(name));
            QVERIFY2(window->outputs().contains(channelField(ch, f.base)), f.base);
        }
        // The full-scale control is a combo box rather than a spin box, so it is checked
        // separately; apply then sets it by item index.
        QVERIFY(page->findChild<QComboBox *>(expertControl(ch, "PLL_SAS_DAC_FS", 1074, 1)));
    }
}

void tst_channelwindow::readOuts_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");

    for (int ch = 0; ch < ChannelCount; ++ch) {
        const QByteArray p = channelPrefix(ch).toLatin1();
        // The lambda captures p and ch by reference; it is only called inside this loop pass,
        // while both are valid.
        const auto row = [&](const char *name, const QStringList &steps, const char *base,
                             const QString &text) {
            QTest::addRow("%s %s", p.constData(), name) << steps << channelField(ch, base) << text;
        };
        const QString lnaState = mainName(ch, "LNA1_EN_st", 112, 2);
        // LNA1_EN_st is two bits wide, so its codes are 0 to 3, the same four texts that
        // lnaStateText gives.
        row("no LNA", {step(lnaState, 0)}, "LNA1_EN_st", "no active");
        row("LNA2", {step(lnaState, 1)}, "LNA1_EN_st", "LNA2");
        row("LNA1", {step(lnaState, 2)}, "LNA1_EN_st", "LNA1");
        row("both LNAs", {step(lnaState, 3)}, "LNA1_EN_st", "unexp");
        const QString antenna = mainName(ch, "AAD_WORK", 117, 1);
        row("antenna off", {step(antenna, 0)}, "AAD_WORK", "not connected");
        row("antenna on", {step(antenna, 1)}, "AAD_WORK", "connected ");
        row("phase 0", {step(mainName(ch, "QF_shift", 282, 6), 0)}, "QF_shift", "74.1" + Deg);
        row("phase 63", {step(mainName(ch, "QF_shift", 282, 6), 63)}, "QF_shift", "104.9" + Deg);
        row("I bandwidth 127", {step(mainName(ch, "LPF_I_BW_ref", 201, 7), 127)}, "LPF_I_BW_ref",
            "37.1 MHz");
        row("Q bandwidth 0", {step(mainName(ch, "LPF_Q_BW_ref", 209, 7), 0)}, "LPF_Q_BW_ref",
            "8.9 MHz");

        // The gain text follows both combo boxes as they stand when the gain code changes.
        const QString mode = mainName(ch, "IFA_GC_MD", 230, 1);
        const QString output = mainName(ch, "IFA_OT", 231, 1);
        const QString iGain = mainName(ch, "IFA_I_Gain", 238, 10);
        const QString qGain = mainName(ch, "IFA_Q_Gain", 254, 10);
        // Mode and output are set before the gain code because the gain text is computed when the
        // code's own rule runs and reads both combo boxes as they stand.
        row("I gain auto ADC", {step(mode, 1), step(output, 1), step(iGain, 8)}, "IFA_I_Gain",
            "0.8%");
        row("Q gain auto ADC", {step(mode, 1), step(output, 1), step(qGain, 1023)}, "IFA_Q_Gain",
            "96.0%");
        row("Q gain manual ADC", {step(mode, 0), step(output, 1), step(qGain, 256)}, "IFA_Q_Gain",
            "8.1dB");
        row("I gain auto analog", {step(mode, 1), step(output, 0), step(iGain, 0)}, "IFA_I_Gain",
            "1.7dB");

        const auto expert = [&](const char *base, int firstBit, int width, int value) {
            return step(expertName(ch, base, firstBit, width), value);
        };
        // In the SAS rows the full-scale combo box is set first, so the voltage read-out is worked
        // out with that second input.
        const QString fullScale = expertName(ch, "PLL_SAS_DAC_FS", 1074, 1);
        row("LNA1 current 7", {expert("LNA1_CC", 921, 3, 7)}, "LNA1_CC", "600" + MicroA);
        row("LNA1 current 0", {expert("LNA1_CC", 921, 3, 0)}, "LNA1_CC", "250" + MicroA);
        row("LNA2 current 0", {expert("LNA2_CC", 929, 3, 0)}, "LNA2_CC", "100" + MicroA);
        row("LNA2 current 7", {expert("LNA2_CC", 929, 3, 7)}, "LNA2_CC", "450" + MicroA);
        row("C1 31", {expert("PLL_LF_C1", 1003, 5, 31)}, "PLL_LF_C1", "624.0pF");
        row("C2 0", {expert("PLL_LF_C2", 1011, 5, 0)}, "PLL_LF_C2", "19.5pF");
        row("R1 0", {expert("PLL_LF_R1", 1017, 5, 0)}, "PLL_LF_R1", "2kOhm");
        row("R1 31", {expert("PLL_LF_R1", 1017, 5, 31)}, "PLL_LF_R1", "64kOhm");
        row("ADC out of VCC", {step(fullScale, 1), expert("PLL_SAS_ADC_OUT", 1059, 5, 31)},
            "PLL_SAS_ADC_OUT", "1.00*VCC V");
        row("ADC out in volts", {step(fullScale, 0), expert("PLL_SAS_ADC_OUT", 1059, 5, 31)},
            "PLL_SAS_ADC_OUT", "2.42V");
        row("DAC in of VCC", {step(fullScale, 1), expert("PLL_SAS_DAC_IN", 1043, 5, 16)},
            "PLL_SAS_DAC_IN", "0.52*VCC V");
        row("high bound in volts", {step(fullScale, 0), expert("PLL_SAS_HB", 1099, 5, 16)},
            "PLL_SAS_HB", "1.25V");
        row("low bound of VCC", {step(fullScale, 1), expert("PLL_SAS_LB", 1091, 5, 0)},
            "PLL_SAS_LB", "0.00*VCC V");
        // Cycles of a TCXO given in kHz: milliseconds.
        row("ADC TC at 32 MHz", {step(Fx, 32000), expert("PLL_SAS_ADC_TC", 1083, 5, 10)},
            "PLL_SAS_ADC_TC", "4.10 ms");
        // As in the rules test, 65600 cycles / 32000 kHz = 2.05 ms.
        row("band TC at 32 MHz", {step(Fx, 32000), expert("PLL_SAS_BAND_TC", 1075, 5, 10)},
            "PLL_SAS_BAND_TC", "2.05 ms");
        row("ADC TC without Fx", {step(Fx, 0), expert("PLL_SAS_ADC_TC", 1083, 5, 10)},
            "PLL_SAS_ADC_TC", "inf ms");
        row("band TC without Fx", {step(Fx, 0), expert("PLL_SAS_BAND_TC", 1075, 5, 0)},
            "PLL_SAS_BAND_TC", "inf ms");
    }

    // Channel D read-out keys are the field names with the map suffix appended.
    const auto row = [](const char *name, const QStringList &steps, const char *key,
                        const QString &text) {
        QTest::newRow(name) << steps << QString::fromLatin1(key) + "_ZR7415v2" << text;
    };
    // The channel D time constants fit 2^code: 0 gives 1 and 15 gives 32768.
    row("D ADC TC 0", {step(chd("ChD_IFA_AGC_ADC_TC", 2176, 4), 0)}, "ChD_IFA_AGC_ADC_TC", "1");
    row("D ADC TC 15", {step(chd("ChD_IFA_AGC_ADC_TC", 2176, 4), 15)}, "ChD_IFA_AGC_ADC_TC",
        "32768");
    row("D AGC TC 0", {step(chd("ChD_IFA_AGC_TC", 2180, 4), 0)}, "ChD_IFA_AGC_TC", "1");
    row("D AGC TC 15", {step(chd("ChD_IFA_AGC_TC", 2180, 4), 15)}, "ChD_IFA_AGC_TC", "32768");
    row("D I high % 255", {step(ChdOutput, 1), step(chd("ChD_IFA_I_AGC_HL", 784, 8), 255)},
        "ChD_IFA_I_AGC_HL", "99.6%");
    row("D I high % 0", {step(ChdOutput, 1), step(chd("ChD_IFA_I_AGC_HL", 784, 8), 0)},
        "ChD_IFA_I_AGC_HL", "0.0%");
    row("D I low mV 0", {step(ChdOutput, 0), step(chd("ChD_IFA_I_AGC_LL", 792, 8), 0)},
        "ChD_IFA_I_AGC_LL", "0 mV");
    row("D Q low mV 226", {step(ChdOutput, 0), step(chd("ChD_IFA_Q_AGC_LL", 808, 8), 226)},
        "ChD_IFA_Q_AGC_LL", "601 mV");
    // Codes 227 and 255 both read "n/a", while 226 still has a millivolt value.
    row("D Q high mV 227", {step(ChdOutput, 0), step(chd("ChD_IFA_Q_AGC_HL", 800, 8), 227)},
        "ChD_IFA_Q_AGC_HL", "n/a");
    row("D Q high mV 255", {step(ChdOutput, 0), step(chd("ChD_IFA_Q_AGC_HL", 800, 8), 255)},
        "ChD_IFA_Q_AGC_HL", "n/a");
    row("D I gain 31", {step(chd("ChD_IFA_I_GC", 759, 9), 31)}, "ChD_IFA_I_GC", "-0.87dB");
    row("D I gain 32", {step(chd("ChD_IFA_I_GC", 759, 9), 32)}, "ChD_IFA_I_GC", "-1.34dB");
    row("D Q gain 511", {step(chd("ChD_IFA_Q_GC", 775, 9), 511)}, "ChD_IFA_Q_GC", "73.74dB");
    row("D I gain state", {step(chd("ChD_IFA_I_GCst", 663, 9), 5)}, "ChD_IFA_I_GCst", "5");
    row("D Q gain state", {step(chd("ChD_IFA_Q_GCst", 679, 9), 511)}, "ChD_IFA_Q_GCst", "511");
    row("D LNA AGC high 55", {step(chd("ChD_LNA_AGC_High", 1890, 6), 55)}, "ChD_LNA_AGC_High",
        "306.00mV");
    row("D LNA AGC high 56", {step(chd("ChD_LNA_AGC_High", 1890, 6), 56)}, "ChD_LNA_AGC_High",
        "n/a");
    row("D LNA AGC low 0", {step(chd("ChD_LNA_AGC_Low", 1898, 6), 0)}, "ChD_LNA_AGC_Low",
        "43.86mV");
    row("D LNA AGC low 63", {step(chd("ChD_LNA_AGC_Low", 1898, 6), 63)}, "ChD_LNA_AGC_Low", "n/a");
    row("D mixer AGC high 55", {step(chd("ChD_MIX_AGC_High", 1962, 6), 55)}, "ChD_MIX_AGC_High",
        "301.0mV");
    row("D mixer AGC high 56", {step(chd("ChD_MIX_AGC_High", 1962, 6), 56)}, "ChD_MIX_AGC_High",
        "n/a");
    row("D mixer AGC low 0", {step(chd("ChD_MIX_AGC_Low", 1970, 6), 0)}, "ChD_MIX_AGC_Low",
        "21.0mV");
    row("D mixer AGC low 56", {step(chd("ChD_MIX_AGC_Low", 1970, 6), 56)}, "ChD_MIX_AGC_Low",
        "n/a");
    row("D cut-off 0", {step(chd("ChD_LPF_CF", 736, 8), 0)}, "ChD_LPF_CF", "2.6 MHz");
    row("D C1 0", {step(chd("ChD_PLL_LF_C1", 2051, 5), 0)}, "ChD_PLL_LF_C1", "19.5pF");
    row("D C2 31", {step(chd("ChD_PLL_LF_C2", 2059, 5), 31)}, "ChD_PLL_LF_C2", "624.0pF");
    row("D R1 0", {step(chd("ChD_PLL_LF_R1", 2067, 5), 0)}, "ChD_PLL_LF_R1", "2kOhm");
    row("D R1 31", {step(chd("ChD_PLL_LF_R1", 2067, 5), 31)}, "ChD_PLL_LF_R1", "64kOhm");
    row("D FM phase 32", {step(chd("ChD_QF_FM_shift", 826, 6), 32)}, "ChD_QF_FM_shift",
        "90.00" + Deg);
    row("D VHF phase 0", {step(chd("ChD_QF_VHF_shift", 834, 6), 0)}, "ChD_QF_VHF_shift",
        "76.00" + Deg);
    row("D UHF phase 63", {step(chd("ChD_QF_UHF_shift", 842, 6), 63)}, "ChD_QF_UHF_shift",
        "105.70" + Deg);
    // The R divider shows "unused" for 0 and the code itself otherwise.
    row("D R divider 0", {step(chd("ChD_R_Div", 2000, 5), 0)}, "ChD_R_Div", "unused");
    row("D R divider 1", {step(chd("ChD_R_Div", 2000, 5), 1)}, "ChD_R_Div", "1");
    row("D R divider 31", {step(chd("ChD_R_Div", 2000, 5), 31)}, "ChD_R_Div", "31");
    // The AGC divider gives 0 for code 0 and otherwise fits 2^code: 1 gives 2 and 15 gives 32768.
    row("D AGC divider 0", {step(chd("ChD_RF_AGC_DivR", 1876, 4), 0)}, "ChD_RF_AGC_DivR", "0");
    row("D AGC divider 1", {step(chd("ChD_RF_AGC_DivR", 1876, 4), 1)}, "ChD_RF_AGC_DivR", "2");
    row("D AGC divider 15", {step(chd("ChD_RF_AGC_DivR", 1876, 4), 15)}, "ChD_RF_AGC_DivR",
        "32768");
    // The SAS bound rows fit 0.4 V + 0.1 V × code: 0 gives 0.4, 1 gives 0.5, 5 gives 0.9 and 15
    // gives 1.9.
    row("D SAS LB 1 on all statuses", {step(chd("ChD_SAS_LB_1", 2108, 4), 0)}, "ChD_SAS_LB_1",
        "0.4 V");
    row("D SAS UB 1 on all statuses", {step(chd("ChD_SAS_UB_1", 2104, 4), 15)}, "ChD_SAS_UB_1",
        "1.9 V");
    row("D SAS UB 2 0", {step(chd("ChD_SAS_UB_2", 2112, 4), 0)}, "ChD_SAS_UB_2", "0.4 V");
    row("D SAS UB 2 15", {step(chd("ChD_SAS_UB_2", 2112, 4), 15)}, "ChD_SAS_UB_2", "1.9 V");
    row("D SAS LB 2", {step(chd("ChD_SAS_LB_2", 2116, 4), 5)}, "ChD_SAS_LB_2", "0.9 V");
    row("D SAS UB 3", {step(chd("ChD_SAS_UB_3", 2120, 4), 1)}, "ChD_SAS_UB_3", "0.5 V");
    row("D SAS LB 3", {step(chd("ChD_SAS_LB_3", 2124, 4), 15)}, "ChD_SAS_LB_3", "1.9 V");
    row("D SAS step", {step(chd("ChD_SAS_SB", 2099, 5), 5)}, "ChD_SAS_SB", "5.00pt");

    // The band of ChD_Flo at each threshold and one kHz above it.
    const QString rfGain = chd("ChD_LNA_AGC_PST", 729, 4);
    const QString filter = chd("ChD_TRF_RC_regs", 1908, 4);
    // Each threshold appears at its value and 1 kHz above: 1820000 still gives the lower band and
    // 1820001 the upper one, so a threshold itself belongs to the band below. ChD_Flo is set
    // before the code, so the code's rule reads the new band.
    const struct
    {
        int flo;
        const char *gain;
        const char *band;
    } bands[] = {
        {1820001, "-11.30dB", "2340 - 2580"},  {1820000, "-12.00dB", "1170 - 1290"},
        {1160001, "-12.00dB", "1170 - 1290"},  {1160000, "-16.50dB", "803.97 862.00"},
        {350001, "-16.50dB", "803.97 862.00"}, {350000, "-11.80dB", "214.87 240.00"},
        {130001, "-11.80dB", "214.87 240.00"}, {130000, "-15.80dB", "104.50 110.00"},
        {0, "-15.80dB", "104.50 110.00"},
    };
    for (const auto &b : bands) {
        QTest::addRow("D RF gain at %d", b.flo) << QStringList{step(ChdFlo, b.flo), step(rfGain, 0)}
                                                << "ChD_LNA_AGC_PST_ZR7415v2" << b.gain;
        QTest::addRow("D filter at %d", b.flo) << QStringList{step(ChdFlo, b.flo), step(filter, 0)}
                                               << "ChD_TRF_RC_regs_ZR7415v2" << b.band;
    }
    // Filter code 8 in the band for 600000 kHz shows "-".
    row("D filter UHF 8", {step(ChdFlo, 600000), step(filter, 8)}, "ChD_TRF_RC_regs", "-");
    row("D filter VHF 15", {step(ChdFlo, 200000), step(filter, 15)}, "ChD_TRF_RC_regs",
        "160.00 171.69");
    row("D filter FM 15", {step(ChdFlo, 100000), step(filter, 15)}, "ChD_TRF_RC_regs",
        "65.00 71.50");
    row("D RF gain VHF 15", {step(ChdFlo, 200000), step(rfGain, 15)}, "ChD_LNA_AGC_PST", "28.80dB");

    // L/S phase: the code counts from 64 as a signed number; S band above 1820000 only.
    const QString ls = chd("ChD_QF_LS_shift", 849, 7);
    const struct
    {
        int flo;
        int scale;
        int code;
        const char *text;
    } phases[] = {
        {1820001, 0, 0, "81.20"},  {1820001, 3, 0, "69.90"}, {1820001, 2, 127, "106.05"},
        {1820001, 1, 64, "90.00"}, {1820000, 0, 0, "84.10"}, {1820000, 3, 127, "101.42"},
        {1820000, 2, 64, "90.00"}, {0, 3, 127, "101.42"},    {0, 0, 64, "90.00"},
    };
    // Every step list sets ChD_Flo, then the scale, then the code, so the phase rule runs last
    // with both other inputs in place.
    for (const auto &ph : phases)
        QTest::addRow("D L/S phase %d at %d scale %d", ph.code, ph.flo, ph.scale)
            << QStringList{step(ChdFlo, ph.flo), step(ChdScale, ph.scale), step(ls, ph.code)}
            << "ChD_QF_LS_shift_ZR7415v2" << QString::fromLatin1(ph.text) + Deg;
}

void tst_channelwindow::readOuts()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, key);
    QFETCH(QString, text);
    // Steps are applied in order; the read-out is then compared with no further event processing.
    QVERIFY(applyAll(steps));
    QCOMPARE(readOut(key), text);
    QVERIFY(boxes->texts().size() <= 1); // only the start-up's missing default file
}

void tst_channelwindow::lnaInterlockOrder_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("states"); // detector selection, LNA, LNA type, its caption

    // From the detector, automatic selection and LNA all unchecked and every control enabled.
    // Letters: D detector, S automatic selection, L LNA; upper case checks, lower case unchecks.
    const struct
    {
        // The changes are letters split at blanks; the states list the detector selection, LNA,
        // LNA type and caption, each "+" or "-".
        const char *changes;
        const char *states;
    } orders[] = {
        {"D S L", "+ - - -"},
        {"S D L", "+ - - -"},
        {"L S", "+ - - -"},
        {"L S s", "+ + + +"},
        {"S s", "+ + - -"},
        // The detector off disables the selection; with the selection checked the type stays
        // usable whatever the LNA does.
        {"S D d L l", "- + + +"},
        {"D d S L", "- - + +"},
        {"D L S d", "- + + +"},
        {"D d L", "- + + +"},
        {"D d L l", "- + - -"},
    };
    // Every order runs once for each channel, with the channel prefix in the row name.
    for (int ch = 0; ch < ChannelCount; ++ch) {
        for (const auto &o : orders)
            QTest::addRow("%s %s", qPrintable(channelPrefix(ch)), o.changes)
                << ch << QString::fromLatin1(o.changes) << QString::fromLatin1(o.states);
    }
}

void tst_channelwindow::lnaInterlockOrder()
{
    QFETCH(int, channel);
    QFETCH(QString, changes);
    QFETCH(QString, states);

    const ChannelNames c = channelNames(channel);
    // The detector check box of this channel, one bit at 277 for channel A.
    const QString detector = mainName(channel, "AAD_ON", 277, 1);
    const QStringList boxesOfRules{detector, c.autoSelect, c.lnaOn};
    // Unchecking a box that is already unchecked emits nothing, so these changes may run no rules
    // at all; this is why the controls are then enabled explicitly.
    for (const QString &name : boxesOfRules) {
        auto *box = qobject_cast<QCheckBox *>(control(name));
        QVERIFY(box);
        box->setChecked(false);
    }
    // Whatever those changes enabled, every change below starts from all enabled.
    for (const QString &name : {c.autoSelect, c.lnaOn, c.lnaType, c.lnaTypeCaption})
        qobject_cast<QWidget *>(control(name))->setEnabled(true);

    const QMap<QChar, QString> boxOf{{'d', detector}, {'s', c.autoSelect}, {'l', c.lnaOn}};
    for (const QString &change : changes.split(' ')) {
        // The lowercased letter picks the box and its case picks the new state.
        auto *box = qobject_cast<QCheckBox *>(control(boxOf.value(change.at(0).toLower())));
        const bool check = change.at(0).isUpper();
        // setChecked emits only on a real change, so a change that leaves the box as it is would
        // run no rule; the check keeps each letter meaningful.
        QVERIFY2(box->isChecked() != check, qPrintable(change)); // each change is a real one
        box->setChecked(check);
    }
    QCOMPARE(enabledStates({c.autoSelect, c.lnaOn, c.lnaType, c.lnaTypeCaption}), states);
    // The GUI image holds what the boxes show.
    for (const QString &name : boxesOfRules) {
        // parseFieldName returns a new part record holding the field's first bit and width; the
        // unique_ptr owns and deletes it.
        const std::unique_ptr<part> record(parseFieldName(name));
        // getBrim reads width bits from firstBit of the map image, which must equal the box's
        // state as 0 or 1, so the bound control wrote the change through.
        QCOMPARE(map->getBrim(uint(record->firstBit), record->width),
                 uint(qobject_cast<QCheckBox *>(control(name))->isChecked()));
    }
}

void tst_channelwindow::modeEnables_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QString>("states");

    for (int ch = 0; ch < ChannelCount; ++ch) {
        const QByteArray p = channelPrefix(ch).toLatin1();
        const ChannelNames c = channelNames(ch);
        const QString ppf = mainName(ch, "PPF_MODE", 134, 2);
        const QStringList bandwidth{c.iBandwidth, c.iBandwidthReadOut, c.qBandwidth,
                                    c.qBandwidthReadOut};
        // PPF_MODE is two bits wide, so the four rows cover codes 0 to 3.
        QTest::addRow("%s IQ", p.data()) << QStringList{step(ppf, 0)} << bandwidth << "+ + + +";
        QTest::addRow("%s upper sideband", p.data())
            << QStringList{step(ppf, 1)} << bandwidth << "- - + +";
        QTest::addRow("%s lower sideband", p.data())
            << QStringList{step(ppf, 2)} << bandwidth << "+ + - -";
        QTest::addRow("%s both sidebands", p.data())
            << QStringList{step(ppf, 3)} << bandwidth << "+ + + +";

        const QString pll = mainName(ch, "PLL_DIV_MD", 167, 1);
        const QStringList dividers{c.dsmN, c.rDivider};
        QTest::addRow("%s fractional-N", p.data())
            << QStringList{step(pll, 1)} << dividers << "- -";
        QTest::addRow("%s integer-N", p.data()) << QStringList{step(pll, 0)} << dividers << "+ +";

        // Either combo box runs the rule, which reads both as they stand.
        const QStringList gains{c.iGain, c.iGainReadOut, c.qGain, c.qGainReadOut};
        // Setting the output first and the mode last makes the mode change run the rule; the next
        // row sets them the other way round, so both triggers are used.
        QTest::addRow("%s auto analog by mode", p.data())
            << QStringList{step(c.outputType, 0), step(c.gainMode, 1)} << gains << "- - - -";
        QTest::addRow("%s auto ADC by output", p.data())
            << QStringList{step(c.gainMode, 1), step(c.outputType, 1)} << gains << "+ + + +";
        QTest::addRow("%s auto analog by output", p.data())
            << QStringList{step(c.gainMode, 1), step(c.outputType, 0)} << gains << "- - - -";
        QTest::addRow("%s manual analog", p.data())
            << QStringList{step(c.outputType, 0), step(c.gainMode, 0)} << gains << "+ + + +";
        QTest::addRow("%s manual ADC", p.data())
            << QStringList{step(c.gainMode, 0), step(c.outputType, 1)} << gains << "+ + + +";
    }

    // IF mode codes 0 and 1 are manual and enable the first four controls, the gain codes and
    // their read-outs; codes 2 and 3 enable the eight AGC limit controls and read-outs instead.
    const QString ifMode = chd("ChD_IFA_AGC_MD", 750, 2);
    const QStringList ifControls{chd("ChD_IFA_I_GC", 759, 9),
                                 "ChD_IFA_I_GC_ZR7415v2_Expression",
                                 chd("ChD_IFA_Q_GC", 775, 9),
                                 "ChD_IFA_Q_GC_ZR7415v2_Expression",
                                 chd("ChD_IFA_Q_AGC_LL", 808, 8),
                                 chd("ChD_IFA_I_AGC_LL", 792, 8),
                                 "ChD_IFA_Q_AGC_LL_ZR7415v2_Expression",
                                 "ChD_IFA_I_AGC_LL_ZR7415v2_Expression",
                                 chd("ChD_IFA_Q_AGC_HL", 800, 8),
                                 chd("ChD_IFA_I_AGC_HL", 784, 8),
                                 "ChD_IFA_Q_AGC_HL_ZR7415v2_Expression",
                                 "ChD_IFA_I_AGC_HL_ZR7415v2_Expression"};
    const QString manual = "+ + + + - - - - - - - -";
    const QString agc = "- - - - + + + + + + + +";
    QTest::newRow("D IF manual 0") << QStringList{step(ifMode, 0)} << ifControls << manual;
    QTest::newRow("D IF manual 1") << QStringList{step(ifMode, 1)} << ifControls << manual;
    QTest::newRow("D IF external loop") << QStringList{step(ifMode, 2)} << ifControls << agc;
    QTest::newRow("D IF auto") << QStringList{step(ifMode, 3)} << ifControls << agc;

    // Only RF mode 0 leaves the preset gain and its read-out enabled; modes 1 and 2 disable both.
    const QString rfMode = chd("ChD_RF_AGC_MODE", 734, 2);
    const QStringList rfControls{chd("ChD_LNA_AGC_PST", 729, 4),
                                 "ChD_LNA_AGC_PST_ZR7415v2_Expression"};
    QTest::newRow("D RF manual") << QStringList{step(rfMode, 0)} << rfControls << "+ +";
    QTest::newRow("D RF auto") << QStringList{step(rfMode, 1)} << rfControls << "- -";
    QTest::newRow("D RF external loop") << QStringList{step(rfMode, 2)} << rfControls << "- -";
}

void tst_channelwindow::modeEnables()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, controls);
    QFETCH(QString, states);
    const QStringList expected = states.split(' ');
    // Each control starts in the state opposite to the one expected, so a rule that sets nothing
    // fails the comparison.
    for (int i = 0; i < controls.size(); ++i)
        qobject_cast<QWidget *>(control(controls.at(i)))->setEnabled(expected.at(i) != "+");
    QVERIFY(applyAll(steps));
    QCOMPARE(enabledStates(controls), states);
}

void tst_channelwindow::staleUntilOwnRule_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QString>("second"); // a change of the other field alone
    QTest::addColumn<QString>("own");    // the read-out's own field once more
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    for (int ch = 0; ch < ChannelCount; ++ch) {
        const QByteArray p = channelPrefix(ch).toLatin1();
        const QString tc = expertName(ch, "PLL_SAS_ADC_TC", 1083, 5);
        // Fx 32000 and code 10 give 4.10 ms; Fx 16000 alone leaves 4.10, and code 10 again gives
        // 131072 / 16000 = 8.192, shown as "8.19 ms".
        QTest::addRow("%s time constant and Fx", p.data())
            << QStringList{step(Fx, 32000), step(tc, 10)} << step(Fx, 16000) << step(tc, 10)
            << channelField(ch, "PLL_SAS_ADC_TC") << "4.10 ms"
            << "8.19 ms";
        const QString fs = expertName(ch, "PLL_SAS_DAC_FS", 1074, 1);
        const QString hb = expertName(ch, "PLL_SAS_HB", 1099, 5);
        // Full scale 1 with code 31 gives 1.00*VCC V; full scale 0 alone leaves that text, and
        // code 31 again gives 2.42V.
        QTest::addRow("%s SAS voltage and full scale", p.data())
            << QStringList{step(fs, 1), step(hb, 31)} << step(fs, 0) << step(hb, 31)
            << channelField(ch, "PLL_SAS_HB") << "1.00*VCC V"
            << "2.42V";
    }
    const QString filter = chd("ChD_TRF_RC_regs", 1908, 4);
    // 100000 kHz lies in the lowest band and 2000000 kHz above 1820000 in the top one, so the
    // filter text changes only once the filter code is applied again.
    QTest::newRow("D filter and band")
        << QStringList{step(ChdFlo, 100000), step(filter, 0)} << step(ChdFlo, 2000000)
        << step(filter, 0) << "ChD_TRF_RC_regs_ZR7415v2"
        << "104.50 110.00"
        << "2340 - 2580";
    const QString rfGain = chd("ChD_LNA_AGC_PST", 729, 4);
    QTest::newRow("D RF gain and band")
        << QStringList{step(ChdFlo, 100000), step(rfGain, 0)} << step(ChdFlo, 2000000)
        << step(rfGain, 0) << "ChD_LNA_AGC_PST_ZR7415v2"
        << "-15.80dB"
        << "-11.30dB";
    const QString ls = chd("ChD_QF_LS_shift", 849, 7);
    // At 2000000 kHz a scale change from 0 to 3 moves code 0 from 81.20 to 69.90 degrees, but only
    // once the phase code is applied again.
    QTest::newRow("D L/S phase and scale")
        << QStringList{step(ChdFlo, 2000000), step(ChdScale, 0), step(ls, 0)} << step(ChdScale, 3)
        << step(ls, 0) << "ChD_QF_LS_shift_ZR7415v2"
        << "81.20" + Deg << "69.90" + Deg;
}

void tst_channelwindow::staleUntilOwnRule()
{
    QFETCH(QStringList, first);
    QFETCH(QString, second);
    QFETCH(QString, own);
    QFETCH(QString, key);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QVERIFY(applyAll(first));
    QCOMPARE(readOut(key), before);
    // Changing the other field alone must leave the read-out as it was.
    QVERIFY(apply(second));
    QCOMPARE(readOut(key), before);
    // The value is unchanged, so apply emits the signal by hand and the read-out's own rule runs.
    QVERIFY(apply(own));
    QCOMPARE(readOut(key), after);
}

// A file load runs the rules of the fields it changes, then the read-out pass: a read-out
// whose own code the load does not change shows the loaded second input all the same.
void tst_channelwindow::readOutPassAfterLoad()
{
    const QString tc = expertName(1, "PLL_SAS_ADC_TC", 1083, 5);
    const QString filter = chd("ChD_TRF_RC_regs", 1908, 4);
    // Before the load, Fx 16000 with code 10 gives 131072 / 16000 = 8.192 ms, and 100000 kHz puts
    // the filter in the lowest band.
    QVERIFY(applyAll({step(Fx, 16000), step(tc, 10), step(ChdFlo, 100000), step(filter, 3)}));
    QCOMPARE(readOut("ChB_PLL_SAS_ADC_TC_ZR7415v2"), QStringLiteral("8.19 ms"));
    QCOMPARE(readOut("ChD_TRF_RC_regs_ZR7415v2"), QStringLiteral("88.50 92.50"));

    // The same two codes with Fx = 32000 kHz (0x7D00) and ChD_Flo = 1500000 kHz (0x16E360).
    QVector<uchar> values(291, 0);
    // Fx occupies bits 56 to 71, that is registers 7 and 8, which hold 0x7D00 = 32000.
    values[7] = 0x7D;
    values[8] = 0x00;
    values[173] = 0x0A; // ChB_PLL_SAS_ADC_TC, bits 1387 to 1391: register 173 bits 4 to 0
    values[87] = 0x16;  // ChD_Flo, bits 697 to 719: register 87 bits 6 to 0, then 88 and 89
    // 1500000 = 0x16E360; its top byte 0x16 fits the seven low bits of register 87.
    values[88] = 0xE3;
    values[89] = 0x60;
    values[238] = 0x03; // ChD_TRF_RC_regs, register 238 bits 3 to 0
    // The load must finish before the window's controls and read-outs are checked.
    QVERIFY(loadFile(values));
    // The ui members carry the controls' object names, so the loaded values can be read directly.
    QCOMPARE(window->ui().ZR_Fx_ZR7415v2_56_16->value(), 32000);
    QCOMPARE(window->ui().ZR_ChD_Flo_ZR7415v2_697_23->value(), 1500000);
    QCOMPARE(qobject_cast<QSpinBox *>(control(tc))->value(), 10);
    QCOMPARE(qobject_cast<QSpinBox *>(control(filter))->value(), 3);
    // The load leaves the code at 10, yet the read-out follows the loaded Fx: 131072 / 32000 =
    // 4.096, shown as 4.10.
    QCOMPARE(readOut("ChB_PLL_SAS_ADC_TC_ZR7415v2"), QStringLiteral("4.10 ms"));
    // 1500000 kHz lies between 1160001 and 1820000, the band whose text is "1170 - 1290" in the
    // bands table above.
    QCOMPARE(readOut("ChD_TRF_RC_regs_ZR7415v2"), QStringLiteral("1170 - 1290"));

    // The save ends with the read-out pass, which must leave both texts as the load set them.
    QVERIFY(runReadOutPass());
    QCOMPARE(readOut("ChB_PLL_SAS_ADC_TC_ZR7415v2"), QStringLiteral("4.10 ms"));
    QCOMPARE(readOut("ChD_TRF_RC_regs_ZR7415v2"), QStringLiteral("1170 - 1290"));
}

// QTEST_MAIN creates the QApplication that the window's widgets need.
QTEST_MAIN(tst_channelwindow)
#include "tst_channelwindow.moc"
