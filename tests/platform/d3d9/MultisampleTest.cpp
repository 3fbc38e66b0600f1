// Multisampled frames: the sample counts the layer reports, drawing into multisampled back
// buffers and render targets, and their resolve when they are presented or copied.
#include "DeviceFixture.h"

#include "platform/d3d9/Direct3D9.h"
#include "platform/d3d9/GLContext.h"

#include <cstdlib>

namespace d3d9test
{
namespace
{
// Works with the fixture's plain device and with extra devices made from its parameters. Test
// bodies run only when GL offers at least two samples.
class MultisampleTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested for here before going on.
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        m_limit = d3d9::MaxFrameSamples();
        if (m_limit < 2)
        {
            GTEST_SKIP() << "this GL offers no multisampling";
        }
    }

    // A device like the fixture's with the given samples; null when the layer refuses it.
    IDirect3DDevice9* CreateDevice(D3DMULTISAMPLE_TYPE type, DWORD quality = 0, HRESULT* result = nullptr)
    {
        // Works on a copy, so the fixture's own parameters stay unchanged for the next device.
        D3DPRESENT_PARAMETERS params = m_params;
        params.MultiSampleType = type;
        params.MultiSampleQuality = quality;
        // Starts as null so that a refused creation returns null to the caller.
        IDirect3DDevice9* device = nullptr;
        const HRESULT answer =
            m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device);
        if (result)
        {
            *result = answer;
        }
        // The caller owns the returned reference and must release it.
        return device;
    }

    // Draws a white triangle with a diagonal edge on black and counts the pixels that are neither.
    int PartlyCoveredPixels(IDirect3DDevice9* device)
    {
        // States are set on every call because the device passed in may be newly created, with
        // lighting and culling at their defaults.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        // The edge from (64, 0) to (0, 41) drops about 0.64 pixels per column, so it cuts through
        // many pixels instead of running along their borders.
        const ScreenVertex triangle[3] = {{0.0f, 0.0f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0},
                                          {64.0f, 0.0f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0},
                                          {0.0f, 41.0f, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0}};
        device->SetFVF(kScreenFvf);
        EXPECT_EQ(device->BeginScene(), D3D_OK);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(ScreenVertex)), D3D_OK);
        EXPECT_EQ(device->EndScene(), D3D_OK);
        IDirect3DSurface9* backBuffer = nullptr;
        IDirect3DSurface9* copy = nullptr;
        IDirect3DSurface9* memory = nullptr;
        device->GetBackBuffer(0, 0, 0, &backBuffer);
        // A multisampled surface cannot be read directly. StretchRect first resolves the back
        // buffer into this single-sample target, and GetRenderTargetData then brings that to
        // system memory.
        EXPECT_EQ(
            device->CreateRenderTarget(kSize, kSize, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &copy, nullptr),
            D3D_OK);
        EXPECT_EQ(device->StretchRect(backBuffer, nullptr, copy, nullptr, D3DTEXF_NONE), D3D_OK);
        device->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &memory, nullptr);
        EXPECT_EQ(device->GetRenderTargetData(copy, memory), D3D_OK);
        D3DLOCKED_RECT locked{};
        int partial = 0;
        if (SUCCEEDED(memory->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        {
            for (UINT y = 0; y < kSize; ++y)
            {
                // Rows are stepped by Pitch, which may be larger than four bytes times the width.
                const auto* row = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch;
                for (UINT x = 0; x < kSize; ++x)
                {
                    // A8R8G8B8 lies in memory as blue, green, red, alpha, so offset 1 is green.
                    // One channel is enough, as the image has just greys.
                    const std::uint8_t green = row[x * 4 + 1];
                    // Values up to 8 count as black and from 247 as white, which leaves room for
                    // rounding. One covered sample of four gives about 64 and is counted.
                    partial += green > 8 && green < 247 ? 1 : 0;
                }
            }
            memory->UnlockRect();
        }
        // Presenting comes after the read-back, because a present may leave the back buffer's
        // contents undefined. It also makes the layer resolve the samples for display.
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        memory->Release();
        copy->Release();
        backBuffer->Release();
        return partial;
    }

    // Highest sample count the layer reports; at least 2 inside a test body.
    UINT m_limit = 0;
};

