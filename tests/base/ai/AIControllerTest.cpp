// The controller base: settings from the folder "controller", attaching (once, mountable objects
// first) and detaching, the update schedule, objects detaching during their update, the timer
// listener and the update statistics.
#include "AIFixture.h"
#include "TestControllers.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/time/AITime.h"

#include <memory>

namespace
{
// The name is set before anything else because ReadBaseSettings looks its settings up by it: a
// controller named "full" reads controller/full.ini. The tests in this file own their controllers
// through the unique_ptr and do not register them with the AI system.
std::unique_ptr<RecordingController> MakeController(const std::string& name)
{
    auto controller = std::make_unique<RecordingController>();
    controller->SetName(name);
    return controller;
}

// The ticks among `ticks` on which the controller updated the object.
std::vector<std::int64_t> TicksUpdated(RecordingController& controller, const std::vector<std::int64_t>& ticks)
{
    std::vector<std::int64_t> updatedOn;
    for (const std::int64_t tick : ticks)
    {
        // Emptied before each tick, so a non-empty list means an update on this very tick and not
        // a leftover. The clock is set directly through m_Count, which lets a caller pass ticks in
        // any order, negative ones included.
        controller.updated.clear();
        AITIME()->m_Count = tick;
        controller.UpdateObjects();
        if (!controller.updated.empty())
        {
            updatedOn.push_back(tick);
        }
    }
    return updatedOn;
}
} // namespace

// A setting that is absent keeps its default: 0 for the basic interval, 1 for the interval and the
// multiplicator. An interval below 1 is replaced by 1 with one console line, and so is the word
// "often". The other settings of such a file still count: "zero" ends with interval 1 and
// multiplicator 2. "missing" has no file at all, and reading it still returns true.
TEST_F(AIFixture, ControllerSettingsAreReadOnlyWhenTypedLong)
{
    WriteData("controller/full.ini", "basicupdateinterval = 9\ninterval = 4\nmultiplicator = 3\n");
    WriteData("controller/zero.ini", "interval = 0\nmultiplicator = 2\n");
    WriteData("controller/negative.ini", "interval = -7\n");
    WriteData("controller/words.ini", "interval = often\n");
    WriteData("controller/partial.ini", "multiplicator = 5\n");
    StartStore();
    struct Case
    {
        const char* name;
        std::int32_t basic, interval, multiplicator;
        int belowOneLines;
    };
    const Case cases[] = {
        {"missing", 0, 1, 1, 0},  {"full", 9, 4, 3, 0},  {"zero", 0, 1, 2, 1},
        {"negative", 0, 1, 1, 1}, {"words", 0, 1, 1, 1}, {"partial", 0, 1, 5, 0},
    };
    for (const Case& c : cases)
    {
        console.clear();
        auto controller = MakeController(c.name);
        EXPECT_TRUE(controller->ReadBaseSettings());
        EXPECT_EQ(controller->GetBasicUpdateInterval(), c.basic) << c.name;
        EXPECT_EQ(controller->GetUpdateInterval(), c.interval) << c.name;
        EXPECT_EQ(controller->GetMultiplicator(), c.multiplicator) << c.name;
        EXPECT_EQ(CountConsole(L"is below 1, 1 is used"), c.belowOneLines) << c.name;
    }

    // Values of another type under these names are passed over, and nothing is added.
    WriteData("datatypes.ini", "interval = float\nmultiplicator = string\nbasicupdateinterval = long\n");
    WriteData("controller/mistyped.ini", "interval = 4\nmultiplicator = 3\nbasicupdateinterval = 2\n");
    // The new types only take effect in a store started afresh. With interval typed float and
    // multiplicator typed string both keep their default of 1, although the file says 4 and 3;
    // basicupdateinterval is still long and gives 2.
    StartStore();
    console.clear();
    debug.clear();
    auto mistyped = MakeController("mistyped");
    mistyped->ReadBaseSettings();
    EXPECT_EQ(mistyped->GetBasicUpdateInterval(), 2);
    EXPECT_EQ(mistyped->GetUpdateInterval(), 1);
    EXPECT_EQ(mistyped->GetMultiplicator(), 1);
    EXPECT_TRUE(console.empty()) << Lines(console);
    EXPECT_TRUE(debug.empty()) << Lines(debug);
}

