#include "changerules.h"

// Channel D rules (89 to 123).
QVector<ChangeRule> channelDRules()
{
    return {};
}
