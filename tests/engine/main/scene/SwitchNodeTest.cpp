/*
 * Tests the node types that choose, order or turn their children: switch, level-of-detail, BSP,
 * sort-adjust and billboard nodes. The drawing tests share a small scene whose geometry appends
 * itself to a log when drawn, so the log gives both the selection and the order of one frame.
 * World data comes from UpdateTree, which must run after a node or camera moves and before levels
 * or bounds are read. Level choice is also tested without drawing, by asking the LOD data directly
 * with a camera and a node. Several tests end with a save, load or clone compared against the
 * source.
 */
#include "EngineTestSupport.h"

#include "engine/main/scene/NiBSPNode.h"
#include "engine/main/scene/NiBillboardNode.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiLODNode.h"
#include "engine/main/scene/NiRangeLODData.h"
#include "engine/main/scene/NiScreenLODData.h"
#include "engine/main/scene/NiSortAdjustNode.h"

#include <gtest/gtest.h>

namespace
{
// Bundles a renderer, a camera and the draw log. Geometry keeps a pointer to the log, so tests
// declare the scene first and it outlives the nodes. The camera is left at the origin, where it
// looks along +X.
struct Scene
{
    std::vector<const TestGeometry*> log;
    NiPointer<TestRenderer> renderer = new TestRenderer(640, 480);
    NiPointer<NiCamera> camera = new NiCamera;

    Scene()
    {
        camera->SetRenderer(renderer);
        camera->SetViewFrustum(Frustum(-1, 1, 1, -1, 0.5f, 5000.0f, false));
        camera->UpdateTree(0.0f);
    }
    // Draws one frame and leaves only that frame in the log. Property states are refreshed first,
    // as leaves are drawn with them. The tree is not updated here: callers do that, which lets a
    // test draw a child that has not been updated yet.
    void Draw(NiNode* root)
    {
        log.clear();
        root->RefreshPropertyStates();
        camera->SetScene(root);
        camera->Render();
    }
};

// Builds range data from near and far pairs, entry i belonging to level i. The count is set before
// the entries are filled in, and an empty list gives data with no ranges.
NiPointer<NiRangeLODData> Ranges(std::initializer_list<std::pair<float, float>> ranges)
{
    NiPointer<NiRangeLODData> data = new NiRangeLODData;
    data->SetRangeCount(static_cast<std::uint32_t>(ranges.size()));
    std::uint32_t i = 0;
    for (const auto& [nearValue, farValue] : ranges)
    {
        data->SetRange(i++, nearValue, farValue);
    }
    return data;
}
} // namespace

TEST(SwitchNode, OnlyTheActiveChildIsUpdatedAndDrawn)
{
    Scene scene;
    NiSwitchNodePtr node = new NiSwitchNode;
    NiPointer<TestGeometry> children[3];
    for (int i = 0; i < 3; ++i)
    {
        // The x positions 10, 11 and 12 tell the children apart by their bound centres alone.
        children[i] = new TestGeometry(NiPoint3(10.0f + i, 0, 0), 0.5f, &scene.log);
        node->AttachChild(children[i]);
    }
    node->SetIndex(1);
    node->UpdateTree(1.0f);
    // Child 0 was never active, so its world bound still has the zero radius it started with, and
    // the node's own bound covers child 1 only.
    EXPECT_EQ(children[0]->GetWorldBound().m_fRadius, 0.0f);
    EXPECT_EQ(children[1]->GetWorldBound().m_kCenter.x, 11.0f);
    EXPECT_EQ(node->GetWorldBound().m_kCenter.x, 11.0f);
    scene.Draw(node);
    EXPECT_EQ(scene.log, (std::vector<const TestGeometry*>{children[1]}));

    // A child made active between updates is brought up to date before it is drawn.
    node->SetIndex(2);
    scene.Draw(node);
    EXPECT_EQ(children[2]->GetWorldBound().m_kCenter.x, 12.0f);
    EXPECT_EQ(node->GetChildStamp(2), node->GetUpdateStamp());
    EXPECT_EQ(scene.log, (std::vector<const TestGeometry*>{children[2]}));

    // Removing the active child resets the index to -1, meaning no child is active, so nothing is
    // drawn afterwards.
    node->RemoveChild(children[2]);
    EXPECT_EQ(node->GetIndex(), -1);
    scene.Draw(node);
    EXPECT_TRUE(scene.log.empty());
}

