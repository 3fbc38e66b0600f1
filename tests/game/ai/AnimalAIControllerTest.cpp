// The animal controller: what a satisfier offers an animal (heights, hunting, partners, hand
// feeding, doors, water), its states (who pre-empts whom, births waiting for the outdoors, the
// first stand of a decision, network clients), the partner reactions at the start of an action,
// and how consuming wears satisfiers down.
#include "ActorFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/GroundGrid.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/CDateImpl.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/NavigationController.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/UserManager.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Nav = NavigationController;

// Need codes are joined into field names by NeedName and passed to the controller unchanged, so a
// different number here would make a test write and ask about another need.
constexpr NeedCode kPlayNeed = 8;
constexpr NeedCode kRestNeed = 10;
constexpr NeedCode kWaterNeed = 16;
constexpr NeedCode kFleshNeed = 21;
constexpr NeedCode kCopulateNeed = 34;
constexpr NeedCode kMilkNeed = 54;
// The controller's answers are compared with these codes, and some are also written into objects
// beforehand: kWaiting into partners and kFeeding into a keeper or the avatar, because the
// controller reacts to what the other one is doing.
constexpr AnimCode kDrinking = 204;
constexpr AnimCode kDrinkingHigh = 247;
constexpr AnimCode kFighting = 117;
constexpr AnimCode kEatingFlesh = 178;
constexpr AnimCode kMating = 218;
constexpr AnimCode kMatingFemale = 219;
constexpr AnimCode kPlaying = 210;
constexpr AnimCode kImpressing = 211;
constexpr AnimCode kWaiting = 113;
constexpr AnimCode kFeeding = 119;

// Builds a per-need field name such as the "sat", "offer" or "use" field of one need. Going
// through NeedCodes keeps the spelling of these names in one place.
std::string NeedName(const char* prefix, NeedCode need)
{
    return NeedCodes::MakeKeyName(prefix, need);
}

