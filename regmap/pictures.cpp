#include "pictures.h"

#include <QGuiApplication>

QPixmap resourcePicture(const QString &path)
{
    if (qApp && qApp->devicePixelRatio() > 1.0) {
        const int dot = path.lastIndexOf(QLatin1Char('.'));
        QString dense = path;
        dense.insert(dot < 0 ? dense.size() : dot, QLatin1String("@2x"));
        // the reader gives a "@2x" picture the device pixel ratio 2
        const QPixmap picture(dense);
        if (!picture.isNull())
            return picture;
    }
    return QPixmap(path);
}
