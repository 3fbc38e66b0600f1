// The game actions every player has: Escape by state with its yes/no questions, the pause key,
// the GUI and indications switches, screenshots, undo and redo, the performance warning, the
// editor's nudging and the content system's result box.
#include "MinimalApplication.h"
#include "NoticeScreenSupport.h"
#include "QuestFixture.h"
#include "ScopedEnv.h"
#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/GraphicConfig.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/manager/LoadBar.h"
#include "base/time/AITime.h"
#include "game/build/BuildSystemImpl.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/screens/DialogSystem.h"
#include "game/screens/GuiFrontend.h"
#include "game/services/ScreenshotHandler.h"
#include "game/services/UGCSystem.h"
#include "game/shell/TestImpl.h"
#include "platform/steam/SteamApi.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Calls the action handlers directly, mostly without the event system, and checks the state they
// leave in the application, the GUI, the clock and the other shared systems. Message boxes are
// diverted to a function that records caption and text and gives a preset answer, so a test sets
// the answer, calls the handler and then reads the record. GameActions installs that function and
// a small text table, and PublishLevel adds a level folder on disk and the content service. The
// shared systems outlive a single test, so several tests put back what they changed.
struct AskedBox
{
    std::wstring caption;
    std::wstring text;
};
// Global because the box presenter is a plain function and cannot capture the fixture. SetUp
// empties it, and tests with several cases empty it again before each one.
std::vector<AskedBox> g_askedBoxes;
// No is the default, so a question that a test did not expect is not agreed to.
int g_boxAnswer = IDNO;

// The text arrives before the caption but is stored after it. The button flags are ignored, so a
// plain notice gets the same answer as a question.
int AnswerGameActionBox(HWND, const std::wstring& text, const std::wstring& caption, UINT)
{
    g_askedBoxes.push_back({caption, text});
    return g_boxAnswer;
}

// The modifier keeps its default; the undo and redo test sets 17 itself.
EventData KeyEvent(std::int32_t key)
{
    EventData event;
    event.type = evtKeyPress;
    event.key = key;
    return event;
}

// The application with the count of consecutive slow frames the frame step keeps.
class SlowFramesApplication : public MinimalApplication
{
public:
    // Sets the counter directly, so the warning can be tested at an exact number of slow frames
    // without running any.
    void SetSlowFrames(std::uint32_t frames) { m_clampedFrames = frames; }
    // OnUpdate nudges the focused object while this is true.
    bool IsEditorDialogOpen() override { return editorDialogOpen; }
    std::wstring SaveGame(bool quiet) override
    {
        // Nothing is written. The length of the list tells how often a save was asked for, and its
        // values whether it was to be quiet.
        saves.push_back(quiet);
        return {};
    }
    bool editorDialogOpen = false;
    std::vector<bool> saves;
};

// An editor dialog that counts its per-tick updates.
class CountingDialog : public EditorDialog
{
public:
    explicit CountingDialog(int& updates) : m_updates(updates) {}
    void Update() override { ++m_updates; }

private:
    // A reference to a counter in the test, because the dialog itself is handed over to the dialog
    // system. The counter has to live until the dialog is closed.
    int& m_updates;
};

class GameActions : public QuestFixture
{
protected:
    void SetUp() override
    {
        QuestFixture::SetUp();
        g_askedBoxes.clear();
        g_boxAnswer = IDNO;
        win32::SetMessageBoxPresenter(&AnswerGameActionBox);
        // Tab-separated columns: the label, its folder and the text; the later columns may be left
        // off. The questions asked by Escape have no text here, so their boxes show the bare label
        // as caption.
        folder.WriteUtf16("text/en.txt", L"label\tfolder\ttextual\ttextualplural\thint\taudio\n"
                                         L"info\tglobal\tInformation\n"
                                         L"warning\terror\tWarning\n"
                                         L"acceptagreements\tugcsystem\tAccept the agreement first.\n"
                                         L"notloggedin\tugcsystem\tNot logged in.\n"
                                         L"notallowed\tugcsystem\tNot allowed.\n"
                                         L"timeout\tugcsystem\tTimed out.\n"
                                         L"emptyfolder\tugcsystem\tThe folder is empty.\n"
                                         L"limitexceeded\tugcsystem\tToo large.\n"
                                         L"error\tugcsystem\tSomething went wrong.\n"
                                         L"targetexists\tugcsystem\tTwo files would get one name.\n");
        ASSERT_TRUE(LANGUAGE()->SetLanguage(L"en", {folder.ProgramPath() + L"\\text"}, false));
    }
    void TearDown() override
    {
        // From here on a box no longer reaches the recorder.
        win32::SetMessageBoxPresenter(nullptr);
        QuestFixture::TearDown();
    }

