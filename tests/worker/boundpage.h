#ifndef TESTS_WORKER_BOUNDPAGE_H
#define TESTS_WORKER_BOUNDPAGE_H

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>
#include <QWidget>

#include "part.h"

class mapshow;

// A page of bound controls on the map "ZR7415v2", as the forms lay them out: every control,
// caption label ("<field>LabelG") and expression read-out ("<field>_ZR7415v2_Expression") is a
// child of the page, so they are siblings. The records are filed in map->fieldsByName() the way
// the control binding does it and taken out again when the page goes.
//
// Fields (register: bits), in the name order the comment table visits them:
//   ChA_AOK       QLabel lamp, inverted      17: 7        caption "AOK A\nlamp"
//   ChA_Band      QComboBox Low/Mid/High/Top 14: 5-4      caption "Band\nchoice"
//   ChA_Enable    QCheckBox "Channel A on"   14: 7
//   ChA_Mode      QComboBox A/B/C/D          14: 3-2      no caption
//   ChA_Mute      QCheckBox "Mute"           14: 6
//   ChA_Status    QLineEdit display          16: 7-0      caption "Lock\nstate"
//   ChB_Aok       QCheckBox "AOK B"          37: 7
//   ChB_Gain      QSpinBox                   37: 3-0, 38: 7  caption "Gain", read-out
//   ChC_Flag      QCheckBox "Two\nlines"     63: 7
//   ChC_Level     QDoubleSpinBox             59: 7-0      (adds no comment)
//   ChC_Raw       QLineEdit display          61: 7-0      no caption
//   ChC_Split     QSpinBox of two pieces     60: 7-4, 62: 7-4  caption "Split"
//   ChD_QF_FM_shift  QSpinBox                103: 5-0     caption "FM", read-out
//   ChD_QF_VHF_shift QSpinBox                104: 5-0     no caption
//   Fx            QSpinBox 0..65535          7: 7-0, 8: 7-0  caption "TCXO freq, kHz"
//   Temp          QLabel display "25"        9: 7-0       caption "Temperature"
//
// GUI thread only. Link the `boundpage` library.
class BoundPage : public QWidget
{
public:
    explicit BoundPage(mapshow *map, QWidget *parent = nullptr);
    ~BoundPage() override;

    // The bound control, caption or read-out of that object name; null when there is none.
    template <class W> W *find(const QString &objectName) const
    {
        return findChild<W *>(objectName, Qt::FindDirectChildrenOnly);
    }
    // Object names of the bound controls, in the order they were made.
    QStringList boundNames() const { return bound; }

    // Every control shows its field from the GUI image, as a job's completion does.
    void showImage();
    // Every input control stores its value into the GUI image, as edits do.
    void storeControls();

    mapshow *const map;

private:
    template <class W> W *bind(const QString &objectName);
    void caption(const QString &field, const QString &text);
    void readOut(const QString &field, const QString &text);

    std::vector<std::unique_ptr<part>> records;
    QStringList bound;
};

#endif
