// The actor controller framework: state changes, the message dispatcher, posted messages and
// the influence square.
#include "AIFixture.h"

#include "base/Application/BaseApplication.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/ai/AIHooks.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/ActorController.h"
#include "base/time/AITime.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
// Writes every handler call as "<state>:<kind>[:<code>]" and answers per state.
class JournalActor : public ActorController
{
public:
    // State 0 is answered with false even if a test lists it, so a true answer comes from a named
    // state. The line is written before the callback runs, so a callback that changes the state or
    // removes the object cannot lose or alter the entry.
    bool OnStateMessage(const GameObjectPtr& object, ActorMessageKind kind, PostedMessage* record,
                        std::int32_t state) override
    {
        // The kinds appear as their numbers: 1 is Update, 2 Posted, 3 EnterState and 4 LeaveState.
        // "3:2:77" is therefore state 3 receiving a posted record with code 77, and "1:4" is state
        // 1 being left.
        std::string line = std::to_string(state) + ":" + std::to_string(static_cast<int>(kind));
        if (record)
        {
            line += ":" + std::to_string(record->code);
        }
        journal.push_back(line);
        if (onMessage)
        {
            onMessage(object, kind, state);
        }
        return state != 0 && handledStates.contains(state);
    }

    std::vector<std::string> journal;
    std::set<std::int32_t> handledStates;
    // Optional. It runs inside the handler call, which lets a test request a state change or
    // remove the object while the controller is still working on it.
    std::function<void(const GameObjectPtr&, ActorMessageKind, std::int32_t)> onMessage;
};

// RecordHook is a free function without access to the fixture, so its calls are collected here.
// The list outlives a single test, which is why SetUp empties it.
std::vector<std::pair<std::uint32_t, std::int32_t>> g_hookCalls;

void RecordHook(const GameObjectPtr& object, std::int32_t target)
{
    g_hookCalls.emplace_back(object->GetId(), target);
}

class ActorControllerTest : public AIFixture
{
protected:
    // The hook is installed after the base fixture is up, and TearDown takes it out before the
    // base fixture goes down, so RecordHook does not stay installed for tests of other fixtures.
    void SetUp() override
    {
        AIFixture::SetUp();
        g_hookCalls.clear();
        AIHooks hooks;
        hooks.aiStateChange = &RecordHook;
        AIHooks::Install(hooks);
    }
    void TearDown() override
    {
        AIHooks::Reset();
        AIFixture::TearDown();
    }

    // Builds an actor at rest: current and target state agree and no change is pending. It is not
    // attached to a controller, so no enter message has been sent for its state.
    GameObjectPtr Actor(std::uint32_t id, std::int32_t state)
    {
        GameObjectPtr object = MakeObject(id);
        object->AddLong("aistate", state);
        object->AddLong("aistatetarget", state);
        object->AddBool("aistatechange", false);
        return object;
    }
};

// The flag and the hook both hang on a real change of target. Asking for 3 while 3 is the target
// leaves both alone; asking for 4 raises the flag and calls the hook once with the object's id and
// the new target.
TEST_F(ActorControllerTest, RequestingTheTargetAgainChangesNothing)
{
    GameObjectPtr actor = Actor(1, 3);
    StateMachine::SetAIStateTarget(actor, 3);
    EXPECT_FALSE(*actor->BoolAtByName("aistatechange"));
    EXPECT_TRUE(g_hookCalls.empty());

    StateMachine::SetAIStateTarget(actor, 4);
    EXPECT_TRUE(*actor->BoolAtByName("aistatechange"));
    EXPECT_EQ(StateMachine::GetAIStateTarget(actor), 4);
    ASSERT_EQ(g_hookCalls.size(), 1u);
    EXPECT_EQ(g_hookCalls[0], std::make_pair(1u, 4));
    // An empty pointer has to be tolerated; the call passes simply by returning.
    StateMachine::SetAIStateTarget(GameObjectPtr(), 4);
}

