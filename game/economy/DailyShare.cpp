#include "game/economy/DailyShare.h"

#include <cmath>

std::int32_t DailyShare(std::int32_t monthlyAmount, std::int32_t dayOfMonth)
{
    if (monthlyAmount <= 0)
    {
        return 0;
    }
    // The double nearest to 1/30, as the shares have always been computed: 30 and 60 come out
    // whole, so they book evenly.
    const double share = static_cast<double>(monthlyAmount) * 0.03333333333333333;
    const double whole = std::trunc(share);
    const double fraction = share - whole;
    const auto wholeAmount = static_cast<std::int32_t>(whole);
    if (fraction <= 0.0)
    {
        return wholeAmount;
    }
    // The extra unit falls on every n-th day. A period longer than the month never comes round
    // (and a tiny fraction's period would not fit an integer).
    const double period = std::ceil(1.0 / fraction);
    if (period > 31.0)
    {
        return wholeAmount;
    }
    const auto n = static_cast<std::int32_t>(period);
    return dayOfMonth % n == n - 1 ? wholeAmount + 1 : wholeAmount;
}
