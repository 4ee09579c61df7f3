/*
 * Writes a random register map through a file onto the emulated board, reads it back into the
 * window and checks every channel read-out against text worked out here from the map's fields and
 * the value tables. init opens a window over one board for each row; each row seeds the map and
 * pins ChD_Flo to a band, so every band's formulas are met. field() decodes from the test's own
 * copy of the map, not from the window.
 */
#include <cmath>
#include <memory>
#include <random>

#include <QtTest>
#include <QAction>
#include <QLineEdit>

#include "imagebytes.h"
#include "boardwindow.h"
#include "mainclass.h"
#include "mapshow.h"
#include "part.h"
#include "readouttables.h"
#include "readouttexts.h"
#include "service_block.h"
#include "testfiles.h"
#include "ui_mainclass.h"

namespace {

const QString Map = QStringLiteral("ZR7415v2");
constexpr int Registers = 291;
const QString Deg = QString::fromUtf8("\u00b0");

// e.g. fixed(19.5, 1, "pF") gives "19.5pF"; no space is added, so units that need one carry it
// themselves.
QString fixed(double value, int decimals, const char *unit)
{
    return QString::number(value, 'f', decimals) + QString::fromUtf8(unit);
}

} // namespace

// A whole map through file, chip and back: every read-out of the channel rules must then show
// what its fields hold, worked out here from the read-out definitions and the value tables.
class tst_channelboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wholeMapReadOuts_data();
    void wholeMapReadOuts();

private:
    uint field(const QString &name) const;
    QMap<QString, QString> expectedReadOuts() const;

    std::unique_ptr<BoardWindow> bench;
    EmuBoard *board = nullptr;
    MessageBoxCloser *boxes = nullptr;
    TestWindow *window = nullptr;
    mapshow *map = nullptr;
    QVector<uchar> chip;
};

void tst_channelboard::init()
{
    bench = std::make_unique<BoardWindow>();
    QVERIFY(bench->isValid());
    boxes = &bench->boxes();
    board = &bench->addBoard();
    QVector<uchar> defaults(Registers, 0);
    defaults[7] = 0x65; // Fx 26000 kHz
    defaults[8] = 0x90;
    // Bit 2 of register 11 is set, the same bit the test rows force for the C-divider's minimum of
    // 4.
    defaults[11] = 0x04;
    QVERIFY(bench->writeDefaults(defaults));
    QVERIFY(bench->openWindow(500));
    window = bench->window();
    map = window->mapWindows().value(Map);
    QVERIFY(map);
    QCOMPARE(boxes->texts(), QStringList());
}

void tst_channelboard::cleanup()
{
    window = nullptr;
    map = nullptr;
    boxes = nullptr;
    board = nullptr;
    bench.reset();
}

uint tst_channelboard::field(const QString &name) const
{
    // Fields are keyed as name_ZR7415v2; an unknown name warns and reads 0.
    const part *record = map->fieldsByName().value(name + "_" + Map);
    if (!record) {
        qWarning("no field %s", qPrintable(name));
        return 0;
    }
    return fieldOfImage(*record, chip.constData());
}

