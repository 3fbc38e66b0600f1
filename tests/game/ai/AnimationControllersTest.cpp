// The small controllers that drive an object's animation position or its started state: the
// start/stop of an object and removing it unless a client, the synchronised and velocity
// animations, the rail trigger, the performer, decay and system-time dials and the editor markers.
#include "HubFixture.h"
#include "MinimalApplication.h"
#include "NotANumber.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/RecordSystem.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/DecayAnimController.h"
#include "game/ai/EditmodeController.h"
#include "game/ai/MountedEntertainerController.h"
#include "game/ai/RailTriggerAnimController.h"
#include "game/ai/StartedObjects.h"
#include "game/ai/SyncAnimController.h"
#include "game/ai/SystemTimeAnimController.h"
#include "game/ai/VelocityAnimController.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationSystems.h"
#include "game/screens/DialogSystem.h"
#include "platform/win32/CalendarTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using testsupport::kNaN;

// The effects and the messages to the clients, noted instead of done.
class NotingSystems : public EngineObjectSystems
{
public:
    // Particles, sounds and messages to the service share one list in call order, so a test can
    // compare the whole sequence or just its length.
    void SetParticlesActive(const GameObjectPtr&, bool active) override
    {
        calls.push_back(active ? "particles on" : "particles off");
    }
    void PlayObjectSound(const GameObjectPtr&, bool) override { calls.push_back("sound"); }
    void StopObjectSound(const GameObjectPtr&) override { calls.push_back("sound stop"); }
    void SendToClients(ClientUpdateLocationObject& message) override
    {
        // Only the keys are kept, so a test sees which fields were sent and how often, but not
        // their values. They go to a list of their own and leave the length of calls unchanged.
        for (const auto& change : message.changes)
        {
            sent.push_back(change.key);
        }
    }
    void SendToLocationService(LocationServiceUpdateObject&) override { calls.push_back("to service"); }
    std::int32_t GetAISpeed() override { return 1; }

    std::vector<std::string> calls;
    std::vector<KeyId> sent;
};

// Swaps in the noting systems for the length of one test and puts back the global state its tests
// change: the object systems, the replay flag, the application, the AI hooks and the calendar
// clock.
class AnimationControllersTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // SetObjectSystems hands back the systems that were installed, which TearDown needs to put
        // them back.
        m_before = AppGameObject::SetObjectSystems(&systems);
    }
    void TearDown() override
    {
        // The noting systems and the application are members of the fixture, so the global
        // pointers to them must be replaced here, before the fixture is destroyed.
        AppGameObject::SetObjectSystems(m_before);
        RECORDSYSTEM()->SetReplayActive(false);
        SetBaseApplication(nullptr);
        AppAIHooks::Reset();
        SetCalendarClock(nullptr);
        HubFixture::TearDown();
    }
    // A playing object at TIME with the optional MAXTIME and flags.
    GameObjectPtr Player(float time, std::optional<float> maxTime, bool started, bool loop = false)
    {
        // Each object takes the next id, so several can live side by side in one test.
        GameObjectPtr object = MakeObject(m_nextId++);
        object->AddFloat("time", time);
        // Without a value the key is left out altogether. That is a different case from a MAXTIME
        // of 0, and the tests below expect different results for the two.
        if (maxTime)
        {
            object->AddFloat("maxtime", *maxTime);
        }
        object->AddBool("started", started);
        object->AddBool("loop", loop);
        object->AddBool("particle", true);
        return object;
    }
    // The pointer is dereferenced unchecked, so the object must have a TIME.
    static float Time(const GameObjectPtr& object) { return *object->FloatAt(TIME); }
    static bool Started(const GameObjectPtr& object) { return object->TestBool(STARTED); }
    // Asks the manager by id, because a test still holds its own pointer after the object has been
    // removed and that pointer says nothing about the removal.
    static bool Exists(std::uint32_t id) { return static_cast<bool>(GAMEOBJECTMANAGER()->ObjectOrNull(id)); }
    void Mode(std::uint32_t flags)
    {
        // The application is made on the first call and kept; later calls only replace its flags,
        // so a test can change its role halfway through. Mode(0) is neither client nor location
        // service.
        if (!m_application)
        {
            m_application = std::make_unique<MinimalApplication>();
            SetBaseApplication(m_application.get());
        }
        m_application->SetAppModeFlags(flags);
    }

    NotingSystems systems;
    // Starts at 1, which leaves 0 free as an id that no object from this counter has.
    std::uint32_t m_nextId = 1;

