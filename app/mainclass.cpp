#include "mainclass.h"

#include <climits>
#include <cstring>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>

#include "changerules.h"
#include "clerk.h"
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
#include "mapshow.h"
#include "part.h"
#include "pictures.h"
#include "rulecontext.h"
#include "screenfit.h"
#include "service_block.h"
#include "ui_mainclass.h"

namespace {

const QString TitleLiteral = QStringLiteral("ZR7415(v2/v3) KP 1.0.3");
const QString MapWindowTitle = QStringLiteral("ZR7415(v2/v3)");
const QString DefaultMapFile = QStringLiteral("default.hex");
const QString MapFileSuffix = QStringLiteral(".hex");

// The main window's raw status spin boxes; their read-outs show the decoded texts instead.
const char *const HiddenStatusFields[] = {
    "ChA_LNA1_EN_st_ZR7415v2", "ChA_AAD_WORK_ZR7415v2",   "ChB_LNA1_EN_st_ZR7415v2",
    "ChB_AAD_WORK_ZR7415v2",   "ChC_LNA1_EN_st_ZR7415v2", "ChC_AAD_WORK_ZR7415v2",
};

bool classContains(const QObject *object, const char *name)
{
    return std::strstr(object->metaObject()->className(), name) != nullptr;
}

// A line edit moves its cursor to the end of every text set (a same text included) and, when
// the text is wider than itself, shows the tail: a read-out would show "2.00dB" of "-12.00dB".
// A display the user is in keeps the cursor where the user puts it.
void showFromStart(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, [edit](int, int position) {
        if (position != 0 && !edit->hasFocus())
            edit->setCursorPosition(0);
    });
}

// The name a save writes: `chosen` with ".hex" added when its file name has no suffix, as the
// save dialogs of the desktop the forms were made for add the filter's suffix.
QString withMapSuffix(const QString &chosen)
{
    // Only the last part of the path: a directory "maps.v2" gives the file no suffix.
    const int slash =
        qMax(chosen.lastIndexOf(QLatin1Char('/')), chosen.lastIndexOf(QLatin1Char('\\')));
    if (chosen.midRef(slash + 1).contains(QLatin1Char('.')))
        return chosen;
    return chosen + MapFileSuffix;
}

// A modal box without parent, title or icon, with the toolkit's default OK button.
void showMessage(const QString &text)
{
    QMessageBox box;
    box.setText(text);
    box.exec();
}

} // namespace

MainClass::MainClass(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainClass)
{
    QWidget *const windows[] = {new dockA,    new dockB,   new dockC,     new dockD,
                                new dockMain, new GrAllSS, new GrGenServ, new GrSChA,
                                new GrSChB,   new GrSChC,  new GrSChD};
    for (QWidget *window : windows) {
        ownedWindows.push_back(window);
        pages.insert(QString::fromLatin1(window->metaObject()->className()), window);
    }

    ui->setupUi(this);
    pages.insert(QStringLiteral("mainWindow"), this);
    installEventFilter(this);

    // A control that a rule needs and the form lacks is a fault of the program, not of a run.
    QStringList missing;
    ruleWidgets = RuleContext::bind(*this, outputs, mapWindows, &missing);
    if (!ruleWidgets)
        qFatal("The change rules miss main-window controls: %s",
               qPrintable(missing.join(QStringLiteral(", "))));

    serviceWindow = new service_block(nullptr);
    ownedWindows.push_back(serviceWindow);
    serviceWindow->installEventFilter(this);
    pages.insert(QStringLiteral("service"), serviceWindow);

    QMap<QString, part *> allFields;
    QMap<QString, int> mapBitCounts;
    bindControls(allFields, mapBitCounts);
    if (mapBitCounts.size() > 1)
        showMessage(QStringLiteral("Больше одной карты регистров?!"));
    makeMapWindows(mapBitCounts);
    fillFieldTables(allFields);

    ui->ButtonGrSChA->hide();
    ui->ButtonGrSChB->hide();
    ui->ButtonGrSChC->hide();
    ui->ButtonGrSChD->hide();
    ui->ButtonGrGenServ->hide();
    ui->ZR_TS_code_ZR7415v2_38_10->setEnabled(false);
    ui->toolBar_RegMap->hide();
    for (QToolBar *bar :
         {ui->toolBar_file, ui->toolBar_IC, ui->toolBar_RegMap, ui->toolBar_RegWindow})
        bar->setContextMenuPolicy(Qt::PreventContextMenu);

    progressBar = new QProgressBar;
    progressEntry = ui->toolBar_RegWindow->addWidget(progressBar);
    progressBar->setMaximumWidth(100);
    progressEntry->setVisible(false);
    worker = nullptr;

    // Guarded: forms without these fields give no map window or no record.
    if (mapshow *map = firstMapWindow()) {
        for (const char *name : HiddenStatusFields) {
            const part *record = map->fieldsByName.value(QString::fromLatin1(name));
            if (record && record->widget)
                record->widget->hide();
        }
    }
    ui->ZR_ChD_IFA_I_GCst_ZR7415v2_663_9->hide();
    ui->ZR_ChD_IFA_Q_GCst_ZR7415v2_679_9->hide();
    // Raises the value from 0 to 4, which runs the change handler once.
    ui->ZR_PLL_CDiv_ZR7415v2_88_8->setMinimum(4);
    ui->ChD_IFA_I_GCLabelG->hide();

    const std::pair<QLabel *, const char *> lamps[] = {
        {ui->ZR_AOK_ZR7415v2_19_1, "dockMain"},  {ui->ZR_ChA_AOK_ZR7415v2_20_1, "dockA"},
        {ui->ZR_ChB_AOK_ZR7415v2_21_1, "dockB"}, {ui->ZR_ChC_AOK_ZR7415v2_22_1, "dockC"},
        {ui->ZR_ChD_AOK_ZR7415v2_23_1, "dockD"},
    };
    for (const auto &lamp : lamps) {
        lamp.first->installEventFilter(this);
        aokPages.insert(lamp.first, QString::fromLatin1(lamp.second));
    }

    ui->ChD_IFA_Q_GCstLabelG->hide();
    ui->ChD_IFA_I_GCstLabelG->hide();
    ui->ChD_IFA_Q_GCLabelG->hide();

    lastDir = QDir::currentPath();

    repeatTimer.setSingleShot(true);
    connect(&repeatTimer, &QTimer::timeout, this, &MainClass::on_action_ICGUI_triggered);

    // Every control is bound through the forms' own parents; the content moves into its
    // scroll area when its window is first shown.
    for (QWidget *window : qAsConst(pages))
        fitToScreen(window);

    on_action_load_default_triggered();
}

