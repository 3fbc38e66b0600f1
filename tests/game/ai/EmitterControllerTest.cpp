// Emitters: what an attach emits (EMITTERCOUNT attempts by chance, at the turned offset), local and
// global limits, a permanent emitter replacing what went, the state-dependent target, the load's
// emission up to the global minimums in a drawn order, and damaged data: clamped counts, lists of
// different lengths, an emitter that emits emitters.
#include "PerishablesFixture.h"

#include "MinimalApplication.h"

#include "base/Application/ApplicationState.h"
#include "base/Application/BaseApplication.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/AISystemImpl.h"
#include "base/utils/MTRand.h"
#include "game/ai/EmitterController.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
class StateNamed : public ApplicationState
{
public:
    explicit StateNamed(const char* name) : ApplicationState(name) {}
    void Enter(const std::string&) override {}
    void Leave(const std::string&, bool) override {}
};

class EmitterControllerTest : public PerishablesFixture
{
protected:
    void SetUp() override
    {
        PerishablesFixture::SetUp();
        emitter = new EmitterController;
        AISYSTEM()->RegisterController("emitter", emitter, 0);
        MTRand* generator = MTRAND();
        generator->Seed(157);
    }
    void TearDown() override
    {
        RECORDSYSTEM()->SetReplayActive(false);
        PerishablesFixture::TearDown();
    }
    void WriteTypes() override
    {
        WriteData("test/duck.ini", "size = 10, 10, 10\n");
        WriteData("test/frog.ini", "size = 10, 10, 10\n");
        // Attach emits EMITTERCOUNT by chance; the ponds differ in their limits.
        WriteData("test/pond.ini", "controller = emitter\nemittertarget = duck\nemittercount = 3\n"
                                   "chanceemission = 1\nemitteroffset = 100, 0, 0\n");
        WriteData("test/smallpond.ini", "controller = emitter\nemittertarget = duck\nemittercount = 3\n"
                                        "chanceemission = 1\nemittermax = 2\n");
        WriteData("test/emptypond.ini", "controller = emitter\nemittertarget = duck\nemittercount = 0\n");
        WriteData("test/hugepond.ini", "controller = emitter\nemittertarget = duck\nemittercount = 4000000000\n"
                                       "chanceemission = 1\n");
        // Permanent: keeps three; by chance 0 only while its type is below the global minimum.
        WriteData("test/keeper.ini", "controller = emitter\nemittertarget = duck\nemittercount = 3\n"
                                     "emitterpermanent = 1\nchanceemission = 0\nemitterglobalmin = 2\n");
        WriteData("test/seasonal.ini", "controller = emitter\nemittertarget = duck, frog\n"
                                       "emitterstate = outdoor, indoor\nemitterfolder = test\nchanceemission = 1\n");
        WriteData("test/loaded.ini", "controller = emitter\nemittertarget = duck\nemitterglobalmin = 1\n"
                                     "chanceemission = 0\n");
        WriteData("test/nest.ini",
                  "controller = emitter\nemittertarget = nest\nemittercount = 5\nchanceemission = 1\n");
        WriteData("test/mute.ini", "controller = emitter\nchanceemission = 1\n");
    }

    static std::uint32_t Links(const GameObjectPtr& object) { return GetLinkCount(object); }

    EmitterController* emitter = nullptr;
};

TEST_F(EmitterControllerTest, AttachEmitsItsCountWithinTheLocalMaximum)
{
    struct Case
    {
        const wchar_t* type;
        std::uint32_t linked;
    };
    const Case cases[] = {{L"pond", 3}, {L"smallpond", 2}, {L"emptypond", 0}, {L"hugepond", 64}};
    for (const Case& c : cases)
    {
        const GameObjectPtr pond = Create(c.type, 300.0f, 300.0f);
        ASSERT_TRUE(pond) << c.type;
        EXPECT_TRUE(emitter->IsAttached(pond->GetId())) << c.type;
        EXPECT_EQ(Links(pond), c.linked) << c.type;
        EXPECT_EQ(emitter->CountEmitted(pond), c.linked) << c.type;
    }
    EXPECT_EQ(CountDebug(L"EMITTERCOUNT 4000000000 taken as 64"), 1);

    // The offset turns with the heading as the game turns offsets: a quarter turn takes +x to -y.
    GameObjectPtr turned;
    AppGameObject::CreateObject(turned, L"pond", L"test", NiPoint3(300.0f, 300.0f, 0.0f), static_cast<float>(M_PI / 2),
                                true, 0, 0, 0);
    ASSERT_TRUE(turned);
    const GameObjectPtr duck = GAMEOBJECTMANAGER()->ObjectOrNull(GetLinkedObjectId(turned, 0));
    ASSERT_TRUE(duck);
    EXPECT_NEAR(duck->Vec3At(TRANSLATION)->x, 300.0f, 1e-3f);
    EXPECT_NEAR(duck->Vec3At(TRANSLATION)->y, 200.0f, 1e-3f);
}

