// The tiled ground grid: tile and vertex counts by terrain size and factor, the quadtree, the
// terrain point under every vertex, the shared triangle list and the visible depth range.
#include "base/graphic/environment/GraphicTiledGrid.h"
#include "engine/main/math/Matrix3x3.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace
{
NiPointer<NiCamera> MakeDownwardCamera(const NiPoint3& position, float halfWidth)
{
    NiPointer<NiCamera> camera = new NiCamera;
    // Local x (view) to world -z, y (up) to +y, z (right) to +x.
    Matrix3x3 rotate;
    rotate.SetColumns(NiPoint3(0.0f, 0.0f, -1.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f));
    camera->SetRotate(rotate);
    camera->SetTranslate(position);
    camera->SetViewFrustum(Frustum(-halfWidth, halfWidth, halfWidth, -halfWidth, 1.0f, 100000.0f, true));
    camera->UpdateTree(0.0f);
    return camera;
}

std::int32_t LeafCount(NiAVObject* object)
{
    auto* node = dynamic_cast<NiNode*>(object);
    if (!node)
    {
        return 0;
    }
    std::int32_t nodes = 0;
    bool hasNodeChild = false;
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i)
    {
        if (dynamic_cast<NiNode*>(node->GetAt(i)))
        {
            hasNodeChild = true;
            nodes += LeafCount(node->GetAt(i));
        }
    }
    return hasNodeChild ? nodes : 1;
}

const std::int32_t* NodeIndices(NiTriShape* tile)
{
    auto* extra = dynamic_cast<NiIntegersExtraData*>(tile->FindExtraData("keyTerrainNodeIdxs"));
    return extra ? extra->GetArray() : nullptr;
}
} // namespace

TEST(GraphicTiledGridTest, SetupDataFollowsPointsAndFactor)
{
    struct Case
    {
        std::int32_t points;
        std::uint16_t factor;
        std::int32_t tiles;
        std::int32_t side;
        std::int32_t indices;
        std::int32_t vertices;
    };
    const Case cases[] = {
        {249, 1, 8, 32, 5766, 8192},
        {250, 1, 8, 32, 5766, 8192},
        {30, 1, 0, 32, 5766, 8192},
        {1, 1, 0, 0, 0, 0},
        // Two quads per cell side: 62 quads per tile side, still within 16-bit indices.
        {249, 2, 8, 63, 23064, 31752},
        // 94 vertices per side would need 70,688 vertices: refused.
        {249, 3, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.points << " points, factor " << c.factor);
        GraphicTiledGrid grid;
        grid.Setup(100.0f, 1, c.factor); // stores the factor; one point builds nothing
        grid.ComputeSetupData(c.points);
        EXPECT_EQ(grid.GetTilesPerSide(), c.tiles);
        EXPECT_EQ(grid.GetVerticesPerTileSide(), c.side);
        EXPECT_EQ(grid.GetIndicesPerTile(), c.indices);
        EXPECT_EQ(grid.GetVerticesPerTile(), c.vertices);
        EXPECT_LE(grid.GetVerticesPerTile(), 65535);
        const bool built = grid.Setup(24800.0f, c.points, c.factor);
        EXPECT_EQ(built, c.tiles >= 1);
        EXPECT_EQ(grid.GetTileCount(), built ? c.tiles * c.tiles : 0);
    }
}

TEST(GraphicTiledGridTest, QuadtreeGroupsAboutTwoByTwoTilesPerLeaf)
{
    EXPECT_EQ(GraphicTiledGrid::QuadtreeLevels(1), 0);
    EXPECT_EQ(GraphicTiledGrid::QuadtreeLevels(2), 0);
    EXPECT_EQ(GraphicTiledGrid::QuadtreeLevels(3), 1);
    EXPECT_EQ(GraphicTiledGrid::QuadtreeLevels(8), 2);

    GraphicTiledGrid small;
    ASSERT_TRUE(small.Setup(6200.0f, 63, 1)); // t = 2: every tile hangs at the root
    EXPECT_EQ(small.GetRoot()->GetChildCount(), 4u);
    for (std::int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(small.GetTile(i)->GetParent(), small.GetRoot());
    }

    GraphicTiledGrid large;
    ASSERT_TRUE(large.Setup(24800.0f, 249, 1));
    EXPECT_EQ(LeafCount(large.GetRoot()), 16);
    std::set<NiNode*> leaves;
    for (std::int32_t i = 0; i < 64; ++i)
    {
        NiTriShape* tile = large.GetTile(i);
        leaves.insert(tile->GetParent());
        // Vertices are stored relative to the leaf: the first one's world position is the tile's
        // lower-left corner.
        const NiPoint3 corner = tile->GetParent()->GetWorldTranslate() + tile->GetModelData()->GetVertices()[0];
        EXPECT_NEAR(corner.x, (i % 8) * 3100.0f, 0.01f);
        EXPECT_NEAR(corner.y, (i / 8) * 3100.0f, 0.01f);
    }
    EXPECT_EQ(leaves.size(), 16u);
    EXPECT_EQ(large.GetTile(64), nullptr);
    EXPECT_EQ(large.GetTile(-1), nullptr);
}

