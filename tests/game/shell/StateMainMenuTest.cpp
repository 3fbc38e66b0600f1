// The front-end states: the main menu with or without a living park behind it, the first start's
// name question, the choice of the user, the stress test's next pass, and the login screen.
#include "StateFixture.h"
#include "UserProfileWorld.h"

#include "base/Application/GraphicConfig.h"
#include "base/Application/Options.h"
#include "base/audio/AudioSystem.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/utils/PathHelpers.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiCampaignMenu.h"
#include "game/screens/GuiMainMenu.h"
#include "game/screens/ScreensHooks.h"
#include "game/shell/StateLogin.h"
#include "game/shell/StateMainMenu.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace
{
// The request hook that SetUp installs captures nothing, so it can reach this list only at
// namespace scope. The list outlives each fixture, which is why SetUp empties it.
std::vector<std::string> g_requests;

class StateMainMenuTest : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        // Users are made with their avatar and read back from their files.
        world = std::make_unique<testsupport::UserProfileWorld>();
        ASSERT_TRUE(world->ready);
        g_requests.clear();
        // The current hooks are copied, changed and installed as a whole, so a hook that is not
        // replaced here keeps its earlier value.
        ScreensHooks hooks = ScreensHooks::Get();
        hooks.requestLocationState = [](const std::wstring&, const std::wstring&, const std::string& state)
        {
            g_requests.push_back(state);
            return true;
        };
        AddUserManagerScreensHooks(hooks);
        ScreensHooks::Install(hooks);
        for (const wchar_t* name : {L"mainmenu", L"gallery", L"usermanager", L"login"})
        {
            AddScreen(name);
        }
    }
    // The options "LivingMenu" and "Icons" as options.ini describes them.
    void SetLivingMenu(bool on, bool icons = false)
    {
        // Both sections are written on each call, so leaving out the second argument sets the
        // default of "Icons" to 0 instead of keeping the last one. SetLivingMenu(true) gives
        // "LivingMenu" 1 and "Icons" 0.
        folder.Write("init/options.ini", std::string("[LivingMenu]\nOrdner=game\nDefaultvalue=") + (on ? "1" : "0") +
                                             "\nSortIndex=1\n[Icons]\nOrdner=graphic\nDefaultvalue=" +
                                             (icons ? "1" : "0") + "\nSortIndex=2\n");
        OPTIONS()->LoadDescriptors({folder.ProgramPath() + L"\\init"});
    }
    // A user file in the settings folder, written the given hours ago.
    std::filesystem::path WriteUser(const std::wstring& file, const std::string& content, int hoursAgo)
    {
        const std::filesystem::path path = win32::ResolvePath(GetBaseFolder(kBaseFolderSettings, true) + file);
        // A test may have removed the whole settings folder just before, and the stream does not
        // create missing folders.
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream closes at the end of this statement. The content must be on disk
        // before the time is set below, because a later write would replace that time.
        std::ofstream(path, std::ios::binary) << content;
        // A larger number makes an older file: of 5, 1 and 3 hours, the file with 1 is the newest.
        std::filesystem::last_write_time(path,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
        return path;
    }
    // A readable user file: the one a created user gets.
    std::string GoodUserFile(const std::wstring& name)
    {
        UserManager* users = USERMANAGER();
        // The checks here are EXPECT and not ASSERT, because ASSERT returns without a value and
        // this method has to return the content.
        EXPECT_TRUE(users->CreateUser(name));
        const std::filesystem::path made = win32::ResolvePath(GetBaseFolder(kBaseFolderSettings, true) + name + L"-" +
                                                              std::to_wstring(users->GetCurrentUserId()) + L".usr");
        const std::string content = testsupport::ReadFile(made);
        // The file goes before the manager starts again, so the user made only for its content is
        // not left in the folder for the test to find.
        std::filesystem::remove(made);
        EXPECT_TRUE(users->Initialize());
        return content;
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base fixture is taken down while the profile world still
        // exists.
        StateFixture::TearDown();
        world.reset();
    }

    std::unique_ptr<testsupport::UserProfileWorld> world;
};
} // namespace