QMap<QString, QString> tst_channelboard::expectedReadOuts() const
{
    QMap<QString, QString> out;
    const auto put = [&](const QString &name, const QString &text) {
        out.insert(name + "_" + Map, text);
    };

    for (const QString ch : {"ChA", "ChB", "ChC"}) {
        const auto f = [&](const char *base) { return field(ch + "_" + base); };
        put(ch + "_LNA1_EN_st", lnaStateNames.at(int(f("LNA1_EN_st"))));
        put(ch + "_AAD_WORK", f("AAD_WORK") ? "connected " : "not connected");
        // Gains read in percent only when both IFA_GC_MD and IFA_OT are 1, otherwise in dB.
        const bool percent = f("IFA_GC_MD") == 1 && f("IFA_OT") == 1;
        for (const char *gain : {"IFA_I_Gain", "IFA_Q_Gain"})
            put(ch + "_" + gain, percent ? fixed(ifaGainPercent[f(gain)], 1, "%")
                                         : fixed(ifaGainDb[f(gain)], 1, "dB"));
        for (const char *bw : {"LPF_I_BW_ref", "LPF_Q_BW_ref"})
            put(ch + "_" + bw, fixed(lpfBandwidthMhz[f(bw)], 1, " MHz"));
        put(ch + "_QF_shift", fixed(qfShiftDeg[f("QF_shift")], 1, "\u00b0"));
        // e.g. LNA1_CC code 3 gives 50*3+250 = 400µA, and LNA2_CC code 3 gives 250µA.
        put(ch + "_LNA1_CC",
            QString::number(50 * f("LNA1_CC") + 250) + QString::fromUtf8("\u00b5A"));
        put(ch + "_LNA2_CC",
            QString::number(50 * f("LNA2_CC") + 100) + QString::fromUtf8("\u00b5A"));
        // Capacitors step by 19.5 pF from 19.5 at code 0, so code 3 gives 78.0pF; R1 code 3 gives
        // 8kOhm.
        put(ch + "_PLL_LF_C1", fixed(19.5 * (f("PLL_LF_C1") + 1), 1, "pF"));
        put(ch + "_PLL_LF_C2", fixed(19.5 * (f("PLL_LF_C2") + 1), 1, "pF"));
        put(ch + "_PLL_LF_R1", QString::number(2 * f("PLL_LF_R1") + 2) + "kOhm");
        // A nonzero PLL_SAS_DAC_FS shows the four levels as fractions of VCC, otherwise as
        // code*2.42/31 volts: code 31 gives 1.00*VCC V or 2.42V.
        const bool ofVcc = f("PLL_SAS_DAC_FS") != 0;
        for (const char *sas : {"PLL_SAS_ADC_OUT", "PLL_SAS_DAC_IN", "PLL_SAS_HB", "PLL_SAS_LB"})
            put(ch + "_" + sas,
                ofVcc ? fixed(f(sas) / 31.0, 2, "*VCC V") : fixed(f(sas) * 2.42 / 31, 2, "V"));
        // Fx is read from the row's map and shared by all channels; with Fx 0 the times read "inf
        // ms" instead of dividing by zero.
        const uint fx = field("Fx");
        const auto ms = [fx](double cycles) {
            return fx ? fixed(cycles / fx, 2, " ms") : QString("inf ms");
        };
        // ADC_TC code n gives 64*2^(n+1) cycles and BAND_TC (2^n + 1)*64: for code 3 that is 1024
        // and 576, each divided by fx.
        put(ch + "_PLL_SAS_ADC_TC", ms(std::ldexp(64.0, int(f("PLL_SAS_ADC_TC")) + 1)));
        put(ch + "_PLL_SAS_BAND_TC", ms((std::ldexp(1.0, int(f("PLL_SAS_BAND_TC"))) + 1) * 64));
    }

    const auto d = [&](const char *base) { return field(QStringLiteral("ChD_") + base); };
    // Upper bounds are inclusive: the rows' 2000000, 1820000, 1160000, 350000 and 130000 give
    // bands 0 to 4, each of the last four at its band's top.
    const uint flo = field("ChD_Flo");
    const int band = flo > 1820000   ? 0
                     : flo > 1160000 ? 1
                     : flo > 350000  ? 2
                     : flo > 130000  ? 3
                                     : 4;
    put("ChD_IFA_AGC_ADC_TC", QString::number(1u << d("IFA_AGC_ADC_TC")));
    put("ChD_IFA_AGC_TC", QString::number(1u << d("IFA_AGC_TC")));
    for (const char *level : {"IFA_I_AGC_HL", "IFA_I_AGC_LL", "IFA_Q_AGC_HL", "IFA_Q_AGC_LL"}) {
        const uint code = d(level);
        const double mv = chdAgcLevelMv[code];
        // With IFA_OT 1 a level is code*0.390625 percent, e.g. code 128 gives 50.0%; otherwise a
        // negative table entry shows as n/a.
        put(QStringLiteral("ChD_") + level, d("IFA_OT") == 1 ? fixed(code * 0.390625, 1, "%")
                                            : mv < 0         ? QString("n/a")
                                                             : fixed(mv, 0, " mV"));
    }
    put("ChD_IFA_I_GC", fixed(chdIfaGainDb[d("IFA_I_GC")], 2, "dB"));
    put("ChD_IFA_Q_GC", fixed(chdIfaGainDb[d("IFA_Q_GC")], 2, "dB"));
    put("ChD_IFA_I_GCst", QString::number(d("IFA_I_GCst")));
    put("ChD_IFA_Q_GCst", QString::number(d("IFA_Q_GCst")));
    for (const char *lna : {"LNA_AGC_High", "LNA_AGC_Low"})
        put(QStringLiteral("ChD_") + lna,
            d(lna) < 56 ? fixed(chdLnaAgcMv[d(lna)], 2, "mV") : "n/a");
    for (const char *mix : {"MIX_AGC_High", "MIX_AGC_Low"})
        put(QStringLiteral("ChD_") + mix,
            d(mix) < 56 ? fixed(chdMixAgcMv[d(mix)], 1, "mV") : "n/a");
    put("ChD_LPF_CF", fixed(chdLpfCutoffMhz[d("LPF_CF")], 1, " MHz"));
    put("ChD_PLL_LF_C1", fixed(19.5 * (d("PLL_LF_C1") + 1), 1, "pF"));
    put("ChD_PLL_LF_C2", fixed(19.5 * (d("PLL_LF_C2") + 1), 1, "pF"));
    put("ChD_PLL_LF_R1", QString::number(2 * d("PLL_LF_R1") + 2) + "kOhm");
    put("ChD_QF_FM_shift", fixed(chdQfFmShiftDeg[d("QF_FM_shift")], 2, "\u00b0"));
    put("ChD_QF_UHF_shift", fixed(chdQfUhfShiftDeg[d("QF_UHF_shift")], 2, "\u00b0"));
    put("ChD_QF_VHF_shift", fixed(chdQfVhfShiftDeg[d("QF_VHF_shift")], 2, "\u00b0"));
    const float slope = (band == 0 ? chdQfSlopeS : chdQfSlopeL)[d("QF_S_scale")];
    // Centred on 90°: code 64 gives 90.00° whatever the slope, and code 0 gives 90 minus the
    // slope.
    put("ChD_QF_LS_shift",
        fixed((int(d("QF_LS_shift")) - 64) * double(slope) / 64 + 90, 2, "\u00b0"));
    const std::array<double, 16> *gains[] = {&chdLnaPstDbS, &chdLnaPstDbL, &chdLnaPstDbUhf,
                                             &chdLnaPstDbVhf, &chdLnaPstDbFm};
    put("ChD_LNA_AGC_PST", fixed((*gains[band])[d("LNA_AGC_PST")], 2, "dB"));
    // R_Div 0 shows unused; RF_AGC_DivR code n above 0 shows 2^n, and code 0 shows 0.
    put("ChD_R_Div", d("R_Div") ? QString::number(d("R_Div")) : "unused");
    put("ChD_RF_AGC_DivR", d("RF_AGC_DivR") ? QString::number(1u << d("RF_AGC_DivR")) : "0");
    for (const char *bound :
         {"SAS_LB_1", "SAS_LB_2", "SAS_LB_3", "SAS_UB_1", "SAS_UB_2", "SAS_UB_3"})
        put(QStringLiteral("ChD_") + bound, fixed(0.1 * d(bound) + 0.4, 1, " V"));
    put("ChD_SAS_SB", fixed(d("SAS_SB"), 2, "pt"));
    const uint trf = d("TRF_RC_regs");
    // S and L bands show a fixed range; the other three look up TRF_RC_regs in their own band
    // table.
    const char *const filter[] = {"2340 - 2580", "1170 - 1290", trfBandUhf[trf], trfBandVhf[trf],
                                  trfBandFm[trf]};
    put("ChD_TRF_RC_regs", filter[band]);
    return out;
}

