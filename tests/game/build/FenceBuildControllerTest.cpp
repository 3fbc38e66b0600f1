// The fence controller's drag on the fixture's flat ground (grid 100): the start with its cursor
// jamb, the route's path points, the post points of a routed piece, and the controller in slot 0
// of the build controller set.
#include "BuildFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "game/build/BuildControllerSet.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CFenceBuildController.h"
#include "game/build/CSnapSystemImpl.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// Adds the fence types to the base fixture's data and keeps one build object ready. The tests
// mostly set the controller's fields and the snap system's object ids by hand, so each step of a
// drag can be checked without the steps before it.
class FenceBuildControllerTest : public BuildFixture
{
protected:
    void WriteData() override
    {
        // A fence type finds its jambs by name: fencer_j is the ordinary one and fencerend_j the
        // one for the end. Their heights of 120 and 140 tell them apart.
        folder.Write("init/test/fencer.ini", "buildtool = fencetool\ndimension = 100, 100, 50\n");
        folder.Write("init/test/fencer_j.ini", "jamb = 1\ndimension = 10, 12, 120\ndeepness = 5\n");
        folder.Write("init/test/fencerend_j.ini", "jamb = 1\ndimension = 10, 12, 140\n");
        // A standing jamb the collision system knows, so that a search around a point finds it.
        folder.Write("init/test/stake_j.ini", "jamb = 1\nobstacle = 1\ncollisiontype = obstacle\n"
                                              "collisionradius = 0\ndimension = 10, 12, 120\n");
        // There is deliberately no lonely_j, so that Start fails on the missing jamb type.
        folder.Write("init/test/lonely.ini", "buildtool = fencetool\ndimension = 100, 100, 50\n");
        // Walks its routed path like the way test's walker.
        folder.Write("init/test/router.ini", "buildtool = fencetool\ncollisiontype = standard\n"
                                             "collisionradius = 10\ndimension = 10, 10, 5\n");
    }
    // The base set-up comes first because the lines after it use the build system and create an
    // object. The limit of 600 is what cuts a drag from x 400 to 1400 down to 1000.
    void SetUp() override
    {
        BuildFixture::SetUp();
        BUILDSYSTEM()->gridSnapInterval = 100.0f;
        BUILDSYSTEM()->maxPathLength = 600.0f;
        fencer = Make(L"fencer", L"test", NiPoint3(200.0f, 200.0f, 0.0f));
        ASSERT_TRUE(fencer && fencer->HasPosition(POSITION));
    }
    void TearDown() override
    {
        // Released before the base fixture tears down, since the member itself would hold the
        // object until later.
        fencer = nullptr;
        BuildFixture::TearDown();
    }
    // Gives the object the end cell of a routed piece. The mesh lookup fills in the position, then
    // x and y are set to the exact values asked for. The value is assigned after the emplace, so a
    // second call on the same object replaces the first target.
    static void SetTarget(const GameObjectPtr& obj, std::int32_t x, std::int32_t y)
    {
        cPosition target = COLLISIONSYSTEM()->MeshPositionAt(x, y);
        target.x = x;
        target.y = y;
        obj->EmplaceVariable<VariableMap::Position>(TARGETPOS).first->value = target;
    }
    // Drops z so that a route can be compared with a plain list of x and y; tests that care about
    // the height check it on the points themselves.
    static std::vector<std::pair<float, float>> Flat(const std::vector<NiPoint3>& points)
    {
        std::vector<std::pair<float, float>> xy;
        for (const NiPoint3& p : points)
        {
            xy.emplace_back(p.x, p.y);
        }
        return xy;
    }

    // Made anew at 200, 200 for each test, so a test may add keys to it or move it.
    GameObjectPtr fencer;
};

using XY = std::vector<std::pair<float, float>>;
} // namespace

