/*
 * Builds the rules of channels A to C from functions that take a channel index. addFamily turns
 * each such function into three plain RuleAction pointers through the onChannel template, one per
 * channel. It gives channel n the number base + n x step and triggers made by channelField from
 * the base names. The actions read the channel's widgets from the RuleContext, which
 * resolveChannelWidgets resolved once, and either set a read-out or hand enable steps to the
 * channel's enables.
 */
#include "changerules.h"

#include <utility>

#include <QCheckBox>
#include <QComboBox>

#include "channelrules.h"
#include "clockrules.h"
#include "controlfinder.h"
#include "rulecontext.h"

// Rules of the channels A to C (17 to 88). Each family is written once for a channel index;
// the table gives every channel its own entry and number.

namespace {

using ChannelAction = void (*)(const RuleRun &run, int channel);

// The channel is a template argument, so each instantiation fits the RuleAction signature, which
// has no channel parameter.
template <ChannelAction Family, int Channel> void onChannel(const RuleRun &run)
{
    Family(run, Channel);
}

// Rules number, number + step and number + 2 x step, for channels A, B and C, each triggered
// by the channel's field of every base name given.
template <ChannelAction Family>
void addFamily(QVector<ChangeRule> &rules, int number, int step,
               std::initializer_list<const char *> bases)
{
    // One instantiation per channel in index order, so actions[n] acts on channel n.
    const RuleAction actions[ChannelCount] = {&onChannel<Family, 0>, &onChannel<Family, 1>,
                                              &onChannel<Family, 2>};
    for (int channel = 0; channel < ChannelCount; ++channel) {
        QStringList triggers;
        for (const char *base : bases)
            triggers << channelField(channel, base);
        // Example: detectorSwitch with number 23 and step 3 gives rules 23, 26 and 29 for A, B and
        // C. With lnaSwitch (24) and autoSelectSwitch (25), the three interlocks of one channel
        // take adjacent numbers.
        rules.append({number + channel * step, triggers, actions[channel]});
    }
}

void lnaState(const RuleRun &run, int channel)
{
    run.setReadOut(channelField(channel, "LNA1_EN_st"), lnaStateText(run.value));
}

void antennaState(const RuleRun &run, int channel)
{
    run.setReadOut(channelField(channel, "AAD_WORK"), antennaText(run.value));
}

const ChannelWidgets &widgetsOf(const RuleRun &run, int channel)
{
    // context.channels is indexed by the same channel index the rules use.
    return run.context.channels[std::size_t(channel)];
}

// The three interlocks read their check boxes before the first step; no step changes them.
void detectorSwitch(const RuleRun &run, int channel)
{
    const ChannelWidgets &c = widgetsOf(run, channel);
    c.enables.apply(
        detectorInterlock(c.names, run.value, c.autoSelect->isChecked(), c.lnaOn->isChecked()));
}

void lnaSwitch(const RuleRun &run, int channel)
{
    const ChannelWidgets &c = widgetsOf(run, channel);
    c.enables.apply(
        lnaInterlock(c.names, run.value, c.autoSelect->isChecked(), c.autoSelect->isEnabled()));
}

void autoSelectSwitch(const RuleRun &run, int channel)
{
    const ChannelWidgets &c = widgetsOf(run, channel);
    c.enables.apply(autoSelectInterlock(c.names, run.value, c.lnaOn->isChecked()));
}

void sidebandMode(const RuleRun &run, int channel)
{
    const ChannelWidgets &c = widgetsOf(run, channel);
    c.enables.apply(sidebandEnables(c.names, run.value));
}

void pllMode(const RuleRun &run, int channel)
{
    const ChannelWidgets &c = widgetsOf(run, channel);
    c.enables.apply(dividerEnables(c.names, run.value));
}

void gainMode(const RuleRun &run, int channel)
{
    const ChannelWidgets &c = widgetsOf(run, channel);
    // This rule fires for both the gain mode and the output type. Both combos are therefore read
    // at their current index instead of run.value, which belongs to whichever of the two changed.
    const int mode = c.gainMode->currentIndex();
    c.enables.apply(gainEnables(c.names, mode, c.outputType->currentIndex()));
}

template <bool Q> void ifaGain(const RuleRun &run, int channel)
{
    const ChannelWidgets &c = widgetsOf(run, channel);
    const int mode = c.gainMode->currentIndex();
    // The same mode and output-type test that the clock family's gain read-outs use, so both show
    // the gain in one unit.
    const bool percent = ifaGainInPercent(mode, c.outputType->currentIndex());
    run.setReadOut(channelField(channel, Q ? "IFA_Q_Gain" : "IFA_I_Gain"),
                   ifaGainText(run.value, percent));
}

template <bool Q> void bandwidth(const RuleRun &run, int channel)
{
    run.setReadOut(channelField(channel, Q ? "LPF_Q_BW_ref" : "LPF_I_BW_ref"),
                   bandwidthText(run.value));
}

void phase(const RuleRun &run, int channel)
{
    run.setReadOut(channelField(channel, "QF_shift"), phaseText(run.value));
}

// The second input (PLL_SAS_DAC_FS or Fx) is read when the rule runs; a later change of it
// leaves the read-out as it is until this field changes again or a job refreshes it.
template <std::size_t Index> void expertReadOut(const RuleRun &run, int channel)
{
    const ExpertField &field = expertFields[Index];
    const QString second = expertSecondField(channel, field.kind);
    // A kind with no second field gives an empty name, and 0 is passed instead of a lookup.
    const uint secondValue = second.isEmpty() ? 0 : run.fieldValue(second);
    run.setReadOut(channelField(channel, field.base),
                   expertReadOutText(field.kind, run.value, secondValue));
}

// Expands, by a fold over the comma operator, to one addFamily per expert field. Field Index gets
// 56 + Index for channel A and steps by ExpertReadOutCount, so every expert rule of A comes before
// those of B.
template <std::size_t... Index>
void addExpertFamilies(QVector<ChangeRule> &rules, std::index_sequence<Index...>)
{
    (addFamily<&expertReadOut<Index>>(rules, 56 + int(Index), ExpertReadOutCount,
                                      {expertFields[Index].base}),
     ...);
}

} // namespace

