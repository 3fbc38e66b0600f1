// The actor's need-driven decisions on the flat test mesh: which need it seeks and where, what an
// interactor or a cell offers, idling and wandering, keeping beside a linked object, walking into
// buildings, the walk it chooses, walking to map points, and the hunger and thirst questions.
#include "NavigationFixture.h"
#include "NotANumber.h"

#include "MinimalApplication.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/ai/StateMachine.h"
#include "base/time/CDateImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/MTRand.h"
#include "game/ai/ActorNeedQueries.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/GameActorController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NeedController.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Nav = NavigationController;

// Need codes and animation codes are separate sets of numbers that meet in the same calls: a check
// takes a need such as 16 and answers with an animation such as 204, where 0 stands for no
// animation.
constexpr NeedCode kRunNeed = 1;
constexpr NeedCode kFly = 3;
constexpr NeedCode kDive = 7;
constexpr NeedCode kRest = 10;
constexpr NeedCode kWater = 16;
constexpr NeedCode kMineral = 24;
constexpr NeedCode kEatNeed = 36;
constexpr NeedCode kRelax = 38;
constexpr NeedCode kMilk = 54;
constexpr NeedCode kTrainRun = 271;
constexpr AnimCode kWatering = 204;
constexpr AnimCode kEating = 201;
constexpr AnimCode kResting = 202;
using testsupport::kNaN;
constexpr float kPi = std::numbers::pi_v<float>;

// Tests add attributes by the text name built here but read them back through NeedCodes::GetKey,
// so both ways must lead to the same attribute for the checks to mean anything.
std::string NeedKeyName(const char* prefix, NeedCode need, const char* suffix = "")
{
    return NeedCodes::MakeKeyName(prefix, need, suffix);
}

// Counts the checks of each candidate, and lets one candidate's check stand for a path search.
class CountingController : public GameActorController
{
public:
    // Notes the candidate and then hands over to the real check, so the controller's decision
    // itself is unchanged. A null interactor is noted as 0.
    AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                            float& amount) override
    {
        checked.push_back(interactor ? interactor->GetId() : 0);
        // With the default searchedId of 0 no candidate in these tests matches, and the class
        // merely counts. The flag is raised before the real check answers, so the candidate counts
        // as having cost a path search whatever it turns out to offer.
        if (interactor && interactor->GetId() == searchedId)
        {
            COLLISIONSYSTEM()->pathQueried = true;
        }
        return GameActorController::CanSatisfyNeed(object, interactor, need, amount);
    }
    // Ids in the order of the checks, repeats included. Tests compare the whole sequence, so it
    // has to be cleared before a second decision on the same controller.
    std::vector<std::uint32_t> checked;
    std::uint32_t searchedId = 0;
};

// Shared ground for the decision tests. Needy builds the actor, Satisfier the objects it may use,
// and List the candidate lists that lead from one to the other. A test then calls one controller
// method and reads the outcome from the actor's own attributes, such as INTERACTORID, TARGETANIM
// and TARGETPOS.
class ActorDecisionsTest : public NavigationFixture
{
protected:
    void SetUp() override
    {
        NavigationFixture::SetUp();
        // As the start-up arms it: the budget counts rounds of five units of search work.
        COLLISIONSYSTEM()->QueryCallBack().frequency = 5;
    }
    void TearDown() override
    {
        // The cell filter sits on the system reached through COLLISIONSYSTEM(), not on the test.
        // Left in place, it could go on refusing cells for whatever uses that system next.
        COLLISIONSYSTEM()->cellTest = nullptr;
        NavigationFixture::TearDown();
    }

