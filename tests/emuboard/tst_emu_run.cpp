#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// emu-run as a user starts it: a separate program that finds the boards through its own libusb.
class tst_emu_run : public QObject
{
    Q_OBJECT

private slots:
    void programSeesBoards();
    void exitStatusPassedOn();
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

    std::unique_ptr<QProcess> runner(start({"--boards", "2", "--load", loaded, "--dump", dumped, "--",
                                            EMU_PROBE, "--read", "1", "--write", "290", "66", "--read", "290"}));
    QVERIFY(runner->waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(runner->readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(runner->readAllStandardError());
    // Two boards and no choice: the reads refuse, so only the listing is printed.
    QCOMPARE(runner->exitCode(), 3);
    QVERIFY2(out.contains("device \"2976 1 1 2 \"") && out.contains("device \"2976 1 1 3 \""), qPrintable(out));

    runner.reset(start({"--load", loaded, "--dump", dumped, "--", EMU_PROBE, "--read", "1", "--write", "290",
                        "102", "--read", "290"}));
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

void tst_emu_run::exitStatusPassedOn()
{
    std::unique_ptr<QProcess> runner(start({"sh", "-c", "exit 7"}));
    QVERIFY(runner->waitForFinished(60000));
    QCOMPARE(runner->exitCode(), 7);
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
