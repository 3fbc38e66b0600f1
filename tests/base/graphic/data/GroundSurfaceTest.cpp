// The ground surface table and the ground viewer's share of the terrain hooks: names in index
// order, lookups, the special surfaces, the bundled table, the redraw requests kept pending, and
// the viewer's own settings against the options.
#include "TempFolder.h"
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/terrain/TerrainHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Tests the ground surface table and the ground viewer on settings written as ini files, which
// StartStore loads into a fresh data store. Results are read from the objects, through the terrain
// hooks, or from debug lines that SetUp routes into this list. Initialize takes its settings from
// the store, so StartStore has to run before it. Table, viewer and store are singletons; TearDown
// deletes them and resets the hooks so that no state reaches the next test.
std::vector<std::wstring> g_surfaceDebug;

void RecordSurfaceDebug(std::wstring line)
{
    g_surfaceDebug.push_back(std::move(line));
}

// Counts lines, not occurrences: a line that holds the text twice adds one.
int CountSurfaceDebug(const std::wstring& text)
{
    int count = 0;
    for (const std::wstring& line : g_surfaceDebug)
    {
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}

// Turns "/srv/data" into "Z:\srv\data". The path has to be absolute and plain ASCII, because each
// byte is widened on its own.
std::wstring SurfaceProgramPath(const std::filesystem::path& path)
{
    std::wstring out = L"Z:";
    for (char ch : path.string())
    {
        out.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
    }
    return out;
}

class GroundSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The log is destroyed with the other singletons at the program's end, so it cannot write
        // into the folder of a single test, which goes earlier.
        SetLogFolder(testsupport::ProgramLifetimeFolder());
        ERROR()->debugEnabled = true;
        ERROR()->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordSurfaceDebug));
        g_surfaceDebug.clear();
        // The hooks are filled in first and then installed as a whole.
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
    }
    void TearDown() override
    {
        // The table and the viewer go before the store that supplies their settings. The debug
        // hook is taken off after them, so lines written during the deletions still find the
        // recorder.
        DeleteSingleton<GroundSurfaceManager>();
        DeleteSingleton<GroundViewer>();
        DeleteSingleton<DataImpl>();
        GameObjectHooks::Reset();
        TerrainHooks::Reset();
        ERROR()->SetDebugHook(nullptr);
        ERROR()->debugEnabled = false;
        g_surfaceDebug.clear();
    }

    // Deleting the old store makes a test's rewritten ini files count. A failed ASSERT leaves only
    // this helper; the calling test runs on.
    void StartStore(const std::wstring& programFolder)
    {
        DeleteSingleton<DataImpl>();
        DataImpl* store = DATA();
        // The folders have to be known before Init, which does the reading.
        store->SetProgramFolder(programFolder);
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with its own
    // folder.
    testsupport::TempFolder folder;
};

// The singletons the tests made (log, key registry, data store ...) go when the program ends.
class SingletonsEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { DestroySingletons(); }
};

// GoogleTest takes ownership of the environment, so it must not be deleted here. The variable
// exists only so that its initializer registers the environment before main runs the tests.
[[maybe_unused]] ::testing::Environment* const g_singletonsEnvironment =
    ::testing::AddGlobalTestEnvironment(new SingletonsEnvironment);
} // namespace

