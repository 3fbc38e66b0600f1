// Each texture-stage operation against the Direct3D formula, on one stage over a full-screen quad.
#include "DeviceFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace d3d9test
{
namespace
{
// Runs texture-stage operations on the device and compares a pixel with the same formula worked
// out in floating point. Fixed texture, diffuse and factor colours are unpacked by FromArgb, put
// through a case's formula channel by channel, then clamped and rounded by ToRgba for comparison
// with the target. A parameterised test covers operations whose alpha can be checked along with
// the colour; two further tests cover the operations that mix alpha into colour, and the passing
// of results between stages. Stage state is set before the draw, and textures are released after
// the last draw that uses them.
struct Colour
{
    float r, g, b, a;
};

// Unpacks alpha from the top byte: 0x804080C0 gives red 0.251, green 0.502, blue 0.753 and alpha
// 0.502.
Colour FromArgb(D3DCOLOR c)
{
    return {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, ((c >> 24) & 0xFF) / 255.0f};
}

// Clamps before rounding, as the device saturates a stage's result. Modulate4x on blue gives 4 *
// 0.753 * 0.502 = 1.51, which becomes 255, and Subtract on red gives -0.251, which becomes 0.
Rgba ToRgba(const Colour& c)
{
    auto to8 = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

// The texture and factor differ in red, green and blue, so swapped channels show up, and the three
// alphas (128, 96 and 192) differ so that a blend using the wrong one gives another result.
constexpr D3DCOLOR kTexture = 0x804080C0;
constexpr D3DCOLOR kDiffuse = 0x60808080;
constexpr D3DCOLOR kFactor = 0xC0204060;

struct StageCase
{
    const char* name;
    DWORD op;
    DWORD arg1;
    DWORD arg2;
    // The third argument, which MULTIPLYADD and LERP read; the other cases fill it with
    // D3DTA_CURRENT.
    DWORD arg0;
    // Expected result per channel from texture t, diffuse d, factor f, with alphas ta, da, fa.
    std::function<float(float t, float d, float f, float ta, float da, float fa)> formula;
};

class TextureStageTest : public DeviceTest, public ::testing::WithParamInterface<StageCase>
{
};

// Sets up stage 0 from the case, draws one quad over the whole target and checks its centre pixel.
TEST_P(TextureStageTest, ColourAndAlphaFollowTheOperation)
{
    const StageCase& c = GetParam();
    IDirect3DTexture9* texture = SolidTexture(kTexture);
    m_device->SetTexture(0, texture);
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG0, c.arg0);
    // Alpha runs the same operation as colour, so one formula covers four channels. The dot
    // product is the exception: alpha then selects its first argument, the texture.
    m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.op == D3DTOP_DOTPRODUCT3 ? D3DTOP_SELECTARG1 : c.op);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.arg1);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.arg2);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG0, c.arg0);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, kDiffuse);
    m_device->EndScene();
    texture->Release();

    const Colour t = FromArgb(kTexture);
    const Colour d = FromArgb(kDiffuse);
    const Colour f = FromArgb(kFactor);
    // The formula runs once per channel. In the last call t, d and f are themselves the alphas,
    // matching an alpha operation that is set up like the colour one.
    Colour expected{c.formula(t.r, d.r, f.r, t.a, d.a, f.a), c.formula(t.g, d.g, f.g, t.a, d.a, f.a),
                    c.formula(t.b, d.b, f.b, t.a, d.a, f.a), c.formula(t.a, d.a, f.a, t.a, d.a, f.a)};
    // A dot product needs three channels at once, which a per-channel formula can't give, so the
    // zero from the table is replaced here. Subtracting 0.5 and scaling by 4 treats the colours as
    // signed vectors, and the sum goes to red, green and blue alike.
    if (c.op == D3DTOP_DOTPRODUCT3)
    {
        const float dot =
            4.0f * ((t.r - 0.5f) * (d.r - 0.5f) + (t.g - 0.5f) * (d.g - 0.5f) + (t.b - 0.5f) * (d.b - 0.5f));
        expected = {dot, dot, dot, t.a};
    }
    EXPECT_TRUE(Near(Pixel(kSize / 2, kSize / 2), ToRgba(expected), 3)) << c.name;
}

