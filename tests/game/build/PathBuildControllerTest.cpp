// The drag drivers of the path build controllers on the fixture's flat 800 x 800 ground mesh (the
// terrain reaches 1,600): a scripted controller that builds nothing shows the drivers' own
// states, the way controller's path points and brush, and the build controller set's choice and
// forwarding.
#include "BuildFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerraformBrush.h"
#include "base/terrain/TerrainImpl.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CPathBuildController.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/build/CWayBuildController.h"
#include "game/economy/EcoSimImpl.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

namespace
{
// Builds nothing: records what the drivers ask of it. Variants listed in `failing` put their end
// beyond the ground mesh.
class ScriptedController : public CPathBuildController
{
public:
    // The inherited shape source is set here, before a driver can call into the controller, so the
    // routing in these tests works from the collision shape.
    ScriptedController() { shapeSource = kShapeCollision; }
    bool Start(GameObjectPtr) override { return startResult; }
    // A refused commit is counted too, so a test can tell a commit that answered false from one
    // the driver did not ask for.
    bool Commit(GameObjectPtr) override
    {
        ++commits;
        return commitResult;
    }
    bool BuildPath(GameObjectPtr, std::int32_t) override { return true; }
    bool Cancel() override { return true; }
    bool ShowPreview(GameObjectPtr) override { return true; }
    // Sets how many variants the driver may try: with 2 it goes from variant 0 on to variant 1,
    // with 1 it stops after variant 0.
    std::uint32_t GetPreviewCount() override { return previews; }
    // Answers true for failing variants as well. Such a variant fails in the routing that follows,
    // because its end (1500, 1500) lies outside the 800 x 800 mesh, so the driver's handling of an
    // unroutable path is what gets tested.
    bool ComputePathPoints(GameObjectPtr, const NiPoint3* start, const NiPoint3* end, const NiPoint3*,
                           std::int32_t variant, std::vector<NiPoint3>* points) override
    {
        tried.push_back(variant);
        points->push_back(*start);
        points->push_back(failing.count(variant) ? NiPoint3(1500.0f, 1500.0f, 0.0f) : *end);
        return true;
    }

    bool startResult = true;
    bool commitResult = true;
    std::uint32_t previews = 1;
    std::set<std::int32_t> failing;
    // The variants in the order they were asked for, repeats included: 0, 1, 0 means both were
    // tried and variant 0 was then computed a second time.
    std::vector<std::int32_t> tried;
    int commits = 0;
};

class PathBuildControllerTest : public BuildFixture
{
protected:
    void WriteData() override
    {
        // The collision type and radius give the walker an agent to route with; objects made
        // without a collision type get no path.
        folder.Write("init/test/walker.ini", "collisiontype = standard\ncollisionradius = 10\n"
                                             "dimension = 10, 10, 5\n");
        folder.Write("init/test/waytool.ini", "buildtool = waytool\n");
        // The type is called railtool but its build tool is bridgewaytool, so selecting it must
        // lead to kBridgeway and not to kRail.
        folder.Write("init/test/railtool.ini", "buildtool = bridgewaytool\n");
        folder.Write("init/test/digger.ini", "buildtool = groundtool\n");
        folder.Write("init/test/boulder.ini", "obstacle = 1\ncollisiontype = test\ndimension = 30, 30, 20\n");
    }
    void TearDown() override
    {
        // Dropped before the fixture tears down, so the test does not hold a reference to the
        // object while the systems behind it go away.
        walker = nullptr;
        BuildFixture::TearDown();
    }
    // The ASSERT inside leaves only this helper, not the calling test; a test goes on after a
    // failed creation and would then use a null walker.
    void MakeWalker(const NiPoint3& at)
    {
        walker = Make(L"walker", L"test", at);
        ASSERT_TRUE(walker && walker->HasPosition(POSITION));
    }

    GameObjectPtr walker;
};

// FLT_MAX in all three coordinates marks "no end picked". The exact comparison is intended: the
// marker is assigned, not computed, and a NaN coordinate makes the result false.
bool IsNoEndPoint(const NiPoint3& point)
{
    return point.x == FLT_MAX && point.y == FLT_MAX && point.z == FLT_MAX;
}
} // namespace

