// The scene draw: shader constants of a pass and of a graphic, the accumulator that splits
// alpha-blended geometry at the water level, the underwater fog and the order of Render's draws.
#include "DX9RendererFixture.h"
#include "GraphicSystemFixture.h"
#include "OverlayTestSupport.h"
#include "ShaderConstantProbe.h"

#include "base/graphic/effects/SplitAlphaAccumulator.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderConstantValues.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace ShaderConstantValues;

// Checks the scene draw from its arithmetic outwards: first the plain value functions, then the
// shader constants that SetShaderConstants writes, the fog at the water surface, the two
// accumulator halves and finally the order of a whole Render. A constant must be declared before
// it can be read back by name, and an empty result means that it was declared but not written. The
// render tests build on the constants fixture and add a recording renderer, whose events are
// traced back to named geometry. Light, weather and ground viewer are reached through global
// accessors, so values set there are seen by the system under test.
TEST(ShaderConstantValuesTest, SnowFurAndFogFollowTheirRules)
{
    struct Snow
    {
        float snow;
        std::uint32_t stages;
        float expected;
    };
    // Coverage moves in whole stages, rounded down: 0.5 of 3 stages is 1.5, so 1 stage or 1/3, and
    // 0.99 of 4 is 3.96, so 3 stages or 0.75. No stages and a snow value that is no number both
    // give 0.
    for (const Snow& c : {Snow{0.5f, 3, 1.0f / 3.0f}, Snow{1.0f, 3, 1.0f}, Snow{0.99f, 4, 0.75f}, Snow{0.5f, 0, 0.0f},
                          Snow{std::nanf(""), 3, 0.0f}})
    {
        const float coverage = SnowCoverage(c.snow, c.stages);
        EXPECT_FALSE(std::isnan(coverage)) << c.snow << " with " << c.stages << " stages";
        EXPECT_FLOAT_EQ(coverage, c.expected) << c.snow << " with " << c.stages << " stages";
    }

    // The alpha falls in a straight line over the last fifth of the distance: at 0.9 it is (1 -
    // 0.9) / 0.2 = 0.5. Beyond the distance it stays 0 and does not turn negative.
    const float furDistance = 500.0f;
    EXPECT_FLOAT_EQ(FurAlpha(0.8f * furDistance, furDistance), 1.0f);
    EXPECT_FLOAT_EQ(FurAlpha(0.9f * furDistance, furDistance), 0.5f);
    EXPECT_FLOAT_EQ(FurAlpha(furDistance, furDistance), 0.0f);
    EXPECT_FLOAT_EQ(FurAlpha(2.0f * furDistance, furDistance), 0.0f);
    EXPECT_FLOAT_EQ(FurAlpha(10.0f, 0.0f), 0.0f) << "no fur distance: no fur, never a division by zero";
    // A damaged save's NaN distances give defined values, never NaN.
    EXPECT_FLOAT_EQ(FurAlpha(std::nanf(""), furDistance), 0.0f);
    // With an unusable distance one pass remains, so the graphic is still drawn.
    EXPECT_EQ(FurPassCount(16, 8, std::nanf(""), 100.0f, 500.0f), 1u);

    // At the near distance the full pass count is used, 16 even though there are 8 shells. Further
    // out the smaller of the two numbers is scaled by the way left: 8 x 0.75 = 6 at 200, and 4 x
    // 0.5 = 2 at 300. The result does not drop below 1, as at 499, where 8 x 0.0025 is almost
    // nothing.
    struct Shells
    {
        std::uint32_t passes;
        std::uint32_t maxShells;
        float distance;
        std::uint32_t expected;
    };
    // near 100, far 500: a quarter of the way is 200.
    for (const Shells& c : {Shells{16, 8, 200.0f, 6}, Shells{16, 8, 100.0f, 16}, Shells{16, 8, 500.0f, 1},
                            Shells{16, 8, 499.0f, 1}, Shells{16, 8, 600.0f, 1}, Shells{4, 8, 300.0f, 2}})
    {
        EXPECT_EQ(FurPassCount(c.passes, c.maxShells, c.distance, 100.0f, 500.0f), c.expected)
            << c.passes << " passes, " << c.maxShells << " shells at " << c.distance;
    }

    // The factor is depth / 200 held between 0.5 and 0.9: 50 gives 0.25 and is raised, 140 gives
    // 0.7 unchanged, 200 gives 1 and is lowered.
    EXPECT_FLOAT_EQ(UnderwaterFogFactor(50.0f), 0.5f) << "0.25 raised to the lowest factor";
    EXPECT_FLOAT_EQ(UnderwaterFogFactor(140.0f), 0.7f);
    EXPECT_FLOAT_EQ(UnderwaterFogFactor(200.0f), 0.9f);

    // The two colours are added per channel and clamped to 0 to 1: red 1.25 becomes 1, green is
    // 0.4, blue -1.5 becomes 0.
    const NiColorA light = LightColour(NiColor(0.5f, 0.2f, -2.0f), NiColor(0.75f, 0.2f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(light.r, 1.0f);
    EXPECT_FLOAT_EQ(light.g, 0.4f);
    EXPECT_FLOAT_EQ(light.b, 0.0f);
    EXPECT_FLOAT_EQ(light.a, 1.0f);
}

// The graphic system with the global shader constants the game's shaders declare.
class GraphicSystemDrawTest : public GraphicSystemFixture, protected ShaderConstantProbe
{
protected:
    void SetUp() override
    {
        GraphicSystemFixture::SetUp();
        MakeFactory();
    }
    void TearDown() override
    {
        // The constants are released while the fixture still stands. The weather system is deleted
        // so that fog and cloud values set by one test do not reach the next.
        ReleaseConstants();
        DeleteSingleton<CWeatherSystemImpl>();
        GraphicSystemFixture::TearDown();
    }
};

TEST_F(GraphicSystemDrawTest, PassConstantsCarryTheSystemsValues)
{
    // The number beside each name is its size in bytes: 16 reads back as four floats, 12 as three,
    // 8 as two.
    Declare({{"LightAmbient", 16},
             {"GROUND_FILL_MODE", 4},
             {"WaterHeight", 4},
             {"GRID_TYPE", 4},
             {"DeepSeaFactor", 4},
             {"g_WindDirection", 8},
             {"CamPos", 16},
             {"g_fNearToFarDistance", 4},
             {"MouseWorldPosition", 12}});
    LightSystemImpl* light = LIGHTSYSTEM();
    // The dimmer scales the ambient colour but not its fourth component: 0.2 x 0.5 = 0.1, while w
    // stays 1.
    light->colourSets[0].ambient = NiColor(0.2f, 0.4f, 0.6f);
    light->masterDimmer = 0.5f;
    system->waterLevel = 12.5f;
    system->gridType = 7;
    system->mouseWorldPosition = NiPoint3(1.0f, 2.0f, 3.0f);
    GROUNDVIEWER()->featureFlags = 3;
    GROUNDVIEWER()->deepSeaFactor = 0.25f;
    // With neither camera nor graphic, only the values that depend on the system itself are
    // written.
    system->SetShaderConstants(nullptr, nullptr);
    EXPECT_EQ(Floats("LightAmbient"), (std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f}));
    // The value 3 is Direct3D's solid fill mode and 2, expected below, is its wireframe mode; it
    // does not come from the feature flags, which happen to be 3 here as well.
    EXPECT_EQ(Int("GROUND_FILL_MODE"), 3);
    EXPECT_EQ(Floats("WaterHeight"), std::vector<float>{12.5f});
    EXPECT_EQ(Int("GRID_TYPE"), 0) << "only 1 to 4 are grid types";
    EXPECT_EQ(Floats("DeepSeaFactor"), std::vector<float>{0.0f}) << "two water bits are not the deep sea";
    EXPECT_EQ(Floats("g_WindDirection").size(), 2u);
    EXPECT_EQ(Floats("MouseWorldPosition"), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(Floats("CamPos").empty()) << "no camera, no camera position";

    // The third bit makes the difference: with 3 the deep sea factor was written as 0, with 7 the
    // stored 0.25 comes through.
    GROUNDVIEWER()->featureFlags = 7;
    system->SetWireframe(true);
    system->gridType = 2;
    // The distance from near to far is 302 - 2 = 300, which differs from the far plane itself and
    // so shows that the near plane is subtracted.
    NiPointer<NiCamera> camera = MakeCameraAlongZ(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 2.0f, 302.0f, false));
    system->pass = RenderPass::ShadowMap;
    system->SetShaderConstants(camera, nullptr);
    EXPECT_EQ(Int("GROUND_FILL_MODE"), 2);
    EXPECT_EQ(Int("GRID_TYPE"), 2);
    EXPECT_EQ(Floats("DeepSeaFactor"), std::vector<float>{0.25f});
    EXPECT_EQ(Floats("CamPos"), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Floats("g_fNearToFarDistance"), std::vector<float>{300.0f});
}

TEST_F(GraphicSystemDrawTest, ObjectConstantsFollowTheGraphic)
{
    Declare({{"g_fSnowCoverage", 4},
             {"g_fSnowConstFactor", 4},
             {"g_HasVertexColor", 4},
             {"g_VertexAnimationScale", 4},
             {"numLayer", 4},
             {"ColorLayer0", 16},
             {"ColorBase", 16},
             {"LightSpecular", 16},
             {"g_fFurAlpha", 4},
             {"ColorFur", 16},
             {"g_fSecondColorBlend", 4}});
    NiPointer<GraphicObject> graphic = new SceneTestObject(L"model", L"thing");
    LightSystemImpl* light = LIGHTSYSTEM();
    light->colourSets[0].specular = NiColor(1.0f, 0.5f, 0.0f);
    light->masterDimmer = 1.0f;
    // Half clouded, so the specular light is halved: red is 1 x 1 x 0.5 x 0.8 = 0.4 in the check
    // below.
    WEATHERSYSTEM()->m_Weather = 0.5f;
    graphic->sync.textureWeight = 0.3f;
    graphic->sync.glossiness = 0.8f;
    graphic->colours[0] = NiColorA(0.1f, 0.2f, 0.3f, 0.4f);
    graphic->colours[1] = NiColorA(0.5f, 0.6f, 0.7f, 0.8f);

    struct Case
    {
        const char* label;
        std::uint32_t snowStages;
        float snow;
        std::uint32_t contentFlags;
        float animationScale;
        float expectedCoverage;
        // Needs both the content flag 2 and an animation scale other than 0; the first case lacks
        // the scale, the third the flag.
        std::int32_t expectedVertexColour;
    };
    const Case cases[] = {
        {"three stages", 3, 0.5f, 2, 0.0f, 1.0f / 3.0f, 0},
        {"a single snow stage", 0, 0.5f, 2, 0.5f, 0.0f, 1},
        {"no vertex colours", 3, 1.0f, 0, 0.5f, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        system->snowStages = c.snowStages;
        // The first factor goes through the stages, the second reaches the shader unchanged as
        // g_fSnowConstFactor.
        graphic->snowFactors = {c.snow, 0.25f};
        graphic->contentFlags = c.contentFlags;
        graphic->sync.vertexAnimationScale = c.animationScale;
        system->SetShaderConstants(nullptr, graphic);
        EXPECT_EQ(Floats("g_fSnowCoverage"), std::vector<float>{c.expectedCoverage}) << c.label;
        EXPECT_EQ(Floats("g_fSnowConstFactor"), std::vector<float>{0.25f}) << c.label;
        EXPECT_EQ(Int("g_HasVertexColor"), c.expectedVertexColour) << c.label;
    }
    // The last two cases both carry 0.5, so the value holds whichever of them wrote it last.
    EXPECT_EQ(Floats("g_VertexAnimationScale"), std::vector<float>{0.5f}) << "written only with vertex animation";
    EXPECT_TRUE(Floats("ColorLayer0").empty()) << "no layers, no layer colours";
    EXPECT_EQ(Int("numLayer"), 0);
    // The colour slots are fixed: 0 is the base, 1 the first layer and 4, used further down, the
    // fur.
    EXPECT_EQ(Floats("ColorBase"), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    // specular x dimmer x (1 - clouds) x gloss, gloss in w.
    EXPECT_EQ(Floats("LightSpecular"), (std::vector<float>{0.4f, 0.2f, 0.0f, 0.8f}));
    EXPECT_TRUE(Floats("g_fFurAlpha").empty()) << "no fur shader";
    EXPECT_TRUE(Floats("g_fSecondColorBlend").empty());

    // Giving the graphic layers and the fur shader should now fill the constants that were still
    // empty above.
    graphic->layerCount = 2;
    graphic->shader = SHADER_Fur;
    graphic->attachedShader = SHADER_Fur;
    graphic->colours[4] = NiColorA(0.9f, 0.8f, 0.7f, 1.0f);
    graphic->furMaxDistance = 400.0f;
    // 320 / 400 is 0.8, the last point with full fur; at 400 the alpha has to be overwritten with
    // 0 rather than left at 1.
    graphic->cameraDistance = 320.0f;
    system->SetShaderConstants(nullptr, graphic);
    EXPECT_EQ(Int("numLayer"), 2);
    EXPECT_EQ(Floats("ColorLayer0"), (std::vector<float>{0.5f, 0.6f, 0.7f, 0.8f}));
    EXPECT_EQ(Floats("g_fFurAlpha"), std::vector<float>{1.0f}) << "at 0.8 of the fur distance";
    EXPECT_EQ(Floats("ColorFur"), (std::vector<float>{0.9f, 0.8f, 0.7f, 1.0f}));
    graphic->cameraDistance = 400.0f;
    system->SetShaderConstants(nullptr, graphic);
    EXPECT_EQ(Floats("g_fFurAlpha"), std::vector<float>{0.0f}) << "at the fur distance";

    // Only the attached shader changes here, while the shader field stays at fur, so the second
    // colour blend follows the attached one.
    graphic->attachedShader = SHADER_Standard_Special;
    system->SetShaderConstants(nullptr, graphic);
    EXPECT_EQ(Floats("g_fSecondColorBlend"), std::vector<float>{0.0f});
}

TEST_F(GraphicSystemDrawTest, UnderwaterFogIsSavedOnTheWayInAndRestoredOnTheWayOut)
{
    CWeatherSystemImpl* weather = WEATHERSYSTEM();
    LightSystemImpl* light = LIGHTSYSTEM();
    system->underwaterFog = true;
    weather->m_fogAmount = 0.2f;

    // The argument is the depth below the water surface: negative is above it, and 0 further down
    // counts as above as well.
    EXPECT_FALSE(system->UpdateUnderwaterState(-10.0f));
    EXPECT_FLOAT_EQ(weather->m_fogAmount, 0.2f) << "above the water nothing changes";
    // Crossing into the water saves the fog amount 0.2 and replaces it with the factor for depth
    // 50.
    EXPECT_TRUE(system->UpdateUnderwaterState(50.0f));
    EXPECT_TRUE(light->underwater);
    EXPECT_FLOAT_EQ(weather->m_fogAmount, 0.5f);
    EXPECT_FLOAT_EQ(light->underwaterFogColours[0].b, system->environmentWaterColour.b);
    // Saving again here would store 0.5 as the park's fog, and surfacing could no longer bring
    // back 0.2.
    EXPECT_TRUE(system->UpdateUnderwaterState(200.0f));
    EXPECT_FLOAT_EQ(weather->m_fogAmount, 0.9f) << "deeper: the factor again, nothing saved";
    EXPECT_FALSE(system->UpdateUnderwaterState(0.0f));
    EXPECT_FALSE(light->underwater);
    EXPECT_FLOAT_EQ(weather->m_fogAmount, 0.2f) << "the park's fog from before the dive";
    // The fog changes while the camera is above the water. Another call from above must not write
    // the old saved value over it.
    weather->m_fogAmount = 0.35f;
    EXPECT_FALSE(system->UpdateUnderwaterState(-1.0f));
    EXPECT_FLOAT_EQ(weather->m_fogAmount, 0.35f) << "restored once per crossing";

    // The switch governs the fog amount only; the light system's underwater flag still follows the
    // depth.
    system->underwaterFog = false;
    EXPECT_TRUE(system->UpdateUnderwaterState(80.0f));
    EXPECT_TRUE(light->underwater);
    EXPECT_FLOAT_EQ(weather->m_fogAmount, 0.35f) << "without underwater fog the weather's fog stays";
    EXPECT_FALSE(system->UpdateUnderwaterState(-1.0f));
    EXPECT_FALSE(light->underwater);
}

// A blended quad hanging in a node at the height.
struct HungQuad
{
    // Held together with the shape because the accumulator asks the shape's parent for its height,
    // so the parent has to live as long as the shape is used.
    NiNodePtr node;
    NiPointer<NiTriShape> shape;
};

HungQuad BlendedQuadAt(float height)
{
    HungQuad quad;
    quad.node = new NiNode;
    quad.node->SetTranslate(NiPoint3(0.0f, 0.0f, height));
    // The quad lies at 0 in its own space, so its height comes from the node alone.
    quad.shape = MakeColoredQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, NiColorA(1.0f, 1.0f, 1.0f, 0.5f));
    auto* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    quad.shape->AttachProperty(alpha);
    quad.node->AttachChild(quad.shape);
    quad.node->UpdateTree(0.0f);
    // Has to come after the property is attached; until the states are refreshed the shape does
    // not draw with its alpha property.
    quad.node->RefreshPropertyStates();
    return quad;
}

TEST(SplitAlphaAccumulatorTest, TheParentsHeightPicksTheHalf)
{
    NiPointer<SplitAlphaAccumulator> accumulator = new SplitAlphaAccumulator;
    accumulator->threshold = 10.0f;
    struct Case
    {
        float height;
        bool upper;
    };
    // The threshold itself belongs to the upper half: 10 goes up, 9.99 goes down.
    for (const Case& c : {Case{10.0f, true}, Case{9.99f, false}, Case{50.0f, true}, Case{-5.0f, false}})
    {
        const HungQuad quad = BlendedQuadAt(c.height);
        // Both halves keep what earlier cases put in, so the checks compare with the counts from
        // just before.
        const std::uint32_t lower = accumulator->Lower().GetCollectedCount();
        const std::uint32_t upper = accumulator->Upper().GetCollectedCount();
        EXPECT_TRUE(accumulator->CollectObject(quad.shape)) << c.height;
        EXPECT_EQ(accumulator->Upper().GetCollectedCount(), upper + (c.upper ? 1 : 0)) << c.height;
        EXPECT_EQ(accumulator->Lower().GetCollectedCount(), lower + (c.upper ? 0 : 1)) << c.height;
    }
    // Empties the halves without drawing, as this test has no renderer.
    accumulator->Lower().Discard();
    accumulator->Upper().Discard();
    EXPECT_EQ(accumulator->Lower().GetCollectedCount() + accumulator->Upper().GetCollectedCount(), 0u);

    const HungQuad quad = BlendedQuadAt(20.0f);
    // Each half has its own switch beside the one for the whole accumulator. Either one makes
    // CollectObject answer false, and nothing may be kept in that case.
    accumulator->Upper().enabled = false;
    EXPECT_FALSE(accumulator->CollectObject(quad.shape)) << "a switched-off half collects nothing";
    accumulator->Upper().enabled = true;
    accumulator->enabled = false;
    EXPECT_FALSE(accumulator->CollectObject(quad.shape));
    EXPECT_EQ(accumulator->Upper().GetCollectedCount(), 0u);
}

TEST(SplitAlphaAccumulatorTest, ADisabledAccumulatorLetsTheRendererDrawAtOnce)
{
    NiPointer<RecordingRenderer> renderer = new RecordingRenderer(64, 64);
    CurrentRenderer current(renderer);
    NiPointer<NiCamera> camera = MakeCameraAlongZ(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1000.0f, false));
    camera->SetRenderer(renderer);
    NiPointer<SplitAlphaAccumulator> accumulator = new SplitAlphaAccumulator;
    renderer->SetAccumulator(accumulator);
    const HungQuad quad = BlendedQuadAt(20.0f);

    // Collecting has to begin before the scene is walked, as the walk hands blended shapes to the
    // renderer's accumulator.
    ASSERT_TRUE(accumulator->BeginCollecting(camera));
    quad.node->CullAndCollect(*camera);
    EXPECT_EQ(renderer->Count("triangles"), 0u) << "kept for the upper half";
    // The quad at height 20 waits in the upper half, so finishing the lower one draws nothing.
    accumulator->Lower().FinishCollecting();
    EXPECT_EQ(renderer->Count("triangles"), 0u);
    accumulator->Upper().FinishCollecting();
    EXPECT_EQ(renderer->Count("triangles"), 1u);
    accumulator->FinishCollecting();

    accumulator->enabled = false;
    ASSERT_TRUE(accumulator->BeginCollecting(camera));
    quad.node->CullAndCollect(*camera);
    // One triangle event from the first round plus one from this walk. Finishing the halves
    // afterwards must leave it at 2, or the quad would be drawn twice.
    EXPECT_EQ(renderer->Count("triangles"), 2u) << "drawn at once";
    accumulator->Upper().FinishCollecting();
    accumulator->Lower().FinishCollecting();
    accumulator->FinishCollecting();
    EXPECT_EQ(renderer->Count("triangles"), 2u);
    // The renderer lets go of the accumulator before both go out of scope.
    renderer->SetAccumulator(nullptr);
}

// Render over two graphics of "model/thing" (an opaque "body:3" and a blended "glass"): a plain
// one and a faded one, which is drawn with the transparent graphics.
class GraphicSystemRenderTest : public GraphicSystemDrawTest
{
protected:
    void SetUp() override
    {
        GraphicSystemDrawTest::SetUp();
        m_renderer = new RecordingRenderer(64, 64);
        NiRenderer::SetCurrent(m_renderer);
        m_camera = MakeCameraAlongZ(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100000.0f, false));
        m_camera->SetRenderer(m_renderer);
        // The depths 10 and 30 are also the heights that are compared with the water level in the
        // tests.
        plain = ShownAtDepth(MakeObject(L"thing", L"model"), 10.0f);
        faded = ShownAtDepth(MakeObject(L"thing", L"model"), 30.0f);
        ASSERT_TRUE(plain && faded);
        faded->systemByte = 4;
        // The list is filled by hand with the faded graphic first, so finding the plain one drawn
        // first is the work of Render and not of the list order.
        system->opaqueList.Reset();
        system->opaqueList.Add({faded, nullptr});
        system->opaqueList.Add({plain, nullptr});
        system->initialized = true;
        system->alphaAccumulator = new SplitAlphaAccumulator;
    }
    void TearDown() override
    {
        system->initialized = false;
        // The accumulator and the current renderer are detached before the base fixture is torn
        // down.
        m_renderer->SetAccumulator(nullptr);
        NiRenderer::SetCurrent(nullptr);
        GraphicSystemDrawTest::TearDown();
    }

    // The drawn geometry, named "<graphic>.<part>" in draw order.
    std::vector<std::string> Drawn() const
    {
        std::vector<std::string> names;
        for (const RecordingRenderer::Event& event : m_renderer->m_kEvents)
        {
            if (event.m_kKind != "triangles")
            {
                continue;
            }
            // Both graphics come from the same model and share part names, so the drawn object's
            // address is compared with the part found under each root. Geometry outside this table
            // is left out of the result.
            for (const auto& [label, graphic] : {std::pair{"plain", plain}, std::pair{"faded", faded}})
            {
                for (const char* part : {"body:3", "glass", "wing:x"})
                {
                    if (graphic->root->FindObjectByName(part) == event.m_pvObject)
                    {
                        names.push_back(std::string(label) + "." + part);
                    }
                }
            }
        }
        return names;
    }

    NiPointer<RecordingRenderer> m_renderer;
    NiPointer<NiCamera> m_camera;
    // Plain pointers to graphics made in SetUp; the tests do not delete them.
    GraphicObject* plain = nullptr;
    GraphicObject* faded = nullptr;
};

