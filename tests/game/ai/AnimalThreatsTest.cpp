// The animal's threats, its flight, the pursuit of prey and the hit, on the flat test mesh; and
// the states and actions that call them.
#include "ActorFixture.h"
#include "PutVariable.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/MTRand.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/AppAI.h"
#include "game/ai/CandidateLists.h"
#include "game/ai/NavigationController.h"
#include "game/economy/UserManager.h"
#include "game/services/MessageSystem.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Nav = NavigationController;

constexpr AnimCode kThreatsFight = 117;
constexpr AnimCode kThreatsHurt = 118;
constexpr AnimCode kThreatsRun = 121;

using testvars::Put;
using testvars::PutFloat;
// Gives a reference to the satisfaction of need 10, the reserve a hit takes from, so tests can set
// it as well as read it. It dereferences without a check; FightAt() puts the variable.
float& Rest(const GameObjectPtr& animal)
{
    return *FindValue<VariableMap::Float>(*animal, NeedCodes::GetKey(NeedKey::Sat, 10));
}

// The helpers build on one another: Animal() makes a standing animal, Carnivore() adds the need
// for meat, Wary() the escape distance, and FightAt() places a hunter and its victim. Escape() and
// PlaceNear() then supply what the controller reads to see a threat.
class AnimalThreatsTest : public ActorFixture<AnimalAIController>
{
protected:
    void TearDown() override
    {
        // The avatar and the messages belong to systems shared by the whole program. Without this
        // reset the avatar set by one test and its messages would still be there in the next.
        USERMANAGER()->SetAvatarId(0);
        MESSAGESYSTEM()->Clear();
        ActorFixture<AnimalAIController>::TearDown();
    }
    // A standing, active animal of the kind and strength (none when negative), facing the heading.
    GameObjectPtr Animal(std::uint32_t id, const std::string& kind, float strength, float x, float y,
                         float heading = 0.0f)
    {
        GameObjectPtr animal = MakeActor(id, x, y, heading, "visitor", 10.0f);
        *animal->LongAt(AISTATE) = 2;
        *animal->LongAt(AISTATETARGET) = 2;
        animal->controllerName = "actor";
        Put<VariableMap::Bool>(*animal, "animal", true);
        Put<VariableMap::Bool>(*animal, "active", true);
        Put<VariableMap::String>(*animal, "kind", kind);
        // A negative strength leaves the variable out altogether, which is not the same as a
        // strength of 0: a fight uses 0 for a victim that offers no resistance.
        if (strength >= 0.0f)
        {
            PutFloat(*animal, "strength", strength);
        }
        Put<VariableMap::Bool>(*animal, "gravitymode", true);
        PutFloat(*animal, "influenceradius", 1000.0f);
        *animal->AnimCodeAt(TARGETANIM) = kAnimStand;
        return animal;
    }
    GameObjectPtr Carnivore(std::uint32_t id, const std::string& kind, float strength, float x, float y)
    {
        GameObjectPtr animal = Animal(id, kind, strength, x, y);
        // The need for 21 is what makes an animal a meat eater to the threat test. An equally
        // strong animal without it, like the rhino below, threatens nobody.
        PutFloat(*animal, NeedCodes::MakeKeyName("need", 21), 1.0f);
        return animal;
    }
    // A prey at (400, 400) that sees threats within 5 cells.
    GameObjectPtr Wary(std::uint32_t id, float x = 400.5f, float y = 400.5f)
    {
        GameObjectPtr animal = Animal(id, "zebra", 1.0f, x, y);
        PutFloat(*animal, "escapedistance", 5.0f);
        return animal;
    }
    // Writes the escape list as the controller expects it: ids and ratings matched by index, and
    // the position at the start. The lists may differ in length on purpose, as one test does.
    static void Escape(const GameObjectPtr& animal, const std::vector<std::uint32_t>& ids,
                       const std::vector<float>& ratings)
    {
        Put<VariableMap::ULongList>(*animal, "listescape", ids);
        Put<VariableMap::FloatList>(*animal, "listescapevalue", ratings);
        Put<VariableMap::ULong>(*animal, "listescapepos", 0);
    }
    // The threat's POSITION dx, dy cells from the animal's.
    void PlaceNear(const GameObjectPtr& threat, const GameObjectPtr& animal, std::int32_t dx, std::int32_t dy)
    {
        *threat->PositionAt(POSITION) = At(PositionOf(animal).x + dx, PositionOf(animal).y + dy);
    }
    // The distance in cells, as POSITION holds it and not TRANSLATION. The first coordinate is
    // made a double so that the subtraction is not done in integers.
    static double Distance(const PathPosition& a, const PathPosition& b)
    {
        const double dx = static_cast<double>(a.x) - b.x;
        const double dy = static_cast<double>(a.y) - b.y;
        return std::sqrt(dx * dx + dy * dy);
    }
    // An attacker at (300, y) facing a victim gap further east: both 10 wide, so a hit reaches
    // 40 (the reach 0, the margin 20 and the two widths).
    struct Fight
    {
        GameObjectPtr attacker;
        GameObjectPtr victim;
    };
    // Uses two ids, id and id + 1, so a caller that stages several fights has to advance by 2.
    // Fights at the same y share the attacker's place; a caller either removes the earlier pair or
    // chooses another y.
    Fight FightAt(std::uint32_t id, float attackerStrength, float victimStrength, float gap = 30.0f, float y = 300.0f)
    {
        GameObjectPtr attacker = Carnivore(id, "lion", attackerStrength, 300.0f, y);
        GameObjectPtr victim = Animal(id + 1, "zebra", victimStrength, 300.0f + gap, y);
        for (const GameObjectPtr& object : {attacker, victim})
        {
            Put<VariableMap::Vec3>(*object, "dimension", Vec3f(10.0f, 10.0f, 20.0f));
        }
        collision->AddToEachOthersContext(attacker, victim);
        // The angle from the attacker to the victim, with the target as the first argument. A hit
        // depends on the attacker facing its victim.
        const float heading = HeadingAngle(*victim->Vec3At(TRANSLATION), *attacker->Vec3At(TRANSLATION));
        Nav::SetHeading(attacker, heading);
        // A full reserve, no disease and a name: the tests dereference the first two, and the name
        // becomes the parameter of the "injured" message.
        PutFloat(*victim, NeedCodes::MakeKeyName("sat", 10), 1.0f);
        Put<VariableMap::String>(*victim, "disease", "");
        Put<VariableMap::WString>(*victim, "objectname", L"Zara");
        return {attacker, victim};
    }
    // Counts over the whole shared log, so a test that counts per row has to clear the log before
    // each one.
    static int CountInjured()
    {
        int count = 0;
        for (const auto& message : MESSAGESYSTEM()->GetLog())
        {
            count += message.label == L"injured" ? 1 : 0;
        }
        return count;
    }
};