    // An actor with the needs at these satisfactions, NEEDLIST in this order, a wide influence.
    GameObjectPtr Needy(std::uint32_t id, float x, float y, const std::vector<std::pair<NeedCode, float>>& needs)
    {
        GameObjectPtr actor = MakeActor(id, x, y);
        std::vector<NeedCode> list;
        for (const auto& [need, satisfaction] : needs)
        {
            // The order of the pairs becomes the order of NEEDLIST, and several tests depend on
            // it: a tie goes to the need listed first, and a decision that ends early does not get
            // to the later needs.
            list.push_back(need);
            // A need has two floats, its presence under "need" and its satisfaction under "sat".
            // Low satisfaction means high urgency: 0.2 shows up as an urgency of 0.8 in the
            // interactor test.
            actor->AddFloat(NeedKeyName("need", need).c_str(), 1.0f);
            actor->AddFloat(NeedKeyName("sat", need).c_str(), satisfaction);
        }
        // MakeActor may already have given the actor a list. That one is overwritten in place, and
        // a new attribute is added just when there is none.
        if (actor->HasNeedCodeList(NEEDLIST))
        {
            *actor->NeedCodeListAt(NEEDLIST) = list;
        }
        else
        {
            actor->AddNeedCodeList("needlist", list);
        }
        // Wide enough to take in the distances used here. Tests about reach narrow it afterwards
        // through INFLUENCERADIUS.
        actor->AddFloat("influenceradius", 1000.0f);
        // A standing actor.
        *actor->AnimCodeAt(TARGETANIM) = 110;
        return actor;
    }
    // An active object offering the need in full, usable from its front.
    GameObjectPtr Satisfier(std::uint32_t id, float x, float y, NeedCode need, float offer = 1.0f)
    {
        // Heading 0 and a box of 20 units a side. Together with the front flag this gives an actor
        // a place to stand while using the object.
        GameObjectPtr object = MakeThing(id, x, y, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
        object->AddBool("interactorfront", true);
        object->AddBool("active", true);
        object->AddFloat(NeedKeyName("offer", need).c_str(), offer);
        return object;
    }
    // Builds the three attributes that make up one candidate list: the ids, the ratings under the
    // "value" suffix, and the reading position under "pos". Ids and ratings belong together by
    // index, but their lengths are not matched here, so a test can pass a damaged pair on purpose.
    static void List(const GameObjectPtr& actor, const std::string& name, const std::vector<std::uint32_t>& ids,
                     const std::vector<float>& values, std::uint32_t cursor = 0)
    {
        actor->AddULongList(name.c_str(), ids);
        actor->AddFloatList((name + "value").c_str(), values);
        actor->AddULong((name + "pos").c_str(), cursor);
    }
    static std::uint32_t InteractorOf(const GameObjectPtr& actor) { return *actor->ULongAt(INTERACTORID); }
    static AnimCode TargetAnimOf(const GameObjectPtr& actor) { return *actor->AnimCodeAt(TARGETANIM); }
};

TEST_F(ActorDecisionsTest, CanSatisfyNeedAsksForAnActiveFreeOpenSatisfier)
{
    // All three needs are equally low, so the differences between the cases come from the
    // satisfier and not from the actor.
    GameObjectPtr actor = Needy(10, 100.0f, 100.0f, {{kWater, 0.1f}, {kRest, 0.1f}, {kEatNeed, 0.1f}});
    GameActorController controller;
    struct Case
    {
        const char* name;
        NeedCode need;
        void (*prepare)(GameObject&);
        AnimCode animation;
        float amount;
    };
    // The cases separate two kinds of refusal. A closed satisfier or an actor indoors still
    // returns the watering animation with an amount of 0, while an inactive one or one with a fee
    // returns no animation at all. A caller therefore has to look at both results. Decay lowers
    // the offer, from 1.0 to 0.75 at a decay of 0.25, and a fee of 0 still refuses, because having
    // the attribute is what counts.
    const std::vector<Case> cases = {
        {"free and open", kWater, [](GameObject&) {}, kWatering, 1.0f},
        {"decayed by a quarter", kWater, [](GameObject& o) { o.AddFloat("decay", 0.25f); }, kWatering, 0.75f},
        {"closed", kWater, [](GameObject& o) { o.AddBool("open", false); }, kWatering, 0.0f},
        {"open", kWater, [](GameObject& o) { o.AddBool("open", true); }, kWatering, 1.0f},
        {"an actor indoors", kWater,
         [](GameObject& o)
         {
             o.AddBool("actor", true);
             o.AddBool("indoor", true);
         },
         kWatering, 0.0f},
        {"inactive", kWater, [](GameObject& o) { *o.BoolAt(ACTIVE) = false; }, 0, 0.0f},
        {"with a fee", kWater, [](GameObject& o) { o.AddLong("fee", 0); }, 0, 0.0f},
        {"offering something else", kEatNeed, [](GameObject&) {}, 0, 0.0f},
        {"a need served by cells", kRest, [](GameObject& o) { o.AddFloat(NeedKeyName("offer", kRest).c_str(), 1.0f); },
         0, 0.0f},
        {"an offer that is not a number", kWater,
         [](GameObject& o) { *o.FloatAt(NeedCodes::GetKey(NeedKey::Offer, kWater)) = kNaN; }, kWatering, 0.0f},
    };
    std::uint32_t id = 100;
    for (const Case& c : cases)
    {
        // A new satisfier for each case, since prepare changes it and a leftover flag would spoil
        // the next row.
        GameObjectPtr satisfier = Satisfier(id++, 300.0f, 300.0f, kWater);
        c.prepare(*satisfier);
        // Starts at -1, a value no case expects, so a check that returned without writing the
        // amount would be noticed.
        float amount = -1.0f;
        EXPECT_EQ(controller.CanSatisfyNeed(actor, satisfier, c.need, amount), c.animation) << c.name;
        EXPECT_FLOAT_EQ(amount, c.amount) << c.name;
    }
    // The actor lacks the need; no interactor.
    GameObjectPtr stranger = Needy(11, 100.0f, 100.0f, {{kRest, 0.1f}});
    float amount = -1.0f;
    EXPECT_EQ(controller.CanSatisfyNeed(stranger, Satisfier(200, 1.0f, 1.0f, kWater), kWater, amount), 0);
    EXPECT_EQ(amount, 0.0f);
    amount = -1.0f;
    EXPECT_EQ(controller.CanSatisfyNeed(actor, GameObjectPtr(), kWater, amount), 0);
    EXPECT_EQ(amount, 0.0f);
}

TEST_F(ActorDecisionsTest, TheMostUrgentNeedAnInteractorServesWinsAndTheFirstListedKeepsATie)
{
    GameActorController controller;
    // Offers both water and food, which leaves the choice of animation to the actor's needs.
    GameObjectPtr trough = Satisfier(50, 300.0f, 300.0f, kWater);
    trough->AddFloat(NeedKeyName("offer", kEatNeed).c_str(), 1.0f);
    struct Case
    {
        const char* name;
        std::vector<std::pair<NeedCode, float>> needs;
        AnimCode animation;
        float urgency;
    };
    // Urgency is 1 minus satisfaction: needs at 0.6 and 0.2 give 0.4 and 0.8, so water wins
    // although it is listed second. At 0.3 each both reach 0.7 and the first one stays. When
    // nothing is served the urgency is set to -1, below that of any need satisfied between 0 and
    // 1.
    const std::vector<Case> cases = {
        {"the thirstier", {{kEatNeed, 0.6f}, {kWater, 0.2f}}, kWatering, 0.8f},
        {"a tie keeps the first", {{kEatNeed, 0.3f}, {kWater, 0.3f}}, kEating, 0.7f},
        {"a value that is not a number never wins", {{kWater, kNaN}, {kEatNeed, 0.9f}}, kEating, 0.1f},
        {"nothing served", {{kRest, 0.0f}}, 0, -1.0f},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr actor = Needy(id++, 100.0f, 100.0f, c.needs);
        // Preset above any urgency expected here, so a result carried over from the caller's value
        // would fail the comparison.
        float urgency = 5.0f;
        EXPECT_EQ(controller.GetBestNeedForInteractor(actor, trough, urgency), c.animation) << c.name;
        EXPECT_NEAR(urgency, c.urgency, 1e-6f) << c.name;
    }
}

TEST_F(ActorDecisionsTest, CellsServeOnlyTheNeedsWithoutObjectsWhereTheCellTestAllows)
{
    GameActorController controller;
    // Rest is nearly satisfied at 0.9 and the cell still serves it below. These methods tell what
    // a place offers, and whether the actor wants it is decided elsewhere.
    GameObjectPtr actor = Needy(10, 100.0f, 100.0f, {{kWater, 0.1f}, {kRest, 0.9f}});
    const PathPosition cell = At(200, 200);
    float amount = -1.0f;
    EXPECT_EQ(controller.GetCellActionForNeed(actor, cell, 0.0f, kRest, amount), kResting);
    EXPECT_EQ(amount, 1.0f);
    // The refusals in turn: a need that objects serve, no need, a position that was never set, and
    // two codes the actor does not have. Each must also put the amount back to 0, since the
    // caller's variable held -1.
    for (const auto& [need, where] : std::vector<std::pair<NeedCode, PathPosition>>{
             {kWater, cell}, {0, cell}, {kRest, PathPosition{}}, {700, cell}, {-3, cell}})
    {
        amount = -1.0f;
        EXPECT_EQ(controller.GetCellActionForNeed(actor, where, 0.0f, need, amount), 0) << need;
        EXPECT_EQ(amount, 0.0f) << need;
    }
    // The first listed need a cell serves, whatever its satisfaction.
    EXPECT_EQ(controller.FindCellAction(actor, cell, 0.0f, amount), kResting);
    EXPECT_EQ(amount, 1.0f);

    // Refuses this one cell and accepts the others. The last check, on another cell, shows that
    // the refusal belongs to the place and not to the need. The cell is captured by value, so the
    // filter does not depend on the local variable.
    COLLISIONSYSTEM()->cellTest = [cell](const PathPosition& p) { return !(p == cell); };
    EXPECT_EQ(controller.FindCellAction(actor, cell, 0.0f, amount), 0);
    EXPECT_EQ(amount, 0.0f);
    EXPECT_EQ(controller.FindCellAction(actor, At(300, 300), 0.0f, amount), kResting);
}

TEST_F(ActorDecisionsTest, AThirstyActorGoesToTheFirstUsableSatisfierOfItsList)
{
    GameActorController controller;
    GameObjectPtr actor = Needy(10, 100.0f, 100.0f, {{kWater, 0.2f}});
    *actor->FloatAt(INFLUENCERADIUS) = 300.0f;
    // About 849 units from the actor, against a radius of 300. The usable trough at (250, 250) is
    // about 212 units away.
    GameObjectPtr far = Satisfier(20, 700.0f, 700.0f, kWater);       // outside the influence
    GameObjectPtr feeTrough = Satisfier(21, 200.0f, 100.0f, kWater); // charges
    feeTrough->AddLong("fee", 2);
    GameObjectPtr unrated = Satisfier(22, 150.0f, 200.0f, kWater);
    GameObjectPtr trough = Satisfier(23, 250.0f, 250.0f, kWater);
    // Four entries must be passed over before the trough is reached: id 99 belongs to no object
    // made here, then come one out of reach, one with a fee and one rated 0. The cursor of 9 lies
    // past the five entries, so reading must start inside the list again and not index beyond it.
    List(actor, NeedKeyName("list", kWater), {99, far->GetId(), feeTrough->GetId(), unrated->GetId(), trough->GetId()},
         {1.0f, 1.0f, 1.0f, 0.0f, 0.5f}, 9);

    NeedCode need = 0;
    ASSERT_TRUE(controller.SeekNeedSatisfaction(actor, need, false));
    EXPECT_EQ(need, kWater);
    EXPECT_EQ(InteractorOf(actor), trough->GetId());
    EXPECT_EQ(TargetAnimOf(actor), kWatering);
    EXPECT_EQ(*actor->ULongAt(NeedCodes::GetKey(NeedKey::ListPos, kWater)), 0u) << "a cursor past the end wraps";

    // Satisfied enough: nothing to seek, nothing requested.
    GameObjectPtr content = Needy(11, 100.0f, 100.0f, {{kWater, 0.9f}, {kRest, 0.6f}});
    List(content, NeedKeyName("list", kWater), {trough->GetId()}, {1.0f});
    EXPECT_FALSE(controller.SeekNeedSatisfaction(content, need, false));
    EXPECT_EQ(InteractorOf(content), 0u);
    EXPECT_EQ(TargetAnimOf(content), 110);

    // Lists and ratings of unequal length: an entry without a rating is passed over.
    GameObjectPtr damaged = Needy(12, 100.0f, 100.0f, {{kWater, 0.2f}});
    List(damaged, NeedKeyName("list", kWater), {trough->GetId()}, {});
    EXPECT_FALSE(controller.SeekNeedSatisfaction(damaged, need, false));
    // No NEEDLIST at all.
    GameObjectPtr bare = MakeActor(13, 100.0f, 100.0f);
    // The need is an output as well: without a list it ends at 0, so a caller does not act on a
    // need left over from an earlier decision.
    EXPECT_FALSE(controller.SeekNeedSatisfaction(bare, need, false));
    EXPECT_EQ(need, 0);
}

TEST_F(ActorDecisionsTest, APathSearchEndsTheGenericListOrTheWholeDecision)
{
    // Each case: where the candidate whose check runs a path search sits, and which list takes
    // the actor then. Generic list: the rest of it is skipped, the typed list still serves.
    // Typed list: the decision ends, the cell-free generic candidates before it were tried.
    CountingController controller;
    // An offer of 0 keeps this candidate from being chosen, so what happens next is due to the
    // path search its check reports.
    GameObjectPtr searched = Satisfier(20, 200.0f, 200.0f, kWater, 0.0f);
    GameObjectPtr second = Satisfier(21, 250.0f, 250.0f, kWater);
    GameObjectPtr typed = Satisfier(22, 300.0f, 250.0f, kWater);
    controller.searchedId = searched->GetId();

    GameObjectPtr actor = Needy(10, 100.0f, 100.0f, {{kWater, 0.2f}});
    List(actor, NeedKeyName("list", kWater), {searched->GetId(), second->GetId()}, {1.0f, 1.0f});
    // A second list for the same need, read after the generic one.
    List(actor, "listwateractor", {typed->GetId()}, {1.0f});
    NeedCode need = 0;
    ASSERT_TRUE(controller.SeekNeedSatisfaction(actor, need, false));
    EXPECT_EQ(InteractorOf(actor), typed->GetId());
    // 21 is missing although it was usable: the search reported by 20 closed the generic list, and
    // the typed list went on with 22.
    EXPECT_EQ(controller.checked, (std::vector<std::uint32_t>{20, 22}));

    controller.checked.clear();
    // Food is the lower need at 0.1 but stands second. Since this actor is not marked as an
    // animal, water is tried first, and the search in its typed list ends the decision before food
    // has its turn.
    GameObjectPtr other = Needy(11, 100.0f, 100.0f, {{kWater, 0.2f}, {kEatNeed, 0.1f}});
    List(other, "listwateractor", {searched->GetId(), second->GetId()}, {1.0f, 1.0f});
    GameObjectPtr food = Satisfier(23, 150.0f, 300.0f, kEatNeed);
    List(other, NeedKeyName("list", kEatNeed), {food->GetId()}, {1.0f});
    EXPECT_FALSE(controller.SeekNeedSatisfaction(other, need, false));
    EXPECT_EQ(controller.checked, (std::vector<std::uint32_t>{20})) << "neither the rest nor the next need";
    EXPECT_EQ(InteractorOf(other), 0u);
}

TEST_F(ActorDecisionsTest, ListsAreReadUpToTwentyCandidatesOrAHundredForStaff)
{
    // 20 candidates outside the influence, then a usable one: only staff look that far.
    std::vector<std::uint32_t> ids;
    // Ids 100 to 119 fill the limit of 20 exactly, all about 849 units away with a radius of 300.
    // Id 120 is the 21st entry and the first within reach.
    for (std::uint32_t id = 100; id < 120; ++id)
    {
        ids.push_back(Satisfier(id, 700.0f, 700.0f, kWater)->GetId());
    }
    ids.push_back(Satisfier(120, 200.0f, 200.0f, kWater)->GetId());
    for (const bool staff : {false, true})
    {
        // A new controller each round keeps the count of checks apart for staff and others.
        CountingController controller;
        GameObjectPtr actor = Needy(10, 100.0f, 100.0f, {{kWater, 0.2f}});
        *actor->FloatAt(INFLUENCERADIUS) = 300.0f;
        actor->AddBool("staff", staff);
        List(actor, NeedKeyName("list", kWater), ids, std::vector<float>(ids.size(), 1.0f));
        NeedCode need = 0;
        EXPECT_EQ(controller.SeekNeedSatisfaction(actor, need, false), staff);
        // The far candidates are counted too. Their offer is checked before their distance rules
        // them out, so objects out of reach still use up the limit.
        EXPECT_EQ(controller.checked.size(), staff ? 21u : 20u);
        // The next round makes its actor under the same id, so this one has to leave the manager
        // first.
        GAMEOBJECTMANAGER()->RemoveObject(10);
    }
}

TEST_F(ActorDecisionsTest, StarvingTrainingAndCellsOnlyDecideWhichNeedIsSought)
{
    GameActorController controller;
    GameObjectPtr food = Satisfier(50, 300.0f, 300.0f, kEatNeed);
    GameObjectPtr track = Satisfier(51, 300.0f, 100.0f, kRunNeed);
    struct Case
    {
        const char* name;
        std::vector<std::pair<NeedCode, float>> needs;
        bool animal;
        bool cellsOnly;
        bool sought;
        AnimCode animation;
        std::uint32_t interactor;
    };
    // An animal with food at 0.1 puts eating before rest, although rest is listed first and stands
    // at 0; at 0.5 the listed order holds. With cells only, food is dropped even when a satisfier
    // is known, while rest still works where the actor stands. Running depends on a second need:
    // training at 0.5 blocks it even at satisfaction 0, and training at 1.0 allows it.
    const std::vector<Case> cases = {
        {"rest first while fed", {{kRest, 0.0f}, {kEatNeed, 0.5f}}, true, false, true, kResting, 0},
        {"a starving animal eats first", {{kRest, 0.0f}, {kEatNeed, 0.1f}}, true, false, true, kEating, 50},
        {"a starving visitor is no animal", {{kRest, 0.0f}, {kEatNeed, 0.1f}}, false, false, true, kResting, 0},
        {"cells only: no satisfier", {{kEatNeed, 0.1f}}, false, true, false, 110, 0},
        {"cells only: rest in place", {{kEatNeed, 0.1f}, {kRest, 0.2f}}, false, true, true, kResting, 0},
        {"untrained runners do not run", {{kRunNeed, 0.0f}, {kTrainRun, 0.5f}}, false, false, false, 110, 0},
        {"trained runners run", {{kRunNeed, 0.0f}, {kTrainRun, 1.0f}}, false, false, true, 121, 51},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr actor = Needy(id++, 100.0f, 100.0f, c.needs);
        actor->AddBool("animal", c.animal);
        // Both lists go to every actor, so a case that does not use food or track was decided by
        // its needs or by cellsOnly, not by a missing candidate.
        List(actor, NeedKeyName("list", kEatNeed), {food->GetId()}, {1.0f});
        List(actor, NeedKeyName("list", kRunNeed), {track->GetId()}, {1.0f});
        NeedCode need = 0;
        EXPECT_EQ(controller.SeekNeedSatisfaction(actor, need, c.cellsOnly), c.sought) << c.name;
        EXPECT_EQ(TargetAnimOf(actor), c.animation) << c.name;
        EXPECT_EQ(InteractorOf(actor), c.interactor) << c.name;
        // A need served by a cell has no interactor. The actor is then sent to the position it
        // already has, and this tells such a result from one that found nothing.
        if (c.sought && c.interactor == 0)
        {
            EXPECT_EQ(*actor->PositionAt(TARGETPOS), PositionOf(actor)) << c.name;
        }
        GAMEOBJECTMANAGER()->RemoveObject(actor->GetId());
    }
}

TEST_F(ActorDecisionsTest, CellServedNeedsGoToTheirPlaceWhenTheOwnCellIsRejected)
{
    GameActorController controller;
    GameObjectPtr actor = Needy(10, 100.0f, 100.0f, {{kRest, 0.1f}});
    const PathPosition own = PositionOf(actor);
    const PathPosition bed = At(300, 300);
    actor->AddPosition(NeedKeyName("pos", kRest).c_str(), bed);
    // With the actor's own cell refused, resting on the spot is ruled out and the position stored
    // under the "pos" name is the place left to try.
    COLLISIONSYSTEM()->cellTest = [own](const PathPosition& p) { return !(p == own); };
    NeedCode need = 0;
    ASSERT_TRUE(controller.SeekNeedSatisfaction(actor, need, false));
    EXPECT_EQ(*actor->PositionAt(TARGETPOS), bed);
    EXPECT_EQ(TargetAnimOf(actor), kResting);
    // With cells only the remembered place is not tried.
    GameObjectPtr tied = Needy(11, 100.0f, 100.0f, {{kRest, 0.1f}});
    // Stands on the same refused cell and knows the same bed, so the cells-only argument is the
    // one difference from the actor above.
    tied->AddPosition(NeedKeyName("pos", kRest).c_str(), bed);
    EXPECT_FALSE(controller.SeekNeedSatisfaction(tied, need, true));
}

TEST_F(ActorDecisionsTest, AnAnimalWithoutARelaxTypeRelaxesByResting)
{
    GameActorController controller;
    GameObjectPtr animal = Needy(10, 100.0f, 100.0f, {{kRelax, 0.1f}});
    animal->AddBool("animal", true);
    NeedCode need = 0;
    ASSERT_TRUE(controller.SeekNeedSatisfaction(animal, need, false));
    // Relaxing in place has an animation of its own, 215, and not the 202 that serves the rest
    // need.
    EXPECT_EQ(TargetAnimOf(animal), 215);
    EXPECT_EQ(*animal->PositionAt(TARGETPOS), PositionOf(animal));

    // A relax type of water cells: the swim-water cell list, not a rest in place.
    GameObjectPtr swimmer = Needy(11, 100.0f, 100.0f, {{kRelax, 0.1f}});
    swimmer->AddBool("animal", true);
    swimmer->AddString("relaxtype", "cellwater");
    // No water cell list was given, so there is nothing to find. Resting in place would have
    // succeeded here, which is why a refusal proves that the relax type was followed.
    EXPECT_FALSE(controller.SeekNeedSatisfaction(swimmer, need, false));
    EXPECT_EQ(TargetAnimOf(swimmer), 110);
}

TEST_F(ActorDecisionsTest, IdleOrWanderLetsIdlesGoOnAndIdlesOnlyWithAnimationsItHas)
{
    GameActorController controller;
    GameObjectPtr idler = Needy(10, 400.0f, 400.0f, {});
    *idler->AnimCodeAt(TARGETANIM) = 441;
    EXPECT_TRUE(controller.IdleOrWander(idler)) << "idle2 goes on";
    EXPECT_EQ(TargetAnimOf(idler), 441);
    // These are the codes the movement test expects for an unhurried walk and for a run. An actor
    // under way must not be stopped by an idle decision.
    for (AnimCode busy : {114, 121})
    {
        *idler->AnimCodeAt(TARGETANIM) = busy;
        EXPECT_FALSE(controller.IdleOrWander(idler)) << busy;
    }
    *idler->AnimCodeAt(TARGETANIM) = 110;
    *idler->FloatAt(ANIMTIME) = 5.0f;
    *idler->FloatAt(MOVETIME) = 1.0f;
    // ANIMTIME is 5 and MOVETIME 1, so the current animation has not run its length. Setting
    // ANIMTIME to 0 afterwards lifts the block for the rounds below.
    EXPECT_FALSE(controller.IdleOrWander(idler)) << "the animation still runs";
    *idler->FloatAt(ANIMTIME) = 0.0f;

    // Without any idle times: stand, every time.
    std::set<AnimCode> chosen;
    // Fixed seeds make the random choice repeatable. Going over several seeds and collecting the
    // results tests the set of possible outcomes and not one draw.
    for (std::uint32_t seed = 1; seed <= 20; ++seed)
    {
        MTRAND()->Seed(seed);
        *idler->AnimCodeAt(TARGETANIM) = 110;
        ASSERT_TRUE(controller.IdleOrWander(idler));
        chosen.insert(TargetAnimOf(idler));
    }
    EXPECT_EQ(chosen, (std::set<AnimCode>{110}));

    // With idle1 and idle3: those and stand.
    for (AnimCode idle : {440, 442})
    {
        // An actor has an idle animation when it carries a time attribute under that animation's
        // name. Adding two of them widens the choice from one outcome to three.
        idler->AddFloat(("time" + AnimCodes::GetName(idle)).c_str(), 2.0f);
    }
    chosen.clear();
    for (std::uint32_t seed = 1; seed <= 60; ++seed)
    {
        MTRAND()->Seed(seed);
        *idler->AnimCodeAt(TARGETANIM) = 110;
        ASSERT_TRUE(controller.IdleOrWander(idler));
        chosen.insert(TargetAnimOf(idler));
    }
    EXPECT_EQ(chosen, (std::set<AnimCode>{110, 440, 442}));

    // A network client or a replay leaves the decision to the server or the recording.
    *idler->AnimCodeAt(TARGETANIM) = 110;
    RECORDSYSTEM()->SetReplayActive(true);
    EXPECT_FALSE(controller.IdleOrWander(idler));
    // Ended before the client check, so that the refusal there comes from the client mode alone.
    RECORDSYSTEM()->SetReplayActive(false);
    MinimalApplication application;
    SetBaseApplication(&application);
    application.SetAppModeFlags(kAppModeClient);
    EXPECT_FALSE(controller.IdleOrWander(idler));
    // The application is a local object. The global pointer has to be cleared before it goes out
    // of scope, or later code would reach a destroyed object.
    SetBaseApplication(nullptr);
}

TEST_F(ActorDecisionsTest, EnvironmentAnimalsWanderWithinTheirInfluence)
{
    GameActorController controller;
    GameObjectPtr bird = Needy(10, 400.0f, 400.0f, {});
    // This flag is what makes the actor wander. The idler of the previous test had none and stayed
    // with its idle animations.
    bird->AddBool("environmentanimal", true);
    *bird->FloatAt(INFLUENCERADIUS) = 200.0f;
    const PathPosition start = PositionOf(bird);
    int wandered = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed)
    {
        MTRAND()->Seed(seed);
        *bird->AnimCodeAt(TARGETANIM) = 110;
        *bird->PositionAt(TARGETPOS) = PathPosition{};
        ASSERT_TRUE(controller.IdleOrWander(bird));
        const PathPosition target = *bird->PositionAt(TARGETPOS);
        // The target was reset to an empty position before the call, and its cell of -1 remains
        // when the controller chose an idle animation.
        if (target.cell == -1)
        {
            continue; // idled instead
        }
        ++wandered;
        // Targets lie between a quarter and nine tenths of the influence radius. With a radius of
        // 200 that is 50 to 180 units, and the checks allow 2 units more on either side.
        const double distance = std::hypot(target.x - start.x, target.y - start.y);
        EXPECT_GE(distance, 0.25 * 200.0 - 2.0) << seed;
        EXPECT_LE(distance, 0.9 * 200.0 + 2.0) << seed;
    }
    // Both outcomes have to occur: of the 20 seeds between 4 and 17 must lead to wandering.
    EXPECT_GT(wandered, 3);
    EXPECT_LT(wandered, 18);
}

