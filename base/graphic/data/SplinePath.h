#pragma once
// A path through space by which scene geometry can be bent (GraphicObjectNIF::DeformAlongSpline):
// a Catmull-Rom curve through control points, each reached at its own parameter in [0, 1], and a
// placement (rotation, translation, uniform scale) that takes the curve's points into the world.
#include "engine/main/math/NiPoint3.h"
#include "engine/main/math/Transform.h"

#include <vector>

// 16 bytes: where the curve passes and at which parameter (non-decreasing along the path).
struct SplineControlPoint
{
    NiPoint3 position;
    float parameter = 0.0f;
};

class SplinePath
{
public:
    virtual ~SplinePath() = default;

    // The curve's own point at u: the first point before the first parameter, the last beyond the
    // last, the origin without points. Between two points of one parameter the earlier is taken.
    virtual NiPoint3 EvaluateLocal(float u) const;

    // u clamped to [0, 1]; out = translation + scale * (rotation * local point).
    static void EvaluateWorld(const SplinePath& path, NiPoint3& out, float u);

    std::vector<SplineControlPoint> controlPoints;
    Transform placement;
};
