// The effect calls the engine's effect library leans on: reflection of an effect compiler (texture
// parameters and their annotations included), pass shader functions that answer their version and
// input semantics, array setters bounded by the parameter, and a state manager that receives every
// state change of a pass, restores included.
#include "BufferText.h"
#include "DeviceFixture.h"
#include "TempFolder.h"
#include "platform/d3dx9/D3DX9Effect.h"
#include "platform/d3dx9/OneComponentTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// Two techniques: shader model 3 with two passes (the second also reads NORMAL) and a shader model
// 2 fallback. "Decal" is read only by the first, "Glow" only by the second.
const char* const kEngineEffect = R"(
float4x4 WorldViewProj : WorldViewProjection;
float4 Glow = {0, 1, 0, 1};
texture BaseMap <string NTM = "base"; int NTMIndex = 0;>;
texture DecalMap <string NTM = "decal"; int NTMIndex = 1;>;
texture Lookup <string name = "lookup.dds"; string type = "2d";>;
sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; };
sampler2D DecalSampler = sampler_state { Texture = <DecalMap>; };

struct Out { float4 pos : POSITION; float2 uv : TEXCOORD0; };
Out VSPlain(float4 pos : POSITION, float2 uv : TEXCOORD0)
{
    Out o;
    o.pos = mul(pos, WorldViewProj);
    o.uv = uv;
    return o;
}
Out VSLit(float4 pos : POSITION, float2 uv : TEXCOORD0, float3 normal : NORMAL)
{
    Out o;
    o.pos = mul(pos, WorldViewProj) + float4(normal, 0) * 0.01;
    o.uv = uv;
    return o;
}
float4 PSBase(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(BaseSampler, uv); }
float4 PSDecal(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(DecalSampler, uv); }
float4 PSGlow() : COLOR0 { return Glow; }

technique High <string shadername = "Engine"; int implementation = 0;>
{
    pass P0 { VertexShader = compile vs_3_0 VSPlain(); PixelShader = compile ps_3_0 PSBase(); }
    pass P1 { VertexShader = compile vs_3_0 VSLit(); PixelShader = compile ps_3_0 PSDecal(); }
}
technique Low <string shadername = "Engine"; int implementation = 1;>
{
    pass P0 { VertexShader = compile vs_2_0 VSPlain(); PixelShader = compile ps_2_0 PSGlow(); }
}
)";

// An effect source written to a file, for the D3DX calls that take a path. The path points into
// the folder member, so the object has to outlive the compile call.
struct EffectFile
{
    testsupport::TempFolder folder;
    std::string path;
    explicit EffectFile(const std::string& source)
    {
        folder.Write("engine.fx", source);
        path = folder.NarrowProgramPath() + "\\engine.fx";
    }
};

// Collects the (usage, usage index) pairs a vertex shader reads. A set makes the comparison
// independent of the order in which the inputs are reported. The check is an EXPECT because a
// fatal gtest assertion can't be used in a function that returns a value.
std::set<std::pair<DWORD, DWORD>> InputsOf(const DWORD* function)
{
    D3DXSEMANTIC semantics[MAXD3DDECLLENGTH] = {};
    UINT count = 0;
    EXPECT_EQ(D3DXGetShaderInputSemantics(function, semantics, &count), D3D_OK);
    std::set<std::pair<DWORD, DWORD>> inputs;
    for (UINT i = 0; i < count; ++i)
    {
        inputs.insert({semantics[i].Usage, semantics[i].UsageIndex});
    }
    return inputs;
}
} // namespace

