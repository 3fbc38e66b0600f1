// The game's actor controller: the states it drives (start, decide, go to the interactor, walk,
// interact, the dead body), the search area of its decisions, the care indicator, and nothing at
// all for the actors of a network client or a replay.
#include "ActorFixture.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/time/CDateImpl.h"
#include "game/ai/GameActorController.h"
#include "game/ai/NavigationController.h"
#include "game/economy/UserManager.h"
#include "game/services/MessageSystem.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A target animation that does not count as standing, unlike kAnimStand or the idle code 441 used
// in the cases below.
constexpr AnimCode kWalk = 114;

// The variable of the key, made first when the object lacks it.
template <VariableMap M> void Put(const GameObjectPtr& object, KeyId key, const VariableValue<M>& value)
{
    // EmplaceVariable hands back the entry whether it was there or has just been made, so the
    // assignment also overwrites an older value.
    object->EmplaceVariable<M>(key).first->value = value;
}

// The decisions answer as the test says and note that they were asked, with the search area the
// collision system had at that moment.
class ProbeActor : public GameActorController
{
public:
    bool SeekNeedSatisfaction(const GameObjectPtr&, NeedCode&, bool) override
    {
        asked.push_back("seek");
        // The limit is in force only while a decision runs and is back at 0 after the update, so
        // it has to be read from inside the call.
        halfSideWhileAsked = COLLISIONSYSTEM()->GetQueryHalfSide();
        return seek;
    }
    bool IdleOrWander(const GameObjectPtr&) override
    {
        asked.push_back("wander");
        return wander;
    }
    bool EvadeIntruder(const GameObjectPtr&, AnimCode) override
    {
        asked.push_back("evade");
        return evade;
    }
    bool EnterIndoorInteractor(const GameObjectPtr&, const GameObjectPtr&) override
    {
        asked.push_back("indoor");
        return indoor;
    }
    // Only noted and not passed on to the base class, so in these tests a decision to move leaves
    // the target animation as it was.
    void ChooseMovementAnimation(const GameObjectPtr&, bool) override { asked.push_back("move"); }
    // The one override that still runs the real code after noting the call, so the interact state
    // keeps its normal effect.
    bool UpdateInteraction(const GameObjectPtr& object, const GameObjectPtr& interactor, AnimCode animation) override
    {
        asked.push_back("interact " + std::to_string(animation));
        return GameActorController::UpdateInteraction(object, interactor, animation);
    }

    // The answers given to the controller. All are false at first, which means that no decision
    // finds anything to do.
    bool seek = false;
    bool wander = false;
    bool evade = false;
    bool indoor = false;
    // Stays -1 until the first seek, a value that neither a missing limit (0) nor the expected 250
    // could be taken for.
    std::int32_t halfSideWhileAsked = -1;
    std::vector<std::string> asked;
};

using GameActorControllerTest = ActorFixture<ProbeActor>;

// The decisions are asked in the order evade, seek, wander, and the first that answers true ends
// the asking. The movement is then chosen and the state goes from 2 to 5; with no true answer the
// actor stays in 2.
TEST_F(GameActorControllerTest, DecideStateStandsFirstThenSeeksThenWanders)
{
    struct Case
    {
        const char* name;
        bool gravity;
        AnimCode targetAnim;
        bool evade, seek, wander;
        std::vector<std::string> asked;
        std::int32_t state;
    };
    // The answers are often true on purpose, so that a call missing from the list shows a decision
    // that was held back. Without gravity nothing is asked although all three would agree. The
    // walking actor is still asked about an intruder, but its true seek and wander are not reached
    // until it stands.
    const Case cases[] = {
        {"no decisions without gravity", false, kAnimStand, true, true, true, {}, 2},
        {"a walking actor first stands", true, kWalk, false, true, true, {"evade"}, 2},
        {"an intruder is evaded first", true, kAnimStand, true, true, true, {"evade", "move"}, 5},
        {"a need is sought", true, kAnimStand, false, true, false, {"evade", "seek", "move"}, 5},
        {"idle animations count as standing", true, 441, false, true, false, {"evade", "seek", "move"}, 5},
        {"else it wanders", true, kAnimStand, false, false, true, {"evade", "seek", "wander", "move"}, 5},
        {"nothing to do: it stays", true, kAnimWaterStand, false, false, false, {"evade", "seek", "wander"}, 2},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr actor = Actor(id++, 2);
        *actor->BoolAt(GRAVITYMODE) = c.gravity;
        *actor->AnimCodeAt(TARGETANIM) = c.targetAnim;
        // The fraction is there to show the rounding: a radius of 250.7 has to give a search half
        // side of 250.
        Put<VariableMap::Float>(actor, INFLUENCERADIUS, 250.7f);
        // The one controller serves all the cases, so the calls noted for the actor before have to
        // go first.
        controller.asked.clear();
        controller.evade = c.evade;
        controller.seek = c.seek;
        controller.wander = c.wander;
        controller.UpdateObject(actor);
        EXPECT_EQ(controller.asked, c.asked) << c.name;
        EXPECT_EQ(State(actor), c.state) << c.name;
        if (c.targetAnim == kWalk)
        {
            // The actor keeps state 2 but now has standing as its target, so a later update can go
            // on to seek and wander.
            EXPECT_EQ(NavigationController::GetTargetAnim(actor), kAnimStand) << c.name;
        }
        // The decision searched the actor's square only; the limit is gone afterwards.
        if (c.seek && c.gravity && !c.evade && c.targetAnim != kWalk)
        {
            EXPECT_EQ(controller.halfSideWhileAsked, 250) << c.name;
        }
        // 0 means no limit. Were one left behind, later queries that have nothing to do with this
        // actor would be cut to its square.
        EXPECT_EQ(collision->GetQueryHalfSide(), 0) << c.name;
    }
}

