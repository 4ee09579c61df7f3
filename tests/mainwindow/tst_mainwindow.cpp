/*
 * Tests the main window set, built offscreen. It checks which page windows and register maps
 * construction files, how controls named after register fields are bound and given tool tips, and
 * how a control's change is stored into the map's GUI image and held to the field's range. It also
 * checks how keys, lamps, actions and file dialogs drive windows and jobs. Each test runs in a
 * fresh temporary working directory, so no default.hex is found unless the test writes one. The
 * inspecting tests share one window built on first use; tests that need the state right after
 * construction, or change it, build their own. One MessageBoxCloser, made before the first test,
 * answers and records every box, and helper classes hook the application's event filter and
 * message handler to act while a form is being built.
 */
#include <climits>
#include <memory>

#include <QtTest>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTranslator>
#include <QWidgetAction>

#include "imagebytes.h"
#include "changerules.h"
#include "clerk.h"
#include "mainclass.h"
#include "mapshow.h"
#include "messageboxcloser.h"
#include "part.h"
#include "rulecontext.h"
#include "service_block.h"
#include "testfiles.h"
#include "testwindow.h"
#include "ui_mainclass.h"

namespace {

// The main window's title after start-up; a file load appends the chosen path to it, as
// fileLoadPathAndTitle checks.
const QString Title = QStringLiteral("ZR7415(v2/v3) KP 1.0.3");
// The one register map the program's forms name; it keys mapWindows() and pages() and ends every
// field name.
const QString Map = QStringLiteral("ZR7415v2");

// Adds controls to the first page window that gets a child while an instance lives, so that
// the binding meets them among the program's own forms.
class FormInjector : public QObject
{
public:
    // Installs itself on the application, so it sees events of every object, including those sent
    // while the page's constructor builds its form; it must exist before the window set is
    // constructed.
    explicit FormInjector(const char *pageClass) : pageClass(pageClass)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    // Removing the filter at destruction keeps later windows of the same page class from being
    // injected into.
    ~FormInjector() override { QCoreApplication::instance()->removeEventFilter(this); }

    // One control to inject: its widget class by name, one of the five eventFilter handles, and
    // the object name the binding parses.
    struct Control
    {
        QString className;
        QString name;
    };
    // Filled by the test before the window set is built, and read once, at the first matching
    // event.
    QVector<Control> controls;
    // The widgets created, in the order of controls, so a test reaches each injected control by
    // index.
    QVector<QWidget *> made;

protected:
    // Acts on the first ChildAdded to an object whose runtime class name equals pageClass, which
    // comes while that page's form adds its first child; events of other classes, and all later
    // events, pass untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (done || event->type() != QEvent::ChildAdded
            || qstrcmp(watched->metaObject()->className(), pageClass) != 0)
            return false;
        // Set before the controls are made, since each new child sends another ChildAdded to the
        // same page and would otherwise enter here again.
        done = true;
        // The match on the class name means watched is the page itself, so the static cast holds.
        auto *page = static_cast<QWidget *>(watched);
        for (const Control &c : qAsConst(controls)) {
            QWidget *w = nullptr;
            if (c.className == QLatin1String("QCheckBox"))
                w = new QCheckBox(page);
            else if (c.className == QLatin1String("QSpinBox"))
                w = new QSpinBox(page);
            else if (c.className == QLatin1String("QDoubleSpinBox"))
                w = new QDoubleSpinBox(page);
            else if (c.className == QLatin1String("QRadioButton"))
                w = new QRadioButton(page);
            else if (c.className == QLatin1String("QLabel"))
                w = new QLabel(page);
            // The object name is what the binding parses into map, field, first bit and width.
            w->setObjectName(c.name);
            made << w;
        }
        // Returning false lets the event reach the page as usual; the filter only adds children
        // and swallows nothing.
        return false;
    }

private:
    // Compared with metaObject()->className(), so it must be the exact class name, such as
    // "dockA".
    const char *pageClass;
    bool done = false;
};

// Every message the toolkit sends while an instance lives, of any type and from any thread;
// the handler it replaced gets none of them.
class MessageCatcher
{
public:
    // Clears the shared list first, so no messages of an earlier catcher show; then installs take
    // and keeps the handler it replaced, to put it back later.
    MessageCatcher()
    {
        caught.clear();
        previous = qInstallMessageHandler(&MessageCatcher::take);
    }
    // Puts back the handler that was current at construction, whatever was installed in between.
    ~MessageCatcher() { qInstallMessageHandler(previous); }

    // Copies under the lock, since take may be appending from another thread at the same moment.
    QStringList messages() const
    {
        QMutexLocker lock(&mutex);
        return caught;
    }
    // True when the catcher is the installed handler: whoever replaced it put it back.
    bool installed() const
    {
        // Installing take again returns whichever handler was current; when that was take, nothing
        // had changed. Either way take is installed after the call, so the check also puts the
        // catcher back if it had been replaced.
        const QtMessageHandler current = qInstallMessageHandler(&MessageCatcher::take);
        return current == &MessageCatcher::take;
    }

private:
    // Static so that its address can serve as a QtMessageHandler; type and context are dropped and
    // only the text is kept, so tests compare texts alone.
    static void take(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        QMutexLocker lock(&mutex);
        caught << message;
    }

    // Restored in the destructor; it is null when no handler of its own had been installed before.
    QtMessageHandler previous = nullptr;
    // Static inline members are shared by all instances, since take has no object; the mutex
    // guards caught across threads.
    static inline QMutex mutex;
    static inline QStringList caught;
};

// Sends `probes` (type, text) once, while the main window's form is being built: at the first
// child the form gives a MainClass.
class FormBuildProbe : public QObject
{
public:
    // Takes the (type, text) pairs and hooks the application filter at once, so it must exist
    // before MainClass is constructed.
    explicit FormBuildProbe(QVector<QPair<QtMsgType, QString>> probes) : probes(std::move(probes))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FormBuildProbe() override { QCoreApplication::instance()->removeEventFilter(this); }

    // Tells the test whether the form build was reached at all; without it, a probe that never
    // fired would go unnoticed in the message comparison.
    bool sent = false;

protected:
    // The first ChildAdded to an object of runtime class MainClass comes from the form being set
    // up inside the constructor, so the messages are sent while any handler installed for that
    // build is active.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (sent || event->type() != QEvent::ChildAdded
            || qstrcmp(watched->metaObject()->className(), "MainClass") != 0)
            return false;
        sent = true;
        // Each type goes out through its own macro, so the handler under test sees the real
        // message type; any other type falls to qDebug.
        for (const auto &probe : qAsConst(probes)) {
            // Passed through "%s", so a probe text holding format characters is printed as it
            // stands.
            const QByteArray text = probe.second.toUtf8();
            if (probe.first == QtWarningMsg)
                qWarning("%s", text.constData());
            else if (probe.first == QtCriticalMsg)
                qCritical("%s", text.constData());
            else
                qDebug("%s", text.constData());
        }
        // The event continues, and the form builds normally.
        return false;
    }

private:
    // Held by value; the constructor's argument is moved in.
    const QVector<QPair<QtMsgType, QString>> probes;
};

// Reads one field of the map's GUI image by its record name; "Fx_…", for example, gives the 16
// bits from bit 56. A name with no record gives -1, which fails any comparison with the
// non-negative values the tests set.
int fieldValue(const mapshow *map, const QString &name)
{
    const part *record = map->fieldsByName().value(name);
    return record ? int(map->registerImages().field(RegisterImages::GuiImage, *record)) : -1;
}

} // namespace

// The window set built offscreen: start-up, binding, initial state, the change handler's frame,
// window toggling and keys, and the transfer slots as far as they need no board.
class tst_mainwindow : public QObject
{
    Q_OBJECT

public:
    // Set by main from the translator's load before the tests run; translationShown fails on it
    // first, instead of on each text.
    bool translationLoaded = false;

private slots:
    // QtTest runs initTestCase and cleanupTestCase once around all tests, and init and cleanup
    // around every test and every data row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Tests run in declaration order, so tests using the shared window see what earlier shared
    // tests left in its image and controls.
    void pagesInKeyOrder();
    void mapWindowFromFields();
    void toolBars();
    void initialVisibilityAndEnablement();
    void toolTips_data();
    void toolTips();
    void fieldToolTipPieces_data();
    void fieldToolTipPieces();
    void boundControlsFromForms();
    void displaysAreReadOnly();
    void spinBoxMaxima();
    void bitOwners_data();
    void bitOwners();
    void cDividerStoredAtStart();
    void translationShown();
    void injectedControls();
    void pageControlsStore_data();
    void pageControlsStore();
    void rangeGuard_data();
    void rangeGuard();
    void impossibleEvent();
    void ruleTable();
    void ruleHelpers();
    void ruleControlsMissing();
    void aokLampsTogglePages_data();
    void aokLampsTogglePages();
    void windowActionsToggle();
    void functionKeysInOtherWindows();
    void cancelledDialogsChangeNothing_data();
    void cancelledDialogsChangeNothing();
    void fileLoadPathAndTitle();
    void saveNameGetsMapSuffix_data();
    void saveNameGetsMapSuffix();
    void openDialogIsTheToolkits_data();
    void openDialogIsTheToolkits();
    void startupLoadOfDefaultFile();
    void failedStartupLoadShowsReadOuts();
    void startsWithoutMessages();
    void formBuildPassesOtherMessages();
    void closeClosesEveryWindow();
    void closingEndsTheEventLoop();
    void resultQueuedBeforeCloseIsDropped();

private:
    // A window of its own for a test that needs the state right after construction, or the
    // one window that the inspecting tests share (built once: construction is the slow part).
    void makeWindow();
    void useShared();