    // The qualified call runs the state machine's own Update and no override of it, so the state
    // changes without a whole application frame. A failed ASSERT leaves just this helper; the
    // calling test carries on.
    void EnterState(const std::string& name)
    {
        application.RequestState(name, true);
        application.StringStateMachine::Update();
        ASSERT_EQ(application.GetCurrentStateName(), name);
    }

    SlowFramesApplication application;
    TestImpl actions;
};
} // namespace

TEST_F(GameActions, EscapeByState)
{
    struct Case
    {
        const char* state;
        int answer;
        // The label of the question (the system box stands in before the GUI), empty for none.
        const wchar_t* caption;
        const char* requested; // the state asked for afterwards
    };
    // Outdoor and camp lead to the main menu, a room leads to the airport. The last two rows are
    // set to Yes to show that even then nothing is asked or requested.
    const Case cases[] = {
        {"outdoor", IDYES, L"captiontomainmenu", "mainmenu"},
        {"camp", IDNO, L"captiontomainmenu", "camp"},
        {"room", IDYES, L"captiontoairport", "airport"},
        {"room", IDNO, L"captiontoairport", "room"},
        {"locationservice", IDNO, L"captionexitgame", "locationservice"},
        {"mainmenu", IDYES, L"", "mainmenu"},
        {"airport", IDYES, L"", "airport"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.state) + (c.answer == IDYES ? " yes" : " no"));
        // The Yes of an earlier case leaves a request that was not carried out, so each case
        // enters its own state afresh.
        EnterState(c.state);
        g_askedBoxes.clear();
        g_boxAnswer = c.answer;
        // False lets the key go on to later listeners, whether or not a question was asked.
        EXPECT_FALSE(actions.Escape(KeyEvent(27)));
        if (*c.caption)
        {
            ASSERT_EQ(g_askedBoxes.size(), 1u);
            EXPECT_EQ(g_askedBoxes[0].caption, c.caption);
        }
        else
        {
            EXPECT_TRUE(g_askedBoxes.empty());
        }
        // The state machine is not updated after the key, so a Yes shows up as a pending request.
        // In a room, Yes gives airport; No leaves the request empty and the current state, room,
        // is compared instead.
        const std::string requested = application.GetRequestedStateName();
        EXPECT_EQ(requested.empty() ? application.GetCurrentStateName() : requested, c.requested);
    }
}

TEST_F(GameActions, EscapeWithTheGuiHiddenOnlyShowsIt)
{
    // With the GUI visible this state would ask about the main menu, as the cases above show. Here
    // the key is used up by showing the GUI.
    EnterState("outdoor");
    gui::GUIMANAGER()->guiEnabled = false;
    EXPECT_FALSE(actions.Escape(KeyEvent(27)));
    EXPECT_TRUE(gui::GUIMANAGER()->guiEnabled);
    EXPECT_TRUE(g_askedBoxes.empty());
}

