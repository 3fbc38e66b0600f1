// The visitor's judging of interactors (the hand item, bushes, used rides, crowding, the reach of
// 800, wear, watched kinds, age, doors, carried objects), consumption and the toilet's irrigation,
// what follows a satisfied need, the search for a waste container and the use of carried items.
#include "VisitorFixture.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/terrain/GroundGrid.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/CDateImpl.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/NavigationController.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace visitor_needs_test
{
using Nav = NavigationController;

// Codes of the needs these tests use. NeedKeyName and NeedCodes::GetKey combine a code with a
// prefix such as "offer", "use" or "list" to reach the matching key on an object.
constexpr NeedCode kRest = 10;
constexpr NeedCode kToilet = 35;
constexpr NeedCode kEat = 36;
constexpr NeedCode kDrink = 37;
constexpr NeedCode kRide = 39;
constexpr NeedCode kWatch = 40;
constexpr NeedCode kShopping = 42;
constexpr NeedCode kGarbage = 51;
// What CanSatisfyNeed is expected to return for the need of the same name. A result of 0 means
// that the object does not serve the need at all, whereas an animation with an amount of 0 means
// that it does, but not now or not for this visitor.
constexpr AnimCode kToiletAnim = 406;
constexpr AnimCode kEatAnim = 201;
constexpr AnimCode kDrinkAnim = 203;
constexpr AnimCode kRideAnim = 411;
constexpr AnimCode kWatchAnim = 414;
constexpr AnimCode kGarbageAnim = 407;
constexpr AnimCode kShoppingAnim = 417;

// Adds nothing to the fixture but gives the suite its name and the case table a type to take by
// reference. Non-static helpers called through that reference must be public, because C++ refuses
// a derived test class protected members of its base through a plain base reference.
class VisitorNeedsTest : public VisitorFixture
{
};

TEST_F(VisitorNeedsTest, AnInteractorIsRatedByPlaceHandItemWearDistanceAndHistory)
{
    // prepare gets the visitor and the interactor and gives the object to rate (null: the
    // interactor).
    using Prepare = std::function<GameObjectPtr(VisitorNeedsTest&, GameObject & visitor, GameObjectPtr & interactor)>;
    // One row of the table: the interactor is built to offer the row's need, prepare changes it or
    // the visitor, and the returned animation and the amount are compared with the last two
    // fields.
    struct Case
    {
        const char* name;
        NeedCode need;
        Prepare prepare;
        AnimCode animation;
        float amount;
    };
    const auto none = [](VisitorNeedsTest&, GameObject&, GameObjectPtr&) { return GameObjectPtr(); };
    // Shifts the interactor along x from wherever the visitor stands, so dx alone sets the
    // distance. The limit belongs to the reach: 800 still gives the full 2.0, 801 gives 0.
    const auto at = [](float dx)
    {
        return [dx](VisitorNeedsTest&, GameObject& v, GameObjectPtr& i)
        {
            const Vec3f* from = v.Vec3At(TRANSLATION);
            *i->Vec3At(TRANSLATION) = Vec3f(from->x + dx, from->y, 0.0f);
            return GameObjectPtr();
        };
    };
    // The kind "wheel" stands both on the ride and in the visitor's list, which is what makes the
    // ride a used one. Below a satisfaction of 0.75 it still counts for a tenth of its offer, 0.2
    // of 2.0; from 0.75 on it counts for nothing.
    const auto usedRide = [](float satisfaction)
    {
        return [satisfaction](VisitorNeedsTest&, GameObject& v, GameObjectPtr& i)
        {
            i->AddBool("ride", true);
            i->AddString("kind", "wheel");
            v.AddStringList("usedridelist", {"wheel"});
            *v.FloatAt(NeedCodes::GetKey(NeedKey::Sat, kRide)) = satisfaction;
            return GameObjectPtr();
        };
    };
    // The free share scales the offer: with 9 of 10 inside, 2.0 x (1 - 9 / 10) = 0.2. A full
    // building gives 0 and an empty one the whole 2.0.
    const auto crowded = [](std::int32_t inside)
    {
        return [inside](VisitorNeedsTest&, GameObject&, GameObjectPtr& i)
        {
            i->AddBool("building", true);
            i->AddLong("maxinteractorcount", 10);
            i->AddLong("interactorcount", inside);
            return GameObjectPtr();
        };
    };
    // The interactor stays without the building flag, and that makes it a place for emergencies
    // only. At 0.01 the amount is 0, and at exactly 0 the full offer counts.
    const auto bush = [](float satisfaction)
    {
        return [satisfaction](VisitorNeedsTest&, GameObject& v, GameObjectPtr&)
        {
            *v.FloatAt(NeedCodes::GetKey(NeedKey::Sat, kToilet)) = satisfaction;
            return GameObjectPtr();
        };
    };
    const auto holding = [](NeedCode offered, float decay)
    {
        return [offered, decay](VisitorNeedsTest& t, GameObject& v, GameObjectPtr&)
        {
            // Wrapping a plain reference in a second pointer works because the object keeps its
            // own reference count. The test body holds the first pointer, so the visitor outlives
            // this one.
            GameObjectPtr visitor(&v);
            t.HeldItem(visitor, 90, offered, decay);
            return GameObjectPtr();
        };
    };
    // On a container decay means the room left, the reverse of its meaning on a stand. A quarter
    // of the room gives 2.0 x 0.25 = 0.5, while a stand worn by a quarter still gives 1.5.
    const auto container = [](float room, float itemDecay)
    {
        return [room, itemDecay](VisitorNeedsTest& t, GameObject& v, GameObjectPtr& i)
        {
            i->AddBool("wastecontainer", true);
            i->AddFloat("decay", room);
            GameObjectPtr visitor(&v);
            t.HeldItem(visitor, 90, kDrink, itemDecay);
            return GameObjectPtr();
        };
    };

    const std::vector<Case> cases = {
        {"a drink stand", kDrink, none, kDrinkAnim, 2.0f},
        {"a drink in hand keeps the visitor from a food stall", kEat, holding(kDrink, 0.0f), kEatAnim, 0.0f},
        {"and from another drink stand", kDrink, holding(kDrink, 0.0f), kDrinkAnim, 0.0f},
        {"the drink in hand itself is drunk", kDrink,
         [](VisitorNeedsTest& t, GameObject& v, GameObjectPtr&)
         {
             GameObjectPtr visitor(&v);
             // Returning the held item makes it the object to rate, in place of the stand. The
             // stand next to it is refused by the two cases above, so the hand item does not block
             // itself. Half used up, it rates 0.5.
             return t.HeldItem(visitor, 90, kDrink, 0.5f);
         },
         kDrinkAnim, 0.5f},
        {"an inactive stand serves nothing", kDrink,
         [](VisitorNeedsTest&, GameObject&, GameObjectPtr& i)
         {
             *i->BoolAt(ACTIVE) = false;
             // An inactive object returns no animation, unlike a closed one, which keeps its
             // animation and only loses its amount.
             return GameObjectPtr();
         },
         0, 0.0f},
        {"a need the visitor does not have", kShopping, none, 0, 0.0f},
        {"a bush at toilet satisfaction 0.01", kToilet, bush(0.01f), kToiletAnim, 0.0f},
        {"a bush at toilet satisfaction 0", kToilet, bush(0.0f), kToiletAnim, 2.0f},
        {"a toilet building at any satisfaction", kToilet,
         [](VisitorNeedsTest&, GameObject&, GameObjectPtr& i)
         {
             // The visitor's toilet satisfaction is 0.5 here, at which the bush would give
             // nothing. The building flag lifts that restriction.
             i->AddBool("building", true);
             return GameObjectPtr();
         },
         kToiletAnim, 2.0f},
        {"a ride used before at ride satisfaction 0.74", kRide, usedRide(0.74f), kRideAnim, 0.2f},
        {"a ride used before at ride satisfaction 0.75", kRide, usedRide(0.75f), kRideAnim, 0.0f},
        {"a building with 9 of 10 inside", kDrink, crowded(9), kDrinkAnim, 0.2f},
        {"a building with 10 of 10 inside", kDrink, crowded(10), kDrinkAnim, 0.0f},
        {"an empty building", kDrink, crowded(0), kDrinkAnim, 2.0f},
        {"800 units away", kDrink, at(800.0f), kDrinkAnim, 2.0f},
        {"801 units away", kDrink, at(801.0f), kDrinkAnim, 0.0f},
        {"801 units away from a visitor indoors", kDrink,
         [at](VisitorNeedsTest& t, GameObject& v, GameObjectPtr& i)
         {
             *v.BoolAt(INDOOR) = true;
             // The same 801 units that rule a stand out in the open do not matter to a visitor
             // indoors.
             return at(801.0f)(t, v, i);
         },
         kDrinkAnim, 2.0f},
        {"closed", kDrink,
         [](VisitorNeedsTest&, GameObject&, GameObjectPtr& i)
         {
             i->AddBool("open", false);
             return GameObjectPtr();
         },
         kDrinkAnim, 0.0f},
        {"a quarter worn", kDrink,
         [](VisitorNeedsTest&, GameObject&, GameObjectPtr& i)
         {
             // Wear takes its share off the offer: 2.0 x (1 - 0.25) = 1.5.
             i->AddFloat("decay", 0.25f);
             return GameObjectPtr();
         },
         kDrinkAnim, 1.5f},
        {"a waste container with a quarter of its room", kGarbage, container(0.25f, 1.0f), kGarbageAnim, 0.5f},
        {"a waste container while the item is not used up", kGarbage, container(1.0f, 0.5f), kGarbageAnim, 0.0f},
        {"garbage at an object that is no waste container", kGarbage, holding(kDrink, 1.0f), 0, 0.0f},
        {"an animal of a kind watched already", kWatch,
         [](VisitorNeedsTest&, GameObject& v, GameObjectPtr& i)
         {
             i->AddBool("animal", true);
             i->AddString("kind", "lion");
             v.AddStringList("watchedspecieslist", {"lion"});
             return GameObjectPtr();
         },
         kWatchAnim, 0.0f},
        {"an animal of a new kind", kWatch,
         [](VisitorNeedsTest&, GameObject& v, GameObjectPtr& i)
         {
             i->AddBool("animal", true);
             i->AddString("kind", "zebra");
             v.AddStringList("watchedspecieslist", {"lion"});
             return GameObjectPtr();
         },
         kWatchAnim, 2.0f},
        {"a building that shows a kind watched already", kWatch,
         [](VisitorNeedsTest& t, GameObject& v, GameObjectPtr& i)
         {
             // The building has no kind of its own. It is judged by the animals in its inventory,
             // and the only one there is a carp, which the visitor has already watched.
             i->AddBool("building", true);
             GameObjectPtr fish = t.MakeObject(91);
             fish->AddBool("open", true);
             fish->AddString("kind", "carp");
             i->AddULongList("inventorylist", {91});
             v.AddStringList("watchedspecieslist", {"carp"});
             return GameObjectPtr();
         },
         kWatchAnim, 0.0f},
        {"a place for younger visitors only", kDrink,
         [](VisitorNeedsTest&, GameObject&, GameObjectPtr& i)
         {
             i->AddLong("defaultage", 12);
             return GameObjectPtr();
         },
         kDrinkAnim, 0.0f},
        {"a door stands for its toilet building", kToilet,
         [](VisitorNeedsTest& t, GameObject&, GameObjectPtr& i)
         {
             // The offer and the building flag belong to the building, and the door reaches them
             // through the link. The door is the object that is rated, and it carries no offer
             // itself.
             i->AddBool("building", true);
             GameObjectPtr door = t.MakeThing(92, 250.0f, 250.0f, 0.0f, Vec3f(5.0f, 5.0f, 5.0f));
             door->AddBool("active", true);
             door->AddBool("door", true);
             Link(door, i);
             return door;
         },
         kToiletAnim, 2.0f},
        {"a door without a building", kToilet,
         [](VisitorNeedsTest& t, GameObject&, GameObjectPtr&)
         {
             GameObjectPtr door = t.MakeThing(92, 250.0f, 250.0f, 0.0f, Vec3f(5.0f, 5.0f, 5.0f));
             door->AddBool("active", true);
             door->AddBool("door", true);
             // The door gets an offer of its own, and still the result is 0: without a linked
             // building a door serves nobody.
             door->AddFloat(NeedKeyName("offer", kToilet).c_str(), 2.0f);
             return door;
         },
         0, 0.0f},
        {"an object another visitor carries", kDrink,
         [](VisitorNeedsTest& t, GameObject&, GameObjectPtr& i)
         {
             // A parent other than the visitor itself rules the object out. The next case shows
             // that an id without an object behind it does so too.
             GameObjectPtr other = t.Visitor(93, 2, {});
             i->AddULong("parentid", other->GetId());
             return GameObjectPtr();
         },
         0, 0.0f},
        {"an object whose carrier is gone", kDrink,
         [](VisitorNeedsTest&, GameObject&, GameObjectPtr& i)
         {
             i->AddULong("parentid", 4000);
             return GameObjectPtr();
         },
         0, 0.0f},
        {"a shop sells with its own animation (the economy knows none of its items)", kDrink,
         [](VisitorNeedsTest&, GameObject&, GameObjectPtr& i)
         {
             // The shop's own interactoranim replaces the animation of the need. The amount comes
             // from its items and not from the offer of 2.0, so with unknown items it is 0.
             i->AddStringList("provideitemlist", {"item\\cola"});
             i->AddAnimCode("interactoranim", kShoppingAnim);
             return GameObjectPtr();
         },
         kShoppingAnim, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Shopping is left out on purpose: the case of a need the visitor does not have relies on
        // it. The other needs start at 0.5, and a case that depends on another level sets it in
        // its prepare step.
        GameObjectPtr visitor = Visitor(
            1, 2, {{kToilet, 0.5f}, {kEat, 0.5f}, {kDrink, 0.5f}, {kRide, 0.5f}, {kWatch, 0.5f}, {kGarbage, 0.5f}});
        visitor->AddVec3(("move" + AnimCodes::GetName(kRideAnim)).c_str(), Vec3f());
        // The offer is 2.0 in every row, so an expected amount can be read as twice the factor
        // under test.
        GameObjectPtr interactor = Offering(10, c.need, 2.0f);
        GameObjectPtr rated = c.prepare(*this, *visitor, interactor);
        // Starts at a value that no case expects, so an amount that was left unwritten cannot pass
        // for a 0.
        float amount = -1.0f;
        EXPECT_EQ(controller.CanSatisfyNeed(visitor, rated ? rated : interactor, c.need, amount), c.animation)
            << c.name;
        EXPECT_NEAR(amount, c.amount, 1e-5f) << c.name;
        // The rows use the same ids again, such as 1, 10 and 90 to 93, so the objects of one row
        // have to go before the next is built.
        GAMEOBJECTMANAGER()->Clear();
    }
}

TEST_F(VisitorNeedsTest, ConsumingWearsTheInteractorAndAToiletVisitWatersThePlantsCells)
{
    GameObjectPtr visitor = Visitor(1, 16, {{kDrink, 0.2f}, {kToilet, 0.0f}});
    GameObjectPtr stand = Offering(10, kDrink, 2.0f);
    // The stand starts half worn, and consumption adds to that: 0.5 + 0.5 / 2 = 0.75.
    stand->AddFloat("decay", 0.5f);
    *visitor->ULongAt(INTERACTORID) = stand->GetId();
    // The use scale 1 x the use 1 x 0.5 over the offer of 2.
    controller.UpdateSkillProgress(visitor, kDrink, 0.5f);
    EXPECT_FLOAT_EQ(*stand->FloatAt(DECAY), 0.75f);
    // A morphed stand offers more: 0.5 over 2 x 2.
    stand->AddFloat("morphscale", 2.0f);
    // With the doubled offer the same drink wears less: 0.75 + 0.5 / 4 = 0.875.
    controller.UpdateSkillProgress(visitor, kDrink, 0.5f);
    EXPECT_FLOAT_EQ(*stand->FloatAt(DECAY), 0.875f);
    // A consumption of 100 would add 25, but wear stops at 1.
    controller.UpdateSkillProgress(visitor, kDrink, 100.0f);
    EXPECT_FLOAT_EQ(*stand->FloatAt(DECAY), 1.0f);
    // A visitor that uses none of it wears nothing.
    *stand->FloatAt(DECAY) = 0.0f;
    visitor->AddFloat(NeedKeyName("use", kDrink).c_str(), 0.0f);
    controller.UpdateSkillProgress(visitor, kDrink, 0.5f);
    EXPECT_EQ(*stand->FloatAt(DECAY), 0.0f);

    // A bush at grid point (1, 1) of the 9 x 9 ground: its cell and the eight around it, and no
    // other, rise by 0.5 a day over the 8 ticks of 500.
    AppAIHooks hooks;
    // The daily irrigation comes in through a hook that is installed globally, so the test resets
    // it once the cells are checked.
    hooks.toiletIrrigation = [] { return 0.5f; };
    AppAIHooks::Install(hooks);
    GroundGrid& grid = TERRAIN()->GetGroundGrid();
    ASSERT_EQ(grid.GetSize(), 9);
    // Points are numbered row by row, nine to a row, so point 10 is column 1 of row 1. An equal
    // start value on all of them shows up any cell that was watered by mistake.
    for (std::int32_t point = 0; point < 81; ++point)
    {
        grid.GetSurfaceData(point).irrigation = 0.2f;
    }
    // Point 2 is column 2 of row 0, a corner of the watered block. The rise of 0.008 would take it
    // to 1.007, which must be cut off at 1.
    grid.GetSurfaceData(2).irrigation = 0.999f;
    GameObjectPtr bush = Offering(11, kToilet, 1.0f);
    bush->AddBool("plant", true);
    *bush->IntAt(CELL) = 10;
    *visitor->ULongAt(INTERACTORID) = bush->GetId();
    controller.UpdateSkillProgress(visitor, kToilet, 0.1f);
    // A day has 500 ticks and this step covers 8 of them, so 0.5 x 8 / 500 = 0.008. The 0.1 of
    // satisfaction gained does not enter into it.
    const float rise = 0.5f * 8.0f / 500.0f;
    for (std::int32_t point = 0; point < 81; ++point)
    {
        // Columns 0 to 2 of rows 0 to 2 are the nine cells around point 10.
        const bool around = point % 9 <= 2 && point / 9 <= 2;
        const float expected = point == 2 ? 1.0f : (around ? 0.2f + rise : 0.2f);
        EXPECT_FLOAT_EQ(grid.GetSurfaceData(point).irrigation, expected) << point;
    }
    // A plant without a cell on the grid waters nothing.
    *bush->IntAt(CELL) = 81;
    // Cell 81 is one past the last point, 80. The call has to notice this before it touches the
    // grid, whose last cell must stay at 0.2.
    controller.UpdateSkillProgress(visitor, kToilet, 0.1f);
    EXPECT_FLOAT_EQ(grid.GetSurfaceData(80).irrigation, 0.2f);
    AppAIHooks::Reset();

    // On a network client nothing wears.
    *visitor->ULongAt(INTERACTORID) = stand->GetId();
    *visitor->FloatAt(NeedCodes::GetKey(NeedKey::Use, kDrink)) = 1.0f;
    // The stand is the interactor again and the visitor's use is back at 1, so the client mode is
    // the only thing left that can keep the wear at 0.
    application->SetAppModeFlags(kAppModeClient);
    controller.UpdateSkillProgress(visitor, kDrink, 0.5f);
    EXPECT_EQ(*stand->FloatAt(DECAY), 0.0f);
}

TEST_F(VisitorNeedsTest, ASatisfiedNeedEndsTheActionAndUsesUpTheHandItem)
{
    // Resting: the visitor gets up at once, unless it is ill.
    GameObjectPtr rester = Visitor(1, 16, {{kRest, 1.0f}});
    *rester->AnimCodeAt(TARGETANIM) = 202;
    // The result is false although the visitor gets up and goes to state 2. A caller cannot take
    // false to mean that nothing changed.
    EXPECT_FALSE(controller.OnNeedSatisfied(rester, kRest));
    EXPECT_EQ(Nav::GetTargetAnim(rester), kAnimStand);
    EXPECT_EQ(Target(rester), 2);
    GameObjectPtr ill = Visitor(2, 16, {{kRest, 1.0f}});
    ill->AddString("disease", "flu");
    *ill->AnimCodeAt(TARGETANIM) = 202;
    EXPECT_FALSE(controller.OnNeedSatisfied(ill, kRest));
    // The disease holds the patient where it is: same animation, same state, even though its need
    // for rest is fully met.
    EXPECT_EQ(Nav::GetTargetAnim(ill), 202);
    EXPECT_EQ(Target(ill), 16);

    // A drink drunk from the hand: the cup stays in the hand, used up; indoors it is thrown away.
    for (const bool indoor : {false, true})
    {
        GameObjectPtr visitor = Visitor(indoor ? 4 : 3, 16, {{kDrink, 1.0f}});
        *visitor->BoolAt(INDOOR) = indoor;
        // The cup is only 0.6 used up when the need is met, so the 1.0 expected below is set by
        // ending the action and not by the drinking.
        GameObjectPtr cup = HeldItem(visitor, indoor ? 41 : 40, kDrink, 0.6f);
        *visitor->ULongAt(INTERACTORID) = cup->GetId();
        EXPECT_TRUE(controller.OnNeedSatisfied(visitor, kDrink)) << indoor;
        EXPECT_EQ(Target(visitor), indoor ? 3 : 2) << indoor;
        EXPECT_EQ(*cup->FloatAt(DECAY), 1.0f) << indoor;
        // Indoors the cup leaves the manager and the inventory. Its decay can still be read above
        // because the test's own pointer keeps the object alive.
        EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(cup->GetId()) != nullptr, !indoor) << indoor;
        EXPECT_EQ(visitor->ULongListAt(INVENTORYLIST)->size(), indoor ? 0u : 1u) << indoor;
    }

    // Shopping and garbage end elsewhere; a visitor still on its way is not done.
    GameObjectPtr shopper = Visitor(5, 16, {{kShopping, 1.0f}, {kGarbage, 1.0f}, {kEat, 1.0f}});
    EXPECT_FALSE(controller.OnNeedSatisfied(shopper, kShopping));
    EXPECT_FALSE(controller.OnNeedSatisfied(shopper, kGarbage));
    *shopper->PositionAt(TARGETPOS) = At(500, 500);
    // The target position lies away from where the visitor stands, so the full need does not end
    // the action yet and state 16 stays.
    EXPECT_FALSE(controller.OnNeedSatisfied(shopper, kEat));
    EXPECT_EQ(Target(shopper), 16);
    EXPECT_EQ(controller.OnNeedSatisfied(GameObjectPtr(), kEat), false);
}

TEST_F(VisitorNeedsTest, AUsedItemIsCarriedToTheFirstReachableWasteContainer)
{
    // Key of the position in the visitor's list of waste containers, which the search moves as it
    // passes over entries.
    const KeyId cursor = NeedCodes::GetKey(NeedKey::ListPos, kGarbage);
    struct Case
    {
        const char* name;
        float itemDecay;
        std::vector<float> ratings;
        // Which of the five containers is full (no room left).
        std::vector<bool> full;
        // Id of the container chosen, 20 to 24 in list order, or 0 when the search should find
        // none.
        std::uint32_t goesTo;
        // The cursor starts beyond the list: every entry passed over wraps it.
        std::uint32_t cursorAfter;
    };
    // The second case passes over 20, which is unrated, and 21, which is full, and settles on 22.
    // In the third the fifth container has room but is not reached, because the search stops after
    // four entries. In the last the item is only half used, so the search does not begin and the
    // cursor keeps its 7.
    const Case cases[] = {
        {"the first one", 1.0f, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {false, false, false, false, false}, 20, 7},
        {"past an unrated and a full one",
         1.0f,
         {0.0f, 1.0f, 1.0f, 1.0f, 1.0f},
         {false, true, false, false, false},
         22,
         0},
        {"not beyond the fourth entry", 1.0f, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {true, true, true, true, false}, 0, 0},
        {"not with an item still in use",
         0.5f,
         {1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
         {false, false, false, false, false},
         0,
         7},
    };
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(1, 2, {{kGarbage, 0.5f}});
        HeldItem(visitor, 40, kDrink, c.itemDecay);
        std::vector<std::uint32_t> ids;
        for (std::uint32_t n = 0; n < 5; ++n)
        {
            GameObjectPtr bin = Offering(20 + n, kGarbage, 1.0f, 300.0f + 60.0f * static_cast<float>(n), 400.0f);
            bin->AddBool("wastecontainer", true);
            // A decay of 0 leaves no room, and 1 is an empty container.
            bin->AddFloat("decay", c.full[n] ? 0.0f : 1.0f);
            ids.push_back(bin->GetId());
        }
        // The ids, their ratings and the cursor are three keys that share one prefix. Ids and
        // ratings must have the same length and order. The joined name is a temporary that lives
        // until the end of the statement, long enough for c_str.
        visitor->AddULongList(NeedKeyName("list", kGarbage).c_str(), ids);
        visitor->AddFloatList(NeedKeyName("list", kGarbage).append("value").c_str(), c.ratings);
        visitor->AddULong(NeedKeyName("list", kGarbage).append("pos").c_str(), 7);
        EXPECT_EQ(controller.SeekWasteContainer(visitor), c.goesTo != 0) << c.name;
        EXPECT_EQ(*visitor->ULongAt(cursor), c.cursorAfter) << c.name;
        if (c.goesTo != 0)
        {
            EXPECT_EQ(*visitor->ULongAt(INTERACTORID), c.goesTo) << c.name;
            EXPECT_EQ(Nav::GetTargetAnim(visitor), kGarbageAnim) << c.name;
        }
        else
        {
            EXPECT_NE(Nav::GetTargetAnim(visitor), kGarbageAnim) << c.name;
        }
        // The next case uses ids 1, 40 and 20 to 24 again.
        GAMEOBJECTMANAGER()->Clear();
    }

    // The need search tries the waste container first and names no need for it.
    GameObjectPtr visitor = Visitor(3, 2, {{kGarbage, 0.5f}});
    HeldItem(visitor, 42, kDrink, 1.0f);
    GameObjectPtr bin = Offering(20, kGarbage, 1.0f, 300.0f, 400.0f);
    bin->AddBool("wastecontainer", true);
    bin->AddFloat("decay", 1.0f);
    visitor->AddULongList(NeedKeyName("list", kGarbage).c_str(), {20});
    visitor->AddFloatList(NeedKeyName("list", kGarbage).append("value").c_str(), {1.0f});
    visitor->AddULong(NeedKeyName("list", kGarbage).append("pos").c_str(), 1);
    // Starts at -1 so that the 0 below proves the search wrote it, even though the search
    // succeeded.
    NeedCode chosen = -1;
    EXPECT_TRUE(controller.SeekNeedSatisfaction(visitor, chosen, false));
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(*visitor->ULongAt(INTERACTORID), 20u);

    // A seated visitor looks for nothing.
    GameObjectPtr seated = Visitor(2, 2, {{kGarbage, 0.5f}});
    HeldItem(seated, 41, kDrink, 1.0f);
    *seated->AnimCodeAt(ANIMATION) = 129;
    NeedCode need = -1;
    EXPECT_FALSE(controller.SeekNeedSatisfaction(seated, need, false));
    // The need is reset to 0 on failure as well, so the return value is what tells the two
    // outcomes apart.
    EXPECT_EQ(need, 0);
}

TEST_F(VisitorNeedsTest, CarriedItemsAreUsedAndUsedUpOnesThrownOut)
{
    GameObjectPtr visitor = Visitor(1, 2, {{kEat, 0.2f}, {kDrink, 0.2f}});
    // A used-up wrapper that leaves nothing behind goes at once; a used cup that becomes litter
    // stays until it is thrown away; an id of a gone object is dropped.
    GameObjectPtr wrapper = MakeObject(50);
    wrapper->AddFloat("decay", 1.0f);
    GameObjectPtr cup = MakeObject(51);
    cup->AddFloat("decay", 1.0f);
    // The successor is what keeps the cup: thrown out here, it would vanish without leaving its
    // litter. The wrapper has no such list and is destroyed.
    cup->AddStringList("successorlist", {"cupdrop"});
    *visitor->ULongListAt(INVENTORYLIST) = {50, 51, 4000};
    // In the hand: a burger, eaten before the drink.
    HeldItem(visitor, 52, kEat, 0.0f);
    EXPECT_TRUE(controller.UseCarriedItem(visitor));
    // The cleaning up and the meal happen in one call: 50 and the dangling 4000 are gone, while
    // the cup and the burger keep their order.
    EXPECT_EQ(*visitor->ULongListAt(INVENTORYLIST), (std::vector<std::uint32_t>{51, 52}));
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(50), nullptr);
    EXPECT_EQ(Nav::GetTargetAnim(visitor), kEatAnim);
    EXPECT_EQ(*visitor->ULongAt(INTERACTORID), 52u);

    // Nothing left to eat or drink in the hand: no action.
    GameObjectPtr full = Visitor(2, 2, {{kEat, 0.2f}});
    // The burger is used up, so holding it is not enough, and the visitor goes on standing
    // although its hunger is at 0.2.
    HeldItem(full, 53, kEat, 1.0f);
    EXPECT_FALSE(controller.UseCarriedItem(full));
    EXPECT_EQ(Nav::GetTargetAnim(full), kAnimStand);
    EXPECT_FALSE(controller.UseCarriedItem(GameObjectPtr()));
}
} // namespace visitor_needs_test
