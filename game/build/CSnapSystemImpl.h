#pragma once
// How the path being built attaches to what stands already: the object its start and its end
// are attached to and at which of their ends, the last snapped position, and the held object's
// snapped state; and the operations that decide and make an attachment (a fence, rail or
// bridgeway end onto a free end, a gate into a fence part between its jambs, a jamb onto a jamb,
// a rail gate onto a rail piece, a border object onto the terrain's edge). A successful snap
// writes snapPoint and moves the placed object through the collision system; a failed one leaves
// the state as it was.
#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/math/NiPoint3.h"

#include <cfloat>
#include <cstdint>

// Which end of the target an attachment uses.
enum class SnapSide : std::int32_t
{
    kNone = 0,
    kFront = 1,
    kBack = 2,
};

// An object that may be caught, with the point the pick hit on it (kNoHitPoint when none).
struct SnapCandidate
{
    static constexpr NiPoint3 kNoHitPoint{FLT_MIN, FLT_MIN, FLT_MIN};

    GameObjectPtr object;
    NiPoint3 hitPoint = kNoHitPoint;

    bool HasHitPoint() const { return hitPoint != kNoHitPoint; }
};

class CSnapSystemImpl
{
public:
    CSnapSystemImpl() = default;
    ~CSnapSystemImpl();
    CSnapSystemImpl(const CSnapSystemImpl&) = delete;
    CSnapSystemImpl& operator=(const CSnapSystemImpl&) = delete;

    // The path's attachments are forgotten (a finished or cancelled path, a left tool).
    void ResetAttachments();

    // Whether object a may attach to object b (kinds, rail types, names, free ends); false when
    // either id names no object.
    bool CanConnect(std::uint32_t a, std::uint32_t b);
    // Whether a further bridge, rail or tunnel piece may still link to the object (fewer than two
    // such linked); always true for what is no fence, jambless rail or building.
    bool HasFreeEnd(const GameObjectPtr& object);
    // As HasFreeEnd; true when the id names no object.
    bool HasFreeEndById(std::uint32_t id);
    // Lays the placed object along the target's axis: its heading, its projection onto the axis
    // within the target's length, grid snap and the height of a sloping target.
    bool LayAlongObject(std::uint32_t targetId, std::uint32_t placedId);
    // Attaches the placed object to the target's front or back end (a rail gate onto a rail
    // piece by its own rules).
    bool SnapToEnd(std::uint32_t targetId, std::uint32_t placedId, bool front);
    // The catch while dragging or placing: the explicit target, else the object under the mouse,
    // else (searchAround) the objects around the point. The id caught, 0 when none; on success
    // the caught position is written back into point.
    std::uint32_t SnapToObject(const GameObjectPtr& buildObject, const GameObjectPtr& target, NiPoint3& point,
                               bool isEnd, bool searchAround);
    // Attaches the start of a placed jamb, gate, fence part or rail piece to something nearby;
    // count is the number of objects found around it (less the one attached to). Clears
    // startObjectId and startSide first; true when startObjectId is set.
    bool AttachToNeighbour(std::uint32_t id, std::int32_t& count);
    // Puts an object with SNAPTOBORDER onto the nearest edge of the terrain when the point lies
    // within its depth of one; false otherwise and for other objects.
    bool SnapToBorder(const GameObjectPtr& object, NiPoint3& point);

    std::uint32_t startObjectId = 0;
    std::uint32_t endObjectId = 0;
    NiPoint3 snapPoint;
    SnapSide startSide = SnapSide::kNone;
    SnapSide endSide = SnapSide::kNone;
    // A held single object sits snapped: the rotate action turns it by half a turn.
    bool snapped = false;
    // The held object's ROTATION from before it was snapped.
    NiPoint3 savedRotation;
};

CSnapSystemImpl* SNAPSYSTEM();
