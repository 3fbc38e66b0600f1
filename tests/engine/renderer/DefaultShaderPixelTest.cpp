// The default shader's passes drawn on a layer device: each pass's stages and blending applied as
// the pipeline applies them, a quad drawn per pass, and the pixel compared with the colour worked
// out by hand from the stage and blend equations.
#include "GeometryTestSupport.h"
#include "LayerDevice.h"
#include "RendererServicesStandIn.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiDynamicEffectState.h"
#include "engine/main/scene/NiFogProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/renderer/NiD3DDefaultShader.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DTextureStage.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/renderer/shaders/StageStateSet.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Channels run from 0 to 1, so the expected results can be worked out with the same numbers that
// are packed into textures and vertices.
struct Colour
{
    float r, g, b, a;
};

// Rounds each channel to 8 bits and places it in the A8R8G8B8 order. A channel of 0.5 gives 127.5,
// which lround takes up to 128. Nothing is clamped: a value above 1 would spill into the next
// channel, so inputs must stay between 0 and 1.
D3DCOLOR Pack(const Colour& c)
{
    auto byte = [](float v) { return static_cast<D3DCOLOR>(std::lround(v * 255.0f)); };
    return (byte(c.a) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

class DefaultShaderPixelTest : public ::testing::Test
{
protected:
    static constexpr UINT kSize = 16;

    void SetUp() override
    {
        std::string reason;
        m_pkDevice = CreateLayerDevice(reason);
        if (!m_pkDevice)
        {
            // Returns from SetUp at once, leaving the remaining members empty. TearDown still runs
            // after a skip, so it has to cope with that.
            GTEST_SKIP() << reason;
        }
        const D3DCAPS9 caps = LayerDeviceCaps();
        // The limits and the bindings below are static and thus shared by the whole process. They
        // are set before the shader is created and initialized, and TearDown takes them back.
        NiD3DPass::StoreStageLimit(caps.MaxTextureBlendStages);
        NiD3DPass::StoreTextureLimit(caps.MaxSimultaneousTextures);
        NiD3DPass::StoreSamplerLimit(16);
        m_kServices = std::make_unique<RendererServicesStandIn>(m_pkDevice, caps);
        NiD3DPass::BindStaticRenderer(m_kServices.get());
        NiD3DTextureStage::BindRenderer(m_kServices.get());
        StageStateSet::BindRenderState(m_kServices->GetRenderState());
        RenderStateSet::BindRenderer(m_kServices.get());
        m_kServices->GetRenderState()->ResetAllDeviceState();
        m_spShader = new NiD3DDefaultShader;
        ASSERT_TRUE(m_spShader->Initialize(m_kServices.get()));
        // Only describes the geometry to the shader when it builds and applies passes. The
        // vertices that reach the device are the quad in Draw.
        m_spShape = new NiTriShape(MakeShapeData(4, true, true, 2));
        m_spProperties = new NiPropertyState;
        m_spTexturing = new NiTexturingProperty;
        // The state and the fixture refer to the same property, so maps added later by SetMap are
        // seen by BuildPasses.
        m_spProperties->SetProperty(m_spTexturing);
        m_spEffects = new NiDynamicEffectState;
    }
    void TearDown() override
    {
        // The order matters: the shader and engine textures go while the services still exist, the
        // static pointers are cleared before the services are destroyed, and the device is
        // released last.
        m_spShader = nullptr;
        m_kEngineTextures.clear();
        NiD3DPass::BindStaticRenderer(nullptr);
        NiD3DTextureStage::BindRenderer(nullptr);
        StageStateSet::BindRenderState(nullptr);
        RenderStateSet::BindRenderer(nullptr);
        m_kServices.reset();
        for (IDirect3DTexture9* texture : m_kTextures)
        {
            texture->Release();
        }
        // Null when SetUp skipped the test.
        if (m_pkDevice)
        {
            m_pkDevice->Release();
        }
        NiD3DPass::StoreStageLimit(0);
        NiD3DPass::StoreTextureLimit(0);
        NiD3DPass::StoreSamplerLimit(0);
    }

    // A map slot showing a 4 x 4 texture of one colour.
    void SetMap(std::uint32_t slot, const Colour& colour, std::uint32_t set = 0)
    {
        IDirect3DTexture9* texture = nullptr;
        // The managed pool allows the texture to be locked and filled directly.
        ASSERT_EQ(m_pkDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
        {
            // Rows are found through the pitch, which may be larger than the 16 bytes that four
            // texels take.
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            // With all texels equal, neither filtering nor the exact coordinates can change the
            // sampled colour.
            std::fill(row, row + 4, Pack(colour));
        }
        texture->UnlockRect(0);
        // Keeps the reference that CreateTexture returned, which TearDown releases.
        m_kTextures.push_back(texture);
        NiPointer<StandInTexture> engineTexture = new StandInTexture;
        m_kServices->MapTexture(engineTexture, texture, false);
        m_kEngineTextures.push_back(engineTexture);
        m_spTexturing->SetMapAt(slot, new NiTexturingProperty::Map(engineTexture, set));
    }

    // Builds the passes and draws a quad at view depth 5 through each, on black.
    // `states` runs after the property states are applied, for states the test fixes itself.
    void Draw(const Colour& vertexColour, const std::function<void(NiD3DRenderState*)>& states = {})
    {
        m_spShader->ResetPasses();
        ASSERT_EQ(m_spShader->BuildPasses(m_spShape, &m_kRecord, m_spProperties, m_spEffects), 0u);
        NiD3DRenderState* cache = m_kServices->GetRenderState();
        // Applied first, so that the fixed states below and then the caller's own states win over
        // what the properties set.
        cache->ApplyPropertyState(m_spProperties);
        // With lighting off the diffuse colour of each vertex reaches the texture stages as it is.
        cache->WriteRenderState(D3DRS_LIGHTING, 0);
        cache->WriteRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // The passes draw the same quad at the same depth, and only the colour target is cleared,
        // so a depth test could reject pixels.
        cache->WriteRenderState(D3DRS_ZENABLE, 0);
        if (states)
        {
            states(cache);
        }
        D3DMATRIX identity = NiD3DRendererServices::Identity();
        D3DMATRIX projection{};
        projection.m[0][0] = 1.0f;
        projection.m[1][1] = 1.0f;
        projection.m[2][2] = 100.0f / 99.0f;
        // Copies the view depth into w. Table fog can then work on view depth, so the fog test can
        // give its range in the same units as the quad's z of 5.
        projection.m[2][3] = 1.0f;
        projection.m[3][2] = -100.0f / 99.0f;
        m_pkDevice->SetTransform(D3DTS_WORLD, &identity);
        m_pkDevice->SetTransform(D3DTS_VIEW, &identity);
        m_pkDevice->SetTransform(D3DTS_PROJECTION, &projection);
        m_pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // The field order must match the vertex format set below: position, diffuse, then two
        // pairs of texture coordinates.
        struct Vertex
        {
            float x, y, z;
            D3DCOLOR colour;
            float u0, v0, u1, v1;
        };
        const D3DCOLOR diffuse = Pack(vertexColour);
        // Divided by the depth of 5, the corners land at -20 and 20, far outside the visible range
        // of -1 to 1, so the quad fills the whole target.
        const Vertex quad[4] = {{-100, 100, 5, diffuse, 0, 0, 0, 0},
                                {100, 100, 5, diffuse, 1, 0, 1, 0},
                                {-100, -100, 5, diffuse, 0, 1, 0, 1},
                                {100, -100, 5, diffuse, 1, 1, 1, 1}};
        const Transform world;
        const BoundSphere bound;
        m_pkDevice->BeginScene();
        for (std::uint32_t pass = 0; pass < m_spShader->CountPasses(); ++pass)
        {
            m_spShader->GetPass(pass)->ApplyRenderingState(m_spShape, nullptr, &m_kRecord, m_spProperties, m_spEffects,
                                                           world, bound, pass);
            // Set after the pass has applied its state, so the quad's own format is the one in
            // force for the draw.
            m_pkDevice->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2);
            ASSERT_EQ(m_pkDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
            // Undoes this pass's state before the next one is applied, so that each pass starts
            // from the same ground.
            m_spShader->GetPass(pass)->RestoreRenderingState(pass);
        }
        m_pkDevice->EndScene();
    }

    // The centre pixel as (r, g, b) in 0-255.
    std::array<int, 3> Centre()
    {
        IDirect3DSurface9* target = nullptr;
        IDirect3DSurface9* memory = nullptr;
        m_pkDevice->GetRenderTarget(0, &target);
        // A render target cannot be read in place here, so it is copied to a system memory
        // surface, which must have the same size and format.
        m_pkDevice->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &memory, nullptr);
        m_pkDevice->GetRenderTargetData(target, memory);
        D3DLOCKED_RECT locked{};
        memory->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        // Row 8 and column 8 of the 16 x 16 target.
        const D3DCOLOR pixel =
            reinterpret_cast<const D3DCOLOR*>(static_cast<const std::uint8_t*>(locked.pBits) + 8 * locked.Pitch)[8];
        memory->UnlockRect();
        memory->Release();
        // GetRenderTarget adds a reference, which has to be given back.
        target->Release();
        return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                static_cast<int>(pixel & 0xFF)};
    }
    static void ExpectNear(const std::array<int, 3>& actual, float r, float g, float b)
    {
        const float expected[3] = {r * 255.0f, g * 255.0f, b * 255.0f};
        for (int i = 0; i < 3; ++i)
        {
            // Three steps of 255 leave room for the rounding to 8 bits in textures, stages and
            // blending between passes.
            EXPECT_NEAR(actual[i], expected[i], 3.0f) << "channel " << i;
        }
    }

    IDirect3DDevice9* m_pkDevice = nullptr;
    std::unique_ptr<RendererServicesStandIn> m_kServices;
    NiD3DDefaultShaderPtr m_spShader;
    NiPointer<NiTriShape> m_spShape;
    GeometryBufferRecord m_kRecord;
    NiPointer<NiPropertyState> m_spProperties;
    NiPointer<NiTexturingProperty> m_spTexturing;
    NiPointer<NiDynamicEffectState> m_spEffects;
    std::vector<IDirect3DTexture9*> m_kTextures;
    std::vector<NiPointer<StandInTexture>> m_kEngineTextures;
};

// The channels differ, so a result with swapped channels or a missing factor does not pass by
// chance.
constexpr Colour kBase{0.8f, 0.4f, 0.2f, 1.0f};
constexpr Colour kVertex{0.5f, 1.0f, 0.25f, 1.0f};

TEST_F(DefaultShaderPixelTest, BaseTimesVertexColour)
{
    SetMap(NiTexturingProperty::BASE_INDEX, kBase);
    Draw(kVertex);
    // In 8-bit steps this is 102, 102 and about 13.
    ExpectNear(Centre(), 0.8f * 0.5f, 0.4f * 1.0f, 0.2f * 0.25f);
}

TEST_F(DefaultShaderPixelTest, DarkMapDarkensTheLitBase)
{
    const Colour dark{0.5f, 0.75f, 1.0f, 1.0f};
    SetMap(NiTexturingProperty::BASE_INDEX, kBase);
    // Reads the second coordinate set, so both sets of the vertex format are in use. The result
    // should be near 51, 77 and 13.
    SetMap(NiTexturingProperty::DARK_INDEX, dark, 1);
    Draw(kVertex);
    // Dark x vertex, then x base.
    ExpectNear(Centre(), 0.5f * 0.5f * 0.8f, 0.75f * 1.0f * 0.4f, 1.0f * 0.25f * 0.2f);
}

TEST_F(DefaultShaderPixelTest, DecalBlendsByItsAlpha)
{
    const Colour decal{0.0f, 0.0f, 1.0f, 0.5f};
    SetMap(NiTexturingProperty::BASE_INDEX, kBase);
    SetMap(NiTexturingProperty::DECAL_BASE, decal);
    // In this mode the base replaces the vertex colour, so kVertex does not appear in the expected
    // value although it is passed to Draw.
    m_spTexturing->SetApplyMode(0);
    Draw(kVertex);
    ASSERT_EQ(m_spShader->CountPasses(), 1u) << "merged into the base pass";
    // Replace mode: base alone, then decal x a + current x (1 - a).
    const float a = std::round(0.5f * 255.0f) / 255.0f;
    // The alpha of 0.5 is stored as 128, so a is 128 / 255, about 0.502. The expected pixel is
    // near 102, 51 and 153.
    ExpectNear(Centre(), 0.8f * (1 - a), 0.4f * (1 - a), 1.0f * a + 0.2f * (1 - a));
}

TEST_F(DefaultShaderPixelTest, FogPassAddsTheFogColourAfterBlackFoggedPasses)
{
    // A modulated decal takes a pass of its own: two colour passes, so fog needs the extra pass.
    const Colour decal{0.0f, 1.0f, 0.0f, 0.5f};
    SetMap(NiTexturingProperty::BASE_INDEX, kBase);
    SetMap(NiTexturingProperty::DECAL_BASE, decal);
    NiPointer<NiFogProperty> fog = new NiFogProperty;
    fog->SetFog(true);
    // Added before Draw, because the number of passes is decided when they are built from this
    // state.
    m_spProperties->SetProperty(fog);
    const Colour fogColour{0.0f, 0.0f, 1.0f, 1.0f};
    // The fog colour is read while the passes are built; the range and mode only when drawing.
    m_kServices->GetRenderState()->WriteRenderState(D3DRS_FOGCOLOR, Pack(fogColour));
    Draw(kVertex,
         [&](NiD3DRenderState* cache)
         {
             // Linear table fog from 2 to 10 at depth 5: 5/8 of the colour stays.
             cache->WriteRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
             cache->WriteRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
             // Render states are 32-bit integers, so the bits of the float are passed unchanged; a
             // numeric conversion would give a wrong range.
             cache->WriteRenderState(D3DRS_FOGSTART, std::bit_cast<std::uint32_t>(2.0f));
             cache->WriteRenderState(D3DRS_FOGEND, std::bit_cast<std::uint32_t>(10.0f));
         });
    // Base, decal and the extra fog pass.
    ASSERT_EQ(m_spShader->CountPasses(), 3u);
    // The linear factor is (end - depth) / (end - start) = (10 - 5) / (10 - 2).
    const float f = 5.0f / 8.0f;
    const float a = std::round(0.5f * 255.0f) / 255.0f; // decal alpha x vertex alpha 1
    // Pass 0: base x vertex fogged to black; pass 1: decal x vertex fogged to black, blended by
    // its alpha; pass 2: black fogged with the fog colour, added.
    const Colour first{f * 0.8f * 0.5f, f * 0.4f, f * 0.2f * 0.25f, 1};
    const Colour second{f * 0.0f * 0.5f, f * 1.0f * 1.0f, f * 0.0f, 1};
    // Each colour pass has already lost 3/8 of its brightness to black, so blending keeps that
    // share the same and the fog colour needs adding just once, at the end.
    const Colour blended{a * second.r + (1 - a) * first.r, a * second.g + (1 - a) * first.g,
                         a * second.b + (1 - a) * first.b, 1};
    // Worked out, red is 0.498 x 0.25, about 32; green is 0.502 x 0.625 + 0.498 x 0.25, about 112;
    // blue is 0.016 + 0.375, about 100.
    ExpectNear(Centre(), blended.r + (1 - f) * fogColour.r, blended.g + (1 - f) * fogColour.g,
               blended.b + (1 - f) * fogColour.b);
}
} // namespace
