#pragma once
// An oriented box: centre, three unit axes (expected perpendicular; nothing normalises them) and
// the half-extents along them. 15 floats, the same in memory and in scene files.
#include "engine/main/math/NiPoint3.h"

class NiStream;
class Transform;

class OrientedBox
{
public:
    NiPoint3 m_kCenter;
    NiPoint3 m_akAxis[3] = {NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)};
    float m_afExtent[3] = {1.0f, 1.0f, 1.0f};

    // Centre, axis 0, axis 1, axis 2, then the three extents as one 12-byte block.
    void ReadFromStream(NiStream& stream);
    void WriteToStream(NiStream& stream) const;
    // Exact float equality of all 15 values.
    bool IsEqual(const OrientedBox& other) const;

    // This box becomes the model box placed by the transform (rotation, translation, uniform
    // scale; the axes are rotated, not normalised).
    void UpdateWorld(const OrientedBox& model, const Transform& transform);

    // Whether this box and the other can meet while the other moves by the relative velocity for
    // the time step: the 15 axes of the boxes at both ends of the step, then the six axes across
    // the motion. Touching counts as meeting.
    bool OverlapsSwept(const OrientedBox& other, const NiPoint3& relativeVelocity, float timeStep) const;
    // The first time within the step at which the boxes touch (0 when they overlap at the start)
    // and a contact point with both boxes moved to that time; false when an axis keeps them apart
    // over the whole step. Overlapping at the start gives the midpoint of the centres.
    bool FindContactTime(const OrientedBox& other, const NiPoint3& velocity, const NiPoint3& otherVelocity,
                         float timeStep, float& time, NiPoint3& point) const;
    // The outward normal at a point: the face normal (the first flat axis) of a flat box, else
    // the gradient of the box's ellipsoid through the point, made unit.
    NiPoint3 NormalAt(const NiPoint3& point) const;
    // Slab test of the ray origin + t direction, t >= 0.
    bool IntersectsRay(const NiPoint3& origin, const NiPoint3& direction) const;
};