TEST_F(ActorDecisionsTest, ChooseMovementAnimationByDiseaseHurryNeedsAndWayLength)
{
    GameActorController controller;
    struct Case
    {
        const char* name;
        std::vector<std::pair<NeedCode, float>> needs;
        bool hurry;
        bool diseased;
        bool shortWay;
        AnimCode walk;
        bool fly;
        bool dive;
    };
    // The walk and the two modes are chosen separately: a flyer in a hurry gets the run animation
    // and flies as well. Illness comes before hurry and also keeps a flyer with a need of 0 on the
    // ground. The run need is set exactly to its threshold, so the comparison must include
    // equality. A short way overrides hurry, flying and diving together.
    const std::vector<Case> cases = {
        {"a stroll", {}, false, false, false, 114, false, false},
        {"in a hurry", {}, true, false, false, 121, false, false},
        {"ill, even in a hurry", {{kFly, 0.0f}}, true, true, false, 360, false, false},
        {"wants to run", {{kRunNeed, NeedCodes::GetThreshold(kRunNeed)}}, false, false, false, 121, false, false},
        {"a flyer in a hurry", {{kFly, 0.9f}}, true, false, false, 121, true, false},
        {"a flyer that wants to fly", {{kFly, 0.1f}}, false, false, false, 114, true, false},
        {"a content flyer", {{kFly, 0.9f}}, false, false, false, 114, false, false},
        {"a diver that wants to dive", {{kDive, 0.1f}}, false, false, false, 114, false, true},
        {"a short way", {{kFly, 0.1f}, {kDive, 0.1f}}, true, false, true, 114, false, false},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr actor = Needy(id++, 100.0f, 100.0f, c.needs);
        if (c.diseased)
        {
            actor->AddString("disease", "flu");
        }
        // The way has to exist before the choice, because its length is one of the things the
        // choice depends on.
        ASSERT_TRUE(Nav::GoTo(actor, At(600, 600), -1.0f, 110, GameObjectPtr(), 0, true)) << c.name;
        // Braking from a run takes more than half of the way.
        const float braking = c.shortWay ? Nav::GetPathLength(actor) : 0.0f;
        // In the short case the braking distance equals the whole path, well over the half that
        // rules out running. The other cases use 0, which no way is too short for.
        actor->AddFloat("distancerun2stand", braking);
        controller.ChooseMovementAnimation(actor, c.hurry);
        EXPECT_EQ(*actor->AnimCodeAt(WALKANIM), c.walk) << c.name;
        EXPECT_EQ(*actor->BoolAt(FLYMODE), c.fly) << c.name;
        EXPECT_EQ(*actor->BoolAt(DIVEMODE), c.dive) << c.name;
        GAMEOBJECTMANAGER()->RemoveObject(actor->GetId());
    }
}