TEST_F(GameActorControllerTest, StartAndSeekInteractorStates)
{
    // A new actor smooths its paths and goes to decide at once.
    GameObjectPtr fresh = Actor(1, 1);
    // State 1 is left within a single update, so the actor is ready to decide on the next one.
    controller.UpdateObject(fresh);
    EXPECT_EQ(*fresh->UShortAt(SMOOTHMODE), 2);
    EXPECT_EQ(State(fresh), 2);

    // Going to an interactor that is gone: decide anew.
    GameObjectPtr lost = Actor(2, 3);
    *lost->ULongAt(INTERACTORID) = 999;
    // No object has the id 999, so the lookup fails and the actor falls back from state 3 to 2
    // instead of waiting for it.
    controller.UpdateObject(lost);
    EXPECT_EQ(State(lost), 2);

    // An indoor interactor it may use where it is: interact.
    GameObjectPtr inside = Actor(3, 3);
    GameObjectPtr seat = MakeThing(50, 420.0f, 400.0f, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
    *inside->ULongAt(INTERACTORID) = 50;
    // Makes the probe's EnterIndoorInteractor answer true, which takes the actor from 3 straight
    // to 16 without a walk to the seat. The seat has to exist under the id 50, or the actor would
    // go back to 2 as above.
    controller.indoor = true;
    controller.UpdateObject(inside);
    EXPECT_EQ(State(inside), 16);

    // Holding (4) and parked (22) actors do nothing and stay.
    for (std::int32_t state : {4, 22})
    {
        // The state is added to 10 to give the ids 14 and 32, clear of the actors 1 to 3 and of
        // the seat 50.
        GameObjectPtr still = Actor(10 + static_cast<std::uint32_t>(state), state);
        controller.asked.clear();
        controller.UpdateObject(still);
        EXPECT_EQ(State(still), state);
        EXPECT_TRUE(controller.asked.empty());
    }
}

TEST_F(GameActorControllerTest, DeadBodyDecaysByRealDaysAndGoesOnceItReachesItsMaximum)
{
    // 8 ticks per update and 512 per day: an update is 1/64 of a day, so the sums are exact.
    GLOBALDATE()->m_TicksPerDay = 512;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        float decay, speed;
        float maximum; // < 0: no MAXDECAY
        bool withSpeed;
        float after;
        bool destroyed;
    };
    // At speed 2 an update adds 2 / 64 = 0.03125, so 0.25 becomes 0.28125 and 0.46875 becomes
    // exactly 0.5. From 0.49 the sum would be 0.52125, but the value is held at the maximum of
    // 0.5. Without MAXDECAY the maximum is 1, and a body that starts there is neither changed nor
    // removed: removal comes with the update that reaches the maximum.
    const Case cases[] = {
        {"a speed per day, scaled to the update", 0.25f, 2.0f, -1.0f, true, 0.28125f, false},
        {"speed 0 never decays", 0.0f, 0.0f, -1.0f, true, 0.0f, false},
        {"a negative speed changes nothing", 0.5f, -4.0f, -1.0f, true, 0.5f, false},
        {"a damaged speed changes nothing", 0.5f, nan, -1.0f, true, 0.5f, false},
        {"already at its maximum: nothing changes", 1.0f, 2.0f, -1.0f, true, 1.0f, false},
        {"without a speed nothing changes", 0.5f, 0.0f, -1.0f, false, 0.5f, false},
        {"reaching the maximum exactly removes it", 0.46875f, 2.0f, 0.5f, true, 0.5f, true},
        {"passing the maximum removes it", 0.49f, 2.0f, 0.5f, true, 0.5f, true},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // State 18 is the dead body. The id is raised only at the end of the loop, because the
        // lookup after the update still needs it.
        GameObjectPtr body = Actor(id, 18);
        body->AddFloat("decay", c.decay);
        if (c.withSpeed)
        {
            body->AddFloat("decayspeed", c.speed);
        }
        if (c.maximum >= 0.0f)
        {
            body->AddFloat("maxdecay", c.maximum);
        }
        controller.UpdateObject(body);
        // Compared exactly, since the sums are powers of two or held at the maximum. The local
        // pointer keeps a removed body readable here although the manager no longer finds it.
        EXPECT_EQ(*body->FloatAt(DECAY), c.after) << c.name;
        EXPECT_EQ(!GAMEOBJECTMANAGER()->ObjectOrNull(id), c.destroyed) << c.name;
        ++id;
    }

    // A body without DECAY is left alone and keeps reading as its default.
    GameObjectPtr bare = MakeObject(100);
    // Made without the Actor helper, so the three state variables the controller works with are
    // added by hand. The speed of 5 would show at once if a missing decay were treated as 0 and
    // counted up.
    bare->AddLong("aistate", 18);
    bare->AddLong("aistatetarget", 18);
    bare->AddBool("aistatechange", false);
    bare->AddFloat("decayspeed", 5.0f);
    controller.UpdateObject(bare);
    // Reading the default must not create the variable, or the body would begin to decay on a
    // later update.
    EXPECT_FALSE(bare->HasFloat(DECAY));
    EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(100));
}

