#include "changerules.h"

// Clock, external sampling, output type and temperature rules (1 to 16 and 124).
QVector<ChangeRule> clockRules()
{
    return {};
}
