/*
 * Checks how collision queries between bounding volumes find their routine through tables indexed
 * by the kinds of both operands. The lifecycle tests build and drop those tables by hand, while
 * the fixture tests run real queries, with operands in either order, and check times, points and
 * normals. Others send volumes through a stream, where a marker after each record shows whether
 * the reader consumed the right amount. The last test covers the helpers that create spheres and
 * fit boxes to points.
 */
#include "VolumeTestSupport.h"

#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/CollisionLibrary.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiHalfSpaceBV.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/collision/NiUnionBV.h"
#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using DispatchTest = VolumeTest;

TEST(CollisionLibraryLifecycle, TablesExistOnlyBetweenInitAndShutdownAndBothAreIdempotent)
{
    // Starts from a known state, whether or not earlier tests left the library running.
    ShutdownCollisionLibrary();
    EXPECT_EQ(GetCollisionRoutineTables(), nullptr);
    EXPECT_FALSE(IsCreateFunctionRegistered("NiCollisionData"));
    const NiSphereBV a;
    const NiSphereBV b;
    // Without tables nothing is dispatched.
    EXPECT_FALSE(NiBoundingVolume::TestPair(1.0f, a, NiPoint3::ZERO, b, NiPoint3::ZERO));

    InitCollisionLibrary();
    const CollisionRoutineTables* first = GetCollisionRoutineTables();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsCreateFunctionRegistered("NiCollisionData"));
    InitCollisionLibrary();
    // The same address means that the second call kept the existing tables and did not build new
    // ones.
    EXPECT_EQ(GetCollisionRoutineTables(), first);

    // Every pair of the kinds that exist in memory has a test in one order, and every kind its
    // triangle test, except what the box-box find and box-triangle code brings later.
    const int kinds[] = {0, 1, 2, 4, 5};
    // Kind 3 is left out: it exists only as a stream record and loads as a sphere.
    for (int a : kinds)
    {
        for (int b : kinds)
        {
            // One filled slot is enough, since a query can swap its operands to reach it.
            EXPECT_TRUE(first->m_aapfnPairTest[a][b] || first->m_aapfnPairTest[b][a]) << a << " " << b;
            // Kind 1 is the box. Its find against another box is exercised by a real query further
            // down.
            if (!(a == 1 && b == 1))
            {
                EXPECT_TRUE(first->m_aapfnPairFind[a][b] || first->m_aapfnPairFind[b][a]) << a << " " << b;
            }
        }
        if (a != 1)
        {
            EXPECT_TRUE(first->m_apfnTriangleTest[a] && first->m_apfnTriangleFind[a]) << a;
        }
    }
    // The union row has a find entry even for kind 3, but no test entry.
    EXPECT_EQ(first->m_aapfnPairFind[4][3], &UnionVolumeFind);
    EXPECT_EQ(first->m_aapfnPairTest[4][3], nullptr);

    ShutdownCollisionLibrary();
    // The second shutdown finds nothing to drop and must do no harm.
    ShutdownCollisionLibrary();
    EXPECT_EQ(GetCollisionRoutineTables(), nullptr);
    EXPECT_FALSE(IsCreateFunctionRegistered("NiCollisionData"));
}

TEST(CollisionLibraryLifecycle, RegistrationCountsCallsAndAddsThePairOnce)
{
    // Both counts are compared with their values on entry, because registration may already have
    // happened in this process.
    const std::uint32_t before = LibraryLifecycleRegistry::GetCount();
    const std::int32_t calls = GetCollisionLibraryRegistrationCount();
    RegisterCollisionLibrary();
    RegisterCollisionLibrary();
    EXPECT_EQ(GetCollisionLibraryRegistrationCount(), calls + 2);
    // Only the very first registration adds an entry: from 0 calls, two more make the call count 2
    // but the registry grows by 1. If calls were made before, it does not grow.
    EXPECT_EQ(LibraryLifecycleRegistry::GetCount(), before + (calls == 0 ? 1u : 0u));
}

