// Frames, render targets, clears and pixel capture of the Direct3D renderer on the layer's
// headless device, with pixels read back.
#include "DrawFixture.h"
#include "EngineTestSupport.h"

#include "engine/main/images/NiPixelData.h"
#include "engine/main/overlays/NiBltSource.h"
#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/buffers/NiDX9VertexBufferManager.h"
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"
#include "engine/renderer/targets/NiDX9TextureRenderTarget.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

// Gives each test a renderer of its own on a 64 x 48 target, with helpers that read single pixels
// back. The renderer lives until the fixture is destroyed, so tests release the textures, surfaces
// and targets they made before they end.
class FrameTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a video driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* reason = "";
        // Asked before anything is created: a skip in SetUp keeps the test body from running, so
        // no test meets a null renderer.
        if (!d3d9::CanCreateDevice(&reason))
        {
            GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
        }
        RegisterD3D9Module();
        m_spRenderer = Create(NiDX9Renderer::USE_STENCIL);
        ASSERT_NE(m_spRenderer, nullptr) << NiRenderer::GetLastErrorText();
        // Borrowed from the renderer and not released by the fixture. A test that replaces the
        // renderer has to fetch this pointer again.
        m_pkDevice = m_spRenderer->GetD3DDevice();
    }

    // A lockable back buffer (frame-buffer mode 1), so the captures can read it.
    static NiDX9Renderer* Create(std::uint32_t useFlags)
    {
        return NiDX9Renderer::CreateRenderer(kWidth, kHeight, useFlags, nullptr, nullptr, 0, 0, 0, D3DFMT_UNKNOWN, 1, 1,
                                             NiDX9Renderer::FRAMEBUFFER_MODE_LOCKABLE, 1, 0);
    }

    IDirect3DTexture9* MakeTargetTexture(UINT width, UINT height, D3DFORMAT format = D3DFMT_A8R8G8B8)
    {
        IDirect3DTexture9* texture = nullptr;
        // One level in the default pool, where Direct3D 9 requires render targets to be. The
        // caller owns the one reference returned. A failed creation is recorded, but the test goes
        // on.
        EXPECT_EQ(m_pkDevice->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &texture,
                                            nullptr),
                  D3D_OK);
        return texture;
    }

    // The pixel at (x, y) of the default target as 0xAARRGGBB, read through a capture.
    D3DCOLOR BackBufferPixel(std::int32_t x, std::int32_t y)
    {
        // Capture bounds are inclusive, so equal corners name exactly one pixel.
        TargetRect rect{x, y, x, y};
        NiPointer<NiPixelData> pixels = m_spRenderer->CaptureTargetPixels(&rect);
        if (!pixels)
        {
            // The failure is recorded here because the 0 returned next is also black, a colour
            // that several tests expect.
            ADD_FAILURE() << "no capture at " << x << ", " << y;
            return 0;
        }
        D3DCOLOR value = 0;
        std::memcpy(&value, pixels->GetPixels(0), sizeof(value));
        // The top byte is dropped, so expected values are written as plain 0xRRGGBB whatever the
        // target keeps in its alpha byte.
        return value & 0x00FFFFFF;
    }

    // The pixel at (x, y) of a texture drawn into, read through a system-memory copy.
    D3DCOLOR TexturePixel(IDirect3DTexture9* texture, UINT x, UINT y)
    {
        IDirect3DSurface9* surface = nullptr;
        IDirect3DSurface9* memory = nullptr;
        D3DSURFACE_DESC desc{};
        texture->GetSurfaceLevel(0, &surface);
        surface->GetDesc(&desc);
        // A render target in the default pool cannot be locked for reading directly.
        // GetRenderTargetData copies it into a system-memory surface, which must have the same
        // size and format.
        m_pkDevice->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &memory,
                                                nullptr);
        EXPECT_EQ(m_pkDevice->GetRenderTargetData(surface, memory), D3D_OK);
        D3DLOCKED_RECT locked{};
        memory->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        D3DCOLOR value = 0;
        // Rows are stepped by the pitch, which may be larger than the width times 4. The 4 bytes a
        // pixel limit this helper to 32-bit formats.
        std::memcpy(&value, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        memory->UnlockRect();
        memory->Release();
        // GetSurfaceLevel added a reference. Keeping it would hold the texture alive after the
        // test's own release.
        surface->Release();
        return value & 0x00FFFFFF;
    }

    NiDX9RendererPtr m_spRenderer;
    IDirect3DDevice9* m_pkDevice = nullptr;
};

