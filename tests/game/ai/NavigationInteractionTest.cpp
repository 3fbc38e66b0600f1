// Interaction places on the flat test mesh: whether an animation fits at a place, the choice of
// a building's door, the queries of the navigation state and the interaction geometry.
#include "NavigationFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "game/ai/CanActorReach.h"
#include "game/ai/NavigationController.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// Headings are in radians here, and a heading h points along (cos h, -sin h), so that 3 pi/2 looks
// towards +y.
constexpr float kPi = std::numbers::pi_v<float>;
using Nav = NavigationController;

// Adds makers for objects that take part in interactions. They only set the flags and lists; a
// test links doors to buildings itself, since the order of linking matters to the choice of a
// door.
class NavigationInteractionTest : public NavigationFixture
{
public:
    // An actor that others may act with: on the ground, free.
    GameObjectPtr MakeFreeActor(std::uint32_t id, float x, float y)
    {
        // MakeActor leaves gravity mode to the caller, and the rows that act with another actor
        // need it on, so that a refusal comes from what that actor is doing.
        GameObjectPtr actor = MakeActor(id, x, y);
        *actor->BoolAt(GRAVITYMODE) = true;
        return actor;
    }

    // An actor at (x, y) that the cells around it hold and the manager's actor index lists, as in a
    // run, acting with the interactor.
    GameObjectPtr MakeFiledActor(std::uint32_t id, float x, float y, std::uint32_t interactor)
    {
        // The index flag has to be set before the object is added. MakeActor has already entered
        // the object in the manager, and did so before its actor variable existed, so it is taken
        // out and added again to be filed as an actor. The local pointer keeps it usable in
        // between.
        GAMEOBJECTMANAGER()->AddIndexFlag(ACTOR);
        GameObjectPtr actor = MakeActor(id, x, y);
        collision->UnregisterObject(actor);
        GAMEOBJECTMANAGER()->RemoveObject(id);
        GAMEOBJECTMANAGER()->AddObject(actor);
        EXPECT_TRUE(collision->AddGameObject(actor));
        CELLPARTITIONSYSTEM()->SetObjectTranslation(NiPoint3(x, y, 0.0f), actor);
        *actor->ULongAt(INTERACTORID) = interactor;
        return actor;
    }

    GameObjectPtr MakeDoor(std::uint32_t id, float x, float y, float heading, float width, float height)
    {
        // The second component of DIMENSION is the width and the third the height, the values an
        // actor's own are compared with. Both sides are open, so a place on either side may be
        // chosen. The link lists start empty, ready for LinkObjectPtrs.
        GameObjectPtr door = MakeThing(id, x, y, heading, Vec3f(10.0f, width, height));
        door->AddBool("door", true);
        door->AddBool("interactorfront", true);
        door->AddBool("interactorback", true);
        door->AddULongList("linkedobjects", {});
        door->AddBoolList("linkeddirections", {});
        return door;
    }

    GameObjectPtr MakeBuilding(std::uint32_t id, float x, float y)
    {
        // A building gets no side flags: the tests expect a request for it to end at one of the
        // doors linked to it.
        GameObjectPtr building = MakeThing(id, x, y, 0.0f, Vec3f(100.0f, 100.0f, 100.0f));
        building->AddBool("building", true);
        building->AddULongList("linkedobjects", {});
        building->AddBoolList("linkeddirections", {});
        return building;
    }
};
} // namespace

