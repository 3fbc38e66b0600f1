// The game's save command over a recording double of the save window, the questions and the
// load-save system: which name, which folder, which questions, what the player is told and what
// is remembered; the save folder; the avatar's note of the save; the exit that must not lose
// the park.
#include "GameSaveFixture.h"
#include "SafeWriteCalls.h"
#include "TempFolder.h"
#include "WithoutRootRights.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/widgets/GuiMessageBox.h"
#include "base/utils/PathHelpers.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiFrontend.h"
#include "game/screens/GuiNotice.h"
#include "game/services/LoadSaveImpl.h"
#include "game/services/ScreenshotHandler.h"
#include "game/shell/StateEditor.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>

namespace
{
using GameSaveGame = GameSaveFixture;

// The expected write: the name and the sub-folder below the mode's folder ("" in game mode).
struct Write
{
    const wchar_t* name;
    // Ends in a backslash in the editor's cases, as does the folder that the save receives there.
    const wchar_t* subFolder;
    bool withQuests;
};
} // namespace

// Each case scripts the answers of the window, the questions and the writes, calls SaveGame once
// and compares every recorded call. A save has two tries: a refused or failed first one opens the
// window for another name, and a second failure ends it with a notice.
TEST_F(GameSaveGame, NamesFoldersQuestionsAndNoticesByModeAndAnswers)
{
    constexpr int kYes = gui::kMessageBoxYes;
    constexpr int kNo = gui::kMessageBoxNo;
    const struct Case
    {
        const char* title;
        bool editor;
        bool developer;
        // The name in the front end before the save. An empty or refused one, such as "..", makes
        // the window ask even without askForName.
        const wchar_t* remembered;
        bool askForName;
        // The window's answers in turn. With "a/b.sav" and "ok.sav" the first is refused because
        // of its slash and nothing is written, yet it uses up the first try; the window opens
        // again and "ok.sav" is saved.
        std::initializer_list<const wchar_t*> dialogNames;
        // An empty list lets every write succeed; {false, true} fails the first and lets the retry
        // through.
        std::initializer_list<bool> results;
        // First whether to save the quests, then whether to replace a quest file that is there.
        // {kYes, kNo} therefore ends in a write without quests, and the old quest file stays.
        std::initializer_list<int> answers;
        bool questFileExists;
        // What SaveGame returns: the name finally used, with ".loc" added in the editor unless it
        // is there already, or an empty name after a cancel or a second failure.
        const wchar_t* expected;
        std::size_t asks;
        std::initializer_list<Write> writes;
        std::size_t questions;
        // The single notice expected, or nullptr when the player cancelled and is told nothing.
        const wchar_t* notice;
    } cases[] = {
        {"remembered name: no window",
         false,
         false,
         L"zoo.sav",
         false,
         {},
         {},
         {},
         false,
         L"zoo.sav",
         0,
         {{L"zoo.sav", L"", true}},
         0,
         L"savegamesucceed:zoo.sav"},
        {"no name: the window asks",
         false,
         false,
         L"",
         false,
         {L"new.sav"},
         {},
         {},
         false,
         L"new.sav",
         1,
         {{L"new.sav", L"", true}},
         0,
         L"savegamesucceed:new.sav"},
        {"asked for: the window asks",
         false,
         false,
         L"zoo.sav",
         true,
         {L"other.sav"},
         {},
         {},
         false,
         L"other.sav",
         1,
         {{L"other.sav", L"", true}},
         0,
         L"savegamesucceed:other.sav"},
        {"cancel: nothing, no notice",
         false,
         false,
         L"zoo.sav",
         true,
         {nullptr},
         {},
         {},
         false,
         L"",
         1,
         {},
         0,
         nullptr},
        {"refused remembered name asks",
         false,
         false,
         L"..",
         false,
         {L"fine.sav"},
         {},
         {},
         false,
         L"fine.sav",
         1,
         {{L"fine.sav", L"", true}},
         0,
         L"savegamesucceed:fine.sav"},
        {"refused chosen name fails like a write",
         false,
         false,
         L"",
         false,
         {L"a/b.sav", L"ok.sav"},
         {},
         {},
         false,
         L"ok.sav",
         2,
         {{L"ok.sav", L"", true}},
         0,
         L"savegamesucceed:ok.sav"},
        {"first failure asks again",
         false,
         false,
         L"zoo.sav",
         false,
         {L"b.sav"},
         {false, true},
         {},
         false,
         L"b.sav",
         1,
         {{L"zoo.sav", L"", true}, {L"b.sav", L"", true}},
         0,
         L"savegamesucceed:b.sav"},
        {"second failure: savegamefailed",
         false,
         false,
         L"zoo.sav",
         false,
         {L"b.sav"},
         {false, false},
         {},
         false,
         L"",
         1,
         {{L"zoo.sav", L"", true}, {L"b.sav", L"", true}},
         0,
         L"savegamefailed:b.sav"},
        {"retry cancelled: no notice",
         false,
         false,
         L"zoo.sav",
         false,
         {nullptr},
         {false},
         {},
         false,
         L"",
         1,
         {{L"zoo.sav", L"", true}},
         0,
         nullptr},
        {"game mode: no quest question in developer mode",
         false,
         true,
         L"zoo.sav",
         false,
         {},
         {},
         {},
         false,
         L"zoo.sav",
         0,
         {{L"zoo.sav", L"", true}},
         0,
         L"savegamesucceed:zoo.sav"},
        {"editor: .loc and its folder",
         true,
         false,
         L"",
         false,
         {L"park"},
         {},
         {},
         false,
         L"park.loc",
         1,
         {{L"park.loc", L"park\\", true}},
         0,
         L"savegamesucceed:park.loc"},
        {"editor: .loc only once",
         true,
         false,
         L"",
         false,
         {L"Park.loc"},
         {},
         {},
         false,
         L"Park.loc",
         1,
         {{L"Park.loc", L"park\\", true}},
         0,
         L"savegamesucceed:Park.loc"},
        {"editor retry: .loc once",
         true,
         false,
         L"",
         false,
         {L"a", L"b.loc"},
         {false, true},
         {},
         false,
         L"b.loc",
         2,
         {{L"a.loc", L"a\\", true}, {L"b.loc", L"b\\", true}},
         0,
         L"savegamesucceed:b.loc"},
        {"editor retry: .loc appended",
         true,
         false,
         L"",
         false,
         {L"a.loc", L"b"},
         {false, true},
         {},
         false,
         L"b.loc",
         2,
         {{L"a.loc", L"a\\", true}, {L"b.loc", L"b\\", true}},
         0,
         L"savegamesucceed:b.loc"},
        {"developer editor: quests yes",
         true,
         true,
         L"",
         false,
         {L"park"},
         {},
         {kYes},
         false,
         L"park.loc",
         1,
         {{L"park.loc", L"park\\", true}},
         1,
         L"savegamesucceed:park.loc"},
        {"developer editor: quests no",
         true,
         true,
         L"",
         false,
         {L"park"},
         {},
         {kNo},
         false,
         L"park.loc",
         1,
         {{L"park.loc", L"park\\", false}},
         1,
         L"savegamesucceed:park.loc"},
        {"developer editor: keep the old quest file",
         true,
         true,
         L"",
         false,
         {L"park"},
         {},
         {kYes, kNo},
         true,
         L"park.loc",
         1,
         {{L"park.loc", L"park\\", false}},
         2,
         L"savegamesucceed:park.loc"},
        {"developer editor: replace the old quest file",
         true,
         true,
         L"",
         false,
         {L"park"},
         {},
         {kYes, kYes},
         true,
         L"park.loc",
         1,
         {{L"park.loc", L"park\\", true}},
         2,
         L"savegamesucceed:park.loc"},
    };
    const std::wstring levelFolder = UserFolder() + L"\\leveleditor\\level";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        // Empties the lists of the case before. The object stays the same, so lambdas that point
        // to it remain valid.
        recorder = SaveRecorder();
        recorder.names.assign(c.dialogNames.begin(), c.dialogNames.end());
        recorder.results.assign(c.results.begin(), c.results.end());
        recorder.answers.assign(c.answers.begin(), c.answers.end());
        MakeGame(c.developer);
        Be(c.editor ? "editor" : "ingame");
        // The notices and the remembered name live in singletons that outlast the game made above,
        // so each case has to set them anew.
        GUINOTICE()->Clear();
        GUIFRONTEND()->saveName = c.remembered;
        if (c.questFileExists)
        {
            // The quest file carries the location's name and lies in the location's own folder, so
            // it only matters to cases whose window answers "park".
            const std::filesystem::path quest = win32::ResolvePath(levelFolder + L"\\park\\park.qst");
            std::filesystem::create_directories(quest.parent_path());
            // The unnamed stream is closed at the end of this statement, so the file is complete
            // before the save looks for it.
            std::ofstream(quest) << "<quest/>";
        }

        EXPECT_EQ(game->SaveGame(c.askForName), c.expected);

        ASSERT_EQ(recorder.asks.size(), c.asks);
        for (const SaveRecorder::Ask& ask : recorder.asks)
        {
            EXPECT_EQ(ask.folder, c.editor ? levelFolder : UserFolder());
            EXPECT_EQ(ask.extension, c.editor ? L"\\" : L"sav");
            EXPECT_EQ(ask.caption, c.editor ? L"savelocation" : L"savegame");
            // The retry, too, offers the name remembered before the save, not the one that just
            // failed: after "zoo.sav" fails, the window opens with "zoo.sav". Even the refused
            // ".." is offered again.
            EXPECT_EQ(ask.defaultName, c.remembered);
        }
        // Must stop the case on a mismatch, since the loop below indexes the saves by the number
        // of expected writes.
        ASSERT_EQ(recorder.saves.size(), c.writes.size());
        std::size_t index = 0;
        for (const Write& write : c.writes)
        {
            const SaveRecorder::Save& save = recorder.saves[index++];
            EXPECT_EQ(save.name, write.name);
            // The sub-folder is the location's name without ".loc" and in lower case, while the
            // file name keeps its case: "Park.loc" goes to "park\\".
            EXPECT_EQ(save.folder, c.editor ? levelFolder + L"\\" + write.subFolder : UserFolder());
            EXPECT_EQ(save.withQuests, write.withQuests);
            if (c.editor)
            {
                // The recording double writes nothing, so in the cases without a quest file only
                // SaveGame itself can have made this folder.
                EXPECT_TRUE(FolderExists(save.folder)) << "the location's folder is made before the write";
            }
        }
        ASSERT_EQ(recorder.questions.size(), c.questions);
        if (c.questions > 0)
        {
            EXPECT_EQ(recorder.questions[0], L"captionsavequest/textsavequest");
        }
        // The second question needs both a yes to the first and a quest file that exists.
        if (c.questions > 1)
        {
            EXPECT_EQ(recorder.questions[1], L"captionoverridequest/textoverridequest");
        }
        // The whole list is compared, so a first failure that the retry makes good must not leave
        // a notice behind.
        EXPECT_EQ(Notices(), c.notice ? std::vector<std::wstring>{c.notice} : std::vector<std::wstring>{});
        const std::wstring expected = c.expected;
        // Only a successful save changes the remembered name. When "zoo.sav" and then "b.sav"
        // fail, "zoo.sav" stays; when "b.sav" succeeds, it takes over.
        EXPECT_EQ(GUIFRONTEND()->saveName, expected.empty() ? std::wstring(c.remembered) : expected);
        // A park.qst left here would bring up the second question in a later case that saves
        // "park".
        std::filesystem::remove_all(win32::ResolvePath(levelFolder));
    }
}