// Adds two builders to the actor fixture, which already holds the controller and an application in
// local play. Both give a neutral object that a test then narrows with extra fields, so what it
// adds afterwards is what its expectations depend on.
class AnimalAIControllerTest : public ActorFixture<AnimalAIController>
{
protected:
    // A standing animal of the kind with the needs at these satisfactions (NEEDLIST in order).
    GameObjectPtr Animal(std::uint32_t id, std::int32_t state, const std::string& kind,
                         const std::vector<std::pair<NeedCode, float>>& needs)
    {
        // Actor writes the state both as the current one and as the target, so a later difference
        // in Target() shows that the controller asked for a change.
        GameObjectPtr animal = Actor(id, state);
        animal->AddBool("animal", true);
        animal->AddString("kind", kind);
        // The codes are collected in the order given while the fields are added. Each "need" field
        // gets the same 1, so the needs of an animal differ in their satisfaction alone.
        std::vector<NeedCode> list;
        for (const auto& [need, satisfaction] : needs)
        {
            list.push_back(need);
            animal->AddFloat(NeedName("need", need).c_str(), 1.0f);
            animal->AddFloat(NeedName("sat", need).c_str(), satisfaction);
        }
        animal->AddNeedCodeList("needlist", list);
        // Wide enough for all places used here: actors stand between (60, 100) and (720, 550) and
        // satisfiers at (300, 300), at most about 489 apart.
        animal->AddFloat("influenceradius", 1000.0f);
        *animal->AnimCodeAt(TARGETANIM) = kAnimStand;
        *animal->BoolAt(GRAVITYMODE) = true;
        return animal;
    }
    // An active object offering the need.
    GameObjectPtr Satisfier(std::uint32_t id, NeedCode need, float offer)
    {
        // Every satisfier stands at the same spot, so tests that make several tell them apart by
        // id and not by place.
        GameObjectPtr object = MakeThing(id, 300.0f, 300.0f, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
        object->AddBool("interactorfront", true);
        object->AddBool("active", true);
        // Just this one need is offered; a test that wants the object to serve another need has to
        // add that offer itself.
        object->AddFloat(NeedName("offer", need).c_str(), offer);
        return object;
    }
};

// Each row takes a fresh, neutral pair, lets prepare change it and checks both results of
// CanSatisfyNeed: the returned animation and the amount written through the last argument.
TEST_F(AnimalAIControllerTest, SatisfiersServeWithinReachOfTheRightKindAndSex)
{
    // The two expected results mean different things. Animation 0 is a refusal: this pair does not
    // fit the need. An animation with amount 0 means that the satisfier fits but has nothing to
    // give at present, as with a full place.
    struct Case
    {
        const char* name;
        NeedCode need;
        std::function<void(GameObject& animal, GameObject& satisfier)> prepare;
        AnimCode animation;
        float amount;
    };
    const std::vector<Case> cases = {
        {"water on the ground", kWaterNeed, [](GameObject&, GameObject&) {}, kDrinking, 1.0f},
        {"at half the reach: the low form", kWaterNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddFloat("maxeatheight", 10.0f);
             // Half of the reach of 10 is 5, and a height of exactly 5 still gets the low form;
             // the next row, at 6, gets the high one.
             s.AddFloat("minfeedheight", 5.0f);
         },
         kDrinking, 1.0f},
        {"above half the reach: the high form", kWaterNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddFloat("maxeatheight", 10.0f);
             s.AddFloat("minfeedheight", 6.0f);
         },
         kDrinkingHigh, 1.0f},
        {"at the full reach", kWaterNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddFloat("maxeatheight", 10.0f);
             // The upper limit is inclusive as well: 10 against a reach of 10 is served, while
             // 10.5 in the next row is refused.
             s.AddFloat("minfeedheight", 10.0f);
         },
         kDrinkingHigh, 1.0f},
        {"above the full reach: refused", kWaterNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddFloat("maxeatheight", 10.0f);
             s.AddFloat("minfeedheight", 10.5f);
         },
         0, 0.0f},
        {"a carcass is eaten on the ground", kWaterNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddFloat("maxeatheight", 10.0f);
             s.AddFloat("minfeedheight", 8.0f);
             s.AddBool("animal", true);
             // At height 8 with a reach of 10 a trough would get the high form, since 8 is above
             // 5. State 18, the one these tests use for a dead animal, brings back the low form.
             s.AddLong("aistate", 18);
         },
         kDrinking, 1.0f},
        {"a cadaver's flesh is eaten", kFleshNeed, [](GameObject&, GameObject&) {}, kEatingFlesh, 1.0f},
        {"weaker prey of another kind is hunted", kFleshNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddFloat("strength", 5.0f);
             s.AddBool("animal", true);
             s.AddString("kind", "zebra");
             // Living prey is answered with the fighting animation, whereas the plain flesh of the
             // row before is answered with the eating one.
             s.AddFloat("strength", 2.0f);
         },
         kFighting, 1.0f},
        {"stronger prey is not", kFleshNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddFloat("strength", 5.0f);
             s.AddBool("animal", true);
             s.AddString("kind", "zebra");
             s.AddFloat("strength", 6.0f);
         },
         0, 0.0f},
        {"nor prey as strong", kFleshNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddFloat("strength", 5.0f);
             s.AddBool("animal", true);
             s.AddString("kind", "zebra");
             // Equal strengths, 5 against 5, are refused, so the hunter has to be strictly
             // stronger.
             s.AddFloat("strength", 5.0f);
         },
         0, 0.0f},
        {"nor the own kind", kFleshNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddFloat("strength", 5.0f);
             s.AddBool("animal", true);
             s.AddString("kind", "lion");
             // The strength of 1 is well below the hunter's 5, so strength cannot be the reason
             // for this refusal; the shared kind is.
             s.AddFloat("strength", 1.0f);
         },
         0, 0.0f},
        {"a female of the kind mates", kCopulateNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddShort("sex", 1);
             s.AddBool("animal", true);
             s.AddString("kind", "lion");
             s.AddShort("sex", 2);
         },
         kMating, 1.0f},
        {"two males never", kCopulateNeed,
         [](GameObject& a, GameObject& s)
         {
             // This row sets the "male" flags where its neighbours set "sex", so a pair described
             // by the flags alone must be refused too.
             a.AddBool("male", true);
             s.AddBool("animal", true);
             s.AddString("kind", "lion");
             s.AddBool("male", true);
         },
         0, 0.0f},
        {"nor partners of one sex", kCopulateNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddShort("sex", 2);
             s.AddBool("animal", true);
             s.AddString("kind", "lion");
             s.AddShort("sex", 2);
         },
         0, 0.0f},
        {"nor another kind", kCopulateNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddShort("sex", 1);
             s.AddBool("animal", true);
             s.AddString("kind", "zebra");
             s.AddShort("sex", 2);
         },
         0, 0.0f},
        {"a partner not in the mood offers nothing", kCopulateNeed,
         [](GameObject& a, GameObject& s)
         {
             a.AddShort("sex", 1);
             s.AddBool("animal", true);
             s.AddString("kind", "lion");
             s.AddShort("sex", 2);
             // The partner's own satisfaction is what counts here. At 1 it leaves an amount of 0,
             // yet the mating animation is still returned, because the pair as such fits. In the
             // earlier mating row the partner has no such field and offers its full 1.
             s.AddFloat(NeedName("sat", kCopulateNeed).c_str(), 1.0f);
         },
         kMating, 0.0f},
        {"a dead playmate is none", kPlayNeed,
         [](GameObject&, GameObject& s)
         {
             s.AddBool("animal", true);
             s.AddString("kind", "lion");
             s.AddLong("aistate", 18);
         },
         0, 0.0f},
        {"a male gives no milk", kMilkNeed, [](GameObject&, GameObject& s) { s.AddBool("male", true); }, 0, 0.0f},
        {"half decayed", kWaterNeed, [](GameObject&, GameObject& s) { s.AddFloat("decay", 0.5f); }, kDrinking, 0.5f},
        {"a full place", kWaterNeed,
         [](GameObject&, GameObject& s)
         {
             s.AddLong("maxinteractorcount", 2);
             // The count has reached the maximum, 2 of 2, so the amount drops to 0 although the
             // satisfier still names its animation.
             s.AddLong("interactorcount", 2);
         },
         kDrinking, 0.0f},
        {"an offer that is not a number", kWaterNeed,
         [](GameObject&, GameObject& s)
         { *s.FloatAt(NeedCodes::GetKey(NeedKey::Offer, kWaterNeed)) = std::numeric_limits<float>::quiet_NaN(); },
         kDrinking, 0.0f},
    };
    // Animals take 1 to 21 and satisfiers 102 to 122, because the id is raised before 100 is added
    // to it. The two ranges would meet if the table grew to about a hundred rows.
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // All the needs asked about in the table are in the list and nearly unmet, so no row
        // depends on the animal lacking the need.
        GameObjectPtr animal = Animal(
            id++, 2, "lion",
            {{kWaterNeed, 0.1f}, {kFleshNeed, 0.1f}, {kCopulateNeed, 0.1f}, {kPlayNeed, 0.1f}, {kMilkNeed, 0.1f}});
        GameObjectPtr satisfier = Satisfier(100 + id, c.need, 1.0f);
        // Has to run after both objects are complete: one row overwrites the offer that Satisfier
        // has just written.
        c.prepare(*animal, *satisfier);
        // Starts at a value that no row expects, so a refusal that left the amount untouched would
        // fail instead of passing as 0.
        float amount = -1.0f;
        EXPECT_EQ(controller.CanSatisfyNeed(animal, satisfier, c.need, amount), c.animation) << c.name;
        EXPECT_FLOAT_EQ(amount, c.amount) << c.name;
    }
}

