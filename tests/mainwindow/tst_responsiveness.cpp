#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <QtTest>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include "boardrecord.h"
#include "boardwindow.h"
#include "clerk.h"
#include "mainclass.h"
#include "service_block.h"
#include "testfiles.h"
#include "ui_mainclass.h"

namespace {

using Clock = std::chrono::steady_clock;

// The goals: an event waits at most 100 ms, a stop ends a job within 500 ms and a close
// ends the program within 1 s. The bounds leave room for a loaded machine (the event delay)
// and for a sanitizer build, far below the five-second time-out a wait for the board costs.
#ifdef ZR_SANITIZED_BUILD
constexpr qint64 Slack = 4;
#else
constexpr qint64 Slack = 1;
#endif
constexpr qint64 EventDelayBoundMs = 250 * Slack;
constexpr qint64 StopBoundMs = 500 * Slack;
constexpr qint64 CloseBoundMs = 1000 * Slack;

// Posts an event to the GUI thread every 10 ms from a thread of its own and records how long
// each waited until the GUI thread handled it.
class EventDelayProbe
{
public:
    EventDelayProbe()
        : poster([this] {
              while (!done) {
                  const Clock::time_point posted = Clock::now();
                  ++sent;
                  QMetaObject::invokeMethod(
                      &target, [this, posted] { handled(posted); }, Qt::QueuedConnection);
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {}
    ~EventDelayProbe() { finish(); }

    // The longest delay in milliseconds, once every posted event has been handled.
    qint64 finish()
    {
        if (poster.joinable()) {
            done = true;
            poster.join();
            QDeadlineTimer limit(60000);
            while (received < sent && !limit.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return longest;
    }

private:
    void handled(Clock::time_point posted)
    {
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - posted);
        longest = std::max<qint64>(longest, waited.count());
        ++received;
    }

    QObject target; // lives on the GUI thread, whatever the windows do
    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    int received = 0;
    qint64 longest = 0;
    std::thread poster;
};

// When the job's thread ended, in milliseconds of `clock`; -1 while it runs. Taken on the job's
// thread, so that the figure leaves out what the GUI thread does with the result.
class JobEnd
{
public:
    JobEnd(clerk *job, QElapsedTimer clock) : at(std::make_shared<std::atomic<qint64>>(-1))
    {
        QObject::connect(
            job, &QThread::finished, job, [at = at, clock] { *at = clock.elapsed(); },
            Qt::DirectConnection);
    }
    qint64 ms() const { return *at; }

private:
    std::shared_ptr<std::atomic<qint64>> at; // shared with the connection, which may outlive us
};

const QString ChipCheck = QStringLiteral("15 03 80 01 00 /5");

} // namespace

// The windows against a board that has gone silent, with the product's five-second transfer
// time-out: nothing the user does on the GUI thread waits for it, a stop ends the job at once
// and closing ends the program at once.
class tst_responsiveness : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void answersDuringSilentRead_data();
    void answersDuringSilentRead();
    void stopEndsSilentJob_data();
    void stopEndsSilentJob();
    void closeDuringSilentRead();
    void longAnsweredListStops_data();
    void longAnsweredListStops();
    void panelTransferHoldsNoJob_data();
    void panelTransferHoldsNoJob();

private:
    void startSilentJob(const char *action);
    template <typename T> T *serviceControl(const char *name) const
    {
        return window->serviceWindow()->findChild<T *>(QString::fromLatin1(name));
    }

    std::unique_ptr<BoardWindow> bench;
    std::vector<EmuBoard *> boards;
    EmuBoard *chosen = nullptr; // the board the search chose: it goes silent
    EmuBoard *other = nullptr;
    MessageBoxCloser *boxes = nullptr;
    TestWindow *window = nullptr;
};

void tst_responsiveness::initTestCase()
{
    bench = std::make_unique<BoardWindow>();
    QVERIFY(bench->isValid());
    QVERIFY(bench->writeDefaults(QVector<uchar>(107, 0x04)));
    EmuBoardOptions second;
    second.address = 3;
    boards = {&bench->addBoard(), &bench->addBoard(second)};
    boxes = &bench->boxes();
}

// One window set serves every case but those that close it: building it is most of a case's
// cost under the sanitizers. Each case starts from the same state all the same.
void tst_responsiveness::init()
{
    for (EmuBoard *board : boards)
        board->setFault(EmuFault::None);
    if (!window) {
        QVERIFY(bench->openWindow());
        window = bench->window();
    }
    window->answer.clear();
    window->openCaptions.clear();
    window->saveCaptions.clear();
    window->ui().action_ICGUI->setChecked(false);
    bench->setFlagControl("flag_ChangesOnly", 1);
    bench->setFlagControl("flag_WriteStyle", 1);
    serviceControl<QPushButton>("search_interface")->click();
    const QString choice = serviceControl<QComboBox>("flag_currentInterface")->currentText();
    QVERIFY(choice == "2976 1 1 2 " || choice == "2976 1 1 3 ");
    chosen = boards[choice == "2976 1 1 2 " ? 0 : 1];
    other = boards[choice == "2976 1 1 2 " ? 1 : 0];
    chosen->setReg(1, 0x02);
    chosen->setReg(9, 0x5C);
    chosen->setFault(EmuFault::Silent);
    boxes->clear();
}

void tst_responsiveness::cleanup()
{
    // What a failed case left running ends here, not in the next case.
    if (window) {
        window->serviceWindow()->stopPanel();
        if (window->jobRunning() && window->worker())
            window->worker()->stopRequested = true;
        QVERIFY(bench->waitIdle(30000));
    }
    chosen = other = nullptr;
}

void tst_responsiveness::cleanupTestCase()
{
    window = nullptr;
    boxes = nullptr;
    boards.clear();
    bench.reset();
}

// The job has sent its first request (the chip check) and waits for the reply.
void tst_responsiveness::startSilentJob(const char *action)
{
    chosen->clearRecord();
    const int requests = chosen->counters().requests;
    window->findChild<QAction *>(QString::fromLatin1(action))->trigger();
    QVERIFY(window->jobRunning());
    QTRY_VERIFY_WITH_TIMEOUT(chosen->counters().requests > requests, 5000);
}

void tst_responsiveness::answersDuringSilentRead_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("search") << "search";
    QTest::newRow("interface choice") << "interface";
    QTest::newRow("board choice") << "board";
    QTest::newRow("panel read") << "read";
    QTest::newRow("panel write") << "write";
}

void tst_responsiveness::answersDuringSilentRead()
{
    QFETCH(QString, step);
    startSilentJob("action_ICGUI");
    auto *registerNumber = serviceControl<QSpinBox>("flag_RegisterNumber");
    registerNumber->setValue(9);
    serviceControl<QSpinBox>("SpinRegisterValue")->setValue(step == "read" ? 0x00 : 0xA5);

    EventDelayProbe probe;
    QElapsedTimer clock;
    clock.start();
    if (step == "search") {
        serviceControl<QPushButton>("search_interface")->click();
    } else if (step == "interface") {
        serviceControl<QComboBox>("flag_interfaceCheck")->setCurrentIndex(1);
        serviceControl<QComboBox>("flag_interfaceCheck")->setCurrentIndex(0); // searches again
    } else if (step == "board") {
        auto *devices = serviceControl<QComboBox>("flag_currentInterface");
        devices->setCurrentIndex(1 - devices->currentIndex());
    } else {
        serviceControl<QPushButton>(step == "read" ? "ButtonReadRegister" : "ButtonWriteRegister")
            ->click();
    }
    const qint64 stepTook = clock.elapsed();
    QTest::qWait(300); // the user goes on working while the job waits
    // Measured while the job waits for the board; the refresh after its end is not.
    const qint64 delay = probe.finish();
    QVERIFY(window->jobRunning());

    // The board answers again and the job is asked to stop; a panel operation follows it.
    chosen->setFault(EmuFault::None);
    window->ui().action_ICGUI->trigger();
    QVERIFY(bench->waitIdle(30000));
    if (step == "read")
        QTRY_COMPARE_WITH_TIMEOUT(serviceControl<QSpinBox>("SpinRegisterValue")->value(), 0x5C,
                                  15000);
    else if (step == "write")
        QTRY_COMPARE_WITH_TIMEOUT(int(chosen->reg(9)), 0xA5, 15000);
    qInfo("%s: the step took %lld ms, the longest event delay was %lld ms", qPrintable(step),
          stepTook, delay);
    QVERIFY2(delay < EventDelayBoundMs,
             qPrintable(QStringLiteral("an event waited %1 ms").arg(delay)));
    QVERIFY(!boxes->texts().contains(QStringLiteral("USB interface error 0")));
}

void tst_responsiveness::stopEndsSilentJob_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<int>("changesOnly");
    QTest::addColumn<int>("writeStyle");
    QTest::addColumn<int>("release"); // register 1 of the board
    QTest::newRow("read, F11 again") << "action_ICGUI"
                                     << "action_ICGUI" << 1 << 1 << 0x02;
    QTest::newRow("read, F10") << "action_ICGUI"
                               << "action_GUIIC" << 1 << 1 << 0x02;
    QTest::newRow("write, F6") << "action_GUIIC"
                               << "action_GUIFILE" << 1 << 1 << 0x02;
    QTest::newRow("write, F11") << "action_GUIIC"
                                << "action_ICGUI" << 1 << 1 << 0x02;
    for (int style = 0; style <= 2; ++style) {
        QTest::addRow("write all, style %d, F10 again", style)
            << "action_GUIIC"
            << "action_GUIIC" << 0 << style << 0x02;
        QTest::addRow("write changes, style %d, wrong chip", style)
            << "action_GUIIC"
            << "action_GUIIC" << 1 << style << 0xA1;
    }
}

// The stop comes while the chip check waits for its reply: the job ends at once and sends
// nothing after it, whatever the check would have said.
void tst_responsiveness::stopEndsSilentJob()
{
    QFETCH(QString, job);
    QFETCH(QString, stop);
    QFETCH(int, changesOnly);
    QFETCH(int, writeStyle);
    QFETCH(int, release);
    bench->setFlagControl("flag_ChangesOnly", changesOnly);
    bench->setFlagControl("flag_WriteStyle", writeStyle);
    chosen->setReg(1, uint8_t(release));
    if (job != "action_ICGUI")
        window->ui().action_ICGUI->setChecked(true); // so that its F11 is a stop, not a start
    startSilentJob(qPrintable(job));
    QPointer<clerk> running = window->worker();
    QVERIFY(running);
    EventDelayProbe probe;
    QElapsedTimer clock;
    clock.start();
    const JobEnd end(running, clock);
    window->findChild<QAction *>(stop)->trigger();
    // Finer steps than QTRY's 50 ms, so that the figure says when the result came.
    QDeadlineTimer limit(30000);
    while (boxes->texts().isEmpty() && !limit.hasExpired())
        QTest::qWait(2);
    const qint64 shown = clock.elapsed();
    const qint64 delay = probe.finish();
    QTRY_VERIFY(!window->jobRunning());
    QTRY_VERIFY(!running);
    qInfo("the job ended %lld ms after the stop, \"Interrupted\" showed after %lld ms, the "
          "longest event delay was %lld ms",
          end.ms(), shown, delay);
    QCOMPARE(boxes->texts(), QStringList{"Interrupted"});
    QVERIFY2(end.ms() >= 0 && end.ms() < StopBoundMs,
             qPrintable(QStringLiteral("the job ended %1 ms after the stop").arg(end.ms())));
    QCOMPARE(recorded(*chosen), QStringList{ChipCheck}); // the job's one request
    QVERIFY(window->saveCaptions.isEmpty());             // F6 only asked for the stop
}

void tst_responsiveness::closeDuringSilentRead()
{
    window->show();
    startSilentJob("action_ICGUI");
    QPointer<clerk> running = window->worker();
    QVERIFY(running);
    EventDelayProbe probe;
    QElapsedTimer clock;
    clock.start();
    const JobEnd end(running, clock);
    QVERIFY(window->close());
    const qint64 closed = clock.elapsed();
    bench->closeWindow(); // what the program does once its event loop has ended
    window = nullptr;
    const qint64 took = clock.elapsed();
    const qint64 delay = probe.finish();
    qInfo("the job ended %lld ms after the close, closed after %lld ms, destroyed after %lld ms, "
          "the longest event delay was %lld ms",
          end.ms(), closed, took, delay);
    // Closing and destroying the windows costs what the machine gives; the board's part is the
    // job's end.
    QVERIFY2(end.ms() >= 0 && end.ms() < CloseBoundMs,
             qPrintable(QStringLiteral("the job ended %1 ms after the close").arg(end.ms())));
    QCOMPARE(boxes->texts(), QStringList());
    QVERIFY(!chosen->claimed());
    QCOMPARE(recorded(*chosen), QStringList{ChipCheck});
}

void tst_responsiveness::longAnsweredListStops_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("stop") << false;
    QTest::newRow("close") << true;
}

