// The animated grass nodes: the node layout and the vertex limit, blade widths, the rebuild's
// choice of blades (blocked cells, surfaces without grass, snow and decay), the hide distance,
// the ground change kinds that make nodes dirty, and the sway time of Render.
#include "base/graphic/environment/GrassNodeRenderer.h"
#include "GrassFixture.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/FastLength.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Tests change the settings of the renderer directly after Build and judge the result by the
// vertex data of the node shapes, which Update rewrites only for nodes it rebuilds.
class GrassNodeRendererTest : public GrassFixture
{
protected:
    // Node side 4 cells, 2 blades per cell, hide distance far beyond the terrain.
    void Build(const std::string& extra = "")
    {
        StartStore("density = 2\nnumcellspergrassnodeside = 4\nhidedistance = 6000\nfardistance = 5400\n" + extra);
        // A failed ASSERT inside a helper leaves only the helper, so a test whose Build failed
        // still runs on.
        PrepareShared(grass);
        ASSERT_TRUE(grass.BuildNodes(nullptr));
    }
    const GrassNodeRenderer::Node& NodeOfCell(std::int32_t cell) const
    {
        const std::int32_t c = cell % kPoints;
        const std::int32_t r = cell / kPoints;
        // Valid only for the node side of 4 that Build sets, which gives 5 nodes per row. Cell 144
        // is column 8, row 8, so it belongs to node 2 * 5 + 2 = 12.
        return *grass.GetNodes()[static_cast<std::size_t>((r / 4) * 5 + c / 4)];
    }
    static std::uint16_t ActiveTriangles(const GrassNodeRenderer::Node& node)
    {
        return static_cast<NiTriShapeDynamicData*>(node.shape->GetModelData())->GetActiveTriangleCount();
    }
    // Blade heights of one cell in the last rebuild: top minus bottom of its quads.
    std::vector<float> BladeHeights(std::int32_t cell) const
    {
        const GrassNodeRenderer::Node& node = NodeOfCell(cell);
        auto* data = static_cast<NiTriShapeDynamicData*>(node.shape->GetModelData());
        std::vector<float> heights;
        // A blade is one quad of 4 vertices: 0 and 1 form the bottom edge, and 3 is a top corner.
        // Only the active vertices count, as the shape keeps room for more than the last rebuild
        // used.
        for (std::uint16_t k = 0; k < data->GetActiveVertexCount() / 4; ++k)
        {
            const NiPoint3* p = data->GetVertices() + 4 * k;
            // Cell 18 is column 1, row 1, so its centre is (300, 300). Blades are told apart by
            // position alone, which works while the variation stays below 100 units; from there
            // on, blades of the neighbouring cell could fall into the same window.
            const float px = (static_cast<float>(cell % kPoints) + 0.5f) * kCell;
            const float py = (static_cast<float>(cell / kPoints) + 0.5f) * kCell;
            // A blade's bottom edge is centred on its cell centre moved by at most the variation.
            const float mx = (p[0].x + p[1].x) * 0.5f;
            const float my = (p[0].y + p[1].y) * 0.5f;
            if (std::fabs(mx - px) <= grass.variation + 0.01f && std::fabs(my - py) <= grass.variation + 0.01f)
            {
                heights.push_back(p[3].z - p[0].z);
            }
        }
        return heights;
    }
    void UpdateFromAbove()
    {
        // Above the middle of the terrain even the farthest node centre is about 3600 units away,
        // less than the far distance of 5400 from Build, so the nodes are all visible and built
        // without distance fading.
        NiPointer<NiCamera> camera = DownwardCamera(kCell * 8.0f, kCell * 8.0f, 2000.0f);
        ASSERT_TRUE(grass.Update(camera, 0.0f));
    }

    // As a fixture member it is destroyed after TearDown, when the terrain and the singletons are
    // already gone.
    GrassNodeRenderer grass;
};
} // namespace

