/*
 * Sets the toolkit's high-DPI attributes, which must be set before the application object exists,
 * then gives the application its style, font and wheel guard.
 */
#include "startup.h"

#include <QApplication>

#include "programfont.h"
#include "toolbarstyle.h"
#include "wheelguard.h"

void prepareApplication()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void setUpApplication(QApplication &app)
{
    app.setStyle(new ToolBarGradientStyle);
    setProgramFont(app);
    guardWheel(app);
}
