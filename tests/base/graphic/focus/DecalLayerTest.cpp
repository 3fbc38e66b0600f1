/*
 * Exercises the decal layer through TerrainAreaLayer, which copies terrain triangles into batches
 * of its own. Most tests take the same path: rectangles fill the layer's cell list, a small
 * hand-made scene becomes the terrain root, and Refresh rebuilds the batches, whose active
 * triangles are then counted. The scene's vertices carry grid point numbers, and those numbers,
 * matched against the cell list, decide what is copied. The fixture terrain has to stand before
 * rectangles can be turned into cells, so it is built for each test and its singletons are
 * destroyed afterwards.
 */
#include "FixtureTerrain.h"
#include "base/graphic/focus/TerrainAreaLayer.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiMaterialProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace
{
// One terrain geometry made of triangle pairs: each pair is a unit quad at (x, y) whose four
// vertices carry the given terrain grid points, or indices written as they stand.
struct AreaPair
{
    // Two triangles in a row, called a, b, c and d, e, f in the case names below.
    std::uint16_t indices[6];
};

// Builds a node with one shape from the pairs. The nodes list runs parallel to the points: entry i
// is the grid point number of vertex i. The position and index arrays are handed over to the
// shape, and the caller has to keep the returned node in a NiPointer.
NiNode* MakeAreaScene(const std::vector<NiPoint3>& points, const std::vector<std::int32_t>& nodes,
                      const std::vector<AreaPair>& pairs)
{
    auto* positions = new NiPoint3[points.size()];
    std::copy(points.begin(), points.end(), positions);
    auto* indices = new std::uint16_t[pairs.size() * 6];
    for (std::size_t p = 0; p < pairs.size(); ++p)
    {
        std::copy(pairs[p].indices, pairs[p].indices + 6, indices + 6 * p);
    }
    auto* shape = new NiTriShape(static_cast<std::uint16_t>(points.size()), positions, nullptr, nullptr, nullptr, 0, 0,
                                 static_cast<std::uint16_t>(pairs.size() * 2), indices);
    shape->AddExtraDataNamed("keyTerrainNodeIdxs",
                             new NiIntegersExtraData(static_cast<std::uint32_t>(nodes.size()), nodes.data()));
    auto* root = new NiNode();
    root->AttachChild(shape);
    root->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
    // Computes world transforms and bounds, which a scene put together by hand does not have until
    // its first update.
    root->UpdateTree(0.0f);
    return root;
}

// Gives the capacity of each batch, not its use, in batch order, so that tests can also check
// which batch comes first.
std::vector<std::uint32_t> BatchTriangleRooms(const DecalLayer& layer)
{
    std::vector<std::uint32_t> rooms;
    for (const NiPointer<NiTriShape>& batch : layer.GetBatches())
    {
        rooms.push_back(DecalLayer::TriangleRoom(*batch));
    }
    return rooms;
}

// Sums the triangles in use over all batches. Room that is allocated but unfilled does not count,
// so an emptied layer gives 0 although its batches remain.
std::uint32_t LayerTriangles(const DecalLayer& layer)
{
    std::uint32_t count = 0;
    for (const NiPointer<NiTriShape>& batch : layer.GetBatches())
    {
        count += static_cast<NiTriShapeDynamicData*>(batch->GetModelData())->GetActiveTriangleCount();
    }
    return count;
}

class DecalLayerTest : public ::testing::Test
{
protected:
    // Ten grid points a side, 100 units apart, span 9 * 100 = 900 units and give the point numbers
    // 0 to 99.
    void SetUp() override { ASSERT_NE(testsupport::MakeFixtureTerrain(1, 10, 100.0f), nullptr); }
    void TearDown() override { DestroySingletons(); }
};
} // namespace

