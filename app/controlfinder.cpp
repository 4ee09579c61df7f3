#include "controlfinder.h"

#include <QWidget>

ControlFinder::ControlFinder(const QWidget &window)
{
    // One pass over the tree instead of a search per control. uic keeps a form's names unique.
    const QList<QWidget *> all = window.findChildren<QWidget *>();
    widgets.reserve(all.size());
    for (QWidget *widget : all) {
        const QString name = widget->objectName();
        if (!name.isEmpty() && !widgets.contains(name))
            widgets.insert(name, widget);
    }
}

QWidget *ControlFinder::lookUp(const QString &objectName, const QMetaObject &type)
{
    QWidget *widget = widgets.value(objectName);
    if (widget && type.cast(widget))
        return widget;
    d.missing << QStringLiteral("%1 (%2)").arg(objectName, QLatin1String(type.className()));
    return nullptr;
}
