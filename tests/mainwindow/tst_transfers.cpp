#include <memory>
#include <random>

#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolBar>
#include <QTranslator>

#include "boardrecord.h"
#include "imagebytes.h"
#include "boardwindow.h"
#include "clerk.h"
#include "mainclass.h"
#include "mapshow.h"
#include "part.h"
#include "service_block.h"
#include "testfiles.h"
#include "ui_mainclass.h"

namespace {

const QString Map = QStringLiteral("ZR7415v2");
constexpr int Registers = 291;

QVector<uchar> imageOf(const RegisterImages &images, RegisterImages::Image which)
{
    return imageVector(images, which, Registers);
}

QVector<uchar> boardRegisters(const EmuBoard &board)
{
    const std::vector<uint8_t> values = board.regs(0, Registers);
    return QVector<uchar>(values.begin(), values.end());
}

// Registers and values of every write request the board received (single and list writes).
QVector<QPair<int, int>> writtenEntries(const EmuBoard &board)
{
    QVector<QPair<int, int>> written;
    for (const EmuExchange &exchange : board.exchanges()) {
        const std::vector<uint8_t> &r = exchange.request;
        if (r.size() < 5 || (r[2] & 0xC0) != 0)
            continue;
        for (size_t i = 2; i + 2 < r.size(); i += 3)
            written.append({(r[i] << 8) | r[i + 1], r[i + 2]});
    }
    return written;
}

} // namespace

// The configurator end to end against an emulated board on the real libusb: every transfer
// action from the trigger to the refreshed controls.
class tst_transfers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void readRefreshesEveryWindow();
    void writeSendsChangedRegistersThenReadsBack();
    void startupMapWrittenToBoard();
    void saveAndLoadFiles();
    void loadsFillEveryReadOut();
    void fileToChip();
    void failures_data();
    void failures();
    void secondTriggerInterrupts_data();
    void secondTriggerInterrupts();
    void repeatedReading();
    void pauseOfRepeatedReading();
    void repeatedReadingGoesOn_data();
    void repeatedReadingGoesOn();
    void oneJobBehindDialog_data();
    void oneJobBehindDialog();
    void functionKeysInPageWindow();
    void closingStopsRunningJob();

private:
    QMap<QString, QString> readOutTexts() const;

    std::unique_ptr<BoardWindow> bench;
    EmuBoard *board = nullptr;
    MessageBoxCloser *boxes = nullptr;
    TestWindow *window = nullptr;
    mapshow *map = nullptr;
    QVector<uchar> defaults;
    QMap<QString, int> startFlags; // the settings as the window set started with them
};

void tst_transfers::initTestCase()
{
    bench = std::make_unique<BoardWindow>();
    QVERIFY(bench->isValid());
    boxes = &bench->boxes();
    defaults = QVector<uchar>(107, 0);
    defaults[7] = 0x65; // Fx 26000 kHz
    defaults[8] = 0x90;
    defaults[10] = 0x03;
    defaults[11] = 0x04;
    defaults[15] = 0x04;
    defaults[63] = 0x82;
    QVERIFY(bench->writeDefaults(defaults));
}

// A fresh board for every case. The window set is built anew for the cases that start from
// the state right after start-up; the others, which only compare before and after, share one,
// as building it is most of a case's cost under the sanitizers.
void tst_transfers::init()
{
    static const QStringList sharing{"failures",
                                     "secondTriggerInterrupts",
                                     "repeatedReading",
                                     "pauseOfRepeatedReading",
                                     "repeatedReadingGoesOn",
                                     "oneJobBehindDialog",
                                     "closingStopsRunningJob"};
    board = &bench->addBoard();
    const bool shared = sharing.contains(QString::fromLatin1(QTest::currentTestFunction()));
    if (window && shared) {
        for (auto it = startFlags.cbegin(); it != startFlags.cend(); ++it)
            bench->setFlagControl(qPrintable(QStringLiteral("flag_") + it.key()), it.value());
        window->ui().action_ICGUI->setChecked(false);
        window->answer.clear();
        window->whileOpen = nullptr;
        window->openCaptions.clear();
        window->saveCaptions.clear();
        boxes->clear();
        return;
    }
    window = nullptr;
    bench->closeWindow();
    boxes->clear();
    // a vanished board must not hold a test for five seconds per transfer
    QVERIFY(bench->openWindow(500));
    window = bench->window();
    map = window->mapWindows().value(Map);
    QVERIFY(map);
    QCOMPARE(boxes->texts(), QStringList());
    startFlags.clear();
    for (const char *key : {"ReadStyle", "WriteStyle", "ChangesOnly", "InteractiveRefresh",
                            "RepeatRead", "AutoPause"})
        startFlags.insert(QString::fromLatin1(key),
                          window->serviceWindow()->flag(QString::fromLatin1(key)));
}

