/*
 * Carries field values both ways between a map's register images and the widgets bound to the
 * fields. Every public operation first resolves the name through field(), which turns away names
 * that are not filed or whose pieces fall outside the images, so a window without images answers 0
 * and does nothing. Reading picks a widget by its class name. Storing reads the control and then
 * writes the GUI image, passing each changed bit to bitChanged. Showing turns an image value into
 * the widget state, and a spin box that clamps the value gets it stored back. Inversion turns 0
 * into 1 and any other value into 0, both when reading and when showing.
 */
#include "fieldcontrols.h"

#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>

#include "part.h"
#include "pictures.h"

namespace {

// An exact class-name match that ignores case, so a subclass of QSpinBox is not treated as one.
bool isClass(const QWidget *w, const char *name)
{
    return QString::fromLatin1(w->metaObject()->className())
               .compare(QLatin1String(name), Qt::CaseInsensitive)
           == 0;
}

// A label of a one-bit field is a status lamp.
bool isLamp(const part &field)
{
    return field.width == 1;
}

// The status lamp's pictures.
const QString LampGood = QStringLiteral(":/Bulb-good.png");
const QString LampBad = QStringLiteral(":/Bulb-bad.png");
const QString LampDisabled = QStringLiteral(":/Bulb-disabled.png");

} // namespace

FieldControls::FieldControls(RegisterImages &images, const QMap<QString, part *> &fields,
                             bool hasImages, quint64 bitCount,
                             std::function<void(quint32)> bitChanged)
    : images(images), fields(fields), hasImages(hasImages), bitCount(bitCount),
      bitChanged(std::move(bitChanged))
{}

// With no images nothing fits. Otherwise the run must end at or before bitCount: with 64 bits,
// first 60 and size 4 fit, but first 61 does not.
bool FieldControls::fits(quint64 first, quint64 size) const
{
    return hasImages && first + size <= bitCount;
}

part *FieldControls::field(const QString &name) const
{
    part *field = fields.value(name);
    if (!field)
        return nullptr;
    // Every piece must fit, so one piece out of range rejects the whole split field.
    for (int p = 0; p < field->widths.size(); ++p) {
        if (!fits(field->firstBits.at(p), field->widths.at(p)))
            return nullptr;
    }
    return field;
}

// An unknown name or a field with no widget gives 0. A widget of a class not listed below also
// reads as 0 and is then inverted like any other value.
uint FieldControls::read(const QString &name) const
{
    part *field = this->field(name);
    if (!field || !field->widget)
        return 0;
    QWidget *w = field->widget;
    uint value = 0;
    if (isClass(w, "QCheckBox") || isClass(w, "QRadioButton")) {
        value = static_cast<QAbstractButton *>(w)->isChecked() ? 1 : 0;
    } else if (isClass(w, "QComboBox")) {
        const int index = static_cast<QComboBox *>(w)->currentIndex();
        if (index < 0) {
            // No item stands for the stored code: the image keeps it and is what counts.
            return images.field(RegisterImages::GuiImage, *field);
        }
        value = uint(index);
    } else if (isClass(w, "QSpinBox")) {
        auto *spin = static_cast<QSpinBox *>(w);
        value = uint(spin->value());
        // One more than the largest code the width can hold: width 4 gives 16, so 20 is cut to 15.
        // Widths of 32 or more let any uint through.
        const quint64 limit =
            field->width >= 32 ? (quint64(1) << 32) : (quint64(1) << field->width);
        if (value >= limit) {
            value = uint(limit - 1);
            spin->setValue(int(value)); // re-enters the change handler before this returns
        }
    } else if (isClass(w, "QDoubleSpinBox")) {
        // Truncates toward zero, so 3.7 reads as 3.
        value = uint(qint64(static_cast<QDoubleSpinBox *>(w)->value()));
    }
    if (field->inverted)
        value = value == 0 ? 1 : 0;
    return value;
}

// Resolves the field, reads the control through read(), then writes that value across the field's
// pieces in the GUI image.
uint FieldControls::store(const QString &name)
{
    part *field = this->field(name);
    if (!field)
        return 0;
    const uint value = read(name);
    // A combo box with no current item leaves the image as it is, because read() has already
    // returned what the image holds.
    if (field->widget && isClass(field->widget, "QComboBox")
        && static_cast<QComboBox *>(field->widget)->currentIndex() < 0)
        return value;

    // Only bits whose value actually changed come back, and each one goes to bitChanged.
    const QVector<quint32> changed =
        images.writeBits(RegisterImages::GuiImage, field->firstBits, field->widths, value);
    for (quint32 index : changed)
        bitChanged(index);
    return value;
}