TEST_F(NavigationInteractionTest, CanPlayAnimationAtCases)
{
    // Checks what the first row rests on: if either code left the mounted class, that row would no
    // longer test a change from mounted to mounted.
    ASSERT_EQ(AnimCodes::GetClass(349), kAnimClassMounted);
    ASSERT_EQ(AnimCodes::GetClass(411), kAnimClassMounted);
    GameObjectPtr wallOwner = MakeThing(90, 700.0f, 700.0f, 0.0f, Vec3f(1.0f, 1.0f, 1.0f));
    // The box covers y from 580 to 620. Its PARENTID names object 90, so it counts as a part of
    // something other than the seat that the later rows act with. It stays in place for all rows.
    GameObjectPtr wall = MakeObstacle(91, 400.0f, 600.0f, 60.0f, 20.0f);
    wall->AddULong("parentid", wallOwner->GetId());
    const PathPosition inWall = At(400, 600);
    const PathPosition beforeWall = At(400, 560); // the wall 20 units ahead at heading 3 pi/2 (+y)

    // Each row builds its own actors when it runs, not when the table is made, so rows can use the
    // same ids.
    struct Case
    {
        const char* name;
        std::function<bool(NavigationInteractionTest&)> run;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"mounted to mounted needs no room",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr rider = t.MakeActor(10, 100.0f, 100.0f);
             *rider->AnimCodeAt(ANIMATION) = 349;
             // The place lies inside the wall, so a true result can only mean that the room was
             // not tested.
             return Nav::CanPlayAnimationAt(rider, inWall, nullptr, 411, true, 0.0f);
         },
         true},
        {"hanging needs no room",
         [&](NavigationInteractionTest& t)
         { return Nav::CanPlayAnimationAt(t.MakeActor(10, 100.0f, 100.0f), inWall, nullptr, 161, true, 0.0f); },
         true},
        {"standing in a wall",
         [&](NavigationInteractionTest& t)
         { return Nav::CanPlayAnimationAt(t.MakeActor(10, 100.0f, 100.0f), inWall, nullptr, 129, true, -1.0f); },
         false},
        {"indoors the room is not tested",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             *actor->BoolAt(INDOOR) = true;
             // The same place and animation as in the row before, which was refused; only INDOOR
             // and the heading differ, and even the given heading must not bring the room test
             // back.
             return Nav::CanPlayAnimationAt(actor, inWall, nullptr, 129, true, kPi / 2.0f);
         },
         true},
        {"indoors an actor busy with a third is still refused",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             *actor->BoolAt(INDOOR) = true;
             // No object with id 12 exists in this row. The other actor counts as busy by the id
             // it holds, not by finding the object behind it.
             GameObjectPtr other = t.MakeFreeActor(11, 300.0f, 300.0f);
             *other->ULongAt(INTERACTORID) = 12;
             return Nav::CanPlayAnimationAt(actor, inWall, other, 129, true, -1.0f);
         },
         false},
        {"an actor busy with a pseudo-object is free",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             // Ids are unsigned, so -4 is stored as 4294967292. It is one of the pseudo-ids, which
             // must not be taken for a partner.
             GameObjectPtr other = t.MakeFreeActor(11, 300.0f, 300.0f);
             *other->ULongAt(INTERACTORID) = static_cast<std::uint32_t>(-4);
             return Nav::CanPlayAnimationAt(actor, t.At(200, 200), other, 129, true, -1.0f);
         },
         true},
        {"an id below -7 names an object, which is busy",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             // Stored as 4294967288, close to the pseudo-ids but outside their range. Together
             // with the row before, this guards against treating every large id as a pseudo-id.
             GameObjectPtr other = t.MakeFreeActor(11, 300.0f, 300.0f);
             *other->ULongAt(INTERACTORID) = static_cast<std::uint32_t>(-8);
             return Nav::CanPlayAnimationAt(actor, t.At(200, 200), other, 129, true, -1.0f);
         },
         false},
        {"the food hung on a feeder names the feeder and is still free to eat from",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             GameObjectPtr food = t.MakeFreeActor(11, 300.0f, 300.0f);
             GameObjectPtr feeder = t.MakeThing(30, 300.0f, 300.0f, 0.0f, Vec3f(40.0f, 40.0f, 160.0f));
             feeder->AddBool("feeder", true);
             // Both ends of a link need the two lists, and neither maker used here adds them.
             for (const GameObjectPtr& linked : {food, feeder})
             {
                 linked->AddULongList("linkedobjects", {});
                 linked->AddBoolList("linkeddirections", {});
             }
             // The link is what makes the food free: its INTERACTORID names the feeder, which
             // would otherwise mark it as busy, as the next row shows.
             LinkObjectPtrs(feeder, food);
             *food->ULongAt(INTERACTORID) = feeder->GetId();
             return Nav::CanPlayAnimationAt(actor, t.At(200, 200), food, 167, true, -1.0f);
         },
         true},
        {"an actor busy at a feeder whose food it is not is busy",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             // The eater names the feeder just as the food did above, but only the food is linked
             // to it. Testing for a feeder alone, without the link, would wrongly let this one
             // pass.
             GameObjectPtr eater = t.MakeFreeActor(11, 300.0f, 300.0f);
             GameObjectPtr food = t.MakeFreeActor(12, 400.0f, 300.0f);
             GameObjectPtr feeder = t.MakeThing(30, 400.0f, 300.0f, 0.0f, Vec3f(40.0f, 40.0f, 160.0f));
             feeder->AddBool("feeder", true);
             for (const GameObjectPtr& linked : {food, feeder})
             {
                 linked->AddULongList("linkedobjects", {});
                 linked->AddBoolList("linkeddirections", {});
             }
             LinkObjectPtrs(feeder, food);
             *eater->ULongAt(INTERACTORID) = feeder->GetId();
             return Nav::CanPlayAnimationAt(actor, t.At(200, 200), eater, 129, true, -1.0f);
         },
         false},
        {"a door 100 wide does not take an actor 120 wide",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             *actor->Vec3At(DIMENSION) = Vec3f(20.0f, 120.0f, 40.0f);
             GameObjectPtr door = t.MakeDoor(30, 300.0f, 300.0f, 0.0f, 100.0f, 220.0f);
             PathPosition place;
             float heading = 0.0f;
             // The place is refused by the geometry as well, so both ways of asking agree: the
             // actor's width of 120 exceeds the door's 100. The height of 220 leaves plenty over
             // the actor's 40, so width alone decides.
             EXPECT_FALSE(Nav::ComputeInteractionPlace(actor, door, true, place, heading));
             return Nav::CanPlayAnimationAt(actor, t.At(200, 200), door, 107, true, -1.0f);
         },
         false},
        {"facing a part of another object is refused",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             // The seat has no tie to the wall or its owner. The place itself is free, 20 units
             // before the wall, and it is the heading towards +y that lays the body into it.
             GameObjectPtr seat = t.MakeThing(30, 200.0f, 200.0f, 0.0f, Vec3f(10.0f, 10.0f, 10.0f));
             return Nav::CanPlayAnimationAt(actor, beforeWall, seat, 129, true, 1.5f * kPi);
         },
         false},
        {"without a heading the body is not laid out",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             // The same place and seat as in the row above; -1 stands for no heading, so nothing
             // is laid out towards the wall.
             GameObjectPtr seat = t.MakeThing(30, 200.0f, 200.0f, 0.0f, Vec3f(10.0f, 10.0f, 10.0f));
             return Nav::CanPlayAnimationAt(actor, beforeWall, seat, 129, true, -1.0f);
         },
         true},
        {"a jump without a heading checks the height only: too high",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             actor->AddFloat("maxjumpheight", 10.0f);
             // The fence's height is 20 and the actor's limit 10. The next row changes only the
             // limit, to 60, and passes.
             GameObjectPtr fence = t.MakeThing(30, 200.0f, 200.0f, 0.0f, Vec3f(10.0f, 100.0f, 20.0f));
             return Nav::CanPlayAnimationAt(actor, t.At(150, 200), fence, 404, true, -1.0f);
         },
         false},
        {"a jump without a heading checks the height only: within reach",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr actor = t.MakeActor(10, 100.0f, 100.0f);
             actor->AddFloat("maxjumpheight", 60.0f);
             GameObjectPtr fence = t.MakeThing(30, 200.0f, 200.0f, 0.0f, Vec3f(10.0f, 100.0f, 20.0f));
             return Nav::CanPlayAnimationAt(actor, t.At(150, 200), fence, 404, true, -1.0f);
         },
         true},
        {"a mount another actor rides is taken",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr horse = t.MakeThing(30, 200.0f, 200.0f, 0.0f, Vec3f(40.0f, 20.0f, 40.0f));
             horse->AddBool("mountable", true);
             // The rider is found through the cells or the actor index and not through the horse,
             // so a plain MakeActor would not do here.
             t.MakeFiledActor(11, 200.0f, 200.0f, horse->GetId());
             return Nav::CanPlayAnimationAt(t.MakeActor(10, 100.0f, 100.0f), t.At(150, 150), horse, 129, true, -1.0f);
         },
         false},
        {"a mount the player's camera follows is free",
         [&](NavigationInteractionTest& t)
         {
             GameObjectPtr horse = t.MakeThing(30, 200.0f, 200.0f, 0.0f, Vec3f(40.0f, 20.0f, 40.0f));
             horse->AddBool("mountable", true);
             // Differs from the row above only in the camera flag on the rider, which must lift
             // the refusal.
             t.MakeFiledActor(11, 200.0f, 200.0f, horse->GetId())->AddBool("camera", true);
             return Nav::CanPlayAnimationAt(t.MakeActor(10, 100.0f, 100.0f), t.At(150, 150), horse, 129, true, -1.0f);
         },
         true},
        {"codes past the table and a heading that is not a number are taken calmly",
         [&](NavigationInteractionTest& t)
         { return Nav::CanPlayAnimationAt(t.MakeActor(10, 100.0f, 100.0f), t.At(200, 200), nullptr, 900, true, NAN); },
         true},
    };
    for (const Case& c : cases)
    {
        // Also labels failures of the checks inside the row's own function and in the makers it
        // calls.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(*this), c.expected);
        // Frees the ids for the next row, and takes away actors that could stand in its way or
        // count as riders. The wall and its owner, 91 and 90, are left for the rows that need
        // them.
        for (std::uint32_t id : {10u, 11u, 12u, 30u})
        {
            GAMEOBJECTMANAGER()->RemoveObject(id);
        }
    }
}