    // A new temporary directory per test becomes the working directory, so the start-up load looks
    // for default.hex where no earlier test left one.
    std::unique_ptr<QTemporaryDir> dir;
    // The working directory before init, restored in cleanup before the temporary directory is
    // removed.
    QString startDir;
    // Answers every message box and records its text; saveNameGetsMapSuffix swaps in one that
    // gives a set answer.
    std::unique_ptr<MessageBoxCloser> boxes;
    // Dropped after every test; shared lives until cleanupTestCase.
    std::unique_ptr<TestWindow> fresh;
    std::unique_ptr<TestWindow> shared;
    // The window the current test works on, pointing into fresh or shared; null between tests.
    TestWindow *w = nullptr;
    // The map window of w, looked up under Map.
    mapshow *map = nullptr;
};

// Made before any window, so even the first window's start-up failure box is closed instead of
// waiting for a user.
void tst_mainwindow::initTestCase()
{
    boxes = std::make_unique<MessageBoxCloser>();
}

void tst_mainwindow::cleanupTestCase()
{
    // The shared window goes before the closer, so boxes raised while it is torn down are still
    // answered.
    shared.reset();
    boxes.reset();
}

void tst_mainwindow::init()
{
    startDir = QDir::currentPath();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Every window built after this looks for default.hex in the empty directory, so its start-up
    // load fails with one box.
    QVERIFY(QDir::setCurrent(dir->path()));
    // Texts from the previous test are dropped, so each test compares only its own boxes.
    boxes->clear();
}

void tst_mainwindow::makeWindow()
{
    // The new window is built before the old fresh one is destroyed by the assignment.
    fresh = std::make_unique<TestWindow>();
    w = fresh.get();
    // The start-up load runs as a job; waiting for it to end puts its result, and any failure box,
    // in place before the test looks.
    QTRY_VERIFY(!w->jobRunning());
    map = w->mapWindows().value(Map);
    QVERIFY(map);
}

void tst_mainwindow::useShared()
{
    // Built only on first use, since construction is slow; later tests accept the state earlier
    // ones left.
    if (!shared) {
        shared = std::make_unique<TestWindow>();
        QTRY_VERIFY(!shared->jobRunning());
        // Drops the shared window's start-up failure box, which otherwise only the first test to
        // call this would see.
        boxes->clear();
    }
    w = shared.get();
    map = w->mapWindows().value(Map);
    QVERIFY(map);
}

void tst_mainwindow::cleanup()
{
    // A shown window of the shared set would keep a later event loop from ending.
    if (shared)
        for (QWidget *top : qAsConst(shared->pages()))
            top->hide();
    // The fresh window is dropped at the end of every test, so no test sees another's fresh
    // window.
    fresh.reset();
    w = nullptr;
    map = nullptr;
    // Leaves the temporary directory before it is removed.
    QDir::setCurrent(startDir);
    dir.reset();
}

void tst_mainwindow::pagesInKeyOrder()
{
    useShared();
    const QStringList keys{"GrAllSS", "GrGenServ", "GrSChA",     "GrSChB", "GrSChC",
                           "GrSChD",  "ZR7415v2",  "dockA",      "dockB",  "dockC",
                           "dockD",   "dockMain",  "mainWindow", "service"};
    // QMap keys come back sorted, and uppercase letters sort before lowercase, which gives this
    // order.
    QCOMPARE(w->pages().keys(), keys);
    // Skips the map (index 6) and the last two keys, whose windows are not of a class of that
    // name; every other key is its page's class name.
    for (const QString &key : keys.mid(0, 6) + keys.mid(7, 5))
        QCOMPARE(QString::fromLatin1(w->pages().value(key)->metaObject()->className()), key);
    QCOMPARE(w->pages().value("mainWindow"), static_cast<QWidget *>(w));
    QCOMPARE(w->pages().value("service"), static_cast<QWidget *>(w->serviceWindow()));
    // Every window is top-level, and all but the main window are still hidden after construction.
    for (QWidget *top : qAsConst(w->pages())) {
        QVERIFY2(!top->parent(), qPrintable(top->objectName()));
        QVERIFY2(top == w || top->isHidden(), qPrintable(top->objectName()));
    }
}

void tst_mainwindow::mapWindowFromFields()
{
    useShared();
    QCOMPARE(w->mapWindows().keys(), QStringList{Map});
    QCOMPARE(w->pages().value(Map), static_cast<QWidget *>(map));
    // The 291 registers follow from the highest field end checked below: 2328 bits / 8 = 291.
    QCOMPARE(map->regCount(), 291u);
    QCOMPARE(map->mapName(), Map);
    QCOMPARE(map->windowTitle(), QStringLiteral("ZR7415(v2/v3)"));
    // The highest field end decides the register count: ChC_MIX_CC_st ends at bit 2328.
    int highest = 0;
    // A field ends at firstBit + width; the maximum over all records sets the register count.
    for (const part *record : qAsConst(map->fieldsByName()))
        highest = qMax(highest, record->firstBit + int(record->width));
    QCOMPARE(highest, 2328);
}

void tst_mainwindow::toolBars()
{
    useShared();
    const Ui::MainClass *ui = &w->ui();

    // The register-window bar holds the map's table action, the expert-mode action and the
    // progress bar wrapped in a widget action; that last action is hidden while no job runs.
    const QList<QAction *> top = ui->toolBar_RegWindow->actions();
    QCOMPARE(top.size(), 3);
    QCOMPARE(top.at(0)->objectName(), QStringLiteral("action_table_ZR7415v2"));
    QCOMPARE(top.at(0)->text(), QStringLiteral("Regmap"));
    QCOMPARE(top.at(1), ui->action_ExpertMode);
    auto *entry = qobject_cast<QWidgetAction *>(top.at(2));
    QVERIFY(entry);
    QCOMPARE(static_cast<const QWidget *>(entry->defaultWidget()),
             static_cast<const QWidget *>(w->progressBar()));
    QVERIFY(!entry->isVisible());
    QCOMPARE(w->progressBar()->maximumWidth(), 100);
    QCOMPARE(w->progressBar()->parent(), static_cast<QObject *>(ui->toolBar_RegWindow));

    // The map bar has one entry for the map: checkable, checked, unnamed, with the map's name as
    // its text; the bar itself is hidden.
    const QList<QAction *> bottom = ui->toolBar_RegMap->actions();
    QCOMPARE(bottom.size(), 1);
    QCOMPARE(bottom.at(0)->text(), Map);
    QVERIFY(bottom.at(0)->isCheckable());
    QVERIFY(bottom.at(0)->isChecked());
    QVERIFY(bottom.at(0)->objectName().isEmpty());
    QVERIFY(ui->toolBar_RegMap->isHidden());

    // The read action that F11 uses is checkable and starts unchecked, which
    // functionKeysInOtherWindows relies on.
    QCOMPARE(ui->toolBar_IC->actions().last(), ui->action_ICGUI);
    QVERIFY(ui->action_ICGUI->isCheckable());
    QVERIFY(!ui->action_ICGUI->isChecked());
    // None of the four bars opens a context menu.
    for (QToolBar *bar :
         {ui->toolBar_file, ui->toolBar_IC, ui->toolBar_RegMap, ui->toolBar_RegWindow})
        QCOMPARE(bar->contextMenuPolicy(), Qt::PreventContextMenu);
}

void tst_mainwindow::initialVisibilityAndEnablement()
{
    useShared();
    const Ui::MainClass *ui = &w->ui();
    // The channel page buttons on the main form start hidden; windowActionsToggle shows they are
    // connected all the same.
    for (QWidget *button :
         {static_cast<QWidget *>(ui->ButtonGrSChA), static_cast<QWidget *>(ui->ButtonGrSChB),
          static_cast<QWidget *>(ui->ButtonGrSChC), static_cast<QWidget *>(ui->ButtonGrSChD),
          static_cast<QWidget *>(ui->ButtonGrGenServ)})
        QVERIFY2(button->isHidden(), qPrintable(button->objectName()));
    // The temperature code control starts disabled.
    QVERIFY(!ui->ZR_TS_code_ZR7415v2_38_10->isEnabled());

    // For these fields the bound control is hidden, and a read-out named after the field plus
    // "_Expression" is shown in its place.
    for (const char *field : {"ChA_LNA1_EN_st", "ChA_AAD_WORK", "ChB_LNA1_EN_st", "ChB_AAD_WORK",
                              "ChC_LNA1_EN_st", "ChC_AAD_WORK"}) {
        const QString name = QString::fromLatin1(field) + "_" + Map;
        const part *record = map->fieldsByName().value(name);
        QVERIFY2(record && record->widget, qPrintable(name));
        QVERIFY2(record->widget->isHidden(), qPrintable(name));
        QWidget *readOut = w->findChild<QWidget *>(name + "_Expression");
        QVERIFY2(readOut && !readOut->isHidden(), qPrintable(name));
    }
    QVERIFY(ui->ZR_ChD_IFA_I_GCst_ZR7415v2_663_9->isHidden());
    QVERIFY(ui->ZR_ChD_IFA_Q_GCst_ZR7415v2_679_9->isHidden());
    for (QLabel *caption : {ui->ChD_IFA_I_GCLabelG, ui->ChD_IFA_Q_GCLabelG,
                            ui->ChD_IFA_I_GCstLabelG, ui->ChD_IFA_Q_GCstLabelG})
        QVERIFY2(caption->isHidden(), qPrintable(caption->objectName()));
    for (const char *readOut :
         {"ChD_IFA_I_GC_ZR7415v2_Expression", "ChD_IFA_Q_GC_ZR7415v2_Expression",
          "ChD_IFA_I_GCst_ZR7415v2_Expression", "ChD_IFA_Q_GCst_ZR7415v2_Expression"}) {
        auto *shown = w->findChild<QWidget *>(QString::fromLatin1(readOut));
        QVERIFY2(shown && !shown->isHidden(), readOut);
    }
    QVERIFY(!ui->ZR_ChD_IFA_I_GC_ZR7415v2_759_9->isHidden());
}

