/*
 * Runs effect files through the D3DX9 entry points, first as a compiler object that needs no
 * device, then as a live effect on a real one. Files writes the source and its include into a
 * temporary folder and supplies the path that the create functions open. The compiler tests check
 * descriptions and error texts; the EffectTest cases set parameters, step through Begin,
 * BeginPass, EndPass and End, and read the outcome back from the device. RecordingManager stands
 * between effect and device in the last test, to show that pass states go to it instead.
 */
#include "BufferText.h"
#include "DeviceFixture.h"
#include "TempFolder.h"
#include "platform/d3dx9/D3DX9Effect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Several tests depend on details of this text. Scale comes from the include, whose name is in
// capitals here but lower case on disk, so the lookup has to ignore case. No shader reads Unused,
// AlphaCut is used just by the FogStart state, and BaseMap reaches the pixel shader through
// BaseSampler.
const char* const kTestEffect = R"(
#include "COMMON.FXH"
float4x4 WorldViewProj : WorldViewProjection;
float4 Tint <string uiwidget = "color";> = {1, 1, 1, 1};
float3 LightDir = {0, 0, 1};
float Strength <float min = 0; float max = 2;> = 0.5;
float Unused = 3;
float4x3 Bones[4] : BoneMatrix3;
int Mode = 2;
texture BaseMap <string NTM = "base";>;
sampler2D BaseSampler = sampler_state
{
    Texture = <BaseMap>;
    MinFilter = Point;
    MagFilter = Point;
    AddressU = Clamp;
};
float AlphaCut = 0.25;

struct VSOut { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 colour : COLOR0; };
VSOut VS(float4 pos : POSITION, float2 uv : TEXCOORD0, float3 normal : NORMAL)
{
    VSOut o;
    o.pos = mul(pos, WorldViewProj);
    o.uv = uv;
    o.colour = Tint * saturate(dot(normal, LightDir)) * Scale();
    return o;
}
float4 PS(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(BaseSampler, uv) * colour * Strength;
}
technique Lit <string shadername = "Standard"; int implementation = 0;>
{
    pass Main <int weight = 3;>
    {
        VertexShader = compile vs_2_0 VS();
        PixelShader = compile ps_2_0 PS();
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        CullMode = CW;
        AlphaRef = 77;
        FogStart = <AlphaCut>;
    }
}
technique Plain
{
    pass { ZWriteEnable = false; VertexShader = NULL; PixelShader = NULL; }
}
)";

// Puts an effect and the common.fxh it may include side by side in one folder, so that a relative
// include resolves. The folder is a member and lives exactly as long as the path that points into
// it.
struct Files
{
    testsupport::TempFolder folder;
    std::string programPath;
    explicit Files(const std::string& effect, const std::string& name = "test.fx")
    {
        folder.Write("common.fxh", "float Scale() { return 2.0; }\n");
        folder.Write(name, effect);
        // The create functions are given a drive-letter path with backslashes: a host file
        // /tmp/x/test.fx becomes Z:\tmp\x\test.fx.
        programPath = "Z:" + (folder.Path() / name).string();
        for (char& c : programPath)
        {
            c = c == '/' ? '\\' : c;
        }
    }
};