TEST_F(AnimalThreatsTest, OnlyALivingStrongerMeatEaterOfAnotherKindThreatens)
{
    GameObjectPtr zebra = Wary(1);
    struct Case
    {
        const char* name;
        // Takes the id and builds the hunter when its row is reached, so that each row has its own
        // object and does not depend on those after it.
        std::function<GameObjectPtr(std::uint32_t)> make;
        bool threatens;
    };
    const std::vector<Case> cases = {
        {"a stronger lion", [&](std::uint32_t id) { return Carnivore(id, "lion", 3.0f, 100.0f, 100.0f); }, true},
        {"of equal strength", [&](std::uint32_t id) { return Carnivore(id, "lion", 1.0f, 100.0f, 100.0f); }, false},
        {"a stronger zebra", [&](std::uint32_t id) { return Carnivore(id, "zebra", 3.0f, 100.0f, 100.0f); }, false},
        {"a stronger grazer", [&](std::uint32_t id) { return Animal(id, "rhino", 3.0f, 100.0f, 100.0f); }, false},
        {"a dead lion",
         [&](std::uint32_t id)
         {
             GameObjectPtr lion = Carnivore(id, "lion", 3.0f, 100.0f, 100.0f);
             *lion->LongAt(AISTATETARGET) = 18;
             return lion;
         },
         false},
        {"a lion still in its egg",
         [&](std::uint32_t id)
         {
             GameObjectPtr lion = Carnivore(id, "lion", 3.0f, 100.0f, 100.0f);
             // A LIFECOUNT of 0 within a hatching time of 1 keeps the lion in its egg, although
             // its strength and kind would make it a threat.
             Put<VariableMap::Long>(*lion, "durationhatch", 1);
             Put<VariableMap::Int64>(*lion, "lifecount", 0);
             return lion;
         },
         false},
        {"a lion without strength", [&](std::uint32_t id) { return Carnivore(id, "lion", -1.0f, 100.0f, 100.0f); },
         false},
        {"a lion of strength that is no number",
         [&](std::uint32_t id)
         { return Carnivore(id, "lion", std::numeric_limits<float>::quiet_NaN(), 100.0f, 100.0f); },
         false},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        EXPECT_EQ(controller.IsThreatenedBy(zebra, c.make(id++)), c.threatens) << c.name;
    }
    GameObjectPtr lion = Carnivore(id++, "lion", 3.0f, 100.0f, 100.0f);
    // Made with Animal() and not Wary(), so it has no ESCAPEDISTANCE. The lion is the same sort
    // that threatens the zebra in the first row.
    GameObjectPtr fearless = Animal(id++, "zebra", 1.0f, 200.0f, 200.0f);
    EXPECT_FALSE(controller.IsThreatenedBy(fearless, lion)) << "without ESCAPEDISTANCE";
    EXPECT_FALSE(controller.IsThreatenedBy(zebra, GameObjectPtr()));
}

