// The animal with nothing urgent to do on the flat test mesh: following its keeper only inside its
// area, shelter from heat and cold through its doors, breaking out when unhappy, keeping to the
// older members of its herd, the mounted places of buildings, and the animal states that call all
// of these.
#include "ActorFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/NavigationController.h"
#include "game/economy/UserManager.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using IdleNav = NavigationController;

// The animation codes here are compared with what the controller writes into TARGETANIM.
// kIdleTestWaterStand is mainly a starting value: an animal standing in water neither roams nor
// idles, so a test can watch one other rule of IdleOrWander by itself.
constexpr AnimCode kIdleTestGoDoor = 107;
constexpr AnimCode kIdleTestTurn = 120;
constexpr AnimCode kIdleTestJump = 404;
constexpr AnimCode kIdleTestWaterStand = 130;
constexpr AnimCode kIdleTestStandMounted = 349;
constexpr AnimCode kIdleTestRelaxGround = 352;
constexpr AnimCode kIdleTestRelaxBar = 350;
// The need code goes through NeedCodes to form the offer, need and satisfaction keys used by the
// mounted test.
constexpr NeedCode kIdleTestRelax = 38;
// Results that should stay NaN are checked with std::isnan, since NaN does not compare equal even
// to itself.
constexpr float kIdleTestNaN = std::numeric_limits<float>::quiet_NaN();

// Sets a variable whether or not the object already has it: emplacing yields the entry, new or
// old, and the assignment then replaces its value. Callers name the map, which lets them pass
// braced lists such as {} or {1.0f}.
template <VariableMap M> void IdlePut(const GameObjectPtr& object, KeyId key, const VariableValue<M>& value)
{
    object->EmplaceVariable<M>(key).first->value = value;
}

// Runs the animal controller on the flat mesh. A test places animals and the things they know,
// hands the knowledge over as id lists with parallel ratings, and calls one decision or a whole
// state message. The result is read back from the animal: TARGETANIM for what it will do,
// TARGETPOS for where it goes, and INTERACTORID for what it goes to. Decisions that toss a coin
// need SeedForHeads right before the call.
class AnimalIdleTest : public ActorFixture<AnimalAIController>
{
protected:
    void TearDown() override
    {
        // The weather object is shared beyond this fixture; values such as 0.9 left in it would
        // send animals of later tests looking for shelter.
        AIWEATHERSYSTEM()->m_Weather = 0.0f;
        ActorFixture::TearDown();
    }

    // A standing animal with a wide area of influence.
    GameObjectPtr Animal(std::uint32_t id)
    {
        GameObjectPtr animal = Actor(id, 2);
        animal->AddBool("animal", true);
        IdlePut<VariableMap::Float>(animal, INFLUENCERADIUS, 1000.0f);
        // An empty need list keeps needs from competing with the behaviour under test; tests about
        // needs replace it.
        IdlePut<VariableMap::NeedCodeList>(animal, NEEDLIST, {});
        *animal->AnimCodeAt(TARGETANIM) = kAnimStand;
        *animal->BoolAt(GRAVITYMODE) = true;
        return animal;
    }
    // A building behind a door, both placed; the door is listed by the animal.
    GameObjectPtr BuildingBehindDoor(const GameObjectPtr& animal, std::uint32_t id, const char* flag)
    {
        // Uses two ids, this one and the next for the door, so callers have to keep their ids at
        // least two apart.
        GameObjectPtr building = MakeThing(id, 500.0f, 300.0f, 0.0f, Vec3f(40.0f, 40.0f, 30.0f));
        building->AddBool("building", true);
        building->AddBool("interactorfront", true);
        building->AddBool(flag, true);
        GameObjectPtr door = MakeThing(id + 1, 500.0f, 250.0f, 0.0f, Vec3f(10.0f, 30.0f, 50.0f));
        door->AddBool("door", true);
        // The link is how DoorOf finds the door from the building, and the expected interactor is
        // that door.
        Link(door, building);
        // The door, its rating and the list position belong together: entry i of the ratings goes
        // with entry i of the ids.
        IdlePut<VariableMap::ULongList>(animal, LISTDOOR, {door->GetId()});
        IdlePut<VariableMap::FloatList>(animal, LISTDOORVALUE, {1.0f});
        IdlePut<VariableMap::ULong>(animal, LISTDOORPOS, 0);
        return building;
    }
    static std::uint32_t InteractorOf(const GameObjectPtr& animal) { return *animal->ULongAt(INTERACTORID); }
    // The way into a building leads through its door.
    static std::uint32_t DoorOf(const GameObjectPtr& building) { return FindLinkedObjectWithFlag(building, DOOR, 0); }
    // The next coin of the shared generator falls on 0.
    static void SeedForHeads()
    {
        // Tries seeds in turn until one gives 0 on its first draw. There is no upper limit, as one
        // of the two outcomes is wanted.
        for (std::uint32_t seed = 1;; ++seed)
        {
            MTRAND()->Seed(seed);
            if (MTRAND()->RandomInt(1) == 0)
            {
                // The trial draw has used up the coin, so the generator is seeded again to let the
                // controller draw the same 0.
                MTRAND()->Seed(seed);
                return;
            }
        }
    }
};

