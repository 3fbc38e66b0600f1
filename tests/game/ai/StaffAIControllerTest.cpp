// The staff members' work cycle: deciding (stand first, a job, the walk back, idling), the
// animals made to wait and the hurry to urgent jobs, the other states, the start of a job's
// action at an animal, the interaction that lasts at least one play of the work animation, the
// work place, and the skill lists and salary at attach.
#include "PutVariable.h"
#include "StaffFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/terrain/TerrainImpl.h"
#include "game/ai/NavigationController.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// Given to a member as its target animation to stand for a walk still in progress, which a
// decision must end first.
constexpr AnimCode kStaffTestWalk = 114;
// The work animation used wherever any job will do. The tests rely on it having a need behind it
// and a key for the interactor offset, and assert both where they matter.
constexpr AnimCode kStaffTestFill = 300;

using StaffAIControllerTest = StaffFixture;

// One update in state 2 is one decision. The controller's answers are set in advance and it notes
// each question in asked; the whole list is compared, so a question asked too early, twice or out
// of order fails as surely as a missing one.
TEST_F(StaffAIControllerTest, DecideStandsFirstThenTakesAJobOrWalksBackOrIdles)
{
    struct Case
    {
        const char* name;
        bool gravity;
        AnimCode targetAnim;
        bool seek;
        bool atPost;
        // The answer the controller gives if it is asked to wander. Cases that must not get that
        // far set it to true, so a wrong question would also change the outcome.
        bool wander;
        std::vector<std::string> asked;
        // The state after the update: 2 means still deciding, 5 means on the way somewhere.
        std::int32_t state;
    };
    // The rows follow the order of the decision. Without gravity or with a walk unfinished not
    // even a job is sought, although one is on offer. A job comes before the walk back, and the
    // walk back before wandering. In the row with animation 441 the member is away from its post,
    // yet it is asked to wander instead of being sent back, and with no wish to wander it stays in
    // state 2.
    const Case cases[] = {
        {"no decisions without gravity", false, kAnimStand, true, false, true, {"satisfaction"}, 2},
        {"a walking member first stands", true, kStaffTestWalk, true, false, true, {"satisfaction"}, 2},
        {"a job is taken", true, kAnimStand, true, false, true, {"satisfaction", "seek", "move", "equip"}, 5},
        {"no job: back to the post",
         true,
         kAnimStand,
         false,
         false,
         true,
         {"satisfaction", "seek", "move", "equip"},
         5},
        {"at the post it wanders",
         true,
         kAnimStand,
         false,
         true,
         true,
         {"satisfaction", "seek", "wander", "move", "equip"},
         5},
        {"an idle is not interrupted by the walk back",
         true,
         441,
         false,
         false,
         false,
         {"satisfaction", "seek", "wander", "equip"},
         2},
        {"at the post with nothing to do it stays",
         true,
         kAnimStand,
         false,
         true,
         false,
         {"satisfaction", "seek", "wander", "equip"},
         2},
    };
    // Members take ids 1 to 7 and their work areas 101 to 107, so no two objects of the test share
    // an id.
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr member = Member(id, 2);
        *member->BoolAt(GRAVITYMODE) = c.gravity;
        *member->AnimCodeAt(TARGETANIM) = c.targetAnim;
        const Vec3f& at = *member->Vec3At(TRANSLATION);
        WorkArea(member, 100 + id, c.atPost ? at.x : 600.0f, c.atPost ? at.y : 650.0f, 300.0f);
        // The area's path position is overwritten with the member's own, so that being at the post
        // does not depend on how the coordinates were converted.
        if (c.atPost)
        {
            *GAMEOBJECTMANAGER()->ObjectOrNull(100 + id)->PositionAt(POSITION) = *member->PositionAt(POSITION);
        }
        // The controller is shared by all cases, so what the previous one left in the list has to
        // go before the update.
        controller.asked.clear();
        controller.seek = c.seek;
        controller.wander = c.wander;
        controller.UpdateObject(member);
        EXPECT_EQ(controller.asked, c.asked) << c.name;
        EXPECT_EQ(State(member), c.state) << c.name;
        // Only the walking case is expected to change the animation: its state stays 2, but the
        // target animation must go from 114 to standing so that a later update can decide.
        if (c.targetAnim == kStaffTestWalk)
        {
            EXPECT_EQ(NavigationController::GetTargetAnim(member), kAnimStand) << c.name;
        }
        // The search area is switched off after every decision.
        EXPECT_EQ(collision->GetQueryHalfSide(), 0) << c.name;
        ++id;
    }
}

