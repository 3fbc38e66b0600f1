// The graphic system's batches (joined at creation, left at release and during temporary copies,
// one batch per graphic-data entry), the depth fit of a pass camera, and the scene helpers.
#include "GraphicSystemFixture.h"

#include "base/Application/Options.h"
#include "base/GameObject/GameObject.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/objects/GraphicSystemSyncValues.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/BatchSwitches.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/SceneHelpers.h"
#include "engine/animation/NiMultiTargetTransformController.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/particles/NiLines.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Exercises the graphic system through the objects its fixture makes: a game object gets its
// variables, Shown turns it into a graphic, and the tests then look at the system's public lists.
// Batch tests force the batching option on and restore it afterwards, because the option and
// BatchSwitches are shared with later tests. Depth tests place bounding spheres along a camera's
// view, let FitCameraDepthRange work on them and compare the frustum and the camera position with
// worked numbers. The scene helper tests need no graphic system and run on small hand-built node
// trees.
class GraphicSystemBatchGroupsTest : public GraphicSystemFixture
{
protected:
    void SetUp() override
    {
        GraphicSystemFixture::SetUp();
        BatchSwitches::Reset();
        // The value found here is written back in TearDown, so a later test does not inherit the
        // forced true.
        m_batching = OPTIONS()->GetGraphicSettings().batchRendering;
        OPTIONS()->GetGraphicSettings().batchRendering = true;
    }
    void TearDown() override
    {
        // The option and the switches are put back before the base fixture goes, the reverse of
        // the order in SetUp.
        OPTIONS()->GetGraphicSettings().batchRendering = m_batching;
        BatchSwitches::Reset();
        GraphicSystemFixture::TearDown();
    }

    // A "model/thing" object that asks to be batched.
    GameObjectPtr MakeBatched()
    {
        GameObjectPtr object = MakeObject(L"thing", L"model");
        // The variable has to be there before the object is shown, as the tests expect membership
        // as soon as Shown returns.
        object->AddBool("batch", true);
        return object;
    }

    // Walks every batch, not just the one for the graphic's entry, so a graphic filed twice gives
    // 2 wherever the second filing sits.
    std::size_t CountInstancesOf(const GraphicObject* graphic) const
    {
        std::size_t count = 0;
        for (const auto& batch : system->batchGroups)
        {
            for (const auto& instance : batch->instances)
            {
                count += instance->graphic == graphic ? 1 : 0;
            }
        }
        return count;
    }

private:
    bool m_batching = false;
};

TEST_F(GraphicSystemBatchGroupsTest, AGraphicJoinsTheBatchOfItsEntryAndTheLastToLeaveClosesIt)
{
    // A batch of another entry is there first: a new batch opens after it.
    system->batchGroups.push_back(std::make_unique<BatchObject>());
    // The number must differ from that of the "thing" entry, or the graphics below would match
    // this batch. It has no members, yet it must outlive the removals: only the batch whose last
    // member leaves is closed.
    system->batchGroups.back()->graphicDataNumber = 9999;

    GraphicObject* first = Shown(MakeBatched());
    GraphicObject* second = Shown(MakeBatched());
    ASSERT_TRUE(first && second);
    ASSERT_EQ(system->batchGroups.size(), 2u);
    // The list owns the batch, so this reference ends with the batch. It is not read after the
    // removals below.
    const BatchObject& batch = *system->batchGroups[1];
    EXPECT_EQ(batch.graphicDataNumber, first->graphicDataNumber);
    EXPECT_EQ(batch.instances.size(), 2u) << "two copies of one entry share one batch";
    // Membership and the ability to be batched are separate flags in separate words; a joined
    // graphic carries both.
    for (const GraphicObject* graphic : {first, second})
    {
        EXPECT_NE(graphic->graphicFlags & GraphicObject::kGraphicBatched, 0u);
        EXPECT_NE(graphic->secondFlags & GraphicObject::kSecondBatchable, 0u);
    }

    // The list update follows each removal before the batches are checked. The first graphic's
    // pointer is not used again after this.
    system->RemoveObject(static_cast<std::uint32_t>(first->objectId));
    system->UpdateObjectLists();
    // Still two: the placeholder and the batch that the second graphic keeps open.
    ASSERT_EQ(system->batchGroups.size(), 2u);
    system->RemoveObject(static_cast<std::uint32_t>(second->objectId));
    system->UpdateObjectLists();
    ASSERT_EQ(system->batchGroups.size(), 1u) << "the last member gone, the batch is destroyed";
    EXPECT_EQ(system->batchGroups[0]->graphicDataNumber, 9999);

    GraphicObject* third = Shown(MakeBatched());
    ASSERT_TRUE(third);
    ASSERT_EQ(system->batchGroups.size(), 2u);
    EXPECT_EQ(system->batchGroups[1]->graphicDataNumber, third->graphicDataNumber) << "a new batch, at the end";
    EXPECT_EQ(CountInstancesOf(third), 1u);
}