TEST_F(AnimalAIControllerTest, ADoorStandsForItsBuildingAndWaterMustBeDeepEnough)
{
    GameObjectPtr animal = Animal(1, 2, "seal", {{kWaterNeed, 0.1f}});
    // The building offers 0.8 and the door 1, so the amount shows whose offer was used once the
    // two are linked.
    GameObjectPtr building = Satisfier(10, kWaterNeed, 0.8f);
    building->AddBool("building", true);
    GameObjectPtr door = Satisfier(11, kWaterNeed, 1.0f);
    door->AddBool("door", true);
    float amount = -1.0f;
    // Alone, the door serves nothing.
    EXPECT_EQ(controller.CanSatisfyNeed(animal, door, kWaterNeed, amount), 0);
    EXPECT_EQ(amount, 0.0f);
    // From here on the door answers for the building: the same call that was refused above now
    // returns the building's amount and the drinking animation.
    Link(door, building);
    EXPECT_EQ(controller.CanSatisfyNeed(animal, door, kWaterNeed, amount), kDrinking);
    EXPECT_FLOAT_EQ(amount, 0.8f);

    // Swimming asks for water deeper than the animal's swim depth at its size.
    constexpr NeedCode kSwimNeed = 6;
    GameObjectPtr swimmer = Animal(2, 2, "seal", {{kSwimNeed, 0.1f}});
    swimmer->AddFloat("swimdepth", 10.0f);
    // The depth to exceed is 10 x 2 = 20, the swim depth times the scale.
    swimmer->AddFloat("morphscale", 2.0f);
    struct Case
    {
        float depth;
        float amount;
    };
    // Water of exactly 20 is not deep enough and gives 0, so the comparison is strict; at 50 the
    // swimmer gets half of the offer of 1.
    for (const Case c : {Case{20.0f, 0.0f}, Case{50.0f, 0.5f}})
    {
        // The depth is part of the id, giving 40 and 70, which keeps the two waters apart from
        // each other and from the objects made above.
        GameObjectPtr water = Satisfier(static_cast<std::uint32_t>(20 + c.depth), kSwimNeed, 1.0f);
        water->AddBool("cellwater", true);
        water->AddFloat("waterdepth", c.depth);
        // Shallow water is not refused by its animation; the amount of 0 is the sign that it
        // cannot serve.
        EXPECT_NE(controller.CanSatisfyNeed(swimmer, water, kSwimNeed, amount), 0) << c.depth;
        EXPECT_FLOAT_EQ(amount, c.amount) << c.depth;
    }
}

TEST_F(AnimalAIControllerTest, AKeeperFeedsByHandOnlyWhileHandingOut)
{
    constexpr NeedCode kEatNeed = 36;
    GameObjectPtr animal = Animal(1, 2, "horse", {{kEatNeed, 0.1f}});
    GameObjectPtr keeper = Actor(2, 5);
    keeper->AddBool("staff", true);
    *keeper->BoolAt(ACTIVE) = true;
    // The keeper's own offer of 1 differs from the food's 0.4, so the final amount proves that the
    // food in the hand is what gets measured.
    keeper->AddFloat(NeedName("offer", kEatNeed).c_str(), 1.0f);
    GameObjectPtr food = MakeThing(3, 0.0f, 0.0f, 0.0f, Vec3f(1.0f, 1.0f, 1.0f));
    food->AddBool("active", true);
    // The food names the animation of the one who eats it, and it is taken from the same need that
    // the animal asks about.
    food->AddULong("interactoranim", static_cast<std::uint32_t>(NeedCodes::GetAnimation(kEatNeed)));
    food->AddFloat(NeedName("offer", kEatNeed).c_str(), 0.4f);
    // Being held is recorded on both sides: the food names its slot and its parent, and the keeper
    // lists the food in its inventory.
    food->AddStringList("parentslotlist", {"rightgrip"});
    food->AddULong("parentid", keeper->GetId());
    keeper->AddULongList("inventorylist", {food->GetId()});
    float amount = -1.0f;
    // Without the feeding animation nothing is eaten, even with food in the hand.
    *keeper->AnimCodeAt(TARGETANIM) = kAnimStand;
    // The keeper is accepted as a satisfier even while standing; what changes with the feeding
    // animation is the amount.
    EXPECT_NE(controller.CanSatisfyNeed(animal, keeper, kEatNeed, amount), 0);
    EXPECT_EQ(amount, 0.0f);
    *keeper->AnimCodeAt(TARGETANIM) = kFeeding;
    controller.CanSatisfyNeed(animal, keeper, kEatNeed, amount);
    EXPECT_FLOAT_EQ(amount, 0.4f);
}

// State 0 is the global handling that runs ahead of the animal's own state. The rows check when it
// may replace the target state and when it must leave it alone.
TEST_F(AnimalAIControllerTest, TheGlobalStateLeavesTheDyingAloneAndBirthWaitsForTheOutdoors)
{
    struct Case
    {
        const char* name;
        std::int32_t target;
        bool pregnant;
        bool indoor;
        std::int32_t targetAfter;
    };
    const Case cases[] = {
        {"a dying animal is never pre-empted", 18, true, false, 18},
        {"nor a parked one", 22, true, false, 22},
        {"a mother at term lies down to give birth", 2, true, false, AnimalAIController::kStateGiveBirth},
        {"indoors she waits", 2, true, true, 2},
        {"a rested animal that is not pregnant goes on", 2, false, false, 2},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(id++, c.target, "lion", {{kRestNeed, 1.0f}});
        // One million against a duration of 1 is far past term, so the rows do not hang on an
        // exact moment; -1 stands for an animal that is not pregnant.
        animal->AddInt64("gestationcount", c.pregnant ? 1000000 : -1);
        animal->AddLong("durationgestation", 1);
        *animal->BoolAt(INDOOR) = c.indoor;
        // The call reports success whether or not it changed anything, so the target state is what
        // tells the rows apart.
        EXPECT_TRUE(controller.OnStateMessage(animal, ActorMessageKind::Update, nullptr, 0)) << c.name;
        EXPECT_EQ(Target(animal), c.targetAfter) << c.name;
    }
}

