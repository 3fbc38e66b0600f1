// The alpha-blended grass: the room of the shared geometry, the per-frame gathering in front of
// the camera, the distance bands that fade and thin the grass, far-to-near order, the heights
// of dirty cells and the sway of the tips.
#include "base/graphic/environment/GrassAlphaRenderer.h"
#include "GrassFixture.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// Builds grass over a small terrain, runs one update with a camera looking east along row 8 and
// inspects the records, blades and vertices it leaves behind. Build has to come before Update,
// since it writes the settings, prepares the shared data and plants the blades. Update then
// gathers the cells in view, gives their blades alphas by distance, re-samples dirty cells and
// fills the dynamic geometry. Distances can be worked out by hand because the eye stands in the
// middle of the row, 10 units from the edge.
class GrassAlphaRendererTest : public GrassFixture
{
protected:
    // Camera over the middle of cell row 8, 10 units from the west edge, looking east.
    static constexpr float kEyeX = 10.0f;
    static constexpr float kEyeY = 8.5f * kCell;

    // The extra text goes after the common settings, one "name = value" per line. Four blades per
    // cell is what the alpha lists below count on.
    void Build(const std::string& extra = "")
    {
        StartStore("density = 4\nhidedistance = 6000\nfardistance = 3560\nheight = 100\n" + extra);
        PrepareShared(grass);
        ASSERT_TRUE(grass.BuildBlades(kCells, nullptr));
    }
    bool Update(float time = 0.0f)
    {
        NiPointer<NiCamera> camera = ForwardCamera(kEyeX, kEyeY, 300.0f);
        return grass.Update(camera, time);
    }
    // The alphas recorded for one cell, in emission order.
    std::vector<float> Alphas(std::int32_t cell) const
    {
        std::vector<std::pair<std::int32_t, float>> found;
        for (const GrassAlphaRenderer::Record& record : grass.GetRecords())
        {
            if (record.cell == cell)
            {
                found.emplace_back(record.blade, record.alpha);
            }
        }
        // Records are ordered by distance, not by blade. Sorting by blade index gives each alpha a
        // fixed place, so the tests can speak of the first and the second half of a cell.
        std::sort(found.begin(), found.end());
        std::vector<float> alphas;
        for (const auto& entry : found)
        {
            alphas.push_back(entry.second);
        }
        return alphas;
    }
    NiTriShapeDynamicData* Data() const
    {
        return static_cast<NiTriShapeDynamicData*>(grass.GetShape()->GetModelData());
    }
    // Rows are kPoints apart, so the column is the remainder of a division by kPoints, as the
    // check on cells in front of the camera uses it.
    static std::int32_t CellAt(std::int32_t c, std::int32_t r) { return c + r * kPoints; }

    GrassAlphaRenderer grass;
};
} // namespace

TEST_F(GrassAlphaRendererTest, TheSharedGeometryHasRoomForTheLargestHideDistance)
{
    Build();
    // R = 6000 / 200 + 1 = 31; T = 4 x 31 x 31 x 2.
    EXPECT_EQ(grass.GeometryBlades(), 7688u);
    // Four vertices a blade make 30752, which 16-bit indices can still address.
    EXPECT_EQ(Data()->GetVertexCount(), 4u * 7688u);
    EXPECT_EQ(grass.GetCells().size(), kCells);
    EXPECT_EQ(grass.GetBlades().size(), kCells * 4u);
    const BoundSphere& bound = Data()->GetBound();
    EXPECT_FLOAT_EQ(bound.m_fRadius, 2.0f * 16.0f * kCell);
    EXPECT_FLOAT_EQ(bound.m_kCenter.x, 8.0f * kCell);

    // 9 blades per cell would need 69192 vertices.
    GrassAlphaRenderer crowded;
    StartStore("density = 9\n");
    PrepareShared(crowded);
    // 9 x 31 x 31 x 2 = 17298 blades of four vertices are more than the 65535 that 16-bit indices
    // allow, so the build refuses and leaves no blades. An update must then fail as well.
    EXPECT_FALSE(crowded.BuildBlades(kCells, nullptr));
    EXPECT_TRUE(crowded.GetBlades().empty());
    NiPointer<NiCamera> camera = ForwardCamera(kEyeX, kEyeY, 300.0f);
    EXPECT_FALSE(crowded.Update(camera, 0.0f));
}