TEST_F(GroundSurfaceTest, AShortTableIsReadInOrderAndReportedOnce)
{
    // surface05 has a declared type as well, so its absence from the table can only come from the
    // gap in the numbering.
    folder.Write("init/datatypes.ini", "surface01 = string\nsurface02 = string\nsurface03 = string\n"
                                       "surface05 = string\nsurfaceglossiness02 = float\n"
                                       "singlerocksurface = string\nsnowsurface = string\n"
                                       "defaultsurface = string\nusesinglerocksurface = bool\n");
    // The numbering stops at its first gap: surface05 is never read.
    folder.Write("init/groundsurfacemanager.ini", "surface01 = RockEast\nsurface02 = snow\nsurface03 = earth\n"
                                                  "surface05 = lost\nsurfaceglossiness02 = -3\n"
                                                  "singlerocksurface = rockeast\nsnowsurface = snow\n"
                                                  "defaultsurface = earth\nusesinglerocksurface = 1\n");
    StartStore(folder.ProgramPath());
    GroundSurfaceManager* table = GROUNDSURFACEMANAGER();
    // This tree has no surface textures: the table is read, then the first texture stops it.
    EXPECT_FALSE(table->Initialize(L"ground"));
    // Exactly one line: the check ends at the first missing texture and does not go on to snow and
    // earth.
    EXPECT_EQ(CountSurfaceDebug(L"Could not read ground/rockeast"), 1);
    EXPECT_EQ(table->GetSurfaceCount(), 3u);
    EXPECT_EQ(table->GetSurfaceName(0), L"rockeast") << "names are lowered";
    // Three surfaces have the indices 0 to 2; index 3 gives an empty name.
    EXPECT_EQ(table->GetSurfaceName(3), L"");
    EXPECT_EQ(table->GetSurfaceIndex(L"earth"), 2u);
    // An unknown name gives 0, which is also the index of the first surface, so the index alone
    // does not tell whether a name exists.
    EXPECT_EQ(table->GetSurfaceIndex(L"lost"), 0u);
    // The roles are stored as indices looked up by name: earth is surface03 and so index 2.
    EXPECT_EQ(table->defaultSurface, 2u);
    EXPECT_EQ(table->snowSurface, 1u);
    EXPECT_EQ(table->singleRockSurface, 0u);
    EXPECT_TRUE(table->useSingleRockSurface);
    // Keys count from 1 and indices from 0, so surfaceglossiness02 is the middle value. Its -3 is
    // raised to 0; surfaces without a setting get 10.
    EXPECT_EQ(table->GetGlossiness(), (std::vector<float>{10.0f, 0.0f, 10.0f}));
    EXPECT_EQ(CountSurfaceDebug(L"Ground surface table holds 3 surfaces"), 1);

    // The terrain sees the table through its hooks.
    TerrainHooks hooks;
    AddGroundTerrainHooks(hooks);
    TerrainHooks::Install(hooks);
    EXPECT_EQ(GroundSurfaceCount(), 3u);
    EXPECT_EQ(GroundSurfaceIndex(L"snow"), 1u);
    const GroundSurfaceRoles roles = GetGroundSurfaceRoles();
    EXPECT_EQ(roles.defaultSurface, 2u);
    EXPECT_TRUE(roles.useSingleRock);

    // No settings object: an empty table, reported.
    std::filesystem::remove(folder.Path() / "init" / "groundsurfacemanager.ini");
    // A store that is already running keeps its objects, so the removed file shows only after a
    // new start. The table stays the same object and has to drop its old surfaces.
    StartStore(folder.ProgramPath());
    g_surfaceDebug.clear();
    // An empty table has no texture that could be missing, so this start succeeds.
    EXPECT_TRUE(table->Initialize(L"ground"));
    EXPECT_EQ(table->GetSurfaceCount(), 0u);
    EXPECT_EQ(CountSurfaceDebug(L"Ground surface table holds 0 surfaces"), 1);
}

TEST_F(GroundSurfaceTest, TheBundledTableHoldsTheFixedIndices)
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // Three folders up and into "data": a source of "/w/a/b/c" gives "/w/data". Without the
    // variable the path starts at the working folder. The ".." parts are resolved here because
    // SurfaceProgramPath only rewrites characters.
    const std::filesystem::path data =
        std::filesystem::weakly_canonical(std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data");
    StartStore(SurfaceProgramPath(data));
    GroundSurfaceManager* table = GROUNDSURFACEMANAGER();
    // The result is not checked; the textures are looked for on disk at the end of the test.
    table->Initialize(L"ground");
    ASSERT_EQ(table->GetSurfaceCount(), 27u);
    // The full table of 27 surfaces is not reported, unlike the short ones of the test before.
    EXPECT_EQ(CountSurfaceDebug(L"Ground surface table holds"), 0);
    // Only these positions are pinned. The others, such as 6 or 12 to 14, count towards the 27 but
    // may change their names.
    const std::pair<std::uint32_t, const wchar_t*> fixed[] = {
        {0, L"rocksoutheast"}, {1, L"rockeast"},  {2, L"rocknortheast"}, {3, L"rocknorth"}, {4, L"snow"},
        {5, L"earth"},         {7, L"lawn"},      {8, L"pathgravel"},    {9, L"pathsand"},  {10, L"pathstone"},
        {11, L"mud"},          {15, L"wetearth"}, {24, L"pathcobble"},   {25, L"grass01"},  {26, L"grass02"}};
    for (const auto& [index, name] : fixed)
    {
        EXPECT_EQ(table->GetSurfaceName(index), name) << index;
    }
    EXPECT_EQ(table->defaultSurface, 5u);
    EXPECT_EQ(table->snowSurface, 4u);
    EXPECT_EQ(table->rockSouthEast, 0u);
    EXPECT_EQ(table->rockNorth, 3u);
    EXPECT_EQ(table->GetSurfaceName(table->singleRockSurface), L"rock");
    EXPECT_FALSE(table->useSingleRockSurface);
    EXPECT_TRUE(table->IsRockSurface(2));
    // The single rock surface counts as rock even while useSingleRockSurface is off.
    EXPECT_TRUE(table->IsRockSurface(table->singleRockSurface));
    EXPECT_FALSE(table->IsRockSurface(5));
    EXPECT_TRUE(table->useNormalSurface);
    EXPECT_EQ(table->GetSkirtTextureName(), L"skirt");

    // The staged cast holds every surface's colour and normal texture and the skirt's, so that the
    // start-up's texture check passes on the bundled data.
    const std::filesystem::path ground = std::filesystem::path(MENAGERIE_RUN_DIR) / "cast" / "ground";
    for (std::uint32_t i = 0; i < table->GetSurfaceCount(); ++i)
    {
        // Passing the wide name through a path object makes it narrow for the file name.
        const std::filesystem::path colour =
            ground / (std::filesystem::path(table->GetSurfaceName(i)).string() + ".tga");
        EXPECT_TRUE(std::filesystem::exists(colour)) << colour;
        const std::filesystem::path normal =
            ground / (std::filesystem::path(table->GetSurfaceName(i)).string() + "_n.tga");
        EXPECT_TRUE(std::filesystem::exists(normal)) << normal;
    }
    EXPECT_TRUE(std::filesystem::exists(ground / "skirt.tga"));
}

