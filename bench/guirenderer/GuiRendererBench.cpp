// One GUI frame of 2,000 draws through the Direct3D GUI renderer on a 1024 x 768 device: 1,000
// pictures and 1,000 short texts, drawn layer by layer (layout 0: pictures, then the texts over
// them) and, as the worst case for batching, alternating picture and text (layout 1); layouts 2
// and 3 are the pictures and the texts alone, 4 the frame without draws (clear and present), 5
// 1,000 texts never drawn before (each frame's differ from all earlier ones: what the font's first
// draw of a line costs).
// Each frame ends with the present and then waits on an event query until the rasteriser has
// finished the frame: the present alone does not wait (the offscreen window draws into a pbuffer
// whose swap does not flush), and without the wait one frame's rasterising would run on into the
// next frame's submission and be counted there.
#include "base/guidx/GuiRendererDX.h"
#include "base/guidx/GuiTextureDX.h"
#include "base/gui/drawing/GuiSpriteTransform.h"
#include "bench/support/OffscreenRenderer.h"
#include "engine/libraries/EngineLibraries.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
enum Layout
{
    kLayered,
    kAlternating,
    kPictures,
    kTexts,
    kNoDraws,
    kNewTexts
};

struct GuiFrame
{
    NiDX9RendererPtr renderer;
    GuiRendererDX* gui = nullptr;
    GuiTextureDX* texture = nullptr;
    std::vector<gui::GuiSpriteTransform> quads;
    std::vector<std::wstring> texts;

    IDirect3DQuery9* done = nullptr;
    long long generation = 0;

    ~GuiFrame()
    {
        if (done)
        {
            done->Release();
        }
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
        if (FAILED(device->CreateQuery(D3DQUERYTYPE_EVENT, &done)))
        {
            reason = "the device has no event query to wait for the frame";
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
    // One frame: clear, the GUI's Begin, the draws and End, the present and the wait until the rasteriser has
    // finished it. Answers the seconds from Begin until End returned (the submission); the whole frame's seconds
    // go to `frameSeconds`.
    double Frame(int layout, double& frameSeconds)
    {
        using Clock = std::chrono::steady_clock;
        if (layout == kNewTexts)
        {
            ++generation;
            for (int i = 0; i < 1000; ++i)
            {
                texts[i] = L"Visitor " + std::to_wstring(generation * 1000 + i);
            }
        }
        IDirect3DDevice9* device = renderer->GetD3DDevice();
        const auto frameStart = Clock::now();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020u, 1.0f, 0);
        device->BeginScene();
        const auto submitStart = Clock::now();
        gui->Begin();
        Draws(layout);
        gui->End();
        const auto submitEnd = Clock::now();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        // The present does not wait for the rasteriser; the event query does, so that no work of this frame is left
        // to run during the next frame's submission.
        done->Issue(D3DISSUE_END);
        while (done->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE)
        {
        }
        frameSeconds = std::chrono::duration<double>(Clock::now() - frameStart).count();
        return std::chrono::duration<double>(submitEnd - submitStart).count();
    }

    void Draws(int layout)
    {
        switch (layout)
        {
        case kLayered:
            for (int i = 0; i < 1000; ++i)
            {
                Picture(i);
            }
            for (int i = 0; i < 1000; ++i)
            {
                Text(i);
            }
            break;
        case kAlternating:
            for (int i = 0; i < 1000; ++i)
            {
                Picture(i);
                Text(i);
            }
            break;
        case kPictures:
            for (int i = 0; i < 1000; ++i)
            {
                Picture(i);
            }
            break;
        case kTexts:
        case kNewTexts:
            for (int i = 0; i < 1000; ++i)
            {
                Text(i);
            }
            break;
        default:
            break;
        }
    }
};

// The frame without draws submits nothing, so it is timed as a whole frame only.
void SetLayouts(benchmark::internal::Benchmark* bench, Layout last)
{
    bench->ArgName("layout")->DenseRange(kLayered, last)->Arg(kNewTexts)->Unit(benchmark::kMillisecond);
}

// The time is the submission: from the GUI renderer's Begin until its End returns, the 2,000
// draws queued, batched and handed to the device layer and the GL. This is what the goal of
// 3 ms for 2,000 GUI draws is compared against. The rasteriser's work (on Mesa's llvmpipe, the
// GPU's work done on the CPU) runs afterwards and is waited for before the next frame begins, so
// none of it falls into the next submission; "frame_ms" is the whole frame with it.
void GuiSubmission(benchmark::State& run)
{
    GuiFrame frame;
    std::string reason;
    if (!frame.Start(reason))
    {
        run.SkipWithError(reason.c_str());
        return;
    }
    const int layout = static_cast<int>(run.range(0));
    const std::uint64_t batches = frame.gui->GetBatchCount();
    double frames = 0.0;
    for (auto _ : run)
    {
        double whole = 0.0;
        run.SetIterationTime(frame.Frame(layout, whole));
        frames += whole;
    }
    const double count = static_cast<double>(std::max<benchmark::IterationCount>(run.iterations(), 1));
    run.counters["frame_ms"] = frames * 1000.0 / count;
    run.counters["batches/frame"] = static_cast<double>(frame.gui->GetBatchCount() - batches) / count;
}
BENCHMARK(GuiSubmission)->Apply([](auto* bench) { SetLayouts(bench, kTexts); }) -> UseManualTime();

// The whole frame: clear, the draws, the present and the wait for the rasteriser to finish.
void GuiWholeFrame(benchmark::State& run)
{
    GuiFrame frame;
    std::string reason;
    if (!frame.Start(reason))
    {
        run.SkipWithError(reason.c_str());
        return;
    }
    const int layout = static_cast<int>(run.range(0));
    double submitted = 0.0;
    for (auto _ : run)
    {
        double whole = 0.0;
        submitted += frame.Frame(layout, whole);
    }
    const double count = static_cast<double>(std::max<benchmark::IterationCount>(run.iterations(), 1));
    run.counters["submit_ms"] = submitted * 1000.0 / count;
}
BENCHMARK(GuiWholeFrame)->Apply([](auto* bench) { SetLayouts(bench, kNoDraws); }) -> UseRealTime();
} // namespace
