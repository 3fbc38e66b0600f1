/*
 * Checks the modifiers that rule a particle's life: ageing and death, spawning children, size and
 * colour by age, and the bound around the live particles. Tests place live particles with chosen
 * ages straight into NiPSysData, step a single modifier and read the arrays back. Death and
 * spawning work together: the death modifier removes a particle and asks its spawner for children,
 * which wait as added particles until ResolveAddedParticles makes them active. Where chance plays
 * a part, the generator is seeded and the expected values follow from the order of the draws.
 */
#include "PSysTestSupport.h"
#include "ParticleTestSupport.h"

#include "engine/animation/NiColorKey.h"
#include "engine/particles/NiPSysAgeDeathModifier.h"
#include "engine/particles/NiPSysBoundUpdateModifier.h"
#include "engine/particles/NiPSysColorModifier.h"
#include "engine/particles/NiPSysGrowFadeModifier.h"
#include "engine/particles/NiPSysSpawnModifier.h"
#include "platform/win32/RandomNumbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Children get a life span of 3 without variation and the chance to spawn is 1, so only the
// counts, the generations and the chaos values differ between tests.
NiPointer<NiPSysSpawnModifier> MakeSpawner(std::uint16_t generations, std::uint16_t minimum, std::uint16_t maximum,
                                           float speedChaos = 0.0f, float dirChaos = 0.0f)
{
    return new NiPSysSpawnModifier("spawn", 10, generations, 1.0f, minimum, maximum, speedChaos, dirChaos, 3.0f, 0.0f);
}
} // namespace

TEST(PSysAgeDeathModifier, AgesKillsAndHandsTheDeadToTheSpawner)
{
    NiParticleSystemPtr system = MakeSystem(8);
    NiPSysData* data = system->GetPSysData();
    // Life span 2, age 1.9, last update 0.2 before the step: it dies 0.1 before the step.
    AddLive(data, {1, 1, 1}, {0, 0, -1}, 9.8f, 1.9f, 2.0f);
    AddLive(data, {2, 2, 2}, {0, 0, 1}, 9.8f, 0.5f, 2.0f);
    NiPointer<NiPSysSpawnModifier> spawner = MakeSpawner(1, 2, 2);
    // The death modifier is given its spawner directly, and both are put into the system.
    NiPointer<NiPSysAgeDeathModifier> death = new NiPSysAgeDeathModifier("death", 1, true, spawner);
    system->AddModifier(spawner);
    system->AddModifier(death);

    death->StepParticles(10.0f, data);
    ASSERT_EQ(data->GetActiveVertexCount(), 1);
    // The survivor moved into slot 0; the drop left it unaged in this step.
    EXPECT_EQ(data->GetVertices()[0], NiPoint3(2, 2, 2));
    EXPECT_FLOAT_EQ(data->GetParticleInfo()[0].m_fAge, 0.5f);
    // Children are counted apart from the active particles, so the active count above is 1 and not
    // 3.
    ASSERT_EQ(data->GetNumAddedParticles(), 2);
    // Read from the base of the added particles, not from the active count: the slots of new
    // particles are not assumed to follow the survivor.
    for (std::uint16_t slot = data->GetAddedParticlesBase(); slot < data->GetAddedParticlesBase() + 2; ++slot)
    {
        const NiPSysParticleInfo& child = data->GetParticleInfo()[slot];
        // Children are born at the moment of death, 9.9, not at the step's time 10, so at the step
        // they are already 0.1 old.
        EXPECT_NEAR(child.m_fAge, 0.1f, 1e-5f);
        EXPECT_NEAR(child.m_fLastUpdate, 9.9f, 1e-5f);
        EXPECT_EQ(child.m_usGeneration, 1);
        // The parent's place is used although its slot has been given to the survivor, so the
        // children must be made before the parent is overwritten.
        EXPECT_EQ(data->GetVertices()[slot], NiPoint3(1, 1, 1));
    }

    // Without spawning on death nothing is made.
    AddLive(data, {0, 0, 0}, {0, 0, 0}, 9.0f, 5.0f, 1.0f);
    // Turns the two waiting children into active particles, so that the next check of added
    // particles starts from zero.
    data->ResolveAddedParticles();
    death->SetSpawnOnDeath(false);
    // Only the particle with age 5 and life span 1 is due. The survivor and the children stay
    // below their life spans of 2 and 3, so the count falls by exactly one.
    const std::uint16_t before = data->GetActiveVertexCount();
    death->StepParticles(10.0f, data);
    EXPECT_EQ(data->GetActiveVertexCount(), before - 1);
    EXPECT_EQ(data->GetNumAddedParticles(), 0);

    // A spawner taken out of the system is no longer reached.
    EXPECT_TRUE(system->RemoveModifier(spawner));
    // The death modifier must drop its link when the spawner leaves, or its next step would use a
    // modifier that is no longer in the system.
    EXPECT_EQ(death->GetSpawnModifier(), nullptr);
}