TEST_F(GraphicSystemBatchGroupsTest, WhoJoinsNoBatch)
{
    // Each case breaks one of the three conditions and leaves the other two fulfilled, so a
    // failure names the condition that was ignored.
    struct Case
    {
        const char* name;
        bool optionOn;
        bool batchKey;
        bool temporaryCopy;
    };
    for (const Case& c :
         {Case{"batching off in the options", false, true, false}, Case{"no BATCH variable", true, false, false},
          Case{"made during a temporary copy", true, true, true}})
    {
        // The option and both variables are set before Shown, where joining is decided. The loop
        // leaves the option on, but it is set again below so that the last check does not depend
        // on the order of the cases.
        OPTIONS()->GetGraphicSettings().batchRendering = c.optionOn;
        GameObjectPtr object = MakeObject(L"thing", L"model");
        object->AddBool("batch", c.batchKey);
        object->AddBool("temporarycopy", c.temporaryCopy);
        GraphicObject* graphic = Shown(object);
        ASSERT_TRUE(graphic) << c.name;
        EXPECT_EQ(graphic->graphicFlags & GraphicObject::kGraphicBatched, 0u) << c.name;
        EXPECT_EQ(CountInstancesOf(graphic), 0u) << c.name;
    }
    EXPECT_TRUE(system->batchGroups.empty());

    // A graphic without geometry is not flagged batched and opens no batch.
    OPTIONS()->GetGraphicSettings().batchRendering = true;
    GameObjectPtr post = MakeObject(L"post", L"model");
    post->AddBool("batch", true);
    GraphicObject* empty = Shown(post);
    // The graphic itself is still made; having no geometry only keeps it out of the batches.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->graphicFlags & GraphicObject::kGraphicBatched, 0u);
    EXPECT_TRUE(system->batchGroups.empty());
}

TEST_F(GraphicSystemBatchGroupsTest, ATemporaryCopyLeavesItsBatchAndComesBackOnce)
{
    // The object is kept in a variable because the begin and end calls need both the object and
    // its graphic.
    GameObjectPtr object = MakeBatched();
    GraphicObject* graphic = Shown(object);
    ASSERT_TRUE(graphic);
    ASSERT_EQ(CountInstancesOf(graphic), 1u);

    // While the copy is active an add is answered true without joining.
    graphic->sync.flags |= GraphicSyncValues::kTemporaryCopy;
    system->BeginTemporaryCopy(*object, *graphic);
    EXPECT_EQ(CountInstancesOf(graphic), 0u);
    EXPECT_TRUE(system->batchGroups.empty()) << "its only member left";
    // The answer true does not mean that the graphic is a member, hence the separate count on the
    // next line.
    EXPECT_TRUE(system->AddToBatch(*graphic));
    EXPECT_EQ(CountInstancesOf(graphic), 0u);

    // The flag is cleared before the end call, mirroring the start, where it was set before the
    // begin call.
    graphic->sync.flags &= ~GraphicSyncValues::kTemporaryCopy;
    system->EndTemporaryCopy(*object, *graphic);
    EXPECT_EQ(CountInstancesOf(graphic), 1u);
    EXPECT_NE(graphic->graphicFlags & GraphicObject::kGraphicBatched, 0u);
    // An end without a begin, or a second add, never files it twice.
    system->EndTemporaryCopy(*object, *graphic);
    EXPECT_TRUE(system->AddToBatch(*graphic));
    EXPECT_EQ(CountInstancesOf(graphic), 1u);
    EXPECT_NE(graphic->graphicFlags & GraphicObject::kGraphicBatched, 0u);

    // Removing a graphic that is in no batch changes nothing.
    system->RemoveFromBatch(*graphic);
    // The first call already took the only member out and closed the batch, so this one finds
    // nothing to remove.
    system->RemoveFromBatch(*graphic);
    EXPECT_TRUE(system->batchGroups.empty());
}

