#ifndef REGMAP_REGTABLEMODEL_H
#define REGMAP_REGTABLEMODEL_H

#include <vector>

#include <QAbstractTableModel>

class QMutex;

// A bit table of every register of a map, with a fixed number of registers per line.
// Marks bits that differ from its own snapshots, which start zero and change only through
// takeSnapshot.
//
// Threads: GUI thread. When jobs write the images, pass the lock they hold (the map window's
// imagesMutex): data() and takeSnapshot() take it, so never call them holding it.
class RegTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // images: the GUI, chip and file image pointers, in that order; copied, the images not owned.
    RegTableModel(uchar *const *images, uint regCount, int regsPerRow, QObject *parent = nullptr,
                  QMutex *imagesLock = nullptr);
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

    uchar *images[3] = {nullptr, nullptr, nullptr};
    int columns = 0;
    int rows = 0;
    uint regCount = 0;

private:
    void layOut(int regs);

    std::vector<uchar> oldImages[3];
    QMutex *imagesLock = nullptr;
};

#endif
