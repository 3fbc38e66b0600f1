// Effect shaders drawn by the Direct3D renderer on the layer's headless device: an effect that
// does what the fixed-function path does draws the same pixels as the default shader, and an
// effect reading the time draws the value worked out by hand.
#include "DrawFixture.h"
#include "TempFolder.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/renderer/shaders/NiD3DTimeSyncController.h"
#include "engine/shaderlibs/NiD3DXEffectFactory.h"
#include "engine/shaderlibs/NiD3DXEffectFile.h"
#include "engine/shaderlibs/NiD3DXEffectShader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// Passes the vertex colour straight through. The matrix is row_major and stands on the right of
// mul, so positions are treated as row vectors.
const char* const kVertexColourEffect = R"(
row_major float4x4 WVP : WorldViewProjection;
struct Out { float4 pos : POSITION; float4 colour : COLOR0; };
Out VS(float4 pos : POSITION, float4 colour : COLOR0)
{
    Out o; o.pos = mul(pos, WVP); o.colour = colour; return o;
}
float4 PS(float4 colour : COLOR0) : COLOR0 { return colour; }
// The engine's render state (both faces drawn) as the default shader has it.
technique VertexColours <bool usesnirenderstate = true;>
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
)";

// Writes the time to red and its sine to green, so one pixel shows both that the value arrived and
// that the program computed with it. Blue stays 0.
const char* const kTimeEffect = R"(
row_major float4x4 WVP : WorldViewProjection;
float Seconds : time;
float4 VS(float4 pos : POSITION) : POSITION { return mul(pos, WVP); }
float4 PS() : COLOR0 { return float4(Seconds, sin(Seconds), 0, 1); }
technique Clock <bool usesnirenderstate = true;>
{
    pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
)";

// A square of half-size 2 at depth 10 in front of the camera, in one colour.
NiTriShape* MakeSquare(const NiColorA& color)
{
    auto* positions = new NiPoint3[4]{{-2, 2, 10}, {2, 2, 10}, {-2, -2, 10}, {2, -2, 10}};
    auto* colors = new NiColorA[4]{color, color, color, color};
    // The triangles share the edge between corners 1 and 2 and wind the same way, so they face the
    // same side.
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 2, 1, 3};
    return new NiTriShape(new NiTriShapeData(4, positions, nullptr, colors, nullptr, 0, 0, 2, triangles));
}

// Picks one byte out of an ARGB colour: shift 16 is red, 8 green, 0 blue. For 0xFFCC6633 a shift
// of 16 gives 204.
std::uint32_t Channel(D3DCOLOR colour, int shift)
{
    return (colour >> shift) & 0xFF;
}
} // namespace

// Draws a square through the real renderer, with or without an effect. ShaderOf turns effect text
// into a shader bound to that renderer, and the tests read one pixel of the finished frame. The
// effect file is owned by the fixture and the shader comes from it, so shapes drop the shader
// before TearDown.
class EffectDrawTest : public DrawFixture
{
protected:
    void TearDown() override
    {
        // The file goes first, while the factory that caches it still exists, and both go before
        // the renderer is torn down. Deleting null is harmless when no effect was made.
        delete m_pkFile;
        m_pkFile = nullptr;
        NiD3DXEffectFactory::ShutDownFactory();
        DrawFixture::TearDown();
    }

    // The shader of the named technique of the effect text, ready to draw with the renderer.
    NiD3DXEffectShader* ShaderOf(const char* text, const char* technique)
    {
        // Meant for one call per test: m_pkFile holds a single file, and the text is written under
        // a fixed name.
        m_kFolder.Write("draw.fx", text);
        // The renderer is bound before the file is requested, so that the effect is compiled for
        // its device and can draw.
        NiD3DXEffectFactory::UseRenderer(m_spRenderer);
        m_pkFile = NiD3DXEffectFactory::ObtainFile((m_kFolder.NarrowProgramPath() + "\\draw.fx").c_str());
        if (!m_pkFile)
        {
            ADD_FAILURE() << "effect not compiled";
            return nullptr;
        }
        auto* shader = static_cast<NiD3DXEffectShader*>(m_pkFile->ShaderFor(m_spRenderer, technique, 0));
        // The || keeps Initialize from being called on a null shader.
        if (!shader || !shader->Initialize(m_spRenderer))
        {
            ADD_FAILURE() << "no shader";
            return nullptr;
        }
        return shader;
    }

