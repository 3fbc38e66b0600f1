/*
 * Feeds effect source text to ParseEffect and checks either the declarations it fills in or the
 * error text it gives back. Two tests parse the same sample: one looks at parameters, annotations,
 * defaults and the shader code that is left over, the other at techniques, passes and states. Both
 * address results by position, so declaration order is part of what they check. A third test runs
 * short malformed sources and looks for a telling fragment in each message.
 */
#include "platform/d3dx9/EffectParser.h"

#include <gtest/gtest.h>

using namespace d3dx9;

namespace
{
// Adding, removing or moving a global, an annotation, a state or a pass here shifts the indexes
// and counts the tests expect. The parameters run from WorldViewProj (0) to BaseSampler (10); Half
// is not among them, because a static const stays in the shader code.
const char* const kEffect = R"(
// Parameters of every kind the program reads.
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
row_major float4x3 Bones[20] : BoneMatrix3;
float Shininess <
    string uihelp = "Specular power";
    float min = 1.0;
    float max = 128;
> = 16.0;
float3 LightColour <bool color = true;> = {1.0, 0.5, 0.25};
float4 Ambient = float4(0.1, 0.2, 0.3, 1.0);
bool UseFog : GLOBAL = true;
int Count : ATTRIBUTE = -3;
string Note = "a note";
texture BaseMap <string NTM = "base"; int NTMIndex = 0;>;
texture Gradient <string name = "gradient.dds"; string type = "cube"; int width = 64;>;
sampler2D BaseSampler = sampler_state
{
    Texture = <BaseMap>;
    MinFilter = Linear;
    AddressU = Clamp;
    MaxAnisotropy = 4;
};
static const float Half = 0.5;
struct VSOut { float4 pos : POSITION; };
VSOut VS(float4 p : POSITION) { VSOut o; o.pos = mul(p, WorldViewProj); return o; }
float4 PS() : COLOR { return Ambient * Half; }

technique Lit <string shadername = "Standard"; int implementation = 1;>
{
    pass P0 <int order = 2;>
    {
        VertexShader = compile vs_2_0 VS();
        PixelShader = compile ps_2_0 PS();
        AlphaBlendEnable = TRUE;
        SrcBlend = SrcAlpha;
        ColorOp[1] = Modulate;
        AlphaRef = 0x80;
        Texture[0] = (BaseMap);
        FogColor = float4(1, 0, 0, 1);
    }
    pass
    {
        PixelShader = NULL;
        ZWriteEnable = false;
    }
}
technique { pass { VertexShader = compile vs_3_0 VS(); } }
)";
} // namespace

