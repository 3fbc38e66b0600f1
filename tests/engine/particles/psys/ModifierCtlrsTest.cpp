/*
 * Drives single fields of particle modifiers from animation controllers and checks which modifier
 * each controller reaches. A controller is built with a modifier name and bound to a particle
 * system; on update it writes its interpolator's value into the modifier found under that name.
 * The tests move from the written value, through matching by name and kind, to loading old files,
 * round trips and clones. Effects supplies a system with four named modifiers, and Drive sets the
 * value and key range, binds, then updates once.
 */
#include "EngineTestSupport.h"
#include "PSysTestSupport.h"
#include "ParticleTestSupport.h"

#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiBoolTimelineInterpolator.h"
#include "engine/animation/NiFloatData.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiPSysAirFieldAirFrictionCtlr.h"
#include "engine/particles/NiPSysAirFieldInheritVelocityCtlr.h"
#include "engine/particles/NiPSysAirFieldModifier.h"
#include "engine/particles/NiPSysAirFieldSpreadCtlr.h"
#include "engine/particles/NiPSysBoxEmitter.h"
#include "engine/particles/NiPSysEmitterDeclinationCtlr.h"
#include "engine/particles/NiPSysEmitterInitialRadiusCtlr.h"
#include "engine/particles/NiPSysEmitterLifeSpanCtlr.h"
#include "engine/particles/NiPSysEmitterPlanarAngleCtlr.h"
#include "engine/particles/NiPSysEmitterSpeedCtlr.h"
#include "engine/particles/NiPSysFieldAttenuationCtlr.h"
#include "engine/particles/NiPSysFieldMagnitudeCtlr.h"
#include "engine/particles/NiPSysFieldMaxDistanceCtlr.h"
#include "engine/particles/NiPSysGravityFieldModifier.h"
#include "engine/particles/NiPSysGravityModifier.h"
#include "engine/particles/NiPSysGravityStrengthCtlr.h"
#include "engine/particles/NiPSysModifierActiveCtlr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace
{
// A system with an emitter "emit", a gravity modifier "gravity", a gravity field "field" and an
// air field "air".
struct Effects
{
    // Members initialise in this order before the constructor body runs, so the system and the
    // modifiers already exist when the body names and adds them.
    NiParticleSystemPtr system = MakeSystem(4);
    NiPointer<NiPSysBoxEmitter> emitter = new NiPSysBoxEmitter;
    NiPointer<NiPSysGravityModifier> gravity = new NiPSysGravityModifier;
    NiPointer<NiPSysGravityFieldModifier> field = new NiPSysGravityFieldModifier;
    NiPointer<NiPSysAirFieldModifier> air = new NiPSysAirFieldModifier;

    Effects()
    {
        // Each modifier gets its name before it is added, so it is already named when the system
        // takes it in. The controllers find their modifiers by these names.
        emitter->SetName("emit");
        gravity->SetName("gravity");
        field->SetName("field");
        air->SetName("air");
        // The casts give the braced list one element type; four different pointer classes would
        // not deduce to a common one.
        for (NiPSysModifier* modifier : {static_cast<NiPSysModifier*>(emitter), static_cast<NiPSysModifier*>(gravity),
                                         static_cast<NiPSysModifier*>(field), static_cast<NiPSysModifier*>(air)})
        {
            system->AddModifier(modifier);
        }
    }
};

// Binds the controller to the system and runs it once with a constant value.
void Drive(NiPSysModifierFloatCtlr* controller, NiParticleSystem* system, float value)
{
    // The value, key range and target must all be in place before the update. The interpolator
    // holds a constant, so 0.5 only has to lie inside the 0 to 10 range and does not affect the
    // value written.
    controller->SetInterpolator(new NiFloatInterpolator(value));
    controller->SetKeyTimes(0.0f, 10.0f);
    controller->BindTarget(system);
    controller->UpdateAtTime(0.5f);
}

// Counts the enable calls and still forwards them, so the active state changes as usual. The count
// tells a redundant call from no call, which the state alone cannot show.
class CountingModifier : public RecordingModifier
{
public:
    using RecordingModifier::RecordingModifier;
    void EnableModifier(bool enable) override
    {
        ++m_iEnableCalls;
        RecordingModifier::EnableModifier(enable);
    }
    int m_iEnableCalls = 0;
};
} // namespace

