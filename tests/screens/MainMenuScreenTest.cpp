// The main menu and the user manager from the bundled layouts and texts, with the users kept in a
// small table of the test: the menu as the reference shows it, continue and load enabled only
// when they have a game to open, the keyboard's ways between the main buttons, Escape out of the
// program; the user manager's name rules, deletions, replacements and the first user.
#include "ScreenHarness.h"

#include "TempFolder.h"
#include "base/data/DataImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiCampaignMenu.h"
#include "game/screens/GuiFrontend.h"
#include "game/screens/GuiMainMenu.h"
#include "game/screens/GuiMapSelection.h"
#include "game/screens/GuiUserManager.h"
#include "game/screens/ScreensHooks.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace
{
// The users as the user manager would keep them.
struct Users
{
    // Sorted by id, which is also the order in which the tests expect the rows.
    std::map<std::uint32_t, std::wstring> table;
    std::uint32_t current = 0;
    // Whether an avatar is loaded. The name below counts only while this is true.
    bool avatar = false;
    std::wstring avatarName;
    std::wstring folder;
    // The last location and state by user id; a user without an entry has no place to continue
    // from.
    std::map<std::uint32_t, std::pair<std::wstring, std::string>> places;
    bool createFails = false;
    // Counts avatars that were really there, so a second destroy without an avatar does not count.
    int avatarsDestroyed = 0;
    int loads = 0;
    int levelAccessClears = 0;
    bool stressTest = false;
    // Starts above the ids the tests give out by hand (0, 2, 3 and 4), so a new user cannot be
    // taken for an old one.
    std::uint32_t nextId = 10;
    std::vector<std::pair<std::wstring, std::string>> requests;
};
// The hooks capture nothing and reach the running test's users through this pointer.
Users* g_users = nullptr;

// A turn of a modal screen's message loop, run by the test.
class MenuModalLoopStep : public Callback<bool>
{
public:
    // Keeps a pointer to the test's function and does not own it, so the function must live until
    // the callback is removed.
    explicit MenuModalLoopStep(std::function<bool()>* step) : m_step(step) {}
    bool Invoke() override { return (*m_step)(); }
    // Both entry points run the same step, so it does not matter which one the loop calls.
    bool Execute() override { return (*m_step)(); }

private:
    std::function<bool()>* m_step;
};

class MainMenuScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        g_users = &users;
        // The save folder is a temporary one, so the tests decide which saved games exist.
        users.folder = saves.ProgramPath();
        // The layers' configurations (colours, fonts, fades) as the program reads them.
        DataImpl* store = DATA();
        store->SetProgramFolder(RunFolder());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
        ScreensHooks hooks;
        // Hands out a copy of the table, so later changes reach a screen when it asks again.
        hooks.getUsers = [] { return g_users->table; };
        hooks.getCurrentUserId = [] { return g_users->current; };
        hooks.setCurrentUserId = [](std::uint32_t id) { g_users->current = id; };
        hooks.hasAvatar = [] { return g_users->avatar; };
        hooks.getAvatarName = [] { return g_users->avatar ? g_users->avatarName : std::wstring(); };
        hooks.destroyAvatar = []
        {
            g_users->avatarsDestroyed += g_users->avatar ? 1 : 0;
            g_users->avatar = false;
        };
        // The comparison is exact, so "anna" does not find "Anna".
        hooks.findUserId = [](const std::wstring& name, std::uint32_t& id)
        {
            for (const auto& [userId, userName] : g_users->table)
            {
                if (userName == name)
                {
                    id = userId;
                    return true;
                }
            }
            return false;
        };
        // A new user becomes the current one with its avatar at once. A failure returns before the
        // id is used up and leaves the table as it was.
        hooks.createUser = [](const std::wstring& name)
        {
            if (g_users->createFails)
            {
                return false;
            }
            const std::uint32_t id = g_users->nextId++;
            g_users->table[id] = name;
            g_users->current = id;
            g_users->avatar = true;
            g_users->avatarName = name;
            return true;
        };
        // False for an id that is not in the table. The current id is left alone, so it may name a
        // deleted user until the screen chooses another.
        hooks.deleteUser = [](std::uint32_t id) { return g_users->table.erase(id) != 0; };
        hooks.loadLastUser = []
        {
            // Counts the attempt even if the current user no longer exists; in that case no avatar
            // is loaded and the result is false.
            ++g_users->loads;
            const auto user = g_users->table.find(g_users->current);
            g_users->avatar = user != g_users->table.end();
            g_users->avatarName = g_users->avatar ? user->second : std::wstring();
            return g_users->avatar;
        };
        hooks.getUserSaveFolder = [](std::wstring& out)
        {
            out = g_users->folder;
            return !out.empty();
        };
        hooks.readUserPlace = [](std::uint32_t id, std::wstring& location, std::string& state)
        {
            const auto place = g_users->places.find(id);
            if (place == g_users->places.end())
            {
                return false;
            }
            location = place->second.first;
            state = place->second.second;
            return true;
        };
        hooks.clearLevelAccess = [] { ++g_users->levelAccessClears; };
        hooks.isStressTestActive = [] { return g_users->stressTest; };
        // Takes note of the location and state and drops the title, so continue can be checked
        // without loading a game.
        hooks.requestLocationState = [](const std::wstring& location, const std::wstring&, const std::string& state)
        {
            g_users->requests.emplace_back(location, state);
            return true;
        };
        ScreensHooks::Install(hooks);
    }
    void TearDown() override
    {
        // The hooks go first, so a screen that is being deleted can no longer reach the users. The
        // data store goes after the screens that read from it.
        ScreensHooks::Reset();
        g_users = nullptr;
        DeleteSingleton<GuiUserManager>();
        DeleteSingleton<GuiMainMenu>();
        DeleteSingleton<GuiMapSelection>();
        DeleteSingleton<GuiCampaignMenu>();
        DeleteSingleton<GuiFrontend>();
        DeleteSingleton<DataImpl>();
        ScreenHarness::TearDown();
    }

    GuiMainMenu* ShowMenu()
    {
        GuiMainMenu* menu = GUIMAINMENU();
        // Expectations and not assertions, because an assertion cannot return from a function that
        // has a result.
        EXPECT_TRUE(menu->Init(true));
        menu->Show();
        EXPECT_TRUE(menu->loaded) << "the bundled layout loads on the first show";
        // Called again after the show, so the name and the enabled buttons follow the users set up
        // by the test.
        menu->UpdateUserInfo();
        return menu;
    }
    GuiUserManager* LoadUserManager()
    {
        GuiUserManager* screen = GUIUSERMANAGER();
        EXPECT_TRUE(screen->Init(true));
        // Loads the layout without showing the screen, so a test can call its button handlers
        // directly.
        EXPECT_TRUE(screen->EnsureLoaded());
        // Stands in for the name dialog and takes one prepared answer per question. An empty queue
        // reports that the dialog could not ask, which also ends a loop that would otherwise ask
        // again without end.
        screen->askUserName = [this](std::wstring& name, std::int32_t)
        {
            if (answers.empty())
            {
                return gui::Manager::kTextEditDialogFailed;
            }
            // The name is taken over even for a cancelled dialog; the returned kind tells the
            // screen whether to use it.
            name = answers.front().first;
            const int kind = answers.front().second;
            answers.pop_front();
            return kind;
        };
        // Notes the caption and answers at once with messageAnswer. The captions are text keys, so
        // the tests do not depend on the wording.
        screen->showMessage =
            [this](const std::wstring& caption, const std::wstring&, std::int32_t, std::int32_t, std::int32_t)
        {
            messages.push_back(caption);
            return messageAnswer;
        };
        return screen;
    }
    std::vector<std::wstring> RowNames(const GuiUserManager* screen) const
    {
        std::vector<std::wstring> names;
        for (const gui::Component* child : screen->GetUserList()->children)
        {
            // The list has children that are not rows, so each is checked. A row's name is its
            // user's id as text.
            if (screen->GetUserList()->IsItem(child))
            {
                names.push_back(child->name);
            }
        }
        return names;
    }

    testsupport::TempFolder saves;
    Users users;
    std::deque<std::pair<std::wstring, int>> answers;
    std::vector<std::wstring> messages;
    // Questions are answered with Ok unless a test says otherwise.
    int messageAnswer = gui::kMessageBoxOk;
};
} // namespace

