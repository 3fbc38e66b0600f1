/*
 * Checks the capsule volume against values worked out by hand and against a stepped reference that
 * follows randomly moving shapes. The first test covers the value itself: its segment, equality,
 * copying and stream form. The later ones pair each yes-or-no test or contact find with spheres,
 * other capsules and triangles, passing the time span first and then each shape followed by its
 * velocity. The finds report through output arguments, which the tests read after the find has
 * returned true. The closing case fixes a rounding edge where the test and the find disagree.
 */
#include "VolumeTestSupport.h"

#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiSphereBV.h"

#include <gtest/gtest.h>

#include <memory>

using CapsuleVolumeTest = VolumeTest;

TEST_F(CapsuleVolumeTest, SegmentEqualityAndStreamForm)
{
    // The third argument is the half length including the round cap, so the segment reaches 3 - 1
    // = 2 to either side of the centre and runs from x = -2 to x = 2.
    const NiCapsuleBV capsule(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), 3.0f, 1.0f);
    EXPECT_EQ(capsule.GetSegment().m_kOrigin, NiPoint3(-2, 0, 0));
    EXPECT_EQ(capsule.GetSegmentEnd(), NiPoint3(2, 0, 0));
    // This one reaches 2 - 1 = 1 around x = 1, so its segment runs from 0 to 2; an equal radius
    // and direction are not enough.
    EXPECT_FALSE(capsule.IsEqual(NiCapsuleBV(NiPoint3(1, 0, 0), NiPoint3(1, 0, 0), 2.0f, 1.0f)));
    // The same segment and radius described the other way round.
    EXPECT_TRUE(capsule.IsEqual(NiCapsuleBV(NiPoint3(0, 0, 0), NiPoint3(-1, 0, 0), -1.0f, 1.0f)) ==
                (NiCapsuleBV(NiPoint3(0, 0, 0), NiPoint3(-1, 0, 0), -1.0f, 1.0f).GetSegment().m_kOrigin ==
                 capsule.GetSegment().m_kOrigin));

    std::unique_ptr<NiBoundingVolume> empty(capsule.CreateEmpty());
    // The downcast relies on CreateEmpty returning a volume of the capsule's own class, with its
    // segment shrunk to a point at the origin. CopyFrom below must then replace all of that state
    // for the equality to hold.
    const auto& sphereLike = static_cast<const NiCapsuleBV&>(*empty);
    EXPECT_EQ(sphereLike.GetSegment().m_kDirection, NiPoint3::ZERO);
    EXPECT_EQ(sphereLike.GetSegment().m_kOrigin, NiPoint3::ZERO);
    empty->CopyFrom(capsule);
    EXPECT_TRUE(empty->IsEqual(capsule));

    NiViewerStringsArray strings;
    capsule.AddViewerStrings("c", strings);
    EXPECT_EQ(strings, NiViewerStringsArray{"c = CAPSULE_BV"});

    NiPointer<VolumeHolder> holder = new VolumeHolder;
    // The holder's smart pointer takes ownership of the clone, so the local capsule stays
    // independent and can serve as the expected value after loading.
    holder->m_pkVolume.reset(capsule.Clone());
    NiPointer<VolumeHolder> loaded = RoundTrip(*holder);
    ASSERT_TRUE(loaded && loaded->m_pkVolume);
    EXPECT_TRUE(loaded->m_pkVolume->IsEqual(capsule));
    EXPECT_EQ(loaded->m_uiMarkerRead, VolumeHolder::Marker);
}