void tst_transfers::cleanup()
{
    if (window) {
        if (window->jobRunning() && window->worker())
            window->worker()->stopRequested = true; // what a failed case left running
        QVERIFY(bench->waitIdle());
    }
    board = nullptr;
    bench->removeBoards();
}

void tst_transfers::cleanupTestCase()
{
    window = nullptr;
    map = nullptr;
    boxes = nullptr;
    board = nullptr;
    bench.reset();
}

void tst_transfers::readRefreshesEveryWindow()
{
    std::mt19937 random(7415);
    QVector<uchar> chip(Registers);
    for (uchar &value : chip)
        value = uchar(random() & 0xFF);
    chip[1] &= 0xF8;  // release 0, not the wrong chip
    chip[11] |= 0x04; // the C-divider's minimum is 4
    board->setRegs(0, std::vector<uint8_t>(chip.begin(), chip.end()));

    const Ui::MainClass *ui = &window->ui();
    ui->action_ICGUI->trigger();
    QVERIFY(ui->action_ICGUI->isChecked());
    QVERIFY(window->jobRunning());
    QVERIFY(ui->toolBar_RegWindow->actions().last()->isVisible());
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());

    QCOMPARE(imageOf(map->registerImages(), RegisterImages::IcImage), chip);
    QCOMPARE(imageOf(map->registerImages(), RegisterImages::GuiImage), chip);
    // Every bound input control of every window shows the chip's field value.
    int checked = 0;
    for (const part *record : qAsConst(map->fieldsByName())) {
        const uint value = map->registerImages().field(RegisterImages::IcImage, *record);
        const uint shown = record->inverted ? (value == 0 ? 1u : 0u) : value;
        QWidget *w = record->widget;
        const QString name = w->objectName();
        if (auto *spin = qobject_cast<QSpinBox *>(w))
            QVERIFY2(uint(spin->value()) == shown, qPrintable(name));
        else if (auto *check = qobject_cast<QCheckBox *>(w))
            QVERIFY2(check->isChecked() == (shown != 0), qPrintable(name));
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            QVERIFY2(combo->currentIndex() == (shown < uint(combo->count()) ? int(shown) : -1),
                     qPrintable(name));
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            QVERIFY2(edit->text() == QString::number(shown), qPrintable(name));
        else
            continue;
        ++checked;
    }
    QVERIFY(checked > 500);
    QCOMPARE(window->progressBar()->value(), 100);
    QVERIFY(!ui->toolBar_RegWindow->actions().last()->isVisible());
    QVERIFY(!ui->action_ICGUI->isChecked()); // no repeated reading
    QCOMPARE(window->windowTitle(), QStringLiteral("ZR7415(v2/v3) KP 1.0.3"));
}

