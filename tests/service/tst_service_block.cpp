/*
 * Drives the service_block settings window through its generated form, loading the English
 * translation once and building a fresh window before each test. The window mirrors sixteen form
 * controls into its serviceFlags map and passes the interface choice and device list to its link
 * object. It also keeps the register panel's spin box and eight bit boxes in sync and reports
 * panel read and write results in message boxes. The tests cover that map and its accessors, the
 * translated texts, the visibility and layout of every control, the form's properties, interface
 * and serial-port handling, and the panel's failure path.
 */
#include <memory>

#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QTextDocument>
#include <QTranslator>

#include "controls.h"
#include "messageboxcloser.h"
#include "service_block.h"
#include "ui_service_block.h"

namespace {

// The map right after start, worked out from the form's defaults.
QMap<QString, int> defaultFlags()
{
    // Keys are control names without their flag_ prefix. Combos store their current index, so
    // speedCom 5 is 460800, ReadStyle 2 is Autoincrement and WriteStyle 1 is Block. Check boxes
    // store 1 or 0, and currentInterface -1 goes with the still empty device combo.
    return {
        {"RegisterNumber", 0},     {"interfaceCheck", 0}, {"currentInterface", -1},
        {"speedCom", 5},           {"ReadStyle", 2},      {"RepeatRead", 0},
        {"AutoPause", 0},          {"WriteStyle", 1},     {"ChangesOnly", 1},
        {"InteractiveRefresh", 1}, {"PauseTimer", 200},   {"HexComment", 0},
        {"MergeFile", 0},          {"ConfigCheck", 1},    {"StatusBits", 1},
        {"ServiceBits", 1},
    };
}

// Names of the serial ports reporting this USB vendor identifier, in the order the system lists
// them, which is the order the window must show.
QStringList portsOfVendor(quint16 vendor)
{
    QStringList names;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts()) {
        if (port.hasVendorIdentifier() && port.vendorIdentifier() == vendor)
            names << port.portName();
    }
    return names;
}

// Position of the widget or layout of that name among the layout's items; -1 when absent.
int indexInLayout(const QLayout *layout, const QString &name)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        // An item holds a widget or a nested layout; a spacer holds neither, gets a null object
        // and is passed over.
        const QObject *object = item->widget() ? static_cast<QObject *>(item->widget())
                                               : static_cast<QObject *>(item->layout());
        if (object && object->objectName() == name)
            return i;
    }
    return -1;
}

} // namespace

class tst_service_block : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithSixteenKeys();
    void missingKeysReadZeroAndAddNothing();
    void snapshotIsDetached();
    void storesChanges_data();
    void storesChanges();
    void englishTexts_data();
    void englishTexts();
    void legendIsEnglish();
    void shownAndHidden();
    void fixedWidth();
    void interfaceList();
    void speedChoice();
    void logoPicture();
    void bitBoxesSitInBitOrder();
    void boxPlacement_data();
    void boxPlacement();
    void gridPlacement_data();
    void gridPlacement();
    void formProperties();
    void spinToBoxes_data();
    void spinToBoxes();
    void typedValueSetsBoxes();
    void boxesToSpin();
    void serialPorts_data();
    void serialPorts();
    void otherInterfacesKeepList();
    void searchOnlyAtUsbInterface();
    void panelFailures_data();
    void panelFailures();

private:
    // A member, so it stays alive and installed for every test.
    QTranslator english;
    std::unique_ptr<service_block> window;
    // Points into the current window's form; cleared together with the window.
    Ui_service_block *ui = nullptr;
};

void tst_service_block::initTestCase()
{
    // A failed load here stops the whole test case, as every text check depends on the English
    // texts.
    QVERIFY(english.load(QStringLiteral(":/Translations/template_en.qm")));
    QCoreApplication::installTranslator(&english);
}

void tst_service_block::init()
{
    // A fresh window per test, so no control state or map value carries over; the translator is
    // already installed, so the form comes up in English.
    window = std::make_unique<service_block>(nullptr);
    ui = window->ui;
}

void tst_service_block::cleanup()
{
    window.reset();
    ui = nullptr;
}

void tst_service_block::startsWithSixteenKeys()
{
    QCOMPARE(window->serviceFlags, defaultFlags());
    // no search at start: nothing chosen, nothing listed
    QCOMPARE(ui->flag_currentInterface->count(), 0);
    // The link starts with no device names, no selection and interface index 0, the combo's first
    // entry.
    QVERIFY(window->link.deviceNames().isEmpty());
    QVERIFY(window->link.selectedDevice().isEmpty());
    QCOMPARE(window->link.interfaceIndex(), 0);
}

