/*
 * Walks the form's pages once and turns each widget whose name starts with "ZR_" and parses into a
 * part record, sorting the records into the window's tables and the bound control lists. bind()
 * keeps the needed order: the scan fills mapBitCounts and allFields, makeMapWindows makes one
 * mapshow per map name from those bit counts, and fillFieldTables files each record in its map's
 * window. The raw status fields are then hidden through the first map window. window.records owns
 * the records.
 */
#include "controlbinding.h"

#include <climits>
#include <cstring>
#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>

#include "mapshow.h"
#include "part.h"
#include "plainmessage.h"

namespace {

const QString MapWindowTitle = QStringLiteral("ZR7415(v2/v3)");

// The main window's raw status spin boxes; their read-outs show the decoded texts instead.
const char *const HiddenStatusFields[] = {
    "ChA_LNA1_EN_st_ZR7415v2", "ChA_AAD_WORK_ZR7415v2",   "ChB_LNA1_EN_st_ZR7415v2",
    "ChB_AAD_WORK_ZR7415v2",   "ChC_LNA1_EN_st_ZR7415v2", "ChC_AAD_WORK_ZR7415v2",
};

bool classContains(const QObject *object, const char *name)
{
    // A substring test on the class name, so any class whose name contains "QLineEdit" also
    // matches.
    return std::strstr(object->metaObject()->className(), name) != nullptr;
}

// A line edit moves its cursor to the end of every text set (a same text included) and, when
// the text is wider than itself, shows the tail: a read-out would show "2.00dB" of "-12.00dB".
// A display the user is in keeps the cursor where the user puts it.
void showFromStart(QLineEdit *edit)
{
    // Setting position 0 calls the lambda again with position 0, which does nothing, so the reset
    // does not recurse.
    QObject::connect(edit, &QLineEdit::cursorPositionChanged, edit, [edit](int, int position) {
        if (position != 0 && !edit->hasFocus())
            edit->setCursorPosition(0);
    });
}

} // namespace

ControlBinding::ControlBinding(const BindingTables &window) : window(window) {}

BoundControls ControlBinding::bind()
{
    bindControls();
    // mapBitCounts has one entry per map name found. More than one gives a warning, and a window
    // is still made for each.
    if (mapBitCounts.size() > 1)
        showPlainMessage(QStringLiteral("Больше одной карты регистров?!"));
    makeMapWindows();
    fillFieldTables();
    hideRawStatusFields();
    return bound;
}

QString ControlBinding::fieldToolTip(const part *record)
{
    QString tip;
    // Piece n pairs firstBits[n] with widths[n]. Extra entries of the longer list are ignored, and
    // zero-width pieces add nothing.
    const int pieces = qMin(record->firstBits.size(), record->widths.size());
    for (int n = 0; n < pieces; ++n) {
        const uint first = record->firstBits.at(n);
        const uint width = record->widths.at(n);
        if (width == 0)
            continue;
        const uint last = first + width - 1;
        // Bit 0 is the top bit D7 of register 0. Example: first 6 and width 4 give last 9, so
        // register 0 spans D1-D0 and register 1 spans D7-D6, giving "Reg0 <D1-D0>,Reg1 <D7-D6>". A
        // single bit at 10 gives "Reg1 <D5>".
        for (uint reg = first / 8; reg <= last / 8; ++reg) {
            const uint a = qMax(first, reg * 8);
            const uint b = qMin(last, reg * 8 + 7);
            const uint high = 7 - a % 8;
            const uint low = 7 - b % 8;
            tip += QStringLiteral("Reg%1 <D%2").arg(reg).arg(high);
            tip += high != low ? QStringLiteral("-D%1>").arg(low) : QStringLiteral(">");
            tip += QLatin1Char(',');
        }
        // Only the piece's trailing comma is dropped, and the next piece is appended right after.
        if (tip.endsWith(QLatin1Char(',')))
            tip.chop(1);
    }
    return tip;
}
void ControlBinding::bindControls()
{
    // Breadth first over all windows together: every child of every window before any grandchild.
    QObjectList scan;
    for (auto it = window.pages.cbegin(); it != window.pages.cend(); ++it) {
        scan += it.value()->children();
        it.value()->installEventFilter(window.keyFilter);
    }
    // scan grows while it is walked, so it ends holding every descendant, level by level.
    for (int i = 0; i < scan.size(); ++i)
        scan += scan.at(i)->children();
    for (QObject *object : qAsConst(scan))
        bindObject(object);
}