TEST(EffectParser, ReadsParametersAnnotationsAndDefaults)
{
    EffectSource effect;
    std::string error;
    ASSERT_TRUE(ParseEffect(kEffect, effect, error)) << error;
    ASSERT_EQ(effect.parameters.size(), 11u);

    const ParameterDecl& wvp = effect.parameters[0];
    EXPECT_EQ(wvp.name, "WorldViewProj");
    EXPECT_EQ(wvp.semantic, "WORLDVIEWPROJECTION");
    // With no packing keyword a matrix is column-major; the row_major on Bones below gives the
    // other class. Rows and columns still follow the type name in both cases, so float4x3 is 4
    // rows by 3 columns.
    EXPECT_EQ(wvp.cls, D3DXPC_MATRIX_COLUMNS);
    EXPECT_EQ(wvp.rows, 4u);
    EXPECT_EQ(wvp.columns, 4u);

    const ParameterDecl& bones = effect.parameters[1];
    EXPECT_EQ(bones.cls, D3DXPC_MATRIX_ROWS);
    EXPECT_EQ(bones.rows, 4u);
    EXPECT_EQ(bones.columns, 3u);
    EXPECT_EQ(bones.elements, 20u);

    const ParameterDecl& shininess = effect.parameters[2];
    ASSERT_EQ(shininess.annotations.size(), 3u);
    EXPECT_EQ(shininess.annotations[0].type, D3DXPT_STRING);
    EXPECT_EQ(shininess.annotations[0].text, "Specular power");
    // Annotations keep their written order (uihelp, min, max), so index 2 is max. Its integer
    // literal 128 still arrives as a float.
    EXPECT_EQ(shininess.annotations[2].values, std::vector<float>{128.0f});
    EXPECT_EQ(shininess.defaults, std::vector<float>{16.0f});

    EXPECT_EQ(effect.parameters[3].defaults, (std::vector<float>{1.0f, 0.5f, 0.25f}));
    EXPECT_EQ(effect.parameters[3].annotations[0].type, D3DXPT_BOOL);
    // The constructor form float4(...) must flatten to the same plain list of numbers as the brace
    // form of LightColour.
    EXPECT_EQ(effect.parameters[4].defaults, (std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(effect.parameters[5].type, D3DXPT_BOOL);
    EXPECT_EQ(effect.parameters[5].semantic, "GLOBAL");
    // Numeric defaults share one float list whatever the declared type, so the int -3 is read back
    // as -3.0f, sign included.
    EXPECT_EQ(effect.parameters[6].defaults, std::vector<float>{-3.0f});
    EXPECT_EQ(effect.parameters[7].type, D3DXPT_STRING);
    EXPECT_EQ(effect.parameters[7].stringDefault, "a note");
    EXPECT_EQ(effect.parameters[8].type, D3DXPT_TEXTURE);
    EXPECT_EQ(effect.parameters[9].annotations.size(), 3u);

    const ParameterDecl& sampler = effect.parameters[10];
    EXPECT_EQ(sampler.type, D3DXPT_SAMPLER2D);
    ASSERT_EQ(sampler.samplerStates.size(), 4u);
    // A name in angle brackets refers to another parameter, while a bare word such as Linear is
    // kept as a symbol; only numbers land in values.
    EXPECT_EQ(sampler.samplerStates[0].kind, StateValueKind::Parameter);
    EXPECT_EQ(sampler.samplerStates[0].symbol, "BaseMap");
    EXPECT_EQ(sampler.samplerStates[1].symbol, "Linear");
    EXPECT_EQ(sampler.samplerStates[3].values, std::vector<float>{4.0f});

    // Code keeps functions, structures and static constants; parameters are left out.
    EXPECT_NE(effect.code.find("VSOut VS("), std::string::npos);
    // Half has to survive in the code because PS multiplies by it.
    EXPECT_NE(effect.code.find("static const float Half"), std::string::npos);
    EXPECT_EQ(effect.code.find("sampler_state"), std::string::npos);
    EXPECT_EQ(effect.code.find("technique"), std::string::npos);
}

TEST(EffectParser, ReadsTechniquesPassesAndStates)
{
    EffectSource effect;
    std::string error;
    ASSERT_TRUE(ParseEffect(kEffect, effect, error)) << error;
    // The second technique has neither a name nor annotations, yet it still counts.
    ASSERT_EQ(effect.techniques.size(), 2u);
    const TechniqueDecl& lit = effect.techniques[0];
    EXPECT_EQ(lit.name, "Lit");
    ASSERT_EQ(lit.annotations.size(), 2u);
    EXPECT_EQ(lit.annotations[0].text, "Standard");
    ASSERT_EQ(lit.passes.size(), 2u);
    const PassDecl& p0 = lit.passes[0];
    EXPECT_EQ(p0.name, "P0");
    EXPECT_EQ(p0.annotations[0].values, std::vector<float>{2.0f});
    ASSERT_EQ(p0.states.size(), 8u);
    EXPECT_EQ(p0.states[0].kind, StateValueKind::Compile);
    EXPECT_EQ(p0.states[0].profile, "vs_2_0");
    EXPECT_EQ(p0.states[0].entry, "VS");
    // Booleans become numbers: TRUE gives 1 here, and the second pass's false gives 0.
    EXPECT_EQ(p0.states[2].values, std::vector<float>{1.0f});
    EXPECT_EQ(p0.states[3].symbol, "SrcAlpha");
    EXPECT_EQ(p0.states[4].name, "ColorOp");
    // The bracketed number is split from the state name, so ColorOp[1] is the name ColorOp with
    // index 1.
    EXPECT_EQ(p0.states[4].index, 1u);
    // Hexadecimal literals are converted too: 0x80 is 8 * 16 = 128.
    EXPECT_EQ(p0.states[5].values, std::vector<float>{128.0f});
    // Parentheses around a parameter name mean the same as the angle brackets used in
    // sampler_state.
    EXPECT_EQ(p0.states[6].kind, StateValueKind::Parameter);
    EXPECT_EQ(p0.states[6].symbol, "BaseMap");
    EXPECT_EQ(p0.states[7].values.size(), 4u);
    EXPECT_EQ(lit.passes[1].states[0].kind, StateValueKind::Null);
    EXPECT_EQ(lit.passes[1].states[1].values, std::vector<float>{0.0f});
    EXPECT_TRUE(effect.techniques[1].name.empty());
}

TEST(EffectParser, ReportsErrorsWithTheirLine)
{
    // A malformed source and a fragment its message must contain; a number in parentheses is a
    // line, so two leading newlines before the faulty function give "(3)".
    struct Case
    {
        const char* source;
        const char* expected;
    };
    const Case cases[] = {
        {"float a = ;\nfloat b", "(2)"},
        {"technique T { pass { VertexShader = asm { mov oPos, v0 }; } }", "asm"},
        {"technique T { pass { VertexShader = compile vs_2_0 VS(1); } }", "arguments"},
        {"float4 x = {1, 2;\n", "unterminated"},
        {"\n\nfloat3 f(float3 a { return a; }", "(3)"},
        {"mystery m;", "unsupported type"},
        {"float s = \"text;", "unterminated string"},
        {"technique T { notapass { } }", "'pass' expected"},
        {"float v = SomeName;", "not a constant"},
    };
    for (const Case& c : cases)
    {
        // Fresh objects for each case, so text left by an earlier failure cannot satisfy a later
        // check.
        EffectSource effect;
        std::string error;
        EXPECT_FALSE(ParseEffect(c.source, effect, error)) << c.source;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.source << " gave: " << error;
    }
}
