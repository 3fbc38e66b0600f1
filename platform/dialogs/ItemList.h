#pragma once
// The entries of a list box or of a combo box's list: texts with pointer-sized item data,
// inserted in sort order when the control sorts, found by prefix or whole text without regard
// to case, with the current selection and the first shown entry.
#include "platform/win32/Win32Types.h"

#include <string>
#include <vector>

namespace dialogs
{
struct ListItem
{
    std::wstring text;
    LPARAM data = 0;
};

class ItemList
{
public:
    // More entries than a control can take: adding answers the "no space" error.
    static constexpr int kMaxItems = 1 << 20;
    static constexpr int kNoSpace = -2;

    explicit ItemList(bool sorted = false) : m_sorted(sorted) {}

    bool Sorted() const { return m_sorted; }
    int Count() const { return static_cast<int>(m_items.size()); }
    const ListItem* At(int index) const;
    ListItem* At(int index);
    // By sort order (after entries that compare equal) or at the end; the index, or kNoSpace.
    int Add(const std::wstring& text);
    // At an index (-1: the end), never sorted; -1 for an index past the end, or kNoSpace.
    int Insert(int index, const std::wstring& text);
    bool Delete(int index);
    void Clear();
    // The first entry after `after` (-1: from the top) whose text starts with, or equals, the
    // text, searching on from the top up to `after`; -1 when none does.
    int FindPrefix(int after, const std::wstring& text) const;
    int FindExact(int after, const std::wstring& text) const;

    int Selection() const { return m_selection; }
    // -1 clears the selection; other indexes outside the list are refused.
    bool Select(int index);
    int Top() const { return m_top; }
    // Keeps the first shown entry where `visible` rows show as many entries as fit.
    void SetTop(int top, int visible);

    // Compares texts as the list sorts them: letter case does not count.
    static int Compare(const std::wstring& a, const std::wstring& b);

private:
    int Find(int after, const std::wstring& text, bool exact) const;

    bool m_sorted;
    std::vector<ListItem> m_items;
    int m_selection = -1;
    int m_top = 0;
};
} // namespace dialogs
