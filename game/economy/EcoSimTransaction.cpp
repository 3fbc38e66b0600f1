// Bookings: the rounding of an amount, the sums and the deposit.
#include "game/economy/EcoSimImpl.h"

#include "base/Application/Application.h"
#include "base/Application/LocationState.h"
#include "base/utils/LogFormat.h"
#include "game/economy/MoneyRounding.h"
#include "game/screens/GuiDeposit.h"

#include <cmath>
#include <limits>

namespace
{
// Bookings wait while the park is edited: editor dialogs and the editor state.
bool BookingSuspended()
{
    Application* application = GetApplication();
    return application && (application->IsEditorDialogOpen() || IsEditorState(application));
}

// round(amount x factor) as the game has always rounded money: the float product plus 0.5,
// truncated toward zero (2.5 -> 3, -2.5 -> -2, -2.7 -> -2). Out of the 32-bit range the
// conversion would be undefined: it saturates; a product that is not a number books nothing.
bool RoundAmount(std::int32_t amount, float factor, std::int32_t& rounded)
{
    const float value = static_cast<float>(amount) * factor + 0.5f;
    if (std::isnan(value))
    {
        return false;
    }
    rounded = money::Truncate(value);
    return true;
}

// Sums are 32-bit like the saved game's; a month of bookings past that range wraps as it always
// has, without the undefined behaviour of a signed overflow.
void AddToSum(std::int32_t& sum, std::int32_t value)
{
    sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) + static_cast<std::uint32_t>(value));
}
} // namespace

void EcoSimImpl::Transaction(const std::string& accountType, std::int32_t amount, float factor, bool isExpense,
                             bool refund, bool force)
{
    if (!force && BookingSuspended())
    {
        return;
    }
    std::int32_t value = 0;
    if (!RoundAmount(amount, factor, value))
    {
        LogErrorFormat(LOGSOURCE(), false, L"EcoSim: transaction \"#\" of # x # not booked", accountType, amount,
                       factor);
        return;
    }
    const std::int64_t oldDeposit = m_deposit;
    // Saturating: a deposit that would pass the 64-bit range stops at its end.
    const std::int64_t change = isExpense ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    if (change > 0 && m_deposit > std::numeric_limits<std::int64_t>::max() - change)
    {
        m_deposit = std::numeric_limits<std::int64_t>::max();
    }
    else if (change < 0 && m_deposit < std::numeric_limits<std::int64_t>::min() - change)
    {
        m_deposit = std::numeric_limits<std::int64_t>::min();
    }
    else
    {
        m_deposit += change;
    }

    if (!accountType.empty())
    {
        // An expense raises the outgo, or as a refund lowers the income; income the other way.
        const bool toIncome = isExpense == refund;
        auto& sums = toIncome ? m_incomeSums : m_outgoSums;
        if (const auto entry = sums.find(accountType); entry != sums.end())
        {
            AddToSum(entry->second, refund ? static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value)) : value);
        }
    }
    RefreshDepositDisplay();
    RunBlockPass(oldDeposit);
}

void EcoSimImpl::SetDeposit(std::int64_t value)
{
    // The whole difference: a cut to 32 bits would leave the deposit elsewhere than asked.
    if (value == m_deposit)
    {
        return;
    }
    const std::int64_t oldDeposit = m_deposit;
    m_deposit = value;
    RefreshDepositDisplay();
    RunBlockPass(oldDeposit);
}

void EcoSimImpl::RefreshDepositDisplay() const
{
    GUIDEPOSIT()->RefreshDeposit(m_deposit);
}
