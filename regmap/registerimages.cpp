/*
 * Keeps three byte images and a snapshot of each in arrays sized once at construction, with every
 * access going through one mutex. The mutex is held only for the copy or lookup itself.
 * Whole-image reads hand back a QVector copy. Writes come in as whole vectors, register maps or
 * bit pieces. The live and snapshot bytes of a register are read under one lock, so the pair
 * always comes from the same moment.
 */
#include "registerimages.h"

#include <algorithm>
#include <cstring>

#include <QMutexLocker>

#include "part.h"

RegisterImages::RegisterImages(uint count) : d{count}
{
    for (int i = 0; i < 3; ++i) {
        // The trailing () value-initialises the arrays, so every image and snapshot starts as
        // count zero bytes. A count of zero gives empty arrays, which copy, store and takeSnapshot
        // skip because they check the count first.
        images[i].reset(new uchar[count]());
        snapshots[i].reset(new uchar[count]());
    }
}

RegisterImages::~RegisterImages() = default;

QVector<uchar> RegisterImages::copy(Image which) const
{
    // The vector is allocated before the lock is taken, so the locked part is only the memcpy.
    QVector<uchar> values(static_cast<int>(d.count));
    QMutexLocker lock(&imagesMutex);
    if (d.count > 0)
        std::memcpy(values.data(), images[which].get(), d.count);
    return values;
}

void RegisterImages::store(const QVector<uchar> &values, std::initializer_list<Image> into)
{
    // The copy takes the shorter of the two lengths. For example, a 100-byte vector stored into a
    // 291-register map fills registers 0 to 99 and leaves the rest as they were.
    const size_t n = std::min(size_t(d.count), size_t(values.size()));
    if (n == 0)
        return;
    QMutexLocker lock(&imagesMutex);
    for (Image which : into)
        std::memcpy(images[which].get(), values.constData(), n);
}

void RegisterImages::storeRegisters(Image which, const QMap<quint32, uchar> &values)
{
    QMutexLocker lock(&imagesMutex);
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
        if (entry.key() < d.count)
            images[which][entry.key()] = entry.value();
}

uchar RegisterImages::byte(Image which, uint reg) const
{
    if (reg >= d.count)
        return 0;
    QMutexLocker lock(&imagesMutex);
    return images[which][reg];
}

short RegisterImages::bit(Image which, uint index) const
{
    QMutexLocker lock(&imagesMutex);
    return bitOfImage(images[which].get(), index);
}

uint RegisterImages::bits(Image which, uint first, uint size) const
{
    QMutexLocker lock(&imagesMutex);
    return bitsOfImage(images[which].get(), first, size);
}

uint RegisterImages::field(Image which, const part &field) const
{
    QMutexLocker lock(&imagesMutex);
    return fieldOfImage(field, images[which].get());
}

bool RegisterImages::bitsDiffer(Image one, Image other, uint first, uint size) const
{
    QMutexLocker lock(&imagesMutex);
    return bitsOfImage(images[one].get(), first, size)
           != bitsOfImage(images[other].get(), first, size);
}

QVector<quint32> RegisterImages::writeBits(Image which, const QVector<quint32> &firstBits,
                                           const QVector<quint32> &widths, uint value)
{
    QVector<quint32> changed;
    uchar *image = images[which].get();
    QMutexLocker lock(&imagesMutex);
    // Walks the pieces from last to first, and each piece from its highest index down, shifting
    // value right after each bit. With pieces (8,4) and (20,2) and value 0b101101, indexes 21 and
    // 20 take 1 and 0, and indexes 11 to 8 take 1, 1, 0 and 1.
    for (int p = std::min(firstBits.size(), widths.size()); p-- > 0;) {
        for (uint i = widths.at(p); i-- > 0;) {
            const uint index = firstBits.at(p) + i;
            if (uint(bitOfImage(image, index)) != (value & 1u)) {
                setBitOfImage(image, index, int(value & 1u));
                changed.append(index);
            }
            value >>= 1;
        }
    }
    return changed;
}

void RegisterImages::takeSnapshot(Image which, uint registers)
{
    // The number of registers is clamped to count, so a caller may pass a table's last register
    // plus one without checking the map's size.
    const size_t n = std::min(registers, d.count);
    if (n == 0)
        return;
    QMutexLocker lock(&imagesMutex);
    std::memcpy(snapshots[which].get(), images[which].get(), n);
}

RegisterImages::Snapshotted RegisterImages::withSnapshot(Image which, uint reg) const
{
    // Both bytes default to zero, which is what a register past count reads as.
    Snapshotted bytes;
    if (reg >= d.count)
        return bytes;
    QMutexLocker lock(&imagesMutex);
    bytes.live = images[which][reg];
    bytes.snapshot = snapshots[which][reg];
    return bytes;
}
