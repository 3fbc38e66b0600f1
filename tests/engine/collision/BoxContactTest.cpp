// Box against triangle and box against box: the hand-computed cases, and random pairs against a
// double-precision separating-axis reference stepped through the span.
#include "VolumeTestSupport.h"

#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/SweptBoxContact.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using BoxContactTest = VolumeTest;

namespace box_contact_test
{
void ExpectNear(const NiPoint3& actual, const NiPoint3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Largest separation of two convex point sets over the candidate axes, in double: positive when
// an axis parts them, otherwise not above zero.
double Separation(const std::vector<D3>& a, const std::vector<D3>& b, const std::vector<D3>& axes)
{
    double best = -1e30;
    for (const D3& axis : axes)
    {
        const double length = Length(axis);
        if (length < 1e-9)
        {
            continue;
        }
        double lowA = 1e30;
        double highA = -1e30;
        double lowB = 1e30;
        double highB = -1e30;
        for (const D3& p : a)
        {
            lowA = std::min(lowA, Dot(p, axis));
            highA = std::max(highA, Dot(p, axis));
        }
        for (const D3& p : b)
        {
            lowB = std::min(lowB, Dot(p, axis));
            highB = std::max(highB, Dot(p, axis));
        }
        best = std::max(best, std::max(lowB - highA, lowA - highB) / length);
    }
    return best;
}

std::vector<D3> Corners(const OrientedBox& box, const NiPoint3& velocity, double t)
{
    std::vector<D3> corners;
    for (int k = 0; k < 8; ++k)
    {
        D3 p = ToD3(box.m_kCenter) + t * ToD3(velocity);
        for (int i = 0; i < 3; ++i)
        {
            const double sign = (k >> i) & 1 ? 1.0 : -1.0;
            p = p + (sign * box.m_afExtent[i]) * ToD3(box.m_akAxis[i]);
        }
        corners.push_back(p);
    }
    return corners;
}

double BoxBoxSeparation(const OrientedBox& a, const NiPoint3& va, const OrientedBox& b, const NiPoint3& vb, double t)
{
    std::vector<D3> axes;
    for (int i = 0; i < 3; ++i)
    {
        axes.push_back(ToD3(a.m_akAxis[i]));
        axes.push_back(ToD3(b.m_akAxis[i]));
        for (int j = 0; j < 3; ++j)
        {
            axes.push_back(Cross(ToD3(a.m_akAxis[i]), ToD3(b.m_akAxis[j])));
        }
    }
    return Separation(Corners(a, va, t), Corners(b, vb, t), axes);
}

double BoxTriangleSeparation(const OrientedBox& box, const NiPoint3& vb, const NiPoint3 v[3], const NiPoint3& vt,
                             double t)
{
    std::vector<D3> triangle;
    for (int k = 0; k < 3; ++k)
    {
        triangle.push_back(ToD3(v[k]) + t * ToD3(vt));
    }
    const D3 edges[3] = {triangle[1] - triangle[0], triangle[2] - triangle[0], triangle[2] - triangle[1]};
    std::vector<D3> axes = {Cross(edges[0], edges[1])};
    for (int i = 0; i < 3; ++i)
    {
        axes.push_back(ToD3(box.m_akAxis[i]));
        for (const D3& edge : edges)
        {
            axes.push_back(Cross(ToD3(box.m_akAxis[i]), edge));
        }
    }
    return Separation(Corners(box, vb, t), triangle, axes);
}

// The first time the separation drops to zero, sampled and bisected; negative for none.
double FirstTouch(const std::function<double(double)>& separation, double span)
{
    constexpr int Steps = 1000;
    double previous = 0.0;
    for (int i = 0; i <= Steps; ++i)
    {
        const double t = span * i / Steps;
        if (separation(t) <= 0.0)
        {
            if (i == 0)
            {
                return 0.0;
            }
            double low = previous;
            double high = t;
            for (int k = 0; k < 50; ++k)
            {
                const double mid = 0.5 * (low + high);
                (separation(mid) <= 0.0 ? high : low) = mid;
            }
            return high;
        }
        previous = t;
    }
    return -1.0;
}

OrientedBox RandomBox(RandomVolumes& random)
{
    std::unique_ptr<NiBoundingVolume> volume(random.Box());
    return static_cast<NiBoxBV&>(*volume).GetBox();
}
} // namespace box_contact_test

using namespace box_contact_test;

TEST_F(BoxContactTest, BoxTriangleHandComputedCases)
{
    // The box at the origin with unit extents, still; the span is 2.
    const NiBoxBV box;
    const NiPoint3 flat[3] = {{-0.5f, -3, -0.5f}, {0.5f, -3, -0.5f}, {0, -3, 0.5f}};
    const NiPoint3 upright[3] = {{0, -2, 0}, {-0.5f, -3, 0}, {0.5f, -3, 0}};
    const NiPoint3 level[3] = {{0, -3, 0}, {-0.5f, -2, 0}, {0.5f, -2, 0}};
    const NiPoint3 inFace[3] = {{-0.5f, -1, -0.5f}, {0.5f, -1, -0.5f}, {0, -1, 0.5f}};
    struct Case
    {
        const char* what;
        const NiPoint3* triangle;
        NiPoint3 velocity;
        bool meets;
        float time;
        NiPoint3 point;
        NiPoint3 triangleNormal;
    };
    const Case cases[] = {
        // N and A1 both give time 1; N, first, decides: the middle of the bottom face.
        {"flat rising", flat, {0, 2, 0}, true, 1.0f, {0, -1, 0}, {0, -1, 0}},
        // A1 decides (A2 x E2 gives the same time later): V0 at that time.
        {"upright rising", upright, {0, 2, 0}, true, 0.5f, {0, -1, 0}, {0, 0, 1}},
        // The level top edge V1 V2 reports V2.
        {"level edge rising", level, {0, 2, 0}, true, 0.5f, {0.5f, -1, 0}, {0, 0, -1}},
        // Reaching the bottom face exactly at the end of the span counts.
        {"upright just arriving", upright, {0, 0.5f, 0}, true, 2.0f, {0, -1, 0}, {0, 0, 1}},
        {"level just arriving", level, {0, 0.5f, 0}, true, 2.0f, {0.5f, -1, 0}, {0, 0, -1}},
        {"flat too slow", flat, {0, 0.5f, 0}, false, 0, {}, {}},
        {"flat falling", flat, {0, -2, 0}, false, 0, {}, {}},
        {"upright falling", upright, {0, -2, 0}, false, 0, {}, {}},
        {"level falling", level, {0, -2, 0}, false, 0, {}, {}},
        {"upright too slow", upright, {0, 0.25f, 0}, false, 0, {}, {}},
        {"level too slow", level, {0, 0.25f, 0}, false, 0, {}, {}},
        // Touching the bottom face counts (separation is strict); overlapping gives time 0 and
        // the point halfway between the box centre and the centroid.
        {"in the bottom face", inFace, {0, 0, 0}, true, 0.0f, {0, -0.5f, -1.0f / 12.0f}, {0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        const NiPoint3* v = c.triangle;
        EXPECT_EQ(BoxTriangleTest(2.0f, box, NiPoint3::ZERO, v[0], v[1], v[2], c.velocity), c.meets) << c.what;
        float time = -1.0f;
        NiPoint3 point;
        NiPoint3 boxNormal;
        NiPoint3 triangleNormal;
        const bool found = BoxTriangleFind(2.0f, box, NiPoint3::ZERO, v[0], v[1], v[2], c.velocity, time, point, true,
                                           boxNormal, triangleNormal);
        ASSERT_EQ(found, c.meets) << c.what;
        if (!found)
        {
            continue;
        }
        EXPECT_FLOAT_EQ(time, c.time) << c.what;
        ExpectNear(point, c.point, 1e-6f, c.what);
        ExpectNear(triangleNormal, c.triangleNormal, 1e-6f, c.what);
        ExpectNear(boxNormal, -c.triangleNormal, 1e-6f, c.what);

        // The normals follow the winding: swapping V1 and V2 turns both round.
        NiPoint3 reversedBox;
        NiPoint3 reversedTriangle;
        ASSERT_TRUE(BoxTriangleFind(2.0f, box, NiPoint3::ZERO, v[0], v[2], v[1], c.velocity, time, point, true,
                                    reversedBox, reversedTriangle))
            << c.what;
        EXPECT_FLOAT_EQ(time, c.time) << c.what;
        ExpectNear(reversedTriangle, -triangleNormal, 1e-6f, c.what);
        ExpectNear(reversedBox, -boxNormal, 1e-6f, c.what);
    }

    // A degenerate triangle gives zero normals and never separates on its normal axis.
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 boxNormal(9, 9, 9);
    NiPoint3 triangleNormal(9, 9, 9);
    const NiPoint3 line[3] = {{0, -3, 0}, {0, -2.5f, 0}, {0, -2, 0}};
    ASSERT_TRUE(BoxTriangleFind(2.0f, box, NiPoint3::ZERO, line[0], line[1], line[2], NiPoint3(0, 2, 0), time, point,
                                true, boxNormal, triangleNormal));
    EXPECT_FLOAT_EQ(time, 0.5f);
    EXPECT_EQ(triangleNormal, NiPoint3::ZERO);
    EXPECT_EQ(boxNormal, NiPoint3::ZERO);
}

TEST_F(BoxContactTest, BoxTriangleAgreesWithTheReference)
{
    RandomVolumes random(35);
    int contacts = 0;
    int misses = 0;
    for (int n = 0; n < 400; ++n)
    {
        const OrientedBox box = RandomBox(random);
        const NiBoxBV volume(box);
        NiPoint3 v[3];
        const NiPoint3 start = box.m_kCenter + random.UnitVector() * random.Uniform(4.0f, 8.0f);
        for (NiPoint3& vertex : v)
        {
            vertex = start + random.Point(2.0f);
        }
        const NiPoint3 aim = box.m_kCenter + random.Point(2.5f);
        const NiPoint3 triangleVelocity = (aim - start) * random.Uniform(0.4f, 1.6f);
        const NiPoint3 boxVelocity = n % 3 == 0 ? random.Point(1.0f) : NiPoint3::ZERO;
        const float span = 1.0f;

        const bool tested = BoxTriangleTest(span, volume, boxVelocity, v[0], v[1], v[2], triangleVelocity);
        float time = -1.0f;
        NiPoint3 point;
        NiPoint3 boxNormal;
        NiPoint3 triangleNormal;
        const bool found = BoxTriangleFind(span, volume, boxVelocity, v[0], v[1], v[2], triangleVelocity, time, point,
                                           true, boxNormal, triangleNormal);
        // Both reject by the same axes.
        ASSERT_EQ(tested, found) << n;
        const auto separation = [&](double t)
        { return BoxTriangleSeparation(box, boxVelocity, v, triangleVelocity, t); };
        const double touch = FirstTouch(separation, span);
        if (touch >= 0.0 && separation(touch + 1e-3) < -1e-4)
        {
            // Every axis that starts open closes no later than the bodies touch.
            ASSERT_TRUE(found) << n;
            EXPECT_LE(time, touch + 1e-4) << n;
            EXPECT_GE(time, 0.0f) << n;
            ++contacts;
        }
        if (!found)
        {
            EXPECT_LT(touch, 0.0) << n;
            ++misses;
        }
        // Without motion the axes decide exactly whether the two overlap.
        const double still = BoxTriangleSeparation(box, NiPoint3::ZERO, v, NiPoint3::ZERO, 0.0);
        if (std::fabs(still) > 1e-4)
        {
            EXPECT_EQ(BoxTriangleTest(span, volume, NiPoint3::ZERO, v[0], v[1], v[2], NiPoint3::ZERO), still < 0.0)
                << n;
        }
    }
    EXPECT_GT(contacts, 100);
    EXPECT_GT(misses, 40);
}

TEST_F(BoxContactTest, BoxBoxHandComputedCases)
{
    const NiBoxBV a;
    const NiBoxBV b(NiPoint3(1, 1, 1), NiPoint3(3, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
    const NiPoint3 o;
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 na;
    NiPoint3 nb;
    // A0 and B0 both give 0.5; A0 decides: the middle of B's facing face, on both boxes.
    ASSERT_TRUE(BoxBoxFind(1.0f, a, o, b, NiPoint3(-2, 0, 0), time, point, true, na, nb));
    EXPECT_EQ(time, 0.5f);
    EXPECT_EQ(point, NiPoint3(1, 0, 0));
    EXPECT_EQ(na, NiPoint3(1, 0, 0));
    EXPECT_EQ(nb, NiPoint3(-1, 0, 0));
    // Normals are left alone when not asked for.
    NiPoint3 untouchedA(7, 7, 7);
    NiPoint3 untouchedB(7, 7, 7);
    ASSERT_TRUE(
        BoxBoxFind(1.0f, a, NiPoint3(1, 0, 0), b, NiPoint3(-1, 0, 0), time, point, false, untouchedA, untouchedB));
    EXPECT_EQ(time, 0.5f);
    EXPECT_EQ(untouchedA, NiPoint3(7, 7, 7));
    // Moving apart.
    EXPECT_FALSE(BoxBoxFind(1.0f, a, o, b, NiPoint3(2, 0, 0), time, point, true, na, nb));

    // Overlapping at the start: time 0, the midpoint, normal A along the centre offset; with
    // coinciding centres (1, 0, 0).
    const NiBoxBV near(NiPoint3(1, 1, 1), NiPoint3(0.5f, 0.5f, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                       NiPoint3(0, 0, 1));
    ASSERT_TRUE(BoxBoxFind(1.0f, a, o, near, o, time, point, true, na, nb));
    EXPECT_EQ(time, 0.0f);
    EXPECT_EQ(point, NiPoint3(0.25f, 0.25f, 0));
    ExpectNear(na, NiPoint3(std::sqrt(0.5f), std::sqrt(0.5f), 0), 1e-6f, "offset normal");
    EXPECT_EQ(nb, -na);
    ASSERT_TRUE(BoxBoxFind(1.0f, a, o, a, o, time, point, true, na, nb));
    EXPECT_EQ(point, NiPoint3::ZERO);
    EXPECT_EQ(na, NiPoint3(1, 0, 0));
    EXPECT_EQ(nb, NiPoint3(-1, 0, 0));
}

TEST_F(BoxContactTest, BoxBoxEdgeContacts)
{
    // A's edge along x at y = z = 1 and B's edge along (0, 1, -1) cross at right angles; B
    // comes down the diagonal n and touches at time 0.5 where the edges cross (x = 0.3).
    const float h = std::sqrt(0.5f);
    const NiPoint3 n(0, h, h);
    const NiPoint3 b0(0, h, -h);
    const NiPoint3 b1(1, 0, 0);
    const NiPoint3 b2(0, -h, -h);
    const NiPoint3 axis1 = (b1 + b2) * h;
    const NiPoint3 axis2 = (b2 - b1) * h;
    const NiPoint3 center = NiPoint3(0.3f, 1, 1) + (std::sqrt(2.0f) + 1.0f) * n;
    const NiBoxBV a;
    const NiBoxBV b(NiPoint3(1, 1, 1), center, b0, axis1, axis2);
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 na;
    NiPoint3 nb;
    ASSERT_TRUE(BoxBoxFind(1.0f, a, NiPoint3::ZERO, b, -2.0f * n, time, point, true, na, nb));
    SweptBoxAxis axis;
    ASSERT_TRUE(FindSweptBoxAxis(1.0f, a.GetBox(), NiPoint3::ZERO, b.GetBox(), -2.0f * n, axis));
    EXPECT_EQ(axis.m_iAxis, 6); // A0 x B0
    EXPECT_NEAR(time, 0.5f, 1e-5f);
    ExpectNear(point, NiPoint3(0.3f, 1, 1), 1e-5f, "crossing edges");
    ExpectNear(na, n, 1e-5f, "edge normal");

    // Edges parallel within the tolerance (A0 almost along B0) take the middle of A's edge; the
    // nearly zero axis still names the edge.
    OrientedBox parallel = b.GetBox();
    NiPoint3 along(1, 1e-4f, 1e-4f);
    Point3Unitize(along);
    parallel.m_akAxis[0] = along;
    parallel.m_kCenter = NiPoint3(5, 3, 3);
    SweptBoxAxis edge;
    edge.m_iAxis = 6;
    edge.m_fSide = 1.0f;
    edge.m_fTime = 0.0f;
    EXPECT_EQ(SweptBoxContactPoint(a.GetBox(), NiPoint3::ZERO, parallel, NiPoint3::ZERO, edge), NiPoint3(0, -1, 1));
}

TEST_F(BoxContactTest, ContactPointsAreSnappedOntoBoxesFartherThanAHundredth)
{
    const NiBoxBV p;
    struct Case
    {
        const char* what;
        NiPoint3 otherCenter;
        NiPoint3 point;
        NiPoint3 expected;
    };
    const Case cases[] = {
        // Far from both: into P (x snaps to its face), then into Q (x snaps to Q's near face).
        {"far from both", {3, 0, 0}, {1.5f, 0.5f, 0.2f}, {2, 0.5f, 0.2f}},
        // Within 0.01 of both: left where it is.
        {"near both", {2.01f, 0, 0}, {1.005f, 0.5f, 0.2f}, {1.005f, 0.5f, 0.2f}},
        // Inside P, far from Q: only Q moves it; coordinates within 99 % of Q's extents stay.
        {"inside P", {2.5f, 0, 0}, {0.5f, 0.5f, 0.2f}, {1.5f, 0.5f, 0.2f}},
    };
    for (const Case& c : cases)
    {
        const NiBoxBV q(NiPoint3(1, 1, 1), c.otherCenter, NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
        NiPoint3 point = c.point;
        RefineBoxContactPoint(1.0f, p, NiPoint3::ZERO, q, NiPoint3::ZERO, 0.0f, point);
        ExpectNear(point, c.expected, 1e-6f, c.what);
    }
}

TEST_F(BoxContactTest, BoxBoxAgreesWithTheReference)
{
    RandomVolumes random(53);
    int contacts = 0;
    int misses = 0;
    for (int n = 0; n < 400; ++n)
    {
        const OrientedBox boxA = RandomBox(random);
        const NiBoxBV a(boxA);
        std::unique_ptr<NiBoundingVolume> bVolume(random.Box());
        const MovingCase moving = MakeMovingCase(random, boxA.m_kCenter, *bVolume, 1.0f);
        const NiBoxBV& b = static_cast<const NiBoxBV&>(*bVolume);
        float time = -1.0f;
        NiPoint3 point;
        NiPoint3 na;
        NiPoint3 nb;
        const bool found = BoxBoxFind(1.0f, a, moving.m_kVelocityA, b, moving.m_kVelocityB, time, point, true, na, nb);
        const auto separation = [&](double t)
        { return BoxBoxSeparation(boxA, moving.m_kVelocityA, b.GetBox(), moving.m_kVelocityB, t); };
        const double touch = FirstTouch(separation, 1.0);
        if (touch >= 0.0 && separation(touch + 1e-3) < -1e-4)
        {
            ASSERT_TRUE(found) << n;
            EXPECT_LE(time, touch + 1e-4) << n;
            ++contacts;
        }
        if (!found)
        {
            EXPECT_LT(touch, 0.0) << n;
            ++misses;
            continue;
        }
        EXPECT_NEAR(na.Length(), 1.0f, 1e-5f) << n;
        EXPECT_EQ(nb, -na) << n;
        // The test and the find agree on the 15 axes; the test has six more, so it may only
        // reject more.
        if (BoxBoxTest(1.0f, a, moving.m_kVelocityA, b, moving.m_kVelocityB))
        {
            EXPECT_TRUE(found) << n;
        }
    }
    EXPECT_GT(contacts, 100);
    EXPECT_GT(misses, 40);
}
