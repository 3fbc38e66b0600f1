/*
 * Checks the moving sphere routines against spheres and triangles, first on cases worked out by
 * hand, then on random ones compared with a stepped reference. The Test form gives a yes or no,
 * while the Find form also fills in time, point and normals. The last test covers the sphere
 * volume's own operations: viewer strings, transforming, creating, cloning, copying and comparing.
 */
#include "VolumeTestSupport.h"

#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/main/math/Transform.h"

#include <gtest/gtest.h>

#include <memory>

using SphereVolumeTest = VolumeTest;

// Runs each row through both the Test and the Find form, with separate expected answers for the
// two.
TEST_F(SphereVolumeTest, HandComputedPairs)
{
    struct Case
    {
        const char* name;
        float r0;
        NiPoint3 c0;
        NiPoint3 v0;
        float r1;
        NiPoint3 c1;
        NiPoint3 v1;
        float span;
        bool test;
        bool find;
        float time;
        NiPoint3 point;
        NiPoint3 normal0;
    };
    const NiPoint3 o;
    // In "moving meets at 0.3" the centres are 5 apart and the radii add to 2, so a gap of 3
    // closes at speed 10 in 0.3. Sphere 0 is then centred at x = 3 and touches at x = 4. Equal
    // centres give no centre line for a normal: the moving row expects the direction of v0, the
    // resting one a zero vector.
    const Case cases[] = {
        {"touching at rest", 1.0f, o, o, 0.5f, NiPoint3(1.5f, 0, 0), o, 1.0f, true, true, 0.0f, NiPoint3(1, 0, 0),
         NiPoint3(1, 0, 0)},
        {"apart at rest", 1.0f, o, o, 0.5f, NiPoint3(1.6f, 0, 0), o, 1.0f, false, false, 0, o, o},
        {"moving meets at 0.3", 1.0f, o, NiPoint3(10, 0, 0), 1.0f, NiPoint3(5, 0, 0), o, 1.0f, true, true, 0.3f,
         NiPoint3(4, 0, 0), NiPoint3(1, 0, 0)},
        {"span too short", 1.0f, o, NiPoint3(10, 0, 0), 1.0f, NiPoint3(5, 0, 0), o, 0.2f, false, false, 0, o, o},
        {"span just long enough", 1.0f, o, NiPoint3(10, 0, 0), 1.0f, NiPoint3(5, 0, 0), o, 0.3f, true, true, 0.3f,
         NiPoint3(4, 0, 0), NiPoint3(1, 0, 0)},
        {"overlapping and approaching", 1.0f, o, NiPoint3(1, 0, 0), 1.0f, NiPoint3(0, 1, 0), o, 1.0f, true, true, 0.0f,
         NiPoint3(0, 0.5f, 0), NiPoint3(0, 1, 0)},
        {"equal centres approaching", 1.0f, o, NiPoint3(1, 0, 0), 1.0f, o, NiPoint3(0, 1, 0), 1.0f, true, true, 0.0f, o,
         NiPoint3(1, 0, 0)},
        {"equal centres at rest", 1.0f, o, o, 1.0f, o, o, 1.0f, true, true, 0.0f, o, o},
        // Radius 0 on both sides: the point where the centres meet, not a division by zero.
        {"points meeting", 0.0f, o, NiPoint3(10, 0, 0), 0.0f, NiPoint3(5, 0, 0), o, 1.0f, true, true, 0.5f,
         NiPoint3(5, 0, 0), o},
    };
    for (const Case& c : cases)
    {
        const NiSphereBV s0(c.r0, c.c0);
        const NiSphereBV s1(c.r1, c.c1);
        EXPECT_EQ(SphereSphereTest(c.span, s0, c.v0, s1, c.v1), c.test) << c.name;
        // No row expects these starting values, so an output left unwritten on a hit fails the
        // checks below.
        float time = -1.0f;
        NiPoint3 point(9, 9, 9);
        NiPoint3 n0(9, 9, 9);
        NiPoint3 n1(9, 9, 9);
        ASSERT_EQ(SphereSphereFind(c.span, s0, c.v0, s1, c.v1, time, point, true, n0, n1), c.find) << c.name;
        if (!c.find)
        {
            // On a miss the time, point and normals are not checked, and the zeros in those rows
            // are fillers.
            continue;
        }
        EXPECT_NEAR(time, c.time, 1e-5f) << c.name;
        EXPECT_NEAR((point - c.point).Length(), 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR((n0 - c.normal0).Length(), 0.0f, 1e-5f) << c.name;
        EXPECT_EQ(n1, -n0) << c.name;
    }
}

TEST_F(SphereVolumeTest, HandComputedTriangles)
{
    // The triangle lies in the plane y = 0, so a sphere's height above it is the y of its centre.
    const NiPoint3 p0(-2, 0, -2);
    const NiPoint3 p1(2, 0, -2);
    const NiPoint3 p2(0, 0, 3);
    const NiPoint3 o;
    // Edge 0 x edge 1 = (4, 0, 0) x (2, 0, 5) points down.
    const NiPoint3 winding(0, -1, 0);
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 sphereNormal;
    NiPoint3 triangleNormal;

    // The centre is 0.5 above the plane and the radius is 1, so they overlap from the start: time
    // is exactly 0 and the point is the spot on the triangle nearest the centre.
    const NiSphereBV resting(1.0f, NiPoint3(0, 0.5f, 0));
    ASSERT_TRUE(SphereTriangleFind(1.0f, resting, o, p0, p1, p2, o, time, point, true, sphereNormal, triangleNormal));
    EXPECT_EQ(time, 0.0f);
    EXPECT_NEAR((point - NiPoint3(0, 0, 0)).Length(), 0.0f, 1e-6f);
    // The triangle's normal follows its winding even though the sphere is on the other side, and
    // the sphere's normal is its opposite.
    EXPECT_EQ(triangleNormal, winding);
    EXPECT_EQ(sphereNormal, -winding);

    // Radius 0.4 falls short of the height 0.5, and with nothing moving the gap stays open.
    const NiSphereBV small(0.4f, NiPoint3(0, 0.5f, 0));
    EXPECT_FALSE(SphereTriangleFind(1.0f, small, o, p0, p1, p2, o, time, point, true, sphereNormal, triangleNormal));
    EXPECT_FALSE(SphereTriangleTest(1.0f, small, o, p0, p1, p2, o));

    // Falling from h = 3 with r = 1 at speed 3: contact at (h - r) / v = 2/3.
    const NiSphereBV falling(1.0f, NiPoint3(0.5f, 3.0f, 0.25f));
    ASSERT_TRUE(SphereTriangleTest(1.0f, falling, NiPoint3(0, -3, 0), p0, p1, p2, o));
    ASSERT_TRUE(SphereTriangleFind(1.0f, falling, NiPoint3(0, -3, 0), p0, p1, p2, o, time, point, true, sphereNormal,
                                   triangleNormal));
    // The bounds are uneven: Find may report up to 1/16 early but at most 0.001 late. The fall is
    // vertical, so the nearest point on the triangle is the same at an early time.
    EXPECT_GE(time, 2.0f / 3.0f - 1.0f / 16.0f);
    EXPECT_LE(time, 2.0f / 3.0f + 1e-3f);
    EXPECT_NEAR((point - NiPoint3(0.5f, 0, 0.25f)).Length(), 0.0f, 1e-5f);
    EXPECT_EQ(triangleNormal, winding);
    // No relative motion worth searching: the triangle moves with the sphere.
    EXPECT_FALSE(SphereTriangleFind(1.0f, falling, NiPoint3(0, -3, 0), p0, p1, p2, NiPoint3(0, -3, 0), time, point,
                                    true, sphereNormal, triangleNormal));
}

TEST_F(SphereVolumeTest, RandomPairsAndTrianglesAgreeWithTheSteppedReference)
{
    RandomVolumes random(11);
    ComparisonTally pairs;
    ComparisonTally triangles;
    for (int i = 0; i < 300; ++i)
    {
        std::unique_ptr<NiBoundingVolume> a(random.Sphere());
        std::unique_ptr<NiBoundingVolume> b(random.Sphere());
        const MovingCase moving = MakeMovingCase(random, VolumeCenter(*a), *b, 1.0f);
        ComparePairWithReference(*a, moving.m_kVelocityA, *b, moving.m_kVelocityB, 1.0f, pairs);

        const NiPoint3 v0 = random.Point(3.0f);
        const NiPoint3 v1 = random.Point(3.0f);
        const NiPoint3 v2 = random.Point(3.0f);
        const NiPoint3 centroid = (v0 + v1 + v2) * (1.0f / 3.0f);
        std::unique_ptr<NiBoundingVolume> sphere(random.Sphere());
        // The triangle's centroid takes the place of volume A here, so velocity B belongs to the
        // sphere and velocity A to the triangle. The call below passes them in that order.
        const MovingCase towards = MakeMovingCase(random, centroid, *sphere, 1.0f);
        CompareTriangleWithReference(*sphere, towards.m_kVelocityB, v0, v1, v2, towards.m_kVelocityA, 1.0f, triangles);
    }
    // The cases cover contacts during the span and misses.
    EXPECT_GT(pairs.m_iContacts - pairs.m_iAtStart, 50);
    // The comparisons could all agree on a one-sided sample, so minimum counts are required for
    // misses as well as for contacts that begin after time 0.
    EXPECT_GT(pairs.m_iMisses, 20);
    EXPECT_GT(triangles.m_iContacts - triangles.m_iAtStart, 30);
    EXPECT_GT(triangles.m_iMisses, 20);
}

TEST_F(SphereVolumeTest, OperationsStreamFormAndViewerStrings)
{
    const NiSphereBV sphere(2.5678f, NiPoint3(1, 2, 3));
    NiViewerStringsArray strings;
    sphere.AddViewerStrings("volume", strings);
    ASSERT_EQ(strings.size(), 3u);
    EXPECT_EQ(strings[0], "volume = SPHERE_BV");
    // The radius is cut to two decimals, not rounded: 2.5678 prints as 2.56, where rounding would
    // give 2.57.
    EXPECT_EQ(strings[2], "     radius = 2.56");

    Transform transform;
    transform.m_Rotate.SetRotationAboutZ(1.5707964f);
    transform.m_Translate = NiPoint3(10, 0, 0);
    transform.m_fScale = 2.0f;
    NiSphereBV world;
    world.UpdateFromModel(sphere, transform);
    // The centre goes through the whole transform, while the radius takes the scale alone: 2 *
    // 2.5678 = 5.1356.
    EXPECT_NEAR((world.GetCenter() - transform.Apply(sphere.GetCenter())).Length(), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(world.GetRadius(), 2.0f * 2.5678f);

    std::unique_ptr<NiBoundingVolume> empty(sphere.CreateEmpty());
    // An empty sphere volume is the unit sphere at the origin, not one of radius 0.
    EXPECT_TRUE(empty->IsEqual(NiSphereBV(1.0f, NiPoint3::ZERO)));
    std::unique_ptr<NiBoundingVolume> copy(sphere.Clone());
    EXPECT_TRUE(copy->IsEqual(sphere));
    // Copying must replace both the radius and the centre, since the empty volume differs from the
    // source in each.
    empty->CopyFrom(sphere);
    EXPECT_TRUE(empty->IsEqual(sphere));
    // The centres match here, so the radius alone has to make the volumes unequal.
    EXPECT_TRUE(sphere.IsNotEqual(NiSphereBV(2.5f, NiPoint3(1, 2, 3))));
}