TEST_F(AnimalAIControllerTest, ADecisionFirstStandsAndANetworkClientOnlyRefreshes)
{
    GameObjectPtr walker = Animal(1, 2, "lion", {{kWaterNeed, 0.1f}});
    *walker->AnimCodeAt(TARGETANIM) = 114;
    // A walking animal in state 2 is first made to stand and its target stays 2. The choice of a
    // satisfier is left to a later update, although the water need is nearly unmet.
    EXPECT_TRUE(controller.OnStateMessage(walker, ActorMessageKind::Update, nullptr, 2));
    EXPECT_EQ(Nav::GetTargetAnim(walker), kAnimStand);
    EXPECT_EQ(Target(walker), 2);

    // On a network client no state is handled, yet the update refreshes the fur and the value.
    application->SetAppModeFlags(kAppModeClient);
    GameObjectPtr animal = Animal(2, 2, "lion", {{kWaterNeed, 0.1f}});
    animal->AddFloat("glossiness", 0.2f);
    // A value below zero cannot pass the check further down, so passing it proves that the update
    // wrote a new one.
    animal->AddLong("saleoffer", -5);
    // False for state 2 as well as for the global state 0: on a client neither is handled, in
    // contrast to the same messages in local play.
    EXPECT_FALSE(controller.OnStateMessage(animal, ActorMessageKind::Update, nullptr, 2));
    EXPECT_FALSE(controller.OnStateMessage(animal, ActorMessageKind::Update, nullptr, 0));
    // The object's update still refreshes the fields meant for display and sale: the glossiness
    // goes from 0.2 to 1, while the target state stays where it was.
    controller.UpdateObject(animal);
    EXPECT_EQ(*animal->FloatAt(GLOSSINESS), 1.0f);
    EXPECT_GE(*animal->LongAt(SALEOFFER), 0);
    EXPECT_EQ(Target(animal), 2);
}

// OnStartAction moves both animals at once. The one that arrives goes from state 5 to 16 with the
// action's animation, and the one that waited in 16 goes to 5 with the animation that answers it.
TEST_F(AnimalAIControllerTest, WaitingPartnersReactWhenTheActionStarts)
{
    struct Case
    {
        const char* name;
        AnimCode animation;
        // The reaction depends on the partner's target animation at the moment of the call, so it
        // is set before the action starts.
        AnimCode partnerWaits;
        AnimCode partnerAfter;
    };
    const Case cases[] = {
        {"mating", kMating, kWaiting, kMatingFemale},
        {"play", kPlaying, kWaiting, kImpressing},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(id++, 5, "lion", {});
        GameObjectPtr partner = Animal(id++, 16, "lion", {});
        *partner->AnimCodeAt(TARGETANIM) = c.partnerWaits;
        // A copy that can be changed: OnStartAction takes the animation by reference and may
        // replace it, as it does when an animal refuses food.
        std::int32_t animation = c.animation;
        controller.OnStartAction(animal, partner, animation);
        EXPECT_EQ(Target(animal), 16) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(animal), c.animation) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(partner), c.partnerAfter) << c.name;
        EXPECT_EQ(Target(partner), 5) << c.name;
    }

    // A toy plays along.
    GameObjectPtr animal = Animal(id++, 5, "lion", {});
    GameObjectPtr toy = Satisfier(id++, kPlayNeed, 1.0f);
    toy->AddBool("obstacle", true);
    // The toy begins stopped and standing, so the started flag and its animation 410 can only come
    // from the start of the play.
    toy->AddBool("started", false);
    toy->AddAnimCode("animation", kAnimStand);
    std::int32_t animation = kPlaying;
    controller.OnStartAction(animal, toy, animation);
    EXPECT_EQ(animation, kPlaying);
    EXPECT_EQ(Target(animal), 16);
    EXPECT_TRUE(*toy->BoolAt(STARTED));
    EXPECT_EQ(*toy->AnimCodeAt(ANIMATION), 410);
}

// UpdateSkillProgress is given the animal, the need and the progress, but not the satisfier; it
// finds the hay through the animal's interactor id, which therefore has to be set first.
TEST_F(AnimalAIControllerTest, EatingWearsTheSatisfierDownToOneAtMost)
{
    constexpr NeedCode kEatNeed = 36;
    GameObjectPtr animal = Animal(1, 16, "horse", {{kEatNeed, 0.1f}});
    animal->AddFloat(NeedName("use", kEatNeed).c_str(), 2.0f);
    GameObjectPtr hay = Satisfier(10, kEatNeed, 4.0f);
    // Starting half worn leaves room for a partial step, 0.5 + 0.125 = 0.625, and then for a step
    // that would overshoot.
    hay->AddFloat("decay", 0.5f);
    *animal->ULongAt(INTERACTORID) = hay->GetId();
    controller.UpdateSkillProgress(animal, kEatNeed, 0.25f);
    // usescale 1 x use 2 x 0.25 over the offer of 4.
    EXPECT_FLOAT_EQ(*hay->FloatAt(DECAY), 0.625f);
    // Uncapped this would add 1 x 2 x 100 / 4 = 50; the decay stops at 1.
    controller.UpdateSkillProgress(animal, kEatNeed, 100.0f);
    EXPECT_FLOAT_EQ(*hay->FloatAt(DECAY), 1.0f);

    // On a network client nothing wears.
    *hay->FloatAt(DECAY) = 0.0f;
    application->SetAppModeFlags(kAppModeClient);
    // The same step that added 0.125 above must leave the decay at 0 here.
    controller.UpdateSkillProgress(animal, kEatNeed, 0.25f);
    EXPECT_EQ(*hay->FloatAt(DECAY), 0.0f);
}
} // namespace

