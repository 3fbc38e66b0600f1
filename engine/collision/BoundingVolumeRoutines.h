#pragma once
// The pair and triangle routines the collision library's tables hold, by kind. Each has the
// shape of its table (see NiBoundingVolume.h); the first operand is the kind named first.
#include "engine/collision/NiBoundingVolume.h"

#define MENAGERIE_PAIR_TEST(name)                                                                                      \
    bool name(float timeSpan, const NiBoundingVolume& a, const NiPoint3& velocityA, const NiBoundingVolume& b,         \
              const NiPoint3& velocityB)
#define MENAGERIE_PAIR_FIND(name)                                                                                      \
    bool name(float timeSpan, const NiBoundingVolume& a, const NiPoint3& velocityA, const NiBoundingVolume& b,         \
              const NiPoint3& velocityB, float& time, NiPoint3& point, bool computeNormals, NiPoint3& normalA,         \
              NiPoint3& normalB)
#define MENAGERIE_TRIANGLE_TEST(name)                                                                                  \
    bool name(float timeSpan, const NiBoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& v0,            \
              const NiPoint3& v1, const NiPoint3& v2, const NiPoint3& triangleVelocity)
#define MENAGERIE_TRIANGLE_FIND(name)                                                                                  \
    bool name(float timeSpan, const NiBoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& v0,            \
              const NiPoint3& v1, const NiPoint3& v2, const NiPoint3& triangleVelocity, float& time, NiPoint3& point,  \
              bool computeNormals, NiPoint3& volumeNormal, NiPoint3& triangleNormal)

MENAGERIE_PAIR_TEST(SphereSphereTest);
MENAGERIE_PAIR_FIND(SphereSphereFind);
MENAGERIE_TRIANGLE_TEST(SphereTriangleTest);
MENAGERIE_TRIANGLE_FIND(SphereTriangleFind);
// The gap whose first root SphereTriangleFind seeks: squared distance of the moved centre to the
// triangle minus r^2. The context is SphereTriangleContext.
float SphereTriangleGap(float time, void* context);

MENAGERIE_PAIR_TEST(CapsuleSphereTest);
MENAGERIE_PAIR_FIND(CapsuleSphereFind);
MENAGERIE_PAIR_TEST(CapsuleCapsuleTest);
MENAGERIE_PAIR_FIND(CapsuleCapsuleFind);
MENAGERIE_TRIANGLE_TEST(CapsuleTriangleTest);
MENAGERIE_TRIANGLE_FIND(CapsuleTriangleFind);
float CapsuleTriangleGap(float time, void* context);

MENAGERIE_PAIR_TEST(BoxSphereTest);
MENAGERIE_PAIR_FIND(BoxSphereFind);
MENAGERIE_PAIR_TEST(BoxCapsuleTest);
MENAGERIE_PAIR_FIND(BoxCapsuleFind);
MENAGERIE_PAIR_TEST(BoxBoxTest);
MENAGERIE_PAIR_FIND(BoxBoxFind);
MENAGERIE_TRIANGLE_TEST(BoxTriangleTest);
MENAGERIE_TRIANGLE_FIND(BoxTriangleFind);
// Moves a contact point farther than 0.01 from box P's path into P at the contact time
// (coordinates beyond 99 % of an extent snap onto the face), then the same for Q when the
// original point is also farther than 0.01 from Q's path.
class NiBoxBV;
void RefineBoxContactPoint(float timeSpan, const NiBoxBV& p, const NiPoint3& velocityP, const NiBoxBV& q,
                           const NiPoint3& velocityQ, float time, NiPoint3& point);

MENAGERIE_PAIR_TEST(HalfSpaceSphereTest);
MENAGERIE_PAIR_FIND(HalfSpaceSphereFind);
MENAGERIE_PAIR_TEST(HalfSpaceBoxTest);
MENAGERIE_PAIR_FIND(HalfSpaceBoxFind);
MENAGERIE_PAIR_TEST(HalfSpaceCapsuleTest);
MENAGERIE_PAIR_FIND(HalfSpaceCapsuleFind);
MENAGERIE_PAIR_TEST(HalfSpaceHalfSpaceTest);
MENAGERIE_PAIR_FIND(HalfSpaceHalfSpaceFind);
MENAGERIE_TRIANGLE_TEST(HalfSpaceTriangleTest);
MENAGERIE_TRIANGLE_FIND(HalfSpaceTriangleFind);

MENAGERIE_PAIR_TEST(UnionVolumeTest);
MENAGERIE_PAIR_FIND(UnionVolumeFind);
MENAGERIE_PAIR_TEST(UnionUnionTest);
MENAGERIE_PAIR_FIND(UnionUnionFind);
MENAGERIE_TRIANGLE_TEST(UnionTriangleTest);
MENAGERIE_TRIANGLE_FIND(UnionTriangleFind);
