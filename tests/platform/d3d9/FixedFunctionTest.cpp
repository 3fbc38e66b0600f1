// Vertex blending, texture-coordinate generation with texture transforms, and bump mapping.
#include "DeviceFixture.h"

#include <bit>
#include <cstring>

namespace d3d9test
{
namespace
{
D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
    return m;
}

// A 2x1 texture: red on the left, blue on the right, sampled with point filtering and clamping.
IDirect3DTexture9* TwoTexels(IDirect3DDevice9* device)
{
    // The caller owns the returned reference and must Release it; sampler states are also the
    // caller's to set. Red covers u from 0 to 0.5 and blue from 0.5 to 1.
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    static_cast<DWORD*>(locked.pBits)[0] = 0xFFFF0000;
    static_cast<DWORD*>(locked.pBits)[1] = 0xFF0000FF;
    texture->UnlockRect(0);
    return texture;
}

// Draws a quad over the left half with three weights and finds where it lands. The position is
// weight * first + (1 - weight) * second, so at 0.5 the x range -1..0 becomes -0.5..0.5, which is
// columns 16 to 47 of 64.
TEST_F(DeviceTest, VertexBlendingMixesTwoWorldMatrices)
{
    // Members must follow the order the FVF implies: position, blend weight, then colour.
    struct Vertex
    {
        float x, y, z;
        float weight;
        D3DCOLOR colour;
    };
    D3DMATRIX shifted = Identity();
    // Row 3 holds the translation, as Direct3D multiplies row vectors; 1.0 is half of the -1..1
    // width.
    shifted.m[3][0] = 1.0f;
    m_device->SetTransform(D3DTS_WORLDMATRIX(1), &shifted);
    // Only one weight is stored per vertex; the second matrix gets the remainder up to 1.
    m_device->SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_1WEIGHTS);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetFVF(D3DFVF_XYZB1 | D3DFVF_DIFFUSE);
    struct Case
    {
        float weight;
        UINT firstCovered;
    };
    // Weight 1 keeps the first matrix (left half); 0 takes the second (shifted a half screen);
    // 0.5 moves it a quarter screen.
    for (const Case c : {Case{1.0f, 0}, Case{0.0f, 32}, Case{0.5f, 16}})
    {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        const Vertex quad[4] = {{-1, 1, 0.5f, c.weight, 0xFF00FF00},
                                {0, 1, 0.5f, c.weight, 0xFF00FF00},
                                {-1, -1, 0.5f, c.weight, 0xFF00FF00},
                                {0, -1, 0.5f, c.weight, 0xFF00FF00}};
        m_device->BeginScene();
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        m_device->EndScene();
        EXPECT_EQ(Pixel(c.firstCovered + 1, 32).g, 255) << "weight " << c.weight;
        // With the quad at column 0 there is no pixel to its left, and the unsigned subtraction
        // would wrap.
        if (c.firstCovered > 0)
        {
            EXPECT_EQ(Pixel(c.firstCovered - 1, 32).g, 0) << "weight " << c.weight;
        }
        // The quad stays 32 columns wide under every weight, so this is its last covered column.
        EXPECT_EQ(Pixel(c.firstCovered + 31, 32).g, 255) << "weight " << c.weight;
    }
}

// First generates coordinates from the view-space position and scales them onto the texture, then
// switches to the vertices' own coordinates to check which matrix row translates them.
TEST_F(DeviceTest, CameraSpacePositionThroughATextureTransform)
{
    struct Vertex
    {
        float x, y, z;
    };
    IDirect3DTexture9* texture = TwoTexels(m_device);
    m_device->SetTexture(0, texture);
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // The vertices carry no texture coordinates; the stage takes the camera-space position
    // instead.
    m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    // The texture matrix is applied only while these flags are not D3DTTFF_DISABLE; COUNT2 passes
    // on u and v.
    m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    // u = 0.5 x + 0.5 maps the view's x from -1..1 onto the texture.
    D3DMATRIX transform{};
    transform.m[0][0] = 0.5f;
    transform.m[1][1] = 0.5f;
    // A generated position has a fourth component of 1, so here the fourth row does the
    // translating. Pixel 8 has x near -0.73 and u near 0.13, the red texel; pixel 56 gets u near
    // 0.88, the blue one.
    transform.m[3][0] = 0.5f;
    transform.m[3][1] = 0.5f;
    m_device->SetTransform(D3DTS_TEXTURE0, &transform);
    const Vertex quad[4] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    m_device->SetFVF(D3DFVF_XYZ);
    m_device->BeginScene();
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(8, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(56, 32), {0, 0, 255, 255}));

    // Without the transform the raw position (x = 0.5 and more on the right) would still be red
    // on the left edge, but a shift by the transform's third row moves the coordinates.
    m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    transform = Identity();
    transform.m[2][0] = 0.5f; // (u, v, 1, 0): the third row translates 2-D coordinates
    m_device->SetTransform(D3DTS_TEXTURE0, &transform);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->EndScene();
    // Here u is about 0.13 before the shift and 0.63 after it, so a spot that would be red turns
    // blue.
    EXPECT_TRUE(Near(Pixel(8, 32), {0, 0, 255, 255}));
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(DeviceTest, ProjectedCoordinatesAreDividedByTheirLastComponent)
{
    struct Vertex
    {
        float x, y, z;
    };
    IDirect3DTexture9* texture = TwoTexels(m_device);
    m_device->SetTexture(0, texture);
    m_device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
    const D3DMATRIX identity = Identity();
    // An identity matrix hands camera-space x, y and z through unchanged, leaving z = 0.5 as the
    // divisor.
    m_device->SetTransform(D3DTS_TEXTURE0, &identity);
    const Vertex quad[4] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    m_device->SetFVF(D3DFVF_XYZ);
    // At x = 0.375 the raw u is 0.375 (red texel) and the projected u = x / z = 0.75 (blue).
    for (const bool projected : {false, true})
    {
        // COUNT3 stays set in both passes so that the divide is the only difference between them.
        m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS,
                                       projected ? D3DTTFF_COUNT3 | D3DTTFF_PROJECTED : D3DTTFF_COUNT3);
        // The quad covers the whole target, so each pass replaces the last one's pixels without a
        // Clear.
        m_device->BeginScene();
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        m_device->EndScene();
        EXPECT_TRUE(Near(Pixel(44, 32), projected ? Rgba{0, 0, 255, 255} : Rgba{255, 0, 0, 255}))
            << (projected ? "projected" : "not projected");
    }
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

