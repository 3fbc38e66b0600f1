/*
 * Checks how an oriented box meets spheres, capsules and other boxes while both move in straight
 * lines over a time span. Small hand-computed cases pin times, points and normals; seeded random
 * pairs are then compared with slower references that step through the span. For box pairs that
 * reference is BoxSeparation, evaluated at many times, and for spheres and capsules it is
 * ComparePairWithReference, which adds up its results in tallies. The Find calls within a test
 * write to the same time, point and normal variables, so expectations must directly follow the
 * call they belong to.
 */
#include "VolumeTestSupport.h"

#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/main/math/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using BoxVolumeTest = VolumeTest;

namespace box_volume_test
{
// The static separating-axis gap of two boxes, in double: positive when some axis separates them.
double BoxSeparation(const OrientedBox& a, const NiPoint3& va, const OrientedBox& b, const NiPoint3& vb, double t)
{
    // Only the offset between the centres depends on time, since the boxes move without turning.
    const D3 d = (ToD3(b.m_kCenter) + t * ToD3(vb)) - (ToD3(a.m_kCenter) + t * ToD3(va));
    // Three face axes from each box and nine edge cross products: 3 + 3 + 9 = 15.
    D3 axes[15];
    int count = 0;
    for (int i = 0; i < 3; ++i)
    {
        axes[count++] = ToD3(a.m_akAxis[i]);
        axes[count++] = ToD3(b.m_akAxis[i]);
    }
    for (int i = 0; i < 3; ++i)
    {
        for (int j = 0; j < 3; ++j)
        {
            axes[count++] = Cross(ToD3(a.m_akAxis[i]), ToD3(b.m_akAxis[j]));
        }
    }
    double best = -1e30;
    for (const D3& axis : axes)
    {
        const double length = Length(axis);
        // Parallel edges give a cross product of almost zero length, which names no direction and
        // would spoil the division below. The face axes still cover that case.
        if (length < 1e-6)
        {
            continue;
        }
        double radius = 0.0;
        for (int i = 0; i < 3; ++i)
        {
            // Half the width of both boxes' shadows on the axis, added together.
            radius += a.m_afExtent[i] * std::fabs(Dot(ToD3(a.m_akAxis[i]), axis)) +
                      b.m_afExtent[i] * std::fabs(Dot(ToD3(b.m_akAxis[i]), axis));
        }
        // Cross products are not unit vectors, so dividing by the length turns the gap into a
        // distance. Unit cubes 3 apart along x give 3 - 2 = 1; when no axis separates the boxes,
        // the largest value is zero or negative.
        best = std::max(best, (std::fabs(Dot(d, axis)) - radius) / length);
    }
    return best;
}
} // namespace box_volume_test

using namespace box_volume_test;

TEST_F(BoxVolumeTest, FeatureNormals)
{
    const NiBoxBV box;
    const NiPoint3 still;
    const float half = std::sqrt(0.5f);
    // The three signs pick a face per axis, with 0 for none. Signs (1, -1, 0) add up to a vector
    // of length sqrt(2), hence components of sqrt(0.5) once unitised.
    EXPECT_NEAR((box.FeatureNormal(1, -1, 0, still) - NiPoint3(half, -half, 0)).Length(), 0.0f, 1e-6f);
    EXPECT_EQ(box.FeatureNormal(1, 0, 0, still), NiPoint3(1, 0, 0));
    EXPECT_EQ(box.FeatureNormal(0, 0, 0, still), NiPoint3::ZERO);
    // Moving along axis 0, the edge between the faces of axes 0 and 1 keeps axis 0 alone.
    EXPECT_EQ(box.FeatureNormal(1, 1, 0, NiPoint3(-1, 0, 0)), NiPoint3(1, 0, 0));
}

