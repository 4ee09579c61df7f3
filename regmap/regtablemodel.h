#ifndef REGMAP_REGTABLEMODEL_H
#define REGMAP_REGTABLEMODEL_H

#include <vector>

#include <QAbstractTableModel>

#include "registerimages.h"

// A bit table of every register of a map, with a fixed number of registers per line.
// Marks bits that differ from its own snapshots, which start zero and change only through
// takeSnapshot.
//
// Threads: GUI thread; the images may be written meanwhile by a job, through RegisterImages.
// Kept, but nothing in the program creates one.
class RegTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // images: the map's images, not owned; null shows "-" everywhere.
    RegTableModel(const RegisterImages *images, uint regCount, int regsPerRow,
                  QObject *parent = nullptr);
    ~RegTableModel() override;

    void setRegsPerRow(int regs); // fewer than one counts as one
    void takeSnapshot(int image); // 0 GUI, 1 chip, 2 file

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const RegisterImages *images = nullptr;
    int columns = 0;
    int rows = 0;
    uint regCount = 0;

private:
    void layOut(int regs);

    std::vector<uchar> oldImages[3];
};

#endif