MainClass::~MainClass()
{
    shutDownJob();
    repeatTimer.stop();
    for (QAction *action : mapActions)
        delete action;
    for (auto it = ownedWindows.rbegin(); it != ownedWindows.rend(); ++it) {
        (*it)->removeEventFilter(this);
        delete *it;
    }
    ownedWindows.clear();
    pages.clear();
    mapWindows.clear();
    outputs.clear();
    namedObjects.clear();
    delete ui;
    ui = nullptr;
}

clerk *MainClass::currentJob() const
{
    return worker.data();
}

QString MainClass::fieldToolTip(const part *record)
{
    QString tip;
    const int pieces = qMin(record->firstBits.size(), record->widths.size());
    for (int n = 0; n < pieces; ++n) {
        const uint first = record->firstBits.at(n);
        const uint width = record->widths.at(n);
        if (width == 0)
            continue;
        const uint last = first + width - 1;
        for (uint reg = first / 8; reg <= last / 8; ++reg) {
            const uint a = qMax(first, reg * 8);
            const uint b = qMin(last, reg * 8 + 7);
            const uint high = 7 - a % 8;
            const uint low = 7 - b % 8;
            tip += QStringLiteral("Reg%1 <D%2").arg(reg).arg(high);
            tip += high != low ? QStringLiteral("-D%1>").arg(low) : QStringLiteral(">");
            tip += QLatin1Char(',');
        }
        if (tip.endsWith(QLatin1Char(',')))
            tip.chop(1);
    }
    return tip;
}

void MainClass::bindControls(QMap<QString, part *> &allFields, QMap<QString, int> &mapBitCounts)
{
    // Breadth first over all windows together: every child of every window before any grandchild.
    QObjectList scan;
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        scan += it.value()->children();
        it.value()->installEventFilter(this);
    }
    for (int i = 0; i < scan.size(); ++i)
        scan += scan.at(i)->children();
    for (QObject *object : qAsConst(scan))
        bindObject(object, allFields, mapBitCounts);
}

