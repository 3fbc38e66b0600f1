#include "EngineTestSupport.h"
#include "PSysTestSupport.h"
#include "ParticleTestSupport.h"

#include "engine/main/core/NiStream.h"
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiPSysColliderManager.h"
#include "engine/particles/NiPSysPlanarCollider.h"
#include "engine/particles/NiPSysPositionModifier.h"
#include "engine/particles/NiPSysSpawnModifier.h"
#include "engine/particles/NiPSysSphericalCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace
{
constexpr float Start = 1.0f;
constexpr float End = 1.5f;

struct D3
{
    double x, y, z;
    D3 operator+(const D3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    D3 operator-(const D3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    D3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(const D3& o) const { return x * o.x + y * o.y + z * o.z; }
};

D3 ToD3(const NiPoint3& p)
{
    return {p.x, p.y, p.z};
}

// The reference: the particle moves in small steps of double precision; the first step across the
// surface (where the crossing is accepted) is the hit, found by bisection within that step. The
// particle is reflected there about the normal, scaled by the bounce, and moves on to the end.
struct Reference
{
    std::optional<double> hitTime;
    D3 position;
    D3 velocity;
};

Reference Simulate(D3 x, D3 v, double start, double end, double bounce, const std::function<double(const D3&)>& side,
                   const std::function<bool(const D3&)>& accept, const std::function<D3(const D3&)>& normal)
{
    constexpr double Step = 1e-5;
    Reference result{};
    double t = start;
    while (t < end)
    {
        const double dt = std::min(Step, end - t);
        const D3 next = x + v * dt;
        if (side(x) * side(next) < 0.0)
        {
            double lo = 0.0, hi = dt;
            for (int i = 0; i < 60; ++i)
            {
                const double mid = 0.5 * (lo + hi);
                (side(x) * side(x + v * mid) < 0.0 ? hi : lo) = mid;
            }
            const D3 point = x + v * lo;
            if (accept(point))
            {
                const D3 n = normal(point);
                result.hitTime = t + lo;
                v = (v - n * (2.0 * v.Dot(n))) * bounce;
                result.position = point + v * (end - (t + lo));
                result.velocity = v;
                return result;
            }
        }
        x = next;
        t += dt;
    }
    result.position = x;
    result.velocity = v;
    return result;
}

// A system with the collider under a manager and a position modifier after it, stepped once at
// Start (which sets the previous update time) and once at End.
struct Stepped
{
    NiParticleSystemPtr system;
    NiPointer<NiPSysColliderManager> manager;
};

Stepped StepThrough(NiPSysCollider* collider, const std::vector<std::pair<NiPoint3, NiPoint3>>& particles)
{
    Stepped s{MakeSystem(32), new NiPSysColliderManager("colliders", 100)};
    for (const auto& [position, velocity] : particles)
    {
        AddLive(s.system->GetPSysData(), position, velocity, Start);
    }
    if (collider)
    {
        s.manager->AddCollider(collider);
    }
    s.system->AddModifier(s.manager);
    s.system->AddModifier(new NiPSysPositionModifier("position", 200));
    s.system->UpdateSystem(Start);
    s.system->UpdateSystem(End);
    return s;
}

void ExpectMatchesReference(NiParticleSystem* system, std::uint16_t i, const Reference& reference)
{
    const NiPSysData* data = system->GetPSysData();
    const NiPoint3 position = data->GetVertices()[i];
    const NiPoint3 velocity = data->GetParticleInfo()[i].m_kVelocity;
    EXPECT_NEAR(position.x, reference.position.x, 1e-3);
    EXPECT_NEAR(position.y, reference.position.y, 1e-3);
    EXPECT_NEAR(position.z, reference.position.z, 1e-3);
    EXPECT_NEAR(velocity.x, reference.velocity.x, 1e-3);
    EXPECT_NEAR(velocity.y, reference.velocity.y, 1e-3);
    EXPECT_NEAR(velocity.z, reference.velocity.z, 1e-3);
}
} // namespace

TEST(PSysPlanarCollider, HitsMatchAFinelySteppedSimulation)
{
    // A 4 x 4 rectangle in the plane z = -2 (the object's place), facing +Z; bounce 0.5.
    NiNodePtr floor = PlacedNode({0, 0, -2});
    const std::vector<std::pair<NiPoint3, NiPoint3>> particles = {
        {{0, 0, -1}, {0, 0, -4}},       // falls through the middle at start + 0.25
        {{3, 0, -1}, {0, 0, -4}},       // crosses the plane outside the rectangle
        {{1, 1, 0}, {1, 0, -8}},        // slanted, inside at the crossing
        {{0, 0, -3}, {0, 0, 4}},        // from below
        {{0, 0, -1}, {0, 0, -1}},       // does not reach the plane
        {{1.5f, 0, -1.5f}, {1, 0, -2}}, // slides towards the edge, still inside at the crossing
        {{1.5f, 0, -1.5f}, {4, 0, -2}}, // leaves the rectangle before the crossing
    };
    auto* planar = new NiPSysPlanarCollider(0.5f, false, false, nullptr, floor, 4, 4, {1, 0, 0}, {0, 1, 0});
    Stepped s = StepThrough(planar, particles);
    EXPECT_EQ(planar->GetPlaneNormal(), NiPoint3(0, 0, 1));
    EXPECT_EQ(planar->GetPlaneConstant(), -2.0f);
    for (std::uint16_t i = 0; i < particles.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Reference reference = Simulate(
            ToD3(particles[i].first), ToD3(particles[i].second), Start, End, 0.5, [](const D3& p) { return p.z + 2.0; },
            [](const D3& p) { return std::fabs(p.x) < 2.0 && std::fabs(p.y) < 2.0; },
            [](const D3&) {
                return D3{0, 0, 1};
            });
        ExpectMatchesReference(s.system, i, reference);
        // The clock: the position modifier moved each particle on to the end of the step.
        EXPECT_EQ(s.system->GetPSysData()->GetParticleInfo()[i].m_fLastUpdate, End);
    }
}

TEST(PSysPlanarCollider, OnThePlaneOnlyParticlesNotLeavingItAreHeld)
{
    struct Case
    {
        NiPoint3 position;
        NiPoint3 velocity;
        NiPoint3 expectedVelocity;
        float expectedClock;
    };
    const Case cases[] = {
        // Falling onto the plane: held at the start of the step; the first update (start = end)
        // takes the motion into the plane away, as for a particle resting there.
        {{0, 0, 0.0005f}, {0, 0, -2}, {0, 0, 0}, Start},
        {{0, 0, -0.0005f}, {0, 0, -2}, {0, 0, 0}, Start},
        // Leaving along the normal after a bounce: left alone, not sent back through the plane.
        {{0, 0, 0.0005f}, {0, 0, 2}, {0, 0, 2}, Start},
        {{0, 0, -0.0005f}, {0, 0, 2}, {0, 0, 2}, Start},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position.z * c.velocity.z);
        NiParticleSystemPtr system = MakeSystem(4);
        AddLive(system->GetPSysData(), c.position, c.velocity, Start);
        NiPointer<NiPSysColliderManager> manager = new NiPSysColliderManager("colliders", 100);
        manager->AddCollider(
            new NiPSysPlanarCollider(0.5f, false, false, nullptr, nullptr, 10, 10, {1, 0, 0}, {0, 1, 0}));
        system->AddModifier(manager);
        system->UpdateSystem(Start);
        system->UpdateSystem(End);
        const NiPSysParticleInfo& info = system->GetPSysData()->GetParticleInfo()[0];
        EXPECT_EQ(info.m_kVelocity, c.expectedVelocity);
        EXPECT_EQ(info.m_fLastUpdate, c.expectedClock);
    }
}

TEST(PSysPlanarCollider, TheNamedFallSetsTheClockToTheHit)
{
    NiParticleSystemPtr system = MakeSystem(4);
    AddLive(system->GetPSysData(), {0, 0, 1}, {0, 0, -4}, Start);
    NiPointer<NiPSysColliderManager> manager = new NiPSysColliderManager("colliders", 100);
    manager->AddCollider(new NiPSysPlanarCollider(0.5f, false, false, nullptr, nullptr, 10, 10, {1, 0, 0}, {0, 1, 0}));
    system->AddModifier(manager);
    system->UpdateSystem(Start);
    system->UpdateSystem(End);
    const NiPSysParticleInfo& info = system->GetPSysData()->GetParticleInfo()[0];
    EXPECT_EQ(info.m_kVelocity, NiPoint3(0, 0, 2));
    EXPECT_EQ(info.m_fLastUpdate, Start + 0.25f);
    EXPECT_EQ(system->GetPSysData()->GetVertices()[0], NiPoint3(0, 0, 0));
}

TEST(PSysSphericalCollider, HitsMatchAFinelySteppedSimulation)
{
    NiNodePtr ball = PlacedNode({1, 0, 0});
    const std::vector<std::pair<NiPoint3, NiPoint3>> particles = {
        {{1, 0, 0}, {8, 0, 0}},      // inside: leaves at the exit, turned inwards
        {{5, 0, 0}, {-8, 0, 0}},     // outside, entering
        {{5, 0, 0}, {8, 0, 0}},      // outside, moving away
        {{5, 3, 0}, {-8, 0, 0}},     // outside, passing by
        {{1, 0, 0}, {1, 0, 0}},      // inside, too slow to reach the wall
        {{-2, 1, 1}, {8, -1, 0.5f}}, // outside, slanted entry
    };
    auto* sphere = new NiPSysSphericalCollider(1.0f, false, false, nullptr, ball, 2.0f);
    Stepped s = StepThrough(sphere, particles);
    for (std::uint16_t i = 0; i < particles.size(); ++i)
    {
        SCOPED_TRACE(i);
        const D3 centre{1, 0, 0};
        const Reference reference = Simulate(
            ToD3(particles[i].first), ToD3(particles[i].second), Start, End, 1.0,
            [&](const D3& p) { return (p - centre).Dot(p - centre) - 4.0; }, [](const D3&) { return true; },
            [&](const D3& p) { return (p - centre) * 0.5; });
        ExpectMatchesReference(s.system, i, reference);
    }
    // The particle inside now heads back inwards.
    EXPECT_LT(s.system->GetPSysData()->GetParticleInfo()[0].m_kVelocity.x, 0.0f);
}

TEST(PSysSphericalCollider, OnTheSurfaceIsNoHit)
{
    Stepped s = StepThrough(new NiPSysSphericalCollider(1.0f, false, false, nullptr, nullptr, 2.0f),
                            {{{2, 0, 0}, {-1, 0, 0}}, {{2.0001f, 0, 0}, {-1, 0, 0}}});
    for (std::uint16_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(s.system->GetPSysData()->GetParticleInfo()[i].m_kVelocity, NiPoint3(-1, 0, 0));
    }
    // A negative radius at creation keeps 1.
    NiPointer<NiPSysSphericalCollider> unit = new NiPSysSphericalCollider(1.0f, false, false, nullptr, nullptr, -3);
    EXPECT_EQ(unit->GetRadius(), 1.0f);
}

TEST(PSysColliderManager, ALaterColliderReportsOnlyAnEarlierHit)
{
    struct Case
    {
        float secondPlaneZ;
        float expectedHit;
    };
    // The particle at z = 1 falls at 4: the first plane (z = 0) is met at start + 0.25.
    const Case cases[] = {{0.5f, Start + 0.125f}, {-0.5f, Start + 0.25f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.secondPlaneZ);
        NiNodePtr second = PlacedNode({0, 0, c.secondPlaneZ});
        NiParticleSystemPtr system = MakeSystem(4);
        AddLive(system->GetPSysData(), {0, 0, 1}, {0, 0, -4}, Start);
        NiPointer<NiPSysColliderManager> manager = new NiPSysColliderManager("colliders", 100);
        // Added at the head: the first plane ends up first in the chain.
        manager->AddCollider(new NiPSysPlanarCollider(1, false, false, nullptr, second, 10, 10, {1, 0, 0}, {0, 1, 0}));
        manager->AddCollider(new NiPSysPlanarCollider(1, false, false, nullptr, nullptr, 10, 10, {1, 0, 0}, {0, 1, 0}));
        system->AddModifier(manager);
        system->UpdateSystem(Start);
        system->UpdateSystem(End);
        EXPECT_FLOAT_EQ(system->GetPSysData()->GetParticleInfo()[0].m_fLastUpdate, c.expectedHit);
    }
}

TEST(PSysColliderManager, WithoutCollidersTheClockGoesToThePreviousUpdate)
{
    Stepped s = StepThrough(nullptr, {{{0, 0, 1}, {0, 0, -4}}});
    // The position modifier then moves the particle over the whole step.
    EXPECT_EQ(s.system->GetPSysData()->GetVertices()[0], NiPoint3(0, 0, -1));
}

TEST(PSysColliderManager, DieAndSpawnOnCollide)
{
    // Every particle falls onto the plane and dies there; each one moved into a freed slot is
    // examined too.
    auto* deadly = new NiPSysPlanarCollider(1, false, true, nullptr, nullptr, 10, 10, {1, 0, 0}, {0, 1, 0});
    Stepped killed = StepThrough(deadly, {{{0, 0, 1}, {0, 0, -4}}, {{1, 0, 1}, {0, 0, -4}}, {{2, 0, 1}, {0, 0, -4}}});
    EXPECT_EQ(killed.system->GetPSysData()->GetActiveVertexCount(), 0);

    NiParticleSystemPtr system = MakeSystem(8);
    AddLive(system->GetPSysData(), {0, 0, 1}, {0, 0, -4}, Start);
    NiPointer<NiPSysSpawnModifier> spawner = new NiPSysSpawnModifier("spawn", 50, 2, 1.0f, 2, 2, 0, 0, 10, 0);
    NiPointer<NiPSysColliderManager> manager = new NiPSysColliderManager("colliders", 100);
    manager->AddCollider(new NiPSysPlanarCollider(1, true, false, spawner, nullptr, 10, 10, {1, 0, 0}, {0, 1, 0}));
    system->AddModifier(spawner);
    system->AddModifier(manager);
    system->UpdateSystem(Start);
    system->UpdateSystem(End);
    NiPSysData* data = system->GetPSysData();
    ASSERT_EQ(data->GetNumAddedParticles(), 2);
    for (std::uint16_t i = 0; i < 2; ++i)
    {
        const std::uint16_t child = data->GetAddedParticlesBase() + i;
        EXPECT_EQ(data->GetParticleInfo()[child].m_fLastUpdate, Start + 0.25f);
        EXPECT_EQ(data->GetVertices()[child], NiPoint3(0, 0, 0));
        EXPECT_EQ(data->GetParticleInfo()[child].m_usGeneration, 1);
    }

    // Removing the spawn modifier from the system clears the collider's pointer; a collider
    // without a spawn modifier, or without a manager, spawns nothing.
    ASSERT_TRUE(system->RemoveModifier(spawner));
    EXPECT_EQ(manager->GetColliders()->GetSpawnModifier(), nullptr);
    NiParticleSystemPtr lone = MakeSystem(8);
    AddLive(lone->GetPSysData(), {0, 0, 1}, {0, 0, -4}, Start);
    NiPointer<NiPSysPlanarCollider> orphan =
        new NiPSysPlanarCollider(1, true, false, spawner, nullptr, 10, 10, {1, 0, 0}, {0, 1, 0});
    orphan->PrepareCollider();
    float end = End;
    ASSERT_EQ(orphan->FindCollision(Start, end, lone->GetPSysData(), 0), orphan.Get());
    orphan->ResolveCollision(End, lone->GetPSysData(), 0);
    EXPECT_EQ(lone->GetPSysData()->GetNumAddedParticles(), 0);
}

TEST(PSysColliderManager, RoundTripCloneAndRings)
{
    NiNodePtr holder = PlacedNode({0, 0, 0});
    NiPointer<NiPSysColliderManager> manager = new NiPSysColliderManager("colliders", 100);
    manager->AddCollider(new NiPSysSphericalCollider(0.75f, false, true, nullptr, holder, 3.0f));
    manager->AddCollider(new NiPSysPlanarCollider(0.5f, false, false, nullptr, holder, 2, 3, {1, 0, 0}, {0, 0, 1}));
    NiParticleSystemPtr system = MakeSystem(4);
    system->AddModifier(manager);

    NiObjectPtr copy = RoundTrip(system);
    ASSERT_NE(copy, nullptr);
    auto* loaded = NiDynamicCast<NiParticleSystem>(copy.Get());
    ASSERT_NE(loaded, nullptr);
    auto* loadedManager = NiDynamicCast<NiPSysColliderManager>(loaded->GetModifierByName("colliders"));
    ASSERT_NE(loadedManager, nullptr);
    auto* first = NiDynamicCast<NiPSysPlanarCollider>(loadedManager->GetColliders());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetManager(), loadedManager);
    auto* second = NiDynamicCast<NiPSysSphericalCollider>(first->GetNext());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRadius(), 3.0f);
    EXPECT_TRUE(second->GetDieOnCollide());
    // The collider objects were not saved with the system.
    EXPECT_EQ(first->GetColliderObj(), nullptr);
    first->SetColliderObj(holder);
    second->SetColliderObj(holder);
    EXPECT_TRUE(loadedManager->IsEqualTo(manager));
    second->SetRadius(4.0f);
    EXPECT_FALSE(loadedManager->IsEqualTo(manager));

    NiPointer<NiParticleSystem> clone = static_cast<NiParticleSystem*>(system->CloneObject());
    auto* cloneManager = NiDynamicCast<NiPSysColliderManager>(clone->GetModifierByName("colliders"));
    ASSERT_NE(cloneManager, nullptr);
    EXPECT_NE(cloneManager->GetColliders(), manager->GetColliders());
    EXPECT_EQ(cloneManager->GetColliders()->GetManager(), cloneManager);
    EXPECT_TRUE(cloneManager->IsEqualTo(manager));

    // A chain cannot be closed into a ring.
    NiPSysCollider* head = manager->GetColliders();
    head->GetNext()->SetNext(head);
    EXPECT_EQ(head->GetNext()->GetNext(), nullptr);
    NiViewerStringsArray strings;
    manager->AddViewerStrings(strings);
    EXPECT_GT(strings.size(), 20u);
}