// Pins which handlers see a message and in what order. An update goes to the current state and
// then to state 0 whatever the first one answered, while a posted message stops at the first
// handler that takes it.
TEST_F(ActorControllerTest, DispatcherOrder)
{
    struct Case
    {
        const char* name;
        std::int32_t state;
        std::set<std::int32_t> handled;
        ActorMessageKind kind;
        // A target of 0 in the record means whatever state the object is in; another number must
        // equal the current state or the record is refused.
        std::int32_t recordTarget; // -1: no record
        bool answer;
        std::vector<std::string> journal;
    };
    // The answer is true even in the rows with an empty handled set, where both handlers return
    // false. It is false just where the record names state 5 while the object is in state 3, so
    // callers cannot read it as "a handler took this".
    const Case cases[] = {
        {"handled update still reaches the global state", 3, {3}, ActorMessageKind::Update, -1, true, {"3:1", "0:1"}},
        {"unhandled update goes to the global state", 3, {}, ActorMessageKind::Update, -1, true, {"3:1", "0:1"}},
        {"handled posted message stays with its state", 3, {3}, ActorMessageKind::Posted, 0, true, {"3:2:77"}},
        {"unhandled posted message reaches the global state",
         3,
         {},
         ActorMessageKind::Posted,
         0,
         true,
         {"3:2:77", "0:2:77"}},
        {"record for another state reaches no handler", 3, {3}, ActorMessageKind::Posted, 5, false, {}},
        {"record for this state", 3, {3}, ActorMessageKind::Posted, 3, true, {"3:2:77"}},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        JournalActor actor;
        actor.handledStates = entry.handled;
        GameObjectPtr object = Actor(10, entry.state);
        PostedMessage record;
        record.code = 77;
        record.targetState = entry.recordTarget;
        EXPECT_EQ(actor.SendMessage(object, entry.kind, entry.recordTarget < 0 ? nullptr : &record), entry.answer);
        EXPECT_EQ(actor.journal, entry.journal);
        // The rows reuse id 10, so the object has to leave the manager before the next row creates
        // its own.
        GAMEOBJECTMANAGER()->RemoveObject(10);
    }
}

// One change is two messages, leaving the old state and then entering the new one, and state 0
// gets neither. The flag drops once the change is done, provided that no handler has asked for
// another.
TEST_F(ActorControllerTest, StateChangesLeaveThenEnterAndStopAfterFifty)
{
    JournalActor actor;
    GameObjectPtr object = Actor(2, 1);
    StateMachine::SetAIStateTarget(object, 2);
    actor.ProcessStateChanges(object);
    EXPECT_EQ(actor.journal, (std::vector<std::string>{"1:4", "2:3"}));
    EXPECT_EQ(*object->LongAtByName("aistate"), 2);
    EXPECT_FALSE(*object->BoolAtByName("aistatechange"));

    // A handler that asks for another state on every enter keeps the machine turning: one call
    // performs 50 changes and leaves the rest for the next.
    actor.journal.clear();
    actor.onMessage = [](const GameObjectPtr& o, ActorMessageKind kind, std::int32_t state)
    {
        if (kind == ActorMessageKind::EnterState)
        {
            StateMachine::SetAIStateTarget(o, state + 1);
        }
    };
    // The object stands in state 2 here. Fifty changes take it to 52 and write 100 lines, a leave
    // and an enter for each. Entering 52 has already requested 53, so the flag is still up when
    // the call returns. Without the limit this handler would never let the call end.
    StateMachine::SetAIStateTarget(object, 3);
    actor.ProcessStateChanges(object);
    EXPECT_EQ(actor.journal.size(), 100u);
    EXPECT_EQ(*object->LongAtByName("aistate"), 52);
    EXPECT_TRUE(*object->BoolAtByName("aistatechange"));
}

// A leave handler may remove its own object. The controller has to notice this between the two
// halves of the change: "1:4" is written, but no "2:3" follows.
TEST_F(ActorControllerTest, ObjectDestroyedWhileLeavingIsNotEntered)
{
    JournalActor actor;
    GameObjectPtr object = Actor(4, 1);
    actor.onMessage = [](const GameObjectPtr& o, ActorMessageKind kind, std::int32_t)
    {
        if (kind == ActorMessageKind::LeaveState)
        {
            GAMEOBJECTMANAGER()->RemoveObject(o->GetId());
        }
    };
    StateMachine::SetAIStateTarget(object, 2);
    actor.ProcessStateChanges(object);
    EXPECT_EQ(actor.journal, (std::vector<std::string>{"1:4"}));
}

