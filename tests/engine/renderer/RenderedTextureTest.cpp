// Rendered textures and cube maps on the Direct3D renderer: their data, format choice and
// targets, drawn into through the renderer's binding and read back.
#include "EngineTestSupport.h"

#include "engine/main/textures/NiRenderedCubeMap.h"
#include "engine/main/textures/NiRenderedTexture.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"
#include "engine/renderer/targets/NiDX9TextureRenderTarget.h"
#include "engine/renderer/textures/NiDX9RenderedCubeMapData.h"
#include "engine/renderer/textures/NiDX9RenderedTextureData.h"
#include "engine/renderer/textures/NiDX9TextureFormats.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Each test gets its own 64 x 48 renderer, so a smaller target can be told from the back buffer by
// its size. The fixture member goes after the test's local pointers, so textures made in a test
// body are released before the renderer.
class RenderedTextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The final 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const char* reason = "";
        // A skip here ends SetUp and keeps the test body from running, so no test meets the null
        // renderer.
        if (!d3d9::CanCreateDevice(&reason))
        {
            GTEST_SKIP() << "no OpenGL 3.3 core context in this environment: " << reason;
        }
        RegisterD3D9Module();
        // After the two null pointers come adapter 0, device code 0, frame buffer format 0, an
        // open depth format, interval 1, swap effect 1, mode 0, one back buffer and refresh rate
        // 0.
        m_spRenderer = NiDX9Renderer::CreateRenderer(64, 48, NiDX9Renderer::USE_STENCIL, nullptr, nullptr, 0, 0, 0,
                                                     D3DFMT_UNKNOWN, 1, 1, 0, 1, 0);
        ASSERT_NE(m_spRenderer, nullptr) << NiRenderer::GetLastErrorText();
        m_pkDevice = m_spRenderer->GetD3DDevice();
    }

    // A pixel of a render-target surface, through a system-memory copy.
    D3DCOLOR SurfacePixel(IDirect3DSurface9* surface, UINT x, UINT y)
    {
        D3DSURFACE_DESC desc{};
        surface->GetDesc(&desc);
        IDirect3DSurface9* memory = nullptr;
        // GetRenderTargetData copies only into a system-memory surface of the same size and
        // format, hence the values taken from the description.
        m_pkDevice->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &memory,
                                                nullptr);
        EXPECT_EQ(m_pkDevice->GetRenderTargetData(surface, memory), D3D_OK);
        D3DLOCKED_RECT locked{};
        memory->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        D3DCOLOR value = 0;
        // Rows lie Pitch bytes apart, which may be more than width times four. Pixel (31, 15)
        // starts at 15 * Pitch + 124. The fixed four bytes limit this helper to 32-bit formats.
        std::memcpy(&value, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        memory->UnlockRect();
        memory->Release();
        // The top byte is dropped, so a red pixel compares as 0xFF0000 whatever its alpha.
        return value & 0x00FFFFFF;
    }

    // Clears whichever target is bound at the time, so callers bind first. The colour stays stored
    // as the renderer's background afterwards. A failed assertion leaves only this helper, not the
    // calling test.
    void ClearTo(const NiColor& color)
    {
        m_spRenderer->StoreBackgroundColor(color);
        ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER));
    }

    NiDX9RendererPtr m_spRenderer;
    // Borrowed from the renderer and not released here; it must not be used once the renderer is
    // gone.
    IDirect3DDevice9* m_pkDevice = nullptr;
};