// The decision is the same for each job; what varies is whether the animal is told to wait and
// whether the member asks to move or to hurry. Waiting shows as animation 113 with target state 5
// on the animal.
TEST_F(StaffAIControllerTest, AJobMakesAnAnimalWaitUnlessItRestsAndUrgentJobsAreHurriedTo)
{
    struct Case
    {
        const char* name;
        bool animal;
        AnimCode animalAnim;
        // Key of a bool set on the job to mark its kind; 0 sets none.
        KeyId flag;
        float decay;        // < 0: none
        float satisfaction; // < 0: none
        AnimCode animalAnimAfter;
        // 2 is the state the animal is created with, so 2 here means it was left alone.
        std::int32_t animalStateAfter;
        // The third question expected of the controller, either move or hurry.
        const char* walk;
    };
    // Decay reads in opposite directions: a feeder is empty at 1.0 and a waste container is full
    // at 0.0, and both of these are urgent. A feeder at 0.5 is not. Satisfaction counts without
    // any flag: 0.5 makes even a lying animal urgent, while 1.0 does not hurry anybody.
    const Case cases[] = {
        {"a standing animal waits", true, kAnimStand, 0, -1.0f, -1.0f, 113, 5, "move"},
        {"a lying animal is not made to wait", true, 202, 0, -1.0f, -1.0f, 202, 2, "move"},
        {"a lying animal in water neither", true, 138, 0, -1.0f, -1.0f, 138, 2, "move"},
        {"a waiting animal is not told again", true, 113, 0, -1.0f, -1.0f, 113, 2, "move"},
        {"an unhappy job is hurried to", true, 202, 0, -1.0f, 0.5f, 202, 2, "hurry"},
        {"an empty feeder is hurried to", false, 0, FEEDER, 1.0f, -1.0f, 0, 2, "hurry"},
        {"a half empty feeder is not", false, 0, FEEDER, 0.5f, -1.0f, 0, 2, "move"},
        {"a full waste container is hurried to", false, 0, WASTECONTAINER, 0.0f, -1.0f, 0, 2, "hurry"},
        {"a content job is walked to", false, 0, FEEDER, -1.0f, 1.0f, 0, 2, "move"},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr member = Member(id, 2);
        // Jobs take the member's id plus 20. With nine cases that gives 21 to 29, clear of the
        // members at 1 to 9.
        GameObjectPtr job = c.animal ? Actor(id + 20, 2) : MakeThing(id + 20, 300.0f, 500.0f, 0.0f, Vec3f(5, 5, 5));
        if (c.animal)
        {
            job->AddBool("animal", true);
            *job->AnimCodeAt(TARGETANIM) = c.animalAnim;
        }
        if (c.flag != 0)
        {
            Put<VariableMap::Bool>(job, c.flag, true);
        }
        // A negative value leaves the variable off the job altogether, which is a different case
        // from a value of 0.
        if (c.decay >= 0.0f)
        {
            Put<VariableMap::Float>(job, DECAY, c.decay);
        }
        if (c.satisfaction >= 0.0f)
        {
            Put<VariableMap::Float>(job, SATISFACTION, c.satisfaction);
        }
        controller.seek = true;
        controller.job = job;
        controller.jobAnimation = kStaffTestFill;
        controller.asked.clear();
        controller.UpdateObject(member);
        EXPECT_EQ(controller.asked, (std::vector<std::string>{"satisfaction", "seek", c.walk, "equip"})) << c.name;
        // The animation found together with the job must reach the equipping step unchanged.
        EXPECT_EQ(controller.equipped, kStaffTestFill) << c.name;
        EXPECT_EQ(State(member), 5) << c.name;
        // The animation and state columns mean something only for animals; in the other rows they
        // are fillers.
        if (c.animal)
        {
            EXPECT_EQ(NavigationController::GetTargetAnim(job), c.animalAnimAfter) << c.name;
            EXPECT_EQ(Target(job), c.animalStateAfter) << c.name;
        }
        ++id;
    }
}