TEST_F(MainMenuScreenTest, TheMenuIsDrawnWithTheUsersNameAndTheVersion)
{
    users.table = {{2, L"Anna"}};
    users.current = 2;
    users.avatar = true;
    users.avatarName = L"Anna";
    application->SetRunning(true);
    GuiMainMenu* menu = ShowMenu();
    menu->SetShowBackScreen(true);
    // Time for the menu to finish appearing, as the reference shows it complete.
    Tick(40);
    EXPECT_EQ(menu->userNameText->text, L"Anna");
    EXPECT_TRUE(menu->freePlayButton->enabled);
    EXPECT_TRUE(menu->settingsButton->enabled);
    EXPECT_TRUE(menu->exitButton->enabled);
    EXPECT_FALSE(menu->editorButton->enabled) << "no editor map selection yet";
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "mainmenu"));
}

TEST_F(MainMenuScreenTest, ContinueAndLoadOpenOnlyWhatExists)
{
    const struct
    {
        const char* label;
        bool anyUser;
        std::vector<std::string> files;
        bool hasPlace;
        std::wstring location;
        std::string state;
        bool stressTest;
        // Kept apart from what continue does, because the test calls OnContinue directly. With no
        // state kept the button is disabled, yet the call still requests the game.
        bool continueEnabled;
        bool loadEnabled;
        std::wstring continued; // the file continue asks for, empty for nothing
        std::string requested;
    } cases[] = {
        {"no users at all", false, {"park.sav"}, false, L"", "", false, false, false, L"", ""},
        {"no place kept", true, {"park.sav"}, false, L"", "", false, false, true, L"", ""},
        {"the saved game was deleted", true, {"other.sav"}, true, L"park.sav", "ingame", false, false, true, L"", ""},
        {"a location without extension",
         true,
         {"park.sav"},
         true,
         L"C:\\Zoo\\Park",
         "ingame",
         false,
         true,
         true,
         L"park.sav",
         "ingame"},
        {"another extension stays",
         true,
         {"park.loc"},
         true,
         L"park.loc",
         "outdoor",
         false,
         true,
         false,
         L"park.loc",
         "ingame"},
        {"no state kept", true, {"park.sav"}, true, L"park.sav", "", false, false, true, L"park.sav", "ingame"},
        {"the location '.'", true, {".sav"}, true, L".", "ingame", false, false, true, L"", ""},
        {"the stress test",
         true,
         {"stresstest.sav"},
         true,
         L"stresstest.sav",
         "ingame",
         true,
         true,
         true,
         L"stresstest.sav",
         "stresstest"},
    };
    GuiMainMenu* menu = ShowMenu();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The folder is emptied for each case, so a file from the case before cannot enable a
        // button.
        std::filesystem::remove_all(saves.Path());
        std::filesystem::create_directories(saves.Path());
        for (const std::string& file : c.files)
        {
            saves.Write(file, "game");
        }
        users.table =
            c.anyUser ? std::map<std::uint32_t, std::wstring>{{2, L"Anna"}} : std::map<std::uint32_t, std::wstring>{};
        users.current = c.anyUser ? 2 : 0;
        users.places.clear();
        if (c.hasPlace)
        {
            users.places[users.current] = {c.location, c.state};
        }
        users.stressTest = c.stressTest;
        users.requests.clear();
        // A mark: it must stay when nothing is continued and be replaced when something is.
        GUIFRONTEND()->saveName = L"before.sav";
        menu->UpdateUserInfo();
        EXPECT_EQ(menu->continueButton->enabled, c.continueEnabled);
        EXPECT_EQ(menu->loadButton->enabled, c.loadEnabled);
        EXPECT_TRUE(menu->freePlayButton->enabled && menu->settingsButton->enabled && menu->exitButton->enabled);

        menu->OnContinue();
        if (c.continued.empty())
        {
            EXPECT_TRUE(users.requests.empty());
            EXPECT_EQ(GUIFRONTEND()->saveName, L"before.sav");
            // Nothing was requested, so the checks of the request below do not apply.
            continue;
        }
        ASSERT_EQ(users.requests.size(), 1u);
        EXPECT_EQ(users.requests[0].first, saves.ProgramPath() + L"\\" + c.continued);
        EXPECT_EQ(users.requests[0].second, c.requested);
        EXPECT_EQ(GUIFRONTEND()->saveName, c.continued);
    }

    // Without the save folder there is nothing to load or continue, and nothing breaks.
    std::filesystem::remove_all(saves.Path());
    users.table = {{2, L"Anna"}};
    users.current = 2;
    // The place still names a game, so it is the missing folder alone that disables the buttons.
    users.places[2] = {L"park.sav", "ingame"};
    users.requests.clear();
    menu->UpdateUserInfo();
    EXPECT_FALSE(menu->loadButton->enabled);
    EXPECT_FALSE(menu->continueButton->enabled);
    menu->OnContinue();
    EXPECT_TRUE(users.requests.empty());
}

