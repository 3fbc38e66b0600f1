/*
 * Hands out process-wide item indices and converts between id text and 64-bit numbers. The parser
 * trims both ends, then gathers digits in a local value, so the output stays 0 until the whole
 * text has passed. The text made from a stored id is plain decimal and parses back to the same
 * number.
 */
#include "game/services/UGCItem.h"

#include <atomic>

namespace
{
std::atomic<std::int32_t> g_nextUGCItemIndex{0};

// ASCII white space only: the item file is ASCII, and the answer must not hang on the locale.
bool IsUGCIdSpace(wchar_t ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == L'\v' || ch == L'\f';
}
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
    while (first < last && IsUGCIdSpace(text[first]))
    {
        ++first;
    }
    while (last > first && IsUGCIdSpace(text[last - 1]))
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
        // Tested before multiplying, since unsigned overflow would wrap silently. For digit 6 the
        // limit is 1844674407370955160, so 1844674407370955161 is refused; with digit 5 it still
        // fits.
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