// A Start that fails must leave the world as it was. It is tried twice, first without ground under
// the pointer and then with a fence type that has no jamb.
TEST_F(FenceBuildControllerTest, StartWithoutGroundUnderThePointerLeavesNoJambBehind)
{
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    CFenceBuildController fence;
    GRAPHICSYSTEM()->mouseOnGround = false;
    EXPECT_FALSE(fence.Start(fencer));
    EXPECT_EQ(fence.cursorJambId, 0u);
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);
    std::vector<std::uint32_t> jambs;
    // The unchanged count could hide one object made and another removed, so the jamb type is
    // looked up as well.
    GAMEOBJECTMANAGER()->CollectObjectIds(jambs, L"fencer_j", L"test");
    EXPECT_TRUE(jambs.empty());
    EXPECT_FALSE(BUILDSYSTEM()->pathBuilding);

    // A fence type without its jamb type: logged, nothing made.
    GameObjectPtr lonely = Make(L"lonely", L"test", NiPoint3(200.0f, 200.0f, 0.0f));
    PointAt(NiPoint3(300.0f, 300.0f, 0.0f));
    // Counted after lonely itself was made, so that any difference comes from Start.
    const std::size_t withLonely = GAMEOBJECTMANAGER()->GetObjectCount();
    EXPECT_FALSE(fence.Start(lonely));
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), withLonely);
    EXPECT_FALSE(fence.hasEndJambType);
    // Must hold before debug.back() is read, which is undefined on an empty list.
    ASSERT_FALSE(debug.empty());
    EXPECT_NE(debug.back().find(L"lonely_j in test not found"), std::wstring::npos) << debug.back();
}

// Follows a successful Start: the cursor jamb goes under the pointer, while the drag's start is
// taken from the jamb the snap system already holds.
TEST_F(FenceBuildControllerTest, StartPutsTheCursorJambUnderThePointerAndStartsOnAStartJamb)
{
    GameObjectPtr startJamb = Make(L"fencer_j", L"test", NiPoint3(500.0f, 300.0f, 0.0f));
    CSnapSystemImpl* snap = SNAPSYSTEM();
    snap->startObjectId = startJamb->GetId();
    // A leftover end object that Start has to clear.
    snap->endObjectId = 77;
    // The pointer's height of 30 less the jamb's deepness of 5 gives the 25 expected below.
    PointAt(NiPoint3(420.0f, 310.0f, 30.0f));

    CFenceBuildController fence;
    ASSERT_TRUE(fence.Start(fencer));
    GameObjectPtr jamb = Object(fence.cursorJambId);
    ASSERT_TRUE(jamb);
    EXPECT_EQ(jamb->GetName(), L"fencer_j");
    const NiPoint3 at = *jamb->Vec3At(TRANSLATION);
    EXPECT_FLOAT_EQ(at.x, 420.0f);
    EXPECT_FLOAT_EQ(at.y, 310.0f);
    EXPECT_FLOAT_EQ(at.z, 25.0f); // sunk by its DEEPNESS
    // The size of fencer_j; the end jamb would give a height of 140.
    EXPECT_EQ(fence.jambDimension, NiPoint3(10.0f, 12.0f, 120.0f));
    EXPECT_TRUE(fence.hasEndJambType);
    EXPECT_EQ(fence.shapeSource, CPathBuildController::kShapeNone);
    EXPECT_TRUE(BUILDSYSTEM()->pathBuilding);
    EXPECT_EQ(snap->endObjectId, 0u);
    // The start is the held jamb's cell at 500, 300 and not the pointer at 420, 310.
    EXPECT_EQ(fence.startPosition, *startJamb->PositionAt(POSITION));

    // The next piece starts where the cursor jamb stands.
    fence.TakeEndFromObject(GameObjectPtr());
    // With no object handed over, the end is taken from the cursor jamb.
    EXPECT_EQ(fence.startPosition, *jamb->PositionAt(POSITION));
    fence.Cancel();
    // The local pointer still holds the jamb, so its id can be read, but a lookup by that id must
    // no longer find it.
    EXPECT_FALSE(Object(jamb->GetId()));
}

