// The frame update: the visibility test as a table, the collection walk with its children and its
// guard against cycles in damaged child lists, the pass switches and the scene update's lists.
#include "GraphicSystemFixture.h"

#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/environment/DeepSeaEffects.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/ObjectIconFields.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Gives each test a perspective camera at the origin and objects made by Placed that are ready for
// the visibility test. Changes to shared state, such as the camera system's position and the
// static near and ratio limits of NiCamera, are undone in TearDown so that no test depends on the
// one before it.
class GraphicSystemSceneTest : public GraphicSystemFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the last line of this method already writes
        // to system, which the base fixture provides.
        GraphicSystemFixture::SetUp();
        // Both limits are static and so hold for all cameras in the process. They are read before
        // this test makes its own camera, and TearDown writes the same values back.
        m_minNear = NiCamera::GetMinNearPlaneDistance();
        m_maxRatio = NiCamera::GetMaxFarNearRatio();
        // Looking along +x from the origin; 90 degrees wide and high, near 1, far 10000.
        camera = new NiCamera;
        // The sides open with slope 1, so at depth 100 the view reaches 100 to either side. A
        // point at (100, 0, 500) is therefore outside, and so is (0.5, 0, 5), where the view is
        // only 0.5 wide to each side.
        camera->SetViewFrustum(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10000.0f, false));
        camera->UpdateTree(0.0f);
        CAMERASYSTEM()->m_masterPosition = NiPoint3(0.0f, 0.0f, 0.0f);
        // Writes the field directly instead of calling SetPass, so tests that call IsVisible or
        // UpdateScene without choosing a pass run in the normal one.
        system->pass = RenderPass::Normal;
    }
    void TearDown() override
    {
        // Tears down in the opposite direction to SetUp: the camera reference and the camera
        // system go first, then the static limits are restored, and the base fixture is taken down
        // last.
        camera = nullptr;
        CameraSystemImpl::DeleteInstance();
        NiCamera::SetMinNearPlaneDistance(m_minNear);
        NiCamera::SetMaxFarNearRatio(m_maxRatio);
        DeleteSingleton<TerrainImpl>();
        DeleteSingleton<DeepSeaBubbles>();
        DeleteSingleton<DeepSeaVolumes>();
        GraphicSystemFixture::TearDown();
    }

    // A shown object with its bounding sphere and TRANSLATION at the point and a view distance.
    GameObjectPtr Placed(const NiPoint3& position, float viewDistance = 1000.0f, float radius = 1.0f)
    {
        // The object is only filled in here, not registered. The caller still passes it to Shown
        // or to AddObject, and can add further fields before that.
        GameObjectPtr object = MakeObject(L"thing", L"model");
        object->AddVec3("translation", position);
        object->boundingCentre = position;
        object->boundingRadius = radius;
        // Both distances get the same value, so the object has the same range whichever of the two
        // a pass reads.
        object->hideDistance = viewDistance;
        object->shadowCullDistance = viewDistance;
        return object;
    }

    NiPointer<NiCamera> camera;

private:
    float m_minNear = 0.0f;
    float m_maxRatio = 0.0f;
};
} // namespace

