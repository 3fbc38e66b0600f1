// The visitor's actions: their start (interacting, operating with the economy's leave, boarding
// refused by the economy), their course (following a moved show with the eyes, cheering a performer
// now and then, getting up after a hurt, using up the hand item, the wear of services), and what
// follows the target animation (the waste container, litter, the cash machine, shops and shows).
#include "TempFolder.h"
#include "VisitorFixture.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace visitor_actions_test
{
using Nav = NavigationController;

constexpr NeedCode kDrink = 37;
constexpr NeedCode kWatch = 40;
constexpr NeedCode kShopping = 42;
constexpr NeedCode kMoney = 43;
constexpr NeedCode kGarbage = 51;
constexpr AnimCode kEat = 201;
constexpr AnimCode kDrinking = 203;
constexpr AnimCode kHurt = 118;
// An animation code in this namespace. The need for a toilet block is a different number, 35, and
// the wear test has to write it out because the name is taken here.
constexpr AnimCode kToilet = 406;
constexpr AnimCode kThrowAway = 407;
constexpr AnimCode kOperate = 410;
constexpr AnimCode kApplause = 401;
constexpr AnimCode kShot = 403;
constexpr AnimCode kWatching = 414;
constexpr AnimCode kShoppingAnim = 417;
constexpr AnimCode kEnterSeat = 484;

// Adds nothing to VisitorFixture but a suite name of its own. The framework builds a fresh fixture
// for each TEST_F, so id 1 can serve again in the next test, while objects that live side by side
// within one test need different ids.
class VisitorActionsTest : public VisitorFixture
{
};

// OnStartAction() gets the animation by reference and answers through it and through the visitor's
// state. A permitted start goes from state 5 to 16 and keeps the animation; a refusal keeps state
// 5 and rewrites the animation to kAnimStand. In states 1 and 22 neither changes, so it takes both
// columns to tell a refusal from a visitor left alone.
TEST_F(VisitorActionsTest, AnActionStartsAsInteractionOperationOrNotAtAll)
{
    struct Case
    {
        const char* name;
        std::int32_t stateBefore;
        AnimCode animation;
        // Runs when both objects exist and the action has not started yet, so a row can alter
        // either of them. Rows without a change pass the do-nothing lambda, because calling an
        // empty std::function would throw.
        std::function<void(GameObject& visitor, GameObject& interactor)> prepare;
        AnimCode animationAfter;
        std::int32_t stateAfter;
    };
    const auto nothing = [](GameObject&, GameObject&) {};
    const std::vector<Case> cases = {
        {"eating", 5, kEat, nothing, kEat, 16},
        {"a toilet", 5, kToilet, nothing, kToilet, 16},
        {"operating an open machine", 5, kOperate, nothing, kOperate, 16},
        {"operating a machine the economy refuses", 5, kOperate,
         [](GameObject&, GameObject& i) { i.AddBool("open", false); }, kAnimStand, 5},
        {"boarding a seat the economy refuses: the visitor stays and pays nothing", 5, kEnterSeat,
         [](GameObject& v, GameObject& i)
         {
             // The purse of 20 covers the fee of 5, so lack of money does not explain the refusal.
             // A charge would leave 15, which the check at the end of the loop would notice.
             i.AddLong("fee", 5);
             v.AddLong("money", 20);
         },
         kAnimStand, 5},
        {"a visitor that has just come in is left alone", 1, kEat, nothing, kEat, 1},
        {"a parked visitor too", 22, kEat, nothing, kEat, 22},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // The increment is done before the next statement reads id: visitor 1 gets interactor 102
        // at y 320, visitor 7 gets 108 at y 380. The id ranges do not meet and no two interactors
        // share a place.
        GameObjectPtr visitor = Visitor(id++, c.stateBefore, {{kDrink, 0.5f}});
        GameObjectPtr interactor = Offering(100 + id, kDrink, 1.0f, 300.0f, 300.0f + 10.0f * static_cast<float>(id));
        c.prepare(*visitor, *interactor);
        // A copy, because the row is const and OnStartAction() writes its answer into the
        // variable.
        std::int32_t animation = c.animation;
        controller.OnStartAction(visitor, interactor, animation);
        EXPECT_EQ(animation, c.animationAfter) << c.name;
        EXPECT_EQ(Target(visitor), c.stateAfter) << c.name;
        // Money is given in the boarding row alone, so the other visitors have no purse to
        // compare.
        if (visitor->HasLong(MONEY))
        {
            EXPECT_EQ(*visitor->LongAt(MONEY), 20) << c.name;
        }
    }
}

TEST_F(VisitorActionsTest, AWatcherCheersAPerformerAboutOneTimeInFive)
{
    // The fixed seed makes the counts repeat from run to run. One change in five over 2,000
    // updates means 400, with a standard deviation of about 18 (the root of 2,000 x 0.2 x 0.8), so
    // the bounds 320 and 480 lie more than four deviations away.
    MTRAND()->Seed(20261216);
    GameObjectPtr visitor = Visitor(1, 16, {{kWatch, 0.5f}});
    GameObjectPtr show = Offering(10, kWatch, 1.0f);
    // The running animation makes the show a performer. The last check sets it to kAnimStand, and
    // the cheering stops.
    show->AddAnimCode("animation", kOperate);
    *visitor->ULongAt(INTERACTORID) = show->GetId();
    // How often each current animation turns into which other one over 2,000 updates.
    const auto countChanges = [&](AnimCode current, AnimCode into)
    {
        int changes = 0;
        // The target animation is put back to the current one before each update, which makes the
        // rounds independent trials. Otherwise the first applause would stay in TARGETANIM and be
        // counted again in later rounds.
        for (int update = 0; update < 2000; ++update)
        {
            *visitor->AnimCodeAt(TARGETANIM) = current;
            // Cheering is a change of gesture within the interaction, so the update answers true
            // whatever animation comes out.
            EXPECT_TRUE(controller.UpdateInteraction(visitor, show, current));
            changes += Nav::GetTargetAnim(visitor) == into ? 1 : 0;
        }
        return changes;
    };
    // Applause comes from a watcher one time in five, back to watching from an applauding one.
    const int applause = countChanges(kWatching, kApplause);
    EXPECT_GT(applause, 320);
    EXPECT_LT(applause, 480);
    const int back = countChanges(kApplause, kWatching);
    EXPECT_GT(back, 320);
    EXPECT_LT(back, 480);
    // A camera in the hand takes pictures instead.
    GameObjectPtr camera;
    // The holding is set up from both sides: the camera names the visitor as its parent and the
    // grip as its slot, and the visitor's inventory lists the id 20. It stays in the hand for the
    // rest of the test.
    GAMEOBJECTMANAGER()->CreateObject(camera, L"camera", L"item", 20);
    camera->AddBool("active", true);
    camera->AddULong("parentid", visitor->GetId());
    camera->AddStringList("parentslotlist", {"rightgrip"});
    visitor->ULongListAt(INVENTORYLIST)->push_back(20);
    const int shots = countChanges(kWatching, kShot);
    EXPECT_GT(shots, 320);
    EXPECT_LT(shots, 480);
    // A show that does not perform is simply watched.
    *show->AnimCodeAt(ANIMATION) = kAnimStand;
    // No chance is involved here: 2,000 of 2,000 updates return to watching, against about 400
    // while the show performs.
    EXPECT_EQ(countChanges(kApplause, kWatching), 2000);
}

// UpdateInteraction() returns whether the action goes on. With false the visitor has also left
// state 16, for 2 outdoors or 3 indoors, so the return value and the state are checked together.
TEST_F(VisitorActionsTest, AnInteractionEndsWhenItsTimeOrItsNeedIsUpAndServicesWear)
{
    // Hurt: up again once MOVETIME passes TIMEHURT, 2 seconds without it.
    struct HurtCase
    {
        const char* name;
        float timeHurt;
        float moveTime;
        bool goesOn;
    };
    // The limit itself still belongs to the hurt time: 2.0 goes on, 2.01 ends it. A timeHurt of -1
    // marks a visitor that is not given the attribute and so falls back to 2 seconds.
    const HurtCase hurts[] = {
        {"no TIMEHURT, at 2 seconds", -1.0f, 2.0f, true},
        {"no TIMEHURT, past 2 seconds", -1.0f, 2.01f, false},
        {"TIMEHURT 3, past 2 seconds", 3.0f, 2.01f, true},
    };
    std::uint32_t id = 1;
    for (const HurtCase& c : hurts)
    {
        GameObjectPtr visitor = Visitor(id++, 16, {});
        if (c.timeHurt >= 0.0f)
        {
            // The attribute's name is built from the animation's name. The temporary string lives
            // until the end of the full expression, so c_str() stays valid during the call.
            visitor->AddFloat(("time" + AnimCodes::GetName(kHurt)).c_str(), c.timeHurt);
        }
        *visitor->AnimCodeAt(TARGETANIM) = kHurt;
        *visitor->FloatAt(MOVETIME) = c.moveTime;
        EXPECT_EQ(controller.UpdateInteraction(visitor, GameObjectPtr(), kHurt), c.goesOn) << c.name;
        EXPECT_EQ(Target(visitor), c.goesOn ? 16 : 2) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(visitor), c.goesOn ? kHurt : kAnimStand) << c.name;
    }

    // Drinking from the hand ends with the need full: the cup is used up.
    for (const float satisfaction : {0.9f, 1.0f})
    {
        GameObjectPtr visitor = Visitor(id++, 16, {{kDrink, satisfaction}});
        // With id already raised, visitor 4 holds cup 45 and visitor 5 holds cup 46. The cup in
        // the hand is also the visitor's interactor.
        GameObjectPtr cup = HeldItem(visitor, 40 + id, kDrink, 0.4f);
        *visitor->ULongAt(INTERACTORID) = cup->GetId();
        *visitor->AnimCodeAt(TARGETANIM) = kDrinking;
        const bool full = satisfaction >= 1.0f;
        EXPECT_EQ(controller.UpdateInteraction(visitor, cup, kDrinking), !full) << satisfaction;
        // The decay does not creep up while drinking: at satisfaction 0.9 it is still 0.4, at 1.0
        // it jumps to 1 in one update.
        EXPECT_EQ(*cup->FloatAt(DECAY), full ? 1.0f : 0.4f) << satisfaction;
        EXPECT_EQ(Target(visitor), full ? 2 : 16) << satisfaction;
    }

    // A visitor told to stand ends the action; indoors it goes back to its interactor.
    for (const bool indoor : {false, true})
    {
        GameObjectPtr visitor = Visitor(id++, 16, {});
        *visitor->BoolAt(INDOOR) = indoor;
        // kToilet is passed as the running animation but, unlike in the wear check below, not
        // written to TARGETANIM. That difference ends the action.
        EXPECT_FALSE(controller.UpdateInteraction(visitor, GameObjectPtr(), kToilet));
        EXPECT_EQ(Target(visitor), indoor ? 3 : 2);
    }

    // A toilet block wears by DECAYSPEED a game day: 8 ticks of 500 at 5 a day; at most 1.
    GameObjectPtr visitor = Visitor(id++, 16, {});
    GameObjectPtr toilet = Offering(60, 35, 1.0f);
    toilet->AddBool("service", true);
    toilet->AddLong("maintenance", 15);
    toilet->AddFloat("decayspeed", 5.0f);
    toilet->AddFloat("decay", 0.5f);
    *visitor->ULongAt(INTERACTORID) = toilet->GetId();
    *visitor->AnimCodeAt(TARGETANIM) = kToilet;
    EXPECT_TRUE(controller.UpdateInteraction(visitor, toilet, kToilet));
    // One update adds 8 x 5 / 500 = 0.08, so 0.5 becomes 0.58, compared with a tolerance for
    // rounding. The second update would reach 0.99 + 0.08 = 1.07 and is cut to exactly 1.
    EXPECT_FLOAT_EQ(*toilet->FloatAt(DECAY), 0.58f);
    *toilet->FloatAt(DECAY) = 0.99f;
    controller.UpdateInteraction(visitor, toilet, kToilet);
    EXPECT_EQ(*toilet->FloatAt(DECAY), 1.0f);
}