TEST_F(MainMenuScreenTest, ArrowsMoveBetweenTheMainButtonsAndEscapeLeavesTheProgram)
{
    GuiMainMenu* menu = ShowMenu();
    Tick(30);
    const struct
    {
        gui::Button* from;
        SDL_Keycode key;
        SDL_Scancode scancode;
        gui::Button* to; // null: the focus stays
    } cases[] = {
        {menu->continueButton, SDLK_LEFT, SDL_SCANCODE_LEFT, menu->exitButton},
        {menu->continueButton, SDLK_UP, SDL_SCANCODE_UP, menu->exitButton},
        {menu->continueButton, SDLK_DOWN, SDL_SCANCODE_DOWN, nullptr},
        {menu->freePlayButton, SDLK_LEFT, SDL_SCANCODE_LEFT, menu->settingsButton},
        {menu->freePlayButton, SDLK_UP, SDL_SCANCODE_UP, menu->continueButton},
        {menu->settingsButton, SDLK_RIGHT, SDL_SCANCODE_RIGHT, menu->exitButton},
        {menu->settingsButton, SDLK_DOWN, SDL_SCANCODE_DOWN, menu->exitButton},
        {menu->exitButton, SDLK_LEFT, SDL_SCANCODE_LEFT, menu->settingsButton},
        {menu->exitButton, SDLK_RIGHT, SDL_SCANCODE_RIGHT, menu->continueButton},
        {menu->exitButton, SDLK_UP, SDL_SCANCODE_UP, menu->settingsButton},
        {menu->exitButton, SDLK_DOWN, SDL_SCANCODE_DOWN, menu->continueButton},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << std::string(c.from->name.begin(), c.from->name.end()) << " key "
                                        << c.key);
        // Each case sets its own starting button, so a failed move does not spoil the cases after
        // it.
        c.from->SetFocus();
        Tick(1);
        TapKey(c.key, c.scancode);
        Tick(2);
        EXPECT_TRUE((c.to ? c.to : c.from)->HasFocus());
    }

    // Without a credits screen, Escape ends the program at once.
    application->SetRunning(true);
    TapKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    Tick(2);
    EXPECT_FALSE(application->IsRunning());
}