void tst_mainwindow::toolTips_data()
{
    // Object names end in _firstBit_width, with bits counted from the top of register 0; the tip
    // names each register and its data bits, a register's first bit being D7. For _19_1: 19 / 8
    // gives register 2, position 3 from the top, and 7 - 3 = D4.
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("tip");
    QTest::newRow("single bit") << "ZR_AOK_ZR7415v2_19_1"
                                << "Reg2 <D4>";
    QTest::newRow("whole register") << "ZR_PLL_CDiv_ZR7415v2_88_8"
                                    << "Reg11 <D7-D0>";
    QTest::newRow("low bits") << "ZR_Release_ZR7415v2_13_3"
                              << "Reg1 <D2-D0>";
    QTest::newRow("high bits") << "ZR_ChA_LNA1_EN_st_ZR7415v2_112_2"
                               << "Reg14 <D7-D6>";
    // Bits 0-12 are all of register 0, then bits 8-12, the top five of register 1: D7-D3.
    QTest::newRow("two registers") << "ZR_ID_ZR7415v2_0_13"
                                   << "Reg0 <D7-D0>,Reg1 <D7-D3>";
    QTest::newRow("two whole registers") << "ZR_Fx_ZR7415v2_56_16"
                                         << "Reg7 <D7-D0>,Reg8 <D7-D0>";
    QTest::newRow("temperature") << "ZR_TS_code_ZR7415v2_38_10"
                                 << "Reg4 <D1-D0>,Reg5 <D7-D0>";
    // 137 = 17 * 8 + 1, so seven bits of register 17 (D6-D0), then registers 18 and 19 whole: 7 +
    // 8 + 8 = 23.
    QTest::newRow("three registers") << "ZR_ChA_Flo_ZR7415v2_137_23"
                                     << "Reg17 <D6-D0>,Reg18 <D7-D0>,Reg19 <D7-D0>";
    QTest::newRow("AOK page") << "ZR_ChA_EXE_AOK_CFG_ZR7415v2_125_1"
                              << "Reg15 <D2>";
    QTest::newRow("expert page D") << "ZR_ChD_VCO_EN_ZR7415v2_1856_1"
                                   << "Reg232 <D7>";
    QTest::newRow("status page") << "ZR_ChD_SAS_UB_1_ZR7415v2_2104_4"
                                 << "Reg263 <D7-D4>";
    // Read-outs carry the tip of the field they are named after.
    QTest::newRow("read-out") << "ChA_LNA1_EN_st_ZR7415v2_Expression"
                              << "Reg14 <D7-D6>";
    QTest::newRow("read-out, two registers") << "TS_code_ZR7415v2_Expression"
                                             << "Reg4 <D1-D0>,Reg5 <D7-D0>";
    QTest::newRow("read-out, status page") << "ChD_SAS_LB_1_ZR7415v2_Expression"
                                           << "Reg263 <D3-D0>";
}

void tst_mainwindow::toolTips()
{
    QFETCH(QString, objectName);
    QFETCH(QString, tip);
    useShared();
    // Searched across every window, since the controls sit on different pages.
    auto *control = qobject_cast<QWidget *>(findAnywhere(*w, objectName));
    QVERIFY2(control, qPrintable(objectName));
    QCOMPARE(control->toolTip(), tip);
}

void tst_mainwindow::fieldToolTipPieces_data()
{
    // A record can hold several pieces, each a first bit and a width; fieldToolTip is static and
    // needs no window.
    QTest::addColumn<QVector<quint32>>("firstBits");
    QTest::addColumn<QVector<quint32>>("widths");
    QTest::addColumn<QString>("tip");
    // Bit 15 is register 1's last bit (D0) and bit 16 is register 2's first (D7); a piece crossing
    // registers is split with a comma.
    QTest::newRow("one-bit segments")
        << QVector<quint32>{15} << QVector<quint32>{2} << "Reg1 <D0>,Reg2 <D7>";
    // Separate pieces are joined with no separator: bits 1-4 give Reg0 <D6-D3>, and bit 40 = 5 * 8
    // gives Reg5 <D7>.
    QTest::newRow("two pieces") << QVector<quint32>{1, 40} << QVector<quint32>{4, 1}
                                << "Reg0 <D6-D3>Reg5 <D7>";
    QTest::newRow("last bit of a register")
        << QVector<quint32>{7} << QVector<quint32>{1} << "Reg0 <D0>";
    // No pieces give an empty tip.
    QTest::newRow("no pieces") << QVector<quint32>{} << QVector<quint32>{} << "";
}

void tst_mainwindow::fieldToolTipPieces()
{
    QFETCH(QVector<quint32>, firstBits);
    QFETCH(QVector<quint32>, widths);
    QFETCH(QString, tip);
    part record;
    record.firstBits = firstBits;
    record.widths = widths;
    QCOMPARE(MainClass::fieldToolTip(&record), tip);
}

// Walks every window except the map windows, parses each child's object name, and checks that the
// map's record for that field points at that very control.
void tst_mainwindow::boundControlsFromForms()
{
    useShared();
    // Counted from the windows themselves, the way the forms name them.
    int bound = 0;
    int mainBound = 0;
    QSet<QString> names;
    for (auto it = w->pages().cbegin(); it != w->pages().cend(); ++it) {
        if (w->mapWindows().contains(it.key()))
            continue;
        for (QWidget *control : it.value()->findChildren<QWidget *>()) {
            // parseFieldName gives null for a name that is not a field name and an owned record
            // otherwise; the unique_ptr frees it.
            const std::unique_ptr<part> record(parseFieldName(control->objectName()));
            if (!record)
                continue;
            ++bound;
            if (it.key() == QLatin1String("mainWindow"))
                ++mainBound;
            names.insert(record->name);
            QCOMPARE(record->mapName, Map);
            const part *filed = map->fieldsByName().value(record->name);
            QVERIFY2(filed && filed->widget == control, qPrintable(control->objectName()));
        }
    }
    // Equal counts mean no two controls share a field name; the map has one record per bound
    // control, 618 in all, 138 of them on the main form.
    QCOMPARE(names.size(), bound); // no field bound twice, so no "Совпадение имён!"
    QCOMPARE(map->fieldsByName().size(), bound);
    QCOMPARE(bound, 618);
    QCOMPARE(mainBound, 138);
}

void tst_mainwindow::displaysAreReadOnly()
{
    useShared();
    int displays = 0;
    int readOuts = 0;
    // outputs() holds displays and read-outs. A read-out's key is its object name without
    // "_Expression", and its record has no field name and no width; a display's record is the
    // map's own record for the field.
    for (auto it = w->outputs().cbegin(); it != w->outputs().cend(); ++it) {
        QWidget *display = it.value()->widget;
        QVERIFY2(display, qPrintable(it.key()));
        QVERIFY2(qobject_cast<QLineEdit *>(display) || qobject_cast<QLabel *>(display),
                 qPrintable(it.key()));
        if (auto *edit = qobject_cast<QLineEdit *>(display))
            QVERIFY2(edit->isReadOnly(), qPrintable(it.key()));
        if (display->objectName().contains(QLatin1String("_Expression"))) {
            ++readOuts;
            QCOMPARE(display->objectName(), it.key() + "_Expression");
            QVERIFY(it.value()->name.isEmpty());
            QCOMPARE(it.value()->width, 0u);
        } else {
            ++displays;
            QCOMPARE(it.value(), map->fieldsByName().value(it.key()));
        }
    }
    // Counts the line edits named as read-outs across all windows, to match against the filed
    // read-outs.
    int formReadOuts = 0;
    for (auto it = w->pages().cbegin(); it != w->pages().cend(); ++it)
        for (QLineEdit *edit : it.value()->findChildren<QLineEdit *>())
            formReadOuts += edit->objectName().contains(QLatin1String("_Expression")) ? 1 : 0;
    QCOMPARE(readOuts, formReadOuts);
    // The program's forms give 78 displays and 103 read-outs.
    QCOMPARE(displays, 78);
    QCOMPARE(readOuts, 103);
    // A bound line edit is a display too.
    QVERIFY(w->ui().ZR_ID_ZR7415v2_0_13->isReadOnly());
    QCOMPARE(w->outputs().value("ID_ZR7415v2")->widget,
             static_cast<QWidget *>(w->ui().ZR_ID_ZR7415v2_0_13));
}

void tst_mainwindow::spinBoxMaxima()
{
    useShared();
    int spinBoxes = 0;
    for (const part *record : qAsConst(map->fieldsByName())) {
        auto *spin = qobject_cast<QSpinBox *>(record->widget);
        if (!spin)
            continue;
        ++spinBoxes;
        // Every bound spin box accepts any int, so a value wider than the field reaches the change
        // handler; rangeGuard depends on this.
        QVERIFY2(spin->maximum() == INT_MAX, qPrintable(spin->objectName()));
        if (spin != w->ui().ZR_PLL_CDiv_ZR7415v2_88_8)
            QVERIFY2(spin->minimum() == 0, qPrintable(spin->objectName()));
    }
    QVERIFY(spinBoxes > 100);
    // The C-divider alone has a minimum of 4, the value construction stores for it.
    QCOMPARE(w->ui().ZR_PLL_CDiv_ZR7415v2_88_8->minimum(), 4);
}

void tst_mainwindow::bitOwners_data()
{
    // Each bit of a field maps to its control and to the bit's number within the field, counted
    // from the field's lowest bit: bit 88 is the C-divider's top bit, 7, and bit 95 its bottom
    // bit, 0. A one-bit field's number is empty.
    QTest::addColumn<uint>("bit");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("number");
    QTest::newRow("C-divider first") << 88u << "ZR_PLL_CDiv_ZR7415v2_88_8"
                                     << "7";
    QTest::newRow("C-divider last") << 95u << "ZR_PLL_CDiv_ZR7415v2_88_8"
                                    << "0";
    QTest::newRow("one bit") << 19u << "ZR_AOK_ZR7415v2_19_1"
                             << "";
    // Bit 64 is eight bits into Fx (bits 56-71): 15 - 8 = 7.
    QTest::newRow("across registers") << 64u << "ZR_Fx_ZR7415v2_56_16"
                                      << "7";
    // The first bit of a 4-bit field is number 3.
    QTest::newRow("page field") << 2104u << "ZR_ChD_SAS_UB_1_ZR7415v2_2104_4"
                                << "3";
}

