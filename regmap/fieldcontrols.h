#ifndef REGMAP_FIELDCONTROLS_H
#define REGMAP_FIELDCONTROLS_H

#include <functional>

#include <QMap>
#include <QString>
#include <QStringList>

#include "registerimages.h"

class QComboBox;
struct part;

// Moves field values between one map's register images and the controls bound to the fields,
// both ways: reads a control, stores it into the GUI image, shows an image's field in its
// control, and re-announces controls so that their change handlers run again. Fields are
// named by part::name; a name that is not filed, or whose bits do not lie wholly inside the
// images, is no field here.
//
// Threads: GUI thread (it touches widgets); the images are read and written under their own
// guard, so a job on its own thread may copy them meanwhile. Showing a value in a check box,
// combo box or spin box that changes it makes the control report the change, which runs the
// change handler nested before the call returns.
class FieldControls
{
public:
    // `fields` and `images` belong to the caller and outlive this object; `bitCount` is the
    // number of bits behind the images (0 and `hasImages` false for a window without images);
    // `bitChanged` hears each index whose bit a store changed.
    FieldControls(RegisterImages &images, const QMap<QString, part *> &fields, bool hasImages,
                  quint64 bitCount, std::function<void(quint32)> bitChanged);

    bool fits(quint64 first, quint64 size) const;
    part *field(const QString &name) const; // null when it is no field here

    // The value the field's control holds (mapshow::getPartValue); 0 for no field.
    uint read(const QString &name) const;
    // Reads the control and writes the value into the GUI image; returns the value read.
    uint store(const QString &name);
    // Shows the field's bits of an image in its control.
    void show(const QString &name, RegisterImages::Image which);
    // The same from a buffer of the caller's own, laid out like an image, read without guard.
    void showBuffer(const QString &name, const uchar *bytes);
    // Every filed field shown from an image, in field-name order.
    void showAll(RegisterImages::Image which);

    // The control is first shown what the GUI image holds when it shows something else.
    void showHeldWhereItDiffers(const QString &name);
    // Emits the combo box's currentIndexChanged(int) with its current index.
    static void reannounce(QComboBox *combo);
    // Each of these fields bound to a spin box emits valueChanged(int) with what it holds, so
    // that whatever reads it is worked out again.
    void reannounceSpinBoxes(const QStringList &names) const;
    // A status display that no chip reading stands behind: a lamp (a label of a one-bit field)
    // shows the disabled picture, any other label or a line edit `text`; other controls stay.
    static void showNoStatus(const part &display, const QString &text);

private:
    void showValue(const part &field, uint value);

    RegisterImages &images;
    const QMap<QString, part *> &fields;
    const bool hasImages;
    const quint64 bitCount;
    const std::function<void(quint32)> bitChanged;
};

#endif
