/*
 * Runs LoadPathEngine under different conditions and checks what the collision system holds
 * afterwards: mesh, grid points, obstacle groups and environment objects. The cases go from a full
 * terrain through degenerate sizes, other library versions and a missing library to a second load
 * over live objects. A recorder put in place for each test catches the message boxes, and a
 * forwarding wrapper lets the real library report other version numbers. Terrain, environment
 * objects and module registrations are prepared before the load that depends on them.
 */
#include "CollisionFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/LoadPathEngine.h"
#include "base/collision/cErrorHandler.h"
#include "base/terrain/TerrainImpl.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/pathfinding/PathInterfaces.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/ModuleTable.h"

#include <string>
#include <vector>

namespace
{
std::vector<std::wstring> g_boxes;

// Takes the place of the dialog, so no test waits for a click. An entry holds the caption first,
// then the text; IDOK lets the caller go on as if the box had been confirmed.
int RecordBox(HWND, const std::wstring& text, const std::wstring& caption, UINT)
{
    g_boxes.push_back(caption + L"|" + text);
    return IDOK;
}

// The real library under another version number.
class VersionedRoot : public iPathLibrary
{
public:
    const char* versionString() const override { return "test"; }
    int majorVersion() const override { return major; }
    int minorVersion() const override { return minor; }
    void attachErrorHandler(iErrorHandler* handler) override { Real()->attachErrorHandler(handler); }
    iErrorHandler* errorHandler() const override { return Real()->errorHandler(); }
    void releaseEverything() override { Real()->releaseEverything(); }
    void setSearchTuning(int a, int b) override { Real()->setSearchTuning(a, b); }
    bool isValidOutline(int n, const std::int32_t* c) const override { return Real()->isValidOutline(n, c); }
    iAgentShape* newShape(int n, const std::int32_t* c) override { return Real()->newShape(n, c); }
    iMesh* buildMeshFromFaces(const iFaceVertexMesh* const* m, int n, PathOptions o) override
    {
        return Real()->buildMeshFromFaces(m, n, o);
    }
    iMesh* loadMeshFromBuffer(const char* f, const char* d, std::uint32_t s, PathOptions o) override
    {
        return Real()->loadMeshFromBuffer(f, d, s, o);
    }

    // The library itself, as the module's entry gave it (with the program's handler attached).
    static iPathLibrary* Real()
    {
        // Calls the entry directly and not through the module table, where the version test
        // registers VersionedEntry. The static keeps the pointer from the first call for all later
        // ones.
        static iPathLibrary* real = PathFindingEntryPoint(PathErrorHandler());
        return real;
    }
    int major = 5;
    int minor = 3;
};

// Global because the entry is a plain function that carries no state; the version test changes its
// numbers between loads.
VersionedRoot g_versioned;

iPathLibrary* VersionedEntry(iErrorHandler*)
{
    return &g_versioned;
}

class LoadPathEngineTest : public CollisionFixture
{
protected:
    void SetUp() override
    {
        CollisionFixture::SetUp();
        // The list is global and would otherwise carry boxes over from the test before.
        g_boxes.clear();
        win32::SetMessageBoxPresenter(&RecordBox);
    }
    void TearDown() override
    {
        win32::SetMessageBoxPresenter(nullptr);
        CollisionFixture::TearDown();
    }
};
} // namespace