// One controller goes through the whole drag, so each block starts from the state the one before
// left: begin, a built piece, a refused commit, an unroutable end, an unusable pointer. The start
// moves once, from (200, 200) to (600, 200), and must stay there through all the failures.
TEST_F(PathBuildControllerTest, TheDragRunsFromPieceToPieceAndKeepsItsStartWhenNothingIsBuilt)
{
    MakeWalker(NiPoint3(200.0f, 200.0f, 0.0f));
    ScriptedController controller;
    // Without a begun drag, each of these three drivers must answer false.
    EXPECT_FALSE(controller.UpdateDrag(walker));
    EXPECT_FALSE(controller.EndDrag(walker));
    EXPECT_FALSE(controller.RefreshCellMarks(walker));

    ASSERT_TRUE(controller.BeginDrag(walker));
    EXPECT_TRUE(controller.dragStarted);
    // A second begin during a running drag is refused, so it cannot reset the start or the end.
    EXPECT_FALSE(controller.BeginDrag(walker));
    EXPECT_EQ(controller.startPosition, *walker->PositionAt(POSITION));
    EXPECT_TRUE(IsNoEndPoint(controller.lastEndPoint));
    // Nothing picked yet: there is no end to route again.
    EXPECT_FALSE(controller.UpdateEndPoint(walker, false));

    // A routed piece is built; the next one starts at its end.
    PointAt(NiPoint3(600.0f, 200.0f, 0.0f));
    ASSERT_TRUE(controller.UpdateDrag(walker));
    EXPECT_TRUE(controller.pathValid);
    EXPECT_TRUE(controller.hasPath);
    EXPECT_EQ(controller.lastEndPoint.x, 600.0f);
    EXPECT_TRUE(controller.EndDrag(walker));
    // Ending a piece does not end the drag. Only the end point and the path are cleared, which
    // leaves the controller ready to route the next piece from the new start.
    EXPECT_TRUE(controller.dragStarted);
    EXPECT_TRUE(IsNoEndPoint(controller.lastEndPoint));
    EXPECT_FALSE(controller.hasPath);
    EXPECT_EQ(controller.startPosition.x, 600);
    EXPECT_EQ(controller.startPosition.y, 200);

    // A refused commit gives the start back.
    controller.commitResult = false;
    // The path to (600, 600) is valid, so the commit is really asked for and it is the refusal
    // that keeps the start at (600, 200).
    PointAt(NiPoint3(600.0f, 600.0f, 0.0f));
    ASSERT_TRUE(controller.UpdateDrag(walker));
    EXPECT_FALSE(controller.EndDrag(walker));
    EXPECT_EQ(controller.startPosition.x, 600);
    EXPECT_EQ(controller.startPosition.y, 200);

    // An end beyond the ground mesh cannot be built: no commit, the start stays.
    controller.commitResult = true;
    // Taken before the attempt, because earlier pieces have already raised the counter; only an
    // unchanged value shows that EndDrag skipped the commit.
    const int commits = controller.commits;
    PointAt(NiPoint3(1200.0f, 200.0f, 0.0f));
    // UpdateDrag answers true although this end cannot be reached: its result says that the drag
    // is running, while pathValid says whether the piece can be built.
    ASSERT_TRUE(controller.UpdateDrag(walker));
    EXPECT_FALSE(controller.pathValid);
    EXPECT_FALSE(controller.EndDrag(walker));
    EXPECT_EQ(controller.commits, commits);
    EXPECT_EQ(controller.startPosition.x, 600);

    // A pointer that is not a number or off the ground changes nothing.
    PointAt(NiPoint3(std::numeric_limits<float>::quiet_NaN(), 200.0f, 0.0f));
    EXPECT_FALSE(controller.UpdateEndPoint(walker, true));
    EXPECT_TRUE(controller.UpdateDrag(walker));
    // This check also fails if the NaN from the pointer was stored as the end, since NaN is equal
    // to nothing.
    EXPECT_TRUE(IsNoEndPoint(controller.lastEndPoint));
}

