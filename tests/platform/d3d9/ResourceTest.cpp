// Render targets, cube maps, locks, buffers, copies and a device reset, checked on pixels.
#include "DeviceFixture.h"

#include "platform/d3d9/Formats.h"

#include <cstring>

namespace d3d9test
{
namespace
{
// Small scenes are drawn through a Direct3D 9 device and single pixels or locked memory are read
// back to check what arrived. The tests work on the fixture's m_device, with DrawQuad to draw and
// Pixel and Near to compare, and they fill a resource, bind it, draw between BeginScene and
// EndScene, then read. SelectTexture makes stage 0 output the texture's colour and alpha alone, so
// the vertex colour has no say in the result. It has to run again after a device reset, which
// returns stage states to their defaults. Tests that want the vertex colour select D3DTA_DIFFUSE
// instead.
void SelectTexture(IDirect3DDevice9* device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
}

// Checks orientation twice: once by reading the render target itself, and once by sampling it as a
// texture onto the back buffer. An upside-down image in either step would swap green and red.
TEST_F(DeviceTest, RenderToTextureKeepsTopRowsOnTop)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(
        m_device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
        D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    // GetRenderTarget adds a reference, which is given back by the Release near the end. The
    // pointer is also needed to make the back buffer the target again.
    m_device->GetRenderTarget(0, &backBuffer);
    ASSERT_EQ(m_device->SetRenderTarget(0, surface), D3D_OK);
    D3DVIEWPORT9 viewport;
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u) << "a new target resets the viewport";
    m_device->SetDepthStencilSurface(nullptr);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    m_device->BeginScene();
    // The quad covers rows 0 to 15 of 32 over the red clear, so row 1 must read green and row 30
    // red.
    DrawQuad(0, 0, 32, 16, 0xFF00FF00);
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(1, 1, surface), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(1, 30, surface), {255, 0, 0, 255}));

    // The texture must stop being the render target before it is sampled. The switch also resets
    // the viewport to the back buffer's full size, so the next quad is not held to 32 pixels.
    m_device->SetRenderTarget(0, backBuffer);
    m_device->SetTexture(0, target);
    SelectTexture(m_device);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(10, 5), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(10, 60), {255, 0, 0, 255}));
    // The device keeps a reference to a bound texture, so it is unbound before the test drops its
    // own references.
    m_device->SetTexture(0, nullptr);
    surface->Release();
    backBuffer->Release();
    target->Release();
}

// Paints the six faces in different solid colours, then draws one quad per axis direction. A
// swapped or misnumbered face shows up as the wrong colour.
TEST_F(DeviceTest, CubeMapFacesFollowTheLookupDirection)
{
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(m_device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    // The order follows the Direct3D face numbering: +X, -X, +Y, -Y, +Z, -Z. The cases below pair
    // their directions with these same indices.
    const D3DCOLOR colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (DWORD face = 0; face < 6; ++face)
    {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(cube->LockRect(face, 0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
        {
            // Pitch counts bytes and may exceed the width of a row, so the step to row y is made
            // on a byte pointer before the cast to texels.
            auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < 4; ++x)
            {
                row[x] = colours[face];
            }
        }
        cube->UnlockRect(face, 0);
    }
    m_device->SetTexture(0, cube);
    SelectTexture(m_device);
    // The layout must match the FVF set below: four floats of pre-transformed position, then one
    // texture coordinate set of three floats.
    struct Vertex
    {
        float x, y, z, rhw;
        float u, v, w;
    };
    struct Case
    {
        float u, v, w;
        D3DCOLOR expected;
    };
    const Case cases[] = {{1, 0, 0, colours[0]},  {-1, 0, 0, colours[1]}, {0, 1, 0, colours[2]},
                          {0, -1, 0, colours[3]}, {0, 0, 1, colours[4]},  {0, 0, -1, colours[5]}};
    m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    for (const Case& c : cases)
    {
        // Direct3D 9 puts pixel centres on whole coordinates, so edges at -0.5 and 63.5 cover
        // pixels 0 to 63 exactly. The four vertices share one direction, so the whole quad samples
        // the same point of the cube.
        const Vertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, c.u, c.v, c.w},
                                {63.5f, -0.5f, 0.5f, 1, c.u, c.v, c.w},
                                {-0.5f, 63.5f, 0.5f, 1, c.u, c.v, c.w},
                                {63.5f, 63.5f, 0.5f, 1, c.u, c.v, c.w}};
        m_device->BeginScene();
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        m_device->EndScene();
        // Unpacks the ARGB value by shifts. For example 0xFFFFFF00, the -Y face, gives red 255,
        // green 255 and blue 0.
        const Rgba expected = {static_cast<int>((c.expected >> 16) & 0xFF), static_cast<int>((c.expected >> 8) & 0xFF),
                               static_cast<int>(c.expected & 0xFF), 255};
        EXPECT_TRUE(Near(Pixel(20, 20), expected)) << c.u << " " << c.v << " " << c.w;
    }
    m_device->SetTexture(0, nullptr);
    cube->Release();
}

