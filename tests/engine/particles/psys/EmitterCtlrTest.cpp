/*
 * Tests the controller that turns a birth-rate curve and an on/off curve into particle births for
 * an emitter found by name. Fountain wires system, emitter and controller together; its Update
 * runs the controller first and the system second, and returns the ages of the new particles, from
 * which the tests work out the birth times. The controller keeps an emission clock between
 * updates: the first update only sets it, and later ones emit for the time since. The remaining
 * tests cover looping, time going back, blended interpolators, slot and target checks, streaming,
 * cloning and removal of the emitter.
 */
#include "PSysTestSupport.h"
#include "ParticleTestSupport.h"

#include "engine/animation/NiBlendBoolInterpolator.h"
#include "engine/animation/NiBlendFloatInterpolator.h"
#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiBoolKey.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiPSysEmitterCtlr.h"
#include "engine/particles/NiPSysEmitterCtlrData.h"
#include "engine/particles/NiPSysGravityModifier.h"
#include "engine/particles/NiPSysSphereEmitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Builds an on/off curve in which each value holds until the next key (HOLDKEY). The key array is
// handed to the data object and not freed here.
NiPointer<NiBoolInterpolator> ActiveKeys(std::initializer_list<std::pair<float, bool>> keys)
{
    auto* array = new NiBoolKey[keys.size()];
    std::size_t i = 0;
    for (const auto& [time, value] : keys)
    {
        array[i].m_fTime = time;
        array[i].m_bValue = value;
        ++i;
    }
    NiPointer<NiBoolData> data = new NiBoolData;
    data->SetKeys(array, static_cast<std::uint32_t>(keys.size()), HOLDKEY);
    return new NiBoolInterpolator(data);
}

// Builds a birth-rate curve that is interpolated linearly between its keys. The array is handed
// over through PutKeys, so no data object is made by hand here.
NiPointer<NiFloatInterpolator> RateKeys(std::initializer_list<std::pair<float, float>> keys)
{
    auto* array = new NiFloatKey[keys.size()];
    std::size_t i = 0;
    for (const auto& [time, value] : keys)
    {
        array[i].m_fTime = time;
        array[i].m_fValue = value;
        ++i;
    }
    NiPointer<NiFloatInterpolator> interpolator = new NiFloatInterpolator;
    interpolator->PutKeys(array, static_cast<std::uint32_t>(keys.size()), LINKEY);
    return interpolator;
}

// A system with a point emitter of long-lived particles, driven by an emitter controller.
struct Fountain
{
    // The capacity of 500 is also the limit that AbsurdRatesAreBoundedByTheData checks against.
    NiParticleSystemPtr system = MakeSystem(500);
    // The particles have to outlive the tests, since a death would upset the count check in
    // Update.
    NiPointer<NiPSysSphereEmitter> emitter = new NiPSysSphereEmitter("jet", 1, nullptr, 1.0f, 0, 0, 0, 0, 0,
                                                                     NiColorA(1, 1, 1, 1), 1.0f, 1000.0f, 0.0f, 0.0f);
    // The name must match the emitter's: it is how the controller finds its modifier in the
    // system.
    NiPointer<NiPSysEmitterCtlr> controller = new NiPSysEmitterCtlr("jet");

    // The emitter goes into the system before BindTarget, which looks it up there by name. Slot 0
    // takes the rate and slot 1 the active state. keyEnd is the length of one turn for the looping
    // tests.
    Fountain(NiInterpolator* rate, NiInterpolator* active, float keyEnd = 100.0f)
    {
        system->AddModifier(emitter);
        controller->SetInterpolatorAt(rate, 0);
        controller->SetInterpolatorAt(active, 1);
        controller->BindTarget(system);
        controller->SetKeyTimes(0.0f, keyEnd);
    }

    // The controller, then the system, as one scene update runs them; the ages of the
    // particles born in this update.
    std::vector<float> Update(float time)
    {
        NiPSysData* data = system->GetPSysData();
        // Settles births still pending from before, so that the added range read below holds only
        // those of this update and the count taken next includes none of them.
        data->ResolveAddedParticles();
        const std::uint16_t before = data->GetActiveVertexCount();
        controller->UpdateAtTime(time);
        std::vector<float> ages;
        for (std::uint16_t i = 0; i < data->GetNumAddedParticles(); ++i)
        {
            // Read before the system runs, while the births still sit in the added range;
            // UpdateSystem then takes them in among the active particles.
            ages.push_back(data->GetParticleInfo()[data->GetAddedParticlesBase() + i].m_fAge);
        }
        // The update controller runs the system on unfolded time; going back in time empties it.
        const bool back = time < system->GetLastTime();
        // The comparison with the last time has to come before this call, which moves that time
        // on.
        system->UpdateSystem(time);
        if (!back)
        {
            EXPECT_EQ(data->GetActiveVertexCount(), before + ages.size());
        }
        return ages;
    }
};