// Notes the calls the test asks about and answers D3D_OK to every setter without passing anything
// on to a device. It sits on the test's stack, so Release just lowers the count and never deletes;
// whoever holds it has to let go before the test returns.
class RecordingManager : public ID3DXEffectStateManager
{
public:
    std::vector<std::pair<DWORD, DWORD>> renderStates;
    std::vector<std::tuple<DWORD, DWORD, DWORD>> samplerStates;
    std::vector<DWORD> textureStages;
    int vertexShaders = 0;
    int pixelShaders = 0;
    int vertexConstantWrites = 0;
    // Starts at 1 for the test's own reference, so a holder shows up as 2.
    ULONG refs = 1;

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3D_OK; }
    HRESULT SetMaterial(const D3DMATERIAL9*) override { return D3D_OK; }
    HRESULT SetLight(DWORD, const D3DLIGHT9*) override { return D3D_OK; }
    HRESULT LightEnable(DWORD, BOOL) override { return D3D_OK; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        renderStates.emplace_back(state, value);
        return D3D_OK;
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9*) override
    {
        // The stage alone is kept, so a call counts whether or not it carries a texture.
        textureStages.push_back(stage);
        return D3D_OK;
    }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override
    {
        samplerStates.emplace_back(sampler, type, value);
        return D3D_OK;
    }
    HRESULT SetNPatchMode(float) override { return D3D_OK; }
    HRESULT SetFVF(DWORD) override { return D3D_OK; }
    HRESULT SetVertexShader(IDirect3DVertexShader9*) override
    {
        // Counts calls, not shaders: setting null would count as well.
        ++vertexShaders;
        return D3D_OK;
    }
    HRESULT SetVertexShaderConstantF(UINT, const float*, UINT) override
    {
        ++vertexConstantWrites;
        return D3D_OK;
    }
    HRESULT SetVertexShaderConstantI(UINT, const int*, UINT) override { return D3D_OK; }
    HRESULT SetVertexShaderConstantB(UINT, const BOOL*, UINT) override { return D3D_OK; }
    HRESULT SetPixelShader(IDirect3DPixelShader9*) override
    {
        ++pixelShaders;
        return D3D_OK;
    }
    HRESULT SetPixelShaderConstantF(UINT, const float*, UINT) override { return D3D_OK; }
    HRESULT SetPixelShaderConstantI(UINT, const int*, UINT) override { return D3D_OK; }
    HRESULT SetPixelShaderConstantB(UINT, const BOOL*, UINT) override { return D3D_OK; }
};
} // namespace

// Checks what the compiler object reports about kTestEffect: counts, parameter and annotation
// values, and the compiled shader of each pass. Nothing here creates a device, so descriptions and
// defaults must come from the source alone.
TEST(EffectCompiler, DescribesParametersTechniquesAndPassesWithoutADevice)
{
    Files files(kTestEffect);
    ID3DXEffectCompiler* compiler = nullptr;
    ID3DXBuffer* errors = nullptr;
    ASSERT_EQ(D3DXCreateEffectCompilerFromFileA(files.programPath.c_str(), nullptr, nullptr, 0, &compiler, &errors),
              D3D_OK)
        << BufferText(errors);
    // On success the streamed call above never ran, so this one is made for its side effect of
    // releasing the buffer.
    BufferText(errors);
    // Starts as a non-null dummy, so the null check below proves that the failed query cleared the
    // pointer and did not merely leave it alone.
    void* asEffect = reinterpret_cast<void*>(1);
    EXPECT_EQ(compiler->QueryInterface(IID_ID3DXEffect, &asEffect), E_NOINTERFACE);
    EXPECT_EQ(asEffect, nullptr);

    D3DXEFFECT_DESC desc{};
    ASSERT_EQ(compiler->GetDesc(&desc), D3D_OK);
    // The texture and the sampler count as parameters along with the numeric globals; functions
    // and the struct do not.
    EXPECT_EQ(desc.Parameters, 10u);
    EXPECT_EQ(desc.Techniques, 2u);

    D3DXHANDLE bones = compiler->GetParameterByName(nullptr, "Bones");
    D3DXPARAMETER_DESC p{};
    ASSERT_EQ(compiler->GetParameterDesc(bones, &p), D3D_OK);
    EXPECT_STREQ(p.Semantic, "BoneMatrix3");
    EXPECT_EQ(p.Class, D3DXPC_MATRIX_COLUMNS);
    EXPECT_EQ(p.Rows, 4u);
    EXPECT_EQ(p.Columns, 3u);
    EXPECT_EQ(p.Elements, 4u);
    // The file spells this semantic WorldViewProjection, so finding it in capitals shows that
    // semantics are matched without regard to case.
    ASSERT_EQ(compiler->GetParameterDesc(compiler->GetParameterBySemantic(nullptr, "WORLDVIEWPROJECTION"), &p), D3D_OK);
    EXPECT_STREQ(p.Name, "WorldViewProj");

    D3DXHANDLE strength = compiler->GetParameterByName(nullptr, "Strength");
    ASSERT_EQ(compiler->GetParameterDesc(strength, &p), D3D_OK);
    EXPECT_EQ(p.Annotations, 2u);
    float value = 0;
    // An annotation handle is accepted by the same getters as a parameter handle, so "max" reads
    // as the float 2 although the file writes it as an integer.
    ASSERT_EQ(compiler->GetFloat(compiler->GetAnnotationByName(strength, "max"), &value), D3D_OK);
    EXPECT_EQ(value, 2.0f);
    ASSERT_EQ(compiler->GetFloat(strength, &value), D3D_OK);
    EXPECT_EQ(value, 0.5f);
    const char* widget = nullptr;
    ASSERT_EQ(compiler->GetString(compiler->GetAnnotation(compiler->GetParameterByName(nullptr, "Tint"), 0), &widget),
              D3D_OK);
    EXPECT_STREQ(widget, "color");
    INT mode = 0;
    // A plain name can stand in for a handle, which is how many calls in these tests address
    // parameters.
    ASSERT_EQ(compiler->GetInt("Mode", &mode), D3D_OK);
    EXPECT_EQ(mode, 2);

    D3DXHANDLE lit = compiler->GetTechniqueByName("Lit");
    D3DXTECHNIQUE_DESC t{};
    ASSERT_EQ(compiler->GetTechniqueDesc(lit, &t), D3D_OK);
    EXPECT_EQ(t.Passes, 1u);
    EXPECT_EQ(t.Annotations, 2u);
    ASSERT_EQ(compiler->GetString(compiler->GetAnnotationByName(lit, "shadername"), &widget), D3D_OK);
    EXPECT_STREQ(widget, "Standard");
    D3DXPASS_DESC pass{};
    ASSERT_EQ(compiler->GetPassDesc(compiler->GetPass(lit, 0), &pass), D3D_OK);
    EXPECT_STREQ(pass.Name, "Main");
    EXPECT_EQ(pass.Annotations, 1u);
    // The version is read from the compiled code itself, so this shows that both shaders were
    // really built, and for the profile named in the pass.
    EXPECT_EQ(D3DXGetShaderVersion(pass.pVertexShaderFunction), D3DVS_VERSION(2, 0));
    EXPECT_EQ(D3DXGetShaderVersion(pass.pPixelShaderFunction), D3DPS_VERSION(2, 0));
    ASSERT_EQ(compiler->GetPassDesc(compiler->GetPass(compiler->GetTechnique(1), 0), &pass), D3D_OK);
    // Plain sets its shaders to NULL, which must come out as no function at all and not as an
    // empty one.
    EXPECT_EQ(pass.pVertexShaderFunction, nullptr);
    compiler->Release();
}