TEST_F(ActorDecisionsTest, GoToPointWalksInAHurryAndLeavesTheSearchSettingsAsTheyWere)
{
    GameActorController controller;
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    // The search changes the budget and the query area for its own use. Both are compared after
    // the call, since a setting left behind would affect the next search by any actor.
    system->QueryCallBack().budget = -1;
    GameObjectPtr actor = Needy(10, 100.0f, 100.0f, {});
    *actor->BoolAt(WATERMODE) = true;
    const float point[2] = {500.7f, 300.2f};
    ASSERT_TRUE(controller.GoToPoint(actor, point, 129, 1.0f));
    // The fraction is dropped and not rounded: 500.7 leads to cell 500, where rounding would give
    // 501.
    EXPECT_EQ(*actor->PositionAt(TARGETPOS), At(500, 300));
    EXPECT_EQ(TargetAnimOf(actor), 129);
    EXPECT_EQ(StateMachine::GetAIStateTarget(actor), 5);
    EXPECT_EQ(*actor->AnimCodeAt(WALKANIM), 121);
    EXPECT_FALSE(*actor->BoolAt(WATERMODE)) << "only a water navigator navigates on water";
    EXPECT_EQ(system->QueryCallBack().budget, -1);
    EXPECT_EQ(system->GetQueryHalfSide(), 0);

    // Points that must be refused before they become a cell: not a number, a value far too large
    // for an integer coordinate, negative coordinates, and one beyond the far edge. A refusal has
    // to leave the actor without a requested state or animation, and the query area at 0.
    const float nowhere[][2] = {{kNaN, 10.0f}, {1e30f, 10.0f}, {-50.0f, -50.0f}, {5000.0f, 10.0f}};
    for (const auto& p : nowhere)
    {
        GameObjectPtr other = Needy(11, 100.0f, 100.0f, {});
        EXPECT_FALSE(controller.GoToPoint(other, p, 129, -1.0f)) << p[0];
        EXPECT_FALSE(*other->BoolAt(AISTATECHANGE)) << p[0];
        EXPECT_EQ(TargetAnimOf(other), 110);
        EXPECT_EQ(system->GetQueryHalfSide(), 0);
        GAMEOBJECTMANAGER()->RemoveObject(11);
    }
    // This point lies on the mesh, so the refusal here comes from the cell filter and not from the
    // range of the coordinates.
    const PathPosition refused = At(200, 200);
    system->cellTest = [refused](const PathPosition& p) { return !(p == refused); };
    const float there[2] = {200.0f, 200.0f};
    GameObjectPtr other = Needy(12, 100.0f, 100.0f, {});
    EXPECT_FALSE(controller.GoToPoint(other, there, 129, -1.0f));
}