// Each row drives one controller and reads the field back from the modifier. The expected number
// differs from the driven one where the value is squared or limited on the way in.
TEST(PSysModifierCtlr, FloatControllersWriteTheirValue)
{
    using Read = std::function<float(const Effects&)>;
    // make returns a bare new controller, which the loop puts into a NiPointer at once. read picks
    // the field to check, so one loop body serves controllers for different modifier classes.
    struct Case
    {
        const char* what;
        std::function<NiPSysModifierFloatCtlr*()> make;
        float value;
        Read read;
        float expected;
    };
    // Max distance 4 is stored as 4 x 4 = 16 on the gravity field, while the air field row reads
    // the plain 5. Spread 1.7 and inherit velocity 2 are cut to 1, spread -0.2 is raised to 0, and
    // a NaN friction becomes 0. The other rows pass through unchanged, so an exact float
    // comparison holds even for 0.1 and 0.3.
    const Case cases[] = {
        {"strength", [] { return new NiPSysGravityStrengthCtlr("gravity"); }, 7,
         [](const Effects& e) { return e.gravity->GetStrength(); }, 7},
        {"magnitude", [] { return new NiPSysFieldMagnitudeCtlr("field"); }, 3,
         [](const Effects& e) { return e.field->GetMagnitude(); }, 3},
        {"attenuation", [] { return new NiPSysFieldAttenuationCtlr("field"); }, 2,
         [](const Effects& e) { return e.field->GetAttenuation(); }, 2},
        {"max distance 4 squares to 16", [] { return new NiPSysFieldMaxDistanceCtlr("field"); }, 4,
         [](const Effects& e) { return e.field->GetMaxDistanceSqr(); }, 16},
        {"max distance on an air field", [] { return new NiPSysFieldMaxDistanceCtlr("air"); }, 5,
         [](const Effects& e) { return e.air->GetMaxDistance(); }, 5},
        {"speed", [] { return new NiPSysEmitterSpeedCtlr("emit"); }, 6,
         [](const Effects& e) { return e.emitter->GetSpeed(); }, 6},
        {"declination", [] { return new NiPSysEmitterDeclinationCtlr("emit"); }, 0.5f,
         [](const Effects& e) { return e.emitter->GetDeclination(); }, 0.5f},
        {"planar angle", [] { return new NiPSysEmitterPlanarAngleCtlr("emit"); }, 0.25f,
         [](const Effects& e) { return e.emitter->GetPlanarAngle(); }, 0.25f},
        {"life span", [] { return new NiPSysEmitterLifeSpanCtlr("emit"); }, 9,
         [](const Effects& e) { return e.emitter->GetLifeSpan(); }, 9},
        {"initial radius", [] { return new NiPSysEmitterInitialRadiusCtlr("emit"); }, 0.1f,
         [](const Effects& e) { return e.emitter->GetInitialRadius(); }, 0.1f},
        {"spread 1.7", [] { return new NiPSysAirFieldSpreadCtlr("air"); }, 1.7f,
         [](const Effects& e) { return e.air->GetSpread(); }, 1},
        {"spread -0.2", [] { return new NiPSysAirFieldSpreadCtlr("air"); }, -0.2f,
         [](const Effects& e) { return e.air->GetSpread(); }, 0},
        {"friction NaN", [] { return new NiPSysAirFieldAirFrictionCtlr("air"); }, std::nanf(""),
         [](const Effects& e) { return e.air->GetAirFriction(); }, 0},
        {"friction 0.3", [] { return new NiPSysAirFieldAirFrictionCtlr("air"); }, 0.3f,
         [](const Effects& e) { return e.air->GetAirFriction(); }, 0.3f},
        {"inherit velocity 2", [] { return new NiPSysAirFieldInheritVelocityCtlr("air"); }, 2,
         [](const Effects& e) { return e.air->GetInheritVelocity(); }, 1},
    };
    for (const Case& c : cases)
    {
        // Names the row in a failure message, as the assertions below are the same lines for each
        // row.
        SCOPED_TRACE(c.what);
        // A fresh system for each row keeps a value written by an earlier controller from
        // satisfying a later check.
        Effects effects;
        NiPointer<NiPSysModifierFloatCtlr> controller = c.make();
        ASSERT_TRUE(controller->AcceptsTarget(effects.system));
        Drive(controller, effects.system, c.value);
        EXPECT_EQ(c.read(effects), c.expected);
        // The constant made from the current value holds what was written.
        float current = -1.0f;
        // The result is compared with held further down, not with the row's expected number, which
        // for the first max distance row is the squared 16.
        ASSERT_TRUE(controller->ReadModifierValue(current));
        NiPointer<NiInterpolator> constant = controller->MakeConstantInterpolator(0);
        // The start values -1 and -2 differ, so two calls that returned true without writing
        // anything would still fail the comparison.
        float held = -2.0f;
        ASSERT_TRUE(constant->EvaluateFloat(0.0f, nullptr, held));
        EXPECT_EQ(held, current);
    }
}

