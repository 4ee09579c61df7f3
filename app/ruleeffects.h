#ifndef APP_RULEEFFECTS_H
#define APP_RULEEFFECTS_H

#include <QCheckBox>
#include <QComboBox>
#include <QString>

#include "changerules.h"
#include "channelrules.h"
#include "mainclass.h"

// Inputs and effects that the channel rules share: main-window controls looked up by object
// name each time a rule uses them. A control that is missing reads as unchecked, disabled or
// without a current item (-1). GUI thread.

inline bool checkBoxChecked(const RuleRun &run, const QString &objectName)
{
    const auto *box = run.window.findChild<QCheckBox *>(objectName);
    return box && box->isChecked();
}

inline bool controlEnabled(const RuleRun &run, const QString &objectName)
{
    const auto *widget = run.window.findChild<QWidget *>(objectName);
    return widget && widget->isEnabled();
}

inline int comboIndex(const RuleRun &run, const QString &objectName)
{
    const auto *combo = run.window.findChild<QComboBox *>(objectName);
    return combo ? combo->currentIndex() : -1;
}

// Enabling sends no change signal, so the steps run without nested runs in between.
inline void applyEnables(const RuleRun &run, const EnableSteps &steps)
{
    for (const EnableStep &step : steps)
        run.setEnabled(step.objectName, step.enabled);
}

#endif