TEST_F(GameActorControllerTest, ClientAndReplayActorsAreLeftToTheirSource)
{
    NamedTestState ingame("ingame");
    application->AddState(&ingame);
    application->RequestState("ingame", false);
    // RequestState only notes the wish and this update enters the state. The qualified call runs
    // the state machine's own update and not an override in the application.
    application->StringStateMachine::Update();

    const struct
    {
        const char* name;
        std::uint32_t mode;
        bool recorder;
    } cases[] = {{"network client", kAppModeClient, false}, {"replay", kAppModeLocal, true}};
    std::uint32_t id = 1;
    for (const auto& c : cases)
    {
        application->SetAppModeFlags(c.mode);
        RECORDSYSTEM()->SetReplayActive(c.recorder);
        // A driven actor leaves state 1 on its first update, so one still in 1 afterwards was not
        // driven. The 3 set below serves the same purpose for the key reset.
        GameObjectPtr actor = Actor(id++, 1);
        *actor->UShortAt(LASTWAYPOINTACTIONKEYRESET) = 3;
        // An illness gives the indicator something to show, so that it can be seen working while
        // the states stand still.
        Put<VariableMap::String>(actor, DISEASE, "flu");
        Put<VariableMap::WString>(actor, INDICATIONOBJECTVISUALISATION, L"");
        controller.UpdateObject(actor);
        EXPECT_EQ(State(actor), 1) << c.name;
        EXPECT_EQ(*actor->UShortAt(LASTWAYPOINTACTIONKEYRESET), 3) << c.name;
        EXPECT_FALSE(controller.OnStateMessage(actor, ActorMessageKind::Update, nullptr, 1)) << c.name;
        EXPECT_FALSE(controller.OnStateMessage(actor, ActorMessageKind::Update, nullptr, 0)) << c.name;
        // The indicator is the player's view, and it still follows the received variables.
        EXPECT_EQ(*actor->WStringAt(INDICATIONOBJECTVISUALISATION), L"cure") << c.name;
        // OnStartAction takes the animation by reference and could replace it. Here it has to come
        // back unchanged, with no new target state set either.
        std::int32_t animation = 121;
        controller.OnStartAction(actor, GameObjectPtr(), animation);
        EXPECT_EQ(animation, 121) << c.name;
        EXPECT_EQ(StateMachine::GetAIStateTarget(actor), 1) << c.name;
        // The replay flag belongs to the global record system, so it is cleared before the next
        // case or test can see it.
        RECORDSYSTEM()->SetReplayActive(false);
    }
    // The application holds a pointer to the local state object, so it has to leave that state
    // before the object goes out of scope.
    application->LeaveCurrentState();
}

