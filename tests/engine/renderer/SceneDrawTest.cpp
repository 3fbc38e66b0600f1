// A scene built in code (nodes, a camera, a light, vertex-coloured, textured, lit and skinned
// shapes, particles, a line, a screen polygon and a screen texture) drawn through the camera's
// cull-and-draw and read back, before and after a device reset.
#include "DrawFixture.h"
#include "EngineTestSupport.h"
#include "SkinnedFigure.h"

#include "engine/main/particles/NiLines.h"
#include "engine/main/particles/NiLinesData.h"
#include "engine/main/particles/NiParticles.h"
#include "engine/main/particles/NiParticlesData.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiDirectionalLight.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiScreenPolygon.h"
#include "engine/main/scene/NiScreenTexture.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/textures/NiImageConverter.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <algorithm>
#include <vector>

namespace
{
// A square of half-size 1 facing the camera at (cx, cy, 10), with normals towards the camera,
// colours and one set of texture coordinates when asked.
NiTriShape* MakeSquare(float cx, float cy, const NiColorA* color, bool textured)
{
    auto* positions =
        new NiPoint3[4]{{cx - 1, cy + 1, 10}, {cx + 1, cy + 1, 10}, {cx - 1, cy - 1, 10}, {cx + 1, cy - 1, 10}};
    auto* normals = new NiPoint3[4]{{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    NiColorA* colors = color ? new NiColorA[4]{*color, *color, *color, *color} : nullptr;
    TexCoord* textures = textured ? new TexCoord[4]{{0, 0}, {1, 0}, {0, 1}, {1, 1}} : nullptr;
    auto* triangles = new std::uint16_t[6]{0, 1, 2, 2, 1, 3};
    return new NiTriShape(
        new NiTriShapeData(4, positions, normals, colors, textures, textured ? 1 : 0, 0, 2, triangles));
}

NiSourceTexture* MakeSolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    NiPixelDataPtr pixels = new NiPixelData(4, 4, PixelFormat::STD_RGBA32, 1);
    for (std::uint32_t i = 0; i < 16; ++i)
    {
        std::uint8_t* texel = pixels->GetPixels(0) + 4 * i;
        texel[0] = r;
        texel[1] = g;
        texel[2] = b;
        texel[3] = 255;
    }
    return NiSourceTexture::CreateFromPixelData(pixels, TexturePrefs{6, 1, 3});
}

class SceneDrawTest : public DrawFixture
{
protected:
    void TearDown() override
    {
        NiImageConverter::SetImageConverter(new NiImageConverter);
        DrawFixture::TearDown();
    }
};
} // namespace

TEST_F(SceneDrawTest, ASceneBuiltInCodeIsDrawnThroughTheCamera)
{
    InstallFullImageConverter();
    NiPointer<NiNode> root = new NiNode;
    auto* unlit = new NiVertexColorProperty;
    unlit->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    unlit->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    root->AttachProperty(unlit);
    auto* stencil = new NiStencilProperty;
    stencil->SetDrawMode(NiStencilProperty::DRAW_BOTH);
    root->AttachProperty(stencil);

    // Top row at y 2.5: vertex-coloured red, a cyan texture times vertex colour (1, 0.5, 1), and
    // a grey material lit by a directional light of diffuse (1, 0.5, 0) shining into the screen.
    const NiColorA red(1, 0, 0, 1);
    const NiColorA tint(1, 0.5f, 1, 1);
    root->AttachChild(MakeSquare(6.0f, 2.5f, &red, false));
    NiTriShape* textured = MakeSquare(2.0f, 2.5f, &tint, true);
    auto* texturing = new NiTexturingProperty;
    texturing->SetMapAt(NiTexturingProperty::BASE_INDEX,
                        new NiTexturingProperty::Map(MakeSolidTexture(0, 255, 255), 0));
    textured->AttachProperty(texturing);
    root->AttachChild(textured);
    NiTriShape* lit = MakeSquare(-2.0f, 2.5f, nullptr, false);
    auto* material = new NiMaterialProperty;
    material->SetAmbientColor(NiColor(0, 0, 0));
    material->SetDiffuseColor(NiColor(0.5f, 0.5f, 0.5f));
    material->SetEmittance(NiColor(0, 0, 0));
    material->SetSpecularColor(NiColor(0, 0, 0));
    lit->AttachProperty(material);
    lit->AttachProperty(new NiVertexColorProperty);
    root->AttachChild(lit);
    auto* sun = new NiDirectionalLight;
    sun->SetRotate(Matrix3x3().SetRotationAboutY(-1.5707963f));
    sun->SetDiffuseColor(NiColor(1.0f, 0.5f, 0.0f));
    sun->SetAmbientColor(NiColor(0, 0, 0));
    sun->SetSpecularColor(NiColor(0, 0, 0));
    sun->UpdateTree(0.0f);
    if (sun->GetWorldDirection().z < 0.0f)
    {
        sun->SetRotate(Matrix3x3().SetRotationAboutY(1.5707963f));
    }
    root->AttachChild(sun);
    sun->AttachAffectedNode(root);

    // Bottom row: the two-bone figure skinned on the CPU (no partitions) drawn right after the lit
    // square, the same figure blended on the device, both with their upper square moved 1.5 to
    // the right by its bone (the bones' bounds are points: apart, they give the figure a bound),
    // yellow particles and a white vertical line through column 57.
    Figure cpuFigure = MakeFigure(0);
    cpuFigure.m_spRoot->SetTranslate({-0.5f, -2.0f, 0.0f});
    cpuFigure.m_apkBones[1]->SetTranslate({-1.5f, 0.0f, 0.0f});
    root->AttachChild(cpuFigure.m_spRoot);
    Figure figure = MakeFigure(1);
    figure.m_spRoot->SetTranslate({4.0f, -2.0f, 0.0f});
    figure.m_apkBones[1]->SetTranslate({-1.5f, 0.0f, 0.0f});
    root->AttachChild(figure.m_spRoot);
    auto* particleData = new NiParticlesData;
    particleData->Replace(1, new NiPoint3[1]{{-4.0f, -3.0f, 10.0f}}, nullptr, new NiColorA[1]{NiColorA(1, 1, 0, 1)},
                          nullptr, 0, 0);
    particleData->SetRadii(new float[1]{1.0f});
    particleData->SetSizes(new float[1]{1.0f});
    particleData->SetActiveVertexCount(1);
    auto* particles = new NiParticles;
    particles->ReplaceModelData(particleData);
    root->AttachChild(particles);
    const float lineX = -10.0f * (57.5f - 32.0f) / 32.0f;
    auto* line = new NiLines(new NiLinesData(2, new NiPoint3[2]{{lineX, -4.0f, 10.0f}, {lineX, -1.0f, 10.0f}},
                                             new NiColorA[2]{NiColorA(1, 1, 1, 1), NiColorA(1, 1, 1, 1)}, nullptr, 0, 0,
                                             nullptr));
    root->AttachChild(line);

    // The camera looks along its local +x (world +z) with +y up and +z right, which is world -x:
    // world x grows to the left of the picture.
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetRotate(Matrix3x3().SetColumns({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}));
    camera->SetViewFrustum(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100.0f, false));
    camera->SetScene(root);
    camera->SetRenderer(m_spRenderer);
    camera->UpdateTree(0.0f);
    root->UpdateTree(0.0f);
    root->RefreshPropertyStates();
    root->RefreshEffectStates();