TEST_F(ActorDecisionsTest, ApproachingAnAnimalMakesItWait)
{
    GameActorController controller;
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    // A different budget from the one in the point test, so a method that put back a fixed value
    // and not the previous one would fail in one of the two.
    system->QueryCallBack().budget = 7;
    GameObjectPtr keeper = Needy(10, 100.0f, 100.0f, {});
    GameObjectPtr animal = MakeActor(20, 400.0f, 400.0f);
    animal->AddBool("animal", true);
    animal->AddBool("interactorfront", true);
    *animal->BoolAt(GRAVITYMODE) = true;
    ASSERT_TRUE(controller.ApproachInteractor(keeper, animal, 414));
    EXPECT_EQ(InteractorOf(keeper), 20u);
    EXPECT_EQ(StateMachine::GetAIStateTarget(keeper), 5);
    // The approach changes both sides: the animal gets a waiting animation and the keeper as its
    // interactor, and both are given the same state target. Without this the animal could walk off
    // while the keeper is on the way.
    EXPECT_EQ(TargetAnimOf(animal), 113);
    EXPECT_EQ(InteractorOf(animal), 10u);
    EXPECT_EQ(StateMachine::GetAIStateTarget(animal), 5);
    EXPECT_EQ(system->QueryCallBack().budget, 7);
    EXPECT_EQ(system->GetQueryHalfSide(), 0);
    EXPECT_FALSE(controller.ApproachInteractor(keeper, GameObjectPtr(), 412));
}

TEST_F(ActorDecisionsTest, EnteringAnIndoorInteractorFacesAsItsFlagsSay)
{
    GameActorController controller;
    struct Case
    {
        const char* name;
        const char* flag;
        bool centre;
        float direction;
    };
    const float heading = 1.0f;
    // The direction of -1 in the reversed case stands for the negated heading and not for a half
    // turn: a heading of 1 gives 2 pi - 1, about 5.28, where a half turn would give about 4.14.
    // Left and right add three quarters and one quarter of a turn, about 5.71 and 2.57.
    const std::vector<Case> cases = {
        {"its heading", nullptr, false, heading},
        {"reversed", "interactindoorreverse", false, -1.0f},
        {"left", "interactindoorleft", false, heading + 1.5f * kPi},
        {"right", "interactindoorright", false, heading + 0.5f * kPi},
        {"at its centre", "interactindoorcenter", true, heading},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr visitor = Needy(id, 300.0f, 300.0f, {{kWater, 0.2f}});
        // Ids 100 above the visitor's keep the two apart. Just the visitor is removed after a
        // case, so the bars stay and each needs an id of its own.
        GameObjectPtr bar = MakeThing(id + 100, 320.0f, 320.0f, heading, Vec3f(40.0f, 40.0f, 20.0f));
        ++id;
        bar->AddAnimCode("interactoranim", kWatering);
        if (c.flag)
        {
            bar->AddBool(c.flag, true);
        }
        ASSERT_TRUE(controller.EnterIndoorInteractor(visitor, bar)) << c.name;
        // Apart from the centre case the visitor is already where it should be and merely turns;
        // with the centre flag it goes to the middle of the object.
        EXPECT_EQ(*visitor->PositionAt(TARGETPOS), c.centre ? PositionOf(bar) : PositionOf(visitor)) << c.name;
        const float direction = *visitor->FloatAt(TARGETDIR);
        // Adding a full turn before the remainder brings a negative angle into the range from 0 to
        // 2 pi, so that -1 and 5.28 compare as the same direction.
        EXPECT_NEAR(std::fmod(direction + 2.0f * kPi, 2.0f * kPi),
                    c.direction < 0.0f ? 2.0f * kPi - 1.0f : std::fmod(c.direction + 2.0f * kPi, 2.0f * kPi), 1e-4f)
            << c.name;
        EXPECT_EQ(InteractorOf(visitor), bar->GetId()) << c.name;
        GAMEOBJECTMANAGER()->RemoveObject(visitor->GetId());
    }
    // No interaction animation, or the need it serves is satisfied: the actor stays out.
    GameObjectPtr visitor = Needy(30, 300.0f, 300.0f, {{kWater, 0.9f}});
    GameObjectPtr plain = MakeThing(130, 320.0f, 320.0f, 0.0f, Vec3f(40.0f, 40.0f, 20.0f));
    EXPECT_FALSE(controller.EnterIndoorInteractor(visitor, plain));
    plain->AddAnimCode("interactoranim", kWatering);
    EXPECT_FALSE(controller.EnterIndoorInteractor(visitor, plain));
    EXPECT_EQ(InteractorOf(visitor), 0u);
}

