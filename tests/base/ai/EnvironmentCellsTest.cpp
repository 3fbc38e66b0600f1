/*
 * Tests how the collision system sorts the points of a small hand-made terrain into numbered
 * environment types, and what follows from that sorting. The fixture paints surfaces and heights
 * straight into the ground grid, and each test that needs the system then loads it, after first
 * setting up whatever the load must find. The load produces type bits, headings, water depths and
 * agents, and moves one shared pseudo-object per type from cell to cell. Later tests step a walker
 * into a shore, repaint a rock and let a scanner list the cells around it. Lawn is the exception
 * to the load: its bits appear only through repeated ticks.
 */
#include "CollisionFixture.h"
#include "TestControllers.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/LoadPathEngine.h"
#include "base/ai/ObjectScanController.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainHooks.h"
#include "base/terrain/TerrainImpl.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <algorithm>
#include <numbers>

namespace
{
constexpr float kCellPi = std::numbers::pi_v<float>;
constexpr std::int32_t kCellN = 10;
constexpr std::int32_t kRock = 12;
constexpr std::int32_t kWay = 8;
constexpr std::int32_t kMud = 11;
constexpr std::int32_t kGrass = 5;

// Grid points are numbered row by row, so (4, 3) is 4 + 3 * 10 = 34.
std::int32_t At(std::int32_t c, std::int32_t r)
{
    return c + r * kCellN;
}

// Gives the rock roles the surfaces 12 to 16 in a row, so kRock + 1 and kRock + 4 in the fixture
// are rock as well. It is a free function because the terrain hook stores its address.
GroundSurfaceRoles TestRoles()
{
    GroundSurfaceRoles roles;
    roles.rockSouthEast = kRock;
    roles.rockEast = kRock + 1;
    roles.rockNorthEast = kRock + 2;
    roles.rockNorth = kRock + 3;
    roles.singleRock = kRock + 4;
    return roles;
}

// A hand-made location of 10 x 10 grid points, cell 200 (S = 1,800), water at -10:
// - exterior: columns 0 to 2, rows 0 and 9, column 9 (the left band three points wide);
// - a pond: the points (4..5, 2..3) at -50; a cell's middle lies on its diagonal from (c, r) to
//   (c + 1, r + 1), so the cells with a pond point at either end of it lie under water;
// - a rock face: the point (7, 6) shows rock, (7, 6) and (7, 7) stand at 100 (the slope falls
//   toward +x); (4, 3) shows rock under 15 of water and (1, 4) rock in the exterior;
// - a way: row 8 from column 3 to 8;
// - a mud patch: (6..8, 1..3);
// - lawn: (3, 5) clear, (4, 5) under snow 0.7, (5, 5) another lawn surface with snow 0.65.
class EnvironmentCellsTest : public CollisionFixture
{
protected:
    // The surface roles are installed before the terrain is made. Surfaces and heights are then
    // written directly into the grid, so the height range, the normals and the refined heights
    // have to be brought up to date at the end, or they would still describe the old ground.
    void SetUp() override
    {
        CollisionFixture::SetUp();
        TerrainHooks hooks;
        hooks.groundSurfaceRoles = &TestRoles;
        TerrainHooks::Install(hooks);
        MakeTerrain(1, kCellN, 200.0f);
        TerrainImpl* terrain = TERRAIN();
        terrain->m_WaterEnabled = true;
        terrain->m_WaterLevel = -10.0f;
        auto& surfaces = terrain->GetGroundGrid().Surfaces();
        auto& heights = terrain->GetGroundGrid().Heights();
        std::set<std::int32_t> all;
        for (std::int32_t r = 0; r < kCellN; ++r)
        {
            for (std::int32_t c = 0; c < kCellN; ++c)
            {
                SurfaceData& data = surfaces[At(c, r)];
                data.currentSurface = kGrass;
                data.snow = 0.0f;
                const bool exterior = c <= 2 || r == 0 || r == 9 || c == 9;
                // Sets or clears the exterior bit alone and keeps the other flags as they were.
                data.flags = exterior ? (data.flags | SurfaceData::exterior) : (data.flags & ~SurfaceData::exterior);
                heights[At(c, r)] = 0.0f;
                all.insert(At(c, r));
            }
        }
        const float size = terrain->GetTerrainSize();
        for (std::int32_t c : {4, 5})
        {
            for (std::int32_t r : {2, 3})
            {
                // Heights are stored as fractions of the terrain size: with a size of 1,800, -50
                // becomes about -0.028.
                heights[At(c, r)] = -50.0f / size;
            }
        }
        heights[At(7, 6)] = 100.0f / size;
        // Raising (7, 7) along with (7, 6) while column 8 stays at 0 makes the ground fall
        // straight toward +x, which gives the rock face a heading of 0.
        heights[At(7, 7)] = 100.0f / size;
        surfaces[At(7, 6)].currentSurface = kRock;
        surfaces[At(4, 3)].currentSurface = kRock + 4;
        surfaces[At(1, 4)].currentSurface = kRock + 1;
        for (std::int32_t c = 3; c <= 8; ++c)
        {
            surfaces[At(c, 8)].currentSurface = kWay;
        }
        for (std::int32_t c = 6; c <= 8; ++c)
        {
            for (std::int32_t r = 1; r <= 3; ++r)
            {
                surfaces[At(c, r)].currentSurface = kMud;
            }
        }
        surfaces[At(3, 5)].currentSurface = 7;
        surfaces[At(4, 5)].currentSurface = 7;
        surfaces[At(4, 5)].snow = 0.7f;
        surfaces[At(5, 5)].currentSurface = 20;
        surfaces[At(5, 5)].snow = 0.65f;
        terrain->GetGroundGrid().UpdateHeightRange();
        terrain->GetGroundGrid().ComputeNormals();
        terrain->InvalidateRefinedHeights(all);
    }
    void TearDown() override
    {
        TerrainHooks::Reset();
        CollisionFixture::TearDown();
    }

