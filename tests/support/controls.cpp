/*
 * Collects a combo box's item texts by index, from 0 to count() - 1.
 */
#include "controls.h"

#include <QComboBox>

QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}