void tst_service_block::missingKeysReadZeroAndAddNothing()
{
    // Keys outside the sixteen read as 0.
    for (const char *key : {"writePause", "separateWrite", "RegisterValue", ""})
        QCOMPARE(window->flag(QString::fromLatin1(key)), 0);
    QCOMPARE(window->flag(QStringLiteral("PauseTimer")), 200);
    QCOMPARE(window->flag(QStringLiteral("ReadStyle")), 2);
    // Reading missing keys, directly or from a snapshot, must not insert them: the map keeps
    // sixteen entries.
    QCOMPARE(window->serviceFlags.size(), 16);
    QCOMPARE(window->flagsSnapshot().value(QStringLiteral("writePause")), 0);
    QCOMPARE(window->serviceFlags.size(), 16);
}

void tst_service_block::snapshotIsDetached()
{
    // flagsSnapshot returns a copy: later control changes reach serviceFlags and flag() but not
    // the copy.
    const QMap<QString, int> copy = window->flagsSnapshot();
    QCOMPARE(copy, window->serviceFlags);
    ui->flag_ChangesOnly->setChecked(false);
    ui->flag_PauseTimer->setValue(5);
    QCOMPARE(copy, defaultFlags());
    QCOMPARE(window->flag(QStringLiteral("ChangesOnly")), 0);
    QCOMPARE(window->flag(QStringLiteral("PauseTimer")), 5);
}

void tst_service_block::storesChanges_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("state"); // check state, combo index or spin value
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("stored");

    // Each row moves one control away from its default, so exactly one key differs from the
    // defaults afterwards.
    QTest::newRow("check box unchecked") << "flag_ChangesOnly" << 0 << "ChangesOnly" << 0;
    // Check states are Qt::CheckState values (0 unchecked, 1 partly checked, 2 checked); checked
    // and partly checked both store 1.
    QTest::newRow("check box checked stores 1") << "flag_HexComment" << 2 << "HexComment" << 1;
    QTest::newRow("check box partly checked") << "flag_MergeFile" << 1 << "MergeFile" << 1;
    // Hidden controls store their changes like shown ones.
    QTest::newRow("hidden check box") << "flag_RepeatRead" << 2 << "RepeatRead" << 1;
    QTest::newRow("spin box") << "flag_PauseTimer" << 350 << "PauseTimer" << 350;
    QTest::newRow("hidden spin box") << "flag_AutoPause" << 7 << "AutoPause" << 7;
    // 99999 is the register number spin box's maximum.
    QTest::newRow("register number") << "flag_RegisterNumber" << 99999 << "RegisterNumber" << 99999;
    QTest::newRow("combo box") << "flag_ReadStyle" << 0 << "ReadStyle" << 0;
    QTest::newRow("other combo box") << "flag_WriteStyle" << 2 << "WriteStyle" << 2;
}

void tst_service_block::storesChanges()
{
    QFETCH(QString, control);
    QFETCH(int, state);
    QFETCH(QString, key);
    QFETCH(int, stored);

    // Found by object name anywhere below the window.
    QWidget *w = window->findChild<QWidget *>(control);
    QVERIFY2(w, qPrintable(control));
    if (auto *box = qobject_cast<QCheckBox *>(w)) {
        // The box is made tristate before a partial state is set.
        if (state == Qt::PartiallyChecked)
            box->setTristate(true);
        box->setCheckState(Qt::CheckState(state));
    } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        spin->setValue(state);
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->setCurrentIndex(state);
    }

    // The whole map is compared, so a change that touched another key or added one fails.
    QMap<QString, int> expected = defaultFlags();
    expected[key] = stored;
    QCOMPARE(window->serviceFlags, expected);
}

