/*
 * Turns the comma-joined text of a list row back into a typed list. ReadListText works on its own
 * copy, which NextToken eats from the front until nothing is left, and each piece goes through
 * FromWString. Every comma separates, as there is no quoting.
 */
#include "base/gui/properties/PropertyListText.h"

#include "base/GameObject/ValueText.h"

namespace gui
{
bool NextToken(std::wstring& working, std::wstring& piece, wchar_t separator)
{
    if (working.empty())
    {
        piece.clear();
        return false;
    }
    const std::size_t at = working.find(separator);
    if (at == std::wstring::npos)
    {
        // The swap leaves the old piece in the working text; without the clear, the caller's loop
        // would read it again and not end.
        piece.swap(working);
        working.clear();
        return true;
    }
    piece.assign(working, 0, at);
    // The separator goes too: "a,b" has it at 1, so two characters are erased and "b" remains.
    working.erase(0, at + 1);
    return true;
}

template <VariableMap L> VariableValue<L> ReadListText(const std::wstring& text)
{
    constexpr VariableMap kElement = ElementMap(L);
    VariableValue<L> list;
    std::wstring working = text;
    std::wstring piece;
    while (NextToken(working, piece, L','))
    {
        if constexpr (kElement == VariableMap::Position)
        {
            // Up to two more pieces are glued on: "1,2,3,4,5,6" becomes "1,2,3" and "4,5,6".
            std::wstring more;
            for (int i = 0; i < 2 && NextToken(working, more, L','); ++i)
            {
                piece += L',';
                piece += more;
            }
        }
        list.push_back(FromWString<kElement>(piece));
    }
    return list;
}

#define MENAGERIE_PROPERTY_LIST_TEXT(word)                                                                             \
    template VariableValue<VariableMap::word> ReadListText<VariableMap::word>(const std::wstring&);
MENAGERIE_PROPERTY_LIST_TEXT(LongList)
MENAGERIE_PROPERTY_LIST_TEXT(ShortList)
MENAGERIE_PROPERTY_LIST_TEXT(CharList)
MENAGERIE_PROPERTY_LIST_TEXT(ULongList)
MENAGERIE_PROPERTY_LIST_TEXT(UShortList)
MENAGERIE_PROPERTY_LIST_TEXT(UCharList)
MENAGERIE_PROPERTY_LIST_TEXT(FloatList)
MENAGERIE_PROPERTY_LIST_TEXT(DoubleList)
MENAGERIE_PROPERTY_LIST_TEXT(StringList)
MENAGERIE_PROPERTY_LIST_TEXT(WStringList)
MENAGERIE_PROPERTY_LIST_TEXT(BoolList)
MENAGERIE_PROPERTY_LIST_TEXT(Int64List)
MENAGERIE_PROPERTY_LIST_TEXT(IntList)
MENAGERIE_PROPERTY_LIST_TEXT(AnimCodeList)
MENAGERIE_PROPERTY_LIST_TEXT(NeedCodeList)
MENAGERIE_PROPERTY_LIST_TEXT(PositionList)
#undef MENAGERIE_PROPERTY_LIST_TEXT
} // namespace gui
