// The actions at interactors: what follows an action's start (doors with their fees and counts,
// swimming, waiting, talking), how long an interaction lasts, the sounds and visuals of animation
// changes and satisfied needs, and the skills that actions train.
#include "ActorFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectLinks.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/GameActorController.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationSystems.h"
#include "game/services/MessageSystem.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr AnimCode kWait = 113;
constexpr AnimCode kFight = 117;
constexpr AnimCode kRun = 121;
constexpr AnimCode kSwim = 134;
constexpr AnimCode kTalk = 434;
constexpr AnimCode kStartSwim = 103;
constexpr AnimCode kGoDoor = 107;
constexpr NeedCode kEntertainment = 405;
constexpr AnimCode kGoOutdoor = 108;

// The real systems, but the sounds are handles the test hands out and notes when played.
class SoundLog : public EngineObjectSystems
{
public:
    // A key the test has not registered yields handle 0, which stands for no sound. The first
    // argument is ignored, so handles depend on the key alone.
    std::uint32_t FindObjectSound(std::uint32_t, KeyId key) override
    {
        const auto found = handles.find(key);
        return found != handles.end() ? found->second : 0;
    }
    void PlaySoundAt(const GameObjectPtr&, std::uint32_t handle, bool loop) override
    {
        // Calls are kept as text in the order they arrive, such as "loop 7" or "stop 7", so one
        // comparison of the list checks kind, handle and order together.
        calls.push_back((loop ? "loop " : "play ") + std::to_string(handle));
    }
    void StopSound(std::uint32_t handle) override { calls.push_back("stop " + std::to_string(handle)); }

    std::map<KeyId, std::uint32_t> handles;
    std::vector<std::string> calls;
};

// At file level because the focusedObject hook is set to a plain function, which cannot capture
// anything from the test.
std::uint32_t g_focused = 0;
std::uint32_t Focused()
{
    return g_focused;
}

// Runs the controller in the base fixture's world with the sound log in place of the ordinary
// object systems. The log is a member of the test object, while AppGameObject holds a pointer to
// it, so SetUp and TearDown must stay paired.
class ActorActionsTest : public ActorFixture<GameActorController>
{
protected:
    void SetUp() override
    {
        ActorFixture::SetUp();
        AppGameObject::SetObjectSystems(&sounds);
    }
    void TearDown() override
    {
        // The log dies with this test object, so the pointer to it is cleared first. Resetting the
        // hooks keeps a focusedObject installed by one test from answering in the next.
        AppGameObject::SetObjectSystems(nullptr);
        AppAIHooks::Reset();
        ActorFixture::TearDown();
    }
    // The default state of 16 is also the target that the interaction cases expect to find
    // unchanged when an interaction goes on.
    GameObjectPtr Actor(std::uint32_t id, std::int32_t state = 16) { return ActorFixture::Actor(id, state); }

    SoundLog sounds;
};

