/*
 * Builds the channel D rules, numbers 89 to 123, and resolves channel D's widgets. Most rules show
 * a text made from the stored code under the changed field's own read-out, through showCode
 * instantiated with a text function. The two mode rules hand enable steps to the channel's
 * enables. The phase, gain and band rules also read the LO frequency, and the phase scale, from
 * the sender's map window when they run.
 */
#include "changerules.h"

#include <QComboBox>

#include "chdrules.h"
#include "clockrules.h"
#include "controlfinder.h"
#include "rulecontext.h"

// Channel D rules (89 to 123). Every key ends in the map name and so matches only its own
// field: the read-out of a rule is the one filed under the changed field's name.

namespace {

using CodeText = QString (*)(uint code);

// Looked up through run.fieldValue, where a field that is not bound gives 0.
const QString LoFrequency = QStringLiteral("ChD_Flo_ZR7415v2");
const QString PhaseScale = QStringLiteral("ChD_QF_S_scale_ZR7415v2");

template <CodeText Text> void showCode(const RuleRun &run)
{
    run.setReadOut(run.field, Text(run.value));
}

void agcLevel(const RuleRun &run)
{
    // Output-type index 1 picks the percent form, the same test as the clock family's AGC level
    // read-outs.
    const bool percent = run.context.channelD.outputType->currentIndex() == 1;
    run.setReadOut(run.field, agcLevelText(run.value, percent));
}

void ifGainMode(const RuleRun &run)
{
    run.context.channelD.enables.apply(ifGainModeEnables(run.value));
}

void rfGainMode(const RuleRun &run)
{
    run.context.channelD.enables.apply(rfGainModeEnables(run.value));
}

// The band and the scale are read when the rule runs; their later changes leave the read-outs
// as they are until these fields change again or a job refreshes them.
void lsPhase(const RuleRun &run)
{
    const uint flo = run.fieldValue(LoFrequency);
    run.setReadOut(run.field, lsPhaseText(run.value, flo, run.fieldValue(PhaseScale)));
}

void rfGain(const RuleRun &run)
{
    run.setReadOut(run.field, rfGainText(run.value, run.fieldValue(LoFrequency)));
}

void trackingBand(const RuleRun &run)
{
    run.setReadOut(run.field, trackingBandText(run.value, run.fieldValue(LoFrequency)));
}

ChangeRule rule(int number, const char *field, RuleAction action)
{
    // The suffix keeps similar keys apart. "ChD_IFA_I_GC_ZR7415v2" is not contained in
    // "ChD_IFA_I_GCst_ZR7415v2", so rule 95 does not fire for that field, and rule 90 likewise
    // does not fire for "ChD_IFA_AGC_ADC_TC".
    return {number, {QLatin1String(field) + QStringLiteral("_ZR7415v2")}, action};
}

} // namespace

ChannelDWidgets resolveChannelDWidgets(ControlFinder &finder)
{
    ChannelDWidgets c;
    // The same object name the clock family resolves as its channel D output type.
    c.outputType = finder.find<QComboBox>(QStringLiteral("ZR_ChD_IFA_OT_ZR7415v2_749_1"));
    // The modes switch the same controls whatever the mode.
    QStringList switched;
    // Mode 0 of each list stands for every mode. The object names of both lists are resolved into
    // the one enables that rules 99 and 100 apply.
    for (const EnableStep &step : ifGainModeEnables(0) + rfGainModeEnables(0))
        switched << step.objectName;
    c.enables.resolve(finder, switched);
    return c;
}

QVector<ChangeRule> channelDRules()
{
    // Rule 99 is the one entry built without rule(). Its key has no suffix, so any field name
    // containing "ChD_IFA_AGC_MD" fires it, and rule 16 of the clock family fires on the same name
    // first.
    return {
        rule(89, "ChD_IFA_AGC_ADC_TC", &showCode<&powerOfTwoText>),
        rule(90, "ChD_IFA_AGC_TC", &showCode<&powerOfTwoText>),
        rule(91, "ChD_IFA_I_AGC_HL", &agcLevel),
        rule(92, "ChD_IFA_I_AGC_LL", &agcLevel),
        rule(93, "ChD_IFA_Q_AGC_HL", &agcLevel),
        rule(94, "ChD_IFA_Q_AGC_LL", &agcLevel),
        rule(95, "ChD_IFA_I_GC", &showCode<&chdIfGainText>),
        rule(96, "ChD_IFA_I_GCst", &showCode<&plainCodeText>),
        rule(97, "ChD_IFA_Q_GC", &showCode<&chdIfGainText>),
        rule(98, "ChD_IFA_Q_GCst", &showCode<&plainCodeText>),
        {99, {QStringLiteral("ChD_IFA_AGC_MD")}, &ifGainMode},
        rule(100, "ChD_RF_AGC_MODE", &rfGainMode),
        rule(101, "ChD_LNA_AGC_High", &showCode<&lnaAgcThresholdText>),
        rule(102, "ChD_LNA_AGC_Low", &showCode<&lnaAgcThresholdText>),
        rule(103, "ChD_LPF_CF", &showCode<&lpfCutoffText>),
        rule(104, "ChD_MIX_AGC_High", &showCode<&mixAgcThresholdText>),
        rule(105, "ChD_MIX_AGC_Low", &showCode<&mixAgcThresholdText>),
        rule(106, "ChD_PLL_LF_C1", &showCode<&loopCapacitorText>),
        rule(107, "ChD_PLL_LF_C2", &showCode<&loopCapacitorText>),
        rule(108, "ChD_PLL_LF_R1", &showCode<&loopResistorText>),
        rule(109, "ChD_QF_FM_shift", &showCode<&fmPhaseText>),
        rule(110, "ChD_QF_LS_shift", &lsPhase),
        rule(111, "ChD_QF_UHF_shift", &showCode<&uhfPhaseText>),
        rule(112, "ChD_QF_VHF_shift", &showCode<&vhfPhaseText>),
        rule(113, "ChD_LNA_AGC_PST", &rfGain),
        rule(114, "ChD_R_Div", &showCode<&rDividerText>),
        rule(115, "ChD_RF_AGC_DivR", &showCode<&agcDividerText>),
        rule(116, "ChD_SAS_LB_1", &showCode<&sasBoundText>),
        rule(117, "ChD_SAS_LB_2", &showCode<&sasBoundText>),
        rule(118, "ChD_SAS_LB_3", &showCode<&sasBoundText>),
        rule(119, "ChD_SAS_SB", &showCode<&sasStepText>),
        rule(120, "ChD_SAS_UB_1", &showCode<&sasBoundText>),
        rule(121, "ChD_SAS_UB_2", &showCode<&sasBoundText>),
        rule(122, "ChD_SAS_UB_3", &showCode<&sasBoundText>),
        rule(123, "ChD_TRF_RC_regs", &trackingBand),
    };
}