TEST_F(DecalLayerTest, TheRoomIsCutIntoBatchesOfAtMost65535VerticesRemainderFirst)
{
    struct Case
    {
        std::int32_t triangles;
        std::vector<std::uint32_t> rooms;
        std::int32_t bytes;
    };
    // Three unshared vertices per triangle allow 65535 / 3 = 21845 triangles in a batch, so 30000
    // splits into 30000 - 21845 = 8155 and one full batch. The bytes are 4 per batch, 48 per
    // vertex and 6 per triangle, that is three 16-bit indices: 2048 triangles take 4 + 294912 +
    // 12288 = 307204.
    const Case cases[] = {
        {2048, {2048}, 4 + 48 * 6144 + 6 * 2048},
        {30000, {8155, 21845}, 8 + 48 * 24465 + 6 * 8155 + 48 * 65535 + 6 * 21845},
        {21845, {21845}, 4 + 48 * 65535 + 6 * 21845},
        {1, {}, 0}, // three vertices are not above three: no batch
    };
    for (const Case& test : cases)
    {
        TerrainAreaLayer layer(test.triangles, 10.0f);
        EXPECT_EQ(BatchTriangleRooms(layer), test.rooms) << test.triangles;
        EXPECT_EQ(layer.GetGeometryBytes(), test.bytes) << test.triangles;
        for (const NiPointer<NiTriShape>& batch : layer.GetBatches())
        {
            EXPECT_LE(DecalLayer::VertexRoom(*batch), DecalLayer::kMaxBatchVertices);
            EXPECT_STREQ(batch->GetName(), "LayerGeometry");
        }
    }
}

