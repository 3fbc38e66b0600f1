// The level access itself behind the free-play list and the campaign's start, over the bundled
// access files and levels: the list shows the bundled free maps and then the player's editor
// level, a click and "continue" start the free map through the load bar, and the campaign's
// mission starts the same way. An installed content item follows the free maps and is played
// where it lies; only the editor's open makes the player's copy of it.
#include "BareAvatarMaker.h"
#include "ScopedEnv.h"
#include "ScreenHarness.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/data/DataImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/manager/LoadBar.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Singleton.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiFrontend.h"
#include "game/screens/GuiMapSelection.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/LevelAccess.h"
#include "game/services/LevelSettings.h"
#include "game/services/ServicesHooks.h"
#include "game/services/UGCSystem.h"
#include "platform/steam/SteamApi.h"
#include "platform/win32/PathResolver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace
{
// One request to change the location, kept instead of carried out, so that a start can be checked
// by its path, title and target state.
struct StateRequest
{
    std::wstring path;
    std::wstring title;
    std::string state;
};
// The request hook captures nothing and writes to the running test's list through this pointer.
std::vector<StateRequest>* g_levelRequests = nullptr;

class LevelStartScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        // The user manager reads its settings object from the data store of the staged run folder.
        DataImpl* store = DATA();
        // The store has to know its folders before Init, and the user manager below reads its
        // settings from it.
        store->SetProgramFolder(RunFolder(""));
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        application->SetDataFolders({RunFolder("init")}, {RunFolder("levels")});
        g_levelRequests = &requests;
        ScreensHooks screens;
        // Puts the real level access behind the screens. What is replaced in this fixture lies one
        // step later, at the request for the new location.
        AddLevelAccessScreensHooks(screens);
        ScreensHooks::Install(screens);
        ServicesHooks services;
        // Accepts the request and notes it, so a start runs through to its last step while no
        // level is loaded.
        services.requestLocationState =
            [](const std::wstring& path, const std::wstring& title, const std::string& state)
        {
            g_levelRequests->push_back({path, title, state});
            return true;
        };
        ServicesHooks::Install(services);

        UserManager* users = USERMANAGER();
        ASSERT_TRUE(users->Initialize());
        // Installed before CreateUser, which needs a maker for the new user's avatar.
        testsupport::InstallBareAvatarMaker();
        ASSERT_TRUE(users->CreateUser(L"Anna"));
        GameObjectPtr avatar;
        ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(avatar, L"default", L"user", 0));
        // A start needs the user's avatar, which is looked up by this id; with id 0 it fails, as a
        // test below shows.
        users->SetAvatarId(avatar->GetId());
    }
    void TearDown() override
    {
        // All hooks are removed first, so nothing calls into the list or the managers while they
        // go. The data store is deleted after the managers that were built on it.
        ServicesHooks::Reset();
        ScreensHooks::Reset();
        EconomyHooks::Reset();
        g_levelRequests = nullptr;
        DeleteSingleton<GuiMapSelection>();
        DeleteSingleton<LevelAccess>();
        DeleteSingleton<LevelSettings>();
        DeleteSingleton<UserManager>();
        DeleteSingleton<GameObjectManager>();
        DeleteSingleton<DataImpl>();
        ScreenHarness::TearDown();
    }

    std::vector<StateRequest> requests;
};
} // namespace

