/*
 * The main window: it builds its form and eleven page windows plus the service window, binds their
 * named controls through RuleContext and ControlBinding, and connects what the binding returns to
 * its own slots. A control's change goes through change_Value, which parses the sender's object
 * name into a field record, stores the value in that field's map window and runs the change rules.
 * Every transfer, whether from an action, an F key or the repeated read, becomes a JobRequest for
 * the JobRunner. A job's error_mess signal comes back through error_message, which completes the
 * job. Teardown shuts the job down before any window is deleted.
 */
#include "mainclass.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>

#include "changerules.h"
#include "clerk.h"
#include "controlbinding.h"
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
#include "jobrunner.h"
#include "mapsavedialog.h"
#include "mapshow.h"
#include "part.h"
#include "plainmessage.h"
#include "rulecontext.h"
#include "screenfit.h"
#include "service_block.h"
#include "ui_mainclass.h"

namespace {

const QString TitleLiteral = QStringLiteral("ZR7415(v2/v3) KP 1.0.3");
const QString DefaultMapFile = QStringLiteral("default.hex");

// setupUi ends in connectSlotsByName, which warns about every "on_" slot that no object of the
// form matches. on_Button_ICFILE_clicked is one by design (its button is on the service form),
// so that one warning is dropped while the form is built; every other message goes on to the
// handler in place. That handler is taken before the filter goes in, so a message from another
// thread never finds it unset.
void buildForm(Ui::MainClass &form, MainClass *window)
{
    static const QString unconnectedSlot = QStringLiteral(
        "QMetaObject::connectSlotsByName: No matching signal for on_Button_ICFILE_clicked()");
    // Static, so that the capture-less lambda below can reach it and still convert to the plain
    // function pointer that qInstallMessageHandler takes.
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (type != QtWarningMsg || message != unconnectedSlot)
                previous(type, context, message);
        });
    form.setupUi(window);
    // Putting the taken handler back removes the filter, so later messages of this name are
    // reported again.
    qInstallMessageHandler(previous);
}

} // namespace