TEST_F(RenderedTextureTest, RenderedTexturesAreDrawnIntoThroughTheirTargets)
{
    NiPointer<NiRenderedTexture> texture = NiRenderedTexture::CreateForRenderer(32, 16, m_spRenderer);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(m_spRenderer->GetRenderedTextureCount(), 1u);
    auto* data = dynamic_cast<NiDX9RenderedTextureData*>(texture->GetRendererData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->AsRenderedTextureData(), data);
    ASSERT_NE(data->GetRenderTarget(), nullptr);
    EXPECT_NE(data->GetRenderTarget()->GetDepthStencilSurface(), nullptr) << "a depth surface of its own";
    // A second request succeeds without replacing anything: the pointer compared next is still the
    // first data object.
    EXPECT_TRUE(m_spRenderer->MakeRenderedTextureData(texture)) << "data made once";
    EXPECT_EQ(texture->GetRendererData(), data);

    // Blue goes to the back buffer, since no texture is bound yet. Red then goes to the texture,
    // and its last pixel, (31, 15), shows that the clear reached the far corner.
    ClearTo(NiColor(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(m_spRenderer->BindDrawTarget(texture));
    EXPECT_EQ(m_spRenderer->CurrentTargetWidth(), 32u);
    EXPECT_EQ(m_spRenderer->CurrentTargetHeight(), 16u);
    ClearTo(NiColor(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(SurfacePixel(data->GetRenderTarget()->GetColorSurface(), 31, 15), 0xFF0000u);
    // Null brings back the default target, so the next line tries slot 1 beside a surface of
    // another size.
    ASSERT_TRUE(m_spRenderer->BindDrawTarget(nullptr));
    EXPECT_FALSE(m_spRenderer->BindDrawTargetAt(1, texture)) << "32 x 16 beside the 64 x 48 back buffer";
}

TEST_F(RenderedTextureTest, ATargetThatGoesIsUnboundAndTheDefaultReturns)
{
    NiPointer<NiRenderedTexture> texture = NiRenderedTexture::CreateForRenderer(16, 16, m_spRenderer);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(m_spRenderer->BindDrawTarget(texture));
    m_spRenderer->OpenFrame();
    // Even inside a frame, where binding is refused, the going target leaves nothing behind.
    texture = nullptr;
    EXPECT_EQ(m_spRenderer->GetRenderedTextureCount(), 0u);
    EXPECT_EQ(m_spRenderer->GetCurrentRenderTarget(),
              static_cast<NiDX9RenderTarget*>(m_spRenderer->GetDefaultRenderTarget()));
    // The static binding record is checked as well as the renderer's own idea of its target,
    // because a stale entry there would still name the texture's surface.
    EXPECT_EQ(NiDX9RenderTarget::Bindings().m_apkColor[0], m_spRenderer->GetDefaultRenderTarget()->GetColorSurface());
    m_spRenderer->CloseFrame();
    EXPECT_EQ(m_spRenderer->CurrentTargetWidth(), 64u);

    // Data of a texture that is not rendered binds nothing; a texture without data likewise.
    NiPointer<NiRenderedTexture> other = NiRenderedTexture::CreateForRenderer(16, 16, m_spRenderer);
    ASSERT_NE(other, nullptr);
    // Dropping the data takes the texture out of the renderer's count at once, although the
    // texture object itself lives on.
    other->SetRendererData(nullptr);
    EXPECT_EQ(m_spRenderer->GetRenderedTextureCount(), 0u);
    EXPECT_FALSE(m_spRenderer->BindDrawTarget(other));
    EXPECT_FALSE(m_spRenderer->BindDrawTargetAt(2, other));
    EXPECT_TRUE(m_spRenderer->BindDrawTarget(nullptr));
}

TEST_F(RenderedTextureTest, CubeMapsDrawIntoTheirCurrentFace)
{
    NiPointer<NiRenderedCubeMap> cube = NiRenderedCubeMap::CreateForRenderer(16, m_spRenderer);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(m_spRenderer->GetRenderedCubeMapCount(), 1u);
    auto* data = dynamic_cast<NiDX9RenderedCubeMapData*>(cube->GetRendererData());
    ASSERT_NE(data, nullptr);
    // Starts at 1 because face 0 is the reference: the six faces have colour surfaces of their own
    // but share one depth surface.
    for (std::uint32_t face = 1; face < 6; ++face)
    {
        ASSERT_NE(data->GetFaceTarget(face), nullptr);
        EXPECT_EQ(data->GetFaceTarget(face)->GetDepthStencilSurface(),
                  data->GetFaceTarget(0)->GetDepthStencilSurface());
    }
    cube->SetCurrentFace(NiRenderedCubeMap::FACE_POS_Y);
    // The data follows the cube's current face without being told separately; FACE_POS_Y is index
    // 2.
    EXPECT_EQ(data->GetRenderTarget(), data->GetFaceTarget(2));
    ASSERT_TRUE(m_spRenderer->BindDrawTarget(cube));
    ClearTo(NiColor(0.0f, 1.0f, 0.0f));
    cube->SetCurrentFace(NiRenderedCubeMap::FACE_NEG_Z);
    ASSERT_TRUE(m_spRenderer->BindDrawTarget(cube));
    ClearTo(NiColor(1.0f, 1.0f, 0.0f));
    // Both faces are read only after both clears, so green on face 2 also shows that the yellow
    // clear of face 5 did not touch it.
    EXPECT_EQ(SurfacePixel(data->GetFaceTarget(2)->GetColorSurface(), 3, 3), 0x00FF00u);
    EXPECT_EQ(SurfacePixel(data->GetFaceTarget(5)->GetColorSurface(), 3, 3), 0xFFFF00u);
    // The cube goes while one of its faces is still bound, so the renderer has to fall back to its
    // default target.
    cube = nullptr;
    EXPECT_EQ(m_spRenderer->GetRenderedCubeMapCount(), 0u);
    EXPECT_EQ(m_spRenderer->GetCurrentRenderTarget(),
              static_cast<NiDX9RenderTarget*>(m_spRenderer->GetDefaultRenderTarget()));
}

TEST_F(RenderedTextureTest, FormatsFollowLayoutAndAlphaPreferences)
{
    // A device taking only candidates 0 and 2.
    NiDX9TextureFormats formats;
    // The first callback says whether a format is usable, here whatever the resource type; the
    // second supplies a depth format for a colour format.
    formats.Build(
        [](D3DFORMAT format, D3DRESOURCETYPE) {
            return format == NiDX9TextureFormats::CandidateFormat(0) ||
                   format == NiDX9TextureFormats::CandidateFormat(2);
        },
        [](D3DFORMAT) { return D3DFMT_D16; });
    // With two formats to choose from, layout decides: 6 gives entry 2 for alpha 0, 1 and 2, and 1
    // gives entry 0 for alpha 1 and 3.
    const struct
    {
        std::uint32_t layout;
        std::uint32_t alpha;
        std::uint32_t expected;
    } cases[] = {{6, 1, 2}, {6, 2, 2}, {1, 1, 0}, {6, 0, 2}, {1, 3, 0}};
    for (const auto& c : cases)
    {
        TexturePrefs prefs;
        prefs.m_uiLayout = c.layout;
        prefs.m_uiAlpha = c.alpha;
        const TextureFormatEntry* entry =
            NiDX9RenderedTextureData::ChooseFormat(formats, NiDX9TextureFormats::RENDERED_TEXTURE, prefs);
        ASSERT_NE(entry, nullptr) << c.layout << " " << c.alpha;
        // The index counts candidates, not accepted formats: the second accepted one still reports
        // 2, not 1.
        EXPECT_EQ(entry->m_uiIndex, c.expected) << c.layout << " " << c.alpha;
    }
    // With no usable format the choice is null, so callers have to check the result.
    NiDX9TextureFormats none;
    none.Build([](D3DFORMAT, D3DRESOURCETYPE) { return false; }, [](D3DFORMAT) { return D3DFMT_UNKNOWN; });
    EXPECT_EQ(NiDX9RenderedTextureData::ChooseFormat(none, NiDX9TextureFormats::RENDERED_TEXTURE, TexturePrefs{}),
              nullptr);
}
} // namespace