TEST_F(AnimalIdleTest, AnAnimalFollowsItsKeeperOnlyInsideItsArea)
{
    // The keeper's place is set twice below, as a translation and as a mesh position, because the
    // two are separate variables; changing one would leave the other at the old place.
    GameObjectPtr keeper = Actor(20, 16);
    keeper->AddBool("staff", true);
    *keeper->Vec3At(TRANSLATION) = Vec3f(400.0f, 400.0f, 0.0f);
    *keeper->PositionAt(POSITION) = collision->MeshPositionAtFloat(400.0f, 400.0f);

    GameObjectPtr far = Animal(1);
    Link(far, keeper);
    ASSERT_TRUE(controller.FollowLinkedObject(far));
    PathPosition right;
    float heading = 0.0f;
    // The expected target is computed with the same collision query instead of fixed coordinates,
    // so the test holds whatever the sizes of the two objects are.
    ASSERT_TRUE(collision->ComputeInteractionPosition(right, heading, far, keeper, 1, 1, 0));
    EXPECT_EQ(*far->PositionAt(TARGETPOS), right) << "to the first side that can be reached";

    // The radius is the only difference from the first animal, so the refusal comes from the
    // distance.
    GameObjectPtr narrow = Animal(2);
    *narrow->FloatAt(INFLUENCERADIUS) = 50.0f;
    Link(narrow, keeper);
    EXPECT_FALSE(controller.FollowLinkedObject(narrow)) << "the keeper is outside its area";

    GameObjectPtr decorative = Animal(3);
    decorative->AddBool("environmentanimal", true);
    Link(decorative, keeper);
    EXPECT_FALSE(controller.FollowLinkedObject(decorative));

    GameObjectPtr waiting = Animal(4);
    *waiting->AnimCodeAt(TARGETANIM) = 113;
    Link(waiting, keeper);
    EXPECT_FALSE(controller.FollowLinkedObject(waiting));
    EXPECT_FALSE(controller.FollowLinkedObject(Animal(5))) << "nothing linked";

    // Beside a keeper that stands still, an animal that is not fully content turns to it.
    GameObjectPtr beside = Animal(6);
    *beside->Vec3At(TRANSLATION) = Vec3f(380.0f, 400.0f, 0.0f);
    *beside->PositionAt(POSITION) = collision->MeshPositionAtFloat(380.0f, 400.0f);
    // 0.9 is just short of fully content. The animal is 20 away from the keeper, so it turns
    // towards it instead of walking; at exactly 1 it does nothing.
    IdlePut<VariableMap::Float>(beside, SATISFACTION, 0.9f);
    Link(beside, keeper);
    ASSERT_TRUE(controller.FollowLinkedObject(beside));
    EXPECT_EQ(IdleNav::GetTargetAnim(beside), kIdleTestTurn);
    *beside->AnimCodeAt(TARGETANIM) = kAnimStand;
    *beside->FloatAt(SATISFACTION) = 1.0f;
    // The animation was put back to standing first, because the call before had left the animal
    // turning.
    EXPECT_FALSE(controller.FollowLinkedObject(beside)) << "a content animal just stands";

    // The emitter that produces the animal is not followed.
    GameObjectPtr nest = MakeThing(30, 420.0f, 400.0f, 0.0f, Vec3f(10.0f, 10.0f, 10.0f));
    // The emitter lists its targets as narrow strings, so the wide name is copied character by
    // character below; that works for plain ASCII names like those used here.
    const std::wstring name = Animal(7)->GetName();
    nest->AddStringList("emittertarget", {std::string(name.begin(), name.end())});
    // The pointer returned by Animal was dropped after reading the name; the object lives on in
    // the manager and is fetched by its id.
    GameObjectPtr hatched = GAMEOBJECTMANAGER()->ObjectOrNull(7);
    Link(hatched, nest);
    EXPECT_FALSE(controller.FollowLinkedObject(hatched));
}