// Fills each slice of a 2x2x4 volume with its own colour and draws the slices one at a time by
// holding the third coordinate constant across the quad.
TEST_F(DeviceTest, VolumeTextureSlicesAreSampledByTheThirdCoordinate)
{
    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(m_device->CreateVolumeTexture(2, 2, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr), D3D_OK);
    const D3DCOLOR slices[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    D3DLOCKED_BOX locked;
    ASSERT_EQ(volume->LockBox(0, &locked, nullptr, 0), D3D_OK);
    // Two texels of 4 bytes make a row of 8 bytes, and two rows make a slice of 16. The fill loop
    // depends on there being no padding between rows.
    EXPECT_EQ(locked.RowPitch, 8);
    EXPECT_EQ(locked.SlicePitch, 16);
    for (int z = 0; z < 4; ++z)
    {
        for (int i = 0; i < 4; ++i)
        {
            // Indexes the four texels of a slice as one run starting at z * 16 bytes. The mask
            // clears the top byte, so an X8 texture must still read as opaque: 0xFFFF0000 is
            // stored as 0x00FF0000, yet alpha 255 is expected below.
            reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + z * locked.SlicePitch)[i] =
                slices[z] & 0x00FFFFFF;
        }
    }
    volume->UnlockBox(0);
    m_device->SetTexture(0, volume);
    SelectTexture(m_device);
    struct Vertex
    {
        float x, y, z, rhw;
        float u, v, w;
    };
    m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1 | D3DFVF_TEXCOORDSIZE3(0));
    for (int z = 0; z < 4; ++z)
    {
        // Aims at the centre of a slice: 0.125, 0.375, 0.625 and 0.875 for z = 0 to 3. There a
        // neighbouring slice has no weight, even under linear filtering.
        const float w = (z + 0.5f) / 4.0f;
        const Vertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0, w},
                                {63.5f, -0.5f, 0.5f, 1, 1, 0, w},
                                {-0.5f, 63.5f, 0.5f, 1, 0, 1, w},
                                {63.5f, 63.5f, 0.5f, 1, 1, 1, w}};
        m_device->BeginScene();
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        m_device->EndScene();
        const D3DCOLOR c = slices[z];
        EXPECT_TRUE(Near(Pixel(20, 20), {static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                         static_cast<int>(c & 0xFF), 255}))
            << "slice " << z;
    }
    IDirect3DVolume9* level = nullptr;
    ASSERT_EQ(volume->GetVolumeLevel(0, &level), D3D_OK);
    D3DVOLUME_DESC desc;
    level->GetDesc(&desc);
    EXPECT_EQ(desc.Depth, 4u);
    level->Release();
    m_device->SetTexture(0, nullptr);
    // A count of zero shows that neither the level fetched above nor the texture binding still
    // holds the volume.
    EXPECT_EQ(volume->Release(), 0u);
}