// OnStartAction answers in two ways, and both are checked: it may replace the animation passed by
// reference, and it may set the actor's target state. A new actor for each row keeps one case from
// influencing the next.
TEST_F(ActorActionsTest, StartedActionsChooseTheNextState)
{
    struct Case
    {
        const char* name;
        AnimCode animation;
        bool indoor;
        bool withInteractor;
        std::int32_t targetBefore;
        AnimCode animationAfter;
        std::int32_t targetAfter;
    };
    // By the row names, target 2 is deciding anew, 3 going on to the interactor and 16 an
    // interaction. Rows with the same target before and after prove that the state was left alone,
    // as with 18 and 22. The same start can split on INDOOR: kStartSwim outdoors becomes
    // kAnimStand and keeps target 5, indoors it becomes kSwim with target 2.
    const Case cases[] = {
        {"standing ends the action outdoors", kAnimStand, false, false, 16, kAnimStand, 2},
        {"indoors it goes back to its interactor", kAnimStand, true, false, 16, kAnimStand, 3},
        {"a dying actor is not sent on", kAnimStand, false, false, 18, kAnimStand, 18},
        {"a parked actor is left alone", kRun, false, false, 22, kRun, 22},
        {"waiting is an interaction", kWait, false, false, 2, kWait, 16},
        {"running is an interaction", kRun, false, false, 2, kRun, 16},
        {"talking to someone is an interaction", kTalk, false, true, 2, kTalk, 16},
        {"talking to no one changes nothing", kTalk, false, false, 5, kTalk, 5},
        {"swimming where it cannot: it stands", kStartSwim, false, false, 5, kAnimStand, 5},
        {"swimming on dry ground indoors: decide anew", kStartSwim, true, false, 5, kSwim, 2},
        {"a way point's animation is the way point's business", 105, false, false, 5, 105, 5},
        {"a door without a door: decide anew", kGoDoor, false, false, 5, kAnimStand, 2},
        {"any other action ends", 215, false, false, 16, 215, 2},
    };
    // Counted apart from the rows, since a row with an interactor uses up two ids.
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr actor = Actor(id++, c.targetBefore);
        *actor->BoolAt(INDOOR) = c.indoor;
        GameObjectPtr partner;
        if (c.withInteractor)
        {
            // The partner starts with another target animation (114) and a direction of 1.0, so
            // that the change to kAnimStand and -1.0 checked below is visible.
            partner = Actor(id++, 2);
            *partner->BoolAt(GRAVITYMODE) = true;
            *partner->AnimCodeAt(TARGETANIM) = 114;
            *partner->FloatAt(TARGETDIR) = 1.0f;
        }
        // A copy, because the call writes to its argument and the table is const.
        std::int32_t animation = c.animation;
        controller.OnStartAction(actor, partner, animation);
        EXPECT_EQ(animation, c.animationAfter) << c.name;
        EXPECT_EQ(Target(actor), c.targetAfter) << c.name;
        if (c.animation == kWait)
        {
            // A wait is also stored as the actor's target animation, not just returned through the
            // argument.
            EXPECT_EQ(NavigationController::GetTargetAnim(actor), kWait) << c.name;
        }
        if (partner)
        {
            // The one talked to stops where it is.
            EXPECT_EQ(NavigationController::GetTargetAnim(partner), kAnimStand) << c.name;
            EXPECT_EQ(*partner->FloatAt(TARGETDIR), -1.0f) << c.name;
        }
    }
}