TEST_F(StateMainMenuTest, ALivingMenuKeepsItsParkOnlyWhenItsLocationLoads)
{
    const struct
    {
        const char* label;
        bool option;
        bool fileThere;
        // A reset and the background picture go together. Only a park that really loads gives 0
        // resets and no picture; an option that is on without a location falls back to the same
        // result as one that is off.
        int resets;
        bool background;
        int debugLines;
    } cases[] = {
        {"option off", false, true, 1, true, 0},
        {"option on, location loads", true, true, 0, false, 0},
        {"option on, location nowhere", true, false, 0, true, 1},
    };
    // With a user present, entering the menu does not have to ask for a name.
    ASSERT_TRUE(USERMANAGER()->CreateUser(L"Anna"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        SetLivingMenu(c.option);
        // The counters are compared as absolute numbers, so each case needs fresh services.
        services = StateServices();
        if (c.fileThere)
        {
            services.loadable = {{L"mainmenu.loc", LevelFolder('b')}};
        }
        debug.clear();
        Be("mainmenu");
        EXPECT_EQ(services.worldResets, c.resets);
        EXPECT_EQ(GUIMAINMENU()->showBackScreen, c.background);
        EXPECT_EQ(GUIMAINMENU()->creditsBackgroundPicture, c.background);
        EXPECT_EQ(CountDebug(L"Could not load location mainmenu.loc"), c.debugLines);
        // Failed tries are recorded too. With the option on, folder a is tried first and fails,
        // then b, which gives 2 whether b has the file or not. With the option off nothing is
        // tried.
        EXPECT_EQ(services.loads.size(), c.option ? 2u : 0u);
    }
}

TEST_F(StateMainMenuTest, TheMenuSilencesTheParkAndHidesTheIconsUntilItIsLeftAsTheOptionSays)
{
    ASSERT_TRUE(USERMANAGER()->CreateUser(L"Anna"));
    GraphicConfig* config = GRAPHICCONFIG();
    // Added with |= so that the other supported features keep their bits.
    config->supportedFeatures |= GraphicFeatureBit::Icons;
    AudioSystem* audio = AUDIOSYSTEM();
    for (const bool iconsOption : {true, false})
    {
        SCOPED_TRACE(iconsOption);
        SetLivingMenu(false, iconsOption);
        // Icons, environment sounds and music are all set to something else before Enter, so the
        // checks after it can hold only if Enter changed them.
        config->SetEnabled(GraphicFeatureBit::Icons, true);
        audio->environmentSoundList = {L"birds"};
        audio->SetMusicList({L"park"});
        STATEMAINMENU()->Enter("ingame");
        EXPECT_FALSE(config->IsEnabled(GraphicFeatureBit::Icons));
        EXPECT_TRUE(audio->environmentSoundList.empty());
        EXPECT_EQ(audio->musicPlayList, STATEMAINMENU()->GetMusicList());
        STATEMAINMENU()->Leave("ingame", true);
        // Leave follows the option and not the state before Enter: the icons were on in both
        // rounds, yet the round with the option at 0 ends with them off.
        EXPECT_EQ(config->IsEnabled(GraphicFeatureBit::Icons), iconsOption);
    }
}

TEST_F(StateMainMenuTest, TheFirstStartAsksUntilANameMakesAUser)
{
    const struct
    {
        const char* label;
        // The answers are used up in order, one for each question. When none is left, the dialog
        // gives up.
        std::vector<std::pair<std::wstring, int>> answers;
        bool userMade;
    } cases[] = {
        {"refused names, then a good one",
         {{L"", 0}, {L"shader", 0}, {L"shadercache", 0}, {L"..", 0}, {L"a/b", 0}, {L"an\x07na", 0}, {L"Anna", 0}},
         true},
        {"the dialog gives up", {{L"", 0}, {L"shader", 0}}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(USERMANAGER()->Initialize());
        // The iterator throws if the folder is missing, so it has to exist by this point.
        for (const auto& entry :
             std::filesystem::directory_iterator(win32::ResolvePath(GetBaseFolder(kBaseFolderSettings, false))))
        {
            std::filesystem::remove_all(entry.path());
        }
        // The manager reads the emptied folder again. Without this the second case would still
        // know the Anna made by the first.
        ASSERT_TRUE(USERMANAGER()->Initialize());
        services.nameAnswers = c.answers;
        services.messages.clear();
        // Each case starts from a running game, so a stopped one afterwards is the work of Enter.
        game->SetRunning(true);
        STATEMAINMENU()->Enter("");
        EXPECT_TRUE(services.nameAnswers.empty()) << "every answer was asked for";
        // The first case gives seven answers and ends with one user, so the six refused names left
        // none behind.
        EXPECT_EQ(USERMANAGER()->GetUsers().size(), c.userMade ? 1u : 0u);
        EXPECT_EQ(game->IsRunning(), c.userMade);
        // A refused name adds no message of its own. The single error belongs to giving up, and it
        // comes with the end of the program.
        EXPECT_EQ(services.messages,
                  c.userMade ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"error/nouserfoundcritical"});
        if (c.userMade)
        {
            EXPECT_EQ(GUIMAINMENU()->userName, L"Anna");
        }
    }
}

TEST_F(StateMainMenuTest, ClosingTheProgramDuringTheFirstStartQuestionEndsItWithoutABox)
{
    ASSERT_TRUE(USERMANAGER()->Initialize());
    ASSERT_TRUE(USERMANAGER()->GetUsers().empty());
    services.messages.clear();
    services.quitWhileAsking = true;
    game->SetRunning(true);
    // Before, the question came back at once and held the closing program open.
    STATEMAINMENU()->Enter("");
    services.quitWhileAsking = false;
    EXPECT_FALSE(game->IsRunning());
    EXPECT_TRUE(USERMANAGER()->GetUsers().empty());
    // Giving up on the question also ends without a user and stops the game, but shows an error.
    // Closing the program must not, which is the difference held here.
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(StateMainMenuTest, TheUserIsTheOneOrTheNewestAndAFailedLoadAsksTheUserManager)
{
    // All readable files get this same content, so only their names and times tell them apart.
    const std::string good = GoodUserFile(L"Anna");
    const struct
    {
        const char* label;
        std::vector<std::tuple<std::wstring, bool, int>> files; // file, readable, hours ago
        // The number at the end of the chosen file's name. With files 5, 1 and 3 hours old, bob-3
        // is the newest and 3 is expected. A damaged file is still chosen, and no older readable
        // one takes its place.
        std::uint32_t current;
        bool failed;
        // The user manager opens only when the load failed and there is another user to choose. A
        // single damaged user gives the message alone.
        bool userManagerShown;
    } cases[] = {
        {"one user", {{L"anna-2.usr", true, 5}}, 2, false, false},
        {"several, the newest read",
         {{L"anna-2.usr", true, 5}, {L"bob-3.usr", true, 1}, {L"cleo-4.usr", true, 3}},
         3,
         false,
         false},
        {"one user, damaged", {{L"anna-2.usr", false, 5}}, 2, true, false},
        {"several, the newest damaged", {{L"anna-2.usr", true, 5}, {L"bob-3.usr", false, 1}}, 3, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(win32::ResolvePath(GetBaseFolder(kBaseFolderSettings, false)));
        // Path and content are kept so that the files can be compared after the state was left and
        // a save was tried.
        std::vector<std::pair<std::filesystem::path, std::string>> written;
        for (const auto& [file, readable, hours] : c.files)
        {
            const std::string content = readable ? good : "damaged";
            written.emplace_back(WriteUser(file, content, hours), content);
        }
        ASSERT_TRUE(USERMANAGER()->Initialize());
        services.messages.clear();
        // A user manager shown by an earlier case must not count for this one, so its screen is
        // made anew.
        screens.clear();
        AddScreen(L"usermanager");
        STATEMAINMENU()->Enter("");
        EXPECT_EQ(USERMANAGER()->GetCurrentUserId(), c.current);
        EXPECT_EQ(services.messages,
                  c.failed ? std::vector<std::wstring>{L"error/loaduserfailed"} : std::vector<std::wstring>{});
        EXPECT_EQ(Shown(L"usermanager"), c.userManagerShown);
        // Leaving the park that follows saves only a user that was read.
        STATEMAINMENU()->Leave("ingame", true);
        // After a failed load the save has to refuse, or it would write an unread user over the
        // damaged file.
        EXPECT_EQ(USERMANAGER()->SaveCurrentUser(), !c.failed);
        for (const auto& [path, content] : written)
        {
            // Readable files are not compared, since the save above may rewrite them.
            if (content != good)
            {
                EXPECT_EQ(testsupport::ReadFile(path), content) << "a damaged profile stays as it was";
            }
        }
    }
}

TEST_F(StateMainMenuTest, FromAReplayTheGalleryOpensAndTheCampaignMenuWaitsForTheMenusLayer)
{
    ASSERT_TRUE(USERMANAGER()->CreateUser(L"Anna"));
    // Coming from the park is tried first, so that the gallery seen afterwards can only be due to
    // "replay".
    STATEMAINMENU()->Enter("ingame");
    EXPECT_FALSE(Shown(L"gallery"));
    STATEMAINMENU()->Enter("replay");
    EXPECT_TRUE(Shown(L"gallery"));

    STATEMAINMENU()->openCampaignMenu = true;
    STATEMAINMENU()->Enter("ingame");
    EXPECT_FALSE(STATEMAINMENU()->openCampaignMenu) << "the flag is used up";
    EXPECT_TRUE(GUICAMPAIGNMENU()->IsHidden()) << "the menu's layer is not loaded";
}

TEST_F(StateMainMenuTest, TheStressTestContinuesFromTheHundredthUpdate)
{
    // The continuation itself (the last saved game, "stresstest") is the main menu's and is held
    // by its screen test; here the state counts and asks only while the stress test runs, and the
    // menu, whose layer is not loaded, starts nothing.
    ASSERT_TRUE(USERMANAGER()->CreateUser(L"Anna"));
    Be("mainmenu");
    // One update more than the hundred of the limit, so that a counter running without a stress
    // test would surely show.
    for (int update = 1; update <= 101; ++update)
    {
        STATEMAINMENU()->Update();
    }
    EXPECT_EQ(StateMainMenu::mainMenuUpdateCount, 0u) << "not while no stress test runs";
    game->stressTestActive = true;
    STATEMAINMENU()->Enter("ingame");
    for (int update = 1; update <= 101; ++update)
    {
        STATEMAINMENU()->Update();
    }
    // The count runs on past the hundredth update and is not set back when the continuation is
    // due.
    EXPECT_EQ(StateMainMenu::mainMenuUpdateCount, 101u);
    // The hook from SetUp would have recorded a location state if one had been requested.
    EXPECT_TRUE(g_requests.empty());
}

TEST_F(StateMainMenuTest, TheLoginKeepsTheLevelSoundsOnlyForTheMainMenu)
{
    AudioSystem* audio = AUDIOSYSTEM();
    for (const char* next : {"mainmenu", "ingame", "outdoor"})
    {
        SCOPED_TRACE(next);
        STATELOGIN()->Enter("mainmenu");
        EXPECT_TRUE(Shown(L"login"));
        EXPECT_FALSE(DIRECTCAMERACONTROLLER()->IsEnabled());
        // Set after Enter, so that only what Leave does to the list is measured.
        audio->SetMusicList({L"level"});
        STATELOGIN()->Leave(next, true);
        EXPECT_FALSE(Shown(L"login"));
        EXPECT_TRUE(DIRECTCAMERACONTROLLER()->IsEnabled());
        // The list survives for "mainmenu" and is empty for "ingame" and "outdoor". The
        // std::string is needed because comparing two char pointers would compare addresses.
        EXPECT_EQ(audio->musicPlayList.empty(), std::string(next) != "mainmenu");
    }
}