// Both lookups go by the registered name but accept just those controllers that are actor
// controllers. A plain AIController is registered under its name and still gives null, the same
// answer as for an unknown or empty name.
TEST_F(ActorControllerTest, AnObjectsActorControllerIsFoundByItsNameUntilTheSystemShutsDown)
{
    JournalActor* actor = new JournalActor;
    AISYSTEM()->RegisterController("journal", actor, 0);
    AISYSTEM()->RegisterController("plain", new AIController, 0);
    GameObjectPtr object = Actor(5, 1);
    struct Case
    {
        const char* controllerName;
        ActorController* actor;
        InfluenceController* influence;
    };
    const Case cases[] = {
        {"journal", actor, actor},
        {"plain", nullptr, nullptr},
        {"unknown", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        object->controllerName = c.controllerName;
        EXPECT_EQ(ActorControllerOf(*object), c.actor) << c.controllerName;
        EXPECT_EQ(FindInfluenceController(c.controllerName), c.influence) << c.controllerName;
    }
    // The answers are kept with the registry's entries and leave with them.
    object->controllerName = "journal";
    // The object still names "journal" and has been answered once already, so an answer kept
    // beyond the shutdown would show up here as a stale pointer.
    AISYSTEM()->Initialize();
    AISYSTEM()->Shutdown();
    EXPECT_EQ(ActorControllerOf(*object), nullptr);
    EXPECT_EQ(FindInfluenceController("journal"), nullptr);
}

// Neither actor is attached when the first messages go out: a record finds its receiver by object
// id, not through the controller's own list.
TEST_F(ActorControllerTest, PostedMessagesWaitForTheirTickAndTheirTarget)
{
    JournalActor* actor = new JournalActor;
    actor->handledStates = {1};
    AISYSTEM()->RegisterController("journal", actor, 0);
    GameObjectPtr first = Actor(5, 1);
    GameObjectPtr second = Actor(6, 1);
    AITIME()->m_Count = 100;
    // The initialisers give the code first, then after a second value left at 0 the receiving
    // object, the target state and the due tick. At tick 100 record 1 is due exactly and record 2
    // is one tick early. Record 3 names object 99, which does not exist, and record 4 wants state
    // 2 while object 6 is in state 1.
    actor->PostMessage(PostedMessage{1, 0, 5, 0, 100});
    actor->PostMessage(PostedMessage{2, 0, 6, 0, 101});
    actor->PostMessage(PostedMessage{3, 0, 99, 0, 50});
    actor->PostMessage(PostedMessage{4, 0, 6, 2, 90});
    actor->DeliverDueMessages();
    // Due ones in queue order; a gone target and a record for another state are dropped.
    EXPECT_EQ(actor->journal, (std::vector<std::string>{"1:2:1"}));
    // The one left is record 2. Records that were due but could not be delivered are gone from the
    // queue and are not tried again.
    EXPECT_EQ(actor->GetQueuedMessageCount(), 1u);

    actor->journal.clear();
    AITIME()->m_Count = 101;
    actor->AddGameObject(6);
    // Attaching writes enter messages of its own, so the journal is emptied again to leave just
    // what UpdateObjects causes.
    actor->journal.clear();
    actor->UpdateObjects();
    // The attached object is updated first, by its state and then by state 0, and due messages
    // follow. Object 5 was never attached and gets no update. State 1 handles record 2, so no
    // "0:2:2" appears.
    EXPECT_EQ(actor->journal, (std::vector<std::string>{"1:1", "0:1", "1:2:2"}));
    EXPECT_EQ(actor->GetQueuedMessageCount(), 0u);

    // DeliverMessage bypasses the queue and reports through the caller's record. Target state 0
    // fits an object in state 1 and sets the flag; target state 4 does not, and the flag stays
    // false.
    PostedMessage record{8, 0, 5, 0, 0};
    actor->DeliverMessage(record);
    EXPECT_TRUE(record.delivered);
    PostedMessage elsewhere{8, 0, 5, 4, 0};
    actor->DeliverMessage(elsewhere);
    EXPECT_FALSE(elsewhere.delivered);
}

// Attaching cuts the radius of 7 down to the object's own maximum of 5. It then sends an enter
// message to the current state and to state 0, unlike a later state change, which leaves state 0
// out.
TEST_F(ActorControllerTest, AttachingClampsTheRadiusAndEntersTheState)
{
    JournalActor* actor = new JournalActor;
    AISYSTEM()->RegisterController("journal", actor, 0);
    GameObjectPtr object = Actor(7, 3);
    object->AddFloat("influenceradius", 7.0f);
    object->AddFloat("maxinfluenceradius", 5.0f);
    actor->AddGameObject(7);
    EXPECT_EQ(*object->FloatAtByName("influenceradius"), 5.0f);
    EXPECT_EQ(actor->journal, (std::vector<std::string>{"3:3", "0:3"}));
    EXPECT_TRUE(actor->RemoveGameObject(7));
}

// The area is an axis-aligned square with its edges included, and height plays no part.
TEST_F(ActorControllerTest, InfluenceSquare)
{
    JournalActor* actor = new JournalActor;
    AISYSTEM()->RegisterController("journal", actor, 0);
    GameObjectPtr keeper = MakeObject(8);
    keeper->AddPosition("position", PathPosition{100, 100, 3});
    keeper->AddFloat("influenceradius", 50.0f);
    keeper->controllerName = "journal";

    struct Case
    {
        PathPosition at;
        bool inside;
    };
    // Around (100, 100) a radius of 50 covers 50 to 150 on both axes. The corner (50, 50) counts
    // although it lies about 70.7 away, so a circular test would fail that row. The coordinates of
    // two billion would overflow 32 bits if their distances were squared.
    const Case cases[] = {
        {{150, 60, -1}, true},  {{151, 100, 3}, false},        {{50, 50, 0}, true},
        {{100, 151, 0}, false}, {{2000000000, 100, 0}, false}, {{-2000000000, -2000000000, 0}, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(std::to_string(entry.at.x) + "," + std::to_string(entry.at.y));
        EXPECT_EQ(actor->IsCellInInfluence(keeper, entry.at), entry.inside);
    }

    // The game objects' own queries are answered by the controller they name.
    GameObjectHooks hooks = GameObjectHooks::Get();
    hooks.findInfluenceController = &FindInfluenceController;
    GameObjectHooks::Install(hooks);
    GameObjectPtr visitor = MakeObject(9);
    // The visitor is 40 away on both axes: inside a radius of 50 but outside one of 20. The last
    // query must therefore read the new radius and not an earlier one.
    visitor->AddPosition("position", PathPosition{140, 140, 0});
    EXPECT_TRUE(IsObjectInInfluence(keeper, visitor));
    EXPECT_TRUE(HasInfluenceRadius(keeper));
    EXPECT_FALSE(HasInfluenceRect(keeper));
    SetInfluenceRadius(keeper, 20.0f);
    EXPECT_EQ(GetInfluenceRadius(keeper), 20.0f);
    EXPECT_FALSE(IsObjectInInfluence(keeper, visitor));
}
} // namespace

namespace
{
// A base application whose mode the test sets.
class ModeApplication : public BaseApplication
{
public:
    // Empty bodies are enough, because the tests never run this application; it just carries the
    // mode flags that the controller looks up.
    bool Initialize() override { return true; }
    void Shutdown() override {}
    void UpdateFrame() override {}
};
} // namespace

// The counter has three ranges: 0 means off, 1 to 25 counts up by one, and 26 or more clears the
// counter and the key together.
TEST_F(ActorControllerTest, WaypointCounterForgetsTheKeyOnThe26thUpdate)
{
    ActorController controller;
    GameObjectPtr object = Actor(1, 4);
    object->AddUShort("lastwaypointactionkeyreset", 0);
    object->AddLong("lastwaypointactionkey", 77);

    // A counter of 0 stays 0 and keeps the key.
    controller.UpdateObject(object);
    EXPECT_EQ(*object->UShortAtByName("lastwaypointactionkeyreset"), 0);
    EXPECT_EQ(*object->LongAtByName("lastwaypointactionkey"), 77);

    // Started at 1: 26 after 25 updates, then reset together with the key.
    *object->UShortAtByName("lastwaypointactionkeyreset") = 1;
    // 1 plus 25 updates gives 26 with the key still present. The update that finds 26 does the
    // clearing, so the key survives one update longer than the counter's climb.
    for (int update = 0; update < 25; ++update)
    {
        controller.UpdateObject(object);
    }
    EXPECT_EQ(*object->UShortAtByName("lastwaypointactionkeyreset"), 26);
    EXPECT_EQ(*object->LongAtByName("lastwaypointactionkey"), 77);
    controller.UpdateObject(object);
    EXPECT_EQ(*object->UShortAtByName("lastwaypointactionkeyreset"), 0);
    EXPECT_EQ(*object->LongAtByName("lastwaypointactionkey"), 0);

    // A damaged counter beyond 26 is reset as well.
    *object->UShortAtByName("lastwaypointactionkeyreset") = 60000;
    controller.UpdateObject(object);
    EXPECT_EQ(*object->UShortAtByName("lastwaypointactionkeyreset"), 0);
}

// The table runs twice, first without a client application and then with one. The first run shows
// which states the base class answers itself, namely 0, 4 and 22; in the second the same calls
// must all be refused.
TEST_F(ActorControllerTest, FrameworkStatesAndTheClientMode)
{
    ActorController controller;
    GameObjectPtr object = Actor(1, 4);
    PostedMessage typeThree{3, 0, 1, 0, 0};
    PostedMessage typeTwo{2, 0, 1, 0, 0};
    struct Case
    {
        const char* name;
        std::int32_t state;
        ActorMessageKind kind;
        PostedMessage* record;
        bool handled;
    };
    const Case cases[] = {
        {"the global state consumes type 3", 0, ActorMessageKind::Posted, &typeThree, true},
        {"and no other type", 0, ActorMessageKind::Posted, &typeTwo, false},
        {"the global state sees every update", 0, ActorMessageKind::Update, nullptr, true},
        {"holding takes its update", 4, ActorMessageKind::Update, nullptr, true},
        {"parked takes its update", 22, ActorMessageKind::Update, nullptr, true},
        {"entering a state is not handled", 4, ActorMessageKind::EnterState, nullptr, false},
        {"the game's states are not the framework's", 2, ActorMessageKind::Update, nullptr, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(controller.OnStateMessage(object, c.kind, c.record, c.state), c.handled) << c.name;
    }

    // A network client's actors follow what it receives: nothing is handled, nothing counts.
    ModeApplication application;
    application.SetAppModeFlags(kAppModeClient);
    SetBaseApplication(&application);
    // Without the client mode one update would turn this 5 into 6, so an unchanged 5 shows that
    // the update was skipped.
    object->AddUShort("lastwaypointactionkeyreset", 5);
    for (const Case& c : cases)
    {
        EXPECT_FALSE(controller.OnStateMessage(object, c.kind, c.record, c.state)) << c.name;
    }
    controller.UpdateObject(object);
    EXPECT_EQ(*object->UShortAtByName("lastwaypointactionkeyreset"), 5);
    // The application lives on this test's stack while the base application is a global setting,
    // so it has to be cleared before the function returns.
    SetBaseApplication(nullptr);
}

// The event system's replay feeds the recorded input to a game that runs again: the actors must
// decide as they did, or the replay ends elsewhere than the recorded run.
TEST_F(ActorControllerTest, AnEventReplayStillRunsTheStateMachine)
{
    // Handling state 4 is not needed for the result: the journal records the call whatever the
    // answer is.
    JournalActor controller;
    controller.handledStates = {4};
    GameObjectPtr object = Actor(1, 4);
    object->AddUShort("lastwaypointactionkeyreset", 5);
    {
        // One timer tick at time 0.
        EventData tick{};
        // The event is written as the raw bytes of the structure, so the recording matches the
        // layout of EventData in this very build. The enclosing block closes the stream, which
        // puts the bytes on disk before the replay opens the file.
        tick.type = evtTimer;
        std::ofstream file(folder.Path() / "tick.rec", std::ios::binary);
        file.write(reinterpret_cast<const char*>(&tick), sizeof tick);
    }
    ASSERT_TRUE(EVENTSYSTEM()->OpenReplayFile(folder.ProgramPath() + L"\\tick.rec"));
    ASSERT_TRUE(EVENTSYSTEM()->IsReplaying());
    controller.UpdateObject(object);
    // Two signs show that the update ran: the counter went from 5 to 6, and the current state
    // received its update message. The client mode, in contrast, stops both.
    EXPECT_EQ(*object->UShortAtByName("lastwaypointactionkeyreset"), 6);
    EXPECT_NE(std::find(controller.journal.begin(), controller.journal.end(), "4:1"), controller.journal.end());
    // The event system is shared, so the replay is ended here and not left running behind the
    // test.
    EVENTSYSTEM()->CloseReplayFile();
}

// The name written to the object is the one the controller was registered under, so registration
// has to come before attaching. Detaching empties it, and lookups by the object's controller name
// then find nothing.
TEST_F(ActorControllerTest, AttachNamesTheControllerAndDetachClearsIt)
{
    ActorController* controller = new ActorController;
    AISYSTEM()->RegisterController("actor", controller, 0);
    GameObjectPtr object = Actor(1, 4);
    controller->AddGameObject(1);
    EXPECT_EQ(object->controllerName, "actor");
    EXPECT_TRUE(controller->RemoveGameObject(1));
    EXPECT_EQ(object->controllerName, "");
}

// The result comes in two parts: the return value is the satisfaction, where lower is more urgent,
// and the reference receives the need's code.
TEST_F(ActorControllerTest, MostUrgentCareNeed)
{
    struct Case
    {
        const char* name;
        const char* disease; // null: no DISEASE
        std::vector<std::pair<NeedCode, float>> needs;
        bool withList;
        NeedCode need;
        float value;
    };
    // A disease wins before the list is looked at: need 500 at 0 beats 16 at 0.1. Otherwise a need
    // must be strictly below the best so far, which starts at 1.0, so ties keep the first and a
    // full need is not reported. No urgent need gives code 0 with 1.0, but a missing list gives
    // code 0 with 0.0, so callers must check the code before trusting a low value.
    const Case cases[] = {
        {"ill: cure at 0", "flu", {{16, 0.1f}}, true, 500, 0.0f},
        {"an empty disease is health", "", {{16, 0.3f}}, true, 16, 0.3f},
        {"the least satisfied care need", nullptr, {{16, 0.4f}, {21, 0.2f}, {200, 0.3f}}, true, 21, 0.2f},
        {"ties keep the first", nullptr, {{400, 0.2f}, {30, 0.2f}}, true, 400, 0.2f},
        {"other needs do not count", nullptr, {{10, 0.0f}, {29, 0.0f}, {31, 0.0f}, {206, 0.0f}}, true, 0, 1.0f},
        {"a listed need without a value does not count", nullptr, {{16, -1.0f}}, true, 0, 1.0f},
        {"all full", nullptr, {{16, 1.0f}}, true, 0, 1.0f},
        {"no need list", nullptr, {{16, 0.1f}}, false, 0, 0.0f},
    };
    // The tables are set up before key names are built from need codes, and are released in the
    // opposite order at the end.
    AnimCodes::InitializeTables();
    NeedCodes::InitializeTables();
    std::uint32_t id = 1;
    for (const Case& c : cases)
    {
        GameObjectPtr object = MakeObject(id++);
        if (c.disease)
        {
            object->AddString("disease", c.disease);
        }
        std::vector<NeedCode> list;
        for (const auto& [need, value] : c.needs)
        {
            list.push_back(need);
            // A negative value keeps the need in the list but leaves its satisfaction property off
            // the object.
            if (value >= 0.0f)
            {
                object->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), value);
            }
        }
        if (c.withList)
        {
            object->AddNeedCodeList("needlist", list);
        }
        // Starting at -1, which no row expects, shows that the function writes the reference even
        // when it finds nothing.
        NeedCode need = -1;
        EXPECT_EQ(ActorController::GetMostUrgentCareNeed(object, need), c.value) << c.name;
        EXPECT_EQ(need, c.need) << c.name;
    }
    NeedCodes::ReleaseTables();
    AnimCodes::ReleaseTables();
}

// Asking is allowed for an actor without these properties. The getters fall back to 0 or a default
// position and must not report the absence, neither on the console nor as an error.
TEST_F(ActorControllerTest, AnActorWithoutAnAreaOfInfluenceIsAskedQuietly)
{
    ActorController controller;
    GameObjectPtr object = Actor(1, 4);
    // Emptied after the actor is built, so that output from the setup cannot be taken for output
    // of the queries.
    console.clear();
    errors.clear();
    EXPECT_EQ(controller.GetInfluenceRadius(object), 0.0f);
    EXPECT_EQ(controller.GetMaxInfluenceRadius(object), 0.0f);
    EXPECT_EQ(controller.GetInfluenceRectWidth(object), 0.0f);
    EXPECT_EQ(controller.GetInfluencePosition(object), PathPosition{});
    EXPECT_FALSE(controller.HasInfluenceRadius(object));
    EXPECT_TRUE(console.empty()) << Lines(console);
    EXPECT_TRUE(errors.empty()) << Lines(errors);
}
