/*
 * Checks contact queries between a half-space or a union and other volumes, and how both kinds
 * behave when copied, transformed and loaded. Hand-worked cases fix exact times, points and
 * normals, with most half-space cases going through one helper that keeps the ground as the first
 * volume. A random run then compares the pair queries with a signed gap computed in double. The
 * loading cases put raw bytes into a holder, send it through a round trip, and tell a dropped
 * volume (the holder loads and its marker still matches) from a refused file (no holder at all).
 */
#include "VolumeTestSupport.h"

#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiHalfSpaceBV.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/collision/NiUnionBV.h"
#include "engine/main/math/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using HalfSpaceVolumeTest = VolumeTest;
using UnionBVTest = VolumeTest;

namespace half_space_union_test
{
// Passed as the velocity of a volume that stands still, so the resting cases depend on default
// construction giving the zero vector.
const NiPoint3 kVolumeAtRest;
// The normal points into the solid, so this is the region y >= 0. A volume below the plane is
// outside it and has to move along +y to make contact.
const NiHalfSpaceBV kGround(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));

struct GroundFindResult
{
    // The defaults make a failed query visible: a time of -1 lies outside the 0 to span range that
    // a contact can report.
    bool m_bFound = false;
    float m_fTime = -1.0f;
    NiPoint3 m_kPoint;
    NiPoint3 m_kNormalA;
    NiPoint3 m_kNormalB;
};

// The ground is passed first and at rest, so normal A belongs to the ground, normal B to the other
// volume, and the velocity is that of the other volume alone.
GroundFindResult FindWithGround(const NiBoundingVolume& other, const NiPoint3& velocity, float span = 1.0f)
{
    GroundFindResult r;
    r.m_bFound = NiBoundingVolume::FindPair(span, kGround, kVolumeAtRest, other, velocity, r.m_fTime, r.m_kPoint, true,
                                            r.m_kNormalA, r.m_kNormalB);
    return r;
}
} // namespace half_space_union_test

using namespace half_space_union_test;

TEST_F(HalfSpaceVolumeTest, SpheresAgainstTheGround)
{
    // The sphere spans y from -1.5 to 0.5, so it already crosses the plane. The contact is
    // therefore at time 0, and the point is the centre projected onto the plane.
    const NiSphereBV near(1.0f, NiPoint3(0, -0.5f, 0));
    EXPECT_TRUE(HalfSpaceSphereTest(1.0f, kGround, kVolumeAtRest, near, kVolumeAtRest));
    GroundFindResult r = FindWithGround(near, kVolumeAtRest);
    ASSERT_TRUE(r.m_bFound);
    EXPECT_EQ(r.m_fTime, 0.0f);
    EXPECT_EQ(r.m_kPoint, NiPoint3(0, 0, 0));

    // The top of this sphere is at y = -2 + 1 = -1, one unit short of the solid. At rest it
    // misses; at speed 2 it closes the gap at 1 / 2 = 0.5, when its top is at the origin.
    const NiSphereBV below(1.0f, NiPoint3(0, -2, 0));
    EXPECT_FALSE(HalfSpaceSphereTest(1.0f, kGround, kVolumeAtRest, below, kVolumeAtRest));
    EXPECT_FALSE(FindWithGround(below, kVolumeAtRest).m_bFound);
    EXPECT_TRUE(HalfSpaceSphereTest(1.0f, kGround, kVolumeAtRest, below, NiPoint3(0, 2, 0)));
    r = FindWithGround(below, NiPoint3(0, 2, 0));
    ASSERT_TRUE(r.m_bFound);
    EXPECT_FLOAT_EQ(r.m_fTime, 0.5f);
    EXPECT_EQ(r.m_kPoint, NiPoint3(0, 0, 0));
    // Each normal points out of its own volume. The ground is solid above its plane, so its
    // outward normal is the reverse of the one it was built with.
    EXPECT_EQ(r.m_kNormalA, NiPoint3(0, -1, 0));
    EXPECT_EQ(r.m_kNormalB, NiPoint3(0, 1, 0));
}

