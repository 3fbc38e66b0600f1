/*
 * Checks how world coordinates become mesh positions and how a move is written to an object's
 * variables and agent, then the heights and animations that water allows. The position tests start
 * the system to get a ground mesh, while the water tests work on the terrain alone and set its
 * level directly. Several checks build on state left by the step before, such as the last accepted
 * position or heading, so their order matters.
 */
#include "CollisionFixture.h"

#include "GroundMesh.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/terrain/TerrainImpl.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kPositionsPi = std::numbers::pi_v<float>;

// Adds nothing to the fixture and does not start the system: some tests first look at it without a
// mesh, and others do not need one.
class CollisionPositionsTest : public CollisionFixture
{
};

// In-water classes for the water test: codes 100 to 199.
} // namespace

TEST_F(CollisionPositionsTest, MeshPositionsFloorAndRefuseWhatTheMeshDoesNotAccept)
{
    // The system is fetched without being started so that the next two checks see it with no mesh.
    // Start has to come after them.
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    EXPECT_EQ(system->MeshPositionAt(5, 6), (cPosition{5, 6, -1})) << "no mesh";
    EXPECT_EQ(system->GetCellMeshPosition(0).cell, -1) << "no cell positions without a mesh";
    Start();
    iMesh* mesh = system->GetGroundMesh();
    struct Case
    {
        const char* what;
        cPosition position;
        cPosition expected;
    };
    // All rows are evaluated while the array is built. Flooring takes -0.5 to -1 where truncation
    // would give 0, and NaN turns into a fixed far coordinate off the mesh. Moving ahead by less
    // than one unit, or from a position with cell -1, returns the start unchanged.
    const Case cases[] = {
        {"float on the mesh", system->MeshPositionAtFloat(10.75f, 20.25f), mesh->positionFor3DPoint(10, 20, 10000000)},
        {"floor, not truncation", system->MeshPositionAtFloat(-0.5f, 5.5f), cPosition{-1, 5, -1}},
        {"beyond the mesh", system->MeshPositionAt(900, 100), cPosition{900, 100, -1}},
        {"not a number", system->MeshPositionAtFloat(std::nanf(""), 5.0f), cPosition{-1000000000, 5, -1}},
        {"ahead by less than one", system->MeshPositionAhead(system->MeshPositionAt(50, 50), 0.9f, 1.0f),
         system->MeshPositionAt(50, 50)},
        {"ahead a quarter turn", system->MeshPositionAhead(cPosition{0, 0, 0}, 10.0f, kPositionsPi / 2.0f),
         cPosition{0, -10, -1}},
        {"ahead along x", system->MeshPositionAhead(system->MeshPositionAt(100, 100), 50.0f, 0.0f),
         system->MeshPositionAt(150, 100)},
        {"ahead from off the mesh", system->MeshPositionAhead(cPosition{3, 3, -1}, 50.0f, 0.0f), cPosition{3, 3, -1}},
        {"grid point below 0", system->GetCellMeshPosition(-1), cPosition{0, 0, -1}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.position, c.expected) << c.what;
    }
    // If the first point were off the mesh, both sides of its row could hold cell -1 and still
    // match. This rules that out.
    EXPECT_NE(cases[0].expected.cell, -1);
    EXPECT_TRUE(system->IsPositionOnMesh(cases[0].expected));
    EXPECT_FALSE(system->IsPositionOnMesh(cPosition{10, 20, -1}));
    // A face the mesh does not have at that point is refused by checkPosition.
    EXPECT_FALSE(system->IsPositionOnMesh(cPosition{10, 20, 100000}));
}

