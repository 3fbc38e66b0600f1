/*
 * Starts a renderer on an offscreen video driver and moves pixels between its device and plain
 * vectors of 32-bit words, so that tests can compare them. SetUp makes the renderer and then gives
 * it a property state, which TearDown takes away again; the two texture members use that
 * renderer's device and so work only in between. Both read-backs take the same path: a
 * system-memory copy is created, filled from the source, locked and copied out row by row, and an
 * empty vector reports failure. The scene helpers return raw pointers to new objects, which the
 * caller has to take hold of.
 */
#include "DX9RendererFixture.h"

#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "platform/d3d9/D3D9Hooks.h"
#include "platform/d3dx9/D3DX9Tex.h"

#include <cstdlib>
#include <cstring>

NiDX9Renderer* MakeHeadlessRenderer(std::uint32_t width, std::uint32_t height)
{
    // The final 0 keeps a driver the environment already names; only an unset variable becomes
    // offscreen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!d3d9::CanCreateDevice())
    {
        return nullptr;
    }
    RegisterD3D9Module();
    NiDX9Renderer* renderer = NiDX9Renderer::CreateRenderer(width, height, 0, nullptr, nullptr, 0, 0, 0, D3DFMT_UNKNOWN,
                                                            1, 1, NiDX9Renderer::FRAMEBUFFER_MODE_LOCKABLE, 1, 0);
    if (renderer)
    {
        NiRenderer::SetCurrent(renderer);
    }
    return renderer;
}

std::vector<std::uint32_t> ReadBackBuffer(IDirect3DDevice9* device, std::uint32_t& width, std::uint32_t& height)
{
    std::vector<std::uint32_t> words;
    // Cleared first, so that each early exit pairs an empty vector with a size of 0 x 0. The real
    // size is written only once the rows have been copied.
    width = 0;
    height = 0;
    IDirect3DSurface9* target = nullptr;
    if (FAILED(device->GetRenderTarget(0, &target)))
    {
        return words;
    }
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData demands a system-memory surface of the same size and format as the
    // target, so all three come from its description.
    if (SUCCEEDED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                      nullptr)))
    {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(device->GetRenderTargetData(target, copy)) &&
            SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        {
            words.resize(std::size_t{desc.Width} * desc.Height);
            for (UINT y = 0; y < desc.Height; ++y)
            {
                // Pitch is the surface's row length in bytes and may exceed Width * 4, so one copy
                // of the whole block could skew the picture. At a width of 64, row 2 starts at
                // word 128 of the vector but at byte 2 * Pitch of the surface.
                std::memcpy(&words[std::size_t{y} * desc.Width],
                            static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
            }
            width = desc.Width;
            height = desc.Height;
            copy->UnlockRect();
        }
        copy->Release();
    }
    // GetRenderTarget added a reference, which is given back whether or not the copy worked.
    target->Release();
    return words;
}

void DX9RendererTest::SetUp()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const char* reason = "";
    if (!d3d9::CanCreateDevice(&reason))
    {
        // The macro returns from this function only. A derived SetUp that calls this one carries
        // on afterwards and has to test IsSkipped itself before it uses the device.
        GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
    }
    m_spRenderer = MakeHeadlessRenderer(64, 48);
    ASSERT_NE(m_spRenderer, nullptr) << NiRenderer::GetLastErrorText();
    m_spProperties = MakeVertexColorState();
    m_spRenderer->SetCurrentPropertyState(m_spProperties);
}

void DX9RendererTest::TearDown()
{
    // googletest runs TearDown even after a skipped or failed SetUp, and then there is no
    // renderer.
    if (m_spRenderer)
    {
        m_spRenderer->SetCurrentPropertyState(nullptr);
    }
}

