// The order of Render's steps over every system that draws in a pass, and the overlays drawn over
// the post-processed frame. Every system holds one named quad; the recording renderer shows which
// were drawn in which order.
#include "DX9RendererFixture.h"
#include "GraphicSystemFixture.h"
#include "OverlayTestSupport.h"
#include "ShaderConstantProbe.h"

#include "base/Application/GraphicConfig.h"
#include "base/graphic/effects/SplitAlphaAccumulator.h"
#include "base/graphic/environment/DeepSeaEffects.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/focus/HighlightVisualisation.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// Records the renderer batches the overlays open and flush beside the draws.
class StepRenderer : public RecordingRenderer
{
public:
    StepRenderer() : RecordingRenderer(64, 64) {}
    // The event is noted before the base class acts, so that whatever the base records during the
    // call comes after it. FlushBatch keeps the same order.
    void OpenBatch(NiPropertyState* properties, NiDynamicEffectState* effects) override
    {
        m_kEvents.push_back({"batch open", nullptr, nullptr, nullptr});
        RecordingRenderer::OpenBatch(properties, effects);
    }
    void FlushBatch() override
    {
        m_kEvents.push_back({"batch flush", nullptr, nullptr, nullptr});
        RecordingRenderer::FlushBatch();
    }
    // One shader is noted per drawn shape, so entry i belongs to the i-th "triangles" event as
    // long as both lists are cleared together. The shader has to be read now, since it may be put
    // back after the draw.
    void DrawTriShape(NiTriShape* shape) override
    {
        m_kShadersAtDraw.push_back(shape->GetShader());
        RecordingRenderer::DrawTriShape(shape);
    }
    // The shader each drawn shape carried while it was drawn.
    std::vector<const NiShader*> m_kShadersAtDraw;
};

// An opaque quad named `name` in front of the camera, for the caller to hold.
NiNode* NamedQuad(const char* name)
{
    // The node moves the quad to z = 50, between the fixture camera's near plane of 1 and far
    // plane of 100000.
    auto* node = new NiNode;
    node->SetTranslate(NiPoint3(0.0f, 0.0f, 50.0f));
    NiTriShape* shape = MakeColoredQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    // The name goes on the shape and not on the node, because the renderer records shapes and
    // Drawn reads the name from there.
    shape->SetName(name);
    node->AttachChild(shape);
    // Brings the world transform and property states up to date here, so that a caller can hand
    // the node straight to a system.
    node->UpdateTree(0.0f);
    node->RefreshPropertyStates();
    return node;
}

// Fills each drawing system with one quad of its own name, so that a frame can be read as a list
// of words. RenderPass draws a frame and Drawn translates the recorded events; a test changes
// switches on the systems in between.
class GraphicSystemRenderStepsTest : public GraphicSystemFixture, protected ShaderConstantProbe
{
protected:
    // Ties the focus entry to its marker: SetUp uses it both for AddFocusObject and as the key in
    // listMarkers.
    static constexpr std::uint32_t kFocusedId = 7;

    // The base fixture comes first, as `system` is used from there on. The recording renderer is
    // made current before the camera and the scene are built, and the camera is tied to it as
    // well.
    void SetUp() override
    {
        GraphicSystemFixture::SetUp();
        MakeFactory();
        m_renderer = new StepRenderer;
        NiRenderer::SetCurrent(m_renderer);
        m_camera = MakeCameraAlongZ(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100000.0f, false));
        m_camera->SetRenderer(m_renderer);

        // Two copies of the same kind of object at different depths. `plain` goes through the
        // opaque list and `batched` through a batch group, so their parts show which route drew
        // them.
        plain = ShownAtDepth(MakeObject(L"thing", L"model"), 10.0f);
        batched = ShownAtDepth(MakeObject(L"thing", L"model"), 40.0f);
        ASSERT_TRUE(plain && batched);
        // Emptied first so that `plain` is its sole entry. The batched graphic stays out, which is
        // why its opaque parts appear only when the batching method is on.
        system->opaqueList.Reset();
        system->opaqueList.Add({plain, nullptr});
        // Set by hand in place of a real start of the system, and taken back at the beginning of
        // TearDown.
        system->initialized = true;
        system->alphaAccumulator = new SplitAlphaAccumulator;
        system->batchGroups.push_back(std::make_unique<BatchObject>());
        ASSERT_TRUE(system->batchGroups.back()->AddGraphic(batched));
        // Batched graphics are drawn in the passes that collected them.
        batched->passBits = 0x0F;