TEST_F(AnimalThreatsTest, ANegativeEscapeDistanceSeesNothingAndIsReportedOnce)
{
    GameObjectPtr zebra = Wary(1);
    *zebra->FloatAt(ESCAPEDISTANCE) = -5.0f;
    GameObjectPtr lion = Carnivore(2, "lion", 3.0f, 100.0f, 100.0f);
    // Puts the lion on the zebra's own cell. Even at a distance of 0, which any valid escape
    // distance would cover, nothing is seen.
    PlaceNear(lion, zebra, 0, 0);
    Escape(zebra, {lion->GetId()}, {1.0f});
    // Drops the messages of the set-up, so that the count at the end covers just the three calls
    // below. Each of them meets the bad value, but it is reported a single time.
    debug.clear();
    EXPECT_FALSE(controller.IsThreatenedBy(zebra, lion));
    EXPECT_EQ(controller.FindEscapeTarget(zebra), 0u);
    EXPECT_FALSE(controller.Flee(zebra));
    EXPECT_EQ(CountDebug(L"ESCAPEDISTANCE"), 1);
}

TEST_F(AnimalThreatsTest, TheEscapeTargetIsTheFirstRatedLiveThreatWithinTheDistance)
{
    GameObjectPtr zebra = Wary(1);
    // TRANSLATION and POSITION are set apart here. The bodies stand 30 apart in a row far from the
    // zebra, while POSITION, which decides the distance, is dx, dy from it. The ids must start at
    // 20, because id - 20 is unsigned.
    const auto lionAt = [&](std::uint32_t id, std::int32_t dx, std::int32_t dy)
    {
        GameObjectPtr lion = Carnivore(id, "lion", 3.0f, 100.0f + 30.0f * static_cast<float>(id - 20), 700.0f);
        PlaceNear(lion, zebra, dx, dy);
        return lion;
    };
    lionAt(20, 3, 4); // exactly at the distance, but unrated
    lionAt(21, 3, 5); // beyond it
    GameObjectPtr gone = lionAt(22, 1, 0);
    lionAt(23, -4, 3); // exactly at it
    // The id is copied before the object goes, because the escape list must keep naming a lion
    // that no longer exists.
    const std::uint32_t goneId = gone->GetId();
    collision->RemoveGameObject(goneId);
    GAMEOBJECTMANAGER()->RemoveObject(goneId);
    gone = GameObjectPtr();
    // Each entry before the last fails for one reason: 20 has the rating 0, 21 is sqrt(34), about
    // 5.8 cells away and beyond 5, the third has been removed, and 99 never existed. Lion 23 is at
    // sqrt(16 + 9) = 5, and the limit itself still counts.
    Escape(zebra, {20, 21, goneId, 99, 23}, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f});
    EXPECT_EQ(controller.FindEscapeTarget(zebra), 23u);

    *zebra->BoolAt(INDOOR) = true;
    EXPECT_EQ(controller.FindEscapeTarget(zebra), 0u) << "indoors";
    *zebra->BoolAt(INDOOR) = false;
    *zebra->BoolAt(ACTIVE) = false;
    EXPECT_EQ(controller.FindEscapeTarget(zebra), 0u) << "not taking part";
    *zebra->BoolAt(ACTIVE) = true;
    // Lion 23 would be found, but the single rating belongs to 21, which is too far away. An id
    // without a rating is not looked at.
    Escape(zebra, {21, 23}, {1.0f});
    EXPECT_EQ(controller.FindEscapeTarget(zebra), 0u) << "the lists are read as far as both go";
}

TEST_F(AnimalThreatsTest, AFleeingAnimalRunsItsEscapeDistancePlusTwiceItsBrakingDistance)
{
    struct Case
    {
        const char* name;
        bool hasBraking;
        double flight;
    };
    // An escape distance of 50 flees 100, with a braking distance of 30 it flees 110.
    const Case cases[] = {{"twice the escape distance", false, 100.0}, {"plus twice the braking", true, 110.0}};
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr zebra = Wary(id++);
        *zebra->FloatAt(ESCAPEDISTANCE) = 50.0f;
        if (c.hasBraking)
        {
            PutFloat(*zebra, "distancerun2stand", 30.0f);
        }
        GameObjectPtr lion = Carnivore(id++, "lion", 3.0f, 100.0f, 100.0f);
        // 20 cells lie well within the escape distance of 50, and the lion is still clear of the
        // zebra.
        PlaceNear(lion, zebra, 20, 0);
        Escape(zebra, {lion->GetId()}, {1.0f});
        ASSERT_TRUE(controller.Flee(zebra)) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(zebra), kAnimStand) << c.name;
        // The flight is measured from the threat and not from where the zebra started. The
        // tolerance is there because the target is a whole cell.
        EXPECT_NEAR(Distance(*zebra->PositionAt(TARGETPOS), *lion->PositionAt(POSITION)), c.flight, 0.5) << c.name;
        // The next zebra starts at the same place and would otherwise find this one in its way.
        collision->RemoveGameObject(zebra->GetId());
    }
}

