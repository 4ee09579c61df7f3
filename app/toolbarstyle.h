#ifndef APP_TOOLBARSTYLE_H
#define APP_TOOLBARSTYLE_H

#include <QProxyStyle>

// The main window's style sheet gives its tool bars a gradient background. Fusion (the default
// style on Linux) paints a tool bar from the brush's single colour, which for a gradient is
// black; this style paints such a background with the gradient itself and leaves everything
// else to the platform's style.
class ToolBarGradientStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
};

#endif