TEST_F(NavigationInteractionTest, GoToInteractorPrefersANearDoorAndKeepsTheFirstOfEquals)
{
    GameObjectPtr building = MakeBuilding(50, 400.0f, 400.0f);
    // Door A is close, but its place is taken: the actor could only wait beside it (far).
    GameObjectPtr doorA = MakeDoor(51, 200.0f, 200.0f, 0.0f, 60.0f, 220.0f);
    // The actor at (250, 150) is about 71 from door A and about 502 from door B, so by distance
    // alone A would win.
    GameObjectPtr doorB = MakeDoor(52, 200.0f, 650.0f, 0.0f, 60.0f, 220.0f);
    for (const GameObjectPtr& door : {doorA, doorB})
    {
        door->AddFloat("navigationpostolerance", 150.0f);
        door->AddFloat("interactionpostolerance", 5.0f);
        LinkObjectPtrs(building, door);
    }
    GameObjectPtr actor = MakeActor(10, 250.0f, 150.0f);
    PathPosition placeA;
    float heading = 0.0f;
    // The place is asked for instead of written as numbers, so the obstacle lands exactly on it
    // even if the geometry of doors changes.
    ASSERT_TRUE(Nav::ComputeInteractionPlace(actor, doorA, true, placeA, heading));
    MakeObstacle(60, static_cast<float>(placeA.x), static_cast<float>(placeA.y), 30.0f, 30.0f);

    ASSERT_TRUE(Nav::GoToInteractor(actor, building, 129));
    // The actor is sent to the door, not the building: INTERACTORID and INTERACTORPOS name the
    // door, and the target animation is 107 in place of the requested 129.
    EXPECT_EQ(*actor->ULongAt(INTERACTORID), doorB->GetId());
    EXPECT_EQ(*actor->AnimCodeAt(TARGETANIM), 107);
    EXPECT_EQ(*actor->PositionAt(INTERACTORPOS), PositionOf(doorB));
    EXPECT_NE(GetObjectMeshPath(*actor), nullptr);

    // Two free doors at the same distance: the first linked one.
    GAMEOBJECTMANAGER()->RemoveObject(60);
    // Both doors lie 100 across and 125 along from the walker, about 160 away, so the distances
    // tie.
    GameObjectPtr walker = MakeActor(11, 500.0f, 425.0f);
    GameObjectPtr hall = MakeBuilding(70, 600.0f, 600.0f);
    GameObjectPtr left = MakeDoor(71, 400.0f, 300.0f, kPi / 2.0f, 60.0f, 220.0f);
    GameObjectPtr right = MakeDoor(72, 600.0f, 300.0f, kPi / 2.0f, 60.0f, 220.0f);
    // Linked first, and so the one that must win the tie; swapping the two calls would swap the
    // expected door.
    LinkObjectPtrs(hall, left);
    LinkObjectPtrs(hall, right);
    ASSERT_TRUE(Nav::GoToInteractor(walker, hall, 129));
    EXPECT_EQ(*walker->ULongAt(INTERACTORID), left->GetId());
}

