/*
 * Sets up a small terrain world for each test and takes it down again. SetUp routes the log and
 * the terrain hooks to recorders and fixed answers, writes the data files and only then starts the
 * data store, which reads them; a test makes its terrain afterwards with MakeTerrain. The hooks
 * are plain functions, so what they record and answer lives in static state that SetUp resets. The
 * log outlives the single test, while the partition, terrain and data store are deleted after each
 * one.
 */
#include "TerrainFixture.h"

#include "TempFolder.h"

#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainHooks.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

// A test may change these after SetUp to steer the hooks' answers; the next SetUp restores them.
std::set<std::int32_t> TestGround::turnedCells;
std::vector<std::string> TestGround::calls;
std::uint32_t TestGround::surfaceCount = 12;
bool TestGround::singleRock = false;

namespace
{
std::vector<std::wstring> g_terrainDebug;
std::vector<std::wstring> g_terrainConsole;

void RecordTerrainDebug(std::wstring line)
{
    g_terrainDebug.push_back(std::move(line));
}

void RecordTerrainConsole(std::wstring line)
{
    g_terrainConsole.push_back(std::move(line));
}

// Counts lines that contain the text anywhere; a line that has it twice counts once.
int CountTerrainLines(const std::vector<std::wstring>& lines, const std::wstring& text)
{
    int count = 0;
    for (const std::wstring& line : lines)
    {
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}

// The surface table of the tests: rock sides 0 to 3, single rock 9, default 5; "grass" is 7.
void RecordSurfaces(const std::set<std::int32_t>&)
{
    // Notes only the kind of redraw, not the cells. All four recorders share one list, so tests
    // can compare the order of the calls too.
    TestGround::calls.push_back("surfaces");
}
void RecordHeights(const std::set<std::int32_t>&)
{
    TestGround::calls.push_back("heights");
}
void RecordOverlay(const std::set<std::int32_t>&)
{
    TestGround::calls.push_back("overlay");
}
void RecordExterior(const std::set<std::int32_t>&)
{
    TestGround::calls.push_back("exterior");
}
bool TestTurned(std::int32_t index)
{
    return TestGround::turnedCells.count(index) != 0;
}
std::uint32_t TestSurfaceCount()
{
    return TestGround::surfaceCount;
}
std::uint32_t TestSurfaceIndex(const std::wstring& name)
{
    // 11 is the last index of a table of 12. Any other name gives 0, which is also a rock side.
    return name == L"grass" ? 7u : name == L"lastsurface" ? 11u : 0u;
}
GroundSurfaceRoles TestRoles()
{
    GroundSurfaceRoles roles;
    roles.defaultSurface = 5;
    roles.rockSouthEast = 0;
    roles.rockEast = 1;
    roles.rockNorthEast = 2;
    roles.rockNorth = 3;
    roles.singleRock = 9;
    // Read at each call, so a test has to set it before the grid asks for its roles.
    roles.useSingleRock = TestGround::singleRock;
    return roles;
}

// The singletons the tests made (log, key registry, data store ...) go when the program ends.
class SingletonsEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { DestroySingletons(); }
};

// Registration runs while statics are initialised, before the tests start. GoogleTest takes
// ownership of the environment, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const g_singletonsEnvironment =
    ::testing::AddGlobalTestEnvironment(new SingletonsEnvironment);
} // namespace

