// Blocking spending on account types while the deposit is below their limits, with the notices.
#include "game/economy/EcoSimImpl.h"

#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/screens/GuiNotice.h"

#include <algorithm>

namespace
{
bool EditorDialogOpen()
{
    Application* application = GetApplication();
    return application && application->IsEditorDialogOpen();
}

// Each byte becomes one wide character with no decoding, so only plain ASCII text is sure to come
// through unchanged.
std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The notice's text with its '#' placeholders replaced in order by the values.
void ShowPreparedNotice(const std::string& name, std::initializer_list<std::int32_t> values)
{
    GuiNoticeEntry entry(Widen(name));
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"message");
    std::wstring text = language->GetText(entry.name).textual;
    std::size_t from = 0;
    for (const std::int32_t value : values)
    {
        // The search starts behind the number put in last, so each value takes the next '#'. With
        // "# / #" and {500, 1000}, the first pass gives "500 / #" and from = 3, the second "500 /
        // 1000".
        const std::size_t pos = text.find(L'#', from);
        if (pos == std::wstring::npos)
        {
            // Values left without a placeholder are dropped, from entry.parameters as well.
            break;
        }
        const std::wstring number = std::to_wstring(value);
        text.replace(pos, 1, number);
        from = pos + number.size();
        entry.parameters.push_back(number);
    }
    entry.text = std::move(text);
    GUINOTICE()->Enqueue(entry);
}
} // namespace

// The block code reads all four lists at one index, so equal lengths keep those reads in bounds.
// Reset empties the flags, which makes this false for a non-empty type list until they are filled
// again.
bool EcoSimImpl::IsBlockingEvaluated() const
{
    const std::size_t count = m_accountTypes.size();
    return m_limits.size() == count && m_unblockLimits.size() == count && m_blockedFlags.size() == count;
}

// Two limits keep a type from flipping around one amount. With limit -1000 and unblock limit 500,
// a deposit of -1200 blocks it, 500 still leaves it blocked and 501 frees it.
void EcoSimImpl::RunBlockPass(std::int64_t oldDeposit)
{
    if (HasUnlimitedCreditLine() || !IsBlockingEvaluated())
    {
        return;
    }
    bool changed = false;
    for (std::size_t i = 0; i < m_accountTypes.size(); ++i)
    {
        const std::int64_t limit = m_limits[i];
        const std::int64_t unblockLimit = m_unblockLimits[i];
        std::int32_t& blocked = m_blockedFlags[i];
        if (limit == unblockLimit)
        {
            // Such a type is never blocked, and leaves its blocked state without a word.
            changed = changed || blocked != 0;
            blocked = 0;
        }
        else if (blocked != 1 && m_deposit < limit)
        {
            blocked = 1;
            changed = true;
            NotifyAccountBlocked(m_accountTypes[i], m_limits[i], m_unblockLimits[i]);
        }
        else if (blocked == 1 && m_deposit > unblockLimit)
        {
            blocked = 0;
            changed = true;
            NotifyAccountUnblocked(m_accountTypes[i], m_unblockLimits[i]);
        }
    }
    // Warns only on the step from 0 or more to below it: 50 to -10 warns, -10 to -30 stays silent.
    // A flag changed in this pass holds the warning back.
    if (!changed && m_deposit < 0 && oldDeposit >= 0)
    {
        GUINOTICE()->Add(GuiNoticeEntry(L"block_warning"));
    }
}

// The type's name is part of the notice's name, so "interest" looks up "block_activated_interest";
// the first '#' there takes the limit, the second the unblock limit.
void EcoSimImpl::NotifyAccountBlocked(const std::string& accountType, std::int32_t limit,
                                      std::int32_t unblockLimit) const
{
    ShowPreparedNotice("block_activated_" + accountType, {limit, unblockLimit});
}

void EcoSimImpl::NotifyAccountUnblocked(const std::string& accountType, std::int32_t unblockLimit) const
{
    ShowPreparedNotice("block_deactivated_" + accountType, {unblockLimit});
}

bool EcoSimImpl::IsAccountBlocked(const std::string& accountType, std::int32_t& unblockLimit) const
{
    unblockLimit = 0;
    // Lists of different lengths block nothing, whatever flags a saved game brought.
    if (EditorDialogOpen() || HasUnlimitedCreditLine() || accountType.empty() || !IsBlockingEvaluated())
    {
        return false;
    }
    const auto found = std::find(m_accountTypes.begin(), m_accountTypes.end(), accountType);
    if (found == m_accountTypes.end())
    {
        return false;
    }
    const auto index = static_cast<std::size_t>(found - m_accountTypes.begin());
    // Only 1 counts as blocked, as in RunBlockPass; another value in the flag reads as free.
    if (m_blockedFlags[index] != 1)
    {
        return false;
    }
    unblockLimit = m_unblockLimits[index];
    return true;
}

bool EcoSimImpl::IsAccountBlocked(const std::string& accountType) const
{
    std::int32_t unblockLimit = 0;
    return IsAccountBlocked(accountType, unblockLimit);
}

// Shows no notice, and the next block pass that runs judges the flag afresh: a type blocked by
// hand while the deposit is above its unblock limit is freed again.
bool EcoSimImpl::SetAccountBlocked(const std::string& accountType, bool blocked)
{
    if (!IsBlockingEvaluated())
    {
        return false;
    }
    const auto found = std::find(m_accountTypes.begin(), m_accountTypes.end(), accountType);
    if (found == m_accountTypes.end())
    {
        return false;
    }
    m_blockedFlags[static_cast<std::size_t>(found - m_accountTypes.begin())] = blocked ? 1 : 0;
    return true;
}
