// The in-game options over the bundled layout and texts, their questions answered by a script in
// the modal loops: the game's and the editor's buttons, the exit question with saves that work,
// fail or are cancelled, starting over, publishing, and loading a location in the editor.
#include "game/screens/GuiIngameOptions.h"
#include "ModalScript.h"
#include "ScreenTest.h"
#include "base/data/DataImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/manager/LoadSave.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiFrontend.h"
#include "game/screens/ScreensHooks.h"

#include <array>
#include <cwchar>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Drives the in-game options with scripted surroundings: a test fills this struct and the
// fixture's queues, calls a button handler directly and reads back what the screen requested. The
// hooks installed by the fixture capture nothing, so they reach the test's own instance through a
// global pointer. Questions and the load dialog run in modal loops, and each turn of such a loop
// calls the fixture's pump, which takes the next scripted answer. Saves come from a queue in the
// same way. Answers and saves must therefore be queued before the handler is called, because it
// returns only after its loops have ended.
struct OptionsWorld
{
    // The three lists grow together, one entry for each location request, so equal indexes belong
    // to the same request.
    std::vector<std::string> states;
    std::vector<std::wstring> locations;
    std::vector<std::wstring> targets;
    // One text for each start of a mission or map, with the arguments written into it, so a single
    // comparison checks the call and what it was given.
    std::vector<std::wstring> started;
    std::vector<std::wstring> published;
    // Returned by both start hooks. The cases use 0 for a start that worked and 2 for one that
    // failed.
    int startResult = 0;
    bool mission = false;
    bool map = false;
    // An empty name makes its hook answer false, which stands for no running level. The save
    // folder below works the same way.
    std::wstring level;
    std::wstring editorFolder;
    std::wstring saveFolder;
    bool contentBackEnd = false;
};

// Points at the running test's world from SetUp to TearDown. The hooks dereference it without a
// check, so it must be set before one of them can run.
OptionsWorld* g_options = nullptr;

// The test application with a save the test scripts.
class SavingApplication : public TestApplication
{
public:
    // Without a script the result is an empty name, which is also how the tests express a failed
    // or cancelled save.
    std::wstring SaveGame(bool askForName) override { return saveGame ? saveGame(askForName) : std::wstring(); }

    std::function<std::wstring(bool askForName)> saveGame;
};

class GuiIngameOptionsTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The base class's application is destroyed before its replacement is constructed, so the
        // two never exist side by side.
        application.reset();
        auto saving = std::make_unique<SavingApplication>();
        // Captures the fixture, so the function must not be called after the fixture is gone.
        saving->saveGame = [this](bool askForName)
        {
            // Recorded before the queue is looked at, so that a save that fails is counted too.
            saveAsks.push_back(askForName);
            // An empty queue and a queued empty string give the caller the same result: no save
            // was made.
            if (saves.empty())
            {
                return std::wstring();
            }
            std::wstring name = saves.front();
            saves.pop_front();
            return name;
        };
        application = std::move(saving);
        g_options = &world;
        LoadBundledEnglish();
        WriteBundledLayout("ingameoptions");
        WriteBundledLayout("messagebox");
        ScreensHooks hooks;
        // Records the request without changing the state, and answers true so that the caller sees
        // it accepted.
        hooks.requestLocationState =
            [](const std::wstring& location, const std::wstring& target, const std::string& state)
        {
            g_options->states.push_back(state);
            g_options->locations.push_back(location);
            g_options->targets.push_back(target);
            return true;
        };
        hooks.getCurrentLevelName = [](std::wstring& out)
        {
            out = g_options->level;
            return !out.empty();
        };
        hooks.isMissionLevel = [] { return g_options->mission; };
        hooks.isMapLevel = [] { return g_options->map; };
        hooks.startMission = [](const std::wstring& name, const LevelSettingsRecord& record)
        {
            // The settings record shows up as a suffix: savanna.loc started with disposal switched
            // off becomes "mission savanna.loc no disposal".
            g_options->started.push_back(L"mission " + name + (record.disposalEnabled ? L"" : L" no disposal"));
            return g_options->startResult;
        };
        hooks.startMap = [](const std::wstring& name, const std::wstring& folder, std::int32_t kind,
                            const LevelSettingsRecord& record)
        {
            // Bars separate name, folder and kind, so an empty folder stays visible: lake.loc with
            // no folder and kind 0 becomes "map lake.loc||0 no disposal".
            g_options->started.push_back(L"map " + name + L"|" + folder + L"|" + std::to_wstring(kind) +
                                         (record.disposalEnabled ? L"" : L" no disposal"));
            return g_options->startResult;
        };
        // The running level's settings have disposal switched off. A start that passes this record
        // on gets the " no disposal" suffix, which proves where its settings came from.
        hooks.getCurrentLevelSettings = []
        {
            LevelSettingsRecord record;
            record.disposalEnabled = false;
            return record;
        };
        hooks.getLevelEditorFolder = [] { return g_options->editorFolder; };
        hooks.publishLevelFolder = [](const std::wstring& folder) { g_options->published.push_back(folder); };
        hooks.hasContentBackEnd = [] { return g_options->contentBackEnd; };
        hooks.getUserSaveFolder = [](std::wstring& out)
        {
            out = g_options->saveFolder;
            return !out.empty();
        };
        ScreensHooks::Install(hooks);
        // Each turn of a modal loop: a question is answered by the next answer (by its button's
        // kind; 11 closes the box), the load dialog by Return; anything else still on screen (the
        // options themselves) is hidden, so a Show returns.
        pump = [this]
        {
            // Both branches return straight after acting, because a button or a key may change
            // foregroundList and the range loop could not go on over a changed list.
            for (gui::Component* front : Gui()->foregroundList)
            {
                if (auto* box = dynamic_cast<gui::GuiMessageBox*>(front))
                {
                    // Noted before the answer is given, so boxes that are merely closed count as
                    // well. A box without a text still adds an empty entry, which keeps the count
                    // right.
                    questions.push_back(box->text ? box->text->GetText() : std::wstring());
                    // A question beyond the end of the script still gets an answer, so an
                    // unexpected extra question shows up in the count instead of leaving the loop
                    // waiting.
                    const int answer = answers.empty() ? gui::kMessageBoxNoButton : answers.front();
                    if (!answers.empty())
                    {
                        answers.pop_front();
                    }
                    // Answers are written as button kinds, while the box is operated by position.
                    // The array asked translates between them and must match the question the
                    // handler puts.
                    if (answer == asked[0])
                    {
                        box->OnButton1();
                    }
                    else if (answer == asked[1])
                    {
                        box->OnButton2();
                    }
                    else if (answer == asked[2])
                    {
                        box->OnButton3();
                    }
                    else
                    {
                        box->Hide();
                    }
                    return true;
                }
                // Compared by address as a Component, since the load dialog is one known window
                // and not a type to search for.
                if (front == static_cast<gui::Component*>(Gui()->loadSaveWindow))
                {
                    // Return accepts what the dialog has chosen, which the tests steer through the
                    // front end's saveName before they call OnLoad.
                    PressKey(13);
                    ReleaseKey(13);
                    return true;
                }
            }
            // Relies on Hide taking the component out of the list. The front is read again on each
            // pass for that reason.
            while (!Gui()->foregroundList.empty())
            {
                Gui()->foregroundList.front()->Hide();
            }
            return true;
        };
        // The callback gets the address of the pump member and not a copy, so it has to be dropped
        // while the fixture still exists.
        Gui()->processMessages.reset(NewCallback<ScriptedLoop>(&pump));
        options = GUIINGAMEOPTIONS();
        // A fatal failure here makes the test framework skip the test body but still run TearDown,
        // so the clean-up must cope with a half-finished set-up.
        ASSERT_TRUE(options->Init(false));
    }
    // The message callback goes first because it points into the fixture. The screens are deleted
    // while hooks and world are still in place, and the global pointer is cleared only once the
    // hooks are reset.
    void TearDown() override
    {
        Gui()->processMessages.reset();
        DeleteSingleton<GuiIngameOptions>();
        DeleteSingleton<GuiFrontend>();
        DeleteSingleton<QuestSystem>();
        ScreensHooks::Reset();
        g_options = nullptr;
        ScreenTest::TearDown();
    }

    // The request is followed by an update so that the new state is in force on return. The
    // qualified call runs the state machine's own Update, not an override in the application
    // class.
    void EnterState(const char* state)
    {
        application->RequestState(state, true);
        application->StringStateMachine::Update();
    }

    // The options shown and left up (the pump hides them to end their loop).
    void ShowOptions()
    {
        options->Show();
        // Show has returned with the screen hidden by the pump, so the flags are put back by hand.
        // A handler that hides the options changes them again, and IsShown then tells whether it
        // did.
        options->showing = options->hiding = options->hidden = false;
        options->shown = options->visible = true;
    }

    // A missing control counts as not visible, so a null pointer fails an expectation of true and
    // meets an expectation of false.
    static bool Visible(const gui::Component* component) { return component && component->visible; }

    GuiIngameOptions* options = nullptr;
    OptionsWorld world;
    std::deque<std::wstring> saves;
    // The askForName argument of each save, in call order.
    std::vector<bool> saveAsks;
    std::deque<int> answers;
    // The three button kinds of the question being answered.
    std::array<int, 3> asked{gui::kMessageBoxCustom1, gui::kMessageBoxCustom2, gui::kMessageBoxCustom3};
    std::vector<std::wstring> questions;
    std::function<bool()> pump;
};
} // namespace

