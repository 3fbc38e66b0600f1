/*
 * Checks how emitters give birth to particles: the values a new particle starts with, where each
 * shape places it and how many random draws a birth takes. A test attaches an emitter to a small
 * system, calls SpawnParticles with a time and an array of ages, then reads the result from the
 * system's NiPSysData. The random generator is shared state, so tests that predict drawn points
 * seed it just before the call and rebuild the point from the known draws. Changing the number or
 * order of draws therefore breaks them even if the shapes stay right.
 */
#include "PSysTestSupport.h"
#include "ParticleTestSupport.h"

#include "engine/main/math/EngineMath.h"
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiPSysBoxEmitter.h"
#include "engine/particles/NiPSysCylinderEmitter.h"
#include "engine/particles/NiPSysSphereEmitter.h"
#include "platform/win32/RandomNumbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A sphere of radius 0 with no variations: births fall on one point, and speed, direction and life
// span come out exact without seeding the generator.
NiPointer<NiPSysSphereEmitter> PointEmitter(NiAVObject* object, float speed, float lifeSpan = 10.0f)
{
    return new NiPSysSphereEmitter("emitter", 1, object, speed, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, NiColorA(1, 0.5f, 0, 1),
                                   2.0f, lifeSpan, 0.0f, 0.0f);
}
} // namespace

TEST(PSysEmitter, SpawnsWithAgesLifeSpansAndLooks)
{
    NiParticleSystemPtr system = MakeSystem(4, true, false);
    NiPointer<RecordingModifier> watcher = new RecordingModifier("watch", 0, nullptr);
    NiPointer<NiPSysSphereEmitter> emitter = PointEmitter(nullptr, 3.0f);
    system->AddModifier(watcher);
    system->AddModifier(emitter);
    // One age per wanted particle, in the order of birth.
    const float ages[] = {0.25f, 0.0f};
    emitter->SpawnParticles(10.0f, 2, ages);

    NiPSysData* data = system->GetPSysData();
    ASSERT_EQ(data->GetNumAddedParticles(), 2);
    // The watcher is told the slot of each birth; the system was empty, so these are 0 and 1.
    EXPECT_EQ(watcher->m_kInitialised, (std::vector<std::uint16_t>{0, 1}));
    const NiPSysParticleInfo& info = data->GetParticleInfo()[0];
    // The last update is the moment of birth, 10 - 0.25 = 9.75. The vertex below still lies at the
    // origin, although speed 3 would have carried the particle 0.75 by now: spawning does not
    // advance the position by the age.
    EXPECT_FLOAT_EQ(info.m_fLastUpdate, 9.75f);
    EXPECT_FLOAT_EQ(info.m_fAge, 0.25f);
    EXPECT_FLOAT_EQ(info.m_fLifeSpan, 10.0f);
    EXPECT_EQ(info.m_usGeneration, 0);
    // Declination 0: straight along +Z of the system (no emitter object), at the emitter's speed.
    EXPECT_EQ(info.m_kVelocity, NiPoint3(0, 0, 3));
    EXPECT_EQ(data->GetVertices()[0], NiPoint3(0, 0, 0));
    EXPECT_EQ(data->GetColors()[0], NiColorA(1, 0.5f, 0, 1));
    EXPECT_EQ(data->GetRadii()[0], 2.0f);
    EXPECT_EQ(data->GetSizes()[0], 1.0f);

    // A full system ends the call; data without colours takes no colour.
    NiParticleSystemPtr small = MakeSystem(1, false, false);
    NiPointer<NiPSysSphereEmitter> other = PointEmitter(nullptr, 1.0f);
    small->AddModifier(other);
    const float five[] = {0, 0, 0, 0, 0};
    other->SpawnParticles(1.0f, 5, five);
    EXPECT_EQ(small->GetPSysData()->GetNumAddedParticles(), 1);
}