void tst_mainwindow::bitOwners()
{
    QFETCH(uint, bit);
    QFETCH(QString, owner);
    QFETCH(QString, number);
    useShared();
    // contains is checked first, so a missing bit fails here rather than as a null owner.
    QVERIFY(map->bitOwners().contains(bit));
    const auto entry = map->bitOwners().value(bit);
    QVERIFY(entry.first);
    QCOMPARE(entry.first->objectName(), owner);
    QCOMPARE(entry.second, number);
}

void tst_mainwindow::cDividerStoredAtStart()
{
    // No default.hex: the load fails, so the image holds what construction stored. The load's
    // failure is the only box: no field is bound twice and there is one map.
    makeWindow();
    // Register 11 holds the C-divider whole; with the load failed, the 4 is what construction
    // stored, and the spin box shows it too.
    QCOMPARE(int(map->registerImages().byte(RegisterImages::GuiImage, 11)), 4);
    QCOMPARE(w->ui().ZR_PLL_CDiv_ZR7415v2_88_8->value(), 4);
    QCOMPARE(boxes->texts(), QStringList{QStringLiteral("\".hex\" file is not available")});
    QCOMPARE(w->windowTitle(), Title);
    QVERIFY(!w->ui().action_ICGUI->isChecked());
    // lastDir starts as the working directory at construction.
    QCOMPARE(w->lastDir(), QDir::currentPath());
}

void tst_mainwindow::translationShown()
{
    // Fails at once when the translation did not load, instead of on each text.
    QVERIFY(translationLoaded);
    useShared();
    const Ui::MainClass *ui = &w->ui();
    QCOMPARE(ui->action_load_default->text(), QStringLiteral("Default"));
    QCOMPARE(ui->action_ICGUI->text(), QStringLiteral("IC -> GUI"));
    QCOMPARE(ui->action_ICGUI->toolTip(), QStringLiteral("Read IC state to GUI (F11)"));
    QCOMPARE(ui->action_ExpertMode->text(), QStringLiteral("Service settings"));
    QCOMPARE(w->serviceWindow()->windowTitle(), QStringLiteral("Service settings"));
    // The construction messages are fixed Russian texts.
    QCOMPARE(QCoreApplication::translate("MainClass", "Совпадение имён!"),
             QStringLiteral("Совпадение имён!"));
}

void tst_mainwindow::injectedControls()
{
    // Controls that the program's forms do not hold, added to dockA while it builds its form.
    FormInjector injector("dockA");
    injector.controls = {
        {"QCheckBox", "ZR_ChA_EXE_AOK_CFG_ZR7415v2_125_1"}, // a second control of one field
        {"QSpinBox", "ZR_Extra_ZR7415v3_0_12"},             // a second register map
        {"QLabel", "Stray_ZR7415v2_Expression"},            // "_Expression" on a label
        {"QDoubleSpinBox", "ZR_Dbl_ZR7415v2_2400_8"},       // bound, counted, not connected
        {"QRadioButton", "ZR_Radio_ZR7415v2_2408_1"},
    };
    makeWindow();
    // All five were made, so the filter fired while dockA was constructed.
    QCOMPARE(injector.made.size(), 5);
    // The duplicate field and the second map each raise a box while binding, in this order; the
    // rest of the list is not checked.
    QCOMPARE(boxes->texts().mid(0, 2),
             (QStringList{QStringLiteral("Совпадение имён!"),
                          QStringLiteral("Больше одной карты регистров?!")}));

    // The later control in scan order wins; the injected one is a direct child, so it came first.
    QWidget *original = nullptr;
    // dockA now holds two check boxes of that name; the one that is not injected is the form's
    // own.
    for (QCheckBox *box :
         w->pages().value("dockA")->findChildren<QCheckBox *>("ZR_ChA_EXE_AOK_CFG_ZR7415v2_125_1"))
        if (box != injector.made.at(0))
            original = box;
    QVERIFY(original);
    QCOMPARE(map->fieldsByName().value("ChA_EXE_AOK_CFG_ZR7415v2")->widget, original);
    // The control that lost the binding still gets its tip.
    QCOMPARE(injector.made.at(0)->toolTip(), QStringLiteral("Reg15 <D2>"));

    // A second map name gives a second map window, page and table action.
    QCOMPARE(w->mapWindows().keys(), (QStringList{"ZR7415v2", "ZR7415v3"}));
    mapshow *second = w->mapWindows().value("ZR7415v3");
    // Its one field, 12 bits from bit 0, needs two registers.
    QCOMPARE(second->regCount(), 2u);
    QCOMPARE(w->pages().value("ZR7415v3"), static_cast<QWidget *>(second));
    QCOMPARE(second->fieldsByName().keys(), QStringList{"Extra_ZR7415v3"});
    // The map whose name sorts last ends up first.
    const QList<QAction *> top = w->ui().toolBar_RegWindow->actions();
    QCOMPARE(top.at(0)->objectName(), QStringLiteral("action_table_ZR7415v3"));
    QCOMPARE(top.at(1)->objectName(), QStringLiteral("action_table_ZR7415v2"));
    QCOMPARE(w->ui().toolBar_RegMap->actions().size(), 2);

    // A label named as a read-out is not filed among outputs, but it can still be reached by name.
    QVERIFY(!w->outputs().contains("Stray_ZR7415v2"));
    QCOMPARE(w->namedObjects().value("Stray_ZR7415v2_Expression"),
             static_cast<QObject *>(injector.made.at(2)));

    // Double spin boxes and radio buttons get a record and a tool tip and count their bits.
    QCOMPARE(map->regCount(), 302u);
    QCOMPARE(injector.made.at(3)->toolTip(), QStringLiteral("Reg300 <D7-D0>"));
    QCOMPARE(injector.made.at(4)->toolTip(), QStringLiteral("Reg301 <D7>"));
    // It keeps QDoubleSpinBox's default maximum, and setting a value changes no image byte: the
    // box is not connected to the change handler.
    QCOMPARE(static_cast<QDoubleSpinBox *>(injector.made.at(3))->maximum(), 99.99);
    static_cast<QDoubleSpinBox *>(injector.made.at(3))->setValue(7);
    QCOMPARE(int(map->registerImages().byte(RegisterImages::GuiImage, 300)), 0);
    // The spin box of the second map stores into its own image.
    static_cast<QSpinBox *>(injector.made.at(1))->setValue(0xABC);
    // 12 bits from the top of register 0: 0xABC puts 0xAB in register 0 and 0xC in the top half of
    // register 1.
    QCOMPARE(int(second->registerImages().byte(RegisterImages::GuiImage, 0)), 0xAB);
    QCOMPARE(int(second->registerImages().byte(RegisterImages::GuiImage, 1)), 0xC0);
}

void tst_mainwindow::pageControlsStore_data()
{
    // One control of each kind, on different windows; each value must land unchanged in the GUI
    // image field, combos storing their index and check boxes 0 or 1.
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("value");
    QTest::newRow("main window spin box") << "ZR_Fx_ZR7415v2_56_16" << 26000;
    QTest::newRow("main window combo") << "ZR_CLK_SOURCE_ZR7415v2_85_3" << 3;
    QTest::newRow("AOK page check box") << "ZR_ChA_EXE_AOK_CFG_ZR7415v2_125_1" << 1;
    QTest::newRow("expert page D spin box") << "ZR_ChD_SAS_SB_ZR7415v2_2099_5" << 21;
    QTest::newRow("status page spin box") << "ZR_ChD_SAS_UB_1_ZR7415v2_2104_4" << 9;
    QTest::newRow("general-service combo") << "ZR_CFB_LVDS_VC_ZR7415v2_893_3" << 5;
}

void tst_mainwindow::pageControlsStore()
{
    QFETCH(QString, objectName);
    QFETCH(int, value);
    useShared();
    const QString &name = objectName;
    QObject *control = findAnywhere(*w, name);
    QVERIFY2(control, qPrintable(name));
    const std::unique_ptr<part> record(parseFieldName(name));
    // Sets the control as a user would, so the change handler runs through the control's own
    // signal.
    if (auto *spin = qobject_cast<QSpinBox *>(control))
        spin->setValue(value);
    else if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentIndex(value);
    else if (auto *check = qobject_cast<QCheckBox *>(control))
        check->setChecked(value != 0);
    QCOMPARE(fieldValue(map, record->name), value);
}

void tst_mainwindow::rangeGuard_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("stored");
    // Flo is 23 bits wide, so 2^23 - 1 = 8388607 fits and 8388608 does not; Fx is 16 bits wide,
    // with a limit of 65535.
    QTest::newRow("Flo at its limit") << "ZR_ChA_Flo_ZR7415v2_137_23" << 8388607 << true;
    QTest::newRow("Flo beyond") << "ZR_ChA_Flo_ZR7415v2_137_23" << 8388608 << false;
    QTest::newRow("channel D Flo beyond") << "ZR_ChD_Flo_ZR7415v2_697_23" << 9000000 << false;
    QTest::newRow("Fx at its limit") << "ZR_Fx_ZR7415v2_56_16" << 65535 << true;
    QTest::newRow("Fx beyond") << "ZR_Fx_ZR7415v2_56_16" << 65536 << false;
}