void tst_service_block::englishTexts_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("text");

    // Each row pairs an object name with the English text expected after translation; the window
    // itself is checked by its title.
    QTest::newRow("title") << "service_block"
                           << "Service settings";
    QTest::newRow("register label") << "NumRegLab"
                                    << "Register#";
    QTest::newRow("read") << "ButtonReadRegister"
                          << "Read";
    QTest::newRow("write") << "ButtonWriteRegister"
                           << "Write";
    QTest::newRow("search") << "search_interface"
                            << "Search";
    QTest::newRow("read style label") << "text_read"
                                      << "Reading";
    QTest::newRow("write style label") << "text_write"
                                       << "Writting";
    QTest::newRow("loop") << "flag_RepeatRead"
                          << "Loop read (sec)";
    QTest::newRow("changes only") << "flag_ChangesOnly"
                                  << "Changes only";
    QTest::newRow("refresh") << "flag_InteractiveRefresh"
                             << "Interactive refresh";
    QTest::newRow("pause, set by the window") << "text_pause"
                                              << "Read/write pause (ms)";
    QTest::newRow("comments") << "flag_HexComment"
                              << "Add comments";
    QTest::newRow("merge") << "flag_MergeFile"
                           << "Merge file";
    QTest::newRow("config check") << "flag_ConfigCheck"
                                  << "Check config version";
    QTest::newRow("status") << "flag_StatusBits"
                            << "Save status";
    QTest::newRow("service") << "flag_ServiceBits"
                             << "Save service";
    QTest::newRow("legend letter, untranslated") << "Info"
                                                 << "E";
    QTest::newRow("file button") << "Button_ICFILE"
                                 << "IC->File";
    QTest::newRow("bit box") << "cbxRegByte6"
                             << "6";
}

void tst_service_block::englishTexts()
{
    QFETCH(QString, object);
    QFETCH(QString, text);

    // findChild searches only below the window, so the window's own name is matched first.
    QWidget *w = object == QLatin1String("service_block") ? window.get()
                                                          : window->findChild<QWidget *>(object);
    QVERIFY2(w, qPrintable(object));
    QString shown;
    // Title for the window, text for labels and buttons; any other widget leaves the string empty
    // and fails.
    if (w == window.get())
        shown = w->windowTitle();
    else if (auto *label = qobject_cast<QLabel *>(w))
        shown = label->text();
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        shown = button->text();
    QCOMPARE(shown, text);
}

void tst_service_block::legendIsEnglish()
{
    // The error legend lives in the Info label's tool tip, which also has to look like rich text.
    const QString legend = ui->Info->toolTip();
    for (const char *line : {"5 - interface not defined", "6 - can not connect using libusb",
                             "7 - imposible intefase (unreachable)"})
        QVERIFY2(legend.contains(QLatin1String(line)), line);
    QVERIFY(Qt::mightBeRichText(legend));
}

void tst_service_block::shownAndHidden()
{
    // isVisible() holds only once the window and every ancestor are shown, so the window is shown
    // and exposed first.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    const QStringList shown{"groupLogo",           "GrExpertService",
                            "flag_interfaceCheck", "flag_currentInterface",
                            "search_interface",    "line",
                            "flag_ChangesOnly",    "flag_InteractiveRefresh",
                            "text_pause",          "flag_PauseTimer",
                            "flag_HexComment",     "flag_MergeFile"};
    // isHidden() means hidden explicitly, whether or not the window is on screen; with
    // GrRWRegister hidden, the whole register panel stays off screen.
    const QStringList hidden{
        "flag_speedCom",  "label_KP",         "Button_ICFILE",   "GrRWRegister",
        "flag_AutoPause", "flag_ReadStyle",   "text_read",       "flag_WriteStyle",
        "text_write",     "flag_ServiceBits", "flag_StatusBits", "flag_ConfigCheck",
        "Info",           "flag_RepeatRead"};
    for (const QString &name : shown) {
        auto *w = window->findChild<QWidget *>(name);
        QVERIFY2(w && w->isVisible(), qPrintable(name));
    }
    for (const QString &name : hidden) {
        auto *w = window->findChild<QWidget *>(name);
        QVERIFY2(w && w->isHidden(), qPrintable(name));
    }
    // These two are disabled as well as hidden.
    QVERIFY(!ui->Button_ICFILE->isEnabled());
    QVERIFY(!ui->flag_speedCom->isEnabled());
    QVERIFY(ui->flag_ChangesOnly->isChecked());
    QVERIFY(ui->flag_InteractiveRefresh->isChecked());
    QVERIFY(!ui->flag_HexComment->isChecked());
    QVERIFY(!ui->flag_MergeFile->isChecked());
    // The interface combo starts on its first entry.
    QCOMPARE(ui->flag_interfaceCheck->currentText(), QStringLiteral("Atmel"));
}

void tst_service_block::fixedWidth()
{
    // The form opens at 330 by 300. The width is pinned at 330 and the height cannot drop below
    // 250, so 500 by 100 ends as 330 by 250, while a height of 800 is kept.
    QCOMPARE(window->size(), QSize(330, 300));
    window->resize(500, 100);
    QCOMPARE(window->size(), QSize(330, 250));
    window->resize(200, 800);
    QCOMPARE(window->size(), QSize(330, 800));
}