// Spawning passes three gates: the parent's generation must be below the limit, the chance draw
// must not exceed the percentage, and the count draw picks a number between minimum and maximum.
TEST(PSysSpawnModifier, CountsGenerationsAndChance)
{
    struct Case
    {
        std::uint16_t generations;
        std::uint16_t parentGeneration;
        float percentage;
        std::uint16_t minimum;
        std::uint16_t maximum;
        std::uint16_t children;
    };
    // With srand(1) the chance draw is 41 / 32767 and the count draw 18467 / 32767 = 0.5636.
    const Case cases[] = {
        // 2 x 0.5636 = 1.127: 2 + 1, the fraction not above one half.
        {1, 0, 1.0f, 2, 4, 3},
        // 0 to 0 still spawns one.
        {1, 0, 1.0f, 0, 0, 1},
        // 5 x 0.5636 = 2.818: 1 + 2 + 1.
        {1, 0, 1.0f, 1, 6, 4},
        // Children of the last generation spawn no more.
        {1, 1, 1.0f, 2, 4, 0},
        {3, 2, 1.0f, 1, 1, 1},
        // A chance below the draw spawns nothing.
        {1, 0, 0.001f, 2, 4, 0},
    };
    for (const Case& c : cases)
    {
        NiParticleSystemPtr system = MakeSystem(16);
        NiPSysData* data = system->GetPSysData();
        AddLive(data, {0, 0, 0}, {0, 0, 1}, 0.0f, 1.0f, 2.0f);
        data->GetParticleInfo()[0].m_usGeneration = c.parentGeneration;
        NiPointer<NiPSysSpawnModifier> spawner = MakeSpawner(c.generations, c.minimum, c.maximum);
        spawner->SetPercentageSpawned(c.percentage);
        system->AddModifier(spawner);
        // Seeded after the setup, so that the chance takes the first draw and the count the
        // second.
        win32::srand(1);
        spawner->SpawnFromParticle(1.0f, 1.0f, 0, system);
        EXPECT_EQ(data->GetNumAddedParticles(), c.children) << c.minimum << "-" << c.maximum;
    }
}

// With no direction chaos a child must fly exactly as its parent did. The velocity is rebuilt from
// a speed and angles, so the cases include straight down, straight up, the XY plane and a slanted
// direction.
TEST(PSysSpawnModifier, ChildrenFollowTheParentDirectionWithoutChaos)
{
    struct Case
    {
        NiPoint3 parentVelocity;
        float speedChaos;
    };
    for (const Case& c : {Case{{0, 0, -3}, 0.5f}, Case{{0, 0, 3}, 0.0f}, Case{{3, 4, 0}, 0.0f}, Case{{1, -2, 2}, 0.0f}})
    {
        NiParticleSystemPtr system = MakeSystem(4, true, false);
        NiPSysData* data = system->GetPSysData();
        AddLive(data, {1, 2, 3}, c.parentVelocity, 0.0f, 1.0f, 2.0f);
        data->GetColors()[0] = NiColorA(0.5f, 0.25f, 0.125f, 1.0f);
        data->GetSizes()[0] = 3.0f;
        NiPointer<NiPSysSpawnModifier> spawner = MakeSpawner(1, 1, 1, c.speedChaos, 0.0f);
        system->AddModifier(spawner);
        win32::srand(1);
        // Called directly, so there are no chance and count draws and the speed gets the first
        // one. The particle is born at 1.5 and the time is 2.0, hence the age of 0.5 below.
        spawner->SpawnOneParticle(2.0f, 1.5f, 0, system);
        ASSERT_EQ(data->GetNumAddedParticles(), 1);
        const std::uint16_t child = data->GetAddedParticlesBase();
        // Chaos only adds speed: 3 * (0.00125 * 0.5 + 1) is about 3.0019. The excess is well above
        // the tolerance of 1e-4, so leaving the chaos out would fail.
        const float speed = c.parentVelocity.Length() * (UnitDraw(41) * c.speedChaos + 1.0f);
        const NiPoint3 expected = c.parentVelocity * (speed / c.parentVelocity.Length());
        const NiPoint3 velocity = data->GetParticleInfo()[child].m_kVelocity;
        EXPECT_NEAR(velocity.x, expected.x, 1e-4f);
        EXPECT_NEAR(velocity.y, expected.y, 1e-4f);
        EXPECT_NEAR(velocity.z, expected.z, 1e-4f);
        EXPECT_FLOAT_EQ(data->GetParticleInfo()[child].m_fAge, 0.5f);
        // The life span is the spawner's 3, not the parent's 2; colour and size are the parent's.
        EXPECT_FLOAT_EQ(data->GetParticleInfo()[child].m_fLifeSpan, 3.0f);
        EXPECT_EQ(data->GetColors()[child], data->GetColors()[0]);
        EXPECT_EQ(data->GetSizes()[child], 3.0f);
        // Four draws per child: speed, declination, planar angle, life span.
        EXPECT_EQ(win32::rand(), 19169);
    }
}

