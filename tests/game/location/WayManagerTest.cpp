/*
 * Exercises the way manager on real game objects: naming and copying ways, editing their waypoint
 * lists, sending actors along them, planning walks on the ground mesh and showing the route. Most
 * tests build a way with MakeWay(), act through WAYMANAGER(), and then read the outcome both from
 * the manager's lists and from the attributes of the waypoint objects. Failures show up as id 0,
 * false or an empty list, some with a console message that CountConsole() looks for. Positions
 * matter: points within the 800 x 800 mesh can be walked between, while points far outside it
 * serve to make planning fail.
 */
#include "WayFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/NavigationController.h"
#include "game/location/WayManager.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr float kWayPi = std::numbers::pi_v<float>;

class WayManagerTest : public WayFixture
{
protected:
    // A way of the name with waypoints at the points (all on the ground mesh unless a test says
    // otherwise).
    std::uint32_t MakeWay(const std::wstring& name, const std::vector<Vec3f>& points)
    {
        // Failures in this helper are reported with EXPECT because GoogleTest's ASSERT macros can
        // only be used in functions that return void.
        WayManager* ways = WAYMANAGER();
        const std::uint32_t way = ways->CreateWay(name, false, kWayDefault);
        EXPECT_NE(way, 0u);
        for (const Vec3f& point : points)
        {
            EXPECT_NE(ways->AddWaypoint(way, point, L"", 0.0f, 110, 0.0f, 0, 0), 0u);
        }
        return way;
    }
    // Returns a copy of the position, so it keeps its value when the waypoint moves later. The id
    // must belong to a live object with a translation, as neither pointer is checked.
    static Vec3f Where(std::uint32_t id) { return *Object(id)->Vec3At(TRANSLATION); }
};
} // namespace

TEST_F(WayManagerTest, NamesAreUniqueAndCopiesKeepTheRoute)
{
    WayManager* ways = WAYMANAGER();
    const std::uint32_t way = ways->CreateWay(L"tour", true, kWayHandwork);
    ASSERT_NE(way, 0u);
    // A name already in use is refused with id 0 and a console message, even though loop flag and
    // type differ. Lookup is case-sensitive: "Tour" does not find "tour".
    EXPECT_EQ(ways->CreateWay(L"tour", false, kWayDefault), 0u);
    EXPECT_EQ(CountConsole(L"Could not create Way, Name already exists!"), 1);
    EXPECT_EQ(ways->FindWay(L"tour"), way);
    EXPECT_EQ(ways->FindWay(L"Tour"), 0u);
    EXPECT_TRUE(WayManager::IsWayOfType(Object(way), kWayHandwork));
    EXPECT_FALSE(WayManager::IsWayOfType(Object(way), kWayDefault));

    const std::vector<Vec3f> points = {{150.0f, 150.0f, 0.0f}, {450.0f, 150.0f, 0.0f}, {450.0f, 550.0f, 0.0f}};
    for (const Vec3f& point : points)
    {
        ASSERT_NE(ways->AddWaypoint(way, point, L"song", 0.0f, 110, 2.5f, 0, 0), 0u);
    }
    // Only the second waypoint gets a target key, so WaypointNeedsInput() must tell it from its
    // neighbour. The copy made below has to carry the key along, which is checked again on its own
    // second waypoint.
    const std::uint32_t keyed = ways->GetWaypointList(way)[1];
    *Object(keyed)->LongAt(WAYPOINTTARGETKEY) = 32;
    EXPECT_TRUE(ways->WaypointNeedsInput(keyed));
    EXPECT_FALSE(ways->WaypointNeedsInput(ways->GetWaypointList(way)[0]));

    // The copy gets waypoints of its own: each one names the copy as its parent, while position,
    // music and duration match the source. Its name is the old one with "_copy" added, which is
    // why a second copy of the same way collides and returns 0.
    const std::uint32_t copy = ways->CopyWay(way);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(*Object(copy)->WStringAt(OBJECTNAME), L"tour_copy");
    EXPECT_TRUE(*Object(copy)->BoolAt(WAYLOOP));
    EXPECT_EQ(*Object(copy)->IntAt(WAYTYPE), kWayHandwork);
    const std::vector<std::uint32_t>& copied = ways->GetWaypointList(copy);
    ASSERT_EQ(copied.size(), points.size());
    for (std::size_t i = 0; i < copied.size(); ++i)
    {
        EXPECT_EQ(Where(copied[i]).x, points[i].x) << i;
        EXPECT_EQ(Where(copied[i]).y, points[i].y) << i;
        EXPECT_EQ(*Object(copied[i])->ULongAt(WAYPARENTID), copy);
        EXPECT_EQ(*Object(copied[i])->WStringAt(WAYPOINTTARGETMUSIC), L"song");
        EXPECT_EQ(*Object(copied[i])->FloatAt(WAYPOINTTARGETDURATION), 2.5f);
    }
    EXPECT_TRUE(ways->WaypointNeedsInput(copied[1]));
    // The copy's name is taken now.
    EXPECT_EQ(ways->CopyWay(way), 0u);
}

