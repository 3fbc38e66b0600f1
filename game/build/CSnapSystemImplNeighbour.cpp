// Attaching the start of a placed jamb, gate, fence part or rail piece to what stands around it.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/build/CSnapSystemImplShared.h"

#include <algorithm>
#include <limits>
#include <numbers>

using snapsystem::Is;
using snapsystem::IsAny;

namespace
{
// How far a placed piece looks around itself without its own SNAPDISTANCE.
constexpr float kNeighbourSnapDistance = 85.0f;
// A lone piece's nearer end farther than this (squared: 300 units) is not reached.
constexpr float kNeighbourEndReachSquared = 90000.0f;
constexpr float kNeighbourPi = std::numbers::pi_v<float>;
} // namespace

// Reports through startObjectId, startSide and count as well as the return value. Gates, jambs and
// the other pieces follow separate rules, and LayAlongObject or SnapToEnd does the moving.
// Candidates come in the order of the id set, not by distance, so for a gate, fence part or rail
// piece the first neighbour that accepts it wins.
bool CSnapSystemImpl::AttachToNeighbour(std::uint32_t id, std::int32_t& count)
{
    // Cleared before the first exit, so a refused call leaves no start from an earlier one.
    startObjectId = 0;
    startSide = SnapSide::kNone;
    count = 0;
    const GameObjectPtr placed = snapsystem::FindObject(id);
    if (!IsAny(placed, {JAMB, GATE, FENCE, JAMBLESSRAIL}) || !SingletonExists<CollisionSystemImpl>())
    {
        return false;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    const NiPoint3 dimension = Vec3Or0(placed, DIMENSION);
    const float* ownReach = FindVariable<VariableMap::Float>(placed, SNAPDISTANCE);
    // The longest of the two footprint sizes and the reach counts: a piece of 300 by 40 without
    // SNAPDISTANCE searches 300 units, one of 50 by 40 searches 85.
    const float radius = std::max({dimension.x, dimension.y, ownReach ? *ownReach : kNeighbourSnapDistance});
    float shapeRadius = radius;
    iAgentShape* shape = collision->FindShapeForRadius(shapeRadius);
    const NiPoint3 at = Vec3Or0(placed, TRANSLATION);
    const float centre[2] = {at.x, at.y};
    CollisionSystemImpl::IdSet found;
    collision->FindObjectsInRadius(radius, shape, centre, found, false, true);
    // The piece lies inside its own search circle and must not be counted or attached to itself.
    found.erase(id);
    // Taken before CanConnect filters anything, so rejected neighbours stay in the number. With
    // three found and one attached at its end, the caller gets 2.
    count = static_cast<std::int32_t>(found.size());

    float best = std::numeric_limits<float>::max();
    // Attaches the start at the end of the neighbour; at its back end the piece turns round.
    const auto attachAtEnd = [&](std::uint32_t neighbourId, bool front)
    {
        startObjectId = neighbourId;
        startSide = front ? SnapSide::kFront : SnapSide::kBack;
        --count;
        if (!front)
        {
            // Must follow a successful SnapToEnd, which has already set the neighbour's heading
            // plus pi for the back end. Adding pi again makes a full turn: beside a neighbour at
            // heading 0 the piece goes to pi, then to 2 pi, and so points the same way as the
            // neighbour.
            collision->SetObjectRotation(placed, snapsystem::HeadingOf(placed) + kNeighbourPi);
        }
    };
    for (const std::uint32_t neighbourId : found)
    {
        if (!CanConnect(id, neighbourId))
        {
            continue;
        }
        const GameObjectPtr neighbour = snapsystem::FindObject(neighbourId);
        const NiPoint3 neighbourSize = Vec3Or0(neighbour, DIMENSION);
        if (Is(placed, GATE))
        {
            if (Is(placed, JAMBLESSRAIL))
            {
                // A rail gate needs a neighbour without a linked BUILDING object, at least as long
                // as itself and standing on the ground. startSide stays kNone, because the gate
                // lies along the piece and not at an end.
                if (FindLinkedObjectWithFlag(neighbour, BUILDING, 0) == 0 && neighbourSize.x >= dimension.x &&
                    snapsystem::StandsOnGround(neighbour) && LayAlongObject(neighbourId, id))
                {
                    startObjectId = neighbourId;
                    --count;
                    break;
                }
                continue;
            }
            // A gate goes between the part's two jambs, when the part is longer than all three.
            const GameObjectPtr jamb0 = snapsystem::FindObject(FindLinkedObjectByDirection(neighbour, JAMB, false));
            const GameObjectPtr jamb1 = snapsystem::FindObject(FindLinkedObjectByDirection(neighbour, JAMB, true));
            if (!jamb0 || !jamb1)
            {
                break;
            }
            // A gate of 100 with two jambs of 10 needs a part longer than 120. A part that is too
            // short only passes the search on to the next candidate.
            if (neighbourSize.x > dimension.x + Vec3Or0(jamb0, DIMENSION).x + Vec3Or0(jamb1, DIMENSION).x)
            {
                if (LayAlongObject(neighbourId, id))
                {
                    startObjectId = neighbourId;
                    --count;
                }
                break;
            }
            continue;
        }
        if (Is(placed, JAMB))
        {
            if (Is(neighbour, JAMB))
            {
                const NiPoint3 target = Vec3Or0(neighbour, TRANSLATION);
                collision->SetObjectTranslation(placed, target);
                const float distance = (Vec3Or0(placed, TRANSLATION) - target).SqrLength();
                if (distance < best)
                {
                    best = distance;
                    startObjectId = neighbourId;
                    --count;
                }
            }
            else if (neighbourSize.x > 4.0f * dimension.x && LayAlongObject(neighbourId, id))
            {
                // A jamb of 20 goes only onto parts longer than 80. The loop runs on, so a later
                // candidate that fits replaces this one.
                startObjectId = neighbourId;
            }
            continue;
        }
        // A fence part or rail piece: onto a free end of the neighbour.
        const KeyId kind = Is(neighbour, JAMBLESSRAIL) ? JAMBLESSRAIL : FENCE;
        // Links are looked up by the neighbour's own kind, so a rail piece is tested for linked
        // rail pieces and a fence part for linked fence parts.
        const std::uint32_t next = FindLinkedObjectByDirection(neighbour, kind, false);
        const std::uint32_t previous = FindLinkedObjectByDirection(neighbour, kind, true);
        if (next != 0 && previous != 0)
        {
            continue;
        }
        if (next == 0 && previous == 0)
        {
            // Both distances use the position from before any move. On a tie the back end is
            // taken, since the front must be strictly nearer.
            const float toFront = (at - Vec3Or0(neighbour, FRONTTRANSLATION)).SqrLength();
            const float toBack = (at - Vec3Or0(neighbour, BACKTRANSLATION)).SqrLength();
            const bool front = toFront < toBack;
            if ((front ? toFront : toBack) > kNeighbourEndReachSquared || !SnapToEnd(neighbourId, id, front))
            {
                continue;
            }
            attachAtEnd(neighbourId, front);
            break;
        }
        // With one end linked, the free end is the one facing away from the linked piece: if that
        // piece lies ahead, the back is used. No reach limit applies here, and the search ends
        // with this neighbour even if SnapToEnd refuses.
        const bool front = !snapsystem::LiesAhead(neighbour, snapsystem::FindObject(next != 0 ? next : previous));
        if (SnapToEnd(neighbourId, id, front))
        {
            attachAtEnd(neighbourId, front);
        }
        break;
    }
    return startObjectId != 0;
}
