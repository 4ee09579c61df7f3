#ifndef TESTS_SUPPORT_CONTROLS_H
#define TESTS_SUPPORT_CONTROLS_H

#include <QStringList>

class QComboBox;

// The texts of a combo box's items, in order.
QStringList comboItems(const QComboBox *combo);

#endif