// Runs ComputePathPoints alone, each row a drag from 400, 400. With BUILDEDGE the route is two
// legs along the axes, and bendAlongX tells which comes first; without it the route is one
// straight line.
TEST_F(FenceBuildControllerTest, PathPointsCollapseShortDragsLimitTheLengthAndBendOnce)
{
    struct Case
    {
        const char* name;
        NiPoint3 end;
        bool edge;
        float minDistance;    // BUILDEDGEMINDISTANCE, 0: none
        float switchDistance; // BUILDEDGESWITCHDISTANCE, 0: none
        bool endAttached;     // the snap system holds an end object
        bool decideBend;      // else the bend stays bendAlongX...
        bool bendAlongX;      // ...unless the drag is back near the start
        std::int32_t variant;
        // The expected route from the start, without heights.
        XY points;
        // The expected bendAlongX after the call. It is checked for straight routes too, where it
        // changes no points.
        bool bendAfter;
    };
    // With a DIMENSION of 30 the threshold is 60, so an x offset of 50 collapses to 0 and one of
    // 60 stays. A freshly decided bend goes along x only if x is the longer way: 300 by 200 gives
    // true, 200 by 300 false, and a tie such as 20 by 20 false. With a switch distance of 300, a
    // drag of 300 by 200 keeps its bend, while 250 by 100 is decided again.
    const Case cases[] = {
        {"x under 2 DIMENSION collapses",
         {450, 700, 0},
         false,
         0,
         0,
         false,
         true,
         true,
         0,
         {{400, 400}, {400, 700}},
         false},
        {"both collapse onto the start",
         {420, 380, 0},
         false,
         0,
         0,
         false,
         true,
         true,
         0,
         {{400, 400}, {400, 400}},
         false},
        {"2 DIMENSION exactly stays",
         {460, 700, 0},
         false,
         0,
         0,
         false,
         true,
         true,
         0,
         {{400, 400}, {460, 700}},
         false},
        {"the length limit", {1400, 400, 0}, false, 0, 0, false, true, true, 0, {{400, 400}, {1000, 400}}, true},
        {"a corner along x first",
         {700, 600, 0},
         true,
         0,
         0,
         false,
         true,
         true,
         0,
         {{400, 400}, {700, 400}, {700, 600}},
         true},
        {"variant 1 turns the corner",
         {700, 600, 0},
         true,
         0,
         0,
         false,
         true,
         true,
         1,
         {{400, 400}, {400, 600}, {700, 600}},
         true},
        {"along y first", {600, 700, 0}, true, 0, 0, false, true, true, 0, {{400, 400}, {400, 700}, {600, 700}}, false},
        {"each axis limited",
         {1400, 600, 0},
         true,
         0,
         0,
         false,
         true,
         true,
         0,
         {{400, 400}, {1000, 400}, {1000, 600}},
         true},
        {"a minor leg under the minimum is dropped",
         {700, 600, 0},
         true,
         250,
         0,
         false,
         true,
         true,
         0,
         {{400, 400}, {700, 400}},
         true},
        {"along y as well", {600, 700, 0}, true, 250, 0, false, true, true, 0, {{400, 400}, {400, 700}}, false},
        {"not with an end object",
         {700, 600, 0},
         true,
         250,
         0,
         true,
         true,
         true,
         0,
         {{400, 400}, {700, 400}, {700, 600}},
         true},
        {"the bend stays once decided",
         {700, 600, 0},
         true,
         0,
         300,
         false,
         false,
         false,
         0,
         {{400, 400}, {400, 600}, {700, 600}},
         false},
        {"near the start it is decided again",
         {650, 500, 0},
         true,
         0,
         300,
         false,
         false,
         false,
         0,
         {{400, 400}, {650, 400}, {650, 500}},
         true},
    };
    *fencer->Vec3At(DIMENSION) = NiPoint3(30.0f, 30.0f, 50.0f);
    // Stands at 700, 600, where the row with an end object ends its drag. There the minor leg of
    // 200 stays although the minimum is 250, because dropping it would miss the object.
    GameObjectPtr endObject = Make(L"bench", L"test", NiPoint3(700.0f, 600.0f, 0.0f));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object for each row, so that the keys added below do not carry over to the next
        // one.
        GameObjectPtr obj = Make(L"fencer", L"test", NiPoint3(400.0f, 400.0f, 0.0f));
        *obj->Vec3At(DIMENSION) = NiPoint3(30.0f, 30.0f, 50.0f);
        obj->AddBool("buildedge", c.edge);
        // For 0 the key is left out altogether, so these rows also cover a build object that lacks
        // it.
        if (c.minDistance > 0.0f)
        {
            obj->AddFloat("buildedgemindistance", c.minDistance);
        }
        if (c.switchDistance > 0.0f)
        {
            obj->AddFloat("buildedgeswitchdistance", c.switchDistance);
        }
        // Written for each row, so that an attachment ends with the row that asked for it.
        SNAPSYSTEM()->endObjectId = c.endAttached ? endObject->GetId() : 0;
        CFenceBuildController fence;
        // Start is not called here, so the fields it would prepare are set by hand.
        fence.startPosition = cPosition{400, 400, -1};
        fence.decideBend = c.decideBend;
        fence.bendAlongX = c.bendAlongX;
        const NiPoint3 start(400.0f, 400.0f, 0.0f);
        std::vector<NiPoint3> points;
        ASSERT_TRUE(fence.ComputePathPoints(obj, &start, &c.end, &c.end, c.variant, &points));
        EXPECT_EQ(Flat(points), c.points);
        for (const NiPoint3& p : points)
        {
            EXPECT_EQ(p.z, 0.0f);
        }
        EXPECT_EQ(fence.bendAlongX, c.bendAfter);
        // The call uses the request up: the flag is false afterwards whether or not the bend was
        // decided in this row.
        EXPECT_FALSE(fence.decideBend);
    }

    // Without a build object the base lays the route, and the drag start is not laid twice.
    CFenceBuildController fence;
    fence.startPosition = cPosition{400, 400, -1};
    const NiPoint3 start(400.0f, 400.0f, 0.0f);
    const NiPoint3 end(700.0f, 600.0f, 0.0f);
    std::vector<NiPoint3> points;
    ASSERT_TRUE(fence.ComputePathPoints(GameObjectPtr(), &start, &end, &end, 0, &points));
    // The end is off both axes, yet the route goes straight there without a corner.
    EXPECT_EQ(Flat(points), (XY{{400, 400}, {700, 600}}));
}

