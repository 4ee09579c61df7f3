#ifndef APP_CONTROLFINDER_H
#define APP_CONTROLFINDER_H

#include <QHash>
#include <QString>
#include <QStringList>

class QWidget;
struct QMetaObject;

// A window's widgets by object name, indexed once, for resolving controls to pointers when the
// window is bound. Every control asked for that the window lacks, or holds as another class,
// is noted; the binder fails when any was. GUI thread; the window outlives the finder.
class ControlFinder
{
public:
    explicit ControlFinder(const QWidget &window);

    // The descendant of that name as a T, or null (and noted) when there is none.
    template <typename T> T *find(const QString &objectName)
    {
        return static_cast<T *>(lookUp(objectName, T::staticMetaObject));
    }

    // Each control not found: "ZR_CLK_AMP_ZR7415v2_97_2 (QComboBox)", in the order asked.
    const QStringList &missing() const { return d.missing; }

private:
    QWidget *lookUp(const QString &objectName, const QMetaObject &type);

    QHash<QString, QWidget *> widgets;
    // What the accessor above hands out, under its name.
    struct Data
    {
        QStringList missing;
    };
    Data d;
};

#endif