// A target is accepted when it is a particle system that has a modifier of the given name and of
// the kind the controller writes to. The second half binds controllers that fail this and checks
// that they stay inert.
TEST(PSysModifierCtlr, BindingByNameAndKind)
{
    // No row binds or updates its controller, so one set of effects can serve the whole table.
    Effects effects;
    struct Case
    {
        const char* what;
        std::function<NiPSysModifierCtlr*()> make;
        bool accepted;
    };
    // The first two rows fail on the name and the next four on the kind. The older gravity
    // modifier is not a field, so the magnitude controller refuses it, and a gravity field is not
    // an air field. An air field does count as a field, so attenuation accepts it, and the active
    // controller has no need of a special kind.
    const Case cases[] = {
        {"a name the system lacks", [] { return new NiPSysEmitterSpeedCtlr("nothing"); }, false},
        {"no name", [] { return new NiPSysEmitterSpeedCtlr(nullptr); }, false},
        {"a speed controller on a field", [] { return new NiPSysEmitterSpeedCtlr("field"); }, false},
        {"a field controller on the older gravity", [] { return new NiPSysFieldMagnitudeCtlr("gravity"); }, false},
        {"an air controller on a gravity field", [] { return new NiPSysAirFieldSpreadCtlr("field"); }, false},
        {"strength on a field", [] { return new NiPSysGravityStrengthCtlr("field"); }, false},
        {"the active controller on anything", [] { return new NiPSysModifierActiveCtlr("field"); }, true},
        {"a field controller on the air field", [] { return new NiPSysFieldAttenuationCtlr("air"); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NiPointer<NiPSysModifierCtlr> controller = c.make();
        EXPECT_EQ(controller->AcceptsTarget(effects.system), c.accepted);
    }
    // Not a particle system at all.
    NiNodePtr node = new NiNode;
    // The name is one that the system above would resolve, so only the kind of target can cause
    // the refusal.
    NiPointer<NiPSysModifierActiveCtlr> onNode = new NiPSysModifierActiveCtlr("field");
    EXPECT_FALSE(onNode->AcceptsTarget(node));

    // Bound without a modifier of its kind, a controller neither reads nor writes.
    NiPointer<NiPSysEmitterSpeedCtlr> missing = new NiPSysEmitterSpeedCtlr("nothing");
    // Drive binds without asking AcceptsTarget first, so the update really runs on a controller
    // that has no modifier.
    Drive(missing, effects.system, 5.0f);
    EXPECT_EQ(missing->GetModifierPointer(), nullptr);
    // A failed read must leave the caller's variable alone; 11 is a value that nothing here would
    // write.
    float value = 11.0f;
    EXPECT_FALSE(missing->ReadModifierValue(value));
    EXPECT_EQ(value, 11.0f);
    // This name does resolve, but to a modifier without a speed. The field's magnitude must keep
    // the 0 it was built with and not take the driven 5.
    NiPointer<NiPSysEmitterSpeedCtlr> wrongKind = new NiPSysEmitterSpeedCtlr("field");
    Drive(wrongKind, effects.system, 5.0f);
    EXPECT_EQ(effects.field->GetMagnitude(), 0.0f);
    EXPECT_FALSE(wrongKind->ReadModifierValue(value));
}

// Calls to EnableModifier are expected only when the interpolated value differs from the
// modifier's current state.
TEST(PSysModifierActiveCtlr, EnablesOnlyOnAChange)
{
    NiParticleSystemPtr system = MakeSystem(4);
    // The null log is allowed: RecordingModifier skips logging without one.
    NiPointer<CountingModifier> modifier = new CountingModifier("counted", 10, nullptr);
    system->AddModifier(modifier);
    NiPointer<NiPSysModifierActiveCtlr> controller = new NiPSysModifierActiveCtlr("counted");
    // The modifier starts out active, so a value of true is no change and the count stays at 0.
    controller->SetInterpolator(new NiBoolInterpolator(true));
    controller->SetKeyTimes(0.0f, 10.0f);
    controller->BindTarget(system);
    controller->UpdateAtTime(0.5f);
    EXPECT_EQ(modifier->m_iEnableCalls, 0);
    // Now the value differs from the state, which gives exactly one call and leaves the modifier
    // inactive.
    controller->SetInterpolator(new NiBoolInterpolator(false));
    controller->UpdateAtTime(0.6f);
    EXPECT_EQ(modifier->m_iEnableCalls, 1);
    EXPECT_FALSE(modifier->GetActive());
    // The time moves on, so the count stays at 1 because the value already matches the state, not
    // because the same time was repeated.
    controller->UpdateAtTime(0.7f);
    EXPECT_EQ(modifier->m_iEnableCalls, 1);

    // Once the system lets the modifier go, the controller holds nothing.
    ASSERT_TRUE(system->RemoveModifier(modifier));
    EXPECT_EQ(controller->GetModifierPointer(), nullptr);
    // The modifier is still inactive, so true would be a change and raise the count to 2 if the
    // controller still reached it. The local NiPointer keeps the removed modifier alive for this
    // check.
    controller->SetInterpolator(new NiBoolInterpolator(true));
    controller->UpdateAtTime(0.8f);
    EXPECT_EQ(modifier->m_iEnableCalls, 1);
}

// Builds a two-object file by hand in which the controller links key data directly, then checks
// that loading wraps the data in an interpolator. The float and bool forms share the controller
// layout and differ in class names, keys and resulting interpolator.
TEST(PSysModifierCtlr, OlderFilesLinkKeyDataThatBecomesTheInterpolator)
{
    const std::uint32_t version = NiStream::Version(10, 1, 0, 103);
    for (const bool boolean : {false, true})
    {
        SCOPED_TRACE(boolean);
        // The header announces two objects. Two class names follow, then one class index per
        // object: object 0 is the controller and object 1 the key data.
        SceneBytes b;
        b.Header(version, 2).U16(2);
        b.String(boolean ? "NiPSysModifierActiveCtlr" : "NiPSysEmitterSpeedCtlr");
        b.String(boolean ? "NiBoolData" : "NiFloatData");
        b.U16(0).U16(1).U32(0);
        // The controller: group, next, flags, frequency, phase, key range, target; the modifier
        // name; the key data link.
        b.U32(0).U32(NiStream::NullLink).U16(NiTimeController::DefaultFlags).F32(1).F32(0).F32(0).F32(2);
        // The target link is null, so the controller loads without a particle system and keeps
        // just the modifier name. The final 1 links object 1, the key data.
        b.U32(NiStream::NullLink).String("emit").U32(1);
        // The key data: group, then two keys (step keys without their form for the bools).
        b.U32(0).U32(2);
        if (boolean)
        {
            // Each bool key is a time and one byte: true at 0, false at 1.
            b.F32(0).U8(1).F32(1).U8(0);
        }
        else
        {
            // The float data states its key form first, then the time and value pairs (0, 1) and
            // (2, 5).
            b.U32(LINKEY).F32(0).F32(1).F32(2).F32(5);
        }
        // The closing list has one top object, index 0. The key data is not listed and is reached
        // through the controller's link.
        b.U32(1).U32(0);

        NiStream stream;
        ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
        auto* controller = NiDynamicCast<NiPSysModifierCtlr>(stream.GetObjectAt(0));
        ASSERT_NE(controller, nullptr);
        EXPECT_STREQ(controller->GetModifierName(), "emit");
        if (boolean)
        {
            // Bool keys must end up in the timeline kind of interpolator, not merely in some bool
            // interpolator.
            auto* timeline = NiDynamicCast<NiBoolTimelineInterpolator>(controller->GetInterpolator());
            ASSERT_NE(timeline, nullptr);
            ASSERT_NE(timeline->GetBoolData(), nullptr);
        }
        else
        {
            auto* keys = NiDynamicCast<NiFloatInterpolator>(controller->GetInterpolator());
            ASSERT_NE(keys, nullptr);
            ASSERT_NE(keys->GetFloatData(), nullptr);
            EXPECT_EQ(keys->GetFloatData()->GetNumKeys(), 2u);
            float value = 0.0f;
            // Time 1 lies halfway between the keys at 0 and 2, so linear interpolation gives 1 +
            // (5 - 1) x 0.5 = 3.
            EXPECT_TRUE(keys->EvaluateFloat(1.0f, nullptr, value));
            EXPECT_FLOAT_EQ(value, 3.0f);
        }
    }
}

// A saved or cloned controller must point at the modifier inside its own system, not at the one in
// the source system.
TEST(PSysModifierCtlr, RoundTripBindsAgainAndClonesFollowTheirModifier)
{
    Effects effects;
    NiPointer<NiPSysFieldMaxDistanceCtlr> controller = new NiPSysFieldMaxDistanceCtlr("field");
    controller->SetInterpolator(new NiFloatInterpolator(4.0f));
    controller->SetKeyTimes(0.0f, 10.0f);
    // Binding hangs the controller on the system, so writing or cloning the system takes the
    // controller along.
    controller->BindTarget(effects.system);
    NiObjectPtr copy = RoundTrip(effects.system);
    ASSERT_NE(copy, nullptr);
    auto* loaded = NiDynamicCast<NiParticleSystem>(copy.Get());
    ASSERT_NE(loaded, nullptr);
    auto* loadedController = NiDynamicCast<NiPSysFieldMaxDistanceCtlr>(loaded->GetControllers());
    ASSERT_NE(loadedController, nullptr);
    // The name is looked up again in the loaded system, hence the comparison with that system's
    // own modifier.
    EXPECT_EQ(loadedController->GetModifierPointer(), loaded->GetModifierByName("field"));
    EXPECT_TRUE(loadedController->IsEqualTo(controller));
    // The original controller was not updated before the save, so the 16 (4 x 4) comes from this
    // update and shows that the loaded controller has both its value and its modifier.
    loadedController->UpdateAtTime(0.5f);
    EXPECT_EQ(static_cast<NiPSysFieldModifier*>(loaded->GetModifierByName("field"))->GetMaxDistanceSqr(), 16.0f);

    NiPointer<NiParticleSystem> clone = static_cast<NiParticleSystem*>(effects.system->CloneObject());
    auto* cloned = NiDynamicCast<NiPSysFieldMaxDistanceCtlr>(clone->GetControllers());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetModifierPointer(), clone->GetModifierByName("field"));
    NiViewerStringsArray strings;
    cloned->AddViewerStrings(strings);
    // The controller's own header comes last in the list, with no field lines after it.
    EXPECT_EQ(strings.back(), MakeViewerHeaderString("NiPSysFieldMaxDistanceCtlr"));
}

TEST(PSysModifierCtlr, TheParticleFuzzSeedsLoad)
{
    // The scene-file fuzzer starts from these files; they must stay readable as formats change.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    // Without the variable the test fails instead of skipping. Stopping here also matters for the
    // next line, as a std::string must not be built from a null pointer.
    ASSERT_NE(source, nullptr);
    const std::string corpus = std::string(source) + "/../../fuzz/engine/corpus/";
    for (const char* name : {"particle-falling-leaves.nif", "particle-pebbles.nif", "modifier-ctlr-10.1.0.103.nif"})
    {
        NiStream stream;
        ASSERT_TRUE(stream.LoadFile((corpus + name).c_str())) << name << ": " << stream.GetLastErrorMessage();
        EXPECT_EQ(stream.GetObjectCount(), 1u) << name;
    }
    // The streams of the loop are gone by now, so the file is loaded again into one that outlives
    // the checks on its object.
    NiStream stream;
    ASSERT_TRUE(stream.LoadFile((corpus + "modifier-ctlr-10.1.0.103.nif").c_str()));
    auto* spread = NiDynamicCast<NiPSysAirFieldSpreadCtlr>(stream.GetObjectAt(0));
    ASSERT_NE(spread, nullptr);
    EXPECT_NE(NiDynamicCast<NiFloatInterpolator>(spread->GetInterpolator()), nullptr);
}