TEST_F(PathBuildControllerTest, AStartThatIsRefusedLeavesNoDrag)
{
    MakeWalker(NiPoint3(200.0f, 200.0f, 0.0f));
    ScriptedController controller;
    controller.startResult = false;
    // BeginDrag answers true even though Start refused, so callers have to read dragStarted to
    // learn whether a drag is running.
    EXPECT_TRUE(controller.BeginDrag(walker));
    EXPECT_FALSE(controller.dragStarted);
    EXPECT_FALSE(controller.UpdateDrag(walker));
}

TEST_F(PathBuildControllerTest, FailingVariantsAreFollowedByTheNextAndVariantZeroStaysOnScreen)
{
    // The inputs are previews, buildEdge and failing; tried is the exact order of variants
    // expected and routed is the expected result of UpdateEndPoint.
    struct Case
    {
        std::uint32_t previews;
        bool buildEdge;
        std::set<std::int32_t> failing;
        std::vector<std::int32_t> tried;
        bool routed;
    };
    const Case cases[] = {
        {2, true, {}, {0}, true},
        {2, true, {0}, {0, 1}, true},
        {2, true, {0, 1}, {0, 1, 0}, false},
        // Without BUILDEDGE the variants are tried, but none is shown again.
        {2, false, {0, 1}, {0, 1}, false},
        {1, true, {0}, {0}, false},
    };
    MakeWalker(NiPoint3(200.0f, 200.0f, 0.0f));
    // Creates the variable once; the loop then writes through the pointer BoolAt returns, which
    // needs the variable to be there.
    walker->AddBool("buildedge", false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.tried));
        *walker->BoolAt(BUILDEDGE) = c.buildEdge;
        // A new controller for each case, so that the recorded variants start empty and no drag is
        // left running from the case before.
        ScriptedController controller;
        controller.previews = c.previews;
        controller.failing = c.failing;
        ASSERT_TRUE(controller.BeginDrag(walker));
        // This point lies on the mesh with nothing placed in the way, so a variant fails only when
        // the case lists it.
        PointAt(NiPoint3(400.0f, 600.0f, 0.0f));
        EXPECT_EQ(controller.UpdateEndPoint(walker, true), c.routed);
        EXPECT_EQ(controller.tried, c.tried);
    }
}

// DIMENSION counts as the distance from the centre to each side: with 40 by 20 the end keeps 40
// from the x borders and 20 from the y borders. On the far side another 0.1 is taken off, so x =
// 1580 becomes 1600 - 0.1 - 40 = 1559.9.
TEST_F(PathBuildControllerTest, TheEndIsClampedSoThatTheObjectsExtentsStayOnTheTerrain)
{
    MakeWalker(NiPoint3(200.0f, 200.0f, 0.0f));
    *walker->Vec3At(DIMENSION) = Vec3f(40.0f, 20.0f, 5.0f);
    const float side = TERRAIN()->GetTerrainSize();
    // The third case relies on this size: 1580 and 1590 are on the terrain, but too near its edge
    // for the object's extents.
    ASSERT_EQ(side, 1600.0f);
    struct Case
    {
        NiPoint3 pointer;
        NiPoint3 end;
    };
    const Case cases[] = {
        {{-50.0f, 300.0f, 0.0f}, {40.0f, 300.0f, 0.0f}},
        {{30.0f, 10.0f, 0.0f}, {40.0f, 20.0f, 0.0f}},
        {{1580.0f, 1590.0f, 0.0f}, {side - 0.1f - 40.0f, side - 0.1f - 20.0f, 0.0f}},
        {{700.0f, 700.0f, 0.0f}, {700.0f, 700.0f, 0.0f}},
    };
    ScriptedController controller;
    ASSERT_TRUE(controller.BeginDrag(walker));
    for (const Case& c : cases)
    {
        PointAt(c.pointer);
        // The result is ignored on purpose. The end near 1560 is on the terrain but beyond the 800
        // ground mesh, so it cannot be routed, yet it must still be clamped and stored.
        controller.UpdateEndPoint(walker, true);
        EXPECT_FLOAT_EQ(controller.lastEndPoint.x, c.end.x);
        EXPECT_FLOAT_EQ(controller.lastEndPoint.y, c.end.y);
    }
}

