// The generated ground tile effects drawn on a real device: a screen-filling quad with solid
// textures in the shader maps, read back. Sun: ambient white, no diffuse or specular light,
// overlay value 1 between black and white and no fog, so that a pixel is the blended surface
// colour unless a case changes one of them.
#include "BufferText.h"
#include "DeviceFixture.h"
#include "GroundEffectFile.h"

#include "platform/d3dx9/D3DX9Effect.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>

namespace
{
// Indexed by set count minus one. The entries are pieces of technique names, so their spelling,
// "Tripple" included, must match the effect file.
const char* const kSetNames[] = {"Single", "Double", "Tripple", "Quad", "Quint", "Sext", "Sept", "Oct", "Non", "Dec"};

// sets must lie between 1 and 10, as it indexes the table unchecked. For example, 4 and true give
// GroundTileQuadSetDeepSeaNormal.
std::string TileTechnique(int sets, bool normal)
{
    return std::string("GroundTile") + kSetNames[sets - 1] + "Set" + (normal ? "DeepSeaNormal" : "DeepSea");
}

// Sixteen packed floats, 64 bytes. The size is the stride handed to DrawPrimitiveUP, and the field
// order is repeated as byte offsets in kTileElements, so a change here needs one there.
struct TileVertex
{
    float position[3];
    float normal[3];
    float colour[4];
    float blend[2];
    float surface[2];
    float deepSea[2];
};

// Offsets follow TileVertex: position 0, normal 12, colour 24, then blend, surface and deepSea at
// 40, 48 and 56 as texture coordinates 0, 1 and 2.
const D3DVERTEXELEMENT9 kTileElements[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                           {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
                                           {0, 24, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
                                           {0, 40, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                           {0, 48, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
                                           {0, 56, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
                                           D3DDECL_END()};

struct Rgb
{
    int r, g, b;
};

// Loads the ground effect once per test and draws with it as often as the test likes. Draw resets
// the parameters through Defaults, lets the caller's setup change some, runs the technique's
// passes over a full-target quad and reads one pixel back through Pixel. Textures are shared
// through a cache that the fixture owns.
class GroundTileDrawTest : public RealDeviceTest
{
protected:
    void SetUp() override
    {
        RealDeviceTest::SetUp();
        // With no device there is nothing to load, and the members stay null. Each test body
        // repeats this check and skips itself.
        if (!m_device)
        {
            return;
        }
        const std::string path = GroundEffectFile();
        ID3DXBuffer* errors = nullptr;
        ASSERT_EQ(D3DXCreateEffectFromFileA(m_device, path.c_str(), nullptr, nullptr, 0, nullptr, &m_effect, &errors),
                  D3D_OK)
            << BufferText(errors);
        ASSERT_EQ(m_device->CreateVertexDeclaration(kTileElements, &m_declaration), D3D_OK);
    }

    // The base class goes last, because the objects released here were created from its device.
    void TearDown() override
    {
        for (auto& [colour, texture] : m_textures)
        {
            texture->Release();
        }
        if (m_declaration)
        {
            m_declaration->Release();
        }
        if (m_effect)
        {
            m_effect->Release();
        }
        RealDeviceTest::TearDown();
    }

    // A 4 x 4 texture of one A8R8G8B8 colour, shared by every parameter that asks for it.
    IDirect3DTexture9* Solid(std::uint32_t argb)
    {
        // The map holds the one reference per colour that TearDown releases, so callers must not
        // release what they get.
        if (auto found = m_textures.find(argb); found != m_textures.end())
        {
            return found->second;
        }
        IDirect3DTexture9* texture = nullptr;
        // The managed pool lets the texture be locked and filled directly, which a plain
        // default-pool texture would not allow.
        EXPECT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
        {
            // Pitch is the distance between rows in bytes and can exceed the 16 bytes of four
            // texels, so each row's start is computed in bytes.
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
            for (int x = 0; x < 4; ++x)
            {
                row[x] = argb;
            }
        }
        texture->UnlockRect(0);
        m_textures[argb] = texture;
        return texture;
    }

    // argb is 0xAARRGGBB. A parameter name the effect lacks is reported by name and the drawing
    // continues.
    void SetTexture(const std::string& name, std::uint32_t argb)
    {
        EXPECT_EQ(m_effect->SetTexture(name.c_str(), Solid(argb)), D3D_OK) << name;
    }

    void SetVector(const char* name, float x, float y, float z, float w)
    {
        const D3DXVECTOR4 value{x, y, z, w};
        EXPECT_EQ(m_effect->SetVector(name, &value), D3D_OK) << name;
    }

    // Every texture transparent black, identity matrices, the lighting of the file comment.
    void Defaults()
    {
        D3DXEFFECT_DESC desc{};
        m_effect->GetDesc(&desc);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // Walks the top-level parameters by type instead of by name. The effect object keeps its
        // values between draws, so without this a surface or weight set for one case would leak
        // into the next.
        for (UINT i = 0; i < desc.Parameters; ++i)
        {
            D3DXHANDLE parameter = m_effect->GetParameter(nullptr, i);
            D3DXPARAMETER_DESC p{};
            m_effect->GetParameterDesc(parameter, &p);
            if (p.Class == D3DXPC_MATRIX_ROWS || p.Class == D3DXPC_MATRIX_COLUMNS)
            {
                m_effect->SetMatrix(parameter, &identity);
            }
            else if (p.Type == D3DXPT_TEXTURE || p.Type == D3DXPT_TEXTURE2D)
            {
                // Zero in every channel also means zero blend weight, so a surface stays invisible
                // until a test gives it weight.
                m_effect->SetTexture(parameter, Solid(0));
            }
        }
        SetVector("SUN_LIGHT_AMBIENT", 1, 1, 1, 1);
        SetVector("SUN_LIGHT_DIFFUSE", 0, 0, 0, 1);
        SetVector("SUN_LIGHT_SPECULAR", 0, 0, 0, 1);
        // The sun shines straight down on a quad facing +z, and the eye set below is at height 10
        // over its centre; the specular case depends on both.
        SetVector("SUN_LIGHT_DIRECTION_WS", 0, 0, -1, 0);
        SetVector("GROUND_BLEND_COLOR_MIN", 0, 0, 0, 1);
        SetVector("GROUND_BLEND_COLOR_MAX", 1, 1, 1, 1);
        SetVector("CAMERA_POS_WS", 0, 0, 10, 1);
        m_effect->SetFloat("FogDensity", 0);
        m_effect->SetBool("FogTypeLinear", FALSE);
        m_effect->SetBool("DEEPSEA_ENABLED", FALSE);
        m_effect->SetInt("GROUND_FILL_MODE", D3DFILL_SOLID);
    }

    // Draws the quad (normal facing +z, the given deep-sea value) with every pass of the technique
    // and returns the pixel at (x, y) of the back buffer; setup changes the defaults first.
    Rgb Draw(const std::string& technique, float deepSea, const std::function<void()>& setup, UINT x = kSize / 2,
             UINT y = kSize / 2)
    {
        // The order matters: Defaults overwrites everything it covers, so setup has to run after
        // it for its changes to last.
        Defaults();
        setup();
        D3DXHANDLE handle = m_effect->GetTechniqueByName(technique.c_str());
        EXPECT_NE(handle, nullptr) << technique;
        EXPECT_EQ(m_effect->SetTechnique(handle), D3D_OK);
        auto corner = [deepSea](float cx, float cy) {
            // With identity matrices the corner coordinates are clip coordinates, so -1 to 1 fills
            // the target. The deep-sea value and blend coordinate are the same at all four corners
            // and hence constant over the quad.
            return TileVertex{{cx, cy, 0.5f}, {0, 0, 1}, {1, 0, 0, 1}, {0.5f, 0.5f}, {cx, cy}, {deepSea, 0}};
        };
        // In strip order the two triangles share the diagonal from top left to bottom right, which
        // passes through the centre of the target.
        const TileVertex quad[4] = {corner(-1, -1), corner(-1, 1), corner(1, -1), corner(1, 1)};
        // Clears to black, so a pixel that no pass touches reads as 0, 0, 0.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0);
        m_device->BeginScene();
        m_device->SetVertexDeclaration(m_declaration);
        UINT passes = 0;
        // Flags of 0 make D3DX save the device state here and restore it in End, so the states of
        // one technique do not carry over to the next draw.
        EXPECT_EQ(m_effect->Begin(&passes, 0), D3D_OK);
        for (UINT p = 0; p < passes; ++p)
        {
            EXPECT_EQ(m_effect->BeginPass(p), D3D_OK);
            // The whole quad is drawn again in each pass, so a technique with several passes
            // builds up its result in the same pixels.
            EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TileVertex)), D3D_OK);
            m_effect->EndPass();
        }
        m_effect->End();
        m_device->EndScene();
        return Pixel(x, y);
    }

    // Copies the back buffer to a system-memory surface, which the CPU can lock, and picks one
    // pixel. If a step fails the value stays 0 and comes back as black.
    Rgb Pixel(UINT x, UINT y)
    {
        IDirect3DSurface9* back = nullptr;
        IDirect3DSurface9* copy = nullptr;
        std::uint32_t pixel = 0;
        // Each call needs the result of the one before, and the chain stops at the first failure.
        // GetRenderTargetData also requires the copy to match the back buffer in size and format.
        if (m_device->GetBackBuffer(0, 0, 0, &back) == D3D_OK &&
            m_device->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr) ==
                D3D_OK &&
            m_device->GetRenderTargetData(back, copy) == D3D_OK)
        {
            D3DLOCKED_RECT locked{};
            if (copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK)
            {
                // Rows are Pitch bytes apart and a pixel takes 4 bytes.
                std::memcpy(&pixel, static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
                copy->UnlockRect();
            }
        }
        if (copy)
        {
            copy->Release();
        }
        if (back)
        {
            back->Release();
        }
        // Splits 0xAARRGGBB and drops alpha: 0xFF808000 gives 128, 128, 0.
        return Rgb{static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                   static_cast<int>(pixel & 0xFF)};
    }

    ID3DXEffect* m_effect = nullptr;
    IDirect3DVertexDeclaration9* m_declaration = nullptr;
    // Keyed by the A8R8G8B8 value; owns one reference to each texture.
    std::map<std::uint32_t, IDirect3DTexture9*> m_textures;
};

// Allows for rounding in the 8-bit weights and the blending: an expected 128 accepts 125 to 131.
void ExpectRgb(const Rgb& actual, const Rgb& expected, int tolerance = 3)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
} // namespace

// Half of the first surface (red) and half of the last surface of the last set (green): a tile of
// any set count shows both, so no set is left out however many passes its effect takes. Every
// other surface is blue and weighs nothing.
TEST_F(GroundTileDrawTest, EverySetOfATileIsDrawn)
{
    if (!m_device)
    {
        GTEST_SKIP();
    }
    for (bool normal : {false, true})
    {
        for (int sets = 1; sets <= 10; ++sets)
        {
            SCOPED_TRACE(TileTechnique(sets, normal));
            const Rgb pixel = Draw(TileTechnique(sets, normal), -1.0f,
                                   [&]
                                   {
                                       // A set has three surfaces, so four sets use Surface0 to
                                       // Surface11. Blue goes in first, and the two weighted
                                       // surfaces are overwritten afterwards.
                                       for (int k = 0; k < 3 * sets; ++k)
                                       {
                                           SetTexture("Surface" + std::to_string(k), kBlue);
                                       }
                                       SetTexture("Surface0", kRed);
                                       SetTexture("Surface" + std::to_string(3 * sets - 1), kGreen);
                                       // The red, green and blue channels of a blend texture weigh
                                       // the three surfaces of its set. A single set carries both
                                       // halves in Blend0, red for Surface0 and blue for Surface2.
                                       // With four sets Blend0 has just the red half and Blend3
                                       // the blue half for Surface11. Each weight is 128/255,
                                       // which gives the expected 128, 128, 0.
                                       SetTexture("Blend0", sets == 1 ? 0x00800080u : 0x00800000u);
                                       if (sets > 1)
                                       {
                                           SetTexture("Blend" + std::to_string(sets - 1), 0x00000080u);
                                       }
                                   });
            ExpectRgb(pixel, {128, 128, 0});
        }
    }
}

// The exterior area's snow, and under water the caustics and the water-ground tint, on a tile of
// one pass and on one whose weighted surface is drawn by the second pass.
TEST_F(GroundTileDrawTest, ExteriorSnowCausticsAndWaterGroundTint)
{
    if (!m_device)
    {
        GTEST_SKIP();
    }
    struct Case
    {
        const char* what;
        std::uint32_t exterior;
        float deepSea;
        bool deepSeaEnabled;
        Rgb expected;
    };
    // Exterior values differ in alpha, the share of snow: 0x80 gives 128 of blue and leaves 127 of
    // red. At the water line the caustics add 64 to each channel and red stays capped at 255. Half
    // way down, half the caustics (32) join the red surface and the sum is mixed evenly with the
    // green tint: red (255 + 32) / 2 = 143, green (32 + 255) / 2 = 143, blue 32 / 2 = 16.
    const Case cases[] = {
        {"above water", 0x00000000u, -1.0f, true, {255, 0, 0}},
        {"in the exterior area", 0xFF000000u, -1.0f, true, {0, 0, 255}},
        {"half exterior", 0x80000000u, -1.0f, true, {127, 0, 128}},
        {"deep under water", 0x00000000u, 1.0f, true, {0, 255, 0}},
        {"deep under water without the effect", 0x00000000u, 1.0f, false, {255, 0, 0}},
        {"at the water line: full caustics", 0x00000000u, 0.0f, true, {255, 64, 64}},
        {"half way down: half tint, half caustics", 0x00000000u, 0.5f, true, {143, 143, 16}},
    };
    for (int sets : {1, 4})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + ", " + TileTechnique(sets, false));
            const Rgb pixel = Draw(TileTechnique(sets, false), c.deepSea,
                                   [&]
                                   {
                                       // The weighted surface is the first of the last set.
                                       SetTexture("Surface" + std::to_string(3 * (sets - 1)), kRed);
                                       // Full red weight selects the first surface of the set. For
                                       // four sets that is Surface9 under Blend3, with the other
                                       // blend textures left at zero.
                                       SetTexture("Blend" + std::to_string(sets - 1), 0x00FF0000u);
                                       SetTexture("Exterior", c.exterior);
                                       SetTexture("Snow", kBlue);
                                       SetTexture("Caustics", 0xFF404040u);
                                       SetVector("WATERGROUND_COLOR", 0, 1, 0, 1);
                                       m_effect->SetBool("DEEPSEA_ENABLED", c.deepSeaEnabled ? TRUE : FALSE);
                                   });
            ExpectRgb(pixel, c.expected);
        }
    }
}