// ComputeParts turns the way from the object's own position to its TARGETPOS into post points, and
// returns false if there is no target or the way is not along one axis.
TEST_F(FenceBuildControllerTest, ComputePartsReadsTheRoutedPieceAndRefusesDiagonals)
{
    CFenceBuildController fence;
    std::vector<NiPoint3> points;
    // No end cell yet.
    EXPECT_FALSE(fence.ComputeParts(fencer, &points, false));

    // Flat and straight: the start and the end (the posts snap to the build object's cells).
    SetTarget(fencer, 1000, 200);
    ASSERT_TRUE(fence.ComputeParts(fencer, &points, false));
    EXPECT_EQ(Flat(points), (XY{{200, 200}, {1000, 200}}));
    for (const NiPoint3& p : points)
    {
        EXPECT_EQ(p.z, 0.0f);
    }

    // MAXDISTANCE sets a post every 200.
    fencer->AddFloat("maxdistance", 200.0f);
    // Emptied so that the comparison sees only the posts of the next call.
    points.clear();
    ASSERT_TRUE(fence.ComputeParts(fencer, &points, false));
    EXPECT_EQ(Flat(points), (XY{{200, 200}, {400, 200}, {600, 200}, {800, 200}, {1000, 200}}));

    // 400 along both axes is a diagonal: it is refused and no point is written.
    SetTarget(fencer, 600, 600);
    points.clear();
    EXPECT_FALSE(fence.ComputeParts(fencer, &points, false));
    EXPECT_TRUE(points.empty());
}

