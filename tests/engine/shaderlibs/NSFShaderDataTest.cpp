// The bundled text shaders: compiled from a copy of the data folder, loaded through the binary
// shader library and drawn on a layer device, with the pixel compared to the colour worked out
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
#include "engine/shaderlibs/NSBShaderLibrary.h"
#include "engine/shaderlibs/nsf/NSFCompiler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
// Climbs three folders from the test source folder, or from the working directory when the
// variable is unset, and then goes down into data/shader.
std::filesystem::path BundledShaderFolder()
{
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    return std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "shader";
}

// Lets the fixture own the raw pointer that NSBShaderLibrary::Create returns.
struct NsfLibraryDeleter
{
    void operator()(NSBShaderLibrary* library) const { delete library; }
};
} // namespace

// Gives each test its own compiled copy of the bundled shaders and a library loaded from it. A
// drawing test calls SetMap for its textures, gets the shader from the library, runs Draw and then
// compares Centre with the expected colour through ExpectNear.
class NSFShaderDataTest : public NSBLayerTest
{
protected:
    void SetUp() override
    {
        // The base sets up first, because the device and the services used below belong to it.
        NSBLayerTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(BundledShaderFolder()))
        {
            // Compiling in the copy keeps the output out of the source data. copy_file throws on a
            // subfolder or an existing target, so the bundled folder has to stay flat.
            std::filesystem::copy_file(entry.path(), m_kFolder.Path() / entry.path().filename());
        }
        testing::internal::CaptureStdout();
        m_uiWritten = CompileNSFDirectory(m_kFolder.NarrowProgramPath().c_str(), true);
        // Kept so that a wrong file count can be reported together with what the compiler printed.
        m_kCompileOutput = testing::internal::GetCapturedStdout();
        const std::string folder = m_kFolder.NarrowProgramPath();
        const char* folders[] = {folder.c_str()};
        m_kLibrary.reset(NSBShaderLibrary::Create(1, folders, false));
        // The library is created before this check, so compiling and loading can be tested without
        // a device; only the drawing objects below depend on one.
        if (!m_pkDevice)
        {
            return;
        }
        m_kServices->GetRenderState()->ResetAllDeviceState();
        // The factory is shared through Instance, so TearDown has to drop this folder again or it
        // would carry over into the next test.
        NiD3DShaderProgramFactory::Instance()->PushProgramDirectory(folder.c_str());
        // The shape and the properties are only arguments for the pass calls. The vertices that
        // reach the screen come from the quad given to Draw.
        m_spShape = new NiTriShape(MakeShapeData(4, false, false, 1));
        m_spProperties = new NiPropertyState;
        m_spTexturing = new NiTexturingProperty;
        m_spProperties->SetProperty(m_spTexturing);
        m_spEffects = new NiDynamicEffectState;
    }
    // Unbinds everything from the device first, then lets go of the library and the engine
    // objects, then of the raw textures. The base comes last because the device is still needed
    // until then.
    void TearDown() override
    {
        if (m_pkDevice)
        {
            NiD3DShaderProgramFactory::Instance()->DropAllProgramDirectories();
            m_pkDevice->SetVertexShader(nullptr);
            m_pkDevice->SetPixelShader(nullptr);
            m_pkDevice->SetVertexDeclaration(nullptr);
            for (DWORD stage = 0; stage < 2; ++stage)
            {
                m_pkDevice->SetTexture(stage, nullptr);
            }
        }
        m_kLibrary.reset();
        m_spTexturing = nullptr;
        m_spProperties = nullptr;
        m_kTextures.clear();
        for (IDirect3DTexture9* texture : m_kD3DTextures)
        {
            // Gives back the reference that CreateTexture returned; m_kD3DTextures holds plain
            // pointers that release nothing by themselves.
            texture->Release();
        }
        m_kD3DTextures.clear();
        NSBLayerTest::TearDown();
    }

    // A 4 x 4 texture of one colour in the slot of the texturing property.
    void SetMap(std::uint32_t slot, D3DCOLOR colour)
    {
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(m_pkDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        // Stored before the lock, so that TearDown releases the texture even if a later step here
        // fails.
        m_kD3DTextures.push_back(texture);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
        {
            // Rows lie Pitch bytes apart, which may be more than the 16 bytes that four pixels
            // take, so each row start is computed from the pitch.
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            std::fill(row, row + 4, colour);
        }
        texture->UnlockRect(0);
        NiPointer<StandInTexture> engineTexture = new StandInTexture;
        // Ties the engine texture, which the property map refers to, to the Direct3D texture that
        // holds the pixels.
        m_kServices->MapTexture(engineTexture, texture, false);
        m_kTextures.push_back(engineTexture);
        m_spTexturing->SetMapAt(slot, new NiTexturingProperty::Map(engineTexture, 0));
    }

    // Every pass over a quad at depth 0.5 on black. `before` runs after the pass's programs and
    // constants are sent and before the draw.
    template <typename Vertex>
    void Draw(NiD3DShader& shader, const Vertex (&quad)[4], DWORD fvf, IDirect3DVertexDeclaration9* declaration,
              const std::function<void()>& before)
    {
        ASSERT_TRUE(shader.Initialize(m_kServices.get()));
        NiD3DRenderState* cache = m_kServices->GetRenderState();
        // Without lighting the vertex colour is used as given, without culling the winding of the
        // strip does not matter, and without the depth test only the colour target needs clearing.
        cache->WriteRenderState(D3DRS_LIGHTING, 0);
        cache->WriteRenderState(D3DRS_ZENABLE, 0);
        cache->WriteRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        const D3DMATRIX identity = NiD3DRendererServices::Identity();
        // With identity transforms the fixed pipeline takes positions as clip coordinates, so a
        // quad from -1 to 1 covers the whole target.
        m_pkDevice->SetTransform(D3DTS_PROJECTION, &identity);
        m_pkDevice->SetTransform(D3DTS_VIEW, &identity);
        m_pkDevice->SetTransform(D3DTS_WORLD, &identity);
        // Cleared once, before the loop, so that a later pass can blend over what an earlier one
        // drew.
        m_pkDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        const Transform world;
        const BoundSphere bound;
        m_pkDevice->BeginScene();
        for (std::uint32_t pass = 0; pass < shader.CountPasses(); ++pass)
        {
            NiD3DPass* d3dPass = shader.GetPass(pass);
            if (shader.GetRenderStateSet())
            {
                // The states shared by the whole shader go out first, so the states of the pass
                // can override them.
                shader.GetRenderStateSet()->SendAll();
            }
            d3dPass->ApplyRenderingState(m_spShape, nullptr, nullptr, m_spProperties, m_spEffects, world, bound, pass);
            d3dPass->BindPrograms(m_spShape, nullptr, nullptr, nullptr, m_spProperties, m_spEffects, world, bound,
                                  pass);
            // A declaration and an FVF replace each other on the device, so just one is set. It
            // comes after BindPrograms so that the layout of this quad is the one in force at the
            // draw.
            if (declaration)
            {
                m_pkDevice->SetVertexDeclaration(declaration);
            }
            else
            {
                m_pkDevice->SetFVF(fvf);
            }
            // The renderer sends the constants the maps wrote before each draw.
            cache->GetShaderConstantManager()->Commit();
            // Runs after the commit, so constants written straight to the device here are not
            // overwritten by the ones the maps supplied.
            if (before)
            {
                before();
            }
            // Four strip vertices make two triangles. The vertices are read from the caller's
            // array, with the size of its struct as the stride.
            ASSERT_EQ(m_pkDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
            // Undoes the states of this pass before the next one applies its own.
            d3dPass->RestoreRenderingState(pass);
        }
        m_pkDevice->EndScene();
    }

    // Reads back the pixel at (8, 8) as red, green and blue from 0 to 255, without alpha. Call it
    // after Draw.
    std::array<int, 3> Centre()
    {
        IDirect3DSurface9* target = nullptr;
        IDirect3DSurface9* memory = nullptr;
        m_pkDevice->GetRenderTarget(0, &target);
        // GetRenderTargetData copies only into a system memory surface of the same size and
        // format, so 16 x 16 and A8R8G8B8 have to match the render target of the fixture.
        m_pkDevice->CreateOffscreenPlainSurface(16, 16, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &memory, nullptr);
        m_pkDevice->GetRenderTargetData(target, memory);
        D3DLOCKED_RECT locked{};
        memory->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        // Row 8 is found in bytes through the pitch, and column 8 then in whole pixels.
        const D3DCOLOR pixel =
            reinterpret_cast<const D3DCOLOR*>(static_cast<const std::uint8_t*>(locked.pBits) + 8 * locked.Pitch)[8];
        memory->UnlockRect();
        memory->Release();
        // GetRenderTarget added a reference, which has to be given back.
        target->Release();
        return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                static_cast<int>(pixel & 0xFF)};
    }
    // Takes the expected colour in the range 0 to 1. The tolerance of 3 steps out of 255 absorbs
    // rounding in the textures, the shader and the target: 0.9 becomes 229.5 and passes for 227 to
    // 232.
    static void ExpectNear(const std::array<int, 3>& actual, float r, float g, float b)
    {
        const float expected[3] = {r * 255.0f, g * 255.0f, b * 255.0f};
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(actual[i], expected[i], 3.0f) << "channel " << i;
        }
    }

    // Declared first and so destroyed last, after the members that were loaded from the folder.
    testsupport::TempFolder m_kFolder;
    std::uint32_t m_uiWritten = 0;
    std::string m_kCompileOutput;
    std::unique_ptr<NSBShaderLibrary, NsfLibraryDeleter> m_kLibrary;
    NiPointer<NiTriShape> m_spShape;
    NiPointer<NiPropertyState> m_spProperties;
    NiPointer<NiTexturingProperty> m_spTexturing;
    NiPointer<NiDynamicEffectState> m_spEffects;
    std::vector<NiPointer<StandInTexture>> m_kTextures;
    std::vector<IDirect3DTexture9*> m_kD3DTextures;
};