// Writes two quads into separate halves of one dynamic buffer, with a draw after each write, and
// expects both on screen. The second lock must not disturb the vertices of the first draw.
TEST_F(DeviceTest, DynamicBufferDiscardAndNoOverwriteLocksDrawBothParts)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    // Holds two quads of four vertices. The discard and no-overwrite lock flags are meant for
    // buffers created with D3DUSAGE_DYNAMIC.
    ASSERT_EQ(m_device->CreateVertexBuffer(8 * sizeof(ScreenVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kScreenFvf,
                                           D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    // Writes corners in strip order: top left, top right, bottom left, bottom right. The memory is
    // write-only, so the vertices are stored whole and never read back.
    auto quad = [](float left, float right, D3DCOLOR colour, ScreenVertex* out)
    {
        out[0] = {left, 0, 0.5f, 1, colour, 0, 0};
        out[1] = {right, 0, 0.5f, 1, colour, 0, 0};
        out[2] = {left, 64, 0.5f, 1, colour, 0, 0};
        out[3] = {right, 64, 0.5f, 1, colour, 0, 0};
    };
    m_device->SetFVF(kScreenFvf);
    m_device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->BeginScene();
    void* data = nullptr;
    // Discard gives up the old contents of the whole buffer, which is fine here because nothing
    // has been drawn from it yet.
    ASSERT_EQ(buffer->Lock(0, 4 * sizeof(ScreenVertex), &data, D3DLOCK_DISCARD), D3D_OK);
    quad(0, 32, 0xFFFF0000, static_cast<ScreenVertex*>(data));
    buffer->Unlock();
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    // No-overwrite promises to leave alone vertices that an earlier draw may still use. The
    // promise holds because the offset skips the four vertices of the red quad.
    ASSERT_EQ(buffer->Lock(4 * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), &data, D3DLOCK_NOOVERWRITE), D3D_OK);
    quad(32, 64, 0xFF0000FF, static_cast<ScreenVertex*>(data));
    buffer->Unlock();
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    // Two strip triangles need four vertices, so starting at 6 would read 6 to 9 while the buffer
    // ends at 7.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 6, 2), D3DERR_INVALIDCALL) << "past the buffer's end";
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(10, 10), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(50, 10), {0, 0, 255, 255}));
    m_device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

// Draws the same quad through several primitive types from one index buffer, moved between the
// halves by the base vertex alone, then checks which out-of-range draws are refused.
TEST_F(DeviceTest, IndexedListsStripsFansAndLines)
{
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(
        m_device->CreateVertexBuffer(8 * sizeof(ScreenVertex), 0, kScreenFvf, D3DPOOL_MANAGED, &vertices, nullptr),
        D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(16 * sizeof(WORD), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
              D3D_OK);
    ScreenVertex* v = nullptr;
    vertices->Lock(0, 0, reinterpret_cast<void**>(&v), 0);
    // Four corners of the left half, then of the right half.
    const float xs[2] = {0, 32};
    for (int q = 0; q < 2; ++q)
    {
        // Vertices 0 to 3 are green and 4 to 7 white, so the colour tells which base vertex was
        // applied as well as the position does.
        const D3DCOLOR colour = q == 0 ? 0xFF00FF00 : 0xFFFFFFFF;
        v[q * 4 + 0] = {xs[q], 0, 0.5f, 1, colour, 0, 0};
        v[q * 4 + 1] = {xs[q] + 32, 0, 0.5f, 1, colour, 0, 0};
        v[q * 4 + 2] = {xs[q] + 32, 64, 0.5f, 1, colour, 0, 0};
        v[q * 4 + 3] = {xs[q], 64, 0.5f, 1, colour, 0, 0};
    }
    vertices->Unlock();
    WORD* i = nullptr;
    indices->Lock(0, 0, reinterpret_cast<void**>(&i), 0);
    // The corners are stored going round the quad, which suits a fan as 0, 1, 2, 3. A strip has to
    // cross over, so its last two are swapped to 0, 1, 3, 2. The sixteen entries fill the index
    // buffer exactly.
    const WORD list[] = {0, 1, 2, 0, 2, 3, 0, 1, 3, 2, 0, 1, 2, 3, 0, 1};
    std::memcpy(i, list, sizeof(list));
    indices->Unlock();
    m_device->SetFVF(kScreenFvf);
    m_device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
    m_device->SetIndices(indices);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    struct Case
    {
        D3DPRIMITIVETYPE type;
        // Added to each index as it is fetched: with 4, the indices 0 to 3 name vertices 4 to 7,
        // the right half.
        INT baseVertex;
        UINT startIndex;
        UINT primitives;
    };
    // The same quad as a list (indices 0-5), a strip (6-9) and a fan (10-13), on either half.
    const Case cases[] = {{D3DPT_TRIANGLELIST, 0, 0, 2},
                          {D3DPT_TRIANGLESTRIP, 4, 6, 2},
                          {D3DPT_TRIANGLEFAN, 0, 10, 2},
                          {D3DPT_TRIANGLELIST, 4, 0, 2}};
    for (const Case& c : cases)
    {
        // Clearing before each case removes the previous quad, so the half that is not drawn must
        // read black.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        m_device->BeginScene();
        ASSERT_EQ(m_device->DrawIndexedPrimitive(c.type, c.baseVertex, 0, 4, c.startIndex, c.primitives), D3D_OK);
        m_device->EndScene();
        const bool right = c.baseVertex == 4;
        EXPECT_TRUE(Near(Pixel(right ? 48 : 16, 32), right ? Rgba{255, 255, 255, 255} : Rgba{0, 255, 0, 255}))
            << "primitive " << c.type;
        EXPECT_TRUE(Near(Pixel(right ? 16 : 48, 32), {0, 0, 0, 255})) << "primitive " << c.type;
    }
    // A line list along the top edge: indices 14-15 join vertex 0 and 1.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    m_device->BeginScene();
    ASSERT_EQ(m_device->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, 4, 14, 1), D3D_OK);
    // Two triangles from index 12 need entries 12 to 17, but the buffer ends at 15.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 12, 2), D3DERR_INVALIDCALL);
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(16, 0), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(16, 2), {0, 0, 0, 255}));

    // An index naming a vertex past the buffer's end is refused rather than read.
    indices->Lock(0, 0, reinterpret_cast<void**>(&i), 0);
    // The buffer has eight vertices, so 9 is out of range under any base vertex used here.
    i[0] = 9;
    indices->Unlock();
    m_device->BeginScene();
    // The first triangle reads indices 9, 1 and 2, so the changed entry falls inside the range
    // drawn.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1), D3DERR_INVALIDCALL);
    // Entries 3 to 5 hold 0, 2 and 3. Base 5 turns them into 5, 7 and 8, one past the last vertex,
    // while base 4 in the next call gives 4, 6 and 7, which fit. The bad entry 0 lies outside both
    // ranges and must not matter.
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 5, 0, 4, 3, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 3, 1), D3D_OK);
    m_device->EndScene();
    m_device->SetStreamSource(0, nullptr, 0, 0);
    m_device->SetIndices(nullptr);
    indices->Release();
    vertices->Release();
}