// The location's quest file is replaced only after a yes, also when the player cannot read it:
// it is there all the same.
TEST_F(GameSaveGame, AQuestFileThatCannotBeReadIsAskedAboutBeforeItIsReplaced)
{
    recorder = SaveRecorder();
    recorder.names = {L"park"};
    recorder.answers = {gui::kMessageBoxYes, gui::kMessageBoxNo};
    MakeGame(true);
    Be("editor");
    const std::filesystem::path quest = win32::ResolvePath(UserFolder() + L"\\leveleditor\\level\\park\\park.qst");
    std::filesystem::create_directories(quest.parent_path());
    std::ofstream(quest) << "<quest/>";
    ASSERT_TRUE(testsupport::OpenFolderToChild(folder.Path()));
    ASSERT_TRUE(testsupport::MakeUnreadableToChild(quest));
    // Root reads a file whatever its permissions, so the save has to run without root's rights.
    // The result comes back as text that holds both facts to compare.
    const std::string told = testsupport::RunWithoutRootRights(
        [&]
        {
            game->SaveGame(false);
            // The check for an empty list comes first, because back() on an empty vector is
            // undefined.
            const bool withQuests = !recorder.saves.empty() && recorder.saves.back().withQuests;
            return "questions " + std::to_string(recorder.questions.size()) + ", with quests " +
                   std::to_string(withQuests);
        });
    // If the unreadable file were taken for a missing one, the first yes would settle it and the
    // text would read "questions 1, with quests 1".
    EXPECT_EQ(told, "questions 2, with quests 0");
}

