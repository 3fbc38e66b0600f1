// The later particle modifiers on one core: 25,000 particles under four force fields (goal 1.5 ms
// a step), 10,000 particles against four colliders (goal 1 ms a step) and 20 mesh particle systems
// of 100 animated meshes each, updated through the scene (goal 3 ms a frame).
#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiRotKey.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformData.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiMeshParticleSystem.h"
#include "engine/particles/NiPSysAgeDeathModifier.h"
#include "engine/particles/NiPSysAirFieldModifier.h"
#include "engine/particles/NiPSysColliderManager.h"
#include "engine/particles/NiPSysDragFieldModifier.h"
#include "engine/particles/NiPSysGravityFieldModifier.h"
#include "engine/particles/NiPSysMeshUpdateModifier.h"
#include "engine/particles/NiPSysPlanarCollider.h"
#include "engine/particles/NiPSysPositionModifier.h"
#include "engine/particles/NiPSysSphericalCollider.h"
#include "engine/particles/NiPSysUpdateCtlr.h"
#include "engine/particles/NiPSysVortexFieldModifier.h"
#include "platform/win32/RandomNumbers.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Times particle systems that are filled by hand, without emitters. Each benchmark opens an
// EngineScope, seeds the generator with its own number, builds its systems and runs one update at
// time 0 before the timed loop, which then moves the clock on by one Frame per iteration. The
// field and collider runs call UpdateSystem on a single system, while the mesh run updates a root
// node and reaches its systems through their controllers. Particles get a life span of 1e9, so the
// load stays level through a run.
constexpr float Frame = 1.0f / 60.0f;

// The generator yields 0 to 32767, so the result lies between -extent / 2 and +extent / 2: with an
// extent of 20, a draw of 0 gives -10 and 32767 gives +10. The draws share one generator state, so
// adding or dropping a draw shifts the whole layout after it.
float Spread(float extent)
{
    return (static_cast<float>(win32::rand()) / 32767.0f - 0.5f) * extent;
}

// Live particles scattered through a cube of the size about the origin, moving a little.
void Scatter(NiPSysData* data, std::uint16_t count, float extent)
{
    for (std::uint16_t i = 0; i < count; ++i)
    {
        const std::uint16_t slot = data->AddParticle();
        // Only z is raised by half the extent: for an extent of 20, x and y run from -10 to 10 but
        // z from 0 to 20. The cloud thus stands on the z = 0 plane, where the collider run has its
        // floor.
        data->GetVertices()[slot] = NiPoint3(Spread(extent), Spread(extent), Spread(extent) + extent * 0.5f);
        NiPSysParticleInfo& info = data->GetParticleInfo()[slot];
        info.m_kVelocity = NiPoint3(Spread(2.0f), Spread(2.0f), Spread(2.0f));
        info.m_fLifeSpan = 1e9f;
    }
    data->ResolveAddedParticles();
}

// Ties library start and shutdown to a scope. Locals are destroyed in reverse order, so this must
// be the first local of a benchmark: the node and system pointers declared after it then let go of
// their objects before RunShutdowns.
class EngineScope
{
public:
    EngineScope()
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
    }
    ~EngineScope() { LibraryLifecycleRegistry::RunShutdowns(); }
};