// Each source breaks at a different stage: shader compilation, include lookup, state names, state
// values or the effect syntax. Creation must fail, hand out no object and name the culprit in the
// error buffer.
TEST(EffectCompiler, BadEffectsReportTheCompilerText)
{
    struct Case
    {
        std::string source;
        const char* expected;
    };
    // In the last case the missing semicolon is noticed only at the next token, which is on the
    // second line, hence "test.fx(2)". The file name comes from the default argument of Files.
    const Case cases[] = {
        {"float4 PS() : COLOR { return nothingHere; }\ntechnique T { pass { PixelShader = compile ps_2_0 PS(); } }",
         "nothingHere"},
        {"float4 VS(float4 p : BOGUS) : POSITION { return p; }\n"
         "technique T { pass { VertexShader = compile vs_2_0 VS(); } }",
         "BOGUS"},
        {"#include \"absent.fxh\"\n", "absent.fxh"},
        {"technique T { pass { Frobnicate = 1; } }", "Frobnicate"},
        {"technique T { pass { CullMode = Sideways; } }", "Sideways"},
        {"float x = 1\nfloat y;", "test.fx(2)"},
    };
    for (const Case& c : cases)
    {
        Files files(c.source);
        ID3DXEffectCompiler* compiler = nullptr;
        ID3DXBuffer* errors = nullptr;
        EXPECT_TRUE(FAILED(
            D3DXCreateEffectCompilerFromFileA(files.programPath.c_str(), nullptr, nullptr, 0, &compiler, &errors)))
            << c.expected;
        EXPECT_EQ(compiler, nullptr);
        const std::string text = BufferText(errors);
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.expected << " gave: " << text;
    }
    // A missing file is tried apart from the loop, because Files would create whatever path it
    // returns. Even then there must be an error buffer that names the file.
    ID3DXEffectCompiler* compiler = nullptr;
    ID3DXBuffer* errors = nullptr;
    EXPECT_TRUE(
        FAILED(D3DXCreateEffectCompilerFromFileA("Z:\\no\\such\\file.fx", nullptr, nullptr, 0, &compiler, &errors)));
    EXPECT_NE(BufferText(errors).find("file.fx"), std::string::npos);
}

