/*
 * Translates key codes to names and names to codes. One list of name and code pairs is built on
 * first use and poured into two hash maps, so both directions come from the same data. After that
 * the lookups only read the maps. A code that is not listed gives an empty name, and a name that
 * is not listed gives the code 0.
 */
#include "base/utils/KeyNames.h"

#include <cwctype>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
struct KeyNameTables
{
    std::unordered_map<std::int32_t, std::wstring> names;
    std::unordered_map<std::wstring, std::int32_t> codes;

    KeyNameTables()
    {
        std::vector<std::pair<std::wstring, std::int32_t>> entries = {
            {L"none", 0},           {L"back", 8},          {L"tab", 9},
            {L"return", 13},        {L"escape", 27},       {L"capslock", 20},
            {L"shift", 16},         {L"control", 17},      {L"menu", 18},
            {L"lwin", 91},          {L"rwin", 92},         {L"apps", 93},
            {L"semicolon", 186},    {L"equals", 187},      {L"comma", 188},
            {L"minus", 189},        {L"period", 190},      {L"slash", 191},
            {L"backquote", 192},    {L"openbracket", 219}, {L"backslash", 220},
            {L"closebracket", 221}, {L"quote", 222},       {L"space", 32},
            {L"prior", 33},         {L"next", 34},         {L"end", 35},
            {L"home", 36},          {L"left", 37},         {L"up", 38},
            {L"right", 39},         {L"down", 40},         {L"insert", 45},
            {L"delete", 46},
        };
        for (wchar_t digit = L'0'; digit <= L'9'; ++digit)
        {
            // A digit key's code is the value of the character itself: "0" gives 48 and "9" gives
            // 57.
            entries.emplace_back(std::wstring(1, digit), static_cast<std::int32_t>(digit));
        }
        for (wchar_t letter = L'a'; letter <= L'z'; ++letter)
        {
            // The name is the small letter but the code is that of the capital one: "c" gives 2 +
            // 65 = 67.
            entries.emplace_back(std::wstring(1, letter), static_cast<std::int32_t>(letter - L'a' + 65));
        }
        entries.emplace_back(L"numlock", 144);
        for (int i = 0; i <= 9; ++i)
        {
            entries.emplace_back(L"numpad" + std::to_wstring(i), 96 + i);
        }
        entries.insert(entries.end(),
                       {{L"multiply", 106}, {L"add", 107}, {L"subtract", 109}, {L"decimal", 110}, {L"divide", 111}});
        for (int i = 1; i <= 12; ++i)
        {
            // i starts at 1, hence the offset 111: "f1" gives 112 and "f12" gives 123.
            entries.emplace_back(L"f" + std::to_wstring(i), 111 + i);
        }
        // The table names Scroll Lock by 142, not by its Windows code 145; stored settings rely on it.
        entries.insert(entries.end(), {{L"printscreen", 44},
                                       {L"scrolllock", 142},
                                       {L"pause", 19},
                                       {L"mousel", 256},
                                       {L"mousem", 257},
                                       {L"mouser", 258}});
        for (const auto& [name, code] : entries)
        {
            // emplace keeps an entry that is already there, so if two names ever share a code, the
            // one listed first is returned for it.
            names.emplace(code, name);
        }
        for (const auto& [name, code] : entries)
        {
            codes.emplace(name, code);
        }
    }
};

const KeyNameTables& Tables()
{
    static const KeyNameTables tables;
    return tables;
}
} // namespace

void GetKeyboardKeyName(std::wstring& out, const std::int32_t& code)
{
    const auto& names = Tables().names;
    const auto found = names.find(code);
    out = found != names.end() ? found->second : std::wstring();
}

std::int32_t GetKeyboardKeyCode(std::wstring& name)
{
    const auto& codes = Tables().codes;
    // The table holds lower-case names and the lookup is exact, so "Space" is found only after
    // this loop.
    for (wchar_t& ch : name)
    {
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    }
    const auto found = codes.find(name);
    return found != codes.end() ? found->second : 0;
}