TEST_F(CollisionPositionsTest, MovingKeepsAgentCellsAndVariablesInStep)
{
    CollisionSystemImpl* system = Start();
    GameObjectPtr walker = Make(CollisionThing{.x = 150.0f, .y = 150.0f, .actor = true});
    ASSERT_TRUE(system->AddGameObject(walker));
    // Gives the walker a path so that the first move has something to drop; on later rows it is
    // already gone.
    SetObjectMeshPath(*walker, testsupport::FindGroundPath(system->GetGroundMesh(), 150, 150, 600, 600));
    struct Case
    {
        NiPoint3 to;
        cPosition position;
        float fineX;
        float fineY;
        // Rows of the grid hold 9 points, so the index is column + row * 9. The point (250, 420)
        // lies in column 2, row 4, which gives 38.
        std::int32_t cell; // the terrain cell (8 x 8 cells of 100)
    };
    const std::int32_t face = system->MeshPositionAt(10, 20).cell;
    // The first two rows share a mesh position and differ in the fine offset alone, so the offset
    // must be stored even when the position does not change. In the last row -0.5 becomes position
    // -1 plus offset 0.5, outside both mesh and terrain.
    const Case cases[] = {
        {NiPoint3(10.25f, 20.75f, 3.0f), cPosition{10, 20, face}, 0.25f, 0.75f, 0},
        {NiPoint3(10.5f, 20.75f, 3.0f), cPosition{10, 20, face}, 0.5f, 0.75f, 0},
        {NiPoint3(250.0f, 420.5f, 7.0f), system->MeshPositionAt(250, 420), 0.0f, 0.5f, 2 + 4 * 9},
        {NiPoint3(-0.5f, 5.5f, 0.0f), cPosition{-1, 5, -1}, 0.5f, 0.5f, -1},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(system->SetObjectTranslation(walker, c.to));
        EXPECT_EQ(*walker->PositionAt(POSITION), c.position) << c.to.x;
        EXPECT_FLOAT_EQ(*walker->FloatAt(FINEPOSX), c.fineX) << c.to.x;
        EXPECT_FLOAT_EQ(*walker->FloatAt(FINEPOSY), c.fineY) << c.to.x;
        EXPECT_EQ(*walker->Vec3At(TRANSLATION), c.to) << c.to.x;
        EXPECT_EQ(*walker->IntAt(CELL), c.cell) << c.to.x;
        EXPECT_EQ(GetObjectMeshPath(*walker), nullptr) << "a move drops the path";
        // Off the mesh the agent is not moved, so it is compared for rows with a valid cell only.
        if (c.position.cell != -1)
        {
            EXPECT_EQ(AgentOf(walker)->getPosition(), c.position) << c.to.x;
        }
    }
    // Off the mesh the agent stays where it was last on it.
    EXPECT_EQ(AgentOf(walker)->getPosition(), system->MeshPositionAt(250, 420));

    ASSERT_TRUE(system->SetObjectXY(walker, 300.5f, 300.25f));
    EXPECT_EQ(*walker->Vec3At(TRANSLATION), NiPoint3(300.5f, 300.25f, 0.0f));
    EXPECT_FALSE(system->SetObjectTranslation(nullptr, NiPoint3()));
    EXPECT_FALSE(system->SetObjectMeshPosition(nullptr, cPosition{}, 0.0f, 0.0f));

    // The placement hook of attached objects moves through the system too.
    PlaceThroughCollisionSystem(*walker, Vec3f(410.0f, 420.0f, 1.0f), 1.0f);
    EXPECT_EQ(AgentOf(walker)->getPosition(), system->MeshPositionAt(410, 420));
    EXPECT_FLOAT_EQ(walker->Vec3At(ROTATION)->z, 1.0f);
    // So does the ground move of camera objects, at the object's own height.
    walker->Vec3At(TRANSLATION)->z = 5.0f;
    // The height was set to 5 just before, so the result shows that a ground move changes x and y
    // and leaves z alone.
    EXPECT_TRUE(PlaceXYThroughCollisionSystem(*walker, 120.5f, 130.0f));
    EXPECT_EQ(AgentOf(walker)->getPosition(), system->MeshPositionAt(120, 130));
    EXPECT_EQ(*walker->Vec3At(TRANSLATION), NiPoint3(120.5f, 130.0f, 5.0f));
}

TEST_F(CollisionPositionsTest, HeadingsAreKeptInOneTurn)
{
    CollisionSystemImpl* system = Start();
    GameObjectPtr object = Make(CollisionThing{.x = 150.0f, .y = 150.0f});
    struct Case
    {
        float angle;
        float stored;
    };
    // Whole turns are taken off: 7 pi less three turns is pi, and 2 pi itself becomes 0 because
    // the upper end is excluded. At 1e30 subtracting one turn at a time would not change a float,
    // so the expected value comes from fmod. The 0.5 row must stay last, as the NaN check relies
    // on it.
    for (const Case& c :
         {Case{-kPositionsPi / 2.0f, 1.5f * kPositionsPi}, Case{7.0f * kPositionsPi, kPositionsPi},
          Case{2.0f * kPositionsPi, 0.0f}, Case{1.0e30f, std::fmod(1.0e30f, 2.0f * kPositionsPi)}, Case{0.5f, 0.5f}})
    {
        system->SetObjectRotation(object, c.angle);
        EXPECT_NEAR(object->Vec3At(ROTATION)->z, c.stored, 1e-5f) << c.angle;
        EXPECT_GE(object->Vec3At(ROTATION)->z, 0.0f);
        EXPECT_LT(object->Vec3At(ROTATION)->z, 2.0f * kPositionsPi);
    }
    // NaN is refused and the heading of the last row, 0.5, is kept.
    system->SetObjectRotation(object, std::nanf(""));
    EXPECT_FLOAT_EQ(object->Vec3At(ROTATION)->z, 0.5f);
}