// Size while growing is age / 1, and while fading (life span - age) / 2, both limited to 1. The
// result never falls below 0.0001, so a newborn particle does not get size 0.
TEST(PSysGrowFadeModifier, SizesByAgeAndRemainingLife)
{
    struct Case
    {
        float age;
        float lifeSpan;
        std::uint16_t generation;
        float expected;
    };
    // In the case with both at once, growing gives 0.1 and fading gives (0.15 - 0.1) / 2 = 0.025.
    const Case cases[] = {
        {0.25f, 10.0f, 0, 0.25f},
        {0.0f, 10.0f, 0, 0.0001f},
        {5.0f, 10.0f, 0, 1.0f},
        // Half a fade time left.
        {9.0f, 10.0f, 0, 0.5f},
        // Both at once: the smaller wins.
        {0.1f, 0.15f, 0, 0.025f},
        // Grow applies to generation 0 only, fade to generation 1 only.
        {0.25f, 10.0f, 1, 1.0f},
        {9.5f, 10.0f, 1, 0.25f},
    };
    for (const Case& c : cases)
    {
        NiParticleSystemPtr system = MakeSystem(2);
        NiPSysData* data = system->GetPSysData();
        AddLive(data, {0, 0, 0}, {0, 0, 0}, 0.0f, c.age, c.lifeSpan);
        data->GetParticleInfo()[0].m_usGeneration = c.generation;
        NiPointer<NiPSysGrowFadeModifier> growFade = new NiPSysGrowFadeModifier("grow", 1, 1.0f, 0, 2.0f, 1);
        // The constructor sets fading for generation 1. For generation 0 it is moved to 0, so
        // those cases have growing and fading together, while generation 1 only fades.
        growFade->SetFadeGeneration(c.generation == 1 ? 1 : 0);
        system->AddModifier(growFade);
        // The stored age is used as it is; the second since the last update is not added.
        growFade->StepParticles(1.0f, data);
        EXPECT_NEAR(data->GetSizes()[0], c.expected, 1e-6f) << c.age << " gen " << c.generation;
    }
}

