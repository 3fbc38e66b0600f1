#include "game/services/UGCItem.h"

#include <atomic>
#include <cwctype>

namespace
{
std::atomic<std::int32_t> g_nextUGCItemIndex{0};
} // namespace

UGCItem::UGCItem(std::int32_t localIndex, std::wstring folder) : m_localIndex(localIndex), m_folder(std::move(folder))
{
}

UGCItem::~UGCItem() = default;

std::int32_t UGCItem::NextLocalIndex()
{
    return g_nextUGCItemIndex.fetch_add(1);
}

bool ParseUGCItemId(const std::wstring& text, std::uint64_t& id)
{
    id = 0;
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::iswspace(text[first]))
    {
        ++first;
    }
    while (last > first && std::iswspace(text[last - 1]))
    {
        --last;
    }
    if (first == last)
    {
        return false;
    }
    std::uint64_t value = 0;
    for (std::size_t i = first; i < last; ++i)
    {
        const wchar_t ch = text[i];
        if (ch < L'0' || ch > L'9')
        {
            return false;
        }
        const std::uint64_t digit = static_cast<std::uint64_t>(ch - L'0');
        if (value > (UINT64_MAX - digit) / 10)
        {
            return false;
        }
        value = value * 10 + digit;
    }
    id = value;
    return true;
}

UGCItemSteam::UGCItemSteam(std::int32_t localIndex, std::wstring folder, std::uint64_t id)
    : UGCItem(localIndex, std::move(folder)), m_id(id)
{
}

std::wstring UGCItemSteam::GetIdText() const
{
    return std::to_wstring(m_id);
}
