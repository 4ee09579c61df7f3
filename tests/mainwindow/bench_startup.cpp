// bench_startup: what the main window's construction costs beyond building its forms.
//
//   bench_startup [REPETITIONS] [--grab FILE.png]
//
// Each repetition times the forms alone (the eleven pages, the main window's form on a plain
// QMainWindow and the service window) and then the whole MainClass construction (the same
// forms, the binding, the map window and the rest of start-up), in the same process and order.
// Prints the median of each and their ratio. --grab saves a picture of the main window.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTranslator>

#include "docka.h"
#include "dockb.h"
#include "dockc.h"
#include "dockd.h"
#include "dockmain.h"
#include "grallss.h"
#include "grgenserv.h"
#include "grscha.h"
#include "grschb.h"
#include "grschc.h"
#include "grschd.h"
#include "mainclass.h"
#include "service_block.h"
#include "ui_mainclass.h"

namespace {

double formsAlone()
{
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.emplace_back(new dockA);
    windows.emplace_back(new dockB);
    windows.emplace_back(new dockC);
    windows.emplace_back(new dockD);
    windows.emplace_back(new dockMain);
    windows.emplace_back(new GrAllSS);
    windows.emplace_back(new GrGenServ);
    windows.emplace_back(new GrSChA);
    windows.emplace_back(new GrSChB);
    windows.emplace_back(new GrSChC);
    windows.emplace_back(new GrSChD);
    auto main = std::make_unique<QMainWindow>();
    Ui::MainClass form;
    form.setupUi(main.get());
    windows.emplace_back(new service_block(nullptr));
    return double(clock.nsecsElapsed()) / 1e6;
}

double wholeWindow()
{
    QElapsedTimer clock;
    clock.start();
    MainClass window(nullptr);
    // Timed before the event loop runs: the failed default load's box never comes up.
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    const bool loaded = translator.load(QStringLiteral(":/Translations/template_en.ts"));
    app.installTranslator(&translator);

    int repetitions = 7;
    QString grab;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--grab") && i + 1 < args.size())
            grab = args.at(++i);
        else
            repetitions = qMax(1, args.at(i).toInt());
    }

    // No default.hex here: the start-up load fails at once and its result is never shown.
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    formsAlone(); // warm-up: fonts, styles, resources
    wholeWindow();

    std::vector<double> forms, whole;
    for (int i = 0; i < repetitions; ++i) {
        forms.push_back(formsAlone());
        whole.push_back(wholeWindow());
    }
    const double f = median(forms);
    const double w = median(whole);
    std::printf("translation loaded: %s\n", loaded ? "yes" : "no");
    std::printf("repetitions: %d\n", repetitions);
    std::printf("forms alone:      %8.1f ms (median)\n", f);
    std::printf("whole MainClass:  %8.1f ms (median)\n", w);
    std::printf("ratio:            %8.3f (binding and set-up add %.1f %%)\n", w / f,
                (w / f - 1) * 100);

    if (!grab.isEmpty()) {
        QFile::copy(QStringLiteral(ZR_SOURCE_DIR "/tools/default.hex"),
                    QStringLiteral("default.hex"));
        MainClass window(nullptr);
        window.show();
        while (window.jobRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        const bool saved = window.grab().save(grab);
        std::printf("picture %s: %s\n", qPrintable(grab), saved ? "saved" : "NOT saved");
    }
    return 0;
}