TEST_F(MainMenuScreenTest, FreePlayAndTheCampaignMenuTakeTheMenusPlace)
{
    // As the start-up makes them: loaded on their first show.
    ASSERT_TRUE(GUIMAPSELECTION()->Init(true));
    ASSERT_TRUE(GUICAMPAIGNMENU()->Init(true));
    GuiMainMenu* menu = ShowMenu();
    Tick(30);
    ClickOn(menu->freePlayButton);
    Tick(2);
    // The change of screens may still be fading, so both the running and the finished state are
    // accepted, here and for the menu.
    EXPECT_TRUE(GUIMAPSELECTION()->IsShowing() || GUIMAPSELECTION()->IsShown());
    EXPECT_TRUE(menu->IsHiding() || menu->IsHidden());

    // The menu has to be back before the second way is tried, or its hiding would be left over
    // from the first.
    menu->Show();
    menu->ShowCampaignMenu();
    EXPECT_TRUE(GUICAMPAIGNMENU()->IsShowing() || GUICAMPAIGNMENU()->IsShown());
    EXPECT_TRUE(menu->IsHiding() || menu->IsHidden());
}

TEST_F(MainMenuScreenTest, NewUserNamesFollowTheRules)
{
    const struct
    {
        const char* label;
        std::wstring name;
        int answer;
        bool made;
        std::vector<std::wstring> messages;
    } cases[] = {
        {"a plain name", L"Anna", gui::kMessageBoxOk, true, {}},
        {"case makes 'Shader' another name", L"Shader", gui::kMessageBoxOk, true, {}},
        {"the shader folder", L"shader", gui::kMessageBoxOk, false, {L"captiondisallowedusername"}},
        {"the shader cache", L"shadercache", gui::kMessageBoxOk, false, {L"captiondisallowedusername"}},
        {"a way up", L"..", gui::kMessageBoxOk, false, {L"captiondisallowedusername"}},
        {"a separator", L"a\\b", gui::kMessageBoxOk, false, {L"captiondisallowedusername"}},
        {"a slash", L"a/b", gui::kMessageBoxOk, false, {L"captiondisallowedusername"}},
        {"a drive", L"c:x", gui::kMessageBoxOk, false, {L"captiondisallowedusername"}},
        {"a line break", L"an\nna", gui::kMessageBoxOk, false, {L"captiondisallowedusername"}},
        {"empty", L"", gui::kMessageBoxOk, false, {}},
        {"cancelled", L"Anna", gui::kMessageBoxCancel, false, {}},
    };
    GuiUserManager* screen = LoadUserManager();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // One user to start with, so the table has 2 entries after a success and 1 otherwise.
        users.table = {{2, L"Bob"}};
        users.current = 2;
        messages.clear();
        // One answer per case. If the screen asked again after a refusal, the empty queue would
        // end it.
        answers = {{c.name, c.answer}};
        screen->OnNewUser();
        EXPECT_EQ(users.table.size(), c.made ? 2u : 1u);
        EXPECT_EQ(messages, c.messages);
        std::uint32_t selected = 0;
        ASSERT_EQ(screen->GetSelectedUserId(selected), c.made);
        if (c.made)
        {
            EXPECT_EQ(users.table[selected], c.name) << "the new user is selected";
            EXPECT_TRUE(screen->GetDeleteButton()->enabled);
        }
        // The selection is checked to exist exactly when a user was made, so one left from this
        // case would make the next refused name fail.
        screen->ClearSelection();
    }
}

