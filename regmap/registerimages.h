#ifndef REGMAP_REGISTERIMAGES_H
#define REGMAP_REGISTERIMAGES_H

#include <initializer_list>
#include <memory>

#include <QMap>
#include <QMutex>
#include <QVector>

struct part;

// The three register images of one map (one byte per register, the address being the index)
// and the bit table's snapshot of each, behind a lock that nothing outside this class takes.
//
// Threads: every member may be called from any thread. Each takes the lock around its own bytes
// only and calls out to nothing while holding it, so a caller never waits longer than a copy.
// Jobs read whole copies, talk to the board or the file without the lock, and hand their result
// back in one store. No byte is handed out past the lock.
// Bit and field operations take indexes inside the images; the caller checks that.
class RegisterImages
{
public:
    enum Image
    {
        GuiImage,
        IcImage,
        CfgImage
    }; // what the controls hold, the chip, the file

    explicit RegisterImages(uint count); // all images and snapshots zero
    ~RegisterImages();
    RegisterImages(const RegisterImages &) = delete;
    RegisterImages &operator=(const RegisterImages &) = delete;

    uint count() const { return d.count; }

    QVector<uchar> copy(Image which) const;
    // Every image of `into` takes the first count() bytes of `values` (fewer when it is
    // shorter), all in one locked step.
    void store(const QVector<uchar> &values, std::initializer_list<Image> into);
    // The registers that `values` names (number -> byte) take their bytes; numbers from count()
    // on are skipped.
    void storeRegisters(Image which, const QMap<quint32, uchar> &values);
    uchar byte(Image which, uint reg) const; // 0 from count() on

    short bit(Image which, uint index) const;
    uint bits(Image which, uint first, uint size) const;
    uint field(Image which, const part &field) const;
    bool bitsDiffer(Image one, Image other, uint first, uint size) const;
    // Writes `value` into the pieces (first bit, width), the last piece taking its lowest bits,
    // each piece from its last index to its first, and drops the bits above the pieces.
    // Returns the indexes whose bit changed, in that order.
    QVector<quint32> writeBits(Image which, const QVector<quint32> &firstBits,
                               const QVector<quint32> &widths, uint value);

    // Copies registers 0 to registers - 1 (at most count()) of an image into its snapshot.
    void takeSnapshot(Image which, uint registers);
    struct Snapshotted
    {
        uchar live = 0;
        uchar snapshot = 0;
    };
    Snapshotted withSnapshot(Image which, uint reg) const; // read together; zeros from count() on

private:
    // What the accessor above hands out, under its name.
    struct Data
    {
        const uint count;
    };
    const Data d;
    std::unique_ptr<uchar[]> images[3];
    std::unique_ptr<uchar[]> snapshots[3];
    mutable QMutex imagesMutex;
};

#endif
