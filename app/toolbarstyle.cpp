/*
 * Paints a tool bar whose window brush is a gradient by filling its rectangle with that brush, and
 * hands every other element, and tool bars with a plain brush, to the base style.
 */
#include "toolbarstyle.h"

#include <QPainter>
#include <QStyleOption>

namespace {

bool fillsWithGradient(const QStyleOption *option, QPainter *painter)
{
    // With no option or no gradient nothing is painted here, so the base style draws the tool bar
    // as usual.
    if (!option || !option->palette.window().gradient())
        return false;
    painter->fillRect(option->rect, option->palette.window());
    return true;
}

} // namespace

void ToolBarGradientStyle::drawControl(ControlElement element, const QStyleOption *option,
                                       QPainter *painter, const QWidget *widget) const
{
    if (element == CE_ToolBar && fillsWithGradient(option, painter))
        return;
    QProxyStyle::drawControl(element, option, painter, widget);
}

void ToolBarGradientStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                         QPainter *painter, const QWidget *widget) const
{
    if (element == PE_PanelToolBar && fillsWithGradient(option, painter))
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