void ExpectAges(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // A failed ASSERT leaves this helper only, not the calling test, but it keeps the loop from
    // reading past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "birth " << i;
    }
}
} // namespace

TEST(PSysEmitterCtlr, ConstantRateEmitsOnTheBirthGrid)
{
    // Ten births a second put the grid at steps of 0.1. At 0.35 the births at 0.1, 0.2 and 0.3
    // have the ages 0.25, 0.15 and 0.05.
    Fountain fountain(new NiFloatInterpolator(10.0f), new NiBoolInterpolator(true));
    EXPECT_TRUE(fountain.Update(0.0f).empty());
    ExpectAges(fountain.Update(0.35f), {0.25f, 0.15f, 0.05f});
    // Births at 0.1, 0.2, 0.3 were made on the system's time line.
    const NiPSysData* data = fountain.system->GetPSysData();
    EXPECT_NEAR(data->GetParticleInfo()[0].m_fLastUpdate, 0.1f, 1e-5f);
    // The grid carries on from the last birth and not from the last update: births at 0.4 and 0.5,
    // the second exactly at the end of the step and so of age 0.
    ExpectAges(fountain.Update(0.5f), {0.1f, 0.0f});

    // A rate of zero or less has no usable interval between births and must give none.
    for (float rate : {0.0f, -5.0f})
    {
        Fountain idle(new NiFloatInterpolator(rate), new NiBoolInterpolator(true));
        idle.Update(0.0f);
        EXPECT_TRUE(idle.Update(2.0f).empty()) << rate;
    }
    Fountain off(new NiFloatInterpolator(10.0f), new NiBoolInterpolator(false));
    off.Update(0.0f);
    EXPECT_TRUE(off.Update(2.0f).empty());
}

TEST(PSysEmitterCtlr, KeyedActiveStatesStartRunsOnTheirKeys)
{
    struct Case
    {
        float from;
        float to;
        std::vector<float> ages;
    };
    // At a rate of 4 the births lie 0.25 apart, counted from the key that starts the run and not
    // from the previous update. In the second case the age is 0 although the update ends at 2.5,
    // because ages are measured at the end of the run, 2.0.
    const Case cases[] = {
        // Births at 1.25 and 1.5 of the run that starts at 1.
        {0.5f, 1.6f, {0.35f, 0.1f}},
        // The run ends at 2: only its birth at 2.0, made at the run's end.
        {1.8f, 2.5f, {0.0f}},
        {2.2f, 3.0f, {}},
        {0.0f, 0.9f, {}},
    };
    for (const Case& c : cases)
    {
        // A new fountain for each case, so no emission clock carries over. Its first update emits
        // nothing even at 1.8, inside the active run, because it only sets the clock.
        Fountain fountain(new NiFloatInterpolator(4.0f), ActiveKeys({{0, false}, {1, true}, {2, false}}));
        EXPECT_TRUE(fountain.Update(c.from).empty());
        ExpectAges(fountain.Update(c.to), c.ages);
    }

    // A loop inside an active run (keys over a 2 s turn): the rest of the run up to its end at 1.5.
    Fountain looping(new NiFloatInterpolator(4.0f), ActiveKeys({{0, false}, {0.5f, true}, {1.5f, false}}), 2.0f);
    looping.controller->SetCycleType(NiTimeController::LOOP);
    // The clock stands at 1.0 in a run that began at 0.5, so the births left are at 1.25 and 1.5.
    // Measured at the run's end, 1.5, their ages are 0.25 and 0.
    looping.Update(1.0f);
    ExpectAges(looping.Update(2.75f), {0.25f, 0.0f});

    // Several runs in one update.
    Fountain busy(new NiFloatInterpolator(2.0f),
                  ActiveKeys({{0, false}, {1, true}, {2, false}, {3, true}, {4, false}}));
    // Births lie 0.5 apart: 1.5 and 2.0 in the first run, 3.5 and 4.0 in the second, which makes
    // four.
    busy.Update(0.5f);
    EXPECT_EQ(busy.Update(4.5f).size(), 4u);
}

