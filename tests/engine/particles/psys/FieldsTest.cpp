/*
 * Checks what each force field does to a particle's velocity, and that fields survive saving and
 * cloning. The force laws run from a table: each case builds a field, StepOne applies it to one
 * particle in a fresh system, and the new velocity is compared with a value worked out by hand.
 * Turbulence and air have tests of their own because they keep state between steps, the time of
 * the last kick and the field object's earlier position. Elapsed time is the step's time less the
 * particle's last update, so the order and times of the steps matter.
 */
#include "PSysTestSupport.h"
#include "ParticleTestSupport.h"

#include "engine/main/math/EngineMath.h"
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiPSysAirFieldModifier.h"
#include "engine/particles/NiPSysDragFieldModifier.h"
#include "engine/particles/NiPSysGravityFieldModifier.h"
#include "engine/particles/NiPSysRadialFieldModifier.h"
#include "engine/particles/NiPSysTurbulenceFieldModifier.h"
#include "engine/particles/NiPSysVortexFieldModifier.h"
#include "platform/win32/RandomNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// One particle at the position and velocity, last updated at 0; the field steps it at the time
// and the particle's new velocity comes back.
NiPoint3 StepOne(NiPSysFieldModifier* field, const NiPoint3& position, const NiPoint3& velocity, float time)
{
    // The system lives only for this call. The field comes in as a raw pointer, so the caller must
    // hold a reference to it throughout.
    NiParticleSystemPtr system = MakeSystem(2);
    AddLive(system->GetPSysData(), position, velocity, 0.0f);
    system->AddModifier(field);
    field->StepParticles(time, system->GetPSysData());
    return system->GetPSysData()->GetParticleInfo()[0].m_kVelocity;
}
} // namespace

