// Tri shapes and tri strips drawn by the Direct3D renderer through its default shader on the
// layer's headless device, with the camera set-up and world transforms it loads, read back.
#include "DrawFixture.h"
#include "EngineTestSupport.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/geometry/NiTriStrips.h"
#include "engine/main/geometry/NiTriStripsData.h"
#include "engine/main/images/NiPixelData.h"
#include "engine/main/particles/NiLines.h"
#include "engine/main/particles/NiLinesData.h"
#include "engine/main/particles/NiParticles.h"
#include "engine/main/particles/NiParticlesData.h"
#include "engine/main/scene/NiDirectionalLight.h"
#include "engine/main/scene/NiDynamicEffectState.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiPointLight.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/scene/NiScreenTexture.h"
#include "engine/main/scene/NiStencilProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/main/textures/NiImageConverter.h"
#include "engine/main/textures/NiSourceTexture.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"
#include "engine/renderer/buffers/NiDX9IndexBufferManager.h"
#include "engine/renderer/shaders/NiD3DPass.h"
#include "engine/renderer/shaders/NiD3DShader.h"
#include "engine/renderer/shaders/RenderStateSet.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// A square of half-size `half` at depth z centred on (cx, cy), in one colour.
NiTriShapeData* MakeSquare(float cx, float cy, float z, float half, const NiColorA& color)
{
    // The corners run top left, top right, bottom left, bottom right, and both triangles wind
    // clockwise for a camera looking along +z with y up. Reordering either list can turn a
    // triangle's back to the viewer. The arrays are handed to the data, and nothing here deletes
    // them.
    auto* positions = new NiPoint3[4]{
        {cx - half, cy + half, z}, {cx + half, cy + half, z}, {cx - half, cy - half, z}, {cx + half, cy - half, z}};
    auto* colors = new NiColorA[4]{color, color, color, color};
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 2, 1, 3};
    return new NiTriShapeData(4, positions, nullptr, colors, nullptr, 0, 0, 2, triangles);
}

// The strip twin of MakeSquare: one strip of length 4 over indices 0, 1, 2, 3 gives the triangles
// 0, 1, 2 and 2, 1, 3, because every second triangle of a strip has its winding turned. It
// therefore covers the same pixels as the indexed square.
NiTriStripsData* MakeStripSquare(float cx, float cy, float z, float half, const NiColorA& color)
{
    auto* positions = new NiPoint3[4]{
        {cx - half, cy + half, z}, {cx + half, cy + half, z}, {cx - half, cy - half, z}, {cx + half, cy - half, z}};
    auto* colors = new NiColorA[4]{color, color, color, color};
    auto* lengths = new std::uint16_t[1]{4};
    auto* lists = new std::uint16_t[4]{0, 1, 2, 3};
    return new NiTriStripsData(4, positions, nullptr, colors, nullptr, 0, 0, 2, 1, lengths, lists);
}

class TriShapeDrawTest : public DrawFixture
{
};