// An object is due when the tick and id x multiplicator leave the same remainder modulo the
// interval. The product is taken in unsigned 32 bits: 123456789 x 1000000007 wraps to 3640077715,
// which leaves 1 modulo 7, so ticks 1 and 8 are expected. Unwrapped it would leave 6.
TEST_F(AIFixture, ScheduleUpdatesEachObjectOncePerInterval)
{
    struct Case
    {
        std::int32_t interval, multiplicator;
        std::uint32_t id;
        std::vector<std::int64_t> ticks;
    };
    const Case cases[] = {
        {4, 3, 5, {3, 7, 11}}, // 15 mod 4 = 3
        {10, 1, 3, {3, 13}},
        {10, 1, 13, {3, 13}},                                      // one phase per id mod 10
        {1, 1, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}, // every tick
        {5, 0, 8, {0, 5, 10}},                                     // all on phase 0
        {3, -1, 2, {2, 5, 8, 11}},                                 // 2 x 0xFFFFFFFF mod 3 = 2
        {7, 1000000007, 123456789, {1, 8}},                        // the product wraps in 32 bits
    };
    std::vector<std::int64_t> ticks;
    for (std::int64_t tick = 0; tick < 14; ++tick)
    {
        ticks.push_back(tick);
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.interval << "/" << c.multiplicator << "/" << c.id);
        MakeObject(c.id);
        auto controller = MakeController("schedule");
        controller->SetUpdateInterval(c.interval);
        controller->SetMultiplicator(c.multiplicator);
        controller->AddGameObject(c.id);
        EXPECT_EQ(TicksUpdated(*controller, ticks), c.ticks);
        // The manager gives up the object at the end of each case, so the next case, and the
        // object with id 5 made after the loop, start without leftovers.
        GAMEOBJECTMANAGER()->RemoveObject(c.id);
    }

    // Counts past 32 bits and below zero keep the period.
    GameObjectPtr object = MakeObject(5);
    auto controller = MakeController("schedule");
    controller->SetUpdateInterval(4);
    controller->SetMultiplicator(3);
    controller->AddGameObject(5);
    // Id 5 with multiplicator 3 has phase 3 modulo 4. The wide tick leaves 3 as well, and -1 and
    // -5 must count as 3 too. The signed % of C++ would give -1 for both, so a schedule built on
    // it would skip these ticks.
    const std::int64_t wide = (std::int64_t{1} << 32) + 3;
    EXPECT_EQ(TicksUpdated(*controller, {wide, wide + 1, wide + 4, -1, -2, -5}),
              (std::vector<std::int64_t>{wide, wide + 4, -1, -5}));
}

// With interval 4 and multiplicator 3 the ids 1, 2, 3, 4 get the phases 3, 2, 1, 0, and 5 to 8
// repeat them. The eight objects therefore split evenly, two on each tick, so the load is spread
// over the whole interval.
TEST_F(AIFixture, SettingsSpreadConsecutiveIdsOverThePeriod)
{
    WriteData("controller/spread.ini", "interval = 4\nmultiplicator = 3\n");
    StartStore();
    auto controller = MakeController("spread");
    for (std::uint32_t id = 1; id <= 8; ++id)
    {
        MakeObject(id);
        controller->AddGameObject(id);
    }
    controller->ReadBaseSettings(); // after attaching: the schedule follows the new interval
    for (std::int64_t tick = 0; tick < 4; ++tick)
    {
        controller->updated.clear();
        AITIME()->m_Count = tick;
        controller->UpdateObjects();
        for (const std::uint32_t id : controller->updated)
        {
            EXPECT_EQ(id * 3 % 4, tick) << id;
        }
        EXPECT_EQ(controller->updated.size(), 2u) << tick;
    }
}