TEST_F(PathBuildControllerTest, AnEndOnASnappedObjectIsValidWithoutAPath)
{
    // No collision type: the object has no agent, so no path is ever found.
    GameObjectPtr ghost = Make(L"bench", L"test", NiPoint3(200.0f, 200.0f, 0.0f));
    ASSERT_TRUE(ghost);
    // 0 means that no object is snapped; 9 is simply an id other than 0, which is enough to make
    // the end valid.
    for (const std::uint32_t endObject : {0u, 9u})
    {
        SCOPED_TRACE(endObject);
        SNAPSYSTEM()->endObjectId = endObject;
        ScriptedController controller;
        ASSERT_TRUE(controller.BeginDrag(ghost));
        PointAt(NiPoint3(400.0f, 200.0f, 0.0f));
        EXPECT_EQ(controller.UpdateEndPoint(ghost, true), endObject != 0);
        EXPECT_EQ(controller.pathValid, endObject != 0);
        // Even the valid end has no path, so pathValid and hasPath have to be read separately: the
        // first allows building, the second says there is a route to follow.
        EXPECT_FALSE(controller.hasPath);
        EXPECT_EQ(SNAPSYSTEM()->endObjectId, endObject);
    }
}

// The query bounds and the budget belong to the shared collision system. RouteSegment has to put
// them back on each way out, including the early ones for a NaN end, a missing object or an object
// without an agent; otherwise later queries would search with the wrong limits.
TEST_F(PathBuildControllerTest, ASegmentQueryLeavesTheSearchRangeAndBudgetAsTheyWere)
{
    MakeWalker(NiPoint3(200.0f, 200.0f, 0.0f));
    GameObjectPtr ghost = Make(L"bench", L"test", NiPoint3(300.0f, 300.0f, 0.0f));
    // A bench in the way of the last case's target: the target moves to a free place nearby.
    GameObjectPtr blocker = Make(L"walker", L"test", NiPoint3(500.0f, 500.0f, 0.0f));
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const cPosition centre = collision->MeshPositionAt(400, 400);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        GameObjectPtr object;
        NiPoint3 end;
    };
    const Case cases[] = {
        {"reachable", walker, {600.0f, 200.0f, 0.0f}},          {"beyond the mesh", walker, {1200.0f, 200.0f, 0.0f}},
        {"not a number", walker, {nan, 200.0f, 0.0f}},          {"no agent", ghost, {600.0f, 600.0f, 0.0f}},
        {"no object", GameObjectPtr(), {600.0f, 600.0f, 0.0f}}, {"occupied target", walker, {500.0f, 500.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set again for each case, so one that fails to restore the values does not make the
        // following cases fail too.
        collision->SetQueryBounds(321.0f, centre);
        collision->QueryCallBack().budget = 7;
        ScriptedController controller;
        const NiPoint3 start(200.0f, 200.0f, 0.0f);
        // Whether the segment was routed does not matter here, as the cases mix successes and
        // failures; only the restored values are checked.
        controller.RouteSegment(&c.end, c.object, &start, 0);
        EXPECT_EQ(collision->GetQueryHalfSide(), 321);
        EXPECT_EQ(collision->GetQueryCentre(), centre);
        EXPECT_EQ(collision->QueryCallBack().budget, 7);
    }
    // The reachable segment left the walker a path to its end.
    ScriptedController controller;
    const NiPoint3 start(200.0f, 200.0f, 0.0f);
    const NiPoint3 end(600.0f, 200.0f, 0.0f);
    EXPECT_TRUE(controller.RouteSegment(&end, walker, &start, 0));
    EXPECT_TRUE(controller.hasPath);
    const iMeshPath* path = GetObjectMeshPath(*walker);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->pointAt(path->size() - 1).x, 600);
    // Start and end share y = 200 and the segment runs towards larger x, so the heading expected
    // of the walker is 0.
    EXPECT_NEAR(walker->Vec3At(ROTATION)->z, 0.0f, 1e-4f);
}

