#ifndef APP_CHANGERULES_H
#define APP_CHANGERULES_H

#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class RuleContext;
class mapshow;

// What a change rule sees of one run of MainClass::change_Value. Made on the stack for each run
// and handed to every rule that fires; a rule reads every input at the moment it uses it,
// since a nested run (a re-announce, a setValue) may change anything in between. GUI thread.
class RuleRun
{
public:
    RuleRun(const RuleContext &context, mapshow &map, const QString &field, uint value);

    // The sender's field name, such as "CLK_SOURCE_ZR7415v2".
    const QString &field;
    // The value just stored into the GUI image for the sender's field ("the value" of a rule).
    const uint value;

    // The rules' controls, read-outs and first map window, resolved when the window was bound.
    const RuleContext &context;
    mapshow &map; // the sender's map window

    // The read-out filed under key gets text (RuleContext::setReadOut).
    void setReadOut(const QString &key, const QString &text) const;
    // Another field's value as its bound control holds it (mapshow::getPartValue of the
    // sender's map window); 0 for a field that is not bound.
    uint fieldValue(const QString &name) const;
    // Bits of the GUI image of the first map window, most significant first (mapshow::getBrim).
    uint imageBits(uint firstBit, uint width) const;
    // Emits the combo box's currentIndexChanged(int) with its current index: the handler runs
    // nested for that field before this returns.
    static void reannounce(QComboBox *combo);
};

using RuleAction = void (*)(const RuleRun &run);

struct ChangeRule
{
    int number;           // 1 to 124; rules are tried in this order
    QStringList triggers; // the rule fires when the field name contains one (case-sensitive)
    RuleAction apply;
};

// Each family of rules lives in a source file of its own and lists its entries; the order of
// the entries within a family does not matter, the rule numbers decide.
QVector<ChangeRule> clockRules();    // clockbinding.cpp: clock, sampling, output type, temperature
QVector<ChangeRule> channelRules();  // channelbinding.cpp: channels A to C
QVector<ChangeRule> channelDRules(); // chdbinding.cpp: channel D

// Every rule of every family in ascending number; built on first use, then constant.
const QVector<ChangeRule> &changeRules();

// True when the rule's trigger keys pick this field name.
bool ruleFires(const ChangeRule &rule, const QString &field);

// True when the change handler refuses the control's value for this field name instead of
// storing it: above 8388607 for a channel's "Flo" frequency, above 65535 for "Fx".
bool refusesValue(const QString &field, int value);
// Every rule that fires for run.field, in ascending number.
void applyChangeRules(const RuleRun &run);

#endif