void tst_service_block::interfaceList()
{
    QComboBox *combo = ui->flag_interfaceCheck;
    QCOMPARE(comboItems(combo), (QStringList{"Atmel", "FPGA", "STM32", "COM", "USB3"}));
    // Entries 1 to 4 are hidden rows of the popup list, so only the first can be picked from it;
    // serialPorts reaches the others with the keyboard.
    auto *list = qobject_cast<QListView *>(combo->view());
    QVERIFY(list);
    QVERIFY(!list->isRowHidden(0));
    for (int row = 1; row <= 4; ++row)
        QVERIFY2(list->isRowHidden(row), qPrintable(QString::number(row)));
}

void tst_service_block::speedChoice()
{
    // Index 5, 460800, is the default that defaultFlags records as speedCom 5.
    QCOMPARE(comboItems(ui->flag_speedCom),
             (QStringList{"115200", "128000", "256000", "230400", "256000", "460800"}));
    QCOMPARE(ui->flag_speedCom->currentText(), QStringLiteral("460800"));
    QCOMPARE(comboItems(ui->flag_ReadStyle),
             (QStringList{"Separate registers", "Block", "Autoincrement"}));
    // Both style combos offer the same entries but start on different ones: reading on
    // Autoincrement, writing on Block.
    QCOMPARE(comboItems(ui->flag_WriteStyle), comboItems(ui->flag_ReadStyle));
    QCOMPARE(ui->flag_ReadStyle->currentIndex(), 2);
    QCOMPARE(ui->flag_WriteStyle->currentIndex(), 1);
}

void tst_service_block::logoPicture()
{
    // The picture must load from the resources and be named in the group box's style sheet, and
    // the box is fixed at 90 pixels high.
    QPixmap logo(QStringLiteral(":/logo.png"));
    QVERIFY(!logo.isNull());
    QVERIFY(ui->groupLogo->styleSheet().contains(QLatin1String("url(:/logo.png)")));
    QCOMPARE(ui->groupLogo->minimumHeight(), 90);
    QCOMPARE(ui->groupLogo->maximumHeight(), 90);
}

void tst_service_block::bitBoxesSitInBitOrder()
{
    // high nibble on the first row, most significant bit leftmost
    const char *rows[2][4] = {{"cbxRegByte7", "cbxRegByte6", "cbxRegByte5", "cbxRegByte4"},
                              {"cbxRegByte3", "cbxRegByte2", "cbxRegByte1", "cbxRegByte0"}};
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c) {
            // itemAtPosition gives null for an empty cell, which fails the check before the name
            // is read.
            QLayoutItem *item = ui->gridLayout->itemAtPosition(r, c);
            QVERIFY(item && item->widget());
            QCOMPARE(item->widget()->objectName(), QString::fromLatin1(rows[r][c]));
        }
    }
}

void tst_service_block::boxPlacement_data()
{
    QTest::addColumn<QString>("object"); // a widget or a layout
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("index");

    // Each entry names a layout, the widget that owns it and its items in layout order; one row is
    // made per item, with its index.
    const struct
    {
        const char *layout, *widgetParent;
        QStringList items;
    } layouts[] = {
        {"verticalLayout_2", "service_block", {"groupLogo", "GrRWRegister", "GrExpertService"}},
        {"verticalLayout",
         "GrExpertService",
         {"horizontalLayoutCom", "line", "horizontalLayout_5", "horizontalLayout_2",
          "horizontalLayout_6", "flag_ChangesOnly", "flag_InteractiveRefresh",
          "horizontalLayoutPause", "flag_HexComment", "flag_MergeFile", "flag_ConfigCheck",
          "flag_StatusBits", "flag_ServiceBits", "horizontalLayout_4"}},
        {"horizontalLayoutCom",
         "GrExpertService",
         {"flag_interfaceCheck", "label_KP", "flag_currentInterface", "flag_speedCom",
          "search_interface"}},
        {"horizontalLayout_5", "GrExpertService", {"text_read", "flag_ReadStyle"}},
        {"horizontalLayout_2", "GrExpertService", {"flag_RepeatRead", "flag_AutoPause"}},
        {"horizontalLayout_6", "GrExpertService", {"text_write", "flag_WriteStyle"}},
        {"horizontalLayoutPause", "GrExpertService", {"text_pause", "flag_PauseTimer"}},
        {"horizontalLayout_4", "GrExpertService", {"Info", "Button_ICFILE"}},
    };
    for (const auto &layout : layouts) {
        for (int i = 0; i < layout.items.size(); ++i) {
            const QString &item = layout.items.at(i);
            // Nested layouts are created without parent and adopted by the layout they join.
            const QString parent = item.contains(QLatin1String("Layout"))
                                       ? QString::fromLatin1(layout.layout)
                                       : QString::fromLatin1(layout.widgetParent);
            // Rows are named after the item, so a failing row names its control.
            QTest::newRow(qPrintable(item)) << item << parent << layout.layout << i;
        }
    }
    // An empty layout name and index -1 mean the object is itself the top layout of its parent
    // widget.
    QTest::newRow("layout of the logo, empty") << "verticalLayout_3"
                                               << "groupLogo"
                                               << "" << -1;
    QTest::newRow("grid") << "gridLayout"
                          << "GrRWRegister"
                          << "" << -1;
}

