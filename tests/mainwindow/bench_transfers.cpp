// bench_transfers: whole-map transfers of the configurator against an emulated board.
//
//   bench_transfers [REPETITIONS]
//
// Read: F11 with the default settings (one block read) from the action to the last refreshed
// control. Write: F10 after changing every register (one list write of 291 entries, then the
// read-back). Each is split into the job phase (trigger to the job's last progress report
// arriving on the GUI thread) and the refresh phase (from there until the window is idle).
// The floor is the bare USB exchanges the job needs, made with usb_link on the same board:
// the chip check, the block read and, for the write, the list write.

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTranslator>

#include "emuboard.h"
#include "mainclass.h"
#include "messageboxcloser.h"
#include "mapshow.h"
#include "service_block.h"
#include "testfiles.h"
#include "ui_mainclass.h"
#include "usb_link.h"

namespace {

constexpr int Registers = 291;

struct Phases
{
    double job = 0;
    double refresh = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void waitIdle(const MainClass &window)
{
    while (window.jobRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

Phases timeAction(MainClass &window, QAction *action)
{
    QElapsedTimer clock;
    qint64 jobEnd = -1;
    // The job's 100 arrives just before its result; the window sets 100 again only later.
    const QMetaObject::Connection spy =
        QObject::connect(window.progressBar(), &QProgressBar::valueChanged, [&](int value) {
            if (value == 100 && jobEnd < 0)
                jobEnd = clock.nsecsElapsed();
        });
    clock.start();
    action->trigger();
    waitIdle(window);
    const qint64 end = clock.nsecsElapsed();
    QObject::disconnect(spy);
    return {double(jobEnd) / 1e6, double(end - jobEnd) / 1e6};
}

double timeFloor(bool write)
{
    usb_link link;
    std::vector<uchar> values(Registers, 0);
    std::vector<uchar> entries;
    for (int r = 0; r < Registers; ++r) {
        entries.push_back(uchar(r >> 8));
        entries.push_back(uchar(r & 0xFF));
        entries.push_back(uchar(r == 1 ? 0 : r)); // register 1 must not read as the wrong chip
    }
    uchar release = 0;
    QElapsedTimer clock;
    clock.start();
    bool ok = link.readRegister(1, &release); // every job's chip check
    if (write)
        ok = link.writeRegisterList(Registers, entries.data()) && ok;
    ok = link.readBlock(0, Registers, values.data()) && ok; // the read, or the read-back
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!ok)
        std::fprintf(stderr, "bench_transfers: a bare exchange failed\n");
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    if (!translator.load(QStringLiteral(":/Translations/template_en.ts")))
        std::fprintf(stderr, "bench_transfers: no translation\n");
    app.installTranslator(&translator);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    EmuTestbed testbed;
    EmuBoard &board = testbed.addBoard();
    std::vector<uint8_t> chip(Registers);
    for (int r = 0; r < Registers; ++r)
        chip[size_t(r)] = uint8_t((r * 37 + 11) & 0xFF);
    chip[1] = 0x00;  // not the wrong chip
    chip[11] = 0x10; // C-divider at least 4
    board.setRegs(0, chip);

    // The start-up load must succeed: a failure box would wait for a user.
    if (!writeMapFile(QStringLiteral("default.hex"),
                      QVector<uchar>(chip.begin(), chip.begin() + 107)))
        return 1;
    MessageBoxCloser boxes; // a failure must not wait for a user
    MainClass window(nullptr);
    waitIdle(window);
    mapshow *map = window.mapWindows().first();
    const Ui::MainClass *ui = &window.ui();

    std::vector<double> readJob, readRefresh, writeJob, writeRefresh, readFloor, writeFloor;
    for (int i = 0; i < repetitions; ++i) {
        ui->action_ICGUI->setChecked(false);
        const Phases read = timeAction(window, ui->action_ICGUI);
        readJob.push_back(read.job);
        readRefresh.push_back(read.refresh);

        {
            // every register differs from the chip image, so a changes-only write sends all
            QVector<uchar> gui = map->registerImages().copy(RegisterImages::IcImage);
            for (int r = 0; r < Registers; ++r)
                gui[r] = uchar(gui[r] ^ 0x5A);
            gui[1] = 0x00;
            map->storeImages(gui, {RegisterImages::GuiImage});
        }
        const Phases write = timeAction(window, ui->action_GUIIC);
        writeJob.push_back(write.job);
        writeRefresh.push_back(write.refresh);
        readFloor.push_back(timeFloor(false));
        writeFloor.push_back(timeFloor(true));
        board.setRegs(0, chip);
    }

    if (boxes.count() > 0) {
        std::fprintf(stderr, "bench_transfers: failures: %s\n",
                     qPrintable(boxes.texts().join(" | ")));
        return 1;
    }
    const double rj = median(readJob), rr = median(readRefresh), rf = median(readFloor);
    const double wj = median(writeJob), wr = median(writeRefresh), wf = median(writeFloor);
    std::printf("repetitions: %d (medians, ms)\n", repetitions);
    std::printf(
        "F11 read:  job %7.1f  refresh %7.1f  total %7.1f  bare USB %7.1f  job/bare %5.2f\n", rj,
        rr, rj + rr, rf, rj / rf);
    std::printf(
        "F10 write: job %7.1f  refresh %7.1f  total %7.1f  bare USB %7.1f  job/bare %5.2f\n", wj,
        wr, wj + wr, wf, wj / wf);
    return 0;
}