namespace
{
// The young drinks from the keeper, who holds the bottle. One call to UpdateSkillProgress
// therefore has two effects to check: money leaves the deposit and the bottle wears down.
TEST_F(AnimalAIControllerTest, HandFedMilkIsPaidForAtLeastOneEvenFromABottleThatOffersNone)
{
    // The price must be on disk before the store starts, and the store must be running before the
    // item table is loaded from it.
    WriteData("item/milkbottle.ini", "price = 30\n");
    StartStore();
    APPAI()->LoadFacilityTable(L"item", false);
    struct Case
    {
        const char* name;
        float offer;
        float amount;
        std::int64_t cost;
    };
    // The cost is the price times the share drunk, cut to a whole number but at least 1. For the
    // first row, 30 x 0.5 / 2 = 7.5 gives 7. For the second, 30 x 0.001 / 1000 is almost nothing
    // and gives 1. The third has an offer of 0, which cannot be divided by, and costs 1 too.
    const Case cases[] = {
        {"the share of the bottle drunk", 2.0f, 0.5f, 7},
        {"a sip costs 1", 1000.0f, 0.001f, 1},
        {"a bottle without milk costs 1, no division", 0.0f, 0.5f, 1},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr young = Animal(id++, 16, "lion", {{kMilkNeed, 0.1f}});
        GameObjectPtr keeper = Actor(id++, 5);
        keeper->AddBool("staff", true);
        GameObjectPtr bottle = MakeThing(id++, 0.0f, 0.0f, 0.0f, Vec3f(1.0f, 1.0f, 1.0f));
        bottle->AddBool("active", true);
        bottle->AddStringList("parentslotlist", {"rightgrip"});
        bottle->AddULong("parentid", keeper->GetId());
        bottle->AddFloat(NeedName("offer", kMilkNeed).c_str(), c.offer);
        // Beginning at 0 makes the final decay equal to the share drunk, 0.5 / 2 = 0.25 in the
        // first row.
        bottle->AddFloat("decay", 0.0f);
        keeper->AddULongList("inventorylist", {bottle->GetId()});
        *young->ULongAt(INTERACTORID) = keeper->GetId();
        EcoSimImpl* economy = ECOSIM();
        // Refilled for each row, so the costs do not add up across the table.
        economy->SetDeposit(1000);
        controller.UpdateSkillProgress(young, kMilkNeed, c.amount);
        EXPECT_EQ(economy->GetDeposit(), 1000 - c.cost) << c.name;
        // The bottle empties by its share; one that offers nothing by the young's decay speed (0).
        EXPECT_FLOAT_EQ(*bottle->FloatAt(DECAY), c.offer > 0.0f ? c.amount / c.offer : 0.0f) << c.name;
    }
}

// OnNeedSatisfied is checked from three sides: the animal itself, a partner it acted with and a
// toy it used. Each part sets up the end of an action by hand instead of playing through it.
TEST_F(AnimalAIControllerTest, ASatisfiedNeedGetsTheAnimalUpAndReleasesItsPartner)
{
    // Rested: it gets up, unless it is about to give birth or its target is a mounted place (a
    // basket it lies in or is on its way to).
    constexpr AnimCode kMountedRest = 518;
    struct RestCase
    {
        const char* name;
        // What the animal is heading for and what it is playing now are set separately, because
        // the last two rows differ in just that. The target decides: going to a basket keeps it
        // resting, while leaving one does not.
        AnimCode target;
        AnimCode animation;
        bool atTerm;
        bool getsUp;
    };
    const RestCase restCases[] = {
        {"rested on the ground", 202, 202, false, true},
        {"about to give birth", 202, 202, true, false},
        {"on its way to a basket", kMountedRest, 114, false, false},
        {"leaving a basket for the ground", 202, kMountedRest, false, true},
    };
    std::uint32_t restId = 1;
    for (const RestCase& c : restCases)
    {
        GameObjectPtr animal = Animal(restId++, 16, "lion", {{kRestNeed, 1.0f}});
        *animal->AnimCodeAt(TARGETANIM) = c.target;
        *animal->AnimCodeAt(ANIMATION) = c.animation;
        animal->AddInt64("gestationcount", c.atTerm ? 1000000 : -1);
        animal->AddLong("durationgestation", 1);
        controller.OnNeedSatisfied(animal, kRestNeed);
        // An animal that stays keeps both its target animation and its state 16; one that gets up
        // changes both together.
        EXPECT_EQ(Nav::GetTargetAnim(animal), c.getsUp ? kAnimStand : c.target) << c.name;
        EXPECT_EQ(Target(animal), c.getsUp ? 2 : 16) << c.name;
    }

    // At the end of a social action an animal partner is released; one that only stood by for
    // another need is not.
    struct Case
    {
        const char* name;
        NeedCode need;
        AnimCode animation;
        bool released;
    };
    const Case cases[] = {
        {"after mating", kCopulateNeed, kMating, true},
        {"after play", kPlayNeed, kPlaying, true},
        {"not after drinking", kWaterNeed, kDrinking, false},
    };
    // The rest cases above used 1 to 4 in the same world, so the numbering continues well clear of
    // them.
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Animal(id++, 16, "lion", {{c.need, 1.0f}});
        GameObjectPtr partner = Animal(id++, 16, "lion", {});
        *partner->AnimCodeAt(TARGETANIM) = kWaiting;
        *animal->ULongAt(INTERACTORID) = partner->GetId();
        *animal->AnimCodeAt(TARGETANIM) = c.animation;
        *animal->AnimCodeAt(ANIMATION) = c.animation;
        // Guards the set-up: release belongs to the end of an action, so the animal has to count
        // as having arrived before the call means anything.
        ASSERT_TRUE(Nav::HasReachedTarget(animal)) << c.name;
        controller.OnNeedSatisfied(animal, c.need);
        // A released partner goes to state 2 and gives up its waiting animation; one that is not
        // released keeps both, so the two checks must agree.
        EXPECT_EQ(Target(partner), c.released ? 2 : 16) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(partner) == kWaiting, !c.released) << c.name;
    }

    // A toy the animal played with stops.
    GameObjectPtr animal = Animal(id++, 16, "lion", {{kPlayNeed, 1.0f}});
    GameObjectPtr toy = Satisfier(id++, kPlayNeed, 1.0f);
    toy->AddBool("obstacle", true);
    // The reverse of the toy at the start of play: it is already running with animation 410 and
    // has to be stopped and set to standing.
    toy->AddBool("started", true);
    toy->AddAnimCode("animation", 410);
    *animal->ULongAt(INTERACTORID) = toy->GetId();
    *animal->AnimCodeAt(TARGETANIM) = kPlaying;
    *animal->AnimCodeAt(ANIMATION) = kPlaying;
    controller.OnNeedSatisfied(animal, kPlayNeed);
    EXPECT_FALSE(*toy->BoolAt(STARTED));
    EXPECT_EQ(*toy->AnimCodeAt(ANIMATION), kAnimStand);
}

