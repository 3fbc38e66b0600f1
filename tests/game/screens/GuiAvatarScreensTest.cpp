// Avatar creation and selection over a stand-in user manager: the figures of the data object
// "avatar" and stepping through them, the names "continue" accepts, a list naming figures that
// do not exist, the user rows, the newest user preselected, clicking, deleting and continuing.
#include "ModalScript.h"
#include "ScreenTest.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/StateMachine.h"
#include "base/data/DataImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/EditText.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiAvatarCreate.h"
#include "game/screens/GuiAvatarSelection.h"
#include "game/screens/GuiCredits.h"
#include "game/screens/GuiInstructionPanel.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/MessageBox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <utility>

namespace
{
// What the screens ask of the users and the world, and what they asked.
struct FakeUsers
{
    // Keyed by user id, so iteration runs in ascending id order; the rows of the selection screen
    // are checked in that order ("2" before "5").
    std::map<std::uint32_t, std::wstring> users;
    // The id that scanUserFiles reports. With an empty user map it stays at 1, and that is the
    // user the selection screen then loads.
    std::uint32_t newest = 1;
    // The figures that can be made (folder, name); others give no object.
    std::vector<std::pair<std::wstring, std::wstring>> makeable;
    // The current avatar, shared by the load, create, get and destroy hooks; null means there is
    // none. A test that checks it after "back" or "delete" checks that the screen called
    // destroyAvatar.
    GameObjectPtr avatar;
    // A vehicle the loaded avatar rides (null: it walks).
    GameObjectPtr vehicle;
    // Attempts as (folder, name), failed ones included, because the hook records before it looks
    // the figure up.
    std::vector<std::pair<std::wstring, std::wstring>> created;
    std::vector<std::uint32_t> loaded;
    std::vector<std::uint32_t> deleted;
    std::vector<GameObjectPtr> entered;
    // Counts the destroy calls that found an avatar; a call with none leaves it unchanged.
    int destroyed = 0;
    // State first, then location, which is the reverse of the order in which the hook receives
    // them.
    std::vector<std::pair<std::string, std::wstring>> requests;
    std::vector<std::wstring> questions;
    // Read when a message box is handled, so it has to be set before the call that asks. IDYES
    // leads to Enter, any other value to Escape.
    int answer = IDYES;
};

// The hooks capture nothing and reach the fixture's data through this pointer. It has to be set
// while any hook can run, as each one dereferences it unchecked.
FakeUsers* g_users = nullptr;

// The text without its white space: the test box is too small to keep a line whole.
std::wstring Squeezed(std::wstring text)
{
    // Line breaks and blanks go wherever the box wrapped the text: "Delete the player?" becomes
    // "Deletetheplayer?". An expected text has to pass through here too, or the two will not
    // match.
    std::erase_if(text, [](wchar_t c) { return c == L'\n' || c == L' '; });
    return text;
}

GameObjectPtr NewAvatar(const std::wstring& name)
{
    GameObjectPtr object(new GameObject(name, L"user"));
    // The state and location that "continue" on the selection screen has to request; the selection
    // test expects exactly this pair, "ingame" and "park.loc".
    object->AddString("appstate", "ingame");
    object->AddWString("applocation", L"park.loc");
    return object;
}

void InstallFakes()
{
    ScreensHooks hooks;
    // The lambda returns a copy of the map, so deleting a user later does not alter a list fetched
    // earlier.
    hooks.getUsers = [] { return g_users->users; };
    hooks.scanUserFiles = [] { return g_users->newest; };
    hooks.loadUser = [](std::uint32_t id)
    {
        // Loading overwrites the current avatar without counting it as destroyed. The count
        // therefore rises on a change of user only if the screen calls destroyAvatar itself before
        // loading.
        g_users->loaded.push_back(id);
        g_users->avatar = NewAvatar(L"loaded");
    };
    hooks.deleteUser = [](std::uint32_t id)
    {
        g_users->deleted.push_back(id);
        // erase gives the number of entries removed, so an unknown id is reported as false. The
        // current avatar is left alone here; removing it is up to the screen.
        return g_users->users.erase(id) == 1;
    };
    hooks.getUserAvatar = [](GameObjectPtr& out) { out = g_users->avatar; };
    hooks.destroyAvatar = []
    {
        g_users->destroyed += g_users->avatar ? 1 : 0;
        g_users->avatar = GameObjectPtr();
    };
    hooks.createUserAvatar = [](GameObjectPtr& out, const std::wstring& name, const std::wstring& folder)
    {
        // Noted before the search, so a figure that cannot be made still shows up as an attempt.
        g_users->created.emplace_back(folder, name);
        for (const auto& figure : g_users->makeable)
        {
            // The comparison is exact, letter case included: a list entry "Keeper" matches the
            // makeable "keeper" only once the screen has lower-cased it.
            if (figure == std::pair{folder, name})
            {
                // Both the caller's pointer and the current avatar refer to the new object.
                // Without a match neither is written, which is how a failed creation looks to the
                // screen.
                g_users->avatar = out = NewAvatar(name);
            }
        }
    };
    // A vehicle takes the place of whichever actor is asked about; with none set, the actor
    // controls itself and comes straight back.
    hooks.getControlledActor = [](GameObjectPtr& out, const GameObjectPtr& actor)
    { out = g_users->vehicle ? g_users->vehicle : actor; };
    hooks.useEntrance = [](const GameObjectPtr& actor) { g_users->entered.push_back(actor); };
    hooks.requestLocationState = [](const std::wstring& location, const std::wstring&, const std::string& state)
    {
        g_users->requests.emplace_back(state, location);
        return true;
    };
    ScreensHooks::Install(hooks);
}

// Each test gets its own fixture and so its own empty records. A screen call reaches a hook, the
// hook writes to "fake", and the test compares what was written. Questions take a second path: the
// modal loop runs "pump", which notes the text and presses a key according to fake.answer, so a
// call that asks returns without a user.
class AvatarScreensTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Set before the hooks are installed, so that none of them can run against a null pointer.
        g_users = &fake;
        InstallFakes();
        // Each question is noted and answered with Enter (the first button, or the only one) for
        // "Yes", else with Escape.
        pump = [this]
        {
            // One box is handled per call. Returning right after the key presses also avoids
            // walking on through a list that the closing box may have changed.
            for (gui::Component* front : Gui()->foregroundList)
            {
                if (auto* box = dynamic_cast<gui::GuiMessageBox*>(front))
                {
                    // A box without a text control is noted as an empty string, so the number of
                    // questions stays right.
                    fake.questions.push_back(box->text ? Squeezed(box->text->GetText()) : std::wstring());
                    const std::int32_t key = fake.answer == IDYES ? 13 : 27;
                    PressKey(key);
                    ReleaseKey(key);
                    return true;
                }
            }
            // With no message box in front, whatever else is there gets hidden so that a modal
            // loop can end. This relies on Hide taking the component out of the list; one that
            // stayed at the front would keep the loop spinning.
            while (!Gui()->foregroundList.empty())
            {
                Gui()->foregroundList.front()->Hide();
            }
            return true;
        };
        // The callback is given the address of the member "pump", so it must be removed before the
        // fixture is destroyed; TearDown does that first.
        Gui()->processMessages.reset(NewCallback<ScriptedLoop>(&pump));
        // Columns are separated by tabs, and a row may stop early. The "avatar" row leaves textual
        // and textualplural empty, so its sentence lands in the hint column.
        temp.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\n"
                                       L"textnoname\tavatarcreate\tGive a name\n"
                                       L"textinvalidname\tavatarcreate\tNot a name\n"
                                       L"textnamealreadyused\tavatarcreate\tName taken\n"
                                       L"captiondelete\tavatarselection\tDelete\n"
                                       L"textdelete\tavatarselection\tDelete the player?\n"
                                       L"avatar\tavatarselection\t\t\tPlay as this director\n");
        // A fatal failure in SetUp makes the framework skip the test body, while TearDown still
        // runs.
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
    }
    void TearDown() override
    {
        // The order matters: the message callback goes first because it uses "pump" and "fake",
        // then the hooks, and the pointer they dereference is cleared only after them.
        Gui()->processMessages.reset();
        ScreensHooks::Reset();
        g_users = nullptr;
        ScreenTest::TearDown();
    }

    // The data store over "init" with the object "avatar" (no object for an empty list text).
    void StartStore(const std::string& avatarList)
    {
        // Declares the type of the attribute, so that a text such as "user\a, user\b" is read as a
        // list of strings rather than as one string.
        temp.Write("init/datatypes.ini", "avatarlist = string_vector\n");
        if (!avatarList.empty())
        {
            temp.Write("init/avatar.ini", "avatarlist = " + avatarList + "\n");
        }
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        // Init comes after the program folder and both search folders are set. A failure here
        // leaves just this helper; the calling test carries on with the failure recorded.
        ASSERT_TRUE(store->Init());
    }

    GuiAvatarCreate* LoadCreate()
    {
        // The names in the second column are what the screen looks its controls up by, and each
        // texture named in the table needs a picture file, added below.
        WriteTable("menu/avatarcreate.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                            "Picture|avatarcreateback||back|0.3|0.72|0.4|0.25\n"
                                            "Button|previous||button|0.32|0.79|0.05|0.06\n"
                                            "Button|next||button|0.63|0.79|0.05|0.06\n"
                                            "EditText|avatarname|||0.395|0.805|0.21|0.035\n"
                                            "Button|editname||button|0.39|0.86|0.22|0.03\n"
                                            "Button|back||button|0.32|0.91|0.16|0.045\n"
                                            "Button|continue||button|0.52|0.91|0.16|0.045\n");
        AddPicture("cast/menu/avatarcreate/back.tga");
        AddPicture("cast/menu/avatarcreate/button.tga");
        GuiAvatarCreate* screen = GUIAVATARCREATE();
        // ASSERT_TRUE needs a function returning void, so a failed Init is recorded here and the
        // screen is returned all the same.
        EXPECT_TRUE(screen->Init(true));
        return screen;
    }

    GuiAvatarSelection* LoadSelection()
    {
        WriteTable("menu/avatarselection.txt", "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY\n"
                                               "Picture|avatarselectionback||back|0.05|0.2|0.3|0.6\n"
                                               "Text|captionname|||0.07|0.21|0.26|0.05\n"
                                               "ScrollableContainer|scrolltext|||0.075|0.275|0.23|0.42\n"
                                               "Picture|scroll_back||track|0.31|0.275|0.02|0.42\n"
                                               "Picture|scroll_top||arrow|0.31|0.275|0.02|0.03\n"
                                               "Picture|scroll_bottom||arrow|0.31|0.665|0.02|0.03\n"
                                               "Picture|scroll_thumb||arrow|0.31|0.305|0.02|0.05\n"
                                               "Button|delete||button|0.07|0.72|0.12|0.05\n"
                                               "Button|back||button|0.05|0.85|0.14|0.05\n"
                                               "Button|continue_with_selected_avatar||button|0.81|0.85|0.14|0.05\n");
        // These are the four textures named in the table above; a new texture there needs an entry
        // here.
        for (const char* picture : {"back", "track", "arrow", "button"})
        {
            AddPicture(std::string("cast/menu/avatarselection/") + picture + ".tga");
        }
        GuiAvatarSelection* screen = GUIAVATARSELECTION();
        EXPECT_TRUE(screen->Init(true));
        return screen;
    }

    static std::vector<std::wstring> RowNames(const GuiAvatarSelection* screen)
    {
        std::vector<std::wstring> names;
        for (const gui::Component* child : screen->GetList()->children)
        {
            // The list's children can include parts that are not rows, so a child counts only if
            // it is a button and the list itself regards it as an item.
            if (dynamic_cast<const gui::Button*>(child) && screen->GetList()->IsItem(child))
            {
                names.push_back(child->name);
            }
        }
        return names;
    }

    gui::Button* Row(const GuiAvatarSelection* screen, const std::wstring& name)
    {
        // The name is the user id as text, such as "5", not the name shown to the player. Without
        // such a row the result is null.
        return dynamic_cast<gui::Button*>(screen->GetList()->FindChild(name, gui::GuiTypeButton, false, false));
    }

    FakeUsers fake;
    std::function<bool()> pump;
};

