#ifndef REGMAP_TABLETRIADAMODEL_H
#define REGMAP_TABLETRIADAMODEL_H

#include <vector>

#include <QAbstractTableModel>

class QMutex;
class QTableView;
class mapshow;

// The register-map window's bit table: registers 0 to lastRegister, each as its number, its bit
// numbers and its value in the GUI, chip and file images, bits that differ from the image's
// snapshot marked. Nothing is stored per cell; every cell is computed from the images on demand.
//
// Threads: lives on the GUI thread and lays out its view there. takeSnapshot may be called from
// a job's thread. The live images and the snapshots are read and written only under the map
// window's imagesMutex, which data() takes itself: never call into the model holding it.
class TableTriadaModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Image { GuiImage, IcImage, CfgImage }; // order of oldImages and liveImages

    // map may be null: the table then shows "-" for every register.
    TableTriadaModel(QTableView *view, int mode, uint regCount, mapshow *map,
                     QObject *parent = nullptr);
    ~TableTriadaModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Announce only; the table's size is the layout's, set by resize().
    bool insertRows(int position, int count, const QModelIndex &parent = QModelIndex()) override;
    bool insertColumns(int position, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int position, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeColumns(int position, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Copies registers 0 to lastRegister of one live image into its snapshot. Any thread;
    // takes imagesMutex, so the caller must not hold it. Emits nothing: the view picks the
    // new marks up when it is reset or redrawn.
    void takeSnapshot(Image which);

    // Registers per line of the bit table for a view h pixels wide; at least one.
    static int registersPerLine(int h);

    int columns = 0;
    int rows = 0;
    int lastRegister = 106; // kept: the GUI-to-file job writes the same registers
    int mode = 1;           // 1: the bit table, the only layout
    QTableView *view = nullptr; // not owned
    std::vector<uchar> oldImages[3];
    uchar *liveImages[3] = {nullptr, nullptr, nullptr}; // not owned

public slots:
    // Lays the table out for a view h pixels wide; v, the height, does not matter.
    void resize(int h, int v);

private:
    bool isShown(int reg) const;

    uint registerCount = 0;
    QMutex *imagesLock = nullptr;
};

#endif