void BM_FourFields(benchmark::State& state)
{
    EngineScope engine;
    win32::srand(1);
    NiNodePtr centre = new NiNode;
    // The node that all four fields refer to gets its world transform here, once; the loop below
    // steps the system alone and never updates this node.
    centre->UpdateTree(0.0f);
    NiParticleSystemPtr system = new NiParticleSystem(new NiPSysData(25000, false, false));
    Scatter(system->GetPSysData(), 25000, 20.0f);
    system->AddModifier(new NiPSysGravityFieldModifier("gravity", 1, centre, 9.8f, 0.5f, true, 30.0f, {0, 0, -1}));
    system->AddModifier(new NiPSysVortexFieldModifier("vortex", 2, centre, 2.0f, 1.0f, true, 25.0f, {0, 0, 1}));
    system->AddModifier(new NiPSysDragFieldModifier("drag", 3, centre, 0.5f, 0.1f, false, 0.0f, false, {0, 0, 0}));
    system->AddModifier(new NiPSysAirFieldModifier("air", 4, centre, 3.0f, 0.0f, true, 25.0f, {1, 0, 0}, 0.5f, 0.0f,
                                                   false, false, false, 0.0f));
    // The position modifier keeps each particle's clock, so every field sees one frame's time.
    system->AddModifier(new NiPSysPositionModifier("position", 5));
    float time = 0.0f;
    // An untimed update sets the starting clock, so that the first timed step spans one Frame like
    // the later ones.
    system->UpdateSystem(time);
    for (auto _ : state)
    {
        time += Frame;
        system->UpdateSystem(time);
    }
    state.counters["live_particles"] = system->GetPSysData()->GetActiveVertexCount();
}
BENCHMARK(BM_FourFields)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FourColliders(benchmark::State& state)
{
    EngineScope engine;
    win32::srand(2);
    NiNodePtr root = new NiNode;
    NiNodePtr wall = new NiNode;
    Matrix3x3 upright;
    // A quarter turn (pi / 2) stands the plane upright: its x axis swings onto z while y stays
    // put. The wall then faces along x at x = 6, just outside the cloud, which ends at x = 5.
    upright.SetRotationAboutY(1.5707964f);
    wall->SetRotate(upright);
    wall->SetTranslate({6, 0, 0});
    NiNodePtr ball = new NiNode;
    ball->SetTranslate({-3, 0, 4});
    root->AttachChild(wall);
    root->AttachChild(ball);
    // Has to follow the placing of wall and ball, since it carries their local transforms into
    // world space; the tree is not updated again during the run.
    root->UpdateTree(0.0f);
    NiParticleSystemPtr system = new NiParticleSystem(new NiPSysData(10000, false, false));
    // With an extent of 10 the farthest corner is (5, 5, 10), about 12.2 from the origin, so every
    // particle starts inside the dome of radius 16.
    Scatter(system->GetPSysData(), 10000, 10.0f);
    auto* manager = new NiPSysColliderManager("colliders", 1);
    // The floor, a wall, a ball and a dome holding everything.
    manager->AddCollider(new NiPSysSphericalCollider(0.8f, false, false, nullptr, root, 16.0f));
    manager->AddCollider(new NiPSysSphericalCollider(0.8f, false, false, nullptr, ball, 2.0f));
    manager->AddCollider(new NiPSysPlanarCollider(0.8f, false, false, nullptr, wall, 20, 20, {1, 0, 0}, {0, 1, 0}));
    manager->AddCollider(new NiPSysPlanarCollider(0.8f, false, false, nullptr, root, 30, 30, {1, 0, 0}, {0, 1, 0}));
    system->AddModifier(manager);
    system->AddModifier(new NiPSysGravityFieldModifier("gravity", 2, root, 9.8f, 0.0f, false, 0.0f, {0, 0, -1}));
    system->AddModifier(new NiPSysPositionModifier("position", 3));
    float time = 0.0f;
    system->UpdateSystem(time);
    for (auto _ : state)
    {
        time += Frame;
        system->UpdateSystem(time);
    }
    state.counters["live_particles"] = system->GetPSysData()->GetActiveVertexCount();
}
BENCHMARK(BM_FourColliders)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A leaf: a node swinging to and fro (its own animation) holding a small card.
NiNodePtr AnimatedTemplate()
{
    constexpr int Keys = 5;
    const KeyFunctionRow* row = KeyFunctionTables::Find(ROTCONTENT, LINKEY);
    NiAnimKey* keys = row->m_pfnCreateArray(Keys);
    for (int k = 0; k < Keys; ++k)
    {
        // The array is held through a base class pointer, so plain indexing would step by the size
        // of NiAnimKey. At steps by the key size from the table row instead.
        auto* key = static_cast<NiRotKey*>(NiAnimKey::At(keys, k, row->m_ucKeySize));
        key->m_fTime = 0.5f * static_cast<float>(k);
        // The sine of k quarter turns gives 0, 1, 0, -1, 0, so the angles are 0, 0.6, 0, -0.6 and
        // 0 radians at 0, 0.5, 1, 1.5 and 2 seconds. First and last key agree, which lets the loop
        // close without a jump.
        key->m_kQuat.FromAngleAxis(0.6f * std::sin(1.5707964f * static_cast<float>(k)), NiPoint3(1, 0, 0));
    }
    NiPointer<NiTransformData> data = new NiTransformData;
    data->PutRotationKeys(keys, Keys, LINKEY);
    NiNodePtr leaf = new NiNode;
    auto* swing = new NiTransformController;
    swing->SetInterpolator(new NiTransformInterpolator(data));
    swing->SetCycleType(NiTimeController::LOOP);
    // Must match the span of the keys above: five keys half a second apart end at 2.0.
    swing->SetKeyTimes(0.0f, 2.0f);
    swing->BindTarget(leaf);
    auto* positions = new NiPoint3[4]{{-0.1f, 0, 0}, {0.1f, 0, 0}, {0.1f, 0.2f, 0}, {-0.1f, 0.2f, 0}};
    auto* normals = new NiPoint3[4]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    // Two triangles share the diagonal from corner 0 to corner 2 and make up the card.
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 0, 2, 3};
    leaf->AttachChild(new NiTriShape(4, positions, normals, nullptr, nullptr, 0, 0, 2, triangles));
    return leaf;
}