TEST_F(TriShapeDrawTest, ShapesAndStripsAreDrawnWhereTheCameraSeesThem)
{
    // A red shape left of centre, a green strip right of it, both at depth 10.
    NiPointer<NiTriShape> shape = new NiTriShape(MakeSquare(-4.0f, 0.0f, 10.0f, 2.0f, NiColorA(1, 0, 0, 1)));
    NiPointer<NiTriStrips> strips = new NiTriStrips(MakeStripSquare(4.0f, 0.0f, 10.0f, 2.0f, NiColorA(0, 1, 0, 1)));
    shape->UpdateTree(0.0f);
    strips->UpdateTree(0.0f);
    BeginBlackFrame();
    m_spRenderer->DrawTriShape(shape);
    m_spRenderer->DrawTriStrips(strips);
    m_spRenderer->CloseFrame();

    // x = -4 / 10 maps to pixel 32 - 0.4 * 32 = 19.2; the squares span 0.4 of the half-width.
    const struct
    {
        // Red spans x / z from -0.6 to -0.2, so columns 12.8 to 25.6, and rows 24 - 0.2 * 24 =
        // 19.2 to 28.8; green mirrors it in columns 38.4 to 51.2. The black probes lie in the gap
        // between the two, above the red square and in a corner.
        std::int32_t x, y;
        D3DCOLOR expected;
    } cases[] = {{19, 24, 0xFF0000}, {13, 20, 0xFF0000}, {45, 24, 0x00FF00}, {50, 27, 0x00FF00},
                 {32, 24, 0},        {19, 5, 0},         {2, 2, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Pixel(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
    // Drawing hangs the packed buffers' record on the model data. Two triangles of three indices
    // make the 6, and the dirty bits must be clear afterwards, or tracked data would look changed
    // at the next draw.
    auto* record = static_cast<GeometryBufferRecord*>(shape->GetModelData()->GetRendererData());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_uiIndexCount, 6u);
    EXPECT_EQ(shape->GetModelData()->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, 0) << "packed data is clean";
}

TEST_F(TriShapeDrawTest, TheWorldTransformMovesTheShape)
{
    // The square lies at depth 0 in model space, where the camera itself stands, so it can only
    // show up if the translation reaches the device.
    NiPointer<NiTriShape> shape = new NiTriShape(MakeSquare(0.0f, 0.0f, 0.0f, 1.0f, NiColorA(0, 0, 1, 1)));
    // Scaled by 2 and moved to (4, 0, 10): it covers x / z from 0.2 to 0.6, pixels 38.4 to 51.2.
    shape->SetTranslate({4.0f, 0.0f, 10.0f});
    shape->SetScale(2.0f);
    // Translation and scale are local values. The update carries them into the world transform
    // that the draw loads, so it has to follow both setters.
    shape->UpdateTree(0.0f);
    BeginBlackFrame();
    m_spRenderer->DrawTriShape(shape);
    m_spRenderer->CloseFrame();
    EXPECT_EQ(Pixel(39, 24), 0x0000FFu);
    EXPECT_EQ(Pixel(50, 24), 0x0000FFu);
    EXPECT_EQ(Pixel(37, 24), 0u);
    EXPECT_EQ(Pixel(52, 24), 0u);
    // Vectors are rows here: the scale sits on the diagonal and the translation in the fourth row.
    const D3DMATRIX& world = m_spRenderer->GetWorldMatrix();
    EXPECT_FLOAT_EQ(world.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(world.m[3][0], 4.0f);
    EXPECT_FLOAT_EQ(world.m[3][2], 10.0f);
    // The camera's right vector in model space undoes the scale.
    EXPECT_FLOAT_EQ(m_spRenderer->GetModelCameraRight().x, 0.5f);
}

TEST_F(TriShapeDrawTest, ChangedDataIsPackedAgainAndDroppedDataLeavesItsGroup)
{
    const struct
    {
        const char* name;
        std::uint16_t consistency;
        bool markChanged;
    } cases[] = {{"volatile data repacks every draw", NiGeometryData::CONSISTENCY_PER_DRAW, false},
                 {"tracked data repacks what is marked", NiGeometryData::CONSISTENCY_TRACKED, true}};
    // Each round draws red, recolours and draws green, then drops the packed data and draws once
    // more. The square spans x / z from -0.5 to 0.5, so the centre pixel is well inside it.
    for (const auto& c : cases)
    {
        NiPointer<NiTriShape> shape = new NiTriShape(MakeSquare(0.0f, 0.0f, 10.0f, 5.0f, NiColorA(1, 0, 0, 1)));
        NiGeometryData* data = shape->GetModelData();
        data->SetConsistency(c.consistency);
        shape->UpdateTree(0.0f);
        BeginBlackFrame();
        m_spRenderer->DrawTriShape(shape);
        m_spRenderer->CloseFrame();
        EXPECT_EQ(Pixel(32, 24), 0xFF0000u) << c.name;

        // The colours are edited in place, behind the back of the data object. Nothing records the
        // change by itself, which is why the tracked case has to mark it and the per-draw case
        // does not.
        data->GetColors()[0] = data->GetColors()[1] = data->GetColors()[2] = data->GetColors()[3] =
            NiColorA(0, 1, 0, 1);
        if (c.markChanged)
        {
            data->MarkChanged(NiGeometryData::DIRTY_COLOR);
        }
        BeginBlackFrame();
        m_spRenderer->DrawTriShape(shape);
        m_spRenderer->CloseFrame();
        EXPECT_EQ(Pixel(32, 24), 0x00FF00u) << c.name;

        // Dropping removes only the renderer's packed copy. The data's own arrays stay, so the
        // next draw can rebuild from them and shows the edited green, not the first red.
        m_spRenderer->DropGeometryData(data);
        EXPECT_EQ(data->GetRendererData(), nullptr) << c.name;
        BeginBlackFrame();
        m_spRenderer->DrawTriShape(shape);
        m_spRenderer->CloseFrame();
        EXPECT_EQ(Pixel(32, 24), 0x00FF00u) << c.name << ": dropped data is packed anew";
    }
}

TEST_F(TriShapeDrawTest, ABatchDrawsEveryShapeWithTheBatchStatesInOneFlush)
{
    NiPointer<NiTriShape> left = new NiTriShape(MakeSquare(-4.0f, 0.0f, 10.0f, 2.0f, NiColorA(1, 0, 0, 1)));
    NiPointer<NiTriStrips> right = new NiTriStrips(MakeStripSquare(4.0f, 0.0f, 10.0f, 2.0f, NiColorA(0, 1, 0, 1)));
    left->UpdateTree(0.0f);
    right->UpdateTree(0.0f);

    // Outside a frame nothing is collected; an empty flush only ends the batch.
    m_spRenderer->OpenBatch(m_spProperties, nullptr);
    // The frame is not open yet, so this shape must be ignored. If it were collected, the size
    // below would be 1 and the later count of free nodes would be affected too.
    m_spRenderer->BatchTriShape(left);
    EXPECT_EQ(m_spRenderer->GetBatchSize(), 0u);
    m_spRenderer->FlushBatch();
    EXPECT_FALSE(m_spRenderer->IsBatchOpen());

    BeginBlackFrame();
    m_spRenderer->OpenBatch(m_spProperties, nullptr);
    EXPECT_TRUE(m_spRenderer->IsBatchOpen());
    m_spRenderer->BatchTriShape(left);
    m_spRenderer->BatchTriStrips(right);
    // A null shape is passed over without taking a node, so the size stays at 2.
    m_spRenderer->BatchTriShape(nullptr);
    EXPECT_EQ(m_spRenderer->GetBatchSize(), 2u);
    // Reading the target in mid-frame shows that batching only collects: the red square's pixel is
    // still black after both shapes were added.
    EXPECT_EQ(Pixel(19, 24), 0u) << "nothing drawn before the flush";
    m_spRenderer->FlushBatch();
    m_spRenderer->CloseFrame();
    EXPECT_FALSE(m_spRenderer->IsBatchOpen());
    EXPECT_EQ(m_spRenderer->GetBatchSize(), 0u);
    EXPECT_EQ(Pixel(19, 24), 0xFF0000u);
    EXPECT_EQ(Pixel(45, 24), 0x00FF00u);
    EXPECT_EQ(Pixel(32, 24), 0u);
    EXPECT_EQ(m_spRenderer->GetFreeBatchNodeCount(), 2u) << "the nodes are kept";

    // The next batch takes its nodes from the free list and draws the same.
    BeginBlackFrame();
    m_spRenderer->OpenBatch(m_spProperties, nullptr);
    // The shapes go in the other way round. They don't overlap, so the order must not change the
    // picture, and both free nodes are used up, which leaves a count of 0 until the flush returns
    // them.
    m_spRenderer->BatchTriStrips(right);
    m_spRenderer->BatchTriShape(left);
    EXPECT_EQ(m_spRenderer->GetFreeBatchNodeCount(), 0u);
    m_spRenderer->FlushBatch();
    m_spRenderer->CloseFrame();
    EXPECT_EQ(m_spRenderer->GetFreeBatchNodeCount(), 2u);
    EXPECT_EQ(Pixel(19, 24), 0xFF0000u);
    EXPECT_EQ(Pixel(45, 24), 0x00FF00u);
}

TEST_F(TriShapeDrawTest, EachShapeOfABatchDrawsInPlaceInEveryPassOfItsShader)
{
    // Two passes: the first blends to nothing (ZERO, ONE), only the second shows. The shader sets
    // an unskinned shape's world in its first pass only, so the batch must give each shape its
    // own again in the second; the shapes differ only by their world translation.
    NiPointer<NiD3DShader> shader = new NiD3DShader;
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        NiD3DPassPtr pass = NiD3DPass::TakePooledPass();
        if (i == 0)
        {
            // With ZERO and ONE the result is source * 0 + target * 1, so the first pass leaves
            // the target's colour as it was. Whatever colour appears must come from the second
            // pass, the one that does not set the world itself.
            RenderStateSet* states = RenderStateSet::Obtain();
            states->Store(D3DRS_ALPHABLENDENABLE, TRUE, true);
            states->Store(D3DRS_SRCBLEND, D3DBLEND_ZERO, true);
            states->Store(D3DRS_DESTBLEND, D3DBLEND_ONE, true);
            pass->AdoptRenderStateSet(states);
        }
        shader->PutPass(i, pass);
    }
    shader->m_bUsesEngineRenderState = true;
    // The passes have to be in place before the shader is initialized, and initialization has to
    // succeed before a shape uses it.
    ASSERT_TRUE(shader->Initialize(m_spRenderer));

    const NiColorA colors[2] = {NiColorA(1, 0, 0, 1), NiColorA(0, 1, 0, 1)};
    const float places[2] = {-4.0f, 4.0f};
    NiPointer<NiTriShape> shapes[2];
    for (int i = 0; i < 2; ++i)
    {
        // Both squares are built around x = 0 and differ in place only by their translation. If
        // the second pass kept the last world of the first pass, both would land at x = 4 and
        // pixel 19 would stay black.
        shapes[i] = new NiTriShape(MakeSquare(0.0f, 0.0f, 10.0f, 2.0f, colors[i]));
        shapes[i]->SetTranslate(NiPoint3(places[i], 0.0f, 0.0f));
        shapes[i]->SetShader(shader);
        shapes[i]->UpdateTree(0.0f);
    }

    BeginBlackFrame();
    m_spRenderer->OpenBatch(m_spProperties, nullptr);
    m_spRenderer->BatchTriShape(shapes[0]);
    m_spRenderer->BatchTriShape(shapes[1]);
    m_spRenderer->FlushBatch();
    m_spRenderer->CloseFrame();
    EXPECT_EQ(Pixel(19, 24), 0xFF0000u) << "the first shape in its own place";
    EXPECT_EQ(Pixel(45, 24), 0x00FF00u);
    EXPECT_EQ(Pixel(32, 24), 0u);

    // Drawn alone, a shape's second pass keeps the transform of its first.
    BeginBlackFrame();
    // The order is reversed against the batch, so neither shape can profit from a transform left
    // behind by the earlier flush.
    m_spRenderer->DrawTriShape(shapes[1]);
    m_spRenderer->DrawTriShape(shapes[0]);
    m_spRenderer->CloseFrame();
    EXPECT_EQ(Pixel(19, 24), 0xFF0000u);
    EXPECT_EQ(Pixel(45, 24), 0x00FF00u);
    for (auto& shape : shapes)
    {
        shape->SetShader(nullptr);
    }
}

TEST_F(TriShapeDrawTest, LightsShadeAMaterialByTheFixedFunctionEquations)
{
    // A square facing the camera (normals towards it), material diffuse 0.5 and nothing else.
    NiTriShapeData* data = MakeSquare(0.0f, 0.0f, 10.0f, 2.0f, NiColorA(1, 1, 1, 1));
    auto* normals = new NiPoint3[4]{{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    NiPointer<NiTriShape> shape = new NiTriShape(new NiTriShapeData(
        4,
        new NiPoint3[4]{data->GetVertices()[0], data->GetVertices()[1], data->GetVertices()[2], data->GetVertices()[3]},
        normals, nullptr, nullptr, 0, 0, 2, new std::uint16_t[6]{0, 1, 2, 2, 1, 3}));
    delete data;
    shape->UpdateTree(0.0f);
    NiPointer<NiPropertyState> lit = new NiPropertyState;
    // With ambient, emittance and specular at black, the diffuse product of light and material is
    // the sole contribution, so the expected value is material * light * N.L * attenuation.
    auto* material = new NiMaterialProperty;
    material->SetAmbientColor(NiColor(0, 0, 0));
    material->SetDiffuseColor(NiColor(0.5f, 0.5f, 0.5f));
    material->SetEmittance(NiColor(0, 0, 0));
    material->SetSpecularColor(NiColor(0, 0, 0));
    lit->SetProperty(material);
    auto* stencil = new NiStencilProperty;
    // Both sides are drawn, so the winding of the square has no say in whether it appears.
    stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
    lit->SetProperty(stencil);

    // A directional light shining along +z (into the screen), diffuse (1, 0.5, 0): N.L = 1.
    NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
    sun->SetRotate(Matrix3x3().SetRotationAboutY(-1.5707963f));
    sun->SetDiffuseColor(NiColor(1.0f, 0.5f, 0.0f));
    sun->SetAmbientColor(NiColor(0, 0, 0));
    sun->SetSpecularColor(NiColor(0, 0, 0));
    sun->UpdateTree(0.0f);
    // The test does not depend on which way a positive angle turns: if the light comes out along
    // -z, the opposite quarter turn is used. The assertion then pins the direction, on which N.L =
    // 1 rests.
    if (sun->GetWorldDirection().z < 0.0f)
    {
        sun->SetRotate(Matrix3x3().SetRotationAboutY(1.5707963f));
        sun->UpdateTree(0.0f);
    }
    ASSERT_NEAR(sun->GetWorldDirection().z, 1.0f, 1e-5f);

    // A point light at the camera with linear attenuation 0.1, diffuse white: at each corner
    // (distance d = sqrt(108)) N.L = 10 / d and the attenuation 1 / (1 + 0.1 d).
    NiPointer<NiPointLight> lamp = new NiPointLight;
    lamp->SetDiffuseColor(NiColor(1.0f, 1.0f, 1.0f));
    lamp->SetAmbientColor(NiColor(0, 0, 0));
    lamp->SetSpecularColor(NiColor(0, 0, 0));
    lamp->SetConstantAttenuation(1.0f);
    lamp->SetLinearAttenuation(0.1f);
    lamp->SetQuadraticAttenuation(0.0f);
    lamp->UpdateTree(0.0f);
    const float d = std::sqrt(108.0f);
    // In numbers: d is about 10.39, N.L about 0.962 and the attenuation about 0.490, so the level
    // is 0.5 * 0.962 * 0.490, about 0.236 or 60 of 255. All four corners lie equally far from the
    // lamp, so interpolating between them keeps this level at the centre.
    const float lampLevel = 0.5f * (10.0f / d) / (1.0f + 0.1f * d);

    const struct
    {
        const char* name;
        NiDynamicEffect* light;
        // The sun's row is 0.5 * (1, 0.5, 0), with no attenuation.
        float r, g, b;
    } cases[] = {{"directional", sun, 0.5f, 0.25f, 0.0f}, {"point", lamp, lampLevel, lampLevel, lampLevel}};
    for (const auto& c : cases)
    {
        // A fresh effect state for each case keeps the sun out of the lamp's result.
        NiPointer<NiDynamicEffectState> effects = new NiDynamicEffectState;
        effects->AddEffect(c.light);
        BeginBlackFrame();
        m_spRenderer->SetCurrentPropertyState(lit);
        m_spRenderer->SetCurrentEffectState(effects);
        m_spRenderer->DrawTriShape(shape);
        m_spRenderer->CloseFrame();
        // The effect state belongs to this round of the loop, so it is taken off the renderer
        // before the round ends. The property state is likewise put back after the loop, since it
        // is local to the test.
        m_spRenderer->SetCurrentEffectState(nullptr);
        const D3DCOLOR pixel = Pixel(32, 24);
        // The colour is laid out as 0xRRGGBB. The margin of 3 steps in 255 leaves room for
        // rounding and interpolation; the sun's green, 0.25 * 255 = 63.75, can't be met exactly
        // anyway.
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), c.r * 255.0f, 3.0f) << c.name;
        EXPECT_NEAR(static_cast<int>((pixel >> 8) & 0xFF), c.g * 255.0f, 3.0f) << c.name;
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), c.b * 255.0f, 3.0f) << c.name;
    }
    m_spRenderer->SetCurrentPropertyState(m_spProperties);
}