TEST(EffectEngineUse, CompilerReflectsTexturesAndPassFunctionsWithoutADevice)
{
    EffectFile file(kEngineEffect);
    ID3DXEffectCompiler* compiler = nullptr;
    ID3DXBuffer* errors = nullptr;
    ASSERT_EQ(D3DXCreateEffectCompilerFromFileA(file.path.c_str(), nullptr, nullptr, 0, &compiler, &errors), D3D_OK)
        << BufferText(errors);
    // Called for its release; the text is dropped. The call in the message above runs only when
    // the assertion fails, and the test then returns, so the buffer is released once on either
    // path.
    BufferText(errors);

    // Texture parameters keep their type and annotations although the compiled programs only
    // see samplers.
    struct TextureCase
    {
        const char* m_pcName;
        const char* m_pcAnnotation;
        const char* m_pcValue;
        // The number of annotations the parameter declares, not just the one looked up by name.
        UINT m_uiAnnotations;
    };
    const TextureCase textures[] = {
        {"BaseMap", "NTM", "base", 2}, {"DecalMap", "NTM", "decal", 2}, {"Lookup", "name", "lookup.dds", 2}};
    for (const TextureCase& c : textures)
    {
        // A null parent looks the name up among the effect's top-level parameters.
        const D3DXHANDLE parameter = compiler->GetParameterByName(nullptr, c.m_pcName);
        D3DXPARAMETER_DESC desc{};
        ASSERT_EQ(compiler->GetParameterDesc(parameter, &desc), D3D_OK) << c.m_pcName;
        EXPECT_EQ(desc.Type, D3DXPT_TEXTURE) << c.m_pcName;
        EXPECT_EQ(desc.Class, D3DXPC_OBJECT) << c.m_pcName;
        EXPECT_EQ(desc.Annotations, c.m_uiAnnotations) << c.m_pcName;
        const char* value = nullptr;
        ASSERT_EQ(compiler->GetString(compiler->GetAnnotationByName(parameter, c.m_pcAnnotation), &value), D3D_OK);
        EXPECT_STREQ(value, c.m_pcValue);
    }
    // Starts at a value the effect does not contain, and DecalMap is asked rather than BaseMap
    // because its index is 1. A result left at -1 or zeroed would both show.
    INT index = -1;
    // The parameter's name stands in for its handle here; D3DX accepts either.
    ASSERT_EQ(compiler->GetInt(compiler->GetAnnotationByName("DecalMap", "NTMIndex"), &index), D3D_OK);
    EXPECT_EQ(index, 1);

    // Pass functions answer their version and what they read, pass by pass.
    struct PassCase
    {
        const char* m_pcTechnique;
        UINT m_uiPass;
        DWORD m_uiVertexVersion;
        DWORD m_uiPixelVersion;
        // Pairs of usage and usage index, in the form InputsOf returns.
        std::set<std::pair<DWORD, DWORD>> m_kInputs;
    };
    const PassCase passes[] = {
        {"High", 0, D3DVS_VERSION(3, 0), D3DPS_VERSION(3, 0), {{D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_TEXCOORD, 0}}},
        {"High",
         1,
         D3DVS_VERSION(3, 0),
         D3DPS_VERSION(3, 0),
         {{D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_TEXCOORD, 0}, {D3DDECLUSAGE_NORMAL, 0}}},
        {"Low", 0, D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0), {{D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_TEXCOORD, 0}}},
    };
    for (const PassCase& c : passes)
    {
        // Names the technique and pass in any failure below, including one raised inside InputsOf.
        SCOPED_TRACE(std::string(c.m_pcTechnique) + " pass " + std::to_string(c.m_uiPass));
        D3DXPASS_DESC desc{};
        ASSERT_EQ(compiler->GetPassDesc(compiler->GetPass(c.m_pcTechnique, c.m_uiPass), &desc), D3D_OK);
        ASSERT_NE(desc.pVertexShaderFunction, nullptr);
        ASSERT_NE(desc.pPixelShaderFunction, nullptr);
        EXPECT_EQ(D3DXGetShaderVersion(desc.pVertexShaderFunction), c.m_uiVertexVersion);
        EXPECT_EQ(D3DXGetShaderVersion(desc.pPixelShaderFunction), c.m_uiPixelVersion);
        // High's second pass is the one with three inputs, since VSLit reads NORMAL and VSPlain
        // does not.
        EXPECT_EQ(InputsOf(desc.pVertexShaderFunction), c.m_kInputs);
    }
    D3DXPASS_DESC none{};
    // High has passes 0 and 1, so index 2 is the first one past the end. Whatever GetPass answers
    // for it, GetPassDesc must refuse.
    EXPECT_NE(compiler->GetPassDesc(compiler->GetPass("High", 2), &none), D3D_OK);
    compiler->Release();
}