TEST_F(GrassNodeRendererTest, NodesCoverTheTerrainRowByRowWithTheBladesOfTheirCells)
{
    Build();
    // 17 points per side: ceil(17 / 4) = 5 nodes per side; cells of the last point row and
    // column do not exist.
    ASSERT_EQ(grass.GetNodes().size(), 25u);
    std::size_t blades = 0;
    for (std::size_t n = 0; n < grass.GetNodes().size(); ++n)
    {
        const GrassNodeRenderer::Node& node = *grass.GetNodes()[n];
        const std::int32_t i = static_cast<std::int32_t>(n / 5);
        const std::int32_t j = static_cast<std::int32_t>(n % 5);
        // The centre is that of cell 4j + 2, so node 0 lies at 500 on each axis, half a cell
        // beyond the middle of its 800 units.
        EXPECT_FLOAT_EQ(node.centre.x, (4.0f * j + 2.0f) * kCell + kCell / 2.0f);
        EXPECT_FLOAT_EQ(node.centre.y, (4.0f * i + 2.0f) * kCell + kCell / 2.0f);
        // Half the diagonal of an 800-unit square, about 566 units.
        EXPECT_FLOAT_EQ(node.radius, std::sqrt(2.0f) * 2.0f * kCell);
        EXPECT_TRUE(node.dirty);
        for (const GrassNodeRenderer::Blade& blade : node.blades)
        {
            EXPECT_EQ((blade.cell % kPoints) / 4, j);
            EXPECT_EQ((blade.cell / kPoints) / 4, i);
            EXPECT_LT(blade.cell % kPoints, kPoints - 1);
        }
        blades += node.blades.size();
    }
    // The nodes of the fifth row and column cover only the point row and column 16, which carry no
    // cells, so they exist but stay without blades.
    EXPECT_EQ(blades, 16u * 16u * 2u);
}

TEST_F(GrassNodeRendererTest, NodesNeedingMoreThan65535VerticesAreRefused)
{
    // 64 x 64 cells x 4 blades x 4 vertices = 65536.
    StartStore("density = 4\nnumcellspergrassnodeside = 64\n");
    PrepareShared(grass);
    // The count follows from the node side, not from the cells present: this terrain has just 16 x
    // 16 cells, which would need 4096 vertices. One vertex above the limit is already refused.
    EXPECT_FALSE(grass.BuildNodes(nullptr));
    EXPECT_TRUE(grass.GetNodes().empty());
    NiPointer<NiCamera> camera = DownwardCamera(100.0f, 100.0f, 1000.0f);
    // Without nodes both calls have to return early; Render even gets a null renderer here.
    grass.Update(camera, 0.0f);
    grass.Render(nullptr, false);
}

TEST_F(GrassNodeRendererTest, NarrowBladesAreWidenedTo50Units)
{
    StartStore("density = 2\n");
    PrepareShared(grass);
    const struct
    {
        // The product of repeat and height is the full width, and its sign carries over to the
        // half width. Below 50 in size the result is -25 for either sign, while exactly 50 keeps
        // its own half of 25.
        float product;
        float half;
    } cases[] = {{20.0f, -25.0f}, {-20.0f, -25.0f}, {50.0f, 25.0f}, {60.0f, 30.0f}, {-60.0f, -30.0f}};
    for (const auto& c : cases)
    {
        grass.repeatVariants[0] = 1.0f;
        grass.heightVariants[0] = c.product;
        EXPECT_FLOAT_EQ(grass.HalfWidth({0, 0, 0, 0}), c.half) << c.product;
    }
}

TEST_F(GrassNodeRendererTest, BlockedCellsAndSurfacesWithoutGrassGrowNothing)
{
    Build();
    const std::int32_t blocked = 1 + 1 * kPoints;
    const std::int32_t bare = 2 + 1 * kPoints;
    const std::int32_t grown = 3 + 1 * kPoints;
    // New nodes start dirty, so changes made before the first Update need no report. The later
    // ones do, because a clean node is not built again.
    grass.cellBlockers[blocked] = 1;
    Cell(bare).currentSurface = kRock;
    UpdateFromAbove();
    EXPECT_TRUE(BladeHeights(blocked).empty());
    EXPECT_TRUE(BladeHeights(bare).empty());
    EXPECT_EQ(BladeHeights(grown).size(), 2u);

    // A surface index beyond the table (a damaged level) grows nothing either.
    Cell(grown).currentSurface = 77;
    grass.OnGroundChanged(1, {grown});
    UpdateFromAbove();
    EXPECT_TRUE(BladeHeights(grown).empty());

    // A node whose every cell is bare keeps nothing to draw.
    for (std::int32_t r = 0; r < 4; ++r)
    {
        for (std::int32_t c = 0; c < 4; ++c)
        {
            Cell(c + r * kPoints).currentSurface = kRock;
        }
    }
    // The empty cell list still marks the nodes dirty. Node 0 holds exactly the 16 cells changed
    // above, and node 1 beside it keeps its grass as a control.
    grass.OnGroundChanged(5, {});
    UpdateFromAbove();
    EXPECT_EQ(ActiveTriangles(*grass.GetNodes()[0]), 0u);
    EXPECT_GT(ActiveTriangles(*grass.GetNodes()[1]), 0u);
}