TEST_F(BoxVolumeTest, HandComputedSphereCases)
{
    const NiBoxBV box;
    const NiPoint3 o;
    // Centre on a face counts as inside; a sphere just touching is found at time 0.
    EXPECT_TRUE(BoxSphereTest(1.0f, box, o, NiSphereBV(0.1f, NiPoint3(1, 0, 0)), o));
    // 1.5 - 0.5 = 1 puts the sphere's surface exactly on the +x face.
    const NiSphereBV touching(0.5f, NiPoint3(1.5f, 0, 0));
    EXPECT_TRUE(BoxSphereTest(1.0f, box, o, touching, o));
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 boxNormal;
    NiPoint3 sphereNormal;
    ASSERT_TRUE(BoxSphereFind(1.0f, box, o, touching, o, time, point, true, boxNormal, sphereNormal));
    EXPECT_EQ(time, 0.0f);

    // Approaching along axis 0: normal A is axis 0.
    const NiSphereBV approaching(0.5f, NiPoint3(4, 0.25f, 0));
    ASSERT_TRUE(
        BoxSphereFind(1.0f, box, o, approaching, NiPoint3(-4, 0, 0), time, point, true, boxNormal, sphereNormal));
    // The gap is 4 - 1 - 0.5 = 2.5 and closes at speed 4, so contact is at 0.625. The result may
    // be up to a sixteenth of the span early, but hardly late.
    EXPECT_GE(time, 0.625f - 1.0f / 16.0f);
    EXPECT_LE(time, 0.625f + 1e-3f);
    EXPECT_NEAR(point.x, 1.0f, 1e-5f);
    EXPECT_NEAR(point.y, 0.25f, 1e-5f);
    EXPECT_NEAR((boxNormal - NiPoint3(1, 0, 0)).Length(), 0.0f, 1e-5f);
    EXPECT_EQ(sphereNormal, -boxNormal);

    // Overlapping with the box moving faster: the point is on the sphere's surface.
    const NiSphereBV overlapping(1.0f, NiPoint3(1.5f, 0, 0));
    ASSERT_TRUE(
        BoxSphereFind(1.0f, box, NiPoint3(3, 0, 0), overlapping, o, time, point, true, boxNormal, sphereNormal));
    EXPECT_NEAR((point - overlapping.GetCenter()).Length(), 1.0f, 1e-5f);

    // Centre inside and the sphere faster: the point is the centre and the normals are zero.
    const NiSphereBV inside(0.5f, NiPoint3(0.25f, 0, 0));
    ASSERT_TRUE(BoxSphereFind(1.0f, box, o, inside, NiPoint3(1, 0, 0), time, point, true, boxNormal, sphereNormal));
    EXPECT_EQ(point, inside.GetCenter());
    // A zero normal is a valid result here, so code using these normals cannot count on unit
    // length.
    EXPECT_EQ(boxNormal, NiPoint3::ZERO);
}

TEST_F(BoxVolumeTest, HandComputedCapsuleCases)
{
    const NiBoxBV box;
    const NiPoint3 o;
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 boxNormal;
    NiPoint3 capsuleNormal;
    // Parallel to the +x face and approaching it: that face's normal.
    const NiCapsuleBV parallel(NiPoint3(4, 0, 0), NiPoint3(0, 0, 1), 0.75f, 0.5f);
    EXPECT_TRUE(BoxCapsuleTest(1.0f, box, o, parallel, NiPoint3(-4, 0, 0)));
    ASSERT_TRUE(
        BoxCapsuleFind(1.0f, box, o, parallel, NiPoint3(-4, 0, 0), time, point, true, boxNormal, capsuleNormal));
    // The same sum as for the sphere: (4 - 1 - 0.5) / 4 = 0.625, as the axis runs parallel to the
    // face.
    EXPECT_GE(time, 0.625f - 1.0f / 16.0f);
    EXPECT_LE(time, 0.625f + 1e-3f);
    EXPECT_EQ(boxNormal, NiPoint3(1, 0, 0));
    EXPECT_EQ(capsuleNormal, -boxNormal);
    // Meeting the edge between the +x and +y faces while moving along -x: axis 0 alone.
    const NiCapsuleBV edge(NiPoint3(4, 1.25f, 0), NiPoint3(0, 0, 1), 0.75f, 0.5f);
    // At y = 1.25 the axis passes 0.25 above the top face, less than the radius 0.5, so the
    // capsule meets the edge. That happens at x = 1 + sqrt(0.25 - 0.0625), about 1.43, near time
    // 0.64.
    ASSERT_TRUE(BoxCapsuleFind(1.0f, box, o, edge, NiPoint3(-4, 0, 0), time, point, true, boxNormal, capsuleNormal));
    EXPECT_EQ(boxNormal, NiPoint3(1, 0, 0));
    // Moving away: neither.
    EXPECT_FALSE(BoxCapsuleTest(1.0f, box, o, parallel, NiPoint3(4, 0, 0)));
    EXPECT_FALSE(
        BoxCapsuleFind(1.0f, box, o, parallel, NiPoint3(4, 0, 0), time, point, true, boxNormal, capsuleNormal));
}

