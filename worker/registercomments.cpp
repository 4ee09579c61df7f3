/*
 * Builds a comment text for each register of a map from the controls bound to its fields. For each
 * field the control is classified by its class name. Its caption label, spin-box read-out, own
 * text, checked state and value are taken once, then formatted for each bit piece. The result is
 * appended to every register the piece spans, joined by CommentSeparator. With changesOnly, a
 * field is skipped when none of its in-range pieces is reported changed by isBrimChanged.
 */
#include "registercomments.h"

#include <QVariant>
#include <QWidget>

#include "mapshow.h"
#include "part.h"

// Each further field text of a register starts a new "//" comment line.
const char *const CommentSeparator = "\n\t   //";

namespace {

// Channel D's IQ phase correction fields, registers 103 to 106.
constexpr quint32 IqPhaseFirstBit = 824;
constexpr quint32 IqPhaseLastBit = 855;

enum class Kind
{
    None,
    CheckBox,
    ComboBox,
    SpinBox,
    LineEdit,
    Label
};

// The runtime class name is matched by substring, so a name like "MyQLabel" counts as a label. The
// tests run in this order and the first hit wins; any other name is None and adds no text.
Kind kindOf(const QWidget *control)
{
    const QString name = QString::fromLatin1(control->metaObject()->className());
    if (name.contains(QLatin1String("QCheckBox")))
        return Kind::CheckBox;
    if (name.contains(QLatin1String("QComboBox")))
        return Kind::ComboBox;
    if (name.contains(QLatin1String("QSpinBox")))
        return Kind::SpinBox;
    if (name.contains(QLatin1String("QLineEdit")))
        return Kind::LineEdit;
    if (name.contains(QLatin1String("QLabel")))
        return Kind::Label;
    return Kind::None;
}

// The last sibling (the control itself among them) whose object name holds `key`.
const QObject *lastSiblingNamed(const QWidget *control, const QString &key)
{
    // Only direct siblings are searched, so a control without a parent finds no caption or
    // read-out.
    const QObject *parent = control->parent();
    if (!parent)
        return nullptr;
    const QObject *found = nullptr;
    // Later matches overwrite earlier ones. Containment also lets the key "bLabelG" match an
    // object named "AbLabelG".
    for (const QObject *sibling : parent->children())
        if (sibling->objectName().contains(key))
            found = sibling;
    return found;
}

QString textOf(const QObject *object)
{
    return object ? object->property("text").toString() : QString();
}

QString oneLine(QString text)
{
    // Captions and read-outs may hold line breaks; spaces keep the text on one comment line.
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

struct Field
{
    Kind kind;
    QString caption; // empty without a caption label
    // Tells a missing caption label from one with empty text. A spin box without one yields only
    // the IQ prefix or nothing.
    bool hasCaption;
    QString readOut;
    bool hasReadOut;
    QString own; // the control's own text: check box, line edit, label, combo item
    bool checked;
    int value;
};

// A checked box "Enable" gives "Enable: enabled". A spin box captioned "Gain" with value 3 and no
// read-out gives "Gain:  3", with two spaces.
QString fieldText(const Field &f, quint32 pieceFirstBit, const QString &mapName, int firstBitValue)
{
    const QString colon = QStringLiteral(": ");
    switch (f.kind) {
    case Kind::CheckBox:
        return f.own + colon + QLatin1String(f.checked ? "enabled" : "disabled");
    case Kind::ComboBox:
    case Kind::LineEdit:
        return oneLine(f.caption) + colon + f.own;
    case Kind::Label:
        if (f.own.isEmpty()) // a lamp: its picture says the bit
            return f.caption + colon + QString::number(firstBitValue);
        return f.caption + colon + f.own;
    case Kind::SpinBox: {
        QString text;
        // Bits 824 to 855 lie in registers 103 to 106 (824/8 = 103, 855/8 = 106). Only the piece's
        // first bit is tested.
        if (mapName.contains(QLatin1String("7415")) && pieceFirstBit >= IqPhaseFirstBit
            && pieceFirstBit <= IqPhaseLastBit)
            text = QStringLiteral("IQ phase correction ");
        if (!f.hasCaption)
            return text;
        if (f.hasReadOut)
            return text + f.caption + colon + oneLine(f.readOut) + QLatin1Char(' ');
        return text + f.caption + colon + QLatin1Char(' ') + QString::number(f.value);
    }
    case Kind::None:
        break;
    }
    return QString();
}

} // namespace

QMap<int, QString> commentsOfRegisters(mapshow *map, bool changesOnly)
{
    QMap<int, QString> comments;
    if (!map)
        return comments;
    // Every register gets an entry, left empty when no field covers it.
    for (quint32 r = 0; r < map->regCount(); ++r)
        comments.insert(int(r), QString());

    for (auto it = map->fieldsByName().cbegin(); it != map->fieldsByName().cend(); ++it) {
        const part *record = it.value();
        if (!record || !record->widget)
            continue;
        // A field whose two lists differ in length uses only the pairs both have.
        const int pieces = qMin(record->firstBits.size(), record->widths.size());

        bool changed = false;
        for (int p = 0; p < pieces && !changed; ++p) {
            // Summed in 64 bits so it cannot wrap. Example: first bit 800 with width 8 ends at
            // 808, which is in range once regCount is at least 101.
            const quint64 end = quint64(record->firstBits.at(p)) + record->widths.at(p);
            if (end <= quint64(map->regCount()) * 8) // a piece past the images reads nothing
                changed = map->isBrimChanged(record->firstBits.at(p), record->widths.at(p));
        }
        if (changesOnly && !changed)
            continue;

        const QWidget *control = record->widget;
        Field f{kindOf(control), {}, false, {}, false, {}, false, 0};
        if (f.kind == Kind::None)
            continue;
        // "Gain_ZR" gives "Gain". With no underscore, lastIndexOf gives -1 and left(-1) keeps the
        // whole name.
        const QString fieldName = record->name.left(record->name.lastIndexOf(QLatin1Char('_')));
        // Check boxes show their own text, so no caption is looked up.
        if (f.kind != Kind::CheckBox) {
            const QObject *caption = lastSiblingNamed(control, fieldName + QLatin1String("LabelG"));
            f.hasCaption = caption != nullptr;
            f.caption = textOf(caption);
        }
        if (f.kind == Kind::SpinBox) {
            const QObject *readOut =
                lastSiblingNamed(control, record->name + QLatin1String("_Expression"));
            f.hasReadOut = readOut != nullptr;
            f.readOut = textOf(readOut);
            f.value = control->property("value").toInt();
        }
        if (f.kind == Kind::ComboBox)
            f.own = control->property("currentText").toString();
        else
            f.own = textOf(control);
        // This is read for every kind, but only check-box formatting uses it.
        f.checked = control->property("checked").toBool();

        for (int p = 0; p < pieces; ++p) {
            const quint32 first = record->firstBits.at(p);
            const quint32 width = record->widths.at(p);
            // This feeds lamp labels; a piece starting past the images reads 0.
            const int bit = first / 8 < map->regCount()
                                ? map->registerImages().bit(RegisterImages::GuiImage, first)
                                : 0;
            const QString text = fieldText(f, first, map->mapName(), bit);
            // Example: first bit 14 with width 4 covers bits 14 to 17, so the text lands in
            // registers 1 and 2.
            const qint64 last = (qint64(first) + width - 1) / 8;
            for (qint64 r = first / 8; r <= last; ++r) {
                QString &comment = comments[int(r)];
                if (!comment.isEmpty())
                    comment += QLatin1String(CommentSeparator);
                comment += text;
            }
        }
    }
    return comments;
}