TEST(PSysEmitterCtlr, LoopsEmitTheRestOfTheTurnThenTheNewOne)
{
    // Keyed birth rate over 0 to 2; the controller loops over the same range.
    Fountain fountain(RateKeys({{0.0f, 10.0f}, {2.0f, 10.0f}}), new NiBoolInterpolator(true), 2.0f);
    // With a turn of 2 s, the time 2.25 used below folds back to 0.25, which is less than the
    // clock's 1.85 and marks the start of a new turn.
    fountain.controller->SetCycleType(NiTimeController::LOOP);
    EXPECT_TRUE(fountain.Update(1.85f).empty());
    // 1.85 -> 2 (births at 1.9 and 2.0), then 0 -> 0.25 (0.1 and 0.2).
    EXPECT_EQ(fountain.Update(2.25f).size(), 4u);

    // Keys shorter than the controller's range: the rest of the old turn lies past the keys and
    // gives nothing (never a wrapped count), the new turn its births at 0.1 and 0.2.
    Fountain longer(RateKeys({{0.0f, 10.0f}, {2.0f, 10.0f}}), new NiBoolInterpolator(true), 3.0f);
    longer.controller->SetCycleType(NiTimeController::LOOP);
    // The clock now stands at 2.5, past the last key at 2.0, so what is left of the old turn is
    // 2.0 - 2.5 = -0.5. An unsigned count made from that would be huge. The next time, 3.25, folds
    // to 0.25.
    longer.Update(2.5f);
    EXPECT_EQ(longer.Update(3.25f).size(), 2u);
}

TEST(PSysEmitterCtlr, TimeGoingBackOnlyRestartsTheClock)
{
    Fountain fountain(new NiFloatInterpolator(10.0f), new NiBoolInterpolator(true));
    fountain.Update(1.0f);
    EXPECT_EQ(fountain.Update(2.0f).size(), 10u);
    // Going back emits nothing and sets the clock to 0.5, so the step to 1.0 that follows yields
    // 0.5 * 10 = 5 births.
    EXPECT_TRUE(fountain.Update(0.5f).empty());
    EXPECT_EQ(fountain.Update(1.0f).size(), 5u);
    fountain.controller->Deactivate();
    // Deactivating wipes the clock to -FLT_MAX, so no earlier emission time is kept.
    EXPECT_EQ(fountain.controller->GetEmissionClock(), -FLT_MAX);
}

TEST(PSysEmitterCtlr, AbsurdRatesAreBoundedByTheData)
{
    // A count worked out from 1e30 or infinity fits no integer type, and NaN fails every ordered
    // comparison, so a plain limit check can miss it.
    for (float rate : {1e30f, INFINITY, NAN})
    {
        Fountain fountain(new NiFloatInterpolator(rate), new NiBoolInterpolator(true));
        fountain.Update(0.0f);
        // Only the upper limit is fixed; any number of births up to the capacity passes.
        EXPECT_LE(fountain.Update(1.0f).size(), 500u) << rate;
    }
}

TEST(PSysEmitterCtlr, ManagerControlOnlyResynchronisesOnANewSequence)
{
    NiPointer<NiBlendFloatInterpolator> rates = new NiBlendFloatInterpolator(true, 0.0f, 2);
    NiPointer<NiBlendBoolInterpolator> states = new NiBlendBoolInterpolator(true, 0.0f, 2);
    const std::uint8_t rateItem = rates->AddItem(new NiFloatInterpolator(10.0f), 1.0f, 0, 1.0f);
    // Held by a pointer of its own, so it stays alive after RemoveItem and the interpolator that
    // replaces it is certain to have a different address.
    NiPointer<NiBoolInterpolator> first = new NiBoolInterpolator(true);
    std::uint8_t stateItem = states->AddItem(first, 1.0f, 0, 1.0f);
    Fountain fountain(rates, states);
    fountain.controller->SetManagerControlled(true);

    // Sets the item times by hand before each update, so both curves are read at the update's own
    // time. stateItem is captured by reference, so the index assigned after the takeover is the
    // one used.
    const auto at = [&](float time)
    {
        rates->SetItemTime(rateItem, time);
        states->SetItemTime(stateItem, time);
        return fountain.Update(time).size();
    };
    EXPECT_EQ(at(1.0f), 0u);
    EXPECT_EQ(fountain.controller->GetEmissionClock(), 1.0f);
    EXPECT_EQ(at(1.5f), 5u);
    // Another sequence's state takes over: that update only synchronises.
    states->RemoveItem(stateItem);
    // Only the state item is replaced; the rate item stays as it was. That alone is enough to make
    // the next update synchronise.
    stateItem = states->AddItem(new NiBoolInterpolator(true), 1.0f, 0, 1.0f);
    // The step from 1.5 to 2.0 would give five births at this rate. They are skipped and not made
    // up later: the next step gives just its own five.
    EXPECT_EQ(at(2.0f), 0u);
    EXPECT_EQ(at(2.5f), 5u);
}