void tst_mainwindow::rangeGuard()
{
    QFETCH(QString, objectName);
    QFETCH(int, value);
    QFETCH(bool, stored);
    useShared();
    auto *spin = qobject_cast<QSpinBox *>(findAnywhere(*w, objectName));
    QVERIFY2(spin, qPrintable(objectName));
    const std::unique_ptr<part> record(parseFieldName(objectName));
    // A known stored value to fall back to when the next one is refused.
    spin->setValue(1234);
    QCOMPARE(fieldValue(map, record->name), 1234);
    // The spy is connected after the window's handler, so it receives the signals in the order the
    // handler causes them.
    QSignalSpy changes(spin, qOverload<int>(&QSpinBox::valueChanged));
    spin->setValue(value);
    if (stored) {
        QCOMPARE(fieldValue(map, record->name), value);
        QCOMPARE(changes.count(), 1);
    } else {
        // refused: back to the stored value, which a nested run stores once more
        QCOMPARE(spin->value(), 1234);
        QCOMPARE(fieldValue(map, record->name), 1234);
        // the nested run's signal reaches the spy first, as the handler is connected first
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(0).at(0).toInt(), 1234);
        QCOMPARE(changes.at(1).at(0).toInt(), value);
    }
}

void tst_mainwindow::impossibleEvent()
{
    useShared();
    boxes->clear();
    // The image is compared over the map's register count, before and after.
    const QByteArray before =
        imageBytes(map->registerImages(), RegisterImages::GuiImage).left(int(map->regCount()));
    QSpinBox stray;
    stray.setObjectName("notAField");
    // A control that is no field, connected to the change handler by its signature, must raise
    // only the box and store nothing.
    QVERIFY(connect(&stray, SIGNAL(valueChanged(int)), w, SLOT(change_Value(int))));
    stray.setValue(5);
    QCOMPARE(boxes->texts(), QStringList{QStringLiteral("Невозможное событие!")});
    QCOMPARE(imageBytes(map->registerImages(), RegisterImages::GuiImage).left(int(map->regCount())),
             before);
}

void tst_mainwindow::ruleTable()
{
    // The rule table is static and needs no window.
    const QVector<ChangeRule> &rules = changeRules();
    QSet<int> numbers;
    int previous = 0;
    for (const ChangeRule &rule : rules) {
        // Numbers strictly rise within 1-124, so none repeats; each rule has triggers and an
        // action.
        QVERIFY2(rule.number >= 1 && rule.number <= 124, qPrintable(QString::number(rule.number)));
        QVERIFY2(rule.number > previous, qPrintable(QString::number(rule.number)));
        QVERIFY(!rule.triggers.isEmpty());
        QVERIFY(rule.apply);
        previous = rule.number;
        numbers.insert(rule.number);
    }
    QCOMPARE(numbers.size(), rules.size());

    // ruleFires matches a trigger as a case-sensitive substring of the field name.
    const ChangeRule flo{6, {"_Flo_"}, [](const RuleRun &) {}};
    QVERIFY(ruleFires(flo, "ChA_Flo_ZR7415v2"));
    QVERIFY(ruleFires(flo, "ChD_Flo_ZR7415v2"));
    QVERIFY(!ruleFires(flo, "ChA_flo_ZR7415v2")); // case-sensitive
    const ChangeRule two{1, {"CLK_SOURCE_ZR7415v2", "Fx_ZR7415v2"}, [](const RuleRun &) {}};
    QVERIFY(ruleFires(two, "Fx_ZR7415v2"));
    QVERIFY(ruleFires(two, "CLK_SOURCE_ZR7415v2"));
    QVERIFY(!ruleFires(two, "CLK_OUT_TP_ZR7415v2"));
}

void tst_mainwindow::ruleHelpers()
{
    useShared();
    const Ui::MainClass &form = w->ui();
    form.ZR_Fx_ZR7415v2_56_16->setValue(0x1234);
    QStringList missing;
    // bind looks up every control the rules need once; on failure it gives null and lists what is
    // missing.
    const std::unique_ptr<RuleContext> rules =
        RuleContext::bind(*w, w->outputs(), w->mapWindows(), &missing);
    QVERIFY2(rules, qPrintable(missing.join(", ")));
    QVERIFY(missing.isEmpty());
    const QString field = QStringLiteral("Fx_ZR7415v2");
    // A run for Fx with the value 7: value holds the new value, while fieldValue and imageBits
    // read the image, still 0x1234 in bits 56-71 from the spin box.
    const RuleRun run(*rules, *map, field, 7);
    QCOMPARE(run.value, 7u);
    QCOMPARE(run.fieldValue(field), 0x1234u);
    QCOMPARE(run.imageBits(56, 16), 0x1234u);
    // The controls resolved are the form's own.
    QCOMPARE(run.context.clock.source, form.ZR_CLK_SOURCE_ZR7415v2_85_3);
    QCOMPARE(run.context.clock.divider, form.ZR_PLL_CDiv_ZR7415v2_88_8);
    QCOMPARE(run.context.clock.ifa[2].gainMode, form.ZR_ChC_IFA_GC_MD_ZR7415v2_582_1);
    QCOMPARE(run.context.channels[1].lnaOn, form.ZR_ChB_LNA_ON_ZR7415v2_454_1);
    QCOMPARE(run.context.channelD.outputType, form.ZR_ChD_IFA_OT_ZR7415v2_749_1);

    // setReadOut writes only to a filed line-edit read-out; an unknown name, or a widget that is
    // not a line edit, is ignored.
    run.setReadOut("TS_code_ZR7415v2", "42 C");
    QCOMPARE(w->findChild<QLineEdit *>("TS_code_ZR7415v2_Expression")->text(),
             QStringLiteral("42 C"));
    run.setReadOut("NoSuchField_ZR7415v2", "x"); // not filed: nothing happens
    run.setReadOut("AOK_ZR7415v2", "x");         // a lamp, not a line edit: left alone
    QCOMPARE(form.ZR_AOK_ZR7415v2_19_1->text(), QString());

    // Enables are applied by the control's object name.
    rules->channelD.enables.apply({{"ZR_ChD_LNA_AGC_PST_ZR7415v2_729_4", false}});
    QVERIFY(!form.ZR_ChD_LNA_AGC_PST_ZR7415v2_729_4->isEnabled());
    rules->channelD.enables.apply({{"ZR_ChD_LNA_AGC_PST_ZR7415v2_729_4", true}});
    QVERIFY(form.ZR_ChD_LNA_AGC_PST_ZR7415v2_729_4->isEnabled());

    // Re-announcing runs the handler for the combo box with its unchanged index.
    QComboBox *source = form.ZR_CLK_SOURCE_ZR7415v2_85_3;
    // This change stores index 2; zeroing register 10 then makes the image disagree with the
    // combo, so only reannounce can bring the 2 back.
    source->setCurrentIndex(2);
    // CLK_SOURCE sits in register 10 bits 2-0
    setImageByte(*map, RegisterImages::GuiImage, 10, 0);
    RuleRun::reannounce(source);
    QCOMPARE(fieldValue(map, "CLK_SOURCE_ZR7415v2"), 2);
}

// A control that a rule needs is looked for once, when the window is bound: one the form lacks
// or holds as another class fails the binding, named with the class the rule needs.
void tst_mainwindow::ruleControlsMissing()
{
    // The read-outs and maps are empty, so only the controls are checked here.
    const QMap<QString, part *> readOuts;
    const QMap<QString, mapshow *> maps;
    QStringList missing;
    // A bare widget has none of the needed controls, so the list names each one with the class it
    // must have.
    QWidget bare;
    QVERIFY(!RuleContext::bind(bare, readOuts, maps, &missing));
    for (const char *expected :
         {"ZR_CLK_SOURCE_ZR7415v2_85_3 (QComboBox)", "ZR_PLL_CDiv_ZR7415v2_88_8 (QSpinBox)",
          "FS_IN_LVDS_RLabelG (QWidget)", "ZR_ChC_AAD_LNA_SW_ZR7415v2_628_1 (QCheckBox)",
          "ChB_LNA_TPLabelG (QWidget)", "ChD_IFA_Q_GC_ZR7415v2_Expression (QWidget)"})
        QVERIFY2(missing.contains(QLatin1String(expected)), expected);

    QMainWindow window;
    Ui::MainClass form;
    // The real main form holds every needed control, even with no window logic around it.
    form.setupUi(&window);
    QVERIFY2(RuleContext::bind(window, readOuts, maps, &missing), qPrintable(missing.join(", ")));
    // The combo is renamed and a spin box takes its name: the name is present with the wrong
    // class, which is reported like a missing control.
    form.ZR_CLK_SOURCE_ZR7415v2_85_3->setObjectName("elsewhere");
    auto *impostor = new QSpinBox(form.centralWidget);
    impostor->setObjectName("ZR_CLK_SOURCE_ZR7415v2_85_3");
    QVERIFY(!RuleContext::bind(window, readOuts, maps, &missing));
    // The entries of the earlier calls are not kept; only this call's one entry is listed.
    QCOMPARE(missing, QStringList{"ZR_CLK_SOURCE_ZR7415v2_85_3 (QComboBox)"});
}

void tst_mainwindow::aokLampsTogglePages_data()
{
    // The overall lamp opens the main dock page and each channel lamp its own page; any mouse
    // button works.
    QTest::addColumn<QString>("lamp");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("button");
    QTest::newRow("overall") << "ZR_AOK_ZR7415v2_19_1"
                             << "dockMain" << int(Qt::LeftButton);
    QTest::newRow("overall, right click") << "ZR_AOK_ZR7415v2_19_1"
                                          << "dockMain" << int(Qt::RightButton);
    QTest::newRow("A") << "ZR_ChA_AOK_ZR7415v2_20_1"
                       << "dockA" << int(Qt::LeftButton);
    QTest::newRow("B") << "ZR_ChB_AOK_ZR7415v2_21_1"
                       << "dockB" << int(Qt::LeftButton);
    QTest::newRow("C") << "ZR_ChC_AOK_ZR7415v2_22_1"
                       << "dockC" << int(Qt::LeftButton);
    QTest::newRow("D") << "ZR_ChD_AOK_ZR7415v2_23_1"
                       << "dockD" << int(Qt::MiddleButton);
}

