/*
 * Keeps the entries in one vector and corrects the selection and the first shown row whenever it
 * changes, so both remain valid indexes or, for the selection, -1. Adding goes through Insert,
 * which holds the size limit and moves the selection along; sorted lists merely work out the
 * position first. Sorting and searching share Compare, so texts that differ in case alone count as
 * equal in both.
 */
#include "platform/dialogs/ItemList.h"

#include "platform/win32/PathResolver.h"

#include <algorithm>
#include <new>

namespace dialogs
{
int ItemList::Compare(const std::wstring& a, const std::wstring& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
    {
        const wchar_t x = win32::FoldCase(a[i]);
        const wchar_t y = win32::FoldCase(b[i]);
        if (x != y)
        {
            return x < y ? -1 : 1;
        }
    }
    // When the common part is equal the shorter text sorts first: "Ab" against "abc" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

const ListItem* ItemList::At(int index) const
{
    return index >= 0 && index < Count() ? &m_items[static_cast<std::size_t>(index)] : nullptr;
}

ListItem* ItemList::At(int index)
{
    return index >= 0 && index < Count() ? &m_items[static_cast<std::size_t>(index)] : nullptr;
}

int ItemList::Add(const std::wstring& text)
{
    if (!m_sorted)
    {
        return Insert(-1, text);
    }
    const auto at =
        std::upper_bound(m_items.begin(), m_items.end(), text,
                         [](const std::wstring& value, const ListItem& item) { return Compare(value, item.text) < 0; });
    return Insert(static_cast<int>(at - m_items.begin()), text);
}

int ItemList::Insert(int index, const std::wstring& text)
{
    if (index < -1 || index > Count())
    {
        return -1;
    }
    if (Count() >= kMaxItems)
    {
        return kNoSpace;
    }
    const int at = index == -1 ? Count() : index;
    try
    {
        m_items.insert(m_items.begin() + at, ListItem{text, 0});
    }
    catch (const std::bad_alloc&)
    {
        return kNoSpace;
    }
    // The selection follows its entry: with row 3 selected, inserting at 3 or before makes it 4. A
    // cleared selection, -1, is below every position and stays.
    if (m_selection >= at)
    {
        ++m_selection;
    }
    return at;
}

bool ItemList::Delete(int index)
{
    if (!At(index))
    {
        return false;
    }
    m_items.erase(m_items.begin() + index);
    if (m_selection == index)
    {
        m_selection = -1;
    }
    else if (m_selection > index)
    {
        --m_selection;
    }
    // Removing the last entries could leave the top row past the end; an empty list gives 0.
    m_top = std::max(0, std::min(m_top, Count() - 1));
    return true;
}

void ItemList::Clear()
{
    m_items.clear();
    m_selection = -1;
    m_top = 0;
}

int ItemList::Find(int after, const std::wstring& text, bool exact) const
{
    const int count = Count();
    if (count == 0)
    {
        return -1;
    }
    // Starts behind `after` and wraps, so `after` itself is tried last: with 5 entries and `after`
    // 3 the order is 4, 0, 1, 2, 3.
    const int start = after < 0 || after >= count ? 0 : after + 1;
    for (int n = 0; n < count; ++n)
    {
        const int i = (start + n) % count;
        const std::wstring& candidate = m_items[static_cast<std::size_t>(i)].text;
        if (exact ? Compare(candidate, text) == 0
                  : candidate.size() >= text.size() && Compare(candidate.substr(0, text.size()), text) == 0)
        {
            return i;
        }
    }
    return -1;
}

int ItemList::FindPrefix(int after, const std::wstring& text) const
{
    return Find(after, text, false);
}

int ItemList::FindExact(int after, const std::wstring& text) const
{
    return Find(after, text, true);
}

bool ItemList::Select(int index)
{
    if (index == -1)
    {
        m_selection = -1;
        return true;
    }
    if (!At(index))
    {
        return false;
    }
    m_selection = index;
    return true;
}

void ItemList::SetTop(int top, int visible)
{
    // With 10 entries and 4 rows the top stops at 6, which keeps the last page full.
    const int last = std::max(0, Count() - std::max(1, visible));
    m_top = std::clamp(top, 0, last);
}
} // namespace dialogs