TEST_F(LoadPathEngineTest, SixteenTilesOfNinePointsMakeTheFaceMeshAndEverythingOnIt)
{
    MakeTerrain(16, 9, 200.0f);
    WriteEnvironmentObjects();
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    Configure();
    ASSERT_TRUE(LoadPathEngine(16, *system, 9, 200));
    // Checked besides the result, since a true answer alone does not prove a mesh: a load of zero
    // tiles gives one too.
    EXPECT_TRUE(errors.empty()) << Lines(errors);
    // 16 tiles of 8 cells make 128 cells and so 129 points per side; 129 * 129 = 16641.
    EXPECT_EQ(system->GetPointsPerSide(), 129);
    EXPECT_EQ(system->GetGridPointCount(), 16641);
    EXPECT_EQ(system->GetCellSize(), 200);
    ASSERT_TRUE(system->HasGroundMesh());
    // 160 squares of 160 per side: the terrain's 25,600 units, two triangles each.
    EXPECT_EQ(system->GetGroundMesh()->getNumberOf3DFaces(), 2 * 160 * 160);
    EXPECT_EQ(system->GetLadderRadii().size(), 50u);

    // Grid point i sits 100 into its cell; the last row and column lie beyond the mesh.
    const cPosition first = system->GetCellMeshPosition(0);
    EXPECT_EQ(first.x, 100);
    EXPECT_EQ(first.y, 100);
    EXPECT_NE(first.cell, -1);
    // Column 5, row 7: x = 5 * 200 + 100 and y = 7 * 200 + 100.
    const cPosition inner = system->GetCellMeshPosition(5 + 7 * 129);
    EXPECT_EQ(inner.x, 1100);
    EXPECT_EQ(inner.y, 1500);
    // Column 128 would sit at 128 * 200 + 100 = 25700, past the mesh edge at 25600. Index 16641 is
    // one beyond the last grid point and gets the same -1.
    EXPECT_EQ(system->GetCellMeshPosition(128).cell, -1);
    EXPECT_EQ(system->GetCellMeshPosition(128 * 129).cell, -1);
    EXPECT_EQ(system->GetCellMeshPosition(16641).cell, -1);

    for (const char* name : CollisionSystemImpl::kShapeNames)
    {
        ASSERT_NE(system->GetObstacleGroup(name), nullptr) << name;
        EXPECT_EQ(system->GetShapeContext(name, nullptr, true)->groupAt(0), system->GetObstacleGroup(name));
    }
    // The outer ring is not exterior here, but the map's edge is still a frontier.
    EXPECT_FALSE(system->IsEnvironmentCellOfType(0, 1));
    for (std::int32_t type = 1; type <= 7; ++type)
    {
        EXPECT_TRUE(system->GetEnvironmentObject(type)) << type;
    }

    // 16,641 points: 133 + 1 per AI step.
    const std::uint32_t lawnBits = [&]
    {
        std::uint32_t count = 0;
        for (std::int32_t i = 0; i < 16641; ++i)
        {
            count += system->GetLawnBit(i) ? 1 : 0;
        }
        return count;
    }();
    // Counted before the first tick: the load itself leaves every lawn bit clear.
    EXPECT_EQ(lawnBits, 0u);
    EXPECT_EQ(system->GetTickCursor(), 0);
    system->UpdateEnvironmentCellsTick();
    EXPECT_EQ(system->GetTickCursor(), 134);
    system->UpdateEnvironmentCellsTick();
    // The second tick goes on where the first stopped: 134 + 134 = 268.
    EXPECT_EQ(system->GetTickCursor(), 268);
    // A lower bound: one position and four pointers for each grid point.
    EXPECT_GT(system->GetMemoryUse(), 16641u * (sizeof(cPosition) + 4 * sizeof(void*)));
}

TEST_F(LoadPathEngineTest, ATerrainTooSmallForFacesGetsTheFlatSquare)
{
    // One tile of two points per side is a single cell, 5 units wide.
    MakeTerrain(1, 2, 5.0f);
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    Configure();
    ASSERT_TRUE(LoadPathEngine(1, *system, 2, 5));
    ASSERT_TRUE(system->HasGroundMesh());
    EXPECT_EQ(system->GetGroundMesh()->getNumberOf3DFaces(), 2);
    // The flat square reaches far beyond the 5 units of terrain, but along x it ends before 49700.
    EXPECT_NE(system->MeshPositionAt(49000, 49000).cell, -1);
    EXPECT_EQ(system->MeshPositionAt(49700, 100).cell, -1);

    // Sizes no terrain has: no grid, the flat square, nothing overflows.
    ASSERT_TRUE(LoadPathEngine(100000, *system, 100000, 2000000000));
    EXPECT_EQ(system->GetGridPointCount(), 0);
    EXPECT_EQ(system->GetGroundMesh()->getNumberOf3DFaces(), 2);
    EXPECT_FALSE(system->UpdateEnvironmentCellsTick());

    // No tiles, no mesh; the load still answers true.
    ASSERT_TRUE(LoadPathEngine(0, *system, 9, 200));
    // The square from the load before is gone as well, so a load that builds nothing does not
    // leave the old mesh in use.
    EXPECT_FALSE(system->HasGroundMesh());
    EXPECT_EQ(system->GetCellMeshPosition(0).cell, -1);
    EXPECT_FALSE(system->AddGameObject(Make(CollisionThing{})));
}

