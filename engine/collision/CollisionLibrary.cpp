/*
 * Builds the tables that map volume kinds to their create, test and find routines, and offers
 * small factories for spheres and boxes. RegisterCollisionLibrary hands the start and shutdown
 * functions to the lifecycle registry; the start function fills the tables and the shutdown
 * function frees them. State is held in file-level statics without locking. A pair of different
 * kinds is entered in one order only, so a lookup has to put the kinds in that order.
 */
#include "engine/collision/CollisionLibrary.h"

#include "engine/collision/BoundingVolumeRoutines.h"
#include "engine/collision/NiBoxBV.h"
#include "engine/collision/NiCapsuleBV.h"
#include "engine/collision/NiCollisionData.h"
#include "engine/collision/NiHalfSpaceBV.h"
#include "engine/collision/NiSphereBV.h"
#include "engine/collision/NiUnionBV.h"
#include "engine/main/core/ClassRegistry.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "engine/main/core/NiStream.h"

#include <memory>

namespace collision_library
{
// Nothing here lowers this count, so the start and shutdown pair is entered once even if the
// library is stopped and started again.
std::int32_t s_iRegistrations = 0;
bool s_bInitialized = false;
// Shutdown destroys the tables, so a pointer from GetCollisionRoutineTables must not be kept
// across it.
std::unique_ptr<CollisionRoutineTables> s_pkTables;
// Built at static initialisation and kept until exit, so a scratch sphere handed out stays valid.
NiSphereBV s_kScratchSphere;

// The 48-byte record of old files: three points, two words and a radius. Only the first point
// and the radius describe the sphere.
NiBoundingVolume* CreateFromLegacyRecord(NiStream& stream)
{
    NiPoint3 points[3];
    for (NiPoint3& point : points)
    {
        point.ReadFromStream(stream);
    }
    // The two words are discarded but must still be read, because the radius follows them and the
    // stream has to end up just past the record: 36 + 8 + 4 = 48 bytes.
    std::uint32_t unused[2] = {};
    stream.Read(unused[0]);
    stream.Read(unused[1]);
    float radius = 0.0f;
    stream.Read(radius);
    return NiSphereBV::Create(points[0], radius);
}
} // namespace collision_library