TEST(LODNode, RangesChooseByDepthAlongTheView)
{
    NiPointer<NiRangeLODData> data = Ranges({{0, 10}, {10, 50}, {50, 1000}});
    NiPointer<NiLODNode> node = new NiLODNode;
    node->SetLODData(data);
    node->UpdateTree(0.0f);
    NiPointer<NiCamera> camera = new NiCamera;
    // A range includes its near value and excludes its far value: depth 10 picks level 1, not 0.
    // Depth 999 is still in level 2, while 1000 is past the last range and gives -1.
    const struct
    {
        float x;
        std::int32_t level;
    } cases[] = {{-5, 0}, {-10, 1}, {-999, 2}, {-1000, -1}, {10, 1}};
    for (const auto& c : cases)
    {
        // The camera looks along +X from x, so the centre's depth is |x| (behind counts the same).
        camera->SetTranslate(NiPoint3(c.x, 0, 0));
        camera->UpdateTree(0.0f);
        EXPECT_EQ(data->GetLODLevel(*camera, *node), c.level) << c.x;
    }
    node->SetScale(2.0f);
    node->UpdateTree(0.0f);
    // World ranges follow the node's scale on update: 1000 * 2 = 2000.
    EXPECT_EQ(data->GetRange(2).m_fWorldFar, 2000.0f);

    // Levels count by nearness, not by position in the list. The second nearest range here is {10,
    // 50}, stored at index 2. Where two ranges both start at 0, level 0 gives {0, 50} at index 1,
    // and with no ranges the answer is -1.
    EXPECT_EQ(Ranges({{50, 60}, {0, 10}, {10, 50}})->IndexForLevel(1), 2);
    EXPECT_EQ(Ranges({{0, 10}, {10, 50}, {50, 60}})->IndexForLevel(1), 1);
    EXPECT_EQ(Ranges({{0, 10}, {0, 50}, {10, 60}})->IndexForLevel(0), 1);
    EXPECT_EQ(Ranges({})->IndexForLevel(0), -1);
}

TEST(LODNode, SwitchesChildrenByDistanceAndFallsBack)
{
    Scene scene;
    NiPointer<NiLODNode> node = new NiLODNode;
    NiPointer<TestGeometry> detailed = new TestGeometry(NiPoint3(), 1.0f, &scene.log);
    NiPointer<TestGeometry> coarse = new TestGeometry(NiPoint3(), 1.0f, &scene.log);
    node->AttachChild(detailed);
    node->AttachChild(coarse);
    node->SetLODData(Ranges({{0, 20}, {20, 100}, {100, 1000}}));
    const struct
    {
        float distance;
        const TestGeometry* drawn;
    } cases[] = {{10, detailed}, {50, coarse}, {500, coarse}}; // level 2 has no child: falls back to 1
    for (const auto& c : cases)
    {
        // The node moves and the camera stays at the origin, so the x translation is the depth: 10
        // falls in level 0, 50 in level 1 and 500 in level 2.
        node->SetTranslate(NiPoint3(c.distance, 0, 0));
        node->UpdateTree(0.0f);
        scene.Draw(node);
        EXPECT_EQ(scene.log, (std::vector<const TestGeometry*>{c.drawn})) << c.distance;
    }
    // The node is still at 500, where coarse would be drawn; a global level of 0 overrides the
    // distance. The setting outlives this test, so it is put back to -1 before the check.
    SetGlobalLODLevel(0);
    scene.Draw(node);
    SetGlobalLODLevel(-1);
    EXPECT_EQ(scene.log, (std::vector<const TestGeometry*>{detailed}));
}

