// The shader-cache check every start makes on an unchanged cache over the bundled shaders:
// gathering and copying the sources, writing the capability header, the fingerprint over every
// source and the comparison with "userconfig.dat" (precompiled effects allowed, nothing to
// compile). Goal: under 100 ms.
#include "base/Application/ShaderCache.h"
#include "base/Application/ShaderCacheFingerprint.h"
#include "base/utils/ErrorImpl.h"

#include "TempFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
void BM_UnchangedShaderCache(benchmark::State& state)
{
    testsupport::TempFolder base;
    SetLogFolder(base.ProgramPath() + L"\\");
    ERROR()->consoleEnabled = false;
    ShaderCacheConfig config;
    std::wstring shaders = L"Z:";
    for (char ch : (std::filesystem::path(MENAGERIE_DATA_DIR) / "shader").string())
    {
        shaders.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(ch)));
    }
    config.shaderFolders = {shaders};
    config.defines = {3.0f, 3.0f, kShaderFeatureNormalMapping | kShaderFeatureShadowMapping, false, false, false};
    ShaderCacheBuilder builder(base.ProgramPath(), "v0.1");
    // The first start: the sources gathered; the stamp of a complete build stored.
    if (!builder.Build(config, false, false))
    {
        state.SkipWithError("the cache cannot be built");
        return;
    }
    std::string fingerprint;
    MakeShaderFingerprint("v0.1", base.ProgramPath() + L"\\shader", fingerprint);
    std::filesystem::create_directories(base.Path() / "shadercache");
    std::ofstream(base.Path() / "shadercache" / "userconfig.dat", std::ios::binary) << fingerprint;

    for (auto _ : state)
    {
        if (!builder.Build(config, true, false) || builder.Rebuilt())
        {
            state.SkipWithError("the unchanged cache was rebuilt");
            break;
        }
    }
    state.counters["sources"] = static_cast<double>(FindShaderSources(base.ProgramPath() + L"\\shader").size());
}
BENCHMARK(BM_UnchangedShaderCache)->Unit(benchmark::kMillisecond);
} // namespace