// A map file of 100000 register lines keeps the board busy for many seconds with a list that
// it answers: a stop or a close ends the job between two of its packets.
void tst_responsiveness::longAnsweredListStops()
{
    QFETCH(bool, close);
    chosen->setFault(EmuFault::None);
    const QString file = bench->filePath(QStringLiteral("long.hex"));
    QVector<uchar> values(100000);
    for (int i = 0; i < values.size(); ++i)
        values[i] = uchar(i);
    QVERIFY(writeMapFile(file, values));
    window->answer = file;
    window->show();
    chosen->clearRecord();
    window->ui().action_FILEIC->trigger();
    QPointer<clerk> running = window->worker();
    QVERIFY(running);
    // The list is under way: well past the chip check.
    QTRY_VERIFY_WITH_TIMEOUT(chosen->counters().requests > 50, 30000);

    QElapsedTimer clock;
    clock.start();
    const JobEnd end(running, clock);
    int atStop = 0;
    if (close) {
        atStop = chosen->counters().requests;
        QVERIFY(window->close());
        bench->closeWindow();
        window = nullptr;
    } else {
        window->ui().action_FILEIC->trigger();
        atStop = chosen->counters().requests;
        QTRY_VERIFY_WITH_TIMEOUT(!running, 30000);
    }
    const int sent = chosen->counters().requests;
    qInfo("%s: the job ended %lld ms after it, %d requests reached the board after it",
          close ? "close" : "stop", end.ms(), sent - atStop);
    QVERIFY2(end.ms() >= 0 && end.ms() < (close ? CloseBoundMs : StopBoundMs),
             qPrintable(QStringLiteral("the job ended %1 ms after it").arg(end.ms())));
    // At most the request that was on its way when the stop came.
    QVERIFY2(sent <= atStop + 1, qPrintable(QStringLiteral("%1 requests after the stop, at most "
                                                           "1 expected")
                                                .arg(sent - atStop)));
    QVERIFY(!chosen->claimed());
    if (close) {
        QCOMPARE(boxes->texts(), QStringList());
    } else {
        QTRY_COMPARE(boxes->texts(), QStringList{"Interrupted"});
        QVERIFY(window->openCaptions.size() == 1); // the second F9 asked for nothing
    }
}

