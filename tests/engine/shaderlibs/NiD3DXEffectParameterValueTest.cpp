// Writing a parameter's value for a draw: engine values named by semantics, texture maps of the
// geometry, global constants (never more elements than the parameter declares) and the
// geometry's extra data, and the parameters that find no source.
#include "EffectShaderFixture.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/shaderlibs/EffectDefinedValues.h"
#include "engine/shaderlibs/NiD3DXEffectParameter.h"

#include "GeometryTestSupport.h"
#include "RendererServicesStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Each array has a different length, 4, 3 and 2, so the recorded counts cannot be mistaken for one
// another, and the vertex shader reads the last element of each. Gloss starts at 1, so reading
// 0.25 later proves that the value was written.
const char* const kValueEffect = R"(
float4x4 Palette[4] : GLOBAL;
float4 Offsets[3] : GLOBAL;
float Weights[2] : GLOBAL;
float Time : time;
float Gloss : ATTRIBUTE = 1;
float4 Diffuse : MaterialDiffuse;
row_major float4x4 WVP : WorldViewProjection;
texture BaseTex <string NTM = "base";>;
sampler2D BaseSampler = sampler_state { Texture = <BaseTex>; };
float4 VS(float4 pos : POSITION) : POSITION
{
    return mul(pos, WVP) + mul(pos, Palette[3]) + Offsets[2] * Weights[1] * Time * Gloss + Diffuse;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(BaseSampler, uv); }
technique Values
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
)";

// Looks for one whole entry, method name and element count together, anywhere in the record. It
// says nothing about order or about how often the call was made.
bool Recorded(const CountingEffect& effect, const std::string& call)
{
    return std::find(effect.m_kCalls.begin(), effect.m_kCalls.end(), call) != effect.m_kCalls.end();
}
} // namespace

// Gives each test a freshly read effect behind a CountingEffect, along with a shape and a property
// state that start without extra data, material or texture. A test adds the sources it wants and
// then calls Apply.
class EffectParameterValueTest : public EffectShaderTest
{
protected:
    void SetUp() override
    {
        EffectShaderTest::SetUp();
        // Returning from the base SetUp does not end this one, so the device has to be checked
        // again before anything is built on it.
        if (!m_pkDevice)
        {
            return;
        }
        // Also fills m_pkCounting with the effect that records the calls, which the helpers below
        // read back from.
        m_pkFile = AdoptText("values.fx", kValueEffect, m_pkCounting);
        ASSERT_NE(m_pkFile, nullptr);
        m_spValues = new EffectDefinedValues(m_kServices.get());
        m_spShape = new NiTriShape(MakeShapeData(4, false, false, 1));
        m_spProperties = new NiPropertyState;
    }
    void TearDown() override
    {
        // These references are dropped before the base class takes down the services and the
        // device they were used with.
        m_spShape = nullptr;
        m_spProperties = nullptr;
        m_spValues = nullptr;
        EffectShaderTest::TearDown();
    }

    // Applies a single parameter with default transforms and bounds, and returns what ApplyValue
    // reports. An unknown name is recorded as a failure of its own; otherwise a misspelt name
    // would satisfy the tests that expect false.
    bool Apply(const char* name)
    {
        NiD3DXEffectParameter* parameter = m_pkFile->ParameterNamed(name);
        if (!parameter)
        {
            ADD_FAILURE() << "no parameter " << name;
            return false;
        }
        return parameter->ApplyValue(m_pkCounting, m_spValues, m_spShape, nullptr, nullptr, nullptr, m_spProperties,
                                     nullptr, Transform(), BoundSphere(), 0);
    }
    float FloatOf(const char* name)
    {
        // Remains -1 if the effect writes nothing, a value that no test expects.
        float value = -1.0f;
        m_pkCounting->GetFloat(m_pkCounting->GetParameterByName(nullptr, name), &value);
        return value;
    }

    NiD3DXEffectFile* m_pkFile = nullptr;
    CountingEffect* m_pkCounting = nullptr;
    EffectDefinedValuesPtr m_spValues;
    NiPointer<NiTriShape> m_spShape;
    NiPointer<NiPropertyState> m_spProperties;
};

