#pragma once
// The moving form of the separating-axis method for two oriented boxes, shared by the box-box
// volume search and the oriented-box trees: per axis the time at which the boxes stop being
// separated, the latest of them, and the contact point the deciding axis names.
#include "engine/collision/OrientedBox.h"

#include <cstdint>

struct SweptBoxAxis
{
    // -1 when the boxes overlap on every axis at the start; 0-2 a face of A, 3-5 a face of B,
    // 6 + 3i + j the edge axis Ai x Bj.
    std::int32_t m_iAxis = -1;
    // +1 when B starts on the positive side of the axis, -1 on the negative side.
    float m_fSide = 0.0f;
    float m_fTime = 0.0f;
};

// False when one of the 15 axes keeps the boxes apart over the whole span. Otherwise the latest
// time (within [0, span]) at which an axis closes; of equal times the earlier axis wins and a
// time of 0 is never recorded.
bool FindSweptBoxAxis(float span, const OrientedBox& a, const NiPoint3& velocityA, const OrientedBox& b,
                      const NiPoint3& velocityB, SweptBoxAxis& result);

// The contact point the deciding axis names with both boxes moved to its time: the corner, edge
// or face centre of the other box for a face axis, the point of A's edge nearest B's edge for an
// edge axis (the middle of A's edge when the edges are parallel). For no axis, the midpoint of
// the centres at time 0.
NiPoint3 SweptBoxContactPoint(const OrientedBox& a, const NiPoint3& velocityA, const OrientedBox& b,
                              const NiPoint3& velocityB, const SweptBoxAxis& axis);

// The direction of the deciding axis (Ak, Bk or Ai x Bj, not made unit); zero for no axis.
NiPoint3 SweptBoxAxisDirection(const OrientedBox& a, const OrientedBox& b, std::int32_t axis);