TEST_F(AnimalAIControllerTest, ARunningAnimalStopsWhenItCollidesAndWayPointsAreNotForAnimals)
{
    // The two gaits show that the collision stops a run alone: the runner is sent to state 2,
    // while the animal with animation 114 stays in state 5.
    for (const AnimCode walk : {kAnimRun, AnimCode{114}})
    {
        GameObjectPtr animal = Animal(walk == kAnimRun ? 1 : 2, 5, "lion", {});
        *animal->AnimCodeAt(TARGETANIM) = walk;
        *animal->FloatAt(TARGETDIR) = 1.0f;
        std::int32_t animation = walk;
        // The other object is null, so the handling has to manage without knowing what was hit.
        controller.OnCollidedWith(animal, GameObjectPtr(), 0.0f, animation);
        EXPECT_EQ(Target(animal), walk == kAnimRun ? 2 : 5) << walk;
    }
    GameObjectPtr animal = Animal(3, 5, "lion", {});
    *animal->AnimCodeAt(TARGETANIM) = 105;
    std::int32_t animation = 105;
    // With animation 105 and no partner the animal must simply stand. The replacement is visible
    // twice, in the animal and in the animation handed back by reference.
    controller.OnStartAction(animal, GameObjectPtr(), animation);
    EXPECT_EQ(Nav::GetTargetAnim(animal), kAnimStand);
    EXPECT_EQ(animation, kAnimStand);
}

TEST_F(AnimalAIControllerTest, TheSettingsComeFromTheControllerObjectWithDefaults)
{
    // Declares the value types of the settings. The hit strength factor is declared but given no
    // value in the controller's file, so its 1 below is the default, while the use scale is read
    // as 2.5.
    WriteData("datatypes.ini", "interval = long\nusescale = float\nhitstrengthfactor = float\n");
    WriteData("controller/animalai.ini", "usescale = 2.5\n");
    StartStore();
    AnimalAIController animals;
    // The name selects the settings object, here the one from controller/animalai.ini, and so has
    // to be set before the settings are read.
    animals.SetName("animalai");
    animals.ReadBaseSettings();
    EXPECT_TRUE(animals.ReadActorSettings());
    EXPECT_FLOAT_EQ(animals.GetUseScale(), 2.5f);
    EXPECT_FLOAT_EQ(animals.GetHitStrengthFactor(), 1.0f);
    // Without a settings object both stay 1.
    AnimalAIController bare;
    bare.SetName("nosuchcontroller");
    bare.ReadBaseSettings();
    // Reading succeeds even though no object of that name exists; the lack of settings is not an
    // error.
    EXPECT_TRUE(bare.ReadActorSettings());
    EXPECT_FLOAT_EQ(bare.GetUseScale(), 1.0f);
}
} // namespace

namespace
{
// Growing up replaces the young by a new object: here the young only leaves the manager, as the
// replacement has it, and the states it would still be sent are counted.
class ReplacingController : public AnimalAIController
{
public:
    // Takes the place of the real growth step and does not call it, so with replace off an update
    // runs without any growth.
    void UpdateGrowth(const GameObjectPtr& object) override
    {
        if (replace)
        {
            // The object leaves the manager but the test still holds it, which is how its fields
            // can be read after the update.
            GAMEOBJECTMANAGER()->RemoveObject(object->GetId());
        }
    }
    bool OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                        std::int32_t state) override
    {
        // Counts first and then passes the message on unchanged, so the controller behaves as it
        // would without the counter.
        ++messages;
        return AnimalAIController::OnStateMessage(object, kind, record, state);
    }
    bool replace = false;
    int messages = 0;
};

// After the growth step, UpdateObject has to notice that the object has left the manager and stop
// there. Going on would send states to an animal that has already been replaced and refresh its
// sale value.
TEST_F(AnimalAIControllerTest, AYoungReplacedByItsGrownUpFormIsUpdatedNoFurther)
{
    // The run without replacement is the control: it shows that messages are sent and the sale
    // value is rewritten when the young stays.
    for (const bool replace : {false, true})
    {
        // A new controller for each run, so the message count starts at 0.
        ReplacingController animals;
        animals.replace = replace;
        GameObjectPtr young = Animal(replace ? 2 : 1, 2, "lion", {{kWaterNeed, 1.0f}});
        young->AddLong("saleoffer", -5);
        animals.UpdateObject(young);
        EXPECT_EQ(animals.messages > 0, !replace) << replace;
        EXPECT_EQ(*young->LongAt(SALEOFFER) == -5, replace) << replace;
    }
}
} // namespace

