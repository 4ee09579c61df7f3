#include "changerules.h"

#include <array>

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include "clockrules.h"
#include "mapshow.h"
#include "part.h"
#include "ui_mainclass.h"

// Clock, external sampling, output type and temperature rules (1 to 16 and 124). Every input
// is read when the step that uses it comes: re-announcing a combo box and setting a spin box
// run the handler nested in between.

namespace {

using Combo = QComboBox *Ui_MainClass::*;

// The output-type controls and IFA gain read-outs of channels A to C.
struct IfaChannel
{
    Combo output;     // "Output data interface"
    Combo gainMode;   // "IF GC mode"
    Combo adcType;
    Combo adcLevel;
    const char *iGainKey;
    const char *qGainKey;
    uint iGainFirstBit;
    uint qGainFirstBit;
};

constexpr uint IfaGainWidth = 10;

const std::array<IfaChannel, 3> ifaChannels = {{
    {&Ui_MainClass::ZR_ChA_IFA_OT_ZR7415v2_231_1, &Ui_MainClass::ZR_ChA_IFA_GC_MD_ZR7415v2_230_1,
     &Ui_MainClass::ZR_ChA_ADC_CLK_TP_ZR7415v2_226_2, &Ui_MainClass::ZR_ChA_IFA_ADC_OL_ZR7415v2_228_2,
     "ChA_IFA_I_Gain_ZR7415v2", "ChA_IFA_Q_Gain_ZR7415v2", 238, 254},
    {&Ui_MainClass::ZR_ChB_IFA_OT_ZR7415v2_407_1, &Ui_MainClass::ZR_ChB_IFA_GC_MD_ZR7415v2_406_1,
     &Ui_MainClass::ZR_ChB_ADC_CLK_TP_ZR7415v2_402_2, &Ui_MainClass::ZR_ChB_IFA_ADC_OL_ZR7415v2_404_2,
     "ChB_IFA_I_Gain_ZR7415v2", "ChB_IFA_Q_Gain_ZR7415v2", 414, 430},
    {&Ui_MainClass::ZR_ChC_IFA_OT_ZR7415v2_583_1, &Ui_MainClass::ZR_ChC_IFA_GC_MD_ZR7415v2_582_1,
     &Ui_MainClass::ZR_ChC_ADC_CLK_TP_ZR7415v2_578_2, &Ui_MainClass::ZR_ChC_IFA_ADC_OL_ZR7415v2_580_2,
     "ChC_IFA_I_Gain_ZR7415v2", "ChC_IFA_Q_Gain_ZR7415v2", 590, 606},
}};

// Channel D AGC levels: read-out key and first bit of the 8-bit code, in the order shown.
struct AgcLevel
{
    const char *key;
    uint firstBit;
};
constexpr uint AgcLevelWidth = 8;
constexpr std::array<AgcLevel, 4> agcLevels = {{
    {"ChD_IFA_I_AGC_HL_ZR7415v2", 784},
    {"ChD_IFA_Q_AGC_HL_ZR7415v2", 800},
    {"ChD_IFA_I_AGC_LL_ZR7415v2", 792},
    {"ChD_IFA_Q_AGC_LL_ZR7415v2", 808},
}};

// A re-announce is meant to store the value already stored. While a job's completion refreshes
// the controls one by one in field-name order, a combo box not yet refreshed still shows the
// old value (the output type comes before the source), and storing that would overwrite what
// the chip or the file gave. Such a combo box is first shown what the GUI image holds.
void reannounceInStep(const RuleRun &run, QComboBox *combo, const QString &field)
{
    if (const part *record = run.map.fieldsByName.value(field)) {
        uint held = run.map.images.field(RegisterImages::GuiImage, *record);
        if (record->inverted)
            held = held == 0 ? 1 : 0;
        if (run.map.getPartValue(field) != held)
            run.map.setPartValue(field, run.map.guiImage); // runs the field's rules if it changes
    }
    RuleRun::reannounce(combo);
}

void reannounceOutputType(const RuleRun &run)
{
    reannounceInStep(run, run.form().ZR_CLK_OUT_TP_ZR7415v2_83_2, QStringLiteral("CLK_OUT_TP_ZR7415v2"));
}

void reannounceSource(const RuleRun &run)
{
    reannounceInStep(run, run.form().ZR_CLK_SOURCE_ZR7415v2_85_3, QStringLiteral("CLK_SOURCE_ZR7415v2"));
}

void clockAmplitudeItems(const RuleRun &run)
{
    const ClockAmplitudeChange change =
        clockAmplitudeChange([&run](const QString &field) { return run.fieldValue(field); });
    QComboBox *amplitude = run.form().ZR_CLK_AMP_ZR7415v2_97_2;
    if (change.enabled)
        amplitude->setEnabled(*change.enabled);
    for (int i = 0; i < change.items.size(); ++i)
        amplitude->setItemText(i, change.items.at(i));
}

void clockDivider(const RuleRun &run)
{
    Ui::MainClass &form = run.form();
    QSpinBox *divider = form.ZR_PLL_CDiv_ZR7415v2_88_8;
    if (divider->value() == 0)
        divider->setValue(int(MinClockDivider));
    const int outputType = form.ZR_CLK_OUT_TP_ZR7415v2_83_2->currentIndex();
    divider->setEnabled(dividerUsed(run.value));
    form.ZR_CLK_AMP_ZR7415v2_97_2->setEnabled(amplitudeUsedBySource(outputType));
}

void lvdsInput(const RuleRun &run)
{
    Ui::MainClass &form = run.form();
    const bool lvds = run.value == 1;
    form.ZR_FS_IN_LVDS_R_ZR7415v2_108_2->setEnabled(lvds);
    form.ZR_FS_IN_LVDS_R_ON_ZR7415v2_110_1->setEnabled(lvds);
    form.FS_IN_LVDS_RLabelG->setEnabled(lvds);
}

void clockOutputType(const RuleRun &run)
{
    Ui::MainClass &form = run.form();
    const ClockOutputEnables enables = clockOutputEnables(run.value);
    form.ZR_CLK_AMP_ZR7415v2_97_2->setEnabled(enables.amplitude);
    form.ZR_CLK_CMOS_LVL_ZR7415v2_101_3->setEnabled(enables.cmosLevel);
    form.ZR_CLK_DC_ZR7415v2_99_2->setEnabled(enables.dcLevel);
    reannounceSource(run);
}

void clockDcItems(const RuleRun &run)
{
    Ui::MainClass &form = run.form();
    for (int i = 0; i < ClockDcItems; ++i)
        form.ZR_CLK_DC_ZR7415v2_99_2->setItemText(
            i, clockDcItemText(i, form.ZR_CLK_AMP_ZR7415v2_97_2->currentText()));
}

void lvdsTerminator(const RuleRun &run)
{
    Ui::MainClass &form = run.form();
    form.ZR_FS_IN_LVDS_R_ZR7415v2_108_2->setEnabled(run.value != 0);
    form.ZR_FS_IN_LVDS_R_ON_ZR7415v2_110_1->setEnabled(run.value != 0);
}

template <std::size_t Channel>
void adcEnables(const RuleRun &run)
{
    Ui::MainClass &form = run.form();
    const IfaChannel &channel = ifaChannels[Channel];
    (form.*channel.adcType)->setEnabled(run.value != 0);
    (form.*channel.adcLevel)->setEnabled(run.value != 0);
}

void channelDAdcEnables(const RuleRun &run)
{
    Ui::MainClass &form = run.form();
    form.ZR_ChD_IFA_ADC_CLK_TP_ZR7415v2_745_2->setEnabled(run.value != 0);
    form.ZR_ChD_IFA_ADC_OL_ZR7415v2_747_2->setEnabled(run.value != 0);
    form.ZR_ChD_IFA_BUF_OP_ZR7415v2_822_2->setEnabled(run.value == 0);
}

template <std::size_t Channel>
void ifaGainReadOuts(const RuleRun &run)
{
    Ui::MainClass &form = run.form();
    const IfaChannel &channel = ifaChannels[Channel];
    const auto show = [&](const char *key, uint firstBit) {
        const uint code = run.imageBits(firstBit, IfaGainWidth);
        const bool percent =
            ifaGainInPercent((form.*channel.gainMode)->currentIndex(), (form.*channel.output)->currentIndex());
        run.setReadOut(QLatin1String(key), ifaGainText(code, percent));
    };
    show(channel.iGainKey, channel.iGainFirstBit);
    show(channel.qGainKey, channel.qGainFirstBit);
}

void agcLevelReadOuts(const RuleRun &run)
{
    for (const AgcLevel &level : agcLevels) {
        const uint code = run.imageBits(level.firstBit, AgcLevelWidth);
        const bool percent = run.form().ZR_ChD_IFA_OT_ZR7415v2_749_1->currentIndex() == 1;
        run.setReadOut(QLatin1String(level.key), agcLevelText(code, percent));
    }
}

void temperatureReadOut(const RuleRun &run)
{
    run.setReadOut(QStringLiteral("TS_code_ZR7415v2"), temperatureText(temperatureOfCode(run.value)));
}

} // namespace

