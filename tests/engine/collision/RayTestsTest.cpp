#include "SampledShapes.h"

#include "engine/collision/RayTests.h"
#include "engine/main/scene/NiNode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ReferenceHit
{
    bool m_bHit = false;
    bool m_bFront = false;
    // Distance of the crossing from the triangle's nearest edge, in barycentric units, and from
    // the plane's edge-on case: hits this close to a boundary are not compared.
    double m_dMargin = 0.0;
    double m_dT = 0.0;
    double m_dU = 0.0;
    double m_dV = 0.0;
};

// The line through the plane in double precision, by Cramer's rule.
ReferenceHit ReferenceIntersect(const NiPoint3& origin, const NiPoint3& direction, const NiPoint3& v0,
                                const NiPoint3& v1, const NiPoint3& v2)
{
    const double e1[3] = {double(v1.x) - v0.x, double(v1.y) - v0.y, double(v1.z) - v0.z};
    const double e2[3] = {double(v2.x) - v0.x, double(v2.y) - v0.y, double(v2.z) - v0.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    const double w[3] = {double(origin.x) - v0.x, double(origin.y) - v0.y, double(origin.z) - v0.z};
    const auto cross = [](const double* a, const double* b, double* out)
    {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    const auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    double p[3];
    double q[3];
    cross(d, e2, p);
    cross(w, e1, q);
    const double det = dot(e1, p);
    ReferenceHit hit;
    hit.m_bFront = det > 0.0;
    hit.m_dU = dot(w, p) / det;
    hit.m_dV = dot(d, q) / det;
    hit.m_dT = dot(e2, q) / det;
    hit.m_bHit = hit.m_dU >= 0.0 && hit.m_dV >= 0.0 && hit.m_dU + hit.m_dV <= 1.0 && hit.m_dT >= 0.0;
    // Rays grazing the plane lose precision in proportion to 1 / sin(angle): those are left out.
    const double grazing = std::fabs(det) / std::sqrt(dot(e1, e1) * dot(e2, e2) * dot(d, d));
    hit.m_dMargin = std::min({std::fabs(hit.m_dU), std::fabs(hit.m_dV), std::fabs(1.0 - hit.m_dU - hit.m_dV),
                              std::fabs(hit.m_dT), std::fabs(det) - 1e-5, grazing - 0.02});
    return hit;
}
} // namespace

TEST(RayTriangle, AgainstDoublePrecisionReference)
{
    RandomShapes random(21);
    int hits[2] = {0, 0};
    for (int i = 0; i < 4000; ++i)
    {
        const GeomTriangle triangle = random.Triangle();
        const NiPoint3 v0 = triangle.m_kOrigin;
        const NiPoint3 v1 = v0 + triangle.m_kEdge0;
        const NiPoint3 v2 = v0 + triangle.m_kEdge1;
        const NiPoint3 origin = random.Point(5.0f);
        // Aimed near the triangle, so about half the rays hit.
        const NiPoint3 target =
            v0 + triangle.m_kEdge0 * random.Uniform(-0.3f, 1.0f) + triangle.m_kEdge1 * random.Uniform(-0.3f, 1.0f);
        const NiPoint3 direction = (target - origin) * random.Uniform(0.2f, 3.0f);
        const ReferenceHit reference = ReferenceIntersect(origin, direction, v0, v1, v2);
        if (reference.m_dMargin < 1e-3)
        {
            continue;
        }
        for (bool frontOnly : {false, true})
        {
            NiPoint3 point;
            float t = -1.0f;
            float u = -1.0f;
            float v = -1.0f;
            const bool hit = RayTriangleIntersect(origin, direction, v0, v1, v2, frontOnly, point, t, u, v);
            const bool expected = reference.m_bHit && (reference.m_bFront || !frontOnly);
            ASSERT_EQ(hit, expected) << i << " front only " << frontOnly;
            if (!hit)
            {
                continue;
            }
            ++hits[reference.m_bFront ? 1 : 0];
            EXPECT_NEAR(t, reference.m_dT, 1e-4 * (1.0 + reference.m_dT)) << i;
            EXPECT_NEAR(u, reference.m_dU, 1e-4) << i;
            EXPECT_NEAR(v, reference.m_dV, 1e-4) << i;
            EXPECT_GE(t, 0.0f);
            const NiPoint3 expectedPoint = origin + direction * t;
            EXPECT_NEAR(point.x, expectedPoint.x, 1e-5f);
            const NiPoint3 barycentric = v0 * (1.0f - u - v) + v1 * u + v2 * v;
            EXPECT_NEAR((point - barycentric).Length(), 0.0f, 1e-3f) << i;
        }
    }
    // Both faces were met often (back faces only where front-only was off).
    EXPECT_GT(hits[0], 200);
    EXPECT_GT(hits[1], 400);
}

TEST(RayTriangle, FrontOnlyMissesABackFaceAndNothingBehindTheOriginIsHit)
{
    // Counter-clockwise seen from +z: its front faces a ray going down.
    const NiPoint3 v0(0, 0, 0);
    const NiPoint3 v1(2, 0, 0);
    const NiPoint3 v2(0, 2, 0);
    NiPoint3 point;
    float t = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    EXPECT_TRUE(RayTriangleIntersect({0.5f, 0.5f, 3.0f}, {0, 0, -2}, v0, v1, v2, true, point, t, u, v));
    EXPECT_FLOAT_EQ(t, 1.5f);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_EQ(point, NiPoint3(0.5f, 0.5f, 0.0f));
    // From below the front faces away.
    EXPECT_FALSE(RayTriangleIntersect({0.5f, 0.5f, -3.0f}, {0, 0, 1}, v0, v1, v2, true, point, t, u, v));
    EXPECT_TRUE(RayTriangleIntersect({0.5f, 0.5f, -3.0f}, {0, 0, 1}, v0, v1, v2, false, point, t, u, v));
    EXPECT_FLOAT_EQ(t, 3.0f);
    // Behind the origin, either way round.
    EXPECT_FALSE(RayTriangleIntersect({0.5f, 0.5f, 3.0f}, {0, 0, 1}, v0, v1, v2, false, point, t, u, v));
    EXPECT_FALSE(RayTriangleIntersect({0.5f, 0.5f, -3.0f}, {0, 0, -1}, v0, v1, v2, false, point, t, u, v));
    // Edge-on and degenerate triangles are never hit.
    EXPECT_FALSE(RayTriangleIntersect({-1.0f, 0.5f, 0.0f}, {1, 0, 0}, v0, v1, v2, false, point, t, u, v));
    EXPECT_FALSE(RayTriangleIntersect({0.5f, 0.0f, 3.0f}, {0, 0, -1}, v0, v1, {4, 0, 0}, false, point, t, u, v));
    EXPECT_FALSE(RayTriangleIntersect({0.0f, 0.0f, 3.0f}, {0, 0, -1}, v0, v0, v0, false, point, t, u, v));
}

TEST(RayTriangle, WorldBound)
{
    NiPointer<NiNode> node = new NiNode;
    node->SetTranslate(NiPoint3(10, 0, 0));
    node->UpdateTree(0.0f);
    BoundSphere bound;
    bound.Set(NiPoint3(10, 0, 0), 2.0f);
    node->SetWorldBound(bound);
    // From inside, any direction hits.
    EXPECT_TRUE(RayHitsWorldBound(*node, {10.5f, 0, 0}, {0, 1, 0}));
    EXPECT_TRUE(RayHitsWorldBound(*node, {10.5f, 0, 0}, {-1, 0, 0}));
    // From outside: towards it and passing within the radius, or not.
    EXPECT_TRUE(RayHitsWorldBound(*node, {0, 0, 0}, {1, 0, 0}));
    EXPECT_TRUE(RayHitsWorldBound(*node, {0, 1.9f, 0}, {3, 0, 0}));
    EXPECT_FALSE(RayHitsWorldBound(*node, {0, 2.1f, 0}, {3, 0, 0}));
    // A sphere wholly behind the origin is missed.
    EXPECT_FALSE(RayHitsWorldBound(*node, {20, 0, 0}, {1, 0, 0}));
}