TEST_F(GraphicSystemSceneTest, VisibilityTable)
{
    // One row of the table. The two expected results are kept apart because they can differ: an
    // object past its view distance is in the frustum but not visible, while a forced one outside
    // the frustum is visible with inFrustum false.
    struct Case
    {
        const char* name;
        NiPoint3 position;
        // Runs before the object is handed to Shown, so the extra fields are already there when
        // its GraphicObject is obtained.
        std::function<void(GameObject&)> prepare;
        std::uint32_t pass;
        bool forced;
        bool visible;
        bool inFrustum;
    };
    const NiPoint3 ahead(100.0f, 0.0f, 0.0f);
    const NiPoint3 aside(100.0f, 0.0f, 500.0f);
    const auto none = [](GameObject&) {};
    // Rows use the default range of 1000 unless they change it. At distance 1500 a plain object is
    // hidden, but one with "fence" or "norangedculling" is still visible; "pillar" does not
    // stretch the range as far as 2500. Rows placed ahead at 100 pass both the frustum and the
    // range, so a hidden verdict there comes from the field the row sets.
    const std::vector<Case> cases = {
        {"in view", ahead, none, RenderPass::Normal, false, true, true},
        {"outside a side plane", aside, none, RenderPass::Normal, false, false, false},
        // Nearer than the near plane but within the four sides: near and far are not tested.
        {"inside the near plane", NiPoint3(0.5f, 0.0f, 0.0f), none, RenderPass::Normal, false, true, true},
        {"outside a side plane, near", NiPoint3(0.5f, 0.0f, 5.0f), none, RenderPass::Normal, false, false, false},
        {"beyond the view distance", NiPoint3(1500.0f, 0.0f, 0.0f), none, RenderPass::Normal, false, false, true},
        {"invisible", ahead, [](GameObject& o) { o.AddBool("invisible", true); }, RenderPass::Normal, false, false,
         true},
        {"hide on stop, started", ahead,
         [](GameObject& o)
         {
             // The object is ahead and in range, so the two flags alone decide: with started true
             // it is hidden, although inFrustum stays true.
             o.AddBool("hideonstop", true);
             o.AddBool("started", true);
         },
         RenderPass::Normal, false, false, true},
        {"hide on stop, stopped, forced outside", aside,
         [](GameObject& o)
         {
             // With started false the flag no longer hides the object, which leaves only the
             // frustum against it. The forced argument overrides that, so the verdict is visible
             // while inFrustum still reports false.
             o.AddBool("hideonstop", true);
             o.AddBool("started", false);
         },
         RenderPass::Normal, true, true, false},
        {"hide on stop, stopped, outside", aside,
         [](GameObject& o)
         {
             // The same object without the forced argument: now the frustum decides and it is
             // hidden.
             o.AddBool("hideonstop", true);
             o.AddBool("started", false);
         },
         RenderPass::Normal, false, false, false},
        {"fence at 1.5 view distances", NiPoint3(1500.0f, 0.0f, 0.0f), [](GameObject& o) { o.AddBool("fence", true); },
         RenderPass::Normal, false, true, true},
        {"pillar at 2.5 view distances", NiPoint3(2500.0f, 0.0f, 0.0f),
         [](GameObject& o) { o.AddBool("pillar", true); }, RenderPass::Normal, false, false, true},
        {"no ranged culling", NiPoint3(1500.0f, 0.0f, 0.0f), [](GameObject& o) { o.AddBool("norangedculling", true); },
         RenderPass::Normal, false, true, true},
        {"shadow pass, SHADOW false", ahead, [](GameObject& o) { o.AddBool("shadow", false); }, RenderPass::ShadowMap,
         false, false, true},
        {"shadow pass, SHADOW true", ahead, [](GameObject& o) { o.AddBool("shadow", true); }, RenderPass::ShadowMap,
         false, true, true},
        {"reflection pass, NOREFLECTION", ahead, [](GameObject& o) { o.AddBool("noreflection", true); },
         RenderPass::WaterReflection, false, false, true},
        // Mode 2: |(3, 4, 0)| x 1.1 + near 1 = 6.5 reaches 5 but not 100.
        {"range mode 2, far", ahead,
         [](GameObject& o)
         {
             o.AddVec3("dimension", NiPoint3(3.0f, 4.0f, 0.0f));
             o.visibilityMode = 2;
         },
         RenderPass::Normal, false, false, true},
        {"range mode 2, near", NiPoint3(5.0f, 0.0f, 0.0f),
         [](GameObject& o)
         {
             o.AddVec3("dimension", NiPoint3(3.0f, 4.0f, 0.0f));
             o.visibilityMode = 2;
         },
         RenderPass::Normal, false, true, true},
        // Mode 1: the show distance the data gave plus the largest dimension, 90 + 10.
        {"range mode 1, within", ahead,
         [](GameObject& o)
         {
             o.AddVec3("dimension", NiPoint3(10.0f, 2.0f, 1.0f));
             o.visibilityMode = 1;
             // The limit is 90 + 10 = 100 and the object stands at exactly 100, so this row pins
             // the limit itself as within range. The next row at 101 is hidden despite its radius
             // of 1: the distance runs to the centre, not to the edge of the sphere.
             o.showDistance = 90.0f;
         },
         RenderPass::Normal, false, true, true},
        {"range mode 1, beyond", NiPoint3(101.0f, 0.0f, 0.0f),
         [](GameObject& o)
         {
             o.AddVec3("dimension", NiPoint3(10.0f, 2.0f, 1.0f));
             o.visibilityMode = 1;
             o.showDistance = 90.0f;
         },
         RenderPass::Normal, false, false, true},
        // The camera stands 500 over the ground.
        {"camera-based hide distance below the height", ahead,
         [](GameObject& o) { o.AddFloat("camerabasedhidedistance", 100.0f); }, RenderPass::Normal, false, false, true},
        {"camera-based hide distance above the height", ahead,
         [](GameObject& o) { o.AddFloat("camerabasedhidedistance", 1000.0f); }, RenderPass::Normal, false, true, true},
        {"damaged position, forced", NiPoint3(std::nanf(""), 0.0f, 0.0f), none, RenderPass::Normal, true, false, false},
        {"damaged view distance", ahead, [](GameObject& o) { o.hideDistance = std::nanf(""); }, RenderPass::Normal,
         false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The distance is measured from the camera system's position, the frustum from the camera.
        CAMERASYSTEM()->m_masterPosition = NiPoint3(0.0f, 0.0f, 0.0f);
        GameObjectPtr object = Placed(c.position);
        c.prepare(*object);
        GraphicObject* graphic = Shown(object);
        ASSERT_NE(graphic, nullptr);
        // Only the rows with this field lift the measuring position; the reset at the top of the
        // loop brings it down again. The object is then about 510 away, the root of 100² + 500²,
        // still within 1000, so the height of 500 against 100 or 1000 decides. The frustum stays
        // at the origin, hence inFrustum is true in both rows.
        if (object->HasFloatByName("camerabasedhidedistance"))
        {
            CAMERASYSTEM()->m_masterPosition.z = 500.0f;
        }
        system->pass = c.pass;
        bool inFrustum = false;
        const bool visible = system->IsVisible(camera, *object, graphic, inFrustum, c.forced, nullptr);
        EXPECT_EQ(visible, c.visible);
        EXPECT_EQ(inFrustum, c.inFrustum);
        // The bit has to match visible, not inFrustum: a forced object outside the frustum gets
        // it, and one in the frustum but out of range does not.
        EXPECT_EQ((graphic->passBits & c.pass) != 0, c.visible) << "the pass bit follows the verdict";
    }
    // One row alone has an unusable view distance. Taking 0 for it hides the object at 100, and
    // the message must appear just once for the whole table.
    EXPECT_EQ(ConsoleCount(L"view distance of (model/thing) is unusable: 0 taken"), 1);
}

TEST_F(GraphicSystemSceneTest, TheNormalPassDrawsIconsAboveTheirObjects)
{
    GRAPHICCONFIG()->enabledFeatures |= GraphicFeatureBit::Icons;
    system->billboardRenderer = std::make_unique<BillboardRenderer>();
    // The icon kind is the index into this list, so kind 3 picks sprite 13.
    system->iconSprites = {0, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    GameObjectPtr object = Placed(NiPoint3(400.0f, 0.0f, 0.0f), 1000.0f, 5.0f);
    object->AddVec3("dimension", NiPoint3(1.0f, 1.0f, 5.0f));
    SetIconKind(*object, 3);
    system->AddObject(object);
    system->BeginFrame();
    system->SetPass(RenderPass::Normal);
    system->UpdateScene(camera, 1.0f, nullptr);
    const auto& draws = system->billboardRenderer->GetSpriteDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].sprite, 13);
    // The object stands at height 0 and its dimension is 5 high, so the icon sits at 0 + 2 x 5 =
    // 10.
    EXPECT_EQ(draws[0].position, NiPoint3(400.0f, 0.0f, 10.0f)) << "twice the DIMENSION's height above it";
    EXPECT_EQ(IconHandleOf(*object, 0), 0);

    // Another pass draws no icons.
    system->SetPass(RenderPass::ShadowMap);
    system->UpdateScene(camera, 1.0f, nullptr);
    // No BeginFrame lies between the two updates, so the empty list also shows that the sprite
    // drawn in the normal pass does not linger into the next one.
    EXPECT_TRUE(system->billboardRenderer->GetSpriteDraws().empty());
}

