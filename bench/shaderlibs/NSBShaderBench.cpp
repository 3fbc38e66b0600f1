// Binary shaders: a library loading 200 files of three implementations each from a folder, and
// building a two-pass skinned Direct3D shader from a loaded shader over a device that only counts
// calls (the figures leave out the layer).
#include "tests/engine/renderer/CountingDevice.h"
#include "tests/engine/renderer/RendererServicesStandIn.h"

#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/shaderlibs/NSBShaderLibrary.h"
#include "platform/d3d9/Direct3D9.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace
{
// MakeShader's in-memory shaders feed both benchmarks: one saves them as files and times creating
// and deleting a library over the folder, the other times turning a single shader into its
// Direct3D form. Each calls StartLibraries first; its function-local static makes the registration
// and the inits run once per process. The stage, texture and sampler limits are static state of
// NiD3DPass, so BuildSkinnedShader stores them before it builds and puts them to 0 at the end.
void StartLibraries()
{
    static const bool started = []
    {
        RegisterEngineLibraries();
        LibraryLifecycleRegistry::RunInits();
        return true;
    }();
    (void)started;
}

// Three implementations (pixel shader 1.1, 2.0, 3.0), each with two skinned passes of two stages,
// render states, constant maps and a packing definition.
NSBShaderPtr MakeShader(const std::string& name)
{
    NSBShaderPtr shader = new NSBShader;
    shader->SetName(name);
    shader->SetDescription("A shader of the benchmark");
    shader->Attributes().GetOrAddAttribute("Tint")->StoreFloat(0.5f);
    // The implementations below refer to this packing definition by its name, so the string here
    // and the one given to SetPackingDef must agree.
    NSBPackingDef* packing = shader->GetPackingDef("Skinned", true);
    packing->AddPackingEntry(0, 0, 0, 2, 0, 0, 0);
    packing->AddPackingEntry(0, 1, 1, 2, 0, 1, 0);
    packing->AddPackingEntry(0, 2, 2, 4, 0, 2, 0);
    packing->AddPackingEntry(0, 3, 3, 2, 0, 3, 0);
    packing->AddPackingEntry(0, 4, 5, 1, 0, 5, 0);
    // Direct3D version tokens: the high word 0xFFFF marks a pixel shader and 0xFFFE a vertex
    // shader, and the low word holds major and minor version, so 0xFFFF0101 is pixel shader 1.1.
    const std::uint32_t versions[3] = {0xFFFF0101, 0xFFFF0200, 0xFFFF0300};
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        NSBImplementation* implementation = shader->GetImplementation("Impl" + std::to_string(i), true, i);
        NSBHardwareRequirements* requirements = implementation->GetRequirements();
        requirements->m_uiPSVersion = versions[i];
        requirements->m_uiVSVersion = 0xFFFE0200;
        requirements->m_uiPlatformFlags = 2;
        requirements->m_uiBonesPerPartition = 30;
        requirements->m_uiBoneMatrixRegisters = 3;
        implementation->SetPackingDef("Skinned");
        implementation->GetRenderStateGroup()->SetState(0, 3, true);
        implementation->GetRenderStateGroup()->SetState(77, 2, false);
        NSBConstantMap* vertex = implementation->GetVertexConstantMap();
        vertex->AddEntry("SkinWorldViewProj", 0x20000000, 0, 0, 4, nullptr, 0, 0, nullptr, false);
        // The entries lie end to end: the matrix takes registers 0 to 3, the bones 4 to 93 and the
        // tint 94. The 90 is 30 bones of 3 registers each, and the 30 in the high half repeats it,
        // so both must follow the requirements set above.
        vertex->AddEntry("SkinBoneMatrix3", 0x20000000, (30u << 16) | 0, 4, 90, nullptr, 0, 0, nullptr, false);
        vertex->AddEntry("Tint", 0x30000004, 0, 94, 1, nullptr, 0, 0, nullptr, false);
        for (std::uint32_t p = 0; p < 2; ++p)
        {
            NSBPass* pass = implementation->GetPass(p, true);
            pass->VertexProgram().m_akFile[NSBPass::PROGRAM_DX9] = "skin";
            // The passes share a vertex program but differ in pixel program: pass 0 uses
            // "base.psh" and pass 1 "glow.psh".
            pass->PixelProgram().m_akFile[NSBPass::PROGRAM_DX9] = p == 0 ? "base.psh" : "glow.psh";
            pass->GetRenderStateGroup()->SetState(2, p, false);
            pass->GetRenderStateGroup()->SetState(5, 4, false);
            pass->GetRenderStateGroup()->SetState(6, 5, false);
            for (std::uint32_t s = 0; s < 2; ++s)
            {
                NSBTextureStage* stage = pass->GetStage(s, true);
                stage->SetTextureFlags(s == 0 ? 0 : 0x02000000);
                stage->GetTextureStageGroup()->SetState(0, 3, false);
                stage->GetTextureStageGroup()->SetState(2, 5, false);
                stage->GetSamplerStageGroup()->SetState(5, 2, false);
                stage->GetSamplerStageGroup()->SetState(4, 2, false);
            }
        }
    }
    return shader;
}

