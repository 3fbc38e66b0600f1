// Compile time of the bundled effects: cold (glslang and SPIRV-Cross run for every pass), from
// the on-disk GLSL cache, and from the in-memory cache.
#include "platform/d3dx9/D3DX9Effect.h"
#include "platform/d3dx9/HlslCompiler.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// Joins the shader folder and the file name into a drive path with backslashes: with a folder
// /src/fx, Standard.fx becomes Z:\src\fx\Standard.fx.
std::string EffectPath(const char* file)
{
    std::string path = "Z:" + (std::filesystem::path(MENAGERIE_SHADER_DIR) / file).string();
    for (char& c : path)
    {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

// Compiles once and drops the result, so the release is timed too. A failure marks the benchmark
// as failed; when that happens before the timed loop, the loop body does not run.
void Compile(const std::string& path, benchmark::State& state)
{
    ID3DXEffectCompiler* compiler = nullptr;
    if (FAILED(D3DXCreateEffectCompilerFromFileA(path.c_str(), nullptr, nullptr, 0, &compiler, nullptr)))
    {
        state.SkipWithError("effect failed to compile");
        return;
    }
    compiler->Release();
}

// The process id keeps two runs at the same time from filling or deleting each other's folder.
std::string CacheFolder()
{
    return (std::filesystem::temp_directory_path() / ("menagerie-bench-glsl-" + std::to_string(getpid()))).string();
}

void BM_EffectCold(benchmark::State& state, const char* file)
{
    const std::string path = EffectPath(file);
    d3dx9::SetShaderCacheFolder("");
    for (auto _ : state)
    {
        // Cleared on every pass, or the second compile could be answered from the first one's
        // result. The clearing counts towards the time.
        d3dx9::ClearShaderMemoryCache();
        Compile(path, state);
    }
}

void BM_EffectDiskCache(benchmark::State& state, const char* file)
{
    const std::string path = EffectPath(file);
    const std::string folder = CacheFolder();
    d3dx9::SetShaderCacheFolder(folder);
    // An effect still in memory from an earlier benchmark could otherwise satisfy the next compile
    // without the folder being filled.
    d3dx9::ClearShaderMemoryCache();
    Compile(path, state); // fills the disk cache
    for (auto _ : state)
    {
        d3dx9::ClearShaderMemoryCache();
        Compile(path, state);
    }
    // The setting outlives this function, so it is changed before the folder is deleted.
    d3dx9::SetShaderCacheFolder("");
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, and the result is
    // ignored.
    std::filesystem::remove_all(folder, ec);
}

void BM_EffectMemoryCache(benchmark::State& state, const char* file)
{
    const std::string path = EffectPath(file);
    d3dx9::SetShaderCacheFolder("");
    // Fills the memory cache outside the timing, so the first timed pass already finds the effect
    // there.
    Compile(path, state);
    for (auto _ : state)
    {
        Compile(path, state);
    }
}
} // namespace

BENCHMARK_CAPTURE(BM_EffectCold, Standard, "Standard.fx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectCold, Skinning, "Skinning.fx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectCold, Shadow, "Shadow.fx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectDiskCache, Standard, "Standard.fx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectDiskCache, Skinning, "Skinning.fx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectDiskCache, Shadow, "Shadow.fx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectMemoryCache, Standard, "Standard.fx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectMemoryCache, Skinning, "Skinning.fx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectMemoryCache, Shadow, "Shadow.fx")->Unit(benchmark::kMillisecond);