namespace
{
// UpdateInteraction returns whether the animal is still busy. When it returns false in these rows
// it has also set the target state to 2, so the caller is not left to end the action.
TEST_F(AnimalAIControllerTest, AnInteractionEndsWhenItsTimeIsUpOrItsSatisfierIsSpent)
{
    struct Case
    {
        const char* name;
        AnimCode animation;
        float seconds;
        float decay;
        bool busy;
        std::int32_t targetAfter;
    };
    // The waiting limit is exclusive: 19 s is still busy and 20 s is not. For drinking the
    // satisfier's decay decides at the same 1 s, with 0.5 going on and a full 1 ending it.
    const Case cases[] = {
        {"a partner waits up to 20 s", kWaiting, 19.0f, 0.0f, true, 16},
        {"then gives up", kWaiting, 20.0f, 0.0f, false, 2},
        {"a hurt animal recovers after 3 s", 118, 3.5f, 0.0f, false, 2},
        {"drinking goes on while the trough offers", kDrinking, 1.0f, 0.5f, true, 16},
        {"and ends when it is spent", kDrinking, 1.0f, 1.0f, false, 2},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // The need stays nearly unmet, so an action that ends here does not end because the animal
        // has had enough.
        GameObjectPtr animal = Animal(id++, 16, "lion", {{kWaterNeed, 0.1f}});
        GameObjectPtr trough = Satisfier(100 + id, kWaterNeed, 1.0f);
        trough->AddFloat("decay", c.decay);
        *animal->ULongAt(INTERACTORID) = trough->GetId();
        *animal->LongAt(INTERACTORDIFF) = -1;
        *animal->AnimCodeAt(TARGETANIM) = c.animation;
        *animal->FloatAt(MOVETIME) = c.seconds;
        EXPECT_EQ(controller.UpdateInteraction(animal, trough, c.animation), c.busy) << c.name;
        EXPECT_EQ(Target(animal), c.targetAfter) << c.name;
    }
    // A satisfier that is gone ends the action: the animal stands.
    GameObjectPtr animal = Animal(id, 16, "lion", {{kWaterNeed, 0.1f}});
    *animal->ULongAt(INTERACTORID) = 9999;
    *animal->AnimCodeAt(TARGETANIM) = kDrinking;
    // Both signs of a lost satisfier are given, an interactor id that belongs to no object made
    // here and a null pointer. The call must not touch the satisfier and must leave the animal
    // standing.
    EXPECT_FALSE(controller.UpdateInteraction(animal, GameObjectPtr(), kDrinking));
    EXPECT_EQ(Nav::GetTargetAnim(animal), kAnimStand);
    EXPECT_EQ(Target(animal), 2);
}
} // namespace

namespace
{
// What the terrain layer answers a grazing animal: the lawn's object with its offer, and the
// cells whose wear changed.
struct GrazedGround
{
    // Static storage lets the hook functions reach the object and the list without capturing
    // anything. It also outlives the test, which is why the test clears the list first and drops
    // the object at its end.
    static GameObjectPtr& Object()
    {
        static GameObjectPtr object;
        return object;
    }
    static std::vector<std::int32_t>& WornCells()
    {
        static std::vector<std::int32_t> cells;
        return cells;
    }
};

TEST_F(AnimalAIControllerTest, GrazingWearsTheCellUpToOneAndTellsTheTerrain)
{
    WriteData("environment/celllawn.ini", "celllawn = 1\n");
    StartStore();
    // The grid comes first, since the tables, cell positions and environment objects made next
    // belong to it; the cell lookups below need all of them in place.
    collision->SetGrid(9, 100);
    collision->ResetEnvironmentTables();
    collision->MakeCellPositions();
    collision->CreateEnvironmentObjects();
    // The lawn cell under the animal's interactor position.
    const PathPosition place = collision->GetCellMeshPosition(30);
    // The cell is looked up from the coordinates of the position that the animal will get as its
    // interactor position, so the wear is expected in the cell marked as lawn here.
    const std::int32_t cell = collision->CellAtPoint(static_cast<float>(place.x), static_cast<float>(place.y));
    collision->SetLawnBit(cell, true);

    constexpr NeedCode kSoilageNeed = 17;
    GrazedGround::Object() = Satisfier(50, kSoilageNeed, 4.0f);
    GrazedGround::WornCells().clear();
    AppAIHooks hooks;
    // The same lawn object answers for whichever cell is asked about; the wear itself is kept per
    // cell in the ground grid.
    hooks.terrainCellObject = [](std::int32_t) { return GrazedGround::Object(); };
    hooks.terrainCellWearChanged = [](std::int32_t cell) { GrazedGround::WornCells().push_back(cell); };
    AppAIHooks::Install(hooks);
    // Its destructor runs when the test body is left, on whichever way, and before the fixture's
    // TearDown. Without it the hooks would stay installed for later tests and the static pointer
    // would keep the lawn object.
    struct HooksBack
    {
        ~HooksBack()
        {
            AppAIHooks::Reset();
            GrazedGround::Object() = nullptr;
        }
    } hooksBack;

    GameObjectPtr animal = Animal(1, 16, "zebra", {{kSoilageNeed, 0.1f}});
    animal->AddFloat(NeedName("use", kSoilageNeed).c_str(), 2.0f);
    *animal->ULongAt(INTERACTORID) = static_cast<std::uint32_t>(-7);
    *animal->PositionAt(INTERACTORPOS) = place;
    // A reference into the grid, so each check below reads what the controller has just written.
    float& wear = TERRAIN()->GetGroundGrid().GetSurfaceData(cell).decay;
    wear = 0.5f;
    // usescale 1 x use 2 x 0.25 over the lawn's offer of 4.
    controller.UpdateSkillProgress(animal, kSoilageNeed, 0.25f);
    EXPECT_FLOAT_EQ(wear, 0.625f);
    // Uncapped this step would add 50, as with the hay; the cell stops at 1.
    controller.UpdateSkillProgress(animal, kSoilageNeed, 100.0f);
    EXPECT_FLOAT_EQ(wear, 1.0f);
    // Worn out, the cell wears no further and the terrain is not told again.
    controller.UpdateSkillProgress(animal, kSoilageNeed, 1.0f);
    EXPECT_FLOAT_EQ(wear, 1.0f);
    // Exactly two reports for three calls: the steps to 0.625 and to 1 changed the wear, while the
    // third found it at 1 already.
    EXPECT_EQ(GrazedGround::WornCells(), (std::vector<std::int32_t>{cell, cell}));
}
} // namespace