TEST_F(GameActions, EnableGuiTabTogglesOthersShowNothingInTheMainMenu)
{
    EnterState("ingame");
    gui::Manager* manager = gui::GUIMANAGER();
    manager->guiEnabled = true;
    EXPECT_TRUE(actions.EnableGui(KeyEvent(9)));
    EXPECT_FALSE(manager->guiEnabled);
    EXPECT_TRUE(actions.EnableGui(KeyEvent(9)));
    EXPECT_TRUE(manager->guiEnabled);
    // Key 256 has no EnableGui row in the action table, but the handler treats it like Space and
    // Enter.
    for (std::int32_t key : {32, 13, 256})
    {
        manager->guiEnabled = false;
        EXPECT_TRUE(actions.EnableGui(KeyEvent(key)));
        EXPECT_TRUE(manager->guiEnabled) << key;
        EXPECT_TRUE(actions.EnableGui(KeyEvent(key)));
        EXPECT_TRUE(manager->guiEnabled) << "set, not toggled: " << key;
    }
    EnterState("mainmenu");
    // The GUI is on at this point, so a toggle would have switched it off. In the main menu even
    // Tab leaves it on.
    EXPECT_TRUE(actions.EnableGui(KeyEvent(9)));
    EXPECT_TRUE(manager->guiEnabled);
}

TEST_F(GameActions, PauseKeepsTheSpeedIgnoresOnlineModesAndWaitsForTheLoadBar)
{
    AITime* time = AITIME();
    // A speed other than 1, so that resuming at a fixed normal speed would not pass.
    time->m_Speed = 2;
    actions.TogglePause(KeyEvent(19));
    EXPECT_EQ(time->m_Speed, 0);
    actions.TogglePause(KeyEvent(19));
    EXPECT_EQ(time->m_Speed, 2) << "resumed at the speed it had";

    // 0x2 is client mode and 0x4 the other online mode. The game is running in both passes, so a
    // pause that got through would show as 0.
    for (std::uint32_t mode : {0x2u, 0x4u})
    {
        application.SetAppModeFlags(mode);
        actions.TogglePause(KeyEvent(19));
        EXPECT_EQ(time->m_Speed, 2) << mode;
    }
    // Back to local play, or the presses below would be ignored for the mode and not for the load
    // bar.
    application.SetAppModeFlags(0x1);

    actions.TogglePause(KeyEvent(19));
    gui::Manager* manager = gui::GUIMANAGER();
    manager->loadBar = new gui::LoadBar(manager);
    // The flag counts, not the existence of the bar: the last press resumes the game while the bar
    // still exists but is hidden.
    manager->loadBar->shown = true;
    actions.TogglePause(KeyEvent(19));
    EXPECT_EQ(time->m_Speed, 0) << "stays paused under the load bar";
    manager->loadBar->shown = false;
    actions.TogglePause(KeyEvent(19));
    EXPECT_EQ(time->m_Speed, 2);
}

TEST_F(GameActions, IndicationsToggleOnlyWhereAvailable)
{
    GraphicConfig* config = GRAPHICCONFIG();
    // Starts with the icons both available and switched on, whatever the shared configuration held
    // before.
    config->supportedFeatures |= GraphicFeatureBit::Icons;
    config->enabledFeatures |= GraphicFeatureBit::Icons;
    // Comparing with the remaining bits as well shows that the toggle touches the icon bit alone.
    const std::uint32_t others = config->enabledFeatures & ~GraphicFeatureBit::Icons;
    EXPECT_TRUE(actions.ToggleIndications(KeyEvent(9)));
    EXPECT_EQ(config->enabledFeatures, others);
    EXPECT_TRUE(actions.ToggleIndications(KeyEvent(9)));
    EXPECT_EQ(config->enabledFeatures, others | GraphicFeatureBit::Icons);
    // The icons stay enabled but are no longer supported. The handler still returns true, yet the
    // enabled bits keep their value.
    config->supportedFeatures &= ~GraphicFeatureBit::Icons;
    EXPECT_TRUE(actions.ToggleIndications(KeyEvent(9)));
    EXPECT_EQ(config->enabledFeatures, others | GraphicFeatureBit::Icons);
}

TEST_F(GameActions, PerformanceWarningAfterMoreThanTenSlowFrames)
{
    PrepareNoticeScreen();
    // Ten is the last count without a warning and eleven the first with one.
    for (const std::uint32_t frames : {0u, 10u})
    {
        application.SetSlowFrames(frames);
        EXPECT_FALSE(actions.DoPerformanceCheck(EventData{}));
        EXPECT_TRUE(TakeNoticeNames().empty()) << frames;
    }
    application.SetSlowFrames(11);
    EXPECT_FALSE(actions.DoPerformanceCheck(EventData{}));
    EXPECT_EQ(TakeNoticeNames(), std::vector<std::string>{"performancewarning"});
    ResetNoticeScreen();
}