void MainClass::bindObject(QObject *object, QMap<QString, part *> &allFields,
                           QMap<QString, int> &mapBitCounts)
{
    const QString name = object->objectName();
    auto *widget = qobject_cast<QWidget *>(object);
    // part::widget holds widgets only; a non-widget with a field name binds nothing. Most
    // objects lack the "ZR_" prefix, so they skip the parser's splitting.
    const bool named = widget && name.startsWith(QLatin1String("ZR_"));
    std::unique_ptr<part> parsed(named ? parseFieldName(name) : nullptr);
    if (parsed) {
        part *record = parsed.get();
        records.push_back(std::move(parsed));
        record->widget = widget;
        int &bits = mapBitCounts[record->mapName];
        bits = qMax(bits, record->firstBit + int(record->width));
        if (allFields.contains(record->name))
            showMessage(QStringLiteral("Совпадение имён!"));
        allFields.insert(record->name, record);

        if (classContains(object, "QLineEdit")) {
            outputs.insert(record->name, record);
            if (auto *edit = qobject_cast<QLineEdit *>(object)) {
                edit->setReadOnly(true);
                showFromStart(edit);
            }
        }
        if (classContains(object, "QLabel"))
            outputs.insert(record->name, record);
        if (classContains(object, "QSpinBox")) {
            if (auto *spin = qobject_cast<QSpinBox *>(object))
                connect(spin, qOverload<int>(&QSpinBox::valueChanged), this,
                        &MainClass::change_Value);
        }
        if (classContains(object, "QCheckBox")) {
            if (auto *check = qobject_cast<QCheckBox *>(object))
                connect(check, &QCheckBox::stateChanged, this, &MainClass::change_Value);
        }
        if (classContains(object, "QComboBox")) {
            if (auto *combo = qobject_cast<QComboBox *>(object))
                connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                        &MainClass::change_Value);
        }
        if (qstricmp(object->metaObject()->className(), "QSpinBox") == 0)
            static_cast<QSpinBox *>(object)->setMaximum(INT_MAX);
        widget->setToolTip(fieldToolTip(record));
        return;
    }

    const int expression = name.indexOf(QLatin1String("_Expression"));
    auto *readOut = qobject_cast<QLineEdit *>(object);
    if (expression >= 0 && readOut) {
        auto record = std::make_unique<part>();
        record->widget = readOut;
        outputs.insert(name.left(expression), record.get());
        records.push_back(std::move(record));
        readOut->setReadOnly(true);
        showFromStart(readOut);
        const QString search =
            QStringLiteral("ZR_") + name.left(name.lastIndexOf(QLatin1Char('_')));
        if (QObject *parent = object->parent()) {
            for (QObject *sibling : parent->children()) {
                if (!sibling->objectName().contains(search))
                    continue;
                const std::unique_ptr<part> control(parseFieldName(sibling->objectName()));
                if (control) {
                    readOut->setToolTip(fieldToolTip(control.get()));
                    break;
                }
            }
        }
        return;
    }

    if (QLatin1String(object->metaObject()->className()) == QLatin1String("QPushButton")
        && pages.contains(name.mid(6))) {
        connect(static_cast<QPushButton *>(object), &QPushButton::clicked, this,
                &MainClass::Button_open_window_clicked);
        return;
    }
    namedObjects.insert(name, object);
}

void MainClass::makeMapWindows(const QMap<QString, int> &mapBitCounts)
{
    for (auto it = mapBitCounts.cbegin(); it != mapBitCounts.cend(); ++it) {
        const QString &mapName = it.key();
        const int bits = it.value();
        auto *map = new mapshow(mapName, uint(bits % 8 == 0 ? bits / 8 : bits / 8 + 1), nullptr);
        ownedWindows.push_back(map);
        map->setWindowTitle(MapWindowTitle);
        mapWindows.insert(mapName, map);
        pages.insert(mapName, map);

        auto *shown = new QAction(QStringLiteral("action_") + mapName, nullptr);
        mapActions.push_back(shown);
        shown->setText(mapName);
        shown->setCheckable(true);
        shown->setChecked(true);
        ui->toolBar_RegMap->addAction(shown);

        auto *table = new QAction(QStringLiteral("action_table_") + mapName, nullptr);
        mapActions.push_back(table);
        table->setText(tr("Regmap"));
        table->setObjectName(QStringLiteral("action_table_") + mapName);
        connect(table, &QAction::triggered, this, &MainClass::slotMapWindow);
        ui->toolBar_RegWindow->insertAction(ui->toolBar_RegWindow->actions().value(0), table);
    }
}

void MainClass::fillFieldTables(const QMap<QString, part *> &allFields)
{
    for (part *record : allFields) {
        mapshow *map = mapWindows.value(record->mapName);
        if (!map)
            continue;
        map->fieldsByName.insert(record->name, record);
        const int pieces = qMin(record->firstBits.size(), record->widths.size());
        for (int i = 0; i < pieces; ++i) {
            const uint first = record->firstBits.at(i);
            const uint width = record->widths.at(i);
            for (uint k = 0; k < width; ++k) {
                const QString text = record->width < 2 ? QString() : QString::number(width - 1 - k);
                map->bitOwners.insert(first + k, qMakePair(record->widget, text));
            }
        }
    }
}

