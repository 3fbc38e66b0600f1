/*
 * Checks how paths and polylines become points that follow the ground, and which parameters are
 * refused. The fixture starts the collision system with one walking actor at (100, 400). A test
 * raises the ridge when it needs slopes, asks for a path across it to (700, 400) and hands that
 * path to the sampling calls. The ridge has to be in place before sampling, and each test releases
 * the path it was given.
 */
#include "CollisionFixture.h"

#include "base/ai/CollisionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <set>

namespace
{
constexpr std::int32_t kGridSide = 9;

// The fixture's ground (9 x 9 points, cell 100) raised into a ridge along column 4 (x = 400):
// 100 high there, falling by 25 per column on both sides; the walker's paths cross it.
class GroundPolylinesTest : public CollisionFixture
{
protected:
    CollisionSystemImpl* system = nullptr;
    GameObjectPtr walker;

    void SetUp() override
    {
        CollisionFixture::SetUp();
        system = Start();
        system->QueryCallBack().budget = -1;
        CollisionThing thing;
        thing.x = 100.0f;
        thing.y = 400.0f;
        thing.radius = 10.0f;
        thing.actor = true;
        walker = Make(thing);
        ASSERT_TRUE(system->AddGameObject(walker));
    }

    void TearDown() override
    {
        // Dropped first, so this fixture no longer holds the object while the base fixture tears
        // down.
        walker = nullptr;
        CollisionFixture::TearDown();
    }

    void RaiseRidge()
    {
        TerrainImpl* terrain = TERRAIN();
        auto& heights = terrain->GetGroundGrid().Heights();
        const float size = terrain->GetTerrainSize();
        std::set<std::int32_t> all;
        for (std::int32_t r = 0; r < kGridSide; ++r)
        {
            for (std::int32_t c = 0; c < kGridSide; ++c)
            {
                // Heights are stored as fractions of the terrain size: column 1 gets 100 - 25 * 3
                // = 25 units, written as 25 / size.
                heights[c + r * kGridSide] = (100.0f - 25.0f * static_cast<float>(std::abs(c - 4))) / size;
                all.insert(c + r * kGridSide);
            }
        }
        // Range, normals and refined heights depend on the heights just written, so these calls
        // follow the loop; the set names every point of the grid.
        terrain->GetGroundGrid().UpdateHeightRange();
        terrain->GetGroundGrid().ComputeNormals();
        terrain->InvalidateRefinedHeights(all);
    }

    // Start and goal share y = 400, so the path meets the ridge at a right angle. The caller must
    // release the result.
    iMeshPath* Across() { return system->FindPath("visitor", system->MeshPositionAt(700, 400), walker, false); }
};

bool HasPointAt(const std::vector<NiPoint3>& points, float x)
{
    for (const NiPoint3& point : points)
    {
        if (std::fabs(point.x - x) < 0.01f)
        {
            return true;
        }
    }
    return false;
}
} // namespace

