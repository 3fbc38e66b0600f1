// Loading every bundled effect file through the effect factory on the Direct3D 9 layer's device,
// as the game does at start: cold (the compiled-GLSL cache empty, so glslang and SPIRV-Cross run
// for every pass) and warm (the in-memory cache filled by an earlier load). The figure is for the
// whole folder; reading the files' parameters and techniques is part of it.
#include "tests/engine/renderer/LayerDevice.h"
#include "tests/engine/renderer/RendererServicesStandIn.h"

#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/shaderlibs/NiD3DXEffectFactory.h"
#include "engine/shaderlibs/NiD3DXEffectFile.h"
#include "engine/shaderlibs/ShaderFileSearch.h"
#include "platform/d3dx9/HlslCompiler.h"
#include "platform/win32/TextEncoding.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::string BundledEffectFolder()
{
    std::string path = "Z:" + (std::filesystem::path(MENAGERIE_DATA_DIR) / "shader").string();
    for (char& c : path)
    {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

// A layer device bound as the shader system's renderer for one benchmark run.
class EffectBench
{
public:
    explicit EffectBench(benchmark::State& state)
    {
        static const bool started = []
        {
            RegisterEngineLibraries();
            LibraryLifecycleRegistry::RunInits();
            return true;
        }();
        (void)started;
        std::string reason;
        m_pkDevice = CreateLayerDevice(reason);
        if (!m_pkDevice)
        {
            state.SkipWithError(reason.c_str());
            return;
        }
        m_kServices = std::make_unique<RendererServicesStandIn>(m_pkDevice, LayerDeviceCaps());
        BindShaderSystemToRenderer(m_kServices.get());
        NiD3DXEffectFactory::UseRenderer(m_kServices.get());
        ShaderFileList list;
        FindEffectFiles(BundledEffectFolder().c_str(), false, list);
        for (const std::wstring& path : list.Paths())
        {
            m_kPaths.push_back(win32::WideToUtf8(path));
        }
        if (m_kPaths.empty())
        {
            state.SkipWithError("no bundled effect files");
        }
    }
    ~EffectBench()
    {
        if (!m_pkDevice)
        {
            return;
        }
        NiD3DXEffectFactory::ShutDownFactory();
        UnbindShaderSystemFromRenderer();
        m_kServices.reset();
        m_pkDevice->Release();
    }
    bool Ready() const { return m_pkDevice && !m_kPaths.empty(); }

    // Every bundled file compiled and read, then released (the factory forgets each one).
    bool LoadAll()
    {
        std::vector<NiD3DXEffectFile*> files;
        bool all = true;
        for (const std::string& path : m_kPaths)
        {
            NiD3DXEffectFile* file = NiD3DXEffectFactory::ObtainFile(path.c_str());
            all = all && file;
            if (file)
            {
                files.push_back(file);
            }
        }
        for (NiD3DXEffectFile* file : files)
        {
            delete file;
        }
        return all;
    }
    std::size_t FileCount() const { return m_kPaths.size(); }

private:
    IDirect3DDevice9* m_pkDevice = nullptr;
    std::unique_ptr<RendererServicesStandIn> m_kServices;
    std::vector<std::string> m_kPaths;
};

void BM_BundledEffectsCold(benchmark::State& state)
{
    EffectBench bench(state);
    if (!bench.Ready())
    {
        return;
    }
    d3dx9::SetShaderCacheFolder("");
    for (auto _ : state)
    {
        d3dx9::ClearShaderMemoryCache();
        if (!bench.LoadAll())
        {
            state.SkipWithError("a bundled effect failed to load");
            return;
        }
    }
    state.counters["files"] = static_cast<double>(bench.FileCount());
}

void BM_BundledEffectsWarm(benchmark::State& state)
{
    EffectBench bench(state);
    if (!bench.Ready())
    {
        return;
    }
    d3dx9::SetShaderCacheFolder("");
    d3dx9::ClearShaderMemoryCache();
    if (!bench.LoadAll())
    {
        state.SkipWithError("a bundled effect failed to load");
        return;
    }
    for (auto _ : state)
    {
        bench.LoadAll();
    }
    state.counters["files"] = static_cast<double>(bench.FileCount());
}
} // namespace

BENCHMARK(BM_BundledEffectsCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BundledEffectsWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
