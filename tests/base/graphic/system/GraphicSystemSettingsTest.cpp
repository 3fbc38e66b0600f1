// The graphic system's settings, its report figures, the hooks it fills in the layers below and
// the option appliers it registers, each reached the way its callers reach it.
#include "DX9RendererFixture.h"
#include "EngineTestSupport.h"
#include "GraphicSystemFixture.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/GraphicConfig.h"
#include "base/Application/Options.h"
#include "base/Application/PerformanceStatistics.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/DataHooks.h"
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShape.h"

#include <string>

namespace
{
using GraphicSystemSettingsTest = GraphicSystemFixture;

TEST_F(GraphicSystemSettingsTest, WireframeReachesTheGroundTheSurroundingsAndEveryGraphic)
{
    // Both graphics exist before the switch is thrown, so the flag has to be carried to graphics
    // already shown.
    GraphicObject* first = Shown(MakeObject(L"thing", L"model"));
    GraphicObject* second = Shown(MakeObject(L"post", L"model"));
    ASSERT_TRUE(first && second);
    system->SetWireframe(true);
    for (GraphicObject* graphic : {first, second})
    {
        // The flag is one bit among the object flags, so it is masked out and not compared with
        // the whole value.
        EXPECT_NE(graphic->objectFlags & GraphicObject::kObjectWireframe, 0u);
    }
    EXPECT_TRUE(GROUNDVIEWER()->wireframe);
    EXPECT_TRUE(EXTERIORAREA()->m_wireframe);

    // Unchanged: nothing is touched.
    GROUNDVIEWER()->wireframe = false;
    // The ground's flag was just cleared behind the system's back. If a repeated call were passed
    // on, it would come back as true.
    system->SetWireframe(true);
    EXPECT_FALSE(GROUNDVIEWER()->wireframe);

    system->SetWireframe(false);
    EXPECT_EQ(first->objectFlags & GraphicObject::kObjectWireframe, 0u);
    EXPECT_FALSE(EXTERIORAREA()->m_wireframe);
}

TEST_F(GraphicSystemSettingsTest, GlobalDecayStaysWithinZeroAndOneAndReachesEveryDecay)
{
    const GameObjectPtr decaying = MakeObject(L"thing", L"model");
    // The object brings its own decay of 0.5, which the global value replaces outright; the two
    // are not multiplied.
    decaying->AddFloat("decay", 0.5f);
    const GameObjectPtr plain = MakeObject(L"post", L"model");
    ASSERT_TRUE(Shown(decaying) && Shown(plain));

    system->ChangeGlobalDecay(false);
    // A step down cannot go below 0, which also gives the steps that follow a known starting
    // point.
    EXPECT_FLOAT_EQ(system->globalDecay, 0.0f);
    EXPECT_FLOAT_EQ(*decaying->FloatAt(DECAY), 0.0f);
    for (int i = 0; i < 3; ++i)
    {
        system->ChangeGlobalDecay(true);
    }
    // Three steps of 0.1 from 0 make 0.3. The tolerance is there because 0.1 has no exact float
    // form and the steps are added up.
    EXPECT_NEAR(*decaying->FloatAt(DECAY), 0.3f, 1e-6f);
    // Twelve more steps would reach 1.5 without a limit, so the sum has to stop at 1.
    for (int i = 0; i < 12; ++i)
    {
        system->ChangeGlobalDecay(true);
    }
    EXPECT_FLOAT_EQ(system->globalDecay, 1.0f);
    EXPECT_FLOAT_EQ(*decaying->FloatAt(DECAY), 1.0f);
    // An object without DECAY is not given one.
    EXPECT_FALSE(plain->HasFloat(DECAY));
}

TEST_F(GraphicSystemSettingsTest, ReducedSceneLeavesPartsOfTheSurroundingsOut)
{
    CExteriorAreaImpl* exterior = EXTERIORAREA();
    system->SetReducedScene(true);
    // No exterior geometry: all three parts are left out.
    EXPECT_FALSE(exterior->m_displayFlags[0]);
    EXPECT_FALSE(exterior->m_displayFlags[1]);
    EXPECT_FALSE(exterior->m_displayFlags[2]);
    // Unchanged: nothing happens.
    exterior->m_displayFlags[0] = true;
    // The first flag was set by hand after the scene was reduced. It stays true only if the
    // repeated call returns without writing the flags again.
    system->SetReducedScene(true);
    EXPECT_TRUE(exterior->m_displayFlags[0]);
    system->SetReducedScene(false);
    EXPECT_TRUE(exterior->m_displayFlags[0]);
    // The first flag was already true before the switch back, so this flag and the next are the
    // ones that show the parts being restored.
    EXPECT_TRUE(exterior->m_displayFlags[1]);
    EXPECT_TRUE(exterior->m_displayFlags[2]);
}

TEST_F(GraphicSystemSettingsTest, FeatureSwitchesFollowWhatTheDeviceSupports)
{
    // A case pairs what the device supports with the bit the setter should turn on, so one setter
    // is tried with and without support.
    struct Case
    {
        const char* what;
        std::uint32_t supported;
        // A plain function pointer is enough, because the lambdas in the table capture nothing and
        // take the system as an argument.
        void (*set)(GraphicSystemImpl&, bool);
        std::uint32_t bit;
        bool expected;
    };
    const Case cases[] = {
        {"normal mapping", GraphicFeatureBit::NormalMapping,
         [](GraphicSystemImpl& graphics, bool on) { graphics.SetNormalMapping(on); }, GraphicFeatureBit::NormalMapping,
         true},
        {"normal mapping unsupported", 0, [](GraphicSystemImpl& graphics, bool on) { graphics.SetNormalMapping(on); },
         GraphicFeatureBit::NormalMapping, false},
        {"fur", GraphicFeatureBit::Fur, [](GraphicSystemImpl& graphics, bool on) { graphics.SetFur(on); },
         GraphicFeatureBit::Fur, true},
        {"fur unsupported", 0, [](GraphicSystemImpl& graphics, bool on) { graphics.SetFur(on); },
         GraphicFeatureBit::Fur, false},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        GRAPHICCONFIG()->supportedFeatures = entry.supported;
        // Enabled bits start at zero in each round, so a bit found afterwards was set by the
        // setter and is not left from the case before.
        GRAPHICCONFIG()->enabledFeatures = 0;
        GROUNDVIEWER()->normalMapping = false;
        entry.set(*system, true);
        EXPECT_EQ(GRAPHICCONFIG()->IsEnabled(entry.bit), entry.expected);
    }
    EXPECT_FALSE(GROUNDVIEWER()->normalMapping);
    GRAPHICCONFIG()->supportedFeatures = GraphicFeatureBit::NormalMapping;
    // With support present the setter does two things: it enables the bit, and it passes the
    // switch on to the ground viewer, which is checked here.
    system->SetNormalMapping(true);
    EXPECT_TRUE(GROUNDVIEWER()->normalMapping);
}

TEST_F(GraphicSystemSettingsTest, PostProcessingAndItsEffects)
{
    SupportEveryFeature();
    // Blooming is the single effect enabled beforehand. Post-processing takes its effect switches
    // from the configuration when it is turned on, so bloom comes up and depth of field does not.
    GRAPHICCONFIG()->enabledFeatures = GraphicFeatureBit::Blooming;
    system->SetPostProcessing(true);
    ASSERT_TRUE(system->postProcess);
    EXPECT_TRUE(system->postProcess->IsRunning());
    EXPECT_TRUE(system->postProcess->bloom);
    EXPECT_FALSE(system->postProcess->depthOfField);

    // Depth of field needs the depth map, which needs a renderer.
    system->SetPostProcessEffect(true, 1);
    // Effect number 1 is depth of field, and number 2 further down is volume light. When the depth
    // map cannot be made, the request leaves the feature bit off although the device supports it.
    EXPECT_FALSE(GRAPHICCONFIG()->IsEnabled(GraphicFeatureBit::DepthOfField));
    EXPECT_FALSE(DepthMap()->Exists());
    {
        // Nor can a renderer other than the Direct3D one make it.
        NiPointer<TestRenderer> renderer = new TestRenderer(320, 200);
        system->SetPostProcessEffect(true, 1);
        EXPECT_FALSE(GRAPHICCONFIG()->IsEnabled(GraphicFeatureBit::DepthOfField));
        EXPECT_FALSE(DepthMap()->Exists());
    }
    // The current renderer is cleared so that the next part depends on the headless one alone.
    NiRenderer::SetCurrent(nullptr);
    // Where no headless renderer can be made this part is left out, and the test goes on with the
    // switching off below.
    if (NiPointer<NiDX9Renderer> renderer = MakeHeadlessRenderer(320, 200))
    {
        // With all bits supported, the configuration cannot be the reason for a refusal; what is
        // left to decide is whether the depth map can be created.
        GRAPHICCONFIG()->supportedFeatures = 0xFFFFFFFFu;
        system->SetPostProcessEffect(true, 1);
        EXPECT_TRUE(GRAPHICCONFIG()->IsEnabled(GraphicFeatureBit::DepthOfField));
        EXPECT_TRUE(DepthMap()->Exists());
        // The depth map takes its width from the renderer, which was made 320 by 200.
        EXPECT_EQ(DepthMap()->GetWidth(), 320u);
        // Volume light with shadows off runs the shadow map for the light.
        system->SetPostProcessEffect(true, 2);
        EXPECT_TRUE(system->postProcess->lightRays);
        EXPECT_TRUE(SHADOWMAPPING()->IsInitialized());
        EXPECT_TRUE(SHADOWMAPPING()->run);
        // Both maps are released while the renderer that made them is still alive; it goes away at
        // the end of this block.
        SHADOWMAPPING()->Release();
        DepthMap()->Release();
        NiRenderer::SetCurrent(nullptr);
    }
    system->SetPostProcessEffect(false, 1);
    system->SetPostProcessEffect(false, 2);
    // Turning the effects off must also work after the renderer has gone, and it must not create a
    // depth map again.
    EXPECT_FALSE(DepthMap()->Exists());

    system->SetPostProcessing(false);
    // Switching off stops the post-processing but keeps the object, so the pointer is still there
    // to be asked.
    ASSERT_TRUE(system->postProcess);
    EXPECT_FALSE(system->postProcess->IsRunning());
    EXPECT_FALSE(GRAPHICCONFIG()->IsEnabled(GraphicFeatureBit::Shader2Effects));
}

TEST_F(GraphicSystemSettingsTest, ShadowSwitchesFollowTheDevice)
{
    GraphicConfig* config = GRAPHICCONFIG();
    config->supportedFeatures = GraphicFeatureBit::Shadow | GraphicFeatureBit::VolumeLight;
    // The shadow bit is on in the configuration and the system starts with its switch on, so the
    // first toggle turns shadows off.
    config->enabledFeatures = GraphicFeatureBit::Shadow;
    system->ToggleShadows();
    EXPECT_FALSE(system->shadowsOn);
    // With shadow maps supported a toggle takes effect at once: the active state, the feature bit,
    // the shadow map and the ground all follow the switch.
    EXPECT_FALSE(system->shadowsActive);
    EXPECT_FALSE(config->IsEnabled(GraphicFeatureBit::Shadow));
    EXPECT_FALSE(SHADOWMAPPING()->run);
    EXPECT_FALSE(GROUNDVIEWER()->receiveShadows);

    system->ToggleShadows();
    system->ApplyShadowSetting();
    EXPECT_TRUE(system->shadowsActive);
    EXPECT_TRUE(config->IsEnabled(GraphicFeatureBit::Shadow));
    // The size shows that the shadow map was really set up by this step and not just flagged as
    // running.
    EXPECT_EQ(SHADOWMAPPING()->GetSize(), 2048u);
    EXPECT_TRUE(SHADOWMAPPING()->run);

    // Without shadow maps on the device the switch alone changes.
    config->supportedFeatures = 0;
    system->ToggleShadows();
    // The switch and the active state part here: shadowsOn flips, while shadowsActive keeps its
    // old value until ApplyShadowSetting brings it into line.
    EXPECT_FALSE(system->shadowsOn);
    EXPECT_TRUE(system->shadowsActive);
    system->ApplyShadowSetting();
    EXPECT_FALSE(system->shadowsActive);
}

TEST_F(GraphicSystemSettingsTest, SceneDrawingShowsItsStateInTheBackground)
{
    NiPointer<TestRenderer> renderer = new TestRenderer();
    NiColorA colour;
    system->ToggleSceneRendering();
    EXPECT_FALSE(system->renderScene);
    renderer->ReadBackgroundColor(colour);
    // The background's green channel tells the state: 0.2 while the scene is not drawn, 0.7 once
    // it is drawn again.
    EXPECT_FLOAT_EQ(colour.g, 0.2f);
    // Nothing gets a graphic while the scene is not drawn.
    EXPECT_EQ(Shown(MakeObject(L"thing", L"model")), nullptr);
    system->ToggleSceneRendering();
    renderer->ReadBackgroundColor(colour);
    EXPECT_FLOAT_EQ(colour.g, 0.7f);
}

TEST_F(GraphicSystemSettingsTest, StatisticsCountEveryRegisteredScene)
{
    GraphicStatistics record;
    // 77 matches no real count in this test, so any write to the record, even of a zero, would be
    // noticed.
    record.graphicObjects = 77;
    system->CollectStatistics(record);
    // Nothing registered: the record stays as it was.
    EXPECT_EQ(record.graphicObjects, 77u);

    GraphicObject* first = Shown(MakeObject(L"thing", L"model"));
    ASSERT_TRUE(first);
    ASSERT_TRUE(Shown(MakeObject(L"thing", L"model")));
    system->batchGroups.push_back(std::make_unique<BatchObject>());
    BatchObject& batch = *system->batchGroups.back();
    ASSERT_TRUE(batch.AddGraphic(first));
    // A welded mesh of three positions and one triangle: 3 x 12 + 6 bytes.
    auto welded = std::make_unique<BatchGroup>();
    // No normals, colours or texture coordinates are passed, so the positions and three 16-bit
    // indices are all there is to count.
    welded->weldedMeshes.push_back(
        new NiTriShape(3, new NiPoint3[3], nullptr, nullptr, nullptr, 0, 0, 1, new std::uint16_t[3]{0, 1, 2}));
    batch.materials[99].push_back(std::move(welded));
    system->CollectStatistics(record);
    EXPECT_EQ(record.graphicObjects, 2u);
    EXPECT_EQ(record.graphicObjectsWithScene, 2u);
    // Three triangles of three vertices in each scene.
    EXPECT_EQ(record.meshes, 6u);
    // Two scenes with three triangles each give 6, and 6 times three vertices gives 18. The welded
    // triangle is not among them; it shows up in the batch bytes alone.
    EXPECT_EQ(record.triangles, 6u);
    EXPECT_EQ(record.vertices, 18u);
    EXPECT_EQ(record.batchGeometryBytes, 42u);

    std::wstring text;
    system->DumpBatches(text);
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // text begins with the line. The name is padded with blanks, and the number of materials after
    // it is left open.
    EXPECT_EQ(text.rfind(L"\nBatch-Obj 'thing                         ': # of mats = ", 0), 0u) << text;

    // Byte totals depend on the sizes of the types, so the test asks only that a further graphic
    // makes the figure grow.
    const std::size_t withTwo = system->GetMemoryUse();
    ASSERT_TRUE(Shown(MakeObject(L"thing", L"model")));
    EXPECT_GT(system->GetMemoryUse(), withTwo);
}

TEST_F(GraphicSystemSettingsTest, HooksReachTheGraphicSystemThroughTheirOwners)
{
    // Each hook table is filled by the graphic system and then installed with its owner. From here
    // on the test calls through the installed tables, as the layers below do.
    GameObjectHooks objectHooks;
    AddGraphicSystemObjectHooks(objectHooks);
    GameObjectHooks::Install(objectHooks);
    DataHooks dataHooks;
    AddGraphicSystemDataHooks(dataHooks);
    DataHooks::Install(dataHooks);
    ApplicationHooks applicationHooks;
    AddGraphicSystemWindowHooks(applicationHooks.windowProcedure);
    AddGraphicSystemMemorySources(applicationHooks.memoryReport);
    ApplicationHooks::Install(std::move(applicationHooks));

    // A child attached at a node of its parent's model stands where the node does.
    const GameObjectPtr parent = MakeObject(L"post", L"model");
    parent->AddVec3("translation", Vec3f(10.0f, 20.0f, 30.0f));
    parent->AddULongList("childidlist", {});
    ASSERT_TRUE(Shown(parent));
    const GameObjectPtr child = MakeObject(L"thing", L"model");
    child->AddULong("parentid", 0u);
    child->AddVec3("translation", Vec3f(0.0f, 0.0f, 0.0f));
    child->AddVec3("rotation", Vec3f(0.0f, 0.0f, 0.0f));
    child->AddString("parentnodename", "position_node");
    ASSERT_TRUE(OBJECTSUBORDINATOR()->Attach(parent->GetId(), child->GetId()));
    // The node sits at (1, 2, 3) in the parent's model. Added to the parent's (10, 20, 30), this
    // gives (11, 22, 33), which replaces the child's own zero translation.
    EXPECT_EQ(*child->Vec3At(TRANSLATION), Vec3f(11.0f, 22.0f, 33.0f));

    // The texture index follows the default texture.
    GameObject textured(L"thing", L"model");
    textured.AddStringList("texturelist", std::vector<std::string>{"a", "b"});
    textured.AddString("defaulttexture", "b");
    textured.AddLong("textureindex", -1);
    DataHooks::Get().refreshTextureIndex(textured);
    // Positions count from 0, so "b" in the list {"a", "b"} is 1. The index started at -1, so it
    // must have been written.
    EXPECT_EQ(*textured.LongAt(TEXTUREINDEX), 1);

    // F5 and F7 of a replay.
    ApplicationHooks::Get().windowProcedure.toggleDebug();
    EXPECT_TRUE(system->debugDraw);
    // The debug switch has to reach a graphic that was shown before it was thrown, here the
    // parent's.
    EXPECT_NE(system->FindGraphic(parent->GetId())->objectFlags & GraphicObject::kObjectBoundVisuals, 0u);
    ApplicationHooks::Get().windowProcedure.toggleGraphic();
    EXPECT_FALSE(system->renderScene);

    // The memory report names the graphic system's bytes.
    const std::string report = PERFORMANCESTATISTICS()->BuildMemoryReport();
    // The shift by 10 turns bytes into whole kilobytes and rounds down: 2047 bytes are reported as
    // 1 kB. The expected text uses the same shift, so both round alike.
    const std::string line = "GraphicSystem:\n\t\t\t" + std::to_string(system->GetMemoryUse() >> 10) + " kB";
    EXPECT_NE(report.find(line), std::string::npos) << report;
    // Only the parent was shown. The child was attached as a game object and has no graphic to
    // count.
    EXPECT_NE(report.find("Num GraphicObjects: 1"), std::string::npos);

    // An object that leaves the game loses its graphic, also when the manager is emptied.
    GAMEOBJECTMANAGER()->Clear();
    // The count is read after the lists are brought up to date, so objects waiting to leave them
    // are gone.
    system->UpdateObjectLists();
    EXPECT_EQ(system->GetObjectCount(), 0u);

    // Installed hooks outlive the test, so they are reset here; otherwise later tests would call
    // into the graphic system through them.
    GameObjectHooks::Reset();
    DataHooks::Reset();
    ApplicationHooks::Reset();
    DeleteSingleton<ObjectSubordinator>();
    DeleteSingleton<CPerformanceStatistics>();
}
} // namespace