TEST_F(DecalLayerTest, GrowingABatchDoublesItAndKeepsWhatItHeld)
{
    TerrainAreaLayer layer(2, 10.0f);
    ASSERT_EQ(BatchTriangleRooms(layer), std::vector<std::uint32_t>{2});
    NiTriShape* first = layer.GetBatchWithRoom(true);
    const TexCoord uv[3] = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
    for (int t = 0; t < 2; ++t)
    {
        const NiPoint3 corners[3] = {{float(t), 0.0f, 0.0f}, {float(t), 1.0f, 0.0f}, {float(t), 2.0f, 0.0f}};
        // Room is asked for before each append; the two triangles exactly fill the batch of room
        // 2.
        DecalLayer::AppendTriangle(*layer.GetBatchWithRoom(true), corners, uv);
    }
    EXPECT_EQ(layer.GetBatchWithRoom(false), nullptr); // full, and no growth asked for
    NiTriShape* grown = layer.GetBatchWithRoom(true);
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, first);
    EXPECT_EQ(BatchTriangleRooms(layer), std::vector<std::uint32_t>{4});
    auto* data = static_cast<NiTriShapeDynamicData*>(grown->GetModelData());
    EXPECT_EQ(data->GetActiveVertexCount(), 6);
    EXPECT_EQ(data->GetActiveTriangleCount(), 2);
    // Triangle t occupies vertices 3t to 3t + 2, so vertex 4 is the middle corner of the second
    // triangle and vertex 5 its last. These come from the old batch and show that positions,
    // texture coordinates and indices all survived the growth.
    EXPECT_EQ(data->GetVertices()[4], NiPoint3(1.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(data->GetTextures()[5].v, 0.6f);
    EXPECT_EQ(data->GetTriList()[5], 5);

    // A batch at the cap is never grown: a full batch is appended instead.
    TerrainAreaLayer full(DecalLayer::kFullBatchTriangles, 10.0f);
    // Only the active counts are set, which makes the batch look full without appending 21845
    // triangles.
    auto* capped = static_cast<NiTriShapeDynamicData*>(full.GetBatches()[0]->GetModelData());
    capped->SetActiveVertexCount(65535);
    capped->SetActiveTriangleCount(21845);
    ASSERT_NE(full.GetBatchWithRoom(true), nullptr);
    EXPECT_EQ(BatchTriangleRooms(full), (std::vector<std::uint32_t>{21845, 21845}));
}

TEST_F(DecalLayerTest, TheBuildCopiesOnlyWholeUsablePairsWhoseCellIsInTheArea)
{
    TerrainAreaLayer layer(2, 10.0f);
    layer.AddRect(NiPoint3(250.0f, 250.0f, 0.0f), 200.0f, 200.0f);
    ASSERT_FALSE(layer.GetCells().empty());
    // Any covered cell will do, since the number written on a vertex decides and not the cell's
    // own position.
    const auto inside = static_cast<std::int32_t>(*layer.GetCells().begin());
    // The last point of the 10 by 10 grid, in the corner far from the rectangle; the next check
    // makes sure it is not listed.
    const std::int32_t outside = 99;
    ASSERT_EQ(std::count(layer.GetCells().begin(), layer.GetCells().end(), 99u), 0);
    // Eight vertices around (250, 250); vertex 0 lies in the area, vertex 1 outside.
    const std::vector<NiPoint3> points = {{240, 240, 5}, {260, 240, 5}, {240, 260, 5}, {260, 260, 5},
                                          {240, 240, 7}, {260, 240, 7}, {240, 260, 7}, {260, 260, 7}};
    // Vertices 0, 2, 3 and 4 are inside, the rest outside. Vertex 4 is inside so that only the
    // vertex limit can reject the pair that uses it.
    const std::vector<std::int32_t> nodes = {inside, outside, inside, inside, inside, outside, outside, outside};
    struct Case
    {
        const char* what;
        AreaPair pair;
        std::uint32_t vertexLimit;
        std::uint32_t triangles;
    };
    // The cell comes from a if f < d, otherwise from b. In {0, 1, 2, 3, 1, 2} f = 2 is below d =
    // 3, so vertex 0 counts and both triangles are copied; in {0, 1, 2, 1, 3, 2} f = 2 is not
    // below d = 1, so vertex 1 counts and nothing is. One bad index drops the whole pair. A limit
    // of 4 admits index 3 but not 4.
    const Case cases[] = {
        {"f below d: the cell of a (inside)", {{0, 1, 2, 3, 1, 2}}, DecalLayer::kNoVertexLimit, 2},
        {"f not below d: the cell of b (outside)", {{0, 1, 2, 1, 3, 2}}, DecalLayer::kNoVertexLimit, 0},
        {"a repeated vertex skips both", {{0, 0, 2, 3, 1, 2}}, DecalLayer::kNoVertexLimit, 0},
        {"the other triangle repeats", {{0, 1, 2, 3, 3, 2}}, DecalLayer::kNoVertexLimit, 0},
        {"an index at the vertex limit", {{0, 1, 2, 4, 1, 2}}, 4, 0},
        {"every index below the limit", {{0, 1, 2, 3, 1, 2}}, 4, 2},
        {"an index past the geometry's vertices", {{0, 1, 2, 9, 1, 2}}, DecalLayer::kNoVertexLimit, 0},
    };
    for (const Case& test : cases)
    {
        NiPointer<NiNode> root = MakeAreaScene(points, nodes, {test.pair});
        layer.SetTerrainRoot(root);
        layer.SetVertexLimit(test.vertexLimit);
        // One layer serves all cases, so an expected 0 after a 2 also shows that a rebuild starts
        // from empty batches.
        layer.Refresh();
        EXPECT_EQ(LayerTriangles(layer), test.triangles) << test.what;
        EXPECT_FALSE(layer.IsDirty());
    }
    // The copied corners are lifted by the height offset and sample the mask's middle.
    NiPointer<NiNode> root = MakeAreaScene(points, nodes, {AreaPair{{0, 1, 2, 3, 1, 2}}});
    layer.SetTerrainRoot(root);
    layer.Refresh();
    auto* data = static_cast<NiTriShapeDynamicData*>(layer.GetBatches()[0]->GetModelData());
    // Copied vertex 3 is the first corner of the second triangle, point 3 at height 5, plus the
    // offset of 10.
    EXPECT_EQ(data->GetVertices()[3], NiPoint3(260.0f, 260.0f, 15.0f));
    EXPECT_FLOAT_EQ(data->GetTextures()[3].u, 0.5f);

    // Without shapes nothing is copied.
    layer.ClearShapes();
    EXPECT_TRUE(layer.GetCells().empty());
    layer.Refresh();
    EXPECT_EQ(LayerTriangles(layer), 0u);
}

TEST_F(DecalLayerTest, CellsAreListedOnceAndAClearForgetsThemForTheNextBuild)
{
    TerrainAreaLayer layer(8, 10.0f);
    layer.AddRect(NiPoint3(250.0f, 250.0f, 0.0f), 200.0f, 200.0f);
    // Taken as a copy, because later calls change the layer's own list and the comparison needs
    // the old state.
    const std::vector<std::uint32_t> first = layer.GetCells();
    ASSERT_FALSE(first.empty());
    // The same rectangle again adds no cell; an overlapping one only those it adds.
    layer.AddRect(NiPoint3(250.0f, 250.0f, 0.0f), 200.0f, 200.0f);
    EXPECT_EQ(layer.GetCells(), first);
    layer.AddRect(NiPoint3(350.0f, 250.0f, 0.0f), 200.0f, 200.0f);
    const std::vector<std::uint32_t>& both = layer.GetCells();
    EXPECT_GT(both.size(), first.size());
    // A set drops duplicates, so equal sizes mean that no cell is listed twice.
    EXPECT_EQ(std::set<std::uint32_t>(both.begin(), both.end()).size(), both.size());
    // Grid points outside the grid are no cells of the layer.
    const std::size_t shapes = layer.GetShapes().size();
    const std::size_t cells = layer.GetCells().size();
    layer.AddCell(-1);
    layer.AddCell(1 << 30);
    // Both numbers lie outside 0 to 99 and must leave no trace, neither as a shape nor as a cell.
    EXPECT_EQ(layer.GetShapes().size(), shapes);
    EXPECT_EQ(layer.GetCells().size(), cells);

    // After a clear, a pair of a former cell is not copied although a new rectangle reaches it.
    const auto former = static_cast<std::int32_t>(first.front());
    const std::vector<NiPoint3> points = {{240, 240, 5}, {260, 240, 5}, {240, 260, 5}, {260, 260, 5}};
    NiPointer<NiNode> root = MakeAreaScene(points, {former, former, former, former}, {AreaPair{{0, 1, 2, 3, 1, 2}}});
    layer.SetTerrainRoot(root);
    layer.Refresh();
    EXPECT_EQ(LayerTriangles(layer), 2u);
    layer.ClearShapes();
    EXPECT_TRUE(layer.GetCells().empty());
    layer.AddRect(NiPoint3(250.0f, 660.0f, 0.0f), 800.0f, 800.0f);
    // Makes sure the new rectangle does not list the former cell itself; otherwise the final count
    // of 0 would prove nothing about the clear.
    ASSERT_EQ(std::count(layer.GetCells().begin(), layer.GetCells().end(), first.front()), 0);
    layer.Refresh();
    EXPECT_EQ(LayerTriangles(layer), 0u);
}

TEST_F(DecalLayerTest, RefillingTheSameRectanglesKeepsTheGeometryUnlessARefillIsRequired)
{
    TerrainAreaLayer layer(8, 10.0f);
    LayerRect a;
    a.centre = NiPoint3(250.0f, 250.0f, 0.0f);
    // With half widths of 100, the first rectangle spans x from 150 to 350 and the second, centred
    // at 450, from 350 to 550. They lie side by side, and the pair's cell is taken from the front
    // of the list.
    a.halfWidth = a.halfHeight = 100.0f;
    LayerRect b = a;
    b.centre.x = 450.0f;
    ASSERT_TRUE(layer.ReplaceRects({a, b}));
    const std::vector<std::uint32_t> cells = layer.GetCells();
    ASSERT_FALSE(cells.empty());
    const auto cell = static_cast<std::int32_t>(cells.front());
    const std::vector<NiPoint3> points = {{240, 240, 5}, {260, 240, 5}, {240, 260, 5}, {260, 260, 5}};
    NiPointer<NiNode> root = MakeAreaScene(points, {cell, cell, cell, cell}, {AreaPair{{0, 1, 2, 3, 1, 2}}});
    layer.SetTerrainRoot(root);
    layer.Refresh();
    ASSERT_EQ(LayerTriangles(layer), 2u);

    // The same rectangles in the same order: no rebuild, but a moved centre reaches the bounds.
    EXPECT_FALSE(layer.ReplaceRects({a, b}));
    EXPECT_FALSE(layer.IsDirty());
    EXPECT_EQ(layer.GetCells(), cells);
    layer.SetCentre(NiPoint3(300.0f, 200.0f, 0.0f));
    layer.Refresh();
    // The centre arrives in the bound through Refresh even though the layer was not dirty, and the
    // copied triangles stay as they were.
    EXPECT_EQ(layer.GetBatches().front()->GetModelData()->GetBound().m_kCenter, NiPoint3(300.0f, 200.0f, 0.0f));
    EXPECT_EQ(LayerTriangles(layer), 2u);

    struct Case
    {
        const char* name;
        std::vector<LayerRect> rects;
        bool requireRefill;
        std::uint32_t triangles;
    };
    LayerRect wider = a;
    wider.halfWidth = 300.0f;
    // The cases build on each other, as each list is compared with the one the previous case left.
    // Reordering alone counts as a change. The second rectangle by itself does not cover the
    // pair's cell, hence 0. The empty list given twice would be no change, and only the required
    // refill makes the second call return true.
    const Case cases[] = {
        {"another order", {b, a}, false, 2},
        {"a wider rectangle", {wider, b}, false, 2},
        {"one rectangle fewer", {b}, false, 0},
        {"none", {}, false, 0},
        {"the same after a required refill", {}, true, 0},
        {"the first ones again", {a, b}, false, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.requireRefill)
        {
            layer.RequireRefill();
        }
        EXPECT_TRUE(layer.ReplaceRects(c.rects));
        EXPECT_EQ(layer.GetShapes(), c.rects);
        EXPECT_TRUE(layer.IsDirty());
        layer.Refresh();
        EXPECT_EQ(LayerTriangles(layer), c.triangles);
    }
}

TEST_F(DecalLayerTest, ARectangleBesideTheTerrainCoversNoCellAndDrawsNothing)
{
    TerrainAreaLayer layer(8, 10.0f);
    // Far beside the 900-unit terrain, yet its bound reaches the scene's.
    layer.AddRect(NiPoint3(-5000.0f, 250.0f, 0.0f), 200.0f, 200.0f);
    EXPECT_TRUE(layer.GetCells().empty());
    const std::vector<NiPoint3> points = {{-5010, 240, 0}, {-4990, 240, 0}, {-5010, 260, 0}, {-4990, 260, 0}};
    // Every vertex carries 0, a valid grid point, so the pair is kept out by the empty cell list
    // and not by a bad number.
    NiPointer<NiNode> root = MakeAreaScene(points, {0, 0, 0, 0}, {AreaPair{{0, 1, 2, 3, 1, 2}}});
    layer.SetTerrainRoot(root);
    layer.Refresh();
    EXPECT_EQ(LayerTriangles(layer), 0u);
    // Numbers that are no numbers give no cells either.
    layer.AddRect(NiPoint3(std::nanf(""), 1.0e30f, 0.0f), 1.0e30f, std::nanf(""));
    // Converting NaN or 1e30 to an integer is undefined in C++, so such values have to be caught
    // before they become grid indices.
    EXPECT_TRUE(layer.GetCells().empty());
}

TEST_F(DecalLayerTest, ColourAndAlphaReachEveryBatchAndOnlyARealChangeAdvancesTheRevision)
{
    // This size gives two batches, 8155 and 21845 triangles, so a setter that reached only the
    // first would be noticed.
    TerrainAreaLayer layer(30000, 10.0f);
    std::vector<std::uint32_t> revisions;
    const auto material = [](const NiPointer<NiTriShape>& batch)
    { return static_cast<NiMaterialProperty*>(batch->FindPropertyOfType(NiProperty::MATERIAL)); };
    for (const NiPointer<NiTriShape>& batch : layer.GetBatches())
    {
        EXPECT_FLOAT_EQ(material(batch)->GetAlpha(), 0.5f);
        revisions.push_back(material(batch)->GetRevisionID());
    }
    layer.SetColor(0.0f, 1.0f, 0.0f);
    layer.SetColor(0.0f, 1.0f, 0.0f);
    layer.SetAlpha(0.5f);
    for (std::size_t i = 0; i < layer.GetBatches().size(); ++i)
    {
        NiMaterialProperty* m = material(layer.GetBatches()[i]);
        // Three calls but one step: the first colour is new, the second repeats it, and the alpha
        // equals the 0.5 each batch started with.
        EXPECT_EQ(m->GetRevisionID(), revisions[i] + 1);
        EXPECT_EQ(m->GetEmittance(), NiColor(0.0f, 1.0f, 0.0f));
    }
}