void tst_transfers::writeSendsChangedRegistersThenReadsBack()
{
    const Ui::MainClass *ui = &window->ui();
    board->setReg(11, 4); // a C-divider below 4 would be raised by its spin box
    ui->action_ICGUI->trigger();
    QVERIFY(bench->waitIdle());
    QCOMPARE(imageOf(map->registerImages(), RegisterImages::GuiImage), boardRegisters(*board));

    // Edits on the main window and on a page; meanwhile the board changes behind the GUI.
    ui->ZR_Fx_ZR7415v2_56_16->setValue(0x1234);
    auto *aok =
        window->pages().value("dockB")->findChild<QCheckBox *>("ZR_ChB_EXE_AOK_CFG_ZR7415v2_301_1");
    QVERIFY(aok);
    aok->setChecked(!aok->isChecked());
    const uchar reg37 = map->registerImages().byte(RegisterImages::GuiImage, 37);
    board->setReg(50, 0x5A);
    board->clearRecord();
    const int claimsBefore = board->counters().claims;

    ui->action_GUIIC->trigger();
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());
    const QVector<QPair<int, int>> expected{{7, 0x12}, {8, 0x34}, {37, reg37}};
    QCOMPARE(writtenEntries(*board), expected);
    // chip check, one list write, one block read back
    QCOMPARE(board->counters().claims - claimsBefore, 3);
    QCOMPARE(int(board->reg(50)), 0x5A);
    QCOMPARE(int(map->registerImages().byte(RegisterImages::GuiImage, 50)), 0x5A);
    QCOMPARE(imageOf(map->registerImages(), RegisterImages::IcImage), boardRegisters(*board));
    // handled as a chip read: status displays show the chip again
    QCOMPARE(ui->ZR_ID_ZR7415v2_0_13->text(),
             QString::number((board->reg(0) << 5) | (board->reg(1) >> 3)));
}

void tst_transfers::startupMapWrittenToBoard()
{
    // After the start-up load the chip image is empty, so every non-zero register is a change.
    QCOMPARE(int(map->registerImages().byte(RegisterImages::GuiImage, 7)), 0x65);
    QCOMPARE(window->ui().ZR_ID_ZR7415v2_0_13->text(), QStringLiteral("n/a"));
    board->clearRecord();
    window->ui().action_GUIIC->trigger();
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());
    QVector<QPair<int, int>> expected;
    for (int r = 0; r < defaults.size(); ++r)
        if (defaults.at(r) != 0)
            expected.append({r, defaults.at(r)});
    QCOMPARE(writtenEntries(*board), expected);
    for (int r = 0; r < defaults.size(); ++r)
        QCOMPARE(int(board->reg(r)), int(defaults.at(r)));
}

void tst_transfers::saveAndLoadFiles()
{
    bench->setFlagControl("flag_ChangesOnly", 0);
    const Ui::MainClass *ui = &window->ui();
    ui->ZR_Fx_ZR7415v2_56_16->setValue(12345);
    const QString saved = bench->filePath("maps/saved.hex");
    QVERIFY(QDir(bench->path()).mkpath("maps"));
    window->answer = saved;
    const QString title = window->windowTitle();
    ui->action_GUIFILE->trigger();
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());
    QCOMPARE(window->saveCaptions, QStringList{"Save .hex"});
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->lastDir(), bench->filePath("maps") + "/");

    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 108);
    QCOMPARE(lines.at(0), QStringLiteral(";ZR7415"));
    QCOMPARE(lines.at(8), QStringLiteral("Reg7\t30"));
    QCOMPARE(lines.at(9), QStringLiteral("Reg8\t39"));
    for (int r = 0; r < 107; ++r) {
        const QString value = QStringLiteral("%1")
                                  .arg(map->registerImages().byte(RegisterImages::GuiImage, r), 2,
                                       16, QLatin1Char('0'))
                                  .toUpper();
        QCOMPARE(lines.at(r + 1), "Reg" + QString::number(r) + "\t" + value);
    }

    ui->ZR_Fx_ZR7415v2_56_16->setValue(1);
    window->answer = saved;
    ui->action_FILEGUI->trigger();
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());
    QCOMPARE(window->openCaptions, QStringList{"Open .hex"});
    QCOMPARE(ui->ZR_Fx_ZR7415v2_56_16->value(), 12345);
    QCOMPARE(int(map->registerImages().byte(RegisterImages::CfgImage, 7)), 0x30);
    QCOMPARE(window->windowTitle(), "ZR7415(v2/v3) KP 1.0.3" + saved);
    QCOMPARE(ui->ZR_ID_ZR7415v2_0_13->text(), QStringLiteral("n/a"));
}