TEST_F(FrameTargetTest, FramesOpenCloseAndPresentAroundTheDevicesScene)
{
    EXPECT_FALSE(m_spRenderer->IsFrameOpen());
    m_spRenderer->CloseFrame();
    EXPECT_FALSE(m_spRenderer->IsFrameOpen()) << "closing a closed frame does nothing";

    m_spRenderer->OpenFrame();
    EXPECT_TRUE(m_spRenderer->IsFrameOpen());
    // The same call with nullptr succeeds once the frame is closed, and then selects the default
    // target. The refusal here is therefore due to the open frame and not to the argument.
    EXPECT_FALSE(m_spRenderer->BindDrawTarget(nullptr)) << "targets are bound between frames";
    EXPECT_FALSE(m_spRenderer->BindDrawTargetAt(1, nullptr));
    m_spRenderer->CloseFrame();
    EXPECT_FALSE(m_spRenderer->IsFrameOpen());
    EXPECT_TRUE(m_spRenderer->BindDrawTarget(nullptr));
    EXPECT_EQ(m_spRenderer->GetCurrentRenderTarget(), m_spRenderer->GetDefaultRenderTarget());

    // Presenting moves the vertex buffer manager's frame counter on by one, so it is read
    // beforehand. The test of a lost device expects it to stand still.
    const std::uint32_t frame = m_spRenderer->GetVertexBufferManager()->GetFrameCounter();
    EXPECT_TRUE(m_spRenderer->PresentFrame());
    EXPECT_EQ(m_spRenderer->GetVertexBufferManager()->GetFrameCounter(), frame + 1);
}

TEST_F(FrameTargetTest, ALostDeviceOpensNoFrameAndClearsNothing)
{
    // Blue is the mark to look for at the end. Red is stored after the loss and would show if a
    // clear still got through.
    m_spRenderer->StoreBackgroundColor(NiColor(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER));
    // Lost for every question of this test: no reset can follow.
    d3d9::ForceDeviceLoss(m_pkDevice, 100);
    m_spRenderer->StoreBackgroundColor(NiColor(1.0f, 0.0f, 0.0f));
    m_spRenderer->OpenFrame();
    EXPECT_FALSE(m_spRenderer->IsFrameOpen());
    EXPECT_FALSE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER));
    const std::uint32_t frame = m_spRenderer->GetVertexBufferManager()->GetFrameCounter();
    // A refused present must not count as a frame, nor may it have tried a reset.
    EXPECT_FALSE(m_spRenderer->PresentFrame());
    EXPECT_EQ(m_spRenderer->GetVertexBufferManager()->GetFrameCounter(), frame);
    EXPECT_EQ(m_spRenderer->GetResetCount(), 0u);
    EXPECT_EQ(BackBufferPixel(5, 5), 0x0000FFu) << "the blue clear before the loss stays";
}

TEST_F(FrameTargetTest, BackgroundColourIsPackedToBytes)
{
    NiColorA color;
    // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and is kept as 127, so
    // 127/255 is read back. A colour given without alpha becomes opaque.
    m_spRenderer->StoreBackgroundColor(NiColor(0.5f, 0.5f, 0.5f));
    m_spRenderer->ReadBackgroundColor(color);
    EXPECT_FLOAT_EQ(color.r, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.g, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.b, 127.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.a, 1.0f);
    m_spRenderer->StoreBackgroundColorA(NiColorA(1.0f, 0.25f, 0.0f, 0.5f));
    // The word is laid out as alpha, red, green, blue: 0.5 becomes 0x7F, 1.0 becomes 0xFF, 0.25
    // becomes 63.75 and is cut to 0x3F, and 0 stays 0x00.
    EXPECT_EQ(m_spRenderer->GetBackgroundWord(), 0x7FFF3F00u);
}

