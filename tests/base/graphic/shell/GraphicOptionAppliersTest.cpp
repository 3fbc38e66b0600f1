// The option appliers the graphic system registers, each reached through its option.
#include "base/graphic/shell/GraphicOptionAppliers.h"
#include "DX9RendererFixture.h"
#include "EngineTestSupport.h"
#include "FixtureTerrain.h"
#include "GraphicSystemFixture.h"
#include "base/Application/GraphicConfig.h"
#include "base/Application/Options.h"
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/EnvironmentPicker.h"
#include "base/graphic/environment/GrassAlphaRenderer.h"
#include "base/graphic/environment/GrassNodeRenderer.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/focus/ProjectedTextureLayer.h"
#include "base/graphic/focus/TerrainAreaLayer.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/graphic/system/GraphicEnvironment.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"

namespace
{
// Puts a loaded option set with the graphic appliers on top of the graphic system fixture, so a
// test changes an option as the game would and then looks at the object that the option steers.
class GraphicOptionAppliersTest : public GraphicSystemFixture
{
protected:
    void SetUp() override
    {
        GraphicSystemFixture::SetUp();
        // Set() dereferences what FindOption() returns, so an option used in a test needs its
        // section here. The file has to be written before Initialize() is given the init folder.
        temp.Write("init/options.ini", "[TextureFilter]\nDefaultvalue=bilinear\n"
                                       "[AnisotropicFilter]\nDefaultvalue=1x\n"
                                       "[ShadowDetail]\nDefaultvalue=low\n"
                                       "[TerrainResolution]\nDefaultvalue=4\n"
                                       "[Blooming]\nDefaultvalue=0\n"
                                       "[DepthOfField]\nDefaultvalue=0\n"
                                       "[ScreenSpaceAmbientOcclusion]\nDefaultvalue=0\n"
                                       "[VolumeLight]\nDefaultvalue=0\n"
                                       "[Grass]\nDefaultvalue=1\n"
                                       "[AlphaBlendGrass]\nDefaultvalue=0\n"
                                       "[Grassanimation]\nDefaultvalue=1\n");
        options = OPTIONS();
        ASSERT_TRUE(options->Initialize({temp.ProgramPath() + L"\\init"}, temp.ProgramPath() + L"\\user"));
        AddGraphicOptionAppliers(*options);
    }
    void TearDown() override
    {
        // The option set goes before the base fixture is torn down, and the options pointer is
        // stale from here on.
        DeleteSingleton<Options>();
        GraphicSystemFixture::TearDown();
    }

    // Writes the value text straight into the option and then runs its applier by name. The lookup
    // is not checked, so the name must be one from the ini text in SetUp().
    void Set(const std::string& name, const std::string& value)
    {
        options->FindOption(name)->value = value;
        options->Apply(name);
    }