// Draws a known colour into one- and two-channel float targets, copies the result to system memory
// and decodes the first texel by the format's channel size.
TEST_F(DeviceTest, FloatRenderTargetsDrawAndReadBack)
{
    for (D3DFORMAT format : {D3DFMT_R16F, D3DFMT_R32F, D3DFMT_G16R16F, D3DFMT_G32R32F})
    {
        IDirect3DTexture9* target = nullptr;
        ASSERT_EQ(m_device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &target, nullptr),
                  D3D_OK);
        IDirect3DSurface9* surface = nullptr;
        target->GetSurfaceLevel(0, &surface);
        IDirect3DSurface9* backBuffer = nullptr;
        m_device->GetRenderTarget(0, &backBuffer);
        m_device->SetRenderTarget(0, surface);
        m_device->SetDepthStencilSurface(nullptr);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        m_device->BeginScene();
        DrawQuad(0, 0, 8, 8, 0xFF336699);
        m_device->EndScene();
        IDirect3DSurface9* copy = nullptr;
        // GetRenderTargetData needs a system-memory surface of the same size and format as the
        // target, so one is made for each format.
        ASSERT_EQ(m_device->CreateOffscreenPlainSurface(8, 8, format, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
        ASSERT_EQ(m_device->GetRenderTargetData(surface, copy), D3D_OK);
        D3DLOCKED_RECT locked;
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        float red = 0.0f;
        float green = 0.0f;
        if (format == D3DFMT_R32F || format == D3DFMT_G32R32F)
        {
            red = static_cast<float*>(locked.pBits)[0];
            // In a one-channel format the second value in memory is the next texel's red, so green
            // is read only when the format has it.
            green = format == D3DFMT_G32R32F ? static_cast<float*>(locked.pBits)[1] : 0.0f;
        }
        else
        {
            const auto* halves = static_cast<std::uint16_t*>(locked.pBits);
            red = d3d9::HalfToFloat(halves[0]);
            green = format == D3DFMT_G16R16F ? d3d9::HalfToFloat(halves[1]) : 0.0f;
        }
        copy->UnlockRect();
        // 0x33 / 255 is 0.2 and 0x66 / 255 is 0.4. The tolerance leaves room for the rounding of
        // half floats.
        EXPECT_NEAR(red, 0x33 / 255.0f, 0.01f) << "format " << format;
        if (format == D3DFMT_G32R32F || format == D3DFMT_G16R16F)
        {
            EXPECT_NEAR(green, 0x66 / 255.0f, 0.01f) << "format " << format;
        }
        // Puts the back buffer back before the target is released. The next pass fetches it again
        // with GetRenderTarget, so each pass gives back its own reference.
        m_device->SetRenderTarget(0, backBuffer);
        backBuffer->Release();
        copy->Release();
        surface->Release();
        target->Release();
    }
}

// Follows one image from a system-memory texture to a default-pool texture, to the back buffer and
// on to a smaller render target, testing the copy call used at each hop.
TEST_F(DeviceTest, CopiesBetweenSystemMemoryAndTheDevice)
{
    IDirect3DTexture9* staging = nullptr;
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging, nullptr), D3D_OK);
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(staging->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
    {
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 4; ++x)
        {
            // Rows 0 and 1 get one colour and rows 2 and 3 another, so a flipped copy is noticed
            // at each later step.
            row[x] = y < 2 ? 0xFF112233 : 0xFF445566;
        }
    }
    staging->UnlockRect(0);
    // The texture is in the default pool without dynamic usage, so its contents have to arrive
    // through UpdateTexture.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "default pool is not lockable";
    ASSERT_EQ(m_device->UpdateTexture(staging, texture), D3D_OK);
    m_device->SetTexture(0, texture);
    SelectTexture(m_device);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(5, 5), {0x11, 0x22, 0x33, 255}, 0));
    EXPECT_TRUE(Near(Pixel(5, 60), {0x44, 0x55, 0x66, 255}, 0));

    // StretchRect halves the back buffer into a render target; ColorFill paints part of it.
    IDirect3DSurface9* small = nullptr;
    ASSERT_EQ(m_device->CreateRenderTarget(32, 32, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &small, nullptr),
              D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    m_device->GetRenderTarget(0, &backBuffer);
    ASSERT_EQ(m_device->StretchRect(backBuffer, nullptr, small, nullptr, D3DTEXF_POINT), D3D_OK);
    EXPECT_TRUE(Near(Pixel(2, 2, small), {0x11, 0x22, 0x33, 255}, 0));
    EXPECT_TRUE(Near(Pixel(2, 30, small), {0x44, 0x55, 0x66, 255}, 0));
    const RECT corner = {0, 0, 8, 8};
    // The right and bottom edges of a rectangle are exclusive: pixel (7, 7) is the last one
    // painted, and (8, 8) keeps the stretched image.
    ASSERT_EQ(m_device->ColorFill(small, &corner, 0xFF808080), D3D_OK);
    EXPECT_TRUE(Near(Pixel(7, 7, small), {0x80, 0x80, 0x80, 255}, 0));
    EXPECT_TRUE(Near(Pixel(8, 8, small), {0x11, 0x22, 0x33, 255}, 0));
    EXPECT_EQ(m_device->GetRenderTargetData(small, backBuffer), D3DERR_INVALIDCALL) << "needs a system-memory copy";
    m_device->SetTexture(0, nullptr);
    backBuffer->Release();
    small->Release();
    texture->Release();
    staging->Release();
}