TEST_F(GrassNodeRendererTest, DecayShrinksGrassOnlyWhereEnabledButSnowRemovesItEverywhere)
{
    Build("snowfadegras = 0.8\n");
    const std::int32_t grassCell = 1 + 5 * kPoints;
    const std::int32_t sandCell = 2 + 5 * kPoints;
    // Sand was written with decaldecaydisable = 1, so the two neighbouring cells differ only in
    // whether decay applies.
    Cell(sandCell).currentSurface = kSand;
    UpdateFromAbove();
    const std::vector<float> grassFull = BladeHeights(grassCell);
    const std::vector<float> sandFull = BladeHeights(sandCell);
    ASSERT_EQ(grassFull.size(), 2u);
    ASSERT_EQ(sandFull.size(), 2u);

    Cell(grassCell).decay = 0.5f;
    Cell(grassCell).snow = 0.4f;
    Cell(sandCell).decay = 0.5f;
    Cell(sandCell).snow = 0.4f;
    grass.OnGroundChanged(1, {grassCell, sandCell});
    UpdateFromAbove();
    const std::vector<float> grassShrunk = BladeHeights(grassCell);
    ASSERT_EQ(grassShrunk.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k)
    {
        // (1 - 0.4 / 0.8) x (1 - 0.5) = 0.25
        EXPECT_NEAR(grassShrunk[k], grassFull[k] * 0.25f, 0.01f);
    }
    // The heights must match exactly, not nearly: with decay disabled, snow below the fade does
    // not shrink the blades either.
    EXPECT_EQ(BladeHeights(sandCell), sandFull) << "decay disabled on sand";

    // Snow equal to the fade already counts as full cover, and this holds even for a surface with
    // decay disabled.
    Cell(sandCell).snow = 0.8f;
    grass.OnGroundChanged(0, {sandCell});
    UpdateFromAbove();
    EXPECT_TRUE(BladeHeights(sandCell).empty()) << "snow at the fade removes the grass";
}

TEST_F(GrassNodeRendererTest, ANodeAtExactlyTheHideDistanceIsHidden)
{
    Build();
    NiPointer<NiCamera> camera = DownwardCamera(kCell * 8.0f, kCell * 8.0f, 2000.0f);
    const GrassNodeRenderer::Node& node = *grass.GetNodes()[12];
    // The test sits on the exact boundary, so the distance has to come from FastLength; a precise
    // square root could differ in the last bits.
    const float d = FastLength(node.centre - camera->GetWorldLocation());
    // Without options the level-of-detail factors are 1: the hide distance is the setting.
    grass.hideDistance = d;
    grass.farDistance = d;
    ASSERT_TRUE(grass.Update(camera, 0.0f));
    EXPECT_FALSE(grass.GetNodes()[12]->visible);
    // The next larger float is the smallest change that puts the node inside the hide distance.
    // The camera stands still, so the ground change is reported to make the nodes dirty for the
    // second Update.
    grass.hideDistance = std::nextafter(d, 1e9f);
    grass.OnGroundChanged(0, {});
    ASSERT_TRUE(grass.Update(camera, 0.0f));
    EXPECT_TRUE(grass.GetNodes()[12]->visible);
}

TEST_F(GrassNodeRendererTest, OnlyGroundChangesOfKinds015MakeNodesDirty)
{
    Build();
    UpdateFromAbove();
    const struct
    {
        std::int32_t kind;
        bool dirty;
    } cases[] = {{0, true}, {1, true}, {5, true}, {3, false}, {4, false}};
    for (const auto& c : cases)
    {
        // Cleans the nodes before each case, so a dirty flag from the previous kind cannot pass
        // for the effect of this one.
        UpdateFromAbove();
        ASSERT_FALSE(grass.GetNodes()[0]->dirty);
        // Only cell 0 is named, yet the loop below expects the same state of all 25 nodes: the
        // cell list does not limit which nodes become dirty.
        EXPECT_EQ(grass.OnGroundChanged(c.kind, {0}), c.dirty) << c.kind;
        for (const auto& node : grass.GetNodes())
        {
            EXPECT_EQ(node->dirty, c.dirty) << c.kind;
        }
    }
}

TEST_F(GrassNodeRendererTest, ANodeBuiltInFullIsNotRebuiltWhileTheCameraMovesNear)
{
    Build();
    UpdateFromAbove();
    const GrassNodeRenderer::Node& node = *grass.GetNodes()[12];
    ASSERT_TRUE(node.builtInFull);
    const std::int32_t cell = 8 + 8 * kPoints;
    const std::vector<float> before = BladeHeights(cell);
    // A change to the ground that nobody reported is not seen by a clean node.
    Cell(cell).currentSurface = kRock;
    // A shift of 10 units gives Update a new camera position while the node stays well within the
    // far distance.
    NiPointer<NiCamera> moved = DownwardCamera(kCell * 8.0f + 10.0f, kCell * 8.0f, 2000.0f);
    ASSERT_TRUE(grass.Update(moved, 0.0f));
    EXPECT_EQ(BladeHeights(cell), before);
    grass.OnGroundChanged(1, {cell});
    ASSERT_TRUE(grass.Update(moved, 0.0f));
    EXPECT_TRUE(BladeHeights(cell).empty());
}