TEST_F(AIFixture, MountableObjectsComeFirstAndAnIdAttachesOnce)
{
    auto controller = MakeController("order");
    MakeObject(1);
    MakeObject(2);
    MakeObject(3, true);
    MakeObject(4);
    // Ids 2 and 3 are offered twice, and the second offer must change nothing. Object 3 is the
    // mountable one: it moves to the front of the id list, while the attached list keeps the order
    // of the calls.
    for (const std::uint32_t id : {1u, 2u, 3u, 2u, 4u, 3u})
    {
        controller->AddGameObject(id);
    }
    EXPECT_EQ(controller->GetObjectIds(), (std::vector<std::uint32_t>{3, 1, 2, 4}));
    EXPECT_EQ(controller->attached, (std::vector<std::uint32_t>{1, 2, 3, 4})) << "AttachObject once per id";
    EXPECT_EQ(controller->GetObjectCount(), 4);
    controller->UpdateObjects();
    EXPECT_EQ(controller->updated, (std::vector<std::uint32_t>{3, 1, 2, 4}));
}

TEST_F(AIFixture, AnUnknownIdIsRefusedWithAConsoleLine)
{
    auto controller = MakeController("unknown");
    controller->AddGameObject(77);
    EXPECT_EQ(controller->GetObjectCount(), 0);
    EXPECT_TRUE(controller->attached.empty());
    ASSERT_EQ(console.size(), 1u);
    // The whole line is compared, the LINE number included, so a change to that number in the
    // logged text fails this test.
    EXPECT_EQ(console[0], L"FILE: \"AIController\", LINE: 94, COMMENT: \"AIController: Failed to add invalid game "
                          L"object id\"");
}

// RemoveGameObject returns whether the id was attached, which is not the same as whether
// DetachObject was called. The hook needs an object the manager still knows, so id 1 below is
// removed with true while the detached list stays at {2}.
TEST_F(AIFixture, DetachingCallsDetachObjectOnlyForAttachedKnownObjects)
{
    auto controller = MakeController("detach");
    GameObjectPtr kept = MakeObject(1);
    MakeObject(2);
    controller->AddGameObject(1);
    controller->AddGameObject(2);
    EXPECT_FALSE(controller->RemoveGameObject(9));
    EXPECT_TRUE(controller->detached.empty());
    EXPECT_TRUE(controller->RemoveGameObject(2));
    EXPECT_EQ(controller->detached, (std::vector<std::uint32_t>{2}));
    EXPECT_FALSE(controller->RemoveGameObject(2));

    // The manager let the object go first: no DetachObject, but its reference goes with its id.
    GAMEOBJECTMANAGER()->RemoveObject(1);
    EXPECT_EQ(kept->GetRefCount(), 2) << "the test's and the controller's";
    EXPECT_TRUE(controller->RemoveGameObject(1));
    EXPECT_EQ(controller->detached, (std::vector<std::uint32_t>{2}));
    // Only the test's own pointer is left. A count of 2 here would mean that the controller had
    // dropped the id but kept the object alive.
    EXPECT_EQ(kept->GetRefCount(), 1);
    controller->UpdateObjects();
    EXPECT_TRUE(controller->updated.empty());
}