// Owns a temporary directory for its lifetime. The process id in the name keeps benchmarks running
// side by side apart, and the destructor removes the directory with its contents, also when a
// benchmark stops early.
struct Folder
{
    Folder() : path(std::filesystem::temp_directory_path() / ("nsb-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

void Load200Files(benchmark::State& run)
{
    StartLibraries();
    Folder folder;
    for (int i = 0; i < 200; ++i)
    {
        // The number makes both the shader's name and its file name unique, which the check for
        // exactly 200 loaded shaders depends on.
        const std::string name = "Shader" + std::to_string(i);
        NSBShaderPtr shader = MakeShader(name);
        shader->Save((folder.path / (name + ".NSB")).string().c_str());
    }
    // The folder in the program's path form.
    std::string directory = "Z:" + folder.path.string();
    // For example "/tmp/nsb-bench-12" ends up as "Z:\tmp\nsb-bench-12".
    std::replace(directory.begin(), directory.end(), '/', '\\');
    // Points into the string above, which must therefore stay unchanged while the loop runs.
    const char* directories[] = {directory.c_str()};
    for (auto _ : run)
    {
        NSBShaderLibrary* library = NSBShaderLibrary::Create(1, directories, false);
        if (!library || library->GetShaderCount() != 200)
        {
            run.SkipWithError("the files did not load");
            // Reached with a null library as well as with a wrong count; deleting null does
            // nothing.
            delete library;
            break;
        }
        // Deleting inside the loop makes teardown part of the measured time and lets every
        // iteration start without the previous library.
        delete library;
    }
}
BENCHMARK(Load200Files)->Unit(benchmark::kMillisecond);

void BuildSkinnedShader(benchmark::State& run)
{
    StartLibraries();
    CountingDevice device;
    device.KeepCalls(false);
    D3DCAPS9 caps;
    d3d9::FillCaps(caps);
    RendererServicesStandIn services(&device, caps);
    // The stage and texture limits come from the same caps that the services were given, so the
    // passes and the renderer agree on them.
    NiD3DPass::StoreStageLimit(caps.MaxTextureBlendStages);
    NiD3DPass::StoreTextureLimit(caps.MaxSimultaneousTextures);
    NiD3DPass::StoreSamplerLimit(16);
    NSBShaderPtr shader = MakeShader("Skinned");
    shader->BuildDescription();
    for (auto _ : run)
    {
        // The unique_ptr owns the built shader and destroys it at the end of each iteration, so
        // the time covers building and destruction.
        std::unique_ptr<NiD3DShader> built(shader->GetD3DShader(&services, 1));
        // Two is the number of passes MakeShader gives every implementation; change both together.
        if (!built || built->CountPasses() != 2)
        {
            run.SkipWithError("no shader");
            break;
        }
        benchmark::DoNotOptimize(built.get());
    }
    // A failed iteration leaves the loop by break, not return, so the limits are reset on that
    // path too.
    NiD3DPass::StoreStageLimit(0);
    NiD3DPass::StoreTextureLimit(0);
    NiD3DPass::StoreSamplerLimit(0);
}
BENCHMARK(BuildSkinnedShader)->Unit(benchmark::kMicrosecond);
} // namespace