void TerrainFixture::SetUp()
{
    // The log singleton stays alive between tests, so its folder must last as long as the program
    // and not just one test.
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    ErrorImpl* log = ERROR();
    log->debugEnabled = true;
    log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordTerrainDebug));
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordTerrainConsole));
    // Comes after the hooks are set, so lines logged up to here do not count in the test.
    ClearLogs();
    TestGround::turnedCells.clear();
    TestGround::calls.clear();
    TestGround::surfaceCount = 12;
    TestGround::singleRock = false;
    TerrainHooks hooks;
    hooks.invalidateSurfaces = &RecordSurfaces;
    hooks.invalidateHeights = &RecordHeights;
    hooks.invalidateOverlay = &RecordOverlay;
    hooks.invalidateExterior = &RecordExterior;
    hooks.isCellDiagonalTurned = &TestTurned;
    hooks.groundSurfaceCount = &TestSurfaceCount;
    hooks.groundSurfaceIndex = &TestSurfaceIndex;
    hooks.groundSurfaceRoles = &TestRoles;
    TerrainHooks::Install(hooks);
    // Data objects take their parameters as in the program.
    GameObjectHooks objects;
    // Fills the struct first; Install then passes on the completed set, before the store starts.
    AddDataStoreHooks(objects);
    GameObjectHooks::Install(objects);

    // Declares the type of each parameter that the files below use.
    WriteData("datatypes.ini", "groundtorockheight = float\ndefaultterrainheight = float\nminterrainheight = float\n"
                               "maxterrainheight = float\nplateaustepheight = float\nprice = long\n"
                               "maxradius = float\ndefaultheight = float\nrelaxation = float\n");
    // Tests depend on these numbers: with a rock height of 200, a rise of 300 across one cell
    // turns it to rock.
    WriteData("terrain.ini", "groundtorockheight = 200\ndefaultterrainheight = 0\nminterrainheight = -200\n"
                             "maxterrainheight = 10000\nplateaustepheight = 100\n");
    WriteData("terrain/raise.ini", "price = 20\nmaxradius = 800\n");
    WriteData("terrain/relax.ini", "relaxation = 7\n");
    StartStore();
}

// The partition goes before the terrain and the terrain before the data store, with the hooks
// still in place until all three are gone. The log remains, so its hooks are taken off by hand.
void TerrainFixture::TearDown()
{
    DeleteSingleton<CCellPartitionSystemImpl>();
    DeleteSingleton<TerrainImpl>();
    DeleteSingleton<DataImpl>();
    TerrainHooks::Reset();
    GameObjectHooks::Reset();
    ErrorImpl* log = ERROR();
    log->SetDebugHook(nullptr);
    log->SetConsoleHook(nullptr);
    log->debugEnabled = false;
    ClearLogs();
}

void TerrainFixture::WriteData(const std::string& relative, const std::string& text) const
{
    folder.Write("init/" + relative, text);
}

// Drops any earlier store first, so a test can write more files and call this again; pointers to
// the old store are invalid afterwards.
void TerrainFixture::StartStore()
{
    DeleteSingleton<DataImpl>();
    DataImpl* store = DATA();
    store->SetProgramFolder(folder.ProgramPath());
    store->AddObjectFolder(L"init");
    store->AddTypeFolder(L"init");
    // A failed ASSERT leaves only this function, not its caller, so a test that calls it goes on.
    ASSERT_TRUE(store->Init());
}

TerrainImpl* TerrainFixture::MakeTerrain(std::int32_t numTiles, std::int32_t cellsPerTileSide, float cellSize,
                                         std::uint16_t resolution)
{
    TerrainImpl* terrain = TERRAIN();
    // Cleared before Initialize so that a failure noted on this terrain earlier does not carry
    // over.
    terrain->m_WaterSimulationFailed = false;
    EXPECT_TRUE(terrain->Initialize(numTiles, cellsPerTileSide, cellSize, resolution));
    return terrain;
}

int TerrainFixture::CountDebug(const std::wstring& text) const
{
    return CountTerrainLines(g_terrainDebug, text);
}

int TerrainFixture::CountConsole(const std::wstring& text) const
{
    return CountTerrainLines(g_terrainConsole, text);
}

// Empties the two line lists only; the redraw calls in TestGround are cleared separately.
void TerrainFixture::ClearLogs()
{
    g_terrainDebug.clear();
    g_terrainConsole.clear();
}
