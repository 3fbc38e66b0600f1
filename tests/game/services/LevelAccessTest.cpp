// The level access's least form: the access files, the mission list by place, the free maps
// found in the level roots and the start of a level, which hands the settings on and asks for
// the state "ingame".
#include "MinimalApplication.h"
#include "TempFolder.h"

#include "game/services/LevelAccess.h"
#include "game/services/LevelSettings.h"
#include "game/services/ServicesHooks.h"

#include <gtest/gtest.h>

namespace
{
class LevelApplication : public MinimalApplication
{
public:
    void SetFolders(std::vector<std::wstring> init, std::vector<std::wstring> levels)
    {
        m_initFolders = std::move(init);
        m_levelFolders = std::move(levels);
    }
};

struct StateRequest
{
    std::wstring path;
    std::wstring title;
    std::string state;
};
std::vector<StateRequest>* g_requests = nullptr;

class LevelAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application.SetFolders({temp.ProgramPath() + L"\\init"},
                               {temp.ProgramPath() + L"\\levels1", temp.ProgramPath() + L"\\levels2"});
        g_requests = &requests;
        ServicesHooks hooks;
        hooks.requestLocationState = [](const std::wstring& path, const std::wstring& title, const std::string& state)
        {
            g_requests->push_back({path, title, state});
            return true;
        };
        ServicesHooks::Install(hooks);
    }
    void TearDown() override
    {
        ServicesHooks::Reset();
        g_requests = nullptr;
    }

    std::wstring Path(const std::string& relative) const
    {
        return temp.ProgramPath() + L"\\" + std::wstring(relative.begin(), relative.end());
    }

    testsupport::TempFolder temp;
    LevelApplication application;
    LevelAccess access;
    std::vector<StateRequest> requests;
};
} // namespace

TEST_F(LevelAccessTest, AccessFilesListEachLevelOnceInTheirOrder)
{
    temp.Write("init/LevelAccess.ini", "Mission_A.loc=1\r\n\r\nmission_b.loc=0\nmission_c.loc\tcomment\n"
                                       "mission_a.loc=0\nmission_d.loc =\n=1\n");
    temp.Write("init/Free.ini", "forest.loc=1\n");
    ASSERT_TRUE(access.LoadAccessTables());

    struct Case
    {
        const wchar_t* name;
        std::uint16_t order;
        std::uint32_t bits;
    };
    const Case cases[] = {{L"mission_a.loc", 0, LevelAccessBits::kAvailable},
                          {L"mission_b.loc", 1, 0},
                          {L"mission_c.loc", 2, 0},
                          {L"mission_d.loc", 3, LevelAccessBits::kAvailable}};
    ASSERT_EQ(access.Missions().size(), std::size(cases)) << "a repeated name and a line without one are ignored";
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ASSERT_EQ(access.Missions().count(test.name), 1u);
        EXPECT_EQ(access.Missions()[test.name].order, test.order);
        std::uint32_t bits = 99;
        EXPECT_TRUE(access.FindMissionBits(test.name, bits));
        EXPECT_EQ(bits, test.bits);
    }
    std::vector<std::wstring> missions;
    ASSERT_TRUE(access.GetMissionList(missions));
    EXPECT_EQ(missions,
              (std::vector<std::wstring>{L"mission_a.loc", L"mission_b.loc", L"mission_c.loc", L"mission_d.loc"}));
    std::uint32_t bits = 0;
    EXPECT_TRUE(access.FindFreeMapBits(L"Forest.LOC", bits)) << "names are looked up lower-cased";
    EXPECT_FALSE(access.FindFreeMapBits(L"mission_a.loc", bits));
}

TEST_F(LevelAccessTest, AMissingFileFailsTheLoadAndAnEmptyTableListsNothing)
{
    temp.Write("init/LevelAccess.ini", "m1.loc=1\n");
    EXPECT_FALSE(access.LoadAccessTables());
    EXPECT_EQ(access.Missions().size(), 1u) << "the mission table stays when Free.ini is missing";
    access.ClearTables();
    std::vector<std::wstring> missions{L"stale"};
    EXPECT_FALSE(access.GetMissionList(missions));
    EXPECT_TRUE(missions.empty());
}

