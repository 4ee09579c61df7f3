/*
 * Holds the rule table and runs it. applyChangeRules walks changeRules() in ascending number and
 * calls each rule whose trigger keys pick the changed field, passing the RuleRun. The RuleRun's
 * accessors forward to the bound RuleContext and to the sender's map window.
 */
#include "changerules.h"

#include <algorithm>

#include "fieldcontrols.h"
#include "mapshow.h"
#include "rulecontext.h"

RuleRun::RuleRun(const RuleContext &context, mapshow &map, const QString &field, uint value)
    : field(field), value(value), context(context), map(map)
{}

void RuleRun::setReadOut(const QString &key, const QString &text) const
{
    context.setReadOut(key, text);
}

uint RuleRun::fieldValue(const QString &name) const
{
    return map.getPartValue(name);
}

uint RuleRun::imageBits(uint firstBit, uint width) const
{
    return context.imageBits(firstBit, width);
}

void RuleRun::reannounce(QComboBox *combo)
{
    FieldControls::reannounce(combo);
}

bool refusesValue(const QString &field, int value)
{
    // Both substrings must appear in any case, so "chd_flo" counts. The Flo test comes before the
    // Fx test, and a name matching neither is never refused.
    if (field.contains(QLatin1String("Flo"), Qt::CaseInsensitive)
        && field.contains(QLatin1String("Ch"), Qt::CaseInsensitive))
        return value > 8388607;
    if (field.contains(QLatin1String("Fx_ZR7415")))
        return value > 65535;
    return false;
}

void applyChangeRules(const RuleRun &run)
{
    for (const ChangeRule &rule : changeRules()) {
        if (ruleFires(rule, run.field))
            rule.apply(run);
    }
}

bool ruleFires(const ChangeRule &rule, const QString &field)
{
    for (const QString &key : rule.triggers) {
        // A plain substring test: key "_Flo_" fires for "ChD_Flo_ZR7415v2", and the first key
        // found ends the search.
        if (field.indexOf(key, 0, Qt::CaseSensitive) >= 0)
            return true;
    }
    return false;
}

const QVector<ChangeRule> &changeRules()
{
    static const QVector<ChangeRule> rules = [] {
        QVector<ChangeRule> all = clockRules() + channelRules() + channelDRules();
        // The sort is stable, so rules sharing a number keep the family order: clock, channels,
        // channel D.
        std::stable_sort(all.begin(), all.end(), [](const ChangeRule &a, const ChangeRule &b) {
            return a.number < b.number;
        });
        return all;
    }();
    return rules;
}