// ---- The way controller ---------------------------------------------------------------------------

class WayControllerTest : public PathBuildControllerTest
{
protected:
    // The base set-up runs first because the terrain and the build system are used right after it.
    // Later checks depend on these numbers: a start at (100, 100) and a longest piece of 600 put
    // the clamped coordinate at 700, and 100 is the brush radius a cancel must bring back.
    void SetUp() override
    {
        PathBuildControllerTest::SetUp();
        TerraformBrush& brush = TERRAIN()->m_Brush;
        brush.m_RadiusX = 100.0f;
        brush.m_RadiusY = 100.0f;
        BUILDSYSTEM()->maxPathLength = 600.0f;
        MakeWalker(NiPoint3(100.0f, 100.0f, 0.0f));
    }
    // Computes variant 0 from the controller's own start, so Start must have run before. The start
    // is in whole mesh units and its height is taken as 0.
    std::vector<NiPoint3> Points(CWayBuildController& way, const NiPoint3& end, const NiPoint3& raw)
    {
        const NiPoint3 start(static_cast<float>(way.startPosition.x), static_cast<float>(way.startPosition.y), 0.0f);
        std::vector<NiPoint3> points;
        EXPECT_TRUE(way.ComputePathPoints(walker, &start, &end, &raw, 0, &points));
        return points;
    }
};

TEST_F(WayControllerTest, AStraightWayEndsAtTheLongestPieceAndAnEdgeWayBendsAlongTheAxes)
{
    CWayBuildController way;
    ASSERT_TRUE(way.Start(walker));
    ASSERT_EQ(way.startPosition.x, 100);
    ASSERT_EQ(way.startPosition.y, 100);

    // Straight: at most "maxpathlength", exactly that when the pointer is farther.
    std::vector<NiPoint3> points = Points(way, NiPoint3(1500.0f, 100.0f, 0.0f), NiPoint3(1500.0f, 100.0f, 0.0f));
    // The pointer is 1400 away and the piece is cut to 600. The next one, 400 by 200 away, is
    // about 447 long and keeps its end.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[1].x - points[0].x, 600.0f);
    EXPECT_FLOAT_EQ(points[1].y, 100.0f);
    points = Points(way, NiPoint3(500.0f, 300.0f, 0.0f), NiPoint3(500.0f, 300.0f, 0.0f));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[1].x, 500.0f);
    EXPECT_FLOAT_EQ(points[1].y, 300.0f);

    // Along the axes: each axis clamped, the bend on the side of the larger offset, changed only
    // while the pointer is back within the switch distance of the start.
    walker->AddBool("buildedge", true);
    walker->AddFloat("buildedgeswitchdistance", 300.0f);
    // Lets the first step choose the bend whatever its distance; from then on a far pointer keeps
    // the last choice.
    way.decideBend = true;
    struct Step
    {
        NiPoint3 pointer;
        bool alongX;
        NiPoint3 corner;
        NiPoint3 end;
    };
    // The order matters, as the bend carries over. From (100, 100), step one is 800 by 200 away: x
    // is larger, so the way runs along x first and stops at 700. Steps two and three have the
    // larger offset in y but are farther than 300, so the bend stays. Step four is 150 by 200
    // away, a distance of 250, so it changes to y first, and step five keeps that.
    const Step steps[] = {
        {{900.0f, 300.0f, 0.0f}, true, {700.0f, 100.0f, 0.0f}, {700.0f, 300.0f, 0.0f}},
        {{900.0f, 1500.0f, 0.0f}, true, {700.0f, 100.0f, 0.0f}, {700.0f, 700.0f, 0.0f}},
        {{300.0f, 1300.0f, 0.0f}, true, {300.0f, 100.0f, 0.0f}, {300.0f, 700.0f, 0.0f}},
        {{250.0f, 300.0f, 0.0f}, false, {100.0f, 300.0f, 0.0f}, {250.0f, 300.0f, 0.0f}},
        {{900.0f, 500.0f, 0.0f}, false, {100.0f, 500.0f, 0.0f}, {700.0f, 500.0f, 0.0f}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.pointer.x << ", " << step.pointer.y);
        points = Points(way, step.pointer, step.pointer);
        EXPECT_EQ(way.bendAlongX, step.alongX);
        ASSERT_EQ(points.size(), 3u);
        EXPECT_FLOAT_EQ(points[1].x, step.corner.x);
        EXPECT_FLOAT_EQ(points[1].y, step.corner.y);
        EXPECT_FLOAT_EQ(points[2].x, step.end.x);
        EXPECT_FLOAT_EQ(points[2].y, step.end.y);
    }
    // On one axis with the start there is no corner.
    points = Points(way, NiPoint3(100.0f, 500.0f, 0.0f), NiPoint3(100.0f, 500.0f, 0.0f));
    EXPECT_EQ(points.size(), 2u);
    // Gives back the brush that Start pushed. The stack is shared through static calls, so an
    // entry left there would still be seen by later tests.
    way.Cancel();
}

