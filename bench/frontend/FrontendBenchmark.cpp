// The front end as the player meets it: the main menu's first show over a user folder of 500
// saved games (the layout read, the buttons bound, the caption colours, the user line with its
// continue and load checks), and the user manager's list refilled with 200 users.
#include "MinimalApplication.h"
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/Application/LanguageImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/core/GuiApplication.h"
#include "bench/support/BenchScreen.h"
#include "bench/support/QuietBenchLogs.h"
#include "game/screens/GuiMainMenu.h"
#include "game/screens/GuiUserManager.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>

namespace
{
constexpr int kSavedGames = 500;
constexpr int kUsers = 200;

using benchsupport::BenchScreen;

std::wstring Path(const std::filesystem::path& path)
{
    return win32::ToProgramPath(path.string());
}

// Globals, so the hook lambdas reach them without a capture. They are read when a hook is called,
// and the fixture fills them before it installs the hooks.
std::wstring g_saveFolder;
std::map<std::uint32_t, std::wstring> g_users;

// Members are destroyed in reverse order, so the temporary folder goes last, after the renderer,
// the screen and the application.
class Fixture
{
public:
    Fixture()
    {
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        const std::filesystem::path run(MENAGERIE_RUN_DIR);
        screen.Install({Path(run / "init" / "menu")}, {Path(run / "cast")});
        LANGUAGE()->SetLanguage(L"en", {Path(run / "text")}, false);
        renderer = std::make_unique<RecordingRenderer>();
        for (const char* layer : {"mainmenu", "usermanager"})
        {
            // The iterator yields subfolders as well as files, so both are registered, at a
            // nominal 64 x 64.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(run / "cast" / "menu" / layer))
            {
                renderer->AddFile(Path(entry.path()), 64, 64);
            }
        }
        // Writes park0.sav to park499.sav. The last is the game readUserPlace names below, so a
        // smaller kSavedGames would leave that name without a file.
        for (int i = 0; i < kSavedGames; ++i)
        {
            temp.Write("save/park" + std::to_string(i) + ".sav", "game");
        }
        g_saveFolder = temp.ProgramPath() + L"\\save";
        // Ids run from 2 to 201, so the current user, id 2, is in the list under the name the
        // avatar hook returns, "Player 2".
        for (std::uint32_t id = 2; id < 2 + kUsers; ++id)
        {
            g_users[id] = L"Player " + std::to_wstring(id);
        }
        ScreensHooks hooks;
        hooks.getUsers = [] { return g_users; };
        hooks.getCurrentUserId = [] { return 2u; };
        hooks.hasAvatar = [] { return true; };
        hooks.getAvatarName = [] { return std::wstring(L"Player 2"); };
        hooks.getUserSaveFolder = [](std::wstring& out)
        {
            out = g_saveFolder;
            return true;
        };
        hooks.readUserPlace = [](std::uint32_t, std::wstring& location, std::string& state)
        {
            location = L"park499.sav";
            state = "ingame";
            return true;
        };
        ScreensHooks::Install(hooks);
    }
    ~Fixture()
    {
        // This body runs before the members' own destructors, so the GUI's application pointer is
        // cleared while the application still exists.
        ScreensHooks::Reset();
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    testsupport::TempFolder temp;
    MinimalApplication application;
    BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
};

// Built on the first call and shared by both benchmarks, which call it ahead of their timing loops
// so that the set-up is not measured.
Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_MainMenuFirstShow(benchmark::State& state)
{
    GetFixture();
    for (auto _ : state)
    {
        // A new menu in each iteration keeps every show a first one; its construction and deletion
        // are both inside the measured time.
        auto* menu = new GuiMainMenu();
        menu->Init(false);
        menu->UpdateUserInfo();
        const bool ready = menu->loaded && menu->continueButton->enabled && menu->loadButton->enabled;
        delete menu;
        if (!ready)
        {
            state.SkipWithError("the main menu did not load with continue and load enabled");
            return;
        }
    }
}
BENCHMARK(BM_MainMenuFirstShow)->Unit(benchmark::kMillisecond);

void BM_UserManagerRefill(benchmark::State& state)
{
    GetFixture();
    GuiUserManager* screen = GUIUSERMANAGER();
    if (!screen->Init(false))
    {
        state.SkipWithError("the user manager did not load");
        return;
    }
    screen->SelectUser(2);
    for (auto _ : state)
    {
        screen->RefreshUserList();
    }
    std::uint32_t selected = 0;
    // User 2 was selected before the loop, so a refill that drops or changes the selection turns
    // the result into an error.
    if (!screen->GetSelectedUserId(selected) || selected != 2)
    {
        state.SkipWithError("the selection did not survive the refill");
    }
}
BENCHMARK(BM_UserManagerRefill)->Unit(benchmark::kMillisecond);
} // namespace
