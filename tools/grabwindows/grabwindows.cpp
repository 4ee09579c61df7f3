// Pictures of the configurator for the README: the main window after a chip read, the
// register-map window and the service settings window, each at the size it opens with, as PNG
// files. The whole program runs in this process, in its own font, against an emulated board
// preset from tools/default.hex, as tools/start.sh runs it, with the program's start-up
// settings.
//
//   grab-windows DEFAULT_HEX OUT_DIR

#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTranslator>

#include "emuboard.h"
#include "mainclass.h"
#include "mapshow.h"
#include "service_block.h"
#include "startup.h"
#include "ui_mainclass.h"

namespace {

constexpr int ReadTimeoutMs = 20000;

// Registers of a map file; lines that are no register line are passed over.
std::vector<uint8_t> mapRegisters(const QString &path)
{
    std::vector<uint8_t> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    const QRegularExpression line(QStringLiteral("^Reg(\\d+)\\t([0-9A-Fa-f]{2})"));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QRegularExpressionMatch m = line.match(in.readLine());
        if (!m.hasMatch())
            continue;
        const int address = m.captured(1).toInt();
        if (address >= int(values.size()))
            values.resize(size_t(address) + 1, 0);
        values[size_t(address)] = uint8_t(m.captured(2).toUInt(nullptr, 16));
    }
    return values;
}

bool waitIdle(const MainClass &window)
{
    QElapsedTimer clock;
    clock.start();
    while (window.jobRunning() && clock.elapsed() < ReadTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return !window.jobRunning();
}

bool save(QWidget *window, const QString &path)
{
    window->show();
    QCoreApplication::processEvents();
    // A screen smaller than the window bounds it and scrolls its content: the picture shows
    // the window as it opens on a screen with room, its content whole.
    if (const auto *area =
            window->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (const QWidget *content = area->widget()) {
            window->resize(window->size() + content->minimumSize() - area->size());
            QCoreApplication::processEvents();
        }
    }
    const bool saved = window->grab().save(path, "PNG");
    std::printf("%s: %dx%d%s\n", qPrintable(path), window->width(), window->height(),
                saved ? "" : " (not written)");
    window->hide();
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    prepareApplication();
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: grab-windows DEFAULT_HEX OUT_DIR\n");
        return 2;
    }
    const QString mapFile = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString outDir = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    setUpApplication(app);
    QTranslator translator;
    if (!translator.load(QStringLiteral(":/Translations/template_en.ts")))
        std::fprintf(stderr, "no translation\n");
    app.installTranslator(&translator);

    QTemporaryDir run;
    if (!run.isValid() || !QFile::copy(mapFile, run.filePath(QStringLiteral("default.hex")))
        || !QDir::setCurrent(run.path()) || !QDir().mkpath(outDir)) {
        std::fprintf(stderr, "cannot prepare %s\n", qPrintable(run.path()));
        return 1;
    }
    EmuTestbed testbed;
    EmuBoard &board = testbed.addBoard();
    board.setRegs(0, mapRegisters(mapFile));

    int result = 0;
    {
        MainClass window(nullptr);
        if (!waitIdle(window))
            return 1;
        window.ui().action_ICGUI->trigger();
        if (!waitIdle(window)) {
            std::fprintf(stderr, "the chip read did not end\n");
            return 1;
        }
        const QDir out(outDir);
        const bool saved =
            save(&window, out.filePath(QStringLiteral("mainwindow.png")))
            && save(window.mapWindows().first(), out.filePath(QStringLiteral("regmap.png")))
            && save(window.serviceWindow(), out.filePath(QStringLiteral("service.png")));
        result = saved ? 0 : 1;
    }
    return result;
}