TEST_F(WayManagerTest, InsertRemoveAndIndexes)
{
    WayManager* ways = WAYMANAGER();
    const std::uint32_t way = MakeWay(L"loop", {{150.0f, 150.0f, 0.0f}, {350.0f, 150.0f, 0.0f}});
    // This is a copy of the list, so the original ids stay at hand while the way is edited below.
    const std::vector<std::uint32_t> first = ways->GetWaypointList(way);

    // CreateWaypoint() makes a waypoint that belongs to no way; InsertWaypoint() attaches it. The
    // list goes from [a, b] to [a, b, end] with index 2, then to [front, a, b, end] with index 0,
    // so the end waypoint finishes at index 3.
    const std::uint32_t atEnd = ways->CreateWaypoint({550.0f, 150.0f, 0.0f}, L"", 0.0f, 110, 0.0f, 0, 0);
    EXPECT_TRUE(ways->InsertWaypoint(way, atEnd, 2)); // index == length appends
    const std::uint32_t atFront = ways->CreateWaypoint({150.0f, 550.0f, 0.0f}, L"", 0.0f, 110, 0.0f, 0, 0);
    EXPECT_TRUE(ways->InsertWaypoint(way, atFront, 0));
    EXPECT_EQ(ways->GetWaypointList(way), (std::vector<std::uint32_t>{atFront, first[0], first[1], atEnd}));
    EXPECT_EQ(ways->GetWaypointIndex(atEnd), 3);
    EXPECT_TRUE(ways->IsLastWaypoint(atEnd));
    EXPECT_TRUE(ways->IsLastIndex(way, 3));
    EXPECT_FALSE(ways->IsLastIndex(way, 2));

    // Removal detaches the waypoint but leaves its object alive here: its parent id can still be
    // read and is back to 0, and the later waypoints close the gap.
    EXPECT_TRUE(ways->RemoveWaypoint(first[0], true));
    EXPECT_EQ(ways->GetWaypointList(way), (std::vector<std::uint32_t>{atFront, first[1], atEnd}));
    EXPECT_EQ(*Object(first[0])->ULongAt(WAYPARENTID), 0u);
    EXPECT_EQ(ways->GetWaypointIndex(first[0]), WayManager::kNoIndex);

    // Unknown ids: nothing happens.
    EXPECT_TRUE(ways->GetWaypointList(999999).empty());
    std::vector<GameObjectPtr> objects;
    EXPECT_FALSE(ways->GetWaypoints(999999, objects));
    // Neither call with an unknown id may touch the existing way, whose three waypoints are
    // counted again at the end.
    EXPECT_EQ(ways->AppendWaypoint(way, 999999), 0u);
    EXPECT_EQ(ways->AddWaypoint(999999, {}, L"", 0.0f, 110, 0.0f, 0, 0), 0u);
    EXPECT_TRUE(ways->GetWaypoints(way, objects));
    EXPECT_EQ(objects.size(), 3u);
}

TEST_F(WayManagerTest, ActorsFollowAWayFromAnIndex)
{
    WayManager* ways = WAYMANAGER();
    const std::uint32_t way = MakeWay(L"ride", {{150.0f, 150.0f, 0.0f}, {350.0f, 150.0f, 0.0f}});
    GameObjectPtr actor;
    GAMEOBJECTMANAGER()->CreateObject(actor, L"rider", L"test", 0);
    // A plainly created object lacks the attributes for following a way, so the test adds them.
    // The value 65535 stands for no waypoint.
    actor->AddULong("wayid", 0u);
    actor->AddUShort("waycurrentwaypoint", 65535);
    actor->AddUShort("waylastwaypoint", 65535);

    struct Case
    {
        std::uint16_t index;
        std::uint16_t last;
        bool hasWaypoint;
    };
    // The last waypoint is the index before the current one: 1 gives 0, and 0 gives 65535 because
    // nothing comes before it. Index 7 lies past the two waypoints; the actor still follows the
    // way with 6 as its last index, but no current waypoint is found.
    for (const Case& c : {Case{0, 65535, true}, Case{1, 0, true}, Case{7, 6, false}})
    {
        ways->SetActorWay(actor, way, c.index);
        EXPECT_EQ(*actor->UShortAt(WAYLASTWAYPOINT), c.last) << c.index;
        GameObjectPtr followed;
        ways->GetActorWay(followed, actor);
        EXPECT_EQ(followed ? followed->GetId() : 0u, way);
        std::uint32_t waypoint = 0;
        ways->GetActorWaypoint(waypoint, actor);
        EXPECT_EQ(waypoint, c.hasWaypoint ? ways->GetWaypointList(way)[c.index] : 0u) << c.index;
    }
}

