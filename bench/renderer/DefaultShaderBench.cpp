// The default shader's pass building for common texturing set-ups and the light manager's answer
// to unchanged lights, over a device that only counts calls, and the creation and destruction of
// a whole renderer on the Direct3D 9 layer (skipped where no GL context can be made).
#include "tests/engine/renderer/CountingDevice.h"
#include "tests/engine/renderer/GeometryTestSupport.h"
#include "tests/engine/renderer/RendererServicesStandIn.h"

#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiDynamicEffectState.h"
#include "engine/main/scene/NiFogProperty.h"
#include "engine/main/scene/NiPointLight.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/renderer/NiD3DDefaultShader.h"
#include "engine/renderer/NiDX9Library.h"
#include "engine/renderer/NiDX9LightManager.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DTextureStage.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/renderer/shaders/StageStateSet.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3d9/Direct3D9.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Three groups of benchmarks share this start-up, which registers the two modules and runs the
// inits once per process, whichever benchmark comes first. The pass benchmarks fill a
// ShaderFixture with maps and let Run reset and rebuild the passes. The light benchmarks prepare
// four point lights through a light manager on a counting device. The last two create real
// devices, one with the whole renderer and one with the layer alone, so the difference between
// them is the renderer's own part.
void StartLibrary()
{
    static const bool started = []
    {
        RegisterD3D9Module();
        RegisterDX9Library();
        LibraryLifecycleRegistry::RunInits();
        return true;
    }();
    (void)started;
}

// The shader core bound to a stand-in renderer with the layer's limits (8 stages, 8 textures).
struct ShaderFixture
{
    ShaderFixture()
    {
        StartLibrary();
        // The device counts the calls and need not keep them, so a long run does not fill the
        // memory.
        device.KeepCalls(false);
        D3DCAPS9 caps;
        d3d9::FillCaps(caps);
        // The limits are static values of NiD3DPass, shared by all passes, so they are set before
        // the shader is created and builds any.
        NiD3DPass::StoreStageLimit(caps.MaxTextureBlendStages);
        NiD3DPass::StoreTextureLimit(caps.MaxSimultaneousTextures);
        NiD3DPass::StoreSamplerLimit(16);
        services = std::make_unique<RendererServicesStandIn>(&device, caps);
        NiD3DPass::BindStaticRenderer(services.get());
        NiD3DTextureStage::BindRenderer(services.get());
        StageStateSet::BindRenderState(services->GetRenderState());
        RenderStateSet::BindRenderer(services.get());
        // Created and initialised after the bindings above, which its passes and stages rely on.
        shader = new NiD3DDefaultShader;
        shader->Initialize(services.get());
        shape = new NiTriShape(MakeShapeData(4, true, true, 2));
        properties = new NiPropertyState;
        texturing = new NiTexturingProperty;
        properties->SetProperty(texturing);
        effects = new NiDynamicEffectState;
        for (auto& texture : textures)
        {
            texture = new StandInTexture;
        }
    }
    ~ShaderFixture()
    {
        // The shader is let go while the renderer is still bound, and the bindings are cleared
        // before the members are destroyed.
        shader = nullptr;
        NiD3DPass::BindStaticRenderer(nullptr);
        NiD3DTextureStage::BindRenderer(nullptr);
        StageStateSet::BindRenderState(nullptr);
        RenderStateSet::BindRenderer(nullptr);
    }
    void SetMap(std::uint32_t slot, int texture)
    {
        // The texture index has to be 0 to 3, as the fixture holds four textures. Setting a slot
        // again replaces its map.
        texturing->SetMapAt(slot, new NiTexturingProperty::Map(textures[texture], 0));
    }
    void Run(benchmark::State& run)
    {
        for (auto _ : run)
        {
            // Without the reset the passes of earlier rounds would still be there; so every round
            // builds from nothing and the counter below tells the passes of one build.
            shader->ResetPasses();
            benchmark::DoNotOptimize(shader->BuildPasses(shape, &record, properties, effects));
        }
        run.counters["passes"] = shader->CountPasses();
    }

    // Declared ahead of services, which holds its address: members are destroyed in reverse order,
    // so the device outlives its user.
    CountingDevice device;
    std::unique_ptr<RendererServicesStandIn> services;
    NiD3DDefaultShaderPtr shader;
    NiPointer<NiTriShape> shape;
    GeometryBufferRecord record;
    NiPointer<NiPropertyState> properties;
    NiPointer<NiTexturingProperty> texturing;
    NiPointer<NiDynamicEffectState> effects;
    NiPointer<StandInTexture> textures[4];
};

void BuildPassesBaseMap(benchmark::State& run)
{
    ShaderFixture fixture;
    fixture.SetMap(NiTexturingProperty::BASE_INDEX, 0);
    fixture.Run(run);
}
BENCHMARK(BuildPassesBaseMap);

void BuildPassesBaseDarkDetail(benchmark::State& run)
{
    ShaderFixture fixture;
    // Each map gets a texture of its own, so no two stages can share one.
    fixture.SetMap(NiTexturingProperty::BASE_INDEX, 0);
    fixture.SetMap(NiTexturingProperty::DARK_INDEX, 1);
    fixture.SetMap(NiTexturingProperty::DETAIL_INDEX, 2);
    fixture.Run(run);
}
BENCHMARK(BuildPassesBaseDarkDetail);