    // Screen elements: a blue polygon over the top-right corner, a green rectangle at (2, 2).
    NiPointer<NiPropertyState> screenState = new NiPropertyState;
    screenState->SetProperty(unlit);
    screenState->SetProperty(stencil);
    const NiColorA blue(0, 0, 1, 1);
    const NiColorA blues[4] = {blue, blue, blue, blue};
    const NiPoint3 corners[4] = {{0.75f, 0.75f, 0.5f}, {1.0f, 0.75f, 0.5f}, {1.0f, 1.0f, 0.5f}, {0.75f, 1.0f, 0.5f}};
    NiPointer<NiScreenPolygon> polygon = new NiScreenPolygon(4, corners, nullptr, blues);
    polygon->SetPropertyState(screenState);
    camera->AddScreenPolygon(polygon);
    NiPointer<NiScreenTexture> overlay = new NiScreenTexture(MakeSolidTexture(255, 255, 255));
    overlay->AddScreenRect(2, 2, 6, 6, 0, 0, NiColorA(0, 1, 0, 1));
    camera->AddScreenTexture(overlay);

    struct Check
    {
        const char* name;
        std::int32_t x, y;
        D3DCOLOR expected;
        int tolerance;
    };
    const std::vector<Check> checks = {{"vertex colour", 13, 18, 0xFF0000, 0},
                                       {"base map x vertex colour", 25, 18, 0x0080FF, 3},
                                       {"directional light on a material", 38, 18, 0x804000, 3},
                                       {"CPU-skinned figure, upper square", 38, 26, 0x00FF00, 0},
                                       {"CPU-skinned figure, lower square", 33, 31, 0xFF0000, 0},
                                       {"device-skinned figure, upper square", 24, 26, 0x00FF00, 0},
                                       {"device-skinned figure, lower square", 19, 31, 0xFF0000, 0},
                                       {"particle", 45, 31, 0xFFFF00, 0},
                                       {"line", 57, 30, 0xFFFFFF, 0},
                                       {"screen polygon", 56, 5, 0x0000FF, 0},
                                       {"screen texture", 4, 4, 0x00FF00, 0},
                                       {"background", 32, 40, 0, 0},
                                       {"background", 32, 10, 0, 0}};
    auto check = [&](const char* round)
    {
        for (const Check& c : checks)
        {
            const D3DCOLOR pixel = Pixel(c.x, c.y);
            for (int shift : {16, 8, 0})
            {
                EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), static_cast<int>((c.expected >> shift) & 0xFF),
                            c.tolerance)
                    << round << ": " << c.name << " at " << c.x << ", " << c.y;
            }
        }
    };
    for (const char* round : {"first frame", "after a device reset"})
    {
        // The scene, then the screen elements over it in the same frame.
        m_spRenderer->StoreBackgroundColor(NiColor(0, 0, 0));
        ASSERT_TRUE(m_spRenderer->ClearTargetRegion(nullptr, NiRenderer::CLEAR_BACKBUFFER | NiRenderer::CLEAR_ZBUFFER));
        m_spRenderer->OpenFrame();
        ASSERT_TRUE(m_spRenderer->IsFrameOpen()) << round;
        camera->CullAndDrawScene();
        camera->DrawScreenPolygons();
        camera->DrawScreenTextures();
        m_spRenderer->CloseFrame();
        check(round);
        m_spRenderer->PresentFrame();
        d3d9::ForceDeviceLoss(m_spRenderer->GetD3DDevice(), 1);
        EXPECT_FALSE(m_spRenderer->TestDeviceReady());
        ASSERT_TRUE(m_spRenderer->TestDeviceReady());
        EXPECT_GE(m_spRenderer->GetResetCount(), 1u);
    }
    camera->SetScene(nullptr);
}