TEST_F(LoadPathEngineTest, OtherVersionsAreRefusedThroughTheErrorHandler)
{
    // Has to precede the load, which would otherwise get the library with its own version numbers.
    win32::RegisterModule(kPathFindingModuleName,
                          {{kPathFindingEntryExport, reinterpret_cast<FARPROC>(&VersionedEntry)}});
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    Configure();
    struct Case
    {
        int major;
        int minor;
        bool accepted;
    };
    // Of these only 5.3 passes: minor 9 does not make up for major 4, and major 6 is refused
    // although it is higher. The accepted pair comes last, so the refused loads find no mesh from
    // an earlier case.
    for (const Case& c : {Case{5, 2, false}, Case{6, 0, false}, Case{4, 9, false}, Case{5, 3, true}})
    {
        // Emptied for each case, so that the count below belongs to this version alone.
        errors.clear();
        g_versioned.major = c.major;
        g_versioned.minor = c.minor;
        EXPECT_EQ(LoadPathEngine(1, *system, 9, 100), c.accepted) << c.major << "." << c.minor;
        EXPECT_EQ(system->HasGroundMesh(), c.accepted);
        EXPECT_EQ(CountError(L"pathengine error:Fatal;LoadPathEngine: pathengine version is incompatible with "
                             L"headers used for compilation.;"),
                  c.accepted ? 0 : 1)
            << Lines(errors);
    }
}

TEST_F(LoadPathEngineTest, AMissingLibraryShowsTwoBoxesAndTheLocationRunsWithoutCollision)
{
    UnregisterPathFindingModule();
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    Configure();
    EXPECT_FALSE(LoadPathEngine(1, *system, 9, 100));
    // The failed load is reported first, then its error code; 126 is the Win32 code for a module
    // that was not found.
    EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"Error: failed calling LoadLibrary() for|pathEngine",
                                                  L"GetLastError()|126"}));
    EXPECT_FALSE(system->HasGroundMesh());
    GameObjectPtr object = Make(CollisionThing{.x = 100.0f, .y = 100.0f, .radius = 20.0f});
    EXPECT_FALSE(system->AddGameObject(object));
    // The object was refused just above, yet moving it still succeeds; only the collision side is
    // absent.
    EXPECT_TRUE(system->SetObjectTranslation(object, NiPoint3(150.0f, 150.0f, 0.0f)));
    EXPECT_EQ(system->UpdateEnvironmentCellsTick(), false);

    // The module without its entry point.
    g_boxes.clear();
    // With an empty export table the module is found but the lookup of its entry fails, hence 127,
    // the Win32 code for a missing procedure.
    win32::RegisterModule(kPathFindingModuleName, {});
    EXPECT_FALSE(LoadPathEngine(1, *system, 9, 100));
    EXPECT_EQ(g_boxes, (std::vector<std::wstring>{L"Error: Failed to obtain PathEngine entrypoint in|pathEngine",
                                                  L"GetLastError()|127"}));
}

TEST_F(LoadPathEngineTest, ALocationLoadsAgainOverObjectsStillHoldingTheOldHandles)
{
    WriteEnvironmentObjects();
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    Configure();
    ASSERT_TRUE(LoadPathEngine(1, *system, 9, 100));
    GameObjectPtr actor = Make(CollisionThing{.x = 200.0f, .y = 200.0f, .actor = true});
    GameObjectPtr wall = Make(CollisionThing{.x = 500.0f, .y = 500.0f, .radius = 0.0f, .obstacle = true});
    ASSERT_TRUE(system->AddGameObject(actor));
    ASSERT_TRUE(system->AddGameObject(wall));
    system->FixObstacleToGround(wall);
    // Kept from the first load, to show below that the second one makes a new object instead of
    // reusing this.
    const GameObjectPtr oldWater = system->GetEnvironmentObject(5);

    ASSERT_TRUE(LoadPathEngine(1, *system, 9, 100));
    EXPECT_NE(system->GetEnvironmentObject(5), oldWater);
    // The wall joined as an obstacle before the reload, but the new groups start empty.
    EXPECT_EQ(system->GetObstacleGroup("visitor")->getNumberOfAgents(), 0);
    // The actor was added under the first load only; moving it now must cope with what it still
    // holds from there.
    system->SetObjectTranslation(actor, NiPoint3(300.0f, 300.0f, 0.0f));
    // Both objects can be removed although the second load never added them, and the actor can
    // then join the new mesh.
    EXPECT_TRUE(system->RemoveGameObject(wall->GetId()));
    EXPECT_TRUE(system->RemoveGameObject(actor->GetId()));
    EXPECT_TRUE(system->AddGameObject(actor));
    // No result is checked: the tick only has to get through after the reload.
    system->UpdateEnvironmentCellsTick();
}