    Options* options = nullptr;
};

TEST_F(GraphicOptionAppliersTest, FiltersReachTheConfigurationRecord)
{
    // The applier turns the words into numbers: "trilinear" is stored as 2 and "8x" as 8.
    Set("TextureFilter", "trilinear");
    Set("AnisotropicFilter", "8x");
    EXPECT_EQ(GRAPHICCONFIG()->textureFilter, 2u);
    EXPECT_EQ(GRAPHICCONFIG()->anisotropy, 8u);
}

TEST_F(GraphicOptionAppliersTest, TheGrassOptionsSwitchThePlantSystem)
{
    PlantSystem* plants = PLANTSYSTEM();
    // Grass is switched off before Initialize() so that the plant system starts without a
    // renderer. The one found after the first Set() is then known to come from the applier.
    plants->StoreGrassEnabled(false);
    ASSERT_TRUE(plants->Initialize());
    ASSERT_FALSE(plants->HasRenderer());

    Set("Grass", "1");
    EXPECT_NE(dynamic_cast<GrassNodeRenderer*>(plants->GetRenderer()), nullptr);
    // With grass already on, the blend option swaps the live renderer for one of the other class
    // at once, without grass being switched off and on.
    Set("AlphaBlendGrass", "1");
    EXPECT_NE(dynamic_cast<GrassAlphaRenderer*>(plants->GetRenderer()), nullptr);
    Set("Grassanimation", "0");
    EXPECT_FALSE(plants->GetRenderer()->animation);
    // Switching grass off drops the renderer, yet the blend and animation choices stay with the
    // plant system. The next "1" therefore brings back an alpha renderer with its animation off,
    // not the default pair.
    Set("Grass", "0");
    EXPECT_FALSE(plants->HasRenderer());
    EXPECT_FALSE(plants->IsGrassAnimation());
    Set("Grass", "1");
    ASSERT_NE(dynamic_cast<GrassAlphaRenderer*>(plants->GetRenderer()), nullptr);
    EXPECT_FALSE(plants->GetRenderer()->animation) << "the switch outlived the renderer";
}

TEST_F(GraphicOptionAppliersTest, ShadowDetailMakesTheShadowMapWhereTheDeviceHasOne)
{
    // The applier reads support and permission when it runs, so the feature bits, the shader flag
    // and both allowances are set before Set(). "ultra" then gives detail 3, the variance bit and
    // a 2048 map.
    GRAPHICCONFIG()->supportedFeatures = GraphicFeatureBit::Shadow | GraphicFeatureBit::VarianceShadows;
    GRAPHICCONFIG()->advancedShaders = true;
    options->GetGraphicSettings().Allow(GraphicFeature::ShadowMaps, true);
    options->GetGraphicSettings().Allow(GraphicFeature::UltraShadows, true);
    Set("ShadowDetail", "ultra");
    EXPECT_EQ(GRAPHICCONFIG()->shadowDetail, 3u);
    EXPECT_TRUE(GRAPHICCONFIG()->IsEnabled(GraphicFeatureBit::Shadow | GraphicFeatureBit::VarianceShadows));
    EXPECT_TRUE(SHADOWMAPPING()->active);
    EXPECT_EQ(SHADOWMAPPING()->GetSize(), 2048u);

    // Shadows switched off: the detail changes nothing.
    system->shadowsOn = false;
    // The variance bit was switched on by "ultra" above. Finding it still set is the sign that
    // "high" left the features alone.
    Set("ShadowDetail", "high");
    EXPECT_TRUE(GRAPHICCONFIG()->IsEnabled(GraphicFeatureBit::VarianceShadows));
}

TEST_F(GraphicOptionAppliersTest, AResolutionTheGroundRefusesIsTakenBack)
{
    ASSERT_NE(testsupport::MakeFixtureTerrain(2, 32, 100.0f), nullptr);
    ASSERT_TRUE(GROUNDVIEWER()->Initialize(1, false));
    Set("TerrainResolution", "2");
    EXPECT_EQ(GROUNDVIEWER()->GetResolutionFactor(), 2u);
    EXPECT_EQ(options->GetGraphicSettings().terrainResolution, 2u);
    // Three quads per cell would overflow a tile's 16-bit indices: the ground stays at 2.
    Set("TerrainResolution", "3");
    EXPECT_EQ(GROUNDVIEWER()->GetResolutionFactor(), 2u);
    EXPECT_TRUE(GROUNDVIEWER()->IsBuilt());
    // Asking for 3 leaves 2 in the settings too: the applier writes the ground's actual factor
    // back, so settings and tiles cannot disagree after a refusal.
    EXPECT_EQ(options->GetGraphicSettings().terrainResolution, 2u);
    // The ground was built on the fixture terrain, so it is deleted before that terrain is
    // dropped.
    DeleteSingleton<GroundViewer>();
    testsupport::DropFixtureTerrain();
}

TEST_F(GraphicOptionAppliersTest, ANewResolutionTakesTheFocusLayersAndTheGroundPickToTheNewTiles)
{
    ASSERT_NE(testsupport::MakeFixtureTerrain(2, 32, 100.0f), nullptr);
    ASSERT_TRUE(system->GetEnvironment().LoadGround(1, false));
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    ASSERT_TRUE(focus->CreateLayers(1));
    system->GetEnvironment().AttachFocusAreaEffects();
    // The starting point: the area layer hangs on the tiles just loaded. Without this check the
    // later comparisons could not show that the layer moved.
    ASSERT_EQ(focus->GetAreaLayer()->GetTerrainRoot(), GROUNDVIEWER()->GetRoot());

    // A value the ground takes as the factor it has (0 is 1) still makes new tiles.
    Set("TerrainResolution", "1");
    // The counted pointer keeps the old root alive through the rebuild. With a raw pointer the old
    // node could be freed and the new one land on the same address, and the inequality below would
    // fail by chance.
    NiPointer<NiNode> before = GROUNDVIEWER()->GetRoot();
    Set("TerrainResolution", "0");
    ASSERT_EQ(GROUNDVIEWER()->GetResolutionFactor(), 1u);
    ASSERT_NE(GROUNDVIEWER()->GetRoot(), before);
    EXPECT_EQ(focus->GetAreaLayer()->GetTerrainRoot(), GROUNDVIEWER()->GetRoot());
    EXPECT_EQ(ENVIRONMENTPICKER()->GetTarget(), GROUNDVIEWER()->GetRoot());
    // Lets go of the old root, which was held only for the comparison.
    before = nullptr;

    Set("TerrainResolution", "2");
    ASSERT_EQ(GROUNDVIEWER()->GetResolutionFactor(), 2u);
    NiNode* ground = GROUNDVIEWER()->GetRoot();
    ASSERT_NE(ground, nullptr);
    // Layers sized for one quad per cell would run out of room on the finer tiles, and layers
    // hung on the old tiles would draw nothing.
    EXPECT_EQ(focus->GetLayerSubdivision(), 2u);
    // Two quads per cell along both directions make 2 x 2 = 4 times the triangles of factor 1,
    // hence 4 times 2048.
    EXPECT_EQ(focus->GetAreaLayer()->GetTriangleRoom(), 4 * 2048);
    // The layers have different classes, so the casts give the list one element type.
    for (DecalLayer* layer :
         {static_cast<DecalLayer*>(focus->GetFocusLayer()), static_cast<DecalLayer*>(focus->GetAreaLayer()),
          static_cast<DecalLayer*>(focus->GetMainAreaLayer()), static_cast<DecalLayer*>(focus->GetDebugAreaLayer())})
    {
        EXPECT_EQ(layer->GetTerrainRoot(), ground);
    }
    EXPECT_EQ(ENVIRONMENTPICKER()->GetTarget(), ground);

    // A refused factor leaves everything on the tiles that stay.
    Set("TerrainResolution", "3");
    // The roots are read afresh instead of being compared with the earlier ground pointer, so the
    // checks ask only that layers and picker agree with the ground as it is now.
    EXPECT_EQ(focus->GetLayerSubdivision(), 2u);
    EXPECT_EQ(focus->GetAreaLayer()->GetTerrainRoot(), GROUNDVIEWER()->GetRoot());
    EXPECT_EQ(ENVIRONMENTPICKER()->GetTarget(), GROUNDVIEWER()->GetRoot());

    // The focus layers and the picker refer to the ground's root, so they go before the ground,
    // and the ground goes before its terrain.
    DeleteSingleton<CFocusSystemImpl>();
    DeleteSingleton<EnvironmentPicker>();
    DeleteSingleton<GroundViewer>();
    testsupport::DropFixtureTerrain();
}

TEST_F(GraphicOptionAppliersTest, PostProcessingSwitches)
{
    SupportEveryFeature();
    // Without a post-processor only the volume light's shadow-map step runs.
    Set("Blooming", "1");
    EXPECT_FALSE(GRAPHICCONFIG()->IsEnabled(GraphicFeatureBit::Blooming));
    Set("VolumeLight", "1");
    EXPECT_TRUE(SHADOWMAPPING()->active);

    // Overwriting the whole mask clears what the earlier steps enabled, so the Blooming bit
    // checked below can only come from the next Set().
    GRAPHICCONFIG()->enabledFeatures = GraphicFeatureBit::Shader2Effects;
    system->postProcess = std::make_unique<PostProcessing>();
    Set("Blooming", "1");
    EXPECT_TRUE(GRAPHICCONFIG()->IsEnabled(GraphicFeatureBit::Blooming));
    EXPECT_TRUE(system->postProcess->bloom);

    {
        // A renderer other than the Direct3D one has no depth map: the effect stays off.
        NiPointer<TestRenderer> renderer = new TestRenderer(320, 200);
        Set("ScreenSpaceAmbientOcclusion", "1");
        EXPECT_FALSE(DepthMap()->Exists());
        EXPECT_FALSE(GRAPHICCONFIG()->IsEnabled(GraphicFeatureBit::AmbientOcclusion));
    }
    // Leaves no renderer current before the headless Direct3D one is made.
    NiRenderer::SetCurrent(nullptr);
    NiPointer<NiDX9Renderer> renderer = MakeHeadlessRenderer(320, 200);
    // The rest needs a renderer that can hold a depth map. Without one the test ends as skipped,
    // after the checks above have already run.
    if (!renderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 core context for the Direct3D renderer";
    }
    // With every support bit set, no effect below is held back by the hardware mask until the
    // Shadow bit is cleared on purpose.
    GRAPHICCONFIG()->supportedFeatures = 0xFFFFFFFFu;
    Set("ScreenSpaceAmbientOcclusion", "1");
    EXPECT_TRUE(system->postProcess->ambientOcclusion);
    EXPECT_TRUE(DepthMap()->Exists());
    EXPECT_TRUE(DepthMap()->inUse);
    // Switching the effect off gives up the depth map itself, not only the effect's flag.
    Set("ScreenSpaceAmbientOcclusion", "0");
    EXPECT_FALSE(DepthMap()->Exists());

    // Volume light with shadows off: the shadow map is made and runs for the light; switched off
    // on hardware without shadow maps, it stops.
    Set("VolumeLight", "1");
    EXPECT_TRUE(system->postProcess->lightRays);
    EXPECT_TRUE(SHADOWMAPPING()->IsInitialized());
    EXPECT_TRUE(SHADOWMAPPING()->active);
    // Only the Shadow bit is cleared, and before the switch, because the applier decides from the
    // mask at that moment whether the shadow map keeps running.
    GRAPHICCONFIG()->supportedFeatures &= ~GraphicFeatureBit::Shadow;
    Set("VolumeLight", "0");
    EXPECT_FALSE(SHADOWMAPPING()->active);
    // Both maps are released while the renderer is still current and alive; clearing the current
    // renderer comes last.
    SHADOWMAPPING()->Release();
    DepthMap()->Release();
    NiRenderer::SetCurrent(nullptr);
}
} // namespace