// Wire frame leaves the inside of the quad's triangles undrawn; solid fills it.
TEST_F(GroundTileDrawTest, FillModeFollowsTheGroundFillMode)
{
    if (!m_device)
    {
        GTEST_SKIP();
    }
    for (bool normal : {false, true})
    {
        for (int sets : {1, 4})
        {
            SCOPED_TRACE(TileTechnique(sets, normal));
            auto paint = [&](int mode)
            {
                // mode is copied because it is a parameter of paint and is gone by the time Draw
                // calls the returned function. sets is captured by reference, which holds since
                // the loop variable outlives the call.
                return [&, mode]
                {
                    SetTexture("Surface" + std::to_string(3 * (sets - 1)), kWhite);
                    SetTexture("Blend" + std::to_string(sets - 1), 0x00FF0000u);
                    m_effect->SetInt("GROUND_FILL_MODE", mode);
                };
            };
            // Off both triangles' edges.
            const UINT x = kSize / 2;
            // The centre pixel lies on the shared diagonal and would be drawn even in wire frame.
            // An eighth of the way down, the point is inside the upper right triangle, away from
            // the diagonal and the top edge.
            const UINT y = kSize / 8;
            ExpectRgb(Draw(TileTechnique(sets, normal), -1.0f, paint(D3DFILL_SOLID), x, y), {255, 255, 255});
            // Black is the clear colour. Draw clears first, so the white of the solid draw above
            // cannot remain.
            ExpectRgb(Draw(TileTechnique(sets, normal), -1.0f, paint(D3DFILL_WIREFRAME), x, y), {0, 0, 0});
        }
    }
}

