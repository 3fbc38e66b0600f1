// The D3DX sprite and font under a GUI-like load on a 1024 x 768 device: 1,000 textured quads
// and 1,000 short texts a frame, layered (two batches) and alternating (2,000 batches). The
// benchmark's time is the submission (Begin to End of the batches, until the calls return); the
// counter "frame_ms" is the whole frame with the clear, the present and the wait for the
// rasteriser to finish it.
#include "bench/support/OffscreenDevice.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3dx9/D3DX9Core.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Owns the device and all it draws with. Create must succeed before any other method is called,
// and Image and Text belong between the Begin and End of their own sprite.
class SpriteScene
{
public:
    // Objects made from the device go before it, and the device before the Direct3D object. Those
    // Create never reached are still null, which Release skips.
    ~SpriteScene()
    {
        Release(m_font);
        Release(m_textSprite);
        Release(m_imageSprite);
        Release(m_texture);
        Release(m_done);
        Release(m_device);
        Release(m_d3d);
    }

    bool Create()
    {
        if (!bench::CreateOffscreenDevice(1024, 768, m_d3d, m_device))
        {
            return false;
        }
        // The chain stops at the first failure and leaves the later pointers null for the
        // destructor.
        if (FAILED(m_device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_texture, nullptr)) ||
            FAILED(D3DXCreateSprite(m_device, &m_imageSprite)) || FAILED(D3DXCreateSprite(m_device, &m_textSprite)) ||
            FAILED(D3DXCreateFontW(m_device, -12, 0, 0, 0, FALSE, 1, 0, 0, 0x30, L"DejaVu Sans", &m_font)) ||
            FAILED(m_device->CreateQuery(D3DQUERYTYPE_EVENT, &m_done)))
        {
            return false;
        }
        D3DLOCKED_RECT locked{};
        m_texture->LockRect(0, &locked, nullptr, 0);
        for (int y = 0; y < 64; ++y)
        {
            // Pitch counts bytes and may exceed the 256 that 64 texels take, so the row is found
            // on a byte pointer before the cast.
            auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < 64; ++x)
            {
                // Opaque, with red rising along x and blue along y. The largest value is 63 * 4 =
                // 252, so neither spills into the next byte: the last texel is 0xFFFC00FC.
                row[x] = 0xFF000000u | static_cast<DWORD>(x * 4) << 16 | static_cast<DWORD>(y * 4);
            }
        }
        m_texture->UnlockRect(0);
        for (int i = 0; i < 1000; ++i)
        {
            // Built in advance to keep string formatting out of the timing. Text may be given 0 to
            // 999 only.
            m_texts.push_back(L"Visitor " + std::to_wstring(i));
        }
        return true;
    }

    // Places a 64 x 64 texture at half size on a grid of 32 columns, 32 pixels apart across and 24
    // down. Image 33 is in column 1, row 1, at (32, 24). Translation sits in row 3, as D3DX
    // multiplies row vectors.
    void Image(int i)
    {
        D3DXMATRIX transform;
        D3DXMatrixIdentity(&transform);
        transform.m[0][0] = 0.5f;
        transform.m[1][1] = 0.5f;
        transform.m[3][0] = static_cast<float>((i % 32) * 32);
        transform.m[3][1] = static_cast<float>((i / 32) * 24);
        m_imageSprite->SetTransform(&transform);
        m_imageSprite->Draw(m_texture, nullptr, nullptr, nullptr, 0xFFFFFFFFu);
    }
    // Uses the same grid as Image, so text i starts at the corner of quad i. Format 0 means top
    // left, clipped to the 120 x 20 area.
    void Text(int i)
    {
        const LONG x = (i % 32) * 32;
        const LONG y = (i / 32) * 24;
        RECT area{x, y, x + 120, y + 20};
        m_font->DrawTextW(m_textSprite, m_texts[i].c_str(), static_cast<INT>(m_texts[i].size()), &area, 0, 0xFFFFFFFFu);
    }
    void BeginImages() { m_imageSprite->Begin(D3DXSPRITE_ALPHABLEND); }
    // Sorting by texture lets glyphs that share a texture be drawn together; the images all use
    // one texture and need no sorting.
    void BeginTexts() { m_textSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE); }

    // Returns the seconds the submission took; the frame's total goes to `frameSeconds`.
    template <class Draw> double Frame(Draw draw, double& frameSeconds)
    {
        using Clock = std::chrono::steady_clock;
        // Two spans are taken: this one runs from before the clear until the query has finished,
        // the inner one covers draw() alone.
        const auto start = Clock::now();
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020u, 1.0f, 0);
        m_device->BeginScene();
        const auto submitStart = Clock::now();
        draw();
        const auto submitEnd = Clock::now();
        m_device->EndScene();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
        m_done->Issue(D3DISSUE_END);
        // S_FALSE means the event is still pending, and the flush flag pushes queued commands out
        // so that it can arrive. Any other result, an error included, ends the wait.
        while (m_done->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE)
        {
        }
        frameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        return std::chrono::duration<double>(submitEnd - submitStart).count();
    }

    // Public because the benchmarks call End on the sprites themselves.
    ID3DXSprite* m_imageSprite = nullptr;
    ID3DXSprite* m_textSprite = nullptr;

private:
    template <class T> static void Release(T* object)
    {
        if (object)
        {
            object->Release();
        }
    }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
    ID3DXFont* m_font = nullptr;
    IDirect3DQuery9* m_done = nullptr;
    std::vector<std::wstring> m_texts;
};

template <class Draw> void RunFrames(benchmark::State& state, SpriteScene& scene, Draw draw)
{
    double frames = 0.0;
    for (auto _ : state)
    {
        double frame = 0.0;
        state.SetIterationTime(scene.Frame(draw, frame));
        frames += frame;
    }
    state.counters["frame_ms"] = benchmark::Counter(frames * 1000.0 / static_cast<double>(state.iterations()));
}

void BM_SpriteTextLayered(benchmark::State& state)
{
    SpriteScene scene;
    if (!scene.Create())
    {
        state.SkipWithError("no device or font");
        return;
    }
    RunFrames(state, scene,
              [&]
              {
                  scene.BeginImages();
                  for (int i = 0; i < 1000; ++i)
                  {
                      scene.Image(i);
                  }
                  // The image batch is closed before the text one opens, so all texts land on top
                  // of all images.
                  scene.m_imageSprite->End();
                  scene.BeginTexts();
                  for (int i = 0; i < 1000; ++i)
                  {
                      scene.Text(i);
                  }
                  scene.m_textSprite->End();
              });
}
// Without UseManualTime the library would report its own clock, with clear, present and wait
// included, instead of the value from SetIterationTime.
BENCHMARK(BM_SpriteTextLayered)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SpriteTextAlternating(benchmark::State& state)
{
    SpriteScene scene;
    if (!scene.Create())
    {
        state.SkipWithError("no device or font");
        return;
    }
    RunFrames(state, scene,
              [&]
              {
                  for (int i = 0; i < 1000; ++i)
                  {
                      // Opening and closing both sprites for each pair stops quads from being
                      // gathered across pairs, which is the cost measured here.
                      scene.BeginImages();
                      scene.Image(i);
                      scene.m_imageSprite->End();
                      scene.BeginTexts();
                      scene.Text(i);
                      scene.m_textSprite->End();
                  }
              });
}
BENCHMARK(BM_SpriteTextAlternating)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace
