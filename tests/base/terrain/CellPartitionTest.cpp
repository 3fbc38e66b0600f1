// The cell partition: objects filed by their cell, obstacles by their footprint, influence
// sources by group; moving, removing and the build-area test.
#include "TerrainFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/UtilsHooks.h"

#include <limits>

namespace
{
// Describes one object for Make. The tests fill it by position, {x, y, halfX, halfY, heading}, and
// then set the flags by name, so the order of the first five members must stay. Sizes are half
// extents: the default 10 by 10 covers 20 by 20 in the world.
struct PartitionObject
{
    float x, y;
    float halfX = 10.0f, halfY = 10.0f;
    // In radians: the build-area test passes 0.785 for an eighth of a turn.
    float heading = 0.0f;
    bool obstacle = false;
    bool actor = false;
    // Gives the object an influence radius. That alone puts it in no group; it also needs one of
    // the two flags below.
    bool influence = false;
    bool heat = false;
    bool cooling = false;
};

class CellPartitionTest : public TerrainFixture
{
protected:
    // The base goes first because it installs the hooks and starts the data store. The ACTOR flag
    // has to be registered before a test makes its first object, since Make enters each object a
    // second time to have it indexed under that flag.
    void SetUp() override
    {
        TerrainFixture::SetUp();
        GAMEOBJECTMANAGER()->AddIndexFlag(ACTOR);
    }
    // Undoes SetUp in reverse: the objects and index flags go while the partition, terrain and
    // data store still exist, and the base then deletes those.
    void TearDown() override
    {
        // One test routes CellIndexAt to the partition. Left installed, that hook would break the
        // check that the lookup gives -1 when none is installed.
        UtilsHooks::Reset();
        GAMEOBJECTMANAGER()->Clear();
        GAMEOBJECTMANAGER()->ClearIndexFlags();
        TerrainFixture::TearDown();
    }

    // A terrain of 10 x 10 cells of 100 (S = 1000) and the partition sized for it.
    CCellPartitionSystemImpl* Start()
    {
        // One tile with 11 points a side gives a table of 11 x 11 = 121 entries with a row stride
        // of 11. Only columns and rows 0 to 9 are cells that a position can fall into.
        MakeTerrain(1, 11, 100.0f, 1);
        CCellPartitionSystemImpl* partition = CELLPARTITIONSYSTEM();
        // The order of the keys counts: a source that carries both flags joins the group of the
        // first one. EXPECT is used because the ASSERT macros cannot stand in a function that
        // returns a value.
        EXPECT_TRUE(partition->Initialize({HEATRADIATOR, COOLINGUNIT}));
        return partition;
    }

    // Returns an object the manager knows but the partition does not; filing it is left to the
    // test, which calls AddObject.
    GameObjectPtr Make(const PartitionObject& wanted)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"thing", L"test", 0);
        object->AddVec3("translation", Vec3f(wanted.x, wanted.y, 0.0f));
        // Half extents again. The 30 in z returns in the move test, where a translation of z = 5
        // gives a bounding centre of 5 + 30 = 35.
        object->AddVec3("dimension", Vec3f(wanted.halfX, wanted.halfY, 30.0f));
        object->AddVec3("rotation", Vec3f(0.0f, 0.0f, wanted.heading));
        // -1 stands for "in no cell". An object that is never placed keeps it, which the last part
        // of the move test checks.
        object->AddInt("cell", -1);
        object->AddBool("obstacle", wanted.obstacle);
        object->AddBool("actor", wanted.actor);
        object->AddBool("heatradiator", wanted.heat);
        object->AddBool("coolingunit", wanted.cooling);
        if (wanted.influence)
        {
            // Left out altogether when not wanted, so the test can tell a source without a radius
            // from a real one.
            object->AddFloat("maxinfluenceradius", 300.0f);
        }
        // Entered again, so that the manager indexes it under ACTOR now that it has the flag.
        GAMEOBJECTMANAGER()->RemoveObject(object->GetId());
        GAMEOBJECTMANAGER()->AddObject(object);
        return object;
    }

    // The stride is 11, the points per side, not the 10 cells: position (250, 370) is column 2,
    // row 3, so 2 + 3 * 11 = 35.
    static std::int32_t Cell(std::int32_t column, std::int32_t row) { return column + row * 11; }

    // Every cell whose obstacle set holds the id.
    static std::set<std::int32_t> ObstacleCellsOf(CCellPartitionSystemImpl* partition, std::uint32_t id)
    {
        std::set<std::int32_t> cells;
        // Walks the whole table, the last column and row included, so that an id filed in a wrong
        // cell shows up as well as a missing one.
        for (std::int32_t i = 0; i < 121; ++i)
        {
            if (partition->GetObstaclesInCell(i).count(id))
            {
                cells.insert(i);
            }
        }
        return cells;
    }
    static std::set<std::int32_t> ObjectCellsOf(CCellPartitionSystemImpl* partition, std::uint32_t id)
    {
        std::set<std::int32_t> cells;
        for (std::int32_t i = 0; i < 121; ++i)
        {
            if (partition->GetObjectsInCell(i).count(id))
            {
                cells.insert(i);
            }
        }
        return cells;
    }
};
} // namespace

