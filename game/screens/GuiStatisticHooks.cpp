// The statistics screen's calls into the economy.
#include "game/screens/ScreensHooks.h"

// The list starts empty and is returned so unless the hook fills it.
std::vector<StatisticMonthData> GetStatisticMonths()
{
    std::vector<StatisticMonthData> months;
    ScreensHooks::Tell(&ScreensHooks::getStatisticMonths, months);
    return months;
}

// The empty list is the fallback answer.
std::vector<std::string> GetStatisticAccountTypes()
{
    return ScreensHooks::Ask(&ScreensHooks::getAccountTypes, std::vector<std::string>{});
}
