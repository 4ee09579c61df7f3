/*
 * Resolves, once at binding, the main-window controls that each rule family needs, then gives the
 * rules read-outs and map-image bits. bind fills every family's widget set through one
 * ControlFinder and returns null if the finder reports any name missing. EnableTargets keeps only
 * the widgets it found and later switches them by object name. The context holds references to the
 * main window's maps, so it sees entries added after binding.
 */
#include "rulecontext.h"

#include <QLineEdit>
#include <QWidget>

#include "controlfinder.h"
#include "mapshow.h"
#include "part.h"

void EnableTargets::resolve(ControlFinder &finder, const QStringList &objectNames)
{
    for (const QString &name : objectNames) {
        // A name that is not found is never stored, so a later step naming it makes apply end the
        // program.
        if (QWidget *widget = finder.find<QWidget>(name))
            targets.insert(name, widget);
    }
}

void EnableTargets::apply(const EnableSteps &steps) const
{
    for (const EnableStep &step : steps) {
        QWidget *widget = targets.value(step.objectName);
        if (!widget)
            qFatal("change rules: %s was not resolved when the window was bound",
                   qPrintable(step.objectName));
        widget->setEnabled(step.enabled);
    }
}

RuleContext::RuleContext(const QMap<QString, part *> &outputs,
                         const QMap<QString, mapshow *> &mapWindows)
    : outputs(outputs), mapWindows(mapWindows)
{}

std::unique_ptr<RuleContext> RuleContext::bind(const QWidget &mainWindow,
                                               const QMap<QString, part *> &outputs,
                                               const QMap<QString, mapshow *> &mapWindows,
                                               QStringList *missing)
{
    ControlFinder finder(mainWindow);
    std::unique_ptr<RuleContext> context(new RuleContext(outputs, mapWindows));
    context->clock = resolveClockWidgets(finder);
    for (int channel = 0; channel < ChannelCount; ++channel)
        context->channels[std::size_t(channel)] = resolveChannelWidgets(finder, channel);
    context->channelD = resolveChannelDWidgets(finder);
    // *missing is written even on success, so the caller then gets an empty list.
    if (missing)
        *missing = finder.missing();
    if (!finder.missing().isEmpty())
        return nullptr;
    return context;
}

void RuleContext::setReadOut(const QString &key, const QString &text) const
{
    const part *record = outputs.value(key);
    if (!record)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(record->widget))
        edit->setText(text);
}

uint RuleContext::imageBits(uint firstBit, uint width) const
{
    if (mapWindows.isEmpty())
        return 0;
    // QMap orders by key, so this is the map window whose name sorts first.
    return mapWindows.first()->getBrim(firstBit, width);
}