TEST_F(NSFShaderDataTest, BundledFilesCompileAndLoad)
{
    EXPECT_EQ(m_uiWritten, 2u) << m_kCompileOutput;
    ASSERT_NE(m_kLibrary, nullptr);
    EXPECT_EQ(m_kLibrary->GetShaderCount(), 2u);
    NSBShader* skinned = m_kLibrary->GetNSBShader("SkinnedLit");
    ASSERT_NE(skinned, nullptr);
    EXPECT_EQ(skinned->GetImplementationCount(), 2u);
    // The Direct3D code for vertex shader 2.0: 0xFFFE in the high word, then major 2 and minor 0.
    EXPECT_EQ(skinned->GetMaxVertexShaderVersion(), 0xFFFE0200u);
    // Three registers per bone means a 3 x 4 matrix; the bone array in the skinning test below is
    // laid out that way.
    EXPECT_EQ(skinned->GetImplementationByIndex(0)->Requirements()->m_uiBoneMatrixRegisters, 3u);
    NSBShader* fixed = m_kLibrary->GetNSBShader("FixedTwoPass");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->GetImplementationByIndex(0)->GetPassCount(), 2u);
}

// The second pass adds to the first: 0.8 + 0.1, 0.4 + 0.2 and 0.2 + 0.3 give (0.9, 0.6, 0.5). No
// sum exceeds 1, so clamping cannot hide an error.
TEST_F(NSFShaderDataTest, FixedTwoPassAddsTheDecalOverTheBaseMap)
{
    ASSERT_NE(m_kLibrary, nullptr);
    SetMap(NiTexturingProperty::BASE_INDEX, 0xFFCC6633); // (0.8, 0.4, 0.2)
    SetMap(NiTexturingProperty::DECAL_BASE, 0xFF1A334D); // (0.1, 0.2, 0.3)
    std::unique_ptr<NiD3DShader> shader(m_kLibrary->GetNSBShader("FixedTwoPass")->GetD3DShader(m_kServices.get(), 0));
    ASSERT_NE(shader, nullptr) << m_kLibrary->GetNSBShader("FixedTwoPass")->GetBuildMessages();
    EXPECT_EQ(shader->CountPasses(), 2u);
    // The field order is dictated by the FVF passed to Draw: position, diffuse colour, then one
    // pair of texture coordinates.
    struct Vertex
    {
        float x, y, z;
        D3DCOLOR diffuse;
        float u, v;
    };
    const Vertex quad[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0},
                            {1, 1, 0.5f, 0xFFFFFFFF, 1, 0},
                            {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1},
                            {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}};
    // The null declaration makes Draw use the FVF.
    Draw(*shader, quad, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, nullptr, nullptr);
    ExpectNear(Centre(), 0.9f, 0.6f, 0.5f);
}