private:
    AppObjectSystems* m_before = nullptr;
    std::unique_ptr<MinimalApplication> m_application;
};

TEST_F(AnimationControllersTest, StartingAndStoppingRunsTheEffectsOnceAndTellsTheClientsOnlyFromTheService)
{
    const GameObjectPtr object = Player(0.0f, 1.0f, false);
    started_objects::MarkObjectStarted(object);
    EXPECT_TRUE(Started(object));
    EXPECT_EQ(systems.calls, (std::vector<std::string>{"particles on", "sound"}));
    started_objects::MarkObjectStarted(object);
    EXPECT_EQ(systems.calls.size(), 2u) << "a started object is not started again";
    // Stopping by id goes the same way as stopping by pointer: it adds two more calls, which makes
    // four.
    started_objects::StopObjectById(object->GetId());
    EXPECT_FALSE(Started(object));
    EXPECT_EQ(systems.calls.size(), 4u);
    started_objects::MarkObjectStopped(object);
    EXPECT_EQ(systems.calls.size(), 4u) << "a stopped object is not stopped again";
    EXPECT_TRUE(systems.sent.empty()) << "local play tells no one";

    // The location service tells its clients of each change; a client tells no one.
    Mode(kAppModeLocationService);
    // One start and one stop make two messages, each with STARTED as its only changed key. The
    // start goes by id and the stop by pointer, so both ways in are covered.
    started_objects::StartObjectById(object->GetId());
    started_objects::MarkObjectStopped(object);
    EXPECT_EQ(systems.sent, (std::vector<KeyId>{STARTED, STARTED}));
    Mode(kAppModeClient);
    started_objects::MarkObjectStarted(object);
    // The start as a client did change the object, yet the count stays at the two messages from
    // the service.
    EXPECT_EQ(systems.sent.size(), 2u);
    EXPECT_EQ(std::count(systems.calls.begin(), systems.calls.end(), "to service"), 0);
    // Unknown ids and objects without STARTED.
    started_objects::StartObjectById(0);
    started_objects::StopObjectById(123456);
    // This object has no STARTED at all; marking it must create the key, not skip the object.
    const GameObjectPtr bare = MakeObject(m_nextId++);
    started_objects::MarkObjectStarted(bare);
    EXPECT_TRUE(Started(bare));
}

TEST_F(AnimationControllersTest, OnlyTheDecidingMachineDestroys)
{
    const GameObjectPtr normal = MakeObject(m_nextId++);
    // This is 2^32 - 10000, the lowest id that counts as local. The next object has the id just
    // below it, so the pair pins the boundary from both sides.
    const GameObjectPtr local = MakeObject(4294957296u);
    const GameObjectPtr belowLocal = MakeObject(4294957295u);
    Mode(kAppModeClient);
    started_objects::DestroyObjectUnlessClient(normal);
    started_objects::DestroyObjectUnlessClient(belowLocal);
    started_objects::DestroyObjectUnlessClient(local);
    EXPECT_TRUE(Exists(normal->GetId()));
    EXPECT_TRUE(Exists(4294957295u));
    EXPECT_FALSE(Exists(4294957296u)) << "a client removes its own local ids";
    Mode(0);
    // The application is no longer a client here, so only the replay flag can keep the object.
    // Once the flag is cleared, the same call removes it.
    RECORDSYSTEM()->SetReplayActive(true);
    started_objects::DestroyObjectUnlessClient(normal);
    EXPECT_TRUE(Exists(normal->GetId())) << "a replay removes nothing itself";
    RECORDSYSTEM()->SetReplayActive(false);
    started_objects::DestroyObjectUnlessClient(normal);
    EXPECT_FALSE(Exists(normal->GetId()));
    // An empty pointer must be accepted; the check is simply that the call returns.
    started_objects::DestroyObjectUnlessClient(GameObjectPtr());
}