TEST_F(VisitorActionsTest, AWatcherFollowsAMovedShowAndAnEaterGivesUp)
{
    for (const AnimCode animation : {kWatching, kEat})
    {
        // The objects of both rounds stay in the manager, so the watcher with its show (1 and 10)
        // and the eater with its own (2 and 11) need separate ids. The need is the same in both;
        // the animation alone makes the difference.
        GameObjectPtr visitor = Visitor(animation == kWatching ? 1 : 2, 16, {{kWatch, 0.5f}});
        GameObjectPtr show = Offering(animation == kWatching ? 10 : 11, kWatch, 1.0f);
        // The show stood elsewhere when the visitor set out.
        *visitor->ULongAt(INTERACTORID) = show->GetId();
        *visitor->LongAt(INTERACTORDIFF) = 0;
        *visitor->PositionAt(INTERACTORPOS) = At(700, 700);
        *visitor->AnimCodeAt(TARGETANIM) = animation;
        const bool watching = animation == kWatching;
        EXPECT_EQ(controller.UpdateInteraction(visitor, show, animation), watching) << animation;
        EXPECT_EQ(Nav::GetTargetAnim(visitor), watching ? kWatching : kAnimStand) << animation;
        EXPECT_EQ(Target(visitor), watching ? 16 : 2) << animation;
    }
}

