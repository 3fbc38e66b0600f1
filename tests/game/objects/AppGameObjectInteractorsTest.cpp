// Seats of interactors: releasing, counting, riding and steering; part rotations.
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/utils/Singleton.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Tests how AppGameObject gives seats back, counts them and works out who is steered. The helpers
// make bare objects with just the variables these calls read, and the tests link them and look at
// the counts afterwards.
class SeatsTest : public ::testing::Test
{
protected:
    // The animation tables are filled before a test adds its first animation code.
    void SetUp() override { AnimCodes::InitializeTables(); }
    void TearDown() override { DestroySingletons(); }

    // Adds empty links and children and a parent id of 0, since the tests write to these variables
    // directly or link the objects afterwards.
    static GameObjectPtr Make(const wchar_t* name)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, name, L"test", 0);
        object->AddULongList("linkedobjects", {});
        object->AddULongList("childidlist", {});
        object->AddULong("parentid", 0u);
        return object;
    }
    // A seated actor of the interactor (mounted animation 129 at the node, or standing 110).
    static GameObjectPtr Actor(const GameObjectPtr& interactor, bool indoor, bool mounted, const std::string& node = "")
    {
        GameObjectPtr actor = Make(L"guest");
        actor->AddBool("actor", true);
        actor->AddBool("indoor", indoor);
        actor->AddULong("interactorid", interactor ? interactor->GetId() : 0u);
        actor->AddAnimCode("animation", mounted ? 129 : 110);
        actor->AddString("interactornodename", node);
        return actor;
    }
    // The name and count lists run in parallel: seat1 has one rider and seat2 none. The given
    // count is the ride's total and is kept apart from these, so a test can change one without the
    // other. Animation 410 is the operated state.
    static GameObjectPtr Ride(std::int32_t count)
    {
        GameObjectPtr ride = Make(L"carousel");
        ride->AddLong("interactorcount", count);
        ride->AddStringList("mountnodenamelist", {"seat1", "seat2"});
        ride->AddLongList("mountnodecountlist", {1, 0});
        ride->AddULongList("waitlist", {});
        ride->AddAnimCode("animation", 410);
        return ride;
    }
    // Needs an object that has INTERACTORCOUNT, as the pointer isn't checked.
    static std::int32_t Count(const GameObjectPtr& object) { return *object->LongAt(INTERACTORCOUNT); }
};
} // namespace