// Adds effect creation to the device fixture. Tests own the effect they get and release it
// themselves.
class EffectTest : public RealDeviceTest
{
protected:
    // A failed creation is recorded with EXPECT, since a fatal ASSERT is allowed only in functions
    // that return void. Callers therefore check for null before they go on. The Files object ends
    // with this call, so the effect is used after it is gone.
    ID3DXEffect* Create(const std::string& source)
    {
        Files files(source);
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr = D3DXCreateEffectFromFileA(m_device, files.programPath.c_str(), nullptr, nullptr, 0, nullptr,
                                                     &effect, &errors);
        // Read (and release) the messages whatever the outcome: a streamed operand runs only
        // when the check fails.
        const std::string messages = BufferText(errors);
        EXPECT_EQ(hr, D3D_OK) << messages;
        return effect;
    }
};

// Writes values by name and by handle and reads them back, with attention to what a narrower type
// drops, which handles are refused and who holds a reference to a texture.
TEST_F(EffectTest, ValuesRoundTripThroughSettersAndGetters)
{
    ID3DXEffect* effect = Create(kTestEffect);
    ASSERT_NE(effect, nullptr);
    D3DXMATRIX m;
    for (int i = 0; i < 16; ++i)
    {
        // Gives each cell its own number, row * 4 + column, so a swapped or shifted element is
        // visible: m[3][2] is 14.
        m.m[i / 4][i % 4] = static_cast<float>(i);
    }
    D3DXMATRIX back;
    ASSERT_EQ(effect->SetMatrix("WorldViewProj", &m), D3D_OK);
    ASSERT_EQ(effect->GetMatrix("WorldViewProj", &back), D3D_OK);
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);
    ASSERT_EQ(effect->SetMatrixTranspose("WorldViewProj", &m), D3D_OK);
    ASSERT_EQ(effect->GetMatrix("WorldViewProj", &back), D3D_OK);
    // After the transpose, row 0 column 1 holds what was at row 1 column 0, which is 4.
    EXPECT_EQ(back.m[0][1], 4.0f);

    // Element handles address one matrix of an array; 4x3 keeps three columns.
    D3DXHANDLE second = effect->GetParameterElement(effect->GetParameterByName(nullptr, "Bones"), 1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(effect->SetMatrix(second, &m), D3D_OK);
    D3DXMATRIX bones[4];
    ASSERT_EQ(effect->GetMatrixArray("Bones", bones, 4), D3D_OK);
    // Only element 1 was written. Its 14 at [3][2] survives, while the 15 at [3][3] has no place
    // in a 4x3 matrix and reads back as 1. Element 0 keeps its zero default.
    EXPECT_EQ(bones[1].m[3][2], 14.0f);
    EXPECT_EQ(bones[1].m[3][3], 1.0f);
    EXPECT_EQ(bones[0].m[0][0], 0.0f);
    // Bones has four elements, so 3 is the last valid index.
    EXPECT_EQ(effect->GetParameterElement("Bones", 4), nullptr);

    const D3DXVECTOR4 v{0.5f, 0.25f, 0.125f, 9.0f};
    ASSERT_EQ(effect->SetVector("LightDir", &v), D3D_OK);
    D3DXVECTOR4 got{};
    ASSERT_EQ(effect->GetVector("LightDir", &got), D3D_OK);
    EXPECT_EQ(got.z, 0.125f);
    EXPECT_EQ(got.w, 0.0f); // a float3 keeps three components
    EXPECT_NE(effect->SetFloat("NoSuchParameter", 1.0f), D3D_OK);
    // A handle of the wrong kind, here a technique, must be refused and not treated as a
    // parameter.
    EXPECT_NE(effect->SetFloat(reinterpret_cast<D3DXHANDLE>(effect->GetTechnique(0)), 1.0f), D3D_OK);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ASSERT_EQ(effect->SetTexture("BaseMap", texture), D3D_OK);
    IDirect3DBaseTexture9* held = nullptr;
    ASSERT_EQ(effect->GetTexture("BaseMap", &held), D3D_OK);
    EXPECT_EQ(held, texture);
    // GetTexture adds a reference for the caller, which has to be given back or the final count
    // below would not reach zero.
    held->Release();
    effect->Release(); // drops the effect's reference to the texture
    EXPECT_EQ(texture->Release(), 0u);
}

