// The running park, "ingame": where its location comes from, what entering loads, when the
// park level's quest starts, and that leaving always saves the user.
#include "StateFixture.h"

#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/Quest.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/StringConvert.h"
#include "game/economy/Statistic.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/services/LevelAccess.h"
#include "game/services/LevelSettings.h"
#include "game/services/LoadSaveImpl.h"
#include "game/shell/StateEditor.h"
#include "game/shell/StateTest.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using Loads = std::vector<std::pair<std::wstring, std::wstring>>;

// Adds nothing to StateFixture; it only gives these tests a suite name of their own.
class StateTestTest : public StateFixture
{
};
} // namespace

TEST_F(StateTestTest, SetLocationTakesTheNameOrTheFileTitleAndLooksWhereEnteringWill)
{
    WriteLevel('b', "park.loc");
    USERMANAGER()->SetUserString(kUserNameKey, L"Bob");
    const std::wstring saveFolder = GetUserSaveFolder();
    const std::filesystem::path hostSaveFolder = win32::ResolvePath(saveFolder);
    std::filesystem::create_directories(hostSaveFolder);
    std::ofstream(hostSaveFolder / "kept.sav") << "save";
    // The same save name lies in the user's folder and in level folder a, so the bare name and the
    // full path can each be tried on a file that exists.
    WriteLevel('a', "kept.sav");
    // The capital K shows how the two results differ: the name comes back as "kept", while the
    // path keeps its spelling.
    const std::wstring pathInA = LevelFolder('a') + L"\\Kept.sav";
    const struct
    {
        std::wstring location;
        std::wstring name;
        // A bare name without an extension gets ".loc", so "park" becomes "park.loc". A name with
        // an extension and a full path stay as given.
        std::wstring path;
        // A missing file does not stop the call: name and path are set all the same, and only the
        // debug line tells of it.
        bool missing;
    } cases[] = {
        {L"park", L"park", L"park.loc", false},
        {L"nowhere", L"nowhere", L"nowhere.loc", true},
        {L"kept.sav", L"kept", L"kept.sav", false},
        // A saved game is looked for in the user's folder only, not in the level folders.
        {L"gone.sav", L"gone", L"gone.sav", true},
        {pathInA, L"kept", pathInA, false},
        {LevelFolder('a') + L"\\Lost.loc", L"lost", LevelFolder('a') + L"\\Lost.loc", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.location));
        debug.clear();
        STATETEST()->SetLocation(c.location);
        EXPECT_EQ(STATETEST()->GetLocationName(), c.name);
        EXPECT_EQ(STATETEST()->GetLocationPath(), c.path);
        EXPECT_EQ(CountDebug(L"Targetlocation (" + c.name + L") for state (ingame) does not exist!"),
                  c.missing ? 1 : 0);
    }
    // An empty name changes nothing else.
    STATETEST()->SetLocation(L"");
    EXPECT_EQ(STATETEST()->GetLocationName(), L"");
    // This is still the path from the last case of the table; the empty call cleared the name
    // alone.
    EXPECT_EQ(STATETEST()->GetLocationPath(), LevelFolder('a') + L"\\Lost.loc");
}

TEST_F(StateTestTest, EnteringLoadsByTheFormOfThePath)
{
    const struct
    {
        std::wstring location;
        // The expected tries in order, failed ones included. For "park" folder a is asked first
        // and fails, then b loads it.
        Loads loads;
    } cases[] = {
        // No name: "1x1" from the first level folder that has it.
        {L"", {{L"1x1.loc", LevelFolder('a')}, {L"1x1.loc", LevelFolder('b')}}},
        {L"park", {{L"park.loc", LevelFolder('a')}, {L"park.loc", LevelFolder('b')}}},
        // A path is loaded once from its own folder.
        {L"C:\\Parks\\Zoo.loc", {{L"zoo.loc", L"c:\\parks"}}},
        {L"C:\\Saves\\Game.SAV", {{L"game.sav", L"c:\\saves"}}},
        // A bare saved-game name is not loaded here.
        {L"game.sav", {}},
    };
    // The two full paths are not loadable, so their single entry also shows that a failed path is
    // not looked for again in the level folders.
    services.loadable = {{L"1x1.loc", LevelFolder('b')}, {L"park.loc", LevelFolder('b')}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.location));
        Be("mainmenu");
        // Cleared after the menu was entered, so that loads made by the menu do not mix with those
        // of the park.
        services.loads.clear();
        STATETEST()->SetLocation(c.location);
        Be("ingame");
        EXPECT_EQ(services.loads, c.loads);
        // The camera is set in every case, also for the bare saved game that loads nothing.
        EXPECT_EQ(services.masterCameras.back(), L"master");
    }
    EXPECT_EQ(STATETEST()->GetLocationName(), L"game");
}