TEST_F(GraphicSystemRenderTest, BlendedGeometryFollowsTheWaterLevel)
{
    // The scene's children in order: "mount" (with "wing:x"), "body:3", "glass".
    const std::vector<std::string> opaque = {"plain.wing:x", "plain.body:3"};
    // The faded graphic is drawn in one go, its glass included, so its parts stay together
    // whatever the water level is.
    const std::vector<std::string> fadedAll = {"faded.wing:x", "faded.body:3", "faded.glass"};
    // The first list is taken by value and extended, so the shared "opaque" list stays as it is
    // for the later checks.
    const auto concat =
        [](std::vector<std::string> a, const std::vector<std::string>& b, const std::vector<std::string>& c)
    {
        a.insert(a.end(), b.begin(), b.end());
        a.insert(a.end(), c.begin(), c.end());
        return a;
    };

    // The plain graphic's glass under the water: drawn before the transparent graphics.
    system->waterLevel = 20.0f;
    // The plain graphic at 10 is below the water at 20, so its glass falls into the lower half,
    // which is drawn before the transparent graphics.
    system->Render(nullptr, m_camera, nullptr);
    EXPECT_EQ(Drawn(), concat(opaque, {"plain.glass"}, fadedAll));
    EXPECT_EQ(system->drawnOpaque, 1u);
    EXPECT_EQ(system->drawnTransparent, 1u);

    // Exactly at the water level it belongs above: drawn last.
    m_renderer->m_kEvents.clear();
    system->waterLevel = 10.0f;
    system->Render(nullptr, m_camera, nullptr);
    EXPECT_EQ(Drawn(), concat(opaque, fadedAll, {"plain.glass"}));

    // A geometry-only pass draws no blended geometry and no transparent graphics.
    m_renderer->m_kEvents.clear();
    system->pass = RenderPass::ShadowMap;
    system->Render(nullptr, m_camera, nullptr);
    // The faded graphic is missing entirely, its solid parts too, because it counts as transparent
    // as a whole.
    EXPECT_EQ(Drawn(), opaque);
    EXPECT_EQ(m_renderer->GetAccumulator(), nullptr) << "the sorter is released";

    // Nothing at all while the scene is switched off.
    m_renderer->m_kEvents.clear();
    // Back to the normal pass, so that only the scene switch can be the reason for an empty
    // result.
    system->pass = RenderPass::Normal;
    system->renderScene = false;
    system->Render(nullptr, m_camera, nullptr);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(GraphicSystemRenderTest, AFullClearIsNeededForWireframeNoGroundOrAHiddenSkyPart)
{
    CExteriorAreaImpl* exterior = EXTERIORAREA();
    // Nothing covers the background while the sky dome or the ground ring is not built, however
    // the switches stand (the frame kept earlier frames' pixels there).
    EXPECT_TRUE(system->NeedsFullClear());
    // An empty node is enough, since the check depends on whether the part exists.
    exterior->m_skyDome = new NiNode;
    EXPECT_TRUE(system->NeedsFullClear());
    exterior->m_groundRing = new NiNode;
    // The one state without a full clear: both parts built, ground drawn, no wireframe and nothing
    // hidden. Each step below changes one of these and sets it back before the next, so each
    // reason is tested alone.
    EXPECT_FALSE(system->NeedsFullClear());
    system->drawGround = false;
    EXPECT_TRUE(system->NeedsFullClear());
    system->drawGround = true;
    system->SetWireframe(true);
    EXPECT_TRUE(system->NeedsFullClear());
    system->SetWireframe(false);
    EXTERIORAREA()->m_displayFlags[1] = false;
    EXPECT_TRUE(system->NeedsFullClear());
}
} // namespace
