// Blending, alpha test, stencil, depth, culling and fog, checked on read-back pixels.
#include "DeviceFixture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace d3d9test
{
namespace
{
// Clamping mirrors what an 8-bit target does: 0x40 + 0xC0 is 256 / 255 and becomes 255, and a
// negative difference becomes 0.
int ChannelTo8(float v)
{
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Red is larger in the destination and blue larger in the source, so minimum, maximum and both
// subtractions are checked in both directions.
constexpr D3DCOLOR kDest = 0x40C08040;   // a, r, g, b = 0.25, 0.75, 0.5, 0.25
constexpr D3DCOLOR kSource = 0xC0408080; // a, r, g, b = 0.75, 0.25, 0.5, 0.5

// Pairs the render states of one blend mode with the same arithmetic on the CPU. The formula is a
// plain function pointer, so its lambdas cannot capture anything.
struct BlendCase
{
    // Becomes part of the test's name, so it must be unique in the table and free of spaces and
    // punctuation.
    const char* name;
    DWORD src;
    DWORD dst;
    DWORD op;
    // Result channel from source s, destination d, source alpha sa, destination alpha da.
    float (*formula)(float s, float d, float sa, float da);
};

// Combines the device fixture with a table row, so each blend mode runs as a test of its own with
// its own SetUp.
class BlendTest : public DeviceTest, public ::testing::WithParamInterface<BlendCase>
{
};

TEST_P(BlendTest, FramebufferBlendFollowsTheFactors)
{
    const BlendCase& c = GetParam();
    // The clear is not blended, so it puts kDest into the target exactly, alpha included, for the
    // factors that read destination alpha.
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kDest, 1.0f, 0);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, c.src);
    m_device->SetRenderState(D3DRS_DESTBLEND, c.dst);
    m_device->SetRenderState(D3DRS_BLENDOP, c.op);
    // Stage 0 hands the vertex colour on unchanged, so the blend unit gets kSource itself. The
    // alpha operation is left at Direct3D's default for stage 0, which selects the first argument.
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, kSource);
    m_device->EndScene();
    const float s[4] = {0.25f, 128 / 255.0f, 128 / 255.0f, 0.75f};
    const float d[4] = {0.75f, 128 / 255.0f, 64 / 255.0f, 0.25f};
    // Exact channel values as bytes.
    const float sb[4] = {0x40 / 255.0f, 0x80 / 255.0f, 0x80 / 255.0f, 0xC0 / 255.0f};
    const float db[4] = {0xC0 / 255.0f, 0x80 / 255.0f, 0x40 / 255.0f, 0x40 / 255.0f};
    (void)s;
    (void)d;
    // Alpha goes through the same formula, with the alphas as its s and d, because separate alpha
    // blending is off. For AlphaBlend, red is 0.251 * 0.753 + 0.753 * 0.247 = 0.375, or 96.
    const Rgba expected = {
        ChannelTo8(c.formula(sb[0], db[0], sb[3], db[3])), ChannelTo8(c.formula(sb[1], db[1], sb[3], db[3])),
        ChannelTo8(c.formula(sb[2], db[2], sb[3], db[3])), ChannelTo8(c.formula(sb[3], db[3], sb[3], db[3]))};
    EXPECT_TRUE(Near(Pixel(3, 3), expected, 2)) << c.name;
}