TEST_F(AnimalIdleTest, HeatAndColdSendTheAnimalToShelterThroughItsDoors)
{
    struct Case
    {
        const char* name;
        float heat;
        const char* flag;
        // Runs after the building, the door and the heat are in place, so a row can overrule any
        // of them.
        std::function<void(const GameObjectPtr& animal, const GameObjectPtr& building)> prepare;
        bool sheltered;
    };
    const auto none = [](const GameObjectPtr&, const GameObjectPtr&) {};
    // Heat looks for a roof and cold for an enclosed building, at 0.3 but not at 0.2. Two rows
    // tamper with the ratings: one set to 0 rules the door out, and an empty list beside one door
    // must not be read past its end.
    const std::vector<Case> cases = {
        {"0.3 seeks a roof", 0.3f, "roofing", none, true},
        {"0.2 does not", 0.2f, "roofing", none, false},
        {"-0.3 seeks an enclosed building", -0.3f, "enclosed", none, true},
        {"a roof is no shelter from cold", -0.3f, "roofing", none, false},
        {"no shop", 0.3f, "roofing", [](const GameObjectPtr&, const GameObjectPtr& b) { b->AddBool("vendor", true); },
         false},
        {"a sick animal only looks for its needs", 0.3f, "roofing",
         [](const GameObjectPtr& a, const GameObjectPtr&) { IdlePut<VariableMap::String>(a, DISEASE, "flu"); }, false},
        {"a door rated 0 is none", 0.3f, "roofing",
         [](const GameObjectPtr& a, const GameObjectPtr&) { *a->FloatListAt(LISTDOORVALUE) = {0.0f}; }, false},
        {"a door list longer than its ratings", 0.3f, "roofing",
         [](const GameObjectPtr& a, const GameObjectPtr&) { *a->FloatListAt(LISTDOORVALUE) = {}; }, false},
        {"heat that is no number", kIdleTestNaN, "roofing", none, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(id);
        // Doubling the id leaves room for the door's id in between. The buildings of all rows
        // stand on the same spot, but an animal knows just the door in its own list.
        GameObjectPtr building = BuildingBehindDoor(animal, 100 + 2 * id, c.flag);
        ++id;
        IdlePut<VariableMap::Float>(animal, HEAT, c.heat);
        c.prepare(animal, building);
        // Passed by reference as the call's output for a need; the rows check the shelter, not
        // this value.
        NeedCode need = 0;
        EXPECT_EQ(controller.SeekNeedSatisfaction(animal, need, false), c.sheltered) << c.name;
        // The target is the door and not the building, and without shelter the interactor has to
        // stay 0.
        EXPECT_EQ(InteractorOf(animal), c.sheltered ? DoorOf(building) : 0u) << c.name;
        if (c.sheltered)
        {
            EXPECT_EQ(IdleNav::GetTargetAnim(animal), kIdleTestGoDoor) << c.name;
        }
        if (std::isnan(c.heat))
        {
            EXPECT_TRUE(std::isnan(*animal->FloatAt(HEAT))) << "never written back";
        }
    }
}

TEST_F(AnimalIdleTest, BadWeatherSendsAHealthyOutdoorAnimalUnderARoof)
{
    GameObjectPtr animal = Animal(1);
    GameObjectPtr building = BuildingBehindDoor(animal, 100, "roofing");
    IdlePut<VariableMap::Float>(animal, MAXWEATHER, 0.5f);
    // The weather is still 0 here, below the animal's limit of 0.5; the two refusals and the
    // success that follow change one condition at a time.
    EXPECT_FALSE(controller.SeekShelter(animal)) << "the weather is bearable";
    AIWEATHERSYSTEM()->m_Weather = 0.8f;
    *animal->BoolAt(INDOOR) = true;
    EXPECT_FALSE(controller.SeekShelter(animal)) << "already indoors";
    *animal->BoolAt(INDOOR) = false;
    ASSERT_TRUE(controller.SeekShelter(animal));
    EXPECT_EQ(InteractorOf(animal), DoorOf(building));

    // The global state sends it running there.
    GameObjectPtr other = Animal(2);
    GameObjectPtr shelter = BuildingBehindDoor(other, 200, "roofing");
    IdlePut<VariableMap::Float>(other, MAXWEATHER, 0.5f);
    // State 0 is the global state, so shelter is sought through the message path here and not by
    // calling SeekShelter directly.
    EXPECT_TRUE(controller.OnStateMessage(other, ActorMessageKind::Update, nullptr, 0));
    EXPECT_EQ(Target(other), 5);
    EXPECT_EQ(InteractorOf(other), DoorOf(shelter));
}

TEST_F(AnimalIdleTest, AnUnhappyAnimalJumpsTheFenceOnItsPacingLine)
{
    // At age 0 the pacing line points along +x; the animals stand in a row at y 100 before it.
    GameObjectPtr fence = MakeObstacle(50, 450.0f, 100.0f, 10.0f, 80.0f);
    // The height is compared with the animal's MAXJUMPHEIGHT: 50 clears 30, and 20 does not.
    IdlePut<VariableMap::Float>(fence, TRAVERSEHEIGHT, 30.0f);
    fence->AddBool("interactorfront", true);
    fence->AddBool("interactorback", true);
    struct Case
    {
        const char* name;
        float satisfaction;
        float maxJump;
        bool jumps;
    };
    // The limit is strict: 0.25 has an exact float value, so the second row tests equality itself
    // and the animal stays.
    const Case cases[] = {
        {"below 0.25 it breaks out", 0.2f, 50.0f, true},
        {"at 0.25 it stays", 0.25f, 50.0f, false},
        {"a fence too high is not jumped", 0.2f, 20.0f, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(id);
        IdlePut<VariableMap::Int64>(animal, LIFECOUNT, 0);
        IdlePut<VariableMap::Float>(animal, SATISFACTION, c.satisfaction);
        IdlePut<VariableMap::Float>(animal, MAXJUMPHEIGHT, c.maxJump);
        *animal->AnimCodeAt(TARGETANIM) = kIdleTestWaterStand;
        // The return value is left unchecked; the rows look at the jump and its target instead.
        controller.IdleOrWander(animal);
        // Comparing the two truth values covers both directions: a missing jump fails the first
        // row, an unwanted one fails the others.
        EXPECT_EQ(IdleNav::GetTargetAnim(animal) == kIdleTestJump, c.jumps) << c.name;
        EXPECT_EQ(InteractorOf(animal) == fence->GetId(), c.jumps) << c.name;
        ++id;
    }
}

TEST_F(AnimalIdleTest, TheYoungerFollowTheOlderAndEqualAgesGoById)
{
    // Standing in water: neither roaming nor the plain idle act, so only the herd rule moves one.
    const auto member = [&](std::uint32_t id, std::int64_t age)
    {
        GameObjectPtr animal = Animal(id);
        IdlePut<VariableMap::Int64>(animal, LIFECOUNT, age);
        // No herd can reach this minimum, so the animal wants company in every case until the last
        // check lowers it.
        IdlePut<VariableMap::Long>(animal, MINHERDSIZE, std::numeric_limits<std::int32_t>::max());
        *animal->AnimCodeAt(TARGETANIM) = kIdleTestWaterStand;
        return animal;
    };
    GameObjectPtr elder = member(1, 100);
    GameObjectPtr second = member(2, 50);
    GameObjectPtr third = member(3, 50);
    const auto herd = [](const GameObjectPtr& animal, const std::vector<std::uint32_t>& ids)
    {
        // Fills the three herd variables together, with one rating for each id, so that no entry
        // is ruled out for lack of a rating.
        IdlePut<VariableMap::ULongList>(animal, LISTHERD, ids);
        IdlePut<VariableMap::FloatList>(animal, LISTHERDVALUE, std::vector<float>(ids.size(), 1.0f));
        IdlePut<VariableMap::ULong>(animal, LISTHERDPOS, 0);
    };
    // A member that is gone is passed over.
    herd(elder, {2, 3});
    // Member 3 has the same age but a higher id, so it does not count as older; 999 names no
    // object; the walk ends at the elder, 1.
    herd(second, {3, 999, 1});
    // Equal age and the lower id make member 2 the older one, and it stands before the elder in
    // the list, so 3 follows 2 and not 1.
    herd(third, {2, 1});
    struct Case
    {
        GameObjectPtr animal;
        std::uint32_t follows;
    };
    for (const Case& c : {Case{elder, 0}, Case{second, 1}, Case{third, 2}})
    {
        // Seeded for each row, because the calls before may have drawn from the shared generator
        // any number of times.
        SeedForHeads();
        const bool moved = controller.IdleOrWander(c.animal);
        EXPECT_EQ(moved, c.follows != 0) << c.animal->GetId();
        if (c.follows != 0)
        {
            PathPosition place;
            float heading = 0.0f;
            ASSERT_TRUE(collision->ComputeInteractionPosition(place, heading, c.animal,
                                                              GAMEOBJECTMANAGER()->ObjectOrNull(c.follows), 0, 1, 0));
            EXPECT_EQ(*c.animal->PositionAt(TARGETPOS), place) << c.animal->GetId();
        }
    }

    // A member busy with an action is not followed, nor is anyone by an animal content alone.
    herd(third, {2});
    *third->AnimCodeAt(TARGETANIM) = kIdleTestWaterStand;
    // The only member listed is now in state 16, and the coin still falls on 0, so being busy is
    // what stops the third animal.
    StateMachine::SetAIStateTarget(second, 16);
    SeedForHeads();
    EXPECT_FALSE(controller.IdleOrWander(third));
    IdlePut<VariableMap::Long>(third, MINHERDSIZE, 1);
    // The member goes back to state 2 and could be followed again; this time the herd minimum of
    // 1, which is already met, keeps the animal where it is.
    StateMachine::SetAIStateTarget(second, 2);
    *third->AnimCodeAt(TARGETANIM) = kIdleTestWaterStand;
    SeedForHeads();
    EXPECT_FALSE(controller.IdleOrWander(third));
}

TEST_F(AnimalIdleTest, AMountedPlaceKeepsTheAnimalWhileItRelaxesOrShelters)
{
    GameObjectPtr building = MakeThing(60, 500.0f, 500.0f, 0.0f, Vec3f(40.0f, 40.0f, 30.0f));
    building->AddBool("building", true);
    building->AddBool("roofing", true);
    GameObjectPtr place = MakeThing(61, 500.0f, 500.0f, 0.0f, Vec3f(10.0f, 10.0f, 10.0f));
    place->AddBool("mountable", true);
    place->AddBool("active", true);
    place->AddULong("parentid", building->GetId());
    // Starts at 1 while three rows of the table leave, which is how the test sees that giving back
    // a place stops at 0.
    place->AddLong("interactorcount", 1);
    struct Case
    {
        const char* name;
        float heat;
        bool enclosed;
        bool stays;
        float heatAfter;
    };
    const Case cases[] = {
        {"hot under a roof: it cools by 0.01", 0.5f, false, true, 0.49f},
        {"cold under a roof only: it leaves", -0.5f, false, false, -0.5f},
        {"cold and enclosed: it warms, never above 0", -0.005f, true, true, 0.0f},
        {"neither hot nor cold: it leaves", 0.0f, false, false, 0.0f},
        {"heat that is no number: it leaves", kIdleTestNaN, false, false, kIdleTestNaN},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // Set anew for each row, as all of them share the one building and a row's value would
        // carry over.
        IdlePut<VariableMap::Bool>(building, ENCLOSED, c.enclosed);
        GameObjectPtr animal = Animal(id++);
        IdlePut<VariableMap::Float>(animal, HEAT, c.heat);
        // Starts as the opposite of the expected value, so the check proves that the call writes
        // it. The relaxing case below starts at true for the same reason.
        bool stay = false;
        // The return value tells whether the animal keeps the place, while the third argument is a
        // separate result: it is true in every row here, also for those that leave, and false once
        // the animal relaxes.
        EXPECT_EQ(controller.UpdateMountedArrival(animal, place, stay), c.stays) << c.name;
        EXPECT_TRUE(stay) << c.name;
        if (std::isnan(c.heatAfter))
        {
            EXPECT_TRUE(std::isnan(*animal->FloatAt(HEAT))) << c.name;
        }
        else
        {
            // One arrival moves the heat by 0.01 towards 0. From -0.005 that would overshoot to
            // 0.005, so it stops at 0.
            EXPECT_FLOAT_EQ(*animal->FloatAt(HEAT), c.heatAfter) << c.name;
        }
        EXPECT_EQ(IdleNav::GetTargetAnim(animal) == kIdleTestStandMounted, c.stays) << c.name;
    }
    EXPECT_EQ(*place->LongAt(INTERACTORCOUNT), 0) << "given back, never below 0";

    // Relaxing comes first; bad weather keeps even a sick animal.
    place->AddFloat(NeedCodes::MakeKeyName("offer", kIdleTestRelax).c_str(), 1.0f);
    GameObjectPtr tired = Animal(10);
    IdlePut<VariableMap::NeedCodeList>(tired, NEEDLIST, {kIdleTestRelax});
    // Full need with no satisfaction makes resting urgent, so it is chosen although the building
    // would also give shelter.
    IdlePut<VariableMap::Float>(tired, NeedCodes::GetKey(NeedKey::Need, kIdleTestRelax), 1.0f);
    IdlePut<VariableMap::Float>(tired, NeedCodes::GetKey(NeedKey::Sat, kIdleTestRelax), 0.0f);
    bool stay = true;
    ASSERT_TRUE(controller.UpdateMountedArrival(tired, place, stay));
    EXPECT_FALSE(stay);
    EXPECT_EQ(IdleNav::GetTargetAnim(tired), kIdleTestRelaxGround);
    // Called on the state the arrival left behind: first the arrival picks one relaxing animation,
    // then the idle update moves on to the next.
    ASSERT_TRUE(controller.UpdateMountedIdle(tired, place, stay));
    EXPECT_FALSE(stay);
    EXPECT_EQ(IdleNav::GetTargetAnim(tired), kIdleTestRelaxBar);

    GameObjectPtr sick = Animal(11);
    IdlePut<VariableMap::String>(sick, DISEASE, "flu");
    IdlePut<VariableMap::Float>(sick, MAXWEATHER, 0.5f);
    AIWEATHERSYSTEM()->m_Weather = 0.9f;
    // At 0.9 the weather is beyond this animal's limit of 0.5, and that is enough to stay even
    // with a disease. Seeking shelter from afar is different: there a sick animal only looks for
    // its needs.
    ASSERT_TRUE(controller.UpdateMountedArrival(sick, place, stay));
    EXPECT_TRUE(stay);
    EXPECT_FALSE(controller.UpdateMountedIdle(sick, place, stay)) << "nothing to relax: it stands up";
}

TEST_F(AnimalIdleTest, TheDecideAndWalkStatesNowFollowTheKeeper)
{
    GameObjectPtr keeper = Actor(20, 16);
    *keeper->Vec3At(TRANSLATION) = Vec3f(400.0f, 400.0f, 0.0f);
    *keeper->PositionAt(POSITION) = collision->MeshPositionAtFloat(400.0f, 400.0f);
    GameObjectPtr deciding = Animal(1);
    Link(deciding, keeper);
    // Enters through state 2, so it covers the state's call to the follow rule, which the first
    // test checks directly.
    EXPECT_TRUE(controller.OnStateMessage(deciding, ActorMessageKind::Update, nullptr, 2));
    EXPECT_EQ(Target(deciding), 5);
    EXPECT_NE(*deciding->PositionAt(TARGETPOS), PathPosition{});
}
TEST_F(AnimalIdleTest, ArrivedAtABuildingTheAnimalTakesAFreePlaceToShelterInIt)
{
    GameObjectPtr building = MakeThing(60, 500.0f, 500.0f, 0.0f, Vec3f(40.0f, 40.0f, 30.0f));
    building->AddBool("building", true);
    GameObjectPtr taken = MakeThing(61, 500.0f, 500.0f, 0.0f, Vec3f(10.0f, 10.0f, 10.0f));
    GameObjectPtr bare = MakeThing(62, 500.0f, 500.0f, 0.0f, Vec3f(10.0f, 10.0f, 10.0f));
    GameObjectPtr free = MakeThing(63, 500.0f, 500.0f, 0.0f, Vec3f(10.0f, 10.0f, 10.0f));
    for (const GameObjectPtr& place : {taken, bare, free})
    {
        place->AddBool("mountable", true);
        // Only the first place is occupied. The second is free but gets no mounted animation
        // below, so each has its own reason to be passed over.
        place->AddLong("interactorcount", place == taken ? 1 : 0);
        place->AddLong("interactorcountthismonth", 0);
        if (place != bare)
        {
            place->AddULong("animmounted", kIdleTestStandMounted);
        }
    }
    // The places are the building's children.
    building->AddULongList("childidlist", {taken->GetId(), bare->GetId(), free->GetId()});
    GameObjectPtr sick = Animal(1);
    IdlePut<VariableMap::String>(sick, DISEASE, "flu");
    IdlePut<VariableMap::Float>(sick, MAXWEATHER, 0.5f);
    AIWEATHERSYSTEM()->m_Weather = 0.9f;
    // The weather is bad and a usable place exists, so the refusal comes from the disease.
    EXPECT_FALSE(controller.EnterIndoorPlace(sick, building));

    GameObjectPtr animal = Animal(2);
    IdlePut<VariableMap::Float>(animal, MAXWEATHER, 0.5f);
    // State 3 works on the object the animal has arrived at, which it finds through this id.
    IdlePut<VariableMap::ULong>(animal, INTERACTORID, building->GetId());
    // State 3 asks for the place; a taken place and one without its animation are passed over.
    EXPECT_TRUE(controller.OnStateMessage(animal, ActorMessageKind::Update, nullptr, 3));
    EXPECT_EQ(Target(animal), 5);
    // The monthly count goes up on the place that was taken and on no other; the one without an
    // animation stays at 0.
    EXPECT_EQ(*free->LongAt(INTERACTORCOUNTTHISMONTH), 1);
    EXPECT_EQ(*bare->LongAt(INTERACTORCOUNTTHISMONTH), 0);
    EXPECT_EQ(IdleNav::GetTargetAnim(animal), kIdleTestStandMounted);

    // In fair weather and with no urgent need there is nothing to do inside.
    AIWEATHERSYSTEM()->m_Weather = 0.0f;
    EXPECT_FALSE(controller.EnterIndoorPlace(Animal(3), building));
}
TEST_F(AnimalIdleTest, AHotAnimalLooksAtTheFirstThreeShadesItKnowsNearIt)
{
    const auto shade = [&](std::uint32_t id, float x, float y)
    {
        GameObjectPtr roof = MakeThing(id, x, y, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
        roof->AddBool("interactorfront", true);
        return roof;
    };
    // Near and far are meant relative to the radius of 300 set below: the far shades at (700, 600)
    // lie outside the animal's area and are looked at in vain.
    GameObjectPtr near = shade(40, 300.0f, 100.0f);
    std::vector<std::uint32_t> far;
    for (std::uint32_t id = 41; id <= 43; ++id)
    {
        far.push_back(shade(id, 700.0f, 600.0f)->GetId());
    }
    struct Case
    {
        const char* name;
        float heat;
        std::vector<std::uint32_t> roofs;
        std::vector<float> ratings;
        bool cools;
    };
    // At most three rated entries are examined. In the third row the near shade comes fifth and is
    // never reached. In the fourth, 999 is rated 0 and does not use up a try, so the near shade is
    // the third and is found. In the last the ratings are empty, which leaves the listed shade
    // out.
    const std::vector<Case> cases = {
        {"a near shade", 0.5f, {near->GetId()}, {1.0f}, true},
        {"not while it is not hot", 0.0f, {near->GetId()}, {1.0f}, false},
        {"only the first three rated ones are looked at",
         0.5f,
         {far[0], far[1], 999, far[2], near->GetId()},
         {1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
         false},
        {"an unrated entry is not counted", 0.5f, {far[0], far[1], 999, near->GetId()}, {1.0f, 1.0f, 0.0f, 1.0f}, true},
        {"the ratings list governs when shorter", 0.5f, {near->GetId()}, {}, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(id++);
        *animal->FloatAt(INFLUENCERADIUS) = 300.0f;
        *animal->AnimCodeAt(TARGETANIM) = kIdleTestWaterStand;
        IdlePut<VariableMap::Float>(animal, HEAT, c.heat);
        IdlePut<VariableMap::ULongList>(animal, LISTROOFING, c.roofs);
        IdlePut<VariableMap::FloatList>(animal, LISTROOFINGVALUE, c.ratings);
        IdlePut<VariableMap::ULong>(animal, LISTROOFINGPOS, 0);
        EXPECT_EQ(controller.IdleOrWander(animal), c.cools) << c.name;
        EXPECT_EQ(InteractorOf(animal) == near->GetId(), c.cools) << c.name;
    }
}
} // namespace

TEST_F(AnimalIdleTest, AStandingAnimalRoamsAroundTheFoodItKnowsNearIt)
{
    constexpr NeedCode kFlesh = 21;
    constexpr float kRadius = 300.0f;
    // The animal will stand at (150, 250), about 255 away from the meat: inside a radius of 300
    // and outside one of 150, which is what separates the two rows.
    GameObjectPtr meat = MakeThing(40, 400.0f, 300.0f, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
    meat->AddBool("interactorfront", true);
    meat->AddBool("active", true);
    meat->AddFloat(NeedCodes::MakeKeyName("offer", kFlesh).c_str(), 1.0f);
    const PathPosition food = *meat->PositionAt(POSITION);
    // Widening to double before subtracting keeps a difference from wrapping, whatever the type of
    // the coordinates.
    const auto distance = [](const PathPosition& a, const PathPosition& b)
    { return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y); };
    struct Case
    {
        const char* name;
        float radius;
        bool aroundFood;
    };
    const Case cases[] = {
        {"food in its area is the centre", kRadius, true},
        {"food outside its area is not", 150.0f, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // The roaming target is random, so a single draw could meet the bound by luck; twelve
        // draws from different seeds have to meet it.
        for (std::uint32_t draw = 0; draw < 12; ++draw)
        {
            GameObjectPtr animal = Animal(id++);
            *animal->Vec3At(TRANSLATION) = Vec3f(150.0f, 250.0f, 0.0f);
            *animal->PositionAt(POSITION) = collision->MeshPositionAtFloat(150.0f, 250.0f);
            *animal->FloatAt(INFLUENCERADIUS) = c.radius;
            IdlePut<VariableMap::NeedCodeList>(animal, NEEDLIST, {kFlesh});
            IdlePut<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Need, kFlesh), 1.0f);
            // Satisfied to 0.9, the animal is in no hurry to eat, so the food serves as the centre
            // of its roaming rather than as its goal.
            IdlePut<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Sat, kFlesh), 0.9f);
            // The first id names no object and must be passed over for the meat to be found.
            IdlePut<VariableMap::ULongList>(animal, NeedCodes::GetKey(NeedKey::List, kFlesh), {999, meat->GetId()});
            const PathPosition own = *animal->PositionAt(POSITION);
            // Each draw its own seed whose first coin falls on 0.
            for (std::uint32_t seed = 1000 * (draw + 1);; ++seed)
            {
                MTRAND()->Seed(seed);
                if (MTRAND()->RandomInt(1) == 0)
                {
                    // Seeding again gives back the coin used for the trial, as in SeedForHeads;
                    // the search starts at 1000, 2000 and so on to give each draw another course.
                    MTRAND()->Seed(seed);
                    break;
                }
            }
            ASSERT_TRUE(controller.IdleOrWander(animal)) << c.name;
            const PathPosition target = *animal->PositionAt(TARGETPOS);
            const PathPosition centre = c.aroundFood ? food : own;
            // Rounded to the mesh, and cut short at its edge.
            EXPECT_LE(distance(target, centre), 0.9 * c.radius + 2.0) << c.name << " draw " << draw;
        }
    }
}

TEST_F(AnimalIdleTest, AHungryAnimalBegsFromTheAvatarHoldingFood)
{
    constexpr NeedCode kEat = 36;
    struct Case
    {
        const char* name;
        float satisfaction;
        const char* slot;
        bool begs;
    };
    // The second and third rows each change one thing from the first: how well fed the animal is,
    // and which hand holds the food.
    const Case cases[] = {
        {"hungry, food in the right hand", 0.1f, "rightgrip", true},
        {"fed enough", 0.9f, "rightgrip", false},
        {"food held elsewhere", 0.1f, "leftgrip", false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr avatar = Actor(100 + id, 2);
        avatar->AddBool("avatar", true);
        avatar->AddBool("animalowner", true);
        avatar->AddBool("interactoranydirection", true);
        // Begging looks for the avatar through the user manager, so the flags on the object alone
        // would not make it the avatar.
        USERMANAGER()->SetAvatarId(avatar->GetId());
        *avatar->BoolAt(ACTIVE) = true;
        // The avatar hands out what it holds.
        *avatar->AnimCodeAt(TARGETANIM) = 119;
        *avatar->Vec3At(TRANSLATION) = Vec3f(400.0f, 400.0f, 0.0f);
        *avatar->PositionAt(POSITION) = collision->MeshPositionAtFloat(400.0f, 400.0f);
        avatar->AddFloat(NeedCodes::MakeKeyName("offer", kEat).c_str(), 1.0f);
        GameObjectPtr apple = MakeThing(200 + id, 0.0f, 0.0f, 0.0f, Vec3f(1.0f, 1.0f, 1.0f));
        apple->AddBool("active", true);
        apple->AddULong("interactoranim", 201);
        apple->AddFloat(NeedCodes::MakeKeyName("offer", kEat).c_str(), 0.4f);
        // The slot tells where the apple is held. It is in the avatar's inventory in every row, so
        // being carried is not enough.
        apple->AddStringList("parentslotlist", {c.slot});
        apple->AddULong("parentid", avatar->GetId());
        avatar->AddULongList("inventorylist", {apple->GetId()});

        GameObjectPtr animal = Animal(id);
        *animal->AnimCodeAt(TARGETANIM) = kIdleTestWaterStand;
        IdlePut<VariableMap::NeedCodeList>(animal, NEEDLIST, {kEat});
        IdlePut<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Need, kEat), 1.0f);
        IdlePut<VariableMap::Float>(animal, NeedCodes::GetKey(NeedKey::Sat, kEat), c.satisfaction);
        // Standing in water rules out roaming, so true here means begging and false means that
        // nothing else was found to do.
        EXPECT_EQ(controller.IdleOrWander(animal), c.begs) << c.name;
        EXPECT_EQ(InteractorOf(animal) == avatar->GetId(), c.begs) << c.name;
        if (c.begs)
        {
            EXPECT_EQ(IdleNav::GetTargetAnim(animal), kIdleTestTurn) << c.name;
        }
        // The user manager is shared, so its avatar is cleared before the next row or test. The
        // checks above are EXPECT and do not leave the loop, so this line is reached even when one
        // fails.
        USERMANAGER()->SetAvatarId(0);
        ++id;
    }
}