void tst_mainwindow::aokLampsTogglePages()
{
    QFETCH(QString, lamp);
    QFETCH(QString, page);
    QFETCH(int, button);
    useShared();
    // The lamp must sit on an exposed window to take real mouse clicks.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto *label = w->findChild<QLabel *>(lamp);
    QWidget *target = w->pages().value(page);
    QVERIFY(label && target);
    QVERIFY(!target->isVisible());
    QTest::mouseClick(label, Qt::MouseButton(button));
    QVERIFY(target->isVisible());
    // A double click is a press followed by a double-click event, which toggles nothing.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::MouseButton(button),
                            Qt::MouseButton(button), Qt::NoModifier);
    QApplication::sendEvent(label, &doubleClick);
    QVERIFY(target->isVisible());
    QTest::mouseClick(label, Qt::MouseButton(button));
    QVERIFY(!target->isVisible());
}

void tst_mainwindow::windowActionsToggle()
{
    useShared();
    const Ui::MainClass *ui = &w->ui();
    // Each action toggles its window: a second trigger hides what the first showed.
    ui->action_ExpertMode->trigger();
    QVERIFY(w->serviceWindow()->isVisible());
    ui->action_ExpertMode->trigger();
    QVERIFY(!w->serviceWindow()->isVisible());

    QAction *regmap = ui->toolBar_RegWindow->actions().at(0);
    regmap->trigger();
    QVERIFY(map->isVisible());
    regmap->trigger();
    QVERIFY(!map->isVisible());

    // The all-statuses page opens from its button on the general-service page.
    auto *button = w->pages().value("GrGenServ")->findChild<QPushButton *>("ButtonGrAllSS");
    QVERIFY(button);
    button->click();
    QVERIFY(w->pages().value("GrAllSS")->isVisible());
    button->click();
    QVERIFY(!w->pages().value("GrAllSS")->isVisible());
    // The hidden page buttons are connected all the same.
    ui->ButtonGrSChD->click();
    QVERIFY(w->pages().value("GrSChD")->isVisible());
    ui->ButtonGrSChD->click();
    QVERIFY(!w->pages().value("GrSChD")->isVisible());
}

void tst_mainwindow::functionKeysInOtherWindows()
{
    // A fresh window, since F5 starts a load that changes the image and the title.
    makeWindow();
    QWidget *dock = w->pages().value("dockA");
    // The keys go to a page window, not the main window, to check that pages pass function keys
    // on.
    dock->show();
    QVERIFY(QTest::qWaitForWindowExposed(dock));

    // F11 with the action unchecked and no job does nothing.
    QTest::keyClick(dock, Qt::Key_F11);
    QVERIFY(!w->jobRunning());
    QVERIFY(!w->ui().action_ICGUI->isChecked());

    // F9 reaches the page through its focused check box and opens the file-to-chip dialog.
    dock->findChild<QCheckBox *>()->setFocus();
    QTest::keyClick(dock->findChild<QCheckBox *>(), Qt::Key_F9);
    QCOMPARE(w->openCaptions, QStringList{"Open .hex"});
    // F6 in the service window opens the save dialog; the test window records the caption and,
    // with an empty answer, cancels.
    QTest::keyClick(w->serviceWindow(), Qt::Key_F6);
    QCOMPARE(w->saveCaptions, QStringList{"Save .hex"});
    QTest::keyClick(dock, Qt::Key_F8); // no function
    QVERIFY(!w->jobRunning());

    // F5 starts the default load at once.
    w->setWindowTitle("changed");
    // The default load resets the title at once, before its job ends.
    QTest::keyClick(dock, Qt::Key_F5);
    QVERIFY(w->jobRunning());
    QCOMPARE(w->windowTitle(), Title);
    QTRY_VERIFY(!w->jobRunning());

    // F5 in the register-map window does nothing: that window has no filter.
    map->show();
    QTest::keyClick(map, Qt::Key_F5);
    QVERIFY(!w->jobRunning());
}

void tst_mainwindow::cancelledDialogsChangeNothing_data()
{
    // Each slot asks for a file; the test answers with an empty name, which counts as a cancel.
    QTest::addColumn<QString>("slot");
    QTest::addColumn<bool>("open");
    QTest::newRow("GUI to file") << "on_action_GUIFILE_triggered" << false;
    QTest::newRow("file to GUI") << "on_action_FILEGUI_triggered" << true;
    QTest::newRow("file to chip") << "on_action_FILEIC_triggered" << true;
    QTest::newRow("chip to file") << "on_Button_ICFILE_clicked" << false;
}

void tst_mainwindow::cancelledDialogsChangeNothing()
{
    QFETCH(QString, slot);
    QFETCH(bool, open);
    useShared();
    w->openCaptions.clear();
    w->saveCaptions.clear();
    w->setWindowTitle("before");
    const QString dirBefore = w->lastDir();
    const int progressBefore = w->progressBar()->value();
    w->answer.clear();
    // invokeMethod runs the slot at once on this thread, so its dialog and any job start come
    // before the checks.
    QVERIFY(QMetaObject::invokeMethod(w, slot.toLatin1().constData()));
    QCOMPARE((open ? w->openCaptions : w->saveCaptions).size(), 1);
    QVERIFY(!w->jobRunning());
    QCOMPARE(w->windowTitle(), QStringLiteral("before"));
    QCOMPARE(w->lastDir(), dirBefore);
    QCOMPARE(w->progressBar()->value(), progressBefore);
    // The last register-window action wraps the progress bar, which is shown only while a job
    // runs.
    QVERIFY(!w->ui().toolBar_RegWindow->actions().last()->isVisible());
}

void tst_mainwindow::fileLoadPathAndTitle()
{
    makeWindow();
    boxes->clear();
    // Backslashes come back as slashes: lastDir is the path up to and including the last "/", and
    // the title gets the full path.
    w->answer = "D:\\maps\\a.hex";
    w->ui().action_FILEGUI->trigger();
    QCOMPARE(w->openCaptions, QStringList{"Open .hex"});
    QCOMPARE(w->lastDir(), QStringLiteral("D:/maps/"));
    QCOMPARE(w->windowTitle(), Title + "D:/maps/a.hex");
    QVERIFY(w->jobRunning());
    QVERIFY(w->ui().toolBar_RegWindow->actions().last()->isVisible());
    // The job starts with the bar at 0 and the bar's action shown.
    QCOMPARE(w->progressBar()->value(), 0);
    // The file does not exist: the job's failure is shown and the window is idle again.
    QTRY_VERIFY(!w->jobRunning());
    QCOMPARE(boxes->texts(), QStringList{QStringLiteral("\".hex\" file is not available")});
    QCOMPARE(w->windowTitle(), Title + "D:/maps/a.hex");
    QVERIFY(!w->ui().toolBar_RegWindow->actions().last()->isVisible());

    // A path without "/" empties lastDir; saving leaves the title alone.
    w->answer = "plain.hex";
    // Saving goes through the same path handling: "plain.hex" has no "/", so lastDir becomes
    // empty.
    w->ui().action_GUIFILE->trigger();
    QCOMPARE(w->lastDir(), QString());
    QCOMPARE(w->windowTitle(), Title + "D:/maps/a.hex");
    QTRY_VERIFY(!w->jobRunning());
    // The save job writes into the working directory.
    QVERIFY(QFile::exists("plain.hex"));
}

void tst_mainwindow::saveNameGetsMapSuffix_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("typed");    // "{dir}" stands for the dialog's start directory
    QTest::addColumn<QString>("existing"); // a file there before the save, or none
    QTest::addColumn<int>("answer");       // to the replace question
    QTest::addColumn<QString>("retyped");  // typed when the dialog is still open; none: cancel
    QTest::addColumn<QString>("written");  // empty: nothing saved
    QTest::addColumn<QString>("question"); // empty: none asked

    const QString gui = "on_action_GUIFILE_triggered";
    const QString chip = "on_Button_ICFILE_clicked";
    const QString none;
    const int no = QMessageBox::No;
    const int yes = QMessageBox::Yes;
    const QString replace = "saved1.hex already exists.\nDo you want to replace it?";
    const QString replaceM = "m.hex already exists.\nDo you want to replace it?";
    // Only a name with no suffix at all gains ".hex"; a bare trailing dot counts as a suffix and
    // stays.
    QTest::newRow("no suffix") << gui << "saved1" << none << no << none << "saved1.hex" << none;
    QTest::newRow("the map suffix")
        << gui << "saved1.hex" << none << no << none << "saved1.hex" << none;
    QTest::newRow("another suffix")
        << gui << "saved1.txt" << none << no << none << "saved1.txt" << none;
    QTest::newRow("a bare dot") << gui << "saved1." << none << no << none << "saved1." << none;
    // only the last part of a typed path decides: a dot before it is no suffix
    QTest::newRow("a dotted directory typed")
        << gui << "maps.v2/saved1" << none << no << none << "maps.v2/saved1.hex" << none;
    QTest::newRow("the parent directory typed")
        << gui << "../m" << none << no << none << "../m.hex" << none;
    QTest::newRow("this directory typed, full name exists, replaced")
        << gui << "./m"
        << "m.hex" << yes << none << "./m.hex" << replaceM;
    // An absolute path through a folder with a dot in its name gains the suffix just as a relative
    // one does.
    QTest::newRow("an absolute path through a dotted folder")
        << gui << "{dir}/ann.lee/m" << none << no << none << "{dir}/ann.lee/m.hex" << none;
    QTest::newRow("a dotted folder, full name exists, cancelled")
        << gui << "{dir}/ann.lee/m"
        << "ann.lee/m.hex" << no << none << QString() << replaceM;
    // the list marks a file of the bare name as it is typed; that is not the file written
    QTest::newRow("a dotted directory, typed name exists")
        << gui << "maps.v2/saved1"
        << "maps.v2/saved1" << no << none << "maps.v2/saved1.hex" << none;
    QTest::newRow("a dotted directory, full name exists, another name")
        << gui << "maps.v2/m"
        << "maps.v2/m.hex" << no << "maps.v2/m2"
        << "maps.v2/m2.hex" << replaceM;
    // what already has a suffix stays as typed, the question for that name
    QTest::newRow("the map suffix after the parent directory, replaced")
        << gui << "../m.hex"
        << "../m.hex" << yes << none << "../m.hex" << replaceM;
    QTest::newRow("another suffix in a dotted directory, cancelled")
        << gui << "maps.v2/m.txt"
        << "maps.v2/m.txt" << no << none << QString()
        << "m.txt already exists.\nDo you want to replace it?";
    // a typed folder is opened, not saved to
    QTest::newRow("a folder in a dotted directory typed")
        << gui << "maps.v2/sub" << none << no << "m"
        << "maps.v2/sub/m.hex" << none;
    // the question is for the name that is written, not for the typed one
    QTest::newRow("typed name exists") << gui << "saved1"
                                       << "saved1" << no << none << "saved1.hex" << none;
    QTest::newRow("full name exists, replaced")
        << gui << "saved1"
        << "saved1.hex" << yes << none << "saved1.hex" << replace;
    QTest::newRow("full name exists, another name") << gui << "saved1"
                                                    << "saved1.hex" << no << "saved2"
                                                    << "saved2.hex" << replace;
    QTest::newRow("full name exists, cancelled")
        << gui << "saved1"
        << "saved1.hex" << no << none << QString() << replace;
    QTest::newRow("another suffix exists, cancelled")
        << gui << "saved1.txt"
        << "saved1.txt" << no << none << QString()
        << "saved1.txt already exists.\nDo you want to replace it?";
    // The chip-to-file slot follows the same naming and replace rules.
    QTest::newRow("chip to file, no suffix")
        << chip << "saved1" << none << no << none << "saved1.hex" << none;
    QTest::newRow("chip to file, a dotted directory typed")
        << chip << "maps.v2/m" << none << no << none << "maps.v2/m.hex" << none;
    QTest::newRow("chip to file, full name exists, another name") << chip << "saved1"
                                                                  << "saved1.hex" << no << "saved2"
                                                                  << "saved2.hex" << replace;
    QTest::newRow("chip to file, full name exists, cancelled")
        << chip << "saved1"
        << "saved1.hex" << no << none << QString() << replace;
}