MainClass::MainClass(QWidget *parent) : QMainWindow(parent)
{
    d.ui = new Ui::MainClass;
    // Each page is filed under its class name, such as "dockA"; the lamps and the "Button<page>"
    // buttons refer to it by that name.
    QWidget *const windows[] = {new dockA,    new dockB,   new dockC,     new dockD,
                                new dockMain, new GrAllSS, new GrGenServ, new GrSChA,
                                new GrSChB,   new GrSChC,  new GrSChD};
    for (QWidget *window : windows) {
        ownedWindows.push_back(window);
        d.pages.insert(QString::fromLatin1(window->metaObject()->className()), window);
    }

    // The form must exist before any binding below, since both binders look its controls up by
    // name.
    buildForm(*d.ui, this);
    // Filed under "mainWindow" so that ControlBinding binds the main form's controls like those of
    // any page.
    d.pages.insert(QStringLiteral("mainWindow"), this);
    installEventFilter(this);

    // A control that a rule needs and the form lacks is a fault of the program, not of a run.
    QStringList missing;
    // Returns null and lists every control it lacked in `missing`.
    ruleWidgets = RuleContext::bind(*this, d.outputs, d.mapWindows, &missing);
    if (!ruleWidgets)
        qFatal("The change rules miss main-window controls: %s",
               qPrintable(missing.join(QStringLiteral(", "))));

    // Parentless and owned through ownedWindows; its filter lets F5 to F11 pressed in it start
    // transfers.
    d.serviceWindow = new service_block(nullptr);
    ownedWindows.push_back(d.serviceWindow);
    d.serviceWindow->installEventFilter(this);
    d.pages.insert(QStringLiteral("service"), d.serviceWindow);

    // The binding runs once on a temporary; it goes after the service window so that window's
    // controls are bound too.
    const BoundControls bound =
        ControlBinding({d.pages, d.mapWindows, d.namedObjects, d.outputs, records, ownedWindows,
                        mapActions, this, d.ui->toolBar_RegMap, d.ui->toolBar_RegWindow})
            .bind();
    for (QSpinBox *spin : bound.spinBoxes)
        connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, &MainClass::change_Value);
    for (QCheckBox *check : bound.checkBoxes)
        connect(check, &QCheckBox::stateChanged, this, &MainClass::change_Value);
    for (QComboBox *combo : bound.comboBoxes)
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &MainClass::change_Value);
    for (QPushButton *button : bound.pageButtons)
        connect(button, &QPushButton::clicked, this, &MainClass::Button_open_window_clicked);
    for (QAction *table : bound.mapWindowActions)
        connect(table, &QAction::triggered, this, &MainClass::slotMapWindow);

    d.ui->ButtonGrSChA->hide();
    d.ui->ButtonGrSChB->hide();
    d.ui->ButtonGrSChC->hide();
    d.ui->ButtonGrSChD->hide();
    d.ui->ButtonGrGenServ->hide();
    d.ui->ZR_TS_code_ZR7415v2_38_10->setEnabled(false);
    d.ui->toolBar_RegMap->hide();
    for (QToolBar *bar :
         {d.ui->toolBar_file, d.ui->toolBar_IC, d.ui->toolBar_RegMap, d.ui->toolBar_RegWindow})
        bar->setContextMenuPolicy(Qt::PreventContextMenu);

    d.progressBar = new QProgressBar;
    // addWidget returns the tool-bar action that holds the bar; the bar is shown and hidden
    // through that action.
    progressEntry = d.ui->toolBar_RegWindow->addWidget(d.progressBar);
    d.progressBar->setMaximumWidth(100);
    progressEntry->setVisible(false);
    // readAgain goes through the ICGUI handler, so a repeated read starts a job only while
    // action_ICGUI is still checked.
    jobs = std::make_unique<JobRunner>(JobWindow{
        d.progressBar, progressEntry, d.ui->action_ICGUI, d.serviceWindow, d.mapWindows, d.outputs,
        this,
        [this](clerk *job) { connect(job, &clerk::error_mess, this, &MainClass::error_message); },
        [this] { on_action_ICGUI_triggered(); }});

    d.ui->ZR_ChD_IFA_I_GCst_ZR7415v2_663_9->hide();
    d.ui->ZR_ChD_IFA_Q_GCst_ZR7415v2_679_9->hide();
    // Raises the value from 0 to 4, which runs the change handler once.
    d.ui->ZR_PLL_CDiv_ZR7415v2_88_8->setMinimum(4);
    d.ui->ChD_IFA_I_GCLabelG->hide();

    // A click on one of these status labels toggles the page paired with it, through the
    // MouseButtonPress case of eventFilter.
    const std::pair<QLabel *, const char *> lamps[] = {
        {d.ui->ZR_AOK_ZR7415v2_19_1, "dockMain"},  {d.ui->ZR_ChA_AOK_ZR7415v2_20_1, "dockA"},
        {d.ui->ZR_ChB_AOK_ZR7415v2_21_1, "dockB"}, {d.ui->ZR_ChC_AOK_ZR7415v2_22_1, "dockC"},
        {d.ui->ZR_ChD_AOK_ZR7415v2_23_1, "dockD"},
    };
    for (const auto &lamp : lamps) {
        lamp.first->installEventFilter(this);
        aokPages.insert(lamp.first, QString::fromLatin1(lamp.second));
    }

    d.ui->ChD_IFA_Q_GCstLabelG->hide();
    d.ui->ChD_IFA_I_GCstLabelG->hide();
    d.ui->ChD_IFA_Q_GCLabelG->hide();

    d.lastDir = QDir::currentPath();

    // Every control is bound through the forms' own parents; the content moves into its
    // scroll area when its window is first shown.
    for (QWidget *window : qAsConst(d.pages))
        fitToScreen(window);

    // Last, so every control and map window is bound before the default load's result refreshes
    // them.
    on_action_load_default_triggered();
}