TEST_F(WayControllerTest, OnlyTheStartSavesTheBrushThatTheCancelGivesBack)
{
    // The depths below are compared with this value and not with 0, so entries already on the
    // stack do not matter.
    const std::size_t depth = TerraformBrush::GetBrushStackDepth();
    {
        // A hover preview cancelled on deselection takes no brush it did not save.
        CWayBuildController way;
        TerraformBrush::PushBrush(TERRAIN()->m_Brush);
        EXPECT_TRUE(way.Cancel());
        EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), depth + 1);
        TerraformBrush restored;
        // Removes the entry pushed by the test itself, so the next blocks can compare with the
        // original depth again.
        ASSERT_TRUE(TerraformBrush::PopBrush(restored));
    }
    {
        CWayBuildController way;
        ASSERT_TRUE(ECOSIM()->SetAccountBlocked("construction", true));
        // With the construction account blocked, Start must fail before it changes anything: no
        // brush saved and no path building flagged.
        EXPECT_FALSE(way.Start(walker));
        EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), depth);
        EXPECT_FALSE(BUILDSYSTEM()->pathBuilding);
        EXPECT_FALSE(way.Commit(walker));
        // Unblocked again, because the next block needs a Start that succeeds.
        ECOSIM()->SetAccountBlocked("construction", false);
    }
    {
        CWayBuildController way;
        ASSERT_TRUE(way.Start(walker));
        EXPECT_TRUE(BUILDSYSTEM()->pathBuilding);
        EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), depth + 1);
        // The walk sizes the brush of an object without DIMENSION; the cancel gives the old one
        // back.
        TERRAIN()->m_Brush.m_RadiusX = 321.0f;
        EXPECT_TRUE(way.Cancel());
        EXPECT_EQ(TERRAIN()->m_Brush.m_RadiusX, 100.0f);
        EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), depth);
        EXPECT_FALSE(BUILDSYSTEM()->pathBuilding);
        // A second cancel still answers true but takes nothing from the stack, since the one saved
        // brush has already been given back.
        EXPECT_TRUE(way.Cancel());
        EXPECT_EQ(TerraformBrush::GetBrushStackDepth(), depth);
    }
}

TEST_F(WayControllerTest, TheWalkWithoutAPathPaintsNothing)
{
    CWayBuildController way;
    way.hasPath = false;
    // The walker is valid here, so the missing path alone must stop the walk; the next call adds a
    // null object, which must be refused as well.
    EXPECT_FALSE(way.BuildPath(walker, 0));
    EXPECT_FALSE(way.BuildPath(GameObjectPtr(), 0));
    EXPECT_EQ(way.previewCellCount, 0u);
}