void tst_service_block::boxPlacement()
{
    QFETCH(QString, object);
    QFETCH(QString, parent);
    QFETCH(QString, layout);
    QFETCH(int, index);

    // findChild searches the whole object tree, so layouts are found by name as well as widgets.
    QObject *found = window->findChild<QObject *>(object);
    QVERIFY2(found, qPrintable(object));
    QVERIFY(found->parent());
    QCOMPARE(found->parent()->objectName(), parent);
    if (layout.isEmpty()) {
        auto *own = qobject_cast<QLayout *>(found);
        QVERIFY(own);
        // Being a child is not enough: the layout has to be the one installed on its parent
        // widget.
        QCOMPARE(own->parentWidget()->layout(), own);
        if (object == QLatin1String("verticalLayout_3"))
            QCOMPARE(own->count(), 0);
        return;
    }
    auto *holder = window->findChild<QLayout *>(layout);
    QVERIFY2(holder, qPrintable(layout));
    // The index must match the form order; the count check below, equal to each list's length,
    // rules out extra items such as spacers that would shift it.
    QCOMPARE(indexInLayout(holder, object), index);
    // 14, 5 and 3 are the lengths of the three longer lists; every other layout holds two items.
    QCOMPARE(holder->count(), holder == ui->verticalLayout        ? 14
                              : holder == ui->horizontalLayoutCom ? 5
                              : holder == ui->verticalLayout_2    ? 3
                                                                  : 2);
}

void tst_service_block::gridPlacement_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("columnSpan");

    // Rows 0 and 1 hold bit boxes 7 to 4 and 3 to 0 in columns 0 to 3, with the read and write
    // buttons over columns 4 and 5; row 2 holds the label, the register number and the value, two
    // columns each.
    QTest::newRow("NumRegLab") << "NumRegLab" << 2 << 0 << 2;
    QTest::newRow("cbxRegByte0") << "cbxRegByte0" << 1 << 3 << 1;
    QTest::newRow("cbxRegByte5") << "cbxRegByte5" << 0 << 2 << 1;
    QTest::newRow("cbxRegByte1") << "cbxRegByte1" << 1 << 2 << 1;
    QTest::newRow("cbxRegByte7") << "cbxRegByte7" << 0 << 0 << 1;
    QTest::newRow("cbxRegByte6") << "cbxRegByte6" << 0 << 1 << 1;
    QTest::newRow("cbxRegByte4") << "cbxRegByte4" << 0 << 3 << 1;
    QTest::newRow("cbxRegByte2") << "cbxRegByte2" << 1 << 1 << 1;
    QTest::newRow("cbxRegByte3") << "cbxRegByte3" << 1 << 0 << 1;
    QTest::newRow("flag_RegisterNumber") << "flag_RegisterNumber" << 2 << 2 << 2;
    QTest::newRow("ButtonWriteRegister") << "ButtonWriteRegister" << 1 << 4 << 2;
    QTest::newRow("SpinRegisterValue") << "SpinRegisterValue" << 2 << 4 << 2;
    QTest::newRow("ButtonReadRegister") << "ButtonReadRegister" << 0 << 4 << 2;
}

void tst_service_block::gridPlacement()
{
    QFETCH(QString, object);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, columnSpan);

    auto *w = window->findChild<QWidget *>(object);
    QVERIFY2(w, qPrintable(object));
    QCOMPARE(w->parent(), ui->GrRWRegister);
    const int index = ui->gridLayout->indexOf(w);
    QVERIFY(index >= 0);
    // Start values no valid position has, so anything left unfilled fails.
    int r = -1, c = -1, rs = 0, cs = 0;
    ui->gridLayout->getItemPosition(index, &r, &c, &rs, &cs);
    QCOMPARE(r, row);
    QCOMPARE(c, column);
    // Every item spans one row.
    QCOMPARE(rs, 1);
    QCOMPARE(cs, columnSpan);
    // 8 bit boxes, 2 buttons, 1 label and 2 spin boxes make 13.
    QCOMPARE(ui->gridLayout->count(), 13);
}