// Copies a 2x2 block to another position and looks up single texels, so an offset applied to the
// wrong side or axis gives a different value.
TEST_F(DeviceTest, UpdateSurfaceCopiesARectangleIntoADeviceSurface)
{
    IDirect3DSurface9* source = nullptr;
    IDirect3DSurface9* dest = nullptr;
    ASSERT_EQ(m_device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source, nullptr),
              D3D_OK);
    // The TRUE argument makes the render target lockable, which lets the test read it directly
    // with LockRect.
    ASSERT_EQ(m_device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE, &dest, nullptr),
              D3D_OK);
    ASSERT_EQ(m_device->ColorFill(dest, nullptr, 0xFF000000), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(source->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 8; ++y)
    {
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < 8; ++x)
        {
            // The low bits encode the texel's place as y * 16 + x. With x below 8 no two texels
            // share a value, and (2, 3) holds 50.
            row[x] = 0xFF000000u | static_cast<DWORD>(y * 16 + x);
        }
    }
    source->UnlockRect();
    // Takes columns 2 and 3 of rows 3 and 4, which land on columns 5 and 6 of rows 6 and 7.
    const RECT rect = {2, 3, 4, 5};
    const POINT at = {5, 6};
    ASSERT_EQ(m_device->UpdateSurface(source, &rect, dest, &at), D3D_OK);
    // A full 8x8 block placed at (5, 6) would reach column 12 and row 13 of an 8x8 surface, so the
    // call is refused instead of clipped.
    const RECT outside = {0, 0, 8, 8};
    EXPECT_EQ(m_device->UpdateSurface(source, &outside, dest, &at), D3DERR_INVALIDCALL);
    ASSERT_EQ(dest->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Reads through the current value of locked, so it may be called only between the LockRect
    // above and the UnlockRect below.
    auto at_ = [&](int x, int y)
    { return reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch)[x]; };
    EXPECT_EQ(at_(5, 6), 0xFF000000u | (3 * 16 + 2));
    EXPECT_EQ(at_(6, 7), 0xFF000000u | (4 * 16 + 3));
    // The column just left of the copied block must keep the fill colour.
    EXPECT_EQ(at_(4, 6), 0xFF000000u);
    dest->UnlockRect();
    source->Release();
    dest->Release();
}