// Sends one actor per row through a door into its own building and checks money, both visitor
// counts, the need and the target state together, since a refusal must not leave some of them
// changed. The one partial result is the seat row, where the fee is paid although nobody enters.
TEST_F(ActorActionsTest, DoorsAdmitChargeAndCountVisitors)
{
    struct Case
    {
        const char* name;
        float doorX;
        std::int32_t inside, maximum;
        bool staff;
        bool entered;
        std::int32_t money;
        std::int32_t insideAfter;
        // Most rows end standing; the staff row overrides this with 114.
        AnimCode animationAfter = kAnimStand;
        bool seats = false; // a building with seats, where this controller finds no place
    };
    // In the first row the fee of 10 turns 100 into 90, the count goes from 0 to 1 and the month's
    // count from 7 to 8. With 3 of 3 inside, the visitor keeps 100 and the count stays 3, yet
    // staff pass through the same full building.
    const Case cases[] = {
        {"a visitor pays and enters", 500.0f, 0, 3, false, true, 90, 1},
        {"a full building refuses and charges nothing", 500.0f, 3, 3, false, false, 100, 3},
        {"a door whose inside lies off the ground charges nothing", 798.0f, 0, 3, false, false, 100, 0},
        {"staff walk in, free and uncounted", 500.0f, 3, 3, true, true, 100, 3, 114},
        {"a visitor let in that finds no seat has paid and stays out", 500.0f, 0, 3, false, false, 90, 0, kAnimStand,
         true},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // The offsets 100, 200 and 300 keep the ids of building, door and show clear of the
        // actors' small ids and of those in other rows.
        GameObjectPtr building = MakeThing(id + 100, 600.0f, 400.0f, 0.0f, Vec3f(100.0f, 100.0f, 100.0f));
        building->AddBool("building", true);
        building->AddLong("fee", 10);
        building->AddLong("maxfee", 1000);
        building->AddLong("maxinteractorcount", c.maximum);
        building->AddLong("interactorcount", c.inside);
        // Starting at 7 rather than 0 tells a count left alone from one that was reset.
        building->AddLong("interactorcountthismonth", 7);
        if (c.seats)
        {
            building->AddLongList("mountnodecountlist", {0});
        }
        // The door at 798 is turned by half a circle, so its inner side faces the other way from
        // that of the door at 500 and lies off the ground.
        GameObjectPtr door = MakeThing(id + 200, c.doorX, 400.0f, c.doorX > 700.0f ? std::numbers::pi_v<float> : 0.0f,
                                       Vec3f(10.0f, 200.0f, 200.0f));
        door->AddBool("door", true);
        door->AddBool("interactorfront", true);
        door->AddBool("interactorback", true);
        // Both objects get their empty link lists before LinkObjectPtrs joins them.
        building->AddULongList("linkedobjects", {});
        building->AddBoolList("linkeddirections", {});
        door->AddULongList("linkedobjects", {});
        door->AddBoolList("linkeddirections", {});
        LinkObjectPtrs(door, building);

        // A show inside entertains every visitor let in at the door, whether or not it gets in.
        GameObjectPtr show = MakeObject(id + 300);
        show->AddBool("service", true);
        show->AddBool("open", true);
        show->AddFloat(NeedCodes::MakeKeyName("offer", kEntertainment).c_str(), 0.3f);
        building->AddULongList("inventorylist", {show->GetId()});

        GameObjectPtr visitor = Actor(id, 5);
        // The two flags are opposites, so a row is either a paying visitor or staff.
        visitor->AddBool("visitor", !c.staff);
        visitor->AddBool("staff", c.staff);
        visitor->AddLong("money", 100);
        visitor->AddFloat("satisfaction", 1.0f);
        visitor->AddFloat(NeedCodes::MakeKeyName("sat", kEntertainment).c_str(), 0.2f);
        std::int32_t animation = kGoDoor;
        controller.OnStartAction(visitor, door, animation);
        // The show adds its offer of 0.3 to the 0.2 the visitor came with. The seat row gets the
        // 0.5 as well, because it was let in at the door; staff and refused visitors stay at 0.2.
        EXPECT_FLOAT_EQ(*visitor->FloatAt(NeedCodes::GetKey(NeedKey::Sat, kEntertainment)),
                        (c.entered || c.seats) && !c.staff ? 0.5f : 0.2f)
            << c.name;
        EXPECT_EQ(*visitor->BoolAt(INDOOR), c.entered) << c.name;
        EXPECT_EQ(*visitor->LongAt(MONEY), c.money) << c.name;
        EXPECT_EQ(*building->LongAt(INTERACTORCOUNT), c.insideAfter) << c.name;
        EXPECT_EQ(*building->LongAt(INTERACTORCOUNTTHISMONTH), c.entered && !c.staff ? 8 : 7) << c.name;
        EXPECT_EQ(animation, c.animationAfter) << c.name;
        // An actor that entered keeps the target 5 it was created with; one left outside decides
        // anew with 2, even if it has paid.
        EXPECT_EQ(Target(visitor), c.entered ? 5 : 2) << c.name;
        ++id;
    }
}