void tst_channelboard::wholeMapReadOuts_data()
{
    QTest::addColumn<uint>("seed");
    QTest::addColumn<uint>("flo"); // ChD_Flo, so that every band is met

    QTest::newRow("S band") << 7415u << 2000000u;
    QTest::newRow("L band") << 1u << 1820000u;
    QTest::newRow("UHF band") << 2u << 1160000u;
    QTest::newRow("VHF band") << 3u << 350000u;
    QTest::newRow("FM band") << 4u << 130000u;
}

void tst_channelboard::wholeMapReadOuts()
{
    QFETCH(uint, seed);
    QFETCH(uint, flo);
    std::mt19937 random(seed);
    // Random bytes from the row's seed, so a failing row repeats exactly; the seed is part of each
    // failure message.
    chip = QVector<uchar>(Registers);
    for (uchar &value : chip)
        value = uchar(random() & 0xFF);
    chip[1] &= 0xF8;  // not the wrong chip
    chip[11] |= 0x04; // the C-divider's minimum is 4
    // ChD_Flo: register 87 bits 6 to 0, then registers 88 and 89.
    chip[87] = uchar((chip[87] & 0x80) | (flo >> 16));
    // e.g. flo 2000000 = 0x1E8480: register 87 keeps its bit 7 and takes 0x1E, 88 takes 0x84 and
    // 89 takes 0x80.
    chip[88] = uchar(flo >> 8);
    chip[89] = uchar(flo);

    const QString path = bench->filePath("whole.hex");
    // File to chip: the FILEIC action gets this path as the window's answer, and the board must
    // then hold exactly chip.
    QVERIFY(writeMapFile(path, chip));
    window->answer = path;
    window->ui().action_FILEIC->trigger();
    QVERIFY(bench->waitIdle());
    const std::vector<uint8_t> written = board->regs(0, Registers);
    QCOMPARE(QVector<uchar>(written.begin(), written.end()), chip);

    // Chip to window: no message box may appear, the GUI image must equal chip, and ChD_Flo must
    // decode to the row's value.
    window->ui().action_ICGUI->trigger();
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());
    QCOMPARE(imageVector(map->registerImages(), RegisterImages::GuiImage, Registers), chip);
    QCOMPARE(field("ChD_Flo"), flo);

    const QMap<QString, QString> expected = expectedReadOuts();
    // 18 read-outs for each of ChA, ChB and ChC and 33 for ChD, 87 in all; a key put twice or
    // missed changes this count.
    QCOMPARE(expected.size(), 3 * 18 + 33);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const part *record = window->outputs().value(it.key());
        QVERIFY2(record, qPrintable(it.key()));
        const QString shown = qobject_cast<QLineEdit *>(record->widget)->text();
        QVERIFY2(shown == it.value(),
                 qPrintable(QString("%1: shows \"%2\", expected \"%3\" (seed %4)")
                                .arg(it.key(), shown, it.value())
                                .arg(seed)));
    }
}

QTEST_MAIN(tst_channelboard)
#include "tst_channelboard.moc"