QMap<QString, QString> tst_transfers::readOutTexts() const
{
    QMap<QString, QString> texts;
    for (auto it = window->outputs().cbegin(); it != window->outputs().cend(); ++it) {
        const auto *edit = qobject_cast<QLineEdit *>(it.value()->widget);
        if (edit && edit->objectName().contains(QLatin1String("_Expression")))
            texts.insert(edit->objectName(), edit->text());
    }
    return texts;
}

// A load shows in every read-out what a chip read of the same registers shows, not only in
// those whose control the file changed; the read-outs no rule writes stay empty.
void tst_transfers::loadsFillEveryReadOut()
{
    const Ui::MainClass *ui = &window->ui();
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            // the F7 load of a map whose values differ from those the controls hold
            QVector<uchar> values(107);
            for (int r = 0; r < values.size(); ++r)
                values[r] = uchar(r * 37 + 11);
            values[1] &= 0xF8;
            QVERIFY(writeMapFile(bench->filePath("other.hex"), values));
            window->answer = bench->filePath("other.hex");
            ui->action_FILEGUI->trigger();
            QVERIFY(bench->waitIdle());
            QCOMPARE(boxes->texts(), QStringList());
        }
        const QMap<QString, QString> loaded = readOutTexts();
        QCOMPARE(ui->ZR_ID_ZR7415v2_0_13->text(), QStringLiteral("n/a"));
        const QVector<uchar> gui =
            imageVector(map->registerImages(), RegisterImages::GuiImage, Registers);
        board->setRegs(0, std::vector<uint8_t>(gui.cbegin(), gui.cend()));
        ui->action_ICGUI->trigger();
        QVERIFY(bench->waitIdle());
        QCOMPARE(boxes->texts(), QStringList());
        const QMap<QString, QString> read = readOutTexts();
        QCOMPARE(read.size(), loaded.size());
        int filled = 0;
        for (auto it = read.cbegin(); it != read.cend(); ++it) {
            QVERIFY2(loaded.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1: \"%2\" after the load, \"%3\" after the read")
                                    .arg(it.key(), loaded.value(it.key()), it.value())));
            filled += it.value().isEmpty() ? 0 : 1;
        }
        // no rule writes LPF_OscRef, MIX_CC_regs and PLL_DSM_F of channels B and C, nor nine
        // of channel D (DSM_F_regs, DSM_N_regs, the two AGC_ADC_OUT, three MIX_*_CC, SAS_LB,
        // SAS_UB)
        QCOMPARE(filled, read.size() - 15);
        QCOMPARE(read.value("ChB_LPF_OscRef_ZR7415v2_Expression"), QString());
        QCOMPARE(read.value("ChD_DSM_N_regs_ZR7415v2_Expression"), QString());
    }
}

void tst_transfers::fileToChip()
{
    QVector<uchar> values(20);
    for (int i = 0; i < values.size(); ++i)
        values[i] = uchar(0x11 * (i % 15) + 2);
    values[1] = 0x00;
    const QString path = bench->filePath("chip.hex");
    QVERIFY(writeMapFile(path, values, 30));
    window->answer = path;
    const QByteArray gui =
        imageBytes(map->registerImages(), RegisterImages::GuiImage).left(Registers);
    window->ui().action_FILEIC->trigger();
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(int(board->reg(30 + i)), int(values.at(i)));
    QCOMPARE(window->windowTitle(), "ZR7415(v2/v3) KP 1.0.3" + path);
    // no control changes after writing a file to the chip
    QCOMPARE(imageBytes(map->registerImages(), RegisterImages::GuiImage).left(Registers), gui);
}

void tst_transfers::failures_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("text");
    QTest::newRow("read, no board") << "action_ICGUI"
                                    << "unplug"
                                    << "Interface error 5 ";
    QTest::newRow("changes-only write, no board") << "action_GUIIC"
                                                  << "unplug"
                                                  << "Refresh device list";
    QTest::newRow("read, wrong chip") << "action_ICGUI"
                                      << "release 1"
                                      << "Incorrect chip";
    QTest::newRow("write, wrong chip") << "action_GUIIC"
                                       << "release 1"
                                       << "Incorrect chip";
}