MainClass::~MainClass()
{
    // This may already have run at Close; a second call finds no job to wait for.
    jobs->shutDown();
    for (QAction *action : mapActions)
        delete action;
    // Deleted newest first, so the service window goes before the pages. Each filter comes off
    // before its window is deleted.
    for (auto it = ownedWindows.rbegin(); it != ownedWindows.rend(); ++it) {
        (*it)->removeEventFilter(this);
        delete *it;
    }
    ownedWindows.clear();
    d.pages.clear();
    d.mapWindows.clear();
    d.outputs.clear();
    d.namedObjects.clear();
    // The records vector still owns the records; the cleared maps only pointed at them.
    delete d.ui;
    d.ui = nullptr;
}

bool MainClass::jobRunning() const
{
    return jobs->running();
}

bool MainClass::repeatPending() const
{
    return jobs->repeatPending();
}

clerk *MainClass::worker() const
{
    return jobs->worker();
}

QString MainClass::fieldToolTip(const part *record)
{
    return ControlBinding::fieldToolTip(record);
}

void MainClass::change_Value(int val)
{
    QObject *source = sender();
    // For example, "ZR_PLL_CDiv_ZR7415v2_88_8" gives map "ZR7415v2", first bit 88 and width 8; a
    // sender with no such name gives no record.
    const std::unique_ptr<part> record(source ? parseFieldName(source->objectName()) : nullptr);
    if (!record) {
        showPlainMessage(QStringLiteral("Невозможное событие!"));
        return;
    }
    mapshow *map = d.mapWindows.value(record->mapName);
    if (!map)
        return; // a field of no map window: nothing to store it in

    // Only a spin box is set back to the value its bits held; a refused check box or combo box
    // keeps what it shows.
    if (refusesValue(record->name, val)) {
        // Setting the old value runs the handler once more, which stores it again.
        if (auto *spin = qobject_cast<QSpinBox *>(source))
            spin->setValue(int(map->getBrim(uint(record->firstBit), record->width)));
        return;
    }
    const QString field = record->name;
    // The stored value goes into the rule run with the field's name, so the rules see what the map
    // now holds.
    applyChangeRules(RuleRun(*ruleWidgets, *map, field, map->storePartValue(field)));
}

bool MainClass::eventFilter(QObject *object, QEvent *event)
{
    // Every case returns false, so each event still reaches its object.
    switch (event->type()) {
    case QEvent::Close:
        // Closing the main window closes every filed page, including the service window.
        if (object == this) {
            // The job goes first: it writes files and images of the windows closed below.
            jobs->shutDown();
            const QList<QWidget *> windows = d.pages.values();
            for (QWidget *window : windows)
                window->close();
        }
        break;
    case QEvent::KeyPress:
        // Only key presses forwarded from pages, the service window and the lamps start transfers
        // here; the main window's own go unhandled.
        if (object != this) {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_F5:
                on_action_load_default_triggered();
                break;
            case Qt::Key_F6:
                on_action_GUIFILE_triggered();
                break;
            case Qt::Key_F7:
                on_action_FILEGUI_triggered();
                break;
            case Qt::Key_F9:
                on_action_FILEIC_triggered();
                break;
            case Qt::Key_F10:
                on_action_GUIIC_triggered();
                break;
            case Qt::Key_F11:
                on_action_ICGUI_triggered();
                break;
            default:
                break;
            }
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto lamp = aokPages.constFind(object);
        if (lamp != aokPages.cend())
            toggle(d.pages.value(lamp.value()));
        break;
    }
    default:
        break;
    }
    return false;
}

void MainClass::toggle(QWidget *window)
{
    if (!window)
        return;
    if (window->isVisible())
        window->hide();
    else
        window->show();
}

void MainClass::on_action_ExpertMode_triggered()
{
    toggle(d.serviceWindow);
}

