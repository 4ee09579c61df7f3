#include <csignal>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A runner in a process group of its own, so that a signal can reach it and its program
// together, as `timeout` sends it.
class GroupProcess : public QProcess
{
protected:
    void setupChildProcess() override { setpgid(0, 0); }
};

} // namespace

// emu-run as a user starts it: a separate program that finds the boards through its own libusb.
class tst_emu_run : public QObject
{
    Q_OBJECT

private slots:
    void programSeesBoards();
    void loadReadsLikeTheConfigurator();
    void exitStatusPassedOn();
    void interruptReachesProgram();
    void stopSignalsCleanUp_data();
    void stopSignalsCleanUp();
    void missingProgram();

private:
    static QProcess *start(const QStringList &arguments);
};

QProcess *tst_emu_run::start(const QStringList &arguments)
{
    auto *runner = new QProcess;
    runner->setProgram(QStringLiteral(EMU_RUN));
    runner->setArguments(arguments);
    runner->start();
    return runner;
}

void tst_emu_run::programSeesBoards()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString loaded = dir.filePath("in.hex"), dumped = dir.filePath("out.hex");
    QFile in(loaded);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(";\nZR7415v2\nReg0\t11\nReg1\tA5 //chip\nReg290\t7F\n");
    in.close();

    std::unique_ptr<QProcess> runner(
        start({"--boards", "2", "--load", loaded, "--dump", dumped, "--", EMU_PROBE, "--read", "1",
               "--write", "290", "66", "--read", "290"}));
    QVERIFY(runner->waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(runner->readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(runner->readAllStandardError());
    // Two boards and no choice: the reads refuse, so only the listing is printed.
    QCOMPARE(runner->exitCode(), 3);
    QVERIFY2(out.contains("device \"2976 1 1 2 \"") && out.contains("device \"2976 1 1 3 \""),
             qPrintable(out));

    runner.reset(start({"--load", loaded, "--dump", dumped, "--", EMU_PROBE, "--read", "1",
                        "--write", "290", "102", "--read", "290"}));
    QVERIFY(runner->waitForFinished(60000));
    const QString single = QString::fromLocal8Bit(runner->readAllStandardOutput());
    QVERIFY2(runner->exitCode() == 0, qPrintable(single + runner->readAllStandardError()));
    QCOMPARE(single, QStringLiteral("device \"2976 1 1 2 \"\n1=165\n290=102\n"));
    QFile out2(dumped);
    QVERIFY(out2.open(QIODevice::ReadOnly));
    const QString dump = QString::fromLatin1(out2.readAll());
    QVERIFY2(dump.startsWith(";ZR7415\nReg0\t11\nReg1\tA5\nReg2\t00\n"), qPrintable(dump.left(60)));
    QVERIFY2(dump.endsWith("Reg289\t00\nReg290\t66\n"), qPrintable(dump.right(40)));
    Q_UNUSED(err);
}

// A preset file is read with the configurator's rules for register lines, so the board starts
// with what the program would load from the same file.
void tst_emu_run::loadReadsLikeTheConfigurator()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString loaded = dir.filePath("in.hex"), dumped = dir.filePath("out.hex");
    QFile in(loaded);
    QVERIFY(in.open(QIODevice::WriteOnly));
    in.write(";ZR7415\n"
             "  Reg3 1FF\n" // leading blanks, a blank between, low 8 bits kept
             "\tReg4\t \t7C //comment\n"
             "reg5\t11\n" // not "Reg": passed over
             "Reg6\n"     // no value: passed over
             "Reg7\t0x2B\n"
             "Reg0x10\t33\n" // "0x" dropped, the number read in decimal
             "Reg0x1A\t44\n" // ... so a hexadecimal one with a letter is none: passed over
             "Reg-1\t45\n"   // neither sign nor letter nor 33 bits make a number
             "Reg1x\t46\n"
             "Reg99999999999\t47\n"
             "Reg8\t99\n"
             "Reg8\t5A//x\n" // no number: 0, replacing the line before
             "Reg9\tA5 //\n"
             "Reg11\t12\r\n"
             "// Channel \"A\" \n"
             "Reg290\t&7F\n");
    in.close();

    std::unique_ptr<QProcess> runner(start({"--load", loaded, "--dump", dumped, "--", "true"}));
    QVERIFY(runner->waitForFinished(60000));
    QVERIFY2(runner->exitCode() == 0, runner->readAllStandardError().constData());
    QFile out(dumped);
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(out.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 292);
    const QMap<int, QString> set{{3, "FF"},  {4, "7C"},  {7, "2B"},  {9, "A5"},
                                 {10, "33"}, {11, "12"}, {290, "7F"}};
    for (int r = 0; r < 291; ++r)
        QCOMPARE(lines[r + 1], QStringLiteral("Reg%1\t%2").arg(r).arg(set.value(r, "00")));
}