TEST_F(GrassAlphaRendererTest, BladesAreEmittedFarToNearWithinTheRoomAndInFrontOnly)
{
    Build();
    ASSERT_TRUE(Update(3.0f));
    const std::vector<GrassAlphaRenderer::Record>& records = grass.GetRecords();
    ASSERT_FALSE(records.empty());
    for (std::size_t i = 1; i < records.size(); ++i)
    {
        EXPECT_GE(records[i - 1].distance, records[i].distance) << i;
    }
    for (const GrassAlphaRenderer::Record& record : records)
    {
        EXPECT_GE(record.alpha, 0.0f);
        EXPECT_LE(record.alpha, 1.0f);
        // The camera stands in column 0 looking east: nothing behind it.
        EXPECT_GT((static_cast<float>(record.cell % kPoints) + 0.5f) * kCell, kEyeX);
    }
    EXPECT_LE(records.size(), static_cast<std::size_t>(grass.GeometryBlades()));
    // Each record is one blade, a quad of two triangles and four vertices. The rest of the shared
    // room stays inactive.
    EXPECT_EQ(Data()->GetActiveTriangleCount(), 2u * records.size());
    EXPECT_EQ(Data()->GetActiveVertexCount(), 4u * records.size());
}

TEST_F(GrassAlphaRendererTest, DistanceBandsFadeAndThinTheCells)
{
    Build();
    // far 3560: near 890, middle 1780. Row 8 cell centres lie (c + 0.5) x 200 - 10 away.
    const std::int32_t atNear = CellAt(4, 8);  // 890
    const std::int32_t inBand = CellAt(5, 8);  // 1090
    const std::int32_t beyond = CellAt(12, 8); // 2490
    const std::int32_t dirtyBeyond = CellAt(13, 8);
    // Marks a cell beyond the middle distance as dirty, to be compared with its clean neighbour in
    // column 12.
    grass.OnGroundChanged(1, {dirtyBeyond});
    ASSERT_TRUE(grass.GetCells()[dirtyBeyond].dirty);
    ASSERT_TRUE(Update());

    EXPECT_EQ(Alphas(atNear), (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f})) << "the near distance is still near";
    // The fade starts at the near distance and takes another 890 units: 1 - 200 / 890 is about
    // 0.775. It applies to the second half of the blades, while the first half stays opaque.
    const float band = 1.0f - (1090.0f - 890.0f) / 890.0f;
    const std::vector<float> faded = Alphas(inBand);
    ASSERT_EQ(faded.size(), 4u);
    EXPECT_EQ(faded[0], 1.0f);
    EXPECT_EQ(faded[1], 1.0f);
    EXPECT_NEAR(faded[2], band, 1e-5f);
    EXPECT_NEAR(faded[3], band, 1e-5f);
    EXPECT_EQ(Alphas(beyond), (std::vector<float>{1.0f, 1.0f})) << "half the blades of a clean far cell";
    // The second half is emitted with alpha 0: unseen, but still passed through the step that
    // re-samples heights. Otherwise those blades would keep old heights once the cell is marked
    // clean.
    EXPECT_EQ(Alphas(dirtyBeyond), (std::vector<float>{1.0f, 1.0f, 0.0f, 0.0f})) << "all blades, to refresh them";
    EXPECT_FALSE(grass.GetCells()[dirtyBeyond].dirty);
}

TEST_F(GrassAlphaRendererTest, BlockedAndBareCellsAreNotGathered)
{
    Build();
    const std::int32_t blocked = CellAt(3, 8);
    const std::int32_t bare = CellAt(4, 8);
    const std::int32_t damaged = CellAt(6, 8);
    grass.cellBlockers[blocked] = 2;
    Cell(bare).currentSurface = kRock;
    Cell(damaged).currentSurface = -4;
    ASSERT_TRUE(Update());
    EXPECT_TRUE(Alphas(blocked).empty());
    EXPECT_TRUE(Alphas(bare).empty());
    EXPECT_TRUE(Alphas(damaged).empty());
    // A plain cell of the same row, between the excluded ones, shows that the row was in view and
    // the others were left out for their own state.
    EXPECT_FALSE(Alphas(CellAt(5, 8)).empty());
}

