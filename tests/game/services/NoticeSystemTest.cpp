// The notice styles: "defaultsettings" read first and under every later notice, the colour's
// values by position, exact names, the first folder that has the file, bad values kept at their
// defaults; and the lookup the notice screen calls.
#include "game/services/NoticeSystem.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include "LogLines.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

namespace
{
using NoticeColor = std::array<float, 4>;

// The fixture gives a test its own program folder, so the notice.ini files it writes are the ones
// being read. A test writes its files, loads them through Start or Initialize, then checks the
// records from FindNotice and the console lines that loading produced.
class NoticeSystemTest : public ::testing::Test
{
protected:
    // The log capture is built here and not as a plain member because its path depends on the
    // temporary folder, which has to exist first.
    void SetUp() override { lines.emplace(temp.ProgramPath() + L"\\log\\"); }
    void TearDown() override
    {
        // The capture ends before the singletons go. The hooks are reset as well, so a lookup
        // installed by one test can't be asked in the next, after its notice system has been
        // destroyed.
        lines.reset();
        ScreensHooks::Reset();
        DestroySingletons();
    }
    // As the game starts them: the list emptied, then the defaults, then every notice.
    NoticeSystem* Start(const std::vector<std::wstring>& folders)
    {
        // Two passes go over the same folders: with true, "defaultsettings" is looked for; with
        // false, the notices are added on top of it. Clearing first lets a test call Start again
        // without finding the notices of an earlier load.
        NoticeSystem* notices = NOTICESYSTEM();
        notices->Clear();
        notices->Initialize(folders, true);
        notices->Initialize(folders, false);
        return notices;
    }
    // Gives the path without creating anything, so a name never written to, such as "none", stands
    // for a folder that lacks the file.
    std::wstring Folder(const char* name) const { return temp.ProgramPath() + L"\\" + ToWideName(name); }
    // Widens char by char without decoding, which is right for plain ASCII names only.
    static std::wstring ToWideName(const char* name) { return std::wstring(name, name + std::strlen(name)); }

    testsupport::TempFolder temp;
    std::optional<LogLines> lines;
};
} // namespace

TEST_F(NoticeSystemTest, StylesStartFromTheDefaults)
{
    // The order of sections matters here: [red] stands before the defaults and gives two of the
    // four colour values, while [slow] stands after them and sets its fade to an explicit 0.
    temp.Write("first/notice.ini", "[red]\nFontColor = 1, 0\n"
                                   "[defaultsettings]\nFontName = \"DejaVu Sans\"\nFontSize = 12\n"
                                   "FontColor = 0.5, 0.5, 0.5, 0.5\nAutoFadeOut = 3\n"
                                   "[slow]\nAutoFadeOut = 0\nFontSize = 20\n");
    temp.Write("second/notice.ini", "[other]\nFontSize = 30\n");
    // "none" has no notice.ini and is passed over, "first" is the one read, and "second" comes too
    // late, which is why "other" must stay unknown.
    NoticeSystem* notices = Start({Folder("none"), Folder("first"), Folder("second")});
    EXPECT_EQ(lines->Console(L"Didn't find defaultsettings!"), 0);

    // A section before "defaultsettings" in the file still starts from it.
    const NoticeRecord* red = notices->FindNotice("red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->fontName, L"DejaVu Sans");
    EXPECT_EQ(red->fontSize, 12);
    // Merged by position: 1 and 0 come from [red], the last two 0.5 from the defaults.
    EXPECT_EQ(red->fontColor, (NoticeColor{1.0f, 0.0f, 0.5f, 0.5f}));
    EXPECT_EQ(red->autoFadeOut, 3.0f);

    const NoticeRecord* slow = notices->FindNotice("slow");
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->fontSize, 20);
    // A written 0 is a value like any other and replaces the default of 3; it doesn't count as
    // missing.
    EXPECT_EQ(slow->autoFadeOut, 0.0f);

    ASSERT_NE(notices->FindNotice("defaultsettings"), nullptr);
    EXPECT_EQ(notices->FindNotice("Red"), nullptr);
    EXPECT_EQ(notices->FindNotice("other"), nullptr) << "only the first folder's file counts";

    // The notice screen finds them through its hook.
    ScreensHooks hooks;
    // The screen reaches the notices through a free function that goes by the installed hooks, so
    // they must be filled and installed before FindNoticeStyle can answer.
    AddNoticeSystemScreensHooks(hooks);
    ScreensHooks::Install(hooks);
    GuiNoticeStyle hooked;
    EXPECT_TRUE(FindNoticeStyle("red", hooked));
    EXPECT_EQ(hooked.color, red->fontColor);
    EXPECT_EQ(hooked.displayTime, 3.0f);
    GuiNoticeStyle untouched;
    // The 99 is a marker: a failed lookup must leave the caller's style as it was, not reset it.
    untouched.fontSize = 99;
    EXPECT_FALSE(FindNoticeStyle("Red", untouched));
    EXPECT_EQ(untouched.fontSize, 99);
}

