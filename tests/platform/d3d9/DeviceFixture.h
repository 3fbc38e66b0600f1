#pragma once
// A device on a small back buffer, drawn headless, with helpers to draw quads and read pixels back.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace d3d9test
{
// Pre-transformed vertex with colour and one texture-coordinate set.
struct ScreenVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct Rgba
{
    int r, g, b, a;
};

IDirect3D9* CreateDirect3D();

class DeviceTest : public ::testing::Test
{
protected:
    static constexpr UINT kSize = 64;

    void SetUp() override;
    void TearDown() override;

    // Fills the rectangle (in pixels) with a pre-transformed quad.
    void DrawQuad(float left, float top, float right, float bottom, D3DCOLOR colour, float z = 0.5f);
    // Reads the back buffer through GetRenderTargetData into B, G, R, A rows.
    std::vector<std::uint8_t> ReadBack(IDirect3DSurface9* target = nullptr);
    Rgba Pixel(UINT x, UINT y, IDirect3DSurface9* target = nullptr);
    // A managed 4x4 texture of one colour.
    IDirect3DTexture9* SolidTexture(D3DCOLOR colour, D3DFORMAT format = D3DFMT_A8R8G8B8);

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_params{};
};

::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance = 2);
} // namespace d3d9test
