/*
 * Tests a point against a turned rectangle by turning the point back into the rectangle's frame
 * and using the axis-aligned test there.
 */
#include "game/ai/TORctMat.h"

TORctMat::TORctMat(float x, float y, float width, float height, float rectangleAngle)
    : TORct(x, y, width, height), angle(rectangleAngle)
{
    Matrix3x3 turn;
    turn.SetRotationAboutZ(rectangleAngle);
    rotation = turn.InverseOrZero();
}

bool TORctMat::ContainsWithRotation(const float point[2], const Matrix3x3& matrix) const
{
    NiPoint3 offset;
    TransposeMultiplyPoint(offset, NiPoint3(point[0] - centreX, point[1] - centreY, 0.0f), matrix);
    // The centre is added back because the base test compares absolute coordinates, not offsets.
    return TAARct::Contains(centreX + offset.x, centreY + offset.y);
}

bool TORctMat::Contains(const NiPoint3& point) const
{
    const float planar[2] = {point.x, point.y};
    return ContainsWithRotation(planar, rotation);
}
