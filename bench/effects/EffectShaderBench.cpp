// Effect shaders: the whole start-up shader set-up (text shaders compiled, binary and effect
// libraries registered) on a copy of the bundled shader folder, warm (the layer's compiled GLSL
// already in memory); and one draw's SetupTransformations plus SetupShaderPrograms (with the
// effect's Begin and End around them) of a skinned technique with 20 parameters, beside the same
// D3DX calls made straight on the effect, which is the layer's share.
#include "LayerDevice.h"
#include "RendererServicesStandIn.h"

#include "base/graphic/shaders/ShaderHelper.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/Transform.h"
#include "engine/main/render/NiShaderFactory.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/main/skinning/NiSkinInstance.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "engine/shaderlibs/NiD3DXEffectFactory.h"
#include "engine/shaderlibs/NiD3DXEffectFile.h"
#include "engine/shaderlibs/NiD3DXEffectShader.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
void StartLibraries()
{
    // The library may call a benchmark function several times; the static makes the registration
    // and the inits run only on the first call.
    static const bool started = []
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        return true;
    }();
    (void)started;
}

// A folder of its own below the temporary folder, removed with everything in it.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // The process id keeps parallel runs apart. Two objects in one process would share the
        // folder, and the first to go would remove it for both, so only one may be alive at a
        // time.
        m_kPath = std::filesystem::temp_directory_path() / ("menagerie-bench-effects-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_kPath);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_kPath, ignored);
    }
    const std::filesystem::path& Path() const { return m_kPath; }

private:
    std::filesystem::path m_kPath;
};

// Twenty parameters: bone palette, four camera matrices, four material colours and the
// shininess, three time values, the sine table, two attributes, two globals and the base map.
const char* const kSkinnedEffect = R"(
row_major float4x4 Bones[30] : BoneMatrix3;
row_major float4x4 WVP : WorldViewProjection;
row_major float4x4 World : World;
row_major float4x4 View : View;
row_major float4x4 ViewProj : ViewProjection;
float4 Diffuse : MaterialDiffuse;
float4 Ambient : MaterialAmbient;
float4 Specular : MaterialSpecular;
float4 Emissive : MaterialEmissive;
float Shine : MaterialPower;
float Seconds : time;
float SinSeconds : sin_time;
float CosSeconds : cos_time;
float4 Taylor : TaylorSin;
float Gloss : ATTRIBUTE = 1;
float Bend : ATTRIBUTE = 0;
float FogScale : GLOBAL = 1;
float4 Wind : GLOBAL;
texture BaseTex <string NTM = "base";>;
sampler2D BaseSampler = sampler_state { Texture = <BaseTex>; };
float4 Extra;
struct Out { float4 pos : POSITION; float4 colour : COLOR0; float2 uv : TEXCOORD0; };
Out VS(float4 pos : POSITION, float4 index : BLENDINDICES, float2 uv : TEXCOORD0)
{
    Out o;
    float4 skinned = mul(pos, Bones[(int)index.x]);
    o.pos = mul(skinned, WVP) + mul(skinned, World) * Bend + mul(mul(skinned, View), ViewProj) * 0.001;
    o.colour = Diffuse + Ambient * Seconds + Specular * SinSeconds + Emissive * CosSeconds + Taylor * Shine
             + Wind * FogScale + Extra;
    o.uv = uv;
    return o;
}
float4 PS(float4 colour : COLOR0, float2 uv : TEXCOORD0) : COLOR0 { return tex2D(BaseSampler, uv) * colour * Gloss; }
technique Skinned <int bonesperpartition = 30;>
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
)";

