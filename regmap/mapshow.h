#ifndef REGMAP_MAPSHOW_H
#define REGMAP_MAPSHOW_H

#include <memory>

#include <QMap>
#include <QPair>
#include <QString>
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
// dropOldGUI, dropOldIC and dropOldCfg, which transfer jobs call from their own thread. The
// images and the snapshots belong to `images`, which guards them: jobs take whole copies and
// store whole images back through it, so neither side waits across a transfer. guiImage,
// icImage and cfgImage are its bytes without that guard, for the GUI thread while no job runs;
// setPartValue reads the buffer it is given as it stands, while `controls` reads the images
// under their guard. A field or bit run that does not lie wholly inside the images is no field
// of this map. The snapshot copies emit nothing: the job's completion on the GUI thread calls
// resetTable to show the new marks.
class mapshow : public QWidget
{
    Q_OBJECT

public:
    mapshow(const QString &name, uint registers, QWidget *parent = nullptr);
    explicit mapshow(QWidget *parent = nullptr);
    ~mapshow() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    quint32 regCount = 0;
    const quint32 bitsPerRegister = 8;  // a bit index divided by it is the register number
    RegisterImages images;              // no registers for the form alone
    uchar *const guiImage;              // what the controls hold; null for the form alone
    uchar *const icImage;               // last read from the chip
    uchar *const cfgImage;              // last loaded from a map file
    QMap<QString, part *> fieldsByName; // not owned: live for the whole run
    QMap<quint32, QPair<QWidget *, QString>> bitOwners; // bit index -> control, bit number text
    QString mapName;

    std::unique_ptr<Ui::mapshow> ui; // the window's form
    // The moves between the images and the fields' controls; the field operations below call it.
    FieldControls controls;

    // Stores the field's control into the GUI image; returns the value read from the control.
    uint storePartValue(QString OName);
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

    TableTriadaModel *triada = nullptr; // child of the window; null for a form alone
    int viewMode = 0; // the view choice made at construction; jobs read this, not the combo
};

#endif
