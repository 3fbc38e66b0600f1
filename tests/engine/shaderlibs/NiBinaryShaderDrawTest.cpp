// Binary shaders drawn on a layer device: their passes' programs, stages and render states set as
// the pipeline sets them, a quad drawn per pass, and the pixel compared with the colour worked out
// by hand.
#include "NSBLayerFixture.h"
#include "TempFolder.h"

#include "GeometryTestSupport.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiDynamicEffectState.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/renderer/shaders/NiD3DShaderProgramFactory.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "engine/shaderlibs/NSBShader.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <memory>

namespace
{
// Base map of the texturing property: kind 0, fixed map 2.
constexpr std::uint32_t kBaseMapSelector = 0x00200000;
} // namespace

// Draws binary shaders for real and reads one pixel back. SetUp writes small shader sources into a
// temporary folder and registers it as a program directory, so that a pass can name them without
// extension. A test describes its passes in an NSBShader, turns that into a NiD3DShader and hands
// it to Draw, then compares Centre with the worked-out colour through ExpectNear. SetBaseMap has
// to run before Draw when a pass samples the base map.
class NiBinaryShaderDrawTest : public NSBLayerTest
{
protected:
    void SetUp() override
    {
        NSBLayerTest::SetUp();
        // TearDown tests the same pointer, so without a device it undoes none of the steps below.
        if (!m_pkDevice)
        {
            return;
        }
        // The pixel must depend on the states this test sets, not on ones left on the device
        // earlier.
        m_kServices->GetRenderState()->ResetAllDeviceState();
        // The position goes through untouched, so vertices are given in clip space and the program
        // needs no constants.
        m_kFolder.Write("quad.vsh", "vs_2_0\ndcl_position v0\ndcl_texcoord v1\nmov oPos, v0\nmov oT0, v1\n");
        m_kFolder.Write("textured.psh", "ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmov oC0, r0\n");
        // The alpha of 0.5 is what the blending test feeds into its source and destination
        // factors.
        m_kFolder.Write("halfblue.psh", "ps_2_0\ndef c0, 0, 0, 1, 0.5\nmov oC0, c0\n");
        m_kFolder.Write("blue.psh", "ps_2_0\ndef c0, 0, 0, 1, 1\nmov oC0, c0\n");
        NiD3DShaderProgramFactory::Instance()->PushProgramDirectory(m_kFolder.NarrowProgramPath().c_str());
        m_spShape = new NiTriShape(MakeShapeData(4, false, false, 1));
        m_spProperties = new NiPropertyState;
        m_spTexturing = new NiTexturingProperty;
        // SetBaseMap fills this same texturing property later, so the property state needs no
        // second SetProperty call.
        m_spProperties->SetProperty(m_spTexturing);
        m_spEffects = new NiDynamicEffectState;
    }
    void TearDown() override
    {
        if (m_pkDevice)
        {
            NiD3DShaderProgramFactory::Instance()->DropAllProgramDirectories();
            // A Direct3D 9 device keeps a reference to whatever is bound, so the programs and the
            // texture are unbound before the test lets go of them.
            m_pkDevice->SetVertexShader(nullptr);
            m_pkDevice->SetPixelShader(nullptr);
            m_pkDevice->SetTexture(0, nullptr);
        }
        m_spTexturing = nullptr;
        m_spProperties = nullptr;
        m_kEngineTexture = nullptr;
        // Stays null in a test that never calls SetBaseMap, such as the fogged one.
        if (m_pkTexture)
        {
            m_pkTexture->Release();
        }
        NSBLayerTest::TearDown();
    }

