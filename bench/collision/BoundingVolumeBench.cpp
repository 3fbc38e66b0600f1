// The bounding-volume routines: a frame of 10,000 mixed pair tests through the dispatcher, and
// single routines over prepared random inputs (sphere-sphere find, box-box test,
// capsule-triangle find).
#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/CollisionLibrary.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiHalfSpaceBV.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/main/math/Transform.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
// Prepares random moving volumes from fixed seeds before the clock starts, then times either the
// dispatcher or one routine on them. VolumeSource draws the shapes, MakePairs stores them in
// PairInput records that own both volumes, and the timed loops only read those records. Benchmarks
// that go through NiBoundingVolume::TestPair call InitCollisionLibrary first, while those that
// call a routine directly do not. The single-call loops wrap their index with a bit mask, so their
// input counts must stay powers of two.
class VolumeSource
{
public:
    explicit VolumeSource(std::uint32_t seed) : m_kEngine(seed) {}

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_kEngine); }
    NiPoint3 Point(float extent)
    {
        return {Uniform(-extent, extent), Uniform(-extent, extent), Uniform(-extent, extent)};
    }
    // Draws points in a cube until one lies within radius 1, then scales it to length 1. Dropping
    // the cube's corners, such as (0.9, 0.9, 0.9) with length 1.56, keeps directions from bunching
    // along the diagonals, and the lower limit of 0.2 keeps the division away from zero. About
    // half of the draws pass.
    NiPoint3 Unit()
    {
        while (true)
        {
            const NiPoint3 v = Point(1.0f);
            const float length = v.Length();
            if (length > 0.2f && length <= 1.0f)
            {
                return v * (1.0f / length);
            }
        }
    }
    // Returns a new volume that the caller must own. Any kind other than 0, 1 and 2 gives a
    // half-space.
    NiBoundingVolume* Volume(int kind)
    {
        switch (kind)
        {
        case 0:
            return new NiSphereBV(Uniform(0.3f, 1.5f), Point(4.0f));
        case 1:
        {
            const NiPoint3 a0 = Unit();
            // The cross product is at right angles to a0 but only as long as the sine of the angle
            // between the two vectors, so it is unitized. a0.Cross(a1) then has length 1 without
            // further work.
            NiPoint3 a1 = a0.Cross(Unit());
            Point3Unitize(a1);
            return new NiBoxBV(NiPoint3(Uniform(0.3f, 1.5f), Uniform(0.3f, 1.5f), Uniform(0.3f, 1.5f)), Point(4.0f), a0,
                               a1, a0.Cross(a1));
        }
        case 2:
        {
            const float radius = Uniform(0.3f, 1.0f);
            // The third argument is the radius plus at least 0.2, so it stays above the radius.
            return new NiCapsuleBV(Point(4.0f), Unit(), radius + Uniform(0.2f, 2.0f), radius);
        }
        default:
            return new NiHalfSpaceBV(Point(4.0f), Unit());
        }
    }

private:
    std::mt19937 m_kEngine;
};

struct PairInput
{
    std::unique_ptr<NiBoundingVolume> m_pkA;
    std::unique_ptr<NiBoundingVolume> m_pkB;
    NiPoint3 m_kVelocityA;
    NiPoint3 m_kVelocityB;
};

// Volumes placed within +-4 units of the origin (most pairs close enough to need the full
// routine); a spread moves each pair's second volume by up to that much more.
std::vector<PairInput> MakePairs(std::size_t count, int kindA, int kindB, std::uint32_t seed, float spread = 0.0f)
{
    VolumeSource source(seed);
    std::vector<PairInput> pairs(count);
    for (PairInput& pair : pairs)
    {
        // Mixed kinds when asked for -1: spheres, boxes, capsules and half-spaces in every order.
        const int a = kindA >= 0 ? kindA : static_cast<int>(source.Uniform(0.0f, 3.999f));
        // The cast cuts off the fraction, so 2.7 becomes kind 2, and the limit of 3.999 keeps the
        // result at 3 or below.
        const int b = kindB >= 0 ? kindB : static_cast<int>(source.Uniform(0.0f, 3.999f));
        pair.m_pkA.reset(source.Volume(a == 3 ? 5 : a));
        pair.m_pkB.reset(source.Volume(b == 3 ? 5 : b));
        pair.m_kVelocityA = source.Point(2.0f);
        pair.m_kVelocityB = source.Point(2.0f);
        if (spread > 0.0f)
        {
            Transform shift;
            shift.m_Translate = source.Point(spread);
            // The clone keeps the unmoved shape as the source while m_pkB is written. With a
            // spread of 40 the second volume's point can lie up to 44 units out on an axis, while
            // the first stays within 4.
            std::unique_ptr<NiBoundingVolume> model(pair.m_pkB->Clone());
            pair.m_pkB->UpdateFromModel(*model, shift);
        }
    }
    return pairs;
}