TEST_F(MainMenuScreenTest, AnExistingNameIsReplacedOnlyWhenTheQuestionIsAnswered)
{
    GuiUserManager* screen = LoadUserManager();
    // Cancel runs first and must change nothing; Ok then replaces the user.
    for (const int answer : {gui::kMessageBoxCancel, gui::kMessageBoxOk})
    {
        SCOPED_TRACE(answer);
        users.table = {{2, L"Anna"}, {3, L"Bob"}};
        users.current = 2;
        // The user to be replaced is the current one and has an avatar, so its destruction can be
        // counted.
        users.avatar = true;
        users.avatarsDestroyed = 0;
        messages.clear();
        messageAnswer = answer;
        answers = {{L"Anna", gui::kMessageBoxOk}};
        screen->OnNewUser();
        EXPECT_EQ(messages, std::vector<std::wstring>{L"captionuseralreadyexists"});
        std::uint32_t id = 0;
        if (answer != gui::kMessageBoxOk)
        {
            EXPECT_EQ(users.table, (std::map<std::uint32_t, std::wstring>{{2, L"Anna"}, {3, L"Bob"}}));
            EXPECT_EQ(users.avatarsDestroyed, 0);
            continue;
        }
        ASSERT_TRUE(screen->GetSelectedUserId(id));
        EXPECT_NE(id, 2u) << "the old user went, a new one of that name came";
        // Bob is untouched, and Anna is there once, under the new id.
        EXPECT_EQ(users.table, (std::map<std::uint32_t, std::wstring>{{3, L"Bob"}, {id, L"Anna"}}));
        EXPECT_EQ(users.avatarsDestroyed, 1) << "the current user's avatar went with it";
    }
    // A name that differs in case is no match.
    users.table = {{2, L"Anna"}};
    messages.clear();
    // The name differs from "Anna" in case alone, so it is added as a second user with no
    // question.
    answers = {{L"anna", gui::kMessageBoxOk}};
    screen->OnNewUser();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(users.table.size(), 2u);
}

