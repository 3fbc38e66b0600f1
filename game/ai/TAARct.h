#pragma once
// The axis-aligned rectangle of the controllers' trigger areas: a centre and half sizes in the
// ground plane. Points on an edge count as inside.
class NiPoint3;

class TAARct
{
public:
    TAARct() = default;
    TAARct(float centreX, float centreY, float halfWidth, float halfHeight);
    virtual ~TAARct() = default;

    virtual bool Contains(float x, float y) const;
    // The point's x and y; z is not looked at.
    virtual bool Contains(const NiPoint3& point) const;

    float centreX = 0.0f;
    float centreY = 0.0f;
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
};
