/*
 * Judges the last closed month of the park's books against a target. IsFullfilled picks the month
 * record and leaves the choice of figure to the class's Figure, which draws on AccountFigure for
 * the total or a single account. The parameters write straight into m_value and m_accountType,
 * which the check and the texts then read. The Create functions differ only in the class they
 * build.
 */
#include "game/quests/AccountObjectives.h"

#include "base/Application/LanguageFormat.h"
#include "base/Application/LanguageImpl.h"
#include "base/utils/StringConvert.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/Statistic.h"
#include "game/quests/ObjectiveTexts.h"

#include <limits>

namespace
{
// InitParameters runs once the object is complete, because a virtual call made during a base
// constructor would not reach the overrides of T, such as its value limits. The caller receives a
// raw pointer from new.
template <class T> Objective* CreateInitialised()
{
    auto* objective = new T();
    objective->InitParameters();
    return objective;
}

const wchar_t* const kStatisticFolder = L"statistic";
} // namespace

AccountObjective::AccountObjective(std::int32_t keywordCode) : DayChange(false)
{
    m_keywordCode = keywordCode;
}

void AccountObjective::DeclareParameters()
{
    if (ObjectiveParameter* value = AddParameter("value", ParamInt64, &m_value))
    {
        value->minInteger = LeastValue();
        value->maxInteger = MostValue();
    }
    ObjectiveParameter* account = AddParameter("accounttype", ParamString, &m_accountType);
    if (!account)
    {
        return;
    }
    // Where the account is not required, it stops being editable and may be left out, so the
    // class's preset (such as "service") stands unless a value is supplied.
    if (!AccountRequired())
    {
        account->flags = (account->flags & ~ParamEditable) | ParamDebugOnly | ParamOptional;
    }
    // SelectedText is given no folder, so the folder has to be selected before the first label is
    // fetched.
    LANGUAGE()->SelectFolder(kStatisticFolder);
    account->options.push_back({L"sum", SelectedText(L"sum")});
    for (const std::string& type : ECOSIM()->GetAccountTypes())
    {
        if (!type.empty())
        {
            const std::wstring name = ToWide(type);
            account->options.push_back({name, SelectedText(name)});
        }
    }
    // "sum" was added first so that it stays on top while the account types below it are sorted.
    SortOptionsAfterFirst(account->options);
}

std::int64_t AccountObjective::AccountFigure(const MonthRecord& month, bool income) const
{
    if (m_accountType == "sum")
    {
        return income ? month.totalIncome : month.totalOutgo;
    }
    const auto& accounts = income ? month.incomeAccounts : month.outgoAccounts;
    const auto found = accounts.find(m_accountType);
    return found == accounts.end() ? 0 : found->second;
}

bool AccountObjective::IsFullfilled()
{
    // Both flags are cleared before the early return, so a success from an earlier check cannot
    // linger.
    m_fullfilled = false;
    m_dayFlag = false;
    const Statistic* statistic = STATISTIC();
    // The running month is the last record; the one before it is the last closed month.
    if (statistic->GetMonthCount() < 2)
    {
        SetValueText(std::int64_t{0});
        return false;
    }
    // With 5 records the running month has index 4 and index 3 is read; the check above keeps the
    // index from dropping below 0.
    const std::int64_t figure = Figure(statistic->GetMonthData(statistic->GetMonthCount() - 2));
    m_fullfilled = figure >= m_value;
    SetValueText(figure);
    return m_fullfilled;
}

void AccountObjective::GetParameterText(std::wstring& text, const std::string& name,
                                        const ObjectiveParameterEntries& entries)
{
    if (name != "accounttype")
    {
        DayChange::GetParameterText(text, name, entries);
        return;
    }
    const auto found = entries.find(name);
    text = found == entries.end() ? std::wstring() : FolderText(kStatisticFolder, found->second.valueText);
}

std::wstring AccountObjective::GetText()
{
    // The account's label comes from another folder, so m_textFolder is selected only afterwards,
    // right before the objective's own text is formatted.
    const std::wstring account = FolderText(kStatisticFolder, ToWide(m_accountType));
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(m_textFolder);
    const std::wstring value = std::to_wstring(m_value);
    return AccountFirstInText() ? FormatTextTwoWStrings(language, m_sText, account, value)
                                : FormatTextTwoWStrings(language, m_sText, value, account);
}

Objective* Income::Create()
{
    return CreateInitialised<Income>();
}

Objective* EntranceIncome::Create()
{
    return CreateInitialised<EntranceIncome>();
}

Objective* OutgoReached::Create()
{
    return CreateInitialised<OutgoReached>();
}

std::int64_t Profit::Figure(const MonthRecord& month) const
{
    const std::int64_t income = AccountFigure(month, true);
    const std::int64_t outgo = AccountFigure(month, false);
    std::int64_t profit = 0;
    // On overflow the builtin returns true and profit holds a wrapped value, so the sign of outgo
    // decides which end was passed. Income 5 less the lowest 64-bit value is too large and gives
    // the maximum; income -10 less the highest value is too small and gives the minimum.
    if (__builtin_sub_overflow(income, outgo, &profit))
    {
        return outgo < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return profit;
}

Objective* Profit::Create()
{
    return CreateInitialised<Profit>();
}

Objective* ServiceProfit::Create()
{
    return CreateInitialised<ServiceProfit>();
}
