// What the building screens ask of the park statistics.
#include "game/economy/Statistic.h"
#include "game/screens/ScreensHooks.h"

void AddStatisticScreensHooks(ScreensHooks& hooks)
{
    hooks.getParkLevel = [] { return STATISTIC()->m_parkLevel; };
}