TEST_F(FrameTargetTest, ARegionClearTouchesOnlyItsPixelsAndSetsTheWholeViewport)
{
    // Before any frame: the render thread clears first and opens the frame afterwards.
    m_spRenderer->StoreBackgroundColor(NiColor(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER |
                                                             NiRenderer::CLEAR_STENCIL));
    // Left half, top half: fractions with y up, so top 1 is row 0.
    ViewportRect rect;
    // On 64 x 48 pixels the right edge 0.5 ends before column 32. With y pointing up, the bottom
    // edge 0.5 ends before row 24, so columns 0 to 31 and rows 0 to 23 are cleared.
    rect.m_left = 0.0f;
    rect.m_right = 0.5f;
    rect.m_top = 1.0f;
    rect.m_bottom = 0.5f;
    m_spRenderer->StoreBackgroundColor(NiColor(0.0f, 1.0f, 0.0f));
    ASSERT_TRUE(m_spRenderer->ClearTargetRegion(&rect, NiRenderer::CLEAR_BACKBUFFER));
    // (31, 23) is the last pixel inside the region; (32, 23) and (31, 24) are its first neighbours
    // outside and must keep the black of the full clear.
    const struct
    {
        std::int32_t x, y;
        D3DCOLOR expected;
    } cases[] = {{0, 0, 0x00FF00}, {31, 23, 0x00FF00}, {32, 23, 0}, {31, 24, 0}, {63, 47, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(BackBufferPixel(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
    // The region limits the clear alone. Afterwards the recorded viewport covers the full target,
    // so later drawing is not confined to the cleared part.
    const D3DVIEWPORT9& viewport = m_spRenderer->GetViewportRecord();
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Y, 0u);
    EXPECT_EQ(viewport.Width, kWidth);
    EXPECT_EQ(viewport.Height, kHeight);
}

TEST_F(FrameTargetTest, ClearFlagsWithoutTheirSurfaceAreDropped)
{
    // Without stencil the stencil flag alone clears nothing, and that is no failure.
    NiDX9RendererPtr plain;
    // The fixture's renderer is let go before the next one is made. It stays null for the rest of
    // the test, so BackBufferPixel cannot be used here; TexturePixel needs only the device.
    m_spRenderer = nullptr;
    plain = Create(0);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->QueryFeatureFlags() & NiDX9Renderer::FEATURE_STENCIL, 0u);
    EXPECT_TRUE(plain->ClearTargetRegion(nullptr, NiRenderer::CLEAR_STENCIL));

    // A texture target without depth: the depth flag is dropped, the colour still cleared.
    m_pkDevice = plain->GetD3DDevice();
    IDirect3DTexture9* texture = MakeTargetTexture(kWidth, kHeight);
    std::unique_ptr<NiDX9TextureRenderTarget> target(
        NiDX9TextureRenderTarget::Create(texture, nullptr, plain->GetTargetDepthRule()));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetDepthStencilSurface(), nullptr);
    ASSERT_TRUE(plain->SelectRenderTarget(target.get()));
    plain->StoreBackgroundColor(NiColor(1.0f, 0.0f, 0.0f));
    // Direct3D fails a whole clear that asks for depth when no depth surface is bound. Dropping
    // the flag is what lets the colour part go through.
    EXPECT_TRUE(plain->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER));
    EXPECT_EQ(TexturePixel(texture, 3, 3), 0xFF0000u);
    // The default target is selected again before the selected one is destroyed, and the texture
    // goes last.
    ASSERT_TRUE(plain->SelectRenderTarget(nullptr));
    target.reset();
    texture->Release();
}