TEST_F(NavigationInteractionTest, AFullBuildingKeepsVisitorsWaitingButNotStaff)
{
    GameObjectPtr building = MakeBuilding(50, 400.0f, 400.0f);
    building->AddLong("maxinteractorcount", 2);
    // Count and limit are equal, which is already full; one below the limit, tested at the end,
    // lets the visitor in again.
    building->AddLong("interactorcount", 2);
    GameObjectPtr door = MakeDoor(51, 300.0f, 300.0f, 0.0f, 60.0f, 220.0f);
    LinkObjectPtrs(building, door);
    GameObjectPtr visitor = MakeActor(10, 100.0f, 100.0f);
    GameObjectPtr keeper = MakeActor(11, 100.0f, 600.0f, 0.0f, "staff");
    keeper->AddBool("staff", true);

    // A full building does not refuse the request. GoToInteractor still returns true, and only the
    // target animation tells waiting, 110, from going to the door, 107. A caller cannot learn from
    // the result alone whether the actor will get in.
    ASSERT_TRUE(Nav::GoToInteractor(visitor, building, 129));
    EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), 110);
    ASSERT_TRUE(Nav::GoToInteractor(keeper, building, 129));
    EXPECT_EQ(*keeper->AnimCodeAt(TARGETANIM), 107);
    // Asking the door itself measures the building behind it.
    ASSERT_TRUE(Nav::GoToInteractor(visitor, door, 129));
    EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), 110);
    *building->LongAt(INTERACTORCOUNT) = 1;
    ASSERT_TRUE(Nav::GoToInteractor(visitor, door, 129));
    EXPECT_EQ(*visitor->AnimCodeAt(TARGETANIM), 107);
}