TEST_F(AvatarScreensTest, TheFiguresOfTheListAreShownOneAtATimeAndTheEndsStayPut)
{
    StartStore("user\\Keeper, user\\explorer");
    fake.makeable = {{L"user", L"keeper"}, {L"user", L"explorer"}};
    GuiAvatarCreate* screen = LoadCreate();
    // Starts at the first figure, so the first creation has to be "keeper" and OnPrevious has
    // nowhere to go.
    screen->presetIndex = 0;
    screen->Show();
    ASSERT_TRUE(screen->loaded);
    ASSERT_EQ(screen->GetAvatarList().size(), 2u);
    EXPECT_EQ(screen->GetAvatarList()[0].name, L"keeper") << "lower-cased";
    const std::vector<std::pair<std::wstring, std::wstring>> keeper{{L"user", L"keeper"}};
    EXPECT_EQ(fake.created, keeper);
    ASSERT_EQ(fake.entered.size(), 1u);
    EXPECT_EQ(fake.entered[0]->GetName(), L"keeper");

    screen->OnPrevious();
    EXPECT_EQ(fake.created.size(), 1u) << "no figure before the first";
    screen->OnNext();
    EXPECT_EQ(screen->presetIndex, 1);
    EXPECT_EQ(fake.created.back(), (std::pair<std::wstring, std::wstring>{L"user", L"explorer"}));
    // Showing the screen found no avatar to destroy, so the count of 1 comes from the step from
    // "keeper" to "explorer".
    EXPECT_EQ(fake.destroyed, 1) << "one figure at a time";
    screen->OnNext();
    EXPECT_EQ(fake.created.size(), 2u) << "none after the last";
    screen->OnPrevious();
    EXPECT_EQ(fake.created.back().second, L"keeper");

    // Back leaves no figure behind and goes to the main menu.
    screen->OnBack();
    EXPECT_FALSE(fake.avatar);
    EXPECT_EQ(fake.requests.back().first, "mainmenu");
    // Either state will do, as hiding may still be in progress when OnBack returns.
    EXPECT_TRUE(screen->IsHiding() || screen->IsHidden());
}