namespace {

// What a test saw of the file dialog it answered.
struct FileDialogRun
{
    bool shown = false;
    QString caption;
    QString directory;
    QStringList filters;
    // Checked against the main window, which the dialog must have as its parent.
    QWidget *parent = nullptr;
    bool toolkitOwn = false; // the toolkit's dialog, not the platform's
    bool stayedOpen = false; // after the first name was accepted
};

// Answers the next file dialog as a user does: types `name` into its name field and presses
// Return; when the dialog is still open after that, types `retyped` and presses the dialog's
// accept button, so that both ways in are tried, or cancels when `retyped` is empty. Call
// right before the code that opens the dialog.
void answerFileDialog(const QString &name, const QString &retyped, FileDialogRun *run)
{
    // The zero timer fires inside the modal dialog's own event loop, which the slot enters after
    // this returns.
    QTimer::singleShot(0, [name, retyped, run] {
        QFileDialog *dialog = nullptr;
        // qWaitFor keeps processing events until the dialog is the active modal widget or the wait
        // times out; in the latter case nothing is answered and the test sees shown as false.
        const bool open = QTest::qWaitFor([&dialog] {
            dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            return dialog != nullptr;
        });
        if (!open)
            return;
        run->shown = true;
        run->caption = dialog->windowTitle();
        run->directory = dialog->directory().absolutePath();
        run->filters = dialog->nameFilters();
        run->parent = dialog->parentWidget();
        run->toolkitOwn = dialog->testOption(QFileDialog::DontUseNativeDialog);
        // These child names are those of the toolkit's own dialog, not of a platform dialog.
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QAbstractButton *accept = nullptr;
        // The accept button is found by its role rather than its text.
        for (QAbstractButton *button : buttons ? buttons->buttons() : QList<QAbstractButton *>())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                accept = button;
        // typed into the focused field, as the dialog then follows the name in its file list;
        // offscreen no window manager gives the dialog back its activation after a question
        const auto type = [dialog, field](const QString &text) {
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog))
                return false;
            field->setFocus(Qt::OtherFocusReason);
            field->setText(text);
            return true;
        };
        if (field && type(name)) {
            QTest::keyClick(field, Qt::Key_Return);
            // The dialog is still open after Return when the name was refused, or after a "No" to
            // the replace question; the retyped name then goes in through the accept button
            // instead.
            if (dialog->isVisible()) {
                run->stayedOpen = true;
                if (!retyped.isEmpty() && accept && type(retyped))
                    QTest::mouseClick(accept, Qt::LeftButton);
            }
        }
        // Any dialog still open is rejected, so the slot returns and the test goes on.
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

// The save dialogs: a name without suffix is saved with ".hex", so that the open dialogs'
// filter shows it; an existing file of that name is replaced only when the user agrees in the
// dialog, and "No" returns to the dialog.
void tst_mainwindow::saveNameGetsMapSuffix()
{
    QFETCH(QString, slot);
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(int, answer);
    QFETCH(QString, retyped);
    QFETCH(QString, written);
    QFETCH(QString, question);
    useShared();
    QVERIFY(waitIdle(*w)); // a failed row may leave its job
    // one level down, so that "../" stays in the temporary directory
    QVERIFY(QDir().mkpath("work/maps.v2/sub"));
    QVERIFY(QDir().mkpath("work/ann.lee"));
    QVERIFY(QDir::setCurrent("work"));
    // {dir} becomes the absolute work directory, so absolute paths are tried too.
    typed.replace("{dir}", QDir::currentPath());
    written.replace("{dir}", QDir::currentPath());
    const QByteArray before = "keep me\n";
    // A file written beforehand with known bytes is what the replace question is about; its bytes
    // later show whether it was overwritten.
    if (!existing.isEmpty()) {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(before) == before.size());
    }
    boxes.reset(); // one closer at a time answers
    boxes = std::make_unique<MessageBoxCloser>(QMessageBox::StandardButton(answer));
    // The dialog starts where the last chosen file was: a save in the working directory.
    const QString start = QDir::currentPath() + "/";
    // A save answered by the test sets lastDir, the directory the real dialog then opens in.
    w->answer = start + "start.hex";
    w->ui().action_GUIFILE->trigger();
    QVERIFY(waitIdle(*w));
    QCOMPARE(w->lastDir(), start);
    // Only for this one slot call does the real toolkit dialog replace the test's answer.
    w->realSaveDialog = true;
    FileDialogRun run;
    answerFileDialog(typed, retyped, &run);
    QVERIFY(QMetaObject::invokeMethod(w, slot.toLatin1().constData()));
    w->realSaveDialog = false;
    QVERIFY(run.shown);
    // The chip-to-file slot's dialog carries the caption "Open file".
    QCOMPARE(run.caption, slot == "on_action_GUIFILE_triggered" ? "Save .hex" : "Open file");
    QCOMPARE(run.parent, w);
    QVERIFY(run.toolkitOwn);
    QCOMPARE(run.directory, QDir::currentPath());
    QCOMPARE(run.filters, QStringList{"Map files (*.hex)"});
    // The dialog stays open after Return when a retyped name is given, or when a question got
    // "No".
    QCOMPARE(run.stayedOpen,
             !retyped.isEmpty() || (!question.isEmpty() && answer == QMessageBox::No));
    QCOMPARE(boxes->texts(), question.isEmpty() ? QStringList() : QStringList{question});
    // With nothing written there is no job and lastDir is unchanged; otherwise the started job
    // holds the path with any suffix added.
    if (written.isEmpty()) {
        QVERIFY(!w->jobRunning());
        QCOMPARE(w->lastDir(), start);
    } else {
        QVERIFY(w->worker());
        QCOMPARE(QDir::cleanPath(w->worker()->filePath),
                 QDir::cleanPath(QDir::current().absoluteFilePath(written)));
    }
    QTRY_VERIFY(!w->jobRunning());
    boxes.reset();
    boxes = std::make_unique<MessageBoxCloser>();
    // Only the GUI-to-file job writes a file here; its first line is the map header.
    if (slot == "on_action_GUIFILE_triggered" && !written.isEmpty()) {
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith(";ZR7415"));
    }
    // A file that was not the target keeps its bytes.
    if (!existing.isEmpty() && QDir::cleanPath(existing) != QDir::cleanPath(written)) {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
    // The name as typed never becomes a file of its own, unless it is the file that already
    // existed.
    if (written != typed)
        QVERIFY(!QFileInfo(typed).isFile() || typed == existing);
}

// The open dialogs are the toolkit's own, as the save dialogs are, whatever the desktop.
void tst_mainwindow::openDialogIsTheToolkits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen"); // empty: cancelled
    QTest::newRow("a map file chosen") << "m.hex"
                                       << "m.hex";
    // the dialog says the file is not there and stays open, where it is cancelled
    QTest::newRow("a missing file typed, cancelled") << "gone.hex" << QString();
}