class EffectEngineUseTest : public RealDeviceTest
{
protected:
    // Compiles the source into an effect on the fixture's device. The result stays null if the
    // call sets none, so callers assert on it, and they release it themselves. The EffectFile ends
    // with this method, so the effect has to work without it afterwards.
    ID3DXEffect* Create(const std::string& source)
    {
        EffectFile file(source);
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr =
            D3DXCreateEffectFromFileA(m_device, file.path.c_str(), nullptr, nullptr, 0, nullptr, &effect, &errors);
        // Taken before the check so that the buffer is released whether or not the compile
        // succeeded.
        const std::string messages = BufferText(errors);
        EXPECT_EQ(hr, D3D_OK) << messages;
        return effect;
    }
};

TEST_F(EffectEngineUseTest, UsageAndValidationArePerTechnique)
{
    ID3DXEffect* effect = Create(kEngineEffect);
    ASSERT_NE(effect, nullptr);
    struct Case
    {
        const char* m_pcParameter;
        bool m_bHigh;
        bool m_bLow;
    };
    // A texture counts as used through the sampler that names it: PSBase reads BaseSampler, which
    // makes BaseMap used in High. Low's pixel shader samples nothing, so both maps are unused
    // there. Lookup has no sampler at all and is unused in both.
    const Case cases[] = {{"WorldViewProj", true, true},
                          {"BaseMap", true, false},
                          {"DecalMap", true, false},
                          {"Glow", false, true},
                          {"Lookup", false, false}};
    for (const Case& c : cases)
    {
        // The comparison with FALSE turns any nonzero BOOL into true before it meets the expected
        // bool.
        EXPECT_EQ(effect->IsParameterUsed(c.m_pcParameter, "High") != FALSE, c.m_bHigh) << c.m_pcParameter;
        EXPECT_EQ(effect->IsParameterUsed(c.m_pcParameter, "Low") != FALSE, c.m_bLow) << c.m_pcParameter;
    }
    // An unknown parameter or technique name answers "not used".
    EXPECT_FALSE(effect->IsParameterUsed("NoSuchParameter", "High"));
    EXPECT_FALSE(effect->IsParameterUsed("Glow", "NoSuchTechnique"));

    EXPECT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName("High")), D3D_OK);
    EXPECT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName("Low")), D3D_OK);
    // Glow exists but is a parameter, so a name that resolves to the wrong kind of object is
    // refused. Null is refused too and does not stand for a default technique.
    EXPECT_EQ(effect->ValidateTechnique("Glow"), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->ValidateTechnique(nullptr), D3DERR_INVALIDCALL);
    effect->Release();
}