// Stage 0 reads an offset from the bump texture, multiplies it by the 2x2 bump matrix and adds it
// to the coordinates of stage 1, which supplies the visible colour.
TEST_F(DeviceTest, BumpMapOffsetsTheNextStagesCoordinates)
{
    IDirect3DTexture9* bump = nullptr;
    ASSERT_EQ(m_device->CreateTexture(1, 1, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED, &bump, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    bump->LockRect(0, &locked, nullptr, 0);
    // V8U8 holds signed bytes, du first and dv second, with 127 standing for 1.0.
    static_cast<BYTE*>(locked.pBits)[0] = 64; // du = 64 / 127
    static_cast<BYTE*>(locked.pBits)[1] = 0;
    bump->UnlockRect(0);
    IDirect3DTexture9* texture = TwoTexels(m_device);
    m_device->SetTexture(0, bump);
    m_device->SetTexture(1, texture);
    m_device->SetSamplerState(1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BUMPENVMAP);
    // Stage states are DWORDs, so the float's bit pattern is passed; a numeric conversion would
    // store the integer 1, which reads back as a float close to zero.
    m_device->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, std::bit_cast<std::uint32_t>(1.0f));
    m_device->SetTextureStageState(0, D3DTSS_BUMPENVMAT11, std::bit_cast<std::uint32_t>(1.0f));
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Stage 1 would otherwise default to coordinate set 1; it has to share set 0 with the quad.
    m_device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
    m_device->BeginScene();
    // Texture coordinates 0..1 across: the left quarter (u < 0.25) reads red unless offset.
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->EndScene();
    // Pixel 4 has u near 0.07; adding 64 / 127, about 0.50, gives 0.57, past the middle of the
    // texture.
    EXPECT_TRUE(Near(Pixel(4, 32), {0, 0, 255, 255})) << "offset by the bump map into the blue texel";
    // Clearing this one entry is enough: dv is 0, so the other diagonal entry contributes nothing.
    m_device->SetTextureStageState(0, D3DTSS_BUMPENVMAT00, std::bit_cast<std::uint32_t>(0.0f));
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(4, 32), {255, 0, 0, 255})) << "a zero matrix leaves the coordinates";
    m_device->SetTexture(0, nullptr);
    m_device->SetTexture(1, nullptr);
    texture->Release();
    bump->Release();
}