// Each case lets one object remove an id in the middle of the walk and lists who is updated on
// this call and on the next. Nobody else may be skipped or updated twice: when 3 removes 1, the
// entries behind it move up, yet 4 still gets its turn. When 2 removes 3, 3 is not updated any
// more, not even in the running walk.
TEST_F(AIFixture, ObjectsMayDetachDuringTheirUpdate)
{
    struct Case
    {
        const char* what;
        std::uint32_t updating, removing;
        std::vector<std::uint32_t> firstTick, secondTick;
    };
    const Case cases[] = {
        {"itself", 2, 2, {1, 2, 3, 4}, {1, 3, 4}},
        {"the next one", 2, 3, {1, 2, 4}, {1, 2, 4}},
        {"the last one", 4, 4, {1, 2, 3, 4}, {1, 2, 3}},
        {"an earlier one", 3, 1, {1, 2, 3, 4}, {2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto controller = MakeController("walk");
        for (std::uint32_t id = 1; id <= 4; ++id)
        {
            MakeObject(id);
            controller->AddGameObject(id);
        }
        controller->onUpdate = [&c](RecordingController& self, const GameObjectPtr& object)
        {
            if (object->GetId() == c.updating)
            {
                self.RemoveGameObject(c.removing);
            }
        };
        // No settings are read here, so the interval is 1 and every call updates the attached
        // objects, even though the clock stands still between the two calls.
        controller->UpdateObjects();
        EXPECT_EQ(controller->updated, c.firstTick);
        controller->updated.clear();
        controller->UpdateObjects();
        EXPECT_EQ(controller->updated, c.secondTick);
        GAMEOBJECTMANAGER()->Clear();
    }

    // Removed from the manager and detached during its own update: it lives until the call ends.
    auto controller = MakeController("walk");
    MakeObject(1);
    controller->AddGameObject(1);
    controller->onUpdate = [](RecordingController& self, const GameObjectPtr& object)
    {
        GAMEOBJECTMANAGER()->RemoveObject(object->GetId());
        self.RemoveGameObject(object->GetId());
        // The manager and the controller have both let go by now, so the one reference left is
        // held by the running update. Without it the object would be destroyed inside its own
        // callback, and the GetId call that follows would read freed memory.
        EXPECT_EQ(object->GetRefCount(), 1);
        EXPECT_EQ(object->GetId(), 1u);
    };
    controller->UpdateObjects();
    EXPECT_EQ(controller->GetObjectCount(), 0);
}

// A sample is one UpdateObjects call, not one object, so two calls give a sampleCount of 2. With
// interval 2, tick 1 updates ids 1, 3 and 5, and tick 2 updates 2 and 4. The objectCount of 2
// shows that the last call replaces the number rather than adding to it, which would give 5.
TEST_F(AIFixture, UpdatesAreTimedIntoTheStatistics)
{
    auto controller = MakeController("timed");
    controller->SetUpdateInterval(2);
    for (std::uint32_t id = 1; id <= 5; ++id)
    {
        MakeObject(id);
        controller->AddGameObject(id);
    }
    AITIME()->m_Count = 1;
    controller->UpdateObjects();
    AITIME()->m_Count = 2;
    controller->UpdateObjects();
    const AIController::UpdateStatistics& record = controller->UpdateStatisticsRecord();
    EXPECT_EQ(record.sampleCount, 2u);
    EXPECT_EQ(record.objectCount, 2) << "ids 2 and 4 on the even tick";
    EXPECT_GE(record.totalSeconds, record.maxSeconds);
    EXPECT_GT(record.totalSeconds, 0.0f);
    EXPECT_EQ(controller->BasicUpdateStatistics().sampleCount, 0u);
    // The time step is the interval in seconds: 2 ticks of 0.02 s.
    EXPECT_FLOAT_EQ(controller->GetUpdateTimeStep(), 0.04f);
}

TEST_F(AIFixture, TheTimerListenerOffersEachEventToEveryObject)
{
    auto controller = MakeController("listening");
    for (std::uint32_t id = 1; id <= 3; ++id)
    {
        MakeObject(id);
        controller->AddGameObject(id);
    }
    EventData timer;
    timer.type = evtTimer;
    // The result tells whether an object consumed the event. Nobody does so here, hence false with
    // all three offered; once consumingId is 2, the call returns true.
    EXPECT_FALSE(controller->OnEventListener(timer));
    EXPECT_EQ(controller->offered, (std::vector<std::uint32_t>{1, 2, 3}));
    controller->offered.clear();
    controller->consumingId = 2;
    GAMEOBJECTMANAGER()->RemoveObject(3); // still attached, no longer known: not offered
    EXPECT_TRUE(controller->OnEventListener(timer));
    EXPECT_EQ(controller->offered, (std::vector<std::uint32_t>{1, 2}));

    // Registered with the event system under the controller's name; it goes with the controller.
    controller->offered.clear();
    controller->StartEventListener(1);
    EXPECT_EQ(EVENTSYSTEM()->GetListenerCount(evtTimer), 1u);
    EVENTSYSTEM()->Update(0.1f);
    EXPECT_FALSE(controller->offered.empty());
    // The controller dies while the event system keeps running. The next Update must get by
    // without calling into the destroyed object, and the listener count is read only after that
    // Update.
    controller.reset();
    EVENTSYSTEM()->Update(0.2f);
    EXPECT_EQ(EVENTSYSTEM()->GetListenerCount(evtTimer), 0u);
}