TEST(PSysEmitterCtlr, InterpolatorSlotsAndTargets)
{
    NiPointer<NiPSysEmitterCtlr> controller = new NiPSysEmitterCtlr("jet");
    EXPECT_EQ(controller->InterpolatorCount(), 2);
    EXPECT_STREQ(controller->InterpolatorTextId(0), "BirthRate");
    EXPECT_STREQ(controller->InterpolatorTextId(1), "EmitterActive");
    // A slot past the last one has no text id, so callers must be ready for null.
    EXPECT_EQ(controller->InterpolatorTextId(2), nullptr);
    // Names are matched without regard to case. An unknown name and a null one both give 0xFFFF.
    EXPECT_EQ(controller->FindInterpolatorIndex("birthrate"), 0);
    EXPECT_EQ(controller->FindInterpolatorIndex("EMITTERACTIVE"), 1);
    EXPECT_EQ(controller->FindInterpolatorIndex("Speed"), 0xFFFF);
    EXPECT_EQ(controller->FindInterpolatorIndex(nullptr), 0xFFFF);

    NiPointer<NiInterpolator> rate = controller->MakeConstantInterpolator(0);
    NiPointer<NiInterpolator> state = controller->MakeConstantInterpolator(1);
    // Each slot takes only its own value type, floats in slot 0 and bools in slot 1. The blend
    // interpolators made for a slot are accepted there as well.
    EXPECT_TRUE(controller->AcceptsInterpolator(rate, 0));
    EXPECT_FALSE(controller->AcceptsInterpolator(rate, 1));
    EXPECT_TRUE(controller->AcceptsInterpolator(state, 1));
    EXPECT_FALSE(controller->AcceptsInterpolator(state, 0));
    EXPECT_TRUE(controller->AcceptsInterpolator(controller->MakeBlendInterpolator(1, false, false, 0.0f, 2), 1));
    EXPECT_TRUE(controller->AcceptsInterpolator(controller->MakeBlendInterpolator(0, false, false, 0.0f, 2), 0));

    NiParticleSystemPtr system = MakeSystem(4);
    // The system has no modifier called jet yet, so there is nothing to drive.
    EXPECT_FALSE(controller->AcceptsTarget(system));
    NiPointer<NiPSysGravityModifier> notAnEmitter = new NiPSysGravityModifier;
    // Named before it is added, so the lookup does find it; the target is refused because the
    // modifier is not an emitter.
    notAnEmitter->SetName("jet");
    system->AddModifier(notAnEmitter);
    EXPECT_FALSE(controller->AcceptsTarget(system));
    // Taken out again so that the name jet no longer leads to this modifier in the checks below.
    system->RemoveModifier(notAnEmitter);
    system->AddModifier(new NiPSysSphereEmitter);
    system->GetModifierAt(0)->SetName("jet");
    // The map entry goes in under the name the modifier had when it was added.
    EXPECT_FALSE(controller->AcceptsTarget(system));
    // Here the name is given at construction, so it is already in place when the modifier is added
    // and the lookup succeeds.
    NiPointer<NiPSysSphereEmitter> named =
        new NiPSysSphereEmitter("jet", 1, nullptr, 0, 0, 0, 0, 0, 0, NiColorA(1, 1, 1, 1), 1, 1, 0, 1);
    system->AddModifier(named);
    EXPECT_TRUE(controller->AcceptsTarget(system));
    controller->BindTarget(system);
    EXPECT_EQ(controller->GetModifierPointer(), named.Get());
    NiNodePtr node = new NiNode;
    // A plain node is refused: the target has to be a particle system.
    EXPECT_FALSE(controller->AcceptsTarget(node));
}

