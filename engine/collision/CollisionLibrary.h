#pragma once
// The collision library's start and shutdown and its routine tables. The tables are filled
// between InitCollisionLibrary and ShutdownCollisionLibrary and empty outside.
#include "engine/collision/NiBoundingVolume.h"

#include <cstdint>

class NiBoxBV;
class NiSphereBV;

struct CollisionRoutineTables
{
    BoundingVolumeCreateFunction m_apfnCreate[NiBoundingVolume::KIND_COUNT] = {};
    // [kind of the first volume][kind of the second volume]; null where the pair has no routine
    // in this order.
    PairTestFunction m_aapfnPairTest[NiBoundingVolume::KIND_COUNT][NiBoundingVolume::KIND_COUNT] = {};
    PairFindFunction m_aapfnPairFind[NiBoundingVolume::KIND_COUNT][NiBoundingVolume::KIND_COUNT] = {};
    TriangleTestFunction m_apfnTriangleTest[NiBoundingVolume::KIND_COUNT] = {};
    TriangleFindFunction m_apfnTriangleFind[NiBoundingVolume::KIND_COUNT] = {};
};

// Both do nothing when already in the state they lead to.
void InitCollisionLibrary();
void ShutdownCollisionLibrary();
bool IsCollisionLibraryInitialized();
// Null outside init and shutdown.
const CollisionRoutineTables* GetCollisionRoutineTables();

// Enters the start and shutdown pair in the engine's library registry on the first call; every
// call is counted.
void RegisterCollisionLibrary();
std::int32_t GetCollisionLibraryRegistrationCount();

// One sphere owned by the library, overwritten by every call. Not for use from two threads.
NiSphereBV* MakeScratchSphere(float radius, const NiPoint3& center);
// A new sphere owned by the caller.
NiSphereBV* MakeSphereVolume(float radius, const NiPoint3& center);
// A new box fitted to the points, owned by the caller; null for no points.
NiBoxBV* MakeBoxVolumeFromPoints(std::uint16_t count, const NiPoint3* points);