// Age 2 exceeds life span 1, so the particle would be dead on arrival. The emitter draws the life
// span first and gives up before it draws speed, angles or a place.
TEST(PSysEmitter, ADeadBirthUsesOneDrawAndMakesNothing)
{
    NiParticleSystemPtr system = MakeSystem(4);
    NiPointer<NiPSysSphereEmitter> emitter = PointEmitter(nullptr, 1.0f, 1.0f);
    system->AddModifier(emitter);
    const float ages[] = {2.0f};
    win32::srand(1);
    emitter->SpawnParticles(5.0f, 1, ages);
    EXPECT_EQ(system->GetPSysData()->GetNumAddedParticles(), 0);
    // The sequence after srand(1) begins 41, 18467. Getting 18467 here shows that only the 41 was
    // consumed.
    EXPECT_EQ(win32::rand(), 18467);
}

TEST(PSysEmitter, DirectionFollowsTheEmitterObject)
{
    NiNodePtr holder = new NiNode;
    Matrix3x3 turn;
    // +Z of the object points along the system's +Y.
    turn.SetRotationAboutX(-EngineMathConstants::HalfPi);
    holder->SetRotate(turn);
    holder->SetTranslate({1, 2, 3});
    // Carries the local rotation and translation into the world transform that the emitter reads;
    // without it the particle would be born untransformed.
    holder->UpdateTree(0.0f);
    NiParticleSystemPtr system = MakeSystem(2);
    NiPointer<NiPSysSphereEmitter> emitter = PointEmitter(holder, 2.0f);
    system->AddModifier(emitter);
    const float ages[] = {0.0f};
    emitter->SpawnParticles(1.0f, 1, ages);
    const NiPoint3 velocity = system->GetPSysData()->GetParticleInfo()[0].m_kVelocity;
    EXPECT_NEAR(velocity.x, 0.0f, 1e-5f);
    // Only the axis is checked: fabs accepts either sense of the rotation.
    EXPECT_NEAR(std::fabs(velocity.y), 2.0f, 1e-5f);
    EXPECT_NEAR(velocity.z, 0.0f, 1e-5f);
    EXPECT_EQ(system->GetPSysData()->GetVertices()[0], NiPoint3(1, 2, 3));
}

TEST(PSysVolumeEmitter, ShapesDrawTheirPointsInOrder)
{
    const float twoPi = EngineMathConstants::TwoPi;
    struct Case
    {
        const char* shape;
        NiPointer<NiPSysVolumeEmitter> emitter;
        NiPoint3 expected;
    };
    // Every draw but the placement's is fixed: no variations, so the emitter still draws
    // life span, speed, declination and planar angle first (four draws) before the shape's three.
    auto box = NiPointer<NiPSysVolumeEmitter>(
        new NiPSysBoxEmitter("box", 1, nullptr, 0, 0, 0, 0, 0, 0, NiColorA(1, 1, 1, 1), 1, 10, 0, 2.0f, 4.0f, 6.0f));
    auto cylinder = NiPointer<NiPSysVolumeEmitter>(new NiPSysCylinderEmitter(
        "cylinder", 1, nullptr, 0, 0, 0, 0, 0, 0, NiColorA(1, 1, 1, 1), 1, 10, 0, 3.0f, 4.0f));
    auto sphere = NiPointer<NiPSysVolumeEmitter>(
        new NiPSysSphereEmitter("sphere", 1, nullptr, 0, 0, 0, 0, 0, 0, NiColorA(1, 1, 1, 1), 1, 10, 0, 5.0f));
    // After srand(1): draws 1-4 (41, 18467, 6334, 26500) go to the emitter, 5-7 to the shape.
    const float a = UnitDraw(19169);
    // The three shares are about a = 0.585, b = 0.480 and c = 0.350.
    const float b = UnitDraw(15724);
    const float c = UnitDraw(11478);
    // The box uses its draws in reverse, the first for z and the last for x: x = (0.350 - 0.5) * 2
    // = -0.299, y = -0.081, z = 0.510. Cylinder and sphere take the first draw as the share of the
    // radius and the second as the angle around Z. The third is the cylinder's height or the
    // sphere's angle from +Z, which runs over a full turn, not half of one.
    const Case cases[] = {
        {"box", box, {(c - 0.5f) * 2.0f, (b - 0.5f) * 4.0f, (a - 0.5f) * 6.0f}},
        {"cylinder", cylinder, {3.0f * a * std::cos(twoPi * b), 3.0f * a * std::sin(twoPi * b), (c - 0.5f) * 4.0f}},
        {"sphere",
         sphere,
         {5.0f * a * std::sin(twoPi * c) * std::cos(twoPi * b), 5.0f * a * std::sin(twoPi * c) * std::sin(twoPi * b),
          5.0f * a * std::cos(twoPi * c)}},
    };
    for (const Case& test : cases)
    {
        NiParticleSystemPtr system = MakeSystem(2);
        system->AddModifier(test.emitter);
        const float ages[] = {0.0f};
        // Seeded again for each shape, so that all three see the same seven draws.
        win32::srand(1);
        test.emitter->SpawnParticles(1.0f, 1, ages);
        const NiPoint3 p = system->GetPSysData()->GetVertices()[0];
        EXPECT_NEAR(p.x, test.expected.x, 1e-4f) << test.shape;
        EXPECT_NEAR(p.y, test.expected.y, 1e-4f) << test.shape;
        EXPECT_NEAR(p.z, test.expected.z, 1e-4f) << test.shape;
    }
}