TEST_F(GroundPolylinesTest, SamplesAreAddedWhereTheGroundTurns)
{
    RaiseRidge();
    iMeshPath* path = Across();
    ASSERT_NE(path, nullptr);
    // Start and end only: the climb puts no corner into the path, so further points come from the
    // sampling.
    ASSERT_EQ(path->size(), 2);

    std::vector<NiPoint3> out;
    ASSERT_TRUE(system->SamplePathOnGround(path, out, 5.0f, 10.0f, 0.0f));
    // With fewer than three points the loop below would check nothing and still pass.
    ASSERT_GE(out.size(), 3u);
    EXPECT_FLOAT_EQ(out.front().x, 100.0f);
    EXPECT_FLOAT_EQ(out.back().x, 700.0f);
    for (std::size_t i = 1; i + 1 < out.size(); ++i)
    {
        // The flanks are planes: only the ridge's neighbourhood turns.
        EXPECT_GT(out[i].x, 250.0f) << i;
        EXPECT_LT(out[i].x, 550.0f) << i;
        EXPECT_FLOAT_EQ(out[i].y, 400.0f);
    }
    // The walk of 600 in steps of 10 would give 61 points if every step were kept.
    EXPECT_LT(out.size(), 12u);

    // With a spacing every 20th step is kept as well: 300 and 500.
    std::vector<NiPoint3> spaced;
    ASSERT_TRUE(system->SamplePathOnGround(path, spaced, 5.0f, 10.0f, 200.0f));
    EXPECT_TRUE(HasPointAt(spaced, 300.0f));
    EXPECT_TRUE(HasPointAt(spaced, 500.0f));
    EXPECT_GT(spaced.size(), out.size());

    // Refused: no step, a negative spacing, a walk too fine to end.
    struct Bad
    {
        float step;
        float spacing;
    };
    // NaN fails every ordered comparison, so a plain test for step <= 0 would let it through. The
    // last pair would need 600 / 0.000001, or 600 million steps.
    for (const Bad& bad : {Bad{0.0f, 0.0f}, Bad{-1.0f, 0.0f}, Bad{std::nanf(""), 0.0f}, Bad{10.0f, -5.0f},
                           Bad{10.0f, std::nanf("")}, Bad{1.0e-6f, 0.0f}})
    {
        std::vector<NiPoint3> refused;
        EXPECT_FALSE(system->SamplePathOnGround(path, refused, 5.0f, bad.step, bad.spacing))
            << bad.step << " " << bad.spacing;
    }
    EXPECT_FALSE(system->SamplePathOnGround(nullptr, out, 5.0f, 10.0f, 0.0f));
    path->release();
}

TEST_F(GroundPolylinesTest, DrapedPointsStayWithinTheTolerance)
{
    // Flat ground: as far as the largest distance allows.
    std::vector<NiPoint3> polyline{{100.0f, 100.0f, 0.0f}, {700.0f, 100.0f, 0.0f}};
    std::vector<NiPoint3> out;
    // A distance of 200 fits each time: 300, 500 and 700 follow the start.
    ASSERT_TRUE(system->DrapePolyline(polyline, out, 1.0f, {200.0f, 50.0f}, false));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FLOAT_EQ(out[1].x, 300.0f);
    EXPECT_FLOAT_EQ(out[2].x, 500.0f);
    EXPECT_FLOAT_EQ(out[3].x, 700.0f);

    // Over the ridge the steps shorten to keep each rise within 15.
    RaiseRidge();
    iMeshPath* path = Across();
    ASSERT_NE(path, nullptr);
    out.clear();
    // On a flank 50 units rise 12.5, which fits into 15, while 100 units rise 25 and do not. A
    // step of 200 from 300 to 500 ends at equal height, so the spacing need not be uniform.
    ASSERT_TRUE(system->SamplePathOnGroundSteps(path, out, 15.0f, {50.0f, 100.0f, 200.0f}, false));
    ASSERT_GE(out.size(), 8u);
    for (std::size_t i = 1; i < out.size(); ++i)
    {
        EXPECT_LE(std::fabs(out[i].z - out[i - 1].z), 15.0f + 1e-3f) << i;
        EXPECT_GT(out[i].x, out[i - 1].x) << i;
    }
    EXPECT_FLOAT_EQ(out.back().x, 700.0f);

    // Refused: no distances, a first distance that never advances, too few points.
    for (const std::vector<float>& bad : {std::vector<float>{}, std::vector<float>{0.0f, 50.0f},
                                          std::vector<float>{-5.0f}, std::vector<float>{std::nanf("")}})
    {
        std::vector<NiPoint3> line{{100.0f, 100.0f, 0.0f}, {700.0f, 100.0f, 0.0f}};
        EXPECT_FALSE(system->DrapePolyline(line, out, 1.0f, bad, false));
    }
    std::vector<NiPoint3> single{{100.0f, 100.0f, 0.0f}};
    EXPECT_FALSE(system->DrapePolyline(single, out, 1.0f, {50.0f}, false));
    path->release();
}
