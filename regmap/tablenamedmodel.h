#ifndef REGMAP_TABLENAMEDMODEL_H
#define REGMAP_TABLENAMEDMODEL_H

#include <vector>

#include <QAbstractTableModel>

class QTableView;
class mapshow;

// One row per register: address, name, GUI value, the eight bits each beside the field that
// owns it, and the file image's value. Bit cells take edits into the GUI image and show the
// owning field anew in its control.
//
// Threads: GUI thread only. Reads and writes the images under the map window's imagesMutex;
// setData calls owner->setPartValue, which touches a control, with the mutex released.
class TableNamedModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // owner gives bitOwners and setPartValue, map the images; the second argument is unused.
    TableNamedModel(mapshow *owner, int, uint regCount, mapshow *map, QObject *parent = nullptr);
    ~TableNamedModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Only bit cells of bits that a field owns change anything; every edit reports false.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Header, font and cell sizes of a view showing this table.
    static void setUpView(QTableView *view);

    // Snapshots, zero; only the first (the GUI image's) is read, and nothing copies into them.
    std::vector<uchar> oldImages[3];
    uchar *liveImages[3] = {nullptr, nullptr, nullptr}; // not owned
    mapshow *owner = nullptr;
    int columns = 20;
    int rows = 0;

private:
    QString ownerText(uint bitIndex) const;
    mapshow *map = nullptr;
};

#endif