        CExteriorAreaImpl* exterior = EXTERIORAREA();
        exterior->m_skyDome = NamedQuad("sky");
        exterior->m_clouds = NamedQuad("clouds");
        exterior->m_standardPanorama = NamedQuad("panorama");
        exterior->m_groundRing = NamedQuad("ring");
        // The object renderer has to be created before the next line can reach it to set its
        // grass.
        PLANTSYSTEM()->CreateObjectRenderer();
        PLANTSYSTEM()->GetObjectRenderer()->grass = NamedQuad("grass");
        GROUNDVIEWER()->ReplaceRoot(NamedQuad("ground"));
        CFocusSystemImpl* focus = FOCUSSYSTEM();
        // The area layer used below comes from here, so a failure has to end SetUp before it is
        // touched.
        ASSERT_TRUE(focus->CreateLayers(1));
        // The area layer holds one triangle in front of the camera, its batch named "area"; the
        // focus layer has no texture and draws nothing.
        TerrainAreaLayer* area = focus->GetAreaLayer();
        area->Refresh();
        NiTriShape* batch = area->GetBatchWithRoom(true);
        // The texture coordinates are all (0.5, 0.5), as only the fact that the triangle is drawn
        // matters. Its farthest corners are about 1.41 from the centre (0, 0, 50), so the radius
        // of 2 set below encloses it.
        const NiPoint3 corners[3] = {{-1.0f, -1.0f, 50.0f}, {1.0f, -1.0f, 50.0f}, {0.0f, 1.0f, 50.0f}};
        const TexCoord middle[3] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
        DecalLayer::AppendTriangle(*batch, corners, middle);
        batch->SetName("area");
        area->SetCentre(NiPoint3(0.0f, 0.0f, 50.0f));
        area->SetRadius(2.0f);
        // Follows the new centre and radius, so that the bounds are taken from the final values.
        area->UpdateBounds();
        focus->StartAreaVisualisation();
        focus->AddFocusObject(kFocusedId, CFocusSystemImpl::kMainList, 0);
        NiPointer<SceneTestObject> arrow = new SceneTestObject(L".", L"arrow");
        arrow->root = NamedQuad("arrow");
        focus->SetArrow(arrow);
        focus->listMarkers[kFocusedId] = NamedQuad("marker");
        // The indications, their shape and their label are put in place directly, without going
        // through the calls that would normally make them; the same holds for the debug node and
        // the bubbles.
        system->indications = std::make_unique<IndicationSystem>();
        system->indications->groundShapes.push_back(NamedQuad("shape"));
        system->indications->nameLabels.push_back(NamedQuad("label"));
        system->debugNode = NamedQuad("debug");
        DEEPSEABUBBLES()->sourceVisuals.push_back(NamedQuad("bubbles"));
        CWeatherSystemImpl* weather = WEATHERSYSTEM();
        // Marks the weather as ready for drawing without any setup of its own, since the device
        // here merely records.
        weather->m_deviceReady = true;
        // The first flag is for above the water, the second for under it: this slot rains in the
        // air only. The precipitation test adds one with the flags the other way round.
        weather->m_precipitationSlots.push_back({NamedQuad("rain"), true, false});
    }
    void TearDown() override
    {
        // Undoes what SetUp forced on the system and detaches the renderer while the system still
        // exists; the base fixture's TearDown comes last. The singletons deleted here would
        // otherwise carry their quads and flags into the next test.
        system->initialized = false;
        m_renderer->SetAccumulator(nullptr);
        NiRenderer::SetCurrent(nullptr);
        DeleteSingleton<CWeatherSystemImpl>();
        DeleteSingleton<DeepSeaBubbles>();
        DeleteSingleton<HighlightVisualisation>();
        ReleaseConstants();
        GraphicSystemFixture::TearDown();
    }

    // The drawn geometry in draw order: a system's quad by its name, a graphic's part as
    // "<graphic>.<part>".
    std::vector<std::string> Drawn() const
    {
        std::vector<std::string> names;
        for (const RecordingRenderer::Event& event : m_renderer->m_kEvents)
        {
            // Skips batch, setup and other events, so the result holds one name for each drawn
            // shape.
            if (event.m_kKind != "triangles")
            {
                continue;
            }
            std::string name;
            for (const auto& [label, graphic] : {std::pair{"plain", plain}, std::pair{"batched", batched}})
            {
                for (const char* part : {"body:3", "glass", "wing:x"})
                {
                    // Compares addresses and not names, because both graphics contain parts with
                    // the same names. A shape that belongs to neither falls through to its own
                    // name, or to "?" if it has none.
                    if (graphic->root->FindObjectByName(part) == event.m_pvObject)
                    {
                        name = std::string(label) + "." + part;
                    }
                }
            }
            if (name.empty())
            {
                const char* own = static_cast<const NiTriShape*>(event.m_pvObject)->GetName();
                name = own ? own : "?";
            }
            names.push_back(name);
        }
        return names;
    }
    // Render anew, the drawn names of this call only.
    std::vector<std::string> RenderPass(const float* clipPlane = nullptr)
    {
        // Clears the events but not m_kShadersAtDraw: a test that matches the two by index has to
        // clear that list itself before calling this.
        m_renderer->m_kEvents.clear();
        GraphicSystemImpl::SceneTextureRecord record;
        system->Render(clipPlane, m_camera, &record);
        return Drawn();
    }

    NiPointer<StepRenderer> m_renderer;
    NiPointer<NiCamera> m_camera;
    GraphicObject* plain = nullptr;
    GraphicObject* batched = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(GraphicSystemRenderStepsTest, EachPassDrawsItsStepsInOrder)
{
    // The plane z = 0 with its normal along +z. It is passed for the reflection cases only; the
    // others render with a null plane.
    const float mirrorPlane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    // The opaque parts of the graphic appear in this order in each pass that draws them, so the
    // cases share one list.
    const Names plainOpaque = {"plain.wing:x", "plain.body:3"};
    // Without the batching method the batch draws its blended group only: its opaque parts are
    // the graphic system's to draw, and the batched graphic is not in the opaque list here.
    const Names batchedAll = {"batched.glass"};
    // One frame: the pass, the switches that steer it and the names expected. `batching` is turned
    // into method 2 or 0 in the loop, and `clipped` decides whether the mirror plane is handed
    // over.
    struct Case
    {
        const char* label;
        std::uint32_t pass;
        std::uint32_t reflectionLevel;
        bool clipped;
        float cameraWaterDepth;
        float waterLevel;
        bool reducedScene;
        bool batching;
        bool drawSky;
        bool drawGround;
        bool plantsAfterWater;
        Names expected;
    };
    // Strings partial lists together, so that a case spells out what is special to it and shares
    // the parts of the two graphics.
    const auto join = [](std::initializer_list<Names> parts)
    {
        Names all;
        for (const Names& part : parts)
        {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    // The plain graphic stands at 10, the batched one at 40; their glass goes below the water when
    // the water level is above them.
    const Case cases[] = {
        {"normal pass", RenderPass::Normal, 2, false, -10.0f, 20.0f, false, false, true, true, false,
         join({{"sky", "clouds", "panorama", "ring"},
               plainOpaque,
               {"grass", "ground", "area", "shape", "label", "plain.glass"},
               batchedAll,
               {"arrow", "marker", "bubbles", "rain"}})},
        {"batching on: the groups come before the opaque graphics", RenderPass::Normal, 2, false, -10.0f, 20.0f, false,
         true, true, true, false,
         join({{"sky", "clouds", "panorama", "ring", "batched.wing:x", "batched.body:3"},
               plainOpaque,
               {"grass", "ground", "area", "shape", "label", "plain.glass", "batched.glass", "arrow", "marker",
                "bubbles", "rain"}})},
        {"no sky, no ground", RenderPass::Normal, 2, false, -10.0f, 20.0f, false, false, false, false, false,
         join({{"clouds", "panorama", "ring"},
               plainOpaque,
               {"grass", "area", "shape", "label", "plain.glass"},
               batchedAll,
               {"arrow", "marker", "bubbles", "rain"}})},
        {"reduced scene: no plants, the debug node", RenderPass::Normal, 2, false, -10.0f, 20.0f, true, false, true,
         true, false,
         join({{"sky", "clouds", "panorama", "ring"},
               plainOpaque,
               {"ground", "area", "shape", "label", "debug", "plain.glass"},
               batchedAll,
               {"arrow", "marker", "bubbles", "rain"}})},
        {"plants after the water, above it", RenderPass::Normal, 2, false, -10.0f, 5.0f, false, false, true, true, true,
         join({{"sky", "clouds", "panorama", "ring"},
               plainOpaque,
               {"ground", "area", "shape", "label"},
               batchedAll,
               {"arrow", "marker", "bubbles", "plain.glass", "grass", "rain"}})},
        {"plants after the water, under it", RenderPass::Normal, 2, false, 10.0f, 5.0f, false, false, true, true, true,
         join({{"sky", "clouds", "panorama", "ring"},
               plainOpaque,
               {"ground", "area", "shape", "label"},
               batchedAll,
               {"arrow", "marker", "bubbles", "grass", "plain.glass", "rain"}})},
        {"water reflection", RenderPass::WaterReflection, 1, true, -10.0f, 20.0f, false, false, true, true, false,
         join({{"sky", "clouds", "panorama", "ring"}, plainOpaque, {"grass", "ground", "plain.glass"}, batchedAll})},
        {"water reflection of the sky only",
         RenderPass::WaterReflection,
         0,
         true,
         -10.0f,
         20.0f,
         false,
         false,
         true,
         true,
         false,
         {"sky", "clouds", "panorama", "ring"}},
        {"shadow map", RenderPass::ShadowMap, 2, false, -10.0f, 20.0f, false, false, true, true, false,
         join({{"clouds"}, plainOpaque, {"arrow", "marker"}})},
        {"depth map", RenderPass::DepthMap, 2, false, -10.0f, 20.0f, false, false, true, true, false,
         join({{"clouds", "panorama", "ring"}, plainOpaque, {"grass", "ground", "area", "arrow", "marker"}})},
    };
    for (const Case& c : cases)
    {
        // The switches live in singletons and in the system, so each round writes all of them and
        // no case depends on the one before it.
        system->pass = c.pass;
        GRAPHICCONFIG()->waterReflection = c.reflectionLevel;
        // Negative with the camera above the water, positive below it. With the plants after the
        // water, -10 puts the glass before the grass and 10 puts the grass before the glass.
        system->cameraWaterDepth = c.cameraWaterDepth;
        // At level 20 the plain graphic at 10 is under the surface and its glass comes just before
        // the batched one's. At level 5 it is above, and its glass moves behind the bubbles.
        system->waterLevel = c.waterLevel;
        system->reducedScene = c.reducedScene;
        system->batchingMethod = c.batching ? 2 : 0;
        system->drawSky = c.drawSky;
        system->drawGround = c.drawGround;
        GraphicConfig* config = GRAPHICCONFIG();
        // Sets or clears bit 0x8 alone and keeps the other features as they were, since the config
        // is shared with the rest of the system.
        config->enabledFeatures =
            c.plantsAfterWater ? (config->enabledFeatures | 0x8u) : (config->enabledFeatures & ~0x8u);
        EXPECT_EQ(RenderPass(c.clipped ? mirrorPlane : nullptr), c.expected) << c.label;
        EXPECT_EQ(m_renderer->GetAccumulator(), nullptr) << c.label << ": the sorter is released";
        // A reflection of the sky only stops with the scene's fog still on.
        const bool skyOnly = c.pass == RenderPass::WaterReflection && c.reflectionLevel < 1;
        EXPECT_EQ(WEATHERSYSTEM()->AreEffectsActive(), skyOnly) << c.label;
    }
}

TEST_F(GraphicSystemRenderStepsTest, TheShadowPassHidesTheSkyAndPlantsTakeTheShadowMapInTheNormalPassOnly)
{
    // The shadow map case of the table draws "clouds" first; with the sky hidden that name is gone
    // and the rest is unchanged.
    EXTERIORAREA()->m_skyHidden = true;
    system->pass = RenderPass::ShadowMap;
    EXPECT_EQ(RenderPass(), (Names{"plain.wing:x", "plain.body:3", "arrow", "marker"}));
    EXTERIORAREA()->m_skyHidden = false;

    PlantObjectRenderer* plants = PLANTSYSTEM()->GetObjectRenderer();
    // The normal pass comes first and must bind the map. The depth pass that follows then has a
    // true value to clear, which shows that the flag is written on each pass and not merely left
    // at its default.
    system->shadowsActive = true;
    system->pass = RenderPass::Normal;
    RenderPass();
    EXPECT_TRUE(plants->shadowMapBound);
    system->pass = RenderPass::DepthMap;
    RenderPass();
    EXPECT_FALSE(plants->shadowMapBound);
    system->pass = RenderPass::Normal;
    system->shadowsActive = false;
    RenderPass();
    EXPECT_FALSE(plants->shadowMapBound);
}

TEST_F(GraphicSystemRenderStepsTest, ExteriorObjectsStandOnTheRingAndComeAfterTheGround)
{
    CExteriorAreaImpl* exterior = EXTERIORAREA();
    // Having pieces is what changes the order: in the cases without them the panorama comes before
    // the ring and the opaque graphics, here it waits until the ground has been drawn.
    exterior->m_panoramaPieces = {NamedQuad("piece1"), NamedQuad("piece2")};
    const Names drawn = RenderPass();
    // The ring without the panorama first; the panorama and its pieces (last first) after the
    // ground.
    const Names expectedStart = {"sky",    "clouds",   "ring",   "plain.wing:x", "plain.body:3", "grass",
                                 "ground", "panorama", "piece2", "piece1",       "area"};
    // Must be fatal, because the next line builds a range of that length from drawn.begin() and
    // would run past the end of a shorter list.
    ASSERT_GE(drawn.size(), expectedStart.size());
    EXPECT_EQ(Names(drawn.begin(), drawn.begin() + static_cast<std::ptrdiff_t>(expectedStart.size())), expectedStart);

    // A hidden part is not drawn, whatever the pass asks.
    exterior->m_displayFlags[CExteriorAreaImpl::kPanoramaPart] = false;
    exterior->m_displayFlags[CExteriorAreaImpl::kSkyDomePart] = false;
    const Names hidden = RenderPass();
    // The pieces have no flag of their own here: they vanish together with the panorama part, so
    // one flag accounts for three of the four names.
    for (const char* name : {"sky", "panorama", "piece1", "piece2"})
    {
        EXPECT_EQ(std::count(hidden.begin(), hidden.end(), name), 0) << name;
    }
    EXPECT_TRUE(system->NeedsFullClear()) << "a hidden sky part leaves background to clear";
}

TEST_F(GraphicSystemRenderStepsTest, PrecipitationFollowsTheWaterAndTheParticleSwitch)
{
    CWeatherSystemImpl* weather = WEATHERSYSTEM();
    // The flags are the reverse of the rain's, so at any time just one of the two slots fits the
    // water state.
    weather->m_precipitationSlots.push_back({NamedQuad("bubblesnow"), false, true});
    struct Case
    {
        bool underwater;
        bool particles;
        Names expected;
    };
    // Above water the rain falls, under water the other slot takes over, and with the particles
    // switched off neither is drawn although the rain would fit.
    for (const Case& c : {Case{false, true, {"rain"}}, Case{true, true, {"bubblesnow"}}, Case{false, false, {}}})
    {
        weather->m_underwater = c.underwater;
        weather->m_weatherParticles = c.particles;
        // Weather is drawn directly and not through RenderPass, so the events of the previous
        // round have to be cleared here.
        m_renderer->m_kEvents.clear();
        // True is expected in the third case as well, so the result does not tell whether anything
        // was drawn.
        EXPECT_TRUE(weather->Render(m_camera));
        EXPECT_EQ(Drawn(), c.expected) << c.underwater << c.particles;
    }
}

TEST_F(GraphicSystemRenderStepsTest, TheSelectionDrawsTheFirstAreaObjectOnceWithVisualisationMode2)
{
    CFocusSystemImpl* focus = FOCUSSYSTEM();
    // Removes the object that SetUp put into the main list, so that the area object added below is
    // the one in focus.
    focus->ClearFocus();
    system->visualisationMode = 2;
    const auto id = static_cast<std::uint32_t>(plain->objectId);
    focus->AddFocusObject(id, CFocusSystemImpl::kAreaList, 1);
    // The selection is drawn only for a graphic that the normal pass has seen. The second half of
    // the test clears this flag and keeps everything else.
    plain->seenInNormalPass = true;
    const Names drawn = RenderPass();
    // The plain graphic: opaque and blended parts in the scene, then once more in the selection.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "plain.body:3"), 2);
    // Searching backwards finds the second drawing, and base() points one past it. The strict
    // comparison below therefore also needs at least one more draw between that part and the
    // bubbles.
    const auto selection = std::find(drawn.rbegin(), drawn.rend(), "plain.body:3").base();
    const auto bubbles = std::find(drawn.begin(), drawn.end(), "bubbles");
    EXPECT_TRUE(selection < bubbles) << "the selection comes before the bubbles";

    // With the flag off the count falls from 2 to 1: the scene still draws the graphic and just
    // the selection is left out.
    plain->seenInNormalPass = false;
    const Names unseen = RenderPass();
    EXPECT_EQ(std::count(unseen.begin(), unseen.end(), "plain.body:3"), 1) << "not in view: no selection";
}

TEST_F(GraphicSystemRenderStepsTest, OverlaysDrawTheHighlightInABatchThenBothBillboardLayers)
{
    // SetUp creates no billboard renderer, so the other tests draw no billboards unless they make
    // one like this.
    system->billboardRenderer = std::make_unique<BillboardRenderer>();
    NiNodePtr sprites = NamedQuad("sprites");
    NiNodePtr billboards = NamedQuad("billboards");
    // Takes the shape out of a NamedQuad node, since a batch holds geometry and not a node. The
    // name stays on the shape, so Drawn still recognises it.
    const auto shape = [](NiNode* node) { return NiPointer<NiGeometry>(static_cast<NiGeometry*>(node->GetAt(0))); };
    // An entry is the group, the geometry, the number of billboards and the shader for the shadow
    // form. Group 0 is added first, yet it must be drawn last.
    system->billboardRenderer->batches.push_back({0, shape(sprites), 3, nullptr});
    system->billboardRenderer->batches.push_back({1, shape(billboards), 2, nullptr});
    NiNodePtr empty = NamedQuad("empty");
    // A count of 0 means nothing to draw, so "empty" must never turn up among the drawn names even
    // though its geometry is there.
    system->billboardRenderer->batches.push_back({1, shape(empty), 0, nullptr});
    HighlightVisualisation* highlight = HIGHLIGHTVISUALISATION();

    struct Case
    {
        const char* label;
        bool on;
        bool focused;
        bool noHighlight;
        std::vector<std::string> kinds;
    };
    const std::vector<std::string> billboardsOnly = {"triangles", "triangles"};
    // The highlight needs three things together: it is on, something is in focus, and the caller
    // does not ask to leave it out. Each of the last three cases breaks one of them and must leave
    // just the two billboard draws.
    const Case cases[] = {
        {"highlight", true, true, false, {"batch open", "batch flush", "setup", "triangles", "triangles"}},
        {"a screenshot leaves it out", true, true, true, billboardsOnly},
        {"nothing in focus", true, false, false, billboardsOnly},
        {"switched off", false, true, false, billboardsOnly},
    };
    for (const Case& c : cases)
    {
        highlight->on = c.on;
        // Clears the object from SetUp or from the previous round, so that `focused` alone
        // decides. An entry in the second list is enough to count.
        FOCUSSYSTEM()->ClearFocus();
        if (c.focused)
        {
            FOCUSSYSTEM()->AddFocusObject(kFocusedId, CFocusSystemImpl::kSecondList, 0);
        }
        // The counter runs on across the cases, so the check below looks at its growth during this
        // one call.
        const std::uint32_t before = highlight->renderCount;
        m_renderer->m_kEvents.clear();
        system->RenderOverlays(m_camera, c.noHighlight);
        std::vector<std::string> kinds;
        for (const RecordingRenderer::Event& event : m_renderer->m_kEvents)
        {
            kinds.push_back(event.m_kKind);
        }
        EXPECT_EQ(kinds, c.kinds) << c.label;
        // Five kinds stand for a highlight and two for billboards alone, so a list longer than 2
        // means that exactly one highlight was rendered.
        EXPECT_EQ(highlight->renderCount - before, c.kinds.size() > 2 ? 1u : 0u) << c.label;
        EXPECT_EQ(Drawn(), (Names{"billboards", "sprites"})) << c.label << ": group 1, then group 0";
    }
}

TEST_F(GraphicSystemRenderStepsTest, TheDepthPassDrawsGroup0BillboardsInTheirShadowForm)
{
    system->billboardRenderer = std::make_unique<BillboardRenderer>();
    NiNodePtr sprites = NamedQuad("sprites");
    NiNodePtr unshadowed = NamedQuad("unshadowed");
    NiNodePtr billboards = NamedQuad("billboards");
    const auto shape = [](NiNode* node) { return NiPointer<NiGeometry>(static_cast<NiGeometry*>(node->GetAt(0))); };
    NiPointer<NiGeometry> geometry = shape(sprites);
    // Two separate shader objects, compared by address: one is the sprite's own, the other must be
    // in place only while the depth pass draws it.
    NiPointer<NiShader> own = new NiShader;
    NiPointer<NiShader> shadowForm = new NiShader;
    geometry->SetShader(own);
    // The three batches differ in one respect each: this one is in group 0 with a shadow form, the
    // next lacks the form, and the last has the form but is in group 1. Only the first may appear
    // in the depth pass.
    system->billboardRenderer->batches.push_back({0, geometry, 1, shadowForm});
    system->billboardRenderer->batches.push_back({0, shape(unshadowed), 1, nullptr});
    system->billboardRenderer->batches.push_back({1, shape(billboards), 1, shadowForm});

    system->pass = RenderPass::DepthMap;
    // RenderPass clears the events but not the shaders, and the index of "sprites" in `drawn` is
    // used for both lists, so they have to start empty together.
    m_renderer->m_kShadersAtDraw.clear();
    const Names drawn = RenderPass();
    const auto at = std::find(drawn.begin(), drawn.end(), "sprites");
    // Must be fatal: with "sprites" missing, the index on the next line would lie past the
    // recorded draws.
    ASSERT_NE(at, drawn.end());
    EXPECT_EQ(m_renderer->m_kShadersAtDraw[static_cast<std::size_t>(at - drawn.begin())], shadowForm.Get());
    EXPECT_EQ(geometry->GetShader(), own.Get()) << "its own shader back";
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "unshadowed"), 0) << "no shadow-map form, not drawn";
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "billboards"), 0) << "group 1 has no depth form";

    // The same batches in the other shadow-related pass: having a shadow form is not enough, the
    // pass decides as well.
    system->pass = RenderPass::ShadowMap;
    const Names shadow = RenderPass();
    EXPECT_EQ(std::count(shadow.begin(), shadow.end(), "sprites"), 0) << "only the depth pass draws billboards";
}
} // namespace