TEST(GraphicTiledGridTest, EveryVertexKnowsTheTerrainPointBeneathIt)
{
    GraphicTiledGrid grid;
    ASSERT_TRUE(grid.Setup(24800.0f, 249, 1));
    // Tile 63 is the upper-right one: its last vertex stands on the last grid point.
    const std::int32_t* last = NodeIndices(grid.GetTile(63));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last[32 * 32 - 1], 249 * 249 - 1);
    const std::int32_t* first = NodeIndices(grid.GetTile(0));
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[31], 31);
    EXPECT_EQ(first[32], 249);
    // All eight copies carry the same node.
    for (std::int32_t k = 1; k < 8; ++k)
    {
        EXPECT_EQ(first[k * 1024 + 33], first[33]);
    }
    // Tile 1 starts on the column tile 0 ends on.
    EXPECT_EQ(NodeIndices(grid.GetTile(1))[0], 31);

    EXPECT_EQ(GraphicTiledGrid::NodeIndexAt(-40.0f, 0.0f, 24800.0f, 249), 0);  // within half a cell
    EXPECT_EQ(GraphicTiledGrid::NodeIndexAt(-51.0f, 0.0f, 24800.0f, 249), -1); // shifted below 0
    EXPECT_EQ(GraphicTiledGrid::NodeIndexAt(24849.0f, 24800.0f, 24800.0f, 249), 249 * 249 - 1);
    EXPECT_EQ(GraphicTiledGrid::NodeIndexAt(24850.0f, 0.0f, 24800.0f, 249), -1);
    EXPECT_EQ(GraphicTiledGrid::NodeIndexAt(std::numeric_limits<float>::quiet_NaN(), 0.0f, 24800.0f, 249), -1);
}

TEST(GraphicTiledGridTest, TrianglesGiveEveryCornerItsOwnCopy)
{
    GraphicTiledGrid grid;
    ASSERT_TRUE(grid.Setup(3100.0f, 32, 1));
    NiTriShape* tile = grid.GetTile(0);
    auto* data = static_cast<NiTriShapeData*>(tile->GetModelData());
    ASSERT_EQ(data->GetTriListLength(), 5766u);
    const std::uint16_t* list = data->GetTriList();
    std::set<std::uint16_t> used(list, list + data->GetTriListLength());
    EXPECT_EQ(used.size(), 5766u); // no index appears twice
    // Quad (0, 0): N = 32, M = 0, O = 33, P' = 1, c = 1024.
    const std::uint16_t expected[6] = {32 + 2048, 0 + 6144, 33, 33 + 1024, 0 + 7168, 1 + 4096};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(list[i], expected[i]) << i;
    }
    EXPECT_EQ(grid.GetMemorySize(), 4u + 48u * 8192u + 2u * 5766u);
}

TEST(GraphicTiledGridTest, VisibleDepthRangeCoversTheTilesInView)
{
    GraphicTiledGrid grid;
    ASSERT_TRUE(grid.Setup(6200.0f, 63, 1)); // 2 x 2 tiles of 3100
    const auto none = grid.GetVisibleDepthRange(nullptr);
    EXPECT_EQ(none.first, 1.0f);
    EXPECT_EQ(none.second, 1.0f);

    // Looking down from 5000 over tile 0's centre with a narrow view: only tile 0 is seen.
    NiPointer<NiCamera> camera = MakeDownwardCamera(NiPoint3(1550.0f, 1550.0f, 5000.0f), 10.0f);
    const auto one = grid.GetVisibleDepthRange(camera);
    const BoundSphere& bound = grid.GetTile(0)->GetWorldBound();
    EXPECT_NEAR(one.first, 5000.0f - bound.m_fRadius, 0.5f);
    EXPECT_NEAR(one.second, 5000.0f + bound.m_fRadius, 0.5f);

    NiPointer<NiCamera> away = MakeDownwardCamera(NiPoint3(50000.0f, 50000.0f, 5000.0f), 10.0f);
    const auto empty = grid.GetVisibleDepthRange(away);
    EXPECT_EQ(empty.first, std::numeric_limits<float>::max());
    EXPECT_EQ(empty.second, 0.0f);
}

TEST(GraphicTiledGridTest, ReleaseDetachesTheRootAndToggleHidesIt)
{
    GraphicTiledGrid grid;
    ASSERT_TRUE(grid.Setup(3100.0f, 32, 1));
    NiPointer<NiNode> scene = new NiNode;
    NiPointer<NiNode> root = grid.GetRoot();
    scene->AttachChild(root);
    grid.ToggleVisibility();
    EXPECT_TRUE(root->GetAppCulled());
    grid.ToggleVisibility();
    EXPECT_FALSE(root->GetAppCulled());
    grid.Release();
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(grid.GetRoot(), nullptr);
    EXPECT_EQ(grid.GetTileCount(), 0);
    EXPECT_EQ(grid.GetMemorySize(), 0u);
}