class VisitorLitterTest : public VisitorFixture
{
protected:
    // The type file is written before the store starts, so that cupdrop can be found as a
    // successor, unlike nosuchdrop.
    void SetUp() override
    {
        VisitorFixture::SetUp();
        WriteData("test/cupdrop.ini", "// A dropped cup.\nlitter = 1\n");
        StartStore();
    }
    // The objects of the type "test\cupdrop".
    static int CountLitter()
    {
        int count = 0;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            // The pointer is tested before GetName(), so an empty entry counts as no litter.
            count += object && object->GetName() == L"cupdrop" ? 1 : 0;
        }
        return count;
    }
};

// ChooseIdleAnimation() is entered here with the throwing just finished. In all five rows the
// visitor ends up standing, its garbage satisfaction rises from 0 to 1 and the cup leaves the
// manager and the inventory. The rows differ in what remains: a fuller container, a litter object
// or nothing.
TEST_F(VisitorLitterTest, AUsedItemGoesIntoTheContainerOrIsLeftAsLitterWhereNothingLies)
{
    struct Case
    {
        const char* name;
        bool container;
        const char* successor;
        float cleanness;
        bool obstacle;
        int litter;
        const char* logged; // what the event log says of it
    };
    const Case cases[] = {
        {"into a waste container", true, "cupdrop", 1.0f, false, 0, " into test\\"},
        {"dropped as litter", false, "cupdrop", 1.0f, false, 1, " as litter test\\cupdrop "},
        {"not where something lies", false, "cupdrop", 1.0f, true, 0, " and leaves nothing"},
        {"not without a cleanness satisfaction left", false, "cupdrop", 0.0f, false, 0, " and leaves nothing"},
        {"not of a type that does not exist", false, "nosuchdrop", 1.0f, false, 0, " and leaves nothing"},
    };
    // The event log traces what each visitor did with its item.
    const std::filesystem::path events = folder.Path() / "events.log";
    // Stops the test on failure, because the checks in the loop read this file.
    ASSERT_TRUE(EVENTSYSTEM()->OpenEventLog(folder.ProgramPath() + L"\\events.log"));
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id, 2, {{kGarbage, 0.0f}});
        visitor->AddFloat("satcleanness", c.cleanness);
        GameObjectPtr cup = HeldItem(visitor, 40 + id, kDrink, 1.0f);
        cup->AddStringList("successorlist", {c.successor});
        GameObjectPtr bin;
        if (c.container)
        {
            bin = Offering(60 + id, kGarbage, 1.0f);
            bin->AddBool("wastecontainer", true);
            // A container counts the other way round from a toilet block: a throw takes DECAYSPEED
            // off DECAY. Here 0.1 - 0.25 would give -0.15, which exercises the floor at 0.
            bin->AddFloat("decay", 0.1f);
            bin->AddFloat("decayspeed", 0.25f);
            *visitor->ULongAt(INTERACTORID) = bin->GetId();
        }
        if (c.obstacle)
        {
            // The cup's place is read before the throw, and the obstacle is put 20 beside it,
            // close enough to keep litter from being laid down.
            const Vec3f* at = cup->Vec3At(TRANSLATION);
            MakeObstacle(80 + id, at->x + 20.0f, at->y, 10.0f, 10.0f);
        }
        ++id;
        // Litter of an earlier row is still counted, so the check uses the difference.
        const int litterBefore = CountLitter();
        std::int32_t animation = kThrowAway;
        controller.ChooseIdleAnimation(visitor, animation);
        EXPECT_EQ(animation, kAnimStand) << c.name;
        EXPECT_EQ(*visitor->FloatAt(NeedCodes::GetKey(NeedKey::Sat, kGarbage)), 1.0f) << c.name;
        // The local pointer still reaches the cup for its id after the manager has let it go.
        EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(cup->GetId()), nullptr) << c.name;
        EXPECT_TRUE(visitor->ULongListAt(INVENTORYLIST)->empty()) << c.name;
        EXPECT_EQ(CountLitter() - litterBefore, c.litter) << c.name;
        if (bin)
        {
            // The container's room shrinks by its DECAYSPEED, not below 0.
            EXPECT_EQ(*bin->FloatAt(DECAY), 0.0f) << c.name;
        }
        const std::string log = testsupport::ReadFile(events);
        const std::string line =
            "action:visitor " + std::to_string(visitor->GetId()) + ": " + (c.container ? "throws " : "drops ");
        // The log also holds the lines of earlier rounds. The visitor's id with the colon behind
        // it picks out this round's line.
        const std::size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << c.name << "\n" << log;
        // A position of npos would make substr() throw, hence the assertion before it. If no
        // newline follows, the length becomes huge and substr() stops at the end of the text.
        const std::string rest = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(rest.find(c.logged), std::string::npos) << c.name << ": " << rest;
    }
    EXPECT_EQ(CountDebug(L"Litter type nosuchdrop of"), 1);
}

