/*
 * Checks the two-way lookup between keyboard key names and numeric codes. A fixed table goes from
 * name to code, then a walk over codes 0 to 258 goes from code to name and back again.
 */
#include "base/utils/KeyNames.h"

#include <gtest/gtest.h>

namespace
{
TEST(KeyNames, NamesAndCodesMapBothWays)
{
    const std::pair<const wchar_t*, std::int32_t> cases[] = {
        {L"Space", 32}, {L"F4", 115},       {L"f4", 115},      {L"comma", 188},    {L"none", 0},
        {L"x", 88},     {L"7", 55},         {L"numpad9", 105}, {L"mouser", 258},   {L"scrolllock", 142},
        {L"f12", 123},  {L"subtract", 109}, {L"unknown", 0},   {L"backslash", 220}};
    for (const auto& [name, code] : cases)
    {
        // A copy is needed because the lookup lowers the case of the string it is given, as the
        // Space check below shows.
        std::wstring text = name;
        EXPECT_EQ(GetKeyboardKeyCode(text), code) << text;
    }
    std::wstring space = L"Space";
    GetKeyboardKeyCode(space);
    EXPECT_EQ(space, L"space");

    std::wstring out;
    GetKeyboardKeyName(out, 115);
    EXPECT_EQ(out, L"f4");
    // The string still holds f4 here, so an empty result also proves that a failed lookup clears
    // old text.
    for (std::int32_t missing : {108, 145, 259, -1})
    {
        GetKeyboardKeyName(out, missing);
        EXPECT_TRUE(out.empty()) << missing;
    }
    // Every code 0..258 with a name maps back to that code.
    int named = 0;
    for (std::int32_t code = 0; code <= 258; ++code)
    {
        GetKeyboardKeyName(out, code);
        if (!out.empty())
        {
            ++named;
            EXPECT_EQ(GetKeyboardKeyCode(out), code);
        }
    }
    EXPECT_EQ(named, 104);
}
} // namespace