TEST_F(DispatchTest, MirroredPairsReachTheirRoutineWithEachNormalForItsOwnOperand)
{
    // A box at the origin and a sphere approaching along +x.
    const NiBoxBV box;
    // The near side of the sphere is at x = 2.5 and moves by -2 per time unit. It reaches the box
    // face at x = 1 after 1.5 / 2 = 0.75.
    const NiSphereBV sphere(0.5f, NiPoint3(3.0f, 0.0f, 0.0f));
    const NiPoint3 still;
    const NiPoint3 towards(-2.0f, 0.0f, 0.0f);

    float directTime = -1.0f;
    NiPoint3 directPoint;
    NiPoint3 boxNormal;
    NiPoint3 sphereNormal;
    ASSERT_TRUE(NiBoundingVolume::FindPair(1.0f, box, still, sphere, towards, directTime, directPoint, true, boxNormal,
                                           sphereNormal));
    // The search reports a time within a sixteenth of the span before the contact at 0.75.
    EXPECT_GE(directTime, 0.75f - 1.0f / 16.0f);
    // Together with the check above this accepts 0.6875 to 0.75.
    EXPECT_LE(directTime, 0.75f);
    // The box normal points along +x, out of the box towards the sphere.
    EXPECT_NEAR(boxNormal.x, 1.0f, 1e-4f);

    float mirroredTime = -1.0f;
    NiPoint3 mirroredPoint;
    NiPoint3 first;
    NiPoint3 second;
    // The same situation with the operands exchanged. Time and point are compared exactly because
    // the same routine should run on the same input.
    ASSERT_TRUE(NiBoundingVolume::FindPair(1.0f, sphere, towards, box, still, mirroredTime, mirroredPoint, true, first,
                                           second));
    EXPECT_EQ(mirroredTime, directTime);
    EXPECT_EQ(mirroredPoint, directPoint);
    // The caller gave the sphere first, so the first normal is the sphere's.
    EXPECT_EQ(first, sphereNormal);
    EXPECT_EQ(second, boxNormal);
    EXPECT_TRUE(NiBoundingVolume::TestPair(1.0f, sphere, towards, box, still));
    // Reversing the velocity sends the sphere away from the box, so they never meet.
    EXPECT_FALSE(NiBoundingVolume::TestPair(1.0f, sphere, -towards, box, still));
}