// The arguments and the formula of a row must agree: a row that passes the factor as its second
// argument has to use f, not d. In stage 0 D3DTA_CURRENT means the diffuse colour, which is why
// BlendCurrentAlpha uses da and FactorArgument uses d. Lerp weights by argument 0: for red, 32/255
// of 64 plus 223/255 of 128 is about 120.
const StageCase kStageCases[] = {
    {"SelectArg1", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float t, float, float, float, float, float) { return t; }},
    {"SelectArg2", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float, float d, float, float, float, float) { return d; }},
    {"Modulate", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float t, float d, float, float, float, float) { return t * d; }},
    {"Modulate2x", D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float t, float d, float, float, float, float) { return 2 * t * d; }},
    {"Modulate4x", D3DTOP_MODULATE4X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float t, float d, float, float, float, float) { return 4 * t * d; }},
    {"Add", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float t, float d, float, float, float, float) { return t + d; }},
    {"AddSigned", D3DTOP_ADDSIGNED, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float t, float d, float, float, float, float) { return t + d - 0.5f; }},
    {"AddSigned2x", D3DTOP_ADDSIGNED2X, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float t, float d, float, float, float, float) { return 2 * (t + d - 0.5f); }},
    {"Subtract", D3DTOP_SUBTRACT, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float t, float d, float, float, float, float) { return t - d; }},
    {"AddSmooth", D3DTOP_ADDSMOOTH, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float t, float d, float, float, float, float) { return t + d - t * d; }},
    {"BlendDiffuseAlpha", D3DTOP_BLENDDIFFUSEALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_CURRENT,
     [](float t, float, float f, float, float da, float) { return t * da + f * (1 - da); }},
    {"BlendTextureAlpha", D3DTOP_BLENDTEXTUREALPHA, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float, float d, float f, float ta, float, float) { return f * ta + d * (1 - ta); }},
    {"BlendFactorAlpha", D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float t, float d, float, float, float, float fa) { return t * fa + d * (1 - fa); }},
    {"BlendCurrentAlpha", D3DTOP_BLENDCURRENTALPHA, D3DTA_TEXTURE, D3DTA_TFACTOR, D3DTA_CURRENT,
     [](float t, float, float f, float, float da, float) { return t * da + f * (1 - da); }},
    {"BlendTextureAlphaPm", D3DTOP_BLENDTEXTUREALPHAPM, D3DTA_TFACTOR, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float, float d, float f, float ta, float, float) { return f + d * (1 - ta); }},
    {"MultiplyAdd", D3DTOP_MULTIPLYADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR,
     [](float t, float d, float f, float, float, float) { return f + t * d; }},
    {"Lerp", D3DTOP_LERP, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR,
     [](float t, float d, float f, float, float, float) { return f * t + (1 - f) * d; }},
    {"ComplementArgument", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float t, float, float, float, float, float) { return 1 - t; }},
    {"AlphaReplicateArgument", D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float, float, float, float ta, float, float) { return ta; }},
    {"FactorArgument", D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_CURRENT, D3DTA_CURRENT,
     [](float, float d, float f, float, float, float) { return f * d; }},
    {"DotProduct3", D3DTOP_DOTPRODUCT3, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_CURRENT,
     [](float, float, float, float, float, float) { return 0.0f; }},
};

// The case name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Operations, TextureStageTest, ::testing::ValuesIn(kStageCases),
                         [](const ::testing::TestParamInfo<StageCase>& info) { return std::string(info.param.name); });

// Colour-only operations built from one argument's alpha: checked on the colour channels.
TEST_F(DeviceTest, AlphaColourMixingOperations)
{
    struct Case
    {
        DWORD op;
        std::function<float(float t, float d, float ta)> formula;
    };
    // Argument 1 is the texture and supplies the alpha; argument 2 is the diffuse colour. For red,
    // MODULATECOLOR_ADDALPHA gives 64 * 128 / 255 + 128, about 160.
    const Case cases[] = {
        {D3DTOP_MODULATEALPHA_ADDCOLOR, [](float t, float d, float ta) { return t + ta * d; }},
        {D3DTOP_MODULATECOLOR_ADDALPHA, [](float t, float d, float ta) { return t * d + ta; }},
        {D3DTOP_MODULATEINVALPHA_ADDCOLOR, [](float t, float d, float ta) { return (1 - ta) * d + t; }},
        {D3DTOP_MODULATEINVCOLOR_ADDALPHA, [](float t, float d, float ta) { return (1 - t) * d + ta; }},
    };
    IDirect3DTexture9* texture = SolidTexture(kTexture);
    m_device->SetTexture(0, texture);
    const Colour t = FromArgb(kTexture);
    const Colour d = FromArgb(kDiffuse);
    // The texture stays bound throughout; the operation is what changes between draws.
    for (const Case& c : cases)
    {
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, c.op);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_device->BeginScene();
        DrawQuad(0, 0, kSize, kSize, kDiffuse);
        m_device->EndScene();
        const Rgba expected =
            ToRgba({c.formula(t.r, d.r, t.a), c.formula(t.g, d.g, t.a), c.formula(t.b, d.b, t.a), t.a});
        const Rgba actual = Pixel(1, 1);
        // Alpha is zeroed on both sides, because these operations are defined for colour and the
        // loop sets no alpha operation.
        EXPECT_TRUE(Near({actual.r, actual.g, actual.b, 0}, {expected.r, expected.g, expected.b, 0}, 3)) << c.op;
    }
    texture->Release();
}

// Stage 0 puts the texture in CURRENT, stage 1 puts the factor in TEMP, and stage 2 multiplies the
// two.
TEST_F(DeviceTest, StagesChainThroughCurrentAndTemp)
{
    IDirect3DTexture9* texture = SolidTexture(kTexture);
    m_device->SetTexture(0, texture);
    m_device->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    // Sends the factor to TEMP and leaves CURRENT holding the texture. Without this, stage 1 would
    // overwrite the texture colour that stage 2 needs.
    m_device->SetTextureStageState(1, D3DTSS_RESULTARG, D3DTA_TEMP);
    m_device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_device->SetTextureStageState(2, D3DTSS_COLORARG1, D3DTA_CURRENT);
    m_device->SetTextureStageState(2, D3DTSS_COLORARG2, D3DTA_TEMP);
    m_device->SetTextureStageState(2, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // Carries the texture's alpha through, so the factor tints colour alone.
    m_device->SetTextureStageState(2, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, kDiffuse);
    m_device->EndScene();
    const Colour t = FromArgb(kTexture);
    const Colour f = FromArgb(kFactor);
    // Red is 64 * 32 / 255, about 8; green is about 32 and blue about 72, while alpha stays at
    // 128.
    EXPECT_TRUE(Near(Pixel(5, 5), ToRgba({t.r * f.r, t.g * f.g, t.b * f.b, t.a}), 3));

    // A disabled stage ends the chain: stage 1 off leaves the texture alone.
    m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, kDiffuse);
    m_device->EndScene();
    // Stage 2 is still set to multiply, so seeing the plain texture colour proves that it did not
    // run either.
    EXPECT_TRUE(Near(Pixel(5, 5), ToRgba(t), 2));
    texture->Release();
}
} // namespace
} // namespace d3d9test