TEST_F(LevelStartScreenTest, TheFreePlayListStartsTheBundledMapThroughTheLoadBar)
{
    // An editor level lies in a folder of its own below the editor folder. It has to be there
    // before the screen is shown, or the list would miss it.
    const std::wstring editorLevel = LevelAccess::GetLevelEditorFolder() + L"\\Pond\\Pond.loc";
    std::filesystem::create_directories(std::filesystem::path(win32::ResolvePath(editorLevel)).parent_path());
    // The level paths use backslashes, so they are resolved to real paths before the standard
    // library touches them.
    std::filesystem::copy_file(win32::ResolvePath(RunFolder("levels\\meadow.loc")), win32::ResolvePath(editorLevel));

    GuiMapSelection* screen = GUIMAPSELECTION();
    ASSERT_TRUE(screen->Init(true));
    screen->Show();
    Tick(20);
    // Two bundled maps and the player's level. The campaign's mission1.loc lies in the same folder
    // but must not appear in the list.
    ASSERT_EQ(screen->GetEntries().size(), 3u);
    EXPECT_EQ(screen->GetEntries()[0].name + screen->GetEntries()[0].extension, L"freeplay.loc");
    EXPECT_EQ(screen->GetEntries()[1].name + screen->GetEntries()[1].extension, L"meadow.loc");
    EXPECT_EQ(screen->GetEntries()[2].kind, LevelKind::kLocal) << "the player's editor level follows";

    ClickOn(screen->GetRows()[0]);
    Tick(2);
    ClickOn(screen->GetContinueButton());
    Tick(2);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, RunFolder("levels") + L"\\freeplay.loc");
    // The title is the file name without its extension.
    EXPECT_EQ(requests[0].title, L"freeplay");
    EXPECT_EQ(requests[0].state, "ingame");
    ASSERT_NE(gui::GUIMANAGER()->FindLoadBar(), nullptr);
    // The request is just recorded, so nothing ends the loading and the bar must still be there.
    EXPECT_TRUE(gui::GUIMANAGER()->FindLoadBar()->IsShown() || gui::GUIMANAGER()->FindLoadBar()->IsShowing());

    // The campaign's start reaches the same module.
    LevelSettingsRecord settings;
    EXPECT_EQ(StartLevelMission(L"mission1.loc", settings), LevelStartResult::kStarted);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, RunFolder("levels") + L"\\mission1.loc");
    // The campaign passes a narrow file name here. It too ends in a request, the third.
    EXPECT_TRUE(LEVELACCESS()->StartMissionIfAvailable("mission1.loc"));
    EXPECT_EQ(requests.size(), 3u);
}

TEST_F(LevelStartScreenTest, TheEditorOpensALevelWithoutTheStartSettingsAndCanKeepItsName)
{
    // The folder and file are written in lower case while the calls below say "Pond.loc". The
    // request must carry the name as it lies on the disk.
    const std::wstring folder = LevelAccess::GetLevelEditorFolder() + L"\\pond";
    std::filesystem::create_directories(win32::ResolvePath(folder));
    std::filesystem::copy_file(win32::ResolvePath(RunFolder("levels\\meadow.loc")),
                               win32::ResolvePath(folder + L"\\pond.loc"));
    GuiFrontend* frontend = GUIFRONTEND();
    // This name and the credits of 77 are marks: they show which values each way of opening a
    // level replaces.
    frontend->saveName = L"earlier.sav";
    LEVELSETTINGS()->start.credits = 77;
    LevelSettingsRecord settings;
    settings.credits = 1234;

    // The settings passed here hold 1234 credits, and the editor must leave them unused: 77 stays.
    // The name is kept as it was passed in, "Pond.loc", while the path uses the spelling found on
    // the disk.
    EXPECT_EQ(LEVELACCESS()->OpenLevelInEditor(L"Pond.loc", folder, LevelKind::kLocal, 0, true, false, settings),
              LevelStartResult::kStarted);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, folder + L"\\pond.loc");
    EXPECT_EQ(requests[0].title, L"pond");
    EXPECT_EQ(requests[0].state, "editor");
    EXPECT_EQ(LEVELSETTINGS()->start.credits, 77) << "the editor takes the level's own settings";
    EXPECT_EQ(frontend->saveName, L"Pond.loc") << "saving in the editor writes back to the level";

    // The same level through the game's start, for contrast: now 1234 replaces 77 and the earlier
    // name is cleared.
    EXPECT_EQ(LEVELACCESS()->StartMap(L"Pond.loc", folder, LevelKind::kLocal, settings), LevelStartResult::kStarted);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].state, "ingame");
    EXPECT_EQ(LEVELSETTINGS()->start.credits, 1234) << "a start applies its settings";
    EXPECT_TRUE(frontend->saveName.empty()) << "a new game proposes no earlier name";
    // A reference to the live list, so the count further down sees what the next start changed.
    const std::vector<std::wstring>& questFolders = QUESTSYSTEM()->GetQuestFolders();
    ASSERT_FALSE(questFolders.empty());
    EXPECT_EQ(questFolders.back(), folder) << "an editor level's quests lie beside it";
    // This start makes the third request, which is why the next one is found at index 3.
    EXPECT_TRUE(LEVELACCESS()->StartMissionIfAvailable("mission1.loc")) << "the campaign's first mission";

    // A free map listed without extension is the ".loc" file the scan found under that name.
    EXPECT_EQ(LEVELACCESS()->StartMap(L"meadow", RunFolder("levels"), LevelKind::kOwnSet, settings),
              LevelStartResult::kStarted);
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].path, RunFolder("levels") + L"\\meadow.loc");
    // The folder that the editor level added must be gone again, or its quests would carry over
    // into another level.
    EXPECT_EQ(std::count(questFolders.begin(), questFolders.end(), folder), 0) << "a shipped level has none there";

    // Without the player's avatar nothing starts, and the load bar goes away again.
    USERMANAGER()->SetAvatarId(0);
    // The start gives up before it asks for the new location, so the number of requests stays at
    // 4.
    EXPECT_EQ(LEVELACCESS()->StartMap(L"Pond.loc", folder, LevelKind::kLocal, settings), LevelStartResult::kFailed);
    EXPECT_EQ(requests.size(), 4u);
    EXPECT_FALSE(gui::GUIMANAGER()->FindLoadBar()->IsShown());
    // This test used the frontend, which the fixture's TearDown does not delete.
    DeleteSingleton<GuiFrontend>();
}