// Checks skinning and lighting with one pixel. If the bones were not applied, the quad would stay
// at x 4 to 6, outside the target, and the centre would stay black. When placed, the light adds up
// to 0.5 + 0.4 x 0.5 = 0.7, so red is 0.8 x 0.7 = 0.56, or about 143 of 255.
TEST_F(NSFShaderDataTest, SkinnedLitPlacesByTheBonesAndLights)
{
    ASSERT_NE(m_kLibrary, nullptr);
    SetMap(NiTexturingProperty::BASE_INDEX, 0xFFCC6633); // (0.8, 0.4, 0.2)
    NSBShader* nsb = m_kLibrary->GetNSBShader("SkinnedLit");
    std::unique_ptr<NiD3DShader> shader(nsb->GetD3DShader(m_kServices.get(), 0));
    ASSERT_NE(shader, nullptr) << nsb->GetBuildMessages();
    // Initialized here so that both programs can be checked before drawing. Draw initializes the
    // shader again, so a repeated call has to succeed too.
    ASSERT_TRUE(shader->Initialize(m_kServices.get()));
    ASSERT_NE(shader->GetPass(0)->m_spVertexShader, nullptr);
    ASSERT_NE(shader->GetPass(0)->m_spPixelShader, nullptr);
    struct Vertex
    {
        float x, y, z;
        float weights[2];
        std::uint8_t indices[4];
        float nx, ny, nz;
        float u, v;
    };
    // The quad lies 5 to the right; bone 1 moves it back, bone 0 has no weight.
    const Vertex quad[4] = {{4, 1, 0.5f, {0, 1}, {0, 1, 0, 0}, 0, 0, -1, 0, 0},
                            {6, 1, 0.5f, {0, 1}, {0, 1, 0, 0}, 0, 0, -1, 1, 0},
                            {4, -1, 0.5f, {0, 1}, {0, 1, 0, 0}, 0, 0, -1, 0, 1},
                            {6, -1, 0.5f, {0, 1}, {0, 1, 0, 0}, 0, 0, -1, 1, 1}};
    // The offsets follow the struct above: 12 bytes of position, 8 of weights, 4 of indices and 12
    // of normal put the texture coordinates at 36. A change to the struct has to be repeated here.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_BLENDWEIGHT, 0},
                                          {0, 20, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
                                          {0, 24, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                          {0, 36, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_pkDevice->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    // The camera and the bone palette come from the scene, which this quad lacks: identity
    // view-projection, bone 0 identity, bone 1 a move 5 to the left.
    const float viewProj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Each bone is three rows of four floats with the move in the fourth. The first row of bone 1
    // is (1, 0, 0, -5), so x = 4 becomes -1 and x = 6 becomes 1, and the quad fills the target.
    const float bones[24] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, -5, 0, 1, 0, 0, 0, 0, 1, 0};
    Draw(*shader, quad, 0, declaration,
         [&]()
         {
             // Four registers from 0 take the view-projection and six from 10 the two bones, three
             // each. The numbers have to agree with the registers the vertex program reads.
             m_pkDevice->SetVertexShaderConstantF(0, viewProj, 4);
             m_pkDevice->SetVertexShaderConstantF(10, bones, 6);
         });
    // Drops only the reference of this test; the device keeps its own while the declaration is
    // set, until TearDown clears it.
    declaration->Release();
    // Light 0.5 from the direction, ambient 0.4 x 0.5, tint white.
    ExpectNear(Centre(), 0.8f * 0.7f, 0.4f * 0.7f, 0.2f * 0.7f);
}