// A user name becomes a folder name, so an empty one, ".." and names with either kind of slash are
// refused: they would not name a folder directly below the settings folder. Such a user saves to
// "save" and has no level folder at all.
TEST_F(GameSaveGame, SaveFolderIsTheUsersFolderOrSave)
{
    const struct
    {
        const wchar_t* user;
        bool ownFolder;
    } cases[] = {{L"Bob", true}, {L"", false}, {L"..", false}, {L"a\\b", false}, {L"x/y", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.user)));
        USERMANAGER()->SetUserString(kUserNameKey, c.user);
        const std::wstring expected = c.ownFolder ? GetBaseFolder(kBaseFolderSettings, true) + c.user : L"save";
        EXPECT_EQ(GetUserSaveFolder(), expected);
        EXPECT_EQ(GetUserLevelFolder(), c.ownFolder ? expected + L"\\leveleditor\\level" : L"");

        // The save goes where the folder says.
        recorder = SaveRecorder();
        game->SetSaveServices(recorder.Services());
        Be("ingame");
        GUIFRONTEND()->saveName = L"zoo.sav";
        EXPECT_EQ(game->SaveGame(false), L"zoo.sav");
        ASSERT_EQ(recorder.saves.size(), 1u);
        EXPECT_EQ(recorder.saves[0].folder, expected);
    }
}