// Each state gets a single update, so every row shows one transition. The start state 1 leads to 2
// outdoors and to 3 indoors, and is held while the member hangs.
TEST_F(StaffAIControllerTest, StartHangingWalkBackDeathAndParkedStates)
{
    struct Case
    {
        const char* name;
        std::int32_t state;
        AnimCode targetAnim;
        bool indoor;
        std::int32_t after;
    };
    const Case cases[] = {
        {"a new member goes to decide", 1, kAnimStand, false, 2},
        {"indoors it seeks its interactor", 1, kAnimStand, true, 3},
        {"a hanging member stays in the start state", 1, StaffAIController::kAnimHang, false, 1},
        {"state 7 goes back to decide", 7, kAnimStand, false, 2},
        {"a parked member does nothing", 22, kAnimStand, false, 22},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr member = Member(id++, c.state);
        *member->AnimCodeAt(TARGETANIM) = c.targetAnim;
        Put<VariableMap::Bool>(member, INDOOR, c.indoor);
        controller.UpdateObject(member);
        EXPECT_EQ(State(member), c.after) << c.name;
        // The status indicator is refreshed on every update.
        EXPECT_EQ(controller.statusModes.back(), 0) << c.name;
    }

    // Removed: gone at once with its work area, without decaying first.
    GameObjectPtr removed = Member(30, 18);
    // The area has an id of its own, 31, so that its removal can be checked apart from the
    // member's.
    WorkArea(removed, 31, 400.0f, 400.0f, 200.0f);
    Put<VariableMap::Float>(removed, DECAY, 0.0f);
    controller.UpdateObject(removed);
    // The local pointer does not tell whether the object is still in the game, so the manager is
    // asked by id.
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(30));
    EXPECT_FALSE(GAMEOBJECTMANAGER()->ObjectOrNull(31));

    // Posted messages: only type 3 is taken by the global handler.
    GameObjectPtr member = Member(40, 2);
    PostedMessage record;
    record.code = 3;
    EXPECT_TRUE(controller.OnStateMessage(member, ActorMessageKind::Posted, &record, 0));
    record.code = 4;
    EXPECT_FALSE(controller.OnStateMessage(member, ActorMessageKind::Posted, &record, 0));
    // An update carries no record, and in state 6 the global handler passes it on by returning
    // false.
    EXPECT_FALSE(controller.OnStateMessage(member, ActorMessageKind::Update, nullptr, 6));

    // A replay's members are left to the recording: handled, nothing done.
    RECORDSYSTEM()->SetReplayActive(true);
    // State 18 is the one that removed member 30 within one update above. Here the call also
    // reports the message as handled, but the member must still exist.
    GameObjectPtr replayed = Member(41, 18);
    EXPECT_TRUE(controller.OnStateMessage(replayed, ActorMessageKind::Update, nullptr, 18));
    EXPECT_TRUE(GAMEOBJECTMANAGER()->ObjectOrNull(41));
    // The flag belongs to the shared record system, not to this controller, so it is taken back
    // before the test ends. The checks above do not leave the function when they fail, so this
    // line is reached either way.
    RECORDSYSTEM()->SetReplayActive(false);
}

TEST_F(StaffAIControllerTest, WalkingAMemberDropsAMovedJobAndTakesAJobOnTheWayBack)
{
    // The job moved while the member walked to it: it stops and decides again.
    GameObjectPtr walker = Member(1, 5);
    GameObjectPtr moved = MakeThing(2, 300.0f, 500.0f, 0.0f, Vec3f(5.0f, 5.0f, 5.0f));
    *walker->ULongAt(INTERACTORID) = moved->GetId();
    // A difference of 0 has the remembered position compared with the job's. The job lies at 300,
    // 500 and the remembered place is At(0, 0), so it counts as moved. With -1, as the interaction
    // test uses it, the same positions count as in place.
    Put<VariableMap::Long>(walker, INTERACTORDIFF, 0);
    Put<VariableMap::Position>(walker, INTERACTORPOS, At(0, 0));
    controller.UpdateObject(walker);
    EXPECT_EQ(Target(walker), 2);
    // Dropping the job also clears the walk's destination: cell -1 means no target.
    EXPECT_EQ(walker->PositionAt(TARGETPOS)->cell, -1);

    // Walking back to its post, a job turns up: an animal waits for it unless the member comes
    // to heal it (the animal is laid down when the healing starts).
    struct Case
    {
        const char* name;
        AnimCode jobAnimation;
        AnimCode animalAnim;
        AnimCode animalAnimAfter;
        std::int32_t animalStateAfter;
    };
    const Case cases[] = {
        {"an animal waits for a job on the way", kStaffTestFill, kAnimStand, 113, 5},
        {"an animal to heal is not made to wait", 302, kAnimStand, kAnimStand, 2},
        {"a waiting animal is not told again", kStaffTestFill, 113, 113, 2},
    };
    // Each case uses three ids in a row for member, area and animal, hence the steps of 10; 1 and
    // 2 belong to the walker and its job above.
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr member = Member(id, 5);
        WorkArea(member, id + 1, 600.0f, 650.0f, 300.0f);
        // Puts the member on the way back before a job is offered. It must succeed, or the update
        // below would test some other walk.
        ASSERT_TRUE(controller.ReturnToWorkArea(member)) << c.name;
        GameObjectPtr animal = Actor(id + 2, 2);
        animal->AddBool("animal", true);
        *animal->AnimCodeAt(TARGETANIM) = c.animalAnim;
        controller.seek = true;
        controller.job = animal;
        controller.jobAnimation = c.jobAnimation;
        // Cleared only after the walk back was started, so that the list holds what the update
        // asks and nothing from the setup.
        controller.asked.clear();
        controller.UpdateObject(member);
        EXPECT_EQ(controller.asked, (std::vector<std::string>{"satisfaction", "seek", "move", "equip"})) << c.name;
        EXPECT_EQ(NavigationController::GetTargetAnim(animal), c.animalAnimAfter) << c.name;
        EXPECT_EQ(Target(animal), c.animalStateAfter) << c.name;
        // The state is 5 before and after: the member keeps walking, now to the job.
        EXPECT_EQ(Target(member), 5) << c.name;
        id += 10;
    }
}

