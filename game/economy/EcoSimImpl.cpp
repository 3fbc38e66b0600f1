/*
 * Sets up the park's accounts from the data object "ecosim", resets them and hands out the sums of
 * each account type. Init gathers names, limits and rate in a Settings, and ApplySettings copies
 * them into the members and starts the accounts from zero. Limits and blocked flags belong to a
 * type by its position in m_accountTypes, while the sums are maps keyed by its name. The names
 * must therefore be in place before ZeroSums builds the maps.
 */
#include "game/economy/EcoSimImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"

#include <cmath>

EcoSimImpl* ECOSIM()
{
    return AccessSingleton<EcoSimImpl>();
}

EcoSimImpl::~EcoSimImpl()
{
    ReleaseSingleton(this);
}

bool EcoSimImpl::Init()
{
    DataObjectRef data(L"ecosim", L".");
    if (!data)
    {
        LogErrorFormat(LOGSOURCE(), false, L"EcoSim: the data object \"ecosim\" does not exist");
        return false;
    }
    Settings settings;
    GameObject* object = data.GetObject().Get();
    // A missing name list means no account types; a missing limit list is worth a line, since
    // without it nothing is ever blocked.
    if (object->HasStringListByName("accounttypelist"))
    {
        settings.accountTypes = *object->StringListAtByName("accounttypelist");
    }
    for (auto [name, list] :
         {std::pair{"accountlimitlist", &settings.limits}, std::pair{"accountdelimitlist", &settings.unblockLimits}})
    {
        if (object->HasLongListByName(name))
        {
            *list = *object->LongListAtByName(name);
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"EcoSim: variable \"#\" does not exist at \"ecosim\"", name);
        }
    }
    settings.interestRate = Config::GetFloat("interestrate", data, nullptr, 0.0f);
    ApplySettings(settings);
    return true;
}

void EcoSimImpl::ApplySettings(const Settings& settings)
{
    m_accountTypes = settings.accountTypes;
    m_limits = settings.limits;
    m_unblockLimits = settings.unblockLimits;
    const std::size_t count = m_accountTypes.size();
    if (m_limits.size() != count || m_unblockLimits.size() != count)
    {
        LogConsoleFormat(LOGSOURCE(),
                         L"EcoSim: # account types with # limits and # unblock limits: no account type is blocked",
                         count, m_limits.size(), m_unblockLimits.size());
    }
    SetInterestRate(settings.interestRate);
    m_deposit = 0;
    Reset();
    // Must follow Reset, which empties the flags: filled before it, they would be lost and no type
    // could be blocked.
    m_blockedFlags.assign(count, 0);
}

// Testing !(rate >= 0) also catches NaN, for which rate < 0 would be false; isfinite adds
// infinity.
void EcoSimImpl::SetInterestRate(float rate)
{
    // A rate that is not a number would book nothing sensible; a negative one would pay the
    // indebted park interest.
    if (!(rate >= 0.0f) || !std::isfinite(rate))
    {
        LogConsoleFormat(LOGSOURCE(), L"EcoSim: interest rate # replaced by 0", rate);
        rate = 0.0f;
    }
    m_interestRate = rate;
}

// Account types, limits and interest rate stay, so the sums can be rebuilt from the names.
void EcoSimImpl::Reset()
{
    m_deposit = 0;
    ZeroSums();
    m_blockedFlags.clear();
    // A new location starts from nothing: the panel must not keep the old park's amount.
    RefreshDepositDisplay();
}

void EcoSimImpl::ZeroSums()
{
    // Emptying the maps first drops names that an earlier set of account types left behind.
    m_incomeSums.clear();
    m_outgoSums.clear();
    for (const std::string& type : m_accountTypes)
    {
        m_incomeSums[type] = 0;
        m_outgoSums[type] = 0;
    }
}

// Uses find because operator[] would add an entry for an unknown name.
EcoSimImpl::AccountSums EcoSimImpl::GetAccountSums(const std::string& accountType) const
{
    AccountSums sums;
    if (const auto income = m_incomeSums.find(accountType); income != m_incomeSums.end())
    {
        sums.income = income->second;
    }
    if (const auto outgo = m_outgoSums.find(accountType); outgo != m_outgoSums.end())
    {
        sums.outgo = outgo->second;
    }
    return sums;
}

// Zeroes the values but keeps the entries; deposit and blocked flags carry over into the new
// month.
void EcoSimImpl::ClearMonthSums()
{
    for (auto& entry : m_incomeSums)
    {
        entry.second = 0;
    }
    for (auto& entry : m_outgoSums)
    {
        entry.second = 0;
    }
}
