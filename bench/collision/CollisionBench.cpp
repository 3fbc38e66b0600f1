// The collision kernel's distance routines and ray tests over random well-formed shapes (each
// benchmark walks 1,024 prepared inputs), and picking a scene of 200 objects with 100,000
// triangles.
#include "engine/collision/GeomDistance.h"
#include "engine/collision/NiPick.h"
#include "engine/collision/RayTests.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiNode.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Times distance routines, a ray-triangle test and scene picking on inputs drawn in advance from
// fixed seeds, so that making them is not measured. ShapeSource draws shapes that are kept away
// from degenerate forms, InputPairs stores them in two parallel arrays, and RunPairs feeds one
// pair after another to a small lambda around the routine under test. Picking takes another path:
// PickScene builds a node tree once, and BM_CastRay shoots from its fixed camera at stored
// targets. This constant is the length of the arrays and of the target list, and the loops wrap at
// it.
constexpr std::size_t Inputs = 16384;

class ShapeSource
{
public:
    explicit ShapeSource(std::uint32_t seed) : m_kEngine(seed) {}

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(m_kEngine); }
    NiPoint3 Point(float extent = 3.0f)
    {
        return {Uniform(-extent, extent), Uniform(-extent, extent), Uniform(-extent, extent)};
    }
    // Picks a direction by rejection, as points outside the unit ball or closer than 0.2 to its
    // centre are drawn again, then gives it a random length from 0.5 to 3. For example, a draw of
    // length 0.5 with a wanted length of 2 is multiplied by 4. No edge can therefore be close to
    // zero length.
    NiPoint3 Edge()
    {
        while (true)
        {
            const NiPoint3 v = Point(1.0f);
            const float length = v.Length();
            if (length > 0.2f && length <= 1.0f)
            {
                return v * (Uniform(0.5f, 3.0f) / length);
            }
        }
    }
    GeomSegment Segment() { return {Point(), Edge()}; }
    GeomTriangle Triangle()
    {
        while (true)
        {
            GeomTriangle triangle{Point(), Edge(), Edge()};
            // The squared cross product divided by both squared lengths is the squared sine of the
            // angle between the edges. Requiring more than 0.05 means a sine above about 0.224, so
            // the angle lies between roughly 13 and 167 degrees whatever the size of the triangle.
            // Slivers are drawn again.
            if (triangle.m_kEdge0.Cross(triangle.m_kEdge1).SqrLength() >
                0.05f * triangle.m_kEdge0.SqrLength() * triangle.m_kEdge1.SqrLength())
            {
                return triangle;
            }
        }
    }
    GeomParallelogram Parallelogram()
    {
        // Taking the edges from an accepted triangle gives the parallelogram the same minimum
        // angle without a second test.
        const GeomTriangle t = Triangle();
        return {t.m_kOrigin, t.m_kEdge0, t.m_kEdge1};
    }
    GeomParallelepiped Parallelepiped()
    {
        while (true)
        {
            GeomParallelepiped box{Point(), Edge(), Edge(), Edge()};
            // Triple product of the edges, which is the signed volume. Divided by the three
            // lengths it is 1 for a right-angled box and 0 for a flat one, so the test below drops
            // shapes under 0.3. The absolute value lets left-handed edge orders through as well.
            // Accepted shapes are generally skewed, not rectangular.
            const float volume = box.m_kEdge0 * box.m_kEdge1.Cross(box.m_kEdge2);
            if (std::fabs(volume) > 0.3f * box.m_kEdge0.Length() * box.m_kEdge1.Length() * box.m_kEdge2.Length())
            {
                return box;
            }
        }
    }

private:
    std::mt19937 m_kEngine;
};