TEST(PSysFieldModifier, ForceLaws)
{
    // Three field objects: one at the origin, one 10 away from particles at the origin to test
    // distance, and one turned a quarter about X to test direction.
    NiNodePtr origin = PlacedNode({0, 0, 0});
    NiNodePtr far = PlacedNode({0, 0, 10});
    NiNodePtr turned = PlacedNode({1, 1, 1});
    Matrix3x3 quarter;
    quarter.SetRotationAboutX(EngineMathConstants::HalfPi);
    turned->SetRotate(quarter);
    // The fields work from the world transform, so the rotation must be carried there before a
    // case steps and before the table computes its expected value from it.
    turned->UpdateTree(0.0f);
    using Make = std::function<NiPSysFieldModifier*()>;
    struct Case
    {
        const char* what;
        // A maker rather than a finished field: the constructors differ in their arguments, and
        // each case gets a new field that no earlier step has touched.
        Make make;
        NiPoint3 position;
        NiPoint3 velocity;
        // Also the elapsed time, since StepOne sets the particle's last update to 0.
        float time;
        NiPoint3 expected;
    };
    // The numbers after the field object are magnitude, attenuation exponent, whether a maximum
    // distance applies, and that distance. The radial cases at the end show that the push grows
    // with the offset from the object, which is not normalised: offset 3 * magnitude 2 * 0.5 s =
    // 3. With attenuation 2 at distance 3 the magnitude 9 falls to 9 / 9 = 1, and 1 * offset 3 * 1
    // s is again 3.
    const Case cases[] = {
        {"gravity 9.8 for 0.5 s",
         [&] {
             // Velocity gains 9.8 * 0.5 = 4.9 along the direction. With attenuation 0 the
             // particle's position has no influence, and the sideways velocity 1 is kept.
             return new NiPSysGravityFieldModifier("g", 1, origin, 9.8f, 0, false, 0, {0, -1, 0});
         },
         {3, 4, 5},
         {1, 0, 0},
         0.5f,
         {1, -4.9f, 0}},
        {"gravity without a field object",
         [&] {
             // Without a field object the step is a no-op, not an error.
             return new NiPSysGravityFieldModifier("g", 1, nullptr, 9.8f, 0, false, 0, {0, -1, 0});
         },
         {3, 4, 5},
         {1, 0, 0},
         0.5f,
         {1, 0, 0}},
        {"gravity attenuated by the distance 10 squared",
         [&] {
             // 10 / 10^2 = 0.1, applied for one second.
             return new NiPSysGravityFieldModifier("g", 1, far, 10.0f, 2, false, 0, {0, 0, -1});
         },
         {0, 0, 0},
         {0, 0, 0},
         1.0f,
         {0, 0, -0.1f}},
        {"gravity beyond its maximum distance",
         [&] {
             // The distance 10 lies past the limit 9.5, so the force is cut off entirely.
             // Attenuation is 0 here, which leaves the limit as the only possible cause.
             return new NiPSysGravityFieldModifier("g", 1, far, 10.0f, 0, true, 9.5f, {0, 0, -1});
         },
         {0, 0, 0},
         {0, 0, 0},
         1.0f,
         {0, 0, 0}},
        {"gravity with a particle stepped at its last update",
         [&] {
             // No time has passed since the last update, so nothing is added.
             return new NiPSysGravityFieldModifier("g", 1, origin, 9.8f, 0, false, 0, {0, -1, 0});
         },
         {3, 4, 5},
         {1, 0, 0},
         0.0f,
         {1, 0, 0}},
        {"vortex with a zero direction",
         [&] {
             // A zero direction cannot be normalised; the field must leave the particle alone and
             // not produce NaN.
             return new NiPSysVortexFieldModifier("v", 1, origin, 5, 0, false, 0, {0, 0, 0});
         },
         {1, 0, 0},
         {0, 0, 0},
         1.0f,
         {0, 0, 0}},
        {"vortex on its axis",
         [&] {
             // On the axis there is no offset to turn around and so no tangent. The velocity has
             // to come through unchanged.
             return new NiPSysVortexFieldModifier("v", 1, origin, 5, 0, false, 0, {0, 0, 1});
         },
         {0, 0, 7},
         {1, 0, 0},
         1.0f,
         {1, 0, 0}},
        {"vortex about +Z at (2, 0, 3)",
         [&] {
             // The push is axis x offset, +Z x +X = +Y, with size 5 * 0.5 = 2.5. The direction has
             // length 2 and the height 3 lies along the axis, yet neither changes the result.
             return new NiPSysVortexFieldModifier("v", 1, origin, 5, 0, false, 0, {0, 0, 2});
         },
         {2, 0, 3},
         {0, 0, 0},
         0.5f,
         {0, 2.5f, 0}},
        {"vortex attenuated by the distance 2",
         [&] {
             // 4 / 2^1 = 2 along the tangent.
             return new NiPSysVortexFieldModifier("v", 1, origin, 4, 1, false, 0, {0, 0, 1});
         },
         {2, 0, 0},
         {0, 0, 0},
         1.0f,
         {0, 2, 0}},
        {"drag k 1.5 stops",
         [&] {
             // k = magnitude * time = 3 * 0.5 = 1.5. Taking 1.5 times the velocity away would
             // reverse the particle, so from k = 1 on it simply stops.
             return new NiPSysDragFieldModifier("d", 1, origin, 3, 0, false, 0, false, {0, 0, 0});
         },
         {1, 1, 1},
         {4, 5, 6},
         0.5f,
         {0, 0, 0}},
        {"drag k 0.25",
         [&] {
             // k = 0.5 * 0.5 = 0.25, so three quarters of the velocity remain: (4, 8, 0) becomes
             // (3, 6, 0).
             return new NiPSysDragFieldModifier("d", 1, origin, 0.5f, 0, false, 0, false, {0, 0, 0});
         },
         {1, 1, 1},
         {4, 8, 0},
         0.5f,
         {3, 6, 0}},
        {"drag out of range",
         [&] {
             return new NiPSysDragFieldModifier("d", 1, origin, 3, 0, true, 1, false, {0, 0, 0});
         },
         {2, 0, 0},
         {4, 0, 0},
         0.5f,
         {4, 0, 0}},
        {"drag along a direction across the motion",
         [&] {
             // The drag is weighted by how far the motion runs along the direction. Here they are
             // perpendicular, the weight is 0 and the speed stays 4.
             return new NiPSysDragFieldModifier("d", 1, origin, 0.5f, 0, false, 0, true, {0, 1, 0});
         },
         {1, 0, 0},
         {4, 0, 0},
         0.5f,
         {4, 0, 0}},
        {"drag with a zero direction weights by 1",
         [&] {
             // The directional flag is on but there is no direction to compare with, so the full k
             // = 0.25 applies and 4 becomes 3.
             return new NiPSysDragFieldModifier("d", 1, origin, 0.5f, 0, false, 0, true, {0, 0, 0});
         },
         {1, 0, 0},
         {4, 0, 0},
         0.5f,
         {3, 0, 0}},
        {"drag attenuated at distance 3",
         [&] {
             // Drag attenuates by 1 + distance, unlike gravity: k = 1 / (1 + 3) = 0.25 takes 8
             // down to 6. A plain 1 / 3 would give 5.33.
             return new NiPSysDragFieldModifier("d", 1, origin, 1.0f, 1, false, 0, false, {0, 0, 0});
         },
         {3, 0, 0},
         {8, 0, 0},
         1.0f,
         {6, 0, 0}},
        {"air slower than the wind",
         [&] {
             // The wind's speed is the magnitude 2; the length 3 of the direction does not count.
             // Friction 0.5 for one second closes half the gap from 0 to 2.
             return new NiPSysAirFieldModifier("a", 1, origin, 2, 0, false, 0, {0, 0, 3}, 0.5f, 0, false, false, false,
                                               0);
         },
         {1, 0, 0},
         {0, 0, 0},
         1.0f,
         {0, 0, 1}},
        {"air faster than the wind",
         [&] {
             // The particle already moves at 3 along a wind of 2. Air only speeds particles up, so
             // it is not braked to 2.
             return new NiPSysAirFieldModifier("a", 1, origin, 2, 0, false, 0, {0, 0, 3}, 0.5f, 0, false, false, false,
                                               0);
         },
         {1, 0, 0},
         {0, 0, 3},
         1.0f,
         {0, 0, 3}},
        {"air spread 1 at 90 degrees",
         [&] {
             // With spread on, the wind blows from the object towards the particle, here along +X,
             // and not along the direction: 2 * 0.5 = 1. Spread 1 still reaches a particle at 90
             // degrees.
             return new NiPSysAirFieldModifier("a", 1, origin, 2, 0, false, 0, {0, 0, 1}, 0.5f, 0, false, false, true,
                                               1.0f);
         },
         {4, 0, 0},
         {0, 0, 0},
         1.0f,
         {1, 0, 0}},
        {"air spread 1 behind the wind",
         [&] {
             // This particle stands at 135 degrees to the direction, outside the half space that
             // spread 1 covers.
             return new NiPSysAirFieldModifier("a", 1, origin, 2, 0, false, 0, {0, 0, 1}, 0.5f, 0, false, false, true,
                                               1.0f);
         },
         {1, 0, -1},
         {0, 0, 0},
         1.0f,
         {0, 0, 0}},
        {"air attenuated within its range",
         [&] {
             // At distance 2, inside the limit 4, a quarter of the wind's 2 remains. Friction 1
             // over one second passes that 0.5 on in full.
             return new NiPSysAirFieldModifier("a", 1, origin, 2, 2, true, 4, {0, 0, 1}, 1.0f, 0, false, false, false,
                                               0);
         },
         {2, 0, 0},
         {0, 0, 0},
         1.0f,
         {0, 0, 0.5f}},
        {"gravity turned with its object",
         [&] {
             // The direction is given in the object's own space, so the expected velocity is
             // turned by the same world rotation.
             return new NiPSysGravityFieldModifier("g", 1, turned, 9.8f, 0, false, 0, {0, -1, 0});
         },
         {3, 4, 5},
         {0, 0, 0},
         0.5f,
         turned->GetWorldTransform().m_Rotate * NiPoint3(0, -4.9f, 0)},
        {"radial plain",
         [&] { return new NiPSysRadialFieldModifier("r", 1, origin, 2, 0, false, 0, 0); },
         {3, 0, 0},
         {0, 0, 0},
         0.5f,
         {3, 0, 0}},
        {"radial attenuation 2, type 1, distance 3",
         [&] { return new NiPSysRadialFieldModifier("r", 1, origin, 9, 2, false, 0, 1); },
         {3, 0, 0},
         {0, 0, 0},
         1.0f,
         {3, 0, 0}},
        {"radial out of range",
         [&] { return new NiPSysRadialFieldModifier("r", 1, origin, 9, 2, true, 2.5f, 1); },
         {3, 0, 0},
         {0, 0, 0},
         1.0f,
         {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Keeps the field alive while StepOne works with the raw pointer.
        NiPointer<NiPSysFieldModifier> field = c.make();
        ExpectPointNear(StepOne(field, c.position, c.velocity, c.time), c.expected);
    }
}

// Frequency 10 gives a period of 0.1 s. A kick takes three draws, for x, y and z in that order,
// each mapped from 0..32767 to -1..1 and multiplied by the magnitude.
TEST(PSysFieldModifier, TurbulenceKicksOncePerPeriodWithDrawsInOrder)
{
    NiNodePtr origin = PlacedNode({0, 0, 0});
    NiParticleSystemPtr system = MakeSystem(2);
    NiPSysData* data = system->GetPSysData();
    AddLive(data, {1, 0, 0});
    NiPointer<NiPSysTurbulenceFieldModifier> field =
        new NiPSysTurbulenceFieldModifier("t", 1, origin, 2.0f, 0, false, 0, 10.0f);
    system->AddModifier(field);
    win32::srand(1);
    // Ten periods fit into the second since the particle's last update, yet just one kick is
    // given; missed periods are not made up.
    field->StepParticles(1.0f, data);
    const auto symmetric = [](int draw) { return static_cast<float>(2.0 * draw / 32767.0 - 1.0); };
    // The first component is 2 * (82 / 32767 - 1), about -1.995.
    const NiPoint3 kicked(2 * symmetric(41), 2 * symmetric(18467), 2 * symmetric(6334));
    ExpectPointNear(data->GetParticleInfo()[0].m_kVelocity, kicked);
    // Within the period of 0.1 s nothing happens; at its end the next kick comes.
    field->StepParticles(1.05f, data);
    ExpectPointNear(data->GetParticleInfo()[0].m_kVelocity, kicked);
    field->StepParticles(1.1f, data);
    EXPECT_NE(data->GetParticleInfo()[0].m_kVelocity, kicked);

    EXPECT_FLOAT_EQ(field->GetPeriod(), 0.1f);
    field->SetFrequency(0.00005f);
    // 1 / 0.00005 would be 20000; the period is capped at 10000. Frequency 0 ends at the same cap,
    // with no division by zero.
    EXPECT_EQ(field->GetPeriod(), 10000.0f);
    field->SetFrequency(0.0f);
    EXPECT_EQ(field->GetPeriod(), 10000.0f);
}

TEST(PSysFieldModifier, AirFieldInheritsTheFieldObjectsMotion)
{
    NiNodePtr mover = PlacedNode({0, 0, 0});
    NiParticleSystemPtr system = MakeSystem(2);
    NiPSysData* data = system->GetPSysData();
    AddLive(data, {1, 0, 0});
    // No wind of its own: only the object's motion (2 units a second along +Y) blows.
    NiPointer<NiPSysAirFieldModifier> air =
        new NiPSysAirFieldModifier("a", 1, mover, 0.0f, 0, false, 0, {1, 0, 0}, 1.0f, 1.0f, false, false, false, 0);
    system->AddModifier(air);
    // The first step has no earlier position to compare with, so it only notes where the object
    // is. Without it the next step could not tell that the object moved.
    air->StepParticles(0.0f, data);
    ExpectPointNear(data->GetParticleInfo()[0].m_kVelocity, {0, 0, 0});
    mover->SetTranslate({0, 1, 0});
    mover->UpdateTree(0.0f);
    // The object covered 1 unit in 0.5 s, hence the speed of 2.
    air->StepParticles(0.5f, data);
    // W = (0, 2, 0); k = dt = 0.5 from the particle's last update 0; friction 1.
    ExpectPointNear(data->GetParticleInfo()[0].m_kVelocity, {0, 1, 0});
    EXPECT_EQ(air->GetUnitDirection(), NiPoint3(1, 0, 0));
    air->SetDirection({0, 0, 0});
    // A zero direction has no unit vector, so the last valid one is kept.
    EXPECT_EQ(air->GetUnitDirection(), NiPoint3(1, 0, 0));
}

TEST(PSysFieldModifier, RoundTripCloneAndEquality)
{
    NiNodePtr holder = PlacedNode({0, 0, 0});
    // The limit is 4 for every field, so the loop can expect its square, 16, from all of them. The
    // tests after the loop pick fields by index: 3 must stay the turbulence field and 4 the air
    // field.
    std::vector<NiPointer<NiPSysFieldModifier>> fields = {
        new NiPSysGravityFieldModifier("g", 1, holder, 2, 3, true, 4, {0, 0, 2}),
        new NiPSysVortexFieldModifier("v", 2, holder, 2, 3, true, 4, {0, 1, 0}),
        new NiPSysDragFieldModifier("d", 3, holder, 2, 3, true, 4, true, {1, 0, 0}),
        new NiPSysTurbulenceFieldModifier("t", 4, holder, 2, 3, true, 4, 20.0f),
        new NiPSysAirFieldModifier("a", 5, holder, 2, 3, true, 4, {0, 3, 0}, 0.25f, 0.5f, true, true, true, 0.75f),
        new NiPSysRadialFieldModifier("r", 6, holder, 2, 3, true, 4, 1.5f),
    };
    for (const auto& field : fields)
    {
        SCOPED_TRACE(field->GetName());
        NiObjectPtr copy = RoundTrip(field);
        ASSERT_NE(copy, nullptr);
        auto* loaded = NiDynamicCast<NiPSysFieldModifier>(copy.Get());
        ASSERT_NE(loaded, nullptr);
        // The square has to be right after loading too, or the range test would compare distances
        // with a wrong limit.
        EXPECT_EQ(loaded->GetMaxDistanceSqr(), 16.0f);
        // Saved alone, the field object is lost.
        EXPECT_FALSE(loaded->IsEqualTo(field));
        loaded->SetFieldObj(holder);
        EXPECT_TRUE(loaded->IsEqualTo(field));
        // Changing one value must break the equality, which shows that the match just before was
        // not an empty one.
        loaded->SetMagnitude(9);
        EXPECT_FALSE(loaded->IsEqualTo(field));

        NiPointer<NiPSysFieldModifier> clone = static_cast<NiPSysFieldModifier*>(field->CloneObject());
        // The clone keeps the link to the field object, so it is equal at once.
        EXPECT_TRUE(clone->IsEqualTo(field));
        EXPECT_EQ(clone->GetMaxDistanceSqr(), 16.0f);
        NiViewerStringsArray strings;
        field->AddViewerStrings(strings);
        EXPECT_GT(strings.size(), 9u);
    }
    auto* air = static_cast<NiPSysAirFieldModifier*>(fields[4].Get());
    NiPointer<NiPSysAirFieldModifier> airClone = static_cast<NiPSysAirFieldModifier*>(air->CloneObject());
    // The unit direction is derived from (0, 3, 0) and must be available in the clone without
    // another SetDirection.
    EXPECT_EQ(airClone->GetUnitDirection(), NiPoint3(0, 1, 0));
    EXPECT_TRUE(airClone->GetComponentOnly());
    NiObjectPtr turbulenceCopy = RoundTrip(fields[3]);
    auto* turbulence = NiDynamicCast<NiPSysTurbulenceFieldModifier>(turbulenceCopy.Get());
    ASSERT_NE(turbulence, nullptr);
    // The period follows from the saved frequency: 1 / 20 = 0.05.
    EXPECT_FLOAT_EQ(turbulence->GetPeriod(), 0.05f);
}