// The start of the action is called directly, without a walk before it. The member ends in state
// 16 every time; the animal's reaction depends on the work animation, on what it is doing and on
// whether it is in water.
TEST_F(StaffAIControllerTest, TheStartOfAJobTellsTheAnimalWhatToDo)
{
    struct Case
    {
        const char* name;
        AnimCode animation;
        AnimCode animalAnim;
        bool drinksFromMember;
        AnimCode animalAnimAfter;
        std::int32_t animalStateAfter;
        std::int32_t memberStateAfter;
        // Last and with a default, so that only the rows in water have to name it.
        bool animalInWater = false;
    };
    // Drinking is 169 on land and 166 in water, lying down 202 and 138. Where a new drink or the
    // stroking begins, the animal's target state goes from 2 to 5. Healing changes the animation
    // alone, and a drink already running from this member changes neither, which is how a restart
    // would show.
    const Case cases[] = {
        {"healing lays the animal down, its state unchanged", 302, kAnimStand, false, 202, 2, 16},
        {"healing in water lays it down with the water form", 302, kAnimStand, false, 138, 2, 16, true},
        {"milk: a waiting animal drinks", 424, 113, false, 169, 5, 16},
        {"milk: a lying animal drinks", 424, 202, false, 169, 5, 16},
        {"milk: an animal in water drinks with the water form", 424, 139, false, 166, 5, 16, true},
        {"milk: a drink from this member is not restarted", 424, 169, true, 169, 2, 16},
        {"milk: a drink in water from this member is not restarted", 424, 166, true, 166, 2, 16, true},
        {"stroking amuses the animal", 412, kAnimStand, false, 209, 5, 16},
    };
    TERRAIN()->m_WaterEnabled = true;
    TERRAIN()->m_WaterLevel = 50.0f;
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr member = Member(id, 5);
        GameObjectPtr animal = Actor(id + 20, 2);
        animal->AddBool("animal", true);
        // Swimming that deep below the water level, the animal stands in water; without a swim
        // depth it stands on the ground.
        if (c.animalInWater)
        {
            testvars::PutFloat(*animal, "swimdepth", 10.0f);
        }
        // Checked before the action, because the expected animations with a water form make sense
        // only if the animal really is where the row says.
        ASSERT_EQ(collision->IsInWater(animal), c.animalInWater) << c.name;
        *animal->BoolAt(GRAVITYMODE) = true;
        *animal->AnimCodeAt(TARGETANIM) = c.animalAnim;
        // The animation alone does not say whose milk it is; the animal's interactor id ties the
        // drink to this member.
        if (c.drinksFromMember)
        {
            *animal->ULongAt(INTERACTORID) = member->GetId();
        }
        // Passed as a variable and compared after the call, to show that the action leaves the
        // chosen work animation as it was.
        std::int32_t animation = c.animation;
        controller.OnStartAction(member, animal, animation);
        EXPECT_EQ(animation, c.animation) << c.name;
        EXPECT_EQ(NavigationController::GetTargetAnim(animal), c.animalAnimAfter) << c.name;
        EXPECT_EQ(Target(animal), c.animalStateAfter) << c.name;
        EXPECT_EQ(Target(member), c.memberStateAfter) << c.name;
        ++id;
    }

    // Any other work animation is simply played at the job.
    ASSERT_NE(NeedCodes::GetNeedOfAnimation(kStaffTestFill), 0);
    GameObjectPtr member = Member(40, 5);
    GameObjectPtr feeder = MakeThing(41, 200.0f, 400.0f, 0.0f, Vec3f(5.0f, 5.0f, 5.0f));
    std::int32_t animation = kStaffTestFill;
    controller.OnStartAction(member, feeder, animation);
    // Here it is the member's own animation that is set; the feeder has no part to play.
    EXPECT_EQ(NavigationController::GetTargetAnim(member), kStaffTestFill);
    EXPECT_EQ(Target(member), 16);
}