TEST_F(AvatarScreensTest, FiguresThatCannotBeMadeAreLoggedAndTheScreenStaysUsable)
{
    for (const char* list : {"user\\ghost", ""})
    {
        SCOPED_TRACE(list);
        // Both singletons are dropped so that the next access builds them anew and each round
        // reads its own data. The logs are cleared as well, since the checks below count lines and
        // requests per round.
        DeleteSingleton<GuiAvatarCreate>();
        DeleteSingleton<DataImpl>();
        debug.clear();
        fake.requests.clear();
        StartStore(list);
        GuiAvatarCreate* screen = LoadCreate();
        screen->Show();
        ASSERT_TRUE(screen->loaded);
        // Nothing is listed as makeable in this test, so the creation fails; it must be reported
        // once, not repeatedly.
        EXPECT_EQ(DebugLinesWith(L"Avatar could not be created!"), 1u);
        EXPECT_TRUE(fake.entered.empty());
        EXPECT_TRUE(screen->IsShowing() || screen->IsShown());
        // Without an avatar "continue" changes nothing.
        screen->SetAvatarName(L"Anna");
        screen->OnContinue();
        EXPECT_TRUE(fake.requests.empty());
        screen->OnBack();
        // Requests were empty up to this point, so the single one comes from "back", which has to
        // work without an avatar.
        EXPECT_EQ(fake.requests.size(), 1u);
    }
}