// Writes more elements than the effect declares and checks that the number handed to the effect is
// cut to the declared length.
TEST_F(EffectParameterValueTest, GlobalArraysNeverOutgrowTheParameter)
{
    // The globals' buffers grow with larger writes; the parameters declare 4, 3 and 2 elements.
    std::vector<float> floats(16 * 10, 0.25f);
    // Sizes are in bytes: 64 per matrix, 16 per vector and 4 per float, giving 10, 6 and 5
    // elements. The source holds 160 floats, or 640 bytes, exactly what the largest write needs.
    ASSERT_TRUE(WriteGlobalShaderConstant("Palette", 64 * 10, floats.data()));
    ASSERT_TRUE(WriteGlobalShaderConstant("Offsets", 16 * 6, floats.data()));
    ASSERT_TRUE(WriteGlobalShaderConstant("Weights", 4 * 5, floats.data()));
    // Forgets earlier calls, so that only the three applications below can satisfy the checks.
    m_pkCounting->m_kCalls.clear();
    EXPECT_TRUE(Apply("Palette"));
    EXPECT_TRUE(Apply("Offsets"));
    EXPECT_TRUE(Apply("Weights"));
    // Palette is not declared row_major, and it goes through the transposing call. The count is 4
    // and not the 10 that were written.
    EXPECT_TRUE(Recorded(*m_pkCounting, "SetMatrixTransposeArray 4")) << testing::PrintToString(m_pkCounting->m_kCalls);
    EXPECT_TRUE(Recorded(*m_pkCounting, "SetVectorArray 3"));
    EXPECT_TRUE(Recorded(*m_pkCounting, "SetFloatArray 2"));
}

// Applies the same parameters twice, first with no sources and then with all of them, so that each
// change from false to true is due to the source added in between.
TEST_F(EffectParameterValueTest, ValuesComeFromTheGeometryAndItsProperties)
{
    // Without their sources: no update time, no extra data, no texturing property.
    EXPECT_FALSE(Apply("Time"));
    EXPECT_FALSE(Apply("Gloss"));
    EXPECT_FALSE(Apply("BaseTex"));
    // Without a material nothing is set, which is no failure.
    EXPECT_TRUE(Apply("Diffuse"));

    // Time is looked up under this fixed name, whereas Gloss, an attribute, is looked up under the
    // parameter's own name.
    m_spShape->AddExtraDataNamed("KVX_UpdateTime", new NiFloatExtraData(0.5f));
    m_spShape->AddExtraDataNamed("Gloss", new NiFloatExtraData(0.25f));
    auto* material = new NiMaterialProperty;
    material->SetDiffuseColor(NiColor(0.25f, 0.5f, 0.75f));
    material->SetAlpha(0.5f);
    m_spProperties->SetProperty(material);
    NiPointer<StandInTexture> texture = new StandInTexture;
    auto* texturing = new NiTexturingProperty;
    texturing->SetBaseMapTexture(texture);
    m_spProperties->SetProperty(texturing);
    IDirect3DTexture9* deviceTexture = nullptr;
    ASSERT_EQ(m_pkDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &deviceTexture, nullptr), D3D_OK);
    // The property holds an engine texture, but the effect needs the device's. This entry lets the
    // services translate one into the other.
    m_kServices->MapTexture(texture, deviceTexture, false);

    EXPECT_TRUE(Apply("Time"));
    EXPECT_FLOAT_EQ(FloatOf("Time"), 0.5f);
    EXPECT_TRUE(Apply("Gloss"));
    EXPECT_FLOAT_EQ(FloatOf("Gloss"), 0.25f);
    EXPECT_TRUE(Apply("Diffuse"));
    D3DXVECTOR4 diffuse{};
    m_pkCounting->GetVector(m_pkCounting->GetParameterByName(nullptr, "Diffuse"), &diffuse);
    EXPECT_FLOAT_EQ(diffuse.x, 0.25f);
    EXPECT_FLOAT_EQ(diffuse.z, 0.75f);
    // The fourth component comes from the material's alpha, which is set separately from its
    // diffuse colour.
    EXPECT_FLOAT_EQ(diffuse.w, 0.5f);
    EXPECT_TRUE(Apply("BaseTex"));
    IDirect3DBaseTexture9* set = nullptr;
    m_pkCounting->GetTexture(m_pkCounting->GetParameterByName(nullptr, "BaseTex"), &set);
    EXPECT_EQ(set, deviceTexture);
    // GetTexture adds a reference for the caller, which has to be given back.
    if (set)
    {
        set->Release();
    }
    // The effect keeps its own reference to a texture that was set, so it is cleared before the
    // test gives up its own.
    m_pkCounting->SetTexture(m_pkCounting->GetParameterByName(nullptr, "BaseTex"), nullptr);
    deviceTexture->Release();

    // The camera matrices come from the renderer: a scale of 2 in its projection.
    m_kServices->m_kProjection.m[0][0] = 2.0f;
    EXPECT_TRUE(Apply("WVP"));
    D3DXMATRIX wvp{};
    m_pkCounting->GetMatrix(m_pkCounting->GetParameterByName(nullptr, "WVP"), &wvp);
    EXPECT_FLOAT_EQ(wvp.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(wvp.m[1][1], 1.0f);
}