TEST_F(MainMenuScreenTest, DeletingKeepsTheListTheSelectionAndTheWayBackHonest)
{
    // User 0 is in the table because cancel falls back to it further down.
    users.table = {{0, L"Default"}, {2, L"Anna"}, {3, L"Bob"}};
    users.current = 2;
    users.avatar = true;
    GuiUserManager* screen = LoadUserManager();
    screen->Show();
    EXPECT_EQ(screen->GetPreviousUserName(), L"Anna");
    EXPECT_EQ(RowNames(screen), (std::vector<std::wstring>{L"0", L"2", L"3"}));
    std::uint32_t id = 0;
    ASSERT_TRUE(screen->GetSelectedUserId(id));
    EXPECT_EQ(id, 2u) << "the current user is selected";

    // Deleting the current user takes its avatar at once; nothing stays selected.
    screen->OnDelete();
    // The current id still names the deleted user at this point, so its avatar must not stay
    // loaded.
    EXPECT_EQ(users.avatarsDestroyed, 1);
    EXPECT_EQ(RowNames(screen), (std::vector<std::wstring>{L"0", L"3"}));
    EXPECT_FALSE(screen->GetSelectedUserId(id));
    EXPECT_FALSE(screen->GetDeleteButton()->enabled);
    // The name to go back to is cleared together with the user, which is what sends cancel to user
    // 0.
    EXPECT_TRUE(screen->GetPreviousUserName().empty());

    // A selection survives a refill only while its user exists.
    screen->SelectUser(3);
    screen->RefreshUserList();
    EXPECT_TRUE(screen->GetDeleteButton()->enabled);
    // The user vanishes behind the screen's back, so the refill itself has to notice and drop the
    // selection.
    users.table.erase(3);
    screen->RefreshUserList();
    EXPECT_FALSE(screen->GetDeleteButton()->enabled);

    // Cancel cannot go back to the deleted user: user 0 is loaded.
    screen->OnCancel();
    EXPECT_EQ(users.current, 0u);
    // The change of user clears the level access once and loads once, and the menu takes over the
    // new name.
    EXPECT_EQ(users.levelAccessClears, 1);
    EXPECT_EQ(users.loads, 1);
    EXPECT_EQ(GUIMAINMENU()->userName, L"Default");

    // Without user 0 it asks to choose or make one instead.
    users.table = {{3, L"Bob"}};
    users.current = 3;
    screen->Show();
    screen->SelectUser(3);
    screen->OnDelete();
    // Someone is in the table, so no name is asked for; but there is no user 0 and nobody is
    // selected, so cancel has nobody to fall back on.
    users.table = {{4, L"Cleo"}};
    messages.clear();
    screen->OnCancel();
    EXPECT_EQ(messages, std::vector<std::wstring>{L"captionselectorcreatoruser"});
    screen->OnOk();
    // The list of messages was not cleared after cancel, so the second one comes from Ok.
    EXPECT_EQ(messages.size(), 2u) << "Ok with nothing selected asks as well";
}