// Steps objects 0.1 s at a time and checks where TIME ends up for each mix of STARTED, LOOP,
// MAXTIME and the special flags. A finished object goes through two states: the end position in
// the update that stops it, then 0 in the next.
TEST_F(AnimationControllersTest, SynchronisedAnimationInGameTime)
{
    SyncAnimController sync;
    sync.SetUpdateInterval(5); // 0.1 s per update
    const auto run = [&](const GameObjectPtr& object, int updates)
    {
        for (int i = 0; i < updates; ++i)
        {
            sync.UpdateObject(object);
        }
    };
    // Not playing: a TIME below 0 or no number, whatever STARTED says; PLAY leaves it alone.
    for (const float time : {-1.0f, kNaN})
    {
        for (const bool started : {true, false})
        {
            const GameObjectPtr idle = Player(time, 1.0f, started);
            run(idle, 3);
            // NaN is unequal even to itself, so that case needs isnan; an ordinary comparison
            // would fail although TIME was left alone.
            EXPECT_TRUE(std::isnan(time) ? std::isnan(Time(idle)) : Time(idle) == time) << time << started;
        }
    }
    const GameObjectPtr played = Player(0.3f, 1.0f, true);
    played->AddBool("play", true);
    run(played, 3);
    EXPECT_EQ(Time(played), 0.3f);

    // Ten updates reach MAXTIME 1.0: held there and stopped; with AUTODESTROYER removed.
    const GameObjectPtr once = Player(0.0f, 1.0f, true);
    run(once, 9);
    // Nine additions of 0.1 gather rounding errors, hence the tolerance. The end position below is
    // compared exactly because it is set to MAXTIME, not left at the sum.
    EXPECT_NEAR(Time(once), 0.9f, 1e-5f);
    EXPECT_TRUE(Started(once));
    run(once, 1);
    EXPECT_EQ(Time(once), 1.0f);
    EXPECT_FALSE(Started(once));
    run(once, 1);
    EXPECT_EQ(Time(once), 0.0f) << "a stopped object is held at 0";
    const GameObjectPtr effect = Player(0.0f, 1.0f, true);
    effect->AddBool("autodestroyer", true);
    run(effect, 9);
    EXPECT_TRUE(Exists(effect->GetId()));
    run(effect, 1);
    EXPECT_FALSE(Exists(effect->GetId()));
    // Looping: the eleventh update shows 0.1 and the object plays on.
    const GameObjectPtr loop = Player(0.0f, 1.0f, true, true);
    // Eleven steps make 1.1; less the MAXTIME of 1.0 that leaves 0.1.
    run(loop, 11);
    EXPECT_NEAR(Time(loop), 0.1f, 1e-5f);
    EXPECT_TRUE(Started(loop));
    // MAXTIME 0 with LOOP never advances; without MAXTIME there is no end.
    const GameObjectPtr empty = Player(0.0f, 0.0f, true, true);
    run(empty, 3);
    EXPECT_EQ(Time(empty), 0.0f);
    const GameObjectPtr endless = Player(0.0f, std::nullopt, true);
    run(endless, 30);
    // Thirty steps of 0.1 make 3.0; the tolerance is wider than above because more rounding adds
    // up.
    EXPECT_NEAR(Time(endless), 3.0f, 1e-4f);
    // A stopped morph animation shows its end; a MAXTIME that is no number holds the position.
    GameObjectPtr morph = Player(0.4f, 2.0f, false);
    morph->AddBool("morphanimation", true);
    // An ordinary stopped object would go to 0 here. The morph goes from 0.4 straight to its
    // MAXTIME of 2.0 in one update.
    run(morph, 1);
    EXPECT_EQ(Time(morph), 2.0f);
    const GameObjectPtr broken = Player(0.4f, kNaN, true);
    run(broken, 3);
    EXPECT_EQ(Time(broken), 0.4f);
}