// Runs the whole shader on a shape without sources. All three failures must be reported, so one
// parameter that cannot be set does not keep the later ones from being tried.
TEST_F(EffectParameterValueTest, AParameterWithoutASourceIsReportedByTheShader)
{
    NiD3DXEffectShader* shader = m_pkFile->TechniqueFor("Values", 0)->MakeShader(m_kServices.get());
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->Initialize(m_kServices.get()));
    RunPipeline(*shader, m_spShape, nullptr, nullptr, m_spProperties);
    const std::vector<std::string>& messages = shader->Messages();
    // Matches the complete message, including the technique name and the line break, so a change
    // in its wording fails here.
    const auto reported = [&](const char* name)
    {
        const std::string text = std::string("NiD3DXEffectShader::SetupTransformations - Values - Parameter ") + name +
                                 " failed to be set\n";
        return std::find(messages.begin(), messages.end(), text) != messages.end();
    };
    EXPECT_TRUE(reported("Time"));
    EXPECT_TRUE(reported("Gloss"));
    EXPECT_TRUE(reported("BaseTex"));
    // WVP has its source in the renderer, and a missing material is no failure, so neither may be
    // reported.
    EXPECT_FALSE(reported("WVP"));
    EXPECT_FALSE(reported("Diffuse"));
}

TEST_F(EffectParameterValueTest, ATextureFileLoadsOnFirstUseAndGoesWithTheEffect)
{
    // A 2 x 2 picture (24-bit BMP, rows padded to 8 bytes) named by the parameter's annotation.
    const auto word = [](std::uint32_t value, int bytes)
    {
        std::string out;
        for (int i = 0; i < bytes; ++i)
        {
            // Lowest byte first, as BMP requires: the value 70 in 4 bytes becomes 46 00 00 00 in
            // hex.
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        return out;
    };
    // The pixels start at 54, after a 14-byte file header and a 40-byte info header. Each row is 2
    // pixels of 3 bytes, padded from 6 to 8, so two rows take 16 bytes and the file 70. The 16
    // zero bytes are the last four header fields.
    const std::string bitmap = "BM" + word(70, 4) + word(0, 4) + word(54, 4) + word(40, 4) + word(2, 4) + word(2, 4) +
                               word(1, 2) + word(24, 2) + word(0, 4) + word(16, 4) + std::string(16, '\0') +
                               std::string(16, '\x40');
    m_kFolder->Write("tex.bmp", bitmap);
    // Effect strings take no backslashes: the path is written with slashes.
    std::string path = PathOf("tex.bmp");
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string text = std::string(R"(
texture FileTex <string name = ")") +
                             path + R"(";>;
sampler2D FileSampler = sampler_state { Texture = <FileTex>; };
float4 VS(float4 pos : POSITION) : POSITION { return pos; }
float4 PS(float2 uv : TEXCOORD0) : COLOR0 { return tex2D(FileSampler, uv); }
technique Textured { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }
)";
    CountingEffect* counting = nullptr;
    NiD3DXEffectFile* file = AdoptText("file.fx", text.c_str(), counting);
    ASSERT_NE(file, nullptr);
    NiD3DXEffectParameter* parameter = file->ParameterNamed("FileTex");
    ASSERT_NE(parameter, nullptr);
    // Reading the effect only notes the path; the texture is not loaded until a value is applied.
    EXPECT_EQ(parameter->GetLoadedTexture(), nullptr);
    ASSERT_EQ(parameter->GetTextureSource(), path);
    // Called directly because Apply works on the fixture's own file, not on this one.
    ASSERT_TRUE(parameter->ApplyValue(counting, m_spValues, m_spShape, nullptr, nullptr, nullptr, m_spProperties,
                                      nullptr, Transform(), BoundSphere(), 0));
    IDirect3DBaseTexture9* loaded = parameter->GetLoadedTexture();
    ASSERT_NE(loaded, nullptr);
    IDirect3DBaseTexture9* set = nullptr;
    counting->GetTexture(counting->GetParameterByName(nullptr, "FileTex"), &set);
    EXPECT_EQ(set, loaded);
    if (set)
    {
        set->Release();
    }
    // The same texture on the next draw; none once the effect is dropped.
    parameter->ApplyValue(counting, m_spValues, m_spShape, nullptr, nullptr, nullptr, m_spProperties, nullptr,
                          Transform(), BoundSphere(), 0);
    EXPECT_EQ(parameter->GetLoadedTexture(), loaded);
    // The parameter object outlives the effect, but it must let go of its texture, so the earlier
    // loaded pointer is not to be used after this.
    file->DropEffect();
    EXPECT_EQ(parameter->GetLoadedTexture(), nullptr);
}