template <class A, class B> struct InputPairs
{
    std::vector<A> m_kFirst;
    std::vector<B> m_kSecond;

    // Calls the two makers in turn, first A and then B. Where both draw from one ShapeSource, as
    // in the benchmarks below, this order decides which random numbers each shape gets, so
    // swapping the calls changes all the inputs of a seed. The makers are used only during
    // construction, so they may capture local variables by reference.
    template <class MakeA, class MakeB> InputPairs(MakeA makeA, MakeB makeB)
    {
        for (std::size_t i = 0; i < Inputs; ++i)
        {
            m_kFirst.push_back(makeA());
            m_kSecond.push_back(makeB());
        }
    }
};

// Passes elements with the same index to the call, going back to 0 after the last one. The index
// step and the modulo are inside the timed loop and add the same small cost to each routine
// measured this way.
template <class A, class B, class Call>
void RunPairs(benchmark::State& state, const InputPairs<A, B>& inputs, Call call)
{
    std::size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(call(inputs.m_kFirst[i], inputs.m_kSecond[i]));
        i = (i + 1) % Inputs;
    }
}

void BM_PointSegment(benchmark::State& state)
{
    ShapeSource source(1);
    const InputPairs<NiPoint3, GeomSegment> inputs([&] { return source.Point(); }, [&] { return source.Segment(); });
    RunPairs(state, inputs,
             [](const NiPoint3& p, const GeomSegment& s)
             {
                 float r;
                 return SqrDistPointSegment(p, s, r) + r;
             });
}
BENCHMARK(BM_PointSegment);

void BM_SegmentSegment(benchmark::State& state)
{
    ShapeSource source(2);
    const InputPairs<GeomSegment, GeomSegment> inputs([&] { return source.Segment(); },
                                                      [&] { return source.Segment(); });
    RunPairs(state, inputs,
             [](const GeomSegment& a, const GeomSegment& b)
             {
                 float rA;
                 float rB;
                 return SqrDistSegmentSegment(a, b, rA, rB) + rA + rB;
             });
}
BENCHMARK(BM_SegmentSegment);

void BM_PointTriangle(benchmark::State& state)
{
    ShapeSource source(3);
    const InputPairs<NiPoint3, GeomTriangle> inputs([&] { return source.Point(); }, [&] { return source.Triangle(); });
    RunPairs(state, inputs,
             [](const NiPoint3& p, const GeomTriangle& t)
             {
                 float s;
                 float u;
                 return SqrDistPointTriangle(p, t, s, u) + s + u;
             });
}
BENCHMARK(BM_PointTriangle);

void BM_SegmentTriangle(benchmark::State& state)
{
    ShapeSource source(4);
    const InputPairs<GeomSegment, GeomTriangle> inputs([&] { return source.Segment(); },
                                                       [&] { return source.Triangle(); });
    RunPairs(state, inputs,
             [](const GeomSegment& g, const GeomTriangle& t)
             {
                 float r;
                 float s;
                 float u;
                 return SqrDistSegmentTriangle(g, t, r, s, u) + r + s + u;
             });
}
BENCHMARK(BM_SegmentTriangle);

void BM_PointParallelogram(benchmark::State& state)
{
    ShapeSource source(5);
    const InputPairs<NiPoint3, GeomParallelogram> inputs([&] { return source.Point(); },
                                                         [&] { return source.Parallelogram(); });
    RunPairs(state, inputs,
             [](const NiPoint3& p, const GeomParallelogram& q)
             {
                 float s;
                 float t;
                 return SqrDistPointParallelogram(p, q, s, t) + s + t;
             });
}
BENCHMARK(BM_PointParallelogram);

void BM_SegmentParallelogram(benchmark::State& state)
{
    ShapeSource source(6);
    const InputPairs<GeomSegment, GeomParallelogram> inputs([&] { return source.Segment(); },
                                                            [&] { return source.Parallelogram(); });
    RunPairs(state, inputs,
             [](const GeomSegment& g, const GeomParallelogram& q)
             {
                 float r;
                 float s;
                 float t;
                 return SqrDistSegmentParallelogram(g, q, r, s, t) + r + s + t;
             });
}
BENCHMARK(BM_SegmentParallelogram);

