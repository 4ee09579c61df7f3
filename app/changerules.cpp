#include "changerules.h"

#include <algorithm>

#include <QComboBox>
#include <QLineEdit>

#include "mainclass.h"
#include "mapshow.h"
#include "part.h"
#include "ui_mainclass.h"

RuleRun::RuleRun(MainClass &window, mapshow &map, const QString &field, uint value)
    : field(field), value(value), window(window), map(map)
{
}

Ui::MainClass &RuleRun::form() const
{
    return *window.ui;
}

void RuleRun::setReadOut(const QString &key, const QString &text) const
{
    const part *record = window.outputs.value(key);
    if (!record)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(record->widget))
        edit->setText(text);
}

uint RuleRun::fieldValue(const QString &name) const
{
    return map.getPartValue(name);
}

uint RuleRun::imageBits(uint firstBit, uint width) const
{
    if (window.mapWindows.isEmpty())
        return 0;
    return window.mapWindows.first()->getBrim(firstBit, width);
}

void RuleRun::setEnabled(const QString &objectName, bool enabled) const
{
    if (auto *widget = window.findChild<QWidget *>(objectName))
        widget->setEnabled(enabled);
}

void RuleRun::reannounce(QComboBox *combo)
{
    if (combo)
        emit combo->currentIndexChanged(combo->currentIndex());
}

QString readOutText(double value, int decimals, const QString &unit)
{
    return QString::number(value, 'f', decimals) + unit;
}

bool ruleFires(const ChangeRule &rule, const QString &field)
{
    for (const QString &key : rule.triggers) {
        if (field.indexOf(key, 0, Qt::CaseSensitive) >= 0)
            return true;
    }
    return false;
}

const QVector<ChangeRule> &changeRules()
{
    static const QVector<ChangeRule> rules = [] {
        QVector<ChangeRule> all = clockRules() + channelRules() + channelDRules();
        std::stable_sort(all.begin(), all.end(),
                         [](const ChangeRule &a, const ChangeRule &b) { return a.number < b.number; });
        return all;
    }();
    return rules;
}