TEST_F(TriShapeDrawTest, AScreenPolygonLandsAtTwiceItsCoordinatesMinusOneForAnyDepth)
{
    // x 0.25 to 0.75, y 0.5 to 1 (y up: the top half), at depths 0, 0.5 and 1.
    const NiColorA red(1, 0, 0, 1);
    const NiColorA colors[4] = {red, red, red, red};
    for (const float depth : {0.0f, 0.5f, 1.0f})
    {
        // Column is 64 * x and row is 48 * (1 - y), so y = 1 is the top edge. The depths 0 and 1
        // are the ends of the range, where a polygon placed slightly wrong would be clipped away.
        const NiPoint3 corners[4] = {
            {0.25f, 0.5f, depth}, {0.75f, 0.5f, depth}, {0.75f, 1.0f, depth}, {0.25f, 1.0f, depth}};
        NiPointer<NiScreenPolygon> polygon = new NiScreenPolygon(4, corners, nullptr, colors);
        polygon->SetPropertyState(m_spProperties);
        BeginBlackFrame();
        polygon->Draw(m_spRenderer);
        m_spRenderer->CloseFrame();
        m_spRenderer->SetCurrentPropertyState(m_spProperties);
        // Columns 16 to 47, rows 0 to 23.
        const struct
        {
            // The probes sit on the outermost covered pixels and their neighbours, so a shift by a
            // single pixel fails: column 16 is red and 15 black, 47 red and 48 black, row 23 red
            // and 24 black.
            std::int32_t x, y;
            D3DCOLOR expected;
        } cases[] = {{16, 0, 0xFF0000}, {47, 23, 0xFF0000}, {15, 10, 0}, {48, 10, 0}, {30, 24, 0}};
        for (const auto& c : cases)
        {
            EXPECT_EQ(Pixel(c.x, c.y), c.expected) << "depth " << depth << " at " << c.x << ", " << c.y;
        }
        // The camera's matrices are back for the shapes drawn after it.
        D3DMATRIX projection{};
        // The device's transform is compared with the renderer's record byte for byte. A
        // projection left behind by the polygon would show here, although the test draws nothing
        // after it.
        m_spRenderer->GetD3DDevice()->GetTransform(D3DTS_PROJECTION, &projection);
        EXPECT_EQ(std::memcmp(&projection, &m_spRenderer->GetProjectionMatrix(), sizeof(projection)), 0);
        m_spRenderer->DropScreenPolygonData(polygon);
        EXPECT_EQ(polygon->GetRendererData(), nullptr);
    }
}