void BuildPassesBaseTwoDecalsFog(benchmark::State& run)
{
    ShaderFixture fixture;
    fixture.SetMap(NiTexturingProperty::BASE_INDEX, 0);
    fixture.SetMap(NiTexturingProperty::DECAL_BASE, 1);
    // Further decals take the slots that follow DECAL_BASE, here the second one.
    fixture.SetMap(NiTexturingProperty::DECAL_BASE + 1, 2);
    NiPointer<NiFogProperty> fog = new NiFogProperty;
    fog->SetFog(true);
    // The fog joins the same property state as the maps, so BuildPasses sees both through one
    // argument.
    fixture.properties->SetProperty(fog);
    fixture.Run(run);
}
BENCHMARK(BuildPassesBaseTwoDecalsFog);

// Four lights that do not change, enabled again as every frame starts with none.
void EnableUnchangedLights(benchmark::State& run)
{
    StartLibrary();
    CountingDevice device;
    device.KeepCalls(false);
    D3DCAPS9 caps;
    d3d9::FillCaps(caps);
    NiDX9RenderStatePtr state = NiDX9RenderState::Build(nullptr, &device, caps, true, true, false, false);
    // Build hands out a state that already carries a reference, and the smart pointer adds its
    // own. Dropping the first one lets the count reach zero when the pointers go.
    state->DecRefCount();
    NiPointer<NiDX9LightManager> manager = NiDX9LightManager::Build(state, &device);
    NiPointer<NiDynamicEffectState> effects = new NiDynamicEffectState;
    std::vector<NiPointer<NiPointLight>> lights;
    for (int i = 0; i < 4; ++i)
    {
        lights.push_back(new NiPointLight);
        effects->AddEffect(lights.back());
    }
    NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
    NiPointer<NiVertexColorProperty> vertexColor = new NiVertexColorProperty;
    // The first call does the full work ahead of the timing, so the loop measures the answer to a
    // state that is already prepared.
    manager->PrepareLighting(effects, texturing, vertexColor);
    for (auto _ : run)
    {
        // The same effect state again (the geometries of one node in a row).
        manager->PrepareLighting(effects, texturing, vertexColor);
    }
    // Measured once, outside the loop: the difference is the number of device calls needed to
    // switch all lights off and bring the same four back.
    const std::uint64_t before = device.m_uiCallCount;
    manager->SwitchOffAllLights();
    manager->EnableEffectLights(effects);
    run.counters["calls_after_frame_start"] = static_cast<double>(device.m_uiCallCount - before);
}
BENCHMARK(EnableUnchangedLights);

void EnableUnchangedLightsEachFrame(benchmark::State& run)
{
    StartLibrary();
    CountingDevice device;
    device.KeepCalls(false);
    D3DCAPS9 caps;
    d3d9::FillCaps(caps);
    NiDX9RenderStatePtr state = NiDX9RenderState::Build(nullptr, &device, caps, true, true, false, false);
    state->DecRefCount();
    NiPointer<NiDX9LightManager> manager = NiDX9LightManager::Build(state, &device);
    NiPointer<NiDynamicEffectState> effects = new NiDynamicEffectState;
    std::vector<NiPointer<NiPointLight>> lights;
    for (int i = 0; i < 4; ++i)
    {
        lights.push_back(new NiPointLight);
        effects->AddEffect(lights.back());
    }
    NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
    NiPointer<NiVertexColorProperty> vertexColor = new NiVertexColorProperty;
    for (auto _ : run)
    {
        // Here the switching off is timed as well, so each round stands for a frame that starts
        // without lights and has to enable them again.
        manager->SwitchOffAllLights();
        manager->PrepareLighting(effects, texturing, vertexColor);
    }
}
BENCHMARK(EnableUnchangedLightsEachFrame);

void CreateAndDestroyRenderer(benchmark::State& run)
{
    // The last argument 0 keeps a value that is already set in the environment. SDL reads the
    // variable when its video part starts, so it has to be set before a device is tried.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* reason = "";
    if (!d3d9::CanCreateDevice(&reason))
    {
        run.SkipWithError(reason);
        return;
    }
    StartLibrary();
    for (auto _ : run)
    {
        NiDX9RendererPtr renderer =
            NiDX9Renderer::CreateRenderer(1024, 768, 0x20, nullptr, nullptr, 0, 0, 0, D3DFMT_UNKNOWN, 1, 1, 0, 1, 0);
        if (!renderer)
        {
            run.SkipWithError(NiRenderer::GetLastErrorText());
            return;
        }
        // Dropping the pointer inside the loop puts the destruction into the measured time and
        // ends this renderer before the next is created.
        renderer = nullptr;
    }
}
// The number of rounds is fixed at ten, so the library does not search for a count of its own with
// so slow a step.
BENCHMARK(CreateAndDestroyRenderer)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace

namespace
{
// The layer's own share of the renderer creation: a device of the same size alone.
void CreateAndDestroyLayerDevice(benchmark::State& run)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* reason = "";
    if (!d3d9::CanCreateDevice(&reason))
    {
        run.SkipWithError(reason);
        return;
    }
    StartLibrary();
    // The interface is fetched once ahead of the loop, so the rounds hold just the creation and
    // release of the device.
    IDirect3D9* direct3D = LoadDirect3DCreate9()(D3D_SDK_VERSION);
    for (auto _ : run)
    {
        // Filled afresh for each round, because CreateDevice may write the values it settled on
        // back into the structure.
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = 1024;
        parameters.BackBufferHeight = 768;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        IDirect3DDevice9* device = nullptr;
        if (FAILED(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                          D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &parameters,
                                          &device)))
        {
            run.SkipWithError("the layer refused the device");
            // A break and not a return, so that the interface is still released below.
            break;
        }
        device->Release();
    }
    direct3D->Release();
}
BENCHMARK(CreateAndDestroyLayerDevice)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