// The normal form lights by the surface's normal map and adds the sun's specular light by the
// set's glossiness: sun straight down on a quad facing up, the eye above it.
TEST_F(GroundTileDrawTest, NormalFormLightsByNormalMapsAndGlossiness)
{
    if (!m_device)
    {
        GTEST_SKIP();
    }
    struct Case
    {
        const char* what;
        std::uint32_t normalMap;
        std::uint32_t glossiness;
        // Chooses the one light that is switched on: diffuse when true, specular when false.
        bool diffuse;
        Rgb expected;
    };
    // Normal maps store each component as (n + 1) / 2. 0x8080FF is therefore about (0, 0, 1),
    // facing the sun, and 0xFF8080 about (1, 0, 0), at right angles to it and so unlit.
    const Case cases[] = {
        {"flat normal map, diffuse light", 0xFF8080FFu, 0x00000000u, true, {255, 255, 255}},
        {"normal map tilted to the horizon, diffuse light", 0xFFFF8080u, 0x00000000u, true, {0, 0, 0}},
        {"flat normal map, full glossiness, specular light", 0xFF8080FFu, 0x00FF0000u, false, {255, 255, 255}},
        {"flat normal map, no glossiness, specular light", 0xFF8080FFu, 0x00000000u, false, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Rgb pixel = Draw(TileTechnique(1, true), -1.0f,
                               [&]
                               {
                                   SetTexture("Surface0", kWhite);
                                   SetTexture("Normal0", c.normalMap);
                                   SetTexture("Gloss0", c.glossiness);
                                   SetTexture("Blend0", 0x00FF0000u);
                                   // With ambient off and a white surface, the pixel shows the
                                   // contribution of the single light chosen below.
                                   SetVector("SUN_LIGHT_AMBIENT", 0, 0, 0, 1);
                                   if (c.diffuse)
                                   {
                                       SetVector("SUN_LIGHT_DIFFUSE", 1, 1, 1, 1);
                                   }
                                   else
                                   {
                                       // At the centre pixel the eye is directly above and the
                                       // light comes straight down, so a flat normal reflects it
                                       // right at the eye and the highlight is at its peak.
                                       SetVector("SUN_LIGHT_SPECULAR", 1, 1, 1, 1);
                                   }
                               });
        // The byte 0x80 decodes to about 0.004 instead of 0, so the tilted normal can still catch
        // roughly one level of light.
        ExpectRgb(pixel, c.expected, 4);
    }
}
