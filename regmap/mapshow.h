#ifndef REGMAP_MAPSHOW_H
#define REGMAP_MAPSHOW_H

#include <QMap>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QVector>
#include <QWidget>

#include "part.h"

class QAbstractItemModel;

// Holds one register map (its GUI, chip and file images and its field tables) and is at the
// same time the map's register-map window.
//
// Threads: the window, its fields and every slot run on the GUI thread. Transfer jobs read and
// write the three images (and the view's snapshots) from their own thread; every access to the
// images from either side holds imagesMutex. The mutex is never held while a control is touched,
// so a control's change signal can re-enter storePartValue safely.
class mapshow : public QWidget
{
    Q_OBJECT

public:
    mapshow(const QString &name, uint registers, QWidget *parent = nullptr);
    explicit mapshow(QWidget *parent = nullptr);
    ~mapshow() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    quint32 regCount = 0;
    quint32 bitsPerRegister = 8;
    uchar *guiImage = nullptr; // what the controls hold
    uchar *icImage = nullptr;  // last read from the chip
    uchar *cfgImage = nullptr; // last loaded from a map file
    QMap<QString, part *> fieldsByName;                // not owned: live for the whole run
    QMap<quint32, QPair<QWidget *, QString>> bitOwners; // bit index -> control, bit number text
    QString mapName;
    QVector<quint32> changedBits; // bits that the last setBrim changed

    // Guards guiImage, icImage, cfgImage and the view's snapshots across threads.
    mutable QMutex imagesMutex;

    // Stores the field's control into the GUI image; returns the value read from the control.
    uint storePartValue(QString OName);
    void resetTable();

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
    void dropOldIC();
    void dropOldCfg();
    void dropOldGUI();

protected:
    // The bit-table model announcements go to; null until the view has a model.
    QAbstractItemModel *bitTable = nullptr;

private:
    void announceBitChanged(uint index);
    void allocateImages();
};

#endif
