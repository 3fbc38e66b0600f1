/*
 * Turns object ids and their ROTATION and TRANSLATION values into the headings, distances and
 * points that snapping decides on. The functions keep no state and move nothing; they read the
 * object manager and the terrain, or work on their arguments alone. HeadingVector and
 * NormalizedOrZero are the base for the direction tests, and degenerate input ends in a defined
 * result instead of a NaN.
 */
#include "game/build/CSnapSystemImplShared.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Frustum.h"
#include "engine/main/math/Matrix3x3.h"
#include "game/build/BuildSystemShared.h"

#include <algorithm>
#include <cmath>

namespace snapsystem
{
GameObjectPtr FindObject(std::uint32_t id)
{
    // Id 0 stands for "no object" and gives an empty pointer without asking the manager; Is and
    // IsAny accept that pointer.
    return id != 0 ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
}

NiPoint3 HeadingVector(float angle)
{
    // Going through the matrix keeps the engine's sense of rotation: a heading of pi/2 gives (0,
    // -1, 0), not (0, 1, 0).
    Matrix3x3 turn;
    turn.SetRotationAboutZ(angle);
    return turn.MultiplyPoint(NiPoint3(1.0f, 0.0f, 0.0f));
}

float HeadingOf(const GameObjectPtr& object)
{
    return Vec3Or0(object, ROTATION).z;
}

NiPoint3 NormalizedOrZero(const NiPoint3& v)
{
    const float length = v.Length();
    // Written as a negation so that a NaN length is caught too.
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        return NiPoint3();
    }
    return v * (1.0f / length);
}

float HorizontalDistance(const NiPoint3& a, const NiPoint3& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool LiesAhead(const GameObjectPtr& object, const GameObjectPtr& neighbour)
{
    const NiPoint3 from = Vec3Or0(object, TRANSLATION);
    const NiPoint3 to = Vec3Or0(neighbour, TRANSLATION);
    const NiPoint3 direction = NormalizedOrZero(NiPoint3(to.x - from.x, to.y - from.y, 0.0f));
    // Two objects at the same place give a zero direction, whose product is 0, so the neighbour
    // counts as ahead.
    return direction * HeadingVector(HeadingOf(object)) >= 0.0f;
}

bool GroundHeightAt(float x, float y, float& height)
{
    return SingletonExists<TerrainImpl>() && TERRAIN()->GetHeightAt(nullptr, x, y, height);
}

bool StandsOnGround(const GameObjectPtr& object)
{
    const NiPoint3 at = Vec3Or0(object, TRANSLATION);
    float ground = 0.0f;
    // There is no lower bound: an object sunk below the terrain also counts as standing on it.
    return GroundHeightAt(at.x, at.y, ground) && at.z <= ground + 2.0f;
}

bool IsFinitePoint(const NiPoint3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

NiPoint3 ClampToSegment(const NiPoint3& back, const NiPoint3& front, const NiPoint3& p)
{
    const NiPoint3 segment = front - back;
    const float squared = segment.SqrLength();
    if (!(squared > 0.0f) || !std::isfinite(squared))
    {
        return back;
    }
    // Share of the way from back to front: on a segment from x = 0 to x = 10, a point at x = 4
    // gives 40 / 100 = 0.4.
    const float t = ((p - back) * segment) / squared;
    if (!(t > 0.0f))
    {
        return back;
    }
    if (t >= 1.0f)
    {
        return front;
    }
    return back + segment * t;
}

float PitchAlongSegment(const NiPoint3& back, const NiPoint3& front)
{
    const NiPoint3 u = NormalizedOrZero(front - back);
    if (u == NiPoint3())
    {
        // No direction to lean along: a flat arccos of 0 would stand the gate upright.
        return 0.0f;
    }
    const NiPoint3 flat = NormalizedOrZero(NiPoint3(u.x, u.y, 0.0f));
    // Rounding can push the product slightly above 1, where acos gives NaN, hence the clamp. A
    // segment rising 3 over a run of 4 has a product of 0.8 and a pitch of about -0.64.
    const float pitch = std::acos(std::clamp(u * flat, -1.0f, 1.0f));
    return u.z >= 0.0f ? -pitch : pitch;
}

bool MeetRailTowardsEye(const NiPoint3& ground, const NiPoint3& eye, const NiPoint3& normal, const NiPoint3& centre,
                        const NiPoint3& back, const NiPoint3& front, NiPoint3& out)
{
    const Plane plane = Plane::FromNormalAndPoint(normal, centre);
    const NiPoint3 towardsEye(eye.x - ground.x, eye.y - ground.y, 0.0f);
    // A product of 0 means the line towards the eye runs parallel to the plane, or the eye is
    // straight above the point; the negated test also refuses NaN.
    if (!(std::fabs(towardsEye * plane.m_kNormal) > 0.0f))
    {
        return false;
    }
    NiPoint3 met;
    if (!IntersectLinePlane(towardsEye, plane.m_kNormal, plane.m_fConstant, ground, met) || !IsFinitePoint(met))
    {
        return false;
    }
    out = ClampToSegment(back, front, met);
    return true;
}
} // namespace snapsystem