TEST(PSysEmitterCtlr, RoundTripAndClone)
{
    Fountain fountain(RateKeys({{0.0f, 5.0f}, {2.0f, 10.0f}}), ActiveKeys({{0, true}, {1, false}}));
    // Only the system is saved; the controller comes along through the system's controller list.
    NiObjectPtr loaded = RoundTrip(fountain.system);
    auto* system = NiDynamicCast<NiParticleSystem>(loaded.Get());
    ASSERT_NE(system, nullptr);
    auto* controller = NiDynamicCast<NiPSysEmitterCtlr>(system->GetControllers());
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->IsEqualTo(fountain.controller));
    // The pointer must lead to the emitter of the loaded system, not to that of the original.
    EXPECT_EQ(controller->GetModifierPointer(), system->GetModifierByName("jet"));
    ASSERT_NE(controller->GetEmitterActiveInterpolator(), nullptr);

    NiPointer<NiParticleSystem> clone = static_cast<NiParticleSystem*>(fountain.system->CloneObject());
    auto* cloned = NiDynamicCast<NiPSysEmitterCtlr>(clone->GetControllers());
    ASSERT_NE(cloned, nullptr);
    // The clone owns interpolators of its own, so changing its curves leaves the original alone,
    // and its modifier pointer leads to the clone's own emitter.
    EXPECT_NE(cloned->GetEmitterActiveInterpolator(), fountain.controller->GetEmitterActiveInterpolator());
    EXPECT_EQ(cloned->GetModifierPointer(), clone->GetModifierByName("jet"));
    EXPECT_TRUE(cloned->IsEqualTo(fountain.controller));
}

TEST(PSysEmitterCtlr, OlderFilesTurnTheirKeyDataIntoInterpolators)
{
    const std::uint32_t version = NiStream::Version(10, 1, 0, 103);
    SceneBytes b;
    b.Header(version, 2).U16(2).String("NiPSysEmitterCtlr").String("NiPSysEmitterCtlrData");
    b.U16(0).U16(1).U32(0);
    // The controller: next, flags, frequency, phase, key range, target; the modifier name; the
    // key data link.
    b.U32(0);
    b.U32(NiStream::NullLink).U16(NiTimeController::DefaultFlags).F32(1).F32(0).F32(0).F32(2);
    // The 1 after the name is a link to the second object in the stream, the key data.
    b.U32(NiStream::NullLink).String("jet").U32(1);
    // The key data: three linear birth-rate keys, two step active keys without a stored form.
    b.U32(0);
    // Time and value pairs: (0, 1), (1, 2) and (2, 3).
    b.U32(3).U32(LINKEY).F32(0).F32(1).F32(1).F32(2).F32(2).F32(3);
    // Time and state pairs: on at 0, off at 1. Unlike the rate keys, no key type is written after
    // the count.
    b.U32(2).F32(0).U8(1).F32(1).U8(0);
    b.U32(1).U32(0);

    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
    auto* controller = NiDynamicCast<NiPSysEmitterCtlr>(stream.GetObjectAt(0));
    ASSERT_NE(controller, nullptr);
    auto* rate = NiDynamicCast<NiFloatInterpolator>(controller->GetBirthRateInterpolator());
    ASSERT_NE(rate, nullptr);
    ASSERT_NE(rate->GetFloatData(), nullptr);
    EXPECT_EQ(rate->GetFloatData()->GetNumKeys(), 3u);
    float value = 0.0f;
    // Halfway between the keys (1, 2) and (2, 3), linear interpolation gives 2.5, which shows that
    // key type and values both came through.
    EXPECT_TRUE(rate->EvaluateFloat(1.5f, nullptr, value));
    EXPECT_FLOAT_EQ(value, 2.5f);
    auto* active = NiDynamicCast<NiBoolInterpolator>(controller->GetEmitterActiveInterpolator());
    ASSERT_NE(active, nullptr);
    // The starting values differ from the expected ones, so the checks pass only if DataKeys
    // really fills them in.
    std::uint32_t count = 0;
    KeyForm type = NOKEY;
    std::uint8_t size = 0;
    active->DataKeys(count, type, size);
    EXPECT_EQ(count, 2u);
    // The stream holds no type for these keys, so loading has to supply the stepped one.
    EXPECT_EQ(type, HOLDKEY);
    EXPECT_STREQ(controller->GetModifierName(), "jet");
}

TEST(PSysEmitterCtlr, RemovingTheEmitterLeavesNoPointerBehind)
{
    Fountain fountain(new NiFloatInterpolator(10.0f), new NiBoolInterpolator(true));
    fountain.Update(0.0f);
    ASSERT_EQ(fountain.controller->GetModifierPointer(), fountain.emitter.Get());
    // Removing the modifier from the system must also clear the pointer the controller keeps to
    // it.
    EXPECT_TRUE(fountain.system->RemoveModifier(fountain.emitter));
    EXPECT_EQ(fountain.controller->GetModifierPointer(), nullptr);
    // Releases the fixture's reference too, so a pointer left in the controller would dangle
    // during the next update. That update must run without an emitter and give no births.
    fountain.emitter = nullptr;
    EXPECT_TRUE(fountain.Update(1.0f).empty());
}