TEST_F(MultisampleTest, SampleCountsAndQualityLevelsFollowWhatGlOffers)
{
    // The enumerators from 2 to 16 equal their sample counts, so type can be compared with m_limit
    // directly. Counts in between, such as 3, must be accepted as well.
    for (D3DMULTISAMPLE_TYPE type = D3DMULTISAMPLE_2_SAMPLES; type <= D3DMULTISAMPLE_16_SAMPLES; ++type)
    {
        // A start value that is no valid answer shows that the call really wrote 1.
        DWORD levels = 99;
        const HRESULT result =
            m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, TRUE, type, &levels);
        if (type <= m_limit)
        {
            EXPECT_EQ(result, D3D_OK) << type;
            EXPECT_EQ(levels, 1u) << type;
        }
        else
        {
            EXPECT_EQ(result, D3DERR_NOTAVAILABLE) << type;
        }
    }
    DWORD expected = 0;
    // Non-maskable levels are the powers of two up to the limit: a limit of 8 gives 2, 4 and 8, so
    // three levels.
    for (UINT count = 2; count <= m_limit; count *= 2)
    {
        ++expected;
    }
    DWORD levels = 0;
    ASSERT_EQ(
        m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_D24S8, TRUE, D3DMULTISAMPLE_NONMASKABLE, &levels),
        D3D_OK);
    EXPECT_EQ(levels, expected);
    EXPECT_EQ(d3d9::SampleCountOf(D3DMULTISAMPLE_NONMASKABLE, 0), 2u);
    // Quality counts from 0, so the number of levels is itself the first invalid quality, and 0
    // samples stands for a refusal.
    EXPECT_EQ(d3d9::SampleCountOf(D3DMULTISAMPLE_NONMASKABLE, expected), 0u) << "beyond the last level";
    EXPECT_EQ(
        m_d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_DXT1, TRUE, D3DMULTISAMPLE_2_SAMPLES, nullptr),
        D3DERR_NOTAVAILABLE)
        << "a compressed format is never drawn into";
}

TEST_F(MultisampleTest, AMultisampledBackBufferSmoothsEdgesWhenResolved)
{
    // The fixture's own device is the baseline, drawn and read back by the same steps.
    const int plain = PartlyCoveredPixels(m_device);
    EXPECT_EQ(plain, 0) << "without samples every pixel is in or out";
    IDirect3DDevice9* device = CreateDevice(m_limit >= 4 ? D3DMULTISAMPLE_4_SAMPLES : D3DMULTISAMPLE_2_SAMPLES);
    ASSERT_NE(device, nullptr);
    // Sample positions are up to GL, so the test asks for a lower bound and not an exact count.
    EXPECT_GT(PartlyCoveredPixels(device), 20) << "the diagonal edge is blended";
    // Must be released before the pointer is reused for the next device, or the reference is lost.
    device->Release();

    // Quality 0 of the non-maskable type means two samples, which every GL that gets past SetUp
    // offers.
    device = CreateDevice(D3DMULTISAMPLE_NONMASKABLE, 0);
    ASSERT_NE(device, nullptr);
    EXPECT_GT(PartlyCoveredPixels(device), 20);
    device->Release();
}