TEST_F(GameActorControllerTest, CareIndicator)
{
    const NeedCode water = 16;
    const NeedCode rest = 10;
    const NeedCode flesh = 21;
    struct Case
    {
        const char* name;
        const char* state;
        std::uint32_t mode;
        const char* disease;
        std::vector<std::pair<NeedCode, float>> needs;
        bool owned;
        AnimCode animation;
        std::wstring before;
        std::wstring after;
    };
    // Taken from the need table, so the case follows the table if the code of the drinking
    // animation changes.
    const AnimCode drinking = NeedCodes::GetAnimation(water);
    // A care need shows below 0.5: 0.3 brings up the text and 0.5 itself clears it. In the case
    // with three needs, rest is the lowest at 0 but is no care need, and flesh and water tie at
    // 0.2, so flesh wins as the first in the list. An illness goes before all this and needs no
    // owner, even with water at 1. A text that is not the indicator's own, such as "happy", is
    // left as it is.
    const Case cases[] = {
        {"thirsty and owned", "ingame", kAppModeLocal, "", {{water, 0.3f}}, true, kAnimStand, L"", L"water"},
        {"not the player's actor", "ingame", kAppModeLocal, "", {{water, 0.3f}}, false, kAnimStand, L"", L""},
        {"a client shows any actor's need",
         "ingame",
         kAppModeClient,
         "",
         {{water, 0.3f}},
         false,
         kAnimStand,
         L"",
         L"water"},
        {"ill: cure whatever the needs",
         "ingame",
         kAppModeLocal,
         "flu",
         {{water, 1.0f}},
         false,
         kAnimStand,
         L"",
         L"cure"},
        {"the least satisfied care need; ties keep the first",
         "ingame",
         kAppModeLocal,
         "",
         {{rest, 0.0f}, {flesh, 0.2f}, {water, 0.2f}},
         true,
         kAnimStand,
         L"",
         L"flesh"},
        {"half satisfied clears it", "ingame", kAppModeLocal, "", {{water, 0.5f}}, true, kAnimStand, L"water", L""},
        {"another text is kept", "ingame", kAppModeLocal, "", {{water, 0.1f}}, true, kAnimStand, L"happy", L"happy"},
        {"being cared for keeps it", "ingame", kAppModeLocal, "", {{water, 0.9f}}, true, drinking, L"water", L"water"},
        {"no need indicator in the stable",
         "stabling",
         kAppModeLocal,
         "",
         {{water, 0.1f}},
         true,
         kAnimStand,
         L"water",
         L""},
        {"not outside a location", "mainmenu", kAppModeLocal, "", {{water, 0.1f}}, true, kAnimStand, L"", L""},
        {"never on the location service",
         "ingame",
         kAppModeLocationService,
         "",
         {{water, 0.1f}},
         true,
         kAnimStand,
         L"",
         L""},
    };
    NamedTestState ingame("ingame");
    NamedTestState stabling("stabling");
    NamedTestState mainmenu("mainmenu");
    application->AddState(&ingame);
    application->AddState(&stabling);
    application->AddState(&mainmenu);
    GameObjectPtr avatar = MakeObject(900);
    avatar->AddBool("animalowner", true);
    avatar->AddULongList("useractorlist", {});
    // Ownership is read from the actor list of this avatar, so the avatar has to be known to the
    // user manager before the first case.
    USERMANAGER()->SetAvatarId(900);

    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // State and mode are both set anew for each case, so none depends on what the case before
        // it left.
        application->RequestState(c.state, true);
        application->StringStateMachine::Update();
        application->SetAppModeFlags(c.mode);
        GameObjectPtr actor = Actor(id, 4);
        std::vector<NeedCode> list;
        for (const auto& [need, value] : c.needs)
        {
            list.push_back(need);
            // Each need's satisfaction is a variable of its own, whose name is made from "sat" and
            // the need code. The list added after the loop tells which needs the actor has, and in
            // which order a tie is settled.
            actor->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), value);
        }
        actor->AddNeedCodeList("needlist", list);
        Put<VariableMap::String>(actor, DISEASE, c.disease);
        *actor->AnimCodeAt(ANIMATION) = c.animation;
        Put<VariableMap::WString>(actor, INDICATIONOBJECTVISUALISATION, c.before);
        // Replaces the whole list with one copy of this actor's id or with none, so actors of
        // earlier cases drop out as well.
        avatar->ULongListAt(USERACTORLIST)->assign(c.owned ? 1 : 0, id);
        // Called directly and not through UpdateObject, so that no state or decision can touch the
        // text first.
        controller.UpdateIndicator(actor);
        EXPECT_EQ(*actor->WStringAt(INDICATIONOBJECTVISUALISATION), c.after) << c.name;
        ++id;
    }
    // All three state objects are locals of this test, so the application leaves the current one
    // before they are destroyed.
    application->LeaveCurrentState();
}
} // namespace