// What follows a finished animation depends on the interactor and the place. After a counter or
// shop outdoors the visitor goes to state 5, with a show it stays in 16 and turns to watching, and
// indoors it goes to 3.
TEST_F(VisitorActionsTest, ACounterTakesItsTurnAndTheVisitorStepsAway)
{
    // A cash machine fills the purse again.
    GameObjectPtr visitor = Visitor(1, 16, {{kMoney, 0.1f}});
    visitor->AddLong("money", 3);
    visitor->AddLong("defaultmoney", 50);
    visitor->AddBool("moneyrunout", true);
    GameObjectPtr cashMachine = Offering(10, kMoney, 1.0f);
    *visitor->ULongAt(INTERACTORID) = cashMachine->GetId();
    std::int32_t animation = kOperate;
    controller.ChooseIdleAnimation(visitor, animation);
    // The purse is set to DEFAULTMONEY, not raised by it: 50 rather than 53.
    EXPECT_EQ(*visitor->LongAt(MONEY), 50);
    EXPECT_EQ(*visitor->FloatAt(NeedCodes::GetKey(NeedKey::Sat, kMoney)), 1.0f);
    EXPECT_FALSE(*visitor->BoolAt(MONEYRUNOUT));
    EXPECT_EQ(Target(visitor), 5);

    // A shop without goods (a souvenir hall) satisfies shopping and starts.
    GameObjectPtr shopper = Visitor(2, 16, {{kShopping, 0.1f}});
    GameObjectPtr hall = Offering(11, kShopping, 1.0f);
    hall->AddBool("building", true);
    hall->AddBool("started", false);
    *shopper->ULongAt(INTERACTORID) = hall->GetId();
    // The blocks share this variable and the calls write to it, so it is set anew before each one.
    animation = kShoppingAnim;
    controller.ChooseIdleAnimation(shopper, animation);
    EXPECT_EQ(*shopper->FloatAt(NeedCodes::GetKey(NeedKey::Sat, kShopping)), 1.0f);
    EXPECT_TRUE(*hall->BoolAt(STARTED));
    EXPECT_EQ(Target(shopper), 5);

    // A paid show that is no building is watched after paying; indoors the visitor stays.
    GameObjectPtr watcher = Visitor(3, 16, {{kWatch, 0.1f}});
    GameObjectPtr show = Offering(12, kWatch, 1.0f);
    *watcher->ULongAt(INTERACTORID) = show->GetId();
    animation = kOperate;
    controller.ChooseIdleAnimation(watcher, animation);
    EXPECT_EQ(Nav::GetTargetAnim(watcher), kWatching);
    EXPECT_EQ(Target(watcher), 16);
    GameObjectPtr inside = Visitor(4, 16, {{kDrink, 0.1f}});
    *inside->BoolAt(INDOOR) = true;
    GameObjectPtr bar = Offering(13, kDrink, 1.0f);
    *inside->ULongAt(INTERACTORID) = bar->GetId();
    animation = kOperate;
    controller.ChooseIdleAnimation(inside, animation);
    EXPECT_EQ(Nav::GetTargetAnim(inside), kAnimStand);
    EXPECT_EQ(Target(inside), 3);

    // Without an interactor operating ends as any action: standing.
    GameObjectPtr alone = Visitor(5, 16, {});
    animation = kOperate;
    controller.ChooseIdleAnimation(alone, animation);
    EXPECT_EQ(animation, kAnimStand);
    EXPECT_EQ(Target(alone), 16);
}

