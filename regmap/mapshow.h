#ifndef REGMAP_MAPSHOW_H
#define REGMAP_MAPSHOW_H

#include <initializer_list>
#include <memory>

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include "fieldcontrols.h"
#include "part.h"
#include "registerimages.h"

class TableNamedModel;
class TableTriadaModel;

namespace Ui {
class mapshow;
}

// Holds one register map (its GUI, chip and file images and its field tables) and is at the
// same time the map's register-map window, whose bit table (TableTriadaModel) marks the bits
// that differ from each image's last snapshot.
//
// Threads: the window, its form, its model and every slot run on the GUI thread, except
// dropOldGUI, dropOldIC, dropOldCfg, storeImages and storeRegisters, which transfer jobs call
// from their own thread. The images and the snapshots belong to registerImages(), which guards
// them: jobs take whole copies from it and store whole images or named registers back through
// this window, so neither side waits across a transfer; no byte of them is reached past that
// guard. setPartValue reads the buffer it is given as it stands, the other field operations
// read the images under their guard. The map name and the register count are fixed at
// construction; the field tables are filled by fileField before any job. A field or bit run
// that does not lie wholly inside the images is no field of this map. The snapshot copies emit
// nothing: the job's completion on the GUI thread calls resetTable to show the new marks.
class mapshow : public QWidget
{
    Q_OBJECT

public:
    mapshow(const QString &name, uint registers, QWidget *parent = nullptr);
    explicit mapshow(QWidget *parent = nullptr);
    ~mapshow() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    quint32 regCount() const { return d.regCount; } // registers in each image
    const quint32 bitsPerRegister = 8; // a bit index divided by it is the register number
    QString mapName() const { return d.mapName; }

    // The images, read under their own lock (copies, bytes, fields).
    const RegisterImages &registerImages() const { return d.registerImages; }
    // Writes into the images from any thread: each is one locked step of
    // RegisterImages::store or storeRegisters. Nothing is announced to the view.
    void storeImages(const QVector<uchar> &values,
                     std::initializer_list<RegisterImages::Image> into);
    void storeRegisters(RegisterImages::Image which, const QMap<quint32, uchar> &values);
    // Field name -> record; the records are not owned.
    const QMap<QString, part *> &fieldsByName() const { return d.fieldsByName; }
    // Bit index -> control and the bit's number text.
    const QMap<quint32, QPair<QWidget *, QString>> &bitOwners() const { return d.bitOwners; }

    // Files a bound record under its name and each of its bits under its control; the record
    // lives as long as this window or until forgetField.
    void fileField(part *record);
    // Takes back what fileField filed for this record, if it is still the one filed.
    void forgetField(const part *record);

    // Stores the field's control into the GUI image; returns the value read from the control.
    uint storePartValue(QString OName);
    // The GUI image's every field shown in its control, in field-name order; each control that
    // changes runs its change handler.
    void showAllFields();
    // The field's control is first shown what the GUI image holds when it shows something else.
    void showHeldWhereItDiffers(const QString &name);
    // Each of these fields bound to a spin box announces what it holds again.
    void reannounceSpinBoxes(const QStringList &names) const;
    // Makes the view read the model anew, keeping its layout. GUI thread.
    void resetTable();
    // Cell of a bit's "Wr" cell with the column spin box's value as registers per line.
    int cellColumnOfBit(uint index) const;
    int cellRowOfBit(uint index) const;
    // The named register table of this map, its edits shown in the controls; owned by parent.
    TableNamedModel *newNamedTable(QObject *parent);

public slots:
    void on_spinBox_font_size_valueChanged(int sz);
    void on_spinBox_column_num_valueChanged(int columns);
    part *ParseObjName(QString OName);
    void setPartValue(QString OName, uchar *mas);
    uint getPartValue(QString OName);
    short getBit(uchar *mas, int pos);
    void setBit(uchar *mas, int pos, int val);
    uint getBrim(uint pos, uint size);
    void setBrim(uint pos, uint size, uint value);
    bool isBrimChanged(uint pos, uint size);
    // Snapshots of the chip, file and GUI image for the change marks: any thread; nothing is
    // redrawn until resetTable.
    void dropOldIC();
    void dropOldCfg();
    void dropOldGUI();

private:
    void announceBitChanged(uint index);
    void setUpView();

    // What the accessors above hand out, under their names.
    struct Data
    {
        Data(const QString &name, uint registers)
            : regCount(registers), mapName(name), registerImages(registers)
        {}
        const quint32 regCount;
        const QString mapName;
        RegisterImages registerImages; // no registers for the form alone
        QMap<QString, part *> fieldsByName;
        QMap<quint32, QPair<QWidget *, QString>> bitOwners;
    };
    Data d;
    std::unique_ptr<Ui::mapshow> ui; // the window's form
    // The moves between the images and the fields' controls; every field operation goes here.
    FieldControls controls;
    TableTriadaModel *triada = nullptr; // child of the window; null for a form alone
    int viewMode = 0; // the view choice made at construction; jobs read this, not the combo
};

#endif