TEST_F(BoxVolumeTest, BoxBoxTestCases)
{
    const NiBoxBV a;
    const NiBoxBV b(NiPoint3(1, 1, 1), NiPoint3(3, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
    const NiPoint3 o;
    EXPECT_FALSE(BoxBoxTest(1.0f, a, o, b, NiPoint3(2, 0, 0)));
    // The gap of 1 closes at speed 2, halfway through the span.
    EXPECT_TRUE(BoxBoxTest(1.0f, a, o, b, NiPoint3(-2, 0, 0)));
    // Passing a corner: each box axis overlaps at some time of the span, never all at once; a
    // motion axis rejects it. A little lower, the path cuts the corner.
    const NiBoxBV passing(NiPoint3(1, 1, 1), NiPoint3(-4, 0.5f, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                          NiPoint3(0, 0, 1));
    // The x ranges overlap from time 2/3 on, the y ranges only until 1/2. Across the motion, along
    // (1, -1, 0), the centres are 4.5 apart and the boxes reach 4, so that axis separates them.
    EXPECT_FALSE(BoxBoxTest(1.0f, a, o, passing, NiPoint3(3, 3, 0)));
    const NiBoxBV cutting(NiPoint3(1, 1, 1), NiPoint3(-4, -0.5f, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0),
                          NiPoint3(0, 0, 1));
    // Now y overlaps until 5/6, which leaves 2/3 to 5/6 in common, and the distance across the
    // motion is 3.5, below 4.
    EXPECT_TRUE(BoxBoxTest(1.0f, a, o, cutting, NiPoint3(3, 3, 0)));
}

TEST_F(BoxVolumeTest, RandomPairsAgreeWithTheSteppedReference)
{
    // The fixed seed repeats the same pairs on each run, so a failing index can be reproduced.
    RandomVolumes random(37);
    ComparisonTally spheres;
    ComparisonTally capsules;
    int boxContacts = 0;
    int boxMisses = 0;
    for (int i = 0; i < 200; ++i)
    {
        std::unique_ptr<NiBoundingVolume> box(random.Box());
        std::unique_ptr<NiBoundingVolume> sphere(random.Sphere());
        const MovingCase moving = MakeMovingCase(random, VolumeCenter(*box), *sphere, 1.0f);
        ComparePairWithReference(*box, moving.m_kVelocityA, *sphere, moving.m_kVelocityB, 1.0f, spheres);

        std::unique_ptr<NiBoundingVolume> capsule(random.Capsule());
        const MovingCase pair = MakeMovingCase(random, VolumeCenter(*box), *capsule, 1.0f);
        ComparePairWithReference(*box, pair.m_kVelocityA, *capsule, pair.m_kVelocityB, 1.0f, capsules);

        // Box against box: the swept test is exact, so it agrees with the static separation
        // stepped through the span.
        std::unique_ptr<NiBoundingVolume> other(random.Box());
        const MovingCase boxes = MakeMovingCase(random, VolumeCenter(*box), *other, 1.0f);
        const OrientedBox& ba = static_cast<const NiBoxBV&>(*box).GetBox();
        const OrientedBox& bb = static_cast<const NiBoxBV&>(*other).GetBox();
        double smallest = 1e30;
        for (int step = 0; step <= 2000; ++step)
        {
            // Keeps the deepest approach over 2001 sampled times.
            smallest = std::min(smallest, BoxSeparation(ba, boxes.m_kVelocityA, bb, boxes.m_kVelocityB, step / 2000.0));
        }
        // Goes through the general pair entry point with base class references, where the cases
        // above call BoxBoxTest directly.
        const bool tested = NiBoundingVolume::TestPair(1.0f, *box, boxes.m_kVelocityA, *other, boxes.m_kVelocityB);
        // Results within 0.01 of touching are not judged, because the samples can step over the
        // closest moment. At a relative speed of 10 the gap changes by up to 0.005 between
        // samples.
        if (smallest < -0.01)
        {
            EXPECT_TRUE(tested) << i;
            ++boxContacts;
        }
        else if (smallest > 0.01)
        {
            EXPECT_FALSE(tested) << i;
            ++boxMisses;
        }
    }
    for (const ComparisonTally* tally : {&spheres, &capsules})
    {
        // Contacts already present at time 0 are taken off, so enough pairs must meet through
        // motion. Without these minimum counts the comparison could pass while hardly exercising
        // one of the outcomes.
        EXPECT_GT(tally->m_iContacts - tally->m_iAtStart, 20);
        EXPECT_GT(tally->m_iMisses, 10);
    }
    EXPECT_GT(boxContacts, 20);
    EXPECT_GT(boxMisses, 10);
}

TEST_F(BoxVolumeTest, OperationsAndStreamForm)
{
    const NiBoxBV box(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), NiPoint3(0, 1, 0), NiPoint3(-1, 0, 0), NiPoint3(0, 0, 1));
    Transform transform;
    transform.m_Rotate.SetRotationAboutZ(0.5f);
    transform.m_Translate = NiPoint3(1, 0, 0);
    transform.m_fScale = 2.0f;
    NiBoxBV world;
    world.UpdateFromModel(box, transform);
    EXPECT_NEAR((world.GetBox().m_kCenter - transform.Apply(NiPoint3(4, 5, 6))).Length(), 0.0f, 1e-5f);
    // Scale 2 doubles the extent 3.
    EXPECT_EQ(world.GetBox().m_afExtent[2], 6.0f);
    // Axes are rotated but neither scaled nor translated, so they keep unit length and the size
    // stays in the extents.
    EXPECT_EQ(world.GetBox().m_akAxis[0], transform.m_Rotate * NiPoint3(0, 1, 0));
    std::unique_ptr<NiBoundingVolume> copy(box.CreateEmpty());
    // CreateEmpty gives a default box and not a copy, so the equality after CopyFrom is down to
    // CopyFrom alone.
    EXPECT_TRUE(copy->IsEqual(NiBoxBV()));
    copy->CopyFrom(box);
    EXPECT_TRUE(copy->IsEqual(box));
    NiViewerStringsArray strings;
    box.AddViewerStrings("b", strings);
    EXPECT_EQ(strings, NiViewerStringsArray{"b = BOX_BV"});
}