// Records the collision system's search area while the visitor picks its walk.
class StepAwayProbeController : public VisitorAIController
{
public:
    // Reached from ChooseIdleAnimation() while the search area is on. The values are noted before
    // the base class takes over, since the area is off again when the test looks. The start value
    // -2 cannot pass for the expected 400, so a walk that is never chosen fails the test.
    void ChooseMovementAnimation(const GameObjectPtr& object, bool hurry) override
    {
        seenHalfSide = COLLISIONSYSTEM()->GetQueryHalfSide();
        seenCentreCell = COLLISIONSYSTEM()->GetQueryCentre().cell;
        VisitorAIController::ChooseMovementAnimation(object, hurry);
    }
    std::int32_t seenHalfSide = -2;
    std::int32_t seenCentreCell = -2;
};

TEST_F(VisitorActionsTest, AVisitorStepsAwayFromACounterWithinItsAreaOfInfluence)
{
    StepAwayProbeController probe;
    // The probe stands in for the fixture's controller and needs its own name and update interval.
    probe.SetName("actor");
    probe.SetUpdateInterval(8);
    GameObjectPtr visitor = Visitor(14, 16, {{kMoney, 0.1f}});
    *visitor->FloatAt(INFLUENCERADIUS) = 400.75f;
    const PathPosition position = *visitor->PositionAt(POSITION);
    // Keeps the cell check below meaningful: a visitor in the default cell could match a centre
    // that was never set.
    ASSERT_NE(position.cell, PathPosition{}.cell);
    GameObjectPtr cashMachine = Offering(30, kMoney, 1.0f);
    *visitor->ULongAt(INTERACTORID) = cashMachine->GetId();
    std::int32_t animation = kOperate;
    probe.ChooseIdleAnimation(visitor, animation);
    EXPECT_EQ(Target(visitor), 5);
    // The radius 400.75 is cut to 400; rounding would give 401.
    EXPECT_EQ(probe.seenHalfSide, 400);
    EXPECT_EQ(probe.seenCentreCell, position.cell) << "the area lies around the visitor's place of influence";
    // The collision system is shared, so an area left on would carry over into later searches.
    EXPECT_EQ(COLLISIONSYSTEM()->GetQueryHalfSide(), 0) << "the area is switched off again";
}