void tst_transfers::failures()
{
    QFETCH(QString, action);
    QFETCH(QString, setup);
    QFETCH(QString, text);
    if (setup == "unplug")
        bench->testbed().unplug(*board);
    else
        board->setReg(1, 0x01);
    const QByteArray gui =
        imageBytes(map->registerImages(), RegisterImages::GuiImage).left(Registers);
    auto *trigger = window->findChild<QAction *>(action);
    QVERIFY(trigger);
    // The read's click checks the action; before a write it is left checked from an earlier click.
    window->ui().action_ICGUI->setChecked(trigger != window->ui().action_ICGUI);
    trigger->trigger();
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList{text});
    QVERIFY(!window->ui().action_ICGUI->isChecked());
    QVERIFY(!window->ui().toolBar_RegWindow->actions().last()->isVisible());
    QCOMPARE(imageBytes(map->registerImages(), RegisterImages::GuiImage).left(Registers), gui);

    // idle again: the next job starts
    boxes->clear();
    window->ui().action_load_default->trigger();
    QVERIFY(window->jobRunning());
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());
}

void tst_transfers::secondTriggerInterrupts_data()
{
    QTest::addColumn<QString>("second");
    QTest::newRow("F11 again") << "action_ICGUI";
    QTest::newRow("another action") << "action_GUIIC";
    QTest::newRow("default load") << "action_load_default";
    QTest::newRow("chip to file") << "on_Button_ICFILE_clicked";
}

void tst_transfers::secondTriggerInterrupts()
{
    QFETCH(QString, second);
    // register by register: a poll before every register
    bench->setFlagControl("flag_ReadStyle", 0);
    const QByteArray ic =
        imageBytes(map->registerImages(), RegisterImages::IcImage).left(Registers);
    board->setReg(100, 0x77);
    window->ui().action_ICGUI->trigger();
    QVERIFY(window->jobRunning());
    QPointer<clerk> job = window->worker();
    QVERIFY(job);
    const QString title = window->windowTitle();
    window->answer = bench->filePath("unasked.hex");
    for (int press = 0; press < 2; ++press) {
        if (second.startsWith("on_")) // a slot that no control reaches
            QVERIFY(QMetaObject::invokeMethod(window, qPrintable(second)));
        else
            window->findChild<QAction *>(second)->trigger();
    }
    QCOMPARE(window->worker(), job.data()); // nothing new started
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->saveCaptions, QStringList()); // no dialog for a stop
    QVERIFY(!QFileInfo::exists(window->answer));
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList{"Interrupted"});
    QCOMPARE(imageBytes(map->registerImages(), RegisterImages::IcImage).left(Registers), ic);
    QVERIFY(!window->ui().action_ICGUI->isChecked());
    QTRY_VERIFY(!job); // the job deleted itself
}

void tst_transfers::repeatedReading()
{
    bench->setFlagControl("flag_RepeatRead", 1);
    bench->setFlagControl("flag_AutoPause", 0);
    int reads = 0;
    QObject scope; // the connection goes with the case's locals; the window may stay
    connect(window->progressBar(), &QProgressBar::valueChanged, &scope, [&reads](int value) {
        if (value == 75)
            ++reads;
    });
    window->ui().action_ICGUI->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(reads >= 3, 20000);
    QVERIFY(window->ui().action_ICGUI->isChecked());

    // The user unchecks the action: the cycle ends, the job under way, if any, is stopped.
    window->ui().action_ICGUI->trigger();
    QVERIFY(!window->ui().action_ICGUI->isChecked());
    QVERIFY(bench->waitIdle());
    const int claims = board->counters().claims;
    const int done = reads;
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QVERIFY(!window->jobRunning());
    QCOMPARE(reads, done);
    QCOMPARE(board->counters().claims, claims);
    // "Interrupted" when the uncheck found a read under way rather than the pause between two
    QVERIFY2(boxes->texts().isEmpty() || boxes->texts() == QStringList{"Interrupted"},
             qPrintable(boxes->texts().join(", ")));
}

