// The render-state cache and the shader-constant manager over a device that only counts calls,
// so the figures are the caches' own cost.
#include "tests/engine/renderer/CountingDevice.h"

#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiFogProperty.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiZBufferProperty.h"
#include "engine/renderer/NiDX9RenderState.h"
#include "platform/d3d9/Direct3D9.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Shared setup for the three benchmarks: each builds its own fixture, so its cache and device call
// count start fresh.
struct CacheFixture
{
    CacheFixture()
    {
        // A function-local static runs its initialiser once per process, so the library inits
        // aren't repeated when a later benchmark, or a rerun of the same one, builds another
        // fixture.
        static const bool started = []
        {
            LibraryLifecycleRegistry::RunInits();
            return true;
        }();
        (void)started;
        device.KeepCalls(false);
        D3DCAPS9 caps;
        d3d9::FillCaps(caps);
        NiDX9RenderState* built = NiDX9RenderState::Build(nullptr, &device, caps, true, true, false, false);
        state = built;
        // The smart pointer has taken its own reference by now, so this drops only the one that
        // came with Build; dropping it first could free the object before it is stored.
        built->DecRefCount();
        state->ResetAllDeviceState();
    }

    // Declared before the state so that it is destroyed after it: the state works on this device's
    // address.
    CountingDevice device;
    NiDX9RenderStatePtr state;
};

// Ten writes per round, nine of them repeating the value the device has.
void RedundantRenderStateWrites(benchmark::State& run)
{
    CacheFixture fixture;
    NiD3DRenderState* cache = fixture.state;
    std::uint32_t held[9];
    for (std::uint32_t i = 0; i < 9; ++i)
    {
        // Reads states 7 to 15 back from the cache, so the writes in the loop repeat the values
        // already held.
        held[i] = cache->ReadRenderState(D3DRS_ZENABLE + i);
    }
    std::uint32_t round = 0;
    for (auto _ : run)
    {
        for (std::uint32_t i = 0; i < 9; ++i)
        {
            cache->WriteRenderState(D3DRS_ZENABLE + i, held[i]);
        }
        // The counter differs from the round before, so this is the one write in ten that isn't a
        // repeat.
        cache->WriteRenderState(D3DRS_AMBIENT, ++round);
    }
    run.SetItemsProcessed(static_cast<std::int64_t>(run.iterations()) * 10);
    run.counters["sent"] = static_cast<double>(fixture.device.m_uiCallCount);
}
// "sent" is a running total, so a fixed number of rounds keeps it comparable between runs.
BENCHMARK(RedundantRenderStateWrites)->Iterations(1000000);

// Alpha blending, z-buffer, material and fog, applied again unchanged as every draw does.
void ApplyUnchangedPropertyState(benchmark::State& run)
{
    CacheFixture fixture;
    NiPropertyStatePtr properties = new NiPropertyState;
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    NiPointer<NiZBufferProperty> zbuffer = new NiZBufferProperty;
    zbuffer->SetZBufferTest(true);
    zbuffer->SetZBufferWrite(true);
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    NiPointer<NiFogProperty> fog = new NiFogProperty;
    fog->SetFog(true);
    fog->SetDepth(0.5f);
    properties->SetProperty(alpha);
    properties->SetProperty(zbuffer);
    properties->SetProperty(material);
    properties->SetProperty(fog);
    fixture.state->WriteFogRange(1.0f, 1000.0f);
    fixture.state->ApplyPropertyState(properties);
    // Taken after the first application, so "sent" covers only the repeated ones in the loop.
    const std::uint64_t before = fixture.device.m_uiCallCount;
    for (auto _ : run)
    {
        fixture.state->ApplyPropertyState(properties);
    }
    run.counters["sent"] = static_cast<double>(fixture.device.m_uiCallCount - before);
    // Done while the material is still alive; locals are destroyed in reverse order, so it goes
    // before the fixture.
    fixture.state->DropMaterialRecord(material);
}
BENCHMARK(ApplyUnchangedPropertyState);

// A 30-bone palette: 90 float registers written and committed.
void WriteAndCommitBonePalette(benchmark::State& run)
{
    CacheFixture fixture;
    NiD3DShaderConstantManager* constants = fixture.state->GetShaderConstantManager();
    // Three registers of four floats per bone: 30 * 3 * 4 = 360 floats.
    std::vector<float> palette(90 * 4, 0.5f);
    for (auto _ : run)
    {
        // Fills registers 20 to 109 with the same values each round.
        constants->WriteVertexFloats(20, palette.data(), 90, false);
        constants->Commit();
    }
}
BENCHMARK(WriteAndCommitBonePalette);
} // namespace