TEST_F(AnimalThreatsTest, NoFlightForTheOwnedTheHurtTheRunningOrTheIndoors)
{
    struct Case
    {
        const char* name;
        std::function<void(const GameObjectPtr&)> prepare;
    };
    const std::vector<Case> cases = {
        {"owned by the player's avatar",
         [&](const GameObjectPtr& zebra)
         {
             GameObjectPtr avatar = MakeActor(90, 700.0f, 700.0f);
             Put<VariableMap::Bool>(*avatar, "animalowner", true);
             USERMANAGER()->SetAvatarId(avatar->GetId());
             // The assertion ends this lambda and not the test, since it returns from the function
             // it stands in; the lambda has to return void for that.
             ASSERT_TRUE(USERMANAGER()->AddActor(avatar->GetId(), zebra->GetId(), false));
         }},
        {"hurt", [](const GameObjectPtr& zebra) { *zebra->AnimCodeAt(TARGETANIM) = kThreatsHurt; }},
        {"hurt in water", [](const GameObjectPtr& zebra) { *zebra->AnimCodeAt(TARGETANIM) = 137; }},
        {"already running", [](const GameObjectPtr& zebra) { *zebra->AnimCodeAt(TARGETANIM) = kThreatsRun; }},
        {"without gravity", [](const GameObjectPtr& zebra) { *zebra->BoolAt(GRAVITYMODE) = false; }},
        {"indoors", [](const GameObjectPtr& zebra) { *zebra->BoolAt(INDOOR) = true; }},
    };
    GameObjectPtr lion = Carnivore(5, "lion", 3.0f, 100.0f, 100.0f);
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr zebra = Wary(id++);
        // One lion serves all rows and is moved beside the new zebra each time. The preparation
        // comes after it, so that a row can undo one condition of an otherwise certain flight.
        PlaceNear(lion, zebra, 2, 0);
        Escape(zebra, {lion->GetId()}, {1.0f});
        c.prepare(zebra);
        // Read after the preparation, because some rows set the target animation themselves. A
        // refused flight must leave it as it was.
        const AnimCode before = Nav::GetTargetAnim(zebra);
        EXPECT_FALSE(controller.Flee(zebra)) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(zebra), before) << c.name;
        collision->RemoveGameObject(zebra->GetId());
    }
}

TEST_F(AnimalThreatsTest, ASeverelySickAnimalStaysWhereAMildlySickOneFlees)
{
    // The order matters: the schema and the disease files have to be written before the store
    // starts, and the disease table is loaded from the store. The cure "severedisease" is what
    // keeps an animal from running.
    WriteData("datatypes.ini", "diseasecure = string\n");
    WriteData("disease/plague.ini", "diseasecure = severedisease\n");
    WriteData("disease/flu.ini", "diseasecure = rest\n");
    StartStore();
    APPAI()->LoadDiseaseTable();
    GameObjectPtr lion = Carnivore(5, "lion", 3.0f, 100.0f, 100.0f);
    struct Case
    {
        const char* disease;
        bool flees;
    };
    std::uint32_t id = 10;
    for (const Case& c : {Case{"plague", false}, Case{"flu", true}})
    {
        GameObjectPtr zebra = Wary(id++);
        *zebra->FloatAt(ESCAPEDISTANCE) = 50.0f;
        Put<VariableMap::String>(*zebra, "disease", c.disease);
        PlaceNear(lion, zebra, 20, 0);
        Escape(zebra, {lion->GetId()}, {1.0f});
        EXPECT_EQ(controller.Flee(zebra), c.flees) << c.disease;
        collision->RemoveGameObject(zebra->GetId());
    }
}

