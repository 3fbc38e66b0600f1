// Source textures made from pixel data on the Direct3D 9 layer's device: 256 textures of
// 256 x 256 RGBA pixels converted to A8R8G8B8 and uploaded, with and without a mipmap chain.
// The figure is per texture; the layer's own upload to GL is part of it.
#include "tests/engine/main/EngineTestSupport.h"
#include "tests/engine/renderer/LayerDevice.h"
#include "tests/engine/renderer/RendererServicesStandIn.h"

#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/textures/NiDevImageConverter.h"
#include "engine/renderer/NiDX9Library.h"
#include "engine/renderer/textures/NiDX9RendererTextures.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// A test renderer that passes requests for source texture data to the Direct3D 9 texture code, so
// the benchmark goes through the engine's own creation path. The services are declared first
// because the textures take their address during construction.
class UploadRenderer final : public TestRenderer
{
public:
    UploadRenderer(IDirect3DDevice9* device, const D3DCAPS9& caps)
        : m_kServices(device, caps), m_kTextures(this, &m_kServices)
    {
    }
    bool MakeSourceTextureData(NiSourceTexture* texture) override { return m_kTextures.MakeSourceTextureData(texture); }

    RendererServicesStandIn m_kServices;
    NiDX9RendererTextures m_kTextures;
};

void UploadTextures(benchmark::State& run)
{
    static const bool started = []
    {
        RegisterD3D9Module();
        RegisterDX9Library();
        LibraryLifecycleRegistry::RunInits();
        return true;
    }();
    (void)started;
    std::string reason;
    IDirect3DDevice9* device = CreateLayerDevice(reason);
    if (!device)
    {
        run.SkipWithError(reason.c_str());
        return;
    }
    NiImageConverter::SetImageConverter(new NiDevImageConverter);
    {
        // The inner scope ends the renderer, the images and the textures before the device is
        // released below.
        NiPointer<UploadRenderer> renderer = new UploadRenderer(device, LayerDeviceCaps());
        IDirect3D9* direct3D = nullptr;
        device->GetDirect3D(&direct3D);
        // The tables are filled from what the device supports, and have to be ready before the
        // first texture is made.
        renderer->m_kTextures.BuildFormatTables(
            NiDX9TextureFormats::DeviceFormatCheck(direct3D, 0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8), nullptr);
        // GetDirect3D adds a reference, which is given back here; the pointer stays null if the
        // call failed.
        if (direct3D)
        {
            direct3D->Release();
        }
        constexpr std::uint32_t Count = 256;
        std::vector<NiPixelDataPtr> images;
        // The fixed seed gives the same pixels in every run, so figures can be compared.
        std::mt19937 random(1);
        for (std::uint32_t i = 0; i < Count; ++i)
        {
            NiPixelDataPtr pixels = new NiPixelData(256, 256, PixelFormat::STD_RGBA32);
            // Each image is 256 x 256 x 4 = 262,144 bytes, so the 256 images hold 64 MiB. Filling
            // them stays outside the timed loop.
            for (std::uint32_t b = 0; b < pixels->GetTotalSizeInBytes(); ++b)
            {
                pixels->GetPixels(0)[b] = static_cast<std::uint8_t>(random());
            }
            images.push_back(pixels);
        }
        // The benchmark's argument, 0 or 1, becomes the mipmap preference.
        const TexturePrefs prefs{6, run.range(0) ? 1u : 0u, 3};
        for (auto _ : run)
        {
            std::vector<NiSourceTexturePtr> textures;
            textures.reserve(Count);
            for (const NiPixelDataPtr& pixels : images)
            {
                textures.push_back(NiSourceTexture::CreateFromPixelData(pixels, prefs));
            }
            benchmark::DoNotOptimize(textures.back()->GetRendererData());
            // Releasing the textures is not part of an upload, so the clock stops while they go;
            // clearing them each round also keeps them from piling up.
            run.PauseTiming();
            textures.clear();
            run.ResumeTiming();
        }
        // Ten iterations count as 2,560 textures; if they took 0.512 s, the counter below gives
        // 0.512 / 0.00256 = 200 microseconds each.
        run.SetItemsProcessed(static_cast<std::int64_t>(run.iterations()) * Count);
        // Seconds per millionth of the textures made: microseconds per texture.
        run.counters["per_texture_us"] = benchmark::Counter(static_cast<double>(run.iterations()) * Count * 1e-6,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
    // A plain converter replaces the one installed above once nothing here needs it.
    NiImageConverter::SetImageConverter(new NiImageConverter);
    device->Release();
}
} // namespace

// Wall-clock time also covers waiting for work done on other threads, which this thread's CPU time
// would miss.
BENCHMARK(UploadTextures)->ArgName("mipmaps")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