TEST_F(LevelAccessTest, FreeMapsAreFoundInTheLevelRootsInTableOrder)
{
    temp.Write("init/LevelAccess.ini", "");
    temp.Write("init/Free.ini", "desert=1\nforest.loc=1\nlost.loc=1\n");
    temp.Write("levels2/desert.loc", "");
    temp.Write("levels1/forest.loc", "");
    temp.Write("levels2/forest.loc", "");
    ASSERT_TRUE(access.LoadAccessTables());

    std::vector<MapScanRecord> scan;
    ASSERT_TRUE(access.ScanMaps(scan));
    ASSERT_EQ(scan.size(), 2u) << "a map in no root is not offered";
    EXPECT_EQ(scan[0].fileName, L"desert") << "the key stays the name; the file is looked for as .loc";
    EXPECT_EQ(scan[0].folder, Path("levels2")) << "found in the second root only";
    EXPECT_EQ(scan[1].fileName, L"forest.loc");
    EXPECT_EQ(scan[1].folder, Path("levels1")) << "the first root wins";
    EXPECT_EQ(scan[1].kind, LevelKind::kOwnSet);
    EXPECT_EQ(LevelAccess::FindMapPath(L"desert"), Path("levels2\\desert.loc"));
    EXPECT_TRUE(LevelAccess::FindMapPath(L"lost.loc").empty());
}

TEST_F(LevelAccessTest, StartsRequestTheGameStateOnlyForLevelsThatCanBeFound)
{
    temp.Write("init/LevelAccess.ini", "m1.loc=1\nlost.loc=1\n");
    temp.Write("init/Free.ini", "forest.loc=1\n");
    temp.Write("levels1/m1.loc", "");
    temp.Write("levels1/forest.loc", "");
    ASSERT_TRUE(access.LoadAccessTables());
    LevelSettingsRecord settings;
    settings.hasCredits = true;
    settings.credits = 5000;

    struct Case
    {
        const char* what;
        int (*start)(LevelAccess&, const LevelSettingsRecord&);
        int result;
    };
    const Case cases[] = {
        {"unlisted mission", [](LevelAccess& a, const LevelSettingsRecord& s) { return a.StartMission(L"m9.loc", s); },
         LevelStartResult::kFailed},
        {"mission in no root",
         [](LevelAccess& a, const LevelSettingsRecord& s) { return a.StartMission(L"lost.loc", s); },
         LevelStartResult::kFailed},
        {"map the scan does not list",
         [](LevelAccess& a, const LevelSettingsRecord& s) { return a.StartMap(L"desert.loc", L"", 0, s); },
         LevelStartResult::kFailed},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(test.start(access, settings), test.result);
        EXPECT_TRUE(requests.empty());
    }

    EXPECT_EQ(access.StartMission(L"m1.loc", settings), LevelStartResult::kStarted);
    EXPECT_EQ(access.StartMap(L"forest.loc", L"", 0, settings), LevelStartResult::kStarted);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, Path("levels1\\m1.loc"));
    EXPECT_EQ(requests[0].title, L"m1");
    EXPECT_EQ(requests[0].state, "ingame");
    EXPECT_EQ(requests[1].path, Path("levels1\\forest.loc"));

    ServicesHooks::Reset();
    EXPECT_EQ(access.StartMission(L"m1.loc", settings), LevelStartResult::kFailed) << "no state to go to";
}

TEST_F(LevelAccessTest, AResetFindsOnlyListedLevels)
{
    temp.Write("init/LevelAccess.ini", "m1.loc=1\n");
    temp.Write("init/Free.ini", "forest.loc=1\n");
    ASSERT_TRUE(access.LoadAccessTables());
    access.FreeMaps()[L"forest.loc"].bits |= LevelAccessBits::kSaved;
    EXPECT_TRUE(access.ResetMap(L"forest.loc"));
    EXPECT_EQ(access.FreeMaps()[L"forest.loc"].bits, LevelAccessBits::kAvailable);
    EXPECT_TRUE(access.ResetMission(L"M1.loc"));
    EXPECT_FALSE(access.ResetMap(L"m1.loc"));
    EXPECT_FALSE(access.ResetMission(L"forest.loc"));
}