TEST_F(GrassNodeRendererTest, NodesOutOfViewWaitUntilTheyComeBack)
{
    Build();
    // Node 0 lies about 140 units to the side of the camera. Node 18 has its centre at (2900,
    // 2900), more than 3500 units away, so it is beyond the hide distance of 1500.
    grass.hideDistance = 1500.0f;
    grass.farDistance = 1000.0f;
    const GrassNodeRenderer::Node& near = *grass.GetNodes()[0];
    const GrassNodeRenderer::Node& far = *grass.GetNodes()[18];
    for (int frame = 0; frame < 3; ++frame)
    {
        NiPointer<NiCamera> camera = DownwardCamera(kCell * 2.0f + 10.0f * frame, kCell * 2.0f, 600.0f);
        ASSERT_TRUE(grass.Update(camera, 0.0f));
        EXPECT_TRUE(near.visible);
        EXPECT_FALSE(near.dirty);
        EXPECT_FALSE(far.visible);
        EXPECT_TRUE(far.dirty) << "not rebuilt out of view";
        EXPECT_EQ(ActiveTriangles(far), 0u);
    }
    NiPointer<NiCamera> above = DownwardCamera(far.centre.x, far.centre.y, 600.0f);
    ASSERT_TRUE(grass.Update(above, 0.0f));
    EXPECT_TRUE(far.visible);
    // The dirty flag survived the hidden frames, and that is what brings about this first rebuild.
    // Node 0 is now about 3400 units away and hidden in turn.
    EXPECT_FALSE(far.dirty);
    EXPECT_GT(ActiveTriangles(far), 0u);
    EXPECT_FALSE(near.visible);
}

TEST_F(GrassNodeRendererTest, ANodeFadedBeforeItLeftTheViewIsRebuiltForTheDistanceItComesBackAt)
{
    Build();
    // Between 1200 and 6000 units blades shrink with distance, so the height of the tallest blade
    // shows the distance a node was built for.
    grass.hideDistance = 6000.0f;
    grass.farDistance = 1200.0f;
    const GrassNodeRenderer::Node& node = *grass.GetNodes()[0];
    const auto tallest = [&]()
    {
        auto* data = static_cast<NiTriShapeDynamicData*>(node.shape->GetModelData());
        float top = 0.0f;
        for (std::uint16_t k = 0; k < data->GetActiveVertexCount() / 4; ++k)
        {
            const NiPoint3* p = data->GetVertices() + 4 * k;
            top = std::max(top, p[3].z - p[0].z);
        }
        return top;
    };
    // Seen from 2,500 units: built faded.
    ASSERT_TRUE(grass.Update(ForwardCamera(-2000.0f, node.centre.y, 100.0f), 0.0f));
    const float faded = tallest();
    ASSERT_GT(faded, 0.0f);
    // The camera comes within the far distance looking away, then turns round where it stands.
    ASSERT_TRUE(grass.Update(ForwardCamera(node.centre.x + 1000.0f, node.centre.y, 100.0f), 0.0f));
    EXPECT_FALSE(node.visible);
    NiPointer<NiCamera> back = new NiCamera;
    Matrix3x3 rotate;
    rotate.SetColumns(NiPoint3(-1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(0.0f, 1.0f, 0.0f));
    back->SetRotate(rotate);
    // The position is the same as in the previous Update and only the rotation differs, so a
    // rebuild that depended on camera movement alone would leave the faded blades in place.
    back->SetTranslate(NiPoint3(node.centre.x + 1000.0f, node.centre.y, 100.0f));
    back->SetViewFrustum(Frustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 100000.0f, false));
    back->UpdateTree(0.0f);
    ASSERT_TRUE(grass.Update(back, 0.0f));
    ASSERT_TRUE(node.visible);
    EXPECT_TRUE(node.builtInFull);
    EXPECT_GT(tallest(), faded) << "the blades kept the height of 2,500 units away";
}

TEST_F(GrassNodeRendererTest, TheShadowVariantIsSwitchedOnlyWhenItChangesAndNodesExist)
{
    GrassNodeRenderer empty;
    // A request made before the nodes exist is dropped, not remembered, so it has to be repeated
    // after BuildNodes.
    EXPECT_FALSE(empty.SetShadowMapGeneration(true)) << "no nodes";
    EXPECT_FALSE(empty.shadowGeneration);
    Build();
    EXPECT_TRUE(grass.SetShadowMapGeneration(true));
    EXPECT_TRUE(grass.shadowGeneration);
    EXPECT_FALSE(grass.SetShadowMapGeneration(true)) << "unchanged";
    EXPECT_TRUE(grass.SetShadowMapGeneration(false));
    EXPECT_FALSE(grass.shadowGeneration);
}
