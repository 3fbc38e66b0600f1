/*
 * Reads bounding volumes from a stream and sends collision queries to the routine that suits the
 * kinds involved. The virtual GetType links the two halves: the same id opens a stored record and
 * indexes the routine tables. Each query fetches the tables, checks them and the ids, then calls a
 * table entry, so nothing here does any geometry. A refused query answers false, while a refused
 * record gives null.
 */
#include "engine/collision/NiBoundingVolume.h"

#include "engine/collision/CollisionLibrary.h"
#include "engine/collision/CollisionLog.h"
#include "engine/main/core/NiStream.h"

// The base has no fields, and the kind id that WriteToStream puts out is consumed by
// CreateFromStream before a volume reads its own part.
void NiBoundingVolume::ReadFromStream(NiStream&) {}

void NiBoundingVolume::WriteToStream(NiStream& stream) const
{
    // The virtual call stores the derived kind. Overrides call this before writing their fields,
    // because the reader needs the id first to choose a create routine.
    stream.Write(GetType());
}

std::int32_t NiBoundingVolume::GetType() const
{
    // Lies outside the table range, so a kind that doesn't override this gets false from every
    // query below instead of indexing a table.
    return -1;
}

std::int32_t NiBoundingVolume::GetHitChildIndex() const
{
    return 0;
}

bool NiBoundingVolume::IsNotEqual(const NiBoundingVolume& other) const
{
    return !IsEqual(other);
}

NiBoundingVolume* NiBoundingVolume::CreateFromStream(NiStream& stream)
{
    std::int32_t kind = -1;
    stream.Read(kind);
    // Tested before the range check so that a record cut short is logged as such and not as an
    // unknown kind.
    if (stream.IsCorrupt())
    {
        LogCollisionProblem("a bounding volume record ends before its kind");
        return nullptr;
    }
    // Guards the index below: 5 (HALFSPACE_BV) passes, 6 and -1 are refused.
    if (kind < 0 || kind >= KIND_COUNT)
    {
        LogCollisionProblem("a bounding volume record has an unknown kind");
        return nullptr;
    }
    const CollisionRoutineTables* tables = GetCollisionRoutineTables();
    if (!tables || !tables->m_apfnCreate[kind])
    {
        LogCollisionProblem("a bounding volume was read before the collision library started");
        return nullptr;
    }
    NiBoundingVolume* volume = tables->m_apfnCreate[kind](stream);
    // A create routine can hand back a volume although the stream ran out during its fields, so
    // the state is tested again and the half-read volume deleted. A null result passes through
    // without another message.
    if (volume && stream.IsCorrupt())
    {
        LogCollisionProblem("a bounding volume record is cut short");
        delete volume;
        return nullptr;
    }
    return volume;
}

bool NiBoundingVolume::TestPair(float timeSpan, const NiBoundingVolume& a, const NiPoint3& velocityA,
                                const NiBoundingVolume& b, const NiPoint3& velocityB)
{
    const CollisionRoutineTables* tables = GetCollisionRoutineTables();
    const std::int32_t kindA = a.GetType();
    const std::int32_t kindB = b.GetType();
    if (!tables || kindA < 0 || kindA >= KIND_COUNT || kindB < 0 || kindB >= KIND_COUNT)
    {
        return false;
    }
    // The table need not be filled on both sides of its diagonal. For a box (1) against a capsule
    // (2), entry [1][2] is tried first, then [2][1].
    if (PairTestFunction direct = tables->m_aapfnPairTest[kindA][kindB])
    {
        return direct(timeSpan, a, velocityA, b, velocityB);
    }
    if (PairTestFunction mirrored = tables->m_aapfnPairTest[kindB][kindA])
    {
        // Each velocity moves with its volume; the yes or no answer is the same in either order.
        return mirrored(timeSpan, b, velocityB, a, velocityA);
    }
    return false;
}

bool NiBoundingVolume::FindPair(float timeSpan, const NiBoundingVolume& a, const NiPoint3& velocityA,
                                const NiBoundingVolume& b, const NiPoint3& velocityB, float& time, NiPoint3& point,
                                bool computeNormals, NiPoint3& normalA, NiPoint3& normalB)
{
    const CollisionRoutineTables* tables = GetCollisionRoutineTables();
    const std::int32_t kindA = a.GetType();
    const std::int32_t kindB = b.GetType();
    if (!tables || kindA < 0 || kindA >= KIND_COUNT || kindB < 0 || kindB >= KIND_COUNT)
    {
        return false;
    }
    if (PairFindFunction direct = tables->m_aapfnPairFind[kindA][kindB])
    {
        return direct(timeSpan, a, velocityA, b, velocityB, time, point, computeNormals, normalA, normalB);
    }
    if (PairFindFunction mirrored = tables->m_aapfnPairFind[kindB][kindA])
    {
        // The normal outputs are exchanged along with the operands, so the routine's first normal,
        // that of b, still lands in normalB. Time and point belong to both shapes and keep their
        // places.
        return mirrored(timeSpan, b, velocityB, a, velocityA, time, point, computeNormals, normalB, normalA);
    }
    return false;
}

bool NiBoundingVolume::TestTriangle(float timeSpan, const NiBoundingVolume& volume, const NiPoint3& velocity,
                                    const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2,
                                    const NiPoint3& triangleVelocity)
{
    const CollisionRoutineTables* tables = GetCollisionRoutineTables();
    const std::int32_t kind = volume.GetType();
    // The range tests must stay ahead of the table lookup, which relies on them. A triangle has no
    // kind, so there is one entry per volume kind and no mirrored one to try.
    if (!tables || kind < 0 || kind >= KIND_COUNT || !tables->m_apfnTriangleTest[kind])
    {
        return false;
    }
    return tables->m_apfnTriangleTest[kind](timeSpan, volume, velocity, v0, v1, v2, triangleVelocity);
}

bool NiBoundingVolume::FindTriangle(float timeSpan, const NiBoundingVolume& volume, const NiPoint3& velocity,
                                    const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2,
                                    const NiPoint3& triangleVelocity, float& time, NiPoint3& point, bool computeNormals,
                                    NiPoint3& volumeNormal, NiPoint3& triangleNormal)
{
    const CollisionRoutineTables* tables = GetCollisionRoutineTables();
    const std::int32_t kind = volume.GetType();
    // On this path the time, point and normal outputs are not written.
    if (!tables || kind < 0 || kind >= KIND_COUNT || !tables->m_apfnTriangleFind[kind])
    {
        return false;
    }
    return tables->m_apfnTriangleFind[kind](timeSpan, volume, velocity, v0, v1, v2, triangleVelocity, time, point,
                                            computeNormals, volumeNormal, triangleNormal);
}