// Checks which objects an actor is sent on to when a passage or building action starts. The links
// made here decide the outcome, so each target follows from what the interactor is linked to.
TEST_F(ActorActionsTest, PassageEndsAndBuildingsSendTheActorOn)
{
    // A tunnel piece facing +x with a jamb at each end, and a building behind a door.
    GameObjectPtr piece = MakeThing(100, 400.0f, 600.0f, 0.0f, Vec3f(100.0f, 40.0f, 40.0f));
    // The jambs stand 60 to either side of the piece's middle at 400, front at 460 and back at
    // 340. The lonely piece has just one, at 420, on the far side from the actors.
    GameObjectPtr front = MakeThing(101, 460.0f, 600.0f, 0.0f, Vec3f(10.0f, 40.0f, 40.0f));
    GameObjectPtr back = MakeThing(102, 340.0f, 600.0f, 0.0f, Vec3f(10.0f, 40.0f, 40.0f));
    GameObjectPtr lonely = MakeThing(103, 400.0f, 700.0f, 0.0f, Vec3f(100.0f, 40.0f, 40.0f));
    GameObjectPtr aheadOnly = MakeThing(104, 420.0f, 700.0f, 0.0f, Vec3f(10.0f, 40.0f, 40.0f));
    GameObjectPtr building = MakeThing(105, 600.0f, 600.0f, 0.0f, Vec3f(100.0f, 100.0f, 100.0f));
    GameObjectPtr door = MakeThing(106, 540.0f, 600.0f, 0.0f, Vec3f(10.0f, 100.0f, 100.0f));
    GameObjectPtr bareDoor = MakeThing(107, 540.0f, 700.0f, 0.0f, Vec3f(10.0f, 100.0f, 100.0f));
    for (const GameObjectPtr& object : {piece, front, back, lonely, aheadOnly, building, door, bareDoor})
    {
        object->AddULongList("linkedobjects", {});
        object->AddBoolList("linkeddirections", {});
    }
    for (const GameObjectPtr& passage : {piece, lonely})
    {
        passage->AddBool("tunnel", true);
    }
    for (const GameObjectPtr& jamb : {front, back, aheadOnly})
    {
        jamb->AddBool("jamb", true);
    }
    building->AddBool("building", true);
    LinkObjectPtrs(piece, front);
    LinkObjectPtrs(piece, back);
    LinkObjectPtrs(lonely, aheadOnly);
    // The bare door is deliberately left without a link, which makes it the door to nowhere in the
    // table.
    LinkObjectPtrs(door, building);

    struct Case
    {
        const char* name;
        AnimCode animation;
        // May be empty, as in the row for leaving a passage without one.
        GameObjectPtr interactor;
        std::int32_t target;
    };
    const Case cases[] = {
        {"the passage ends: stand at its jamb and go on", 101, piece, 3},
        {"no jamb on the actor's side: decide anew", 101, lonely, 2},
        {"leaving a passage without one: decide anew", 101, GameObjectPtr(), 2},
        {"entering a passage that is gone: decide anew", 100, piece, 2},
        {"into a building: go on to it", 102, building, 3},
        {"through its door: go on to the building", 102, door, 3},
        {"a door to nowhere changes nothing", 102, bareDoor, 5},
        {"out of a building: go on", 108, building, 3},
    };
    // The id also sets the actor's place: rows 1 to 8 stand at x = 95 to 340, below the passages'
    // middles at 400. A tenth row would stand at 410, on the other side, and the jamb cases would
    // no longer mean the same there.
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        // The actors stand behind the passages' middles (-x), where the back jamb is.
        GameObjectPtr actor = MakeActor(id, 60.0f + 35.0f * static_cast<float>(id), 600.0f);
        *actor->LongAt(AISTATE) = 5;
        *actor->LongAt(AISTATETARGET) = 5;
        actor->controllerName = "actor";
        *actor->ULongAt(INTERACTORID) = 999; // a piece that is gone
        std::int32_t animation = c.animation;
        controller.OnStartAction(actor, c.interactor, animation);
        // Standing is expected in all rows, even where the target stays 5.
        EXPECT_EQ(animation, kAnimStand) << c.name;
        EXPECT_EQ(Target(actor), c.target) << c.name;
        ++id;
    }
}