TEST_F(AvatarScreensTest, ContinueAcceptsANameThatNamesOneFolderAndAsksForOneInUse)
{
    StartStore("user\\keeper");
    fake.makeable = {{L"user", L"keeper"}};
    fake.users = {{2, L"Anna"}};
    GuiAvatarCreate* screen = LoadCreate();
    screen->Show();
    // Each row gives the name typed, the answer to a question, the question expected (null for
    // none) and whether the screen moves on. "Anna" is in use: with IDNO, Escape is pressed and no
    // request follows; with IDYES, Enter is pressed and one request for "airport" follows. The
    // rows for an empty or invalid name answer with IDYES and still must not move on.
    const struct
    {
        const wchar_t* name;
        int answer;
        const wchar_t* asked;
        bool goes;
    } cases[] = {
        {L"", IDYES, L"Give a name", false},
        {L"a\\b", IDYES, L"Not a name", false},
        {L"..", IDYES, L"Not a name", false},
        {L"Anna", IDNO, L"Name taken", false},
        {L"Anna", IDYES, L"Name taken", true},
        // Another letter case is another name.
        {L"anna", IDNO, nullptr, true},
        {L"Ben", IDNO, nullptr, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)) + " " + std::to_string(c.answer));
        fake.questions.clear();
        fake.requests.clear();
        fake.answer = c.answer;
        screen->SetAvatarName(c.name);
        screen->OnContinue();
        // Fatal on a mismatch, because the first question is indexed right after.
        ASSERT_EQ(fake.questions.size(), c.asked ? 1u : 0u);
        if (c.asked)
        {
            EXPECT_EQ(fake.questions[0], Squeezed(c.asked));
        }
        EXPECT_EQ(fake.requests.size(), c.goes ? 1u : 0u);
        if (c.goes)
        {
            EXPECT_EQ(fake.requests[0].first, "airport");
        }
    }

    // While a recorded game replays, the question is not asked.
    EventData record{};
    record.type = evtTimer;
    record.time = 1000.0f;
    // The replay file is the raw bytes of a single event, so it matches the layout of EventData in
    // this same build.
    temp.Write("replay.rec", std::string(reinterpret_cast<const char*>(&record), sizeof(record)));
    ASSERT_TRUE(EVENTSYSTEM()->OpenReplayFile(ProgramPathOf("replay.rec")));
    fake.questions.clear();
    fake.requests.clear();
    // "Anna" with this answer was refused above. One request now shows that the question was
    // skipped, not answered.
    fake.answer = IDNO;
    screen->SetAvatarName(L"Anna");
    screen->OnContinue();
    EXPECT_TRUE(fake.questions.empty());
    EXPECT_EQ(fake.requests.size(), 1u);
    EVENTSYSTEM()->CloseReplayFile();
}