TEST_F(WayControllerTest, TheWalkEndsWhereSomethingBlocksTheAgent)
{
    // The path is routed while the way is free; then something stands on it.
    ScriptedController router;
    const NiPoint3 start(100.0f, 100.0f, 0.0f);
    const NiPoint3 end(700.0f, 100.0f, 0.0f);
    ASSERT_TRUE(router.RouteSegment(&end, walker, &start, 0));
    ASSERT_TRUE(router.hasPath);
    GameObjectPtr blocker;
    GAMEOBJECTMANAGER()->CreateObject(blocker, L"boulder", L"test", 0);
    ASSERT_TRUE(blocker);
    // The boulder's own collision type is "test". Adding the "standard" context makes it an
    // obstacle for the walker, whose type is "standard", and this is done before the boulder is
    // registered.
    blocker->AddStringList("collisioncontextadd", {"standard"});
    COLLISIONSYSTEM()->SetObjectTranslation(blocker, NiPoint3(400.0f, 100.0f, 0.0f));
    ASSERT_TRUE(COLLISIONSYSTEM()->AddGameObject(blocker));
    COLLISIONSYSTEM()->FixObstacleToGround(blocker);
    // Makes sure the boulder really blocks the agent at (400, 100); without this, a walk that
    // stopped early for some other reason would pass unnoticed.
    ASSERT_TRUE(COLLISIONSYSTEM()->TestAgentCollisionAt("standard", walker, COLLISIONSYSTEM()->MeshPositionAt(400, 100),
                                                        false));

    CWayBuildController way;
    // Set by hand because the router, not this controller, found the path; with false, BuildPath
    // would refuse at once.
    way.hasPath = true;
    // Being stopped halfway is not a failure: the walk answers true and leaves the walker
    // somewhere between its start at 100 and the boulder at 400, with more than one point still in
    // its path.
    EXPECT_TRUE(way.BuildPath(walker, 0));
    const cPosition at = *walker->PositionAt(POSITION);
    EXPECT_GT(at.x, 100);
    EXPECT_LT(at.x, 400);
    const iMeshPath* path = GetObjectMeshPath(*walker);
    ASSERT_TRUE(path);
    EXPECT_GT(path->size(), 1u);
}

// ---- The build controller set ---------------------------------------------------------------------

TEST_F(PathBuildControllerTest, TheSetChoosesTheControllerByTheBuildToolAndForwardsOnlyToOne)
{
    struct Case
    {
        std::wstring tool;
        BuildToolIndex index;
    };
    // Tools without a path controller, and an empty name, map to kNone, which the set treats as
    // "leave the selection alone".
    const Case cases[] = {
        {L"fencetool", BuildToolIndex::kFence},
        {L"bridgetool", BuildToolIndex::kBridge},
        {L"catwalktool", BuildToolIndex::kCatwalk},
        {L"waytool", BuildToolIndex::kWay},
        {L"railtool", BuildToolIndex::kRail},
        {L"bridgewaytool", BuildToolIndex::kBridgeway},
        {L"groundtool", BuildToolIndex::kNone},
        {L"terraformtool", BuildToolIndex::kNone},
        {L"", BuildToolIndex::kNone},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(BuildControllerSet::IndexOfTool(c.tool), c.index);
    }

    // With nothing selected, each forwarding call has to answer false instead of reaching for a
    // controller.
    BuildControllerSet set;
    EXPECT_EQ(set.GetCurrentIndex(), BuildToolIndex::kNone);
    EXPECT_FALSE(set.BeginDrag());
    EXPECT_FALSE(set.Update());
    EXPECT_FALSE(set.EndDrag());
    EXPECT_FALSE(set.RefreshCellMarks());
    EXPECT_FALSE(set.OnCursorRest());

    // A tool no controller builds, and an object without a tool, change nothing.
    GameObjectPtr digger = Make(L"digger", L"test", NiPoint3(100.0f, 100.0f, 0.0f));
    set.SelectForObject(digger);
    set.SelectForObject(Make(L"bench", L"test", NiPoint3(100.0f, 100.0f, 0.0f)));
    set.SelectForObject(GameObjectPtr());
    EXPECT_EQ(set.GetCurrentIndex(), BuildToolIndex::kNone);
    EXPECT_FALSE(set.GetTarget());

    // The bridgeway tool has the second rail slot, still empty: the set answers false.
    GameObjectPtr rail = Make(L"railtool", L"test", NiPoint3(100.0f, 100.0f, 0.0f));
    set.SelectForObject(rail);
    // Index and target are set even though the slot holds no controller, so a chosen index does
    // not promise that GetCurrent returns one.
    EXPECT_EQ(set.GetCurrentIndex(), BuildToolIndex::kBridgeway);
    EXPECT_EQ(set.GetTarget(), rail);
    EXPECT_FALSE(set.GetCurrent());
    EXPECT_FALSE(set.BeginDrag());
    EXPECT_FALSE(set.Update());

    // The way controller drags; choosing another tool does not cancel it, deselecting that one
    // cancels nothing, deselecting the way cancels it.
    GameObjectPtr wayObject = Make(L"waytool", L"test", NiPoint3(100.0f, 100.0f, 0.0f));
    set.SelectForObject(wayObject);
    ASSERT_EQ(set.GetCurrentIndex(), BuildToolIndex::kWay);
    // Selecting the way does not start a drag, so there is nothing to end yet.
    EXPECT_FALSE(set.EndDrag());
    ASSERT_TRUE(set.BeginDrag());
    // This pointer is used after other selections and after Deselect. That works because the set
    // keeps its controllers in their slots and changes only which one is current.
    CPathBuildController* way = set.GetCurrent();
    ASSERT_TRUE(way && way->dragStarted);
    EXPECT_TRUE(BUILDSYSTEM()->pathBuilding);
    // The rail slot becomes current while the way is still dragging. Deselect acts only on the
    // current slot, so the way keeps its drag and its path building flag until it is selected
    // again and then deselected.
    set.SelectForObject(rail);
    set.Deselect();
    EXPECT_TRUE(way->dragStarted);
    EXPECT_TRUE(BUILDSYSTEM()->pathBuilding);
    set.SelectForObject(wayObject);
    set.Deselect();
    EXPECT_FALSE(way->dragStarted);
    EXPECT_FALSE(BUILDSYSTEM()->pathBuilding);
    EXPECT_EQ(set.GetCurrentIndex(), BuildToolIndex::kNone);
    EXPECT_FALSE(set.GetTarget());
}

