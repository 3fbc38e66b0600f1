/*
 * Checks how the position, gravity, drag, bomb and rotation modifiers change particles in a single
 * step, then how three of them act together over two seconds. Most tests place a particle with a
 * chosen last update time, call StepParticles directly and compare the result; the elapsed time is
 * the step's time minus that last update. Tests of random behaviour seed the generator with 1,
 * whose first draws are 41, 18467 and 6334, so both the values and the number of draws can be
 * checked.
 */
#include "PSysTestSupport.h"

#include "engine/main/math/EngineMath.h"
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiPSysBombModifier.h"
#include "engine/particles/NiPSysDragModifier.h"
#include "engine/particles/NiPSysGravityModifier.h"
#include "engine/particles/NiPSysPositionModifier.h"
#include "engine/particles/NiPSysRotationModifier.h"
#include "platform/win32/RandomNumbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Returns a copy, so the value stays as it was even if the particle arrays change later. Most
// tests have a single particle, hence index 0.
NiPoint3 VelocityOf(NiParticleSystem* system, std::uint16_t index = 0)
{
    return system->GetPSysData()->GetParticleInfo()[index].m_kVelocity;
}
} // namespace

// Elapsed time is kept per particle, so one step at 1.5 moves the three particles by different
// amounts: 0.5 s x 2 = 1, no time at all, and 0.25 s x 1 = 0.25.
TEST(PSysPositionModifier, MovesByTheTimeSinceEachParticlesLastUpdate)
{
    NiParticleSystemPtr system = MakeSystem(4);
    NiPSysData* data = system->GetPSysData();
    AddLive(data, {0, 0, 0}, {2, 0, 0}, 1.0f);
    AddLive(data, {5, 5, 5}, {2, 0, 0}, 1.5f);
    // A particle created this step (not yet resolved) moves from its birth too.
    const std::uint16_t born = data->AddParticle();
    // AddParticle only hands out a slot, so the fields the step reads are filled in by hand.
    data->GetVertices()[born] = {0, 0, 0};
    data->GetParticleInfo()[born].m_kVelocity = {0, 1, 0};
    data->GetParticleInfo()[born].m_fLastUpdate = 1.25f;

    NiPointer<NiPSysPositionModifier> position = new NiPSysPositionModifier("position", 1);
    system->AddModifier(position);
    // The modifier is stepped directly and not through UpdateSystem, so the third particle is
    // still pending when this call is made.
    position->StepParticles(1.5f, data);
    ASSERT_EQ(data->GetActiveVertexCount(), 3);
    EXPECT_EQ(data->GetVertices()[0], NiPoint3(1, 0, 0));
    EXPECT_EQ(data->GetVertices()[1], NiPoint3(5, 5, 5));
    EXPECT_EQ(data->GetVertices()[2], NiPoint3(0, 0.25f, 0));
    for (std::uint16_t i = 0; i < 3; ++i)
    {
        // The step stamps its time on each particle. Without this the next step would count the
        // same interval again.
        EXPECT_EQ(data->GetParticleInfo()[i].m_fLastUpdate, 1.5f);
    }
}