// Follows one pass from parameter values to device state: what BeginPass applies, what
// CommitChanges updates, and what End puts back depending on the flags given to Begin.
TEST_F(EffectTest, PassesSetStatesShadersAndConstants)
{
    ID3DXEffect* effect = Create(kTestEffect);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->SetTechnique("Lit"), D3D_OK);
    EXPECT_EQ(effect->ValidateTechnique(effect->GetTechniqueByName("Lit")), D3D_OK);
    EXPECT_TRUE(effect->IsParameterUsed("Strength", "Lit"));
    // No shader names BaseMap; it counts as used because the sampler that PS reads refers to it.
    EXPECT_TRUE(effect->IsParameterUsed("BaseMap", "Lit"));
    EXPECT_FALSE(effect->IsParameterUsed("Unused", "Lit"));
    EXPECT_FALSE(effect->IsParameterUsed("Strength", "Plain"));

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    effect->SetTexture("BaseMap", texture);
    const D3DXVECTOR4 tint{0.25f, 0.5f, 0.75f, 1.0f};
    effect->SetVector("Tint", &tint);

    // A value that differs from the pass's CW, so that both the change in BeginPass and the
    // restore in End can be seen.
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(passes, 1u);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    DWORD value = 0;
    m_device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
    EXPECT_EQ(value, TRUE);
    m_device->GetRenderState(D3DRS_SRCBLEND, &value);
    EXPECT_EQ(value, D3DBLEND_SRCALPHA);
    m_device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, D3DCULL_CW);
    m_device->GetRenderState(D3DRS_ALPHAREF, &value);
    EXPECT_EQ(value, 77u);
    m_device->GetRenderState(D3DRS_FOGSTART, &value);
    float fogStart = 0;
    // Float render states travel as raw bits in a DWORD, so they are copied and not converted:
    // 0x3E800000 becomes 0.25, the default of AlphaCut.
    std::memcpy(&fogStart, &value, 4);
    EXPECT_EQ(fogStart, 0.25f);
    m_device->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, D3DTEXF_POINT);
    m_device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, D3DTADDRESS_CLAMP);
    IDirect3DBaseTexture9* bound = nullptr;
    m_device->GetTexture(0, &bound);
    EXPECT_EQ(bound, texture);
    // The device's getters add a reference, so what they return is released once compared.
    if (bound)
    {
        bound->Release();
    }
    IDirect3DVertexShader9* vs = nullptr;
    m_device->GetVertexShader(&vs);
    ASSERT_NE(vs, nullptr);
    vs->Release();

    // The constant table decides the registers; Tint lands where the vertex shader reads it.
    D3DXPASS_DESC pass{};
    effect->GetPassDesc(effect->GetPass("Lit", 0), &pass);
    ID3DXConstantTable* table = nullptr;
    ASSERT_EQ(D3DXGetShaderConstantTable(pass.pVertexShaderFunction, &table), D3D_OK);
    D3DXCONSTANT_DESC c{};
    // Passed in as the room available for descriptions and overwritten with the number found.
    UINT count = 1;
    ASSERT_EQ(table->GetConstantDesc(table->GetConstantByName(nullptr, "Tint"), &c, &count), D3D_OK);
    float registers[4] = {};
    // One register is four floats, so Tint fills registers[0] to [3] and its third component,
    // 0.75, is at index 2. RegisterIndex is a plain number in c and stays usable after the table
    // is released.
    m_device->GetVertexShaderConstantF(c.RegisterIndex, registers, 1);
    EXPECT_EQ(registers[2], 0.75f);
    table->Release();

    // CommitChanges pushes values changed inside the pass.
    const D3DXVECTOR4 red{1, 0, 0, 1};
    // Setting a parameter inside a pass does not itself promise an update on the device;
    // CommitChanges has to follow before a draw can rely on the new value.
    effect->SetVector("Tint", &red);
    ASSERT_EQ(effect->CommitChanges(), D3D_OK);
    m_device->GetVertexShaderConstantF(c.RegisterIndex, registers, 1);
    EXPECT_EQ(registers[0], 1.0f);
    EXPECT_EQ(registers[2], 0.0f);

    ASSERT_EQ(effect->EndPass(), D3D_OK);
    ASSERT_EQ(effect->End(), D3D_OK);
    // Flags 0 save and restore what the technique changed.
    m_device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, D3DCULL_NONE);
    m_device->GetVertexShader(&vs);
    // No vertex shader was set before Begin, so restoring means going back to null; there is
    // nothing to release.
    EXPECT_EQ(vs, nullptr);

    // With the don't-save flags the pass's states stay.
    ASSERT_EQ(
        effect->Begin(&passes, D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE | D3DXFX_DONOTSAVESAMPLERSTATE),
        D3D_OK);
    effect->BeginPass(0);
    effect->EndPass();
    effect->End();
    m_device->GetRenderState(D3DRS_CULLMODE, &value);
    EXPECT_EQ(value, D3DCULL_CW);
    // The unsaved run left its shaders on the device, so they are removed by hand.
    m_device->SetVertexShader(nullptr);
    m_device->SetPixelShader(nullptr);

    EXPECT_NE(effect->BeginPass(0), D3D_OK); // not begun
    effect->Release();
    // The device holds its own reference to a bound texture, so it is unbound before the test
    // gives up its own.
    m_device->SetTexture(0, nullptr);
    texture->Release();
}

