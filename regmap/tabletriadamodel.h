#ifndef REGMAP_TABLETRIADAMODEL_H
#define REGMAP_TABLETRIADAMODEL_H

#include <QAbstractTableModel>

#include "registerimages.h"
#include "tables.h"

class QTableView;

// The register-map window's bit table: registers 0 to lastRegister, each as its number, its bit
// numbers and its value in the GUI, chip and file images, bits that differ from the image's
// snapshot marked. Nothing is stored per cell; every cell is computed from the images on demand.
//
// Threads: lives on the GUI thread and lays out its view there. takeSnapshot may be called from
// a job's thread; the images and their snapshots are the map's RegisterImages, which guards them.
class TableTriadaModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // images (not owned) may be null: the table then shows "-" for every register.
    TableTriadaModel(QTableView *view, int mode, uint regCount, RegisterImages *images,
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

    // Copies registers 0 to lastRegister of one image into its snapshot. Any thread. Emits
    // nothing: the view picks the new marks up when it is reset or redrawn.
    void takeSnapshot(RegisterImages::Image which);
    // The GUI image's bit `index` changed: announces its "Wr" cell and its register's hexadecimal
    // cell, nothing for a register past the last line. GUI thread.
    void bitChanged(uint index);

    // Registers per line of the bit table for a view h pixels wide; at least one.
    static int registersPerLine(int h);

    int columns = 0;
    int rows = 0;
    // The registers that the GUI-to-file job writes.
    int lastRegister = SavedRegisterLast;
    int mode = 1;               // 1: the bit table, the only layout
    QTableView *view = nullptr; // not owned

public slots:
    // Lays the table out for a view h pixels wide; v, the height, does not matter.
    void resize(int h, int v);

private:
    bool isShown(int reg) const;

    uint registerCount = 0;
    RegisterImages *images = nullptr;
};

#endif