TEST(LODNode, RoundTripsWithItsData)
{
    NiPointer<NiLODNode> node = new NiLODNode;
    node->AttachChild(new NiNode);
    node->AttachChild(new NiNode);
    node->SetLODData(Ranges({{0, 20}, {20, 100}}));
    NiSwitchNodePtr sw = new NiSwitchNode;
    // Updating only the active child is the default, so false is a value that shows whether the
    // flag was really saved. This node ends up in slot 2, where the loaded copy is checked.
    sw->SetUpdateOnlyActive(false);
    sw->AttachChild(new NiNode);
    sw->SetIndex(0);
    node->AttachChild(sw);

    const std::vector<std::uint8_t> bytes = SaveToBytes({node});
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
        << stream.GetLastErrorMessage();
    EXPECT_TRUE(stream.GetObjectAt(0)->IsEqualTo(node));
    auto* loaded = NiDynamicCast<NiLODNode>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(NiDynamicCast<NiRangeLODData>(loaded->GetLODData()), nullptr);
    EXPECT_FALSE(NiDynamicCast<NiSwitchNode>(loaded->GetAt(2))->GetUpdateOnlyActive());

    NiObjectPtr clone = node->CloneObject();
    auto* lodClone = NiDynamicCast<NiLODNode>(clone);
    ASSERT_NE(lodClone, nullptr);
    // The clone gets its own LOD data object, equal in content, so changing the ranges of one node
    // leaves the other alone.
    EXPECT_NE(lodClone->GetLODData(), node->GetLODData());
    EXPECT_TRUE(lodClone->IsEqualTo(node));
}

TEST(LODNode, ScreenProportionsChooseBySize)
{
    NiPointer<NiScreenLODData> data = new NiScreenLODData;
    BoundSphere bound;
    bound.Set(NiPoint3(), 1.0f);
    data->SetBound(bound);
    data->SetProportions({0.5f, 0.2f, 0.05f});
    NiPointer<NiLODNode> node = new NiLODNode;
    node->SetLODData(data);
    node->UpdateTree(0.0f);
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetViewFrustum(Frustum(-1, 1, 1, -1, 0.5f, 5000.0f, false)); // k = 1
    const struct
    {
        // With radius 1 and k = 1 the proportion is 1 / distance. 0.5 gives 2, above 0.5, so level
        // 0; 1 / 0.3 gives 0.3, between 0.5 and 0.2, so level 1; 100 gives 0.01, below the last
        // limit, so level 3. Three proportions thus separate four levels.
        float distance;
        std::int32_t level;
    } cases[] = {{0.5f, 0}, {1.0f / 0.3f, 1}, {100.0f, 3}};
    for (const auto& c : cases)
    {
        camera->SetTranslate(NiPoint3(-c.distance, 0, 0));
        camera->UpdateTree(0.0f);
        EXPECT_EQ(data->GetLODLevel(*camera, *node), c.level) << c.distance;
    }
    // Levels outside 0 to 3 are clamped to the nearest end.
    EXPECT_EQ(data->IndexForLevel(7), 3);
    EXPECT_EQ(data->IndexForLevel(-2), 0);

    // A count change keeps the entries that still fit.
    NiPointer<NiScreenLODData> resized = new NiScreenLODData;
    resized->SetProportions({0.5f, 0.2f, 0.05f});
    // Shrinking to 2 drops the third entry and growing again keeps the first two. The regained
    // entry is written before it is read.
    resized->SetProportionCount(2);
    EXPECT_EQ(resized->GetProportionCount(), 2u);
    EXPECT_EQ(resized->GetProportion(1), 0.2f);
    resized->SetProportionCount(3);
    resized->SetProportion(2, 0.01f);
    EXPECT_EQ(resized->GetProportion(0), 0.5f);
    EXPECT_EQ(resized->GetProportion(2), 0.01f);

    const std::vector<std::uint8_t> bytes = SaveToBytes({node});
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    EXPECT_TRUE(stream.GetObjectAt(0)->IsEqualTo(node));
}