TEST_F(AvatarScreensTest, TheNameBoxHoldsOneLineWithoutHyphens)
{
    StartStore("user\\keeper");
    // No figure is makeable here, so the name box has to behave this way even when no avatar could
    // be created.
    GuiAvatarCreate* screen = LoadCreate();
    screen->Show();
    gui::EditText* box = screen->GetNameBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsOneLine());
    EXPECT_FALSE(box->Accepts(L'-'));
    EXPECT_FALSE(box->Accepts(L'\n'));
    EXPECT_TRUE(box->Accepts(L'A'));
    EXPECT_FALSE(box->singleLineScrolling);
    // Showing again (another figure) empties it.
    screen->SetAvatarName(L"Anna");
    EXPECT_EQ(screen->GetAvatarName(), L"Anna");
    // Called directly, without hiding and showing the screen, which shows that creating a figure
    // is itself enough to clear the name.
    screen->CreateSelectedAvatar();
    EXPECT_EQ(screen->GetAvatarName(), L"");
}

TEST_F(AvatarScreensTest, SelectionListsTheUsersAndLoadsTheNewestAtOnce)
{
    fake.users = {{2, L"Anna"}, {5, L"Ben"}};
    fake.newest = 5;
    fake.vehicle = NewAvatar(L"cart");
    // NewAvatar does not add these two attributes; the vehicle gets them here because its AI state
    // target is set and read below.
    fake.vehicle->AddLong("aistatetarget", 0);
    fake.vehicle->AddBool("aistatechange", false);
    GuiAvatarSelection* screen = LoadSelection();
    screen->Show();

    EXPECT_TRUE(screen->IsShown()) << "no animation";
    EXPECT_EQ(RowNames(screen), (std::vector<std::wstring>{L"2", L"5"}));
    // The selection is reported by row name, so it is the id "5" and not "Ben".
    EXPECT_EQ(screen->GetSelectedName(), L"5");
    EXPECT_EQ(fake.loaded, std::vector<std::uint32_t>{5});
    EXPECT_TRUE(screen->GetDeleteButton()->enabled);
    EXPECT_TRUE(screen->GetContinueButton()->enabled);
    ASSERT_EQ(fake.entered.size(), 1u);
    EXPECT_EQ(fake.entered[0].Get(), fake.vehicle.Get()) << "the actor the avatar controls enters";
    EXPECT_EQ(StateMachine::GetAIStateTarget(fake.vehicle), GuiAvatarSelection::kRiddenActorState);

    // The selected row again changes nothing; another row loads that user without the AI step.
    StateMachine::SetAIStateTarget(fake.vehicle, 0);
    screen->OnAvatarClicked(Row(screen, L"5"));
    EXPECT_EQ(fake.loaded.size(), 1u);
    screen->OnAvatarClicked(Row(screen, L"2"));
    EXPECT_EQ(fake.loaded, (std::vector<std::uint32_t>{5, 2}));
    // The first load found no avatar and counted nothing; the change from user 5 to user 2
    // accounts for the one.
    EXPECT_EQ(fake.destroyed, 1) << "the previous avatar went";
    EXPECT_EQ(StateMachine::GetAIStateTarget(fake.vehicle), 0);

    // Continue goes where the avatar was left.
    screen->OnContinue();
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(fake.requests[0], (std::pair<std::string, std::wstring>{"ingame", L"park.loc"}));

    screen->Hide();
    EXPECT_TRUE(screen->IsHidden()) << "no animation";
}