TEST_F(GraphicSystemSceneTest, RangeModeTwoWritesTheRangeValueAndTheNormalPassRecordsWhatItSaw)
{
    GameObjectPtr object = Placed(NiPoint3(30.0f, 0.0f, 0.0f));
    object->AddVec3("dimension", NiPoint3(3.0f, 4.0f, 0.0f));
    object->visibilityMode = 2;
    GraphicObject* graphic = Shown(object);
    bool inFrustum = false;
    EXPECT_FALSE(system->IsVisible(camera, *object, graphic, inFrustum, false, nullptr));
    EXPECT_FLOAT_EQ(object->showDistance, 6.5f) << "mode 2 works out the range value";
    EXPECT_FLOAT_EQ(graphic->cameraDistance, 30.0f);
    EXPECT_FALSE(graphic->seenInNormalPass);

    // With a second camera the distance is the depth along its view.
    NiPointer<NiCamera> second = new NiCamera;
    // The depth along +x is 30 - 10 = 20, whereas the straight distance would be about 44.7
    // because of the 40 to the side. The offset makes the two measures distinguishable.
    second->SetTranslate(NiPoint3(10.0f, 40.0f, 0.0f));
    second->UpdateTree(0.0f);
    // Left in mode 2, the object would stay hidden, since 20 is still beyond the range of 6.5.
    // Mode 0 brings back the view distance of 1000.
    object->visibilityMode = 0;
    EXPECT_TRUE(system->IsVisible(camera, *object, graphic, inFrustum, false, second));
    EXPECT_FLOAT_EQ(graphic->cameraDistance, 20.0f);
    EXPECT_TRUE(graphic->seenInNormalPass);
}