void ControlBinding::bindObject(QObject *object)
{
    const QString name = object->objectName();
    auto *widget = qobject_cast<QWidget *>(object);
    // part::widget holds widgets only; a non-widget with a field name binds nothing. Most
    // objects lack the "ZR_" prefix, so they skip the parser's splitting.
    const bool named = widget && name.startsWith(QLatin1String("ZR_"));
    // parseFieldName may give null, and the object then falls through to the read-out and button
    // tests.
    std::unique_ptr<part> parsed(named ? parseFieldName(name) : nullptr);
    if (parsed) {
        part *record = parsed.get();
        window.records.push_back(std::move(parsed));
        record->widget = widget;
        int &bits = mapBitCounts[record->mapName];
        // The map's bit count is the highest end of any field: a field at first bit 20 with width
        // 4 makes it at least 24.
        bits = qMax(bits, record->firstBit + int(record->width));
        // A duplicate name only warns, and the record is inserted all the same.
        if (allFields.contains(record->name))
            showPlainMessage(QStringLiteral("Совпадение имён!"));
        allFields.insert(record->name, record);

        // A line edit or label is an output, filed by field name. Line edits are also made
        // read-only and kept showing their start.
        if (classContains(object, "QLineEdit")) {
            window.outputs.insert(record->name, record);
            if (auto *edit = qobject_cast<QLineEdit *>(object)) {
                edit->setReadOnly(true);
                showFromStart(edit);
            }
        }
        if (classContains(object, "QLabel"))
            window.outputs.insert(record->name, record);
        if (classContains(object, "QSpinBox")) {
            if (auto *spin = qobject_cast<QSpinBox *>(object))
                bound.spinBoxes.append(spin);
        }
        if (classContains(object, "QCheckBox")) {
            if (auto *check = qobject_cast<QCheckBox *>(object))
                bound.checkBoxes.append(check);
        }
        if (classContains(object, "QComboBox")) {
            if (auto *combo = qobject_cast<QComboBox *>(object))
                bound.comboBoxes.append(combo);
        }
        // Only the exact class QSpinBox, compared without case, gets the widened maximum.
        if (qstricmp(object->metaObject()->className(), "QSpinBox") == 0)
            static_cast<QSpinBox *>(object)->setMaximum(INT_MAX);
        widget->setToolTip(fieldToolTip(record));
        return;
    }

    // A line edit whose name contains "_Expression" is a read-out. Its record holds only the
    // widget and is filed in outputs under the name before that marker.
    const int expression = name.indexOf(QLatin1String("_Expression"));
    auto *readOut = qobject_cast<QLineEdit *>(object);
    if (expression >= 0 && readOut) {
        auto record = std::make_unique<part>();
        record->widget = readOut;
        window.outputs.insert(name.left(expression), record.get());
        window.records.push_back(std::move(record));
        readOut->setReadOnly(true);
        showFromStart(readOut);
        // Example: "X_Y_Expression" searches for "ZR_X_Y", and the first sibling containing it
        // that parses gives the read-out its tool tip.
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

    // Only the exact class QPushButton matches, and the name minus its first six characters must
    // already be a page. Map windows become pages only later, in makeMapWindows.
    if (QLatin1String(object->metaObject()->className()) == QLatin1String("QPushButton")
        && window.pages.contains(name.mid(6))) {
        bound.pageButtons.append(static_cast<QPushButton *>(object));
        return;
    }
    // Everything else, including widgets whose field name did not parse, is filed by object name.
    window.namedObjects.insert(name, object);
}

void ControlBinding::makeMapWindows()
{
    for (auto it = mapBitCounts.cbegin(); it != mapBitCounts.cend(); ++it) {
        const QString &mapName = it.key();
        const int bits = it.value();
        // Bytes round up: 13 bits give 2 bytes, and 16 bits give 2.
        auto *map = new mapshow(mapName, uint(bits % 8 == 0 ? bits / 8 : bits / 8 + 1), nullptr);
        window.ownedWindows.push_back(map);
        map->setWindowTitle(MapWindowTitle);
        window.mapWindows.insert(mapName, map);
        window.pages.insert(mapName, map);

        auto *shown = new QAction(QStringLiteral("action_") + mapName, nullptr);
        window.mapActions.push_back(shown);
        shown->setText(mapName);
        shown->setCheckable(true);
        shown->setChecked(true);
        window.mapBar->addAction(shown);

        auto *table = new QAction(QStringLiteral("action_table_") + mapName, nullptr);
        window.mapActions.push_back(table);
        table->setText(QCoreApplication::translate("MainClass", "Regmap"));
        table->setObjectName(QStringLiteral("action_table_") + mapName);
        bound.mapWindowActions.append(table);
        QToolBar *bar = window.mapWindowBar;
        // Inserted before the bar's first action, so the actions of later maps come first. On an
        // empty bar, value(0) gives null and the action is appended.
        bar->insertAction(bar->actions().value(0), table);
    }
}

void ControlBinding::fillFieldTables()
{
    for (part *record : allFields) {
        mapshow *map = window.mapWindows.value(record->mapName);
        if (!map)
            continue;
        map->fileField(record);
    }
}

void ControlBinding::hideRawStatusFields()
{
    // Guarded: forms without these fields give no map window or no record.
    if (window.mapWindows.isEmpty())
        return;
    const mapshow *map = window.mapWindows.first();
    for (const char *name : HiddenStatusFields) {
        const part *record = map->fieldsByName().value(QString::fromLatin1(name));
        if (record && record->widget)
            record->widget->hide();
    }
}
