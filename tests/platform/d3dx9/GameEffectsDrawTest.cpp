// The shaders the bundled park draws with: each named technique of the bundled effect files
// compiles on a real device and draws a screen-filling quad (identity matrices and bones, white
// textures), leaving its colour in the back buffer.
#include "BufferText.h"
#include "DeviceFixture.h"

#include "platform/d3dx9/D3DX9Effect.h"
#include "platform/d3dx9/D3DX9Math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A host file in the program's path form.
std::string EffectProgramPath(const std::filesystem::path& file)
{
    // weakly_canonical folds the ".." steps away and accepts a path that does not exist, so a
    // missing file shows up as a failed load with its name and not as an exception here.
    std::string path = "Z:" + std::filesystem::weakly_canonical(file).string();
    for (char& c : path)
    {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

std::string BundledEffect(const char* file)
{
    // The variable names the starting folder, with the current folder as fallback. Three levels up
    // from /r/a/b/c, for example, gives /r/data/shader/Standard.fx.
    const char* source = std::getenv("MENAGERIE_TEST_SOURCE");
    return EffectProgramPath(std::filesystem::path(source ? source : ".") / ".." / ".." / ".." / "data" / "shader" /
                             file);
}

// Carries the inputs of plain, tangent-space and skinned shaders at once, so one quad serves every
// case. The members are all floats, 21 of them or 84 bytes, and their order must match the offsets
// in kElements.
struct Vertex
{
    float position[3];
    float normal[3];
    float binormal[3];
    float tangent[3];
    float uv[2];
    float weights[3];
    float indices[4];
};

// Each offset is the sum of the sizes before it: uv starts at 4 * 12 = 48, the weights at 48 + 8 =
// 56 and the indices at 56 + 12 = 68. A change to Vertex needs the same change here.
const D3DVERTEXELEMENT9 kElements[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
                                       {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
                                       {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
                                       {0, 48, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                       {0, 56, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDWEIGHT, 0},
                                       {0, 68, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BLENDINDICES, 0},
                                       D3DDECL_END()};

// Clip space already: identity matrices leave the quad covering the screen at depth 0.5, facing
// the viewer, drawn clockwise.
Vertex Corner(float x, float y)
{
    // Texture coordinates run from 0 to 1 with v pointing down, so the corner (-1, 1) gets (0, 0)
    // and (1, -1) gets (1, 1). The weights put everything on bone 0.
    return Vertex{{x, y, 0.5f}, {0, 0, -1},  {0, 1, 0}, {1, 0, 0}, {x * 0.5f + 0.5f, 0.5f - y * 0.5f},
                  {1, 0, 0},    {0, 0, 0, 0}};
}

// Gives the tests neutral parameter values, a way to find a technique by its annotation and a way
// to read back what was drawn.
class GameEffectsDrawTest : public RealDeviceTest
{
protected:
    // Identity for every matrix (each element of arrays) and a white texture for every texture.
    void FillParameters(ID3DXEffect* effect, IDirect3DTexture9* white)
    {
        D3DXEFFECT_DESC desc{};
        effect->GetDesc(&desc);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (UINT i = 0; i < desc.Parameters; ++i)
        {
            D3DXHANDLE parameter = effect->GetParameter(nullptr, i);
            D3DXPARAMETER_DESC p{};
            effect->GetParameterDesc(parameter, &p);
            if (p.Class == D3DXPC_MATRIX_ROWS || p.Class == D3DXPC_MATRIX_COLUMNS)
            {
                // Elements is 0 for a matrix that is not an array, so the loop still runs once and
                // uses the parameter's own handle. An array of 20 is filled through 20 element
                // handles.
                for (UINT e = 0; e < std::max<UINT>(p.Elements, 1); ++e)
                {
                    effect->SetMatrix(p.Elements ? effect->GetParameterElement(parameter, e) : parameter, &identity);
                }
            }
            else if (p.Type == D3DXPT_TEXTURE || p.Type == D3DXPT_TEXTURE2D)
            {
                effect->SetTexture(parameter, white);
            }
        }
    }

    // The technique whose "shadername" annotation is the name; null when the file has none.
    static D3DXHANDLE TechniqueFor(ID3DXEffect* effect, const char* shaderName)
    {
        D3DXEFFECT_DESC desc{};
        effect->GetDesc(&desc);
        for (UINT t = 0; t < desc.Techniques; ++t)
        {
            D3DXHANDLE technique = effect->GetTechnique(t);
            const char* name = nullptr;
            // A technique without the annotation makes GetString fail and is passed over. The name
            // is tested for null before strcmp may read it, and the first match wins.
            if (effect->GetString(effect->GetAnnotationByName(technique, "shadername"), &name) == D3D_OK && name &&
                std::strcmp(name, shaderName) == 0)
            {
                return technique;
            }
        }
        return nullptr;
    }

    // The colour (A8R8G8B8) at the centre of the back buffer.
    std::uint32_t CentrePixel()
    {
        // The pixel is read from a system-memory copy, because GetRenderTargetData needs a target
        // there of the same size and format. If any step fails the result stays 0, which the
        // caller's check for a non-black pixel reports.
        IDirect3DSurface9* back = nullptr;
        IDirect3DSurface9* copy = nullptr;
        std::uint32_t pixel = 0;
        if (m_device->GetBackBuffer(0, 0, 0, &back) == D3D_OK &&
            m_device->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr) ==
                D3D_OK &&
            m_device->GetRenderTargetData(back, copy) == D3D_OK)
        {
            D3DLOCKED_RECT locked{};
            if (copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK)
            {
                // Rows are Pitch bytes apart, which may be more than the width times 4, and a
                // pixel takes 4 bytes. With a size of 64 the offset would be 32 * Pitch + 128.
                std::memcpy(
                    &pixel,
                    static_cast<const std::uint8_t*>(locked.pBits) + (kSize / 2) * locked.Pitch + (kSize / 2) * 4, 4);
                copy->UnlockRect();
            }
        }
        // The chain above stops at the first failure, so either surface may still be null.
        if (copy)
        {
            copy->Release();
        }
        if (back)
        {
            back->Release();
        }
        return pixel;
    }
};
} // namespace

// Every case goes through creation, technique lookup, parameters and a draw of pass 0, and then
// one pixel is examined. Texture, vertex declaration and quad are made once and shared by all
// cases.
TEST_F(GameEffectsDrawTest, EveryShaderOfTheParkCompilesAndDraws)
{
    IDirect3DTexture9* white = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &white, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(white->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 4; ++y)
    {
        // One row is 4 pixels of 4 bytes, so 16 bytes of 0xFF make it opaque white. Rows are
        // written one by one because of the pitch.
        std::memset(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, 0xFF, 16);
    }
    white->UnlockRect(0);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(kElements, &declaration), D3D_OK);
    // The order suits a triangle strip: bottom left, top left, bottom right is the first clockwise
    // triangle, and top right completes the second.
    const Vertex quad[4] = {Corner(-1, -1), Corner(-1, 1), Corner(1, -1), Corner(1, 1)};

    struct Case
    {
        const char* file;
        const char* shader;
    };
    const Case cases[] = {
        {"Standard.fx", "Standard"},
        {"Standard.fx", "Standard_NoTex"},
        {"Standard.fx", "Standard_Special"},
        {"StandardNBT.fx", "StandardNBT"},
        {"StandardNBT.fx", "StandardNBT_Special"},
        {"StandardNBT.fx", "StandardNBTParallax"},
        {"StandardNBT.fx", "StandardNBTParallax_Special"},
        {"Skinning.fx", "LitSkinning"},
        {"Skinning.fx", "LitSkinning_Special"},
        {"Shadow.fx", "Shadow"},
        {"Picking.fx", "UnskinnedPicking"},
        {"Picking.fx", "UnskinnedPicking_NoTex"},
        {"Picking.fx", "UnskinnedPicking_Special"},
        {"Picking.fx", "SkinnedPicking"},
        {"Highlight.fx", "Highlight"},
        {"Highlight.fx", "Highlight_Skinning"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shader);
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        // The temporary string behind c_str() lives until the end of this full expression, which
        // covers the call.
        const HRESULT hr = D3DXCreateEffectFromFileA(m_device, BundledEffect(c.file).c_str(), nullptr, nullptr, 0,
                                                     nullptr, &effect, &errors);
        const std::string messages = BufferText(errors);
        ASSERT_EQ(hr, D3D_OK) << messages;
        D3DXHANDLE technique = TechniqueFor(effect, c.shader);
        ASSERT_NE(technique, nullptr);
        ASSERT_EQ(effect->SetTechnique(technique), D3D_OK);
        FillParameters(effect, white);
        const D3DXVECTOR4 pick{1.0f, 0.5f, 0.0f, 1.0f};
        // Set for every case with the result unchecked, so an effect without this parameter does
        // not stop the loop.
        effect->SetVector("PickColor", &pick);

        // Clearing to black with depth 1 means that any colour found later came from the draw, and
        // that the quad at 0.5 passes a less-or-equal test.
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
        m_device->SetVertexDeclaration(declaration);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        ASSERT_GE(passes, 1u);
        ASSERT_EQ(effect->BeginPass(0), D3D_OK);
        EXPECT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), D3D_OK);
        effect->EndPass();
        effect->End();
        m_device->EndScene();

        const std::uint32_t pixel = CentrePixel();
        // Alpha is masked off, so opaque black, 0xFF000000, still fails.
        EXPECT_NE(pixel & 0x00FFFFFF, 0u) << std::hex << pixel;
        if (std::strstr(c.shader, "Picking"))
        {
            // The pick colour exactly: red 255, green 128 (or 127), blue 0.
            EXPECT_EQ((pixel >> 16) & 0xFF, 0xFFu) << std::hex << pixel;
            // Half intensity is 0.5 * 255 = 127.5, which may round either way, hence the tolerance
            // of 1. A pixel of 0xFFFF8000 gives red 255, green 128 and blue 0.
            EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), 128, 1) << std::hex << pixel;
            EXPECT_EQ(pixel & 0xFF, 0u) << std::hex << pixel;
        }
        effect->Release();
    }
    declaration->Release();
    white->Release();
}

