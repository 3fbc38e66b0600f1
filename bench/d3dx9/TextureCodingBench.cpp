// DXT3 encoding (every GUI texture is loaded through it) and PNG decoding of a 512 x 512 image.
#include "platform/d3dx9/ImageCodecs.h"
#include "platform/gpucodec/Dxt.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Both benchmarks work on one synthetic picture whose four channels follow different patterns,
// built ahead of the timed loop so that its cost stays out of the result. The encoder writes into
// the same block buffer in each pass, while the decoder reads a PNG encoded once in memory and
// fills a new image each time.
d3dx9::ImageLevel Picture()
{
    d3dx9::ImageLevel level = d3dx9::MakeLevel(512, 512);
    for (UINT y = 0; y < 512; ++y)
    {
        for (UINT x = 0; x < 512; ++x)
        {
            std::uint8_t* p = &level.bgra[(y * 512 + x) * 4];
            // The casts keep the low eight bits, so the pattern starts again after 256 pixels: x =
            // 300 stores 44 here.
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            p[3] = static_cast<std::uint8_t>(x + y);
        }
    }
    return level;
}

void BM_EncodeDxt3(benchmark::State& state)
{
    const d3dx9::ImageLevel level = Picture();
    // DXT3 packs 4 x 4 pixels into 16 bytes: 512 / 4 gives 128 blocks each way, and the row pitch
    // passed below is 128 * 16 = 2048 bytes.
    std::vector<std::uint8_t> blocks(128 * 128 * 16);
    for (auto _ : state)
    {
        gpucodec::EncodeDxt(D3DFMT_DXT3, level.bgra.data(), 512, 512, blocks.data(), 128 * 16);
        benchmark::DoNotOptimize(blocks.data());
    }
}

void BM_DecodePng(benchmark::State& state)
{
    d3dx9::ImageData image;
    image.levels.push_back(Picture());
    d3dx9::Bytes png;
    std::string error;
    d3dx9::WritePng(image.levels[0], png, error);
    for (auto _ : state)
    {
        d3dx9::ImageData decoded;
        d3dx9::ReadPng(png.data(), png.size(), decoded, error);
        benchmark::DoNotOptimize(decoded.levels.data());
    }
}
} // namespace

BENCHMARK(BM_EncodeDxt3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);