TEST_F(AnimalThreatsTest, WithoutAPathAwayTheAnimalStepsAsideAndTheGlobalStateRunsOnTheSpot)
{
    // With no budget the path search cannot find a way, which leads to the step aside. The scope
    // object needs a name so that it lives to the end of the test.
    ListBudgetScope noSearch(*collision, 0);
    GameObjectPtr zebra = Wary(10);
    GameObjectPtr lion = Carnivore(5, "lion", 3.0f, 100.0f, 100.0f);
    PlaceNear(lion, zebra, 2, 0);
    Escape(zebra, {lion->GetId()}, {1.0f});
    const PathPosition before = PositionOf(zebra);
    // The step aside draws on the shared random generator; the seed makes it the same in each run.
    MTRAND()->Seed(128);
    // The last argument is the state that handles the message: 0 is the global state, which flees
    // whatever the animal is doing, while 2 and 5 in the next tests are the decision and the walk.
    EXPECT_TRUE(controller.OnStateMessage(zebra, ActorMessageKind::Update, nullptr, 0));
    EXPECT_EQ(Nav::GetTargetAnim(zebra), kThreatsRun);
    // POSITION has already changed after a single update. The tolerance of 1.5 allows for the
    // rounding of the step to whole cells.
    EXPECT_NEAR(Distance(PositionOf(zebra), before), 10.0, 1.5) << "one step of 10 aside";
    EXPECT_EQ(Target(zebra), 16) << "no path: it runs on the spot";
}

TEST_F(AnimalThreatsTest, ADecisionFleesAlongAPathAway)
{
    GameObjectPtr lion = Carnivore(5, "lion", 3.0f, 100.0f, 100.0f);
    GameObjectPtr zebra = Wary(10);
    *zebra->FloatAt(ESCAPEDISTANCE) = 50.0f;
    PlaceNear(lion, zebra, 20, 0);
    Escape(zebra, {lion->GetId()}, {1.0f});
    // The same kind of threat as before, but sent to the decision state and with a free path
    // search. The animal gets a path and goes to the walking state, 5, instead of running on the
    // spot in 16.
    EXPECT_TRUE(controller.OnStateMessage(zebra, ActorMessageKind::Update, nullptr, 2));
    EXPECT_EQ(Target(zebra), 5) << "a path away is walked";
}

TEST_F(AnimalThreatsTest, AWalkWithAThreatInSightLeavesTheAnimalToTheGlobalState)
{
    // Walking a path to a satisfier whose place has since been built over: without a threat the
    // walk gives up (Decide); with one it is left alone for the global state to flee.
    GameObjectPtr lion = Carnivore(5, "lion", 3.0f, 100.0f, 100.0f);
    for (const bool threatened : {false, true})
    {
        // The two rounds take place 400 apart, so the obstacle and the animals of the first are
        // not in the way of the second.
        const float y = threatened ? 600.5f : 200.5f;
        GameObjectPtr walker = Wary(threatened ? 11 : 10, 200.5f, y);
        GameObjectPtr satisfier = MakeThing(threatened ? 21 : 20, 600.0f, y, 0.0f, Vec3f(5.0f, 5.0f, 5.0f));
        ASSERT_TRUE(Nav::GoTo(walker, At(PositionOf(walker).x + 300, PositionOf(walker).y), -1.0f, kAnimStand,
                              satisfier, -1, false));
        // Has to come after GoTo, which needs a free goal to succeed. The obstacle then covers the
        // goal at x = 500, so the path already given leads to a place that is taken.
        MakeObstacle(threatened ? 31 : 30, 500.5f, y, 20.0f, 20.0f);
        *walker->LongAt(AISTATE) = 5;
        *walker->LongAt(AISTATETARGET) = 5;
        if (threatened)
        {
            PlaceNear(lion, walker, 2, 0);
            Escape(walker, {lion->GetId()}, {1.0f});
        }
        EXPECT_TRUE(controller.OnStateMessage(walker, ActorMessageKind::Update, nullptr, 5));
        // 2 means that the walk gave up and the animal decides anew. With a threat it stays in 5,
        // even though its goal is just as blocked.
        EXPECT_EQ(Target(walker), threatened ? 5 : 2) << threatened;
    }
}