TEST_F(GroundSurfaceTest, AnUnbuiltViewerQueuesNothingAndTurnsNoCell)
{
    TerrainHooks hooks;
    AddGroundTerrainHooks(hooks);
    TerrainHooks::Install(hooks);
    // Asked without a viewer, the hook has to answer "not turned" by itself.
    EXPECT_FALSE(IsGroundCellDiagonalTurned(5));
    EXPECT_FALSE(SingletonExists<GroundViewer>()) << "asking for a flag makes no viewer";
    // Without tiles no point lies under one; the build queues every tile anyway.
    InvalidateGroundHeights({1, 2});
    InvalidateGroundSurfaces({4});
    InvalidateGroundOverlay({5});
    InvalidateGroundExterior({6, 7});
    // The viewer exists from here on at the latest. Whether the four requests met no viewer or one
    // without tiles, all its queues have to be empty.
    GroundViewer* viewer = GROUNDVIEWER();
    EXPECT_TRUE(viewer->GetPendingHeights().empty());
    EXPECT_TRUE(viewer->GetPendingSurfaces().empty());
    EXPECT_TRUE(viewer->GetPendingOverlay().empty());
    EXPECT_TRUE(viewer->GetPendingExterior().empty());
    EXPECT_FALSE(viewer->IsCellDiagonalTurned(1));
    // The same hook again, now with a viewer present and an index below the first cell.
    EXPECT_FALSE(IsGroundCellDiagonalTurned(-1));
}

TEST_F(GroundSurfaceTest, TheViewersSettingsYieldToTheDeepSeaOption)
{
    folder.Write("init/datatypes.ini", "deepseaeffectenabled = bool\nsurfacetexturerepeat = float\n");
    folder.Write("init/groundviewer.ini", "deepseaeffectenabled = 1\nsurfacetexturerepeat = 0\n");
    StartStore(folder.ProgramPath());
    // No terrain: the settings are read, the build then fails.
    GroundViewer* viewer = GROUNDVIEWER();
    EXPECT_FALSE(viewer->Initialize(1, false));
    EXPECT_TRUE(viewer->AreSettingsRead());
    EXPECT_EQ(viewer->featureFlags & GroundViewer::kFeatureDeepSea, GroundViewer::kFeatureDeepSea);
    // The 0 from the file is replaced by 8, not merely raised to some small value.
    EXPECT_EQ(viewer->surfaceTextureRepeat, 8.0f) << "a repeat of 0 would divide by zero";

    // The options are applied at start, before the first ground reads its settings: the player's
    // choice stays.
    DeleteSingleton<GroundViewer>();
    folder.Write("init/groundviewer.ini", "deepseaeffectenabled = 0\n");
    StartStore(folder.ProgramPath());
    viewer = GROUNDVIEWER();
    // The option is set before Initialize reads the file, which says 0. The flag has to survive
    // that read.
    viewer->SetDeepSeaEffect(true);
    viewer->Initialize(1, false);
    EXPECT_EQ(viewer->featureFlags & GroundViewer::kFeatureDeepSea, GroundViewer::kFeatureDeepSea);
    // TearDown does not cover these two singletons, so this test deletes them itself.
    DeleteSingleton<TerrainImpl>();
    DeleteSingleton<GraphicConfig>();
}