TEST_F(AvatarScreensTest, DeletingAsksFirstAndLeavesNothingSelected)
{
    fake.users = {{2, L"Anna"}, {5, L"Ben"}};
    fake.newest = 5;
    GuiAvatarSelection* screen = LoadSelection();
    screen->Show();

    fake.answer = IDNO;
    screen->OnDelete();
    // The refused question must still have been asked, and user 5 must remain, or the second
    // OnDelete would have nothing to delete.
    EXPECT_EQ(fake.questions, std::vector<std::wstring>{Squeezed(L"Delete the player?")});
    EXPECT_TRUE(fake.deleted.empty());

    fake.answer = IDYES;
    screen->OnDelete();
    EXPECT_EQ(fake.deleted, std::vector<std::uint32_t>{5});
    // The delete hook does not touch the avatar, so this holds only if the screen also destroyed
    // it.
    EXPECT_FALSE(fake.avatar);
    EXPECT_EQ(screen->GetSelectedName(), L"");
    EXPECT_FALSE(screen->GetDeleteButton()->enabled);
    EXPECT_FALSE(screen->GetContinueButton()->enabled);
    // The hook erased user 5 from the map, so the rows have to be rebuilt or reduced to match what
    // is left.
    EXPECT_EQ(RowNames(screen), std::vector<std::wstring>{L"2"});
    // Without an avatar "continue" goes nowhere.
    screen->OnContinue();
    EXPECT_TRUE(fake.requests.empty());

    // A click selects again.
    screen->OnAvatarClicked(Row(screen, L"2"));
    EXPECT_EQ(screen->GetSelectedName(), L"2");
    EXPECT_TRUE(screen->GetDeleteButton()->enabled);
}