TEST(PSysVolumeEmitter, SphereThirdDrawOfThreeQuartersLiesInTheEquator)
{
    // Seed 10230 draws 677, 27276, then 24576 (u3 = 0.75002): B = 3 pi / 2 gives
    // p = (-R cos A, -R sin A, 0) before the transform.
    NiPointer<NiPSysSphereEmitter> sphere =
        new NiPSysSphereEmitter("sphere", 1, nullptr, 0, 0, 0, 0, 0, 0, NiColorA(1, 1, 1, 1), 1, 10, 0, 2.0f);
    Transform lift;
    lift.SetIdentity();
    lift.m_Translate = NiPoint3(0, 0, 5);
    win32::srand(10230);
    NiPoint3 position;
    NiPoint3 velocity(0, 0, 1);
    // Called directly, without SpawnParticles, so the emitter's own four draws do not happen and
    // the shape gets the first three of the seed.
    sphere->PlaceInVolume(lift, position, velocity);
    const float radius = 2.0f * UnitDraw(677);
    const float angle = EngineMathConstants::TwoPi * UnitDraw(27276);
    EXPECT_NEAR(position.x, -radius * std::cos(angle), 1e-4f);
    EXPECT_NEAR(position.y, -radius * std::sin(angle), 1e-4f);
    // The sphere's z is close to 0 here, which leaves the 5 of the transform's translation.
    EXPECT_NEAR(position.z, 5.0f, 1e-3f);
    EXPECT_EQ(velocity, NiPoint3(0, 0, 1));
}

TEST(PSysVolumeEmitter, RoundTripAndCloneKeepTheShape)
{
    NiNodePtr holder = new NiNode;
    // The numbers run from 1 to 12 without a repeat, so two members swapped in saving or loading
    // would show up in the comparison.
    NiPointer<NiPSysBoxEmitter> box =
        new NiPSysBoxEmitter("box", 7, holder, 1, 2, 3, 4, 5, 6, NiColorA(0.1f, 0.2f, 0.3f, 0.4f), 7, 8, 9, 10, 11, 12);
    NiObjectPtr copy = RoundTrip(box);
    ASSERT_NE(copy, nullptr);
    auto* loaded = NiDynamicCast<NiPSysBoxEmitter>(copy.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetEmitterDepth(), 12.0f);
    EXPECT_EQ(loaded->GetLifeSpanVar(), 9.0f);
    // Written alone, the object link is lost: only both-or-neither is compared.
    EXPECT_FALSE(loaded->IsEqualTo(box));
    loaded->SetEmitterObj(holder);
    EXPECT_TRUE(loaded->IsEqualTo(box));
    NiPointer<NiPSysBoxEmitter> clone = static_cast<NiPSysBoxEmitter*>(box->CloneObject());
    EXPECT_TRUE(clone->IsEqualTo(box));
    // A clone refers to the same emitter object and does not copy it, so unlike the loaded emitter
    // it needs no SetEmitterObj.
    EXPECT_EQ(clone->GetEmitterObj(), holder.Get());
}
