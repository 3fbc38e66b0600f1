/*
 * Runs tests against a headless Direct3D 9 device and lets them check what was drawn. SetUp gets
 * the IDirect3D9 object from CreateDirect3D, creates a kSize by kSize device and clears it. A test
 * then draws with DrawQuad, and Pixel picks one colour out of the copy that ReadBack makes, for
 * Near to compare. The drawing and reading helpers use m_device without a null check, so they need
 * a SetUp that ran to its end.
 */
#include "DeviceFixture.h"

#include "platform/win32/ModuleTable.h"

#include <cstdlib>
#include <cstring>

namespace d3d9test
{
// Returns null if the module or its export is not found; otherwise the caller owns the reference
// and must release it.
IDirect3D9* CreateDirect3D()
{
    RegisterD3D9Module();
    HMODULE module = LoadLibraryW(L"D3D9.DLL");
    if (!module)
    {
        return nullptr;
    }
    using CreateFunction = IDirect3D9* (*)(UINT);
    auto create = reinterpret_cast<CreateFunction>(GetProcAddress(module, "Direct3DCreate9"));
    return create ? create(D3D_SDK_VERSION) : nullptr;
}

void DeviceTest::SetUp()
{
    // The final 0 keeps a driver that is already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* reason = "";
    if (!d3d9::CanCreateDevice(&reason))
    {
        GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
    }
    m_d3d = CreateDirect3D();
    ASSERT_NE(m_d3d, nullptr);
    m_params.BackBufferWidth = kSize;
    m_params.BackBufferHeight = kSize;
    m_params.BackBufferFormat = D3DFMT_A8R8G8B8;
    m_params.BackBufferCount = 1;
    m_params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    m_params.Windowed = TRUE;
    m_params.EnableAutoDepthStencil = TRUE;
    m_params.AutoDepthStencilFormat = D3DFMT_D24S8;
    m_params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // CreateDevice can write corrected values into its argument, so a copy keeps m_params as
    // requested.
    D3DPRESENT_PARAMETERS params = m_params;
    ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &m_device),
              D3D_OK);
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000, 1.0f, 0);
}

void DeviceTest::TearDown()
{
    // GoogleTest runs TearDown even after a skipped or failed SetUp, so both pointers can still be
    // null.
    if (m_device)
    {
        m_device->Release();
    }
    if (m_d3d)
    {
        m_d3d->Release();
    }
}

void DeviceTest::DrawQuad(float left, float top, float right, float bottom, D3DCOLOR colour, float z)
{
    // Direct3D 9 puts pixel centres at whole coordinates. The half-pixel shift turns a span of 0
    // to 64 into -0.5 to 63.5, which covers centres 0 to 63 exactly.
    const ScreenVertex quad[4] = {{left - 0.5f, top - 0.5f, z, 1.0f, colour, 0.0f, 0.0f},
                                  {right - 0.5f, top - 0.5f, z, 1.0f, colour, 1.0f, 0.0f},
                                  {left - 0.5f, bottom - 0.5f, z, 1.0f, colour, 0.0f, 1.0f},
                                  {right - 0.5f, bottom - 0.5f, z, 1.0f, colour, 1.0f, 1.0f}};
    m_device->SetFVF(kScreenFvf);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), D3D_OK);
}

std::vector<std::uint8_t> DeviceTest::ReadBack(IDirect3DSurface9* target)
{
    IDirect3DSurface9* source = target;
    if (!source)
    {
        m_device->GetRenderTarget(0, &source);
    }
    else
    {
        // GetRenderTarget adds a reference in the other branch, so one is added here too and the
        // single Release below balances both paths.
        source->AddRef();
    }
    D3DSURFACE_DESC desc;
    source->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(
        m_device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr),
        D3D_OK);
    EXPECT_EQ(m_device->GetRenderTargetData(source, copy), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(desc.Width) * desc.Height * 4);
    // Pitch can be larger than Width * 4, so rows are copied one at a time into a vector without
    // padding.
    for (UINT y = 0; y < desc.Height; ++y)
    {
        std::memcpy(&pixels[static_cast<std::size_t>(y) * desc.Width * 4],
                    static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                    desc.Width * 4);
    }
    copy->UnlockRect();
    copy->Release();
    source->Release();
    return pixels;
}

Rgba DeviceTest::Pixel(UINT x, UINT y, IDirect3DSurface9* target)
{
    IDirect3DSurface9* source = target;
    UINT width = kSize;
    if (source)
    {
        D3DSURFACE_DESC desc;
        source->GetDesc(&desc);
        width = desc.Width;
    }
    const std::vector<std::uint8_t> pixels = ReadBack(target);
    // With a width of 64, pixel (3, 2) starts at byte (2 * 64 + 3) * 4 = 524.
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[2], p[1], p[0], p[3]};
}

IDirect3DTexture9* DeviceTest::SolidTexture(D3DCOLOR colour, D3DFORMAT format)
{
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(m_device->CreateTexture(4, 4, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 4; ++x)
        {
            // The colour is stored as raw 32 bits without conversion, so the format needs
            // four-byte texels.
            row[x] = colour;
        }
    }
    texture->UnlockRect(0);
    return texture;
}

::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance)
{
    // The tolerance is inclusive and applies per channel: with 2, 126 matches 128 but 125 does
    // not.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << "), expected (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ", " << expected.a << ")";
}
} // namespace d3d9test
