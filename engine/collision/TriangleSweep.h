#pragma once
// Swept triangle tests of the oriented-box trees: where and when one triangle, moving linearly,
// first meets a fixed one, found from the moving triangle's edges.
#include "engine/main/math/NiPoint3.h"

class NiOBBLeaf;

// Barycentric weights of X with respect to F0, F1, F2 (X is taken in the triangle's plane).
// A degenerate triangle gives non-finite weights, which no comparison accepts.
void TriangleBarycentric(const NiPoint3& f0, const NiPoint3& f1, const NiPoint3& f2, const NiPoint3& x,
                         float weights[3]);

// Up to two points where the edge P Q, moving by v over the step, crosses the plane n . x = w,
// with their times (the first not later). A side of the swept quadrilateral lying in the plane
// is returned whole. False when the edge never reaches the plane.
bool SweptEdgePlaneCrossings(const NiPoint3& p, const NiPoint3& q, const NiPoint3& velocity, float timeStep,
                             const NiPoint3& normal, float constant, float times[2], NiPoint3 points[2]);

// Whether the moving edge meets the fixed triangle (plane n . x = w); a contact earlier than the
// best time replaces it and the best point.
bool MovingEdgeVsTriangle(const NiPoint3& p, const NiPoint3& q, const NiPoint3 fixed[3], const NiPoint3& normal,
                          float constant, const NiPoint3& velocity, float timeStep, float& bestTime,
                          NiPoint3& bestPoint);

// The three edges of the moving triangle against the fixed one, all three always.
bool MovingTriangleVsTriangle(const NiPoint3 moving[3], const NiPoint3 fixed[3], const NiPoint3& velocity,
                              float timeStep, float& bestTime, NiPoint3& bestPoint);

// The two leaves' triangles, each moving with its root's velocity over the first root's step:
// the earlier of the two one-sided contacts, the point moved with the other triangle.
bool TrianglesContactSwept(const NiOBBLeaf& a, const NiOBBLeaf& b, float& time, NiPoint3& point);