TEST_F(GraphicSystemSceneTest, UpdateSceneListsTheVisibleInDrawOrderAndMeasuresTheirDepth)
{
    GameObjectPtr near = Placed(NiPoint3(50.0f, 0.0f, 0.0f), 1000.0f, 5.0f);
    GameObjectPtr far = Placed(NiPoint3(400.0f, 0.0f, 0.0f), 1000.0f, 5.0f);
    GameObjectPtr outside = Placed(NiPoint3(100.0f, 0.0f, 900.0f));
    GameObjectPtr mirror = Placed(NiPoint3(60.0f, 0.0f, 0.0f));
    mirror->AddBool("mirrorobject", true);
    // Starts the handles at values other than 0xFFFF, so that the reset checked below can be seen.
    SetIconHandles(*near, 1, 2);
    SetIconKind(*far, 3);
    SetIconSprites(*far, 7, 8);
    // Above 1 on purpose: the icon list must hold it limited to 1.0.
    far->AddFloat("indicationoverlayamount", 1.7f);
    for (const GameObjectPtr& object : {near, far, outside, mirror})
    {
        system->AddObject(object);
    }
    system->BeginFrame();
    system->SetPass(RenderPass::Normal);
    EXPECT_FALSE(system->UpdateScene(camera, 2.5f, nullptr));

    // Four objects went in. The one outside the view and the mirror object, though in view at 60,
    // are missing from the opaque list.
    ASSERT_EQ(system->opaqueList.GetCount(), 2);
    // One render group: far to near.
    EXPECT_EQ(system->opaqueList[0].object, far.Get());
    EXPECT_EQ(system->opaqueList[1].object, near.Get());
    EXPECT_EQ(system->opaqueList[0].iconKind, 3u);
    EXPECT_EQ(system->opaqueList[0].iconSprite, 7u);
    ASSERT_EQ(system->iconList.GetCount(), 1);
    EXPECT_EQ(system->iconList[0].secondIconSprite, 8u);
    EXPECT_FLOAT_EQ(system->iconList[0].overlay, 1.0f);
    EXPECT_EQ(IconHandleOf(*near, 0), 0xFFFF) << "the walk resets the icon handles";
    EXPECT_EQ(IconHandleOf(*near, 1), 0xFFFF);
    // The depth range includes the bounding spheres: 50 - 5 = 45 for the nearest object and 405 =
    // 400 + 5 for the farthest.
    EXPECT_FLOAT_EQ(system->sceneNear, 45.0f);
    EXPECT_FLOAT_EQ(system->sceneFar, 405.0f);
    EXPECT_FLOAT_EQ(system->time, 2.5f);
    EXPECT_TRUE(system->FindGraphic(near->GetId())->sync.flags & GraphicSyncValues::kUpdatedThisFrame);
    EXPECT_EQ(FOCUSSYSTEM()->updateCount, 1u);

    // The next frame moves the pass bits up and clears the synchronisation mark.
    GraphicObject* nearGraphic = system->FindGraphic(near->GetId());
    system->BeginFrame();
    // The bits of the finished frame move four places up, which empties the low ones for the new
    // frame and keeps the last verdict readable.
    EXPECT_EQ(nearGraphic->passBits, RenderPass::Normal << 4);
    EXPECT_FALSE(nearGraphic->sync.flags & GraphicSyncValues::kUpdatedThisFrame);

    // A reflection of level 0 shows no object at all.
    GRAPHICCONFIG()->waterReflection = 0;
    system->SetPass(RenderPass::WaterReflection);
    system->UpdateScene(camera, 3.0f, nullptr);
    EXPECT_EQ(system->opaqueList.GetCount(), 0);
    EXPECT_EQ(system->iconList.GetCount(), 0);
}