void InitCollisionLibrary()
{
    using namespace collision_library;
    if (s_bInitialized)
    {
        return;
    }
    s_bInitialized = true;
    RegisterCreateFunction("NiCollisionData", &NiCollisionData::CreateObject);
    // The tables start with null in every entry and are filled locally. They are published by the
    // move at the end, so the getter does not hand out a half-filled set.
    auto tables = std::make_unique<CollisionRoutineTables>();
    tables->m_apfnCreate[NiBoundingVolume::SPHERE_BV] = &NiSphereBV::Create;
    tables->m_apfnCreate[NiBoundingVolume::BOX_BV] = &NiBoxBV::Create;
    tables->m_apfnCreate[NiBoundingVolume::CAPSULE_BV] = &NiCapsuleBV::Create;
    // Old records produce an ordinary NiSphereBV.
    tables->m_apfnCreate[NiBoundingVolume::LEGACY_BV] = &CreateFromLegacyRecord;
    tables->m_apfnCreate[NiBoundingVolume::UNION_BV] = &NiUnionBV::Create;
    tables->m_apfnCreate[NiBoundingVolume::HALFSPACE_BV] = &NiHalfSpaceBV::Create;

    constexpr int S = NiBoundingVolume::SPHERE_BV;
    constexpr int B = NiBoundingVolume::BOX_BV;
    constexpr int C = NiBoundingVolume::CAPSULE_BV;
    constexpr int L = NiBoundingVolume::LEGACY_BV;
    constexpr int U = NiBoundingVolume::UNION_BV;
    constexpr int H = NiBoundingVolume::HALFSPACE_BV;
    auto& test = tables->m_aapfnPairTest;
    auto& find = tables->m_aapfnPairFind;
    // The first index is the kind the routine casts its first argument to. CapsuleSphereTest, for
    // example, sits at [C][S], while [S][C] stays null; storing it there would make it cast a
    // sphere to a capsule.
    test[S][S] = &SphereSphereTest;
    find[S][S] = &SphereSphereFind;
    test[B][S] = &BoxSphereTest;
    find[B][S] = &BoxSphereFind;
    test[B][B] = &BoxBoxTest;
    find[B][B] = &BoxBoxFind;
    test[B][C] = &BoxCapsuleTest;
    find[B][C] = &BoxCapsuleFind;
    test[C][S] = &CapsuleSphereTest;
    find[C][S] = &CapsuleSphereFind;
    test[C][C] = &CapsuleCapsuleTest;
    find[C][C] = &CapsuleCapsuleFind;
    // One routine serves a union against each of these single kinds; two unions have their own
    // pair below.
    for (int kind : {S, B, C, H})
    {
        test[U][kind] = &UnionVolumeTest;
        find[U][kind] = &UnionVolumeFind;
    }
    find[U][L] = &UnionVolumeFind;
    test[U][U] = &UnionUnionTest;
    find[U][U] = &UnionUnionFind;
    test[H][S] = &HalfSpaceSphereTest;
    find[H][S] = &HalfSpaceSphereFind;
    test[H][B] = &HalfSpaceBoxTest;
    find[H][B] = &HalfSpaceBoxFind;
    test[H][C] = &HalfSpaceCapsuleTest;
    find[H][C] = &HalfSpaceCapsuleFind;
    test[H][H] = &HalfSpaceHalfSpaceTest;
    find[H][H] = &HalfSpaceHalfSpaceFind;

    // Triangle routines need only the volume's kind, as the other side is always a triangle.
    tables->m_apfnTriangleTest[S] = &SphereTriangleTest;
    tables->m_apfnTriangleFind[S] = &SphereTriangleFind;
    tables->m_apfnTriangleTest[B] = &BoxTriangleTest;
    tables->m_apfnTriangleFind[B] = &BoxTriangleFind;
    tables->m_apfnTriangleTest[C] = &CapsuleTriangleTest;
    tables->m_apfnTriangleFind[C] = &CapsuleTriangleFind;
    tables->m_apfnTriangleTest[U] = &UnionTriangleTest;
    tables->m_apfnTriangleFind[U] = &UnionTriangleFind;
    tables->m_apfnTriangleTest[H] = &HalfSpaceTriangleTest;
    tables->m_apfnTriangleFind[H] = &HalfSpaceTriangleFind;
    s_pkTables = std::move(tables);
}

void ShutdownCollisionLibrary()
{
    using namespace collision_library;
    if (!s_bInitialized)
    {
        return;
    }
    // Clearing the flag lets a later InitCollisionLibrary register the class and build new tables.
    s_bInitialized = false;
    UnregisterCreateFunction("NiCollisionData");
    s_pkTables.reset();
}

bool IsCollisionLibraryInitialized()
{
    return collision_library::s_bInitialized;
}

const CollisionRoutineTables* GetCollisionRoutineTables()
{
    return collision_library::s_pkTables.get();
}

void RegisterCollisionLibrary()
{
    // The old value is compared, so the first call sees 0 and adds the pair; a second call sees 1
    // and only counts.
    if (collision_library::s_iRegistrations++ == 0)
    {
        LibraryLifecycleRegistry::Add(&InitCollisionLibrary, &ShutdownCollisionLibrary);
    }
}

std::int32_t GetCollisionLibraryRegistrationCount()
{
    return collision_library::s_iRegistrations;
}

// Two calls return the same pointer, so after the second the first caller reads the second
// sphere's values. The result must not be deleted.
NiSphereBV* MakeScratchSphere(float radius, const NiPoint3& center)
{
    collision_library::s_kScratchSphere.SetCenter(center);
    collision_library::s_kScratchSphere.SetRadius(radius);
    return &collision_library::s_kScratchSphere;
}

NiSphereBV* MakeSphereVolume(float radius, const NiPoint3& center)
{
    return new NiSphereBV(radius, center);
}

NiBoxBV* MakeBoxVolumeFromPoints(std::uint16_t count, const NiPoint3* points)
{
    // A null array counts as no points even when the count is not zero, so the fit always has at
    // least one point to read.
    if (count == 0 || !points)
    {
        return nullptr;
    }
    return new NiBoxBV(FitOrientedBoxToPoints(count, points));
}