void tst_mainwindow::openDialogIsTheToolkits()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    makeWindow(); // a fresh set, as the load changes the GUI image
    QVERIFY(writeMapFile("m.hex", QVector<uchar>(107, 0)));
    const QString start = QDir::currentPath() + "/";
    w->answer = start + "start.hex";
    w->ui().action_GUIFILE->trigger();
    QVERIFY(waitIdle(*w));
    QCOMPARE(w->lastDir(), start);
    const QString titleBefore = w->windowTitle();
    w->realOpenDialog = true;
    FileDialogRun run;
    answerFileDialog(typed, QString(), &run);
    w->ui().action_FILEGUI->trigger();
    w->realOpenDialog = false;
    QVERIFY(run.shown);
    QCOMPARE(run.caption, QStringLiteral("Open .hex"));
    QCOMPARE(run.parent, w);
    QVERIFY(run.toolkitOwn);
    QCOMPARE(run.directory, QDir::currentPath());
    QCOMPARE(run.filters, QStringList{"Map files (*.hex)"});
    // A missing name keeps the dialog open, where it is then rejected.
    QCOMPARE(run.stayedOpen, chosen.isEmpty());
    if (chosen.isEmpty()) {
        QVERIFY(!w->jobRunning());
        QCOMPARE(w->windowTitle(), titleBefore);
    } else {
        QVERIFY(w->worker());
        // The chosen file is taken relative to the dialog's start directory, and the title gets
        // the full path.
        QCOMPARE(w->worker()->filePath, start + chosen);
        QCOMPARE(w->windowTitle(), Title + start + chosen);
    }
    QVERIFY(waitIdle(*w));
    QCOMPARE(w->lastDir(), start);
}

void tst_mainwindow::startupLoadOfDefaultFile()
{
    QVector<uchar> values(107, 0);
    values[7] = 0x65; // Fx = 26000 kHz
    values[8] = 0x90;
    values[11] = 0x10; // PLL_CDiv 16
    values[15] = 0x04; // ChA_EXE_AOK_CFG, register 15 bit 2
    QVERIFY(writeMapFile("default.hex", values));
    makeWindow();
    // A readable default.hex raises no box.
    QVERIFY(boxes->texts().isEmpty());
    const Ui::MainClass *ui = &w->ui();
    QCOMPARE(ui->ZR_Fx_ZR7415v2_56_16->value(), 26000);
    QCOMPARE(ui->ZR_PLL_CDiv_ZR7415v2_88_8->value(), 16);
    QVERIFY(w->pages()
                .value("dockA")
                ->findChild<QCheckBox *>("ZR_ChA_EXE_AOK_CFG_ZR7415v2_125_1")
                ->isChecked());
    // The loaded bytes are also kept in the configuration image.
    QCOMPARE(int(map->registerImages().byte(RegisterImages::CfgImage, 7)), 0x65);
    // A file holds no chip status.
    QCOMPARE(ui->ZR_ID_ZR7415v2_0_13->text(), QStringLiteral("n/a"));
    const QImage disabled = QPixmap(":/Bulb-disabled.png").toImage();
    QCOMPARE(ui->ZR_AOK_ZR7415v2_19_1->pixmap(Qt::ReturnByValue).toImage(), disabled);
    // Every display except the read-outs shows "n/a", and every one-bit lamp shows the disabled
    // bulb.
    for (const part *record : qAsConst(w->outputs())) {
        if (auto *edit = qobject_cast<QLineEdit *>(record->widget)) {
            if (!edit->objectName().contains("_Expression"))
                QVERIFY2(edit->text() == "n/a", qPrintable(edit->objectName()));
        } else if (auto *label = qobject_cast<QLabel *>(record->widget)) {
            if (record->width == 1)
                QVERIFY2(!label->pixmap(Qt::ReturnByValue).isNull()
                             && label->pixmap(Qt::ReturnByValue).toImage() == disabled,
                         qPrintable(label->objectName()));
            else
                QCOMPARE(label->text(), QStringLiteral("n/a"));
        }
    }
    // The finished load leaves the bar at 100 and its action hidden.
    QCOMPARE(w->progressBar()->value(), 100);
    QVERIFY(!w->ui().toolBar_RegWindow->actions().last()->isVisible());
    QVERIFY(!w->ui().action_ICGUI->isChecked());
}

// Without a default.hex the read-outs still show what the GUI image gives: the same texts as
// after loading a file that holds that image, and the status displays marked as after a load.
void tst_mainwindow::failedStartupLoadShowsReadOuts()
{
    makeWindow();
    QCOMPARE(boxes->texts(), QStringList{QStringLiteral("\".hex\" file is not available")});
    // Collects the text of every filed line edit, displays and read-outs alike, by object name.
    const auto readOutTexts = [this] {
        QMap<QString, QString> texts;
        for (auto it = w->outputs().cbegin(); it != w->outputs().cend(); ++it)
            if (auto *edit = qobject_cast<QLineEdit *>(it.value()->widget))
                texts.insert(edit->objectName(), edit->text());
        return texts;
    };
    const QMap<QString, QString> failed = readOutTexts();
    // The GUI image after the failed load, written to default.hex so the next window loads exactly
    // that image.
    const QVector<uchar> image = imageVector(map->registerImages(), RegisterImages::GuiImage, 107);
    QCOMPARE(failed.value("ZR_ID_ZR7415v2_0_13"), QStringLiteral("n/a"));
    const QImage disabled = QPixmap(":/Bulb-disabled.png").toImage();
    QCOMPARE(w->ui().ZR_AOK_ZR7415v2_19_1->pixmap(Qt::ReturnByValue).toImage(), disabled);

    QVERIFY(writeMapFile("default.hex", image));
    boxes->clear();
    // The new window finds the file; it replaces the first one.
    makeWindow();
    QCOMPARE(boxes->texts(), QStringList());
    const QMap<QString, QString> loaded = readOutTexts();
    QCOMPARE(imageVector(map->registerImages(), RegisterImages::GuiImage, 107), image);
    QCOMPARE(failed.size(), loaded.size());
    int shown = 0;
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it) {
        QVERIFY2(failed.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1: \"%2\" without a file, \"%3\" after a load")
                                .arg(it.key(), failed.value(it.key()), it.value())));
        shown += it.value().isEmpty() ? 0 : 1;
    }
    // More than 100 non-empty texts show the read-outs were really filled, not equal merely
    // because both are empty.
    QVERIFY2(shown > 100, qPrintable(QString::number(shown)));
}

void tst_mainwindow::startsWithoutMessages()
{
    // A file of zeros makes the start-up load succeed, so no box comes up either.
    QVERIFY(writeMapFile("default.hex", QVector<uchar>(107, 0)));
    // Installed before the window, so it takes every message of construction and of the load.
    MessageCatcher catcher;
    {
        MainClass window(nullptr); // as main() makes it
        QTRY_VERIFY(!window.jobRunning());
    }
    const QStringList messages = catcher.messages();
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    QCOMPARE(boxes->texts(), QStringList());
}

void tst_mainwindow::formBuildPassesOtherMessages()
{
    // Only the one known warning of the form's automatic connection is dropped: neither its
    // text at another type, nor another slot's warning, nor anything else.
    const QString known = QStringLiteral(
        "QMetaObject::connectSlotsByName: No matching signal for on_Button_ICFILE_clicked()");
    const QString otherSlot = QStringLiteral(
        "QMetaObject::connectSlotsByName: No matching signal for on_Button_Other_clicked()");
    const QVector<QPair<QtMsgType, QString>> probes{
        {QtWarningMsg, QStringLiteral("a warning while the form is built")},
        {QtWarningMsg, otherSlot},
        {QtWarningMsg, known + QLatin1Char(' ')},
        {QtCriticalMsg, known},
        {QtDebugMsg, known},
    };
    // Every probe must come through, in order: none is the known warning exactly, at warning type.
    QStringList expected;
    for (const auto &probe : probes)
        expected << probe.second;

    QVERIFY(writeMapFile("default.hex", QVector<uchar>(107, 0)));
    MessageCatcher catcher;
    {
        FormBuildProbe probe(probes);
        MainClass window(nullptr);
        QVERIFY(probe.sent);
        // The handler used during the form's build must have been handed back.
        QVERIFY2(catcher.installed(), "the handler of the form's build stayed installed");
        QTRY_VERIFY(!window.jobRunning());
    }
    // A later message shows the catcher still receives after the window is gone.
    qWarning("a warning after the form");
    expected << QStringLiteral("a warning after the form");
    const QStringList messages = catcher.messages();
    QVERIFY2(messages == expected, qPrintable(messages.join(QLatin1Char('\n'))));
}

void tst_mainwindow::closeClosesEveryWindow()
{
    // Closing the main window must also close the pages, the service window and the map window it
    // has shown.
    makeWindow();
    w->show();
    w->pages().value("dockMain")->show();
    w->serviceWindow()->show();
    map->show();
    QVERIFY(w->close());
    for (QWidget *top : qAsConst(w->pages()))
        QVERIFY2(!top->isVisible(), qPrintable(top->objectName()));
}

void tst_mainwindow::closingEndsTheEventLoop()
{
    makeWindow();
    w->show();
    w->pages().value("dockB")->show();
    // Closed from inside the event loop, so exec can return; the shown dock page must not keep the
    // application running.
    QTimer::singleShot(0, w, &QWidget::close);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!w->isVisible());
}

void tst_mainwindow::resultQueuedBeforeCloseIsDropped()
{
    // No default.hex: the start-up load fails. Its result is queued, not yet delivered, when
    // the window closes and ends the job.
    fresh = std::make_unique<TestWindow>();
    w = fresh.get();
    QPointer<clerk> job = w->worker();
    QVERIFY(job);
    // Waits up to 10 s for the job's work to end, leaving its result queued for the GUI thread.
    QVERIFY(job->wait(10000));
    w->show();
    QVERIFY(w->close());
    // Closing deletes the job object, so the guarded pointer is null.
    QVERIFY(!job);
    // Several passes give any queued result the chance to arrive; none may raise a box.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(boxes->texts(), QStringList());
    QVERIFY(!w->jobRunning());
}

int main(int argc, char *argv[])
{
    // The translator is installed before the test object exists, so every window gets the
    // translated texts.
    QApplication app(argc, argv);
    QTranslator translator;
    const bool loaded = translator.load(QStringLiteral(":/Translations/template_en.ts"));
    app.installTranslator(&translator);
    tst_mainwindow test;
    // Handed to the test so that translationShown can report a failed load.
    test.translationLoaded = loaded;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