// DropUsedGarbage() needs three things together: being outdoors, a garbage satisfaction of 0 and a
// held item whose decay has reached 1. The first row has them all and each later row breaks one.
// On success it sets the target to kThrowAway; the item itself goes when ChooseIdleAnimation()
// handles that animation.
TEST_F(VisitorActionsTest, OnlyAVisitorOutdoorsWithNoGarbageSatisfactionLeftDropsItsUsedItem)
{
    struct Case
    {
        const char* name;
        bool indoor;
        float satisfaction;
        float itemDecay;
        bool drops;
    };
    const Case cases[] = {
        {"outdoors, satisfaction 0, used up", false, 0.0f, 1.0f, true},
        {"indoors", true, 0.0f, 1.0f, false},
        {"satisfaction 0.01", false, 0.01f, 1.0f, false},
        {"an item still in use", false, 0.0f, 0.9f, false},
        {"no item", false, 0.0f, -1.0f, false},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Visitor(id, 2, {{kGarbage, c.satisfaction}});
        *visitor->BoolAt(INDOOR) = c.indoor;
        // A decay of -1 stands for empty hands.
        if (c.itemDecay >= 0.0f)
        {
            HeldItem(visitor, 40 + id, kDrink, c.itemDecay);
        }
        ++id;
        EXPECT_EQ(VisitorAIController::DropUsedGarbage(visitor), c.drops) << c.name;
        EXPECT_EQ(Nav::GetTargetAnim(visitor), c.drops ? kThrowAway : kAnimStand) << c.name;
    }
    EXPECT_FALSE(VisitorAIController::DropUsedGarbage(GameObjectPtr()));
}
} // namespace visitor_actions_test