void tst_emu_run::exitStatusPassedOn()
{
    std::unique_ptr<QProcess> runner(start({"sh", "-c", "exit 7"}));
    QVERIFY(runner->waitForFinished(60000));
    QCOMPARE(runner->exitCode(), 7);
}

// The runner outlives Ctrl-C to clean up, but the program must still stop on it.
void tst_emu_run::interruptReachesProgram()
{
    std::unique_ptr<QProcess> runner(
        start({"--", "sh", "-c", "kill -INT $$; kill -QUIT $$; exit 0"}));
    QVERIFY(runner->waitForFinished(60000));
    QCOMPARE(runner->exitCode(), 128 + SIGINT);
}

void tst_emu_run::stopSignalsCleanUp_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("toGroup");
    QTest::newRow("SIGTERM to the runner") << int(SIGTERM) << false;
    QTest::newRow("SIGTERM to runner and program, as timeout") << int(SIGTERM) << true;
    QTest::newRow("SIGHUP to the runner") << int(SIGHUP) << false;
    QTest::newRow("SIGHUP to runner and program") << int(SIGHUP) << true;
    QTest::newRow("SIGINT to the runner") << int(SIGINT) << false;
    QTest::newRow("SIGINT to runner and program, as Ctrl-C") << int(SIGINT) << true;
}

// Ended by a stop signal, sent to it alone or to its process group, the runner still ends its
// program, removes the testbed directory and prints the board summary.
void tst_emu_run::stopSignalsCleanUp()
{
    QFETCH(int, signal);
    QFETCH(bool, toGroup);
    GroupProcess runner;
    runner.setProgram(QStringLiteral(EMU_RUN));
    runner.setArguments({"--", "sh", "-c", "echo \"$UMOCKDEV_DIR\"; exec sleep 60"});
    runner.start();
    QVERIFY(runner.waitForStarted(60000));
    while (!runner.canReadLine())
        QVERIFY2(runner.waitForReadyRead(60000), "the program never started");
    const QString testbed = QString::fromLocal8Bit(runner.readLine()).trimmed();
    QVERIFY2(testbed.startsWith("/") && QDir(testbed).exists(), qPrintable(testbed));

    const pid_t pid = pid_t(runner.processId());
    QCOMPARE(kill(toGroup ? -pid : pid, signal), 0);
    QVERIFY(runner.waitForFinished(60000));
    const QByteArray err = runner.readAllStandardError();
    QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
    QCOMPARE(runner.exitCode(), 128 + signal); // the program's end, passed on
    QVERIFY2(err.contains("emu-run: board at 1/2: "), err.constData());
    QVERIFY2(!QDir(testbed).exists(), qPrintable(testbed + " left behind"));
}

void tst_emu_run::missingProgram()
{
    std::unique_ptr<QProcess> runner(start({"--", "/nonexistent/program"}));
    QVERIFY(runner->waitForFinished(60000));
    QCOMPARE(runner->exitCode(), 127);
    QVERIFY(runner->readAllStandardError().contains("cannot start /nonexistent/program"));
}

QTEST_GUILESS_MAIN(tst_emu_run)
#include "tst_emu_run.moc"