TEST_F(GraphicSystemBatchGroupsTest, TheSceneUpdateFilesTheBatchesAgainWhenTheMethodChanges)
{
    GraphicObject* graphic = Shown(MakeBatched());
    ASSERT_TRUE(graphic);
    // Both references are read again after UpdateScene, so a rebuild has to file the existing
    // batch and instance anew rather than replace them.
    BatchObject& batch = *system->batchGroups.front();
    BatchInstance& instance = *batch.instances.front();
    NiPointer<NiCamera> camera = new NiCamera;
    // Works out the camera's world transform, which is not up to date until the tree is updated.
    camera->UpdateTree(0.0f);
    system->batchingMethod = 2;
    // Works as a one-time request: the update acts on it and clears it, as checked below.
    system->batchingMethodChanged = true;
    // A stale filing is put right only by a forced update.
    instance.lodLevel = 99;
    system->UpdateScene(camera, 0.0f, nullptr);
    EXPECT_EQ(instance.lodLevel, graphic->lodLevel);
    EXPECT_FALSE(system->batchingMethodChanged);
    EXPECT_FALSE(BatchSwitches::batchRebuildRequested);

    std::wstring text;
    system->DumpBatches(text);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(text.rfind(L"\nBatch-Obj 'thing", 0), 0u) << text;
    EXPECT_EQ(text.back(), L'\n');
}

// The depth fit: graphics seen in the pass at known depths along the camera's view.
class DepthFitTest : public GraphicSystemFixture
{
protected:
    void SetUp() override
    {
        GraphicSystemFixture::SetUp();
        // The fit counts only graphics whose pass bits include the system's current pass, so this
        // must agree with the default of AddAtDepth.
        system->pass = RenderPass::ShadowMap;
        camera = new NiCamera;
        camera->UpdateTree(0.0f);
    }

    // An object whose bounding sphere spans depths from - radius to depth + radius.
    void AddAtDepth(float from, float to, std::uint8_t passBits = RenderPass::ShadowMap)
    {
        GameObjectPtr object = MakeObject(L"thing", L"model");
        GraphicObject* graphic = Shown(object);
        ASSERT_TRUE(graphic);
        // Written after Shown so that the test, not the creation of the graphic, decides in which
        // passes it is seen.
        graphic->passBits = passBits;
        // The centre lies on the view axis halfway through the span and the radius is half its
        // length. For 0.2 to 10 that gives centre 5.1 and radius 4.9, so the sphere starts at 0.2
        // and ends at 10.
        object->boundingCentre = camera->GetWorldLocation() + camera->GetWorldDirection() * ((from + to) * 0.5f);
        object->boundingRadius = (to - from) * 0.5f;
    }

    // AddAtDepth measures from this camera's world position, so the camera must be placed and
    // updated before objects are added.
    NiPointer<NiCamera> camera;
};