TEST_F(NoticeSystemTest, WithoutDefaultSettingsEveryNoticeStartsFromTheBuiltInStyle)
{
    temp.Write("init/notice.ini", "[blue]\nFontColor = 0, 0, 1\n");
    NoticeSystem* notices = NOTICESYSTEM();
    // The passes are run by hand instead of through Start, so that the state between them can be
    // checked.
    notices->Initialize({Folder("init")}, true);
    EXPECT_EQ(lines->Console(L"Didn't find defaultsettings!"), 1);
    EXPECT_EQ(notices->FindNotice("blue"), nullptr) << "the first pass adds nothing";
    notices->Initialize({Folder("init")}, false);
    EXPECT_EQ(lines->Console(L"Didn't find defaultsettings!"), 1) << "only the first pass looks for it";
    const NoticeRecord* blue = notices->FindNotice("blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->fontName, L"Arial");
    EXPECT_EQ(blue->fontSize, 14);
    // The file gives three values, so the fourth, 1, is left over from the built-in colour.
    EXPECT_EQ(blue->fontColor, (NoticeColor{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(blue->autoFadeOut, -1.0f);

    // No file at all: nothing is found, and the screen's hook answers false.
    Start({Folder("none")});
    EXPECT_EQ(notices->FindNotice("blue"), nullptr);
    GuiNoticeStyle style;
    EXPECT_FALSE(FindNoticeStyle("blue", style));
}

TEST_F(NoticeSystemTest, BadValuesKeepTheirDefaults)
{
    // "five" has one colour value too many, and "words" mixes one good number with four bad ones:
    // big, red, inf and 2s.
    temp.Write("init/notice.ini", "[defaultsettings]\nFontSize = 16\nFontColor = 0.2, 0.2, 0.2, 0.2\n"
                                  "[empty]\n"
                                  "[five]\nFontColor = 1, 1, 1, 1, 0\n"
                                  "[words]\nFontSize = big\nFontColor = 0.9, red, inf\nAutoFadeOut = 2s\n");
    NoticeSystem* notices = Start({Folder("init")});
    struct Case
    {
        const char* name;
        std::int32_t size;
        NoticeColor color;
        float fade;
    };
    const Case cases[] = {
        {"empty", 16, {0.2f, 0.2f, 0.2f, 0.2f}, -1.0f},
        {"five", 16, {1.0f, 1.0f, 1.0f, 1.0f}, -1.0f},
        {"words", 16, {0.9f, 0.2f, 0.2f, 0.2f}, -1.0f},
    };
    for (const Case& c : cases)
    {
        const NoticeRecord* record = notices->FindNotice(c.name);
        ASSERT_NE(record, nullptr) << c.name;
        EXPECT_EQ(record->fontSize, c.size) << c.name;
        EXPECT_EQ(record->fontColor, c.color) << c.name;
        EXPECT_EQ(record->autoFadeOut, c.fade) << c.name;
    }
    // One line for each of big, red, inf and 2s. So inf is refused although it parses as a float,
    // 2s isn't cut down to 2, and the surplus fifth colour value isn't reported.
    EXPECT_EQ(lines->Console(L"is not a number"), 4);
    EXPECT_EQ(lines->Console(L"[words] FontSize = 'big'"), 1);
}

TEST_F(NoticeSystemTest, TheBundledStylesCoverTheNoticesTheGameRaises)
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    const std::filesystem::path init =
        std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "init";
    // Made absolute and freed of its ".." parts before it is turned into a program path.
    const std::string path = std::filesystem::absolute(init).lexically_normal().string();
    NoticeSystem* notices = Start({win32::ToProgramPath(path)});
    // Loading the bundled file must not produce a console line that names it.
    EXPECT_EQ(lines->Console(L"notice.ini"), 0);
    for (const char* name :
         {"portallocked", "replayinfo", "mounted", "savegamesucceed", "savegamefailed", "block_warning",
          "block_activated_construction", "block_deactivated_attraction", "newparklevel", "highestparklevel",
          "maxnumanimalsreached", "performancewarning", "newtraintool", "collected"})
    {
        EXPECT_NE(notices->FindNotice(name), nullptr) << name;
    }
}
