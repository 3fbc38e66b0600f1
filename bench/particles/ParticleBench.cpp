// A frame of particle simulation: 50 systems of 500 live particles each (25,000), every system
// with its emitter controller, age and death, gravity, position, colour, grow and fade and bound
// update, stepped through the scene update at 60 frames a second. Goal: at most 2 ms a frame on
// one core, and no allocation in a frame once the systems are full.
#include "bench/support/AllocationCounter.h"

#include "engine/animation/NiBoolInterpolator.h"
#include "engine/animation/NiColorData.h"
#include "engine/animation/NiColorKey.h"
#include "engine/animation/NiFloatInterpolator.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/scene/NiNode.h"
#include "engine/particles/NiPSysAgeDeathModifier.h"
#include "engine/particles/NiPSysBoundUpdateModifier.h"
#include "engine/particles/NiPSysColorModifier.h"
#include "engine/particles/NiPSysEmitterCtlr.h"
#include "engine/particles/NiPSysGravityModifier.h"
#include "engine/particles/NiPSysGrowFadeModifier.h"
#include "engine/particles/NiPSysPositionModifier.h"
#include "engine/particles/NiPSysSphereEmitter.h"
#include "engine/particles/NiPSysUpdateCtlr.h"
#include "engine/particles/NiParticleSystem.h"

#include <benchmark/benchmark.h>

namespace
{
// Builds a grid of identical emitting systems under one root, runs them until births and deaths
// balance, and only then starts timing and counting allocations. The constants hang together: Rate
// times LifeSpan gives the Live count, which in turn sets each system's capacity. MakeSystem wires
// modifiers and controllers so that a single UpdateTree on the root drives everything, and the
// clock runs on from the filling phase into the timed loop without a break.
constexpr int Systems = 50;
constexpr std::uint16_t Live = 500;
constexpr float Rate = 100.0f;
// 500 / 100 = 5 seconds: at that age the first particles die as fast as new ones are born, which
// holds a system at about Live particles.
constexpr float LifeSpan = Live / Rate;
constexpr float Frame = 1.0f / 60.0f;

// Linear keys over 0 to 1; halfway between the first two, at 0.25, alpha is 0.9. The result is a
// raw pointer, which the caller must put into a smart pointer to keep it alive while the systems
// are being built.
NiColorData* MakeColours()
{
    auto* keys = new NiColorKey[3];
    keys[0].m_fTime = 0.0f;
    keys[0].m_kColor = NiColorA(1.0f, 0.9f, 0.5f, 1.0f);
    keys[1].m_fTime = 0.5f;
    keys[1].m_kColor = NiColorA(1.0f, 0.4f, 0.1f, 0.8f);
    keys[2].m_fTime = 1.0f;
    keys[2].m_kColor = NiColorA(0.2f, 0.2f, 0.2f, 0.0f);
    auto* data = new NiColorData;
    data->SetKeys(keys, 3, LINKEY);
    return data;
}

// The system is returned as a raw pointer and stays alive through its parent, so the result may be
// used only as long as root exists.
NiParticleSystem* MakeSystem(NiNode* root, NiColorData* colours, int index)
{
    NiNodePtr nozzle = new NiNode;
    // Ten nozzles to a row, 5 units apart: index 23 lands at (15, 10, 1).
    nozzle->SetTranslate(NiPoint3(static_cast<float>(index % 10) * 5.0f, static_cast<float>(index / 10) * 5.0f, 1.0f));
    root->AttachChild(nozzle);
    // A little headroom: the births of one frame land before that frame's deaths are resolved.
    auto* system = new NiParticleSystem(new NiPSysData(Live + 20, true, false));
    root->AttachChild(system);
    system->AddModifier(new NiPSysSphereEmitter("emitter", 1000, nozzle, 3.0f, 1.0f, 0.0f, 0.4f, 0.0f, 3.14159f,
                                                NiColorA(1, 1, 1, 1), 0.1f, LifeSpan, 0.0f, 0.2f));
    system->AddModifier(new NiPSysAgeDeathModifier("age", 2000, false, nullptr));
    system->AddModifier(new NiPSysGravityModifier("gravity", 3000, root, NiPoint3(0, 0, -1), 0.0f, 2.0f,
                                                  NiPSysGravityModifier::FORCE_PLANAR));
    system->AddModifier(new NiPSysGrowFadeModifier("grow", 4000, 0.3f, 0, 1.0f, 0));
    system->AddModifier(new NiPSysColorModifier("colour", 5000, colours));
    system->AddModifier(new NiPSysPositionModifier("position", 6000));
    system->AddModifier(new NiPSysBoundUpdateModifier("bound", 7000, NiPSysBoundUpdateModifier::AutomaticSkip));
    // The name given here must equal that of the sphere emitter above, because the controller
    // finds its modifier by name.
    auto* emission = new NiPSysEmitterCtlr("emitter");
    // Slot 0 takes the birth rate and slot 1 the on/off state. Both are constant, so about 100 /
    // 60 = 1.7 particles are born per frame.
    emission->SetInterpolatorAt(new NiFloatInterpolator(Rate), 0);
    emission->SetInterpolatorAt(new NiBoolInterpolator(true), 1);
    // Looping keeps the emission going once the clock has passed the 10 second key range.
    emission->SetCycleType(NiTimeController::LOOP);
    emission->SetKeyTimes(0.0f, 10.0f);
    emission->BindTarget(system);
    (new NiPSysUpdateCtlr)->BindTarget(system);
    return system;
}

void BM_ParticleFrame(benchmark::State& state)
{
    RegisterEngineLibraries();
    LibraryLifecycleRegistry::RunInits();
    {
        // The inner block ends before RunShutdowns, so the root and the colour data are released
        // while the libraries are still up.
        NiNodePtr root = new NiNode;
        NiPointer<NiColorData> colours = MakeColours();
        std::vector<NiParticleSystem*> systems;
        for (int i = 0; i < Systems; ++i)
        {
            systems.push_back(MakeSystem(root, colours, i));
        }
        // Fill every system: one life span and a little more.
        float time = 0.0f;
        // Runs to 6 seconds, about 360 frames. The loop leaves with a time that has not been used
        // yet, which is why the timed loop updates first and adds Frame afterwards.
        for (; time < LifeSpan + 1.0f; time += Frame)
        {
            root->UpdateTree(time);
        }
        // Read after all building and filling, so that only what the timed phase allocates enters
        // the difference.
        const std::uint64_t before = AllocationCount();
        for (auto _ : state)
        {
            root->UpdateTree(time);
            time += Frame;
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["allocations_per_frame"] = static_cast<double>(AllocationCount() - before) / frames;
        double live = 0.0;
        for (const NiParticleSystem* system : systems)
        {
            live += system->GetPSysData()->GetActiveVertexCount();
        }
        state.counters["live_particles"] = live;
    }
    LibraryLifecycleRegistry::RunShutdowns();
}
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
