// The image converter's heavy paths: a full mipmap chain of a 1024 x 1024 RGBA32 image, DXT5
// decoding of the same size, and palette expansion and channel packing of one level.
#include "engine/main/textures/NiDevImageConverter.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
// Times single converter calls on 1024 x 1024 images whose bytes come from a generator with a
// fixed seed, so repeated runs work on the same data. Every benchmark makes its converter and
// source before the loop, which leaves the converter call as the timed work. The in-place mipmap
// case and the two ConvertLevels cases also prepare their destination beforehand, while the other
// two take whatever image the call returns.
NiPixelDataPtr RandomPixels(std::uint32_t side, const PixelFormat& format, std::uint32_t levels = 1)
{
    NiPixelDataPtr pixels = new NiPixelData(side, side, format, levels);
    std::mt19937 random(1);
    std::uint8_t* p = pixels->GetPixels(0);
    // Fills the levels as one run of bytes that starts at level 0, keeping the low 8 bits of each
    // generated number.
    for (std::uint32_t i = 0; i < pixels->GetTotalSizeInBytes(); ++i)
    {
        p[i] = static_cast<std::uint8_t>(random());
    }
    return pixels;
}

void MipmapChainRGBA32(benchmark::State& state)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    NiPixelDataPtr source = RandomPixels(1024, PixelFormat::STD_RGBA32);
    NiPixelDataPtr chain = new NiPixelData(1024, 1024, PixelFormat::STD_RGBA32, 0);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(converter->GenerateMipmaps(*source, chain).Get());
    }
    // Counts the source level only, 1024 x 1024 x 4 = 4,194,304 bytes a pass; the smaller levels
    // written are not in the rate.
    state.SetBytesProcessed(state.iterations() * std::int64_t(source->GetTotalSizeInBytes()));
}
BENCHMARK(MipmapChainRGBA32)->Unit(benchmark::kMillisecond);

void MipmapChainNewRGBA32(benchmark::State& state)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    NiPixelDataPtr source = RandomPixels(1024, PixelFormat::STD_RGBA32);
    for (auto _ : state)
    {
        // No destination is handed in, and the temporary pointer lets go of the result at the end
        // of the statement, so obtaining and dropping the image is timed as well.
        benchmark::DoNotOptimize(converter->ConvertPixelData(*source, PixelFormat::STD_RGBA32, nullptr, true).Get());
    }
}
BENCHMARK(MipmapChainNewRGBA32)->Unit(benchmark::kMillisecond);

void DecodeDXT5(benchmark::State& state)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    // Random bytes will do, since every 16-byte DXT5 block decodes to some colours.
    NiPixelDataPtr blocks = RandomPixels(1024, PixelFormat::STD_DXT5);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(converter->DecodeCompressed(*blocks).Get());
    }
    // An item is one decoded pixel, 1,048,576 a pass.
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(DecodeDXT5)->Unit(benchmark::kMillisecond);

void ExpandPalette8To32(benchmark::State& state)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    NiPixelDataPtr source = RandomPixels(1024, PixelFormat::STD_PAL8);
    // The random indices run from 0 to 255, so the palette needs all 256 entries.
    std::vector<NiPalette::Entry> entries(256, NiPalette::Entry{1, 2, 3, 4});
    source->SetPalette(new NiPalette(false, 256, entries.data()));
    NiPixelDataPtr destination = new NiPixelData(1024, 1024, PixelFormat::STD_RGBA32, 1);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(converter->ConvertLevels(*destination, *source, -1));
    }
}
BENCHMARK(ExpandPalette8To32)->Unit(benchmark::kMillisecond);

void Pack32To565(benchmark::State& state)
{
    NiDevImageConverterPtr converter = new NiDevImageConverter;
    NiPixelDataPtr source = RandomPixels(1024, PixelFormat::STD_RGBA32);
    NiPixelDataPtr destination = new NiPixelData(1024, 1024, NiDevImageConverter::CONV_RGB565, 1);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(converter->ConvertLevels(*destination, *source, -1));
    }
}
BENCHMARK(Pack32To565)->Unit(benchmark::kMillisecond);
} // namespace