void BM_SetupShaderSystemWarm(benchmark::State& state)
{
    // Set ahead of the device check, which is the first step here that may need a video driver;
    // the 0 keeps a value from the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* reason = "";
    if (!d3d9::CanCreateDevice(&reason))
    {
        state.SkipWithError(reason);
        return;
    }
    StartLibraries();
    RegisterD3D9Module();
    NiDX9RendererPtr renderer =
        NiDX9Renderer::CreateRenderer(640, 480, 0, nullptr, nullptr, 0, 0, 0, D3DFMT_UNKNOWN, 1, 1, 0, 1, 0);
    if (!renderer)
    {
        state.SkipWithError(NiRenderer::GetLastErrorText());
        return;
    }
    NiRenderer::SetCurrent(renderer);
    ScratchFolder scratch;
    // The iterator does not descend into subfolders, so the copy is flat. Whatever the set-up
    // writes beside its sources lands in the scratch folder and not in the bundled data.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(MENAGERIE_DATA_DIR) / "shader"))
    {
        std::filesystem::copy_file(entry.path(), scratch.Path() / entry.path().filename());
    }
    const std::vector<std::string> folders{scratch.Path().string()};
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    // Takes the factories back to an empty state. Without it the next set-up would meet cached
    // shaders and registered libraries and would have less to do than the one before.
    const auto tearDown = [&]
    {
        factory->EmptyShaderCache();
        factory->DropAllLibraries();
        NiD3DShaderProgramFactory::Instance()->DropAllProgramDirectories();
        // Every effect file is compiled again by the next set-up (the layer's GLSL stays cached).
        NiD3DXEffectFactory::ShutDownFactory();
    };
    // The untimed round fills the layer's GLSL cache; otherwise the first of the ten measured
    // passes would be a cold one and pull up the mean.
    ShaderHelper::SetupShaderSystem(folders);
    tearDown();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ShaderHelper::SetupShaderSystem(folders));
        state.PauseTiming();
        tearDown();
        state.ResumeTiming();
    }
    // Both callbacks are process-wide, so they are cleared before the draw benchmarks run.
    SetShaderParserCallback(nullptr);
    SetShaderLibraryCallback(nullptr);
}
// Real time is the wall clock, so waiting for files counts too, which CPU time would leave out.
BENCHMARK(BM_SetupShaderSystemWarm)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The skinned technique over a layer device, its geometry with every source its parameters read.
class SkinnedDraw
{
public:
    // Builds everything in the order of dependence: device, services on top of it, factories bound
    // to the services, then the effect and the sources of its values. On failure it returns false
    // at once, and the destructor copes with the half-built state because the members not reached
    // are still null.
    bool Make(std::string& reason)
    {
        StartLibraries();
        m_pkDevice = CreateLayerDevice(reason);
        if (!m_pkDevice)
        {
            return false;
        }
        m_kServices = std::make_unique<RendererServicesStandIn>(m_pkDevice, LayerDeviceCaps());
        BindShaderSystemToRenderer(m_kServices.get());
        NiD3DXEffectFactory::UseRenderer(m_kServices.get());
        // The temporary stream closes with this statement, so the effect text is complete on disk
        // when ObtainFile opens it.
        std::ofstream(m_kScratch.Path() / "skinned.fx") << kSkinnedEffect;
        m_pkFile = NiD3DXEffectFactory::ObtainFile((m_kScratch.Path() / "skinned.fx").string().c_str());
        // Without a file the shader stays null, so the check below reports a file that was not
        // obtained and a missing technique with the same reason.
        m_pkShader =
            m_pkFile ? static_cast<NiD3DXEffectShader*>(m_pkFile->ShaderFor(m_kServices.get(), "Skinned", 0)) : nullptr;
        if (!m_pkShader || !m_pkShader->Initialize(m_kServices.get()))
        {
            reason = "the skinned effect did not compile";
            return false;
        }
        // The geometry has no vertices and no triangles. Only the set-up of a draw is timed, and
        // the shape is there to carry the extra data.
        m_spShape = new NiTriShape(new NiTriShapeData(0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr));
        m_spShape->AddExtraDataNamed("KVX_UpdateTime", new NiFloatExtraData(0.5f));
        // Gloss, Bend and Extra have to match the parameter names in kSkinnedEffect; the first two
        // are marked ATTRIBUTE there, the last has no semantic.
        m_spShape->AddExtraDataNamed("Gloss", new NiFloatExtraData(0.75f));
        m_spShape->AddExtraDataNamed("Bend", new NiFloatExtraData(0.0f));
        auto* extra = new NiFloatsExtraData;
        const float values[4] = {0, 0, 0, 1};
        extra->SetArray(4, values);
        m_spShape->AddExtraDataNamed("Extra", extra);
        const float wind[4] = {1, 0, 0, 0};
        // Wind is marked GLOBAL in the effect, so its value goes to the global constants and not
        // onto the shape. FogScale gets no value here and has the default of 1 from the effect
        // text.
        WriteGlobalShaderConstant("Wind", sizeof(wind), wind);
        m_spProperties = new NiPropertyState;
        m_spProperties->SetProperty(new NiMaterialProperty);
        m_spTexture = new StandInTexture;
        auto* texturing = new NiTexturingProperty;
        texturing->SetBaseMapTexture(m_spTexture);
        m_spProperties->SetProperty(texturing);
        m_pkDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pkTexture, nullptr);
        // The engine's texture and the device's texture are separate objects; this mapping ties
        // the base map to the one the device can bind.
        m_kServices->MapTexture(m_spTexture, m_pkTexture, false);
        m_spSkin = new NiSkinInstance;
        // The 30 bones agree with Bones[30] and with the technique's bonesperpartition, so the
        // whole palette goes up in one partition.
        m_kPartition.m_usBoneCount = 30;
        m_kPartition.m_usBonesPerVertex = 4;
        m_kPartition.m_pusBones = std::make_unique<std::uint16_t[]>(30);
        for (std::uint16_t i = 0; i < 30; ++i)
        {
            // Partition bone i is skin bone i, so no reordering is involved.
            m_kPartition.m_pusBones[i] = i;
        }
        m_kServices->m_uiRegistersPerBone = 3;
        // Three registers of four floats make a 3 x 4 matrix per bone, so the palette holds 30 * 3
        // * 4 = 360 floats. The two lines have to change together.
        m_kServices->m_kPalette.assign(30 * 3 * 4, 0.5f);
        return true;
    }
    // The order matters: scene objects, effect file and device texture go while the device still
    // exists, then the factory is shut down. The shader system is unbound before the services it
    // points to are destroyed, and the device, which the services were built on, is released last.
    ~SkinnedDraw()
    {
        m_spShape = nullptr;
        m_spSkin = nullptr;
        m_spProperties = nullptr;
        delete m_pkFile;
        if (m_pkTexture)
        {
            m_pkTexture->Release();
        }
        NiD3DXEffectFactory::ShutDownFactory();
        if (m_pkDevice)
        {
            UnbindShaderSystemFromRenderer();
            m_kServices.reset();
            m_pkDevice->Release();
        }
    }

    // Runs the steps of one rendered pass in the order the shader expects, without a draw call.
    // The technique has the single pass P0, so there is no loop; with a second pass the steps from
    // SetupTransformations to AdvancePass would have to repeat.
    void Draw()
    {
        const Transform world;
        const BoundSphere bound;
        m_pkShader->FirstPass();
        m_pkShader->SetupTransformations(m_spShape, m_spSkin, &m_kPartition, nullptr, m_spProperties, nullptr, world,
                                         bound);
        m_pkShader->SetupShaderPrograms(m_spShape, m_spSkin, &m_kPartition, nullptr, m_spProperties, nullptr, world,
                                        bound);
        m_pkShader->PostRender(m_spShape, m_spSkin, &m_kPartition, nullptr, m_spProperties, nullptr, world, bound);
        m_pkShader->AdvancePass();
    }

    // The D3DX calls the draw makes, straight on the effect.
    void LayerCallsOnly()
    {
        ID3DXEffect* effect = m_pkShader->GetEffect();
        UINT passes = 0;
        // The flags come from the shader class, so this Begin does not bring in settings of its
        // own.
        effect->Begin(&passes, NiD3DXEffectShader::kBeginFlags);
        const D3DXMATRIX* identity = static_cast<const D3DXMATRIX*>(&NiD3DRendererServices::Identity());
        // Static storage zeroes the matrices once, so filling them does not enter the timing.
        static D3DXMATRIX bones[30];
        effect->SetMatrixTransposeArray(Handle("Bones"), bones, 30);
        for (const char* name : {"WVP", "World", "View", "ViewProj"})
        {
            effect->SetMatrix(Handle(name), identity);
        }
        const D3DXVECTOR4 vector{1, 0, 0, 1};
        effect->SetTexture(Handle("BaseTex"), m_pkTexture);
        // One bone array, four matrices, one texture and seven each of vectors and floats make up
        // the effect's 20 parameters. A parameter added to kSkinnedEffect needs a call here to
        // keep the comparison even.
        for (const char* name : {"Diffuse", "Ambient", "Specular", "Emissive", "Taylor", "Wind", "Extra"})
        {
            effect->SetVector(Handle(name), &vector);
        }
        for (const char* name : {"Shine", "Seconds", "SinSeconds", "CosSeconds", "Gloss", "Bend", "FogScale"})
        {
            effect->SetFloat(Handle(name), 0.5f);
        }
        effect->BeginPass(0);
        effect->CommitChanges();
        effect->EndPass();
        effect->End();
    }

    NiD3DXEffectShader* Shader() const { return m_pkShader; }