// BuildPath collects the posts of successive pieces in pathPoints and takes the cursor jamb along.
// No route is run here; hasPath, the target and the object's position are set in its place.
TEST_F(FenceBuildControllerTest, BuildPathJoinsThePiecesAndMovesTheCursorJambToTheEnd)
{
    PointAt(NiPoint3(200.0f, 200.0f, 0.0f));
    CFenceBuildController fence;
    ASSERT_TRUE(fence.Start(fencer));

    // Without a routed path nothing is added, but the build object is kept for the preview.
    fence.hasPath = false;
    SetTarget(fencer, 600, 200);
    EXPECT_FALSE(fence.BuildPath(fencer, 0));
    // The object is remembered even though the call returns false.
    EXPECT_EQ(fence.buildObject, fencer);
    EXPECT_TRUE(fence.pathPoints.empty());

    fence.hasPath = true;
    ASSERT_TRUE(fence.BuildPath(fencer, 0));
    // The jamb has moved from the pointer's 200, 200 to the end of the first piece.
    const cPosition jambAt = *Object(fence.cursorJambId)->PositionAt(POSITION);
    EXPECT_EQ(jambAt.x, 600);
    EXPECT_EQ(jambAt.y, 200);
    // A piece is read from where the object stands, so it has to be moved to the first piece's end
    // before the second is added.
    COLLISIONSYSTEM()->SetObjectTranslation(fencer, NiPoint3(600.0f, 200.0f, 0.0f));
    SetTarget(fencer, 600, 600);
    ASSERT_TRUE(fence.BuildPath(fencer, 1));
    // The first piece's end is the second one's start, once.
    EXPECT_EQ(Flat(fence.pathPoints), (XY{{200, 200}, {600, 200}, {600, 600}}));

    fence.ClearPreview();
    EXPECT_TRUE(fence.pathPoints.empty());
    fence.Cancel();
}

// Here the route is really run through RouteSegment, and the heading of the start jamb decides
// whether the result may be built.
TEST_F(FenceBuildControllerTest, ASmoothFenceMayNotTurnSharplyOffTheJambItStartsFrom)
{
    // The routed piece runs along +x from the start jamb; a jamb facing back along it is a
    // half turn away, more than the 90 degrees a smooth fence may turn.
    const std::pair<float, bool> cases[] = {{0.0f, true}, {kPi, false}};
    for (const auto& [heading, valid] : cases)
    {
        SCOPED_TRACE(heading);
        GameObjectPtr startJamb = Make(L"fencer_j", L"test", NiPoint3(200.0f, 200.0f, 0.0f));
        startJamb->Vec3At(ROTATION)->z = heading;
        // The controller finds the jamb to compare with through the snap system's start object.
        SNAPSYSTEM()->startObjectId = startJamb->GetId();
        GameObjectPtr obj = Make(L"router", L"test", NiPoint3(200.0f, 200.0f, 0.0f));
        // Marks the fence as smooth, the kind to which the turning limit applies.
        obj->AddBool("smoothpath", true);
        CFenceBuildController fence;
        fence.shapeSource = CPathBuildController::kShapeCollision;
        // True beforehand, so that a false afterwards was written by RouteSegment.
        fence.pathValid = true;
        const NiPoint3 start(200.0f, 200.0f, 0.0f);
        const NiPoint3 end(600.0f, 200.0f, 0.0f);
        ASSERT_TRUE(fence.RouteSegment(&end, obj, &start, 0));
        // A path is found for both headings. Too sharp a turn only makes it invalid, and its
        // points are still there, as the last check shows.
        ASSERT_TRUE(fence.hasPath);
        EXPECT_EQ(fence.pathValid, valid);
        EXPECT_FALSE(fence.pathPoints.empty());
    }
}