TEST(BSPNode, CullsTheCameraSideFirstAndRoundTrips)
{
    Scene scene;
    NiPointer<NiBSPNode> node = new NiBSPNode;
    NiPointer<TestGeometry> left = new TestGeometry(NiPoint3(10, 1, 0), 0.5f, &scene.log);
    NiPointer<TestGeometry> right = new TestGeometry(NiPoint3(10, -1, 0), 0.5f, &scene.log);
    node->ReplaceChildAt(0, left);
    node->ReplaceChildAt(1, right);
    // The plane is y = 0 with its normal along +Y, so child 0 lies on the positive side and child
    // 1 on the negative side.
    node->SetModelPlane(Plane(NiPoint3(0, 1, 0), 0.0f));
    NiPointer<NiSortAdjustNode> unsorted = new NiSortAdjustNode;
    // Sorting is switched off so that the log shows the order in which the BSP node visits its
    // children, with no later reordering by depth.
    unsorted->SetSortingMode(NiSortAdjustNode::SORTING_OFF);
    unsorted->AttachChild(node);
    for (float y : {2.0f, -2.0f})
    {
        scene.camera->SetTranslate(NiPoint3(0, y, 0));
        scene.camera->UpdateTree(0.0f);
        unsorted->UpdateTree(0.0f);
        scene.Draw(unsorted);
        // At y = 2 the camera shares the positive side with left, which comes first; at y = -2 the
        // order is reversed.
        const std::vector<const TestGeometry*> expected =
            y > 0 ? std::vector<const TestGeometry*>{left, right} : std::vector<const TestGeometry*>{right, left};
        EXPECT_EQ(scene.log, expected) << y;
    }

    // The stand-in leaves do not stream; plain nodes take their places.
    node->ReplaceChildAt(0, new NiNode);
    node->ReplaceChildAt(1, new NiNode);
    const std::vector<std::uint8_t> bytes = SaveToBytes({unsorted});
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())))
        << stream.GetLastErrorMessage();
    NiObject* loaded = stream.GetObjectAt(0);
    auto* loadedSort = NiDynamicCast<NiSortAdjustNode>(loaded);
    ASSERT_NE(loadedSort, nullptr);
    EXPECT_EQ(loadedSort->GetSortingMode(), NiSortAdjustNode::SORTING_OFF);
    auto* loadedBsp = NiDynamicCast<NiBSPNode>(loadedSort->GetAt(0));
    ASSERT_NE(loadedBsp, nullptr);
    EXPECT_EQ(loadedBsp->GetModelPlane().m_kNormal.y, 1.0f);
    NiObjectPtr clone = node->CloneObject();
    EXPECT_TRUE(clone->IsEqualTo(node));
}

TEST(BSPNode, HoldsTwoChildrenAndNoThird)
{
    NiPointer<NiBSPNode> node = new NiBSPNode;
    NiNodePtr left = new NiNode;
    NiNodePtr right = new NiNode;
    node->AttachChild(left);
    node->AttachChild(right);
    EXPECT_EQ(node->GetAt(0), left.Get());
    EXPECT_EQ(node->GetAt(1), right.Get());

    // A third child is refused and stays with the parent it had.
    NiNodePtr holder = new NiNode;
    NiNodePtr third = new NiNode;
    holder->AttachChild(third);
    node->AttachChild(third);
    // Filling the first free slot is refused as well, since both slots are taken. A refused attach
    // must not detach the child from holder first.
    node->AttachChild(third, true);
    EXPECT_EQ(node->GetArrayCount(), 2u);
    EXPECT_EQ(node->GetChildCapacity(), 2u);
    EXPECT_EQ(third->GetParent(), holder.Get());
    // Index 2 would grow an ordinary node; here the call returns null and changes nothing.
    EXPECT_EQ(node->ReplaceChildAt(2, third), nullptr);
    EXPECT_EQ(node->GetArrayCount(), 2u);
    EXPECT_EQ(third->GetParent(), holder.Get());

    // An emptied slot takes a child again.
    NiAVObjectPtr removed = node->RemoveChildAt(0);
    node->AttachChild(third, true);
    EXPECT_EQ(node->GetAt(0), third.Get());
    EXPECT_EQ(third->GetParent(), node.Get());
}