void tst_transfers::pauseOfRepeatedReading()
{
    bench->setFlagControl("flag_RepeatRead", 1);
    bench->setFlagControl("flag_AutoPause", 1);
    window->ui().action_ICGUI->trigger();
    QVERIFY(bench->waitIdle());
    QVERIFY(window->repeatPending());
    // A job the user starts meanwhile holds the pending read, so nothing breaks into it.
    QElapsedTimer clock;
    qint64 finished = -1;
    qint64 started = -1;
    QObject scope; // the connection goes with the case's locals; the window may stay
    connect(window->progressBar(), &QProgressBar::valueChanged, &scope, [&](int value) {
        if (value == 100 && finished < 0)
            finished = clock.elapsed(); // the job's own last report, just before its result
        else if (value == 0 && finished >= 0 && started < 0)
            started = clock.elapsed();
    });
    clock.start();
    window->ui().action_GUIIC->trigger();
    QVERIFY(window->jobRunning());
    QVERIFY(!window->repeatPending());
    QVERIFY(bench->waitIdle());
    // the write read back, so it counts as a read: the next round waits for the pause
    QVERIFY(window->repeatPending());
    QTRY_VERIFY_WITH_TIMEOUT(started >= 0, 5000);
    // a coarse timer may fire up to 5 % early
    QVERIFY2(started - finished >= 950, qPrintable(QString::number(started - finished)));
    QVERIFY(bench->waitIdle());
    // Unchecking during the pause: the timer fires and starts nothing.
    QVERIFY(window->repeatPending());
    window->ui().action_ICGUI->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!window->repeatPending(), 5000);
    QVERIFY(!window->jobRunning());
    QCOMPARE(boxes->texts(), QStringList());
}

void tst_transfers::repeatedReadingGoesOn_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file"); // the dialog's answer; empty: cancelled, or no dialog
    QTest::newRow("F5") << "action_load_default" << QString();
    QTest::newRow("F6 chosen") << "action_GUIFILE"
                               << "saved.hex";
    QTest::newRow("F6 cancelled") << "action_GUIFILE" << QString();
    QTest::newRow("F7 chosen") << "action_FILEGUI"
                               << "chip.hex";
    QTest::newRow("F7 cancelled") << "action_FILEGUI" << QString();
    QTest::newRow("F9 chosen") << "action_FILEIC"
                               << "chip.hex";
    QTest::newRow("F9 cancelled") << "action_FILEIC" << QString();
    QTest::newRow("F10 with read-back") << "action_GUIIC" << QString();
}

// Repeated reading on: whatever the user does meanwhile, with or without a dialog, the cycle
// goes on after a pause with one read, and ends when the user unchecks F11.
void tst_transfers::repeatedReadingGoesOn()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    QAction *const read = window->ui().action_ICGUI;
    QAction *const press = window->findChild<QAction *>(action);
    QVERIFY(press);
    QVector<uchar> values(107);
    for (int r = 0; r < values.size(); ++r)
        values[r] = uchar(r * 5 + 1);
    values[1] = 0x00; // the chip check finds the right chip
    if (!file.isEmpty()) {
        const QString path = bench->filePath(file);
        QFile::remove(path);
        if (action != "action_GUIFILE")
            QVERIFY(writeMapFile(path, values));
        window->answer = path;
    }

    // What one chip read sends.
    board->clearRecord();
    read->trigger();
    QVERIFY(bench->waitIdle());
    const QStringList oneRead = recorded(*board);
    QVERIFY(!oneRead.isEmpty());

    bench->setFlagControl("flag_RepeatRead", 1);
    bench->setFlagControl("flag_AutoPause", 1);
    read->trigger();
    QVERIFY(read->isChecked());
    QVERIFY(bench->waitIdle());
    QVERIFY(window->repeatPending());

    // A dialog stays open past the pause, and nothing starts behind it.
    bool jobBehindDialog = false;
    window->whileOpen = [&] {
        QVERIFY(QTest::qWaitFor([this] { return !window->repeatPending(); }, 10000));
        jobBehindDialog = window->jobRunning();
    };
    QElapsedTimer sinceEnd;
    QObject scope; // the connections go with the case's locals; the window may stay
    connect(window->progressBar(), &QProgressBar::valueChanged, &scope, [&](int value) {
        if (value == 100)
            sinceEnd.start(); // the job's own last report, just before its result
    });
    press->trigger();
    window->whileOpen = nullptr;
    QVERIFY(!jobBehindDialog);
    if (!window->jobRunning())
        sinceEnd.start(); // no job: the pause starts as the dialog closes
    QVERIFY(bench->waitIdle());
    QVERIFY(sinceEnd.isValid());
    QCOMPARE(boxes->texts(), QStringList());
    QVERIFY(read->isChecked());
    QVERIFY(window->repeatPending());
    const int sentBefore = recorded(*board).size();

    // One read after the pause.
    qint64 waited = -1;
    connect(window->progressBar(), &QProgressBar::valueChanged, &scope, [&](int value) {
        if (value == 0 && waited < 0)
            waited = sinceEnd.elapsed();
    });
    // a read may start and end between two looks at the window
    QTRY_VERIFY_WITH_TIMEOUT(waited >= 0, 10000);
    // a coarse timer may fire up to 5 % early, and the clock counts whole milliseconds
    QVERIFY2(waited >= 900, qPrintable(QString::number(waited)));
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());
    QCOMPARE(recorded(*board).mid(sentBefore), oneRead);
    QVERIFY(read->isChecked());
    QVERIFY(window->repeatPending());

    // Unchecked during the pause: the timer fires and nothing more is sent.
    const int sent = recorded(*board).size();
    read->trigger();
    QVERIFY(!read->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(!window->repeatPending(), 10000);
    QCoreApplication::processEvents();
    QVERIFY(!window->jobRunning());
    QCOMPARE(recorded(*board).size(), sent);
}