void tst_service_block::formProperties()
{
    QCOMPARE(window->objectName(), QStringLiteral("service_block"));
    // Both size policies are Ignored; the limits below pin the width at 330 and let the height run
    // from 250 up.
    QCOMPARE(window->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    QCOMPARE(window->sizePolicy().verticalPolicy(), QSizePolicy::Ignored);
    QCOMPARE(window->minimumSize(), QSize(330, 250));
    QCOMPARE(window->maximumSize(), QSize(330, 524287));
    // Declarations are matched as substrings, so the spacing inside each one, double spaces
    // included, must match the form exactly.
    for (const char *declaration :
         {"border: 2px solid #111C24;", "border-radius: 5px;", "margin-top: 6px;",
          "background-color:  rgba(255, 255, 255, 255);", "subcontrol-origin: margin;",
          "subcontrol-position: top center;", "padding: 0 3px;", "border: 2px solid  #111C24;",
          "background-color: #FFFFFF;"})
        QVERIFY2(window->styleSheet().contains(QLatin1String(declaration)), declaration);
    for (const char *declaration :
         {"background-image:  url(:/logo.png) 0 0 0 0 stretch stretch;",
          "background-position: center ;", "background-repeat: repeat-n;"})
        QVERIFY2(ui->groupLogo->styleSheet().contains(QLatin1String(declaration)), declaration);

    QCOMPARE(ui->verticalLayout_2->spacing(), 4);
    QCOMPARE(ui->verticalLayout_2->contentsMargins(), QMargins(4, 0, 4, 4));
    QCOMPARE(ui->verticalLayout->spacing(), 4);
    QCOMPARE(ui->verticalLayout->contentsMargins(), QMargins(4, 4, 4, 4));
    QCOMPARE(ui->horizontalLayoutCom->spacing(), 2);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(ui->horizontalLayoutCom->stretch(i), 1);
    QCOMPARE(ui->horizontalLayout_2->contentsMargins().top(), 0);
    QCOMPARE(ui->line->frameShape(), QFrame::HLine);
    QCOMPARE(ui->line->frameShadow(), QFrame::Sunken);

    QCOMPARE(ui->groupLogo->minimumSize(), QSize(0, 90));
    // 16777215 is Qt's largest widget size, so the width is left unlimited.
    QCOMPARE(ui->groupLogo->maximumSize(), QSize(16777215, 90));
    // Each bit check box in the register panel is capped at 30 pixels wide.
    for (QCheckBox *box : ui->GrRWRegister->findChildren<QCheckBox *>())
        QCOMPARE(box->maximumWidth(), 30);
    QCOMPARE(ui->flag_RegisterNumber->minimum(), 0);
    QCOMPARE(ui->flag_RegisterNumber->maximum(), 99999);
    QCOMPARE(ui->SpinRegisterValue->maximum(), 255);
    // The value spin box shows and takes base 16, up to 255, that is ff.
    QCOMPARE(ui->SpinRegisterValue->displayIntegerBase(), 16);
    QVERIFY(!ui->SpinRegisterValue->isReadOnly());
    QCOMPARE(ui->flag_AutoPause->minimum(), 0);
    QCOMPARE(ui->flag_AutoPause->maximum(), 99);
    QCOMPARE(ui->flag_PauseTimer->maximum(), 999999);
    QCOMPARE(ui->flag_ChangesOnly->minimumWidth(), 140);
    QCOMPARE(ui->flag_MergeFile->minimumWidth(), 140);
    QCOMPARE(ui->text_pause->minimumWidth(), 140);
    QCOMPARE(ui->text_pause->alignment(), Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(ui->Info->minimumSize(), QSize(20, 20));
    QCOMPARE(ui->Info->maximumSize(), QSize(20, 20));
    QCOMPARE(ui->Info->alignment(), Qt::AlignCenter);
    QCOMPARE(ui->Button_ICFILE->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(ui->Button_ICFILE->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QVERIFY(ui->flag_StatusBits->isEnabled());
    QVERIFY(ui->flag_currentInterface->isEnabled() && ui->search_interface->isEnabled());
}

void tst_service_block::spinToBoxes_data()
{
    // Each row first sets a different value, so the second setValue is a real change that must
    // update the boxes.
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a5 from 0") << 0 << 0xa5 << "a5";
    QTest::newRow("ff from 0") << 0 << 0xff << "ff";
    QTest::newRow("0 from ff") << 0xff << 0 << "0";
    // The text is lower-case hex without leading zeros: 0x0f shows as f.
    QTest::newRow("0f from ff") << 0xff << 0x0f << "f";
    QTest::newRow("3c from c3") << 0xc3 << 0x3c << "3c";
    QTest::newRow("80 from 7f") << 0x7f << 0x80 << "80";
}

void tst_service_block::spinToBoxes()
{
    QFETCH(int, before);
    QFETCH(int, value);
    QFETCH(QString, shown);

    ui->SpinRegisterValue->setValue(before);
    ui->SpinRegisterValue->setValue(value);
    QCOMPARE(ui->SpinRegisterValue->value(), value);
    QCOMPARE(ui->SpinRegisterValue->text(), shown);
    const QCheckBox *boxes[8] = {ui->cbxRegByte0, ui->cbxRegByte1, ui->cbxRegByte2,
                                 ui->cbxRegByte3, ui->cbxRegByte4, ui->cbxRegByte5,
                                 ui->cbxRegByte6, ui->cbxRegByte7};
    // Box k mirrors bit k of the value; for example, 0x3c = 0011 1100 checks boxes 5, 4, 3 and 2.
    for (int k = 0; k < 8; ++k)
        QVERIFY2(boxes[k]->isChecked() == bool((value >> k) & 1), qPrintable(QString::number(k)));
}

void tst_service_block::typedValueSetsBoxes()
{
    // The register panel starts hidden, and key clicks need a shown, exposed widget, so both are
    // shown first.
    ui->GrRWRegister->show();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Selecting the text first lets the typed a5 replace the shown 0 instead of joining it.
    ui->SpinRegisterValue->selectAll();
    QTest::keyClicks(ui->SpinRegisterValue, QStringLiteral("a5"));
    QCOMPARE(ui->SpinRegisterValue->value(), 0xa5);
    QCOMPARE(ui->SpinRegisterValue->text(), QStringLiteral("a5"));
    // 0xa5 is 1010 0101: bits 7, 5, 2 and 0 are set and the rest are clear.
    QVERIFY(ui->cbxRegByte7->isChecked() && ui->cbxRegByte5->isChecked());
    QVERIFY(ui->cbxRegByte2->isChecked() && ui->cbxRegByte0->isChecked());
    QVERIFY(!ui->cbxRegByte6->isChecked() && !ui->cbxRegByte4->isChecked());
    QVERIFY(!ui->cbxRegByte3->isChecked() && !ui->cbxRegByte1->isChecked());
}

void tst_service_block::boxesToSpin()
{
    // Each box adds or removes only its own bit: 0x80, then 0x81 with bit 0, back to 0x01 and then
    // 0.
    ui->cbxRegByte7->setChecked(true);
    QCOMPARE(ui->SpinRegisterValue->value(), 0x80);
    ui->cbxRegByte0->setChecked(true);
    QCOMPARE(ui->SpinRegisterValue->value(), 0x81);
    ui->cbxRegByte7->setChecked(false);
    QCOMPARE(ui->SpinRegisterValue->value(), 0x01);
    ui->cbxRegByte0->setChecked(false);
    QCOMPARE(ui->SpinRegisterValue->value(), 0);
    // the panel's controls are not settings
    QCOMPARE(window->serviceFlags, defaultFlags());
}

void tst_service_block::serialPorts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("vendor");
    // Each row pairs an interface entry with the USB vendor identifier of the ports the window
    // should list for it.
    QTest::newRow("FPGA") << 1 << 0x2341;
    QTest::newRow("STM32") << 2 << 0x0483;
}

void tst_service_block::serialPorts()
{
    QFETCH(int, index);
    QFETCH(int, vendor);

    // Reached from the closed combo, as the hidden list rows leave only the keys.
    ui->flag_interfaceCheck->setFocus();
    // Each Down press moves one entry on from 0; hidden popup rows do not stop the keys.
    for (int i = 0; i < index; ++i)
        QTest::keyClick(ui->flag_interfaceCheck, Qt::Key_Down);
    QCOMPARE(ui->flag_interfaceCheck->currentIndex(), index);

    // Test machines have no such ports; where one has, the listing still has to match.
    const QStringList ports = portsOfVendor(quint16(vendor));
    // The device combo and the link's device list must both equal the expected ports, in the same
    // order.
    QCOMPARE(comboItems(ui->flag_currentInterface), ports);
    QCOMPARE(window->link.deviceNames(), ports);
    QCOMPARE(window->link.interfaceIndex(), index);
    QCOMPARE(window->flag(QStringLiteral("interfaceCheck")), index);
    // currentInterface is 0 when the first port is chosen and -1 when nothing was found.
    QCOMPARE(window->flag(QStringLiteral("currentInterface")), ports.isEmpty() ? -1 : 0);
    // value(0) is an empty string for an empty list, the selection expected when nothing was
    // found.
    QCOMPARE(window->link.selectedDevice(), ports.value(0));
    // The link takes its COM speed from the speed combo's default, 460800.
    QCOMPARE(window->link.comSpeed(), 460800);
}

void tst_service_block::otherInterfacesKeepList()
{
    // Entries 3 and 4 change the link's interface index but leave alone both a device list set
    // beforehand and the empty device combo.
    window->link.setDeviceNames(QStringList{"2976 1 1 2 "});
    ui->flag_interfaceCheck->setCurrentIndex(3);
    QCOMPARE(window->link.interfaceIndex(), 3);
    QCOMPARE(window->link.deviceNames(), QStringList{"2976 1 1 2 "});
    QCOMPARE(ui->flag_currentInterface->count(), 0);
    ui->flag_interfaceCheck->setCurrentIndex(4);
    QCOMPARE(window->link.interfaceIndex(), 4);
    QCOMPARE(window->flag(QStringLiteral("interfaceCheck")), 4);
    // No device is listed, so currentInterface stays -1.
    QCOMPARE(window->flag(QStringLiteral("currentInterface")), -1);
}

void tst_service_block::searchOnlyAtUsbInterface()
{
    // At entry 3 the Search button must not search: the list set by hand survives the click and
    // the device combo stays empty.
    ui->flag_interfaceCheck->setCurrentIndex(3);
    window->link.setDeviceNames(QStringList{"kept "});
    ui->search_interface->click();
    QCOMPARE(window->link.deviceNames(), QStringList{"kept "});
    QCOMPARE(ui->flag_currentInterface->count(), 0);
    QCOMPARE(window->link.interfaceIndex(), 3);
}

void tst_service_block::panelFailures_data()
{
    QTest::addColumn<int>("interfaceIndex");
    QTest::addColumn<int>("registerNumber");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("message");

    // With no hardware, every panel read or write here ends in one message box. Its number is the
    // panel value on a write and 0 on a read; for example, writing 0xa5 gives 165.
    QTest::newRow("read, FPGA") << 1 << 5 << false << 0x3c << "USB interface error 0";
    QTest::newRow("read, COM") << 3 << 5 << false << 0 << "USB interface error 0";
    QTest::newRow("write, STM32") << 2 << 5 << true << 0xa5 << "USB interface error 165";
    QTest::newRow("write nothing, USB3") << 4 << 0 << true << 0 << "USB interface error 0";
    // Register numbers beyond the addresses fail with the same message as valid ones.
    QTest::newRow("read beyond the addresses")
        << 0 << 16384 << false << 0x11 << "USB interface error 0";
    QTest::newRow("write beyond the addresses")
        << 0 << 99999 << true << 0xff << "USB interface error 255";
}

void tst_service_block::panelFailures()
{
    QFETCH(int, interfaceIndex);
    QFETCH(int, registerNumber);
    QFETCH(bool, write);
    QFETCH(int, boxes);
    QFETCH(QString, message);

    // Interface, register number and value go in through the controls before the button is
    // clicked.
    ui->flag_interfaceCheck->setCurrentIndex(interfaceIndex);
    ui->flag_RegisterNumber->setValue(registerNumber);
    ui->SpinRegisterValue->setValue(boxes);

    // Created before the click, so the box the failure raises is among the texts it collects.
    MessageBoxCloser closer;
    (write ? ui->ButtonWriteRegister : ui->ButtonReadRegister)->click();
    QTRY_VERIFY(!window->panelBusy()); // the result comes from the panel's own thread
    // Exactly one message box appeared, with that text.
    QCOMPARE(closer.texts(), QStringList{message});
    // the panel keeps its value after a failure
    QCOMPARE(ui->SpinRegisterValue->value(), boxes);
}

QTEST_MAIN(tst_service_block)
#include "tst_service_block.moc"