TEST_F(GameSaveGame, SuccessNotesTheAvatarsLocationAndTheEditorsPreview)
{
    GameObjectPtr avatar;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(avatar, L"avatar", L"special", 0));
    USERMANAGER()->SetAvatarId(avatar->GetId());
    // The state note exists beforehand with another value, while no location note has been added:
    // the save has to overwrite the one and supply the other.
    avatar->AddString("appstate", std::string("mainmenu"));

    Be("ingame");
    GUIFRONTEND()->saveName = L"zoo.sav";
    ASSERT_EQ(game->SaveGame(false), L"zoo.sav");
    bool found = false;
    const std::wstring* location = avatar->GetWString(APPLOCATION, &found);
    // Both the flag and the pointer are checked before the pointer is read.
    ASSERT_TRUE(found && location);
    EXPECT_EQ(*location, UserFolder() + L"\\zoo.sav");
    const std::string* state = avatar->GetString(APPSTATE, &found);
    ASSERT_TRUE(found && state);
    EXPECT_EQ(*state, "ingame");
    EXPECT_FALSE(SCREENSHOTHANDLER()->requested) << "a saved game takes no preview";

    // In the editor the same, and the location's preview is asked for in its own folder.
    Be("editor");
    GUIFRONTEND()->saveName = L"meadow.loc";
    ASSERT_EQ(game->SaveGame(false), L"meadow.loc");
    const std::wstring locationFolder = UserFolder() + L"\\leveleditor\\level\\meadow";
    // The remembered name already ends in ".loc"; the folder takes it without the ending, the file
    // with it.
    EXPECT_EQ(*avatar->GetWString(APPLOCATION, &found), locationFolder + L"\\meadow.loc");
    // After a save in the editor the state note reads "ingame", not "editor".
    EXPECT_EQ(*avatar->GetString(APPSTATE, &found), "ingame");
    const ScreenshotHandler* shots = SCREENSHOTHANDLER();
    EXPECT_TRUE(shots->requested);
    EXPECT_TRUE(shots->levelShot);
    EXPECT_EQ(shots->folder, locationFolder);
    EXPECT_EQ(shots->name, L"meadow");

    // A failed save leaves the avatar's note alone.
    recorder.results = {false, false};
    // Two failures are needed: the remembered "meadow.loc" fails first, then "broken.loc" from the
    // window.
    recorder.names = {L"broken.loc"};
    EXPECT_EQ(game->SaveGame(false), L"");
    EXPECT_EQ(*avatar->GetWString(APPLOCATION, &found), locationFolder + L"\\meadow.loc");
}