void tst_transfers::oneJobBehindDialog_data()
{
    QTest::addColumn<QString>("slot");   // an action, or a slot that no control reaches
    QTest::addColumn<QString>("file");   // the dialog's answer
    QTest::addColumn<bool>("saves");     // the dialog names a file to write
    QTest::addColumn<QString>("behind"); // what starts while the dialog is open; empty: the
                                         // pending repeated read, once its pause is over
    QTest::addColumn<bool>("stop");      // the slot again while its job runs
    QTest::newRow("F9") << "action_FILEIC"
                        << "chip.hex" << false << QString() << false;
    QTest::newRow("F9 stopped") << "action_FILEIC"
                                << "chip.hex" << false << QString() << true;
    QTest::newRow("F7") << "action_FILEGUI"
                        << "chip.hex" << false << QString() << false;
    QTest::newRow("F6") << "action_GUIFILE"
                        << "saved.hex" << true << QString() << false;
    QTest::newRow("chip to file") << "on_Button_ICFILE_clicked"
                                  << "read.hex" << true << QString() << false;
    QTest::newRow("F5 during F9's dialog") << "action_FILEIC"
                                           << "chip.hex" << false << "action_load_default" << false;
}

// Whatever starts while a file dialog is open, the board serves one job: a pending repeated
// read waits for the dialog and its job, and a job that did start keeps the board alone.
void tst_transfers::oneJobBehindDialog()
{
    QFETCH(QString, slot);
    QFETCH(QString, file);
    QFETCH(bool, saves);
    QFETCH(QString, behind);
    QFETCH(bool, stop);
    const QString path = bench->filePath(file);
    QVector<uchar> values(107);
    for (int r = 0; r < values.size(); ++r)
        values[r] = uchar(r * 7 + 3);
    values[1] = 0x00; // the next chip check finds the right chip
    const auto prepareFile = [&] {
        if (saves)
            QFile::remove(path); // no box asks to replace it
        else
            QVERIFY(writeMapFile(path, values));
    };
    const auto press = [this](const QString &name) {
        if (name.startsWith("on_"))
            QVERIFY(QMetaObject::invokeMethod(window, qPrintable(name)));
        else
            window->findChild<QAction *>(name)->trigger();
    };
    const QProgressBar *bar = window->progressBar();
    QAction *barEntry = window->ui().toolBar_RegWindow->actions().last();

    // What the job that is to run sends alone.
    prepareFile();
    window->answer = path;
    board->clearRecord();
    press(behind.isEmpty() ? slot : behind);
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());
    const QStringList alone = recorded(*board);

    bench->setFlagControl("flag_RepeatRead", 1);
    bench->setFlagControl("flag_AutoPause", 1);
    window->ui().action_ICGUI->trigger();
    QVERIFY(bench->waitIdle());
    QVERIFY(window->repeatPending());
    // register by register: a read behind the dialog would send for seconds
    bench->setFlagControl("flag_ReadStyle", 0);
    prepareFile();
    board->clearRecord();
    bool jobAtDialog = false;
    window->whileOpen = [&] {
        if (behind.isEmpty())
            (void)QTest::qWaitFor([this] { return !window->repeatPending(); }, 5000);
        else
            window->findChild<QAction *>(behind)->trigger();
        jobAtDialog = window->jobRunning();
    };
    press(slot);
    window->whileOpen = nullptr;
    QVERIFY(window->jobRunning());
    if (stop)
        press(slot);
    QVERIFY(bench->waitIdle());
    QVERIFY(!barEntry->isVisible());
    // nothing is sent once the bar has gone: an absence, so a fixed look
    const int sent = recorded(*board).size();
    QTest::qWait(500);
    const QStringList record = recorded(*board);
    const QString counts = QString("%1 requests, %2 after the bar went, %3 alone")
                               .arg(record.size())
                               .arg(record.size() - sent)
                               .arg(alone.size());
    QVERIFY2(record.size() == sent, qPrintable(counts));
    if (stop) {
        QVERIFY2(alone.mid(0, record.size()) == record, qPrintable(counts));
        QVERIFY2(boxes->texts().isEmpty() || boxes->texts() == QStringList{"Interrupted"},
                 qPrintable(boxes->texts().join(", ")));
    } else {
        QVERIFY2(record == alone, qPrintable(counts));
        QCOMPARE(boxes->texts(), QStringList());
        QCOMPARE(bar->value(), 100); // the end of the job that sent, not of another
    }
    if (!behind.isEmpty()) // the dialog's choice was dropped
        QCOMPARE(window->windowTitle(), QStringLiteral("ZR7415(v2/v3) KP 1.0.3"));
    QCOMPARE(jobAtDialog, !behind.isEmpty());
    // the reading goes on after a pause, unless a stopped job ended it
    QCOMPARE(window->repeatPending(), !stop);
    QCOMPARE(window->ui().action_ICGUI->isChecked(), !stop);
    window->ui().action_ICGUI->setChecked(false);
}

