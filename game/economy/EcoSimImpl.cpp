#include "game/economy/EcoSimImpl.h"

#include "base/Application/Application.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

#include <cmath>
#include <limits>

namespace
{
// Bookings are suspended while the park is edited: editor dialogs and the editor state.
bool BookingSuspended()
{
    Application* application = GetApplication();
    return application && (application->IsEditorDialogOpen() || application->GetCurrentStateName() == "editor");
}
} // namespace

EcoSimImpl* ECOSIM()
{
    return AccessSingleton<EcoSimImpl>();
}

EcoSimImpl::~EcoSimImpl()
{
    ReleaseSingleton(this);
}

void EcoSimImpl::Reset()
{
    m_Deposit = 0;
    m_accounts.clear();
    m_blocked.clear();
}

void EcoSimImpl::Transaction(const std::string& accountType, std::int32_t amount, float factor, bool isExpense,
                             bool refund, bool force)
{
    if (!force && BookingSuspended())
    {
        return;
    }
    // In double: a float holds an int32 amount only to 24 bits.
    const double product = static_cast<double>(amount) * factor;
    // An int32 amount times a finite factor can still leave the 64-bit range only by a factor
    // beyond 2^32; such a booking is as wrong as a NaN one.
    constexpr double kLimit = 9.0e18;
    if (!std::isfinite(product) || std::fabs(product) > kLimit)
    {
        LogErrorFormat(LOGSOURCE(), false, L"EcoSim: transaction \"#\" of # x # not booked", accountType, amount,
                       factor);
        return;
    }
    const std::int64_t value = std::llround(product);
    AccountSums& sums = m_accounts[accountType];
    if (isExpense)
    {
        m_Deposit -= value;
        (refund ? sums.income : sums.outgo) += refund ? -value : value;
    }
    else
    {
        m_Deposit += value;
        (refund ? sums.outgo : sums.income) += refund ? -value : value;
    }
}

EcoSimImpl::AccountSums EcoSimImpl::GetAccountSums(const std::string& accountType) const
{
    const auto found = m_accounts.find(accountType);
    return found == m_accounts.end() ? AccountSums{} : found->second;
}

void EcoSimImpl::ClearMonthSums()
{
    for (auto& entry : m_accounts)
    {
        entry.second = AccountSums{};
    }
}

bool EcoSimImpl::IsAccountBlocked(const std::string& accountType, std::int32_t& unblockLimit) const
{
    const auto found = m_blocked.find(accountType);
    if (found == m_blocked.end())
    {
        return false;
    }
    unblockLimit = found->second;
    return true;
}

void EcoSimImpl::SetAccountBlocked(const std::string& accountType, bool blocked, std::int32_t unblockLimit)
{
    if (blocked)
    {
        m_blocked[accountType] = unblockLimit;
    }
    else
    {
        m_blocked.erase(accountType);
    }
}