// With a state manager attached, a pass must send its states, textures, shaders and constants to
// the manager and leave the device untouched.
TEST_F(EffectTest, StateManagerReceivesThePassStates)
{
    ID3DXEffect* effect = Create(kTestEffect);
    ASSERT_NE(effect, nullptr);
    RecordingManager manager;
    ASSERT_EQ(effect->SetStateManager(&manager), D3D_OK);
    // One reference for the test and one taken by the effect.
    EXPECT_EQ(manager.refs, 2u);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    UINT passes = 0;
    // With this flag Begin saves no state and End restores none, so the calls recorded below come
    // from the pass.
    effect->Begin(&passes, D3DXFX_DONOTSAVESTATE);
    effect->BeginPass(0);
    effect->EndPass();
    effect->End();
    // The enum constants are cast because the recorded pairs hold DWORDs and std::find compares
    // like with like.
    EXPECT_NE(std::find(manager.renderStates.begin(), manager.renderStates.end(),
                        std::make_pair(static_cast<DWORD>(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW))),
              manager.renderStates.end());
    EXPECT_NE(std::find(manager.samplerStates.begin(), manager.samplerStates.end(),
                        std::make_tuple(0u, static_cast<DWORD>(D3DSAMP_MINFILTER), static_cast<DWORD>(D3DTEXF_POINT))),
              manager.samplerStates.end());
    // Exactly one texture call, for stage 0. BaseMap was given no texture in this test, yet its
    // stage must still be set.
    EXPECT_EQ(manager.textureStages, std::vector<DWORD>{0});
    EXPECT_EQ(manager.vertexShaders, 1);
    EXPECT_EQ(manager.pixelShaders, 1);
    // How many calls the constants take depends on how registers are grouped, so only their
    // presence is checked.
    EXPECT_GT(manager.vertexConstantWrites, 0);
    // Nothing reached the device itself.
    DWORD cull = 0;
    m_device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, D3DCULL_NONE);
    ID3DXEffectStateManager* got = nullptr;
    ASSERT_EQ(effect->GetStateManager(&got), D3D_OK);
    EXPECT_EQ(got, &manager);
    // GetStateManager added a reference; without this release the count would be 2 and not 1 after
    // the manager is detached.
    got->Release();
    // Detaching has to come before the manager goes out of scope, as the effect would otherwise
    // keep a pointer to a dead stack object.
    effect->SetStateManager(nullptr);
    EXPECT_EQ(manager.refs, 1u);
    effect->Release();
}