void tst_responsiveness::panelTransferHoldsNoJob_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("stop") << false;
    QTest::newRow("close") << true;
}

// The service window's Read waits for the silent board when a job starts: the job waits for
// its turn, and a stop or a close ends it at once; a close ends the panel's read too, quietly.
void tst_responsiveness::panelTransferHoldsNoJob()
{
    QFETCH(bool, close);
    window->show();
    chosen->clearRecord();
    const int requests = chosen->counters().requests;
    serviceControl<QSpinBox>("flag_RegisterNumber")->setValue(9);
    serviceControl<QPushButton>("ButtonReadRegister")->click();
    QTRY_COMPARE_WITH_TIMEOUT(chosen->counters().requests, requests + 1, 5000);
    QVERIFY(window->serviceWindow()->panelBusy());
    window->ui().action_ICGUI->trigger();
    QPointer<clerk> running = window->worker();
    QVERIFY(running);
    QTRY_VERIFY(running->isRunning());

    QElapsedTimer clock;
    clock.start();
    const JobEnd end(running, clock);
    if (close) {
        QVERIFY(window->close());
        QVERIFY(!window->serviceWindow()->panelBusy()); // stopped and waited for
        QVERIFY(!running);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        bench->closeWindow();
        window = nullptr;
    } else {
        window->ui().action_ICGUI->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!running, 30000);
    }
    qInfo("%s: the job ended %lld ms after it", close ? "close" : "stop", end.ms());
    QVERIFY2(end.ms() >= 0 && end.ms() < (close ? CloseBoundMs : StopBoundMs),
             qPrintable(QStringLiteral("the job ended %1 ms after it").arg(end.ms())));
    QCOMPARE(recorded(*chosen), QStringList{"15 03 80 09 00 /5"}); // the panel's read alone
    if (close) {
        QCOMPARE(boxes->texts(), QStringList());
        QVERIFY(!chosen->claimed());
    } else {
        QTRY_VERIFY(boxes->texts().contains(QStringLiteral("Interrupted")));
    }
}

QTEST_MAIN(tst_responsiveness)
#include "tst_responsiveness.moc"