TEST_F(DepthFitTest, TheFrustumFollowsTheObjectsOfThePass)
{
    struct Case
    {
        const char* name;
        bool ortho;
        std::vector<std::pair<float, float>> spans;
        float nearPlane, farPlane;
        // A positive move means backwards, against the view direction.
        float expectedNear, expectedFar, expectedMove;
    };
    // The near plane never comes closer than 1. An orthographic camera makes room by moving back 1
    // - 0.2 = 0.8, which shifts the far plane too: 50 becomes 50.8, and a far plane limited to 20
    // becomes 20.8. A perspective camera stays put and only its near plane is raised. With all
    // objects at depth 30 the range would be empty, so the far plane goes 100 further, to 130.
    const Case cases[] = {
        {"orthographic, objects from 0.2: moved back by 0.8",
         true,
         {{0.2f, 10.0f}, {30.0f, 50.0f}},
         0.5f,
         1000.0f,
         1.0f,
         50.8f,
         0.8f},
        {"orthographic far plane short of the objects", true, {{0.2f, 50.0f}}, 0.5f, 20.0f, 1.0f, 20.8f, 0.8f},
        {"perspective, objects from 0.2: near only raised", false, {{0.2f, 50.0f}}, 0.5f, 1000.0f, 1.0f, 50.0f, 0.0f},
        {"a range inside the planes", false, {{20.0f, 40.0f}}, 1.0f, 1000.0f, 20.0f, 40.0f, 0.0f},
        {"every object at one depth", false, {{30.0f, 30.0f}, {30.0f, 30.0f}}, 1.0f, 1000.0f, 30.0f, 130.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Objects of the previous case would widen the range of this one, and that case may also
        // have moved the camera, so both are reset.
        system->objects.clear();
        camera->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
        camera->SetViewFrustum(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, c.nearPlane, c.farPlane, c.ortho));
        camera->UpdateTree(0.0f);
        // Taken before the fit, which may move the camera.
        const NiPoint3 eye = camera->GetWorldLocation();
        const NiPoint3 direction = camera->GetWorldDirection();
        for (const auto& [from, to] : c.spans)
        {
            AddAtDepth(from, to);
        }
        system->FitCameraDepthRange(*camera);
        const Frustum fitted = camera->GetViewFrustum();
        EXPECT_NEAR(fitted.m_fNear, c.expectedNear, 1e-4f);
        EXPECT_NEAR(fitted.m_fFar, c.expectedFar, 1e-4f);
        const NiPoint3 moved = eye - camera->GetWorldLocation();
        EXPECT_NEAR(moved * direction, c.expectedMove, 1e-4f);
        // The length equals the projection above only if the move has no sideways part.
        EXPECT_NEAR(moved.Length(), c.expectedMove, 1e-4f) << "moved along the view only";
    }
}

TEST_F(DepthFitTest, NothingOfThePassLeavesTheFrustumAlone)
{
    // The near plane at 2 lies behind the object's start at 0.2, and the frustum is orthographic,
    // so counting the object would change the planes and move the camera.
    const Frustum own(-1.0f, 1.0f, 1.0f, -1.0f, 2.0f, 500.0f, true);
    camera->SetViewFrustum(own);
    // Seen only in the normal pass, and no graphic at all: neither counts for the shadow pass.
    AddAtDepth(0.2f, 50.0f, RenderPass::Normal);
    // The first call sees an object of another pass, the second an empty list.
    system->FitCameraDepthRange(*camera);
    system->objects.clear();
    system->FitCameraDepthRange(*camera);
    const Frustum after = camera->GetViewFrustum();
    EXPECT_EQ(after.m_fNear, own.m_fNear);
    EXPECT_EQ(after.m_fFar, own.m_fFar);
    EXPECT_EQ(camera->GetWorldLocation(), NiPoint3(0.0f, 0.0f, 0.0f));
}

NiTriShape* MakeTriangle()
{
    // The arrays are handed over to the geometry and not freed here, so each triangle needs its
    // own. The caller has to hold the result in a smart pointer.
    return new NiTriShape(3, new NiPoint3[3]{NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)}, nullptr, nullptr,
                          nullptr, 0, 0, 1, new std::uint16_t[3]{0, 1, 2});
}