// With no decay the velocity gained is 1.6 x strength x elapsed time. Planar pull follows the
// axis, and spherical pull points from the particle to the object.
TEST(PSysGravityModifier, PlanarAndSphericalPulls)
{
    NiNodePtr above = PlacedNode({0, 0, 10});
    struct Case
    {
        NiPSysGravityModifier::ForceType type;
        NiPoint3 axis;
        float decay;
        float strength;
        NiPoint3 expected;
    };
    // Both decayed rows have a distance of 10 and a decay of 0.5, so the undecayed 1.6 is scaled
    // by exp(-5).
    const float decayed = static_cast<float>(1.6 * std::exp(-0.5 * 10.0));
    // 1.6 x 10 x 0.1 s = 1.6 for the undecayed rows. The axis of length 2 gives the same result as
    // the one of length 1, because only its direction counts.
    const Case cases[] = {
        {NiPSysGravityModifier::FORCE_PLANAR, {0, 0, -1}, 0.0f, 10.0f, {0, 0, -1.6f}},
        {NiPSysGravityModifier::FORCE_PLANAR, {0, 0, -2}, 0.0f, 10.0f, {0, 0, -1.6f}},
        // Decay by the distance along the axis (10).
        {NiPSysGravityModifier::FORCE_PLANAR, {0, 0, 1}, 0.5f, 10.0f, {0, 0, decayed}},
        // Towards the object, whatever the axis.
        {NiPSysGravityModifier::FORCE_SPHERICAL, {1, 0, 0}, 0.0f, 10.0f, {0, 0, 1.6f}},
        {NiPSysGravityModifier::FORCE_SPHERICAL, {1, 0, 0}, 0.5f, 10.0f, {0, 0, decayed}},
    };
    for (const Case& c : cases)
    {
        NiParticleSystemPtr system = MakeSystem(2);
        AddLive(system->GetPSysData(), {0, 0, 0}, {0, 0, 0}, 0.0f);
        NiPointer<NiPSysGravityModifier> gravity =
            new NiPSysGravityModifier("gravity", 1, above, c.axis, c.decay, c.strength, c.type);
        system->AddModifier(gravity);
        // The particle was last updated at 0, so this time is also the elapsed time.
        gravity->StepParticles(0.1f, system->GetPSysData());
        ExpectPointNear(VelocityOf(system), c.expected);
    }
}

// The generator is shared, so a needless draw would shift the numbers for whatever draws next. The
// first part checks that nothing is drawn, the second the order and size of the draws.
TEST(PSysGravityModifier, DrawsOnlyForTurbulenceAndActsOnlyWithAnObjectAndAKnownType)
{
    NiNodePtr origin = PlacedNode({0, 0, 0});
    struct Case
    {
        NiAVObject* object;
        std::uint32_t type;
        float turbulence;
    };
    // The rows leave out one condition each: no object, a force type that is neither planar nor
    // spherical, and no turbulence. Strength is 0 throughout, so any velocity could only come from
    // turbulence.
    for (const Case& c : {Case{nullptr, 0, 1.0f}, Case{origin.Get(), 2, 1.0f}, Case{origin.Get(), 0, 0.0f}})
    {
        NiParticleSystemPtr system = MakeSystem(2);
        AddLive(system->GetPSysData(), {0, 0, 0}, {0, 0, 0}, 0.0f);
        NiPointer<NiPSysGravityModifier> gravity = new NiPSysGravityModifier(
            "gravity", 1, c.object, {0, 0, -1}, 0.0f, 0.0f, NiPSysGravityModifier::FORCE_PLANAR, c.turbulence);
        // The type is set as a plain number after construction, since the constructor takes the
        // enum and 2 is not one of the types used here.
        gravity->SetForceType(c.type);
        system->AddModifier(gravity);
        // After seeding with 1 the first draw is 41. If the step had drawn a number, the check
        // below would see a later one.
        win32::srand(1);
        gravity->StepParticles(1.0f, system->GetPSysData());
        EXPECT_EQ(win32::rand(), 41) << "no draw expected";
        EXPECT_EQ(VelocityOf(system), NiPoint3(0, 0, 0));
    }

    // Turbulence draws x, y, then z for each particle.
    NiParticleSystemPtr system = MakeSystem(2);
    AddLive(system->GetPSysData(), {0, 0, 0}, {0, 0, 0}, 0.0f);
    NiPointer<NiPSysGravityModifier> gravity = new NiPSysGravityModifier(
        "gravity", 1, origin, {0, 0, -1}, 0.0f, 0.0f, NiPSysGravityModifier::FORCE_PLANAR, 0.5f, 2.0f);
    system->AddModifier(gravity);
    win32::srand(1);
    gravity->StepParticles(0.5f, system->GetPSysData());
    // Maps a draw from 0 to 32767 onto -1 to 1; 41 becomes about -0.9975.
    const auto s = [](int value) { return static_cast<float>(2.0 * value / 32767.0 - 1.0); };
    // The first component is 250 x -0.9975, about -249.4. Neighbouring floats of that size are
    // about 1.5e-5 apart, so the default tolerance of 1e-5 would be too tight.
    ExpectPointNear(VelocityOf(system), NiPoint3(0.5f * 500 * s(41), 0.5f * 500 * s(18467), 0.5f * 500 * s(6334)),
                    1e-3f);
}

