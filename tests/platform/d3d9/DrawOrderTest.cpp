// Two draws in one frame: the second reads an element the first one's layout lacked, and must
// read its own vertices for it, never what the first draw left behind.
#include "DeviceFixture.h"

#include <functional>

namespace d3d9test
{
namespace
{
struct PlainVertex
{
    float x, y, z, rhw;
};

struct ColouredVertex
{
    float x, y, z;
    D3DCOLOR colour;
};

struct BlendedVertex
{
    float x, y, z;
    float weight;
    D3DCOLOR colour;
};

struct TexturedVertex
{
    float x, y, z, rhw;
    float u, v;
};

D3DMATRIX IdentityMatrix()
{
    D3DMATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

// Pre-transformed quad over the columns left .. right of the whole height.
template <typename Vertex, typename Make>
void DrawColumns(IDirect3DDevice9* device, DWORD fvf, float left, float right, Make make)
{
    const Vertex quad[4] = {make(left, 0.0f), make(right, 0.0f), make(left, 64.0f), make(right, 64.0f)};
    device->SetFVF(fvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
}
} // namespace

TEST_F(DeviceTest, AnElementTheLastDrawLackedIsReadFromTheNewVertices)
{
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    const Rgba white{255, 255, 255, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
    struct Case
    {
        const char* name;
        std::function<void()> first;  // the left half, without the element
        std::function<void()> second; // with it
        Rgba left, right;
    };
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    static_cast<DWORD*>(locked.pBits)[0] = 0xFFFF0000;
    static_cast<DWORD*>(locked.pBits)[1] = 0xFF0000FF;
    texture->UnlockRect(0);
    D3DMATRIX shifted = IdentityMatrix();
    shifted.m[3][0] = 1.0f;

    const Case cases[] = {
        {"diffuse colour",
         [&] // no colour: white
         {
             DrawColumns<PlainVertex>(m_device, D3DFVF_XYZRHW, -0.5f, 31.5f,
                                      [](float x, float y) {
                                          return PlainVertex{x, y - 0.5f, 0.5f, 1.0f};
                                      });
         },
         [&]
         {
             DrawColumns<ScreenVertex>(m_device, kScreenFvf, 31.5f, 63.5f,
                                       [](float x, float y)
                                       { return ScreenVertex{x, y - 0.5f, 0.5f, 1.0f, 0xFFFF0000, 0.0f, 0.0f}; });
         },
         white, red},
        {"blend weight",
         [&] // no weight, the right half through the first matrix
         {
             m_device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
             DrawColumns<ColouredVertex>(m_device, D3DFVF_XYZ | D3DFVF_DIFFUSE, 0.0f, 1.0f,
                                         [](float x, float y) {
                                             return ColouredVertex{x, 1.0f - y / 32.0f, 0.5f, 0xFFFF0000};
                                         });
         },
         [&] // weight 1 keeps the first matrix: the left half (read as 0, it would cover the right)
         {
             m_device->SetTransform(D3DTS_WORLDMATRIX(1), &shifted);
             m_device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
             DrawColumns<BlendedVertex>(m_device, D3DFVF_XYZB1 | D3DFVF_DIFFUSE, -1.0f, 0.0f,
                                        [](float x, float y) {
                                            return BlendedVertex{x, 1.0f - y / 32.0f, 0.5f, 1.0f, 0xFF00FF00};
                                        });
             m_device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
         },
         green, red},
        {"texture coordinates",
         [&] // no coordinates and no texture: green
         {
             DrawColumns<ScreenVertex>(m_device, D3DFVF_XYZRHW | D3DFVF_DIFFUSE, -0.5f, 31.5f,
                                       [](float x, float y)
                                       { return ScreenVertex{x, y - 0.5f, 0.5f, 1.0f, 0xFF00FF00, 0.0f, 0.0f}; });
         },
         [&] // u 0.75 is the blue texel (read as 0, it would be the red one)
         {
             m_device->SetTexture(0, texture);
             m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
             m_device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
             m_device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
             DrawColumns<TexturedVertex>(m_device, D3DFVF_XYZRHW | D3DFVF_TEX1, 31.5f, 63.5f,
                                         [](float x, float y)
                                         { return TexturedVertex{x, y - 0.5f, 0.5f, 1.0f, 0.75f, 0.75f}; });
             m_device->SetTexture(0, nullptr);
             m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
         },
         green, blue},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        m_device->BeginScene();
        c.first();
        c.second();
        m_device->EndScene();
        EXPECT_TRUE(Near(Pixel(16, 32), c.left)) << c.name << ": left";
        EXPECT_TRUE(Near(Pixel(48, 32), c.right)) << c.name << ": right";
    }
    texture->Release();
}
} // namespace d3d9test