TEST_F(TriShapeDrawTest, ScreenTextureRectanglesWrapIntoTheTargetAndTakeTheirColour)
{
    InstallFullImageConverter();
    NiPixelDataPtr white = new NiPixelData(8, 8, PixelFormat::STD_RGBA32, 1);
    // Every channel of the texture is full, so a texel times the rectangle's colour is that colour
    // itself and the expected pixels need no filtering or rounding allowance.
    std::fill(white->GetPixels(0), white->GetPixels(0) + white->GetSizeInBytes(0), std::uint8_t{0xFF});
    NiSourceTexturePtr image = NiSourceTexture::CreateFromPixelData(white, TexturePrefs{6, 1, 3});
    ASSERT_TRUE(image);
    NiPointer<NiScreenTexture> screen = new NiScreenTexture(image);
    // Left -10 on a 64-pixel target lands at 54; a second rectangle at (20, 30).
    screen->AddScreenRect(5, -10, 4, 4, 0, 0, NiColorA(0, 1, 0, 1));
    screen->AddScreenRect(30, 20, 6, 3, 0, 0, NiColorA(0, 0, 1, 1));
    BeginBlackFrame();
    screen->Draw(m_spRenderer);
    m_spRenderer->CloseFrame();
    EXPECT_EQ(m_spRenderer->GetCurrentPropertyState(), m_spProperties.Get()) << "the caller's states return";
    const struct
    {
        std::int32_t x, y;
        D3DCOLOR expected;
    } cases[] = {{54, 5, 0x00FF00},  {57, 8, 0x00FF00},  {53, 5, 0},  {58, 8, 0}, {54, 9, 0},
                 {20, 30, 0x0000FF}, {25, 32, 0x0000FF}, {26, 32, 0}, {20, 33, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Pixel(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
    m_spRenderer->DropScreenTextureData(screen);
    EXPECT_EQ(screen->GetRendererData(), nullptr);
    screen = nullptr;
    image = nullptr;
    // The converter is set statically and would outlast this test, so the plain one is put back
    // for the tests that follow.
    NiImageConverter::SetImageConverter(new NiImageConverter);
}

TEST_F(TriShapeDrawTest, LinesJoinTheirFlaggedVerticesOrPairsWithoutFlags)
{
    // Without flags (0-1 and 2-3): two vertical segments at x / z = -0.4 and 0.4, nothing across
    // the top from 1 to 2. With flags 1, 1, 1, 0 the top joins them too.
    const NiColorA yellow(1, 1, 0, 1);
    auto makeLines = [&](bool flagged)
    {
        // At depth 10 the sides fall on x = 32 -/+ 0.405 * 32, columns 19.04 and 44.96, and the
        // ends at y = 3 and -3 on rows 16.8 and 31.2. The search boxes below are placed around
        // these values.
        auto* positions = new NiPoint3[4]{{-4.05f, -3, 10}, {-4.05f, 3, 10}, {4.05f, 3, 10}, {4.05f, -3, 10}};
        auto* colors = new NiColorA[4]{yellow, yellow, yellow, yellow};
        // A set flag joins a vertex to the next one, so 1, 1, 1, 0 gives 0-1, 1-2 and 2-3. The
        // last flag is 0, so nothing leads from vertex 3 back to 0. A null array selects the
        // pairs.
        auto* flags = flagged ? new std::uint8_t[4]{1, 1, 1, 0} : nullptr;
        auto* lines = new NiLines(new NiLinesData(4, positions, colors, nullptr, 0, 0, flags));
        lines->UpdateTree(0.0f);
        return lines;
    };
    // Any of the two pixel columns or rows a line between pixel centres may take.
    auto lit = [&](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
    {
        for (std::int32_t y = y0; y <= y1; ++y)
        {
            for (std::int32_t x = x0; x <= x1; ++x)
            {
                if (Pixel(x, y) == 0xFFFF00u)
                {
                    return true;
                }
            }
        }
        return false;
    };
    for (const bool flagged : {false, true})
    {
        NiPointer<NiLines> lines = makeLines(flagged);
        BeginBlackFrame();
        m_spRenderer->DrawLines(lines);
        m_spRenderer->CloseFrame();
        EXPECT_TRUE(lit(18, 24, 20, 24)) << "left segment, flagged " << flagged;
        EXPECT_TRUE(lit(44, 24, 46, 24)) << "right segment, flagged " << flagged;
        // The top segment is the one difference between the two modes, so finding it must agree
        // with the flag itself.
        EXPECT_EQ(lit(32, 15, 32, 18), flagged) << "top segment, flagged " << flagged;
        EXPECT_FALSE(lit(32, 30, 32, 36)) << "never a bottom segment";
    }
}

TEST_F(TriShapeDrawTest, NothingIsDrawnOutsideAFrameOrWithoutVertices)
{
    NiPointer<NiTriShape> shape = new NiTriShape(MakeSquare(0.0f, 0.0f, 10.0f, 5.0f, NiColorA(1, 1, 1, 1)));
    shape->UpdateTree(0.0f);
    BeginBlackFrame();
    // Opening and closing at once leaves a cleared black target behind, so anything the next call
    // drew would be visible.
    m_spRenderer->CloseFrame();
    m_spRenderer->DrawTriShape(shape);
    EXPECT_EQ(Pixel(32, 24), 0u) << "between CloseFrame and OpenFrame";
    // The call outside the frame must not even pack the shape: no record has been attached.
    EXPECT_EQ(shape->GetModelData()->GetRendererData(), nullptr);

    NiPointer<NiTriShape> empty =
        new NiTriShape(new NiTriShapeData(0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, nullptr));
    // Three kinds of nothing are tried: data with zero vertices, a shape made without any data,
    // and a null shape. Each must come back without drawing, and the target is still black from
    // the clear above.
    NiPointer<NiTriShape> bare = new NiTriShape;
    m_spRenderer->OpenFrame();
    m_spRenderer->DrawTriShape(empty);
    m_spRenderer->DrawTriShape(bare);
    m_spRenderer->DrawTriShape(nullptr);
    m_spRenderer->CloseFrame();
    EXPECT_EQ(Pixel(32, 24), 0u);
}

TEST_F(TriShapeDrawTest, ProjectionsFollowTheFrustumCullSwapAndClipPlane)
{
    // Perspective l -1, r 3 (off-centre), t 1, b -1, n 1, f 100.
    const Frustum frustum(-1.0f, 3.0f, 1.0f, -1.0f, 1.0f, 100.0f, false);
    // The lambda returns the matrix by value, although the getter hands out a reference. Thus
    // `plain` keeps its numbers while later loads overwrite the renderer's matrix.
    auto load = [&](const float* plane)
    {
        m_spRenderer->LoadCameraSetup({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                      frustum, ViewportRect{}, plane);
        return m_spRenderer->GetProjectionMatrix();
    };
    const D3DMATRIX plain = load(nullptr);
    // The expected entries are 2 / (r - l) = 2 / 4 and -(r + l) / (r - l) = -2 / 4; the depth
    // terms are f / (f - n) and -n * f / (f - n), with f - n = 99.
    EXPECT_FLOAT_EQ(plain.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(plain.m[2][0], -0.5f);
    EXPECT_FLOAT_EQ(plain.m[2][2], 100.0f / 99.0f);
    EXPECT_FLOAT_EQ(plain.m[3][2], -100.0f / 99.0f);
    EXPECT_FLOAT_EQ(m_spRenderer->GetProjectionDepthScale(), 100.0f / 99.0f);
    EXPECT_FLOAT_EQ(m_spRenderer->GetScreenPolygonDepthRange(), 99.0f);

    // The swap takes effect at the next camera load. It mirrors x, so both entries of the first
    // column change sign.
    ASSERT_TRUE(m_spRenderer->StoreCullSwap(true));
    const D3DMATRIX swapped = load(nullptr);
    EXPECT_FLOAT_EQ(swapped.m[0][0], -0.5f);
    EXPECT_FLOAT_EQ(swapped.m[2][0], 0.5f);
    // The swap is undone before the plane cases, as the comparison with `plain` below would
    // otherwise fail on the mirrored column.
    m_spRenderer->StoreCullSwap(false);

    // A plane through the camera (d = 0) transforms to a fourth component of 0: unchanged.
    const float throughCamera[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    const D3DMATRIX same = load(throughCamera);
    EXPECT_EQ(std::memcmp(&same, &plain, sizeof(D3DMATRIX)), 0);
    // The plane z = 5 (0, 0, 1, -5) becomes the near plane: a point on it lands at depth 0.
    const float water[4] = {0.0f, 0.0f, 1.0f, -5.0f};
    const D3DMATRIX clipped = load(water);
    // The camera stands at the origin and looks along +z with y up, so world and camera space
    // coincide and the point can be multiplied by the projection alone.
    const float point[4] = {0.5f, 0.25f, 5.0f, 1.0f};
    float clip[4] = {};
    for (int column = 0; column < 4; ++column)
    {
        for (int k = 0; k < 4; ++k)
        {
            // The point is a row vector, so each result sums down a column of the matrix. Depth is
            // known only after dividing by the fourth component.
            clip[column] += point[k] * clipped.m[k][column];
        }
    }
    EXPECT_NEAR(clip[2] / clip[3], 0.0f, 1e-5f);

    // Orthographic: z scaled by 1 / (f - n), translation in the fourth row.
    const Frustum ortho(-2.0f, 2.0f, 1.0f, -1.0f, 1.0f, 11.0f, true);
    m_spRenderer->LoadCameraSetup({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, ortho,
                                  ViewportRect{}, nullptr);
    const D3DMATRIX& o = m_spRenderer->GetProjectionMatrix();
    // Here 2 / (r - l) = 2 / 4, 1 / (f - n) = 1 / 10 and -n / (f - n) = -0.1. The 1 in the last
    // corner keeps w at 1, so nothing shrinks with distance.
    EXPECT_FLOAT_EQ(o.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(o.m[2][2], 0.1f);
    EXPECT_FLOAT_EQ(o.m[3][2], -0.1f);
    EXPECT_FLOAT_EQ(o.m[3][3], 1.0f);
}

TEST_F(TriShapeDrawTest, TheViewportIsTruncatedToWholePixels)
{
    // Top and bottom are measured upwards from the lower edge, so the first row comes from 1 - 0.9
    // = 0.1 of the height.
    ViewportRect port;
    port.m_left = 0.1f;
    port.m_right = 0.6f;
    port.m_top = 0.9f;
    port.m_bottom = 0.2f;
    const Frustum frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f, false);
    m_spRenderer->LoadCameraSetup({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                  frustum, port, nullptr);
    D3DVIEWPORT9 viewport{};
    m_spRenderer->GetD3DDevice()->GetViewport(&viewport);
    // 6.4 -> 6, 48 * 0.1 = 4.8 -> 4, 0.5 * 64 = 32, 0.7 * 48 = 33.6 -> 33.
    EXPECT_EQ(viewport.X, 6u);
    EXPECT_EQ(viewport.Y, 4u);
    EXPECT_EQ(viewport.Width, 32u);
    // The extent itself is truncated, not the difference of truncated edges: the lower edge at 0.8
    // * 48 = 38.4 would give 38 - 4 = 34.
    EXPECT_EQ(viewport.Height, 33u);
    EXPECT_EQ(m_spRenderer->GetViewportRecord().Width, 1u) << "the clears' record is left alone";
    // These entries follow the whole 64 by 48 target and not the smaller viewport just set; the
    // row offset holds an extra half pixel.
    EXPECT_FLOAT_EQ(m_spRenderer->GetPixelToViewport().m[0][0], 1.0f / 64.0f);
    EXPECT_FLOAT_EQ(m_spRenderer->GetPixelToViewport().m[3][1], 1.0f + 0.5f / 48.0f);
}
} // namespace

namespace
{
// Particles at the given centres, each of half-size radius x size, coloured when colours are
// given (white otherwise).
NiParticles* MakeParticles(const std::vector<NiPoint3>& centres, const std::vector<float>& halfSizes,
                           const std::vector<NiColorA>& colors)
{
    // The centres set the count, which has to fit 16 bits. `halfSizes` needs at least as many
    // entries, and `colors` must be empty or of the same length, as it is copied whole into an
    // array of `count`.
    const auto count = static_cast<std::uint16_t>(centres.size());
    auto* data = new NiParticlesData;
    auto* positions = new NiPoint3[count];
    std::copy(centres.begin(), centres.end(), positions);
    NiColorA* packed = nullptr;
    if (!colors.empty())
    {
        packed = new NiColorA[count];
        std::copy(colors.begin(), colors.end(), packed);
    }
    data->Replace(count, positions, nullptr, packed, nullptr, 0, 0);
    auto* radii = new float[count];
    auto* sizes = new float[count];
    for (std::uint16_t i = 0; i < count; ++i)
    {
        // Radius and size both count: half of the half-size each way round.
        radii[i] = 2.0f * halfSizes[i];
        sizes[i] = 0.5f;
    }
    data->SetRadii(radii);
    data->SetSizes(sizes);
    data->SetActiveVertexCount(count);
    auto* particles = new NiParticles;
    particles->ReplaceModelData(data);
    particles->UpdateTree(0.0f);
    return particles;
}
} // namespace

TEST_F(TriShapeDrawTest, ParticlesAreCameraFacingQuadsInTheirPackedColours)
{
    // Red (half-size 2) at x = -4 and half-transparent green (half-size 1) at x = 4, depth 10:
    // the red quad covers x / z -0.6 .. -0.2 (columns 12.8 .. 25.6) and y / z -0.2 .. 0.2
    // (rows 19.2 .. 28.8); the green one columns 41.6 .. 48 and rows 21.6 .. 26.4.
    NiPointer<NiParticles> particles =
        MakeParticles({{-4.0f, 0.0f, 10.0f}, {4.0f, 0.0f, 10.0f}}, {2.0f, 1.0f},
                      {NiColorA(1.0f, 0.0f, 0.0f, 1.0f), NiColorA(0.0f, 1.0f, 0.0f, 0.5f)});
    BeginBlackFrame();
    m_spRenderer->DrawParticles(particles);
    m_spRenderer->CloseFrame();
    const struct
    {
        std::int32_t x, y;
        D3DCOLOR expected;
    } cases[] = {{13, 20, 0xFF0000}, {25, 28, 0xFF0000}, {12, 24, 0}, {26, 24, 0}, {19, 18, 0}, {19, 29, 0},
                 {42, 22, 0x00FF00}, {47, 26, 0x00FF00}, {40, 24, 0}, {49, 24, 0}, {32, 24, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Pixel(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
    auto* record = static_cast<GeometryBufferRecord*>(particles->GetModelData()->GetRendererData());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_uiFVF, 338u);
    EXPECT_EQ(record->GetStride(0), 36u);
    // Each particle becomes four vertices and two triangles, so two particles make 8 and 4.
    EXPECT_EQ(record->m_uiActiveVertexCount, 8u);
    EXPECT_EQ(record->m_uiActiveTriangleCount, 4u);

    // The packed colours are A, R, G, B of each channel x 255 rounded: green at alpha 0.5 is
    // 0x8000FF00 in both triangles' vertices.
    IDirect3DVertexBuffer9* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
    // This reads whatever buffer the draw left bound to stream 0. The call adds a reference, which
    // the release at the end gives back.
    ASSERT_EQ(m_spRenderer->GetD3DDevice()->GetStreamSource(0, &buffer, &offset, &stride), D3D_OK);
    ASSERT_NE(buffer, nullptr);
    void* bytes = nullptr;
    // The record's base index tells where its vertices begin in the buffer. Adding 4 skips the red
    // particle, so the lock covers just the green one's four corners of 36 bytes.
    const UINT start = (record->m_uiBaseVertexIndex + 4) * 36;
    ASSERT_EQ(buffer->Lock(start, 4 * 36, &bytes, D3DLOCK_READONLY), D3D_OK);
    for (int corner = 0; corner < 4; ++corner)
    {
        std::uint32_t color = 0;
        std::memcpy(&color, static_cast<const std::uint8_t*>(bytes) + corner * 36 + 24, 4);
        // The alpha is 0.5 * 255 = 127.5, rounded up to 128 or 0x80.
        EXPECT_EQ(color, 0x8000FF00u) << corner;
    }
    buffer->Unlock();
    buffer->Release();
}

TEST_F(TriShapeDrawTest, ParticlesFaceACameraLookingSideways)
{
    // Seen from the side (looking along +x) a quad laid in the x-y plane would be edge-on.
    NiPointer<NiParticles> particles = MakeParticles({{10.0f, 0.0f, 0.0f}}, {2.0f}, {});
    m_spRenderer->StoreBackgroundColor(NiColor(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER));
    const Frustum frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f, false);
    // Looking along +x with y up, the right vector is -z. The camera is loaded by hand before the
    // frame is opened, after the target and depth have been cleared.
    m_spRenderer->LoadCameraSetup({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f},
                                  frustum, ViewportRect{}, nullptr);
    m_spRenderer->OpenFrame();
    m_spRenderer->DrawParticles(particles);
    m_spRenderer->CloseFrame();
    EXPECT_EQ(Pixel(32, 24), 0xFFFFFFu) << "white without colours";
    // The quad spans 2 / 10 = 0.2 each way, so columns 25.6 to 38.4 and rows 19.2 to 28.8. This
    // probe is near its corner and the next one just beyond its left edge.
    EXPECT_EQ(Pixel(27, 21), 0xFFFFFFu);
    EXPECT_EQ(Pixel(24, 24), 0u);
}

TEST_F(TriShapeDrawTest, MoreParticlesThanTheQuadIndicesReachAreDrawnInRuns)
{
    // 20,000 particles: the first 16,384 behind the camera, the rest on screen, the very last one
    // alone on the right. Drawn in one run the indices would wrap back to the hidden ones.
    constexpr std::uint32_t kCount = 20000;
    std::vector<NiPoint3> centres(kCount, NiPoint3(0.0f, 0.0f, -50.0f));
    std::vector<float> halves(kCount, 0.5f);
    // The loop starts at the first particle of the second run and stops one short of the end, so
    // that the last particle can be placed by itself. The second run holds 20,000 - 16,384 = 3,616
    // particles.
    for (std::uint32_t i = NiDX9IndexBufferManager::MAX_QUADS; i + 1 < kCount; ++i)
    {
        centres[i] = NiPoint3(-4.0f, 0.0f, 10.0f);
    }
    centres[kCount - 1] = NiPoint3(4.0f, 0.0f, 10.0f);
    NiPointer<NiParticles> particles = MakeParticles(centres, halves, {});
    BeginBlackFrame();
    m_spRenderer->DrawParticles(particles);
    m_spRenderer->CloseFrame();
    EXPECT_EQ(Pixel(19, 24), 0xFFFFFFu) << "the second run";
    // A quad of half-size 0.5 covers only columns 43.2 to 46.4 here. This pixel is lit by the last
    // particle alone, so a run cut short by one would be noticed.
    EXPECT_EQ(Pixel(45, 24), 0xFFFFFFu) << "the last particle";
    EXPECT_EQ(Pixel(32, 24), 0u);

    // Closed frame: nothing drawn, nothing packed again.
    BeginBlackFrame();
    m_spRenderer->CloseFrame();
    m_spRenderer->DrawParticles(particles);
    EXPECT_EQ(Pixel(19, 24), 0u);
    // The particles and their earlier packed vertices still exist; only the active count says that
    // there is nothing to draw, so it has to be honoured at each draw.
    static_cast<NiParticlesData*>(particles->GetModelData())->SetActiveVertexCount(0);
    BeginBlackFrame();
    m_spRenderer->DrawParticles(particles);
    m_spRenderer->CloseFrame();
    EXPECT_EQ(Pixel(19, 24), 0u) << "no active particles";
}