// The same kGoDoor that lets an outdoor actor in takes this one out, because INDOOR is set. The
// visitor is put down outside at once, and the walk away from the door is left as its target
// animation.
TEST_F(ActorActionsTest, AVisitorLeavingIsPlacedOutsideTheDoor)
{
    GameObjectPtr building = MakeThing(100, 600.0f, 400.0f, 0.0f, Vec3f(100.0f, 100.0f, 100.0f));
    building->AddBool("building", true);
    GameObjectPtr door = MakeThing(101, 500.0f, 400.0f, 0.0f, Vec3f(10.0f, 200.0f, 200.0f));
    door->AddBool("door", true);
    door->AddBool("interactorfront", true);
    door->AddBool("interactorback", true);
    for (const GameObjectPtr& object : {building, door})
    {
        object->AddULongList("linkedobjects", {});
        object->AddBoolList("linkeddirections", {});
    }
    LinkObjectPtrs(door, building);
    GameObjectPtr visitor = Actor(1, 16);
    visitor->AddBool("visitor", true);
    *visitor->BoolAt(INDOOR) = true;
    *visitor->AnimCodeAt(ANIMATION) = 215;
    PathPosition outside;
    float heading = 0.0f;
    // The false asks for the door's outer side. It is worked out before the action starts, because
    // the action moves the visitor.
    ASSERT_TRUE(NavigationController::FindDoorPosition(visitor, door, false, outside, heading));

    std::int32_t animation = kGoDoor;
    controller.OnStartAction(visitor, door, animation);
    EXPECT_EQ(animation, kAnimStand);
    EXPECT_EQ(*visitor->AnimCodeAt(ANIMATION), kAnimStand);
    // This is the follow-up action, the one the next test starts directly.
    EXPECT_EQ(NavigationController::GetTargetAnim(visitor), kGoOutdoor);
    // Put down at a free place near the door's outside, within 500 units.
    const PathPosition at = PositionOf(visitor);
    // A tolerance rather than an exact match, since the free place chosen may differ from the door
    // position itself.
    EXPECT_LT(std::abs(at.x - outside.x), 500);
    EXPECT_LT(std::abs(at.y - outside.y), 500);
    EXPECT_EQ(Target(visitor), 16);
}

// Two visitors leave a building that counts just one inside. The first takes the count from 1 to
// 0, and the second must leave it at 0 instead of -1 while still getting out.
TEST_F(ActorActionsTest, LeavingABuildingNeverCountsBelowZero)
{
    GameObjectPtr building = MakeThing(100, 600.0f, 400.0f, 0.0f, Vec3f(100.0f, 100.0f, 100.0f));
    building->AddBool("building", true);
    building->AddLong("interactorcount", 1);
    GameObjectPtr door = MakeThing(101, 500.0f, 400.0f, 0.0f, Vec3f(200.0f, 200.0f, 200.0f));
    building->AddULongList("linkedobjects", {});
    door->AddULongList("linkedobjects", {});
    LinkObjectPtrs(door, building);
    for (std::uint32_t id : {1u, 2u})
    {
        GameObjectPtr visitor = Actor(id, 5);
        visitor->AddBool("visitor", true);
        *visitor->BoolAt(INDOOR) = true;
        std::int32_t animation = kGoOutdoor;
        controller.OnStartAction(visitor, door, animation);
        EXPECT_FALSE(*visitor->BoolAt(INDOOR));
        EXPECT_EQ(animation, kAnimStand);
        EXPECT_EQ(*building->LongAt(INTERACTORCOUNT), 0);
    }
}

// UpdateInteraction returns whether the interaction goes on and sets the next target when it ends.
// Each actor starts with target 16, so a row that goes on must still show 16.
TEST_F(ActorActionsTest, InteractionsLastTheirTime)
{
    struct Case
    {
        const char* name;
        AnimCode animation;
        float moveTime;
        float ownTime; // < 0: the actor has no time for it
        bool indoor;
        bool goesOn;
        std::int32_t target;
    };
    // The limits differ at the exact value: a wait has ended at 20.0, while a talk of 5.0 s still
    // goes on at 5.0 and a fight still goes on at 2.0. Both are over at 0.1 s more. Keep the
    // boundary rows when changing a comparison.
    const Case cases[] = {
        {"a wait goes on below 20 s", kWait, 19.9f, -1.0f, false, true, 16},
        {"a wait ends at 20 s", kWait, 20.0f, -1.0f, false, false, 2},
        {"indoors it goes back to its interactor", kWait, 20.0f, -1.0f, true, false, 3},
        {"a talk lasts its own time", kTalk, 5.0f, 5.0f, false, true, 16},
        {"and ends after it", kTalk, 5.1f, 5.0f, false, false, 2},
        {"a fight without a time lasts 2 s", kFight, 2.0f, -1.0f, false, true, 16},
        {"and ends after them", kFight, 2.1f, -1.0f, false, false, 2},
        {"a talk indoors decides anew", kTalk, 3.0f, -1.0f, true, false, 2},
        {"a swim on dry ground ends", kSwim, 0.0f, -1.0f, false, false, 2},
        {"standing asked for ends it", kAnimStand, 0.0f, -1.0f, false, false, 2},
        {"anything else goes on", kRun, 100.0f, -1.0f, false, true, 16},
    };
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr actor = Actor(id++);
        *actor->BoolAt(INDOOR) = c.indoor;
        *actor->AnimCodeAt(TARGETANIM) = c.animation;
        *actor->FloatAt(MOVETIME) = c.moveTime;
        // Without this field the default applies, which is how the fight rows reach their 2 s.
        if (c.ownTime >= 0.0f)
        {
            // The field's name is built from the animation's name, so the controller finds it for
            // this animation alone.
            actor->AddFloat(("time" + AnimCodes::GetName(c.animation)).c_str(), c.ownTime);
        }
        EXPECT_EQ(controller.UpdateInteraction(actor, GameObjectPtr(), c.animation), c.goesOn) << c.name;
        EXPECT_EQ(Target(actor), c.target) << c.name;
    }
}