// An exit that saves first must not end the main loop when the save fails. The first Exit uses up
// both failures; the second finds the result queue empty, which means success, and stops the game.
TEST_F(GameSaveGame, SaveAndExitThatFailsTwiceKeepsTheGameRunning)
{
    Be("ingame");
    // No main loop runs in the test, so the running flag is set by hand for Exit to clear or keep.
    game->SetRunning(true);
    GUIFRONTEND()->saveName = L"zoo.sav";
    recorder.results = {false, false};
    recorder.names = {L"again.sav"};
    game->Exit(false, false, true);
    EXPECT_TRUE(game->IsRunning());
    EXPECT_EQ(recorder.saves.size(), 2u);
    EXPECT_EQ(Notices(), std::vector<std::wstring>{L"savegamefailed:again.sav"});

    // Saved: the main loop ends.
    game->Exit(false, false, true);
    EXPECT_FALSE(game->IsRunning());
    // The failed "again.sav" was not remembered, so the second exit saves under the first name
    // without opening the window.
    EXPECT_EQ(recorder.saves.back().name, L"zoo.sav");
}

TEST_F(GameSaveGame, CurrentLocationPathOnlyInTheGameAndTheEditor)
{
    // The game's location is returned as it stands, whereas the editor's is a bare name that gains
    // ".loc" on the way out.
    ingame.SetLocation(L"levels\\Savanna.loc");
    STATEEDITOR()->SetLocation(L"draft");
    const struct
    {
        const char* state;
        bool result;
        const wchar_t* path;
    } cases[] = {
        {"mainmenu", false, L"unchanged"},
        {"ingame", true, L"levels\\Savanna.loc"},
        {"editor", true, L"draft.loc"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        Be(c.state);
        // The preset shows that a false result leaves the caller's string untouched.
        std::wstring path = L"unchanged";
        EXPECT_EQ(game->GetCurrentLocationPath(path), c.result);
        EXPECT_EQ(path, c.path);
    }
}

TEST_F(GameSaveGame, AutoSaveOffThenOnLeavesOneListenerOfTheNewPeriod)
{
    EventSystem* events = EVENTSYSTEM();
    // Removed listeners leave the lists at the end of the event system's next update.
    const auto nextFrame = [events] { events->Update(events->GetCurrentTime()); };
    game->SetAutoSave(3);
    // Turning the autosave off also puts its settings back, which the checks below read: the
    // folder "." and 600 minutes instead of the 3 just set.
    game->SetAutoSave(0);
    nextFrame();
    LoadSaveImpl* loadSave = LOADSAVE();
    EXPECT_FALSE(loadSave->IsAutoSaveEnabled());
    EXPECT_EQ(loadSave->GetAutoSaveFileName(), L"autosave.sav");
    EXPECT_EQ(loadSave->GetAutoSaveFolder(), L".");
    EXPECT_EQ(loadSave->GetAutoSaveMinutes(), 600u);
    EXPECT_EQ(events->GetListenerReport(evtTimer).find(kAutoSaveListenerName), std::string::npos);

    game->SetAutoSave(5);
    nextFrame();
    EXPECT_TRUE(loadSave->IsAutoSaveEnabled());
    EXPECT_EQ(loadSave->GetAutoSaveFolder(), UserFolder());
    EXPECT_EQ(loadSave->GetAutoSaveMinutes(), 5u);
    const std::string report = events->GetListenerReport(evtTimer);
    // The listener wakes every minute and counts; the five minutes are its period.
    EXPECT_EQ(loadSave->GetAutoSavePeriodTicks(), 15000u);
    const std::string entry = std::string(kAutoSaveListenerName) + ":\n\t\t\t\t(interval = 3000 ticks)";
    const std::size_t at = report.find(entry);
    EXPECT_NE(at, std::string::npos) << report;
    // Searching on from just behind the first hit finds a second entry of the same name, such as a
    // listener left from the three-minute setting.
    EXPECT_EQ(report.find(kAutoSaveListenerName, at + 1), std::string::npos) << "one listener only";
}

TEST_F(GameSaveGame, AutoSaveSavesUnderItsOwnNameAndPutsThePlayersNameBack)
{
    // With a period of one minute a single timer event is enough for a save, so UpdateTimed can be
    // called directly below without counting up.
    game->SetAutoSave(1);
    GUIFRONTEND()->saveName = L"mine.sav";
    EventData tick;
    tick.type = evtTimer;

    // Not in a park: nothing to save.
    Be("mainmenu");
    LOADSAVE()->UpdateTimed(tick);
    EXPECT_TRUE(recorder.saves.empty());

    Be("ingame");
    EXPECT_FALSE(LOADSAVE()->UpdateTimed(tick)) << "the tick is not consumed";
    ASSERT_EQ(recorder.saves.size(), 1u);
    EXPECT_EQ(recorder.saves[0].name, L"autosave.sav");
    EXPECT_EQ(recorder.saves[0].folder, UserFolder());
    // The autosave runs under its own name, and the player's next save must not land in
    // autosave.sav.
    EXPECT_EQ(GUIFRONTEND()->saveName, L"mine.sav");

    // Through the event system at the listener's period (one minute = 3000 ticks).
    EventSystem* events = EVENTSYSTEM();
    recorder.saves.clear();
    // Each step advances the time by one tick. The limit leaves 100 ticks beyond the minute's
    // 3000, and the loop stops at the first save, so the count of 1 below also shows that no
    // single step saved twice.
    for (int step = 0; step < 3100 && recorder.saves.empty(); ++step)
    {
        events->Update(events->GetCurrentTime() + events->GetTickInterval());
    }
    EXPECT_EQ(recorder.saves.size(), 1u);
}

TEST_F(GameSaveGame, TheBundledTextsHoldWhatTheSaveShows)
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    const std::filesystem::path file =
        std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "text" / "en.txt.utf8";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Replaces the fixture's own short texts. Each byte becomes one wide character, so letters
    // outside ASCII do not survive, but the checks need only the labels, the tabs and "<value>".
    folder.WriteUtf16("text/en.txt", std::wstring(text.begin(), text.end()));
    LanguageImpl* language = LANGUAGE();
    ASSERT_TRUE(language->SetLanguage(L"en", {folder.ProgramPath() + L"\\text"}, false));

    const struct
    {
        const wchar_t* folder;
        const wchar_t* label;
        bool withValue;
    } labels[] = {
        {L"global", L"savegame", false},
        {L"global", L"savelocation", false},
        {L"global", L"captionsavequest", false},
        {L"global", L"textsavequest", false},
        {L"global", L"captionoverridequest", false},
        {L"global", L"textoverridequest", false},
        {L"message", L"savegamesucceed", true},
        {L"message", L"savegamefailed", true},
    };
    for (const auto& entry : labels)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(entry.label)));
        // GetText looks a label up in the folder selected last, so this has to come before it.
        language->SelectFolder(entry.folder);
        const std::wstring shown = language->GetText(entry.label).textual;
        EXPECT_FALSE(shown.empty());
        EXPECT_NE(shown, entry.label) << "a text of its own, not the label";
        EXPECT_EQ(shown.find(L"<value>") != std::wstring::npos, entry.withValue) << "the file name goes in";
    }
}