TEST_F(StateTestTest, TheParkLevelQuestStartsOnlyAfterAnArrivalAtALocationOrAtASavedGame)
{
    // The four names begin alike on purpose. "parklevel3_1" and "parklevel3_12" belong to the
    // chain of level 3, while "parklevel31" does not, so comparing only the beginning of the name
    // would give a wrong answer.
    WriteQuest("parklevel3", QuestXml(ListXml("objectivelist", 0, "")));
    WriteQuest("parklevel3_1", QuestXml(ListXml("objectivelist", 0, "")));
    WriteQuest("parklevel3_12", QuestXml(ListXml("objectivelist", 0, "")));
    WriteQuest("parklevel31", QuestXml(ListXml("objectivelist", 0, "")));
    StartQuestSystem();
    GameObjectPtr avatar;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->CreateObject(avatar, L"default", L"user", 0));
    UserManager* users = USERMANAGER();
    users->SetAvatarId(avatar->GetId());
    users->SetUserString(kUserNameKey, L"Bob");
    // The level chooses the quest: 3 leads to "parklevel3".
    STATISTIC()->m_parkLevel = 3;
    LEVELACCESS()->FreeMaps()[L"freeplay.loc"] = {};
    // A free map is one the map scan lists: its file lies in a level root.
    WriteLevel('a', "freeplay.loc");

    const struct
    {
        const char* label;
        std::wstring location;
        std::wstring arrival;
        // Arrival and source must fit together. With an arrival the quest starts only after a
        // location, without one only after a saved game; the first four cases are the four
        // combinations.
        bool lastWasLocation;
        std::wstring level;
        const char* held;
        bool started;
    } cases[] = {
        {"arrival after a location", L"freeplay", L"welcome", true, L"freeplay.loc", nullptr, true},
        {"arrival after a saved game", L"freeplay", L"welcome", false, L"freeplay.loc", nullptr, false},
        {"a saved game without arrival", L"zoo.sav", L"", false, L"freeplay.loc", nullptr, true},
        {"a location without arrival", L"freeplay", L"", true, L"freeplay.loc", nullptr, false},
        {"not a free map", L"zoo.sav", L"", false, L"mission1.loc", nullptr, false},
        {"already held", L"zoo.sav", L"", false, L"freeplay.loc", "parklevel3", false},
        {"its follow-up held", L"zoo.sav", L"", false, L"freeplay.loc", "parklevel3_1", false},
        {"a later step of its chain held", L"zoo.sav", L"", false, L"freeplay.loc", "parklevel3_12", false},
        {"another level's quest held", L"zoo.sav", L"", false, L"freeplay.loc", "parklevel31", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A quest started by the case before would count as held and keep this one from starting.
        users->RemoveAllQuests();
        if (c.held)
        {
            ASSERT_TRUE(users->AddQuest(ToWide(c.held)));
        }
        Be("mainmenu");
        // These values are set between the menu and the park, so that entering the menu cannot
        // change them before the park reads them.
        LOADSAVE()->SetIsLocation(c.lastWasLocation);
        LEVELSETTINGS()->locationSource = c.level;
        STATETEST()->SetLocation(c.location);
        STATETEST()->SetTargetLocation(c.arrival);
        Be("ingame");
        QuestHandle quest;
        const bool holds = users->FindQuest(L"parklevel3", quest);
        // When the quest itself was given beforehand, finding it does not prove a start, so that
        // case is taken out of the check below.
        const bool heldItself = c.held && std::string(c.held) == "parklevel3";
        EXPECT_EQ(holds && !heldItself, c.started);
        if (c.started && holds)
        {
            EXPECT_EQ(quest->owner, L"Bob");
        }
        // The total shows that nothing else was added or lost: with "parklevel31" held and the
        // quest started it is 2, with "parklevel3_1" held and no start it is 1.
        EXPECT_EQ(users->GetQuestIds().size(), (c.started ? 1u : 0u) + (c.held ? 1u : 0u));
        // Entering leaves no arrival quest behind, whether a quest started or not.
        EXPECT_TRUE(STATETEST()->GetArrivalQuest().empty());
    }

    // The level editor's state enters as the park does; the saved game that starts the quest in
    // the park starts nothing there.
    struct EditorState : StateTest
    {
        // The same code as the park's state under another name, so a different result can come
        // only from the name.
        EditorState() : StateTest("editor") {}
    } editor;
    game->AddState(&editor);
    users->RemoveAllQuests();
    Be("mainmenu");
    LOADSAVE()->SetIsLocation(false);
    LEVELSETTINGS()->locationSource = L"freeplay.loc";
    editor.SetLocation(L"zoo.sav");
    Be("editor");
    QuestHandle quest;
    EXPECT_FALSE(users->FindQuest(L"parklevel3", quest));
    // The editor state is left while it still exists and is registered.
    Be("mainmenu");
    // The local object ends with this test, so the real editor state is registered again in its
    // place.
    game->AddState(STATEEDITOR());
}

// The park's screens are found by their layer names: the catalogue's category bar is
// "frontend_buildoptions", and without it no build tool can be chosen in the park.
TEST_F(StateTestTest, EnteringShowsTheParkScreensWithTheCatalogueBarAndHidesTheMenus)
{
    for (const wchar_t* name : {L"mainmenu", L"frontend", L"undoredo", L"frontend_buildoptions", L"deposit"})
    {
        AddScreen(name);
    }
    Be("mainmenu");
    // The menu is made visible first; otherwise finding it hidden at the end would prove nothing.
    FindGuiScreen(L"mainmenu")->Show();
    STATETEST()->SetLocation(L"zoo");
    Be("ingame");
    for (const wchar_t* name : {L"frontend", L"undoredo", L"frontend_buildoptions", L"deposit"})
    {
        EXPECT_TRUE(Shown(name)) << ToNarrow(name);
    }
    EXPECT_FALSE(Shown(L"mainmenu"));
}

TEST_F(StateTestTest, LeavingSavesTheUserEveryTimeAndAFailureIsOnlyADebugLine)
{
    STATETEST()->SetLocation(L"zoo");
    for (const char* next : {"mainmenu", "ingame", "outdoor"})
    {
        SCOPED_TRACE(next);
        Be("ingame");
        // Reset after entering, so that only the save made by Leave is counted.
        services.userSaves = 0;
        // The save fails only for "outdoor". Leave must still try it exactly once and report the
        // failure with one debug line.
        services.userSaveResult = std::string(next) != "outdoor";
        debug.clear();
        STATETEST()->Leave(next, true);
        EXPECT_EQ(services.userSaves, 1);
        EXPECT_EQ(CountDebug(L"Could not store user objects"), services.userSaveResult ? 0 : 1);
    }
}