TEST_F(ActorDecisionsTest, EvadeIntruderKeepsBesideTheLinkedObject)
{
    GameActorController controller;
    GameObjectPtr guard = Needy(10, 100.0f, 100.0f, {});
    GameObjectPtr ward = MakeActor(20, 400.0f, 400.0f);
    LinkObjectPtrs(guard, ward);
    // Far from it: back to its front.
    ASSERT_TRUE(controller.EvadeIntruder(guard, 110));
    PathPosition front;
    float heading = 0.0f;
    // The expected place comes from the same computation that finds interaction positions in
    // general, so the test holds even if the standing distance changes.
    ASSERT_TRUE(COLLISIONSYSTEM()->ComputeInteractionPosition(front, heading, guard, ward, 0, 1, 0));
    EXPECT_EQ(*guard->PositionAt(TARGETPOS), front);

    // Beside it: turned towards it, unless it already faces it.
    GameObjectPtr near = Needy(11, 390.0f, 400.0f, {});
    *near->Vec3At(ROTATION) = Vec3f(0.0f, 0.0f, 1.0f);
    LinkObjectPtrs(near, ward);
    ASSERT_TRUE(controller.EvadeIntruder(near, 110));
    EXPECT_NEAR(*near->FloatAt(TARGETDIR), 0.0f, 1e-3f);
    EXPECT_EQ(InteractorOf(near), 20u);

    GameObjectPtr facing = Needy(12, 410.0f, 400.0f, {});
    LinkObjectPtrs(facing, ward);
    *facing->Vec3At(ROTATION) =
        Vec3f(0.0f, 0.0f, HeadingAngle(*ward->Vec3At(TRANSLATION), *facing->Vec3At(TRANSLATION)));
    // With the rotation already on the ward there is nothing to change, and the method reports
    // that it did nothing.
    EXPECT_FALSE(controller.EvadeIntruder(facing, 110));

    // Environment animals, actors without a link and links outside the influence: nothing.
    GameObjectPtr bird = Needy(13, 390.0f, 400.0f, {});
    bird->AddBool("environmentanimal", true);
    LinkObjectPtrs(bird, ward);
    EXPECT_FALSE(controller.EvadeIntruder(bird, 110));
    EXPECT_FALSE(controller.EvadeIntruder(Needy(14, 390.0f, 400.0f, {}), 110));
    // Same start as the guard that was sent back above, about 424 units from the ward. The radius
    // of 50 is the difference, and it makes the link count for nothing.
    GameObjectPtr distant = Needy(15, 100.0f, 100.0f, {});
    *distant->FloatAt(INFLUENCERADIUS) = 50.0f;
    LinkObjectPtrs(distant, ward);
    EXPECT_FALSE(controller.EvadeIntruder(distant, 110));
}