TEST_F(HalfSpaceVolumeTest, OpposedHalfSpacesAtRestAndMoving)
{
    // This is the region y <= 0, which shares just the plane y = 0 with the ground. Touching
    // without any depth counts as contact, at time 0.
    const NiHalfSpaceBV down(NiPoint3(0, 0, 0), NiPoint3(0, -1, 0));
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 n0;
    NiPoint3 n1;
    ASSERT_TRUE(HalfSpaceHalfSpaceFind(1.0f, kGround, kVolumeAtRest, down, kVolumeAtRest, time, point, true, n0, n1));
    EXPECT_EQ(time, 0.0f);
    EXPECT_EQ(point, NiPoint3(0, 0, 0));

    // Constant 1: y >= 1 against y <= 0 do not meet at rest; the second moving up 2 meets at 0.5.
    const NiHalfSpaceBV raised(NiPoint3(0, 1, 0), NiPoint3(0, 1, 0));
    EXPECT_FALSE(HalfSpaceHalfSpaceTest(1.0f, raised, kVolumeAtRest, down, kVolumeAtRest));
    EXPECT_FALSE(HalfSpaceHalfSpaceFind(1.0f, raised, kVolumeAtRest, down, kVolumeAtRest, time, point, true, n0, n1));
    EXPECT_TRUE(HalfSpaceHalfSpaceTest(1.0f, raised, kVolumeAtRest, down, NiPoint3(0, 2, 0)));
    ASSERT_TRUE(
        HalfSpaceHalfSpaceFind(1.0f, raised, kVolumeAtRest, down, NiPoint3(0, 2, 0), time, point, true, n0, n1));
    EXPECT_FLOAT_EQ(time, 0.5f);
    EXPECT_EQ(n0, NiPoint3(0, -1, 0));
    EXPECT_EQ(n1, NiPoint3(0, 1, 0));

    // Planes facing the same way always meet; their common line does not exist, and the point
    // reported is on the first plane instead of a division by zero.
    ASSERT_TRUE(HalfSpaceHalfSpaceFind(1.0f, raised, kVolumeAtRest, kGround, kVolumeAtRest, time, point, true, n0, n1));
    EXPECT_EQ(time, 0.0f);
    EXPECT_EQ(point, NiPoint3(0, 1, 0));
    // Crossing planes: a point of their common line.
    const NiHalfSpaceBV wall(NiPoint3(2, 0, 0), NiPoint3(1, 0, 0));
    ASSERT_TRUE(HalfSpaceHalfSpaceFind(1.0f, raised, kVolumeAtRest, wall, kVolumeAtRest, time, point, true, n0, n1));
    // The planes y = 1 and x = 2 meet in a line parallel to z, and the expected point is the one
    // on it with z = 0.
    EXPECT_NEAR((point - NiPoint3(2, 1, 0)).Length(), 0.0f, 1e-6f);
}

