// Constant maps writing a typical skinned pass through an assembly program into the
// shader-constant manager, and the shader factory's cache, over a device that only counts calls:
// the figures leave out the layer's upload.
#include "tests/engine/main/EngineTestSupport.h"
#include "tests/engine/renderer/CountingDevice.h"
#include "tests/engine/renderer/RendererServicesStandIn.h"

#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/NiDX9Library.h"
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/renderer/shaders/NiD3DShaderConstantMap.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderProgram.h"
#include "platform/d3d9/Direct3D9.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>

namespace
{
using Entry = NiD3DShaderConstantMapEntry;

struct ShaderFixture
{
    ShaderFixture()
    {
        // A function-local static runs the registration once per process, however often the
        // benchmarks build a fixture.
        static const bool started = []
        {
            RegisterDX9Library();
            LibraryLifecycleRegistry::RunInits();
            return true;
        }();
        (void)started;
        device.KeepCalls(false);
        D3DCAPS9 caps;
        d3d9::FillCaps(caps);
        services = std::make_unique<RendererServicesStandIn>(&device, caps);
        NiD3DShaderProgram::BindRenderer(services.get());
        // Twelve floats are three registers of four, matching the three registers per bone set
        // below, for the 30 bones of the partition.
        services->m_kPalette.assign(30 * 12, 0.5f);
        services->m_uiRegistersPerBone = 3;
    }
    // The binding is static and would outlive the services; the destructor body clears it before
    // the members go.
    ~ShaderFixture() { NiD3DShaderProgram::BindRenderer(nullptr); }

    CountingDevice device;
    std::unique_ptr<RendererServicesStandIn> services;
};

void SkinnedPassConstants(benchmark::State& run)
{
    ShaderFixture fixture;
    NiPointer<NiD3DShaderConstantMap> map = new NiD3DSCM_Vertex(fixture.services.get());
    map->AppendConstant("WorldViewProj", Entry::SCME_MAP_DEFINED, 0, 0, 0, nullptr, 0, 0, nullptr, false);
    // The 30 in the upper half matches the partition's bone count; at three registers each,
    // starting from 10, the bones take 10 to 99, clear of the entries below.
    map->AppendConstant("BoneMatrix3", Entry::SCME_MAP_DEFINED, 30u << 16, 10, 0, nullptr, 0, 0, nullptr, false);
    const char* colours[] = {"MaterialDiffuse", "MaterialAmbient", "MaterialSpecular", "MaterialEmissive"};
    for (std::int32_t i = 0; i < 4; ++i)
    {
        // The colours land on 4 to 7, after the four rows of the matrix at 0 and before the time
        // at 8.
        map->AppendConstant(colours[i], Entry::SCME_MAP_DEFINED, 0, 4 + i, 1, nullptr, 0, 0, nullptr, false);
    }
    map->AppendConstant("time", Entry::SCME_MAP_DEFINED, 0, 8, 1, nullptr, 0, 0, nullptr, false);

    NiPointer<NiD3DVertexShader> program = new NiD3DVertexShader;
    NiPointer<TestGeometry> geometry = new TestGeometry(NiPoint3(), 1);
    geometry->AddExtraDataNamed("KVX_UpdateTime", new NiFloatExtraData(1.5f));
    NiPointer<NiPropertyState> properties = new NiPropertyState;
    NiPointer<NiMaterialProperty> material = new NiMaterialProperty;
    material->SetDiffuseColor(NiColor(1, 0.5f, 0.25f));
    properties->SetProperty(material);
    NiPointer<NiSkinInstance> skin = new NiSkinInstance;
    NiSkinPartition::Partition partition;
    partition.m_usBoneCount = 30;
    partition.m_pusBones = std::make_unique<std::uint16_t[]>(30);
    // Partition bone i is skin bone i, 0 to 29, so no index passes the palette's end.
    std::iota(partition.m_pusBones.get(), partition.m_pusBones.get() + 30, std::uint16_t{0});
    Transform world;
    BoundSphere bound;
    std::uint32_t failures = 0;
    for (auto _ : run)
    {
        // Results are summed and checked after the loop, which keeps the check out of the timing.
        failures += map->SetShaderConstants(program, geometry, skin, &partition, nullptr, properties, nullptr, world,
                                            bound, 0, false);
    }
    if (failures != 0)
    {
        run.SkipWithError("a constant failed");
    }
}
BENCHMARK(SkinnedPassConstants);

void RetrieveCachedShader(benchmark::State& run)
{
    ShaderFixture fixture;
    NiD3DShaderFactory* factory = D3DShaderFactorySingleton();
    factory->AdoptRenderer(fixture.services.get());
    NiD3DShaderPtr shader = new NiD3DShader;
    shader->SetName("WaterSurface");
    factory->InsertCachedShader(shader, 1);
    for (auto _ : run)
    {
        benchmark::DoNotOptimize(factory->RetrieveShader("WaterSurface", 1, true));
    }
    // The factory is a singleton and outlives the fixture, so it must let go of the shader and the
    // services before this function returns.
    factory->EmptyShaderCache();
    factory->AdoptRenderer(nullptr);
}
BENCHMARK(RetrieveCachedShader);
} // namespace