TEST_F(GameActions, PerformanceWarningWaitsForOtherNoticesAndGoesWhenFramesRecover)
{
    PrepareNoticeScreen();
    GuiNotice* notice = GUINOTICE();
    application.SetSlowFrames(11);
    EXPECT_FALSE(actions.DoPerformanceCheck(EventData{}));
    ASSERT_TRUE(notice->IsShowing("performancewarning"));
    // The frames are still slow on this second call. The notice already on screen keeps it from
    // being requested twice.
    actions.DoPerformanceCheck(EventData{});
    EXPECT_EQ(notice->GetRequested().size(), 1u) << "not queued again while it shows";
    // The same limit works in both directions: at eleven the warning comes, at ten it is taken
    // back.
    application.SetSlowFrames(10);
    EXPECT_FALSE(actions.DoPerformanceCheck(EventData{}));
    EXPECT_FALSE(notice->IsShowing(std::string())) << "hidden once ten or fewer frames were slow";

    // Another notice on screen: no warning joins it, and recovering frames leave it alone.
    notice->Add(GuiNoticeEntry{"othernotice"});
    ASSERT_TRUE(notice->IsShowing("othernotice"));
    application.SetSlowFrames(11);
    actions.DoPerformanceCheck(EventData{});
    // Recovery hides the performance warning by name, so a notice of another name must survive it.
    application.SetSlowFrames(0);
    actions.DoPerformanceCheck(EventData{});
    EXPECT_EQ(TakeNoticeNames(), std::vector<std::string>{"othernotice"});
    ResetNoticeScreen();
}

TEST_F(GameActions, ScreenshotKeyRequestsAPictureThatTheTickSteps)
{
    ScreenshotHandler* shots = SCREENSHOTHANDLER();
    // The handler is shared, so a request left by something earlier has to be cleared for the
    // check below to mean anything.
    shots->requested = false;
    actions.TakeScreenShot(KeyEvent(112));
    EXPECT_TRUE(shots->requested);
    EXPECT_FALSE(shots->levelShot);
    EXPECT_EQ(shots->GetPreviewStepsLeft(), ScreenshotHandler::kPreviewSteps);
    // A single tick is enough to use up the preview steps.
    EXPECT_FALSE(actions.OnUpdate(EventData{}));
    EXPECT_EQ(shots->GetPreviewStepsLeft(), 0u) << "every tick steps the screenshot handler";
    // Withdraws the request, so no picture is left pending for whatever runs next.
    shots->requested = false;
}

TEST_F(GameActions, UndoAndRedoReplayTheLastStepAndLetTheKeyGoOn)
{
    CUndoSystemImpl* undo = UNDOSYSTEM();
    undo->Clear();
    GameObjectPtr placed;
    GAMEOBJECTMANAGER()->CreateObject(placed, L"bench", L"test", 41);
    // An object is recorded between the start and the end of a step, and the whole step is what
    // Undo takes back.
    ASSERT_TRUE(undo->BeginStep());
    ASSERT_TRUE(undo->RecordCreatedObject(placed, false, false));
    ASSERT_TRUE(undo->EndStep());
    // The test lets go of its own pointer. From here the object is looked up by its number, 41, in
    // the manager.
    placed = nullptr;

    EventData ctrlZ = KeyEvent(90);
    ctrlZ.modifier = 17;
    EXPECT_FALSE(actions.Undo(ctrlZ));
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(41)) << "the placed object is taken back";
    // The undone step is not lost but moves to the redo side; Redo moves it back, which the undo
    // count of 1 confirms.
    EXPECT_EQ(undo->GetRedoCount(), 1u);
    EventData ctrlY = KeyEvent(89);
    ctrlY.modifier = 17;
    EXPECT_FALSE(actions.Redo(ctrlY));
    EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(41)) << "and placed again";
    EXPECT_EQ(undo->GetUndoCount(), 1u);
    // Nothing left to redo: the key does nothing.
    EXPECT_FALSE(actions.Redo(ctrlY));
    EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(41));
    undo->Clear();
}