void BM_MeshParticleFrame(benchmark::State& state)
{
    EngineScope engine;
    win32::srand(3);
    constexpr int Systems = 20;
    constexpr std::uint16_t Meshes = 100;
    NiNodePtr root = new NiNode;
    NiNodePtr leaf = AnimatedTemplate();
    for (int s = 0; s < Systems; ++s)
    {
        NiMeshParticleSystemPtr system = new NiMeshParticleSystem(new NiMeshPSysData(Meshes, false, true, Meshes));
        system->SetTranslate(NiPoint3(static_cast<float>(s) * 3.0f, 0, 0));
        auto* update = new NiPSysMeshUpdateModifier("meshes", NiPSysMeshUpdateModifier::FileOrder);
        // All 20 systems are given the same template node, so a change to the leaf affects all
        // 2,000 meshes.
        update->SetMeshAt(0, leaf);
        system->AddModifier(update);
        // Ageing drives each mesh's own animation.
        system->AddModifier(new NiPSysAgeDeathModifier("age", 2000, false, nullptr));
        system->AddModifier(new NiPSysPositionModifier("position", 5000));
        (new NiPSysUpdateCtlr)->BindTarget(system);
        NiPSysData* data = system->GetPSysData();
        for (std::uint16_t i = 0; i < Meshes; ++i)
        {
            const std::uint16_t slot = data->AddParticle();
            data->GetVertices()[slot] = NiPoint3(Spread(2.0f), Spread(2.0f), Spread(2.0f));
            data->GetParticleInfo()[slot].m_kVelocity = NiPoint3(0, 0, -0.2f);
            // Staggered ages, 0 to 0.99 seconds, spread the meshes over about half of the
            // two-second swing instead of having them all in the same pose.
            data->GetParticleInfo()[slot].m_fAge = static_cast<float>(i) * 0.01f;
            data->GetParticleInfo()[slot].m_fLifeSpan = 1e9f;
            // Called last, when position, velocity, age and life span are already in the slot.
            system->InitializeParticle(slot);
        }
        root->AttachChild(system);
    }
    float time = 0.0f;
    root->UpdateTree(time);
    for (auto _ : state)
    {
        time += Frame;
        root->UpdateTree(time);
    }
    state.counters["meshes"] = Systems * Meshes;
}
BENCHMARK(BM_MeshParticleFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