// Each row shows its user's name: the caption spans the row and glyphs are drawn inside it (the
// caption had been sized before it joined its row, which left it no room to draw in).
TEST_F(MainMenuScreenTest, TheUserListsRowsShowTheNames)
{
    users.table = {{2, L"Anna"}, {3, L"Bob"}};
    users.current = 2;
    users.avatar = true;
    GuiUserManager* screen = LoadUserManager();
    screen->Show();
    Tick(5);
    const Screenshot shot = TakeScreenshot();
    int rows = 0;
    for (const gui::Component* child : screen->GetUserList()->children)
    {
        const auto* row = dynamic_cast<const gui::Button*>(child);
        if (!row || !screen->GetUserList()->IsItem(child))
        {
            continue;
        }
        ++rows;
        SCOPED_TRACE(row->name);
        // The caption is the row's first item; an assertion guards it because the lines below read
        // its size and text.
        const auto* caption = dynamic_cast<const gui::Text*>(row->GetItem(0));
        ASSERT_NE(caption, nullptr);
        // The row's name is turned back into the user's id to find the name it must show.
        EXPECT_EQ(caption->text, users.table.at(static_cast<std::uint32_t>(std::stoul(row->name))));
        EXPECT_EQ(caption->pixelWidth, row->pixelWidth);
        EXPECT_EQ(caption->pixelHeight, row->pixelHeight);
        // Without this, a row and caption that are both empty would pass the comparison of sizes.
        ASSERT_GT(row->pixelWidth, 0);
        ASSERT_GT(row->pixelHeight, 0);
        // Glyph pixels: those that differ from the row's most common colour (its background).
        std::map<std::uint32_t, int> colours;
        // The loop stops at the picture's edge, so a row reaching beyond it reads no pixels
        // outside the screenshot.
        for (std::int32_t y = row->pixelY; y < row->pixelY + row->pixelHeight && y < shot.height; ++y)
        {
            for (std::int32_t x = row->pixelX; x < row->pixelX + row->pixelWidth && x < shot.width; ++x)
            {
                // The mask drops the top byte, so pixels are counted by their colour channels
                // alone.
                ++colours[shot.At(x, y) & 0xFFFFFFu];
            }
        }
        int total = 0;
        int background = 0;
        for (const auto& [colour, count] : colours)
        {
            total += count;
            // The largest count is taken as the background. In a row of 3000 pixels with 2900 of
            // one colour, 100 would be left for the glyphs and their edges.
            background = std::max(background, count);
        }
        EXPECT_GT(total - background, 20) << "no name drawn in the row";
    }
    // Makes sure the loop really met both rows; with none found, its checks would pass without
    // having run.
    EXPECT_EQ(rows, 2);
}

// The list is made anew at every show (and after every new or deleted user): each time from its
// top, one row under the other, never below where the last fill ended.
TEST_F(MainMenuScreenTest, EveryShowListsTheUsersFromTheListsTop)
{
    users.table = {{2, L"Anna"}, {3, L"Bob"}};
    users.current = 2;
    users.avatar = true;
    GuiUserManager* screen = LoadUserManager();
    // Reads the tops from the list's present children at each call, because the rows are made anew
    // and old pointers would not hold.
    const auto rowTops = [&]
    {
        std::vector<std::int32_t> tops;
        for (const gui::Component* child : screen->GetUserList()->children)
        {
            if (dynamic_cast<const gui::Button*>(child) && screen->GetUserList()->IsItem(child))
            {
                tops.push_back(child->pixelY);
            }
        }
        return tops;
    };
    screen->Show();
    Tick(5);
    const std::vector<std::int32_t> first = rowTops();
    ASSERT_EQ(first.size(), 2u);
    // One pixel of play is allowed for the rounding of the layout.
    EXPECT_LE(std::abs(first[0] - screen->GetUserList()->pixelY), 1) << "the first row at the list's top";
    EXPECT_GT(first[1], first[0]);
    for (int show = 0; show < 3; ++show)
    {
        SCOPED_TRACE(show);
        screen->Hide();
        Tick(5);
        screen->Show();
        Tick(5);
        // The whole list is compared, so rows left over from the last fill would show as well as
        // shifted ones.
        EXPECT_EQ(rowTops(), first);
    }
}