// The two "Both" source factors set the destination factor as well, so the D3DBLEND_ZERO beside
// them is ignored and the formulas use the complement. Minimum and maximum ignore the factors
// altogether. Subtract is source minus destination, and ReverseSubtract the opposite.
const BlendCase kBlendCases[] = {
    {"OneZero", D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, [](float s, float, float, float) { return s; }},
    {"AlphaBlend", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD,
     [](float s, float d, float sa, float) { return s * sa + d * (1 - sa); }},
    {"Additive", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, [](float s, float d, float, float) { return s + d; }},
    {"Multiply", D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, D3DBLENDOP_ADD,
     [](float s, float d, float, float) { return d * s; }},
    {"DestColour", D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD,
     [](float s, float d, float, float) { return s * d; }},
    {"InvSourceColour", D3DBLEND_ONE, D3DBLEND_INVSRCCOLOR, D3DBLENDOP_ADD,
     [](float s, float d, float, float) { return s + d * (1 - s); }},
    {"DestAlpha", D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLENDOP_ADD,
     [](float s, float d, float, float da) { return s * da + d * (1 - da); }},
    {"InvDestColour", D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD,
     [](float s, float d, float, float) { return s * (1 - d); }},
    {"BothSourceAlpha", D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD,
     [](float s, float d, float sa, float) { return s * sa + d * (1 - sa); }},
    {"BothInvSourceAlpha", D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD,
     [](float s, float d, float sa, float) { return s * (1 - sa) + d * sa; }},
    {"Subtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_SUBTRACT, [](float s, float d, float, float) { return s - d; }},
    {"ReverseSubtract", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT,
     [](float s, float d, float, float) { return d - s; }},
    {"Min", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MIN, [](float s, float d, float, float) { return std::min(s, d); }},
    {"Max", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MAX, [](float s, float d, float, float) { return std::max(s, d); }},
};

// The last argument names each test after its row, so a failure shows the mode and not an index.
INSTANTIATE_TEST_SUITE_P(Modes, BlendTest, ::testing::ValuesIn(kBlendCases),
                         [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

TEST_F(DeviceTest, SeparateAlphaBlendAndBlendFactor)
{
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kDest, 1.0f, 0);
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_BLENDFACTOR);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    m_device->SetRenderState(D3DRS_BLENDFACTOR, 0x80808080);
    // From here alpha has its own factors, zero for the source and one for the destination, so the
    // target keeps its 0x40. Without this state alpha would be scaled by the blend factor like the
    // colours and end at 128.
    m_device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ZERO);
    m_device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize, kSize, 0xFFFFFFFF);
    m_device->EndScene();
    // White times the factor 0x80 gives 128 in each colour channel.
    EXPECT_TRUE(Near(Pixel(0, 0), {128, 128, 128, 0x40}, 1));
}

TEST_F(DeviceTest, TargetsWithoutAlphaBlendWithADestinationAlphaOfOne)
{
    IDirect3DSurface9* opaque = nullptr;
    ASSERT_EQ(m_device->CreateRenderTarget(8, 8, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &opaque, nullptr),
              D3D_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    // GetRenderTarget adds a reference, which is released after the target has been restored at
    // the end.
    m_device->GetRenderTarget(0, &backBuffer);
    m_device->SetRenderTarget(0, opaque);
    // With no depth surface bound, the clear below may name the colour target alone; asking for
    // depth would be an error.
    m_device->SetDepthStencilSurface(nullptr);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    m_device->BeginScene();
    DrawQuad(0, 0, 8, 8, 0x00808080); // writes alpha 0, which the target does not keep
    // Blending starts after the first quad, so that quad's alpha of 0 is written as it is.
    m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    // A missing destination alpha must read as 1, so the source arrives at full strength. If the 0
    // written before were used as the factor, the pixel would be black.
    DrawQuad(0, 0, 8, 8, 0xFF4080C0);
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(2, 2, opaque), {0x40, 0x80, 0xC0, 255}, 1));
    m_device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    opaque->Release();
}

// Draws a quad of alpha 0x80 under each comparison and looks at whether it replaced the black
// clear.
TEST_F(DeviceTest, AlphaTestComparesEightBitAlphaWithTheReference)
{
    struct Case
    {
        DWORD func;
        DWORD ref;
        bool drawn;
    };
    // The references sit at 0x80 or one step beside it, so an error of a single step in alpha
    // changes the outcome: GREATER fails at 0x80 while LESS passes at 0x81.
    const Case cases[] = {{D3DCMP_GREATER, 0x80, false},   {D3DCMP_GREATEREQUAL, 0x80, true},
                          {D3DCMP_EQUAL, 0x80, true},      {D3DCMP_LESS, 0x81, true},
                          {D3DCMP_NOTEQUAL, 0x80, false},  {D3DCMP_NEVER, 0, false},
                          {D3DCMP_LESSEQUAL, 0x7F, false}, {D3DCMP_ALWAYS, 0xFF, true}};
    m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    m_device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    for (const Case& c : cases)
    {
        // Clears for each case, or a quad drawn earlier would pass for this one.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        m_device->SetRenderState(D3DRS_ALPHAFUNC, c.func);
        m_device->SetRenderState(D3DRS_ALPHAREF, c.ref);
        m_device->BeginScene();
        DrawQuad(0, 0, kSize, kSize, 0x80FFFFFF);
        m_device->EndScene();
        // The quad is white on black, so one channel tells whether it was drawn.
        EXPECT_EQ(Pixel(8, 8).r, c.drawn ? 255 : 0) << "function " << c.func << " reference " << c.ref;
    }
}

