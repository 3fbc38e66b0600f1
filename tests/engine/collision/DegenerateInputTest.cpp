// Degenerate shapes and damaged geometry: finite results or no hit, never a read past an array
// and never NaN in an output.
#include "PickTestScenes.h"
#include "SampledShapes.h"

#include "engine/collision/GeomDistance.h"
#include "engine/collision/NiPick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Finite, in the domains, reproducing the result and, where the fallback is exact, no worse
// than the sampled minimum.
void ExpectSound(const SampledShape& a, const std::vector<float>& parametersA, const SampledShape& b,
                 const std::vector<float>& parametersB, float result, bool exact)
{
    ASSERT_TRUE(std::isfinite(result));
    EXPECT_GE(result, 0.0f);
    std::vector<double> pa(parametersA.begin(), parametersA.end());
    std::vector<double> pb(parametersB.begin(), parametersB.end());
    for (double p : pa)
    {
        ASSERT_TRUE(std::isfinite(p));
    }
    for (double p : pb)
    {
        ASSERT_TRUE(std::isfinite(p));
    }
    EXPECT_TRUE(a.Contains(pa.data(), 1e-5));
    EXPECT_TRUE(b.Contains(pb.data(), 1e-5));
    EXPECT_NEAR(result, SqrDistanceAt(a, pa.data(), b, pb.data()), 1e-4);
    if (exact)
    {
        EXPECT_LE(result, SampledMinimum(a, b) + 1e-4);
    }
}
} // namespace

TEST(DegenerateInput, ZeroLengthSegmentsAndZeroAreaTriangles)
{
    const NiPoint3 p(0.5f, 1.0f, -0.5f);
    const GeomSegment dot{{1, 1, 1}, {0, 0, 0}};
    const GeomSegment line{{-2, 0, 0}, {4, 1, 0}};
    // Collinear corners, and all three in one point.
    const GeomTriangle flat{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}};
    const GeomTriangle point{{1, 0, 2}, {0, 0, 0}, {0, 0, 0}};
    float r = 0.0f;
    float r2 = 0.0f;
    float s = 0.0f;
    float t = 0.0f;

    float result = SqrDistPointSegment(p, dot, r);
    ExpectSound(SampledPoint(p), {}, SampledSegment(dot), {r}, result, true);
    result = SqrDistSegmentSegment(dot, line, r, r2);
    ExpectSound(SampledSegment(dot), {r}, SampledSegment(line), {r2}, result, true);
    result = SqrDistSegmentSegment(line, dot, r, r2);
    ExpectSound(SampledSegment(line), {r}, SampledSegment(dot), {r2}, result, true);
    result = SqrDistSegmentSegment(dot, dot, r, r2);
    ExpectSound(SampledSegment(dot), {r}, SampledSegment(dot), {r2}, result, true);
    for (const GeomTriangle& triangle : {flat, point})
    {
        result = SqrDistPointTriangle(p, triangle, s, t);
        ExpectSound(SampledPoint(p), {}, SampledTriangle(triangle), {s, t}, result, true);
        result = SqrDistSegmentTriangle(line, triangle, r, s, t);
        ExpectSound(SampledSegment(line), {r}, SampledTriangle(triangle), {s, t}, result, true);
        result = SqrDistSegmentTriangle(dot, triangle, r, s, t);
        ExpectSound(SampledSegment(dot), {r}, SampledTriangle(triangle), {s, t}, result, true);
    }
    NiPoint3 normal(5, 5, 5);
    TriangleUnitNormal(flat, normal);
    EXPECT_EQ(normal, NiPoint3::ZERO);
}