TEST_F(CellPartitionTest, CellIndicesFloorPositionsAndNeedATerrain)
{
    CCellPartitionSystemImpl* partition = CELLPARTITIONSYSTEM();
    // The partition is asked before Start has made a terrain. The same pointer serves again
    // afterwards, because Start works on the same singleton.
    EXPECT_EQ(partition->GetCellIndex(500.0f, 500.0f), -1) << "no terrain yet";
    EXPECT_EQ(CellIndexAt(500, 500), -1) << "no lookup installed";
    Start();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float x, y;
        std::int32_t expected;
    };
    // The edges are half open: 0 belongs to cell 0 and 999.9 to column 9, but 1000 is outside.
    // -0.5 has to be floored, as cutting off the fraction would put it in column 0. NaN and 1e30
    // fit no integer and must give -1 too.
    const Case cases[] = {{-5.0f, -5.0f, -1}, {-0.5f, 10.0f, -1},  {0.0f, 0.0f, 0},
                          {999.9f, 0.0f, 9},  {1000.0f, 0.0f, -1}, {250.0f, 370.0f, 35},
                          {nan, 10.0f, -1},   {1e30f, 5.0f, -1},   {5.0f, -1e30f, -1}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(partition->GetCellIndex(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
    UtilsHooks hooks;
    // From here the free function CellIndexAt asks the partition, so it gives the same 35 and -1
    // as the method.
    hooks.cellIndexAt = &CellPartitionCellIndexAt;
    UtilsHooks::Install(hooks);
    EXPECT_EQ(CellIndexAt(250, 370), 35);
    EXPECT_EQ(CellIndexAt(-5, -5), -1);
}

TEST_F(CellPartitionTest, ObjectsAreFiledUnderTheirCellAndObstaclesUnderTheirFootprint)
{
    CCellPartitionSystemImpl* partition = Start();
    // Off the terrain: placed, CELL -1, filed nowhere.
    GameObjectPtr outside = Make({-5.0f, -5.0f});
    // Being placed and being in a cell are separate: the add succeeds and sets the placed flag
    // although no cell takes the object. That flag is what makes the second add below fail.
    EXPECT_TRUE(partition->AddObject(outside));
    EXPECT_TRUE(outside->placed);
    EXPECT_EQ(*outside->IntAt(CELL), -1);
    EXPECT_TRUE(ObjectCellsOf(partition, outside->GetId()).empty());
    EXPECT_FALSE(partition->AddObject(outside)) << "already placed";
    EXPECT_FALSE(partition->AddObject(GameObjectPtr()));

    // An obstacle on the corner of four cells covers all four and lives in its centre cell.
    PartitionObject corner{300.0f, 300.0f, 40.0f, 40.0f};
    corner.obstacle = true;
    GameObjectPtr rock = Make(corner);
    EXPECT_TRUE(partition->AddObject(rock));
    // The centre lies exactly on the corner at 300, and 300 / 100 floors to 3, so the cell on the
    // upper side of both edges owns it.
    EXPECT_EQ(*rock->IntAt(CELL), Cell(3, 3));
    // From 260 to 340 on both axes the rock touches columns 2 and 3 and rows 2 and 3.
    EXPECT_EQ(ObstacleCellsOf(partition, rock->GetId()),
              (std::set<std::int32_t>{Cell(2, 2), Cell(3, 2), Cell(2, 3), Cell(3, 3)}));
    EXPECT_EQ(ObjectCellsOf(partition, rock->GetId()), std::set<std::int32_t>{Cell(3, 3)});

    // Removing takes it out of exactly those cells, whatever tool is active in between.
    TERRAIN()->m_Brush.SetTool(L"raise");
    EXPECT_TRUE(partition->RemoveObject(rock->GetId()));
    EXPECT_TRUE(ObstacleCellsOf(partition, rock->GetId()).empty());
    EXPECT_TRUE(ObjectCellsOf(partition, rock->GetId()).empty());
    EXPECT_FALSE(rock->placed);
    // Removal also puts CELL back to -1, the value Make started with.
    EXPECT_EQ(*rock->IntAt(CELL), -1);
    EXPECT_FALSE(partition->RemoveObject(rock->GetId())) << "not placed";
    EXPECT_FALSE(partition->RemoveObject(987654u)) << "unknown id";

    // A turned obstacle filed while a grid-point tool is active still files cells.
    PartitionObject turned{520.0f, 450.0f, 120.0f, 30.0f, 0.6f};
    turned.obstacle = true;
    GameObjectPtr wall = Make(turned);
    EXPECT_TRUE(partition->AddObject(wall));
    std::set<std::int32_t> footprint;
    // The expected rectangle is 50 deep where the wall has 30: the short side counts as half a
    // cell of 100, while the long side of 120 is taken as it is.
    TERRAIN()->GetCellsInRect(footprint, 520.0f, 450.0f, 120.0f, 50.0f, 0.6f, true);
    EXPECT_EQ(ObstacleCellsOf(partition, wall->GetId()), footprint);
    // The tool now differs from the one at filing time. An id left behind in some cell would show
    // in the last check.
    TERRAIN()->m_Brush.SetTool(L"grass");
    EXPECT_TRUE(partition->RemoveObject(wall->GetId()));
    EXPECT_TRUE(ObstacleCellsOf(partition, wall->GetId()).empty());
}

TEST_F(CellPartitionTest, MovingRefilesOnlyWhatChanged)
{
    CCellPartitionSystemImpl* partition = Start();
    GameObjectPtr walker = Make({150.0f, 150.0f});
    EXPECT_TRUE(partition->AddObject(walker));
    const std::uint32_t id = walker->GetId();

    // Stays within column 1 and row 1, so the position and bounding centre change but the cell
    // does not.
    partition->SetObjectTranslation(NiPoint3(160.0f, 170.0f, 5.0f), walker);
    EXPECT_EQ(*walker->Vec3At(TRANSLATION), Vec3f(160.0f, 170.0f, 5.0f));
    EXPECT_EQ(walker->boundingCentre, Vec3f(160.0f, 170.0f, 35.0f));
    EXPECT_EQ(ObjectCellsOf(partition, id), std::set<std::int32_t>{Cell(1, 1)});

    // x = 210 crosses the edge at 200 into column 2, so the id must leave Cell(1, 1) as well as
    // enter Cell(2, 1); comparing the whole set checks both.
    partition->SetObjectTranslation(NiPoint3(210.0f, 170.0f, 5.0f), walker);
    EXPECT_EQ(*walker->IntAt(CELL), Cell(2, 1));
    EXPECT_EQ(ObjectCellsOf(partition, id), std::set<std::int32_t>{Cell(2, 1)});

    // An obstacle is filed again on every move, so its footprint follows it inside a cell too.
    PartitionObject block{450.0f, 450.0f, 60.0f, 10.0f};
    block.obstacle = true;
    GameObjectPtr crate = Make(block);
    EXPECT_TRUE(partition->AddObject(crate));
    const std::set<std::int32_t> before = ObstacleCellsOf(partition, crate->GetId());
    partition->SetObjectTranslation(NiPoint3(490.0f, 450.0f, 0.0f), crate);
    const std::set<std::int32_t> after = ObstacleCellsOf(partition, crate->GetId());
    EXPECT_EQ(*crate->IntAt(CELL), Cell(4, 4));
    // With a half width of 60 the crate spans 390 to 510 at first, columns 3 to 5, and 430 to 550
    // after the move, columns 4 and 5. Its centre stays in Cell(4, 4), so refiling only when CELL
    // changes would leave it in column 3.
    EXPECT_NE(before, after);
    EXPECT_TRUE(after.count(Cell(5, 4)));

    // An object that is not placed only moves.
    GameObjectPtr loose = Make({50.0f, 50.0f});
    partition->SetObjectTranslation(NiPoint3(650.0f, 650.0f, 0.0f), loose);
    EXPECT_EQ(*loose->Vec3At(TRANSLATION), Vec3f(650.0f, 650.0f, 0.0f));
    EXPECT_FALSE(loose->placed);
    EXPECT_EQ(*loose->IntAt(CELL), -1);
    EXPECT_TRUE(ObjectCellsOf(partition, loose->GetId()).empty());
}

TEST_F(CellPartitionTest, InfluenceSourcesJoinTheFirstGroupTheyBelongTo)
{
    CCellPartitionSystemImpl* partition = Start();
    PartitionObject cooler{100.0f, 100.0f};
    cooler.influence = true;
    cooler.cooling = true;
    // Copies the radius and the cooling flag, so this one qualifies for both groups.
    PartitionObject both = cooler;
    both.heat = true;
    PartitionObject neither = cooler;
    neither.cooling = false;
    PartitionObject noRadius{100.0f, 100.0f};
    noRadius.heat = true;
    GameObjectPtr a = Make(cooler);
    GameObjectPtr b = Make(both);
    GameObjectPtr c = Make(neither);
    GameObjectPtr d = Make(noRadius);
    for (const GameObjectPtr& object : {a, b, c, d})
    {
        EXPECT_TRUE(partition->AddObject(object));
    }
    // The object with both flags is missing here because HEATRADIATOR comes first in the key list
    // and a source joins one group only. The one with no flag and the one with no radius are in
    // neither group.
    EXPECT_EQ(partition->GetInfluenceGroup(COOLINGUNIT), CCellPartitionSystemImpl::IdSet{a->GetId()});
    EXPECT_EQ(partition->GetInfluenceGroup(HEATRADIATOR), CCellPartitionSystemImpl::IdSet{b->GetId()});
    // ACTOR was not among the keys given to Initialize; asking for it gives an empty set.
    EXPECT_TRUE(partition->GetInfluenceGroup(ACTOR).empty());
    EXPECT_TRUE(partition->RemoveObject(b->GetId()));
    EXPECT_TRUE(partition->GetInfluenceGroup(HEATRADIATOR).empty());

    // A new terrain empties the groups and keeps the keys; shutting down drops the keys.
    partition->Reinitialize();
    EXPECT_TRUE(partition->GetInfluenceGroup(COOLINGUNIT).empty());
    // The order is compared too, since it decides which group a source with both flags joins.
    EXPECT_EQ(partition->GetGroupKeys(), (std::vector<KeyId>{HEATRADIATOR, COOLINGUNIT}));
    EXPECT_EQ(partition->GetCellCount(), 121u);
    partition->Shutdown();
    EXPECT_TRUE(partition->GetGroupKeys().empty());
    EXPECT_EQ(partition->GetCellCount(), 121u) << "the table stays";
}

TEST_F(CellPartitionTest, CollectingAddsObstaclesAndActorsOfTheCells)
{
    CCellPartitionSystemImpl* partition = Start();
    PartitionObject fence{250.0f, 250.0f};
    fence.obstacle = true;
    PartitionObject keeper{260.0f, 240.0f};
    keeper.actor = true;
    GameObjectPtr obstacle = Make(fence);
    GameObjectPtr actor = Make(keeper);
    GameObjectPtr bench = Make({270.0f, 270.0f});
    for (const GameObjectPtr& object : {obstacle, actor, bench})
    {
        EXPECT_TRUE(partition->AddObject(object));
    }
    // Cell(2, 2) holds all three objects. -1 and 5000 lie outside the table and must be passed
    // over.
    const std::set<std::int32_t> cells{Cell(2, 2), -1, 5000};
    // An id that belongs to no object, put in beforehand to show that collecting adds to the set
    // and does not replace it.
    CCellPartitionSystemImpl::IdSet out{424242u};
    partition->CollectObjectsInCells(out, cells, false, false);
    // With both switches off nothing is added. The first switch asks for actors, the second for
    // obstacles; the bench is neither and never appears.
    EXPECT_EQ(out, CCellPartitionSystemImpl::IdSet{424242u});
    partition->CollectObjectsInCells(out, cells, false, true);
    EXPECT_EQ(out, (CCellPartitionSystemImpl::IdSet{424242u, obstacle->GetId()}));
    out.clear();
    partition->CollectObjectsInCells(out, cells, true, false);
    EXPECT_EQ(out, CCellPartitionSystemImpl::IdSet{actor->GetId()});
    EXPECT_TRUE(partition->GetObstaclesInCell(-1).empty());
    // The table ends at 120, so 121 is the first index past it.
    EXPECT_TRUE(partition->GetObjectsInCell(121).empty());
}

TEST_F(CellPartitionTest, BuildAreaEndsAtTheTerrainAndItsExterior)
{
    CCellPartitionSystemImpl* partition = Start();
    // Start does not do this, and the checks at x = 960 need the exterior marked.
    TERRAIN()->FlagBorderCells();
    // An empty pointer counts as not outside.
    EXPECT_FALSE(partition->IsOutsideBuildArea(GameObjectPtr()));
    EXPECT_FALSE(partition->IsOutsideBuildArea(Make({500.0f, 500.0f, 80.0f, 30.0f, 0.4f})));
    // The centre cell is valid, but a turned corner lies off the terrain.
    EXPECT_TRUE(partition->IsOutsideBuildArea(Make({30.0f, 500.0f, 10.0f, 80.0f, 0.785f})));
    EXPECT_FALSE(partition->IsOutsideBuildArea(Make({30.0f, 500.0f, 10.0f, 80.0f, 0.0f})));
    // The last column of the grid is exterior; the footprint is taken in the active tool's
    // unit (grid points), which reaches it from x = 960.
    EXPECT_TRUE(partition->IsOutsideBuildArea(Make({960.0f, 500.0f, 30.0f, 30.0f, 0.0f})));
    // The same footprint now passes, which shows that the exterior and not the terrain's edge had
    // ruled it out.
    TERRAIN()->m_ExteriorCheckOff = true;
    EXPECT_FALSE(partition->IsOutsideBuildArea(Make({960.0f, 500.0f, 30.0f, 30.0f, 0.0f})));
}
