#pragma once
// Helpers the snap system's files share: kind tests on objects that may be missing, headings,
// guarded normalisation, ground heights and the horizontal "lies ahead" test.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <initializer_list>

namespace snapsystem
{
// The object exists and its bool of the key is set.
inline bool Is(const GameObjectPtr& object, KeyId key)
{
    return object && object->TestBool(key);
}
// The object is at least one of the kinds.
inline bool IsAny(const GameObjectPtr& object, std::initializer_list<KeyId> keys)
{
    for (const KeyId key : keys)
    {
        if (Is(object, key))
        {
            return true;
        }
    }
    return false;
}

GameObjectPtr FindObject(std::uint32_t id);
// The unit x axis turned by the angle about z: (cos a, -sin a, 0).
NiPoint3 HeadingVector(float angle);
// The object's ROTATION z (0 when absent).
float HeadingOf(const GameObjectPtr& object);
// v / |v|; the zero vector for a zero or not finite length (two points on top of each other).
NiPoint3 NormalizedOrZero(const NiPoint3& v);
float HorizontalDistance(const NiPoint3& a, const NiPoint3& b);
// Whether the neighbour lies ahead of the object: the horizontal direction from the object to
// the neighbour does not point against the object's heading.
bool LiesAhead(const GameObjectPtr& object, const GameObjectPtr& neighbour);
// The ground height at (x, y); false without a terrain or where none can be read.
bool GroundHeightAt(float x, float y, float& height);
// Whether the object's TRANSLATION z is not more than 2 above the ground under it (a height
// that cannot be read counts as too high).
bool StandsOnGround(const GameObjectPtr& object);
bool IsFinitePoint(const NiPoint3& p);
// The point of the segment from back to front nearest to p along it (back for a zero segment).
NiPoint3 ClampToSegment(const NiPoint3& back, const NiPoint3& front, const NiPoint3& p);
// The pitch of a gate standing on the segment from back to front: the angle between the segment
// and the ground, negative on a rising segment; 0 for ends on top of each other.
float PitchAlongSegment(const NiPoint3& back, const NiPoint3& front);
// Where a gate goes on a rail piece: the ground point moved horizontally towards the eye until
// it meets the vertical plane through the piece's centre with the gate's heading as normal, then
// kept on the piece's segment. False when the horizontal line never meets the plane.
bool MeetRailTowardsEye(const NiPoint3& ground, const NiPoint3& eye, const NiPoint3& normal, const NiPoint3& centre,
                        const NiPoint3& back, const NiPoint3& front, NiPoint3& out);
} // namespace snapsystem