// Skills are parallel lists matched by index: animation, speed, progress and active flag. The
// keeper plays the second animation, so entry 1 is trained and entry 0 has to stay as it was.
TEST_F(ActorActionsTest, ASkillCompletesOnceAndIsAnnouncedOnce)
{
    const AnimCode operate = 410;
    GameObjectPtr keeper = Actor(1);
    *keeper->AnimCodeAt(ANIMATION) = operate;
    *keeper->WStringAt(OBJECTNAME) = L"Ann";
    keeper->AddLongList("skillprogressanimlist", {kRun, operate});
    // 0.05 a second over 8 ticks of 0.02 s: 0.008 an update.
    keeper->AddFloatList("skillprogressspeedlist", {1.0f, 0.05f});
    // One update takes 0.999 past the end to 1.007, which is cut to 1.0. The two updates after it
    // must neither raise the value nor announce the skill again.
    keeper->AddFloatList("skillprogresslist", {0.0f, 0.999f});
    keeper->AddBoolList("skillactivelist", {false, false});

    for (int update = 0; update < 3; ++update)
    {
        controller.UpdateSkillProgress(keeper, 0, 0.0f);
    }
    EXPECT_EQ((*keeper->FloatListAt(SKILLPROGRESSLIST))[1], 1.0f);
    // With its speed of 1.0 this entry would gain 0.16 an update, so training the wrong index
    // would show clearly.
    EXPECT_EQ((*keeper->FloatListAt(SKILLPROGRESSLIST))[0], 0.0f);
    EXPECT_EQ(*keeper->BoolListAt(SKILLACTIVELIST), (std::vector<bool>{false, true}));
    const auto& log = MESSAGESYSTEM()->GetLog();
    // Stops the test here if the count is wrong, because log[0] is read next.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].label, L"skillupgrade");
    EXPECT_EQ(log[0].objectId, 1u);
    EXPECT_EQ(log[0].parameters, std::vector<std::wstring>{L"Ann"});

    // Lists of unequal length switch the progress off.
    GameObjectPtr odd = Actor(2);
    *odd->AnimCodeAt(ANIMATION) = operate;
    odd->AddLongList("skillprogressanimlist", {operate});
    // Two speeds against one animation and one progress value; 0.5 would become 0.66 if the entry
    // were trained all the same.
    odd->AddFloatList("skillprogressspeedlist", {1.0f, 1.0f});
    odd->AddFloatList("skillprogresslist", {0.5f});
    controller.UpdateSkillProgress(odd, 0, 0.0f);
    EXPECT_EQ((*odd->FloatListAt(SKILLPROGRESSLIST))[0], 0.5f);

    // The location service trains nobody.
    application->SetAppModeFlags(kAppModeLocationService);
    (*keeper->FloatListAt(SKILLPROGRESSLIST))[0] = 0.5f;
    *keeper->AnimCodeAt(ANIMATION) = kRun;
    // Entry 0 is used because entry 1 is already complete. The keeper's lists do match and kRun is
    // its first skill, so the mode flag is what holds the progress at 0.5.
    controller.UpdateSkillProgress(keeper, 0, 0.0f);
    EXPECT_EQ((*keeper->FloatListAt(SKILLPROGRESSLIST))[0], 0.5f);
}