// Drag takes away a share of the velocity component along the axis and leaves the rest. The share
// grows with elapsed time, stops at the whole component and fades between range and falloff.
TEST(PSysDragModifier, RemovesAShareOfTheVelocityAlongTheAxis)
{
    NiNodePtr origin = PlacedNode({0, 0, 0});
    struct Case
    {
        float elapsed;
        float distance;
        float range;
        float falloff;
        NiPoint3 axis;
        float expectedX;
    };
    // Elapsed time counted in thirtieths of a second. It is not exactly 1, because the divisor is
    // the rounded 0.0333333, and the expected values carry the same factor.
    const float k = (1.0f / 30.0f) / 0.0333333f;
    // The first row loses about 5 percent of 10 and ends near 9.5. At 7.5 the fade is (10 - 7.5) /
    // (10 - 5) = 0.5, so it ends near 9.75. A full second gives k = 30 and 30 x 0.05 = 1.5, which
    // is limited to 1 so the velocity stops at 0 and does not reverse.
    const Case cases[] = {
        {1.0f / 30.0f, 0.0f, FLT_MAX, FLT_MAX, {1, 0, 0}, 10.0f - k * 0.05f * 10.0f},
        // k x f = 1.5: the whole component goes.
        {1.0f, 0.0f, FLT_MAX, FLT_MAX, {1, 0, 0}, 0.0f},
        // Halfway between range and falloff: half the share.
        {1.0f / 30.0f, 7.5f, 5.0f, 10.0f, {1, 0, 0}, 10.0f - k * 0.025f * 10.0f},
        {1.0f / 30.0f, 10.0f, 5.0f, 10.0f, {1, 0, 0}, 10.0f},
        {1.0f / 30.0f, 12.0f, 5.0f, 10.0f, {1, 0, 0}, 10.0f},
        // A zero axis has no direction: nothing changes (no 0 / 0).
        {1.0f, 0.0f, FLT_MAX, FLT_MAX, {0, 0, 0}, 10.0f},
    };
    for (const Case& c : cases)
    {
        NiParticleSystemPtr system = MakeSystem(2);
        // The particle is moved along Y, across the drag axis, so the fade depends on the distance
        // to the object and not on the position along the axis.
        AddLive(system->GetPSysData(), {0, c.distance, 0}, {10, 3, 0}, 0.0f);
        NiPointer<NiPSysDragModifier> drag =
            new NiPSysDragModifier("drag", 1, origin, c.axis, 0.05f, c.range, c.falloff);
        system->AddModifier(drag);
        drag->StepParticles(c.elapsed, system->GetPSysData());
        const NiPoint3 v = VelocityOf(system);
        EXPECT_NEAR(v.x, c.expectedX, 1e-4f) << c.elapsed << " at " << c.distance;
        // Y is perpendicular to the axis and must come through unchanged, so the comparison is
        // exact.
        EXPECT_EQ(v.y, 3.0f);
    }
}

