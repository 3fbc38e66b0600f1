// The sprite cache on any bytes as "sprites.def" (text or "COMP"): a load either succeeds or
// leaves no set and no record behind, absurd counts never spin, and look-ups of records whose set
// or atlas does not exist answer null.
#include "ShaderFactoryStandIn.h"

#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/SpriteRepository.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

void QuietFuzzLogs();

namespace
{
std::filesystem::path& CacheFile()
{
    static std::filesystem::path file;
    return file;
}

void RemoveCacheFile()
{
    std::error_code ignored;
    std::filesystem::remove(CacheFile(), ignored);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    // The shaders the cache's sets may name.
    static ShaderFactoryStandIn factory({"Billboard", "BillboardUnlit"});
    SHADERSYSTEM()->Initialize({});
    CacheFile() =
        std::filesystem::temp_directory_path() / ("menagerie-fuzz-sprites-" + std::to_string(getpid()) + ".def");
    std::atexit(RemoveCacheFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(CacheFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::wstring path = L"Z:" + CacheFile().wstring();
    for (wchar_t& ch : path)
    {
        ch = ch == L'/' ? L'\\' : ch;
    }
    SpriteRepository repository;
    repository.SetCachePath(path);
    const bool loaded = repository.LoadCache(0, false);
    if (!loaded && (repository.GetSpriteCount() != 0 || repository.GetSetCount() != 0))
    {
        std::abort(); // a failed read keeps nothing
    }
    for (std::uint32_t index = 0; index < repository.GetSpriteCount() && index <= 0xFFFF; ++index)
    {
        const auto sprite = static_cast<std::uint16_t>(index);
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        // Without a renderer no atlas loads: a loaded cache has no set with atlases, so every
        // record points nowhere.
        if (repository.GetSpriteUV(sprite, 3, left, top, right, bottom) || repository.GetSpriteTexture(sprite))
        {
            std::abort();
        }
    }
    return 0;
}