TEST_F(CollisionPositionsTest, SwimmersFloatAtTheWaterLessTheirDepth)
{
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    TerrainImpl* terrain = TERRAIN();
    terrain->m_WaterEnabled = true;
    terrain->m_WaterLevel = 100.0f;
    GameObjectPtr swimmer = Make(CollisionThing{.x = 400.0f, .y = 400.0f});
    swimmer->AddVec3("standspace", Vec3f(10.0f, 10.0f, 0.0f));
    // Both outputs start at 1 so that a call which leaves pitch unwritten fails the check for 0.
    float pitch = 1.0f;
    float roll = 1.0f;
    EXPECT_FLOAT_EQ(system->GetStandHeight(swimmer, pitch, roll), 0.0f);
    EXPECT_FLOAT_EQ(pitch, 0.0f);
    EXPECT_FLOAT_EQ(system->GetSwimHeight(swimmer, pitch, roll), 0.0f) << "without SWIMDEPTH it stands";
    // The water level is 100 above ground at 0, yet without a swim depth the object does not count
    // as being in water.
    EXPECT_FALSE(system->IsInWater(swimmer));
    swimmer->AddFloat("swimdepth", 30.0f);
    // The floating height is the water level less the depth: 100 - 30 = 70. With a scale of 2 the
    // depth doubles, and 100 - 60 gives the 40 below.
    EXPECT_FLOAT_EQ(system->GetSwimHeight(swimmer, pitch, roll), 70.0f);
    EXPECT_TRUE(system->IsInWater(swimmer));
    swimmer->AddFloat("morphscale", 2.0f);
    EXPECT_FLOAT_EQ(system->GetSwimHeight(swimmer, pitch, roll), 40.0f);
    terrain->m_WaterLevel = -100.0f;
    EXPECT_FALSE(system->IsInWater(swimmer));
}

TEST_F(CollisionPositionsTest, WaterDecidesWhichAnimationsMayPlay)
{
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    // The in-water classes come from the animation tables (134 swims; 114 walks, 300 drives).
    AnimCodes::InitializeTables();
    TerrainImpl* terrain = TERRAIN();
    terrain->m_WaterEnabled = true;
    const NiPoint3 here(400.0f, 400.0f, 0.0f);
    struct Case
    {
        const char* what;
        float waterLevel;
        bool indoor;
        bool navigator;
        bool swims; // has SWIMDEPTH 30
        std::int32_t code;
        bool allowed;
    };
    // The ground is at 0 and a swimmer floats at the level less 30. A level of 50 puts it at 20,
    // above ground, so it swims; a level of 20 would put it at -10, so it walks. A boat needs just
    // a level above the ground, hence 1 and -1.
    const Case cases[] = {
        {"indoor, any code", 50.0f, true, false, true, 134, true},
        {"in-water code in water", 50.0f, false, false, true, 134, true},
        {"in-water code on land", -50.0f, false, false, true, 134, false},
        {"boat on water", 1.0f, false, true, false, 300, true},
        {"boat on land", -1.0f, false, true, false, 300, false},
        {"resting in shallow water", 10.0f, false, false, false, 202, false},
        {"relaxing on land", -10.0f, false, false, true, 215, true},
        {"walking in deep water", 50.0f, false, false, true, 300, false},
        {"walking in water too shallow to swim", 20.0f, false, false, true, 300, true},
        {"walking on land", -10.0f, false, false, true, 300, true},
        {"walking in deep water without a swim depth", 50.0f, false, false, false, 300, true},
    };
    for (const Case& c : cases)
    {
        terrain->m_WaterLevel = c.waterLevel;
        // A new object for each row, so that a swim depth added for one row does not carry over to
        // the next.
        GameObjectPtr object = Make(CollisionThing{.x = here.x, .y = here.y});
        object->AddBool("indoor", c.indoor);
        object->AddBool("waternavigator", c.navigator);
        if (c.swims)
        {
            object->AddFloat("swimdepth", 30.0f);
        }
        EXPECT_EQ(system->TestWaterAt(c.code, object, here, 0.0f), c.allowed) << c.what;
    }
    AnimCodes::ReleaseTables();
    // The same code and level were refused as "in-water code on land" while the tables were
    // loaded. Without them the code is not known as a swimming one and is allowed.
    terrain->m_WaterLevel = -50.0f;
    GameObjectPtr object = Make(CollisionThing{.x = here.x, .y = here.y});
    object->AddFloat("swimdepth", 30.0f);
    EXPECT_TRUE(system->TestWaterAt(134, object, here, 0.0f)) << "without the tables no code swims";
}