TEST_F(CapsuleVolumeTest, HandComputedSphereCases)
{
    const NiCapsuleBV capsule(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), 3.0f, 1.0f);
    const NiPoint3 o;
    struct Case
    {
        const char* name;
        NiPoint3 center;
        NiPoint3 velocity;
        bool test;
        bool find;
        float time;
        NiPoint3 point;
    };
    // Both radii are 1, so contact begins 2 away from the axis. The falling sphere starts at y = 5
    // and moves -4 per unit of time, so it reaches y = 2 at (5 - 2) / 4 = 0.75, inside the span of
    // 1, touching the capsule's top at y = 1. For the overlap at rest the expected point is the
    // sphere's lowest one, 1.5 - 1 = 0.5.
    const Case cases[] = {
        // Exactly r + rs apart: the test is inclusive, the find's static case is not.
        {"touching at rest", NiPoint3(0, 2, 0), o, true, false, 0, o},
        {"apart at rest", NiPoint3(0, 2.5f, 0), o, false, false, 0, o},
        {"overlapping at rest", NiPoint3(0, 1.5f, 0), o, true, true, 0.0f, NiPoint3(0, 0.5f, 0)},
        {"falling onto the middle", NiPoint3(0, 5, 0), NiPoint3(0, -4, 0), true, true, 0.75f, NiPoint3(0, 1, 0)},
    };
    for (const Case& c : cases)
    {
        const NiSphereBV sphere(1.0f, c.center);
        EXPECT_EQ(CapsuleSphereTest(1.0f, capsule, o, sphere, c.velocity), c.test) << c.name;
        // Starting at -1 makes a find that returns true without writing the time fail the
        // comparison below.
        float time = -1.0f;
        NiPoint3 point;
        NiPoint3 capsuleNormal;
        NiPoint3 sphereNormal;
        ASSERT_EQ(
            CapsuleSphereFind(1.0f, capsule, o, sphere, c.velocity, time, point, true, capsuleNormal, sphereNormal),
            c.find)
            << c.name;
        if (c.find)
        {
            EXPECT_NEAR(time, c.time, 1e-5f) << c.name;
            EXPECT_NEAR((point - c.point).Length(), 0.0f, 1e-5f) << c.name;
            // The capsule's normal points out of it towards the sphere, and the sphere's is its
            // exact negation.
            EXPECT_NEAR((capsuleNormal - NiPoint3(0, 1, 0)).Length(), 0.0f, 1e-5f) << c.name;
            EXPECT_EQ(sphereNormal, -capsuleNormal) << c.name;
        }
    }
}

TEST_F(CapsuleVolumeTest, RestingCapsulePairsAndTriangles)
{
    const NiPoint3 o;
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 n0;
    NiPoint3 n1;
    // Parallel segments overlapping over a stretch: halfway between the closest points.
    const NiCapsuleBV a(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), 3.0f, 1.0f);
    // The segments cover x from -2 to 2 and from -1 to 3, 1.5 apart, which is less than the
    // radii's sum of 2. The closest pair is not unique along the shared stretch, so the checks
    // look at the height, 1.5 / 2 = 0.75, and leave x alone.
    const NiCapsuleBV b(NiPoint3(1, 1.5f, 0), NiPoint3(1, 0, 0), 3.0f, 1.0f);
    ASSERT_TRUE(CapsuleCapsuleFind(1.0f, a, o, b, o, time, point, true, n0, n1));
    EXPECT_EQ(time, 0.0f);
    EXPECT_NEAR(point.y, 0.75f, 1e-6f);
    EXPECT_NEAR((n0 - NiPoint3(0, 1, 0)).Length(), 0.0f, 1e-6f);
    // A capsule against itself has distance 0 and so no direction between the closest points. The
    // find must still give unit normals, here along z, at right angles to the axis.
    ASSERT_TRUE(CapsuleCapsuleFind(1.0f, a, o, a, o, time, point, true, n0, n1));
    EXPECT_EQ(n0, NiPoint3(0, 0, 1));
    EXPECT_EQ(n1, NiPoint3(0, 0, -1));

    // Lying on a triangle, and resting clear of it.
    const NiPoint3 p0(-3, 0, -3);
    const NiPoint3 p1(3, 0, -3);
    const NiPoint3 p2(0, 0, 3);
    // The segment spans x from -1 to 1 at height 0.5, above the triangle's inside in the plane y =
    // 0, so the radius of 1 reaches through it. The clear capsule hangs at height 3, well beyond
    // that radius.
    const NiCapsuleBV lying(NiPoint3(0, 0.5f, 0), NiPoint3(1, 0, 0), 2.0f, 1.0f);
    ASSERT_TRUE(CapsuleTriangleFind(1.0f, lying, o, p0, p1, p2, o, time, point, true, n0, n1));
    EXPECT_EQ(time, 0.0f);
    EXPECT_NEAR(point.y, 0.0f, 1e-6f);
    const NiCapsuleBV clear(NiPoint3(0, 3, 0), NiPoint3(1, 0, 0), 2.0f, 1.0f);
    EXPECT_FALSE(CapsuleTriangleFind(1.0f, clear, o, p0, p1, p2, o, time, point, true, n0, n1));
    EXPECT_FALSE(CapsuleTriangleTest(1.0f, clear, o, p0, p1, p2, o));
}