namespace
{
// A need search that always finds the given interactor for the given need.
class FindingController : public AnimalAIController
{
public:
    // Follows the contract the decision relies on: the interactor's id is written into the animal,
    // the need is handed back by reference and the result says whether something was found. With
    // nothing set, the id becomes 0 and the search fails.
    bool SeekNeedSatisfaction(const GameObjectPtr& object, NeedCode& need, bool) override
    {
        *object->ULongAt(INTERACTORID) = found ? found->GetId() : 0;
        need = foundNeed;
        return found != nullptr;
    }
    GameObjectPtr found;
    NeedCode foundNeed = 0;
};

// With the search replaced by a fixed answer, the rows test what the decision does with the
// interactor: which state the animal goes to and whether the other one is told to wait.
TEST_F(AnimalAIControllerTest, ADecisionRunsToAPartnerThatWaitsAndWalksToAnythingElse)
{
    struct Case
    {
        const char* name;
        NeedCode need;
        std::function<void(GameObject& interactor)> prepare;
        // Whether the interactor is told to wait is separate from the animal's own state: prey is
        // run to in the same state as a mate but receives no order.
        bool partnerWaits;
        std::int32_t targetAfter;
    };
    const std::vector<Case> cases = {
        {"a mate waits for the animal", kCopulateNeed, [](GameObject& i) { i.AddBool("animal", true); }, true,
         AnimalAIController::kStateWalkToPartner},
        {"a keeper with milk waits too", kMilkNeed, [](GameObject& i) { i.AddBool("staff", true); }, true,
         AnimalAIController::kStateWalkToPartner},
        {"prey is run to without being told", kFleshNeed, [](GameObject& i) { i.AddBool("animal", true); }, false,
         AnimalAIController::kStateWalkToPartner},
        {"a dead animal is no partner", kFleshNeed,
         [](GameObject& i)
         {
             i.AddBool("animal", true);
             *i.LongAt(AISTATETARGET) = 18;
         },
         false, 5},
        {"a feeder is walked to", kWaterNeed, [](GameObject& i) { i.AddBool("feeder", true); }, false, 5},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        FindingController animals;
        animals.SetName("actor");
        GameObjectPtr animal = Animal(id++, 2, "lion", {{c.need, 0.1f}});
        // Made as a plain actor, so that its part as animal, staff or feeder comes from the row's
        // prepare alone.
        GameObjectPtr interactor = Actor(id++, 16);
        c.prepare(*interactor);
        // Read after prepare, which sets the target to 18 in the row with the dead animal, and
        // before the decision, which may change it.
        const std::int32_t interactorTarget = Target(interactor);
        animals.found = interactor;
        animals.foundNeed = c.need;
        // One message is enough here because the animal already stands; a walking one would spend
        // this update on coming to a halt.
        EXPECT_TRUE(animals.OnStateMessage(animal, ActorMessageKind::Update, nullptr, 2)) << c.name;
        EXPECT_EQ(Target(animal), c.targetAfter) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(interactor) == kWaiting, c.partnerWaits) << c.name;
        EXPECT_EQ(Target(interactor), c.partnerWaits ? 5 : interactorTarget) << c.name;
    }
}
} // namespace

namespace
{
// Starting to eat from the avatar's hand has three results to check: the animal's animation, the
// avatar's answering animation and state, and a change of owner. Without anything to eat, the
// animal refuses and the other two stay as they were.
TEST_F(AnimalAIControllerTest, FoodFromThePlayersHandIsEatenAndTheAnimalBecomesThePlayers)
{
    constexpr NeedCode kEatNeed = 36;
    constexpr AnimCode kEating = 201;
    constexpr AnimCode kRefusing = 120;
    constexpr AnimCode kHandingOut = 418;
    for (const bool handsFood : {true, false})
    {
        // Each run takes four ids from its base, 1 to 4 and 10 to 13, so the two sets do not meet.
        const std::uint32_t base = handsFood ? 1 : 10;
        GameObjectPtr animal = Animal(base, 5, "horse", {{kEatNeed, 0.1f}});
        GameObjectPtr avatar = Actor(base + 1, 2);
        avatar->AddBool("avatar", true);
        avatar->AddBool("animalowner", true);
        *avatar->BoolAt(ACTIVE) = true;
        avatar->AddFloat(NeedName("offer", kEatNeed).c_str(), 1.0f);
        *avatar->AnimCodeAt(TARGETANIM) = kFeeding;
        *avatar->BoolAt(GRAVITYMODE) = true;
        GameObjectPtr apple = MakeThing(base + 2, 0.0f, 0.0f, 0.0f, Vec3f(1.0f, 1.0f, 1.0f));
        apple->AddBool("active", true);
        // The sole difference between the two runs. The apple offers 0.4 in both, but it counts as
        // food only when its animation for the eater is the eating one.
        apple->AddULong("interactoranim", static_cast<std::uint32_t>(handsFood ? kEating : kAnimStand));
        // The animation for the one who holds the food; it becomes the avatar's target animation
        // when the feeding succeeds.
        apple->AddULong("actoranim", static_cast<std::uint32_t>(kHandingOut));
        apple->AddFloat(NeedName("offer", kEatNeed).c_str(), 0.4f);
        apple->AddStringList("parentslotlist", {"rightgrip"});
        apple->AddULong("parentid", avatar->GetId());
        avatar->AddULongList("inventorylist", {apple->GetId()});
        GameObjectPtr oldOwner = Actor(base + 3, 2);
        // The animal begins with another owner as its first link, so the last check can tell a
        // change of owner from a link that was merely added behind the old one.
        Link(animal, oldOwner);
        Link(avatar, oldOwner);

        std::int32_t animation = kEating;
        controller.OnStartAction(animal, avatar, animation);
        const std::string name = handsFood ? "fed" : "nothing to eat";
        // On a refusal the reference is overwritten, so the caller goes on with the refusing
        // animation and not with the one it asked for.
        EXPECT_EQ(animation, handsFood ? kEating : kRefusing) << name;
        EXPECT_EQ(Nav::GetTargetAnim(animal), handsFood ? kEating : kRefusing) << name;
        EXPECT_EQ(Nav::GetTargetAnim(avatar), handsFood ? kHandingOut : kFeeding) << name;
        // A successful feeding also moves the avatar from state 2 to 5; after a refusal it stays
        // in 2 with its feeding animation.
        EXPECT_EQ(Target(avatar), handsFood ? 5 : 2) << name;
        EXPECT_EQ(USERMANAGER()->OwnsActor(avatar->GetId(), animal->GetId()), handsFood) << name;
        EXPECT_EQ(GetLinkedObjectId(animal, 0), handsFood ? avatar->GetId() : oldOwner->GetId()) << name;
    }
}
} // namespace