private:
    // Searches by name on each call, so these lookups are part of the time LayerCallsOnly reports.
    D3DXHANDLE Handle(const char* name) { return m_pkShader->GetEffect()->GetParameterByName(nullptr, name); }

    // Declared first and so destroyed last, after the destructor body has deleted the effect file
    // made from its contents.
    ScratchFolder m_kScratch;
    IDirect3DDevice9* m_pkDevice = nullptr;
    std::unique_ptr<RendererServicesStandIn> m_kServices;
    NiD3DXEffectFile* m_pkFile = nullptr;
    // Comes from m_pkFile and is not to be used after that is deleted; the destructor deletes only
    // the file.
    NiD3DXEffectShader* m_pkShader = nullptr;
    NiPointer<NiTriShape> m_spShape;
    NiPointer<NiSkinInstance> m_spSkin;
    NiPointer<NiPropertyState> m_spProperties;
    NiPointer<StandInTexture> m_spTexture;
    IDirect3DTexture9* m_pkTexture = nullptr;
    NiSkinPartition::Partition m_kPartition;
};

void BM_SkinnedEffectDrawSetup(benchmark::State& state)
{
    SkinnedDraw draw;
    std::string reason;
    if (!draw.Make(reason))
    {
        state.SkipWithError(reason.c_str());
        return;
    }
    for (auto _ : state)
    {
        draw.Draw();
    }
    state.counters["parameters"] = 20;
    // Shows how many messages the shader has collected; a value above 0 means that it had
    // something to report and the timing deserves a closer look.
    state.counters["messages"] = static_cast<double>(draw.Shader()->Messages().size());
}
BENCHMARK(BM_SkinnedEffectDrawSetup)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// Uses the same fixture as BM_SkinnedEffectDrawSetup, so the difference between the two times is
// roughly the engine's own share.
void BM_SkinnedEffectLayerCallsOnly(benchmark::State& state)
{
    SkinnedDraw draw;
    std::string reason;
    if (!draw.Make(reason))
    {
        state.SkipWithError(reason.c_str());
        return;
    }
    for (auto _ : state)
    {
        draw.LayerCallsOnly();
    }
}
BENCHMARK(BM_SkinnedEffectLayerCallsOnly)->Unit(benchmark::kMicrosecond)->Iterations(20000);
} // namespace

// Defines main, so no other source linked into this program may define one.
BENCHMARK_MAIN();
