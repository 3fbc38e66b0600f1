// The daily interest on a negative deposit.
#include "game/economy/EcoSimImpl.h"

#include <cmath>
#include <limits>

std::int32_t EcoSimImpl::ComputeDailyInterest() const
{
    if (m_deposit >= 0)
    {
        return 0;
    }
    // Extended precision with a 360-day year, as the bank has always counted. The rate is finite
    // and not negative (SetInterestRate), so the product is finite and not negative.
    const long double interest =
        -static_cast<long double>(m_deposit) * static_cast<long double>(m_interestRate) * 0.0027777778L;
    constexpr long double kMax = std::numeric_limits<std::int32_t>::max();
    // A debt whose daily interest passes the 32-bit amount books the largest amount there is.
    return interest >= kMax ? std::numeric_limits<std::int32_t>::max()
                            : static_cast<std::int32_t>(std::trunc(interest));
}

void EcoSimImpl::BookInterest()
{
    const std::int32_t interest = ComputeDailyInterest();
    if (m_deposit < 0)
    {
        Transaction("interest", interest, 1.0f, true, false, false);
    }
}
