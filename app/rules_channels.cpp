#include "changerules.h"

// Rules of the channels A to C (17 to 88).
QVector<ChangeRule> channelRules()
{
    return {};
}