TEST_F(AnimalThreatsTest, AHitTakesTheDamageFromTheReserveAndCutsInjuresOrSparesTheVictim)
{
    struct Case
    {
        const char* name;
        float attacker;
        float victim;
        float reserve;
        bool decorative;
        float offer;
        float reserveAfter;
        const char* disease;
        int injured;
    };
    // The damage is the attacker's strength less half the victim's: 1 - 0.5 = 0.5, and 0.2 - 1 is
    // below 0 and takes nothing. An offer of 100 adds 0.1, so 0.5 - 0.3 + 0.1 = 0.3 leaves 0.7 of
    // the reserve. The reserve stops at 0: damage 0.5 from 0.3 does not leave -0.2, it injures.
    const Case cases[] = {
        {"damage 0.5 of 1 cuts", 1.0f, 1.0f, 1.0f, false, 0.0f, 0.5f, "cut", 0},
        {"damage 0.5 of 0.3 injures", 1.0f, 1.0f, 0.3f, false, 0.0f, 0.0f, "injury", 1},
        {"a decorative victim loses its reserve only", 1.0f, 1.0f, 0.3f, true, 0.0f, 0.0f, "", 0},
        {"a weak attacker does nothing to a strong victim, not even a cut", 0.2f, 2.0f, 1.0f, false, 0.0f, 1.0f, "", 0},
        {"the attacker's own meat adds a thousandth", 0.5f, 0.6f, 1.0f, false, 100.0f, 0.7f, "cut", 0},
        {"a reserve that is no number counts as full", 1.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), false, 0.0f,
         0.5f, "cut", 0},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        // CountInjured() looks at the whole log, so a message from an earlier row would be counted
        // again.
        MESSAGESYSTEM()->Clear();
        Fight fight = FightAt(id, c.attacker, c.victim);
        id += 2;
        // Replaces the full reserve that FightAt() has set, so it has to follow it.
        Rest(fight.victim) = c.reserve;
        Put<VariableMap::Bool>(*fight.victim, "environmentanimal", c.decorative);
        if (c.offer > 0.0f)
        {
            PutFloat(*fight.attacker, NeedCodes::MakeKeyName("offer", 21), c.offer);
        }
        // A hit that does no damage is still a hit: the weak attacker's row also expects true, a
        // flinching victim and both animals in state 16.
        ASSERT_TRUE(controller.Injure(fight.attacker, fight.victim)) << c.name;
        EXPECT_NEAR(Rest(fight.victim), c.reserveAfter, 1e-5f) << c.name;
        EXPECT_EQ(*fight.victim->StringAt(DISEASE), c.disease) << c.name;
        EXPECT_EQ(CountInjured(), c.injured) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(fight.victim), kThreatsHurt) << c.name;
        EXPECT_EQ(Target(fight.victim), 16) << c.name;
        EXPECT_EQ(Target(fight.attacker), 16) << c.name;
        // Both bodies leave the collision system because the next fight stands in the same place,
        // and what is between hunter and prey decides whether a hit lands.
        collision->RemoveGameObject(fight.attacker->GetId());
        collision->RemoveGameObject(fight.victim->GetId());
    }
}

TEST_F(AnimalThreatsTest, TheHitStrengthFactorScalesTheDamage)
{
    // The types must be known before the store reads the controller's settings. The factor reaches
    // the hit through ReadActorSettings, so it has to be read before Injure is called.
    WriteData("datatypes.ini", "interval = long\nusescale = float\nhitstrengthfactor = float\n");
    WriteData("controller/actor.ini", "hitstrengthfactor = 2\n");
    StartStore();
    controller.ReadBaseSettings();
    ASSERT_TRUE(controller.ReadActorSettings());
    Fight fight = FightAt(10, 0.5f, 0.6f);
    ASSERT_TRUE(controller.Injure(fight.attacker, fight.victim));
    EXPECT_FLOAT_EQ(Rest(fight.victim), 0.6f) << "(0.5 - 0.3) x 2 taken";
}

TEST_F(AnimalThreatsTest, AVictimWithoutReserveIsToldInjuredOnceAndAHurtOneIsNotStoppedAgain)
{
    Fight fight = FightAt(10, 1.0f, 1.0f);
    Rest(fight.victim) = 0.3f;
    ASSERT_TRUE(controller.Injure(fight.attacker, fight.victim));
    ASSERT_EQ(CountInjured(), 1);
    EXPECT_EQ(MESSAGESYSTEM()->GetLog().front().objectId, fight.victim->GetId());
    EXPECT_FALSE(MESSAGESYSTEM()->GetLog().front().cameraJump);
    // The parameter is the victim's OBJECTNAME from FightAt(), not its kind.
    EXPECT_EQ(MESSAGESYSTEM()->GetLog().front().parameters, std::vector<std::wstring>{L"Zara"});

    // The victim flinched; a second hit finds it hurt and without reserve.
    *fight.victim->AnimCodeAt(ANIMATION) = kThreatsHurt;
    *fight.victim->AnimCodeAt(TARGETANIM) = kAnimStand;
    *fight.victim->LongAt(AISTATETARGET) = 2;
    // Still true, although the reserve is 0 and the victim is hurt: the second hit lands, but it
    // tells nobody and interrupts nothing.
    ASSERT_TRUE(controller.Injure(fight.attacker, fight.victim));
    EXPECT_EQ(CountInjured(), 1);
    EXPECT_EQ(Rest(fight.victim), 0.0f);
    EXPECT_EQ(Nav::GetTargetAnim(fight.victim), kAnimStand) << "a hurt victim is not stopped again";
    EXPECT_EQ(Target(fight.victim), 2);
}