ChannelWidgets resolveChannelWidgets(ControlFinder &finder, int channel)
{
    ChannelWidgets c;
    c.names = channelNames(channel);
    c.autoSelect = finder.find<QCheckBox>(c.names.autoSelect);
    c.lnaOn = finder.find<QCheckBox>(c.names.lnaOn);
    c.gainMode = finder.find<QComboBox>(c.names.gainMode);
    c.outputType = finder.find<QComboBox>(c.names.outputType);
    const ChannelNames &n = c.names;
    c.enables.resolve(finder, {n.autoSelect, n.lnaOn, n.lnaType, n.lnaTypeCaption, n.iBandwidth,
                               n.iBandwidthReadOut, n.qBandwidth, n.qBandwidthReadOut, n.dsmN,
                               n.rDivider, n.iGain, n.iGainReadOut, n.qGain, n.qGainReadOut});
    return c;
}

QVector<ChangeRule> channelRules()
{
    QVector<ChangeRule> rules;
    // LNA state and antenna state use step 1, so each family takes three consecutive numbers: 17
    // to 19 and 20 to 22.
    addFamily<&lnaState>(rules, 17, 1, {"LNA1_EN_st"});
    addFamily<&antennaState>(rules, 20, 1, {"AAD_WORK"});
    addFamily<&detectorSwitch>(rules, 23, 3, {"AAD_ON"});
    addFamily<&lnaSwitch>(rules, 24, 3, {"LNA_ON"});
    addFamily<&autoSelectSwitch>(rules, 25, 3, {"AAD_LNA_SW"});
    addFamily<&sidebandMode>(rules, 32, 1, {"PPF_MODE"});
    addFamily<&pllMode>(rules, 35, 1, {"PLL_DIV_MD"});
    // Two base names, so the rules fire on the channel's gain mode or its output type.
    addFamily<&gainMode>(rules, 38, 1, {"IFA_GC_MD", "IFA_OT"});
    addFamily<&ifaGain<false>>(rules, 41, 2, {"IFA_I_Gain"});
    addFamily<&ifaGain<true>>(rules, 42, 2, {"IFA_Q_Gain"});
    addFamily<&bandwidth<false>>(rules, 47, 2, {"LPF_I_BW_ref"});
    addFamily<&bandwidth<true>>(rules, 48, 2, {"LPF_Q_BW_ref"});
    addFamily<&phase>(rules, 53, 1, {"QF_shift"});
    addExpertFamilies(rules, std::make_index_sequence<ExpertReadOutCount>());
    return rules;
}