std::vector<std::uint32_t> DX9RendererTest::ReadTexture(IDirect3DTexture9* texture)
{
    D3DSURFACE_DESC desc{};
    if (!texture || FAILED(texture->GetLevelDesc(0, &desc)))
    {
        return {};
    }
    // Read-backs of render targets keep their format (X8R8G8B8 reads with any alpha byte).
    const D3DFORMAT format = desc.Pool == D3DPOOL_DEFAULT ? desc.Format : D3DFMT_A8R8G8B8;
    IDirect3DTexture9* copy = nullptr;
    if (FAILED(Device()->CreateTexture(desc.Width, desc.Height, 1, 0, format, D3DPOOL_SYSTEMMEM, &copy, nullptr)))
    {
        return {};
    }
    IDirect3DSurface9* from = nullptr;
    IDirect3DSurface9* to = nullptr;
    texture->GetSurfaceLevel(0, &from);
    copy->GetSurfaceLevel(0, &to);
    // A default-pool texture can't simply be locked, so the device copies it, which needs equal
    // formats. Other pools go through D3DX, which converts to A8R8G8B8 on the way.
    HRESULT result = desc.Pool == D3DPOOL_DEFAULT ? Device()->GetRenderTargetData(from, to)
                                                  : D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr,
                                                                               nullptr, D3DX_FILTER_NONE, 0);
    // GetSurfaceLevel added a reference to each surface. The textures keep their levels alive, so
    // copy can still be locked below.
    from->Release();
    to->Release();
    std::vector<std::uint32_t> words;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(result) && SUCCEEDED(copy->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
    {
        words.resize(std::size_t{desc.Width} * desc.Height);
        for (UINT y = 0; y < desc.Height; ++y)
        {
            std::memcpy(&words[std::size_t{y} * desc.Width],
                        static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
        }
        copy->UnlockRect(0);
    }
    copy->Release();
    return words;
}

// The words must number at least width x height, since row y is read from index y * width. The
// caller owns the returned reference; null means the texture could not be created.
IDirect3DTexture9* DX9RendererTest::MakeTexture(std::uint32_t width, std::uint32_t height,
                                                const std::vector<std::uint32_t>& words)
{
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(Device()->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
    {
        return nullptr;
    }
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < height; ++y)
    {
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, &words[std::size_t{y} * width],
                    width * 4);
    }
    texture->UnlockRect(0);
    return texture;
}

NiTriShape* MakeColoredQuad(float left, float bottom, float right, float top, float depth, const NiColorA& color)
{
    auto* positions =
        new NiPoint3[4]{{left, top, depth}, {right, top, depth}, {left, bottom, depth}, {right, bottom, depth}};
    auto* colors = new NiColorA[4]{color, color, color, color};
    // Vertices run top left, top right, bottom left, bottom right, so the two triangles share the
    // diagonal between 1 and 2.
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 2, 1, 3};
    auto* shape = new NiTriShape(new NiTriShapeData(4, positions, nullptr, colors, nullptr, 0, 0, 2, triangles));
    auto* vertexColors = new NiVertexColorProperty;
    vertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    vertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    shape->AttachProperty(vertexColors);
    auto* stencil = new NiStencilProperty;
    stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
    shape->AttachProperty(stencil);
    shape->UpdateTree(0.0f);
    shape->RefreshPropertyStates();
    return shape;
}

NiCamera* MakeCameraAlongZ(const Frustum& frustum)
{
    auto* camera = new NiCamera;
    // The camera looks along its local +x: local x to world +z, y to +y, z (right) to -x.
    Matrix3x3 rotate;
    // Each column is where one local axis ends up. The local point (5, 0, 2), 5 ahead and 2 to the
    // right, becomes (-2, 0, 5).
    rotate.SetColumns(NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(-1.0f, 0.0f, 0.0f));
    camera->SetRotate(rotate);
    camera->SetViewFrustum(frustum);
    camera->UpdateTree(0.0f);
    return camera;
}

// Holds the same two settings that MakeColoredQuad attaches to its shape, but directly in a state,
// for use where no shape carries them.
NiPropertyState* MakeVertexColorState()
{
    auto* state = new NiPropertyState;
    auto* vertexColors = new NiVertexColorProperty;
    vertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    vertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    state->SetProperty(vertexColors);
    auto* stencil = new NiStencilProperty;
    stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
    state->SetProperty(stencil);
    return state;
}
