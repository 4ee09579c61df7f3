#ifndef TESTS_SUPPORT_IMAGEBYTES_H
#define TESTS_SUPPORT_IMAGEBYTES_H

#include <QByteArray>
#include <QMap>

#include "registerimages.h"

// A map's register images as tests set and read them: through the images' own locked calls,
// as a job does, so a test reaches no byte that the program could not.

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

inline void setImageByte(RegisterImages &images, RegisterImages::Image which, uint reg, uchar value)
{
    images.storeRegisters(which, {{reg, value}});
}

inline void flipImageBits(RegisterImages &images, RegisterImages::Image which, uint reg, uchar mask)
{
    setImageByte(images, which, reg, uchar(images.byte(which, reg) ^ mask));
}

inline void setImageBytes(RegisterImages &images, RegisterImages::Image which,
                          const QByteArray &bytes)
{
    images.store(QVector<uchar>(bytes.cbegin(), bytes.cend()), {which});
}

inline void fillImage(RegisterImages &images, RegisterImages::Image which, uchar value)
{
    images.store(QVector<uchar>(int(images.count()), value), {which});
}

#endif