TEST_F(MainMenuScreenTest, WithoutAnyUserTheNameIsAskedUntilOneIsMadeOrAskingCannotHelp)
{
    const struct
    {
        const char* label;
        std::deque<std::pair<std::wstring, int>> answers;
        bool createFails;
        bool made;
        std::vector<std::wstring> messages;
    } cases[] = {
        {"refused and cancelled, then a name",
         {{L"shader", gui::kMessageBoxOk}, {L"", gui::kMessageBoxCancel}, {L"Anna", gui::kMessageBoxOk}},
         false,
         true,
         {L"captiondisallowedusername"}},
        {"the creation fails", {{L"Anna", gui::kMessageBoxOk}}, true, false, {L"captionusernotcreated"}},
        {"the dialog cannot ask", {}, false, false, {}},
    };
    GuiUserManager* screen = LoadUserManager();
    // Ok and cancel must behave alike here, since without a user there is nobody to choose and
    // nobody to go back to.
    for (const bool cancel : {false, true})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.label << (cancel ? " (cancel)" : " (ok)"));
            users.table.clear();
            users.current = 0;
            users.avatar = false;
            users.createFails = c.createFails;
            users.loads = 0;
            messages.clear();
            answers = c.answers;
            // The case before may have left a new user selected, which Ok would take instead of
            // asking.
            screen->ClearSelection();
            cancel ? screen->OnCancel() : screen->OnOk();
            EXPECT_TRUE(answers.empty()) << "every answer was asked for";
            EXPECT_EQ(messages, c.messages);
            EXPECT_EQ(users.table.size(), c.made ? 1u : 0u);
            // Loaded once after a success and not at all when no user was made.
            EXPECT_EQ(users.loads, c.made ? 1 : 0) << "the new user is loaded";
        }
    }
}

TEST_F(MainMenuScreenTest, TheUserManagerButtonOpensTheUserManager)
{
    users.table = {{2, L"Anna"}};
    users.current = 2;
    users.avatar = true;
    // As the start-up makes it: loaded on its first show.
    ASSERT_TRUE(GUIUSERMANAGER()->Init(true));
    GuiMainMenu* menu = ShowMenu();
    Tick(30);
    ClickOn(menu->userManagerButton);
    Tick(2);
    EXPECT_TRUE(GUIUSERMANAGER()->IsShowing() || GUIUSERMANAGER()->IsShown());
}

// The user manager is modal: its show returns only once it is closed, so whatever the program says
// about the open screen must be said before (a window run waits for that console line while the
// screen is open).
TEST_F(MainMenuScreenTest, TheUserManagerSaysItIsShownWhileItIsOpen)
{
    users.table = {{2, L"Anna"}, {3, L"Cleo"}};
    users.current = 2;
    users.avatar = true;
    ASSERT_TRUE(GUIUSERMANAGER()->Init(true));
    GuiMainMenu* menu = ShowMenu();
    Tick(30);
    // Static, because the console hook captures nothing and so cannot reach a local variable. It
    // keeps its text between runs and is cleared for that reason.
    static std::wstring console;
    console.clear();
    ERROR()->consoleEnabled = true;
    ERROR()->SetConsoleHook(
        NewCallback<FunctionCallback1Param<void, std::wstring>>([](std::wstring line) { console += line + L"\n"; }));
    int turns = 0;
    std::wstring whileOpen;
    // Runs inside the modal loop. The first turn keeps a copy of the console text while the screen
    // is open; then Hide closes the screen, without which the loop would not end and the click
    // would not return.
    std::function<bool()> step = [&]
    {
        if (turns++ == 0)
        {
            whileOpen = console;
        }
        GUIUSERMANAGER()->Hide();
        return true;
    };
    // The manager holds the callback, and the callback points to the local step. It is therefore
    // removed right after the click, while the step still exists.
    gui::GUIMANAGER()->processMessages.reset(NewCallback<MenuModalLoopStep>(&step));
    // The whole life of the modal screen lies within this call: it opens, the step runs, and the
    // screen closes.
    ClickOn(menu->userManagerButton);
    gui::GUIMANAGER()->processMessages.reset();
    ERROR()->SetConsoleHook(nullptr);
    // If the loop had not run, the copied text would be empty and the next check would fail for a
    // misleading reason.
    ASSERT_GT(turns, 0) << "the screen waited in its modal loop";
    EXPECT_NE(whileOpen.find(L"User manager shown with 2 users"), std::wstring::npos) << whileOpen;
}