// The interaction ends only when there is no more work and the animation has played once; either
// alone keeps the member busy in state 16. Blending in and a job that has moved are settled before
// any work is asked for.
TEST_F(StaffAIControllerTest, AJobLastsAtLeastOnePlayOfItsAnimation)
{
    struct Case
    {
        const char* name;
        bool blending;
        bool inPlace;
        bool keepWorking;
        bool running;
        bool indoor;
        bool busy;
        bool worked;
        // The target state after the call. An ended interaction leads to 2, or to 3 for a member
        // indoors.
        std::int32_t state;
    };
    const Case cases[] = {
        {"blending in: nothing yet", true, true, false, true, false, true, false, 16},
        {"done at once but still playing", false, true, false, true, false, true, true, 16},
        {"done and played once", false, true, false, false, false, false, true, 2},
        {"more to do after the play", false, true, true, false, false, true, true, 16},
        {"the job moved away", false, false, true, true, false, false, false, 2},
        {"indoors it seeks its interactor again", false, true, false, false, true, false, true, 3},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr member = Member(id, 16);
        GameObjectPtr job = MakeThing(id + 20, 300.0f, 500.0f, 0.0f, Vec3f(5.0f, 5.0f, 5.0f));
        *member->ULongAt(INTERACTORID) = job->GetId();
        // The remembered position is the same wrong one in all rows, so this value alone decides
        // whether the job counts as moved: -1 accepts it, 0 compares.
        Put<VariableMap::Long>(member, INTERACTORDIFF, c.inPlace ? -1 : 0);
        Put<VariableMap::Position>(member, INTERACTORPOS, At(0, 0));
        // All times are measured against 1.0 in the current animation. A blend of 2.0 is still
        // going on and one of 0.0 is over; an animation of 2.0 is still in its first play, one of
        // 0.5 has been played through.
        Put<VariableMap::Float>(member, MOVETIME, 1.0f);
        Put<VariableMap::Float>(member, BLENDTIME, c.blending ? 2.0f : 0.0f);
        Put<VariableMap::Float>(member, ANIMTIME, c.running ? 2.0f : 0.5f);
        Put<VariableMap::Bool>(member, INDOOR, c.indoor);
        controller.keepWorking = c.keepWorking;
        controller.asked.clear();
        EXPECT_EQ(controller.UpdateInteraction(member, job, kStaffTestFill), c.busy) << c.name;
        // The work step leaves its mark in the list, so an empty list means no work was done in
        // this call.
        EXPECT_EQ(!controller.asked.empty(), c.worked) << c.name;
        EXPECT_EQ(Target(member), c.state) << c.name;
        // Only a finished or abandoned job returns the member to standing; while busy its
        // animation is not checked.
        if (!c.busy)
        {
            EXPECT_EQ(NavigationController::GetTargetAnim(member), kAnimStand) << c.name;
        }
        ++id;
    }
}

