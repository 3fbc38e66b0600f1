#pragma once
// The two ray tests of picking: against one triangle and against a scene object's world bound.
#include "engine/main/math/NiPoint3.h"

class NiAVObject;

// Hits when the ray origin + t direction (t >= 0, no upper bound) passes through the triangle
// V0 V1 V2. A triangle counts as front-facing when (V1 - V0) . (direction x (V2 - V0)) >= 1e-5;
// back faces hit only without frontOnly, and a triangle seen edge-on (|det| < 1e-5) never does.
// On a hit: the point, t in units of the direction's length, and the barycentric weights u of
// V1 and v of V2 (V0 weighs 1 - u - v).
bool RayTriangleIntersect(const NiPoint3& origin, const NiPoint3& direction, const NiPoint3& v0, const NiPoint3& v1,
                          const NiPoint3& v2, bool frontOnly, NiPoint3& point, float& t, float& u, float& v);

// Hits when the origin lies inside the object's world bounding sphere, or when the ray heads
// towards the sphere and passes within its radius.
bool RayHitsWorldBound(const NiAVObject& object, const NiPoint3& origin, const NiPoint3& direction);
