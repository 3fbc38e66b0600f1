// The notice styles: "defaultsettings" under every notice, the colour's values by position,
// exact names, the first folder that has the file; and the lookup the notice screen calls.
#include "game/services/NoticeSystem.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
class NoticeSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ERROR();
        SetLogFolder(temp.ProgramPath() + L"\\log\\");
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        DestroySingletons();
    }

    testsupport::TempFolder temp;
};
} // namespace

TEST_F(NoticeSystemTest, StylesStartFromTheDefaults)
{
    temp.Write("first/notice.ini", "[defaultsettings]\nFontName = \"DejaVu Sans\"\nFontSize = 12\n"
                                   "FontColor = 0.5, 0.5, 0.5, 0.5\nAutoFadeOut = 3\n"
                                   "[red]\nFontColor = 1, 0\n[slow]\nAutoFadeOut = 0\nFontSize = 20\n");
    temp.Write("second/notice.ini", "[other]\nFontSize = 30\n");
    NoticeSystem* notices = NOTICESYSTEM();
    ASSERT_TRUE(notices->Initialize(
        {temp.ProgramPath() + L"\\none", temp.ProgramPath() + L"\\first", temp.ProgramPath() + L"\\second"}));

    GuiNoticeStyle red;
    ASSERT_TRUE(notices->FindNotice("red", red));
    EXPECT_EQ(red.fontName, L"DejaVu Sans");
    EXPECT_EQ(red.fontSize, 12);
    EXPECT_EQ(red.color, (std::array<float, 4>{1.0f, 0.0f, 0.5f, 0.5f}));
    EXPECT_EQ(red.displayTime, 3.0f);

    GuiNoticeStyle slow;
    ASSERT_TRUE(notices->FindNotice("slow", slow));
    EXPECT_EQ(slow.fontSize, 20);
    EXPECT_EQ(slow.displayTime, 0.0f);

    GuiNoticeStyle untouched;
    untouched.fontSize = 99;
    EXPECT_FALSE(notices->FindNotice("Red", untouched));
    EXPECT_FALSE(notices->FindNotice("other", untouched)); // only the first folder's file counts
    EXPECT_EQ(untouched.fontSize, 99);

    // The notice screen finds them through its hook.
    ScreensHooks hooks;
    AddNoticeSystemScreensHooks(hooks);
    ScreensHooks::Install(hooks);
    GuiNoticeStyle hooked;
    EXPECT_TRUE(FindNoticeStyle("red", hooked));
    EXPECT_EQ(hooked.color[0], 1.0f);
}

TEST_F(NoticeSystemTest, WithoutAFileNothingIsFound)
{
    NoticeSystem* notices = NOTICESYSTEM();
    EXPECT_FALSE(notices->Initialize({temp.ProgramPath() + L"\\none"}));
    GuiNoticeStyle style;
    EXPECT_FALSE(notices->FindNotice("defaultsettings", style));
    EXPECT_FALSE(FindNoticeStyle("red", style)); // no hook installed
}

TEST_F(NoticeSystemTest, TheBundledStylesCoverTheNoticesTheGameRaises)
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    const std::filesystem::path init =
        std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "init";
    const std::string path = std::filesystem::absolute(init).lexically_normal().string();
    NoticeSystem* notices = NOTICESYSTEM();
    ASSERT_TRUE(notices->Initialize({win32::ToProgramPath(path)}));
    for (const char* name :
         {"mounted", "savegamesucceed", "savegamefailed", "block_warning", "block_activated_construction",
          "block_deactivated_attraction", "newparklevel", "highestparklevel"})
    {
        GuiNoticeStyle style;
        EXPECT_TRUE(notices->FindNotice(name, style)) << name;
        EXPECT_EQ(style.fontName, L"DejaVu Sans") << name;
    }
}