mapshow *MainClass::firstMapWindow() const
{
    return mapWindows.isEmpty() ? nullptr : mapWindows.first();
}

void MainClass::change_Value(int val)
{
    QObject *source = sender();
    const std::unique_ptr<part> record(source ? parseFieldName(source->objectName()) : nullptr);
    if (!record) {
        showMessage(QStringLiteral("Невозможное событие!"));
        return;
    }
    mapshow *map = mapWindows.value(record->mapName);
    if (!map)
        return; // a field of no map window: nothing to store it in

    const QString &name = record->name;
    bool refuse = false;
    if (name.contains(QLatin1String("Flo"), Qt::CaseInsensitive)
        && name.contains(QLatin1String("Ch"), Qt::CaseInsensitive))
        refuse = val > 8388607;
    else if (name.contains(QLatin1String("Fx_ZR7415")))
        refuse = val > 65535;
    if (refuse) {
        // Setting the old value runs the handler once more, which stores it again.
        if (auto *spin = qobject_cast<QSpinBox *>(source))
            spin->setValue(int(map->getBrim(uint(record->firstBit), record->width)));
        return;
    }

    const uint value = map->storePartValue(name);
    const QString field = name;
    const RuleRun run(*ruleWidgets, *map, field, value);
    for (const ChangeRule &rule : changeRules()) {
        if (ruleFires(rule, field))
            rule.apply(run);
    }
}

bool MainClass::eventFilter(QObject *object, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        if (object == this) {
            // The job goes first: it writes files and images of the windows closed below.
            shutDownJob();
            const QList<QWidget *> windows = pages.values();
            for (QWidget *window : windows)
                window->close();
        }
        break;
    case QEvent::KeyPress:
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
            toggle(pages.value(lamp.value()));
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
    toggle(serviceWindow);
}

void MainClass::Button_open_window_clicked()
{
    if (QObject *button = sender())
        toggle(pages.value(button->objectName().mid(6)));
}

void MainClass::slotMapWindow()
{
    QObject *action = sender();
    if (!action)
        return;
    const QString name = action->objectName();
    mapshow *map = mapWindows.value(name.mid(name.lastIndexOf(QLatin1Char('_')) + 1));
    if (!map)
        return;
    if (map->isVisible()) {
        map->hide();
    } else {
        map->show();
        map->resetTable();
    }
}

QString MainClass::chooseOpenFile(const QString &caption)
{
    return QFileDialog::getOpenFileName(this, caption, lastDir, tr("Map files (*.hex)"));
}