// Three draws build on each other's stencil values, so their order matters. The right half must
// start with a stencil other than 1 and 2, as the cleared value 0 is.
TEST_F(DeviceTest, StencilMasksASecondDraw)
{
    m_device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    m_device->SetRenderState(D3DRS_STENCILREF, 1);
    // With colour writes off the first quad marks the left half with 1 and leaves no visible
    // trace.
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    m_device->BeginScene();
    DrawQuad(0, 0, kSize / 2, kSize, 0xFFFFFFFF);
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    // The second quad passes where the stencil is 1, turns those pixels green and raises them to 2
    // in the same draw.
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCRSAT);
    DrawQuad(0, 0, kSize, kSize, 0xFF00FF00);
    // Stencil is 2 on the left now: only an equal-to-2 test passes there.
    m_device->SetRenderState(D3DRS_STENCILREF, 2);
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    // Covers the upper half but passes only on its left part, where the stencil is 2.
    DrawQuad(0, 0, kSize, kSize / 2, 0xFF0000FF);
    m_device->EndScene();
    // Upper left took all three draws and ends blue. Lower left missed the third and stays green,
    // and the right half never passed a test.
    EXPECT_TRUE(Near(Pixel(4, 4), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(Pixel(4, 40), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(40, 4), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(40, 40), {0, 0, 0, 255}));
}