void tst_transfers::functionKeysInPageWindow()
{
    QWidget *dock = window->pages().value("dockA");
    dock->show();
    QVERIFY(QTest::qWaitForWindowExposed(dock));
    board->clearRecord();
    QTest::keyClick(dock, Qt::Key_F10);
    QVERIFY(window->jobRunning());
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());
    QVERIFY(!writtenEntries(*board).isEmpty());

    // auto-repeated presses only ask the running job to stop
    QTest::keyClick(dock, Qt::Key_F10);
    QVERIFY(window->jobRunning());
    QPointer<clerk> job = window->worker();
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(dock, &repeat);
    QCOMPARE(window->worker(), job.data());
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList{"Interrupted"});

    // F11 there does not toggle the action, so it starts no read
    boxes->clear();
    QTest::keyClick(dock, Qt::Key_F11);
    QVERIFY(!window->jobRunning());
    window->ui().action_ICGUI->setChecked(true);
    QTest::keyClick(window->serviceWindow(), Qt::Key_F11);
    QVERIFY(window->jobRunning());
    QVERIFY(bench->waitIdle());
    QCOMPARE(boxes->texts(), QStringList());
}

void tst_transfers::closingStopsRunningJob()
{
    bench->setFlagControl("flag_ReadStyle", 0);
    window->show();
    window->ui().action_ICGUI->trigger();
    QPointer<clerk> job = window->worker();
    QVERIFY(job);
    QVERIFY(window->close());
    // stopped and waited for before the windows went; its result shows no box
    QVERIFY(!job);
    QVERIFY(!window->jobRunning());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(boxes->texts(), QStringList());
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    if (!translator.load(QStringLiteral(":/Translations/template_en.ts")))
        qWarning("no translation");
    app.installTranslator(&translator);
    tst_transfers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_transfers.moc"
