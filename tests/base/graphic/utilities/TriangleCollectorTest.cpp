// The triangle collector over ground-like tiles: what passes the projection volume, degenerate and
// out-of-range indices, the back-face switch, roots outside, and the same result on any number of
// workers, with and without the lock.
#include "CollectorScene.h"

#include "base/graphic/utilities/TriangleCollector.h"
#include "engine/main/geometry/NiTriShapeData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace
{
using Key = std::tuple<float, float, float, float, float, float>;

Key KeyOf(const TriangleCollector::Triangle& t)
{
    // Centroid and first corner identify a triangle of the grid.
    const NiPoint3 centre = (t[0] + t[1] + t[2]) * (1.0f / 3.0f);
    return {centre.x, centre.y, centre.z, t[0].x, t[0].y, t[0].z};
}

class RecordingCollector : public TriangleCollector
{
public:
    using TriangleCollector::TriangleCollector;

    std::uint32_t GetIndexLimit() override { return indexLimit; }
    void AcceptTriangle(const Triangle& triangle, std::uint32_t slot) override
    {
        if (!multiThreaded)
        {
            if (singleThread)
            {
                // Nobody holds the lock without the flag.
                EXPECT_TRUE(GetLock().try_lock());
                GetLock().unlock();
            }
            // One list per thread slot, sized beforehand: no lock is needed.
            perSlot.at(slot).push_back(KeyOf(triangle));
            return;
        }
        accepted.insert(KeyOf(triangle));
        slots.insert(slot);
        ++calls;
    }

    std::set<Key> Joined() const
    {
        std::set<Key> all = accepted;
        for (const auto& list : perSlot)
        {
            all.insert(list.begin(), list.end());
        }
        return all;
    }

    std::uint32_t indexLimit = 0xFFFFFFFFu;
    bool singleThread = false;
    std::set<Key> accepted;
    std::set<std::uint32_t> slots;
    std::vector<std::vector<Key>> perSlot;
    int calls = 0;
};

// One geometry of four vertices with the index list given.
NiTriShape* MakeShape(std::vector<std::uint16_t> list)
{
    auto* positions = new NiPoint3[4]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    auto* indices = new std::uint16_t[list.size()];
    std::copy(list.begin(), list.end(), indices);
    auto* shape = new NiTriShape(new NiTriShapeData(4, positions, nullptr, nullptr, nullptr, 0, 0,
                                                    static_cast<std::uint16_t>(list.size() / 3), indices));
    shape->UpdateTree(0.0f);
    return shape;
}

TEST(TriangleCollectorTest, DegenerateAndOutOfRangeIndicesAreSkipped)
{
    ThreadManager pool;
    NiPointer<NiCamera> camera = MakeCameraLookingDown(0.5f, 0.5f, 10.0f, 4.0f, 4.0f);
    NiPointer<NiTriShape> shape = MakeShape({0, 1, 2, /**/ 0, 0, 1, /**/ 1, 2, 2, /**/ 1, 3, 2, /**/ 0, 1, 7});
    RecordingCollector collector(camera, &pool);
    collector.Collect(shape);
    EXPECT_EQ(collector.calls, 2) << "two real triangles; an index past the vertices is never read";
    EXPECT_EQ(collector.GetJobs().size(), 1u);

    RecordingCollector limited(camera, &pool);
    limited.indexLimit = 3;
    limited.Collect(shape);
    EXPECT_EQ(limited.calls, 1) << "vertex 3 is at the limit";
    ASSERT_EQ(limited.accepted.size(), 1u);
    EXPECT_EQ(std::get<3>(*limited.accepted.begin()), 0.0f);
}

TEST(TriangleCollectorTest, TheBackFaceSwitchDecidesOnTrianglesFacingAway)
{
    ThreadManager pool;
    NiPointer<NiCamera> camera = MakeCameraLookingDown(0.5f, 0.5f, 10.0f, 4.0f, 4.0f);
    // Clockwise seen from above: facing down, away from the camera.
    NiPointer<NiTriShape> away = MakeShape({0, 2, 1});
    RecordingCollector collector(camera, &pool);
    collector.Collect(away);
    EXPECT_EQ(collector.calls, 0);
    collector.backFaceTest = false;
    collector.Collect(away);
    EXPECT_EQ(collector.calls, 1);
}

TEST(TriangleCollectorTest, OnlyTrianglesUnderTheProjectionPass)
{
    ThreadManager pool;
    NiPointer<NiNode> ground = MakeGround(4, 8); // 32 x 32 cells from (0, 0)
    // The projection covers x and y from 10 to 14.
    NiPointer<NiCamera> camera = MakeCameraLookingDown(12.0f, 12.0f, 50.0f, 2.0f, 2.0f);
    RecordingCollector collector(camera, &pool);
    collector.Collect(ground);
    EXPECT_EQ(collector.GetJobs().size(), 1u) << "only the tile under the projection is gathered";
    std::size_t inside = 0;
    for (const Key& key : collector.accepted)
    {
        const float x = std::get<0>(key), y = std::get<1>(key);
        EXPECT_TRUE(x > 9.0f && x < 15.0f && y > 9.0f && y < 15.0f) << x << ", " << y;
        inside += (x > 10.0f && x < 14.0f && y > 10.0f && y < 14.0f) ? 1 : 0;
    }
    EXPECT_EQ(inside, 2u * 4u * 4u) << "every triangle inside the footprint";

    // The projection over a tile border gathers both tiles.
    NiPointer<NiCamera> border = MakeCameraLookingDown(8.0f, 4.0f, 50.0f, 1.0f, 1.0f);
    RecordingCollector across(border, &pool);
    across.Collect(ground);
    EXPECT_EQ(across.GetJobs().size(), 2u);
    EXPECT_GE(across.accepted.size(), 2u * 2u * 2u);
}

TEST(TriangleCollectorTest, TheDefaultRejectionTable)
{
    // Looking down on (0, 0) from 10 up, seeing x and y from -1 to 1 on the ground.
    NiPointer<NiCamera> camera = MakeCameraLookingDown(0.0f, 0.0f, 10.0f, 1.0f, 1.0f);
    ThreadManager pool;
    RecordingCollector collector(camera, &pool);
    using P = NiPoint3;
    struct Case
    {
        const char* what;
        TriangleCollector::Triangle triangle;
        bool backFaceTest;
        bool rejected;
    };
    const Case cases[] = {
        {"inside, facing the camera", {P(-0.5f, -0.5f, 0), P(0.5f, -0.5f, 0), P(0, 0.5f, 0)}, true, false},
        {"wholly beyond the left face", {P(-5, 0, 0), P(-2, 0, 0), P(-3, 1, 0)}, true, true},
        {"wholly beyond the top face", {P(0, 3, 0), P(1, 3, 0), P(0, 4, 0)}, true, true},
        {"facing away", {P(-0.5f, -0.5f, 0), P(0, 0.5f, 0), P(0.5f, -0.5f, 0)}, true, true},
        {"facing away, test off", {P(-0.5f, -0.5f, 0), P(0, 0.5f, 0), P(0.5f, -0.5f, 0)}, false, false},
        // No corner inside, no face with all three outside, yet the footprint lies beyond the
        // edge from (-3, 0) to (0, 3).
        {"cutting past the footprint's corner", {P(-3, 0, 0), P(0, 3, 0), P(-3, 3, 0)}, true, true},
        // Every corner outside some face, the footprint inside the triangle.
        {"covering the footprint", {P(-10, -10, 0), P(10, -10, 0), P(0, 10, 0)}, true, false},
        // Crossing the footprint with no corner inside it.
        {"a band across the footprint", {P(-5, -0.2f, 0), P(5, -0.2f, 0), P(5, 0.2f, 0)}, true, false},
    };
    for (const Case& c : cases)
    {
        collector.backFaceTest = c.backFaceTest;
        EXPECT_EQ(collector.RejectTriangle(c.triangle), c.rejected) << c.what;
    }
}

TEST(TriangleCollectorTest, ARootOutsideMakesNoJobs)
{
    ThreadManager pool;
    NiPointer<NiNode> ground = MakeGround(2, 8);
    NiPointer<NiCamera> camera = MakeCameraLookingDown(500.0f, 500.0f, 50.0f, 4.0f, 4.0f);
    RecordingCollector collector(camera, &pool);
    collector.Collect(ground);
    EXPECT_TRUE(collector.GetJobs().empty());
    EXPECT_EQ(collector.calls, 0);
    collector.Collect(nullptr);
    EXPECT_TRUE(collector.GetJobs().empty());
}

TEST(TriangleCollectorTest, AnyNumberOfWorkersAcceptsTheSameTriangles)
{
    NiPointer<NiNode> ground = MakeGround(8, 12);
    NiPointer<NiCamera> camera = MakeCameraLookingDown(48.0f, 40.0f, 100.0f, 30.0f, 20.0f);
    std::set<Key> expected;
    for (const std::uint32_t workers : {0u, 1u, 3u})
    {
        for (const bool locked : {true, false})
        {
            SCOPED_TRACE(std::to_string(workers) + (locked ? " workers, locked" : " workers, unlocked"));
            ThreadManager pool;
            ASSERT_TRUE(pool.Start(workers));
            RecordingCollector collector(camera, &pool);
            collector.multiThreaded = locked;
            collector.singleThread = workers == 0;
            collector.perSlot.resize(workers + 1);
            // Twice: the jobs are reused.
            collector.Collect(ground);
            collector.accepted.clear();
            collector.perSlot.assign(workers + 1, {});
            collector.Collect(ground);
            const std::set<Key> accepted = collector.Joined();
            if (expected.empty())
            {
                expected = accepted;
                ASSERT_GT(expected.size(), 100u);
            }
            EXPECT_EQ(accepted, expected);
            for (const std::uint32_t slot : collector.slots)
            {
                EXPECT_LE(slot, workers);
            }
            if (workers == 0)
            {
                EXPECT_EQ(collector.slots,
                          std::set<std::uint32_t>(locked ? std::set<std::uint32_t>{0} : std::set<std::uint32_t>{}));
            }
            pool.Stop();
        }
    }
}
} // namespace