TEST_F(GrassAlphaRendererTest, OnlyHeightChangesMakeCellsDirtyAndTheirBladesFollowTheGround)
{
    Build();
    const std::int32_t cell = CellAt(6, 8);
    for (const std::int32_t kind : {0, 3, 4, 5})
    {
        EXPECT_FALSE(grass.OnGroundChanged(kind, {cell})) << kind;
        EXPECT_FALSE(grass.GetCells()[cell].dirty) << kind;
    }
    // Cell numbers outside the grid, here -1 and one past the end, are passed over without
    // spoiling the valid one beside them.
    EXPECT_TRUE(grass.OnGroundChanged(1, {cell, -1, static_cast<std::int32_t>(kCells)}));
    EXPECT_TRUE(grass.GetCells()[cell].dirty);

    // The ground rises by 300 units: the dirty cell's blades are re-sampled when drawn.
    std::set<std::int32_t> points;
    for (std::int32_t p = 0; p < static_cast<std::int32_t>(kCells); ++p)
    {
        // The grid stores heights as a fraction of the terrain size, so 300 units have to be
        // divided by it.
        terrain->GetGroundGrid().Heights()[p] = 300.0f / terrain->GetTerrainSize();
        points.insert(p);
    }
    terrain->GetGroundGrid().OnChanged(points, 1);
    // Refined heights are kept apart from the grid and have to be dropped too. The height query
    // below confirms the rise before the grass is tested against it.
    terrain->InvalidateRefinedHeights(points);
    float h = -1.0f;
    terrain->GetHeightAt(nullptr, 6.5f * kCell, 8.5f * kCell, h);
    EXPECT_NEAR(h, 300.0f, 0.5f);
    ASSERT_TRUE(Update());
    ASSERT_EQ(Alphas(cell).size(), 4u);
    const GrassAlphaRenderer::Blade& moved = grass.GetBlades()[grass.GetCells()[cell].blades[0]];
    // A blade's foot stands 2 units below the ground, so 300 becomes 298, and the untouched cell
    // keeps 0 - 2 = -2.
    EXPECT_NEAR(moved.z1, 298.0f, 0.5f);
    const GrassAlphaRenderer::Blade& kept = grass.GetBlades()[grass.GetCells()[CellAt(7, 8)].blades[0]];
    EXPECT_NEAR(kept.z1, -2.0f, 0.5f) << "clean cells keep their stored heights";
}

TEST_F(GrassAlphaRendererTest, TipsSwayByAtMostTheLean)
{
    Build();
    for (const bool animated : {false, true})
    {
        grass.animation = animated;
        ASSERT_TRUE(Update(5.0f));
        const NiPoint3* p = Data()->GetVertices();
        float largest = 0.0f;
        for (std::uint16_t k = 0; k < Data()->GetActiveVertexCount() / 4; ++k)
        {
            // Corners 0 and 3 are the foot and the tip of one side of the blade. Their horizontal
            // distance is the lean, at most 0.1 x 100 = 10 units here.
            const NiPoint3* q = p + 4 * k;
            const float shift = std::hypot(q[3].x - q[0].x, q[3].y - q[0].y);
            EXPECT_LE(shift, 0.1f * grass.height + 1e-3f);
            EXPECT_GE(q[3].z, q[0].z);
            largest = std::max(largest, shift);
        }
        if (animated)
        {
            // Without this check, grass that never moved would pass the limit above.
            EXPECT_GT(largest, 0.0f);
        }
        else
        {
            EXPECT_EQ(largest, 0.0f);
        }
    }
    for (std::uint32_t k = 0; k < 8; ++k)
    {
        // The table holds eight phases of the time 5 given to the last update: entry 0 is
        // cos(0.625) and entry 7 is cos(5).
        EXPECT_FLOAT_EQ(grass.GetSwayTable()[k], std::cos((k + 1.0f) * 5.0f / 8.0f));
    }
}