namespace
{
// The values are ones a working game would not write: codes outside the tables, a state with no
// meaning and numbers that are not numbers. Few results are checked, since the point is that each
// entry of the controller returns and the actor lives on.
TEST_F(GameActorControllerTest, DamagedVariablesFromASaveAreSurvived)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        std::int32_t state;
        AnimCode animation;
        AnimCode targetAnim;
        std::vector<NeedCode> needs;
        float satisfaction;
    } cases[] = {
        {"codes beyond the tables", 2, 5000, 9999, {-1, 9999, 16}, nan},
        {"negative codes", 16, -7, -1, {600, 400}, -3.0f},
        {"an unknown state", 77, 110, 110, {16}, 2.0f},
        {"a dead body with a damaged decay", 18, 110, 110, {}, nan},
    };
    NamedTestState ingame("ingame");
    application->AddState(&ingame);
    application->RequestState("ingame", false);
    application->StringStateMachine::Update();
    std::uint32_t id = 1;
    for (const auto& c : cases)
    {
        GameObjectPtr actor = Actor(id, c.state);
        *actor->BoolAt(GRAVITYMODE) = true;
        *actor->AnimCodeAt(ANIMATION) = c.animation;
        *actor->AnimCodeAt(TARGETANIM) = c.targetAnim;
        actor->AddNeedCodeList("needlist", c.needs);
        for (NeedCode need : c.needs)
        {
            // A code without a key has no satisfaction variable to fill, so it is skipped here. It
            // stays in the need list all the same, and the controller still meets it there.
            if (const KeyId key = NeedCodes::GetKey(NeedKey::Sat, need))
            {
                Put<VariableMap::Float>(actor, key, c.satisfaction);
            }
        }
        Put<VariableMap::WString>(actor, INDICATIONOBJECTVISUALISATION, L"");
        Put<VariableMap::Float>(actor, DECAY, nan);
        Put<VariableMap::Float>(actor, DECAYSPEED, 1.0f);
        // The three skill lists belong together by position: one entry for the current animation,
        // with a damaged speed and a sound progress of 0.5.
        actor->AddLongList("skillprogressanimlist", {c.animation});
        actor->AddFloatList("skillprogressspeedlist", {nan});
        actor->AddFloatList("skillprogresslist", {0.5f});
        // The first update may change the state, so the further ones also run the damaged values
        // through whatever state comes next.
        for (int update = 0; update < 3; ++update)
        {
            controller.UpdateObject(actor);
        }
        // A copy, because OnStartAction may write to its argument and the case is constant.
        std::int32_t animation = c.targetAnim;
        controller.OnStartAction(actor, GameObjectPtr(), animation);
        controller.OnAnimationChanged(actor, c.animation, c.targetAnim);
        // From here the calls bring their own bad arguments: an animation code beyond the tables,
        // a negative need and an interactor that is null.
        controller.UpdateSkillProgress(actor, 9999, nan);
        EXPECT_FALSE(controller.OnNeedSatisfied(actor, -5)) << c.name;
        controller.UpdateInteraction(actor, GameObjectPtr(), c.animation);
        // Still there, and a damaged progress never counts as a learned skill.
        EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(id)) << c.name;
        // A learned skill would leave a message, so an empty log shows that the damaged speed did
        // not complete one. The dead body with a damaged decay must likewise not count as having
        // reached its maximum, or the lookup above would fail.
        EXPECT_TRUE(MESSAGESYSTEM()->GetLog().empty()) << c.name;
        ++id;
    }
    application->LeaveCurrentState();
}
} // namespace