// The engine starts every frame with the depth compare set to "always" and leaves the depth
// state to the effects: a pass that tests depth must say how, or whatever was drawn last wins.
TEST_F(GameEffectsDrawTest, EveryPassThatTestsDepthComparesLessOrEqual)
{
    std::vector<std::string> files;
    for (const char* file : {"Standard.fx", "StandardNBT.fx", "Skinning.fx", "Shadow.fx", "Picking.fx", "Water.fx",
                             "Foliage.fx", "Grass.fx"})
    {
        files.push_back(BundledEffect(file));
    }
    // The ground's effect file is generated when the run folder is staged.
    files.push_back(EffectProgramPath(std::filesystem::path(MENAGERIE_RUN_DIR) / "shader" / "GroundTile.fx"));
    // Counts the depth-testing passes over all files, so the check at the end can tell that the
    // loops really met some.
    int passes = 0;
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        ASSERT_EQ(D3DXCreateEffectFromFileA(m_device, file.c_str(), nullptr, nullptr, 0, nullptr, &effect, &errors),
                  D3D_OK)
            << BufferText(errors);
        D3DXEFFECT_DESC desc{};
        effect->GetDesc(&desc);
        for (UINT t = 0; t < desc.Techniques; ++t)
        {
            D3DXHANDLE technique = effect->GetTechnique(t);
            D3DXTECHNIQUE_DESC techniqueDesc{};
            effect->GetTechniqueDesc(technique, &techniqueDesc);
            // The name may be null, so an empty string is used for the trace instead.
            SCOPED_TRACE(techniqueDesc.Name ? techniqueDesc.Name : "");
            ASSERT_EQ(effect->SetTechnique(technique), D3D_OK);
            UINT count = 0;
            ASSERT_EQ(effect->Begin(&count, 0), D3D_OK);
            for (UINT p = 0; p < count; ++p)
            {
                // Set again before each pass, so a compare mode left by an earlier pass cannot
                // hide one that sets none of its own: such a pass would read back ALWAYS and fail.
                m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
                ASSERT_EQ(effect->BeginPass(p), D3D_OK);
                DWORD enabled = 0;
                DWORD compare = 0;
                m_device->GetRenderState(D3DRS_ZENABLE, &enabled);
                m_device->GetRenderState(D3DRS_ZFUNC, &compare);
                // The compare function has no effect while depth testing is off, so those passes
                // are neither checked nor counted.
                if (enabled != 0)
                {
                    ++passes;
                    EXPECT_EQ(compare, static_cast<DWORD>(D3DCMP_LESSEQUAL)) << "pass " << p;
                }
                effect->EndPass();
            }
            effect->End();
        }
        effect->Release();
    }
    // Without this floor the test would pass even if no technique were found or every pass turned
    // depth off. At least 36 passes must have been compared.
    EXPECT_GT(passes, 35);
}