// Probes the pixels just inside and just outside the edges, first for the scissor rectangle and
// then for the viewport.
TEST_F(DeviceTest, ScissorAndViewportLimitDrawing)
{
    m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    const RECT scissor = {10, 20, 30, 40};
    m_device->SetScissorRect(&scissor);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->EndScene();
    // The scissor covers columns 10 to 29 and rows 20 to 39, so these two are its opposite corner
    // pixels. The next two checks lie one column left and one row below.
    EXPECT_EQ(Pixel(10, 20).r, 255);
    EXPECT_EQ(Pixel(29, 39).r, 255);
    EXPECT_EQ(Pixel(9, 20).r, 0);
    EXPECT_EQ(Pixel(10, 40).r, 0);
    // Left on, the scissor would cut away the second quad, which lies above its rectangle.
    m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);

    // A transformed full-view quad fills exactly the viewport, whose rows count from the top.
    struct Vertex
    {
        float x, y, z;
        D3DCOLOR colour;
    };
    const Vertex quad[4] = {
        {-1, 1, 0.5f, 0xFF00FF00}, {1, 1, 0.5f, 0xFF00FF00}, {-1, -1, 0.5f, 0xFF00FF00}, {1, -1, 0.5f, 0xFF00FF00}};
    // Covers columns 40 to 55 and rows 4 to 11. This is clear of the white quad drawn before,
    // whose green channel would otherwise upset the checks for zero.
    const D3DVIEWPORT9 viewport = {40, 4, 16, 8, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    // 40 + 32 reaches column 72, past the target's right edge. The draw that follows counts on the
    // earlier viewport still being in force.
    const D3DVIEWPORT9 tooLarge = {40, 4, 32, 8, 0.0f, 1.0f};
    EXPECT_EQ(m_device->SetViewport(&tooLarge), D3DERR_INVALIDCALL);
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    m_device->BeginScene();
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    m_device->EndScene();
    EXPECT_EQ(Pixel(40, 4).g, 255);
    EXPECT_EQ(Pixel(55, 11).g, 255);
    EXPECT_EQ(Pixel(39, 4).g, 0);
    EXPECT_EQ(Pixel(40, 12).g, 0);
    // Row 3 is just above the viewport. If rows were counted from the bottom, the quad would
    // appear near the lower edge and the checks at rows 4 and 11 would fail.
    EXPECT_EQ(Pixel(40, 3).g, 0);
}