void BM_ParallelogramTriangle(benchmark::State& state)
{
    ShapeSource source(7);
    const InputPairs<GeomTriangle, GeomParallelogram> inputs([&] { return source.Triangle(); },
                                                             [&] { return source.Parallelogram(); });
    RunPairs(state, inputs,
             [](const GeomTriangle& t, const GeomParallelogram& q)
             {
                 float a;
                 float b;
                 float c;
                 float d;
                 // The triangle and its two parameters come first here, although the routine's
                 // name puts the parallelogram first.
                 return SqrDistParallelogramTriangle(t, q, a, b, c, d) + a + b + c + d;
             });
}
BENCHMARK(BM_ParallelogramTriangle);

void BM_PointParallelepiped(benchmark::State& state)
{
    ShapeSource source(8);
    // Points reach 4 units on each axis here, against the default of 3 in the other point
    // benchmarks.
    const InputPairs<NiPoint3, GeomParallelepiped> inputs([&] { return source.Point(4.0f); },
                                                          [&] { return source.Parallelepiped(); });
    RunPairs(state, inputs,
             [](const NiPoint3& p, const GeomParallelepiped& box)
             {
                 float s;
                 float t;
                 float u;
                 return SqrDistPointParallelepiped(p, box, s, t, u) + s + t + u;
             });
}
BENCHMARK(BM_PointParallelepiped);

void BM_SegmentParallelepiped(benchmark::State& state)
{
    ShapeSource source(9);
    const InputPairs<GeomSegment, GeomParallelepiped> inputs([&] { return source.Segment(); },
                                                             [&] { return source.Parallelepiped(); });
    RunPairs(state, inputs,
             [](const GeomSegment& g, const GeomParallelepiped& box)
             {
                 float r;
                 float s;
                 float t;
                 float u;
                 return SqrDistSegmentParallelepiped(g, box, r, s, t, u) + r + s + t + u;
             });
}
BENCHMARK(BM_SegmentParallelepiped);

// Rays from random points aimed near random triangles: about half of them hit.
void BM_RayTriangleIntersect(benchmark::State& state)
{
    ShapeSource source(10);
    struct Ray
    {
        NiPoint3 m_kOrigin;
        NiPoint3 m_kDirection;
    };
    const InputPairs<Ray, GeomTriangle> inputs(
        [&]
        {
            const NiPoint3 origin = source.Point(5.0f);
            // The direction runs from the origin to a target within 1 unit of the centre on each
            // axis and is not normalized, so its length differs from ray to ray.
            return Ray{origin, source.Point(1.0f) - origin};
        },
        [&] { return source.Triangle(); });
    RunPairs(state, inputs,
             [](const Ray& ray, const GeomTriangle& t)
             {
                 NiPoint3 point;
                 float at;
                 float u;
                 float v;
                 // The routine wants three corners while GeomTriangle stores a corner and two
                 // edges, so the two additions are part of the measured time.
                 return RayTriangleIntersect(ray.m_kOrigin, ray.m_kDirection, t.m_kOrigin, t.m_kOrigin + t.m_kEdge0,
                                             t.m_kOrigin + t.m_kEdge1, false, point, at, u, v);
             });
}
BENCHMARK(BM_RayTriangleIntersect);

// 200 hilly patches of 500 triangles (10 x 25 quads, 10 x 25 units) on a 20 x 10 grid, each
// turned and raised at random; camera rays from above one corner of the field towards random
// ground points, as the front-object pick casts them.
struct PickScene
{
    NiNodePtr m_spRoot;
    std::vector<NiPoint3> m_kTargets;
    NiPoint3 m_kCamera{-50.0f, -50.0f, 120.0f};