TEST(BillboardNode, TurnsAboutUpAndCoversEveryOrientation)
{
    NiPointer<NiBillboardNode> node = new NiBillboardNode;
    NiPointer<TestGeometry> child = new TestGeometry(NiPoint3(), 1.0f);
    child->SetTranslate(NiPoint3(2, 0, 0));
    node->AttachChild(child);
    node->UpdateTree(0.0f);
    // The child's unit sphere sits 2 away from the node's origin. Turning can carry it anywhere at
    // that distance, so the bound is centred on the origin with radius 2 + 1 = 3.
    EXPECT_EQ(node->GetWorldBound().m_fRadius, 3.0f);
    EXPECT_EQ(node->GetWorldBound().m_kCenter.x, 0.0f);

    NiPointer<NiCamera> camera = new NiCamera;
    // The node turns its local +Z toward the camera: from (10, 0, 0) the matrix takes (0, 0, 1) to
    // (1, 0, 0). The overhead case follows that turned one, so it also shows that the earlier turn
    // is not kept.
    const struct
    {
        NiPoint3 position;
        Matrix3x3 expected;
    } cases[] = {
        {NiPoint3(0, 0, 10), Matrix3x3()},
        {NiPoint3(10, 0, 0), Matrix3x3(0, 0, 1, 0, 1, 0, -1, 0, 0)},
        {NiPoint3(0, 10, 0), Matrix3x3()}, // straight above: unturned
    };
    for (const auto& c : cases)
    {
        camera->SetTranslate(c.position);
        camera->UpdateTree(0.0f);
        node->RotateToCamera(*camera);
        EXPECT_TRUE(node->GetWorldRotate() == c.expected) << c.position.x << "," << c.position.z;
    }
    // The child follows the turned node: its world position swings to (0, 0, -2).
    camera->SetTranslate(NiPoint3(10, 0, 0));
    camera->UpdateTree(0.0f);
    node->RotateToCamera(*camera);
    // The same matrix takes the child's (2, 0, 0) to (0, 0, -2). No UpdateTree is called on the
    // node, so RotateToCamera itself refreshes the child.
    EXPECT_NEAR(child->GetWorldTranslate().x, 0.0f, 1e-6f);
    EXPECT_NEAR(child->GetWorldTranslate().z, -2.0f, 1e-6f);

    node->SetMode(NiBillboardNode::ALWAYS_FACE_CENTER);
    // The camera is only 0.01 from the centre, and in this mode the node then stays unturned,
    // dropping its previous quarter turn.
    camera->SetTranslate(NiPoint3(0.01f, 0, 0));
    camera->UpdateTree(0.0f);
    node->RotateToCamera(*camera);
    EXPECT_TRUE(node->GetWorldRotate() == Matrix3x3());

    node->ReplaceChildAt(0, new NiNode);
    const std::vector<std::uint8_t> bytes = SaveToBytes({node});
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    auto* loaded = NiDynamicCast<NiBillboardNode>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetMode(), NiBillboardNode::ALWAYS_FACE_CENTER);
    EXPECT_TRUE(loaded->IsEqualTo(node));
}