// The position advances by seconds x 0.01 x forward movement, here 0.1 per update at a forward
// value of 100. Standing, moving back or a NaN movement leaves it unchanged.
TEST_F(AnimationControllersTest, VelocityAnimationFollowsTheForwardMove)
{
    VelocityAnimController velocity;
    velocity.SetUpdateInterval(5);
    struct Case
    {
        const char* what;
        float time;
        std::optional<float> maxTime;
        bool loop;
        float forward;
        float expected;
    };
    // The wrapping rows, traced: 0.95 + 0.1 = 1.05, which looping turns into 0.05 and holding into
    // 1.0. A start of -0.5 is first lifted by MAXTIME to 0.5 and ends at 0.6; with no MAXTIME to
    // lift it, it ends at 0.
    const Case cases[] = {
        {"forward 100: 0.1 s x 0.01 x 100", 0.0f, std::nullopt, false, 100.0f, 0.1f},
        {"standing", 0.3f, 1.0f, false, 0.0f, 0.3f},
        {"backing keeps its position", 0.3f, 1.0f, false, -50.0f, 0.3f},
        {"a move that is no number", 0.3f, 1.0f, false, kNaN, 0.3f},
        {"past the end, looping", 0.95f, 1.0f, true, 100.0f, 0.05f},
        {"past the end, held", 0.95f, 1.0f, false, 100.0f, 1.0f},
        {"below 0 wraps by MAXTIME", -0.5f, 1.0f, false, 100.0f, 0.6f},
        {"below 0 without MAXTIME", -0.5f, std::nullopt, false, 100.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // STARTED is false in every row, so the movement alone drives the position.
        GameObjectPtr object = Player(c.time, c.maxTime, false, c.loop);
        object->AddVec3("movetranslation", Vec3f(c.forward, 0.0f, 0.0f));
        velocity.UpdateObject(object);
        EXPECT_NEAR(Time(object), c.expected, 1e-5f) << c.what;
    }
}

// Covers both kinds of trigger. One with ANIMATED switches between the standing animation 110 and
// the operating animation 410 by its ANIMTIME clock; one without it sets door flags and counts its
// time in TIMESTAND.
TEST_F(AnimationControllersTest, RailTriggerOperatesForItsTimeOrOpensTheDoors)
{
    RailTriggerAnimController trigger;
    trigger.SetUpdateInterval(25); // 0.5 s per update
    // TIMEOPERATE is 1.0, so an operation lasts two steps of 0.5 s. An empty open leaves the OPEN
    // key out, which is not the same as false.
    const auto animated = [&](bool started, std::optional<bool> open, AnimCode animation, float elapsed)
    {
        GameObjectPtr object = MakeObject(m_nextId++);
        object->AddBool("animated", true);
        object->AddBool("started", started);
        if (open)
        {
            object->AddBool("open", *open);
        }
        object->AddAnimCode("animation", animation);
        object->AddFloat("animtime", elapsed);
        object->AddFloat("timeoperate", 1.0f);
        return object;
    };
    const auto animationOf = [](const GameObjectPtr& object) { return *object->AnimCodeAt(ANIMATION); };
    const auto elapsedOf = [](const GameObjectPtr& object) { return *object->FloatAt(ANIMTIME); };

    // Started while closed: stopped again in the same update, standing.
    const GameObjectPtr closed = animated(true, false, 410, 0.5f);
    trigger.UpdateObject(closed);
    EXPECT_FALSE(Started(closed));
    EXPECT_EQ(animationOf(closed), 110);
    EXPECT_EQ(elapsedOf(closed), 0.0f);
    // Started (no OPEN counts as open): operates for its time, then stands and stops.
    const GameObjectPtr running = animated(true, std::nullopt, 110, 0.0f);
    trigger.UpdateObject(running);
    EXPECT_EQ(animationOf(running), 410);
    EXPECT_EQ(elapsedOf(running), 0.5f);
    // The second step brings the clock to 1.0, the full operating time. The result is read after
    // the third, when the trigger must be standing and stopped.
    trigger.UpdateObject(running);
    trigger.UpdateObject(running);
    EXPECT_EQ(animationOf(running), 110);
    EXPECT_FALSE(Started(running));
    // Not started but still operating: the clock runs out before it stops.
    const GameObjectPtr stopping = animated(false, true, 410, 0.0f);
    trigger.UpdateObject(stopping);
    EXPECT_EQ(elapsedOf(stopping), 0.5f);
    EXPECT_EQ(animationOf(stopping), 410);
    trigger.UpdateObject(stopping);
    trigger.UpdateObject(stopping);
    EXPECT_EQ(animationOf(stopping), 110);
    // Not started and not operating: standing at 0.
    const GameObjectPtr resting = animated(false, true, 301, 0.7f);
    trigger.UpdateObject(resting);
    EXPECT_EQ(animationOf(resting), 110);
    EXPECT_EQ(elapsedOf(resting), 0.0f);

    // The door variant: its own door animation and its building's, for 5 s by default.
    const auto doorObject = [&](bool maxTime)
    {
        GameObjectPtr object = MakeObject(m_nextId++);
        object->AddBool("started", true);
        object->AddULongList("linkedobjects", {});
        object->AddBoolList("linkeddirections", {});
        if (maxTime)
        {
            object->AddFloat("maxtime", 1.0f);
        }
        return object;
    };
    // Dereferences the flag unchecked. The objects are made without these flags, so it may be read
    // only after an update has added them.
    const auto flag = [](const GameObjectPtr& object, const char* name) { return *object->BoolAtByName(name); };
    const GameObjectPtr gate = doorObject(true);
    trigger.UpdateObject(gate);
    EXPECT_TRUE(flag(gate, "dodooropenanim"));
    EXPECT_TRUE(flag(gate, "dodooranimforobject"));
    EXPECT_FALSE(flag(gate, "dodooranimforlinkedobject"));
    // With the first update these make ten, or 5.0 s, and the gate is still started; the eleventh
    // ends it.
    for (int i = 0; i < 9; ++i)
    {
        trigger.UpdateObject(gate);
    }
    EXPECT_TRUE(Started(gate));
    trigger.UpdateObject(gate);
    EXPECT_FALSE(Started(gate)) << "five seconds are over";
    EXPECT_FALSE(flag(gate, "dodooropenanim"));
    // The clock goes back to 0, so the next opening gets its full time again.
    EXPECT_EQ(*gate->FloatAtByName("timestand"), 0.0f);

    // The signal has no MAXTIME and the linked station has one, so the only door animation to run
    // is the building's. The link must be in place before the update.
    const GameObjectPtr signal = doorObject(false);
    GameObjectPtr station = doorObject(true);
    station->AddBool("building", true);
    LinkObjectPtrs(signal, station);
    trigger.UpdateObject(signal);
    EXPECT_TRUE(flag(signal, "dodooranimforlinkedobject")) << "the building's door animation";
    EXPECT_FALSE(flag(signal, "dodooranimforobject"));
    // Neither its own door animation nor a building to animate: the clock stands while started.
    const GameObjectPtr plain = doorObject(false);
    // Twenty updates are 10 s, twice the time after which the gate stopped, so a running clock
    // would have ended this one as well.
    for (int i = 0; i < 20; ++i)
    {
        trigger.UpdateObject(plain);
    }
    EXPECT_TRUE(Started(plain));
    // Passes if TIMESTAND was never added or is still 0; either way no time was counted.
    EXPECT_FALSE(plain->HasFloatByName("timestand") && *plain->FloatAtByName("timestand") != 0.0f);
}

// While OPEN, the performer stands for TIMESTAND, operates for TIMEOPERATE and begins again, with
// ANIMTIME as the clock for both. OPEN drives STARTED here: opening sets it and closing clears it.
TEST_F(AnimationControllersTest, ThePerformerAlternatesWhileOpen)
{
    MountedEntertainerController performer;
    performer.SetUpdateInterval(5);
    GameObjectPtr object = MakeObject(m_nextId++);
    object->AddBool("open", true);
    object->AddBool("started", false);
    object->AddAnimCode("animation", 301);
    object->AddFloat("animtime", 0.3f);
    object->AddFloat("timestand", 1.0f);
    // 0.45 lies between two steps of 0.1, so rounding cannot shift the change: four updates give
    // 0.4 and are too few, the fifth gives 0.5 and ends the operation.
    object->AddFloat("timeoperate", 0.45f);
    const auto animation = [&] { return *object->AnimCodeAt(ANIMATION); };
    const auto elapsed = [&] { return *object->FloatAt(ANIMTIME); };
    // Opened while showing another animation: started, standing, its clock kept.
    performer.UpdateObject(object);
    EXPECT_TRUE(Started(object));
    EXPECT_EQ(animation(), 110);
    // The step is added to the old clock, 0.3 + 0.1, although the animation changed in the same
    // update.
    EXPECT_NEAR(elapsed(), 0.4f, 1e-6f);
    // From 0, the tenth update reaches exactly 1.0 and operates.
    *object->FloatAt(ANIMTIME) = 0.0f;
    for (int i = 0; i < 9; ++i)
    {
        performer.UpdateObject(object);
    }
    EXPECT_EQ(animation(), 110);
    performer.UpdateObject(object);
    EXPECT_EQ(animation(), 410);
    // The clock restarts at 0 with the change, so the operating time is counted in full.
    EXPECT_EQ(elapsed(), 0.0f);
    for (int i = 0; i < 5; ++i)
    {
        performer.UpdateObject(object);
    }
    EXPECT_EQ(animation(), 110);
    // Closing: stopped, standing at 0, once; closed again it keeps what it shows.
    performer.UpdateObject(object);
    *object->BoolAt(OPEN) = false;
    // The open update just before has moved the clock on, so the 0 expected here comes from
    // closing.
    performer.UpdateObject(object);
    EXPECT_FALSE(Started(object));
    EXPECT_EQ(elapsed(), 0.0f);
    *object->AnimCodeAt(ANIMATION) = 301;
    *object->FloatAt(ANIMTIME) = 0.7f;
    // The object is already stopped, so this update must not set the standing animation or the
    // clock again.
    performer.UpdateObject(object);
    EXPECT_EQ(animation(), 301);
    EXPECT_EQ(elapsed(), 0.7f);
}

// Attaching alone must set TIME, before any update has run. The decay dial copies DECAY; the clock
// dial shows the local time as a fraction of a twelve-hour turn.
TEST_F(AnimationControllersTest, DecayAndClockDialsAreSetAtAttach)
{
    DecayAnimController decay;
    GameObjectPtr plant = MakeObject(m_nextId++);
    plant->AddFloat("decay", 0.37f);
    plant->AddFloat("time", 0.0f);
    EXPECT_TRUE(decay.AttachObject(plant));
    EXPECT_EQ(Time(plant), 0.37f);

    // The local clock in a fixed zone (TZ put back afterwards).
    const char* zone = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv. The optional keeps
    // an unset TZ apart from an empty one, which need different handling at the end.
    const std::optional<std::string> savedZone = zone ? std::optional<std::string>(zone) : std::nullopt;
    // In a POSIX zone string the sign is reversed: CET-1 is one hour ahead of UTC. No summer time
    // is named, so the offset is fixed.
    setenv("TZ", "CET-1", 1);
    tzset();
    // Static, so that the lambda below can read it without a capture and sees each new value.
    static __time64_t now = 0;
    SetCalendarClock([] { return now; });
    SystemTimeAnimController clock;
    GameObjectPtr dial = MakeObject(m_nextId++);
    dial->AddFloat("time", 0.5f);
    // The first number is a midnight in UTC; local midnight one hour east comes 3600 s earlier.
    const __time64_t dayStart = 1700006400 - 3600; // 2023-11-15 00:00:00 in CET
    struct Case
    {
        const char* what;
        __time64_t secondOfDay;
        float time;
    };
    // A full turn is 43200 s, so six o'clock gives 21600 / 43200 = 0.5. Noon shows the end of the
    // turn, 1.0, while midnight shows 0; one second after noon the dial starts over at 1 / 43200.
    const Case cases[] = {
        {"midnight", 0, 0.0f},
        {"noon", 43200, 1.0f},
        {"a second past noon", 43201, 1.0f / 43200.0f},
        {"a second before midnight", 86399, 43199.0f / 43200.0f},
        {"six in the morning", 21600, 0.5f},
    };
    for (const Case& c : cases)
    {
        now = dayStart + c.secondOfDay;
        EXPECT_TRUE(clock.AttachObject(dial)) << c.what;
        // One second moves the dial by about 0.000023, far more than the tolerance, so being a
        // second off would fail.
        EXPECT_NEAR(Time(dial), c.time, 1e-7f) << c.what;
    }
    now = dayStart + 43200;
    clock.UpdateObject(dial);
    EXPECT_EQ(Time(dial), 1.0f) << "exactly 1.0 at noon";
    // A clock that fails leaves TIME as it was, with one console line.
    now = -1;
    // Cleared so that the count below covers only the one failing update.
    console.clear();
    clock.UpdateObject(dial);
    EXPECT_EQ(Time(dial), 1.0f);
    EXPECT_EQ(Count(console, L"SystemTimeAnim: the local time could not be read"), 1);
    // TZ belongs to the whole process and would change the local time in later tests. It is set
    // back or removed, and tzset then makes the C library read it again.
    if (savedZone)
    {
        setenv("TZ", savedZone->c_str(), 1);
    }
    else
    {
        unsetenv("TZ");
    }
    tzset();
}

// Adds nothing to its base; it is only there to occupy a dialog slot.
class NoDialog : public EditorDialog
{
};
// At namespace scope so that the hook's lambda can read it without a capture.
std::uint32_t g_chosenWay = 0;

// Walks one set of three markers through the dialog states in turn. Each step builds on the
// dialogs and the hook left by the one before, so the order matters.
TEST_F(AnimationControllersTest, EditorMarkersShowOnlyWhileAToolDialogIsOpen)
{
    EditmodeController editmode;
    const auto marker = [&](bool waypoint, std::uint32_t way)
    {
        GameObjectPtr object = MakeObject(m_nextId++);
        if (waypoint)
        {
            object->AddBool("waypoint", true);
            object->AddULong("wayparentid", way);
        }
        return object;
    };
    const GameObjectPtr waypointOf7 = marker(true, 7);
    const GameObjectPtr waypointOf8 = marker(true, 8);
    const GameObjectPtr plain = marker(false, 0);
    // Updates each marker and then reads its INVISIBLE, in the order way 7, way 8, plain. The
    // markers are made without that key, so the update has to come first.
    const auto hidden = [&]
    {
        std::vector<bool> result;
        for (const GameObjectPtr& object : {waypointOf7, waypointOf8, plain})
        {
            editmode.UpdateObject(object);
            result.push_back(*object->BoolAt(INVISIBLE));
        }
        return result;
    };
    EXPECT_EQ(hidden(), (std::vector<bool>{true, true, true})) << "in play";
    DIALOGSYSTEM()->OpenDialog(3, std::make_unique<NoDialog>());
    EXPECT_EQ(hidden(), (std::vector<bool>{false, false, false})) << "another tool dialog";
    // Slot 3 is still open, so the way editor's stricter rule for waypoints takes precedence over
    // the other dialog, while the plain marker stays visible.
    DIALOGSYSTEM()->OpenDialog(EditmodeController::kWayEditorSlot, std::make_unique<NoDialog>());
    EXPECT_EQ(hidden(), (std::vector<bool>{true, true, false})) << "the way editor, no way chosen";
    AppAIHooks hooks;
    // The hook reads the variable on each call, so the way can still be chosen after the hooks are
    // installed.
    hooks.chosenEditorWay = [] { return g_chosenWay; };
    AppAIHooks::Install(hooks);
    g_chosenWay = 8;
    EXPECT_EQ(hidden(), (std::vector<bool>{true, false, false})) << "way 8 chosen";
    // Way 8 is still chosen when both dialogs close, yet its waypoint is hidden again: a chosen
    // way counts only while the editor is open.
    DIALOGSYSTEM()->CloseDialog(EditmodeController::kWayEditorSlot);
    DIALOGSYSTEM()->CloseDialog(3);
    EXPECT_EQ(hidden(), (std::vector<bool>{true, true, true}));
}
} // namespace