    // Updates the shape at time 0 before drawing. A test that needs another time has to update and
    // draw by itself, since this call would set the clock back.
    D3DCOLOR DrawCentre(NiTriShape* shape)
    {
        shape->UpdateTree(0.0f);
        BeginBlackFrame();
        m_spRenderer->DrawTriShape(shape);
        m_spRenderer->CloseFrame();
        return Pixel(32, 24);
    }

    testsupport::TempFolder m_kFolder;
    NiD3DXEffectFile* m_pkFile = nullptr;
};

// The default shader draws first and its pixel serves as the reference, so no colour is worked out
// here; the comparison is exact.
TEST_F(EffectDrawTest, AnEffectDoingTheFixedFunctionWorkDrawsTheSamePixels)
{
    NiPointer<NiTriShape> shape = MakeSquare(NiColorA(0.8f, 0.4f, 0.2f, 1.0f));
    const D3DCOLOR fixed = DrawCentre(shape);
    ASSERT_NE(fixed, 0u);

    NiD3DXEffectShader* shader = ShaderOf(kVertexColourEffect, "VertexColours");
    ASSERT_NE(shader, nullptr);
    // Set up before the shader is attached, as the shader may add to the geometry what it needs
    // for drawing.
    ASSERT_TRUE(shader->SetupGeometry(shape));
    shape->SetShader(shader);
    EXPECT_EQ(DrawCentre(shape), fixed);
    EXPECT_TRUE(shader->Messages().empty()) << shader->Messages().front();
    // The shape lets go of the shader before TearDown deletes the effect file it came from.
    shape->SetShader(nullptr);
}

// Follows the time from the scene update through the controller and its extra data into the effect
// constant, and finally into the pixel.
TEST_F(EffectDrawTest, AnEffectReadingTheTimeDrawsItsValue)
{
    NiPointer<NiTriShape> shape = MakeSquare(NiColorA(1, 1, 1, 1));
    NiD3DXEffectShader* shader = ShaderOf(kTimeEffect, "Clock");
    ASSERT_NE(shader, nullptr);
    // Setting the geometry up gives it the controller that keeps its update time.
    ASSERT_TRUE(shader->SetupGeometry(shape));
    ASSERT_NE(NiDynamicCast<NiD3DTimeSyncController>(shape->GetControllers()), nullptr);
    shape->SetShader(shader);
    const float seconds = 0.5f;
    // The update runs the controller, which stores the time where the check below finds it.
    shape->UpdateTree(seconds);
    auto* time = NiDynamicCast<NiFloatExtraData>(shape->FindExtraData("KVX_UpdateTime"));
    ASSERT_NE(time, nullptr);
    ASSERT_FLOAT_EQ(time->GetValue(), seconds);

    BeginBlackFrame();
    m_spRenderer->DrawTriShape(shape);
    m_spRenderer->CloseFrame();
    const D3DCOLOR pixel = Pixel(32, 24);
    // For 0.5 seconds, red is 127.5 rounded to 128 and green is 0.4794 x 255, rounded to 122. One
    // step of tolerance allows for the device rounding the other way.
    const auto expected = [](float value) { return static_cast<std::int32_t>(std::lround(value * 255.0f)); };
    EXPECT_NEAR(static_cast<std::int32_t>(Channel(pixel, 16)), expected(seconds), 1);
    EXPECT_NEAR(static_cast<std::int32_t>(Channel(pixel, 8)), expected(std::sin(seconds)), 1);
    EXPECT_EQ(Channel(pixel, 0), 0u);
    EXPECT_TRUE(shader->Messages().empty()) << shader->Messages().front();
    shape->SetShader(nullptr);
}