// Clockwise faces take the regular stencil operations, counter-clockwise ones the CCW set.
TEST_F(DeviceTest, TwoSidedStencilTreatsEachWindingOnItsOwn)
{
    // Screen y grows downwards, so going right and then down-left is clockwise. The second
    // triangle starts at the right edge and goes left, which reverses the winding.
    const ScreenVertex clockwise[3] = {
        {0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {32, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {0, 64, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    const ScreenVertex counter[3] = {
        {64, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {33, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {64, 64, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    m_device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    m_device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    m_device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    m_device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_INCR);
    // Both faces share this reference. Replacing writes 5 and incrementing from 0 writes 1, so the
    // two operations leave different values.
    m_device->SetRenderState(D3DRS_STENCILREF, 5);
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    m_device->SetFVF(kScreenFvf);
    m_device->BeginScene();
    // Both triangles must reach the stencil, so this needs culling to be off: either cull mode
    // would drop one of them.
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(ScreenVertex));
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(ScreenVertex));
    // Now the left corner holds 5 (replaced) and the right one 1 (incremented from 0).
    m_device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    m_device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    m_device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    // Testing for equality while keeping the stencil turns the two quads below into a read-out:
    // red where it is 5, green where it is 1.
    m_device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    DrawQuad(0, 0, kSize, kSize, 0xFFFF0000);
    m_device->SetRenderState(D3DRS_STENCILREF, 1);
    DrawQuad(0, 0, kSize, kSize, 0xFF00FF00);
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(2, 2), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(62, 2), {0, 255, 0, 255}));
    // Near the bottom both triangles have narrowed to about two pixels at the outer edges, so this
    // pixel was touched by neither.
    EXPECT_TRUE(Near(Pixel(32, 60), {0, 0, 0, 255}));
}

TEST_F(DeviceTest, DepthTestKeepsTheNearerQuad)
{
    m_device->BeginScene();
    // Red at depth 0.3 covers everything. The green quad at 0.6 then fails the default
    // less-or-equal test on the left.
    DrawQuad(0, 0, kSize, kSize, 0xFFFF0000, 0.3f);
    DrawQuad(0, 0, kSize / 2, kSize, 0xFF00FF00, 0.6f);
    // Reversing the comparison lets the same depth 0.6 win over 0.3 on the right.
    m_device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    DrawQuad(kSize / 2, 0, kSize, kSize, 0xFF0000FF, 0.6f);
    m_device->EndScene();
    EXPECT_TRUE(Near(Pixel(4, 4), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(Pixel(40, 4), {0, 0, 255, 255}));
}

// The sky is drawn with depth writes off (render state 14) and the depth test may be off (7): a
// farther quad drawn after a nearer one shows where the nearer one left no depth or none is tested.
TEST_F(DeviceTest, DepthWritesAndTheDepthTestSwitchApart)
{
    // One setting of the two switches and the colour left after a near red quad and then a far
    // green one.
    struct Case
    {
        DWORD depthTest;
        DWORD depthWrites;
        Rgba expected;
    };
    const Case cases[] = {
        {TRUE, TRUE, {255, 0, 0, 255}},  // the near quad's depth hides the far one
        {TRUE, FALSE, {0, 255, 0, 255}}, // no depth was written
        {FALSE, TRUE, {0, 255, 0, 255}}, // nothing is tested
    };
    for (const Case& c : cases)
    {
        // Depth has to return to 1.0 before each case. This clear can run while writes are still
        // off from the case before, and Direct3D's Clear ignores that state, although OpenGL's
        // glClear obeys its depth mask.
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_device->SetRenderState(D3DRS_ZENABLE, c.depthTest);
        m_device->SetRenderState(D3DRS_ZWRITEENABLE, c.depthWrites);
        m_device->BeginScene();
        DrawQuad(0, 0, kSize, kSize, 0xFFFF0000, 0.3f);
        DrawQuad(0, 0, kSize, kSize, 0xFF00FF00, 0.6f);
        m_device->EndScene();
        EXPECT_TRUE(Near(Pixel(8, 8), c.expected)) << "depth test " << c.depthTest << ", writes " << c.depthWrites;
    }
    // Puts both switches back to on, so the device does not keep the last case's settings.
    m_device->SetRenderState(D3DRS_ZENABLE, TRUE);
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
}

// Two triangles covering the left and right halves: the left one wound clockwise on screen.
TEST_F(DeviceTest, CullingUsesDirect3DWinding)
{
    // Red marks the clockwise triangle and green the other, so one channel each tells which of
    // them survived.
    const ScreenVertex clockwise[3] = {
        {0, 0, 0.5f, 1, 0xFFFF0000, 0, 0}, {32, 0, 0.5f, 1, 0xFFFF0000, 0, 0}, {0, 64, 0.5f, 1, 0xFFFF0000, 0, 0}};
    const ScreenVertex counter[3] = {
        {64, 0, 0.5f, 1, 0xFF00FF00, 0, 0}, {33, 0, 0.5f, 1, 0xFF00FF00, 0, 0}, {64, 64, 0.5f, 1, 0xFF00FF00, 0, 0}};
    struct Case
    {
        DWORD cull;
        bool left;
        bool right;
    };
    // The cull mode names the winding that is dropped: D3DCULL_CW removes the clockwise left
    // triangle and keeps the right one.
    for (const Case c : {Case{D3DCULL_CW, false, true}, Case{D3DCULL_CCW, true, false}, Case{D3DCULL_NONE, true, true}})
    {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        m_device->SetRenderState(D3DRS_CULLMODE, c.cull);
        m_device->SetFVF(kScreenFvf);
        m_device->BeginScene();
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, clockwise, sizeof(ScreenVertex));
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, counter, sizeof(ScreenVertex));
        m_device->EndScene();
        EXPECT_EQ(Pixel(2, 2).r, c.left ? 255 : 0) << "cull " << c.cull;
        EXPECT_EQ(Pixel(62, 2).g, c.right ? 255 : 0) << "cull " << c.cull;
    }
}

// A transformed quad at view depth 5 under an identity world and view, perspective projection.
class FogTest : public DeviceTest
{
protected:
    // Gives the whole quad one view depth, so fog computed per vertex and fog computed per pixel
    // must agree. The FVF carries untransformed positions, which sends the vertices through the
    // projection set here.
    void DrawQuadAtDepth(float depth)
    {
        struct Vertex
        {
            float x, y, z;
            D3DCOLOR colour;
        };
        // At depth 5 the corners project to plus and minus 20, far outside the visible range of 1,
        // so the centre pixel is well inside the quad.
        const Vertex quad[4] = {{-100, 100, depth, 0xFFFFFFFF},
                                {100, 100, depth, 0xFFFFFFFF},
                                {-100, -100, depth, 0xFFFFFFFF},
                                {100, -100, depth, 0xFFFFFFFF}};
        D3DMATRIX projection{};
        const float n = 1.0f;
        const float f = 100.0f;
        projection.m[0][0] = 1.0f;
        projection.m[1][1] = 1.0f;
        projection.m[2][2] = f / (f - n);
        // Makes w equal to the view depth, here 5, the distance the expected fog factors are
        // worked out from.
        projection.m[2][3] = 1.0f;
        projection.m[3][2] = -n * f / (f - n);
        m_device->SetTransform(D3DTS_PROJECTION, &projection);
        m_device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        m_device->BeginScene();
        // Nothing is cleared between calls, so a repeated quad lands on the depth of the one
        // before. A strict less-than depth test would reject it, while Direct3D's default of
        // less-or-equal lets it through.
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
        m_device->EndScene();
    }
};

TEST_F(FogTest, VertexAndTableFogBlendTowardsTheFogColour)
{
    struct Case
    {
        DWORD vertexMode;
        DWORD tableMode;
        bool range;
        float expectedFactor;
    };
    const float density = 0.1f;
    // The factor is the share of the quad's own colour that remains. Linear fog from 2 to 10 gives
    // 5 / 8 = 0.625, exponential e^-0.5 = 0.607, and squared exponential e^-0.25 = 0.779.
    const Case cases[] = {
        {D3DFOG_LINEAR, D3DFOG_NONE, false, (10.0f - 5.0f) / (10.0f - 2.0f)},
        {D3DFOG_NONE, D3DFOG_LINEAR, false, (10.0f - 5.0f) / (10.0f - 2.0f)},
        {D3DFOG_NONE, D3DFOG_EXP, false, std::exp(-density * 5.0f)},
        {D3DFOG_NONE, D3DFOG_EXP2, false, std::exp(-(density * 5.0f) * (density * 5.0f))},
        {D3DFOG_EXP, D3DFOG_NONE, false, std::exp(-density * 5.0f)},
    };
    m_device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    m_device->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
    // Render states are DWORDs, and the fog distances are passed as the bit pattern of a float.
    // Converting 2.0f to the integer 2 would be read back as a number close to zero.
    m_device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<std::uint32_t>(2.0f));
    m_device->SetRenderState(D3DRS_FOGEND, std::bit_cast<std::uint32_t>(10.0f));
    m_device->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<std::uint32_t>(density));
    for (const Case& c : cases)
    {
        // Both modes are set for each case, because a mode left from the previous row would
        // otherwise still apply.
        m_device->SetRenderState(D3DRS_FOGVERTEXMODE, c.vertexMode);
        m_device->SetRenderState(D3DRS_FOGTABLEMODE, c.tableMode);
        DrawQuadAtDepth(5.0f);
        // White fades towards a blue fog: red and green keep just the factor's share, 159 for
        // 0.625, while blue gets 1 from both sides and stays at 255.
        const int white = ChannelTo8(c.expectedFactor);
        const int blue = ChannelTo8(c.expectedFactor + (1.0f - c.expectedFactor));
        EXPECT_TRUE(Near(Pixel(32, 32), {white, white, blue, 255}, 2))
            << "vertex " << c.vertexMode << " table " << c.tableMode;
    }
    // The last fog mode is still set, so this checks that the enable switch alone turns fog off.
    m_device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    DrawQuadAtDepth(5.0f);
    EXPECT_TRUE(Near(Pixel(32, 32), {255, 255, 255, 255}));
}
} // namespace
} // namespace d3d9test
