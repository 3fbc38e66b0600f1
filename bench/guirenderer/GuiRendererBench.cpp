// One GUI frame of 2,000 draws through the Direct3D GUI renderer on a 1024 x 768 device: 1,000
// pictures and 1,000 short texts, drawn layer by layer (pictures, then the texts over them) and,
// as the worst case for batching, alternating picture and text. Each frame ends with the present.
#include "base/graphic/GuiRendererDX.h"
#include "base/graphic/GuiTextureDX.h"
#include "base/gui/GuiSpriteTransform.h"
#include "bench/support/OffscreenRenderer.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
struct GuiFrame
{
    NiDX9RendererPtr renderer;
    GuiRendererDX* gui = nullptr;
    GuiTextureDX* texture = nullptr;
    std::vector<gui::GuiSpriteTransform> quads;
    std::vector<std::wstring> texts;

    ~GuiFrame()
    {
        if (texture)
        {
            texture->Release();
        }
        delete gui;
    }

    // False with the reason when there is no device to draw on.
    bool Start(std::string& reason)
    {
        const char* why = "";
        renderer = bench::CreateOffscreenRenderer(why);
        if (!renderer)
        {
            reason = why;
            return false;
        }
        IDirect3DDevice9* device = renderer->GetD3DDevice();
        gui = new GuiRendererDX;
        if (!gui->Initialize(device, L"DejaVu Sans", 14))
        {
            reason = "the GUI renderer did not start";
            return false;
        }
        IDirect3DTexture9* pixels = nullptr;
        device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pixels, nullptr);
        D3DLOCKED_RECT locked{};
        pixels->LockRect(0, &locked, nullptr, 0);
        for (int y = 0; y < 64; ++y)
        {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < 64; ++x)
            {
                row[x] = 0xFF000000u | static_cast<std::uint32_t>(x * 4) << 16 | static_cast<std::uint32_t>(y * 4);
            }
        }
        pixels->UnlockRect(0);
        texture = GuiTextureDX::CreateTexture();
        texture->SetExternalTexture(pixels);
        pixels->Release();
        for (int i = 0; i < 1000; ++i)
        {
            gui::GuiSpriteTransform quad;
            quad.matrix[0][0] = 0.5f;
            quad.matrix[1][1] = 0.5f;
            quad.matrix[3][0] = static_cast<float>((i % 32) * 32);
            quad.matrix[3][1] = static_cast<float>((i / 32) * 24);
            quads.push_back(quad);
            texts.push_back(L"Visitor " + std::to_wstring(i));
        }
        return true;
    }

    void Picture(int i) { gui->DrawImage(quads[i], texture, gui::kGuiWhite, gui::kGuiTransparentBlack, nullptr, true); }
    void Text(int i)
    {
        const std::int32_t x = (i % 32) * 32;
        const std::int32_t y = (i / 32) * 24;
        gui->DrawText({x, y, x + 120, y + 20}, gui::kGuiWhite, 0, texts[i].c_str(),
                      static_cast<std::int32_t>(texts[i].size()));
    }
    template <class Draw> void Frame(Draw draw)
    {
        IDirect3DDevice9* device = renderer->GetD3DDevice();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020u, 1.0f, 0);
        device->BeginScene();
        gui->Begin();
        draw();
        gui->End();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }
};

void GuiFrameLayered(benchmark::State& run)
{
    GuiFrame frame;
    std::string reason;
    if (!frame.Start(reason))
    {
        run.SkipWithError(reason.c_str());
        return;
    }
    const std::uint64_t batches = frame.gui->GetBatchCount();
    std::uint64_t frames = 0;
    for (auto _ : run)
    {
        frame.Frame(
            [&]
            {
                for (int i = 0; i < 1000; ++i)
                {
                    frame.Picture(i);
                }
                for (int i = 0; i < 1000; ++i)
                {
                    frame.Text(i);
                }
            });
        ++frames;
    }
    run.counters["batches/frame"] =
        static_cast<double>(frame.gui->GetBatchCount() - batches) / std::max<std::uint64_t>(frames, 1);
}
BENCHMARK(GuiFrameLayered)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves of the layered frame on their own (0 pictures, 1 texts), and the frame without
// draws (2: clear and present), to tell their costs apart.
void GuiFramePart(benchmark::State& run)
{
    GuiFrame frame;
    std::string reason;
    if (!frame.Start(reason))
    {
        run.SkipWithError(reason.c_str());
        return;
    }
    const std::int64_t part = run.range(0);
    for (auto _ : run)
    {
        frame.Frame(
            [&]
            {
                for (int i = 0; i < 1000 && part < 2; ++i)
                {
                    if (part == 0)
                    {
                        frame.Picture(i);
                    }
                    else
                    {
                        frame.Text(i);
                    }
                }
            });
    }
}
BENCHMARK(GuiFramePart)->ArgName("part")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void GuiFrameAlternating(benchmark::State& run)
{
    GuiFrame frame;
    std::string reason;
    if (!frame.Start(reason))
    {
        run.SkipWithError(reason.c_str());
        return;
    }
    for (auto _ : run)
    {
        frame.Frame(
            [&]
            {
                for (int i = 0; i < 1000; ++i)
                {
                    frame.Picture(i);
                    frame.Text(i);
                }
            });
    }
}
BENCHMARK(GuiFrameAlternating)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
