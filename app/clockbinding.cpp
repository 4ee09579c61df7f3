/*
 * Builds rules 1 to 16 and 124 for the clock, the external sampling input, the output types and
 * the temperature, and resolves their widgets by object name into ClockWidgets. Some rules chain:
 * the output-type rule re-announces the source combo and the Fx rule re-announces the output-type
 * combo. The handler then runs nested, and the rules of the re-announced field finish before the
 * outer rule returns. Gain and AGC read-outs take their codes straight from the GUI image of the
 * first map window at fixed first bits.
 */
#include "changerules.h"

#include <array>

#include <QComboBox>
#include <QSpinBox>

#include "clockrules.h"
#include "controlfinder.h"
#include "mapshow.h"
#include "rulecontext.h"

// Clock, external sampling, output type and temperature rules (1 to 16 and 124). Every input
// is read when the step that uses it comes: re-announcing a combo box and setting a spin box
// run the handler nested in between.

namespace {

// The output-type controls and IFA gain read-outs of channels A to C.
struct IfaChannel
{
    // The first four fields are object names resolved into ClockWidgets::Ifa. The keys are
    // read-out keys, and the first bits locate the gain codes in the GUI image.
    const char *output;   // "Output data interface"
    const char *gainMode; // "IF GC mode"
    const char *adcType;
    const char *adcLevel;
    const char *iGainKey;
    const char *qGainKey;
    uint iGainFirstBit;
    uint qGainFirstBit;
};

constexpr uint IfaGainWidth = 10;

// Entries are in channel order, so entry n matches ClockWidgets::ifa[n] and the template index of
// the per-channel rules.
const std::array<IfaChannel, ChannelCount> ifaChannels = {{
    {"ZR_ChA_IFA_OT_ZR7415v2_231_1", "ZR_ChA_IFA_GC_MD_ZR7415v2_230_1",
     "ZR_ChA_ADC_CLK_TP_ZR7415v2_226_2", "ZR_ChA_IFA_ADC_OL_ZR7415v2_228_2",
     "ChA_IFA_I_Gain_ZR7415v2", "ChA_IFA_Q_Gain_ZR7415v2", 238, 254},
    {"ZR_ChB_IFA_OT_ZR7415v2_407_1", "ZR_ChB_IFA_GC_MD_ZR7415v2_406_1",
     "ZR_ChB_ADC_CLK_TP_ZR7415v2_402_2", "ZR_ChB_IFA_ADC_OL_ZR7415v2_404_2",
     "ChB_IFA_I_Gain_ZR7415v2", "ChB_IFA_Q_Gain_ZR7415v2", 414, 430},
    {"ZR_ChC_IFA_OT_ZR7415v2_583_1", "ZR_ChC_IFA_GC_MD_ZR7415v2_582_1",
     "ZR_ChC_ADC_CLK_TP_ZR7415v2_578_2", "ZR_ChC_IFA_ADC_OL_ZR7415v2_580_2",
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
    run.map.showHeldWhereItDiffers(field);
    RuleRun::reannounce(combo);
}

void reannounceOutputType(const RuleRun &run)
{
    reannounceInStep(run, run.context.clock.outputType, QStringLiteral("CLK_OUT_TP_ZR7415v2"));
}

void reannounceSource(const RuleRun &run)
{
    reannounceInStep(run, run.context.clock.source, QStringLiteral("CLK_SOURCE_ZR7415v2"));
}

void clockAmplitudeItems(const RuleRun &run)
{
    // The lambda reads each field when clockAmplitudeChange asks for it, so values stored by
    // nested runs are seen.
    const ClockAmplitudeChange change =
        clockAmplitudeChange([&run](const QString &field) { return run.fieldValue(field); });
    QComboBox *amplitude = run.context.clock.amplitude;
    // An empty enabled leaves the amplitude combo's enabled state as it is. Only the item texts
    // given are replaced, by index from 0.
    if (change.enabled)
        amplitude->setEnabled(*change.enabled);
    for (int i = 0; i < change.items.size(); ++i)
        amplitude->setItemText(i, change.items.at(i));
}

void clockDivider(const RuleRun &run)
{
    const ClockWidgets &c = run.context.clock;
    // A zero divider is raised before anything else. Setting the spin box may run the handler
    // nested for the divider field, which rule 1 triggers on.
    if (c.divider->value() == 0)
        c.divider->setValue(int(MinClockDivider));
    // Read after the setValue, so a nested change of the output type is seen.
    const int outputType = c.outputType->currentIndex();
    c.divider->setEnabled(dividerUsed(run.value));
    c.amplitude->setEnabled(amplitudeUsedBySource(outputType));
}

void lvdsInput(const RuleRun &run)
{
    const ClockWidgets &c = run.context.clock;
    // Only value 1 enables the three controls. Rule 8 fires on the same field afterwards and sets
    // the two terminators by value != 0, so value 2 ends with the caption disabled and the
    // terminators enabled.
    const bool lvds = run.value == 1;
    c.lvdsTerminator->setEnabled(lvds);
    c.lvdsTerminatorOn->setEnabled(lvds);
    c.lvdsCaption->setEnabled(lvds);
}

void clockOutputType(const RuleRun &run)
{
    const ClockWidgets &c = run.context.clock;
    const ClockOutputEnables enables = clockOutputEnables(run.value);
    c.amplitude->setEnabled(enables.amplitude);
    c.cmosLevel->setEnabled(enables.cmosLevel);
    c.dcLevel->setEnabled(enables.dcLevel);
    // This comes last because the nested source run repeats rules 1 and 2, and rule 2's amplitude
    // enable then replaces the one set above.
    reannounceSource(run);
}

void clockDcItems(const RuleRun &run)
{
    const ClockWidgets &c = run.context.clock;
    // Every item text is built from the amplitude combo's current text, read again for each item.
    for (int i = 0; i < ClockDcItems; ++i)
        c.dcLevel->setItemText(i, clockDcItemText(i, c.amplitude->currentText()));
}

void lvdsTerminator(const RuleRun &run)
{
    const ClockWidgets &c = run.context.clock;
    c.lvdsTerminator->setEnabled(run.value != 0);
    c.lvdsTerminatorOn->setEnabled(run.value != 0);
}

template <std::size_t Channel> void adcEnables(const RuleRun &run)
{
    const ClockWidgets::Ifa &ifa = run.context.clock.ifa[Channel];
    // Output type 0 disables the channel's ADC type and level, and any other value enables them.
    ifa.adcType->setEnabled(run.value != 0);
    ifa.adcLevel->setEnabled(run.value != 0);
}

void channelDAdcEnables(const RuleRun &run)
{
    const ClockWidgets &c = run.context.clock;
    c.chdAdcType->setEnabled(run.value != 0);
    c.chdAdcLevel->setEnabled(run.value != 0);
    // The buffer takes the opposite state and is enabled only for output type 0.
    c.chdBuffer->setEnabled(run.value == 0);
}

template <std::size_t Channel> void ifaGainReadOuts(const RuleRun &run)
{
    const IfaChannel &channel = ifaChannels[Channel];
    const ClockWidgets::Ifa &ifa = run.context.clock.ifa[Channel];
    const auto show = [&](const char *key, uint firstBit) {
        const uint code = run.imageBits(firstBit, IfaGainWidth);
        const bool percent =
            ifaGainInPercent(ifa.gainMode->currentIndex(), ifa.output->currentIndex());
        run.setReadOut(QLatin1String(key), ifaGainText(code, percent));
    };
    show(channel.iGainKey, channel.iGainFirstBit);
    show(channel.qGainKey, channel.qGainFirstBit);
}

void agcLevelReadOuts(const RuleRun &run)
{
    for (const AgcLevel &level : agcLevels) {
        const uint code = run.imageBits(level.firstBit, AgcLevelWidth);
        // Index 1 of channel D's output type picks the percent form for all four levels.
        const bool percent = run.context.clock.chdOutputType->currentIndex() == 1;
        run.setReadOut(QLatin1String(level.key), agcLevelText(code, percent));
    }
}

void temperatureReadOut(const RuleRun &run)
{
    run.setReadOut(QStringLiteral("TS_code_ZR7415v2"),
                   temperatureText(temperatureOfCode(run.value)));
}

} // namespace

ClockWidgets resolveClockWidgets(ControlFinder &finder)
{
    ClockWidgets c;
    // Each find takes the exact object name of the control in the form.
    c.source = finder.find<QComboBox>(QStringLiteral("ZR_CLK_SOURCE_ZR7415v2_85_3"));
    c.outputType = finder.find<QComboBox>(QStringLiteral("ZR_CLK_OUT_TP_ZR7415v2_83_2"));
    c.amplitude = finder.find<QComboBox>(QStringLiteral("ZR_CLK_AMP_ZR7415v2_97_2"));
    c.dcLevel = finder.find<QComboBox>(QStringLiteral("ZR_CLK_DC_ZR7415v2_99_2"));
    c.cmosLevel = finder.find<QWidget>(QStringLiteral("ZR_CLK_CMOS_LVL_ZR7415v2_101_3"));
    c.divider = finder.find<QSpinBox>(QStringLiteral("ZR_PLL_CDiv_ZR7415v2_88_8"));
    c.lvdsTerminator = finder.find<QWidget>(QStringLiteral("ZR_FS_IN_LVDS_R_ZR7415v2_108_2"));
    c.lvdsTerminatorOn = finder.find<QWidget>(QStringLiteral("ZR_FS_IN_LVDS_R_ON_ZR7415v2_110_1"));
    c.lvdsCaption = finder.find<QWidget>(QStringLiteral("FS_IN_LVDS_RLabelG"));
    for (std::size_t i = 0; i < ifaChannels.size(); ++i) {
        const IfaChannel &channel = ifaChannels[i];
        c.ifa[i].output = finder.find<QComboBox>(QLatin1String(channel.output));
        c.ifa[i].gainMode = finder.find<QComboBox>(QLatin1String(channel.gainMode));
        c.ifa[i].adcType = finder.find<QWidget>(QLatin1String(channel.adcType));
        c.ifa[i].adcLevel = finder.find<QWidget>(QLatin1String(channel.adcLevel));
    }
    c.chdOutputType = finder.find<QComboBox>(QStringLiteral("ZR_ChD_IFA_OT_ZR7415v2_749_1"));
    c.chdAdcType = finder.find<QWidget>(QStringLiteral("ZR_ChD_IFA_ADC_CLK_TP_ZR7415v2_745_2"));
    c.chdAdcLevel = finder.find<QWidget>(QStringLiteral("ZR_ChD_IFA_ADC_OL_ZR7415v2_747_2"));
    c.chdBuffer = finder.find<QWidget>(QStringLiteral("ZR_ChD_IFA_BUF_OP_ZR7415v2_822_2"));
    return c;
}

QVector<ChangeRule> clockRules()
{
    // Trace for an Fx change: rule 1 runs, then rule 4 re-announces the output type. That nested
    // run takes rules 1 and 5, and rule 5 re-announces the source, whose nested run takes rules 1
    // and 2. Rule 6's key "_Flo_" also matches channel D's LO frequency field.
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
