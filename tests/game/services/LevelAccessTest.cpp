// The level access: the access files, the user's progress on the avatar and in the user file,
// the resets, the map scan over the level roots and the editor folder, and the starts that fail
// before a state is asked for. Starts that go through are in tests/screens (they need the load
// bar of the bundled layouts).
#include "MinimalApplication.h"
#include "QuestFixture.h"
#include "ScopedEnv.h"
#include "TemporaryHome.h"
#include "UserProfileWorld.h"
#include "WithoutRootRights.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/UserManager.h"
#include "game/services/IUGCInterface.h"
#include "game/services/LevelAccess.h"
#include "game/services/LevelSettings.h"
#include "game/services/ServicesHooks.h"
#include "game/services/UGCSystem.h"
#include "platform/steam/SteamApi.h"
#include "platform/win32/PathResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
// Counts the calls to Exit instead of ending anything, so a test can tell a start that just
// answers kFailed (0 exits) from one that also quits the application (1 exit).
class ExitCountingApplication : public MinimalApplication
{
public:
    void Exit(bool, bool, bool) override { ++exits; }
    int exits = 0;
};

// Stands at namespace scope so that the hook in SetUp, which captures nothing, can reach it. Its
// value would carry over from one test to the next, so SetUp sets it back to 0.
int g_stateRequests = 0;

// Gives each test a world and home of its own, an init folder for the access files, two level
// roots, and an initialised user manager without a user. Tests that need progress call MakeUser
// first, then LoadAccessTables.
class LevelAccessTest : public QuestFixture
{
protected:
    // The base fixture comes first and the home is laid into its folder. A failing ASSERT leaves
    // SetUp early; GoogleTest then skips the test body but still runs TearDown, which therefore
    // has to cope with members that were not made yet.
    void SetUp() override
    {
        QuestFixture::SetUp();
        world = std::make_unique<testsupport::UserProfileWorld>();
        ASSERT_TRUE(world->ready);
        home = std::make_unique<testsupport::TemporaryHome>(folder.Path() / "home");
        ASSERT_TRUE(home->ready);
        // The first list holds the folder of LevelAccess.ini and Free.ini, the second the level
        // roots in search order. levels1 stands before levels2, and the scan test relies on that
        // order when both hold a forest.loc.
        application.SetDataFolders({folder.ProgramPath() + L"\\init"},
                                   {folder.ProgramPath() + L"\\levels1", folder.ProgramPath() + L"\\levels2"});
        ASSERT_TRUE(USERMANAGER()->Initialize());
        g_stateRequests = 0;
        ServicesHooks hooks;
        // Answers true as if the state had been accepted, so a start that gets this far leaves a
        // count behind. The tests of failing starts check that the count is still 0.
        hooks.requestLocationState = [](const std::wstring&, const std::wstring&, const std::string&)
        {
            ++g_stateRequests;
            return true;
        };
        ServicesHooks::Install(hooks);
    }
    // The hooks go first and the world last, so the LevelAccess and the home are let go while the
    // base fixture and the world still stand. Resetting an empty unique_ptr does nothing, which
    // covers a SetUp that broke off.
    void TearDown() override
    {
        ServicesHooks::Reset();
        access.reset();
        home.reset();
        QuestFixture::TearDown();
        world.reset();
    }

    // A user "Bob" with a file and an avatar, as the first start makes them.
    GameObjectPtr MakeUser()
    {
        UserManager* users = USERMANAGER();
        // EXPECT rather than ASSERT, because GoogleTest's fatal macros return without a value and
        // so do not compile in a function that returns one. After a failure the caller still gets
        // a pointer back, possibly an empty one.
        EXPECT_TRUE(users->CreateUser(L"Bob"));
        GameObjectPtr avatar;
        EXPECT_TRUE(users->GetAvatar(avatar));
        return avatar;
    }
    // Put together by hand so that the tests have something to compare GetCurrentUserFolder with.
    // Called with false, GetBaseFolder gives a path that still needs the separator; the last
    // deletion test passes true and appends file names directly.
    std::wstring UserFolder() const { return GetBaseFolder(kBaseFolderSettings, false) + L"\\Bob"; }
    // The tests write paths as the game does, with backslashes. Calls into std::filesystem and the
    // file streams need the resolved path, so each such path goes through here first.
    static std::filesystem::path Host(const std::wstring& path) { return win32::ResolvePath(path); }
    // Makes the missing parent folders before it writes, since an ofstream creates no folders. A
    // file that exists already is overwritten with the single byte.
    void Touch(const std::wstring& path) const
    {
        std::filesystem::create_directories(Host(path).parent_path());
        std::ofstream(Host(path)) << "x";
    }
    // Widens the name char by char, which is right for ASCII names only. The relative part may use
    // either slash, as the callers do.
    std::wstring Program(const std::string& relative) const
    {
        return folder.ProgramPath() + L"\\" + std::wstring(relative.begin(), relative.end());
    }