    // Called by the tests and not by SetUp, because environment objects, a listening controller or
    // an object holding a reserved id must be in place before the load runs.
    CollisionSystemImpl* Load()
    {
        CollisionSystemImpl* system = COLLISIONSYSTEM();
        Configure();
        EXPECT_TRUE(LoadPathEngine(1, *system, kCellN, 200));
        return system;
    }
};
} // namespace

TEST_F(EnvironmentCellsTest, GridPointsTakeTheirHandLabelledTypesAndHeadings)
{
    WriteEnvironmentObjects();
    CollisionSystemImpl* system = Load();
    ASSERT_TRUE(system->HasGroundMesh());
    // Lawn is not part of the load; the tick refreshes it (two points per step here).
    for (int step = 0; step < 50; ++step)
    {
        // Two points per step over 50 steps covers all 100 grid points once.
        EXPECT_FALSE(system->UpdateEnvironmentCellsTick());
    }
    // One grid point and one type per row, with the text shown when the expectation fails.
    struct Case
    {
        const char* what;
        std::int32_t c;
        std::int32_t r;
        std::int32_t type;
        bool holds;
        float heading; // checked when the type holds and keeps headings (1 to 5)
    };
    // Headings run from 0 at +x through a quarter turn at -y and a half turn at -x to three
    // quarters at +y, where y grows with the row. So the shore at (3, 1), below the pond, has pi /
    // 2 and faces away from the water, while (5, 7), just under the way in row 8, has 1.5 pi and
    // faces the way.
    const Case cases[] = {
        {"exterior beside the map's edge", 0, 5, 1, true, kCellPi},
        {"exterior in exterior", 1, 5, 1, false, 0.0f},
        {"exterior beside the park", 2, 5, 1, true, 0.0f},
        {"bottom edge", 5, 0, 1, true, kCellPi / 2.0f},
        // The last row and column lie beyond the mesh: no agent can stand there.
        {"right edge", 9, 5, 1, false, 0.0f},
        {"top edge", 5, 9, 1, false, 0.0f},
        {"inside", 5, 5, 1, false, 0.0f},
        {"rock face", 7, 6, 2, true, 0.0f},
        {"rock under water", 4, 3, 2, false, 0.0f},
        {"rock in the exterior", 1, 4, 2, false, 0.0f},
        {"middle of the pond", 4, 2, 3, false, 0.0f},
        {"pond's right shore", 5, 3, 3, true, 0.0f},
        {"pond's lower shore", 3, 1, 3, true, kCellPi / 2.0f},
        {"dry ground", 7, 5, 3, false, 0.0f},
        {"beside the way", 5, 7, 4, true, 1.5f * kCellPi},
        {"on the way", 5, 8, 4, false, 0.0f},
        {"beside the way on the slope", 7, 7, 4, true, 1.5f * kCellPi},
        {"exterior beside the way", 2, 8, 4, false, 0.0f},
        {"pond, neighbours level", 5, 2, 5, true, kCellPi / 2.0f},
        {"pond, neighbours level, point 34", 4, 3, 5, true, kCellPi},
        {"pond, flows to the lower neighbour", 3, 2, 5, true, 0.0f},
        {"dry", 7, 5, 5, false, 0.0f},
        {"middle of the mud", 7, 2, 6, true, 0.0f},
        {"mud beside grass above", 7, 3, 6, false, 0.0f},
        {"mud beside grass below", 7, 1, 6, false, 0.0f},
        {"lawn", 3, 5, 7, true, 0.0f},
        {"lawn under snow 0.7", 4, 5, 7, false, 0.0f},
        {"lawn under snow 0.65", 5, 5, 7, true, 0.0f},
        {"grass", 6, 5, 7, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        const std::int32_t cell = At(c.c, c.r);
        EXPECT_EQ(system->IsEnvironmentCellOfType(cell, c.type), c.holds) << c.what;
        if (c.holds && c.type <= 5)
        {
            EXPECT_NEAR(system->GetEnvironmentHeading(c.type, cell), c.heading, 1e-5f) << c.what;
        }
    }
    // The depth is measured at the cell's middle, halfway between (c, r) and (c + 1, r + 1). For
    // (4, 2) both ends lie at -50, which is 40 below the water at -10. For (5, 2) the ends are -50
    // and 0, so the middle is at -25 and the depth is 15.
    EXPECT_NEAR(system->GetWaterDepth(At(4, 2)), 40.0f, 0.5f);
    EXPECT_NEAR(system->GetWaterDepth(At(5, 2)), 15.0f, 0.5f);
    EXPECT_NEAR(system->GetWaterDepth(At(3, 1)), 15.0f, 0.5f);
    EXPECT_EQ(system->GetWaterDepth(At(7, 5)), 0.0f);
    EXPECT_TRUE(system->IsRockCell(At(7, 6)));
    // IsRockCell goes by the surface alone: (4, 3) counts although water keeps it from being type
    // 2, and (7, 7) does not although it stands as high as the rock face.
    EXPECT_TRUE(system->IsRockCell(At(4, 3)));
    EXPECT_FALSE(system->IsRockCell(At(7, 7)));
    EXPECT_TRUE(system->IsWayCell(At(5, 8)));
    EXPECT_FALSE(system->IsWayCell(At(5, 7)));
    EXPECT_FALSE(system->IsWayCell(-1));
    // An index of 100 is one past the last point, and type 8 is one past the last type; both
    // answer false, as does the negative index above.
    EXPECT_FALSE(system->IsEnvironmentCellOfType(kCellN * kCellN, 1));
    EXPECT_FALSE(system->IsEnvironmentCellOfType(At(5, 7), 8));
}

// The four heights belong to the cell's own point, its right neighbour, its upper neighbour and
// the one diagonally across. In the first case the left side is at 100 and the right at 0, so the
// ground falls toward +x and the heading is 0. In the sixth only the diagonal corner is low, so
// the heading lies between +y (3 Q) and +x (4 Q), at 3.5 Q. Level ground has no slope to follow
// and yields Q / 2.
TEST_F(EnvironmentCellsTest, RockHeadingsPointDownTheSlope)
{
    constexpr float Q = kCellPi / 2.0f;
    struct Case
    {
        float h0;
        float hR;
        float hU;
        float hD;
        float heading;
    };
    for (const Case& c : {Case{100, 0, 100, 0, 0.0f}, Case{0, 100, 0, 100, kCellPi}, Case{100, 100, 0, 0, 3.0f * Q},
                          Case{0, 0, 100, 100, Q}, Case{0, 0, 0, 100, 1.5f * Q}, Case{100, 100, 100, 0, 3.5f * Q},
                          Case{0, 0, 0, 0, Q / 2.0f}})
    {
        EXPECT_NEAR(CollisionSystemImpl::RocksideHeading(c.h0, c.hR, c.hU, c.hD), c.heading, 1e-6f)
            << c.h0 << " " << c.hR << " " << c.hU << " " << c.hD;
    }
}

TEST_F(EnvironmentCellsTest, AgentsObstructTheShapesTheirObjectNamesAndPseudoObjectsMove)
{
    WriteEnvironmentObjects();
    auto* scan = new ScanningController;
    // Registered before the load, because the load itself sends the messages counted below. The
    // pointer is kept to read what was heard.
    AISYSTEM()->RegisterController("objectscan", scan, 0);
    CollisionSystemImpl* system = Load();

    const GameObjectPtr& rockside = system->GetEnvironmentObject(2);
    ASSERT_TRUE(rockside);
    // The pseudo-objects' ids are small negative numbers seen as unsigned: -1 is 0xFFFFFFFF, the
    // id of type 2.
    EXPECT_EQ(rockside->GetId(), 0xFFFFFFFFu);
    EXPECT_TRUE(*rockside->BoolAt(ACTIVE));
    EXPECT_EQ(*rockside->Vec3At(DIMENSION), Vec3f(100.0f, 100.0f, 0.0f));
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(0xFFFFFFFFu), nullptr) << "the manager never holds them";

    // Which shapes the agents obstruct comes from the pseudo-objects' lists.
    iObstacleGroup* animals = system->GetObstacleGroup("animal");
    iObstacleGroup* visitors = system->GetObstacleGroup("visitor");
    std::int32_t shoreInAnimals = 0;
    std::int32_t shoreInVisitors = 0;
    for (iObstacleGroup* group : {animals, visitors})
    {
        for (int i = 0; i < group->getNumberOfAgents(); ++i)
        {
            // An agent's user data holds the id in signed form, which is what
            // CellTypeOfEnvironmentId expects.
            const std::int32_t id = group->getAgent(i)->getUserData();
            EXPECT_NE(CollisionSystemImpl::CellTypeOfEnvironmentId(id), 0);
            if (CollisionSystemImpl::CellTypeOfEnvironmentId(id) == 3)
            {
                ++(group == animals ? shoreInAnimals : shoreInVisitors);
            }
        }
    }
    EXPECT_GT(shoreInAnimals, 0);
    // The same shore cells appear among the animals' obstacles but not among the visitors', so
    // each group is filled by the names an object lists and not by the cell type alone.
    EXPECT_EQ(shoreInVisitors, 0);
    EXPECT_EQ(system->GetObstacleGroup("staff")->getNumberOfAgents(), 0);

    // The shared object moves to the cell asked for.
    GameObjectPtr first = system->GetEnvironmentCellObject(3, At(5, 3));
    // This call moves the object that `first` already points to, so a caller must use the result
    // before asking for another cell of the same type.
    GameObjectPtr second = system->GetEnvironmentCellObject(3, At(3, 1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(*second->IntAt(CELL), At(3, 1));
    EXPECT_EQ(*second->PositionAt(POSITION), system->GetCellMeshPosition(At(3, 1)));
    EXPECT_FLOAT_EQ(second->Vec3At(ROTATION)->z, kCellPi / 2.0f);
    // The translation is the cell's middle: column 3 starts at 600, plus half a cell of 100.
    EXPECT_FLOAT_EQ(second->Vec3At(TRANSLATION)->x, 3 * 200 + 100);
    GameObjectPtr water = system->GetEnvironmentCellObject(5, At(4, 2));
    ASSERT_TRUE(water);
    EXPECT_NEAR(*water->FloatAt(WATERDEPTH), 40.0f, 0.5f);
    EXPECT_EQ(system->GetEnvironmentCellObject(5, At(7, 5)), nullptr) << "dry";
    EXPECT_EQ(system->GetEnvironmentCellObject(9, At(4, 2)), nullptr);

    // The load told the object scan of every spot that appeared and of the water.
    const auto heard = [&](const std::string& what, std::int32_t type)
    {
        // Messages carry the id as an unsigned decimal, so type 2 is looked up as 4294967295. Only
        // the start of the line is compared, since more text may follow the id.
        const std::string entry =
            "objectscan:" + what + ":" +
            std::to_string(static_cast<std::uint32_t>(system->GetEnvironmentObject(type)->GetId()));
        return std::count_if(scan->heard.begin(), scan->heard.end(),
                             [&](const std::string& line) { return line.rfind(entry, 0) == 0; });
    };
    EXPECT_GT(heard("added", 1), 10);
    // Of the three points painted as rock only (7, 6) qualifies: (4, 3) is under water and (1, 4)
    // lies in the exterior.
    EXPECT_EQ(heard("added", 2), 1);
    // A mud point needs mud around it, so the 3 x 3 patch yields just its middle, (7, 2).
    EXPECT_EQ(heard("added", 6), 1);
    // The four pond points account for (4, 2), (5, 2), (4, 3) and (5, 3); cells whose far diagonal
    // end is a pond point add (3, 1), (4, 1) and (3, 2). (4, 2) meets both conditions but counts
    // once, which makes seven.
    EXPECT_EQ(heard("water", 5), 7);

    // The rock is painted over: the terrain layer's update removes its agent and says so.
    TERRAIN()->GetGroundGrid().Surfaces()[At(7, 6)].currentSurface = kGrass;
    // Taken after the repaint, which by itself changes no agent; only the update call does.
    const int agentsBefore = animals->getNumberOfAgents();
    system->UpdateEnvironmentCellsIn(2, {At(7, 6)});
    EXPECT_TRUE(system->IsEnvironmentCellOfType(At(7, 6), 2)) << "only height and snow changes update";
    // The indexes -5 and 100 lie outside the grid and are passed over without disturbing the valid
    // one.
    system->UpdateEnvironmentCellsIn(1, {At(7, 6), -5, kCellN * kCellN});
    EXPECT_FALSE(system->IsEnvironmentCellOfType(At(7, 6), 2));
    EXPECT_EQ(animals->getNumberOfAgents(), agentsBefore - 1);
    EXPECT_EQ(heard("removed", 2), 1);
    // The shared object stands on the cell that was removed, so the removal also moves it there.
    EXPECT_EQ(*rockside->IntAt(CELL), At(7, 6));
}

TEST_F(EnvironmentCellsTest, WithoutEnvironmentObjectsTheCellsStillWork)
{
    CollisionSystemImpl* system = Load();
    // WriteEnvironmentObjects was not called, so each of the seven types reports its missing
    // object once.
    EXPECT_EQ(CountConsole(L"not found in folder \"environment\""), 7) << Lines(console);
    for (std::int32_t type = 1; type <= 7; ++type)
    {
        EXPECT_FALSE(system->GetEnvironmentObject(type));
    }
    EXPECT_TRUE(system->IsEnvironmentCellOfType(At(7, 6), 2));
    EXPECT_EQ(system->GetEnvironmentCellObject(2, At(7, 6)), nullptr);
    // Their agents obstruct nothing: no object names a shape for them.
    EXPECT_EQ(system->GetObstacleGroup("animal")->getNumberOfAgents(), 0);
    // 60 steps of two points make 120, more than the 100 in the grid, so the tick also has to
    // carry on past a full round.
    for (int step = 0; step < 60; ++step)
    {
        system->UpdateEnvironmentCellsTick();
    }
}

TEST_F(EnvironmentCellsTest, APseudoObjectIsNotMadeWhileAnotherObjectHoldsItsId)
{
    WriteEnvironmentObjects();
    GameObjectPtr squatter;
    // 0xFFFFFFF9 is 4294967289, or -7 as a signed number, the id of type 7. The object must exist
    // before the load, which is when the pseudo-objects are made.
    GAMEOBJECTMANAGER()->CreateObject(squatter, L"squatter", L"test", 0xFFFFFFF9u);
    ASSERT_EQ(squatter->GetId(), 0xFFFFFFF9u);
    CollisionSystemImpl* system = Load();
    EXPECT_FALSE(system->GetEnvironmentObject(7));
    EXPECT_EQ(CountConsole(L"Environment object celllawn not made: id 4294967289 is held by another game object"), 1)
        << Lines(console);
    // One id already taken costs only its own type; the neighbouring type 6 is still made.
    EXPECT_TRUE(system->GetEnvironmentObject(6));
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(0xFFFFFFF9u), squatter);

    // Automatic ids never reach the pseudo-objects' range.
    GameObjectPtr fresh;
    GAMEOBJECTMANAGER()->CreateObject(fresh, L"fresh", L"test", 0);
    EXPECT_LT(fresh->GetId(), GameObjectManager::kReservedIdStart);
}

TEST_F(EnvironmentCellsTest, CellTypesOfTheEnvironmentIds)
{
    struct Case
    {
        std::int64_t id;
        std::int32_t type;
    };
    // Ids don't follow the type order: -5 is type 1, while -1 to -4 are types 2 to 5. The last
    // case is 4294967295 in 64 bits and not -1, so an unsigned 32-bit id must be converted to
    // signed before it is passed in.
    for (const Case& c : {Case{-5, 1}, Case{-1, 2}, Case{-2, 3}, Case{-3, 4}, Case{-4, 5}, Case{-6, 6}, Case{-7, 7},
                          Case{0, 0}, Case{-8, 0}, Case{5, 0}, Case{0xFFFFFFFF, 0}})
    {
        EXPECT_EQ(CollisionSystemImpl::CellTypeOfEnvironmentId(c.id), c.type) << c.id;
    }
}

TEST_F(EnvironmentCellsTest, AStepIntoTheShoreReportsTheShorePseudoObjectThere)
{
    WriteEnvironmentObjects();
    CollisionSystemImpl* system = Load();
    ASSERT_TRUE(system->IsEnvironmentCellOfType(At(5, 3), 3));
    // The shore point (5, 3) stands at (1100, 700) as a square of half side 99.
    CollisionThing thing;
    // The shore's right side is at 1100 + 99 = 1199 and the walker's left edge at 1215 - 10 =
    // 1205. The gap of 6 leaves the start free, while the step of 10 runs into the shore.
    thing.x = 1215.0f;
    thing.y = 700.0f;
    thing.radius = 10.0f;
    thing.actor = true;
    thing.names = {"animal"};
    GameObjectPtr walker = Make(thing);
    ASSERT_TRUE(system->AddGameObject(walker));
    // The start has to be free, or the refused move below would not show that the step caused the
    // hit.
    ASSERT_FALSE(system->TestAgentCollisionHere("animal", walker, false));

    float slidX = 0.0f;
    float slidY = 0.0f;
    GameObjectPtr hit;
    EXPECT_FALSE(system->MoveObjectBy("animal", false, walker, -10.0f, 0.0f, slidX, slidY, hit, false));
    ASSERT_EQ(hit, system->GetEnvironmentObject(3));
    // Reporting the hit also moves the shared shore object to the cell that was struck.
    EXPECT_EQ(*hit->PositionAt(POSITION), system->GetCellMeshPosition(At(5, 3)));
    // Straight into the shore's side there is nothing to slide along.
    EXPECT_NEAR(slidX, 0.0f, 1.0f);
    EXPECT_NEAR(slidY, 0.0f, 1.0f);
    // First-hit queries name no object for it.
    EXPECT_EQ(system->FirstObjectHitTo("animal", walker, system->MeshPositionAt(1000, 700), false), nullptr);
    // The same target does collide, so the null above means that the obstacle goes unnamed, not
    // that the way is open.
    EXPECT_TRUE(system->TestAgentCollisionTo("animal", walker, system->MeshPositionAt(1000, 700), false));
}

TEST_F(EnvironmentCellsTest, AScannerListsTheRelevantCellsAroundItOnce)
{
    // No environment objects are written here, so the listing rests on the cells' type bits and
    // needs no pseudo-objects.
    CollisionSystemImpl* system = Load();
    for (int step = 0; step < 50; ++step)
    {
        system->UpdateEnvironmentCellsTick(); // the lawn bits
    }
    // The game's variable schema makes NEWCELLLIST an int list; objects made by hand hold a long one.
    for (const bool intList : {false, true})
    {
        CollisionThing thing;
        thing.id = intList ? 501 : 500;
        // (1100, 1100) is the middle of cell (5, 5), in the park and close to all the features
        // checked below.
        thing.x = 1100.0f;
        thing.y = 1100.0f;
        thing.collisionType = false;
        GameObjectPtr scanner = Make(thing);
        ASSERT_TRUE(system->AddGameObject(scanner));
        scanner->AddInt("objectscancenter", -1);
        scanner->AddBool("colliding", false);
        if (intList)
        {
            scanner->AddIntList("newcelllist", {});
        }
        else
        {
            scanner->AddLongList("newcelllist", {});
        }
        ObjectScanController scan;
        scan.UpdateObject(scanner);
        *scanner->IntAt(OBJECTSCANCENTER) = -1;
        // With the centre back at -1 the second call starts as the first did, but with the list
        // already filled. The size check below fails if it adds a cell again.
        scan.UpdateObject(scanner);

        // Gives the same 32-bit entries whether the object holds an int list or a long one.
        const std::vector<std::int32_t> listed = *ObjectScanController::FindNewCellList(*scanner);
        const std::set<std::int32_t> unique(listed.begin(), listed.end());
        EXPECT_EQ(unique.size(), listed.size()) << "a scanner lists a cell once";
        // Shore, rock face, way side, pond, mud and lawn; not the frontier, not dry grass.
        for (const auto& [c, r] : {std::pair{5, 3}, {7, 6}, {5, 7}, {4, 2}, {7, 2}, {3, 5}})
        {
            EXPECT_EQ(unique.count(At(c, r)), 1u) << c << "," << r << (intList ? " int" : " long");
        }
        for (const auto& [c, r] : {std::pair{2, 5}, {7, 5}, {6, 5}})
        {
            EXPECT_EQ(unique.count(At(c, r)), 0u) << c << "," << r;
        }
    }
}