TEST_F(AvatarScreensTest, WithoutUsersTheListIsHiddenAndTheDefaultUserLoaded)
{
    GuiAvatarSelection* screen = LoadSelection();
    screen->Show();
    EXPECT_TRUE(RowNames(screen).empty());
    EXPECT_FALSE(screen->GetList()->visible);
    EXPECT_FALSE(screen->GetDeleteButton()->visible);
    // The user map is empty, but scanUserFiles still reports 1, and that id is loaded without any
    // row to select.
    EXPECT_EQ(fake.loaded, std::vector<std::uint32_t>{1});

    screen->OnBack();
    EXPECT_EQ(fake.requests.back().first, "mainmenu");
    EXPECT_FALSE(fake.avatar);
}

TEST_F(AvatarScreensTest, TheBundledTextsHoldEveryMessageTheScreensAsk)
{
    // The variable names the folder that the relative path starts from; if it is unset, the
    // working directory is used. The data folder is looked for three levels above it.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    std::ifstream in(std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "text" /
                         "en.txt.utf8",
                     std::ios::binary);
    ASSERT_TRUE(in);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration. The file is opened as binary, so the bytes arrive without line-end translation.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bundled UTF-8 text is written as UTF-16 over the small table from SetUp, so the language
    // has to be set again before the labels can be looked up.
    temp.WriteUtf16("text/en.txt", ToWide(bytes));
    LanguageImpl* language = LANGUAGE();
    ASSERT_TRUE(language->SetLanguage(L"en", {temp.ProgramPath() + L"\\text"}, false));
    const struct
    {
        const wchar_t* folder;
        const wchar_t* label;
    } labels[] = {
        {L"avatarcreate", L"labelnoname"},
        {L"avatarcreate", L"textnoname"},
        {L"avatarcreate", L"labelinvalidname"},
        {L"avatarcreate", L"textinvalidname"},
        {L"avatarcreate", L"labelnamealreadyused"},
        {L"avatarcreate", L"textnamealreadyused"},
        {L"avatarselection", L"captiondelete"},
        {L"avatarselection", L"textdelete"},
        {L"avatarselection", L"avatar"},
    };
    for (const auto& entry : labels)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(entry.folder) + L"/" + entry.label));
        // HasText is given just the label, so the folder has to be selected first; the same label
        // in another folder should not count.
        language->SelectFolder(entry.folder);
        EXPECT_TRUE(language->HasText(entry.label));
    }
}

TEST_F(AvatarScreensTest, TheBundledLayoutsHoldEveryPartTheScreensLookUp)
{
    for (const char* layer : {"avatarcreate", "avatarselection", "credits", "instructionpanel"})
    {
        WriteTable(std::string("menu/") + layer + ".txt", BundledMenuTable(layer));
    }
    // Cleared so that the final count covers just the four Init calls below.
    console.clear();
    EXPECT_TRUE(GUIAVATARCREATE()->Init(false));
    EXPECT_TRUE(GUIAVATARSELECTION()->Init(false));
    EXPECT_TRUE(GUICREDITS()->Init(false));
    EXPECT_TRUE(GUIINSTRUCTIONPANEL()->Init(false));
    // Init returning true is not the whole check: a part that a layout lacks is also looked for as
    // a "could not get" line on the console.
    EXPECT_EQ(ConsoleLinesWith(L"could not get"), 0u);
}
} // namespace
