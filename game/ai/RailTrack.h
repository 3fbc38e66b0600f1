#pragma once
// The track of rail rides: pieces are game objects with JAMBLESSRAIL, chained by directed links
// (the next piece forwards is the one linked on side 1, backwards on side 0). Every walk along a
// track is bounded: a track can be a loop, its links can disagree between the two sides, and its
// pieces can have no length at all.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"

#include <cstdint>

namespace railtrack
{
// The most pieces one walk visits (a longer track is cut off there).
inline constexpr int kMaxWalkPieces = 5000;

GameObjectPtr ObjectOf(std::uint32_t id);
// The neighbouring piece on that side (true: forwards), 0 when none.
std::uint32_t NextPiece(const GameObjectPtr& piece, bool forward);
// One pass over a piece's links: the neighbour on that side (0 when none) and the first linked
// BUILDING (0 when none), each linked object looked up once.
struct PieceLinks
{
    std::uint32_t next = 0;
    GameObjectPtr nextObject;
    std::uint32_t station = 0;
};
PieceLinks ScanPieceLinks(GameObject& piece, bool forward);
// The distance between the piece's two ends.
float PieceLength(GameObject& piece);
// Moves the point by the signed distance along the track, starting on the piece (positive
// forwards, towards FRONTTRANSLATION). The point is first projected on the piece's line. The id of
// the piece the point ends on; 0 (point unchanged) when the track ends first, the distance is 0 or
// the walk needs more than kMaxWalkPieces pieces.
std::uint32_t MoveAlongLinkedRail(std::uint32_t pieceId, float distance, Vec3f& point);
// Writes the variable, making it when the object lacks it (the typed accessors only read).
template <VariableMap M> void Put(GameObject& object, KeyId key, const VariableValue<M>& value)
{
    object.EmplaceVariable<M>(key).first->value = value;
}
// The horizontal distance of two points.
float FlatDistance(const Vec3f& a, const Vec3f& b);
} // namespace railtrack

namespace railtrack
{
// The ride peaks (MAXMOUNTEDVELOCITY, MAXMOUNTEDACCELERATION) of a home and of every VEHICLE in its
// inventory become 0.
void ResetHomeRidePeaks(const GameObjectPtr& home);
} // namespace railtrack