TEST_F(FrameTargetTest, CapturesReadInclusiveBoundsAndRefuseBadRectangles)
{
    // Column x of the back buffer gets a colour of its own through one-pixel-wide clears.
    for (std::uint32_t x = 0; x < kWidth; ++x)
    {
        ViewportRect column;
        // Each edge is a multiple of 1/64, which a float holds exactly, so neighbouring columns
        // neither overlap nor leave a gap.
        column.m_left = static_cast<float>(x) / kWidth;
        column.m_right = static_cast<float>(x + 1) / kWidth;
        column.m_top = 1.0f;
        column.m_bottom = 0.0f;
        // Red carries the column number, so a capture shows where it was taken: column 3 of a
        // block that starts at 10 must read 13.
        m_spRenderer->StoreBackgroundColor(NiColor(static_cast<float>(x) / 255.0f, 0.0f, 1.0f));
        ASSERT_TRUE(m_spRenderer->ClearTargetRegion(&column, NiRenderer::CLEAR_BACKBUFFER));
    }
    // Left, top, right, bottom, with the last two included: 10 to 19 is ten columns and 0 to 9 is
    // ten rows.
    TargetRect rect{10, 0, 19, 9};
    NiPointer<NiPixelData> block = m_spRenderer->CaptureTargetPixels(&rect);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetWidth(), 10u);
    ASSERT_EQ(block->GetHeight(), 10u);
    ASSERT_EQ(block->GetPixelStride(), 4u);
    for (std::uint32_t row = 0; row < 10; ++row)
    {
        for (std::uint32_t column = 0; column < 10; ++column)
        {
            D3DCOLOR value = 0;
            // Captured rows follow each other without padding, so the row step is the captured
            // width, 10 pixels, and not the target's 64.
            std::memcpy(&value, block->GetPixels(0) + (row * 10 + column) * 4, 4);
            ASSERT_EQ((value >> 16) & 0xFF, 10 + column) << "row " << row << " column " << column;
        }
    }

    NiPointer<NiPixelData> whole = m_spRenderer->CaptureTargetPixels(nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetWidth(), kWidth);
    EXPECT_EQ(whole->GetHeight(), kHeight);
    // Bounds past the edge are cut to the target.
    TargetRect edge{60, 40, 100, 100};
    NiPointer<NiPixelData> cut = m_spRenderer->CaptureTargetPixels(&edge);
    ASSERT_NE(cut, nullptr);
    // Columns 60 to 63 and rows 40 to 47 are what remains: 4 by 8.
    EXPECT_EQ(cut->GetWidth(), 4u);
    EXPECT_EQ(cut->GetHeight(), 8u);

    // Only the right and bottom bounds are cut to the target. Refused are a left bound at 64 or a
    // top bound at 48, which lie just outside, a left bound right of the right one, a top bound
    // below the bottom one, and a negative left bound.
    const TargetRect refused[] = {{64, 0, 70, 5}, {0, 48, 5, 50}, {20, 0, 10, 5}, {0, 20, 5, 10}, {-1, 0, 5, 5}};
    for (const TargetRect& r : refused)
    {
        EXPECT_EQ(m_spRenderer->CaptureTargetPixels(&r), nullptr)
            << r.m_left << " " << r.m_top << " " << r.m_right << " " << r.m_bottom;
    }
}

