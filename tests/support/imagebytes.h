#ifndef TESTS_SUPPORT_IMAGEBYTES_H
#define TESTS_SUPPORT_IMAGEBYTES_H

#include <QByteArray>
#include <QMap>
#include <QVector>

#include "mapshow.h"
#include "registerimages.h"

// A map's register images as tests set and read them: read through the images' own locked
// calls and written through the map window, as a job does, so a test reaches no byte that the
// program could not. A test that handles a whole image sets or copies it in one call, not
// register by register: every call takes the lock and every store allocates, which the
// sanitizers make dear.

inline QByteArray imageBytes(const RegisterImages &images, RegisterImages::Image which)
{
    const QVector<uchar> bytes = images.copy(which);
    return QByteArray(reinterpret_cast<const char *>(bytes.constData()), bytes.size());
}

inline QVector<uchar> imageVector(const RegisterImages &images, RegisterImages::Image which,
                                  int count)
{
    return images.copy(which).mid(0, count);
}

inline void setImageByte(mapshow &map, RegisterImages::Image which, uint reg, uchar value)
{
    map.storeRegisters(which, {{reg, value}});
}

inline void flipImageBits(mapshow &map, RegisterImages::Image which, uint reg, uchar mask)
{
    setImageByte(map, which, reg, uchar(map.registerImages().byte(which, reg) ^ mask));
}

inline void setImageBytes(mapshow &map, RegisterImages::Image which, const QByteArray &bytes)
{
    map.storeImages(QVector<uchar>(bytes.cbegin(), bytes.cend()), {which});
}

inline void fillImage(mapshow &map, RegisterImages::Image which, uchar value)
{
    map.storeImages(QVector<uchar>(int(map.regCount()), value), {which});
}

// The whole image in one store, register r taking byteOf(r).
template <typename ByteOf>
void setImageFrom(mapshow &map, RegisterImages::Image which, ByteOf byteOf)
{
    QVector<uchar> bytes(int(map.regCount()));
    for (int r = 0; r < bytes.size(); ++r)
        bytes[r] = uchar(byteOf(uint(r)));
    map.storeImages(bytes, {which});
}

#endif