// After an undo or redo the set routes a running drag again at its last end, also with the
// pointer off the ground, and only once.
TEST_F(PathBuildControllerTest, APendingRebuildRoutesTheDragAgainAtItsLastEnd)
{
    MakeWalker(NiPoint3(200.0f, 200.0f, 0.0f));
    // The walker's data names no build tool, so it is added to this one object to make the set
    // choose the way slot, which holds the scripted controller.
    walker->AddVariable<VariableMap::String>("buildtool", std::string("waytool"));
    BuildControllerSet set;
    auto owned = std::make_unique<ScriptedController>();
    // Ownership moves into the set on the next line. The raw pointer is good only while the
    // controller stays in its slot, so it must not be used once the slot is emptied at the end.
    ScriptedController* controller = owned.get();
    set.SetController(BuildToolIndex::kWay, std::move(owned));
    set.SelectForObject(walker);
    ASSERT_EQ(set.GetCurrent(), controller);
    ASSERT_TRUE(set.BeginDrag());
    PointAt(NiPoint3(600.0f, 200.0f, 0.0f));
    ASSERT_TRUE(set.Update());
    // One routing per update with the pointer on the ground; the counts below build on this 1.
    ASSERT_EQ(controller->tried.size(), 1u);

    GRAPHICSYSTEM()->mouseOnGround = false;
    set.Update();
    EXPECT_EQ(controller->tried.size(), 1u) << "off the ground nothing is routed";
    // Raised by the test directly. Update has to route to the stored end (600, 200), as the
    // pointer gives none, and then clear the flag, or each later update would route again.
    controller->rebuildPending = true;
    set.Update();
    EXPECT_EQ(controller->tried.size(), 2u);
    EXPECT_FALSE(controller->rebuildPending);
    EXPECT_EQ(controller->lastEndPoint.x, 600.0f);
    set.Update();
    EXPECT_EQ(controller->tried.size(), 2u) << "once";

    // Taking the current controller out of its slot leaves none current.
    set.SetController(BuildToolIndex::kWay, nullptr);
    // The index falls back to kNone together with the slot, so the following Update finds no
    // controller and answers false.
    EXPECT_EQ(set.GetCurrentIndex(), BuildToolIndex::kNone);
    EXPECT_FALSE(set.Update());
}