TEST_F(ActorDecisionsTest, FoodAndWaterNeedsBelowAThreshold)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<NeedCode, float>> needs;
        bool suckling;
        float threshold;
        bool below;
        NeedCode need;
    };
    // A hungry animal has all its counted food needs at or below the threshold; one at 0.5 is
    // enough to make it fed. In the first row 21 is reported although need 36 is lower, so the
    // reported need is not the most urgent one. For a suckling milk alone decides, whatever its
    // other food. The need named in a row that expects no hunger is not compared.
    const std::vector<Case> cases = {
        {"every food low", {{kEatNeed, 0.1f}, {kWater, 0.9f}, {21, 0.2f}}, false, 0.25f, true, 21},
        {"one food high", {{kEatNeed, 0.1f}, {21, 0.5f}}, false, 0.25f, false, kEatNeed},
        {"water and minerals are not food", {{kWater, 0.0f}, {kMineral, 0.0f}}, false, 0.25f, false, 0},
        {"at the threshold", {{kEatNeed, 0.25f}}, false, 0.25f, true, kEatNeed},
        {"not a number counts as fed", {{kEatNeed, kNaN}}, false, 0.25f, false, 0},
        {"a suckling only drinks milk", {{kEatNeed, 0.9f}, {kMilk, 0.1f}}, true, 0.25f, true, kMilk},
        {"a suckling with milk enough", {{kEatNeed, 0.0f}, {kMilk, 0.5f}}, true, 0.25f, false, 0},
        {"weaned", {{kEatNeed, 0.9f}, {kMilk, 0.1f}}, false, 0.25f, false, 0},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = Needy(id++, 100.0f, 100.0f, c.needs);
        animal->AddLong("durationlactation", 2);
        // A lactation of 2 ends after 60 days, thirty for each unit. One tick less is still
        // suckling, and the exact count is weaned. Widening before the multiplication keeps the
        // product in 64 bits.
        const std::int64_t ticks = static_cast<std::int64_t>(GLOBALDATE()->m_TicksPerDay) * 60;
        animal->AddInt64("lifecount", c.suckling ? ticks - 1 : ticks);
        EXPECT_EQ(AnimalAIController::IsSuckling(animal), c.suckling) << c.name;
        NeedCode need = -1;
        // Two separate routines answer the same question. Running both on each row keeps them from
        // drifting apart when one of them is changed.
        EXPECT_EQ(AreFoodNeedsBelow(animal, need, c.threshold), c.below) << c.name;
        // The need controller's hunger test answers alike, with or without a need to fill.
        int hungerNeed = -1;
        EXPECT_EQ(NeedController::IsHungry(animal, &hungerNeed, c.threshold), c.below) << c.name;
        EXPECT_EQ(NeedController::IsHungry(animal, nullptr, c.threshold), c.below) << c.name;
        if (c.below)
        {
            EXPECT_EQ(need, c.need) << c.name;
            EXPECT_EQ(hungerNeed, c.need) << c.name;
        }
    }
    NeedCode need = -1;
    EXPECT_FALSE(AreFoodNeedsBelow(MakeActor(40, 1.0f, 1.0f), need, 1.0f));
    EXPECT_EQ(need, 0);
    EXPECT_FALSE(NeedController::IsHungry(MakeActor(43, 1.0f, 1.0f), nullptr, 1.0f));
    // A food need in NEEDLIST without its satisfaction is not seen: nothing says it is hungry.
    GameObjectPtr unseen = Needy(44, 100.0f, 100.0f, {});
    *unseen->NeedCodeListAt(NEEDLIST) = {kEatNeed};
    EXPECT_FALSE(NeedController::IsHungry(unseen, nullptr, 1.0f));
    EXPECT_FALSE(NeedController::IsHungry(GameObjectPtr(), nullptr, 1.0f));

    // The threshold counts as below here too: 0 passes a threshold of 0, and 0.01 does not. An
    // actor without the water need, or no actor at all, is not thirsty even at a threshold of 1.
    GameObjectPtr thirsty = Needy(41, 100.0f, 100.0f, {{kWater, 0.0f}});
    EXPECT_TRUE(IsWaterNeedBelow(thirsty, 0.0f));
    EXPECT_TRUE(NeedController::IsThirsty(thirsty, 0.0f));
    *thirsty->FloatAt(NeedCodes::GetKey(NeedKey::Sat, kWater)) = 0.01f;
    EXPECT_FALSE(IsWaterNeedBelow(thirsty, 0.0f));
    EXPECT_FALSE(NeedController::IsThirsty(thirsty, 0.0f));
    EXPECT_FALSE(IsWaterNeedBelow(Needy(42, 1.0f, 1.0f, {{kEatNeed, 0.0f}}), 1.0f));
    EXPECT_FALSE(IsWaterNeedBelow(GameObjectPtr(), 1.0f));
}
} // namespace
