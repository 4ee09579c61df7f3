#ifndef APP_RULECONTEXT_H
#define APP_RULECONTEXT_H

#include <array>
#include <memory>

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include "channelrules.h"

class ControlFinder;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QWidget;
class mapshow;
struct part;

// The widgets that one family's enable steps name, resolved from their object names; applies
// the steps.
class EnableTargets
{
public:
    // Resolves the controls of these object names, for the steps that will name them.
    void resolve(ControlFinder &finder, const QStringList &objectNames);
    // Each step on its control, in order. A step naming a control that was not resolved is a
    // fault of the rule's code and ends the program.
    void apply(const EnableSteps &steps) const;

private:
    QHash<QString, QWidget *> targets;
};

// Main-window widgets of the clock, output type and gain read-out rules (clockbinding.cpp).
struct ClockWidgets
{
    QComboBox *source = nullptr;       // CLK_SOURCE
    QComboBox *outputType = nullptr;   // CLK_OUT_TP
    QComboBox *amplitude = nullptr;    // CLK_AMP
    QComboBox *dcLevel = nullptr;      // CLK_DC
    QWidget *cmosLevel = nullptr;      // CLK_CMOS_LVL
    QSpinBox *divider = nullptr;       // PLL_CDiv
    QWidget *lvdsTerminator = nullptr; // FS_IN_LVDS_R, its switch and its caption
    QWidget *lvdsTerminatorOn = nullptr;
    QWidget *lvdsCaption = nullptr;
    // Output type, gain mode and ADC controls of channels A to C.
    struct Ifa
    {
        QComboBox *output = nullptr;
        QComboBox *gainMode = nullptr;
        QWidget *adcType = nullptr;
        QWidget *adcLevel = nullptr;
    };
    std::array<Ifa, ChannelCount> ifa;
    QComboBox *chdOutputType = nullptr;
    QWidget *chdAdcType = nullptr;
    QWidget *chdAdcLevel = nullptr;
    QWidget *chdBuffer = nullptr;
};
ClockWidgets resolveClockWidgets(ControlFinder &finder);

// Main-window widgets of one channel's rules, A to C (channelbinding.cpp).
struct ChannelWidgets
{
    QCheckBox *autoSelect = nullptr;
    QCheckBox *lnaOn = nullptr;
    QComboBox *gainMode = nullptr;
    QComboBox *outputType = nullptr;
    ChannelNames names; // the object names that the interlocks name in their steps
    EnableTargets enables;
};
ChannelWidgets resolveChannelWidgets(ControlFinder &finder, int channel);

// Main-window widgets of the channel D rules (chdbinding.cpp).
struct ChannelDWidgets
{
    QComboBox *outputType = nullptr;
    EnableTargets enables; // of both gain-control modes
};
ChannelDWidgets resolveChannelDWidgets(ControlFinder &finder);

// What the change rules may touch of the window set: the main-window controls of every rule
// family, resolved once when the main window is bound; the read-outs by field name; the GUI
// image of the first map window. GUI thread. The maps handed in belong to the main window,
// which owns the context, fills them after binding and keeps them as long as the context.
class RuleContext
{
public:
    // Resolves every family's controls among the main window's descendants. Null when any is
    // missing or of another class; *missing then names each.
    static std::unique_ptr<RuleContext> bind(const QWidget &mainWindow,
                                             const QMap<QString, part *> &outputs,
                                             const QMap<QString, mapshow *> &mapWindows,
                                             QStringList *missing);

    // The read-out filed under key gets text; a key that is not filed, or whose control is no
    // line edit, is passed over.
    void setReadOut(const QString &key, const QString &text) const;
    // Bits of the GUI image of the first map window, most significant first (mapshow::getBrim);
    // 0 without a map window.
    uint imageBits(uint firstBit, uint width) const;

    ClockWidgets clock;
    std::array<ChannelWidgets, ChannelCount> channels;
    ChannelDWidgets channelD;

private:
    RuleContext(const QMap<QString, part *> &outputs, const QMap<QString, mapshow *> &mapWindows);

    const QMap<QString, part *> &outputs;
    const QMap<QString, mapshow *> &mapWindows;
};

#endif