TEST(SceneHelpersTest, ControllersAndGeometryAreFoundDepthFirstInChildOrder)
{
    EXPECT_EQ(FindMultiTargetController(nullptr), nullptr);
    NiNodePtr root = new NiNode;
    NiNodePtr first = new NiNode;
    NiNodePtr deep = new NiNode;
    NiNodePtr second = new NiNode;
    root->AttachChild(first);
    first->AttachChild(deep);
    root->AttachChild(second);
    EXPECT_EQ(FindMultiTargetController(root), nullptr);
    NiPointer<NiMultiTargetTransformController> late = new NiMultiTargetTransformController;
    // Bound before the deeper one, so neither binding order nor a level-by-level search would give
    // the expected result: "second" lies nearer to the root than "deep".
    late->BindTarget(second);
    NiPointer<NiMultiTargetTransformController> early = new NiMultiTargetTransformController;
    early->BindTarget(deep);
    EXPECT_EQ(FindMultiTargetController(root), early.Get()) << "the first child's subtree comes first";
    NiPointer<NiMultiTargetTransformController> own = new NiMultiTargetTransformController;
    own->BindTarget(root);
    EXPECT_EQ(FindMultiTargetController(root), own.Get()) << "the object's own controller comes first";

    // Triangle geometry only, app-culled geometry left out, app-culled nodes still walked.
    NiPointer<NiTriShape> shown = MakeTriangle();
    NiPointer<NiTriShape> culled = MakeTriangle();
    culled->SetAppCulled(true);
    NiPointer<NiTriShape> underCulledNode = MakeTriangle();
    // "deep" was attached to "first" before the shapes, so its triangle is expected first although
    // the node itself is culled.
    deep->SetAppCulled(true);
    first->AttachChild(shown);
    first->AttachChild(culled);
    deep->AttachChild(underCulledNode);
    second->AttachChild(new NiLines(2, new NiPoint3[2], new NiColorA[2], nullptr, 0, 0, new std::uint8_t[2]{1, 0}));
    std::vector<NiTriBasedGeom*> found;
    CollectGeometry(root, found);
    // A null root adds nothing and leaves what was collected before in the list.
    CollectGeometry(nullptr, found);
    EXPECT_EQ(found, (std::vector<NiTriBasedGeom*>{underCulledNode, shown}));
}

TEST(SceneHelpersTest, TheDirectionArrowPointsAlongItsHeading)
{
    struct Case
    {
        float angle;
        // Heading 0 gives x = 10 + 150 = 160, half a turn gives 10 - 150 = -140; y and z stay.
        NiPoint3 tip;
    };
    // The shaft's tip (150, 0, 4) from the position (10, 20, 0); a quarter turn puts it on the y
    // line through the position (the engine's turning sense decides which side).
    for (const Case& c : {Case{0.0f, NiPoint3(160.0f, 20.0f, 4.0f)}, Case{3.1415927f, NiPoint3(-140.0f, 20.0f, 4.0f)}})
    {
        NiNodePtr parent = new NiNode;
        AttachDirectionArrow(parent, NiPoint3(10.0f, 20.0f, 0.0f), c.angle, NiColorA(1.0f, 0.0f, 0.0f, 1.0f));
        ASSERT_EQ(parent->GetChildCount(), 1u);
        auto* arrow = NiDynamicCast<NiNode>(parent->GetAt(0));
        ASSERT_TRUE(arrow);
        auto* lines = NiDynamicCast<NiLines>(arrow->GetAt(0));
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->GetModelData()->GetVertexCount(), 10u);
        // Index 9 is the last of the ten vertices, so the colour must reach the end of the array.
        EXPECT_EQ(lines->GetModelData()->GetColors()[9], NiColorA(1.0f, 0.0f, 0.0f, 1.0f));
        // The arrow was attached with local transforms only; without this update the world
        // transform below would be out of date.
        parent->UpdateTree(0.0f);
        const NiPoint3 tip = lines->GetWorldTransform().Apply(lines->GetModelData()->GetVertices()[1]);
        EXPECT_NEAR(tip.x, c.tip.x, 1e-3f) << c.angle;
        EXPECT_NEAR(tip.y, c.tip.y, 1e-3f) << c.angle;
        EXPECT_NEAR(tip.z, c.tip.z, 1e-3f) << c.angle;
    }
    NiNodePtr parent = new NiNode;
    AttachDirectionArrow(parent, NiPoint3(10.0f, 20.0f, 0.0f), 1.5707964f, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    parent->UpdateTree(0.0f);
    auto* lines = NiDynamicCast<NiLines>(NiDynamicCast<NiNode>(parent->GetAt(0))->GetAt(0));
    const NiPoint3 tip = lines->GetWorldTransform().Apply(lines->GetModelData()->GetVertices()[1]);
    EXPECT_NEAR(tip.x, 10.0f, 1e-3f);
    // The absolute value accepts either side of the position.
    EXPECT_NEAR(std::fabs(tip.y - 20.0f), 150.0f, 1e-3f);
    // Nothing is checked afterwards: the call only has to return when there is no parent.
    AttachDirectionArrow(nullptr, NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
}
} // namespace