TEST_F(NavigationInteractionTest, GoToInteractorAtASideOrStandingThere)
{
    GameObjectPtr bench = MakeThing(30, 400.0f, 400.0f, 0.0f, Vec3f(20.0f, 60.0f, 20.0f));
    bench->AddBool("interactorfront", true);
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    ASSERT_TRUE(Nav::GoToInteractor(actor, bench, 129));
    const PathPosition target = *actor->PositionAt(TARGETPOS);
    EXPECT_GT(target.x, 400); // the front of a bench facing +x
    EXPECT_EQ(*actor->AnimCodeAt(TARGETANIM), 129);
    EXPECT_EQ(*actor->ULongAt(INTERACTORID), 30u);
    // Pi points along -x, from the place in front back towards the bench.
    EXPECT_NEAR(*actor->FloatAt(TARGETDIR), kPi, 1e-4f);

    // Already there: the target is written, no path planned.
    GameObjectPtr sitter = MakeActor(11, static_cast<float>(target.x), static_cast<float>(target.y));
    // The first actor was sent to this same place and holds the bench as its interactor, so it is
    // removed before the sitter asks.
    GAMEOBJECTMANAGER()->RemoveObject(10);
    ASSERT_TRUE(Nav::GoToInteractor(sitter, bench, 129));
    EXPECT_EQ(GetObjectMeshPath(*sitter), nullptr);
    EXPECT_EQ(*sitter->PositionAt(TARGETPOS), PositionOf(sitter));

    // No side allowed: refused, nothing written.
    *bench->BoolAt(INTERACTORFRONT) = false;
    GameObjectPtr other = MakeActor(12, 100.0f, 700.0f);
    EXPECT_FALSE(Nav::GoToInteractor(other, bench, 129));
    // A cell of -1 marks a target that was never set, which shows that the refusal came before
    // anything was written.
    EXPECT_EQ(other->PositionAt(TARGETPOS)->cell, -1);
    EXPECT_FALSE(Nav::GoToInteractor(other, nullptr, 129));

    // Reachability: quick asks no path; a null interactor is always reachable.
    *bench->BoolAt(INTERACTORFRONT) = true;
    // Starts at -1 so that the 0 after the quick query is seen to be written by it, not left over.
    float length = -1.0f;
    EXPECT_TRUE(Nav::CanReachInteractor(other, bench, 129, length, true));
    EXPECT_EQ(length, 0.0f);
    EXPECT_TRUE(Nav::CanReachInteractor(other, bench, 129, length, false));
    // The straight line from (100, 700) to the middle of the bench is about 424. The bound of 300
    // is a loose one, enough to show that a real path was measured.
    EXPECT_GT(length, 300.0f);
    // Null is judged differently here: no interactor means nothing to reach, hence true, while
    // GoToInteractor refuses it. A null actor is false.
    EXPECT_TRUE(Nav::CanReachInteractor(other, nullptr, 129, length, false));
    EXPECT_FALSE(Nav::CanReachInteractor(nullptr, bench, 129, length, false));
    EXPECT_TRUE(Nav::FindFreeInteractionSide(other, bench, 129));
}

TEST_F(NavigationInteractionTest, AFixedPlaceNeedsRoomAlongTheInteractorsHeading)
{
    // The seat's fixed place for sitting lies 20 units before a wall that belongs to another
    // object, along the heading the seat gives; the seat lets its user face any way.
    GameObjectPtr wallOwner = MakeThing(90, 700.0f, 700.0f, 0.0f, Vec3f(1.0f, 1.0f, 1.0f));
    GameObjectPtr wall = MakeObstacle(91, 400.0f, 600.0f, 60.0f, 20.0f);
    wall->AddULong("parentid", wallOwner->GetId());
    GameObjectPtr seat = MakeThing(30, 400.0f, 500.0f, 1.5f * kPi, Vec3f(10.0f, 10.0f, 10.0f));
    // The offset is turned by the seat's heading. At 3 pi/2 forward is +y, so 60 ahead of (400,
    // 500) gives the place (400, 560), and the wall begins at y = 580.
    seat->AddVec3("interactoroffsetsit", Vec3f(60.0f, 0.0f, 0.0f));
    seat->AddBool("interactoranydirection", true);
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    PathPosition place;
    float heading = 0.0f;
    ASSERT_TRUE(Nav::ComputeInteractorCell(place, heading, actor, seat, 129));
    ASSERT_EQ(place, At(400, 560));
    // ComputeInteractorCell has just returned the place without complaint; the room along the
    // heading is tested in GoToInteractor. The seat's free choice of direction must not skip that
    // test.
    EXPECT_FALSE(Nav::GoToInteractor(actor, seat, 129));
    EXPECT_EQ(actor->PositionAt(TARGETPOS)->cell, -1);

    // Without the wall the place is taken, and the user may face any way there.
    ASSERT_TRUE(collision->RemoveGameObject(91));
    ASSERT_TRUE(Nav::GoToInteractor(actor, seat, 129));
    EXPECT_EQ(*actor->PositionAt(TARGETPOS), place);
    // -1 means that no heading is asked for, although the same seat gives one through
    // ComputeInteractorCell.
    EXPECT_EQ(*actor->FloatAt(TARGETDIR), -1.0f);
}