// SnapPoint on a controller that was never started, first with the grid off and then with it on.
TEST_F(FenceBuildControllerTest, WithoutACursorJambTheCursorPointOnlySnapsToTheGrid)
{
    CSnapSystemImpl* snap = SNAPSYSTEM();
    CFenceBuildController fence;
    // No cursor jamb: the grid alone, and the end attachment let go.
    snap->endObjectId = 5;
    NiPoint3 point(437.0f, 262.0f, 0.0f);
    fence.SnapPoint(fencer, &point);
    EXPECT_EQ(snap->endObjectId, 0u);
    EXPECT_EQ(point, NiPoint3(437.0f, 262.0f, 0.0f));
    BUILDSYSTEM()->gridSnapActive = true;
    fence.SnapPoint(fencer, &point);
    // The build object's footprint of 200 puts its edges on grid lines.
    EXPECT_EQ(point.x, 400.0f);
    EXPECT_EQ(point.y, 300.0f);
    // Switched off again, since the next test counts on points staying where they are.
    BUILDSYSTEM()->gridSnapActive = false;
}

// The same point beside a standing jamb is snapped three times, and only the start object differs.
TEST_F(FenceBuildControllerTest, TheCursorJambIsCaughtByAnotherJambOnlyOnceTheDragStartsOnAnObject)
{
    CSnapSystemImpl* snap = SNAPSYSTEM();
    GameObjectPtr standing = Make(L"stake_j", L"test", NiPoint3(400.0f, 400.0f, 0.0f));
    GameObjectPtr other = Make(L"stake_j", L"test", NiPoint3(800.0f, 800.0f, 0.0f));
    ASSERT_TRUE(standing && other);
    struct Case
    {
        const char* name;
        // The object the drag is said to start from, 0 for open ground.
        std::uint32_t startObject;
        bool caught;
    };
    const Case cases[] = {
        {"a drag from another object ends on the jamb", other->GetId(), true},
        {"a first piece from open ground does not", 0u, false},
        {"nor does a drag back onto the jamb it started from", standing->GetId(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared before Start, which reads the start object. The row's own id is set only
        // afterwards, so every row begins its drag in the same way.
        snap->startObjectId = 0;
        snap->endObjectId = 0;
        PointAt(NiPoint3(420.0f, 310.0f, 0.0f));
        CFenceBuildController fence;
        ASSERT_TRUE(fence.Start(fencer));
        snap->startObjectId = c.startObject;
        // A little off the standing jamb at 400, 400, so that being caught shows as a move onto
        // its exact place.
        NiPoint3 point(400.3f, 400.2f, 0.0f);
        fence.SnapPoint(fencer, &point);
        if (c.caught)
        {
            EXPECT_EQ(point, NiPoint3(400.0f, 400.0f, 0.0f));
            EXPECT_EQ(snap->endObjectId, standing->GetId());
        }
        else
        {
            // The grid is off: the point stays where it was.
            EXPECT_EQ(point, NiPoint3(400.3f, 400.2f, 0.0f));
        }
        // Removes this row's cursor jamb before the next row makes its own.
        fence.Cancel();
    }
    snap->startObjectId = 0;
    snap->endObjectId = 0;
}

// SetEndPoint reports whether the end lets go of the jamb it is attached to. That takes three
// things together: BUILDEDGE, an end object that is a jamb, and a point that has moved away from
// it.
TEST_F(FenceBuildControllerTest, TheEndLetsGoOfAJambTheEdgeDragHasLeftAndThePartsAddUpTheirLength)
{
    CSnapSystemImpl* snap = SNAPSYSTEM();
    GameObjectPtr jamb = Make(L"fencer_j", L"test", NiPoint3(400.0f, 400.0f, 0.0f));
    GameObjectPtr bench = Make(L"bench", L"test", NiPoint3(400.0f, 400.0f, 0.0f));
    // The place the end was caught at, from which leaving is measured: 401.5 is 1.5 away and lets
    // go, while 400.5 on both axes still holds.
    snap->snapPoint = NiPoint3(400.0f, 400.0f, 0.0f);
    struct Case
    {
        const char* name;
        bool edge;
        std::uint32_t endObject;
        NiPoint3 point;
        // The expected answer of SetEndPoint.
        bool release;
    };
    const Case cases[] = {
        {"left by more than 1", true, jamb->GetId(), {401.5f, 400, 0}, true},
        {"still on it", true, jamb->GetId(), {400.5f, 400.5f, 0}, false},
        {"without BUILDEDGE", false, jamb->GetId(), {500, 400, 0}, false},
        {"an end object that is no jamb", true, bench->GetId(), {500, 400, 0}, false},
        {"no end object", true, 0, {500, 400, 0}, false},
    };
    CFenceBuildController fence;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObjectPtr obj = Make(L"fencer", L"test", NiPoint3(200.0f, 200.0f, 0.0f));
        obj->AddBool("buildedge", c.edge);
        snap->endObjectId = c.endObject;
        // A copy, because SetEndPoint takes a pointer to a point it may change and the table is
        // const.
        NiPoint3 point = c.point;
        EXPECT_EQ(fence.SetEndPoint(obj, &point), c.release);
    }

    // Twice each part's DIMENSION x in hundreds; a part that is gone counts nothing.
    fence.partIds = {jamb->GetId(), 999999u, bench->GetId()};
    // The jamb gives 20 and the bench 80, together 100 units or a length of 1. The id 999999
    // belongs to no object and is passed over.
    EXPECT_FLOAT_EQ(fence.GetPartLength(), (2.0f * 10.0f + 2.0f * 40.0f) * 0.01f);
    fence.partIds.clear();
    EXPECT_EQ(fence.GetPartLength(), 0.0f);
    EXPECT_FALSE(fence.UsesCellMarks());
    EXPECT_EQ(fence.GetPreviewCount(), 2u);
}

// Goes through the controller set as a whole: the object's buildtool key selects the slot,
// BeginDrag starts the fence, and Deselect must undo everything Start did.
TEST_F(FenceBuildControllerTest, TheFenceToolDragsInSlotZeroAndDeselectionDropsItsJamb)
{
    BuildControllerSet set;
    // Also the ground for the static_cast further down: slot 0 holds a fence controller, and the
    // current index is checked to be that slot.
    ASSERT_TRUE(dynamic_cast<CFenceBuildController*>(set.GetController(BuildToolIndex::kFence)));
    set.SelectForObject(fencer);
    ASSERT_EQ(set.GetCurrentIndex(), BuildToolIndex::kFence);
    // Counted after the selection, so the one object added below is the cursor jamb made by
    // BeginDrag.
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    PointAt(NiPoint3(300.0f, 200.0f, 0.0f));
    ASSERT_TRUE(set.BeginDrag());
    auto* fence = static_cast<CFenceBuildController*>(set.GetCurrent());
    ASSERT_TRUE(fence->dragStarted);
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before + 1);
    // Deselecting in the middle of a drag has to end it: the jamb is removed, its id cleared and
    // the build system's path mode switched off.
    set.Deselect();
    EXPECT_FALSE(fence->dragStarted);
    EXPECT_EQ(fence->cursorJambId, 0u);
    EXPECT_EQ(GAMEOBJECTMANAGER()->GetObjectCount(), before);
    EXPECT_FALSE(BUILDSYSTEM()->pathBuilding);
}