TEST_F(GameActions, TheBundledTextsHoldWhatTheActionsShow)
{
    // The variable gives the folder of the test sources, and the data folder is looked for three
    // levels above it. Without the variable the search starts at the working directory.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    const std::filesystem::path file =
        std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "text" / "en.txt.utf8";
    std::ifstream in(file, std::ios::binary);
    // Stops with the path in the message; otherwise an unreadable file would show up as a long
    // list of absent labels.
    ASSERT_TRUE(in) << file;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Replaces the small table from SetUp, so the language has to be loaded again below. Each byte
    // becomes one wide character and UTF-8 is not decoded; the checks look up ASCII labels and ask
    // whether a text is empty, not what it says.
    folder.WriteUtf16("text/en.txt", std::wstring(text.begin(), text.end()));
    LanguageImpl* language = LANGUAGE();
    ASSERT_TRUE(language->SetLanguage(L"en", {folder.ProgramPath() + L"\\text"}, false));

    const struct
    {
        const wchar_t* folder;
        const wchar_t* label;
    } labels[] = {
        {L"messagebox", L"captiontomainmenu"},
        {L"messagebox", L"texttomainmenu"},
        {L"messagebox", L"captiontoairport"},
        {L"messagebox", L"texttoairport"},
        {L"mainmenu", L"captionexitgame"},
        {L"mainmenu", L"textquit"},
        {L"global", L"loadgame"},
        {L"global", L"loadlocation"},
        {L"global", L"info"},
        {L"error", L"warning"},
        {L"texteditdialog", L"captionitemname"},
        {L"texteditdialog", L"textitemname"},
        {L"ugcsystem", L"acceptagreements"},
        {L"ugcsystem", L"notloggedin"},
        {L"ugcsystem", L"notallowed"},
        {L"ugcsystem", L"timeout"},
        {L"ugcsystem", L"emptyfolder"},
        {L"ugcsystem", L"limitexceeded"},
        {L"ugcsystem", L"error"},
        {L"ugcsystem", L"targetexists"},
        {L"message", L"performancewarning"},
    };
    for (const auto& entry : labels)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(entry.folder) + L"/" + entry.label));
        // The label lookups take no folder, so the folder has to be selected first. An unknown
        // folder ends the test, while an absent label is noted and the loop goes on.
        ASSERT_TRUE(language->SelectFolder(entry.folder));
        EXPECT_TRUE(language->HasText(entry.label));
        EXPECT_FALSE(language->GetText(entry.label).textual.empty());
    }
}

TEST_F(GameActions, OnlyTheAnimationDialogAnimatesEveryTick)
{
    // Counts for both dialogs below, so an update of the wrong one would show in the same number.
    int updates = 0;
    DialogSystem* dialogs = DIALOGSYSTEM();
    EXPECT_FALSE(actions.SetUserAnimation(EventData{}));
    ASSERT_TRUE(dialogs->OpenDialog(4, std::make_unique<CountingDialog>(updates)));
    actions.SetUserAnimation(EventData{});
    EXPECT_EQ(updates, 0) << "another slot's dialog";
    dialogs->CloseDialog(4);
    ASSERT_TRUE(dialogs->OpenDialog(DialogSystem::kAnimationDialogSlot, std::make_unique<CountingDialog>(updates)));
    EXPECT_FALSE(actions.SetUserAnimation(EventData{}));
    actions.SetUserAnimation(EventData{});
    // Two calls, two updates: the handler steps the dialog once per call.
    EXPECT_EQ(updates, 2);
    // The dialog refers to the local counter, so it must be closed before the test returns.
    dialogs->CloseDialog(DialogSystem::kAnimationDialogSlot);
}