TEST_F(NavigationInteractionTest, AWatcherMakesWayAroundWhatStandsAtTheWatchedActor)
{
    // Watching happens from the front only; a box stands on the watched actor's front place.
    GameObjectPtr watched = MakeFreeActor(11, 400.0f, 400.0f);
    watched->AddBool("interactorfront", true);
    GameObjectPtr watcher = MakeActor(10, 400.0f, 100.0f);
    PathPosition front;
    float heading = 0.0f;
    // Asks for side 0, the front. Animation 414 allows that side alone, so once it is blocked no
    // other side of the watched actor can serve.
    ASSERT_TRUE(collision->ComputeInteractionPosition(front, heading, watcher, watched, 0, 1, 0));
    // Moved by 10 along x, the box with half extents of 15 reaches from 5 before the place to 25
    // beyond it, so the place is covered without being the middle of the box.
    GameObjectPtr box =
        MakeObstacle(60, static_cast<float>(front.x) + 10.0f, static_cast<float>(front.y), 15.0f, 15.0f);
    std::vector<PathPosition> aroundBox;
    // Collects the places at the four sides of the box. Which of them is chosen is left open; the
    // test only asks that the target is one of them.
    for (std::int32_t side = 0; side < 4; ++side)
    {
        PathPosition place;
        if (collision->ComputeInteractionPosition(place, heading, watcher, box, side, 1, 0))
        {
            aroundBox.push_back(place);
        }
    }

    ASSERT_TRUE(Nav::GoToInteractor(watcher, watched, 414));
    const PathPosition target = *watcher->PositionAt(TARGETPOS);
    EXPECT_NE(target, front);
    EXPECT_NE(std::find(aroundBox.begin(), aroundBox.end(), target), aroundBox.end());
    // Facing the watched actor from there: a heading h points along (cos h, -sin h).
    const float dx = 400.0f - static_cast<float>(target.x);
    // Divided by the length, the two differences form a unit vector, so they can be compared with
    // cosine and sine. Comparing directions instead of angles avoids a false failure where the
    // angle wraps at two pi.
    const float dy = 400.0f - static_cast<float>(target.y);
    const float facing = *watcher->FloatAt(TARGETDIR);
    const float length = std::sqrt(dx * dx + dy * dy);
    EXPECT_NEAR(std::cos(facing), dx / length, 1e-3f);
    EXPECT_NEAR(-std::sin(facing), dy / length, 1e-3f);
    EXPECT_EQ(*watcher->AnimCodeAt(TARGETANIM), 414);
    // The box only lends its place: the interactor stays the watched actor, and the animation
    // stays 414.
    EXPECT_EQ(*watcher->ULongAt(INTERACTORID), 11u);
    // The two start 300 apart, from (400, 100) to (400, 400), which gives 150.
    EXPECT_EQ(*watcher->LongAt(INTERACTORDIFF), 150); // half the distance between the two
}

