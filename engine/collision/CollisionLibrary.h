#pragma once
// The collision library's start and shutdown and its routine tables. The tables are filled
// between InitCollisionLibrary and ShutdownCollisionLibrary and empty outside.
#include "engine/collision/NiBoundingVolume.h"

#include <cstdint>

class NiBoxBV;
class NiSphereBV;

// The stream create functions by kind id.
using BoundingVolumeCreateTable = BoundingVolumeCreateFunction[NiBoundingVolume::KIND_COUNT];
// [kind of the first volume][kind of the second volume]; null where the pair has no routine in
// this order.
using PairTestTable = PairTestFunction[NiBoundingVolume::KIND_COUNT][NiBoundingVolume::KIND_COUNT];
using PairFindTable = PairFindFunction[NiBoundingVolume::KIND_COUNT][NiBoundingVolume::KIND_COUNT];
// By the kind of the volume.
using TriangleTestTable = TriangleTestFunction[NiBoundingVolume::KIND_COUNT];
using TriangleFindTable = TriangleFindFunction[NiBoundingVolume::KIND_COUNT];

struct CollisionRoutineTables
{
    BoundingVolumeCreateTable m_apfnCreate = {};
    PairTestTable m_aapfnPairTest = {};
    PairFindTable m_aapfnPairFind = {};
    TriangleTestTable m_apfnTriangleTest = {};
    TriangleFindTable m_apfnTriangleFind = {};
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