TEST_F(GameSaveGame, FailedWritesThroughTheLoadSaveSystemKeepTheOldSaveWhole)
{
    // The real load-save system, with a disk that is full at every attempt.
    testsupport::SafeWriteCalls calls;
    // A recorder of its own for the window alone. The game keeps lambdas that point to this object
    // and to the calls above, so nothing may save through it once the body has ended.
    SaveRecorder asked;
    GameSaveServices services = asked.Services();
    // A copy taken before askName is replaced; the wrapper calls it, where going through
    // services.askName would lead back to the wrapper itself.
    const auto recordAsk = services.askName;
    services.askName = [&calls, recordAsk](std::wstring& name, std::wstring& folder, const std::wstring& extension,
                                           const std::wstring& caption, const std::wstring& defaultName)
    {
        // A failure is armed for one write only. The window opens between the two tries, so arming
        // it again here makes the retry meet a full disk too.
        calls.FailNext("write", ENOSPC);
        return recordAsk(name, folder, extension, caption, defaultName);
    };
    // With no function set, the game saves through the load-save system itself.
    services.saveToFile = nullptr;
    game->SetSaveServices(services);
    asked.names = {L"zoo.sav"};

    const std::filesystem::path old = win32::ResolvePath(UserFolder() + L"\\zoo.sav");
    std::filesystem::create_directories(old.parent_path());
    std::ofstream(old) << "the old park";
    Be("ingame");
    GUIFRONTEND()->saveName = L"zoo.sav";
    // This one is for the first try, which uses the remembered name and opens no window before it
    // writes.
    calls.FailNext("write", ENOSPC);
    EXPECT_EQ(game->SaveGame(false), L"");
    EXPECT_EQ(asked.asks.size(), 1u) << "one retry";
    EXPECT_EQ(Notices(), std::vector<std::wstring>{L"savegamefailed:zoo.sav"});
    // The old content is still complete, so neither failed try can have begun by emptying or
    // overwriting the existing save.
    EXPECT_EQ(testsupport::ReadFile(old), "the old park");

    // In the editor a file where the location's folder would go: the folder cannot be made.
    const std::filesystem::path blocked = win32::ResolvePath(UserFolder() + L"\\leveleditor\\level\\meadow");
    std::filesystem::create_directories(blocked.parent_path());
    std::ofstream(blocked) << "not a folder";
    // The save above used up the only name, so the retry needs a new answer. "meadow" gains ".loc"
    // and meets the same blocked folder as the remembered name.
    asked.names = {L"meadow"};
    Be("editor");
    GUINOTICE()->Clear();
    GUIFRONTEND()->saveName = L"meadow.loc";
    EXPECT_EQ(game->SaveGame(false), L"");
    EXPECT_EQ(Notices(), std::vector<std::wstring>{L"savegamefailed:meadow.loc"});
    EXPECT_EQ(testsupport::ReadFile(blocked), "not a folder");
    // One log line for each of the two tries.
    EXPECT_EQ(CountConsole(L"The location folder '"), 2) << "the save logs the folder it could not make";
}