// The state and the content back end decide which buttons appear, so each case sets both before
// Show and reads the flags afterwards. The pump has hidden the screen by then, but the children
// keep the visibility that Show gave them.
TEST_F(GuiIngameOptionsTest, TheGameAndTheEditorShowTheirOwnButtons)
{
    // The first item of a button is its label, so this checks the text the player reads.
    EXPECT_EQ(options->GetButton(L"savelevel")->items[0]->GetText(), L"Save the location");
    EXPECT_EQ(options->GetButton(L"loadlevel")->items[0]->GetText(), L"Load a location");
    // The editor appears twice because there the publish button must stay visible and change only
    // between enabled and disabled. In the game it is hidden whatever its enabled flag says.
    const struct
    {
        const char* state;
        bool contentBackEnd;
        bool publishEnabled;
    } cases[] = {{"ingame", true, true}, {"editor", false, false}, {"editor", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + (c.contentBackEnd ? " with" : " without") + " the content back end");
        EnterState(c.state);
        world.contentBackEnd = c.contentBackEnd;
        options->Show();
        const bool editor = std::string(c.state) == "editor";
        for (const wchar_t* name : {L"save", L"load", L"restartlevel"})
        {
            EXPECT_EQ(Visible(options->GetButton(name)), !editor);
        }
        for (const wchar_t* name : {L"savelevel", L"loadlevel", L"publishlevel"})
        {
            EXPECT_EQ(Visible(options->GetButton(name)), editor);
        }
        EXPECT_EQ(Visible(options->GetEditorSign()), editor);
        for (const wchar_t* name : {L"continue", L"settings", L"exitgame"})
        {
            EXPECT_TRUE(Visible(options->GetButton(name)));
        }
        EXPECT_EQ(options->GetButton(L"publishlevel")->enabled, c.publishEnabled);
    }
}