    PickScene()
    {
        // Runs before the first node or shape is created.
        LibraryLifecycleRegistry::RunInits();
        ShapeSource source(11);
        m_spRoot = new NiNode;
        constexpr std::uint16_t Columns = 11;
        constexpr std::uint16_t Rows = 26;
        for (int object = 0; object < 200; ++object)
        {
            // This array and the index list below are handed to NiTriShape and are not freed here.
            auto* positions = new NiPoint3[Columns * Rows];
            for (std::uint16_t y = 0; y < Rows; ++y)
            {
                for (std::uint16_t x = 0; x < Columns; ++x)
                {
                    // Centres the patch on its own origin: x runs from -5 to 5 and y from -12.5 to
                    // 12.5, with heights within half a unit of zero. Patches placed 10 and 25
                    // units apart therefore meet edge to edge before they are turned.
                    positions[y * Columns + x] =
                        NiPoint3(x - 5.0f, y - 12.5f, 0.5f * std::sin(0.7f * x) * std::cos(0.4f * y));
                }
            }
            // Eleven by 26 points enclose 10 by 25 quads, which makes 500 triangles and 1,500
            // indices.
            constexpr std::uint16_t Triangles = 2 * (Columns - 1) * (Rows - 1);
            auto* list = new std::uint16_t[3 * Triangles];
            std::uint32_t at = 0;
            for (std::uint16_t y = 0; y + 1 < Rows; ++y)
            {
                for (std::uint16_t x = 0; x + 1 < Columns; ++x)
                {
                    const auto v = static_cast<std::uint16_t>(y * Columns + x);
                    // Splits the quad along the diagonal from v to v + Columns + 1, with both
                    // triangles wound the same way. For v = 0 the indices are 0, 1, 12 and 0, 12,
                    // 11. The casts are needed because the sums are of type int, which braces do
                    // not narrow to 16 bits.
                    const std::uint16_t quad[6] = {
                        v, static_cast<std::uint16_t>(v + 1),           static_cast<std::uint16_t>(v + Columns + 1),
                        v, static_cast<std::uint16_t>(v + Columns + 1), static_cast<std::uint16_t>(v + Columns)};
                    for (std::uint16_t index : quad)
                    {
                        list[at++] = index;
                    }
                }
            }
            auto* patch = new NiTriShape(Columns * Rows, positions, nullptr, nullptr, nullptr, 0, 0, Triangles, list);
            Matrix3x3 turn;
            turn.SetRotationAboutZ(source.Uniform(-0.3f, 0.3f));
            patch->SetRotate(turn);
            // The remainder gives the column and the integer division the row: object 57 is in
            // column 17 and row 2, so it lands at x = 170, y = 50.
            patch->SetTranslate(NiPoint3(10.0f * (object % 20), 25.0f * (object / 20), source.Uniform(0.0f, 2.0f)));
            m_spRoot->AttachChild(patch);
        }
        // Comes after all patches are placed and attached, so that one update covers the whole
        // tree before any ray is cast.
        m_spRoot->UpdateTree(0.0f);
        for (std::size_t i = 0; i < Inputs; ++i)
        {
            // Targets lie at height 0 over the field. Rays come in at a slant and patches are
            // raised by up to 2 units, so the patch that is hit need not be the one under the
            // target.
            m_kTargets.push_back(NiPoint3(source.Uniform(0.0f, 190.0f), source.Uniform(0.0f, 240.0f), 0.0f));
        }
    }
};

void BM_CastRay(benchmark::State& state)
{
    // Static, because the benchmark library may call this function several times while it looks
    // for a suitable iteration count; the scene is then built only on the first call.
    static PickScene scene;
    NiPick pick;
    pick.m_bWantTexCoords = true;
    pick.SetRoot(scene.m_spRoot);
    std::size_t i = 0;
    std::size_t hits = 0;
    for (auto _ : state)
    {
        hits += pick.CastRay(scene.m_kCamera, scene.m_kTargets[i] - scene.m_kCamera) ? 1 : 0;
        i = (i + 1) % Inputs;
    }
    // Both numbers belong to this one call of the function, so the quotient is the fraction of its
    // rays that hit something.
    state.counters["hit share"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CastRay)->Unit(benchmark::kMicrosecond);
} // namespace