TEST_F(AnimalThreatsTest, AHitMissesWhatItDoesNotReachOrWhatIsNotTheVictim)
{
    // 60 apart: the victim's edge lies beyond the reach of 40.
    Fight far = FightAt(10, 1.0f, 0.0f, 80.0f);
    EXPECT_FALSE(controller.Injure(far.attacker, far.victim));
    EXPECT_EQ(Rest(far.victim), 1.0f);
    EXPECT_EQ(Target(far.attacker), 2);

    // Something else stands between the two.
    Fight blocked = FightAt(20, 1.0f, 0.0f, 60.0f);
    MakeObstacle(30, 325.0f, 300.0f, 3.0f, 30.0f);
    EXPECT_FALSE(controller.Injure(blocked.attacker, blocked.victim));
    EXPECT_EQ(Rest(blocked.victim), 1.0f);

    // An interact distance scaled by MORPHSCALE reaches 50 further.
    Fight scaled = FightAt(40, 1.0f, 0.0f, 80.0f, 500.0f);
    // 10 x 5 = 50 on top of the usual 40 gives a reach of 90, which covers the gap of 80 that was
    // too far above. The fight at y = 500 is clear of the earlier ones at 300.
    PutFloat(*scaled.attacker, "interactdistance", 10.0f);
    PutFloat(*scaled.attacker, "morphscale", 5.0f);
    EXPECT_TRUE(controller.Injure(scaled.attacker, scaled.victim));
    EXPECT_LT(Rest(scaled.victim), 1.0f);
}

TEST_F(AnimalThreatsTest, APursuitHitsPreyInReachRunsAfterItOtherwiseAndLeavesTheDeadAlone)
{
    Fight near = FightAt(10, 1.0f, 0.0f);
    // Goes in as the animation the hunter wants and comes back as the one to play now. It stays at
    // fight when the hit lands and becomes run when the prey has to be caught first.
    std::int32_t animation = kThreatsFight;
    EXPECT_TRUE(controller.PursuePrey(near.attacker, near.victim, animation));
    EXPECT_EQ(animation, kThreatsFight) << "a hit: the fight goes on";
    EXPECT_LT(Rest(near.victim), 1.0f);

    Fight far = FightAt(20, 1.0f, 0.0f, 300.0f, 500.0f);
    Put<VariableMap::Bool>(*far.victim, "interactorfront", true);
    EXPECT_TRUE(controller.PursuePrey(far.attacker, far.victim, animation));
    EXPECT_EQ(animation, kThreatsRun);
    EXPECT_EQ(Target(far.attacker), AnimalAIController::kStateWalkToPartner);
    // The fight is kept as the target animation while the hunter runs, so that it follows when the
    // hunter arrives.
    EXPECT_EQ(Nav::GetTargetAnim(far.attacker), kThreatsFight);
    EXPECT_EQ(Rest(far.victim), 1.0f);

    struct Case
    {
        const char* name;
        std::function<void(GameObject&)> prepare;
    };
    const std::vector<Case> cases = {
        {"dying", [](GameObject& v) { *v.LongAt(AISTATETARGET) = 18; }},
        {"lying dead", [](GameObject& v) { *v.AnimCodeAt(TARGETANIM) = 200; }},
        {"lying dead in water", [](GameObject& v) { *v.AnimCodeAt(TARGETANIM) = 226; }},
        {"no animal nor visitor", [](GameObject& v) { *v.BoolAt(ANIMAL) = false; }},
    };
    std::uint32_t id = 30;
    for (const Case& c : cases)
    {
        Fight fight = FightAt(id, 1.0f, 0.0f);
        id += 2;
        c.prepare(*fight.victim);
        std::int32_t unchanged = kThreatsFight;
        // False tells the caller that this prey is no longer worth pursuing. The prey stands
        // within reach, so a missing check would show as a loss of reserve.
        EXPECT_FALSE(controller.PursuePrey(fight.attacker, fight.victim, unchanged)) << c.name;
        EXPECT_EQ(Rest(fight.victim), 1.0f) << c.name;
        EXPECT_EQ(Target(fight.attacker), 2) << c.name;
    }
}