// Engine callers size array writes from buffers that only grow; a count far past the parameter
// must write the parameter's elements and read nothing more from the caller.
TEST_F(EffectEngineUseTest, ArraySettersStopAtTheParametersElements)
{
    // After is declared behind the arrays as a sentinel: a setter that wrote too far could change
    // its 7.
    ID3DXEffect* effect = Create(R"(
float4x4 Palette[2];
float4 Rows[3];
float Weights[5];
bool Flags[2];
int Counts[3];
float After = 7;
technique T { pass { } }
)");
    ASSERT_NE(effect, nullptr);
    // Far beyond the few elements in the arrays below, so a setter that trusted the count would
    // read well outside them.
    constexpr UINT kHuge = 1000000;
    D3DXMATRIX matrices[2];
    for (int i = 0; i < 32; ++i)
    {
        // Numbers the 32 cells from 1 so that a misplaced one shows. For i = 22 this is matrix 1,
        // row 1, column 2, with the value 23.
        matrices[i / 16].m[(i / 4) % 4][i % 4] = static_cast<float>(i + 1);
    }
    const D3DXVECTOR4 rows[3] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    const float weights[5] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f};
    const BOOL flags[2] = {TRUE, FALSE};
    const INT counts[3] = {4, 5, 6};

    EXPECT_EQ(effect->SetMatrixArray("Palette", matrices, kHuge), D3D_OK);
    // Overwrites what the line above stored, so for SetMatrixArray only the return code is checked
    // here. The transposing getter below undoes this transposition, which is why it must give back
    // the original matrices.
    EXPECT_EQ(effect->SetMatrixTransposeArray("Palette", matrices, kHuge), D3D_OK);
    EXPECT_EQ(effect->SetVectorArray("Rows", rows, kHuge), D3D_OK);
    EXPECT_EQ(effect->SetFloatArray("Weights", weights, kHuge), D3D_OK);
    EXPECT_EQ(effect->SetBoolArray("Flags", flags, kHuge), D3D_OK);
    EXPECT_EQ(effect->SetIntArray("Counts", counts, kHuge), D3D_OK);

    D3DXMATRIX back[2];
    ASSERT_EQ(effect->GetMatrixTransposeArray("Palette", back, 2), D3D_OK);
    EXPECT_EQ(std::memcmp(back, matrices, sizeof back), 0);
    D3DXVECTOR4 rowsBack[3];
    ASSERT_EQ(effect->GetVectorArray("Rows", rowsBack, 3), D3D_OK);
    // The last component of the last row shows that the write reached the end of the array. The
    // checks on Weights and Counts look at their last elements for the same reason.
    EXPECT_EQ(rowsBack[2].w, 12.0f);
    float weightsBack[5] = {};
    ASSERT_EQ(effect->GetFloatArray("Weights", weightsBack, 5), D3D_OK);
    EXPECT_EQ(weightsBack[4], 4.5f);
    BOOL flagsBack[2] = {};
    ASSERT_EQ(effect->GetBoolArray("Flags", flagsBack, 2), D3D_OK);
    EXPECT_EQ(flagsBack[0], TRUE);
    EXPECT_EQ(flagsBack[1], FALSE);
    INT countsBack[3] = {};
    ASSERT_EQ(effect->GetIntArray("Counts", countsBack, 3), D3D_OK);
    EXPECT_EQ(countsBack[2], 6);
    float after = 0.0f;
    ASSERT_EQ(effect->GetFloat("After", &after), D3D_OK);
    // Still the initial value from the effect source, so none of the oversized writes above
    // reached it.
    EXPECT_EQ(after, 7.0f);

    // An element handle takes one element: the other one stays.
    const D3DXHANDLE second = effect->GetParameterElement("Palette", 1);
    ASSERT_NE(second, nullptr);
    D3DXMATRIX zero;
    std::memset(&zero, 0, sizeof zero);
    // The count is huge again while the source is a single matrix, so the limit has to come from
    // the element handle and not from the whole array.
    EXPECT_EQ(effect->SetMatrixArray(second, &zero, kHuge), D3D_OK);
    ASSERT_EQ(effect->GetMatrixTransposeArray("Palette", back, 2), D3D_OK);
    // The first matrix must be unchanged. The corner cell of the second held 32 before and is now
    // 0; zeros look the same transposed, so mixing the plain setter with the transposing getter
    // does no harm.
    EXPECT_EQ(std::memcmp(&back[0], &matrices[0], sizeof back[0]), 0);
    EXPECT_EQ(back[1].m[3][3], 0.0f);
    effect->Release();
}

