#ifndef REGMAP_TABLENAMEDMODEL_H
#define REGMAP_TABLENAMEDMODEL_H

#include <vector>

#include <QAbstractTableModel>
#include <QMap>
#include <QPair>
#include <QString>

#include "registerimages.h"

class QTableView;
class QWidget;

// One row per register: address, name, GUI value, the eight bits each beside the field that
// owns it, and the file image's value. Bit cells take edits into the GUI image and show the
// owning field anew in its control (fieldEdited, which the map window connects).
//
// Threads: GUI thread only. Reads and writes the images through the map's RegisterImages.
// Kept, but no window shows one: mapshow sets its view choice to the bit table before reading it.
class TableNamedModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using BitOwners = QMap<quint32, QPair<QWidget *, QString>>; // as mapshow::bitOwners

    // images and owners (the map's bit index -> control, bit number text) are not owned and
    // outlive the model; either may be null.
    TableNamedModel(RegisterImages *images, const BitOwners *owners, uint regCount,
                    QObject *parent = nullptr);
    ~TableNamedModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Only bit cells of bits that a field owns change anything (and emit fieldEdited); every
    // edit reports false.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Header, font and cell sizes of a view showing this table.
    static void setUpView(QTableView *view);

    // Snapshots, zero; only the first (the GUI image's) is read, and nothing copies into them.
    std::vector<uchar> oldImages[3];
    int columns = 20;
    int rows = 0;

signals:
    // An edit wrote a bit of the field `name` (part::name) into the GUI image: show the field
    // anew in its control.
    void fieldEdited(const QString &name);

private:
    QString ownerText(uint bitIndex) const;
    RegisterImages *images = nullptr;
    const BitOwners *owners = nullptr;
};

#endif