TEST_F(LevelStartScreenTest, AnInstalledItemFollowsTheFreeMapsAndIsPlayedWhereItLies)
{
    const std::filesystem::path content = Extra().Path() / "content";
    // Set before the content service starts, so that it looks in this folder. Being a local
    // object, it holds until the test ends.
    testsupport::ScopedEnv root{"MENAGERIE_CONTENT_ROOT", content.string()};
    std::filesystem::create_directories(content / "4711");
    std::filesystem::copy_file(win32::ResolvePath(RunFolder("levels\\meadow.loc")), content / "4711" / "island.loc");
    // An item is a folder named by its number with a description file of the same number beside
    // it.
    std::ofstream(content / "4711.item") << "title=Island\nowner=9\n";
    // Closes the content service on every way out, also when an assertion returns early. It is
    // declared after the environment variable and is therefore destroyed before it, so the service
    // shuts down with the root still set.
    struct ContentClosed
    {
        ~ContentClosed()
        {
            UGCSYSTEM()->Shutdown();
            DeleteSingleton<UGCSystemImpl>();
            SteamAPI_Shutdown();
        }
    } contentClosed;
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(UGCSYSTEM()->Initialize());
    ASSERT_NE(UGCSYSTEM()->GetInterface(), nullptr);

    GuiMapSelection* screen = GUIMAPSELECTION();
    ASSERT_TRUE(screen->Init(true));
    screen->Show();
    Tick(20);
    const auto& entries = screen->GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].name + entries[1].extension, L"meadow.loc");
    // A copy, so it stays valid even if the screen fills its entries anew after the clicks.
    const auto item = entries[2];
    EXPECT_EQ(item.name + item.extension, L"island.loc");
    EXPECT_EQ(item.kind, LevelKind::kWorkshop);
    // Asks the file system whether both name the same folder, since the item's folder may be
    // spelled in another way than the test's path.
    EXPECT_TRUE(std::filesystem::equivalent(win32::ResolvePath(item.folder), content / "4711"));

    ClickOn(screen->GetRows()[2]);
    Tick(2);
    ClickOn(screen->GetContinueButton());
    Tick(2);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, item.folder + L"\\island.loc");
    EXPECT_EQ(requests[0].state, "ingame");
    EXPECT_EQ(QUESTSYSTEM()->GetQuestFolders().back(), item.folder) << "an item's quests lie beside it";
    // The copy's folder is named after the level file, "island", and not after the item's number.
    const std::wstring copy = LevelAccess::GetLevelEditorFolder() + L"\\island";
    EXPECT_FALSE(std::filesystem::exists(win32::ResolvePath(copy))) << "free play copies nothing";

    // The editor's open of an item without a copy makes the player's copy and opens that.
    LevelSettingsRecord settings;
    // The item index taken from the list entry tells the level access which item to copy. The last
    // two flags are the reverse of those in the editor test above.
    EXPECT_EQ(
        LEVELACCESS()->OpenLevelInEditor(L"island.loc", item.folder, item.kind, item.itemIndex, false, true, settings),
        LevelStartResult::kStarted);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, copy + L"\\island.loc");
    EXPECT_EQ(requests[1].state, "editor");
    // Equal sizes show that the whole level was copied and not just an empty file made.
    EXPECT_EQ(std::filesystem::file_size(win32::ResolvePath(copy + L"\\island.loc")),
              std::filesystem::file_size(content / "4711" / "island.loc"));
}
