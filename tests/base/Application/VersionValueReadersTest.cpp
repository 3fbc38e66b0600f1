// The version file's value readers, the shader-requirements message and the private heaps.
#include "ProgramHooks.h"
#include "TempFolder.h"
#include "base/Application/IniReaders.h"
#include "base/Application/LanguageImpl.h"
#include "base/Application/PrivateHeaps.h"
#include "base/Application/ShaderRequirementsText.h"
#include "base/data/IniFile.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test its own folder and an IniFile that is not loaded until Load is called, so the
// readers can be tried in both states.
class VersionValueReadersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ERROR();
        SetLogFolder(temp.ProgramPath() + L"\\log\\");
    }
    void TearDown() override
    {
        InstallProgramHooks();
        DestroySingletons();
    }

    // An ASSERT in here ends only Load, not the calling test, though the test is still marked as
    // failed.
    void Load(const std::string& text)
    {
        temp.Write("version.ini", text);
        ASSERT_TRUE(ini.Open(temp.ProgramPath() + L"\\version.ini", false, false, false));
        ASSERT_TRUE(ini.IsLoaded());
    }

    testsupport::TempFolder temp;
    IniFile ini;
};
} // namespace

TEST_F(VersionValueReadersTest, ListsSwitchesAndTheBusyWait)
{
    // Filled beforehand to show that a failed read leaves the caller's list alone.
    std::vector<std::wstring> list = {L"kept"};
    std::optional<float> busyWait;
    bool on = true;
    // Nothing is read from a file that is not loaded.
    EXPECT_FALSE(ReadIniList(ini, "dlc", &list));
    EXPECT_FALSE(ReadIniSwitch(ini, "on", on));
    EXPECT_FALSE(ReadBusyWaitTime(ini, "burn").has_value());

    Load("dlc = a, b\nboth = 0, 1\nword = true\nburn =\nburnt = 2.5\nnone = 0\n");
    EXPECT_FALSE(ReadIniList(ini, "missing", &list));
    EXPECT_EQ(list, std::vector<std::wstring>{L"kept"});
    // A null target and an empty key are both answered with false.
    EXPECT_FALSE(ReadIniList(ini, "dlc", nullptr));
    EXPECT_FALSE(ReadIniList(ini, "", &list));
    EXPECT_TRUE(ReadIniList(ini, "dlc", &list));
    // The value is split at the comma, the blanks around the parts are dropped, and the old
    // content is replaced.
    EXPECT_EQ(list, (std::vector<std::wstring>{L"a", L"b"}));

    // "both = 0, 1" turns the switch on although its first value is 0, while the word true turns
    // it off. A missing key returns false and leaves the variable as it was.
    const struct
    {
        const char* key;
        bool result;
        bool value;
    } switches[] = {{"both", true, true}, {"word", true, false}, {"none", true, false}, {"missing", false, true}};
    for (const auto& s : switches)
    {
        // Set again on each pass, or the off from one row would be carried into the next.
        on = true;
        EXPECT_EQ(ReadIniSwitch(ini, s.key, on), s.result) << s.key;
        EXPECT_EQ(on, s.value) << s.key;
    }

    // A key without a value sets the busy wait to 0.
    busyWait = ReadBusyWaitTime(ini, "burn");
    ASSERT_TRUE(busyWait.has_value());
    EXPECT_EQ(*busyWait, 0.0f);
    // burnt begins with burn yet gives its own 2.5, so keys are compared whole.
    EXPECT_EQ(ReadBusyWaitTime(ini, "burnt"), std::optional<float>(2.5f));
    EXPECT_FALSE(ReadBusyWaitTime(ini, "missing").has_value());
}

TEST_F(VersionValueReadersTest, ShaderRequirementsFillFourPlaceholders)
{
    // A tab-separated table with a heading row. The label is filed under the folder message, which
    // is selected below before the text is built.
    temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\n"
                                   L"ShaderRequirements\tmessage\tneeds # and #, has # and #, not #\n");
    LanguageImpl* language = LANGUAGE();
    EXPECT_EQ(BuildShaderRequirementsText(L"#", 2.0f, 3.0f), L"ShaderRequirements") << "no tables: the label itself";
    ASSERT_TRUE(language->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
    ASSERT_TRUE(language->SelectFolder(L"message"));
    // The first four marks are filled in order, 1.1 twice and then the two numbers, and the fifth
    // stays. 2.0 is written as 2, without decimals.
    EXPECT_EQ(BuildShaderRequirementsText(L"#", 2.0f, 3.5f), L"needs 1.1 and 1.1, has 2 and 3.5, not #");
    EXPECT_EQ(BuildShaderRequirementsText(L"", 2.0f, 3.5f), L"needs # and #, has # and #, not #");
}

// Three different heaps, and asking again returns the same pointer. The block goes back to the
// heap it came from.
TEST_F(VersionValueReadersTest, EachPrivateHeapIsMadeOnceAndStaysApart)
{
    MemAlloc* heaps[] = {USERECONOMYHEAP(), GRAPHICSYSTEMHEAP(), GRAPHICOBJECTSHEAP()};
    EXPECT_NE(heaps[0], heaps[1]);
    EXPECT_NE(heaps[1], heaps[2]);
    EXPECT_NE(heaps[0], heaps[2]);
    EXPECT_EQ(heaps[0], USERECONOMYHEAP());
    EXPECT_EQ(heaps[1], GRAPHICSYSTEMHEAP());
    EXPECT_EQ(heaps[2], GRAPHICOBJECTSHEAP());
    void* block = heaps[1]->Allocate(100);
    ASSERT_NE(block, nullptr);
    heaps[1]->Release(block);
}
