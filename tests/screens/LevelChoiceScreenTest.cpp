// The level choice and the settings screen from the bundled layouts, levels and texts: the free-play
// list drawn as the reference shows it, a map chosen, its credits raised and the level started by
// real clicks; the settings screen's graphics page as the reference shows it and "config.ini"
// after Ok.
#include "ScreenHarness.h"

#include "TempFolder.h"
#include "base/Application/Options.h"
#include "base/data/DataImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiMapSelection.h"
#include "game/screens/GuiSettings.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SpinControlStartCredits.h"
#include "game/services/LevelSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// One call of the start hook as the screen made it, kept so that the test can check the choice
// without a level being loaded.
struct Started
{
    std::wstring fileName;
    std::wstring folder;
    LevelSettingsRecord record;
};
// The hooks capture nothing, so they reach the running test's list through this pointer.
std::vector<Started>* g_started = nullptr;
// The folder reported for both maps. Each SetUp sets it anew, so TearDown leaves it alone.
std::wstring g_levels;

class LevelChoiceScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        g_started = &started;
        g_levels = RunFolder("levels");
        // The bundled free maps as the level access lists them; the start is recorded.
        ScreensHooks hooks;
        hooks.scanMaps = [](std::vector<MapScanRecord>& out)
        {
            // The list is replaced and not added to, so a repeated scan does not double the maps.
            // The order given here is the order of the rows: 0 is freeplay, 1 is meadow.
            out.clear();
            for (const wchar_t* name : {L"freeplay.loc", L"meadow.loc"})
            {
                MapScanRecord record;
                record.fileName = name;
                record.folder = g_levels;
                out.push_back(record);
            }
            return true;
        };
        hooks.findFreeMapBits = [](const std::wstring&, std::uint32_t& bits)
        {
            // Both maps are reported as available whatever their name, so neither row is locked.
            bits = LevelAccessBits::kAvailable;
            return true;
        };
        // Records the call and reports success, so the screen closes as it does after a real
        // start.
        hooks.startMap =
            [](const std::wstring& name, const std::wstring& folder, std::int32_t, const LevelSettingsRecord& record)
        {
            g_started->push_back({name, folder, record});
            return LevelStartResult::kStarted;
        };
        // The real reader, so the sizes and credits on the screen come from the bundled level
        // files.
        hooks.readLevelSettings = &LevelSettings::ReadFlags;
        ScreensHooks::Install(hooks);
    }
    void TearDown() override
    {
        // The hooks go before the list they write to, and before the screens that could call them.
        ScreensHooks::Reset();
        g_started = nullptr;
        DeleteSingleton<GuiMapSelection>();
        DeleteSingleton<GuiSettings>();
        DeleteSingleton<Options>();
        DeleteSingleton<DataImpl>();
        ScreenHarness::TearDown();
    }

    std::vector<Started> started;
};
} // namespace

TEST_F(LevelChoiceScreenTest, ClicksChooseAMapRaiseItsCreditsAndStartIt)
{
    GuiMapSelection* screen = GUIMAPSELECTION();
    ASSERT_TRUE(screen->Init(true));
    screen->Show();
    ASSERT_TRUE(screen->loaded) << "the bundled layout loads on the first show";
    Tick(20);
    // An assertion and not an expectation, because the lines below index the rows.
    ASSERT_EQ(screen->GetRows().size(), 2u);
    EXPECT_EQ(screen->GetRows()[0]->nameText->text, L"Green Valley");
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "mapselection_freeplay"));

    ClickOn(screen->GetRows()[1]);
    Tick(2);
    ASSERT_EQ(screen->GetSelected(), 1u) << "a click selects the meadow";
    EXPECT_EQ(screen->GetSizeText()->text, L"Size: 2 x 2 tiles");
    // Read before the click, so the test holds for whatever credits the level file sets and checks
    // just the step of 1000.
    const std::int64_t credits = screen->GetEntries()[1].startCredits;
    ClickOn(screen->GetCreditsSpin()->GetIncreaseButton());
    Tick(2);
    EXPECT_EQ(screen->GetEntries()[1].startCredits, credits + 1000) << "a click is one step";

    ClickOn(screen->GetContinueButton());
    Tick(2);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].fileName, L"meadow.loc");
    EXPECT_EQ(started[0].folder, RunFolder("levels"));
    EXPECT_TRUE(started[0].record.hasCredits);
    EXPECT_EQ(started[0].record.credits, credits + 1000);
    // The record marks which settings it carries. Only the credits were changed here, so the park
    // level must not be marked.
    EXPECT_FALSE(started[0].record.hasParkLevel);
    EXPECT_FALSE(screen->IsShown() || screen->IsShowing());
}

TEST_F(LevelChoiceScreenTest, TheSettingsShowTheGraphicsPageAndOkWritesConfigIni)
{
    testsupport::TempFolder user;
    // The start word is in the file beforehand, so the end of the test can show that Ok keeps what
    // the screen does not edit.
    user.Write("config.ini", "nosync\n");
    DataImpl* store = DATA();
    // The program folder and the searched folders are named before Init, and the options are read
    // after it.
    store->SetProgramFolder(RunFolder());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    ASSERT_TRUE(OPTIONS()->Initialize({RunFolder("init")}, user.ProgramPath()));
    GuiSettings* screen = GUISETTINGS();
    ASSERT_TRUE(screen->Init(false)) << "the bundled layout and the resolution list are there";
    screen->Open(false);
    Tick(20);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "settings_graphics"));

    screen->ShowInterfaceSettings();
    gui::Text* autosave = screen->FindValueText("AutoSave");
    ASSERT_NE(autosave, nullptr);
    // The value text keeps the component that changes it in userData2. The cast is unchecked, so
    // that pointer must really be a component.
    ClickOn(static_cast<gui::Component*>(autosave->userData2));
    Tick(2);
    // The option already changes in memory with the click; the file is read after Ok.
    EXPECT_EQ(OPTIONS()->FindOption("AutoSave")->value, "5");
    const auto* ok = dynamic_cast<const gui::Button*>(screen->FindChild(L"ok", gui::GuiTypeButton, false, false));
    ASSERT_NE(ok, nullptr);
    ClickOn(ok);
    Tick(2);
    // Reads the file from the disk and not the options in memory, so it proves that Ok really
    // wrote it.
    std::ifstream file(user.Path() / "config.ini");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("autosave=5"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("nosync"), std::string::npos) << "the start word stays";
    EXPECT_FALSE(screen->IsShown() || screen->IsShowing());
}