// The decay type sets how strong the push is, and the symmetry sets its direction and which
// distance counts.
TEST(PSysBombModifier, PushesByDecayAndSymmetry)
{
    NiNodePtr origin = PlacedNode({0, 0, 0});
    using B = NiPSysBombModifier;
    struct Case
    {
        B::DecayType decayType;
        B::SymmType symmetry;
        NiPoint3 position;
        NiPoint3 expected;
    };
    // The bomb has decay 4 and strength 2. Linear decay gives 2 x (4 - 1) / 4 = 1.5 at distance 1
    // and nothing at 5, which is beyond 4. Exponential decay at distance 2 gives 2 x exp(-2 / 4).
    // The planar push runs along the axis towards the particle's side, so a particle at x = -3 is
    // pushed to -2.
    const Case cases[] = {
        {B::LINEAR, B::SPHERICAL, {1, 0, 0}, {1.5f, 0, 0}},
        {B::LINEAR, B::SPHERICAL, {5, 0, 0}, {0, 0, 0}},
        {B::NONE, B::SPHERICAL, {0, 3, 0}, {0, 2, 0}},
        {B::EXPONENTIAL, B::SPHERICAL, {0, 0, 2}, {0, 0, static_cast<float>(2.0 * std::exp(-0.5))}},
        // At the bomb itself there is no direction: no push, no NaN.
        {B::NONE, B::SPHERICAL, {0, 0, 0}, {0, 0, 0}},
        // On the cylinder's axis (X) nothing is pushed; off it, straight away from the axis.
        {B::NONE, B::CYLINDRICAL, {3, 0, 0}, {0, 0, 0}},
        {B::NONE, B::CYLINDRICAL, {3, 0, 2}, {0, 0, 2}},
        {B::NONE, B::PLANAR, {-3, 1, 0}, {-2, 0, 0}},
    };
    for (const Case& c : cases)
    {
        NiParticleSystemPtr system = MakeSystem(2);
        AddLive(system->GetPSysData(), c.position, {0, 0, 0}, 0.0f);
        NiPointer<B> bomb = new B("bomb", 1, origin, {1, 0, 0}, 4.0f, 2.0f, c.decayType, c.symmetry);
        system->AddModifier(bomb);
        bomb->StepParticles(1.0f, system->GetPSysData());
        ExpectPointNear(VelocityOf(system), c.expected);
    }

    // A particle already brought up to the step's time is left alone.
    NiParticleSystemPtr system = MakeSystem(2);
    AddLive(system->GetPSysData(), {1, 0, 0}, {0, 0, 0}, 1.0f);
    // At distance 1 without decay the push would be 2, so a zero velocity shows that the equal
    // times stopped it.
    NiPointer<B> bomb = new B("bomb", 1, origin, {1, 0, 0}, 4.0f, 2.0f, B::NONE, B::SPHERICAL);
    system->AddModifier(bomb);
    bomb->StepParticles(1.0f, system->GetPSysData());
    EXPECT_EQ(VelocityOf(system), NiPoint3(0, 0, 0));
}

// The angle added is speed x elapsed time. The table covers the accumulated angle, and the part
// after it the setup of new particles.
TEST(PSysRotationModifier, SpinsAboutTheParticleAxisAndRestartsPastFiveTurns)
{
    struct Case
    {
        float startAngle;
        float speed;
        float expectedAngle;
    };
    const float pi = EngineMathConstants::Pi;
    // 7 radians is more than one turn and reads back as 7 - 2 pi, about 0.717. In the last row 1 +
    // 10 pi exceeds the limit of 10 pi, so the particle returns to 0 and does not keep the excess
    // of 1.
    const Case cases[] = {
        {0.0f, pi / 2, pi / 2},
        {0.0f, 7.0f, 7.0f - 2 * pi},
        // Past 10 pi the angle starts again from 0.
        {1.0f, 10 * pi, 0.0f},
    };
    for (const Case& c : cases)
    {
        // The last argument asks for a rotation array, which the system otherwise lacks.
        NiParticleSystemPtr system = MakeSystem(2, true, true);
        NiPSysData* data = system->GetPSysData();
        AddLive(data, {0, 0, 0}, {0, 0, 0}, 0.0f);
        data->GetParticleInfo()[0].m_kRotationAxis = {0, 0, 1};
        // The start rotation uses the same axis as the particle's spin, so the two angles simply
        // add up.
        data->GetRotations()[0].FromAngleAxis(c.startAngle, {0, 0, 1});
        NiPointer<NiPSysRotationModifier> rotation = new NiPSysRotationModifier("spin", 1, c.speed, false, {0, 1, 0});
        system->AddModifier(rotation);
        rotation->StepParticles(1.0f, data);
        float angle = 0.0f;
        NiPoint3 axis;
        data->GetRotations()[0].ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.expectedAngle, 1e-3f) << c.startAngle << " + " << c.speed;
    }

    // Without rotations nothing happens; new particles get a random unit axis, z = cos(pi u1).
    NiParticleSystemPtr plain = MakeSystem(2, true, false);
    AddLive(plain->GetPSysData(), {0, 0, 0});
    NiPointer<NiPSysRotationModifier> rotation = new NiPSysRotationModifier("spin", 1, 1.0f, true, {0, 1, 0});
    plain->AddModifier(rotation);
    // Must do nothing when the data has no rotation array to write to.
    rotation->StepParticles(1.0f, plain->GetPSysData());
    win32::srand(1);
    rotation->InitializeNewParticle(plain->GetPSysData(), 0);
    EXPECT_EQ(win32::rand(), 41) << "no draw without rotations";

    NiParticleSystemPtr spinning = MakeSystem(2, true, true);
    NiPSysData* data = spinning->GetPSysData();
    AddLive(data, {0, 0, 0});
    win32::srand(1);
    // The modifier was added to the other system, but it works on the data passed in, so it can be
    // called with this one directly.
    rotation->InitializeNewParticle(data, 0);
    const NiPoint3 axis = data->GetParticleInfo()[0].m_kRotationAxis;
    // The first draw, 41, gives u1 = 41 / 32767, so the axis lies very close to +Z.
    EXPECT_NEAR(axis.z, std::cos(pi * static_cast<float>(41 / 32767.0)), 1e-5f);
    EXPECT_NEAR(axis.Length(), 1.0f, 1e-5f);
    // A new particle starts with the identity rotation, w first.
    EXPECT_EQ(data->GetRotations()[0], Quaternion(1, 0, 0, 0));
}