TEST_F(GraphicSystemSceneTest, ChildrenFollowTheirParentAndACycleIsWalkedOnce)
{
    GameObjectPtr parent = Placed(NiPoint3(100.0f, 0.0f, 0.0f));
    // Outside the view: only the parent's pass bit brings it in (synchronised, not drawn).
    GameObjectPtr forcedChild = Placed(NiPoint3(100.0f, 0.0f, 900.0f));
    // GRAPHIC false once registered: not collected, it keeps the parent's pass bit.
    GameObjectPtr hiddenChild = Placed(NiPoint3(100.0f, 0.0f, 900.0f));
    GameObjectPtr visibleChild = Placed(NiPoint3(120.0f, 0.0f, 0.0f));
    for (const GameObjectPtr& child : {forcedChild, hiddenChild, visibleChild})
    {
        child->AddULong("parentid", parent->GetId());
    }
    // The link is stored on both sides, as parentid in the child and as an id list in the parent.
    // The children are also registered themselves, so the walk can reach them both directly and
    // through the parent.
    parent->AddULongList("childidlist", {forcedChild->GetId(), hiddenChild->GetId(), visibleChild->GetId()});
    // Damaged: a child lists its own parent as its child.
    visibleChild->AddULongList("childidlist", {parent->GetId()});
    for (const GameObjectPtr& object : {parent, forcedChild, hiddenChild, visibleChild})
    {
        system->AddObject(object);
    }
    system->BeginFrame();
    *hiddenChild->BoolAt(GRAPHIC) = false;
    system->UpdateScene(camera, 1.0f, nullptr);

    std::vector<GameObject*> listed;
    for (const OpaqueListEntry& entry : system->opaqueList)
    {
        listed.push_back(entry.object);
    }
    ASSERT_EQ(listed.size(), 2u) << "the parent once, the visible child; the forced child is not drawn";
    // One render group, far to near: the child at 120 before the parent at 100.
    EXPECT_EQ(listed[0], visibleChild.Get());
    EXPECT_EQ(listed[1], parent.Get());
    GraphicObject* parentGraphic = system->FindGraphic(parent->GetId());
    GraphicObject* forcedGraphic = system->FindGraphic(forcedChild->GetId());
    GraphicObject* hiddenGraphic = system->FindGraphic(hiddenChild->GetId());
    EXPECT_TRUE(parentGraphic->passBits & RenderPass::Normal) << "the cycle leaves the parent's bit alone";
    EXPECT_TRUE(forcedGraphic->sync.flags & GraphicSyncValues::kUpdatedThisFrame) << "forced by its parent";
    EXPECT_FALSE(forcedGraphic->passBits & RenderPass::Normal) << "its own verdict: outside the view";
    EXPECT_FALSE(hiddenGraphic->sync.flags & GraphicSyncValues::kUpdatedThisFrame);
    EXPECT_TRUE(hiddenGraphic->passBits & RenderPass::Normal) << "takes over the parent's pass bit";

    // The synchronisation placed the children on their parent: all three are drawn now, the
    // parent still once.
    system->BeginFrame();
    system->UpdateScene(camera, 2.0f, nullptr);
    // The parent, the forced child and the visible child. The hidden one still has GRAPHIC false
    // and stays out.
    EXPECT_EQ(system->opaqueList.GetCount(), 3);
    EXPECT_TRUE(parentGraphic->passBits & RenderPass::Normal);

    // A caller outside the scene update (the pick pass) walks the tree anew.
    system->opaqueList.Reset();
    // The list is emptied by hand because this call adds to it. The objects were already visited
    // in this frame's scene update, yet all three must be collected again, so marks from that walk
    // must not block a separate call.
    system->CollectObject(camera, parent.Get(), parentGraphic, nullptr, false, 3.0f, nullptr);
    EXPECT_EQ(system->opaqueList.GetCount(), 3);
    // Three walks have run into the cycle by now, two scene updates and the direct call, but the
    // message must not repeat.
    EXPECT_EQ(ConsoleContaining(L"met twice in one scene walk"), 1) << "logged once for the object";
}