TEST_F(HalfSpaceVolumeTest, BoxesCapsulesAndTriangles)
{
    // A box below the ground moving up meets with its top face.
    const NiBoxBV box(NiPoint3(1, 1, 1), NiPoint3(0, -3, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
    EXPECT_FALSE(HalfSpaceBoxTest(1.0f, kGround, kVolumeAtRest, box, kVolumeAtRest));
    // The top face starts at y = -3 + 1 = -2, so at speed 4 it reaches the plane at 0.5. The
    // expected point is the middle of that face, not a corner.
    GroundFindResult r = FindWithGround(box, NiPoint3(0, 4, 0));
    ASSERT_TRUE(r.m_bFound);
    EXPECT_FLOAT_EQ(r.m_fTime, 0.5f);
    EXPECT_NEAR((r.m_kPoint - NiPoint3(0, 0, 0)).Length(), 0.0f, 1e-6f);
    EXPECT_EQ(r.m_kNormalB, NiPoint3(0, 1, 0));

    // A capsule across the plane: the crossing of its core segment.
    const NiCapsuleBV across(NiPoint3(0, 0.5f, 0), NiPoint3(0, 1, 0), 2.0f, 0.5f);
    // The extent 2 includes the round cap, so the core reaches 2 - 0.5 = 1.5 either side of the
    // centre, from y = -1 to y = 2, and crosses the plane at the origin.
    r = FindWithGround(across, kVolumeAtRest);
    ASSERT_TRUE(r.m_bFound);
    EXPECT_EQ(r.m_fTime, 0.0f);
    EXPECT_NEAR((r.m_kPoint - NiPoint3(0, 0, 0)).Length(), 0.0f, 1e-6f);
    // Lying parallel below the plane and moving up: the middle of its core, moved by r along n.
    const NiCapsuleBV lying(NiPoint3(1, -3, 0), NiPoint3(1, 0, 0), 2.0f, 0.5f);
    EXPECT_FALSE(HalfSpaceCapsuleTest(1.0f, kGround, kVolumeAtRest, lying, kVolumeAtRest));
    // The upper side of the capsule is at y = -3 + 0.5 = -2.5, which speed 5 closes at 0.5. The
    // core is then at y = -0.5, and adding the radius puts the point at (1, 0, 0).
    r = FindWithGround(lying, NiPoint3(0, 5, 0));
    ASSERT_TRUE(r.m_bFound);
    EXPECT_FLOAT_EQ(r.m_fTime, 0.5f);
    EXPECT_NEAR((r.m_kPoint - NiPoint3(1, 0, 0)).Length(), 0.0f, 1e-5f);

    // A triangle below moving up: its highest vertex, the lower index on a tie.
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 nh;
    NiPoint3 nt;
    // v1 and v2 tie for highest at y = -2, so speed 4 gives time 0.5 and the point is v1 carried
    // up to (1, 0, 0). At speed 1 they get no further than y = -1 within the step, which is a
    // miss.
    const NiPoint3 v0(0, -3, 0);
    const NiPoint3 v1(1, -2, 0);
    const NiPoint3 v2(2, -2, 0);
    EXPECT_FALSE(HalfSpaceTriangleTest(1.0f, kGround, kVolumeAtRest, v0, v1, v2, kVolumeAtRest));
    ASSERT_TRUE(
        HalfSpaceTriangleFind(1.0f, kGround, kVolumeAtRest, v0, v1, v2, NiPoint3(0, 4, 0), time, point, true, nh, nt));
    EXPECT_FLOAT_EQ(time, 0.5f);
    EXPECT_EQ(point, NiPoint3(1, 0, 0));
    EXPECT_EQ(nt, NiPoint3(0, 1, 0));
    EXPECT_FALSE(
        HalfSpaceTriangleFind(1.0f, kGround, kVolumeAtRest, v0, v1, v2, NiPoint3(0, 1, 0), time, point, true, nh, nt));
}

// Compares 300 random sphere, box and capsule cases with a reference in double. Cases whose
// smallest gap is within 1e-3 of zero are left undecided, because there the float query and the
// reference may rightly differ.
TEST_F(HalfSpaceVolumeTest, RandomVolumesAgreeWithTheSteppedReference)
{
    RandomVolumes random(41);
    int contacts = 0;
    int misses = 0;
    for (int i = 0; i < 300; ++i)
    {
        const NiHalfSpaceBV plane(random.Point(1.0f), random.UnitVector());
        // About three in ten planes move as well, so the query has to work with the relative
        // motion and not just with the velocity of the volume.
        const NiPoint3 planeVelocity = random.Uniform(0.0f, 1.0f) < 0.3f ? random.Point(1.0f) : NiPoint3::ZERO;
        std::unique_ptr<NiBoundingVolume> volume;
        const int kind = i % 3;
        volume.reset(kind == 0 ? random.Sphere() : (kind == 1 ? random.Box() : random.Capsule()));
        // Start outside the solid and head back towards the plane, or away from it.
        Transform shift;
        // The normal points into the solid, so the negative shift of 3 to 6 units carries the
        // volume away from it.
        shift.m_Translate = plane.GetNormal() * -random.Uniform(3.0f, 6.0f);
        // The unshifted volume is cloned first because the update writes into the volume while
        // reading the model; the two must be separate objects.
        std::unique_ptr<NiBoundingVolume> model(volume->Clone());
        volume->UpdateFromModel(*model, shift);
        // The part along the normal lies between -2 and 8, so positive draws approach the plane
        // and negative ones retreat. This is what supplies both contacts and misses.
        const NiPoint3 velocity = plane.GetNormal() * random.Uniform(-2.0f, 8.0f) + random.Point(2.0f);
        // How deep the volume reaches into the solid at time t, negated: the plane's signed
        // distance of the volume's furthest point, measured in double.
        const auto gap = [&](double t)
        {
            const D3 n = ToD3(plane.GetNormal());
            // A plane moving with velocity v keeps its normal while its constant grows by n · v
            // per unit of time.
            const double k = plane.GetConstant() + t * Dot(n, ToD3(planeVelocity));
            const D3 move = t * ToD3(velocity);
            double reach = 0.0;
            if (kind == 0)
            {
                const auto& s = static_cast<const NiSphereBV&>(*volume);
                reach = Dot(n, ToD3(s.GetCenter()) + move) + s.GetRadius();
            }
            else if (kind == 1)
            {
                const OrientedBox& b = static_cast<const NiBoxBV&>(*volume).GetBox();
                reach = Dot(n, ToD3(b.m_kCenter) + move);
                for (int a = 0; a < 3; ++a)
                {
                    // The furthest point of a box along n lies at the centre's projection plus
                    // each half size times |n · axis|. The absolute value picks the leading side
                    // on each axis.
                    reach += std::fabs(Dot(n, ToD3(b.m_akAxis[a]))) * b.m_afExtent[a];
                }
            }
            else
            {
                const auto& c = static_cast<const NiCapsuleBV&>(*volume);
                const D3 axis = ToD3(c.GetAxis());
                // The extent of a capsule includes its cap, so the core segment is shorter by the
                // radius at each end.
                const double half = static_cast<double>(c.GetExtent()) - c.GetRadius();
                const D3 center = ToD3(c.GetCenter()) + move;
                // Either end of the core may lead, depending on how the axis lies to the normal,
                // so the larger projection is taken before the radius is added.
                reach = std::max(Dot(n, center - half * axis), Dot(n, center + half * axis)) + c.GetRadius();
            }
            return -(reach - k);
        };
        const ReferenceContact reference = FirstReferenceContact(gap, 1.0);
        const bool tested = NiBoundingVolume::TestPair(1.0f, plane, planeVelocity, *volume, velocity);
        float time = -1.0f;
        NiPoint3 point;
        NiPoint3 planeNormal;
        NiPoint3 volumeNormal;
        const bool found = NiBoundingVolume::FindPair(1.0f, plane, planeVelocity, *volume, velocity, time, point, true,
                                                      planeNormal, volumeNormal);
        if (reference.m_dMinimumGap > 1e-3)
        {
            EXPECT_FALSE(tested) << i;
            EXPECT_FALSE(found) << i;
            ++misses;
            continue;
        }
        if (reference.m_dMinimumGap > -1e-3)
        {
            continue;
        }
        ++contacts;
        EXPECT_TRUE(tested) << i;
        // The checks that follow read the time, point and normals, which mean something only after
        // a contact, so a failure here ends the test.
        ASSERT_TRUE(found) << i;
        EXPECT_NEAR(time, reference.m_dTime, 1e-3) << i;
        // The contact point lies on the plane as it is at the contact time.
        const float planeAt =
            plane.GetNormal() * point - (plane.GetConstant() + time * (plane.GetNormal() * planeVelocity));
        EXPECT_NEAR(planeAt, 0.0f, 1e-3f) << i;
        EXPECT_EQ(planeNormal, -plane.GetNormal()) << i;
        if (kind == 1)
        {
            // The box's own normal at its leading face, edge or corner: unit and facing the plane.
            EXPECT_NEAR(volumeNormal.Length(), 1.0f, 1e-4f) << i;
            EXPECT_GT(volumeNormal * plane.GetNormal(), 0.0f) << i;
        }
        else
        {
            EXPECT_NEAR((volumeNormal - plane.GetNormal()).Length(), 0.0f, 1e-6f) << i;
        }
    }
    // Guards against a run that passes without checking much, for example if nearly every case
    // fell into the undecided band.
    EXPECT_GT(contacts, 100);
    EXPECT_GT(misses, 30);
}

// The stored plane 2y = 4 and its copy y = 2 are the same plane: normalising divides both normal
// and constant by the length 2. Dividing the normal alone would move the plane.
TEST_F(HalfSpaceVolumeTest, CopiesNormaliseAndALoadedZeroNormalIsRefused)
{
    NiPointer<VolumeHolder> holder = new VolumeHolder;
    // Normal (0, 2, 0) and constant 4 as stored: kept as read, halved by a copy.
    holder->m_kRawRecord = RecordBytes().I32(5).Point(0, 2, 0).F32(4.0f).Point(0, 2, 0).m_kBytes;
    NiPointer<VolumeHolder> loaded = RoundTrip(*holder);
    ASSERT_TRUE(loaded && loaded->m_pkVolume);
    const auto& read = static_cast<const NiHalfSpaceBV&>(*loaded->m_pkVolume);
    EXPECT_EQ(read.GetNormal(), NiPoint3(0, 2, 0));
    std::unique_ptr<NiBoundingVolume> copy(read.Clone());
    const auto& unit = static_cast<const NiHalfSpaceBV&>(*copy);
    EXPECT_EQ(unit.GetNormal(), NiPoint3(0, 1, 0));
    EXPECT_EQ(unit.GetConstant(), 2.0f);
    EXPECT_EQ(unit.GetCenter(), NiPoint3(0, 2, 0));

    // A zero normal has no direction to normalise. Just the volume is dropped: the holder still
    // loads, and its marker matches because the record's bytes were consumed in full.
    holder->m_kRawRecord = RecordBytes().I32(5).Point(0, 0, 0).F32(4.0f).Point(0, 2, 0).m_kBytes;
    loaded = RoundTrip(*holder);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->m_pkVolume);
    EXPECT_EQ(loaded->m_uiMarkerRead, VolumeHolder::Marker);

    Transform transform;
    transform.m_Translate = NiPoint3(0, 3, 0);
    transform.m_fScale = 2.0f;
    NiHalfSpaceBV world;
    const NiHalfSpaceBV model(NiPoint3(0, 1, 0), NiPoint3(0, 1, 0));
    // The model plane y = 1 is scaled by 2 and then moved by 3, which gives y = 1 * 2 + 3 = 5. The
    // normal stays unit length despite the scale.
    world.UpdateFromModel(model, transform);
    EXPECT_EQ(world.GetNormal(), NiPoint3(0, 1, 0));
    EXPECT_EQ(world.GetConstant(), 5.0f);
}

TEST_F(UnionBVTest, ChildrenHitIndexAndViewerStrings)
{
    NiUnionBV unionVolume;
    auto* sphere = new NiSphereBV(1.0f, NiPoint3(-10, 0, 0));
    unionVolume.AddBoundingVolume(sphere);
    // Adding the same pointer again or adding null leaves the size at 1. The test never deletes
    // the sphere, so it counts on the union taking it over.
    unionVolume.AddBoundingVolume(sphere);
    unionVolume.AddBoundingVolume(nullptr);
    EXPECT_EQ(unionVolume.GetSize(), 1u);
    unionVolume.AddBoundingVolume(new NiBoxBV);
    EXPECT_EQ(unionVolume.GetSize(), 2u);

    // The probe spans x from 0.75 to 1.75, so it reaches the default box, child 1, and is far from
    // the sphere at x = -10.
    const NiSphereBV probe(0.5f, NiPoint3(1.25f, 0, 0));
    EXPECT_TRUE(NiBoundingVolume::TestPair(1.0f, unionVolume, kVolumeAtRest, probe, kVolumeAtRest));
    EXPECT_EQ(unionVolume.GetHitChildIndex(), 1);
    EXPECT_FALSE(NiBoundingVolume::TestPair(1.0f, unionVolume, kVolumeAtRest, NiSphereBV(0.5f, NiPoint3(5, 0, 0)),
                                            kVolumeAtRest));
    // A miss leaves the index from the last hit in place, so the index is worth reading only after
    // a query that returned true.
    EXPECT_EQ(unionVolume.GetHitChildIndex(), 1);
    // The first child that reports decides, in child order.
    EXPECT_TRUE(NiBoundingVolume::TestTriangle(1.0f, unionVolume, kVolumeAtRest, NiPoint3(-10, 0, -1),
                                               NiPoint3(-9, 0, 1), NiPoint3(-11, 0, 1), kVolumeAtRest));
    EXPECT_EQ(unionVolume.GetHitChildIndex(), 0);

    // The first child is out of reach at x = 50. The second is 1 unit from the sphere at x = -10,
    // less than the radii's sum of 2, so each union records its own index for the same contact.
    NiUnionBV other;
    other.AddBoundingVolume(new NiSphereBV(1.0f, NiPoint3(50, 0, 0)));
    other.AddBoundingVolume(new NiSphereBV(1.0f, NiPoint3(-10, 1, 0)));
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 n0;
    NiPoint3 n1;
    ASSERT_TRUE(
        NiBoundingVolume::FindPair(1.0f, unionVolume, kVolumeAtRest, other, kVolumeAtRest, time, point, true, n0, n1));
    EXPECT_EQ(unionVolume.GetHitChildIndex(), 0);
    EXPECT_EQ(other.GetHitChildIndex(), 1);

    NiUnionBV spheres;
    spheres.AddBoundingVolume(new NiSphereBV(1.0f, NiPoint3(0, 0, 0)));
    spheres.AddBoundingVolume(new NiSphereBV(2.0f, NiPoint3(1, 0, 0)));
    NiViewerStringsArray strings;
    spheres.AddViewerStrings("abv", strings);
    // One line for the union and three for each sphere make 1 + 2 * 3 = 7, which puts the
    // children's headings at 1 and 4.
    ASSERT_EQ(strings.size(), 7u);
    EXPECT_EQ(strings[0], "abv = UNION_BV");
    EXPECT_EQ(strings[1], "   child 0 = SPHERE_BV");
    EXPECT_EQ(strings[4], "   child 1 = SPHERE_BV");

    std::unique_ptr<NiBoundingVolume> empty(spheres.CreateEmpty());
    EXPECT_FALSE(empty->IsEqual(spheres));
    empty->CopyFrom(spheres);
    EXPECT_TRUE(empty->IsEqual(spheres));
    // Copying from a volume of another type changes nothing: the union still equals its earlier
    // source.
    empty->CopyFrom(NiSphereBV());
    EXPECT_TRUE(empty->IsEqual(spheres));
    EXPECT_TRUE(NiUnionBV().IsEqual(NiUnionBV()));

    Transform transform;
    transform.m_Translate = NiPoint3(0, 5, 0);
    std::unique_ptr<NiBoundingVolume> world(spheres.Clone());
    world->UpdateFromModel(spheres, transform);
    EXPECT_EQ(static_cast<const NiSphereBV*>(static_cast<NiUnionBV&>(*world).GetBoundingVolume(1))->GetCenter(),
              NiPoint3(1, 5, 0));
}

TEST_F(UnionBVTest, HostileUnionRecordsAreBounded)
{
    // A child count of four billion with three children in the file: the reading stops with the
    // file, which is then refused as cut short, without allocating for the count.
    NiPointer<VolumeHolder> huge = new VolumeHolder;
    RecordBytes bytes;
    // As an unsigned 32-bit number -1 is 4,294,967,295. Type 4 is the union record, and the child
    // count follows the type.
    bytes.I32(4).I32(-1);
    for (int i = 0; i < 3; ++i)
    {
        bytes.I32(0).Point(0, 0, 0).F32(1.0f);
    }
    huge->m_kRawRecord = bytes.m_kBytes;
    EXPECT_FALSE(RoundTrip(*huge));

    // Unions nested far deeper than any scene needs: refused, without exhausting the stack.
    NiPointer<VolumeHolder> deep = new VolumeHolder;
    RecordBytes nested;
    // Each pass writes a union whose one child is the next record, so a reader that recurses would
    // go 5000 levels down before it met the innermost volume.
    for (int i = 0; i < 5000; ++i)
    {
        nested.I32(4).I32(1);
    }
    nested.I32(0).Point(0, 0, 0).F32(1.0f);
    deep->m_kRawRecord = nested.m_kBytes;
    EXPECT_FALSE(RoundTrip(*deep));

    // Within the limit the nesting loads.
    NiPointer<VolumeHolder> shallow = new VolumeHolder;
    RecordBytes fine;
    // Writes exactly the permitted number of nested unions around one plain volume, so the limit
    // itself is still accepted.
    for (int i = 0; i < NiUnionBV::MaxNestingDepth; ++i)
    {
        fine.I32(4).I32(1);
    }
    fine.I32(0).Point(0, 0, 0).F32(1.0f);
    shallow->m_kRawRecord = fine.m_kBytes;
    NiPointer<VolumeHolder> loaded = RoundTrip(*shallow);
    ASSERT_TRUE(loaded && loaded->m_pkVolume);
    EXPECT_EQ(loaded->m_uiMarkerRead, VolumeHolder::Marker);
}

TEST_F(UnionBVTest, FieldsThatAreNotNumbersGiveNoVolume)
{
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // Each record has a single NaN or infinity, in a different field or type. The volume must be
    // refused for its value while the reader still consumes the whole record, which the marker
    // check shows.
    const std::vector<std::uint8_t> records[] = {
        RecordBytes().I32(0).Point(nan, 0, 0).F32(1.0f).m_kBytes,
        RecordBytes().I32(0).Point(0, 0, 0).F32(inf).m_kBytes,
        RecordBytes().I32(1).Point(0, 0, 0).Point(1, 0, 0).Point(0, 1, 0).Point(0, 0, 1).Point(1, nan, 1).m_kBytes,
        RecordBytes().I32(2).Point(0, 0, 0).Point(1, 0, 0).F32(nan).F32(1.0f).m_kBytes,
        RecordBytes().I32(5).Point(0, 1, 0).F32(nan).Point(0, 0, 0).m_kBytes,
        RecordBytes().I32(3).Point(nan, 0, 0).Point(0, 0, 0).Point(0, 0, 0).I32(0).I32(0).F32(1.0f).m_kBytes,
    };
    for (const auto& record : records)
    {
        NiPointer<VolumeHolder> holder = new VolumeHolder;
        holder->m_kRawRecord = record;
        NiPointer<VolumeHolder> loaded = RoundTrip(*holder);
        ASSERT_TRUE(loaded) << record[0];
        EXPECT_FALSE(loaded->m_pkVolume) << record[0];
        EXPECT_EQ(loaded->m_uiMarkerRead, VolumeHolder::Marker) << record[0];
    }
    // A union keeps its usable children.
    NiPointer<VolumeHolder> mixed = new VolumeHolder;
    // The union announces two children. The first has a NaN in its centre and is dropped; the
    // second can be read only if the first one's bytes were consumed, and it leaves a size of 1.
    mixed->m_kRawRecord =
        RecordBytes().I32(4).I32(2).I32(0).Point(nan, 0, 0).F32(1.0f).I32(0).Point(1, 2, 3).F32(1.0f).m_kBytes;
    NiPointer<VolumeHolder> loaded = RoundTrip(*mixed);
    ASSERT_TRUE(loaded && loaded->m_pkVolume);
    EXPECT_EQ(static_cast<const NiUnionBV&>(*loaded->m_pkVolume).GetSize(), 1u);
}