TEST_F(MultisampleTest, MultisampledSurfacesAreOnlyReadByResolving)
{
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(m_device->CreateRenderTarget(kSize, kSize, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_2_SAMPLES, 0, FALSE, &target,
                                           nullptr),
              D3D_OK);
    IDirect3DSurface9* lockable = nullptr;
    // The TRUE asks for a lockable target, which cannot be combined with samples. The refusal
    // leaves nothing to release.
    EXPECT_EQ(m_device->CreateRenderTarget(kSize, kSize, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_2_SAMPLES, 0, TRUE, &lockable,
                                           nullptr),
              D3DERR_INVALIDCALL);
    IDirect3DSurface9* depth = nullptr;
    // Direct3D wants the depth buffer to have the same sample type as the colour target it is used
    // with, hence two samples here too.
    ASSERT_EQ(m_device->CreateDepthStencilSurface(kSize, kSize, D3DFMT_D24S8, D3DMULTISAMPLE_2_SAMPLES, 0, FALSE,
                                                  &depth, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(target->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    IDirect3DSurface9* memory = nullptr;
    m_device->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &memory, nullptr);
    // The copy to system memory does not resolve, so a multisampled source is refused.
    EXPECT_EQ(m_device->GetRenderTargetData(target, memory), D3DERR_INVALIDCALL);
    IDirect3DSurface9* backBuffer = nullptr;
    m_device->GetBackBuffer(0, 0, 0, &backBuffer);
    // Resolving goes one way: a single-sample source cannot be stretched into a multisampled
    // target.
    EXPECT_EQ(m_device->StretchRect(backBuffer, nullptr, target, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);

    // Drawn through its samples (with a multisampled depth buffer), then resolved into the back
    // buffer.
    ASSERT_EQ(m_device->SetRenderTarget(0, target), D3D_OK);
    ASSERT_EQ(m_device->SetDepthStencilSurface(depth), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    DrawQuad(0, 0, 32, 64, 0xFF00FF00);
    // Right and bottom are exclusive, so the fill covers columns 48 to 63. The quad ends at 32,
    // and the strip between keeps the blue of the clear. The three pixels read below thus check
    // the draw, the clear and the fill.
    const RECT right{48, 0, 64, 64};
    EXPECT_EQ(m_device->ColorFill(target, &right, 0xFFFF0000), D3D_OK);
    ASSERT_EQ(m_device->StretchRect(target, nullptr, backBuffer, nullptr, D3DTEXF_NONE), D3D_OK);
    // Binds the back buffer again before the multisampled target is released.
    m_device->SetRenderTarget(0, backBuffer);
    EXPECT_TRUE(Near(Pixel(10, 10), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(40, 10), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(Pixel(60, 10), {255, 0, 0, 255}));

    backBuffer->Release();
    memory->Release();
    depth->Release();
    target->Release();
}

TEST_F(MultisampleTest, PresentationParametersMustSuitSamples)
{
    struct Case
    {
        D3DMULTISAMPLE_TYPE type;
        DWORD quality;
        D3DSWAPEFFECT swap;
        DWORD flags;
        HRESULT expected;
    };
    // Samples need the discard swap effect, a back buffer that is not lockable, and a quality
    // below the number of levels. Two samples have one level, so quality 1 is already too high.
    // Each failing row breaks just one of these rules.
    const Case cases[] = {
        {D3DMULTISAMPLE_2_SAMPLES, 0, D3DSWAPEFFECT_DISCARD, 0, D3D_OK},
        {D3DMULTISAMPLE_2_SAMPLES, 1, D3DSWAPEFFECT_DISCARD, 0, D3DERR_INVALIDCALL},
        {D3DMULTISAMPLE_2_SAMPLES, 0, D3DSWAPEFFECT_COPY, 0, D3DERR_INVALIDCALL},
        {D3DMULTISAMPLE_2_SAMPLES, 0, D3DSWAPEFFECT_DISCARD, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, D3DERR_INVALIDCALL},
        {D3DMULTISAMPLE_NONMASKABLE, 40, D3DSWAPEFFECT_DISCARD, 0, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case keeps one row's settings out of the next.
        D3DPRESENT_PARAMETERS params = m_params;
        params.MultiSampleType = c.type;
        params.MultiSampleQuality = c.quality;
        params.SwapEffect = c.swap;
        params.Flags = c.flags;
        IDirect3DDevice9* device = nullptr;
        EXPECT_EQ(
            m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &device),
            c.expected)
            << c.type << " " << c.quality << " " << c.swap << " " << c.flags;
        // Releasing whatever was created also covers a device that was accepted against
        // expectation.
        if (device)
        {
            device->Release();
        }
    }
}
} // namespace
} // namespace d3d9test