TEST_F(NavigationInteractionTest, QueriesOfTheNavigationState)
{
    // The whole ground under water, its cells known to the collision system.
    WriteData("environment/cellwater.ini", "size = 100, 100, 0\n");
    // SetUp has already started the store once. It is started again because the water file was
    // written only after that.
    StartStore();
    TERRAIN()->m_WaterEnabled = true;
    TERRAIN()->m_WaterLevel = 50.0f;
    // Matches the fixture terrain of 9 points with cells of 100. The grid and cell positions are
    // set up before the environment objects are made, and the cells are updated last, once the
    // water level and the objects are there.
    collision->SetGrid(9, 100);
    collision->ResetEnvironmentTables();
    collision->MakeCellPositions();
    collision->CreateEnvironmentObjects();
    collision->UpdateAllEnvironmentCells();
    GameObjectPtr actor = MakeActor(10, 100.0f, 100.0f);
    // The pseudo-ids name the environment cells' objects at the cell of INTERACTORPOS.
    *actor->ULongAt(INTERACTORID) = static_cast<std::uint32_t>(-4);
    *actor->PositionAt(INTERACTORPOS) = At(350, 250);
    GameObjectPtr cell;
    Nav::GetInteractor(cell, actor);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell.Get(), collision->GetEnvironmentObject(5).Get());
    // The object found for -4 is the one the collision system holds, and its position has to be
    // that of the cell containing (350, 250); the id alone does not say which cell is meant.
    EXPECT_EQ(PositionOf(cell), collision->GetCellMeshPosition(collision->CellAtPoint(350.0f, 250.0f)));
    *actor->ULongAt(INTERACTORID) = static_cast<std::uint32_t>(-8);
    // The pointer still holds the object from the first query, so this also checks that a failed
    // lookup clears it.
    Nav::GetInteractor(cell, actor);
    EXPECT_FALSE(cell);
    EXPECT_FALSE(Nav::IsInteractorInPlace(actor)); // its interactor is gone
    *actor->ULongAt(INTERACTORID) = 0;
    // An id of 0 means no interactor, and nothing can then be out of place; this differs from an
    // id whose object is gone.
    EXPECT_TRUE(Nav::IsInteractorInPlace(actor));

    // Sides: the flags, then the animation's own side.
    GameObjectPtr thing = MakeThing(30, 400.0f, 400.0f, 0.0f, Vec3f(10.0f, 10.0f, 10.0f));
    thing->AddBool("interactoranydirection", true);
    thing->AddBool("animal", true);
    // The position in the list is the side number: 0 is the front and 2 the back, with 1 and 3 the
    // two flanks.
    struct Side
    {
        AnimCode animation;
        std::vector<bool> allowed;
    };
    // The object allows any direction here, so each false comes from the animation. For 129, which
    // has no side of its own, all four remain.
    for (const Side& row : std::vector<Side>{{218, {false, false, true, false}},
                                             {411, {false, false, false, true}},
                                             {412, {false, true, false, false}},
                                             {414, {true, false, false, false}},
                                             {168, {false, true, false, true}},
                                             {129, {true, true, true, true}}})
    {
        for (std::int32_t side = 0; side < 4; ++side)
        {
            EXPECT_EQ(Nav::IsInteractionSideAllowed(thing, row.animation, side), row.allowed[side])
                << row.animation << " side " << side;
        }
    }
    *thing->BoolAt(INTERACTORANYDIRECTION) = false;
    // With the free choice off, the single flag decides: the back is open, the front is not, and a
    // side number outside 0 to 3 is refused.
    thing->AddBool("interactorback", true);
    EXPECT_TRUE(Nav::IsInteractionSideAllowed(thing, 129, 2));
    EXPECT_FALSE(Nav::IsInteractionSideAllowed(thing, 129, 0));
    EXPECT_FALSE(Nav::IsInteractionSideAllowed(thing, 129, 7));

    // Moving and reaching: standing still in walk counts as moving, in stand it does not.
    *actor->AnimCodeAt(ANIMATION) = 114;
    EXPECT_TRUE(Nav::IsMoving(actor));
    *actor->AnimCodeAt(ANIMATION) = 110;
    *actor->AnimCodeAt(TARGETANIM) = 110;
    EXPECT_FALSE(Nav::IsMoving(actor));
    EXPECT_TRUE(Nav::HasReachedTarget(actor));
    *actor->AnimCodeAt(ANIMATION) = 358;
    *actor->AnimCodeAt(TARGETANIM) = 358;
    *actor->FloatAt(TARGETDIR) = 1.0f;
    EXPECT_FALSE(Nav::HasReachedTarget(actor)); // on the stairs: still turning
    *actor->FloatAt(TARGETDIR) = -1.0f;
    // With no heading left to turn to, the result depends on whether 358 is its own base action,
    // so the expected value is read from the table.
    EXPECT_EQ(Nav::HasReachedTarget(actor), AnimCodes::GetBaseAction(358) == 358);

    // Stalled: a target not reached and no path; not while in a path animation or still turning.
    *actor->AnimCodeAt(ANIMATION) = 110;
    *actor->PositionAt(TARGETPOS) = At(600, 600);
    // TARGETPOS is written by hand without GoTo, which gives exactly the stalled state: a distant
    // target and no path.
    EXPECT_TRUE(Nav::IsStalledBeforeTarget(actor));
    *actor->AnimCodeAt(ANIMATION) = 404;
    EXPECT_FALSE(Nav::IsStalledBeforeTarget(actor));
    *actor->AnimCodeAt(ANIMATION) = 110;
    *actor->PositionAt(TARGETPOS) = PositionOf(actor);
    *actor->FloatAt(TARGETDIR) = 2.0f;
    // Now the actor stands on its target and only the heading is open. That is turning, not
    // stalling.
    EXPECT_FALSE(Nav::IsStalledBeforeTarget(actor));
    EXPECT_TRUE(Nav::IsTurningToTarget(actor));
    EXPECT_NEAR(Nav::GetTurnToTargetDir(actor), 2.0f, 1e-5f);
    *actor->FloatAt(TARGETDIR) = 6.0f;
    // The turn is signed and takes the shorter way round: from heading 0 to 6.0 it is about -0.28,
    // not 6.0.
    EXPECT_NEAR(Nav::GetTurnToTargetDir(actor), 6.0f - 2.0f * kPi, 1e-5f);
}