// Takes one looped and one single sound from the animation vocabulary instead of fixed codes, so
// the test keeps working when the vocabulary changes, as long as both kinds exist.
TEST_F(ActorActionsTest, AnimationSoundsFollowTheAnimation)
{
    AnimCode looped = 0;
    AnimCode once = 0;
    // Starts at 1 because 0 marks a slot that is still empty.
    for (AnimCode code = 1; code < kAnimCodeCount; ++code)
    {
        if (AnimCodes::GetParameterKey(AnimParameterKey::Sound, code) == 0)
        {
            continue;
        }
        // The reference picks the slot to fill, and the next line keeps the first code found for
        // it.
        AnimCode& slot = AnimCodes::HasLoopedSound(code) ? looped : once;
        slot = slot != 0 ? slot : code;
    }
    ASSERT_NE(looped, 0);
    ASSERT_NE(once, 0);
    sounds.handles[AnimCodes::GetParameterKey(AnimParameterKey::Sound, looped)] = 7;
    sounds.handles[AnimCodes::GetParameterKey(AnimParameterKey::Sound, once)] = 9;
    GameObjectPtr actor = Actor(1);

    // The new animation comes before the old one. Changing to the looped animation starts 7;
    // changing from it stops 7 before 9 is played; changing from the single sound to standing adds
    // no call, since a sound played once is left to run out.
    controller.OnAnimationChanged(actor, looped, once);
    controller.OnAnimationChanged(actor, once, looped);
    controller.OnAnimationChanged(actor, kAnimStand, once);
    EXPECT_EQ(sounds.calls, (std::vector<std::string>{"loop 7", "stop 7", "play 9"}));
}

// The actor has id 1, so a focus of 1 is this actor, 2 is another and 0 is none. State, mode and
// focus are set anew for each row, and the sound log shows whether the need was heard.
TEST_F(ActorActionsTest, SatisfiedNeedSoundsWhereThePlayerWatches)
{
    const NeedCode water = 16;
    sounds.handles[NeedCodes::GetKey(NeedKey::SoundSatisfied, water)] = 4;
    AppAIHooks hooks;
    hooks.focusedObject = &Focused;
    AppAIHooks::Install(hooks);
    // The application refers to these two local states from here on, so it has to leave the
    // current one before the test returns.
    NamedTestState ingame("ingame");
    NamedTestState stabling("stabling");
    application->AddState(&ingame);
    application->AddState(&stabling);
    GameObjectPtr actor = Actor(1);

    struct Case
    {
        const char* name;
        const char* state;
        std::uint32_t mode;
        std::uint32_t focused;
        bool played;
    };
    // The last row has both the stable and the focus in its favour, so its silence can come from
    // the location service alone.
    const Case cases[] = {
        {"the focused actor", "ingame", kAppModeLocal, 1, true},
        {"another actor", "ingame", kAppModeLocal, 2, false},
        {"any actor in the stable", "stabling", kAppModeLocal, 0, true},
        {"never on the location service", "stabling", kAppModeLocationService, 1, false},
    };
    for (const Case& c : cases)
    {
        application->RequestState(c.state, true);
        // The qualified call carries out the requested state change without running an Update of
        // the application's own.
        application->StringStateMachine::Update();
        application->SetAppModeFlags(c.mode);
        g_focused = c.focused;
        // Without this, a sound from the row before would count for this one.
        sounds.calls.clear();
        // The result is false whether or not a sound is played, so it must not be read as a sign
        // of one.
        EXPECT_FALSE(controller.OnNeedSatisfied(actor, water)) << c.name;
        EXPECT_EQ(sounds.calls, c.played ? std::vector<std::string>{"play 4"} : std::vector<std::string>{}) << c.name;
    }
    // Must come before the end of the scope, where the states are destroyed.
    application->LeaveCurrentState();
}
} // namespace