namespace
{
// Records what an effect hands its state manager, in order.
class PassStateRecorder final : public ID3DXEffectStateManager
{
public:
    // The call's name and up to three numbers; numbers a call does not have are 0.
    std::vector<std::tuple<std::string, DWORD, DWORD, DWORD>> m_kCalls;
    // Starts at 1 for the test that owns the object. Release just counts down and deletes nothing,
    // which lets the recorder live on the stack.
    ULONG m_uiRefs = 1;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++m_uiRefs; }
    ULONG Release() override { return --m_uiRefs; }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override
    {
        // One cell, the x translation, stands for the whole matrix. The matrix must not be null,
        // and the value must be a non-negative whole number to survive the conversion intact.
        return Note("Transform", state, static_cast<DWORD>(matrix->m[3][0]));
    }
    HRESULT SetMaterial(const D3DMATERIAL9*) override { return Note("Material"); }
    HRESULT SetLight(DWORD index, const D3DLIGHT9*) override { return Note("Light", index); }
    HRESULT LightEnable(DWORD index, BOOL enable) override { return Note("LightEnable", index, enable); }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override { return Note("RS", state, value); }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9*) override { return Note("Texture", stage); }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override
    {
        return Note("TSS", stage, type, value);
    }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override
    {
        return Note("SS", sampler, type, value);
    }
    HRESULT SetNPatchMode(float) override { return Note("NPatch"); }
    HRESULT SetFVF(DWORD fvf) override { return Note("FVF", fvf); }
    // Records whether a shader was set (1) or cleared (0), because the test has no pointer to
    // compare with.
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override { return Note("VS", shader ? 1 : 0); }
    HRESULT SetVertexShaderConstantF(UINT start, const float*, UINT count) override
    {
        // Keeps the register range but not the values, as do the other constant setters.
        return Note("VSF", start, count);
    }
    HRESULT SetVertexShaderConstantI(UINT start, const int*, UINT count) override { return Note("VSI", start, count); }
    HRESULT SetVertexShaderConstantB(UINT start, const BOOL*, UINT count) override { return Note("VSB", start, count); }
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override { return Note("PS", shader ? 1 : 0); }
    HRESULT SetPixelShaderConstantF(UINT start, const float*, UINT count) override { return Note("PSF", start, count); }
    HRESULT SetPixelShaderConstantI(UINT start, const int*, UINT count) override { return Note("PSI", start, count); }
    HRESULT SetPixelShaderConstantB(UINT start, const BOOL*, UINT count) override { return Note("PSB", start, count); }

    // Looks for an exact match of all four fields. Arguments left out must have been recorded as
    // 0, so Saw("Texture", 0) finds stage 0, but Saw("PSF", 0) would miss a call with a nonzero
    // register count.
    bool Saw(const std::string& name, DWORD first, DWORD second = 0, DWORD third = 0) const
    {
        return std::find(m_kCalls.begin(), m_kCalls.end(), std::make_tuple(name, first, second, third)) !=
               m_kCalls.end();
    }
    // Matches by name alone, for calls whose registers the test does not want to fix.
    std::size_t Count(const std::string& name) const
    {
        return static_cast<std::size_t>(std::count_if(m_kCalls.begin(), m_kCalls.end(),
                                                      [&](const auto& call) { return std::get<0>(call) == name; }));
    }

private:
    // Adds the call and reports success, so the effect carries on as if the state had been set.
    // Nothing is forwarded to a device.
    HRESULT Note(const char* name, DWORD first = 0, DWORD second = 0, DWORD third = 0)
    {
        m_kCalls.emplace_back(name, first, second, third);
        return D3D_OK;
    }
};
} // namespace

