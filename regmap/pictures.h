#ifndef REGMAP_PICTURES_H
#define REGMAP_PICTURES_H

#include <QPixmap>
#include <QString>

// A picture of the resources (":/name.png") for the screens' pixel density: on a scaled screen
// its "@2x" variant where the resources have one, so that it is drawn sharp rather than
// enlarged; else the picture itself. Loaded by name as QPixmap does, which takes no variant.
// GUI thread.
QPixmap resourcePicture(const QString &path);

#endif