TEST_F(FrameTargetTest, TextureTargetsBindBesideCompatibleSurfacesOnly)
{
    EXPECT_EQ(NiDX9RenderTarget::Bindings().m_uiTargetCount, m_spRenderer->GetSimultaneousRenderTargets());
    IDirect3DTexture9* same = MakeTargetTexture(kWidth, kHeight);
    IDirect3DTexture9* small = MakeTargetTexture(32, 32);
    std::unique_ptr<NiDX9TextureRenderTarget> sameTarget(
        NiDX9TextureRenderTarget::Create(same, nullptr, m_spRenderer->GetTargetDepthRule()));
    std::unique_ptr<NiDX9TextureRenderTarget> smallTarget(
        NiDX9TextureRenderTarget::Create(small, nullptr, m_spRenderer->GetTargetDepthRule()));
    ASSERT_NE(sameTarget, nullptr);
    ASSERT_NE(smallTarget, nullptr);
    EXPECT_EQ(smallTarget->GetWidth(), 32u);
    EXPECT_EQ(smallTarget->GetPixelFormat()->m_ucBitsPerPixel, 32u);

    // The refusal must leave the slot as it was, which the null check on the next line shows.
    EXPECT_FALSE(m_spRenderer->SetRenderTargetAt(1, smallTarget.get())) << "size differs from the back buffer";
    EXPECT_EQ(NiDX9RenderTarget::Bindings().m_apkColor[1], nullptr);
    ASSERT_TRUE(m_spRenderer->SetRenderTargetAt(1, sameTarget.get()));
    EXPECT_EQ(NiDX9RenderTarget::Bindings().m_apkColor[1], sameTarget->GetColorSurface());
    // The size check works in both directions: with the 64 x 48 texture in slot 1, a 32 x 32
    // target cannot take slot 0. Slot 1 has to be emptied first, as is done further down.
    EXPECT_FALSE(m_spRenderer->SelectRenderTarget(smallTarget.get()))
        << "index 0 must fit what index 1 holds; nothing changes";
    EXPECT_EQ(m_spRenderer->GetCurrentRenderTarget(), m_spRenderer->GetDefaultRenderTarget());
    // Slot 0 cannot be emptied through this call, while nullptr is a valid way to clear slot 1.
    EXPECT_FALSE(m_spRenderer->SetRenderTargetAt(0, nullptr));
    EXPECT_FALSE(m_spRenderer->SetRenderTargetAt(4, sameTarget.get())) << "past the device's slots";

    // Both targets drawn with one clear: index 0 the back buffer, index 1 the texture.
    m_spRenderer->StoreBackgroundColor(NiColor(0.0f, 1.0f, 1.0f));
    // One clear reaches every bound colour target, so both read back cyan.
    ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER));
    EXPECT_EQ(BackBufferPixel(7, 7), 0x00FFFFu);
    EXPECT_EQ(TexturePixel(same, 7, 7), 0x00FFFFu);

    EXPECT_TRUE(m_spRenderer->SetRenderTargetAt(1, nullptr));
    EXPECT_EQ(NiDX9RenderTarget::Bindings().m_apkColor[1], nullptr);
    ASSERT_TRUE(m_spRenderer->SelectRenderTarget(smallTarget.get()));
    EXPECT_EQ(m_spRenderer->CurrentTargetWidth(), 32u);
    EXPECT_EQ(m_spRenderer->CurrentTargetHeight(), 32u);
    EXPECT_EQ(m_spRenderer->CurrentTargetBitsPerPixel(), 32u);
    // Choosing a target without depth must also unbind the back buffer's depth surface, not leave
    // it in place beside a smaller colour surface.
    EXPECT_EQ(NiDX9RenderTarget::Bindings().m_pkDepthStencil, nullptr) << "the texture has no depth of its own";
    m_spRenderer->StoreBackgroundColor(NiColor(1.0f, 1.0f, 0.0f));
    ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER));
    EXPECT_EQ(TexturePixel(small, 31, 31), 0xFFFF00u);
    EXPECT_EQ(BackBufferPixel(7, 7), 0x00FFFFu) << "the back buffer is no longer drawn into";

    // Goes back to the back buffer and its depth surface before the texture targets are destroyed.
    ASSERT_TRUE(m_spRenderer->BindDrawTarget(nullptr));
    EXPECT_EQ(NiDX9RenderTarget::Bindings().m_pkDepthStencil,
              m_spRenderer->GetDefaultRenderTarget()->GetDepthStencilSurface());
    EXPECT_EQ(m_spRenderer->CurrentTargetWidth(), kWidth);
    sameTarget.reset();
    smallTarget.reset();
    same->Release();
    small->Release();
}