// Locked rectangles go to GL as just those rectangles: what was uploaded before must stay, in
// every format path (straight copy, decoded to 8 bits, decoded to float), and a texture drawn
// for the first time (its unwritten texels zero), or again after a reset, gets its whole copy.
TEST_F(DeviceTest, LockedRectanglesUploadOnlyThemselvesAndKeepTheRest)
{
    struct Case
    {
        D3DFORMAT format;
        // Size of a texel, and also how many low bytes of a colour value are copied into it.
        UINT bytes;
        // Colours already packed in the texture's own format. In the 16-bit float format red sits
        // in the lowest 16 bits and alpha in the highest, and 0x3C00 is 1.0 as a half float.
        std::uint64_t red, green, blue;
        UINT level; // drawn one texel per pixel from this level of a texture twice as large per level
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 4, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0},
        {D3DFMT_R5G6B5, 2, 0xF800u, 0x07E0u, 0x001Fu, 0},
        {D3DFMT_A16B16G16R16F, 8, 0x3C00000000003C00ull, 0x3C0000003C000000ull, 0x3C003C0000000000ull, 0},
        // Only the first level to reach a new GL texture sees it is new: a later level must not rely on that.
        {D3DFMT_A8R8G8B8, 4, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 1},
    };
    // A failed ASSERT returns from the test at once; the destructor still releases the texture
    // then, as it does at the end of each pass.
    struct Holder
    {
        IDirect3DTexture9* texture = nullptr;
        ~Holder()
        {
            if (texture)
            {
                texture->Release();
            }
        }
    };
    // Point filtering between levels turns mipmapping on and picks a single level. Without it the
    // level 1 case would sample level 0, which is never written.
    m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    for (const Case& c : cases)
    {
        Holder held;
        // For level 1 the texture is twice kSize wide, so the level under test is again kSize wide
        // and matches the screen texel for pixel.
        const UINT size = kSize << c.level;
        ASSERT_EQ(
            m_device->CreateTexture(size, size, c.level + 1, 0, c.format, D3DPOOL_MANAGED, &held.texture, nullptr),
            D3D_OK);
        IDirect3DTexture9* texture = held.texture;
        // Writes one value over a rectangle of the tested level, or over the whole level when rect
        // is null. The ASSERT inside leaves only this lambda, not the test.
        const auto fill = [&](const RECT* rect, std::uint64_t value)
        {
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(texture->LockRect(c.level, &locked, rect, 0), D3D_OK);
            const RECT all{0, 0, kSize, kSize};
            const RECT& area = rect ? *rect : all;
            // A lock on a rectangle returns a pointer to that rectangle's first texel, so the
            // loops count from zero rather than from area.top and area.left.
            for (LONG y = 0; y < area.bottom - area.top; ++y)
            {
                auto* row = static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch;
                for (LONG x = 0; x < area.right - area.left; ++x)
                {
                    std::memcpy(row + x * c.bytes, &value, c.bytes);
                }
            }
            texture->UnlockRect(c.level);
        };
        // Selects the texture stage again on each call because a reset in between puts the stage
        // states back to their defaults.
        const auto draw = [&]
        {
            m_device->SetTexture(0, texture);
            SelectTexture(m_device);
            m_device->BeginScene();
            DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
            m_device->EndScene();
            m_device->SetTexture(0, nullptr);
        };
        const Rgba red{255, 0, 0, 255};
        const Rgba green{0, 255, 0, 255};
        const Rgba blue{0, 0, 255, 255};
        // Never drawn yet and written only in part: the rest arrives as zero.
        const RECT topLeft{0, 0, 8, 8};
        fill(&topLeft, c.green);
        draw();
        EXPECT_TRUE(Near(Pixel(2, 2), green)) << c.format << " level " << c.level;
        // Only the colour channels are summed. Alpha is left out because R5G6B5 stores none, while
        // unwritten texels in the other formats have zero alpha.
        const Rgba rest = Pixel(40, 40);
        EXPECT_EQ(rest.r + rest.g + rest.b, 0) << c.format << " level " << c.level;
        // The part written last and the whole fill before it both arrive.
        fill(nullptr, c.red);
        fill(&topLeft, c.green);
        draw();
        EXPECT_TRUE(Near(Pixel(2, 2), green)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(40, 40), red)) << c.format << " level " << c.level;
        // Two parts written between draws: both arrive, the texels between and around them stay.
        const RECT middle{20, 20, 30, 26};
        const RECT corner{60, 50, 64, 64};
        // Neither rectangle touches the other or the top left part. The probes at (25, 30) and
        // (58, 60) sit just outside them and must still show the red of the whole fill.
        fill(&middle, c.blue);
        fill(&corner, c.green);
        draw();
        EXPECT_TRUE(Near(Pixel(2, 2), green)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(25, 22), blue)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(62, 60), green)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(40, 40), red)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(25, 30), red)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(58, 60), red)) << c.format << " level " << c.level;
        // A read-only lock uploads nothing new and loses nothing.
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(c.level, &locked, &middle, D3DLOCK_READONLY), D3D_OK);
        texture->UnlockRect(c.level);
        draw();
        EXPECT_TRUE(Near(Pixel(25, 22), blue)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(40, 40), red)) << c.format << " level " << c.level;

        // Across a reset the GL texture is made again and filled whole, also with a part written
        // before the reset and not drawn yet.
        fill(&middle, c.green);
        d3d9::ForceDeviceLoss(m_device, 0);
        // The device has to report that it can be reset before Reset is called. The count passed
        // above is 0, so this one query is made; with 2, the next test sees two lost answers
        // first.
        m_device->TestCooperativeLevel();
        // Reset may write the values it settled on into the structure, so it gets a copy and
        // m_params stays as it was.
        D3DPRESENT_PARAMETERS params = m_params;
        ASSERT_EQ(m_device->Reset(&params), D3D_OK);
        // A reset restores default states, with lighting and culling on and no mip filter. These
        // are set again so that the next draw works like the earlier ones.
        m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        // Another part is written after the reset and before the first draw, so the new GL texture
        // must get the whole copy and not just this rectangle.
        fill(&topLeft, c.blue);
        draw();
        EXPECT_TRUE(Near(Pixel(2, 2), blue)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(25, 22), green)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(62, 60), green)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(40, 40), red)) << c.format << " level " << c.level;

        // Put out of GL by eviction with a part pending: the same holds.
        fill(&corner, c.blue);
        m_device->EvictManagedResources();
        draw();
        EXPECT_TRUE(Near(Pixel(62, 60), blue)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(2, 2), blue)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(25, 22), green)) << c.format << " level " << c.level;
        EXPECT_TRUE(Near(Pixel(40, 40), red)) << c.format << " level " << c.level;
    }
}