    // The base map: a 4 x 4 texture of one colour.
    void SetBaseMap(D3DCOLOR colour)
    {
        // The managed pool lets the texture be locked and filled directly. A failed ASSERT here
        // leaves only this helper, not the test that called it.
        ASSERT_EQ(m_pkDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pkTexture, nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(m_pkTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
        {
            // Pitch is in bytes and may exceed the 16 bytes of four pixels, so the row is found on
            // a byte pointer before the cast.
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            std::fill(row, row + 4, colour);
        }
        m_pkTexture->UnlockRect(0);
        m_kEngineTexture = new StandInTexture;
        // The map below names only the engine texture; this pairing tells the renderer services
        // which Direct3D texture belongs to it.
        m_kServices->MapTexture(m_kEngineTexture, m_pkTexture, false);
        m_spTexturing->SetMapAt(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(m_kEngineTexture, 0));
    }

    // Every pass of the shader over a clip-space quad at depth 0.5, on black.
    void Draw(NiD3DShader& shader)
    {
        // Must come before the loop, which expects both programs of each pass to be there.
        ASSERT_TRUE(shader.Initialize(m_kServices.get()));
        NiD3DRenderState* cache = m_kServices->GetRenderState();
        // Written ahead of the passes, so that a pass's own states come later and win. Culling and
        // the depth test are off, so neither winding nor depth can reject the quad.
        cache->WriteRenderState(D3DRS_LIGHTING, 0);
        cache->WriteRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        cache->WriteRenderState(D3DRS_ZENABLE, 0);
        const D3DMATRIX identity = NiD3DRendererServices::Identity();
        // The vertex program does not read this matrix, but Direct3D 9 looks at the projection to
        // choose between z and w for table fog. With the identity the fog works on z, which is 0.5
        // here.
        m_pkDevice->SetTransform(D3DTS_PROJECTION, &identity);
        m_pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        struct Vertex
        {
            float x, y, z;
            float u, v;
        };
        // Strip order: top left, top right, bottom left, bottom right. The two triangles cover the
        // whole target.
        const Vertex quad[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
        const Transform world;
        const BoundSphere bound;
        m_pkDevice->BeginScene();
        for (std::uint32_t pass = 0; pass < shader.CountPasses(); ++pass)
        {
            NiD3DPass* d3dPass = shader.GetPass(pass);
            ASSERT_NE(nullptr, d3dPass->m_spVertexShader);
            ASSERT_NE(nullptr, d3dPass->m_spPixelShader);
            // The shader-wide states go out again before each pass and ahead of the pass's own, so
            // a pass can override them. A shader may have no such set.
            if (shader.GetRenderStateSet())
            {
                shader.GetRenderStateSet()->SendAll();
            }
            d3dPass->ApplyRenderingState(m_spShape, nullptr, nullptr, m_spProperties, m_spEffects, world, bound, pass);
            d3dPass->BindPrograms(m_spShape, nullptr, nullptr, nullptr, m_spProperties, m_spEffects, world, bound,
                                  pass);
            // Set after BindPrograms so that this layout is in force at the draw. It matches
            // Vertex: 12 bytes of position and 8 of texture coordinate, a stride of 20.
            m_pkDevice->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
            ASSERT_EQ(m_pkDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
            // Paired with ApplyRenderingState under the same pass index, and done before the next
            // pass applies its states.
            d3dPass->RestoreRenderingState(pass);
        }
        m_pkDevice->EndScene();
    }

    // Returns red, green and blue, 0 to 255, of pixel (8, 8). The render target is copied to
    // system memory first, and GetRenderTargetData demands a surface of the same size and format,
    // so the target has to be 16 x 16 A8R8G8B8.
    std::array<int, 3> Centre()
    {
        IDirect3DSurface9* target = nullptr;
        IDirect3DSurface9* memory = nullptr;
        m_pkDevice->GetRenderTarget(0, &target);
        m_pkDevice->CreateOffscreenPlainSurface(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &memory, nullptr);
        m_pkDevice->GetRenderTargetData(target, memory);
        D3DLOCKED_RECT locked{};
        memory->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        // Eight rows down in bytes, then eight pixels across.
        const D3DCOLOR pixel =
            reinterpret_cast<const D3DCOLOR*>(static_cast<const std::uint8_t*>(locked.pBits) + 8 * locked.Pitch)[8];
        memory->UnlockRect();
        memory->Release();
        // GetRenderTarget added a reference, which is given back here.
        target->Release();
        // The pixel is packed as ARGB: 0xFFCC6633 gives 204, 102, 51, and alpha is dropped.
        return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                static_cast<int>(pixel & 0xFF)};
    }
    // Expected channels are given from 0 to 1 and scaled to 255, so 0.4 becomes 102. The tolerance
    // of 3 steps absorbs rounding in sampling, blending and fog.
    static void ExpectNear(const std::array<int, 3>& actual, float r, float g, float b)
    {
        const float expected[3] = {r * 255.0f, g * 255.0f, b * 255.0f};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(actual[i], expected[i], 3.0f) << "channel " << i;
        }
    }

    // Every pass shares the "quad" vertex program; only the pixel program differs. The names carry
    // no extension, yet they resolve to the .vsh and .psh files written in SetUp.
    NSBPass* AddPass(NSBImplementation& implementation, std::uint32_t index, const char* pixel)
    {
        NSBPass* pass = implementation.GetPass(index, true);
        pass->VertexProgram().m_akFile[NSBPass::PROGRAM_DX9] = "quad";
        pass->PixelProgram().m_akFile[NSBPass::PROGRAM_DX9] = pixel;
        return pass;
    }

    testsupport::TempFolder m_kFolder;
    NiPointer<NiTriShape> m_spShape;
    NiPointer<NiPropertyState> m_spProperties;
    NiPointer<NiTexturingProperty> m_spTexturing;
    NiPointer<NiDynamicEffectState> m_spEffects;
    NiPointer<StandInTexture> m_kEngineTexture;
    // A raw pointer holding the reference from CreateTexture, released in TearDown.
    IDirect3DTexture9* m_pkTexture = nullptr;
};

// The first pass lays down the texture colour (204, 102, 51) and the second blends blue over it at
// one half, which gives about (102, 51, 153). The result is wrong if either pass is skipped or the
// blend states do not reach the device.
TEST_F(NiBinaryShaderDrawTest, TwoPassesBlendAsWorkedOutByHand)
{
    SetBaseMap(0xFFCC6633); // (0.8, 0.4, 0.2)
    NSBShaderPtr nsb = new NSBShader;
    nsb->SetName("TwoPass");
    NSBImplementation* implementation = nsb->GetImplementation("Main", true, 0);
    // Stage 0 is the sampler s0 that the "textured" program reads.
    AddPass(*implementation, 0, "textured")->GetStage(0, true)->SetTextureFlags(kBaseMapSelector);
    NSBStateGroup* blend = AddPass(*implementation, 1, "halfblue")->GetRenderStateGroup();
    blend->SetState(2, 1, true); // ALPHABLENDENABLE
    blend->SetState(5, 4, true); // SRCBLEND SRCALPHA
    blend->SetState(6, 5, true); // DESTBLEND INVSRCALPHA
    std::unique_ptr<NiD3DShader> shader(nsb->GetD3DShader(m_kServices.get(), 0));
    ASSERT_NE(nullptr, shader) << nsb->GetBuildMessages();
    Draw(*shader);
    // Blue at alpha 0.5 over the texture.
    ExpectNear(Centre(), 0.8f * 0.5f, 0.4f * 0.5f, 0.2f * 0.5f + 0.5f);
}

// Fog is applied after the pixel program, so a constant blue is enough to show it, and no base map
// is needed. The expected pixel is about (64, 0, 191).
TEST_F(NiBinaryShaderDrawTest, FoggedPassMixesTheFogColourByTheFactor)
{
    NSBShaderPtr nsb = new NSBShader;
    nsb->SetName("Fogged");
    NSBImplementation* implementation = nsb->GetImplementation("Main", true, 0);
    NSBStateGroup* fog = AddPass(*implementation, 0, "blue")->GetRenderStateGroup();
    fog->SetState(27, 1, true);                                   // FOGENABLE
    fog->SetState(28, 3, true);                                   // FOGTABLEMODE LINEAR
    // Render states are 32-bit integers, so the distances are passed as the bit patterns of the
    // floats. The end lies beyond the depth range, which keeps the factor at depth 0.5 well away
    // from both 0 and 1.
    fog->SetState(29, std::bit_cast<std::uint32_t>(0.25f), true); // FOGSTART
    fog->SetState(30, std::bit_cast<std::uint32_t>(1.25f), true); // FOGEND
    fog->SetState(68, 0xFFFF0000, true);                          // FOGCOLOR red
    std::unique_ptr<NiD3DShader> shader(nsb->GetD3DShader(m_kServices.get(), 0));
    ASSERT_NE(nullptr, shader) << nsb->GetBuildMessages();
    Draw(*shader);
    // Depth 0.5: (1.25 - 0.5) / (1.25 - 0.25) = 0.75 of the program's blue stays.
    ExpectNear(Centre(), 0.25f, 0.0f, 0.75f);
}