TEST_F(EffectEngineUseTest, EveryStateChangeOfAPassGoesToTheStateManager)
{
    // The 9 in Placement is its 13th value, row 3 and column 0, which is the cell SetTransform
    // records.
    ID3DXEffect* effect = Create(R"(
float4x4 Placement = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 9, 0, 0, 1};
float4 Tint = {1, 0, 0, 1};
texture BaseMap;
sampler2D BaseSampler = sampler_state { Texture = <BaseMap>; MagFilter = Point; };
float4 VS(float4 p : POSITION) : POSITION { return p; }
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(BaseSampler, uv) * Tint; }
technique T
{
    pass P0
    {
        CullMode = CW;
        ColorOp[1] = Disable;
        WorldTransform[0] = <Placement>;
        VertexShader = compile vs_2_0 VS();
        PixelShader = compile ps_2_0 PS();
    }
}
)");
    ASSERT_NE(effect, nullptr);
    PassStateRecorder manager;
    ASSERT_EQ(effect->SetStateManager(&manager), D3D_OK);
    // Both values differ from what the pass sets (CW and Disable), so a restore can be told from
    // the pass's own change. They go straight to the device and do not show up in the recorder.
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);

    // Saving states (flags 0): the restores at End go to the manager too.
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    EXPECT_TRUE(manager.Saw("RS", D3DRS_CULLMODE, D3DCULL_CW));
    EXPECT_TRUE(manager.Saw("TSS", 1, D3DTSS_COLOROP, D3DTOP_DISABLE));
    // The 9 is Placement's x translation, so the matrix came from the parameter the pass names.
    EXPECT_TRUE(manager.Saw("Transform", D3DTS_WORLD, 9));
    // This state is not written in the pass; it comes from the sampler_state block of the sampler
    // the pixel shader reads.
    EXPECT_TRUE(manager.Saw("SS", 0, D3DSAMP_MAGFILTER, D3DTEXF_POINT));
    EXPECT_TRUE(manager.Saw("Texture", 0));
    EXPECT_TRUE(manager.Saw("VS", 1));
    EXPECT_TRUE(manager.Saw("PS", 1));
    // Tint needs at least one pixel constant upload. Its register is up to the compiler, so the
    // calls are counted instead of matched.
    EXPECT_GT(manager.Count("PSF"), 0u);
    // CommitChanges sends the constants again, through the manager.
    const std::size_t pixelConstants = manager.Count("PSF");
    ASSERT_EQ(effect->CommitChanges(), D3D_OK);
    EXPECT_GT(manager.Count("PSF"), pixelConstants);
    ASSERT_EQ(effect->EndPass(), D3D_OK);
    // Without this, the checks after End could be met by calls recorded during the pass.
    manager.m_kCalls.clear();
    ASSERT_EQ(effect->End(), D3D_OK);
    EXPECT_TRUE(manager.Saw("RS", D3DRS_CULLMODE, D3DCULL_NONE));
    EXPECT_TRUE(manager.Saw("TSS", 1, D3DTSS_COLOROP, D3DTOP_MODULATE));
    // No shader was bound before Begin, so restoring means setting null, recorded as 0.
    EXPECT_TRUE(manager.Saw("VS", 0));
    EXPECT_TRUE(manager.Saw("PS", 0));

    // The device itself saw none of it.
    DWORD value = 0;
    // The recorder forwards nothing, so the device must still hold the two values set before
    // Begin. Anything else would mean the effect had also written to it directly.
    m_device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_NONE));
    m_device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTOP_MODULATE));
    IDirect3DVertexShader9* vertexShader = nullptr;
    m_device->GetVertexShader(&vertexShader);
    EXPECT_EQ(vertexShader, nullptr);
    D3DMATRIX world{};
    m_device->GetTransform(D3DTS_WORLD, &world);
    // A 9 here would be Placement's translation, applied to the device behind the manager's back.
    EXPECT_NE(world.m[3][0], 9.0f);

    // Detached while the recorder still exists, because it is a local object. The count is then
    // back at the test's own reference, which shows that the effect balanced its AddRef and
    // Release calls.
    effect->SetStateManager(nullptr);
    EXPECT_EQ(manager.m_uiRefs, 1u);
    effect->Release();
}