TEST_F(GraphicSystemSceneTest, ShadowPassChildThatCastsNoShadowLosesThePassBit)
{
    GameObjectPtr parent = Placed(NiPoint3(100.0f, 0.0f, 0.0f));
    parent->AddBool("shadow", true);
    GameObjectPtr caster = Placed(NiPoint3(100.0f, 0.0f, 0.0f));
    caster->AddBool("shadow", true);
    // Differs from the caster only in its shadow flag. All three objects share one position, so
    // neither frustum nor distance can explain a different pass bit.
    GameObjectPtr plain = Placed(NiPoint3(100.0f, 0.0f, 0.0f));
    plain->AddBool("shadow", false);
    for (const GameObjectPtr& child : {caster, plain})
    {
        child->AddULong("parentid", parent->GetId());
    }
    parent->AddULongList("childidlist", {caster->GetId(), plain->GetId()});
    for (const GameObjectPtr& object : {parent, caster, plain})
    {
        system->AddObject(object);
    }
    system->BeginFrame();
    // Not collected themselves: the pass bit they keep is the parent's.
    *caster->BoolAt(GRAPHIC) = false;
    *plain->BoolAt(GRAPHIC) = false;
    system->SetPass(RenderPass::ShadowMap);
    system->UpdateScene(camera, 1.0f, nullptr);
    EXPECT_TRUE(system->FindGraphic(parent->GetId())->passBits & RenderPass::ShadowMap);
    EXPECT_TRUE(system->FindGraphic(caster->GetId())->passBits & RenderPass::ShadowMap);
    EXPECT_FALSE(system->FindGraphic(plain->GetId())->passBits & RenderPass::ShadowMap);
    // The caster keeps its pass bit but is not listed, because with GRAPHIC false it is never
    // collected for drawing.
    ASSERT_EQ(system->opaqueList.GetCount(), 1);
    EXPECT_EQ(system->opaqueList[0].object, parent.Get());
}

TEST_F(GraphicSystemSceneTest, PassSwitchesReachTheEnvironmentSystems)
{
    // The renderer must exist before the checks below, which call through the pointer
    // GetObjectRenderer returns.
    PLANTSYSTEM()->CreateObjectRenderer();
    system->SetPass(RenderPass::ShadowMap);
    EXPECT_TRUE(FOCUSSYSTEM()->shadowPass);
    EXPECT_FALSE(FOCUSSYSTEM()->depthPass);
    // Switching straight from one special pass to another must clear the old flag as well as set
    // the new one, with no normal pass in between.
    system->SetPass(RenderPass::DepthMap);
    EXPECT_FALSE(FOCUSSYSTEM()->shadowPass);
    EXPECT_TRUE(FOCUSSYSTEM()->depthPass);
    EXPECT_TRUE(EXTERIORAREA()->m_depthPass);
    EXPECT_TRUE(GROUNDVIEWER()->depthPass);
    EXPECT_TRUE(PLANTSYSTEM()->GetObjectRenderer()->depthPass);
    system->SetPass(RenderPass::Normal);
    EXPECT_FALSE(EXTERIORAREA()->m_depthPass);
    EXPECT_FALSE(PLANTSYSTEM()->GetObjectRenderer()->depthPass);

    // This switch works apart from SetPass: the pass is Normal here. It returns the value it
    // replaces, so a caller can put the old state back, and the hidden sky follows it in both
    // directions.
    EXPECT_FALSE(system->SetShadowPass(true));
    EXPECT_TRUE(system->IsShadowPass());
    EXPECT_TRUE(EXTERIORAREA()->m_skyHidden);
    EXPECT_TRUE(system->SetShadowPass(false)) << "the previous value comes back";
    EXPECT_FALSE(EXTERIORAREA()->m_skyHidden);
}