TEST(PSysColorModifier, ColoursByShareOfLife)
{
    // The keys leave room on both sides, so shares of life before 0.2 and after 0.8 can be tested
    // as well.
    auto* keys = new NiColorKey[2];
    keys[0].m_fTime = 0.2f;
    keys[0].m_kColor = NiColorA(1, 0, 0, 1);
    keys[1].m_fTime = 0.8f;
    keys[1].m_kColor = NiColorA(0, 0, 1, 1);
    NiPointer<NiColorData> colors = new NiColorData;
    colors->SetKeys(keys, 2, LINKEY);

    struct Case
    {
        float age;
        float lifeSpan;
        NiColorA expected;
    };
    // The share is age / life span. 0.1 lies before the first key and takes its red, 0.5 is
    // halfway between the keys and gives an even mix, and 3.0 lies past the last key and stays
    // blue.
    const Case cases[] = {
        {0.1f, 1.0f, {1, 0, 0, 1}},
        {0.5f, 1.0f, {0.5f, 0, 0.5f, 1}},
        {3.0f, 1.0f, {0, 0, 1, 1}},
        // No life span: no share of it, and no NaN.
        {0.0f, 0.0f, {1, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        NiParticleSystemPtr system = MakeSystem(2);
        NiPSysData* data = system->GetPSysData();
        AddLive(data, {0, 0, 0}, {0, 0, 0}, 0.0f, c.age, c.lifeSpan);
        NiPointer<NiPSysColorModifier> modifier = new NiPSysColorModifier("color", 1, colors);
        system->AddModifier(modifier);
        modifier->StepParticles(1.0f, data);
        const NiColorA color = data->GetColors()[0];
        // Only red and blue are compared, as both keys agree in green and alpha.
        EXPECT_NEAR(color.r, c.expected.r, 1e-5f) << c.age;
        EXPECT_NEAR(color.b, c.expected.b, 1e-5f) << c.age;
    }
    // Data without colours is left alone.
    NiParticleSystemPtr plain = MakeSystem(2, false);
    AddLive(plain->GetPSysData(), {0, 0, 0});
    NiPointer<NiPSysColorModifier> modifier = new NiPSysColorModifier("color", 1, colors);
    modifier->StepParticles(1.0f, plain->GetPSysData());
    EXPECT_EQ(plain->GetPSysData()->GetColors(), nullptr);
}

TEST(PSysBoundUpdateModifier, SkipOneMeasuresEveryParticleEachStep)
{
    NiParticleSystemPtr system = MakeSystem(8);
    NiPSysData* data = system->GetPSysData();
    NiPointer<NiPSysBoundUpdateModifier> bound = new NiPSysBoundUpdateModifier("bound", 1, 1);
    system->AddModifier(bound);
    bound->StepParticles(0.0f, data);
    // With no live particles the radius must be 0, not the size of a box that was never filled.
    EXPECT_EQ(data->GetBound().m_fRadius, 0.0f);

    AddLive(data, {-4, 0, 0});
    AddLive(data, {4, 0, 0});
    // Unequal radii move the centre: the box reaches 4 + 2 = 6 on one side and -4 - 1 = -5 on the
    // other, so its middle is 0.5.
    data->GetRadii()[1] = 2.0f;
    bound->StepParticles(0.0f, data);
    // The box -5..6 by -2..2 by -2..2 (each particle grown by radius x size), halved diagonal.
    EXPECT_EQ(data->GetBound().m_kCenter, NiPoint3(0.5f, 0, 0));
    EXPECT_FLOAT_EQ(data->GetBound().m_fRadius, std::sqrt(11.0f * 11.0f + 4.0f * 4.0f * 2.0f) / 2.0f);
}

// With a skip of n a step measures every nth particle, starting one further each time, and the
// bound is complete only after n steps.
TEST(PSysBoundUpdateModifier, LargerSkipsSpreadTheWorkOverSteps)
{
    NiParticleSystemPtr system = MakeSystem(200);
    NiPSysData* data = system->GetPSysData();
    for (int i = 0; i < 200; ++i)
    {
        AddLive(data, {0, 0, 0});
    }
    // Only particle 1 lies far out; a skip of 4 over 200 live particles measures every fourth.
    data->GetVertices()[1] = NiPoint3(100, 0, 0);
    NiPointer<NiPSysBoundUpdateModifier> bound = new NiPSysBoundUpdateModifier("bound", 1, 4);
    // Measures particles 0, 4, 8 and so on, and misses the one far out.
    bound->StepParticles(0.0f, data);
    EXPECT_LT(data->GetBound().m_fRadius, 10.0f);
    // Starts at particle 1 and finds it; the next step would start at 2.
    bound->StepParticles(0.0f, data);
    EXPECT_GT(data->GetBound().m_fRadius, 50.0f);
    EXPECT_EQ(bound->GetUpdatePosition(), 2);

    // The automatic skip comes from the capacity at the first step.
    NiPointer<NiPSysBoundUpdateModifier> automatic = new NiPSysBoundUpdateModifier("auto", 1, 0xFFFF);
    automatic->StepParticles(0.0f, data);
    EXPECT_EQ(automatic->GetUpdateSkip(), 200 / 50 + 1);

    // Skips past the signed 16-bit range get spheres for every step they walk.
    for (std::uint16_t skip : {32768, 40000, 65534})
    {
        NiPointer<NiPSysBoundUpdateModifier> wide = new NiPSysBoundUpdateModifier("wide", 1, skip);
        // Several steps, because the start moves on each time and the first one alone would not
        // cover that walk.
        for (int step = 0; step < 6; ++step)
        {
            wide->StepParticles(0.0f, data);
        }
        EXPECT_GT(data->GetBound().m_fRadius, 0.0f);
    }
}

// A skip read from a file is limited to MaxFileSkip, but the automatic mark 0xFFFF, also above the
// signed range, must pass unchanged or the choice by capacity would be lost.
TEST(PSysBoundUpdateModifier, FileSkipsAboveTheSignedRangeAreReduced)
{
    NiPointer<NiPSysBoundUpdateModifier> bound = new NiPSysBoundUpdateModifier("bound", 1, 40000);
    NiObjectPtr loaded = RoundTrip(bound);
    auto* copy = NiDynamicCast<NiPSysBoundUpdateModifier>(loaded.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetUpdateSkip(), NiPSysBoundUpdateModifier::MaxFileSkip);
    // Never stepped before saving, so it still holds the mark and not a computed skip.
    NiPointer<NiPSysBoundUpdateModifier> automatic = new NiPSysBoundUpdateModifier("bound", 1, 0xFFFF);
    loaded = RoundTrip(automatic);
    copy = NiDynamicCast<NiPSysBoundUpdateModifier>(loaded.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetUpdateSkip(), 0xFFFF);
}
