#pragma once
// Squared distances between points, segments, triangles, parallelograms and parallelepipeds, with
// the parameters of the closest points. Every routine returns a squared distance that is never
// negative and writes the parameters in the order its name lists the shapes: the segment's r,
// then a triangle's or parallelogram's s and t, then a parallelepiped's u.
//
// The bounding-volume tests rely on the exact parameter conventions, tolerances and tie-breaks:
// where several candidates are measured, a later one replaces the best only when strictly closer.
// Degenerate shapes (zero-length segments, zero-area triangles, flat boxes) give finite results.
#include "engine/collision/GeomShapes.h"

float SqrDistPointSegment(const NiPoint3& point, const GeomSegment& segment, float& r);

// Segments whose directions have |DA x DB|^2 <= 1e-6 are measured as parallel.
float SqrDistSegmentSegment(const GeomSegment& a, const GeomSegment& b, float& rA, float& rB);

float SqrDistPointTriangle(const NiPoint3& point, const GeomTriangle& triangle, float& s, float& t);

// A segment with |N . D| <= 1e-5 |N| |D| (N the triangle's normal) is measured as parallel: its
// three edge distances and two end-point distances, in that order.
float SqrDistSegmentTriangle(const GeomSegment& segment, const GeomTriangle& triangle, float& r, float& s, float& t);

// A parallelogram with |F0|^2 |F1|^2 - (F0 . F1)^2 below 1e-5 is measured as one of its edges.
float SqrDistPointParallelogram(const NiPoint3& point, const GeomParallelogram& parallelogram, float& s, float& t);

float SqrDistSegmentParallelogram(const GeomSegment& segment, const GeomParallelogram& parallelogram, float& r,
                                  float& s, float& t);

// Triangle parameters first, then the parallelogram's.
float SqrDistParallelogramTriangle(const GeomTriangle& triangle, const GeomParallelogram& parallelogram,
                                   float& triangleS, float& triangleT, float& parallelogramS, float& parallelogramT);

// A point inside gives 0 with its box coordinates; a box whose Gram determinant is below 1e-5
// counts as flat and is measured through its faces.
float SqrDistPointParallelepiped(const NiPoint3& point, const GeomParallelepiped& box, float& s, float& t, float& u);

// A segment inside the box gives 0 with the parameters of the nearest face.
float SqrDistSegmentParallelepiped(const GeomSegment& segment, const GeomParallelepiped& box, float& r, float& s,
                                   float& t, float& u);