// Every generated shader variant must compile: a failure shows as a refused draw.
TEST_F(DeviceTest, GeneratedShaderVariantsCompile)
{
    // The members mirror the FVF order: position, three weights, normal, diffuse, specular, then
    // the coordinate sets. The second set has three components because the cube texture is looked
    // up by direction.
    struct Vertex
    {
        float x, y, z;
        float weights[3];
        float nx, ny, nz;
        D3DCOLOR diffuse;
        D3DCOLOR specular;
        float u, v;
        float s, t, r;
    };
    const DWORD fvf =
        D3DFVF_XYZB3 | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1);
    // Zeroing the array leaves the remaining weights, the specular colour and both coordinate sets
    // at 0.
    Vertex quad[4] = {};
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i)
    {
        quad[i].x = corners[i][0];
        quad[i].y = corners[i][1];
        quad[i].z = 0.5f;
        // The first matrix takes the full weight, so the positions do not depend on the other
        // world matrices.
        quad[i].weights[0] = 1.0f;
        quad[i].nz = -1.0f;
        quad[i].diffuse = 0xFFFFFFFF;
    }
    IDirect3DTexture9* texture = TwoTexels(m_device);
    IDirect3DCubeTexture9* cube = nullptr;
    // The faces are never filled: this test checks only what the draw calls return, not pixels.
    ASSERT_EQ(m_device->CreateCubeTexture(4, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    D3DLIGHT9 lights[3] = {};
    lights[0].Type = D3DLIGHT_DIRECTIONAL;
    lights[1].Type = D3DLIGHT_POINT;
    lights[2].Type = D3DLIGHT_SPOT;
    // One light of each type, all enabled, so the lit variants have directional, point and spot
    // lights to handle.
    for (DWORD i = 0; i < 3; ++i)
    {
        lights[i].Diffuse = {1, 1, 1, 1};
        lights[i].Direction = {0, 0, 1};
        lights[i].Range = 10.0f;
        lights[i].Attenuation0 = 1.0f;
        lights[i].Phi = 1.0f;
        m_device->SetLight(i, &lights[i]);
        m_device->LightEnable(i, TRUE);
    }
    m_device->SetFVF(fvf);
    m_device->SetTexture(0, texture);
    m_device->SetTexture(1, cube);
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    // Set 1 is the three-component one, as the cube lookup needs.
    m_device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    const DWORD coordinateModes[] = {0, D3DTSS_TCI_CAMERASPACENORMAL, D3DTSS_TCI_CAMERASPACEPOSITION,
                                     D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTSS_TCI_SPHEREMAP};
    const DWORD transforms[] = {D3DTTFF_DISABLE, D3DTTFF_COUNT2, D3DTTFF_COUNT3 | D3DTTFF_PROJECTED};
    int variant = 0;
    m_device->BeginScene();
    for (DWORD mode : coordinateModes)
    {
        // Each variant changes many keys at once: few compiles cover every generator branch.
        {
            // The index is taken before the increment, so the five modes use transforms 0, 1, 2,
            // 0, 1, while the states below see variant as 1 to 5.
            const DWORD transform = transforms[variant % 3];
            ++variant;
            m_device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, mode);
            m_device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, transform);
            // The differing moduli keep the states from changing in step: lighting is on for
            // variants 1, 3 and 5, specular only for 3.
            m_device->SetRenderState(D3DRS_LIGHTING, variant % 2);
            m_device->SetRenderState(D3DRS_SPECULARENABLE, variant % 3 == 0);
            m_device->SetRenderState(D3DRS_LOCALVIEWER, variant % 4 < 2);
            // The values 0 to 3 are the blend modes from disabled to three weights; variants 1 to
            // 5 use 1, 2, 3, 0, 1.
            m_device->SetRenderState(D3DRS_VERTEXBLEND, variant % 4);
            m_device->SetRenderState(D3DRS_NORMALIZENORMALS, variant % 2);
            m_device->SetRenderState(D3DRS_FOGENABLE, variant % 3 != 1);
            // Vertex fog runs through modes 1, 2, 3, 0, 1 and table fog through 0, 1, 1, 2, 2, so
            // they are paired in different ways.
            m_device->SetRenderState(D3DRS_FOGVERTEXMODE, variant % 4);
            m_device->SetRenderState(D3DRS_FOGTABLEMODE, (variant / 2) % 4);
            m_device->SetRenderState(D3DRS_RANGEFOGENABLE, variant % 5 == 0);
            m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            // Comparison functions are numbered from 1 to 8, hence the added 1; five variants
            // reach 2 to 6.
            m_device->SetRenderState(D3DRS_ALPHAFUNC, 1 + variant % 8);
            m_device->SetRenderState(D3DRS_SHADEMODE, variant % 2 ? D3DSHADE_FLAT : D3DSHADE_GOURAUD);
            m_device->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, variant % 3);
            m_device->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, (variant + 1) % 3);
            // The sum stays within 2 to 26, the valid operations above D3DTOP_DISABLE. Colour uses
            // 3 to 7; the factor 7 below spreads alpha over 9, 16, 23, 5 and 12.
            m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1 + variant % 25);
            m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1 + (variant * 7) % 25);
            // The remainder picks one of the argument sources 0 to 6, and the flag adds the
            // inverted read.
            m_device->SetTextureStageState(0, D3DTSS_COLORARG1, (variant % 7) | D3DTA_COMPLEMENT);
            m_device->SetTextureStageState(0, D3DTSS_RESULTARG, variant % 2 ? D3DTA_TEMP : D3DTA_CURRENT);
            EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK)
                << "variant " << variant;
        }
    }
    m_device->EndScene();
    // A bound texture is also referenced by the device, so both stages are emptied before the test
    // drops its own references.
    m_device->SetTexture(0, nullptr);
    m_device->SetTexture(1, nullptr);
    cube->Release();
    texture->Release();
}
} // namespace
} // namespace d3d9test