void MainClass::Button_open_window_clicked()
{
    // Drops the "Button" prefix: "ButtonGrSChA" toggles page "GrSChA".
    if (QObject *button = sender())
        toggle(d.pages.value(button->objectName().mid(6)));
}

void MainClass::slotMapWindow()
{
    QObject *action = sender();
    if (!action)
        return;
    const QString name = action->objectName();
    // The map's name is whatever follows the action name's last underscore.
    mapshow *map = d.mapWindows.value(name.mid(name.lastIndexOf(QLatin1Char('_')) + 1));
    if (!map)
        return;
    if (map->isVisible()) {
        map->hide();
    } else {
        map->show();
        // The table is refreshed each time the window is shown, since it was not refreshed while
        // hidden.
        map->resetTable();
    }
}

QString MainClass::chooseOpenFile(const QString &caption)
{
    // The toolkit's own dialog, as for saving, so that both look alike on every desktop.
    return QFileDialog::getOpenFileName(this, caption, d.lastDir, tr("Map files (*.hex)"), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString MainClass::chooseSaveFile(const QString &caption)
{
    MapSaveDialog dialog(this, caption, d.lastDir, tr("Map files (*.hex)"));
    // An empty path means cancelled, and trigger then starts no job.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString MainClass::normalisePathAndSetLastDir(const QString &chosen)
{
    if (chosen.isEmpty())
        return chosen;
    QString path = chosen;
    // For example, "C:\maps\a.hex" becomes "C:/maps/a.hex" and lastDir becomes "C:/maps/" with its
    // trailing slash; a cancelled dialog leaves lastDir as it was.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    d.lastDir = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    return path;
}

JobRequest MainClass::fileRequest(int mode, bool save, const QString &caption)
{
    JobRequest request(mode);
    // Runs inside trigger while the runner counts the dialog as open, so a repeated read that
    // falls due meanwhile waits for it.
    request.choosePath = [this, save, caption] {
        return normalisePathAndSetLastDir(save ? chooseSaveFile(caption) : chooseOpenFile(caption));
    };
    return request;
}

void MainClass::on_action_load_default_triggered()
{
    JobRequest request(FILEGUI, DefaultMapFile);
    // The title changes only once the job has started; a press that only stopped a running job
    // leaves it as it was.
    request.started = [this](const QString &) { setWindowTitle(TitleLiteral); };
    jobs->trigger(request);
}

void MainClass::on_action_GUIFILE_triggered()
{
    jobs->trigger(fileRequest(GUIFILE, true, tr("Save .hex")));
}

void MainClass::on_action_FILEGUI_triggered()
{
    startFileLoad(FILEGUI);
}

void MainClass::on_action_FILEIC_triggered()
{
    startFileLoad(FILEIC);
}

void MainClass::startFileLoad(int mode)
{
    JobRequest request = fileRequest(mode, false, tr("Open .hex"));
    // The loaded file's path follows the title.
    request.started = [this](const QString &path) { setWindowTitle(TitleLiteral + path); };
    jobs->trigger(request);
}

void MainClass::on_action_GUIIC_triggered()
{
    jobs->trigger(JobRequest(GUIIC));
}

void MainClass::on_action_ICGUI_triggered()
{
    // A click has toggled the action already; the timer and the other windows' F11 have not.
    JobRequest request(ICGUI);
    // Unchecked, the press can only stop a running job; with none running it does nothing.
    request.startsJob = d.ui->action_ICGUI->isChecked();
    jobs->trigger(request);
}

void MainClass::on_Button_ICFILE_clicked()
{
    // The chip's contents go into a file chosen in the save dialog.
    jobs->trigger(fileRequest(ICFILE, true, tr("Open file")));
}

void MainClass::error_message(QString m)
{
    // The sender is null for a signal that arrives after its job has been deleted; complete then
    // falls back to the job it still tracks, if any.
    jobs->complete(qobject_cast<clerk *>(sender()), m);
}