TEST_F(WayManagerTest, CircleGuardsAndPlacement)
{
    WayManager* ways = WAYMANAGER();
    const std::uint32_t way = MakeWay(L"circle", {{150.0f, 150.0f, 0.0f}, {350.0f, 350.0f, 0.0f}});
    // The first waypoint: no plan before it turns it again.
    const std::uint32_t point = ways->GetWaypointList(way)[0];
    const GameObjectPtr object = Object(point);
    // The heading expected at the end is stated for a start near 0, so the start is fixed here.
    object->Vec3At(ROTATION)->z = 0.0f;
    struct Case
    {
        float radius;
        std::int32_t angle;
        Vec3f centre;
    };
    // Each case spoils exactly one condition and leaves the others valid: a radius of 0, an angle
    // of -1, a centre with negative x, and one with negative z. The waypoint must then stay at
    // (150, 150).
    for (const Case& c : {Case{0.0f, 90, {400.0f, 400.0f, 0.0f}}, Case{100.0f, -1, {400.0f, 400.0f, 0.0f}},
                          Case{100.0f, 90, {-1.0f, 400.0f, 0.0f}}, Case{100.0f, 90, {400.0f, 400.0f, -1.0f}}})
    {
        *object->FloatAt(WAYPOINTCIRCLERADIUS) = c.radius;
        *object->IntAt(WAYPOINTCIRCLEANGLE) = c.angle;
        *object->Vec3At(WAYPOINTCIRCLECENTER) = c.centre;
        EXPECT_FALSE(ways->PlaceOnCircle(point));
        EXPECT_EQ(Where(point).x, 150.0f);
        EXPECT_EQ(Where(point).y, 150.0f);
    }
    *object->FloatAt(WAYPOINTCIRCLERADIUS) = 100.0f;
    *object->IntAt(WAYPOINTCIRCLEANGLE) = 90;
    *object->Vec3At(WAYPOINTCIRCLECENTER) = Vec3f(400.0f, 400.0f, 0.0f);
    ASSERT_TRUE(ways->PlaceOnCircle(point));
    // A quarter turn clockwise seen from above takes (r, 0) to (0, -r); facing along the circle
    // from a heading within a quarter turn of 0.
    EXPECT_NEAR(Where(point).x, 400.0f, 1e-3f);
    // With radius 100 around (400, 400), the offset (0, -100) gives (400, 300). Going on clockwise
    // from there leads towards smaller x, which is a heading of pi.
    EXPECT_NEAR(Where(point).y, 300.0f, 1e-3f);
    EXPECT_NEAR(object->Vec3At(ROTATION)->z, kWayPi, 1e-5f);
}

TEST_F(WayManagerTest, PlanningAndMovesThatFailArePutBack)
{
    WayManager* ways = WAYMANAGER();
    const std::uint32_t way = MakeWay(L"walk", {{150.0f, 150.0f, 0.0f}, {550.0f, 150.0f, 0.0f}});
    const std::vector<std::uint32_t> ids = ways->GetWaypointList(way);
    // Planning from the last waypoint counts as success although there is no next one to walk to.
    EXPECT_TRUE(ways->PlanSegment(ids[1])); // the last plans nothing
    ASSERT_TRUE(ways->PlanSegment(ids[0]));
    EXPECT_NEAR(NavigationController::GetPathLength(Object(ids[0])), 400.0f, 1.0f) << "planned";
    EXPECT_TRUE(ways->ReplanWay(way));

    // The next waypoint beyond the ground mesh: no plan, and a move there is put back.
    EXPECT_FALSE(ways->MoveWaypoint(ids[1], {2000.0f, 2000.0f, 0.0f}, 1.0f));
    EXPECT_EQ(Where(ids[1]).x, 550.0f);
    EXPECT_EQ(Where(ids[1]).y, 150.0f);
    EXPECT_TRUE(ways->MoveWaypoint(ids[1], {550.0f, 650.0f, 0.0f}, -1.0f));
    EXPECT_EQ(Where(ids[1]).y, 650.0f);
    // The waypoint now faces along the walk's last stretch towards it: on the open mesh about the
    // straight line from (150, 150), headings turning clockwise from the x axis.
    EXPECT_NEAR(Object(ids[1])->Vec3At(ROTATION)->z, 2.0f * kWayPi - std::atan2(500.0f, 400.0f), 0.2f);

    const std::uint32_t far = ways->AddWaypoint(way, {3000.0f, 3000.0f, 0.0f}, L"", 0.0f, 110, 0.0f, 0, 0);
    EXPECT_NE(far, 0u); // appended though its walk cannot be planned
    EXPECT_EQ(CountConsole(L"Error while appending waypoint to way"), 1);
    // The unreachable waypoint now follows ids[1], which therefore is no longer the last and has a
    // segment that fails. One failing segment is enough for ReplanWay() to report false, while the
    // first segment can still be planned.
    EXPECT_FALSE(ways->PlanSegment(ids[1]));
    EXPECT_FALSE(ways->ReplanWay(way));
    // Curving parameters of one plan never outlive it.
    *Object(ids[0])->FloatAt(WAYPOINTCIRCLEPATHTURNRATIO) = 0.5f;
    *Object(ids[0])->IntAt(WAYPOINTCIRCLEPATHSECTIONLENGTH) = 5;
    EXPECT_TRUE(ways->PlanSegment(ids[0]));
    // The 0.5 and 5 set on the waypoint may apply only while its own segment is planned. The
    // shared settings must read 0.15 and 20 again, or the next plan would curve by another
    // waypoint's values.
    EXPECT_EQ(NavigationController::GetSettings().curveTurnRatio, 0.15f);
    EXPECT_EQ(NavigationController::GetSettings().curveSectionLength, 20);
}