// glslang crashes on mul() with a one-component vector or a 1x1 matrix; the compiled source names
// the scalar type instead, and only those types (scalar times matrix gives a matrix, as in HLSL).
TEST(EffectEngineUse, OneComponentTypesAreCompiledAsScalars)
{
    struct RewriteCase
    {
        const char* m_pcCode;
        const char* m_pcExpected;
    };
    // The first two rows cover the short and the template spellings, with spaces inside the
    // brackets. The next row must come back unchanged: float12 and myfloat1 merely contain a
    // matching name, and the other types have more than one component. The last two rows leave
    // comment text alone and get past a template that is never closed.
    const RewriteCase rewrites[] = {
        {"float1 a; half1x1 b; int1 c;", "float a; half b; int c;"},
        {"vector<float, 1> v; matrix < bool , 1 , 1 > m;", "float v; bool m;"},
        {"float12 a; float1x4 b; vector<float, 2> c; matrix<float, 1, 2> d; myfloat1 e;",
         "float12 a; float1x4 b; vector<float, 2> c; matrix<float, 1, 2> d; myfloat1 e;"},
        {"return mul((float1)p.x, M); // float1 in a comment", "return mul((float)p.x, M); // float1 in a comment"},
        {"vector<float, 1", "vector<float, 1"},
    };
    for (const RewriteCase& c : rewrites)
    {
        EXPECT_EQ(d3dx9::ScalarizeOneComponentTypes(c.m_pcCode), c.m_pcExpected);
    }

    // One side of every mul is a single component, so the product is a 4x4 matrix and the index
    // picks the float4 row that VS returns. Between them the bodies use a local, a cast, both
    // template forms and the global parameters.
    const char* const bodies[] = {
        "float1 s = p.x; return mul(s, M)[0];",           "return mul(M, (half1)p.x)[1];",
        "vector<float, 1> s = p.x; return mul(s, M)[2];", "matrix<float, 1, 1> s = p.x; return mul(s, M)[3];",
        "return mul(Scale, M)[0] + mul(Scale1x1, M)[1];",
    };
    for (const char* body : bodies)
    {
        // M, Scale and Scale1x1 are declared for all bodies, although Scale and Scale1x1 are read
        // only by the last one.
        EffectFile file(std::string("float4x4 M;\nfloat1 Scale = 2;\nfloat1x1 Scale1x1 = 3;\n") +
                        "float4 VS(float4 p : POSITION) : POSITION { " + body + " }\n" +
                        "technique T { pass { VertexShader = compile vs_2_0 VS(); } }\n");
        ID3DXEffectCompiler* compiler = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT result =
            D3DXCreateEffectCompilerFromFileA(file.path.c_str(), nullptr, nullptr, 0, &compiler, &errors);
        // A successful compile without warnings hands back no message buffer.
        const bool handedErrors = errors != nullptr;
        EXPECT_EQ(result, D3D_OK) << body << "\n" << BufferText(errors);
        EXPECT_FALSE(handedErrors) << body;
        // The checks above do not stop the test, so a failed compile can arrive here without a
        // compiler.
        if (compiler)
        {
            D3DXPARAMETER_DESC desc{};
            // The reflection keeps the declared one-component vector.
            ASSERT_EQ(compiler->GetParameterDesc(compiler->GetParameterByName(nullptr, "Scale"), &desc), D3D_OK);
            // Scale is declared float1, so its class must be a vector with one column. A scalar
            // class here would mean that the rewrite had leaked into the reflection.
            EXPECT_EQ(desc.Class, D3DXPC_VECTOR);
            EXPECT_EQ(desc.Columns, 1u);
            compiler->Release();
        }
    }
}

// A compile error names the line of the effect file, whatever the compiler is given before it.
TEST(EffectEngineUse, CompileErrorsNameTheFilesLine)
{
    EffectFile file("float4 A;\nfloat4x4 B;\nsampler2D S;\n"
                    "float4 PS() : COLOR0 { return A + B[0] + undefinedThing; }\n"
                    "technique T { pass { PixelShader = compile ps_2_0 PS(); } }\n");
    ID3DXEffectCompiler* compiler = nullptr;
    ID3DXBuffer* errors = nullptr;
    EXPECT_TRUE(FAILED(D3DXCreateEffectCompilerFromFileA(file.path.c_str(), nullptr, nullptr, 0, &compiler, &errors)));
    const std::string text = BufferText(errors);
    // Matches the line number together with the identifier, so a message about another line or
    // another name does not pass.
    EXPECT_NE(text.find(":4: 'undefinedThing'"), std::string::npos) << text;
}