// Argument 0: every pair crowded within 8 units; argument 40: the pairs of a frame spread over a
// zoo-sized area, where most are far apart.
void BM_MixedPairTestsPerFrame(benchmark::State& state)
{
    InitCollisionLibrary();
    const std::vector<PairInput> pairs = MakePairs(10000, -1, -1, 5, static_cast<float>(state.range(0)));
    for (auto _ : state)
    {
        int hits = 0;
        for (const PairInput& pair : pairs)
        {
            hits += NiBoundingVolume::TestPair(1.0f, *pair.m_pkA, pair.m_kVelocityA, *pair.m_pkB, pair.m_kVelocityB);
        }
        benchmark::DoNotOptimize(hits);
    }
    // One iteration is a whole frame, so counting pairs gives a rate per test: a frame of 2 ms
    // would mean 200 ns for each of the 10,000 pairs.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pairs.size()));
}
BENCHMARK(BM_MixedPairTestsPerFrame)->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_SphereSphereFind(benchmark::State& state)
{
    const std::vector<PairInput> pairs = MakePairs(16384, 0, 0, 7);
    std::size_t i = 0;
    float time = 0.0f;
    NiPoint3 point;
    NiPoint3 na;
    NiPoint3 nb;
    for (auto _ : state)
    {
        // 16384 is a power of two, so the mask wraps the index: 16384 & 16383 is 0. Changing the
        // count passed to MakePairs means changing the mask too.
        const PairInput& pair = pairs[i++ & 16383];
        benchmark::DoNotOptimize(SphereSphereFind(1.0f, *pair.m_pkA, pair.m_kVelocityA, *pair.m_pkB, pair.m_kVelocityB,
                                                  time, point, true, na, nb));
    }
}
BENCHMARK(BM_SphereSphereFind);

void BM_BoxBoxTest(benchmark::State& state)
{
    const std::vector<PairInput> pairs = MakePairs(16384, 1, 1, 9);
    std::size_t i = 0;
    for (auto _ : state)
    {
        const PairInput& pair = pairs[i++ & 16383];
        benchmark::DoNotOptimize(BoxBoxTest(1.0f, *pair.m_pkA, pair.m_kVelocityA, *pair.m_pkB, pair.m_kVelocityB));
    }
}
BENCHMARK(BM_BoxBoxTest);

void BM_CapsuleTriangleFind(benchmark::State& state)
{
    VolumeSource source(13);
    struct Input
    {
        std::unique_ptr<NiBoundingVolume> m_pkCapsule;
        NiPoint3 m_kVelocity;
        NiPoint3 m_akVertex[3];
    };
    std::vector<Input> inputs(4096);
    for (Input& input : inputs)
    {
        input.m_pkCapsule.reset(source.Volume(2));
        input.m_kVelocity = source.Point(4.0f);
        for (NiPoint3& vertex : input.m_akVertex)
        {
            vertex = source.Point(4.0f);
        }
    }
    std::size_t i = 0;
    float time = 0.0f;
    NiPoint3 point;
    NiPoint3 nv;
    NiPoint3 nt;
    for (auto _ : state)
    {
        const Input& input = inputs[i++ & 4095];
        // The triangle gets zero velocity, so the capsule carries the whole relative motion, up to
        // 4 units on each axis.
        benchmark::DoNotOptimize(CapsuleTriangleFind(1.0f, *input.m_pkCapsule, input.m_kVelocity, input.m_akVertex[0],
                                                     input.m_akVertex[1], input.m_akVertex[2], NiPoint3::ZERO, time,
                                                     point, true, nv, nt));
    }
}
BENCHMARK(BM_CapsuleTriangleFind);
} // namespace

namespace
{
// One pair of kinds through the dispatcher (0 sphere, 1 box, 2 capsule, 3 half-space).
void BM_PairTestByKinds(benchmark::State& state)
{
    InitCollisionLibrary();
    const std::vector<PairInput> pairs =
        MakePairs(4096, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 17);
    std::size_t i = 0;
    for (auto _ : state)
    {
        const PairInput& pair = pairs[i++ & 4095];
        benchmark::DoNotOptimize(
            NiBoundingVolume::TestPair(1.0f, *pair.m_pkA, pair.m_kVelocityA, *pair.m_pkB, pair.m_kVelocityB));
    }
}
// The ten entries cover every unordered pair of the four kinds once: {1, 0} is listed, {0, 1} is
// not.
BENCHMARK(BM_PairTestByKinds)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({2, 0})
    ->Args({2, 2})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({3, 2})
    ->Args({3, 3});
} // namespace