// The engine's frame steps (gravity, then drag, then position, at 60 frames a second) against the
// same forces integrated finely in double precision. The frame integration is first order: over
// 2 s it lags the exact path by about g T dt / 2 = 0.13 in height and 0.09 along the drag axis.
TEST(ParticleMotion, AgreesWithAFineReferenceUnderGravityAndDrag)
{
    NiNodePtr origin = PlacedNode({0, 0, 0});
    NiParticleSystemPtr system = MakeSystem(2);
    // The order values 1, 2 and 3 put the position modifier last. It stamps the particle's last
    // update time, so a force run after it would find no elapsed time.
    system->AddModifier(
        new NiPSysGravityModifier("gravity", 1, origin, {0, 0, -1}, 0.0f, 5.0f, NiPSysGravityModifier::FORCE_PLANAR));
    system->AddModifier(new NiPSysDragModifier("drag", 2, origin, {1, 0, 0}, 0.05f));
    system->AddModifier(new NiPSysPositionModifier("position", 3));
    NiPSysData* data = system->GetPSysData();
    AddLive(data, {0, 0, 0}, {6, 0, 4}, 0.0f);

    const int frames = 120;
    // Frame 0 is at time 0, the particle's last update, and moves nothing. The 120 frames after it
    // cover exactly 2 s, which is why the loop includes the last index.
    for (int frame = 0; frame <= frames; ++frame)
    {
        system->UpdateSystem(static_cast<float>(frame) / 60.0f);
    }

    // dv/dt = (0, 0, -8) - (0.05 * 30) v_x (1, 0, 0), dx/dt = v.
    double x[3] = {0, 0, 0};
    double v[3] = {6, 0, 4};
    const double dt = 1e-5;
    // 200000 steps of 1e-5 s make the same 2 s.
    for (int step = 0; step < 200000; ++step)
    {
        // Drag of 0.05 per thirtieth of a second is a rate of 1.5 per second. The -8 below is 1.6
        // x the gravity strength of 5.
        v[0] += dt * (-0.05 / (1.0 / 30.0) * v[0]);
        v[2] += dt * -8.0;
        for (int i = 0; i < 3; ++i)
        {
            x[i] += dt * v[i];
        }
    }
    const NiPoint3 p = data->GetVertices()[0];
    const NiPoint3 velocity = data->GetParticleInfo()[0].m_kVelocity;
    // The exact path ends near x = 6 x (1 - exp(-3)) / 1.5 = 3.80 and z = 4 x 2 - 8 x 2 x 2 / 2 =
    // -8. The position tolerances leave room for the expected lag; velocity is compared more
    // tightly.
    EXPECT_NEAR(p.x, x[0], 0.15);
    EXPECT_NEAR(p.z, x[2], 0.2);
    EXPECT_NEAR(velocity.x, v[0], 0.02);
    EXPECT_NEAR(velocity.z, v[2], 0.01);
}