TEST_F(NavigationInteractionTest, PassagesDoorsAndStairs)
{
    GameObjectPtr actor = MakeActor(10, 200.0f, 400.0f);
    *actor->Vec3At(DIMENSION) = Vec3f(20.0f, 20.0f, 40.0f);
    // A passage exactly twice as wide is used off its middle, one unit narrower in it.
    for (const auto& [width, slot] : std::vector<std::pair<float, std::int32_t>>{{40.0f, 2}, {39.0f, 1}})
    {
        // Heading pi turns the front towards -x, where the actor stands, so the entry is expected
        // at side 0 and the exit at side 2.
        GameObjectPtr piece = MakeThing(30, 400.0f, 400.0f, kPi, Vec3f(50.0f, width, 20.0f));
        PathPosition entry;
        float heading = 0.0f;
        ASSERT_TRUE(Nav::FindPassageEntry(actor, entry, piece, heading));
        PathPosition expected;
        float computed = 0.0f;
        ASSERT_TRUE(collision->ComputeInteractionPosition(expected, computed, actor, piece, 0, slot, 2));
        EXPECT_EQ(entry, expected) << width;
        EXPECT_FLOAT_EQ(heading, computed);
        PathPosition exit;
        ASSERT_TRUE(Nav::FindPassageExit(actor, exit, piece, heading));
        ASSERT_TRUE(collision->ComputeInteractionPosition(expected, computed, actor, piece, 2, slot, 2));
        EXPECT_EQ(exit, expected);
        // The computed heading at side 2 looks into the piece. Someone leaving faces the other
        // way, so half a turn is added and wrapped to below two pi.
        EXPECT_NEAR(heading, std::fmod(computed + kPi, 2.0f * kPi), 1e-4f);
        GAMEOBJECTMANAGER()->RemoveObject(30);
    }
    GameObjectPtr narrow = MakeThing(31, 400.0f, 400.0f, 0.0f, Vec3f(50.0f, 19.0f, 20.0f));
    PathPosition place;
    float heading = 0.0f;
    EXPECT_FALSE(Nav::FindPassageEntry(actor, place, narrow, heading));

    // A door lower than the actor is no way through.
    GameObjectPtr low = MakeThing(32, 500.0f, 500.0f, 0.0f, Vec3f(10.0f, 100.0f, 100.0f));
    *actor->Vec3At(DIMENSION) = Vec3f(20.0f, 20.0f, 120.0f);
    // The width of 100 is ample for an actor of 20; the height of 120 against 100 is what refuses
    // it, with either value of the flag.
    EXPECT_FALSE(Nav::FindDoorPosition(actor, low, true, place, heading));
    EXPECT_FALSE(Nav::ComputeInteractionPlace(actor, low, false, place, heading));

    // Stairs: up is half the stair width plus its radius out along the up angle.
    *actor->Vec3At(DIMENSION) = Vec3f(20.0f, 20.0f, 40.0f);
    GameObjectPtr tower = MakeThing(33, 400.0f, 400.0f, 0.0f, Vec3f(100.0f, 100.0f, 300.0f));
    tower->AddFloat("stairwidth", 60.0f);
    tower->AddFloat("stairradius", 50.0f);
    tower->AddFloat("stairupangle", 90.0f);
    tower->AddFloat("stairdownangle", 0.0f);
    // 60 / 2 + 50 = 80 units out. At 90 degrees the direction is (0, -1), which leads from (400,
    // 400) to (400, 320). The down angle of 0 leads along +x to (480, 400).
    ASSERT_TRUE(Nav::FindStairExit(actor, place, tower, true, heading));
    EXPECT_EQ(place, At(400, 320));
    EXPECT_NEAR(heading, 0.0f, 1e-5f);
    ASSERT_TRUE(Nav::FindStairExit(actor, place, tower, false, heading));
    EXPECT_EQ(place, At(480, 400));
    // The two headings lie a quarter turn from their angles in opposite senses: 90 degrees up
    // gives 0, and 0 degrees down gives 90.
    EXPECT_NEAR(heading, kPi / 2.0f, 1e-5f);
    *tower->FloatAt(STAIRWIDTH) = 30.0f;
    // Only the width has changed, from 60 to 30, and that is already too narrow for this actor.
    EXPECT_FALSE(Nav::FindStairExit(actor, place, tower, true, heading));
}

TEST_F(NavigationInteractionTest, AnActorReachesOnlyWhatLiesInItsAreaOfInfluence)
{
    GameObjectPtr bench = MakeThing(30, 400.0f, 400.0f, 0.0f, Vec3f(20.0f, 60.0f, 20.0f));
    bench->AddBool("interactorfront", true);
    GameObjectPtr actor = MakeActor(12, 100.0f, 700.0f);
    EXPECT_TRUE(CanActorReach(actor, bench, 129)) << "no influence radius: no limit";

    // The bench is about 424 away from the actor, well outside a radius of 60 and well inside the
    // 2000 used next.
    actor->AddFloat("influenceradius", 60.0f);
    EXPECT_FALSE(CanActorReach(actor, bench, 129)) << "the bench lies outside its area";
    // The limit is set on the shared collision system for the length of the query. It must be back
    // at 0 after a refusal as well as after a success, or later queries for other actors would
    // stay confined to this area.
    EXPECT_EQ(collision->GetQueryHalfSide(), 0) << "the search area is given back";

    *actor->FloatAt(INFLUENCERADIUS) = 2000.0f;
    EXPECT_TRUE(CanActorReach(actor, bench, 129));
    EXPECT_EQ(collision->GetQueryHalfSide(), 0);

    EXPECT_FALSE(CanActorReach(GameObjectPtr(), bench, 129));
}