TEST_F(FrameTargetTest, DepthSurfacesAreSharedOnlyWhenLargeEnoughOrMadeForTheTarget)
{
    IDirect3DTexture9* texture = MakeTargetTexture(32, 32);
    // The format of the renderer's own depth buffer, so in the table below the size alone decides
    // whether the surface is shared.
    const D3DFORMAT depthFormat = m_spRenderer->GetPresentParameters().AutoDepthStencilFormat;
    // The texture is 32 x 32. A depth surface of 16 is too small, while one of equal or larger
    // size may be used with it.
    const struct
    {
        UINT size;
        bool shared;
    } cases[] = {{16, false}, {32, true}, {64, true}};
    for (const auto& c : cases)
    {
        IDirect3DSurface9* depth = nullptr;
        ASSERT_EQ(m_pkDevice->CreateDepthStencilSurface(c.size, c.size, depthFormat, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                        &depth, nullptr),
                  D3D_OK);
        std::unique_ptr<NiDX9TextureRenderTarget> target(
            NiDX9TextureRenderTarget::Create(texture, depth, m_spRenderer->GetTargetDepthRule()));
        // An unsuitable depth surface does not make the creation fail; the target just has no
        // depth.
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->GetDepthStencilSurface(), c.shared ? depth : nullptr) << c.size;
        target.reset();
        // Release returns the references left. 0 shows that the target dropped its own, which is
        // why it is destroyed first.
        EXPECT_EQ(depth->Release(), 0u) << "the target gives back what it shared";
    }
    // A depth format the display format does not list beside the colour format is not shared.
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(m_pkDevice->CreateDepthStencilSurface(32, 32, depthFormat, D3DMULTISAMPLE_NONE, 0, TRUE, &depth, nullptr),
              D3D_OK);
    // The empty rule permits no pairing. The same size and format were shared in the loop above,
    // so the rule alone makes the difference.
    std::unique_ptr<NiDX9TextureRenderTarget> ruleless(NiDX9TextureRenderTarget::Create(texture, depth, {}));
    ASSERT_NE(ruleless, nullptr);
    EXPECT_EQ(ruleless->GetDepthStencilSurface(), nullptr);
    ruleless.reset();
    depth->Release();

    // Here the target makes its depth surface itself, in the given format and the texture's size,
    // and there is no outside reference to give back.
    std::unique_ptr<NiDX9TextureRenderTarget> own(
        NiDX9TextureRenderTarget::CreateWithOwnDepth(texture, D3DFMT_D24S8, m_pkDevice));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->GetDepthStencilSurface(), nullptr);
    D3DSURFACE_DESC desc{};
    own->GetDepthStencilSurface()->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 32u);
    EXPECT_EQ(desc.Format, D3DFMT_D24S8);
    own.reset();
    EXPECT_EQ(NiDX9TextureRenderTarget::Create(nullptr, nullptr, {}), nullptr);
    texture->Release();
}

TEST_F(FrameTargetTest, CubeFacesShareTheFirstFacesDepth)
{
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(
        m_pkDevice->CreateCubeTexture(16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube, nullptr),
        D3D_OK);
    // No earlier face is passed, so a D3DFMT_D16 surface with the face's edge length is made for
    // it.
    std::unique_ptr<NiDX9TextureRenderTarget> first(
        NiDX9TextureRenderTarget::CreateCubeFace(cube, D3DCUBEMAP_FACE_POSITIVE_X, nullptr, m_pkDevice));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetDepthStencilSurface(), nullptr);
    D3DSURFACE_DESC desc{};
    first->GetDepthStencilSurface()->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_D16);
    EXPECT_EQ(desc.Width, 16u);
    // Passing the first face makes the second use its depth surface; the colour surfaces stay
    // separate, one for each cube face.
    std::unique_ptr<NiDX9TextureRenderTarget> second(
        NiDX9TextureRenderTarget::CreateCubeFace(cube, D3DCUBEMAP_FACE_NEGATIVE_Y, first.get(), m_pkDevice));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetDepthStencilSurface(), first->GetDepthStencilSurface());
    EXPECT_NE(second->GetColorSurface(), first->GetColorSurface());
    // The first face goes before the second, so the depth surface has to outlast the target that
    // made it.
    first.reset();
    second.reset();
    EXPECT_EQ(cube->Release(), 0u) << "the targets hold the cube only while they live";
}

// An 8 x 8 RGBA image whose pixel (x, y) is red x * 16, green y * 16, blue 255.
NiPixelData* MakeGradient()
{
    // The caller takes over the object. Channel values end at 7 * 16 = 112 (0x70), so they fit a
    // byte, and the constant blue tells even pixel (0, 0) from a black background.
    auto* pixels = new NiPixelData(8, 8, PixelFormat::STD_RGBA32, 1);
    for (std::uint32_t y = 0; y < 8; ++y)
    {
        for (std::uint32_t x = 0; x < 8; ++x)
        {
            std::uint8_t* p = pixels->GetPixels(0) + (y * 8 + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 16);
            p[1] = static_cast<std::uint8_t>(y * 16);
            p[2] = 255;
            p[3] = 255;
        }
    }
    return pixels;
}

