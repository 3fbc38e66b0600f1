// Names that would reach outside the folder they are meant for, or name it, are refused; names
// with dots and spaces inside stay usable.
#include "base/utils/FileNameCheck.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileNameCheckTest, RefusesNamesThatDoNotNameOneEntryOfTheFolder)
{
    struct Case
    {
        std::wstring name;
        bool valid;
    };
    const Case cases[] = {
        {L"", false},           {L".", false},
        {L"..", false},         {L"a/b", false},
        {L"a\\b", false},       {L"c:", false},
        {L"..\\up", false},     {L"tab\there", false},
        {L"line\nfeed", false}, {std::wstring(L"nul") + L'\0' + L"x", false},
        {L"del\x7F", false},    {L"Park 2.sav", true},
        {L".hidden", true},     {L"Zoo \u00E9t\u00E9", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsValidFileName(c.name), c.valid) << "name of " << c.name.size() << " characters";
    }
}