TEST_F(GameActions, QuickSaveIsQuietAndBothQuickKeysStopThere)
{
    EnterState("ingame");
    EXPECT_TRUE(actions.SaveSav(KeyEvent(114)));
    // One entry means one save, and its value true means it was asked to be quiet.
    EXPECT_EQ(application.saves, std::vector<bool>{true});
    // Without developer mode F2 is the main menu's load dialog, even in the park; with nothing
    // picked the park stays.
    const std::string requested = application.GetRequestedStateName();
    EXPECT_TRUE(actions.LoadSav(KeyEvent(113)));
    // Compared with the name read just before, not with an empty one, so the check holds whatever
    // was requested earlier.
    EXPECT_EQ(application.GetRequestedStateName(), requested);
    EXPECT_EQ(application.GetCurrentStateName(), "ingame");
}

TEST_F(GameActions, ContentResultsShowTheirLabels)
{
    struct Case
    {
        std::int32_t code;
        const wchar_t* caption;
        const wchar_t* text;
    };
    // Code 1 alone is information; the rest are warnings. Code 7 is the general error, and the
    // values on either side of 1 to 7, together with -1 and the largest integer, fall back to the
    // same text.
    const Case cases[] = {
        {1, L"Information", L"Accept the agreement first."},
        {2, L"Warning", L"Not logged in."},
        {3, L"Warning", L"Not allowed."},
        {4, L"Warning", L"Timed out."},
        {5, L"Warning", L"The folder is empty."},
        {6, L"Warning", L"Too large."},
        {7, L"Warning", L"Something went wrong."},
        {0, L"Warning", L"Something went wrong."},
        {8, L"Warning", L"Something went wrong."},
        {-1, L"Warning", L"Something went wrong."},
        {0x7fffffff, L"Warning", L"Something went wrong."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        g_askedBoxes.clear();
        TestImpl::ShowUgcResult(c.code);
        ASSERT_EQ(g_askedBoxes.size(), 1u);
        EXPECT_EQ(g_askedBoxes[0].caption, c.caption);
        EXPECT_EQ(g_askedBoxes[0].text, c.text);
    }
}

namespace
{
// Adds a level on disk whose location, picture and quest files carry the folder's name, next to a
// notes file that does not. Publishing is expected to rename the first three and leave the name of
// the fourth.
class PublishLevel : public GameActions
{
protected:
    void SetUp() override
    {
        GameActions::SetUp();
        ASSERT_TRUE(SteamAPI_Init());
        folder.Write("levels/savanna/savanna.loc", "level");
        folder.Write("levels/savanna/savanna.png", "picture");
        folder.Write("levels/savanna/quests/savanna.qst", "quest");
        folder.Write("levels/savanna/notes.txt", "notes");
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the base fixture ends while the Steam API is still running.
        GameActions::TearDown();
        SteamAPI_Shutdown();
    }

    // Publishes the level folder under the name the player types (nullptr: cancelled).
    void Publish(const wchar_t* typed)
    {
        UGCSYSTEM()->Initialize();
        // Takes the place of the name dialog. False means the player cancelled, and the name is
        // then left as it was.
        actions.askItemName = [typed](std::wstring& name)
        {
            if (typed)
            {
                name = typed;
            }
            return typed != nullptr;
        };
        // Emptied after Initialize, so the record holds just the boxes raised by publishing.
        g_askedBoxes.clear();
        actions.PublishLevelFolder(win32::ToProgramPath((folder.Path() / "levels/savanna").string()));
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(folder.Path() / relative); }

    // A member, so it is set before SetUp starts the Steam API. The folder it refers to belongs to
    // the base class and is therefore already built.
    testsupport::ScopedEnv root{"MENAGERIE_CONTENT_ROOT", (folder.Path() / "content").string()};
};
} // namespace

TEST_F(PublishLevel, TheLevelsFilesAndFolderTakeTheItemsName)
{
    Publish(L"grassland");
    EXPECT_TRUE(g_askedBoxes.empty());
    // The quest file does not just change its name: it starts as quests/savanna.qst and ends as
    // grassland.qst directly in the level folder. The quests folder itself stays.
    for (const char* file : {"grassland.loc", "grassland.png", "grassland.qst", "notes.txt", "quests"})
    {
        EXPECT_TRUE(Exists(std::string("levels/grassland/") + file)) << file;
    }
    // The folder is renamed, not copied, so the old path must be gone.
    EXPECT_FALSE(Exists("levels/savanna"));
    EXPECT_FALSE(Exists("levels/grassland/quests/savanna.qst"));
    // The frontend's save name follows the rename; otherwise it would still point to savanna.loc.
    EXPECT_EQ(GUIFRONTEND()->saveName, L"grassland.loc");
    EXPECT_FALSE(steam::LastOverlayPage().empty()) << "the item's page opens";
}

TEST_F(PublishLevel, RefusedNamesAndClashesChangeNothing)
{
    struct Case
    {
        const char* what;
        const wchar_t* typed;
        const char* extraFile;
        const wchar_t* shown; // empty: no box
    };
    // Both kinds of separator are refused, as is an empty name. In the fifth case savanna.loc and
    // old/other.loc would both become grassland.loc; in the sixth savanna.png would become
    // grassland.png, which is already there.
    const Case cases[] = {
        {"cancelled", nullptr, nullptr, L""},
        {"a path", L"../elsewhere", nullptr, L"Something went wrong."},
        {"a separator", L"a\\b", nullptr, L"Something went wrong."},
        {"empty", L"", nullptr, L"Something went wrong."},
        {"two levels", L"grassland", "levels/savanna/old/other.loc", L"Two files would get one name."},
        {"a file of the name", L"grassland", "levels/savanna/grassland.png", L"Two files would get one name."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.extraFile)
        {
            folder.Write(c.extraFile, "other");
        }
        Publish(c.typed);
        if (*c.shown)
        {
            ASSERT_FALSE(g_askedBoxes.empty());
            EXPECT_EQ(g_askedBoxes.back().text, c.shown);
        }
        else
        {
            EXPECT_TRUE(g_askedBoxes.empty());
        }
        // The level must be untouched after each case. The next case depends on it too, since
        // SetUp writes the files just once.
        EXPECT_TRUE(Exists("levels/savanna/savanna.loc"));
        EXPECT_TRUE(Exists("levels/savanna/quests/savanna.qst"));
        EXPECT_FALSE(Exists("levels/grassland"));
        if (c.extraFile)
        {
            EXPECT_TRUE(Exists(c.extraFile));
            // Without this the extra file would cause a clash in the following case as well.
            std::filesystem::remove(folder.Path() / c.extraFile);
        }
    }
}

TEST_F(PublishLevel, ContentServiceFaultsShowTheirLabels)
{
    struct Case
    {
        const char* fault;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"notloggedon", L"Not logged in."},
        {"timeout", L"Timed out."},
        {"notallowed", L"Not allowed."},
        {"limit", L"Too large."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fault);
        // Lives for one pass of the loop, so a fault does not carry over into the next case. It
        // has to be in place before Publish starts the content system.
        testsupport::ScopedEnv faults("MENAGERIE_STEAM_FAULTS", c.fault);
        // The folder's own name, so the level is still at the same path for the next case.
        Publish(L"savanna");
        ASSERT_FALSE(g_askedBoxes.empty());
        // The first box is the one that reports the fault; later ones are not looked at.
        EXPECT_EQ(g_askedBoxes.front().text, c.shown);
        EXPECT_EQ(g_askedBoxes.front().caption, L"Warning");
    }
}