// Walks a lost device through its states in order: lost, ready for reset, refused while a
// default-pool texture lives, and working again. Then it checks what a reset restores, drops and
// keeps.
TEST_F(DeviceTest, LostDeviceResetsOnceDefaultPoolObjectsAreGone)
{
    IDirect3DTexture9* managed = SolidTexture(0xFF204060);
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(
        m_device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
        D3D_OK);
    m_device->SetTexture(0, managed);
    SelectTexture(m_device);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->EndScene();

    // The count of 2 is used up by TestCooperativeLevel alone: two of those calls answer lost and
    // the third answers not reset. The Present and Reset calls in between do not shorten the wait.
    d3d9::ForceDeviceLoss(m_device, 2);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS params = m_params;
    EXPECT_EQ(m_device->Reset(&params), D3DERR_DEVICELOST) << "not yet resettable";
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0), D3D_OK) << "ignored while lost";

    // Only the render target stands in the way. The managed texture may stay alive, and after the
    // failed attempt the device still waits for a reset.
    EXPECT_EQ(m_device->Reset(&params), D3DERR_INVALIDCALL) << "a default-pool texture is still alive";
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    target->Release();
    // A back buffer can be locked only if this flag was given when it was made, and the LockRect
    // near the end needs it.
    params.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    ASSERT_EQ(m_device->Reset(&params), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    DWORD lighting = 0;
    m_device->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, static_cast<DWORD>(TRUE)) << "states return to their defaults";
    IDirect3DBaseTexture9* bound = nullptr;
    m_device->GetTexture(0, &bound);
    // The managed texture was still bound when the reset ran, so a null here shows that the reset
    // cleared the binding.
    EXPECT_EQ(bound, nullptr);

    // The managed texture survives and is uploaded again.
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_device->SetTexture(0, managed);
    SelectTexture(m_device);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(30, 30), {0x20, 0x40, 0x60, 255}, 0));

    // The new back buffer is lockable and reads top rows first.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Covers the top row only, so the first two rows in the locked memory differ and show the row
    // order.
    const D3DRECT top = {0, 0, kSize, 1};
    m_device->Clear(1, &top, D3DCLEAR_TARGET, 0xFFABCDEF, 1.0f, 0);
    IDirect3DSurface9* backBuffer = nullptr;
    m_device->GetBackBuffer(0, 0, 0, &backBuffer);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(*static_cast<DWORD*>(locked.pBits), 0xFFABCDEFu);
    // One pitch further on is the start of the second row, which must still have the black of the
    // full clear.
    EXPECT_EQ(*reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + locked.Pitch), 0xFF000000u);
    backBuffer->UnlockRect();
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    backBuffer->Release();
    m_device->SetTexture(0, nullptr);
    managed->Release();
}
} // namespace
} // namespace d3d9test