QVector<ChangeRule> clockRules()
{
    return {
        {1,
         {"CLK_SOURCE_ZR7415v2", "ChA_Flo_ZR7415v2", "ChB_Flo_ZR7415v2", "ChC_Flo_ZR7415v2",
          "Fx_ZR7415v2", "PLL_CDiv_ZR7415v2", "CLK_OUT_TP_ZR7415v2"},
         clockAmplitudeItems},
        {2, {"CLK_SOURCE_ZR7415v2"}, clockDivider},
        {3, {"FS_IN_LVDS_MD_ZR7415v2"}, lvdsInput},
        {4, {"Fx_ZR7415v2"}, reannounceOutputType},
        {5, {"CLK_OUT_TP_ZR7415v2"}, clockOutputType},
        {6, {"_Flo_"}, reannounceSource},
        {7, {"CLK_AMP_ZR7415v2"}, clockDcItems},
        {8, {"FS_IN_LVDS_MD_ZR7415v2"}, lvdsTerminator},
        {9, {"ChA_IFA_OT"}, adcEnables<0>},
        {10, {"ChB_IFA_OT"}, adcEnables<1>},
        {11, {"ChC_IFA_OT"}, adcEnables<2>},
        {12, {"ChD_IFA_OT"}, channelDAdcEnables},
        {13, {"ChA_IFA_OT", "ChA_IFA_GC_MD"}, ifaGainReadOuts<0>},
        {14, {"ChB_IFA_OT", "ChB_IFA_GC_MD"}, ifaGainReadOuts<1>},
        {15, {"ChC_IFA_OT", "ChC_IFA_GC_MD"}, ifaGainReadOuts<2>},
        {16, {"ChD_IFA_OT", "ChD_IFA_AGC_MD"}, agcLevelReadOuts},
        {124, {"TS_code_ZR7415v2"}, temperatureReadOut},
    };
}