TEST(PSysSphericalCollider, FilesBefore10_0_1_19HaveNoRadius)
{
    for (const std::uint32_t version : {NiStream::Version(10, 0, 1, 18), NiStream::Version(10, 0, 1, 19)})
    {
        SceneBytes b;
        b.Header(version, 1).U16(1).String("NiPSysSphericalCollider").U16(0).U32(0);
        // Group, bounce, spawn, die, spawn modifier, manager, next, object; the radius.
        b.U32(0).F32(0.5f).U8(0).U8(1).U32(NiStream::NullLink).U32(NiStream::NullLink).U32(NiStream::NullLink);
        b.U32(NiStream::NullLink);
        if (version >= NiStream::Version(10, 0, 1, 19))
        {
            b.F32(7.0f);
        }
        b.U32(1).U32(0);
        NiStream stream;
        ASSERT_TRUE(stream.LoadFromBuffer(b.Data(), b.Size())) << stream.GetLastErrorMessage();
        auto* sphere = NiDynamicCast<NiPSysSphericalCollider>(stream.GetObjectAt(0));
        ASSERT_NE(sphere, nullptr);
        EXPECT_EQ(sphere->GetRadius(), version >= NiStream::Version(10, 0, 1, 19) ? 7.0f : 1.0f);
        EXPECT_TRUE(sphere->GetDieOnCollide());
    }
}
