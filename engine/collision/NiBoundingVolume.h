#pragma once
// The collision shape of a scene object: a sphere, an oriented box, a capsule, a half-space or a
// union of other volumes. A volume is a plain polymorphic object owned by whoever created it.
// Pairs of volumes (and a volume and a triangle) are tested through the library's routine tables,
// both shapes moving with constant velocities over a time span starting at 0.
#include "engine/main/core/ViewerStrings.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>

class NiStream;
class Transform;

class NiBoundingVolume
{
public:
    // Kind ids: stored in scene files and used as table indexes. LEGACY_BV exists only in files
    // and is read as a sphere.
    enum Kind : std::int32_t
    {
        SPHERE_BV = 0,
        BOX_BV = 1,
        CAPSULE_BV = 2,
        LEGACY_BV = 3,
        UNION_BV = 4,
        HALFSPACE_BV = 5,
        KIND_COUNT = 6
    };

    NiBoundingVolume() = default;
    NiBoundingVolume(const NiBoundingVolume&) = delete;
    NiBoundingVolume& operator=(const NiBoundingVolume&) = delete;

    virtual void ReadFromStream(NiStream& stream);
    // Writes the kind id; every kind writes its fields after it.
    virtual void WriteToStream(NiStream& stream) const;
    virtual ~NiBoundingVolume() = default;
    virtual std::int32_t GetType() const;
    // The child of a union that gave its last positive answer; 0 for every other kind.
    virtual std::int32_t GetHitChildIndex() const;
    // This volume becomes the model volume (of the same kind) carried by the transform.
    virtual void UpdateFromModel(const NiBoundingVolume& model, const Transform& transform) = 0;
    virtual NiBoundingVolume* CreateEmpty() const = 0;
    virtual NiBoundingVolume* Clone() const = 0;
    // The caller guarantees the other volume is of this kind (a union ignores any other).
    virtual void CopyFrom(const NiBoundingVolume& other) = 0;
    virtual bool IsEqual(const NiBoundingVolume& other) const = 0;
    virtual bool IsNotEqual(const NiBoundingVolume& other) const;
    virtual void AddViewerStrings(const char* prefix, NiViewerStringsArray& strings) const = 0;

    // Reads a kind id and the record it starts. Null for an id outside 0..5 (nothing more is
    // read), for a record the stream ran out in, and for fields no routine can use (NaN or
    // infinite values, a zero half-space normal, unions nested too deep); the reason is logged.
    static NiBoundingVolume* CreateFromStream(NiStream& stream);

    // Dispatch through the library's tables. A pair whose direct entry is empty runs the
    // mirrored entry with the operands exchanged; the find still hands each normal output the
    // normal of the caller's own operand. A pair with neither entry filled (the box-box find and
    // the box-triangle routines live elsewhere) answers false.
    static bool TestPair(float timeSpan, const NiBoundingVolume& a, const NiPoint3& velocityA,
                         const NiBoundingVolume& b, const NiPoint3& velocityB);
    static bool FindPair(float timeSpan, const NiBoundingVolume& a, const NiPoint3& velocityA,
                         const NiBoundingVolume& b, const NiPoint3& velocityB, float& time, NiPoint3& point,
                         bool computeNormals, NiPoint3& normalA, NiPoint3& normalB);
    static bool TestTriangle(float timeSpan, const NiBoundingVolume& volume, const NiPoint3& velocity,
                             const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2,
                             const NiPoint3& triangleVelocity);
    static bool FindTriangle(float timeSpan, const NiBoundingVolume& volume, const NiPoint3& velocity,
                             const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2,
                             const NiPoint3& triangleVelocity, float& time, NiPoint3& point, bool computeNormals,
                             NiPoint3& volumeNormal, NiPoint3& triangleNormal);
};

// The routine shapes of the tables. Velocities are world-space displacements per unit of time.
// A find reports the first contact time in [0, time span] (0 when already overlapping), a world
// contact point and, when asked, the outward unit normal of each operand at the contact; with
// the normals not asked for they are left untouched. On false the outputs are unspecified.
using PairTestFunction = bool (*)(float timeSpan, const NiBoundingVolume& a, const NiPoint3& velocityA,
                                  const NiBoundingVolume& b, const NiPoint3& velocityB);
using PairFindFunction = bool (*)(float timeSpan, const NiBoundingVolume& a, const NiPoint3& velocityA,
                                  const NiBoundingVolume& b, const NiPoint3& velocityB, float& time, NiPoint3& point,
                                  bool computeNormals, NiPoint3& normalA, NiPoint3& normalB);
using TriangleTestFunction = bool (*)(float timeSpan, const NiBoundingVolume& volume, const NiPoint3& velocity,
                                      const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2,
                                      const NiPoint3& triangleVelocity);
using TriangleFindFunction = bool (*)(float timeSpan, const NiBoundingVolume& volume, const NiPoint3& velocity,
                                      const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2,
                                      const NiPoint3& triangleVelocity, float& time, NiPoint3& point,
                                      bool computeNormals, NiPoint3& volumeNormal, NiPoint3& triangleNormal);
using BoundingVolumeCreateFunction = NiBoundingVolume* (*)(NiStream& stream);