TEST_F(AnimalThreatsTest, AHunterCloseToItsPreyStopsAndFacesItToFight)
{
    struct Case
    {
        const char* name;
        float gap;
        bool faces;
    };
    const Case cases[] = {{"out of reach, but close", 36.0f, true}, {"far off", 300.0f, false}};
    std::uint32_t id = 10;
    float y = 300.0f;
    for (const Case& c : cases)
    {
        Fight fight = FightAt(id, 1.0f, 0.0f, c.gap, y);
        id += 2;
        // Moves the next pair 200 further on, since the bodies of this one stay in the world.
        y += 200.0f;
        // Bodies without width: the hunter's place at the prey lies within the facing distance.
        for (const GameObjectPtr& object : {fight.attacker, fight.victim})
        {
            *object->Vec3At(DIMENSION) = Vec3f(0.0f, 10.0f, 20.0f);
        }
        // The prey faces its hunter, whose place is at the prey's front.
        Put<VariableMap::Bool>(*fight.victim, "interactorfront", true);
        // About pi, half a turn: the prey looks back along the x axis at its hunter.
        Nav::SetHeading(fight.victim, 3.14159265f);
        // Turned away: no hit lands, and the turn shows.
        Nav::SetHeading(fight.attacker, 3.0f);
        std::int32_t animation = kThreatsFight;
        ASSERT_TRUE(controller.PursuePrey(fight.attacker, fight.victim, animation)) << c.name;
        EXPECT_EQ(animation, kThreatsRun) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(fight.attacker), kThreatsFight) << c.name;
        // A path length of 0 means that the hunter stands. In both rows it gets run and keeps
        // fight as its target, so the path and the direction are what tells stopping from chasing.
        EXPECT_EQ(Nav::GetPathLength(fight.attacker) == 0.0f, c.faces) << c.name;
        if (c.faces)
        {
            const float towards =
                HeadingAngle(*fight.victim->Vec3At(TRANSLATION), *fight.attacker->Vec3At(TRANSLATION));
            EXPECT_NEAR(*fight.attacker->FloatAt(TARGETDIR), towards, 1e-4f) << c.name;
        }
    }
}

TEST_F(AnimalThreatsTest, InWaterTheVictimFlinchesAndTheHunterFightsWithTheWaterForms)
{
    TERRAIN()->m_WaterEnabled = true;
    TERRAIN()->m_WaterLevel = 50.0f;
    // Both animals need a swim depth, because the water forms are chosen for the one that acts:
    // the victim's flinch and the hunter's fight are looked at separately below.
    const auto swimming = [](const Fight& fight)
    {
        for (const GameObjectPtr& object : {fight.attacker, fight.victim})
        {
            PutFloat(*object, "swimdepth", 10.0f);
        }
    };
    Fight near = FightAt(10, 1.0f, 0.0f);
    swimming(near);
    ASSERT_TRUE(controller.Injure(near.attacker, near.victim));
    // The water form of hurt, in place of 118 on land. Such a pair has to be treated alike
    // wherever hurt is tested, as the refused flights above do.
    EXPECT_EQ(Nav::GetTargetAnim(near.victim), 137) << "whurt";

    Fight far = FightAt(20, 1.0f, 0.0f, 300.0f, 500.0f);
    swimming(far);
    Put<VariableMap::Bool>(*far.victim, "interactorfront", true);
    std::int32_t animation = kThreatsFight;
    ASSERT_TRUE(controller.PursuePrey(far.attacker, far.victim, animation));
    EXPECT_EQ(animation, kThreatsRun);
    // The fight the hunter will start on arrival has its water form, 228 in place of 117, while
    // the animation handed back is still the plain run.
    EXPECT_EQ(Nav::GetTargetAnim(far.attacker), 228) << "wfight";
}

TEST_F(AnimalThreatsTest, AFightAtPreyHitsWhenItStartsAndAgainWhenItsTimeIsUp)
{
    Fight fight = FightAt(10, 1.0f, 1.0f);
    std::int32_t animation = kThreatsFight;
    controller.OnStartAction(fight.attacker, fight.victim, animation);
    // Strength 1 against 1 does 1 - 0.5 = 0.5 damage, so two hits empty the reserve. That lets the
    // test see one hit at the start and exactly one more later.
    EXPECT_FLOAT_EQ(Rest(fight.victim), 0.5f) << "the start hits";
    EXPECT_EQ(Target(fight.attacker), 16);

    *fight.attacker->FloatAt(MOVETIME) = 2.0f;
    *fight.victim->AnimCodeAt(ANIMATION) = kAnimStand;
    // False does not end the fight here: the hunter stays in state 16. Whether it goes on has to
    // be read from the state, since the call after the prey's death returns false too.
    EXPECT_FALSE(controller.UpdateInteraction(fight.attacker, fight.victim, kThreatsFight));
    EXPECT_FLOAT_EQ(Rest(fight.victim), 0.0f) << "after 1.5 s another hit";
    EXPECT_EQ(Target(fight.attacker), 16);

    // A fight whose prey is dead ends: the hunter decides anew.
    *fight.victim->LongAt(AISTATETARGET) = 18;
    // The same call with a dying prey sends the hunter back to deciding, state 2, instead of
    // hitting again.
    EXPECT_FALSE(controller.UpdateInteraction(fight.attacker, fight.victim, kThreatsFight));
    EXPECT_EQ(Target(fight.attacker), 2);
}
} // namespace