TEST_F(EmitterControllerTest, APermanentEmitterFillsItsTypeUpToTheMinimumAndReplacesWhatWent)
{
    // Chance 0: the attach's three attempts fail (short of a draw of exactly 0).
    const GameObjectPtr keeper = Create(L"keeper");
    ASSERT_TRUE(keeper);
    EXPECT_EQ(Links(keeper), 0u);
    // Below its type's minimum of 2 it emits on every update without a roll, then stops.
    emitter->UpdateObject(keeper);
    EXPECT_EQ(Links(keeper), 1u);
    EXPECT_FALSE(emitter->GlobalMinReached(keeper));
    emitter->UpdateObject(keeper);
    EXPECT_EQ(Links(keeper), 2u);
    EXPECT_TRUE(emitter->GlobalMinReached(keeper));
    for (int i = 0; i < 20; ++i)
    {
        emitter->UpdateObject(keeper);
    }
    EXPECT_EQ(Links(keeper), 2u);
    // One destroyed: below the minimum again, replaced on the next update.
    AppGameObject::DestroyObject(GetLinkedObjectId(keeper, 0), false, false, false);
    EXPECT_EQ(emitter->CountEmitted(keeper), 1u);
    emitter->UpdateObject(keeper);
    EXPECT_EQ(emitter->CountEmitted(keeper), 2u);
    // A second emitter of the type counts towards the same minimum.
    const GameObjectPtr other = Create(L"keeper", 600.0f, 600.0f);
    emitter->UpdateObject(other);
    EXPECT_EQ(Links(other), 0u);
    EXPECT_EQ(emitter->CountEmittedOfType(L"keeper", L"test"), 2u);
}

TEST_F(EmitterControllerTest, TheTargetFollowsTheApplicationsState)
{
    MinimalApplication application;
    SetBaseApplication(&application);
    StateNamed outdoor("outdoor");
    StateNamed ingame("ingame");
    application.AddState(&outdoor);
    application.AddState(&ingame);
    application.RequestState("ingame", true);
    application.StringStateMachine::Update();
    const GameObjectPtr quiet = Create(L"seasonal");
    ASSERT_TRUE(quiet);
    EXPECT_EQ(Links(quiet), 0u) << "a state not listed emits nothing";
    application.RequestState("outdoor", true);
    application.StringStateMachine::Update();
    const GameObjectPtr loud = Create(L"seasonal");
    ASSERT_TRUE(loud);
    ASSERT_EQ(Links(loud), 1u);
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(GetLinkedObjectId(loud, 0))->GetName(), L"duck");
    EXPECT_EQ(emitter->CountEmitted(loud), 1u);
    // "indoor" would pick the second target, which has no folder entry: nothing.
    EXPECT_EQ(CountDebug(L"2 targets but 1 entries in EMITTERFOLDER"), 2);
    application.LeaveCurrentState();
    SetBaseApplication(nullptr);
}

TEST_F(EmitterControllerTest, AfterALoadOneEmitterOfTheTypeReachesTheMinimum)
{
    // As loaded: attached during the load, nothing emitted yet.
    RECORDSYSTEM()->SetReplayActive(true);
    const GameObjectPtr first = Create(L"loaded", 200.0f, 200.0f);
    const GameObjectPtr second = Create(L"loaded", 600.0f, 600.0f);
    RECORDSYSTEM()->SetReplayActive(false);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(Links(first) + Links(second), 0u);
    // The first pick of the shared generator decides which one emits.
    MTRAND()->Seed(4711);
    const std::uint32_t pick = MTRAND()->RandomInt(1);
    MTRAND()->Seed(4711);
    EmitterController::EmitForGlobalMinimums();
    const std::vector<std::uint32_t> order = emitter->GetObjectIds();
    const GameObjectPtr picked = GAMEOBJECTMANAGER()->ObjectOrNull(order[pick]);
    const GameObjectPtr left = picked == first ? second : first;
    EXPECT_EQ(Links(picked), 1u);
    EXPECT_EQ(Links(left), 0u) << "the minimum was reached already";
    // Again: the minimum holds, nothing more.
    EmitterController::EmitForGlobalMinimums();
    EXPECT_EQ(Links(first) + Links(second), 1u);
}

TEST_F(EmitterControllerTest, DamagedEmittersAreBoundedAndNamed)
{
    // Each nest emits nests: the nesting stops at the depth limit, and the whole placement at the
    // count limit.
    const std::size_t before = GAMEOBJECTMANAGER()->GetObjectCount();
    const GameObjectPtr nest = Create(L"nest");
    ASSERT_TRUE(nest);
    const std::size_t made = GAMEOBJECTMANAGER()->GetObjectCount() - before;
    EXPECT_GT(made, 1u);
    EXPECT_LE(made, 1u + EmitterController::kEmitterCountLimit);
    EXPECT_GE(CountDebug(L"nested emitters; it emits nothing now"), 1);

    // Without a target: named on each attempt, nothing made.
    const GameObjectPtr mute = Create(L"mute");
    ASSERT_TRUE(mute);
    EXPECT_EQ(Links(mute), 0u);
    EXPECT_EQ(Count(console, L"Emitter mute has no target defined"), 1);

    // Inconsistent global limits are named once at attach.
    const GameObjectPtr odd = MakeObject(990);
    odd->AddULong("emitterglobalmin", 5);
    odd->AddULong("emitterglobalmax", 2);
    odd->AddULong("emittercount", 0);
    emitter->AttachObject(odd);
    EXPECT_EQ(CountDebug(L"Inconsistency: Min (5) > Max (2) @ test\\thing990"), 1);
}
} // namespace
