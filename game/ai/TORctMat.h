#pragma once
// The rotated rectangle of the controllers' trigger areas (doors, trigger animations): the
// axis-aligned rectangle turned about its centre by an angle about z. It keeps the matrix that
// takes world offsets into the rectangle's frame.
#include "engine/main/math/Matrix3x3.h"
#include "game/ai/TORct.h"

class TORctMat : public TORct
{
public:
    TORctMat() = default;
    // rotation becomes the inverse of the rotation about z by the angle (radians).
    TORctMat(float centreX, float centreY, float halfWidth, float halfHeight, float angle);

    // Contains (x, y) stays the axis-aligned test of the base.
    using TAARct::Contains;
    // The point (x, y) turned into the rectangle's frame by the kept matrix (edges inside).
    bool Contains(const NiPoint3& point) const override;

    // The offset of the point from the centre, taken as a row vector times the matrix, must lie
    // within the half sizes (edges inside). With the identity this is the axis-aligned test.
    virtual bool ContainsWithRotation(const float point[2], const Matrix3x3& matrix) const;

    float angle = 0.0f;
    Matrix3x3 rotation;
};
