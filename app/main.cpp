#include <QApplication>
#include <QTranslator>

#include "mainclass.h"
#include "startup.h"

int main(int argc, char *argv[])
{
    prepareApplication();
    QApplication app(argc, argv);
    setUpApplication(app);
    QTranslator translator;
    // Installed whatever the load says: without it every text shows in its source language.
    const bool loaded = translator.load(QStringLiteral(":/Translations/template_en.ts"));
    Q_UNUSED(loaded)
    app.installTranslator(&translator);
    int result = 0;
    {
        MainClass window(nullptr);
        window.show();
        result = app.exec();
    }
    return result;
}