TEST_F(FrameTargetTest, BlitSourcesAreCopiedOntoTheCurrentTargetClippedToIt)
{
    InstallFullImageConverter();
    m_spRenderer->StoreBackgroundColor(NiColor(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER));
    NiPointer<NiBltSource> source = new NiBltSource;
    source->SetPixelData(MakeGradient());
    ASSERT_TRUE(m_spRenderer->MakeBltSourceData(source));
    EXPECT_EQ(source->GetWidth(), 8u);

    // The whole image at (10, 5); columns 2-3, rows 4-6 at (30, 30).
    m_spRenderer->CopyBltSourceToTarget(source, nullptr, 10, 5);
    // The right and bottom bounds are exclusive here, unlike those of a capture: 2 to 4 is two
    // columns and 4 to 7 is three rows.
    TargetRect part{2, 4, 4, 7};
    m_spRenderer->CopyBltSourceToTarget(source, &part, 30, 30);
    // Past the right edge by 4: only the first four columns land; wholly past it: nothing.
    m_spRenderer->CopyBltSourceToTarget(source, nullptr, 60, 20);
    m_spRenderer->CopyBltSourceToTarget(source, nullptr, 70, 20);
    // Read as a signed 32-bit number this row would be -294967296, so the clipping has to treat it
    // as far below the target.
    m_spRenderer->CopyBltSourceToTarget(source, nullptr, 0, 4000000000u);
    // Image pixel (column, row) should read column * 16, row * 16, 255. (17, 12) is image pixel
    // (7, 7), hence 0x7070FF; (31, 32) is (3, 6) of the part, hence 0x3060FF; (63, 20) is column 3
    // of the cut copy, hence 0x3000FF. The zeros lie one pixel outside a copy.
    const struct
    {
        std::int32_t x, y;
        D3DCOLOR expected;
    } cases[] = {{10, 5, 0x0000FF}, {17, 12, 0x7070FF}, {18, 12, 0}, {30, 30, 0x2040FF}, {31, 32, 0x3060FF},
                 {32, 30, 0},       {29, 30, 0},        {30, 33, 0}, {63, 20, 0x3000FF}, {60, 27, 0x0070FF}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(BackBufferPixel(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }

    // Without pixels and with a file that cannot be read there is no data.
    NiPointer<NiBltSource> missing = new NiBltSource;
    missing->SetFileName("no such folder/no such image.tga");
    EXPECT_FALSE(m_spRenderer->MakeBltSourceData(missing));
    // A source that got no renderer data has to be tolerated by the copy as well.
    m_spRenderer->CopyBltSourceToTarget(missing, nullptr, 0, 0);
    m_spRenderer->DropAllBltSourceData();
    // The source is still held by the test, so dropping the data must also clear the pointer it
    // keeps.
    EXPECT_EQ(source->GetRendererData(), nullptr);
}

TEST_F(FrameTargetTest, WBufferRequestsAndFogLimitGoToTheStateCache)
{
    EXPECT_TRUE(m_spRenderer->RequestWBuffer(false));
    // Asking for a W-buffer succeeds exactly when the device reports the feature; switching it off
    // succeeds either way.
    EXPECT_EQ(m_spRenderer->RequestWBuffer(true),
              (m_spRenderer->QueryFeatureFlags() & NiDX9Renderer::FEATURE_WBUFFER) != 0);
    m_spRenderer->StoreFogLimit(0.25f);
    EXPECT_FLOAT_EQ(m_spRenderer->ReadFogLimit(), 0.25f);
    m_spRenderer->StoreFogLimit(0.0f);
    // A limit of 0 is raised to 0.00001, so what is read back differs from what was stored.
    EXPECT_FLOAT_EQ(m_spRenderer->ReadFogLimit(), 0.00001f);
    EXPECT_FALSE(m_spRenderer->ReadCullSwap());
    // The result reports success, not the earlier setting, which was false.
    EXPECT_TRUE(m_spRenderer->StoreCullSwap(true));
    EXPECT_TRUE(m_spRenderer->ReadCullSwap());
}
} // namespace