TEST_F(GameActions, NumericPadNudgesTheFocusedObjectWhileAnEditorDialogIsOpen)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"piece", L"test", 5);
    // Inside the ground, away from its edges, so every move is allowed.
    object->EmplaceVariable<VariableMap::Vec3>(TRANSLATION).first->value = Vec3f{500.0f, 500.0f, 10.0f};
    // A heading of 1 radian, so a move along the object's own axes differs clearly from one along
    // the world's.
    object->EmplaceVariable<VariableMap::Vec3>(ROTATION).first->value = Vec3f{0.0f, 0.0f, 1.0f};
    FOCUSSYSTEM()->AddFocusObject(5, CFocusSystemImpl::kMainList, 0);
    BuildSystemImpl* build = BUILDSYSTEM();
    // With a build object set, the height keys are expected to change its offset along with the
    // focused object's height.
    build->buildObjectId = 77;
    EventSystem* events = EVENTSYSTEM();

    struct Case
    {
        std::int32_t key;
        bool shift;
        float dz;        // height change of the focused object and the build object's offset
        float dturn;     // turn of the focused object
        float fx = 0.0f; // move along the object's own x and y axes
        float fy = 0.0f;
    };
    // Shift makes height steps and moves ten times as large but turns only twice as large. For key
    // 101 at heading 1, a step of 1 changes x by cos 1, about 0.54, and y by -sin 1, about -0.84.
    const Case cases[] = {
        {104, false, 1.0f, 0.0f},
        {104, true, 10.0f, 0.0f},
        {96, false, -1.0f, 0.0f},
        {96, true, -10.0f, 0.0f},
        {97, false, 0.0f, -0.01f},
        {99, false, 0.0f, 0.01f},
        {97, true, 0.0f, -0.02f},
        {99, true, 0.0f, 0.02f},
        {101, false, 0.0f, 0.0f, 1.0f, 0.0f},
        {98, false, 0.0f, 0.0f, -1.0f, 0.0f},
        {100, false, 0.0f, 0.0f, 0.0f, -1.0f},
        {102, false, 0.0f, 0.0f, 0.0f, 1.0f},
        {101, true, 0.0f, 0.0f, 10.0f, 0.0f},
        {100, true, 0.0f, 0.0f, 0.0f, -10.0f},
    };
    // Runs on across all cases, so each update gets a later time than the one before.
    float time = 0.0f;
    auto press = [&](std::int32_t type, std::int32_t key)
    {
        EventData event;
        event.type = type;
        event.key = key;
        events->PushEvent(event);
        events->Update(time += 0.01f);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.key) + (c.shift ? " with Shift" : ""));
        // Read anew for each case, because the changes add up: after the two upward steps the
        // object is 11 higher than at the start.
        const float x = object->Vec3At(TRANSLATION)->x;
        const float y = object->Vec3At(TRANSLATION)->y;
        const float z = object->Vec3At(TRANSLATION)->z;
        const float turn = object->Vec3At(ROTATION)->z;
        const float offset = build->heightOffset;
        application.editorDialogOpen = true;
        // Shift goes down before the key and comes up after it, so it is held while OnUpdate runs.
        if (c.shift)
        {
            press(evtKeyPress, 16);
        }
        press(evtKeyPress, c.key);
        // The bindings are not registered in this fixture, so OnUpdate runs just when it is called
        // here. It acts on the key being held, and one call makes one step.
        actions.OnUpdate(EventData{});
        EXPECT_FLOAT_EQ(object->Vec3At(TRANSLATION)->z, z + c.dz);
        // The move is in the object's own frame, turned by its heading.
        EXPECT_NEAR(object->Vec3At(TRANSLATION)->x, x + std::cos(turn) * c.fx - std::sin(turn) * c.fy, 1e-4f);
        EXPECT_NEAR(object->Vec3At(TRANSLATION)->y, y - std::sin(turn) * c.fx - std::cos(turn) * c.fy, 1e-4f);
        EXPECT_FLOAT_EQ(build->heightOffset, offset + c.dz);
        EXPECT_NEAR(object->Vec3At(ROTATION)->z, turn + c.dturn, 1e-5f);
        // The key is still down, so the closed dialog is the one thing that can keep the second
        // tick from moving the object.
        application.editorDialogOpen = false;
        actions.OnUpdate(EventData{});
        EXPECT_FLOAT_EQ(object->Vec3At(TRANSLATION)->z, z + c.dz) << "no dialog, no nudge";
        press(evtKeyRelease, c.key);
        if (c.shift)
        {
            press(evtKeyRelease, 16);
        }
    }
    // The build system is shared, so the object number must not stay set for later tests.
    build->buildObjectId = 0;
}