TEST_F(WayManagerTest, RouteDisplayAndFeedbackOfTheWaypoints)
{
    WayManager* ways = WAYMANAGER();
    const std::uint32_t way = MakeWay(L"show", {{150.0f, 150.0f, 0.0f}, {350.0f, 150.0f, 0.0f}});
    const std::vector<std::uint32_t> ids = ways->GetWaypointList(way);
    const GameObjectPtr waypoint = Object(ids[0]);
    *waypoint->WStringAt(INDICATIONKEYVISUALISATION) = L"old";
    // The string is returned by value, so each call reads the layer as it is at that moment.
    const auto layer = [](std::uint32_t id) { return *Object(id)->WStringAt(INDICATIONLAYERGEOMVISUALISATION); };

    // No indication system: the route's indication is named all the same, and the warning says
    // which name was missing.
    ways->UpdateWaypoints(ids[0], true, true, false, true);
    EXPECT_EQ(layer(ids[0]), L"nextwaypoint");
    EXPECT_EQ(CountConsole(L"invalid indication detected (INDICATIONLAYERGEOMVISUALISATION): nextwaypoint, resetting"),
              1);
    EXPECT_EQ(CountConsole(L"waypoint_failed"), 1) << "the feedback asked for";
    // With both outcomes flagged, only the success is announced. CountConsole() counts over
    // everything written so far, so the failure count staying at 1 means that no second failure
    // was added.
    ways->UpdateWaypoints(ids[0], true, true, true, true);
    EXPECT_EQ(CountConsole(L"waypoint_succeeded"), 1) << "success before failure";
    EXPECT_EQ(CountConsole(L"waypoint_failed"), 1);
    ways->UpdateWaypoints(ids[0], false, false, false, false);
    EXPECT_EQ(layer(ids[0]), L"");
    EXPECT_EQ(*waypoint->WStringAt(INDICATIONKEYVISUALISATION), L"");

    // The debug switch shows and hides every waypoint of every way.
    const std::uint32_t other = MakeWay(L"other", {{150.0f, 350.0f, 0.0f}});
    // This waypoint is never inserted into a way, so a switch that goes through the ways must not
    // reach it.
    const std::uint32_t loose = ways->CreateWaypoint({350.0f, 350.0f, 0.0f}, L"", 0.0f, 110, 0.0f, 0, 0);
    ways->ToggleDebug();
    EXPECT_TRUE(ways->IsShowingWays());
    for (std::uint32_t id : {ids[0], ids[1], ways->GetWaypointList(other)[0]})
    {
        EXPECT_EQ(layer(id), L"nextwaypoint") << id;
    }
    EXPECT_EQ(layer(loose), L"") << "a waypoint of no way";
    ways->ToggleDebug();
    EXPECT_FALSE(ways->IsShowingWays());
    EXPECT_EQ(layer(ids[1]), L"");
}

// Types without a name of their own, such as 17, become "default", and unknown, empty or
// differently capitalised names become 0. A bad value therefore ends as the default type in either
// direction.
TEST(WayTypeNames, AreExactBothWays)
{
    EXPECT_EQ(WayTypeName(1), L"voltige");
    EXPECT_EQ(WayTypeName(2), L"handwork");
    EXPECT_EQ(WayTypeName(0), L"default");
    EXPECT_EQ(WayTypeName(17), L"default");
    EXPECT_EQ(WayTypeFromName(L"voltige"), 1);
    EXPECT_EQ(WayTypeFromName(L"handwork"), 2);
    EXPECT_EQ(WayTypeFromName(L"Voltige"), 0);
    EXPECT_EQ(WayTypeFromName(L""), 0);
}