    std::unique_ptr<testsupport::UserProfileWorld> world;
    std::unique_ptr<testsupport::TemporaryHome> home;
    ExitCountingApplication application;
    // Made together with the fixture, so before SetUp has initialised the user manager or
    // installed the hooks. A test that needs empty tables again puts a new object in its place.
    std::unique_ptr<LevelAccess> access = std::make_unique<LevelAccess>();
};
} // namespace

// Each text is read into a fresh table, compared entry by entry, and then handed to
// GetMissionList, which turns the orders back into a list. The order counts the lines that carry a
// name, from 0.
TEST_F(LevelAccessTest, AccessFilesListEachLevelOnceInItsOrder)
{
    struct Level
    {
        const wchar_t* name;
        std::uint16_t order;
        std::uint32_t flags;
    };
    // In the second text b.loc has no equals sign and gets flags 0, while "x.loc =" in the third
    // has an empty value and gets 1. In the third, x.loc and y.locnote both have order 0: three
    // entries give three slots, x.loc holds slot 0, y.loc slot 1, and slot 2 stays empty. In the
    // fourth, y.locnote has a line of its own and so takes order 1 instead of 0.
    const struct
    {
        const char* what;
        std::string text;
        std::vector<Level> levels;
        std::vector<std::wstring> missionList;
    } cases[] = {
        {"names lower-cased, an empty line not counted",
         "Mission_A.loc=1\r\n\r\nmission_b.loc=0\n",
         {{L"mission_a.loc", 0, 1}, {L"mission_b.loc", 1, 0}},
         {L"mission_a.loc", L"mission_b.loc"}},
        {"a name listed twice keeps its first line",
         "a.loc=1\nA.LOC=0\nb.loc\n",
         {{L"a.loc", 0, 1}, {L"b.loc", 1, 0}},
         {L"a.loc", L"b.loc"}},
        {"a key without value is available; an ini key the lines did not name enters at order 0",
         "x.loc =\ny.loc\tnote=0\n=1\n",
         {{L"x.loc", 0, 1}, {L"y.loc", 1, 0}, {L"y.locnote", 0, 0}},
         {L"x.loc", L"y.loc", L""}},
        {"both readings run over the whole file: a later line names the ini key before it",
         "y.loc\tnote=0\ny.locnote=1\n",
         {{L"y.loc", 0, 0}, {L"y.locnote", 1, 1}},
         {L"y.loc", L"y.locnote"}},
        {"an empty file", "", {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        folder.Write("access.ini", c.text);
        LevelAccess::Table table;
        ASSERT_TRUE(LevelAccess::ReadAccessFile(Program("access.ini"), table));
        // Together with the lookups below this makes the comparison exact: the same number of
        // entries, and each expected name among them.
        EXPECT_EQ(table.size(), c.levels.size());
        for (const Level& level : c.levels)
        {
            SCOPED_TRACE(testing::PrintToString(std::wstring(level.name)));
            // Has to come before the lookups by index, because operator[] would enter a missing
            // name and hand back a default entry instead of failing.
            ASSERT_EQ(table.count(level.name), 1u);
            EXPECT_EQ(table[level.name].order, level.order);
            EXPECT_EQ(table[level.name].flags, level.flags);
        }
        // Puts the table in directly, so GetMissionList can be tested without a user or a second
        // access file. It answers false for an empty table, as the last case shows.
        access->Missions() = table;
        std::vector<std::wstring> list;
        EXPECT_EQ(access->GetMissionList(list), !c.missionList.empty());
        EXPECT_EQ(list, c.missionList) << "one slot per entry, none written past the list";
    }
    LevelAccess::Table table;
    EXPECT_FALSE(LevelAccess::ReadAccessFile(Program("missing.ini"), table));
    EXPECT_GE(CountConsole(L"listed before"), 2);
}

// Follows the flags on their whole way: from the access files into the tables, merged with the
// avatar's lists, changed by two calls, written to the user file, and read back through a new
// avatar.
TEST_F(LevelAccessTest, TheTablesMergeWithTheAvatarsListsAndTheUserFileKeepsThem)
{
    folder.Write("init/LevelAccess.ini", "m1.loc=1\nm2.loc=0\n");
    folder.Write("init/Free.ini", "forest.loc=1\n");
    EXPECT_FALSE(access->LoadAccessTables()) << "no avatar";

    GameObjectPtr avatar = MakeUser();
    // The avatar type may bring the lists (empty) already.
    ASSERT_TRUE(avatar->HasStringList(MISSIONLIST) || avatar->AddStringList("missionlist", {}));
    // The two lists run in parallel: entry i of MISSIONDATA holds the flags of entry i of
    // MISSIONLIST. The test sets m1.loc to 3 and gone.loc to 1, and the load appends m2.loc with
    // its 0 from the file.
    ASSERT_TRUE(avatar->HasULongList(MISSIONDATA) || avatar->AddULongList("missiondata", {}));
    *avatar->StringListAt(MISSIONLIST) = {"m1.loc", "gone.loc"};
    *avatar->ULongListAt(MISSIONDATA) = {3, 1};
    ASSERT_TRUE(access->LoadAccessTables());
    std::uint32_t flags = 0;
    // The access file says 1 for m1.loc and the avatar says 3. The answer 3 shows that the file
    // does not overwrite progress already made.
    ASSERT_TRUE(access->FindMissionBits(L"m1.loc", flags));
    EXPECT_EQ(flags, 3u) << "available and completed stay";
    EXPECT_EQ(*avatar->GetStringList(MISSIONLIST, nullptr), (std::vector<std::string>{"m1.loc", "gone.loc", "m2.loc"}))
        << "a new level is appended, an unknown one left alone";
    EXPECT_EQ(avatar->GetULongList(MISSIONDATA, nullptr)->back(), 0u);
    EXPECT_EQ(*avatar->GetStringList(MAPLIST, nullptr), std::vector<std::string>{"forest.loc"}) << "made when missing";

    access->SetMissionCompleted("m2.loc");
    // A name in neither file gets no entry, only a null pointer. The table still has its 2
    // missions at the end of the test.
    EXPECT_EQ(access->SetMissionAvailable("m9.loc"), nullptr);
    ASSERT_NE(access->SetMissionAvailable("m2.loc"), nullptr);

    // The next run: the avatar read from the user file brings the progress with it.
    GAMEOBJECTMANAGER()->RemoveObject(avatar->GetId());
    UserManager* users = USERMANAGER();
    // The old avatar object is gone and its id forgotten, so the flags checked below must come
    // from the file. The files have to be scanned before LoadLastUser can pick a user among them.
    users->SetAvatarId(0);
    users->ScanUserFiles();
    ASSERT_TRUE(users->LoadLastUser());
    ASSERT_TRUE(access->LoadAccessTables());
    ASSERT_TRUE(access->FindMissionBits(L"m2.loc", flags));
    EXPECT_EQ(flags, LevelAccessBits::kAvailable | LevelAccessBits::kSolved);
    ASSERT_TRUE(access->FindMissionBits(L"m1.loc", flags));
    EXPECT_EQ(flags, 3u);

    folder.Write("init/Free.ini", "");
    std::filesystem::remove(folder.Path() / "init" / "Free.ini");
    EXPECT_FALSE(access->LoadAccessTables());
    EXPECT_EQ(access->Missions().size(), 2u) << "the mission table stays when Free.ini is missing";
}

// No case calls LoadAccessTables itself. Each call is made on a LevelAccess with empty tables, and
// the mission list afterwards shows that the call loaded them.
TEST_F(LevelAccessTest, TheMissionCallsOfTheQuestsLoadTheTablesNoMenuLoaded)
{
    folder.Write("init/LevelAccess.ini", "m1.loc=1\nm2.loc=0\n");
    folder.Write("init/Free.ini", "forest.loc=1\n");
    GameObjectPtr avatar = MakeUser();
    const struct
    {
        const char* what;
        void (*call)(LevelAccess&);
    } cases[] = {
        {"completed", [](LevelAccess& a) { a.SetMissionCompleted("m1.loc"); }},
        {"available", [](LevelAccess& a) { EXPECT_NE(a.SetMissionAvailable("m2.loc"), nullptr); }},
        {"start if available", [](LevelAccess& a) { EXPECT_FALSE(a.StartMissionIfAvailable("m9.loc")); }},
        {"mission level",
         [](LevelAccess& a)
         {
             // IsMissionLevel takes the level name from the location source, so this has to be set
             // before the call. "levels\m2.loc" is looked up as "m2.loc".
             LEVELSETTINGS()->locationSource = L"levels\\m2.loc";
             EXPECT_TRUE(a.IsMissionLevel());
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new object for each case; with the old one the tables of the case before would still
        // be there and the check would prove nothing.
        access = std::make_unique<LevelAccess>();
        c.call(*access);
        std::vector<std::wstring> missions;
        ASSERT_TRUE(access->GetMissionList(missions));
        EXPECT_EQ(missions.front(), L"m1.loc") << "the access file's missions, in their order";
    }
    std::uint32_t flags = 0;
    // The object asked here is the one from the last case, which completed nothing itself. The
    // solved bit of m1.loc was set through the first object and can have come to this one only by
    // way of the avatar.
    ASSERT_TRUE(access->FindMissionBits(L"m1.loc", flags));
    EXPECT_EQ(flags, LevelAccessBits::kAvailable | LevelAccessBits::kSolved) << "the progress went to the avatar";
    ASSERT_TRUE(access->FindMissionBits(L"m2.loc", flags));
    EXPECT_EQ(flags, LevelAccessBits::kAvailable);
}

// The saved bit is set while the tables load, when a saved game lies in the user's folder. The
// test therefore loads once before the files exist and once after, and resets in both states.
TEST_F(LevelAccessTest, AResetActsOnlyOnTheSavedBitAndDeletesTheSavedGameAndItsPicture)
{
    folder.Write("init/LevelAccess.ini", "m1.loc=1\n");
    folder.Write("init/Free.ini", "forest.loc=1\n");
    GameObjectPtr avatar = MakeUser();
    ASSERT_TRUE(access->LoadAccessTables());
    // Written after the first load, so the table does not know of the saved game yet. The first
    // reset must be refused and leave the file where it is.
    Touch(UserFolder() + L"\\m1.sav");
    Touch(UserFolder() + L"\\m1.png");

    EXPECT_FALSE(access->ResetMissionProgress(L"m1.loc")) << "without the saved bit nothing happens";
    EXPECT_TRUE(std::filesystem::exists(Host(UserFolder() + L"\\m1.sav")));
    EXPECT_FALSE(access->ResetMissionProgress(L"forest.loc")) << "not a mission";

    ASSERT_TRUE(access->LoadAccessTables());
    std::uint32_t flags = 0;
    ASSERT_TRUE(access->FindMissionBits(L"m1.loc", flags));
    EXPECT_EQ(flags, LevelAccessBits::kAvailable | LevelAccessBits::kSaved) << "the saved game is seen";
    // The capital M is accepted here, while StartMission refuses "M1.loc". The reset clears the
    // saved bit alone: kAvailable stays, both in the table and in the avatar's list.
    EXPECT_TRUE(access->ResetMissionProgress(L"M1.loc"));
    EXPECT_FALSE(std::filesystem::exists(Host(UserFolder() + L"\\m1.sav")));
    EXPECT_FALSE(std::filesystem::exists(Host(UserFolder() + L"\\m1.png")));
    ASSERT_TRUE(access->FindMissionBits(L"m1.loc", flags));
    EXPECT_EQ(flags, LevelAccessBits::kAvailable);
    EXPECT_EQ(avatar->GetULongList(MISSIONDATA, nullptr)->front(), LevelAccessBits::kAvailable);
}

// A saved game the player cannot read is there all the same: the reset deletes it rather than
// leaving it behind a cleared saved bit.
TEST_F(LevelAccessTest, AResetDeletesASavedGameThatCannotBeRead)
{
    folder.Write("init/LevelAccess.ini", "m1.loc=1\n");
    folder.Write("init/Free.ini", "forest.loc=1\n");
    GameObjectPtr avatar = MakeUser();
    // Has to lie there before the load, since a reset without the saved bit would be refused and
    // the file not touched.
    Touch(UserFolder() + L"\\m1.sav");
    ASSERT_TRUE(access->LoadAccessTables());
    const std::filesystem::path saved = Host(UserFolder() + L"\\m1.sav");
    ASSERT_TRUE(testsupport::MakeUnreadableToChild(saved));
    // Root can read a file whatever its permission bits say, so the reset has to run without those
    // rights to meet an unreadable file. Deleting asks for rights on the folder, not on the file,
    // and can therefore still succeed.
    const std::string told = testsupport::RunWithoutRootRights(
        [&]
        {
            const bool reset = access->ResetMissionProgress(L"m1.loc");
            // Both outcomes go into one string, so a failure tells which half went wrong: "reset,
            // still there" would be a cleared bit with the file left behind.
            return std::string(reset ? "reset" : "refused") +
                   (std::filesystem::exists(saved) ? ", still there" : ", gone");
        });
    EXPECT_EQ(told, "reset, gone");
}

// Without a user the folder call fails and both paths come back empty, so a caller has to check
// for empty before appending to them. With Bob, "levels\Mission_1.loc" loses its folder, is
// lower-cased and swaps .loc for .sav.
TEST_F(LevelAccessTest, TheUsersFolderHoldsTheSavedGamesAndTheEditorLevels)
{
    std::wstring own;
    EXPECT_FALSE(USERMANAGER()->GetCurrentUserFolder(own)) << "no user yet";
    EXPECT_TRUE(LevelAccess::GetLevelEditorFolder().empty());
    EXPECT_TRUE(LevelAccess::GetSaveGamePath(L"m1.loc").empty());

    MakeUser();
    ASSERT_TRUE(USERMANAGER()->GetCurrentUserFolder(own));
    EXPECT_EQ(own, UserFolder());
    EXPECT_EQ(LevelAccess::GetLevelEditorFolder(), own + L"\\leveleditor\\level");
    EXPECT_EQ(LevelAccess::GetSaveGamePath(L"levels\\Mission_1.loc"), own + L"\\mission_1.sav");
}

TEST_F(LevelAccessTest, TheCurrentLevelNameIsTheLocationSourceWithoutItsFolder)
{
    // Entered by hand, so this test needs neither access files nor a user. The key is in lower
    // case, as ReadAccessFile would store it.
    access->Missions()[L"mission_1.loc"] = {};
    const struct
    {
        std::wstring source;
        bool found;
        std::string name;
        bool mission;
    } cases[] = {
        {L"levels\\mission_1.loc", true, "mission_1.loc", true},
        {L"mission_1.loc", true, "mission_1.loc", true},
        {L"levels\\Mission_1.loc", true, "Mission_1.loc", false},
        {L"", false, "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.source));
        LEVELSETTINGS()->locationSource = c.source;
        // New for each case, so the empty source also shows that a failing call leaves the name
        // empty. "Mission_1.loc" keeps its capital in the answer and so misses the lower-case key:
        // found, but not a mission.
        std::string name;
        EXPECT_EQ(LevelAccess::GetCurrentLevelName(name), c.found);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(access->IsMissionLevel(), c.mission);
    }
}

TEST_F(LevelAccessTest, TheScanListsFreeMapsInTheRootsThenTheEditorLevels)
{
    folder.Write("init/LevelAccess.ini", "");
    // Four keys for four outcomes: one without extension, one lying in both roots, one lying
    // nowhere, and one that points out of the roots.
    folder.Write("init/Free.ini", "desert=1\nforest.loc=1\nlost.loc=1\n..\\outside.loc=1\n");
    folder.Write("levels2/desert.loc", "");
    folder.Write("levels1/forest.loc", "");
    folder.Write("levels2/forest.loc", "");
    // This file does exist where "..\outside.loc" leads from either root. Its absence from the
    // scan is thus due to the key and not to a missing file.
    folder.Write("outside.loc", "");
    MakeUser();
    Touch(access->GetLevelEditorFolder() + L"\\Lake\\Lake.loc");
    // The level lies one folder deeper than the others and has a text file beside that folder. It
    // is still found, and notes.txt does not show up.
    Touch(access->GetLevelEditorFolder() + L"\\hill\\deep\\hill.loc");
    Touch(access->GetLevelEditorFolder() + L"\\hill\\notes.txt");
    ASSERT_TRUE(access->LoadAccessTables());

    std::vector<LevelAccess::MapEntry> scan;
    ASSERT_TRUE(access->ScanMaps(scan));
    ASSERT_EQ(scan.size(), 4u) << "a map in no root and a key leaving the roots are not offered";
    EXPECT_EQ(scan[0].fileName, L"desert") << "the key stays the name; the file is looked for as .loc";
    EXPECT_EQ(scan[0].folder, Program("levels2")) << "found in the second root only";
    EXPECT_EQ(scan[1].fileName, L"forest.loc");
    EXPECT_EQ(scan[1].folder, Program("levels1")) << "the first root wins";
    EXPECT_EQ(scan[1].kind, LevelKind::kOwnSet);
    EXPECT_EQ(scan[1].flag1, 0);
    for (std::size_t i = 2; i < scan.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(scan[i].kind, LevelKind::kLocal);
        EXPECT_EQ(scan[i].flag1, 1) << "the user's own";
        EXPECT_EQ(scan[i].flag2, 0);
        // The scan lower-cases folder and title; the resolver finds the file as it lies.
        EXPECT_TRUE(FileExists(scan[i].folder + L"\\" + scan[i].fileName)) << testing::PrintToString(scan[i].folder);
    }
    // Lake was created first, yet hill is listed first, and both names come out in lower case.
    EXPECT_EQ(scan[2].fileName, L"hill.loc");
    EXPECT_EQ(scan[3].fileName, L"lake.loc");
    EXPECT_EQ(LevelAccess::FindMapFile(L"desert"), Program("levels2\\desert.loc"));
    EXPECT_TRUE(LevelAccess::FindMapFile(L"..\\outside.loc").empty());

    EXPECT_TRUE(access->IsMapName(L"forest.loc"));
    EXPECT_FALSE(access->IsMapName(L"Forest.loc")) << "exact comparison";
    EXPECT_FALSE(access->IsMapName(L""));
    LEVELSETTINGS()->locationSource = L"levels\\lake.loc";
    // lake.loc stands in no access file. A level from the editor folder counts as a map all the
    // same.
    EXPECT_TRUE(access->IsMapLevel());
}

// Runs through the reasons for which a start gives up, from a name that is not in the table to a
// missing load bar. No case may reach the state hook.
TEST_F(LevelAccessTest, StartsThatCannotGoThroughAnswerTwoAndAskForNoState)
{
    // m1.loc is available and its file exists, so "M1.loc" can fail only because of its capital.
    // lost.loc is available too but has no file in either root; m2.loc is listed without being
    // available.
    folder.Write("init/LevelAccess.ini", "m1.loc=1\nlost.loc=1\nm2.loc=0\n");
    folder.Write("init/Free.ini", "forest.loc=1\n");
    folder.Write("levels1/m1.loc", "");
    folder.Write("levels1/forest.loc", "");
    MakeUser();
    ASSERT_TRUE(access->LoadAccessTables());
    LevelSettingsRecord settings;

    const struct
    {
        const char* what;
        int (*start)(LevelAccess&, const LevelSettingsRecord&);
        int result;
        int exits;
    } cases[] = {
        {"a mission named with capitals",
         [](LevelAccess& a, const LevelSettingsRecord& s) { return a.StartMission(L"M1.loc", s); },
         LevelStartResult::kFailed, 0},
        {"an unlisted mission",
         [](LevelAccess& a, const LevelSettingsRecord& s) { return a.StartMission(L"m9.loc", s); },
         LevelStartResult::kFailed, 0},
        {"a mission in no root",
         [](LevelAccess& a, const LevelSettingsRecord& s) { return a.StartMission(L"lost.loc", s); },
         LevelStartResult::kFailed, 0},
        {"a map the scan does not list",
         [](LevelAccess& a, const LevelSettingsRecord& s) { return a.StartMap(L"desert.loc", L"", 0, s); },
         LevelStartResult::kFailed, 0},
        {"no load bar",
         [](LevelAccess& a, const LevelSettingsRecord& s) { return a.StartMap(L"forest.loc", L"", 0, s); },
         LevelStartResult::kFailed, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share the one application, so its count has to start again at 0. Only the last
        // case, with a listed map whose file exists, gets as far as the load bar and quits.
        application.exits = 0;
        EXPECT_EQ(c.start(*access, settings), c.result);
        EXPECT_EQ(application.exits, c.exits);
        EXPECT_EQ(g_stateRequests, 0);
    }
    EXPECT_EQ(CountConsole(L"FindMapPath for 'lost.loc' failed!"), 1);
    EXPECT_EQ(CountError(L"Could not get Loadbar, App will quit"), 1);
    EXPECT_FALSE(access->StartMissionIfAvailable("m2.loc")) << "not available";
    EXPECT_FALSE(access->StartMissionIfAvailable("m7.loc")) << "not listed";
    // Three entries come from the file. Of the unlisted names tried above (M1.loc, m9.loc and
    // m7.loc) just one was added, which makes 4.
    EXPECT_EQ(access->Missions().size(), 4u) << "the unlisted name is entered without flags";
}

TEST_F(LevelAccessTest, AnEditorCopyOntoAnExistingFolderIsRefusedWithAMessage)
{
    MakeUser();
    const std::wstring copy = access->GetLevelEditorFolder() + L"\\meadow";
    // An empty folder is enough for the refusal. No Meadow.loc is written into levels1 either, so
    // the existing folder has to be noticed before the missing source is.
    std::filesystem::create_directories(Host(copy));
    std::vector<std::wstring> captions;
    // Records the caption instead of showing a message. The lambda refers to a local of this test,
    // so it must not be called once the test body has ended.
    access->showMessage =
        [&captions](const std::wstring& caption, const std::wstring&, std::int32_t, std::int32_t, std::int32_t)
    {
        captions.push_back(caption);
        return 0;
    };
    LevelSettingsRecord settings;
    EXPECT_EQ(
        access->OpenLevelInEditor(L"Meadow.loc", Program("levels1"), LevelKind::kWorkshop, 0, false, true, settings),
        LevelStartResult::kCopyExists);
    EXPECT_EQ(captions, std::vector<std::wstring>{L"captionfailedcreatecopy"});
    EXPECT_EQ(g_stateRequests, 0);
}

// Item 11 has two levels and no editor copy, item 12 has one level with a copy in the editor
// folder. The folder's workshop.txt holds the item id that links the two.
TEST_F(LevelAccessTest, InstalledItemsFollowTheEditorLevelsAndAnEditorCopyStandsForItsItem)
{
    // Points the content back end at a folder of this test, and is set before the back end starts.
    // An item there is a folder named by its id plus an .item file with title and owner.
    testsupport::ScopedEnv root{"MENAGERIE_CONTENT_ROOT", (folder.Path() / "content").string()};
    folder.Write("init/LevelAccess.ini", "");
    folder.Write("init/Free.ini", "");
    folder.Write("content/11/b.loc", "");
    folder.Write("content/11/A.loc", "");
    folder.Write("content/11.item", "title=Two levels\nowner=7\n");
    folder.Write("content/12/island.loc", "");
    folder.Write("content/12.item", "title=Island\nowner=7\n");
    MakeUser();
    const std::wstring editor = access->GetLevelEditorFolder();
    Touch(editor + L"\\island\\island.loc");
    // Touch has just made the folder; the stream alone would fail without it.
    std::ofstream(Host(editor + L"\\island\\workshop.txt")) << "12";
    Touch(editor + L"\\own\\own.loc");
    std::ofstream(Host(editor + L"\\own\\workshop.txt")) << "99";
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(UGCSYSTEM()->Initialize());
    ASSERT_NE(LevelAccess::ContentBackEnd(), nullptr);
    ASSERT_TRUE(access->LoadAccessTables());

    std::vector<LevelAccess::MapEntry> scan;
    ASSERT_TRUE(access->ScanMaps(scan));
    // The scan holds its own strings, so the back end can go now. It is shut down before the next
    // ASSERT, which would leave the test early and skip the shutdown.
    UGCSYSTEM()->Shutdown();
    SteamAPI_Shutdown();
    // One plain editor level and three from the items: a.loc and b.loc of item 11 and a single
    // island.loc, although that one lies both in the content folder and in the editor folder.
    ASSERT_EQ(scan.size(), 4u);
    EXPECT_EQ(scan[0].fileName, L"own.loc");
    EXPECT_EQ(scan[0].kind, LevelKind::kLocal);
    EXPECT_EQ(scan[0].linkedItemText, L"99") << "an id of no installed item stays an editor level";
    // name and id point into the strings of scan while seen is compared, so scan must not change
    // before the loop below is through.
    struct Listed
    {
        const wchar_t* name;
        const wchar_t* id;
        std::uint8_t noLocalCopy;
        bool inEditorFolder;
    };
    const Listed items[] = {{L"a.loc", L"11", 1, false}, {L"b.loc", L"11", 1, false}, {L"island.loc", L"12", 0, true}};
    std::vector<Listed> seen;
    for (std::size_t i = 1; i < scan.size(); ++i)
    {
        EXPECT_EQ(scan[i].kind, LevelKind::kWorkshop);
        EXPECT_EQ(scan[i].flag1, 0) << "owned by another player";
        // The scan lower-cases the folders below the editor folder's top (the resolver finds them).
        const bool inEditor = LowerCase(scan[i].folder).rfind(LowerCase(editor), 0) == 0;
        seen.push_back({scan[i].fileName.c_str(), scan[i].linkedItemText.c_str(), scan[i].flag2, inEditor});
    }
    // Sorted by name so that the test does not depend on the order in which the back end lists its
    // items.
    std::sort(seen.begin(), seen.end(), [](const Listed& a, const Listed& b) { return std::wstring(a.name) < b.name; });
    // seen has exactly the three entries that items has, since the size of 4 was asserted above
    // and the first entry left out. The index is therefore in range.
    for (std::size_t i = 0; i < std::size(items); ++i)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(items[i].name)));
        EXPECT_EQ(std::wstring(seen[i].name), items[i].name);
        EXPECT_EQ(std::wstring(seen[i].id), items[i].id);
        EXPECT_EQ(seen[i].noLocalCopy, items[i].noLocalCopy);
        EXPECT_EQ(seen[i].inEditorFolder, items[i].inEditorFolder);
    }
}

// Calls the file deletion directly, without deleting the user, so the user id is still valid for
// the second call. That call finds the tables already emptied and still removes the folder.
TEST_F(LevelAccessTest, DeletingAUserTakesItsSavedGamesAndKeepsItsEditorLevels)
{
    folder.Write("init/LevelAccess.ini", "m1.loc=1\n");
    folder.Write("init/Free.ini", "");
    MakeUser();
    ASSERT_TRUE(access->LoadAccessTables());
    Touch(UserFolder() + L"\\m1.sav");
    Touch(UserFolder() + L"\\m1.png");
    const std::wstring editorLevel = access->GetLevelEditorFolder() + L"\\pond\\pond.loc";
    Touch(editorLevel);
    access->DeleteUserLevelFiles(USERMANAGER()->GetCurrentUserId());
    EXPECT_FALSE(std::filesystem::exists(Host(UserFolder() + L"\\m1.sav")));
    EXPECT_FALSE(std::filesystem::exists(Host(UserFolder() + L"\\m1.png")));
    EXPECT_TRUE(std::filesystem::exists(Host(editorLevel))) << "the folder stays while it holds more";
    EXPECT_TRUE(access->Missions().empty()) << "the tables were that user's";

    // Removes the leveleditor folder above the level folder, not just the levels; otherwise the
    // user's folder would still hold something and would stay.
    std::filesystem::remove_all(Host(access->GetLevelEditorFolder()).parent_path());
    access->DeleteUserLevelFiles(USERMANAGER()->GetCurrentUserId());
    EXPECT_FALSE(std::filesystem::exists(Host(UserFolder()))) << "an emptied folder goes";
}

// Takes one level through both states: an editor level without an id at first, then, after
// publishing and a restart of the back end, an installed item whose copy is that same folder.
TEST_F(LevelAccessTest, AnEditorLevelOncePublishedIsListedWithItsItem)
{
    testsupport::ScopedEnv root{"MENAGERIE_CONTENT_ROOT", (folder.Path() / "content").string()};
    std::filesystem::create_directories(folder.Path() / "content");
    folder.Write("init/LevelAccess.ini", "");
    folder.Write("init/Free.ini", "");
    MakeUser();
    const std::wstring level = access->GetLevelEditorFolder() + L"\\savanna";
    Touch(level + L"\\savanna.loc");
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(UGCSYSTEM()->Initialize());
    ASSERT_TRUE(access->LoadAccessTables());

    std::vector<LevelAccess::MapEntry> scan;
    ASSERT_TRUE(access->ScanMaps(scan));
    ASSERT_EQ(scan.size(), 1u);
    EXPECT_EQ(scan[0].kind, LevelKind::kLocal);
    EXPECT_TRUE(scan[0].linkedItemText.empty()) << "not published yet";

    IUGCInterface* content = LevelAccess::ContentBackEnd();
    ASSERT_NE(content, nullptr);
    std::wstring idText;
    // The item has to be created before it is published. idText receives its id, which the second
    // scan must then report as the linked item.
    ASSERT_EQ(content->CreateNewItem(scan[0].folder, idText), UGCSystemImpl::eOK);
    ASSERT_EQ(content->PublishItem(scan[0].folder, L"Savanna", UGCSystemImpl::eLevel), UGCSystemImpl::eOK);
    EXPECT_TRUE(std::filesystem::exists(Host(level + L"\\workshop.txt")));

    // The next start of the back end installs the item; the editor level is the player's copy of it.
    UGCSYSTEM()->Shutdown();
    ASSERT_TRUE(UGCSYSTEM()->Initialize());
    SteamAPI_RunCallbacks();
    // The vector still holds the entry of the first scan. The size of 1 below shows that ScanMaps
    // replaces the content instead of adding to it.
    ASSERT_TRUE(access->ScanMaps(scan));
    UGCSYSTEM()->Shutdown();
    SteamAPI_Shutdown();
    ASSERT_EQ(scan.size(), 1u) << "listed once, with its item";
    EXPECT_EQ(scan[0].fileName, L"savanna.loc");
    EXPECT_EQ(scan[0].kind, LevelKind::kWorkshop);
    EXPECT_EQ(scan[0].linkedItemText, idText);
    EXPECT_EQ(scan[0].flag1, 1) << "the player's own item";
    EXPECT_EQ(scan[0].flag2, 0) << "the editor folder holds its copy";
    EXPECT_EQ(LowerCase(scan[0].folder), LowerCase(level));
}

TEST_F(LevelAccessTest, DeletingAUserTakesItsSavedGamesAndOnlyItsOwnUserFile)
{
    folder.Write("init/LevelAccess.ini", "m1.loc=1\n");
    folder.Write("init/Free.ini", "");
    // Starts from the hooks already installed and adds to them, so those set elsewhere stay. The
    // test loads no tables itself; the saved games have to go through DeleteUser alone.
    EconomyHooks hooks = EconomyHooks::Get();
    AddLevelAccessEconomyHooks(hooks);
    EconomyHooks::Install(hooks);
    MakeUser();
    UserManager* users = USERMANAGER();
    const std::uint32_t bob = users->GetCurrentUserId();
    const std::wstring settings = GetBaseFolder(kBaseFolderSettings, true);
    const std::wstring id = std::to_wstring(bob);
    // Files of names and ids that only resemble Bob's.
    for (const std::wstring& other : {L"joBob-" + id + L".usr", L"Bob-" + id + L"3.usr"})
    {
        Touch(settings + other);
    }
    Touch(UserFolder() + L"\\m1.sav");
    Touch(UserFolder() + L"\\m1.png");
    ASSERT_TRUE(std::filesystem::exists(Host(settings + L"Bob-" + id + L".usr")));

    EXPECT_TRUE(users->DeleteUser(bob));
    EXPECT_FALSE(std::filesystem::exists(Host(settings + L"Bob-" + id + L".usr")));
    EXPECT_FALSE(std::filesystem::exists(Host(UserFolder() + L"\\m1.sav")));
    EXPECT_FALSE(std::filesystem::exists(Host(UserFolder() + L"\\m1.png")));
    EXPECT_TRUE(std::filesystem::exists(Host(settings + L"joBob-" + id + L".usr")));
    EXPECT_TRUE(std::filesystem::exists(Host(settings + L"Bob-" + id + L"3.usr")));
    EXPECT_FALSE(users->DeleteUser(bob)) << "no longer a user";
    EconomyHooks::Reset();
}

TEST_F(LevelAccessTest, AMissionAvailableAlreadyWritesNothingIntoTheAvatar)
{
    folder.Write("init/LevelAccess.ini", "m1.loc=0\nm2.loc=0\n");
    folder.Write("init/Free.ini", "forest.loc=1\n");
    GameObjectPtr avatar = MakeUser();
    ASSERT_TRUE(access->LoadAccessTables());
    // The avatar's flags of a mission, -1 while the avatar does not list it.
    auto stored = [&avatar](const std::string& name) -> std::int64_t
    {
        const std::vector<std::string>& names = *avatar->StringListAt(MISSIONLIST);
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? -1 : (*avatar->ULongListAt(MISSIONDATA))[found - names.begin()];
    };
    // The file lists m1.loc with 0, so this call changes the bit and has to write it to the
    // avatar.
    ASSERT_NE(access->SetMissionAvailable("m1.loc"), nullptr);
    EXPECT_EQ(stored("m1.loc"), LevelAccessBits::kAvailable);

    // Emptied lists in the avatar stay empty: the second call writes nothing; a mission made
    // available writes the tables again.
    avatar->StringListAt(MISSIONLIST)->clear();
    avatar->ULongListAt(MISSIONDATA)->clear();
    // The emptied lists serve as a probe: a write by this call would fill them again.
    ASSERT_NE(access->SetMissionAvailable("m1.loc"), nullptr);
    EXPECT_TRUE(avatar->StringListAt(MISSIONLIST)->empty());
    ASSERT_NE(access->SetMissionAvailable("m2.loc"), nullptr);
    // The avatar had lost m1.loc, so its flag can only have come back from the table kept by
    // LevelAccess.
    EXPECT_EQ(stored("m1.loc"), LevelAccessBits::kAvailable);
    EXPECT_EQ(stored("m2.loc"), LevelAccessBits::kAvailable);
}
