/*
 * Tests points against a rectangle held as centre and half sizes, with both overloads ending in
 * the same comparison.
 */
#include "game/ai/TAARct.h"

#include "engine/main/math/NiPoint3.h"

TAARct::TAARct(float x, float y, float width, float height)
    : centreX(x), centreY(y), halfWidth(width), halfHeight(height)
{
}

bool TAARct::Contains(float x, float y) const
{
    // A centreX of 10 and halfWidth of 4 take x from 6 to 14.
    return centreX - halfWidth <= x && x <= centreX + halfWidth && centreY - halfHeight <= y &&
           y <= centreY + halfHeight;
}

bool TAARct::Contains(const NiPoint3& point) const
{
    return Contains(point.x, point.y);
}