// Choosing to save leads to SaveGame. An empty result brings the question back, while a name
// leaves for the main menu.
TEST_F(GuiIngameOptionsTest, ExitLeavesForTheMainMenuOnlyWithTheParkSavedOrOnExit)
{
    EnterState("ingame");
    // The case "failed save, then saved" reads: the first answer saves and gets an empty name, the
    // question returns, the second answer saves and gets park.sav. That makes two questions, two
    // saves and one exit.
    const struct
    {
        const char* name;
        std::vector<int> answers;
        std::vector<std::wstring> saves;
        std::size_t questions;
        std::size_t saveCalls;
        bool leaves;
    } cases[] = {
        {"exit", {gui::kMessageBoxCustom2}, {}, 1, 0, true},
        {"cancel", {gui::kMessageBoxCustom3}, {}, 1, 0, false},
        {"box closed", {gui::kMessageBoxNoButton}, {}, 1, 0, false},
        {"save & exit", {gui::kMessageBoxCustom1}, {L"park.sav"}, 1, 1, true},
        {"cancelled save, then cancel", {gui::kMessageBoxCustom1, gui::kMessageBoxCustom3}, {L""}, 2, 1, false},
        {"failed save, then saved", {gui::kMessageBoxCustom1, gui::kMessageBoxCustom1}, {L"", L"park.sav"}, 2, 2, true},
        {"failed save, then exit", {gui::kMessageBoxCustom1, gui::kMessageBoxCustom2}, {L""}, 2, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShowOptions();
        // Assigning replaces what an earlier case left over, so a surplus answer or save can't
        // leak into this one.
        answers.assign(c.answers.begin(), c.answers.end());
        saves.assign(c.saves.begin(), c.saves.end());
        questions.clear();
        saveAsks.clear();
        world.states.clear();
        world.locations.clear();
        options->OnExit();
        EXPECT_EQ(questions.size(), c.questions);
        // Checks the number of saves and their argument at once: with saveCalls 2 the expected
        // list is {false, false}.
        EXPECT_EQ(saveAsks, std::vector<bool>(c.saveCalls, false)) << "saved under the known name";
        EXPECT_EQ(world.states, c.leaves ? std::vector<std::string>{"mainmenu"} : std::vector<std::string>{});
        EXPECT_EQ(options->IsShown(), !c.leaves) << "the options stay for the player who stays";
        if (c.leaves)
        {
            // The main menu is no location, so the request carries an empty one.
            EXPECT_EQ(world.locations, std::vector<std::wstring>{L""});
        }
    }
}

// Only Yes goes on to a start. The level name must be known and the level must be a mission or a
// map, and the options hide only when the start reports 0.
TEST_F(GuiIngameOptionsTest, StartingOverAsksFirstAndStartsTheRunningLevelWithItsSettings)
{
    EnterState("ingame");
    // Yes is the first button and No the third. The middle entry is kMessageBoxNoButton, so here
    // that answer reaches OnButton2 and not Hide.
    asked = {gui::kMessageBoxYes, gui::kMessageBoxNoButton, gui::kMessageBoxNo};
    // With "start fails" the start is recorded but returns 2, so the options stay and a line is
    // logged. With "no level" the empty name stops everything, although the level counts as a
    // mission.
    const struct
    {
        const char* name;
        int answer;
        std::wstring level;
        bool mission;
        bool map;
        int result;
        std::vector<std::wstring> started;
        bool hides;
        bool logged;
    } cases[] = {
        {"No", gui::kMessageBoxNo, L"savanna.loc", true, false, 0, {}, false, false},
        {"box closed", gui::kMessageBoxNoButton, L"savanna.loc", true, false, 0, {}, false, false},
        {"mission",
         gui::kMessageBoxYes,
         L"savanna.loc",
         true,
         false,
         0,
         {L"mission savanna.loc no disposal"},
         true,
         false},
        {"free map", gui::kMessageBoxYes, L"lake.loc", false, true, 0, {L"map lake.loc||0 no disposal"}, true, false},
        {"start fails",
         gui::kMessageBoxYes,
         L"lake.loc",
         false,
         true,
         2,
         {L"map lake.loc||0 no disposal"},
         false,
         true},
        {"neither", gui::kMessageBoxYes, L"mine.loc", false, false, 0, {}, false, true},
        {"no level", gui::kMessageBoxYes, L"", true, false, 0, {}, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShowOptions();
        answers = {c.answer};
        world.level = c.level;
        world.mission = c.mission;
        world.map = c.map;
        world.startResult = c.result;
        world.started.clear();
        // Logged lines pile up over the cases, so each case counts only what it adds itself.
        const std::size_t loggedBefore = DebugLinesWith(GuiIngameOptions::kRestartFailed);
        options->OnRestartLevel();
        EXPECT_EQ(world.started, c.started);
        EXPECT_EQ(options->IsShown(), !c.hides);
        EXPECT_EQ(DebugLinesWith(GuiIngameOptions::kRestartFailed) - loggedBefore, c.logged ? 1u : 0u);
        EXPECT_TRUE(world.states.empty()) << "the level start asks for the state itself";
    }
}

// In the editor OnSave asks for a name, while OnPublish saves without asking and then hands on a
// folder.
TEST_F(GuiIngameOptionsTest, SavingHidesOnlyASavedGameAndPublishingFollowsTheSave)
{
    EnterState("editor");
    ShowOptions();
    // Nothing is queued yet, so this save fails and the options must stay up.
    options->OnSave();
    EXPECT_EQ(saveAsks, std::vector<bool>{true}) << "the save asks for a name";
    EXPECT_TRUE(options->IsShown());
    saves = {L"zoo"};
    options->OnSave();
    EXPECT_FALSE(options->IsShown());

    world.editorFolder = L"Z:\\user\\leveleditor\\level";
    // The published folder is the saved path without its file name: "...\Lion Park\Lion Park.loc"
    // gives "...\Lion Park". An empty save result or an empty editor folder publishes nothing.
    const struct
    {
        const char* name;
        std::wstring saved;
        std::wstring editorFolder;
        std::vector<std::wstring> published;
    } cases[] = {
        {"saved",
         L"Z:\\user\\leveleditor\\level\\Lion Park\\Lion Park.loc",
         L"Z:\\user\\leveleditor\\level",
         {L"Z:\\user\\leveleditor\\level\\Lion Park"}},
        {"not saved", L"", L"Z:\\user\\leveleditor\\level", {}},
        {"no editor folder", L"Z:\\x\\Lion Park.loc", L"", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShowOptions();
        saves = {c.saved};
        saveAsks.clear();
        world.editorFolder = c.editorFolder;
        world.published.clear();
        options->OnPublish();
        EXPECT_EQ(saveAsks, std::vector<bool>{false});
        EXPECT_EQ(world.published, c.published);
        EXPECT_TRUE(options->IsShown()) << "publishing keeps the options open";
    }
}

// The dialog offers folders, but the request needs a file, so a folder without a location file
// must lead to no request and leave the options open.
TEST_F(GuiIngameOptionsTest, TheEditorLoadsTheLocationFileInTheChosenFolder)
{
    WriteBundledLayout("loadsavemenu");
    temp.Write("user/leveleditor/level/lakeside/lakeside.loc", "location");
    temp.Write("user/leveleditor/level/empty/notes.txt", "no location");
    world.editorFolder = ProgramPathOf("user/leveleditor/level");
    EnterState("editor");
    // "LakeSide" finds the folder lakeside, so the remembered name is matched without regard to
    // case, and the request uses the spelling on disk. The folder name also becomes the target.
    const struct
    {
        const wchar_t* remembered;
        std::vector<std::string> states;
        std::vector<std::wstring> locations;
        std::vector<std::wstring> targets;
    } cases[] = {
        {L"LakeSide",
         {"editor"},
         {ProgramPathOf("user/leveleditor/level/lakeside") + L"\\lakeside.loc"},
         {L"lakeside"}},
        {L"empty", {}, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.remembered, c.remembered + std::wcslen(c.remembered)));
        // Set before OnLoad, because the pump only presses Return and picks nothing itself.
        GUIFRONTEND()->saveName = c.remembered;
        world.states.clear();
        world.locations.clear();
        world.targets.clear();
        ShowOptions();
        options->OnLoad();
        EXPECT_EQ(world.states, c.states);
        EXPECT_EQ(world.locations, c.locations);
        EXPECT_EQ(world.targets, c.targets);
        EXPECT_EQ(options->IsShown(), c.states.empty());
    }
}

// In the game the chosen entry is a file, so the location is the save folder plus harbour.sav.
TEST_F(GuiIngameOptionsTest, TheGameLoadsASavedGameOfTheUsersSaveFolder)
{
    WriteBundledLayout("loadsavemenu");
    temp.Write("user/save/harbour.sav", "saved game");
    world.saveFolder = ProgramPathOf("user/save");
    EnterState("ingame");
    GUIFRONTEND()->saveName = L"harbour.sav";
    ShowOptions();
    options->OnLoad();
    EXPECT_EQ(world.states, std::vector<std::string>{"ingame"});
    EXPECT_EQ(world.locations, std::vector<std::wstring>{ProgramPathOf("user/save") + L"\\harbour.sav"});
    EXPECT_EQ(world.targets, std::vector<std::wstring>{L""}) << "a game has no arrival target";
    EXPECT_FALSE(options->IsShown());
    // The remembered name is still there after loading, ready for the next dialog.
    EXPECT_EQ(GUIFRONTEND()->saveName, L"harbour.sav");
}

TEST_F(GuiIngameOptionsTest, TheLabelsAreDrawnInTheLayersLightTextColour)
{
    // The panel is dark green: its controller file gives every text a light colour, which the
    // buttons' labels keep once the buttons take them.
    temp.Write("init/datatypes.ini", BundledDataFile("init/datatypes.ini"));
    temp.Write("init/menucontrollers/ingameoptions.ini", BundledDataFile("init/menucontrollers/ingameoptions.ini"));
    DataImpl* store = DATA();
    store->SetProgramFolder(temp.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    ASSERT_TRUE(store->Init());
    // The options from SetUp were initialised before the controller file was in place, so they are
    // deleted and built again. The old pointer is dead after this and must be replaced.
    DeleteSingleton<GuiIngameOptions>();
    options = GUIINGAMEOPTIONS();
    ASSERT_TRUE(options->Init(false));
    ShowOptions();
    std::vector<const gui::Component*> labels;
    for (const wchar_t* name : {L"save", L"load", L"restartlevel", L"settings", L"continue", L"exitgame"})
    {
        const gui::Button* button = options->GetButton(name);
        ASSERT_NE(button, nullptr);
        labels.push_back(button->items[0]);
    }
    labels.push_back(options->FindChild(L"caption", gui::GuiTypeText, false, false));
    for (const gui::Component* label : labels)
    {
        ASSERT_NE(label, nullptr);
        // Copying character by character is enough for these names, which serve only as a trace in
        // failure messages.
        SCOPED_TRACE(std::string(label->name.begin(), label->name.end()));
        EXPECT_EQ(label->typeId, gui::GuiTypeText);
        // A lower bound for each channel checks that the text is light without fixing the exact
        // colour.
        EXPECT_GT(label->effectiveColor.r, 0.8f);
        EXPECT_GT(label->effectiveColor.g, 0.8f);
        EXPECT_GT(label->effectiveColor.b, 0.8f);
    }
    // The store filled here is deleted as well, so that its settings don't reach a later test.
    DeleteSingleton<GuiIngameOptions>();
    DeleteSingleton<DataImpl>();
}