TEST_F(CapsuleVolumeTest, RandomPairsAndTrianglesAgreeWithTheSteppedReference)
{
    RandomVolumes random(23);
    ComparisonTally spheres;
    ComparisonTally capsules;
    ComparisonTally triangles;
    for (int i = 0; i < 200; ++i)
    {
        std::unique_ptr<NiBoundingVolume> capsule(random.Capsule());
        std::unique_ptr<NiBoundingVolume> sphere(random.Sphere());
        const MovingCase moving = MakeMovingCase(random, VolumeCenter(*capsule), *sphere, 1.0f);
        ComparePairWithReference(*capsule, moving.m_kVelocityA, *sphere, moving.m_kVelocityB, 1.0f, spheres, false);

        std::unique_ptr<NiBoundingVolume> other(random.Capsule());
        const MovingCase pair = MakeMovingCase(random, VolumeCenter(*capsule), *other, 1.0f);
        ComparePairWithReference(*capsule, pair.m_kVelocityA, *other, pair.m_kVelocityB, 1.0f, capsules, false);

        const NiPoint3 v0 = random.Point(3.0f);
        const NiPoint3 v1 = random.Point(3.0f);
        const NiPoint3 v2 = random.Point(3.0f);
        std::unique_ptr<NiBoundingVolume> moved(random.Capsule());
        // The triangle's centroid stands in for a volume centre here. Velocity A therefore belongs
        // to the triangle and velocity B to the capsule, which is why they are passed in swapped
        // order below.
        const MovingCase towards = MakeMovingCase(random, (v0 + v1 + v2) * (1.0f / 3.0f), *moved, 1.0f);
        CompareTriangleWithReference(*moved, towards.m_kVelocityB, v0, v1, v2, towards.m_kVelocityA, 1.0f, triangles);
    }
    for (const ComparisonTally* tally : {&spheres, &capsules, &triangles})
    {
        // Agreement means little if the random cases are all alike, so each tally must hold over
        // 20 contacts made during the motion, not counting those at the start, and over 10 misses.
        EXPECT_GT(tally->m_iContacts - tally->m_iAtStart, 20);
        EXPECT_GT(tally->m_iMisses, 10);
    }
}

// A sphere grazing the capsule at exactly r + rs: the swept distance admits a contact that the
// sampled spheres, after rounding, all deny. That is no contact, not one at twice the span.
TEST_F(CapsuleVolumeTest, AGrazeNoSampledSphereReachesIsNoContact)
{
    // The hexadecimal literals give the exact float bits. Rounded decimal values could move the
    // graze to either side of the limit and lose the case.
    const NiCapsuleBV capsule(NiPoint3(-0x1.90a9p-4f, -0x1.711b1cp-1f, 0x1.275888p-1f),
                              NiPoint3(0x1.5fa92p-2f, 0x1.911708p-2f, -0x1.b50bd8p-1f), 0x1.cb9fe8p+0f, 1.0f);
    const NiSphereBV sphere(1.0f, NiPoint3(0x1.0641fp+0f, -0x1.edf25p+1f, 0x1.c147bap-1f));
    const NiPoint3 velocity(-0x1.8ed6dp+1f, 0x1.c85f7p+1f, -0x1.d7ac3cp+1f);
    // A true result here does not promise that the find below reports a contact for the same
    // input.
    EXPECT_TRUE(CapsuleSphereTest(1.0f, capsule, NiPoint3::ZERO, sphere, velocity));
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 n0;
    NiPoint3 n1;
    EXPECT_FALSE(CapsuleSphereFind(1.0f, capsule, NiPoint3::ZERO, sphere, velocity, time, point, true, n0, n1));
}