TEST_F(SeatsTest, OutdoorSeatsAreReleasedOnlyFromAMount)
{
    const GameObjectPtr ride = Ride(1);
    const GameObjectPtr rider = Actor(ride, false, true, "seat1");
    // The rider is queued twice on purpose. One release takes out one entry and keeps the other,
    // and the foreign id 7 stays where it is.
    ride->ULongListAt(WAITLIST)->assign({7u, rider->GetId(), rider->GetId()});
    AppGameObject::ReleaseInteractor(rider);
    EXPECT_EQ(Count(ride), 0);
    EXPECT_EQ(*ride->LongListAt(MOUNTNODECOUNTLIST), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(*ride->ULongListAt(WAITLIST), (std::vector<std::uint32_t>{7u, rider->GetId()}));
    EXPECT_EQ(*ride->AnimCodeAt(ANIMATION), 110) << "an operated ride stands again";

    // Again: nothing goes below 0.
    AppGameObject::ReleaseInteractor(rider);
    EXPECT_EQ(Count(ride), 0);
    EXPECT_EQ(*ride->LongListAt(MOUNTNODECOUNTLIST), (std::vector<std::int32_t>{0, 0}));

    // Standing beside it, or staff: the seat is not theirs to give back.
    *ride->LongAt(INTERACTORCOUNT) = 2;
    // This guest stands (animation 110), so outdoors it holds no seat. The keeper below is
    // mounted, but the staff flag excludes it. The count of 2 would drop if either were treated as
    // a rider.
    AppGameObject::ReleaseInteractor(Actor(ride, false, false));
    const GameObjectPtr keeper = Actor(ride, false, true);
    keeper->AddBool("staff", true);
    AppGameObject::ReleaseInteractor(keeper);
    EXPECT_EQ(Count(ride), 2);

    // A mount-node count list shorter than the name list is never read past its end.
    ride->LongListAt(MOUNTNODECOUNTLIST)->assign({3});
    AppGameObject::ReleaseInteractor(Actor(ride, false, true, "seat2"));
    EXPECT_EQ(*ride->LongListAt(MOUNTNODECOUNTLIST), std::vector<std::int32_t>{3});
    EXPECT_EQ(Count(ride), 1);
    AppGameObject::ReleaseInteractor(GameObjectPtr());
}

TEST_F(SeatsTest, IndoorSeatsAreTheBuildingsCount)
{
    const GameObjectPtr stable = Make(L"stable");
    stable->AddBool("building", true);
    stable->AddLong("interactorcount", 3);
    const GameObjectPtr door = Make(L"door");
    door->AddBool("door", true);
    LinkObjectPtrs(stable, door);
    // The guest only stands, yet the seat is released: indoors no mounted animation is needed. The
    // door leads to the stable it is linked to, whose count goes from 3 to 2.
    AppGameObject::ReleaseInteractor(Actor(door, true, false));
    EXPECT_EQ(Count(stable), 2);

    // A catwalk without a building of its own reaches it through its fence.
    const GameObjectPtr fence = Make(L"fence");
    fence->AddBool("fence", true);
    const GameObjectPtr catwalk = Make(L"catwalk");
    catwalk->AddBool("catwalk", true);
    LinkObjectPtrs(catwalk, fence);
    LinkObjectPtrs(fence, stable);
    AppGameObject::ReleaseInteractor(Actor(catwalk, true, false));
    EXPECT_EQ(Count(stable), 1);

    // Any other interactor: its own node and queue, and its parent's count.
    const GameObjectPtr box = Ride(4);
    *box->ULongAt(PARENTID) = stable->GetId();
    AppGameObject::ReleaseInteractor(Actor(box, true, false, "seat1"));
    EXPECT_EQ(Count(stable), 0);
    EXPECT_EQ(Count(box), 4);
    EXPECT_EQ(*box->LongListAt(MOUNTNODECOUNTLIST), (std::vector<std::int32_t>{0, 0}));

    // A door without a building changes nothing; counts stay at 0.
    const GameObjectPtr loose = Make(L"door");
    loose->AddBool("door", true);
    AppGameObject::ReleaseInteractor(Actor(loose, true, false));
    // The stable is at 0 by now, so this release through its door shows that a building's count
    // also stops there.
    AppGameObject::ReleaseInteractor(Actor(door, true, false));
    EXPECT_EQ(Count(stable), 0);
}

TEST_F(SeatsTest, SeatsOfVehiclesTrailersAndInventoryCountOnce)
{
    // The seat numbers 3, 4, 10, 100 and 1000 are chosen so that the total tells which object was
    // missed or counted twice. The coach has no total of its own, and its mount nodes are added
    // up: 1 + 2 = 3.
    const GameObjectPtr coach = Make(L"coach");
    coach->AddBool("vehicle", true);
    coach->AddLongList("mountnodecountlist", {1, 2});
    coach->AddULongList("inventorylist", {});
    const GameObjectPtr seat = Make(L"box");
    seat->AddBool("vehicle", true);
    seat->AddLong("interactorcount", 4);
    const GameObjectPtr trailer = Make(L"trailer");
    trailer->AddBool("trailer", true);
    trailer->AddLong("interactorcount", 10);
    const GameObjectPtr cart = Make(L"cart");
    cart->AddBool("vehicle", true);
    cart->AddLong("interactorcount", 100);
    const GameObjectPtr plain = Make(L"lamp");
    plain->AddLong("interactorcount", 1000);

    // The lamp is neither vehicle nor trailer, so its 1000 must not appear in the sum. Its
    // children are still searched, which is how the box below it is found.
    coach->ULongListAt(CHILDIDLIST)->assign({plain->GetId()});
    plain->ULongListAt(CHILDIDLIST)->assign({seat->GetId()}); // a vehicle two levels down
    LinkObjectPtrs(coach, trailer);
    // In the inventory: the cart, and the box again (a descendant already).
    coach->ULongListAt(INVENTORYLIST)->assign({cart->GetId(), seat->GetId()});
    // The expected sum is 117. Counting the box both as a descendant and as an inventory item
    // would give 121.
    EXPECT_EQ(AppGameObject::CountSeats(coach), 3 + 4 + 10 + 100);
    // A cycle in the hierarchy ends.
    seat->ULongListAt(CHILDIDLIST)->assign({coach->GetId()});
    EXPECT_EQ(AppGameObject::CountSeats(coach), 3 + 4 + 10 + 100);
    EXPECT_EQ(AppGameObject::CountSeats(GameObjectPtr()), 0);
}

TEST_F(SeatsTest, RidersAndTheControlledActor)
{
    const GameObjectPtr horse = Make(L"horse");
    horse->AddBool("actor", true);
    const GameObjectPtr avatar = Actor(horse, false, true);
    USERMANAGER()->SetAvatarId(avatar->GetId());
    GameObjectPtr out;
    // The rider is found through its interactor id and its mounted animation together.
    // GetControlledActor goes the other way and leads from the mounted avatar to the horse.
    AppGameObject::IsRiddenByAvatar(out, horse);
    EXPECT_EQ(out, avatar);
    AppGameObject::GetControlledActor(out, avatar);
    EXPECT_EQ(out, horse);
    *avatar->AnimCodeAt(ANIMATION) = 110;
    // The avatar still names the horse as its interactor but now stands, so it no longer counts as
    // a rider. The out pointer held the horse before this call and must be cleared, not left as it
    // was.
    AppGameObject::IsRiddenByAvatar(out, horse);
    EXPECT_FALSE(out);
    AppGameObject::GetControlledActor(out, avatar);
    EXPECT_EQ(out, avatar);
}

TEST_F(SeatsTest, PartRotationsReset)
{
    const GameObjectPtr part = Make(L"rail");
    part->AddFloat("frontrotation", 1.5f);
    part->AddFloat("backrotation", 2.5f);
    // The flag picks the end: true resets the front and false the back, and the other end keeps
    // its value.
    AppGameObject::ResetPartRotation(part->GetId(), true);
    EXPECT_EQ(*part->FloatAt(FRONTROTATION), 0.0f);
    EXPECT_EQ(*part->FloatAt(BACKROTATION), 2.5f);
    AppGameObject::ResetPartRotation(part->GetId(), false);
    EXPECT_EQ(*part->FloatAt(BACKROTATION), 0.0f);
    // No object has this id, and the call must simply do nothing.
    AppGameObject::ResetPartRotation(999999, true);
}

TEST_F(SeatsTest, FacingIsTheHeadingsHalfPlane)
{
    const float quarter = 1.57079637f;
    struct Case
    {
        const char* what;
        float heading;
        Vec3f other;
        bool facing;
    };
    // The object stands at (100, 100). Facing means that the offset to the other, taken along (cos
    // h, -sin h), is not negative. For a quarter turn and y = 60 that is -1 x -40 = 40, so true.
    // Exactly beside gives 0 and still counts, as does the same place, and the z of 50 plays no
    // part.
    const Case cases[] = {
        {"ahead", 0.0f, {110.0f, 100.0f, 0.0f}, true},
        {"behind", 0.0f, {90.0f, 100.0f, 0.0f}, false},
        {"beside", 0.0f, {100.0f, 130.0f, 0.0f}, true},
        {"at the same place", 2.0f, {100.0f, 100.0f, 50.0f}, true},
        {"a quarter turn faces -y", quarter, {100.0f, 60.0f, 0.0f}, true},
        {"a quarter turn turns its back on +y", quarter, {100.0f, 140.0f, 0.0f}, false},
        {"half a turn", 2.0f * quarter, {40.0f, 101.0f, 0.0f}, true},
    };
    const GameObjectPtr object = Make(L"jamb");
    object->AddVec3("translation", Vec3f(100.0f, 100.0f, 0.0f));
    object->AddVec3("rotation", Vec3f());
    const GameObjectPtr other = Make(L"fence");
    other->AddVec3("translation", Vec3f());
    for (const Case& c : cases)
    {
        object->Vec3At(ROTATION)->z = c.heading;
        *other->Vec3At(TRANSLATION) = c.other;
        EXPECT_EQ(AppGameObject::IsFacing(object, other), c.facing) << c.what;
    }
    EXPECT_FALSE(AppGameObject::IsFacing(object, GameObjectPtr()));
}

TEST_F(SeatsTest, OnAHandworkWayThePlayerSteersTheUsersActor)
{
    // Registered before the guide is added, so that the guide is indexed under it and can be found
    // by its flag.
    GAMEOBJECTMANAGER()->AddIndexFlag(WAYGUIDE);
    const GameObjectPtr way = Make(L"way");
    way->AddBool("way", true);
    way->AddInt("waytype", 2);
    // The guide enters the manager with its flag, so that the flag index holds it.
    GameObjectPtr guide(new GameObject(L"guide", L"test"));
    guide->SetId(900000);
    guide->AddBool("wayguide", true);
    guide->AddULong("wayid", way->GetId());
    ASSERT_TRUE(GAMEOBJECTMANAGER()->AddObject(guide));
    const GameObjectPtr avatar = Actor(nullptr, false, false);
    // The horse is only linked to the avatar, not ridden. That link is what makes it the steered
    // object on a handwork way.
    const GameObjectPtr led = Make(L"horse");
    LinkObjectPtrs(avatar, led);
    USERMANAGER()->SetAvatarId(avatar->GetId());
    const GameObjectPtr visitor = Actor(nullptr, false, false);

    struct Case
    {
        const char* what;
        std::int32_t type;
        bool isWay;
        std::uint32_t wayId;
        GameObjectPtr steered;
    };
    // Only the first case has all three conditions: way type 2, an object flagged as a way, and a
    // guide that points to it. Each other case breaks one of them, and the visitor then steers
    // itself.
    const Case cases[] = {
        {"a handwork way", 2, true, way->GetId(), led},
        {"a default way", 0, true, way->GetId(), visitor},
        {"a voltige way", 1, true, way->GetId(), visitor},
        {"an object that is no way", 2, false, way->GetId(), visitor},
        {"a guide without a way", 2, true, 0u, visitor},
    };
    for (const Case& c : cases)
    {
        *way->IntAt(WAYTYPE) = c.type;
        *way->BoolAt(WAY) = c.isWay;
        *guide->ULongAt(WAYID) = c.wayId;
        GameObjectPtr out;
        // The question is asked for the visitor, yet on a handwork way the answer is the horse
        // linked to the avatar.
        AppGameObject::GetControlledActor(out, visitor);
        EXPECT_EQ(out, c.steered) << c.what;
    }
}