TEST_F(DispatchTest, AUnionGivenSecondRunsTheUnionRowWithTheUnionFirst)
{
    NiUnionBV unionVolume;
    unionVolume.AddBoundingVolume(new NiSphereBV(1.0f, NiPoint3(-10.0f, 0.0f, 0.0f)));
    unionVolume.AddBoundingVolume(new NiSphereBV(1.0f, NiPoint3(0.0f, 5.0f, 0.0f)));
    // The half-space y >= 4 reaches only the second child.
    const NiHalfSpaceBV halfSpace(NiPoint3(0.0f, 4.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f));
    // The first child reaches up to y = 1 and the second spans y = 4 to 6, so only the second can
    // be hit.
    EXPECT_TRUE(NiBoundingVolume::TestPair(1.0f, halfSpace, NiPoint3::ZERO, unionVolume, NiPoint3::ZERO));
    // The query leaves the zero-based index of the hit child in the union itself.
    EXPECT_EQ(unionVolume.GetHitChildIndex(), 1);

    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 halfSpaceNormal;
    NiPoint3 unionNormal;
    ASSERT_TRUE(NiBoundingVolume::FindPair(1.0f, halfSpace, NiPoint3::ZERO, unionVolume, NiPoint3::ZERO, time, point,
                                           true, halfSpaceNormal, unionNormal));
    // Neither volume moves and they overlap from the start, so the contact time is 0.
    EXPECT_EQ(time, 0.0f);
    // Each normal points out of its own operand: down from the half-space, which fills the region
    // above y = 4, and up from the union.
    EXPECT_EQ(halfSpaceNormal, NiPoint3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(unionNormal, NiPoint3(0.0f, 1.0f, 0.0f));
}

TEST_F(DispatchTest, BoxBoxFindAndTheBoxTriangleRoutinesAreDispatched)
{
    const NiBoxBV a;
    // Unit extents around x = 3 put the near face at x = 2.
    const NiBoxBV b(NiPoint3(1, 1, 1), NiPoint3(3, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1));
    float time = -1.0f;
    NiPoint3 point;
    NiPoint3 na;
    NiPoint3 nb;
    // The gap from x = 1 to x = 2 closes at 2 per time unit, so contact is at 0.5.
    ASSERT_TRUE(NiBoundingVolume::FindPair(1.0f, a, NiPoint3::ZERO, b, NiPoint3(-2, 0, 0), time, point, true, na, nb));
    EXPECT_EQ(time, 0.5f);
    EXPECT_EQ(na, NiPoint3(1, 0, 0));
    // A triangle below the box rising into it, and the same triangle left where it is.
    const NiPoint3 v0(-0.5f, -3, -0.5f);
    const NiPoint3 v1(0.5f, -3, -0.5f);
    const NiPoint3 v2(0, -3, 0.5f);
    EXPECT_TRUE(NiBoundingVolume::TestTriangle(2.0f, a, NiPoint3::ZERO, v0, v1, v2, NiPoint3(0, 2, 0)));
    // At rest the triangle stays at y = -3, two units under the box.
    EXPECT_FALSE(NiBoundingVolume::TestTriangle(2.0f, a, NiPoint3::ZERO, v0, v1, v2, NiPoint3::ZERO));
    ASSERT_TRUE(NiBoundingVolume::FindTriangle(2.0f, a, NiPoint3::ZERO, v0, v1, v2, NiPoint3(0, 2, 0), time, point,
                                               true, na, nb));
    // Rising by 2 per time unit, the triangle covers the distance from y = -3 to the box's
    // underside at y = -1 in 1, within the span of 2.
    EXPECT_EQ(time, 1.0f);
    EXPECT_EQ(point, NiPoint3(0, -1, 0));
}

TEST_F(DispatchTest, StreamRecordsOfEveryKindRoundTrip)
{
    // A union inside a union makes the reader recurse while loading children.
    auto inner = std::make_unique<NiUnionBV>();
    inner->AddBoundingVolume(new NiSphereBV(0.25f, NiPoint3(1, 2, 3)));
    inner->AddBoundingVolume(new NiHalfSpaceBV(NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)));
    auto outer = std::make_unique<NiUnionBV>();
    // The outer union takes ownership of the inner one, hence the release.
    outer->AddBoundingVolume(inner.release());
    outer->AddBoundingVolume(new NiCapsuleBV(NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), 3.0f, 1.0f));

    std::vector<std::unique_ptr<NiBoundingVolume>> volumes;
    volumes.emplace_back(new NiSphereBV(2.5f, NiPoint3(-1.0f, 0.5f, 7.0f)));
    volumes.emplace_back(
        new NiBoxBV(NiPoint3(1, 2, 3), NiPoint3(4, 5, 6), NiPoint3(0, 1, 0), NiPoint3(-1, 0, 0), NiPoint3(0, 0, 1)));
    volumes.emplace_back(new NiCapsuleBV(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), 3.0f, 1.0f));
    volumes.emplace_back(new NiHalfSpaceBV(NiPoint3(0, 2, 0), NiPoint3(0, 3, 0)));
    // A union without children must survive the trip too.
    volumes.emplace_back(new NiUnionBV);
    volumes.emplace_back(std::move(outer));
    for (auto& volume : volumes)
    {
        NiPointer<VolumeHolder> holder = new VolumeHolder;
        const std::int32_t kind = volume->GetType();
        // The holder owns a copy, which leaves the original here for comparison with the loaded
        // volume.
        holder->m_pkVolume.reset(volume->Clone());
        NiPointer<VolumeHolder> loaded = RoundTrip(*holder);
        ASSERT_TRUE(loaded) << kind;
        ASSERT_TRUE(loaded->m_pkVolume) << kind;
        // The marker follows the volume in the stream, so it reads back correctly only if the
        // loader consumed exactly the bytes that were written.
        EXPECT_EQ(loaded->m_uiMarkerRead, VolumeHolder::Marker) << kind;
        EXPECT_EQ(loaded->m_pkVolume->GetType(), kind);
        EXPECT_TRUE(loaded->m_pkVolume->IsEqual(*volume)) << kind;
        EXPECT_FALSE(loaded->m_pkVolume->IsNotEqual(*volume)) << kind;
    }
}