void FieldControls::show(const QString &name, RegisterImages::Image which)
{
    const part *field = this->field(name);
    if (field && field->widget)
        showValue(*field, images.field(which, *field));
}

// Reads the field from the caller's bytes with fieldOfImage, outside the images' guard. The buffer
// must reach at least as far as the field's last piece.
void FieldControls::showBuffer(const QString &name, const uchar *bytes)
{
    const part *field = this->field(name);
    if (field && field->widget)
        showValue(*field, fieldOfImage(*field, bytes));
}

void FieldControls::showAll(RegisterImages::Image which)
{
    // Signals stay connected: each changed control runs the change handler as an edit would.
    const QStringList names = fields.keys();
    for (const QString &name : names)
        show(name, which);
}

void FieldControls::showValue(const part &field, uint value)
{
    // The mirror of read(): the image value is inverted before the control shows it.
    if (field.inverted)
        value = value == 0 ? 1 : 0;

    QWidget *w = field.widget;
    if (isClass(w, "QCheckBox") || isClass(w, "QRadioButton")) {
        static_cast<QAbstractButton *>(w)->setChecked(value != 0);
    } else if (isClass(w, "QComboBox")) {
        auto *combo = static_cast<QComboBox *>(w);
        // A value with no matching item clears the selection to -1, which read() and store() then
        // treat as keeping the image.
        combo->setCurrentIndex(value < uint(combo->count()) ? int(value) : -1);
    } else if (isClass(w, "QSpinBox")) {
        auto *spin = static_cast<QSpinBox *>(w);
        spin->setValue(int(value));
        // A clamped value that the box already showed reports no change; store it anyway so
        // that the control and the image agree.
        if (spin->value() != int(value))
            store(field.name);
    } else if (isClass(w, "QDoubleSpinBox")) {
        static_cast<QDoubleSpinBox *>(w)->setValue(double(value));
    } else if (isClass(w, "QLabel")) {
        auto *label = static_cast<QLabel *>(w);
        // A field of no bits has no number to show either: it shows as a lamp of value 0.
        if (isLamp(field) || field.width == 0) {
            // A disabled label shows the disabled lamp whatever the value.
            const QString &picture = !label->isEnabled() ? LampDisabled
                                     : value != 0        ? LampGood
                                                         : LampBad;
            label->setPixmap(resourcePicture(picture));
        } else {
            // Fields wider than one bit show their decimal value.
            label->setText(QString::number(value));
        }
    } else if (isClass(w, "QLineEdit")) {
        static_cast<QLineEdit *>(w)->setText(QString::number(value));
    }
}

void FieldControls::showHeldWhereItDiffers(const QString &name)
{
    const part *record = field(name);
    if (!record)
        return;
    // read() gives an inverted control's value as the image holds it: compare as the image.
    if (read(name) != images.field(RegisterImages::GuiImage, *record))
        show(name, RegisterImages::GuiImage); // runs the field's rules if it changes
}

void FieldControls::reannounce(QComboBox *combo)
{
    // Emitting directly runs the connected handlers even when the index has not changed, which
    // setCurrentIndex alone would not do.
    if (combo)
        emit combo->currentIndexChanged(combo->currentIndex());
}

void FieldControls::reannounceSpinBoxes(const QStringList &names) const
{
    for (const QString &name : names) {
        // The record is looked up directly, but read() still applies the fits check, so a field
        // outside the images announces 0. Only the exact, case-sensitive class name QSpinBox
        // qualifies.
        const part *record = fields.value(name);
        if (!record || !record->widget
            || QLatin1String(record->widget->metaObject()->className())
                   != QLatin1String("QSpinBox"))
            continue;
        auto *spin = static_cast<QSpinBox *>(record->widget);
        emit spin->valueChanged(int(read(name)));
    }
}

void FieldControls::showNoStatus(const part &display, const QString &text)
{
    // qobject_cast accepts subclasses of QLabel and QLineEdit, unlike the class-name test used
    // elsewhere.
    if (auto *label = qobject_cast<QLabel *>(display.widget)) {
        if (isLamp(display))
            label->setPixmap(resourcePicture(LampDisabled));
        else
            label->setText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(display.widget)) {
        edit->setText(text);
    }
}