TEST(DegenerateInput, FlatParallelogramsAndBoxes)
{
    const NiPoint3 p(0.5f, 3.0f, 0.25f);
    const GeomSegment line{{-2, 0, 1}, {4, 1, -2}};
    // Parallel edges: only the stated fallback (one edge), so no comparison with the minimum.
    const GeomParallelogram flat{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const GeomParallelogram empty{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    float r = 0.0f;
    float s = 0.0f;
    float t = 0.0f;
    float u = 0.0f;
    float s2 = 0.0f;
    float t2 = 0.0f;
    for (const GeomParallelogram& parallelogram : {flat, empty})
    {
        float result = SqrDistPointParallelogram(p, parallelogram, s, t);
        ExpectSound(SampledPoint(p), {}, SampledParallelogram(parallelogram), {s, t}, result, false);
        result = SqrDistSegmentParallelogram(line, parallelogram, r, s, t);
        ExpectSound(SampledSegment(line), {r}, SampledParallelogram(parallelogram), {s, t}, result, false);
        const GeomTriangle triangle{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
        result = SqrDistParallelogramTriangle(triangle, parallelogram, s, t, s2, t2);
        ExpectSound(SampledTriangle(triangle), {s, t}, SampledParallelogram(parallelogram), {s2, t2}, result, false);
    }
    // Flat boxes: one edge empty, one edge in the plane of the others, and all empty. They are
    // measured through all their faces, which cover them.
    const GeomParallelepiped boxes[] = {{{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}},
                                        {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {0, 2, 0}},
                                        {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
    for (const GeomParallelepiped& box : boxes)
    {
        for (const NiPoint3& point : {p, NiPoint3(1.0f, 1.0f, 0.5f), NiPoint3(0.5f, 0.5f, 0.0f)})
        {
            const float result = SqrDistPointParallelepiped(point, box, s, t, u);
            ExpectSound(SampledPoint(point), {}, SampledParallelepiped(box), {s, t, u}, result, true);
        }
        const float result = SqrDistSegmentParallelepiped(line, box, r, s, t, u);
        ExpectSound(SampledSegment(line), {r}, SampledParallelepiped(box), {s, t, u}, result, false);
    }
}

TEST(DegenerateInput, PickSkipsTrianglesNamingMissingVertices)
{
    // Four corners; the first triangle names corner 7, the second is whole.
    auto* positions = new NiPoint3[4]{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    auto* normals = new NiPoint3[4]{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    auto* colors = new NiColorA[4];
    auto* textures = new TexCoord[4];
    auto* list = new std::uint16_t[6]{0, 1, 7, 0, 2, 3};
    NiPointer<NiTriShape> shape = new NiTriShape(4, positions, normals, colors, textures, 1, 0, 2, list);
    shape->UpdateTree(0.0f);
    NiPick pick;
    pick.SetRoot(shape);
    pick.m_bWantTexCoords = true;
    pick.m_bWantNormal = true;
    pick.m_bSmoothNormal = true;
    pick.m_bWantColor = true;
    EXPECT_FALSE(pick.CastRay(DownFrom(0.5f, -0.5f), Down));
    ASSERT_TRUE(pick.CastRay(DownFrom(-0.5f, 0.5f), Down));
    EXPECT_EQ(pick.m_kResults.GetAt(0)->m_usTriangle, 1u);

    // A triangle count above what the list holds: only the listed triangles are asked.
    static_cast<NiTriShapeData*>(shape->GetModelData())->SetTriangleCount(40);
    ASSERT_TRUE(pick.CastRay(DownFrom(-0.5f, 0.5f), Down));
    EXPECT_EQ(pick.m_kResults.GetEffectiveSize(), 1u);
}

TEST(DegenerateInput, PickWithoutListVerticesOrScale)
{
    // No index list although two triangles are claimed.
    NiPointer<NiTriShape> noList = new NiTriShape(4, new NiPoint3[4]{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
                                                  nullptr, nullptr, nullptr, 0, 0, 2, nullptr);
    // No vertices at all.
    NiPointer<NiTriShape> noVertices =
        new NiTriShape(0, nullptr, nullptr, nullptr, nullptr, 0, 0, 2, new std::uint16_t[6]{0, 1, 2, 0, 2, 3});
    // All corners in one point.
    NiPointer<NiTriShape> collapsed = MakeSquare(0, 0, 0, 0.0f);
    for (NiTriShape* shape :
         {static_cast<NiTriShape*>(noList), static_cast<NiTriShape*>(noVertices), static_cast<NiTriShape*>(collapsed)})
    {
        NiPick pick;
        // The bound is set by hand, since the data give none.
        shape->UpdateTree(0.0f);
        BoundSphere bound;
        bound.Set(NiPoint3::ZERO, 2.0f);
        shape->SetWorldBound(bound);
        pick.SetRoot(shape);
        EXPECT_FALSE(pick.CastRay(DownFrom(0.0f, 0.0f), Down));
        EXPECT_FALSE(pick.CastRay(DownFrom(0.25f, -0.5f), Down));
    }

    // World scale 0: the bound shrinks to a point; a ray through it finds no triangle and no NaN.
    NiPointer<NiTriShape> square = MakeSquare(0, 0, 0);
    square->SetScale(0.0f);
    square->UpdateTree(0.0f);
    NiPick pick;
    pick.SetRoot(square);
    pick.m_bWantNormal = true;
    EXPECT_FALSE(pick.CastRay(DownFrom(0.0f, 0.0f), Down));
    EXPECT_EQ(pick.m_kResults.GetEffectiveSize(), 0u);
}