QString MainClass::chooseSaveFile(const QString &caption)
{
    // The replace question comes after the suffix is added, for the name that is written.
    return QFileDialog::getSaveFileName(this, caption, lastDir, tr("Map files (*.hex)"), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString MainClass::saveFileName(const QString &caption)
{
    const QString chosen = chooseSaveFile(caption);
    if (chosen.isEmpty())
        return QString();
    const QString path = withMapSuffix(chosen);
    if (QFileInfo::exists(path)) {
        QMessageBox box(this);
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(caption);
        box.setText(
            tr("%1 already exists.\nDo you want to replace it?").arg(QFileInfo(path).fileName()));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return QString();
    }
    return path;
}

QString MainClass::takePath(const QString &chosen)
{
    QString path = chosen;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    lastDir = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    return path;
}

bool MainClass::requestStop()
{
    if (!awaitingResult)
        return false;
    // A job that has already deleted itself has cleared the pointer: the request is dropped.
    if (worker)
        worker->stopRequested = true;
    return true;
}

void MainClass::startJob(int mode, const QString &path)
{
    // A pending repeated read must not break into a job the user started.
    repeatTimer.stop();
    progressBar->setValue(0);
    progressEntry->setVisible(true);

    auto *job = new clerk;
    worker = job;
    awaitingResult = true;
    job->mode = mode;
    job->filePath = path;
    job->stopRequested = false;
    job->parseOk = true;
    job->service = serviceWindow;
    job->maps = mapWindows;

    connect(job, &clerk::percent_up, progressBar, &QProgressBar::setValue);
    connect(job, &clerk::error_mess, this, &MainClass::error_message);
    connect(job, &QThread::finished, job, &QObject::deleteLater);
    job->launch();
}

void MainClass::finishJob()
{
    worker.clear();
    awaitingResult = false;
}

void MainClass::shutDownJob()
{
    repeatTimer.stop();
    clerk *job = worker.data();
    if (job)
        job->stopRequested = true;
    // The panel's read or write goes too, quietly: a job waiting for its turn behind it sees
    // its stop at once anyway.
    if (serviceWindow)
        serviceWindow->stopPanel();
    if (job) {
        // Its result must not open a box while the windows close.
        job->disconnect(this);
        job->disconnect(progressBar);
        job->wait();
        delete job;
    }
    finishJob();
}

void MainClass::on_action_load_default_triggered()
{
    if (requestStop())
        return;
    startJob(FILEGUI, DefaultMapFile);
    setWindowTitle(TitleLiteral);
}

void MainClass::on_action_GUIFILE_triggered()
{
    if (requestStop())
        return;
    const QString chosen = saveFileName(tr("Save .hex"));
    if (chosen.isEmpty())
        return;
    startJob(GUIFILE, takePath(chosen));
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
    if (requestStop())
        return;
    const QString chosen = chooseOpenFile(tr("Open .hex"));
    if (chosen.isEmpty())
        return;
    const QString path = takePath(chosen);
    startJob(mode, path);
    setWindowTitle(TitleLiteral + path);
}

void MainClass::on_action_GUIIC_triggered()
{
    if (requestStop())
        return;
    startJob(GUIIC, QString());
}

void MainClass::on_action_ICGUI_triggered()
{
    // A click has toggled the action already; the timer and the other windows' F11 have not.
    if (!ui->action_ICGUI->isChecked()) {
        requestStop();
        return;
    }
    if (requestStop())
        return;
    startJob(ICGUI, QString());
}

void MainClass::on_Button_ICFILE_clicked()
{
    const QString chosen = saveFileName(tr("Open file"));
    if (chosen.isEmpty())
        return;
    if (requestStop())
        return;
    startJob(ICFILE, takePath(chosen));
}

void MainClass::error_message(QString m)
{
    // A result queued before its job was ended at close arrives with no job awaited.
    if (!awaitingResult)
        return;
    auto *job = qobject_cast<clerk *>(sender());
    if (!job)
        job = worker.data();
    const bool startupResult = startupResultPending;
    startupResultPending = false;

    if (!m.isEmpty()) {
        // Without a map at start the read-outs still show what the GUI image gives, and the
        // status displays what a load leaves: no chip status.
        if (startupResult) {
            if (mapshow *map = firstMapWindow())
                announceReadOuts(map);
            markStatusDisplays();
        }
        showMessage(m);
        progressEntry->setVisible(false);
        ui->action_ICGUI->setChecked(false);
        finishJob();
        return;
    }

    mapshow *map = firstMapWindow();
    const int mode = job ? int(job->mode) : 0;
    if (map && (mode == ICGUI || mode == FILEGUI)) {
        refreshControls(map);
        map->resetTable();
        repaint();
        if (serviceWindow->flag(QStringLiteral("RepeatRead")) == 0) {
            ui->action_ICGUI->setChecked(false);
        } else if (ui->action_ICGUI->isChecked()) {
            repeatTimer.start(serviceWindow->flag(QStringLiteral("AutoPause")) * 1000);
        }
    }
    // Only the controls that changed ran their rules above; after a load every read-out must
    // show the file's values too, and the file's status registers are no chip status.
    if (map)
        announceReadOuts(map);
    if (mode == FILEGUI)
        markStatusDisplays();

    progressBar->setValue(100);
    if (map)
        map->resetTable();
    progressEntry->setVisible(false);
    finishJob();
}

void MainClass::refreshControls(mapshow *map)
{
    // Signals stay connected: each changed control runs the change handler as an edit would.
    const QStringList names = map->fieldsByName.keys();
    for (const QString &name : names)
        map->setPartValue(name, map->guiImage);
}

void MainClass::markStatusDisplays()
{
    // A file holds no chip status.
    for (const part *record : qAsConst(outputs)) {
        QWidget *widget = record->widget;
        if (!widget)
            continue;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (record->width == 1)
                label->setPixmap(resourcePicture(QStringLiteral(":/Bulb-disabled.png")));
            else
                label->setText(QStringLiteral("n/a"));
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (!edit->objectName().contains(QLatin1String("_Expression")))
                edit->setText(QStringLiteral("n/a"));
        }
    }
}

void MainClass::announceReadOuts(mapshow *map)
{
    const QStringList keys = outputs.keys();
    for (const QString &key : keys) {
        const part *record = map->fieldsByName.value(key);
        if (!record || !record->widget
            || QLatin1String(record->widget->metaObject()->className())
                   != QLatin1String("QSpinBox"))
            continue;
        auto *spin = static_cast<QSpinBox *>(record->widget);
        emit spin->valueChanged(int(map->getPartValue(key)));
    }
}