TEST_F(StaffAIControllerTest, TheWorkPlaceFollowsTheJobsOffsetOrSendsTheMemberOffAnyway)
{
    // The key is looked up from the animation, so the offset set on the feeder is the one that
    // belongs to this kind of work.
    const KeyId offsetKey = AnimCodes::GetParameterKey(AnimParameterKey::InteractorOffset, kStaffTestFill);
    ASSERT_NE(offsetKey, 0);
    controller.jobAnimation = kStaffTestFill;
    controller.jobAmount = 1.0f;

    // Turned a quarter: the offset 100 ahead lands 100 to the side the heading points to (a
    // heading a points along (cos a, -sin a), so a quarter turn points to -y).
    GameObjectPtr member = Member(1, 3);
    GameObjectPtr feeder = MakeThing(2, 400.0f, 300.0f, std::numbers::pi_v<float> * 0.5f, Vec3f(5.0f, 5.0f, 5.0f));
    Put<VariableMap::Vec3>(feeder, offsetKey, Vec3f(100.0f, 0.0f, 0.0f));
    *member->ULongAt(INTERACTORID) = feeder->GetId();
    // State 3 looks for the work place by itself. The feeder's 400, 300 and the turned offset 0,
    // -100 give 400, 200.
    controller.UpdateObject(member);
    EXPECT_EQ(State(member), 5);
    const PathPosition expected = collision->MeshPositionAtFloat(400.0f, 200.0f);
    // One unit of tolerance, since the turn is computed in floats and the mesh position is
    // compared after conversion.
    EXPECT_NEAR(member->PositionAt(TARGETPOS)->x, expected.x, 1);
    EXPECT_NEAR(member->PositionAt(TARGETPOS)->y, expected.y, 1);

    // Off the mesh: the member is still sent off (and the walk decides what follows).
    GameObjectPtr far = Member(3, 3);
    GameObjectPtr edge = MakeThing(4, 400.0f, 300.0f, 0.0f, Vec3f(5.0f, 5.0f, 5.0f));
    // From 400 this reaches x = 100400, far outside the terrain the other objects stand on.
    Put<VariableMap::Vec3>(edge, offsetKey, Vec3f(100000.0f, 0.0f, 0.0f));
    Put<VariableMap::Bool>(edge, INTERACTINDOORLEFT, true);
    EXPECT_TRUE(controller.GoToWorkPlace(far, edge));

    // No job there, or no need behind the animation: no work place.
    controller.jobAmount = 0.0f;
    EXPECT_FALSE(controller.GoToWorkPlace(far, edge));
    // Put back, so that from here on only the animation can be the reason for a refusal.
    controller.jobAmount = 1.0f;
    controller.jobAnimation = kAnimStand;
    EXPECT_FALSE(controller.GoToWorkPlace(far, edge));
    controller.jobAnimation = 0;
    EXPECT_FALSE(controller.GoToWorkPlace(far, edge));
    EXPECT_FALSE(controller.GoToPassage(far, edge));
}

// The skill list sets the length; progress and active flags are fitted to it separately, so one
// may be cut while the other is padded. Padding adds 0 progress and an inactive skill.
TEST_F(StaffAIControllerTest, AttachCutsAndPadsTheSkillListsAndSetsTheSalary)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> skills;
        std::vector<float> progress;
        std::vector<bool> active;
        std::vector<float> progressAfter;
        std::vector<bool> activeAfter;
        std::int32_t salary;
    };
    // Every row ends at 110: base 100 plus 10 for the one skill active after fitting. In the
    // second row three flags come in, and counting them before the cut would give 130. In the last
    // row the second skill has full progress but no active flag, and adds nothing.
    const Case cases[] = {
        {"in step", {"a", "b"}, {1.0f, 0.5f}, {true, false}, {1.0f, 0.5f}, {true, false}, 110},
        {"longer lists are cut", {"a"}, {1.0f, 0.5f, 0.2f}, {true, true, true}, {1.0f}, {true}, 110},
        {"shorter lists are padded", {"a", "b", "c"}, {1.0f}, {true}, {1.0f, 0.0f, 0.0f}, {true, false, false}, 110},
        {"unequal lists from a save", {"a", "b"}, {1.0f, 1.0f, 1.0f}, {true}, {1.0f, 1.0f}, {true, false}, 110},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr member = Member(id++, 1);
        // Emptied first, so that the name found at the end can only have been set by attaching.
        member->controllerName.clear();
        member->AddStringList("skilllist", c.skills);
        member->AddFloatList("skillprogresslist", c.progress);
        member->AddBoolList("skillactivelist", c.active);
        member->AddLong("basesalary", 100);
        // One salary of 10 per skill that remains, so this list never needs fitting itself.
        std::vector<std::int32_t> salaries(c.activeAfter.size(), 10);
        member->AddLongList("skillsalarylist", salaries);
        ASSERT_TRUE(controller.AttachObject(member)) << c.name;
        EXPECT_EQ(*member->FloatListAt(SKILLPROGRESSLIST), c.progressAfter) << c.name;
        EXPECT_EQ(*member->BoolListAt(SKILLACTIVELIST), c.activeAfter) << c.name;
        EXPECT_EQ(*member->LongAt(SALARY), c.salary) << c.name;
        EXPECT_EQ(member->controllerName, "actor") << c.name;
    }
}
} // namespace