TEST_F(DispatchTest, KindIdsOutsideTheTableAndTheLegacyRecord)
{
    // Kind 3: three points, two words, a radius; a sphere around the first point.
    NiPointer<VolumeHolder> legacy = new VolumeHolder;
    // Written by hand because no volume class writes this kind. The distinct values in the later
    // points and words show that only the first point and the radius reach the sphere.
    legacy->m_kRawRecord =
        RecordBytes().I32(3).Point(1, 2, 3).Point(9, 9, 9).Point(8, 8, 8).I32(7).I32(6).F32(4.5f).m_kBytes;
    NiPointer<VolumeHolder> loaded = RoundTrip(*legacy);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->m_pkVolume);
    EXPECT_EQ(loaded->m_uiMarkerRead, VolumeHolder::Marker);
    EXPECT_TRUE(loaded->m_pkVolume->IsEqual(NiSphereBV(4.5f, NiPoint3(1, 2, 3))));

    // Ids 6 and -1: no volume, and only the id is read, so the marker comes next.
    for (std::int32_t kind : {6, -1})
    {
        // One id lies just above the table and the other below zero, so both bounds are checked.
        NiPointer<VolumeHolder> unknown = new VolumeHolder;
        unknown->m_kRawRecord = RecordBytes().I32(kind).m_kBytes;
        NiPointer<VolumeHolder> read = RoundTrip(*unknown);
        ASSERT_TRUE(read) << kind;
        EXPECT_FALSE(read->m_pkVolume) << kind;
        EXPECT_EQ(read->m_uiMarkerRead, VolumeHolder::Marker) << kind;
    }
}

TEST_F(DispatchTest, VolumeMakingRoutines)
{
    NiSphereBV* scratch = MakeScratchSphere(2.0f, NiPoint3(1, 1, 1));
    // The scratch sphere is a single shared object: a second call returns the same address and
    // overwrites the first result. The caller must not delete it.
    EXPECT_EQ(MakeScratchSphere(3.0f, NiPoint3(0, 0, 0)), scratch);
    EXPECT_EQ(scratch->GetRadius(), 3.0f);

    // This one is a fresh object that the caller owns.
    std::unique_ptr<NiSphereBV> sphere(MakeSphereVolume(2.0f, NiPoint3(1, 0, 0)));
    EXPECT_TRUE(sphere->IsEqual(NiSphereBV(2.0f, NiPoint3(1, 0, 0))));

    EXPECT_EQ(MakeBoxVolumeFromPoints(0, nullptr), nullptr);
    const NiPoint3 flat[] = {NiPoint3(0, 0, 0), NiPoint3(2, 0, 0), NiPoint3(2, 4, 0), NiPoint3(0, 4, 0)};
    // A null array gives no box even when the count is positive.
    EXPECT_EQ(MakeBoxVolumeFromPoints(4, nullptr), nullptr);
    std::unique_ptr<NiBoxBV> flatBox(MakeBoxVolumeFromPoints(4, flat));
    ASSERT_TRUE(flatBox);
    EXPECT_EQ(flatBox->GetBox().m_kCenter, NiPoint3(1, 2, 0));
    EXPECT_EQ(flatBox->GetBox().m_afExtent[0], 1.0f);
    EXPECT_EQ(flatBox->GetBox().m_afExtent[1], 2.0f);
    // The points have no thickness along the third axis, so the extent there is 0.1 and not 0. The
    // other two are half of the 2 by 4 rectangle.
    EXPECT_EQ(flatBox->GetBox().m_afExtent[2], 0.1f);

    // A point cloud in general position: every point lies inside the fitted box.
    const NiPoint3 cloud[] = {NiPoint3(0, 0, 0), NiPoint3(3, 1, 0.5f), NiPoint3(1, 2, 1), NiPoint3(2, -1, 2),
                              NiPoint3(-1, 0.5f, 1.5f)};
    std::unique_ptr<NiBoxBV> box(MakeBoxVolumeFromPoints(5, cloud));
    ASSERT_TRUE(box);
    const OrientedBox& b = box->GetBox();
    // The triple product of three perpendicular unit axes is 1 when they are right-handed; a
    // mirrored set would give -1.
    EXPECT_NEAR(b.m_akAxis[0].Cross(b.m_akAxis[1]) * b.m_akAxis[2], 1.0f, 1e-4f);
    for (const NiPoint3& p : cloud)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Projecting the offset from the centre onto an axis gives the distance along it,
            // which may exceed the extent only by rounding.
            EXPECT_LE(std::fabs((p - b.m_kCenter) * b.m_akAxis[i]), b.m_afExtent[i] + 1e-4f);
        }
    }
}
