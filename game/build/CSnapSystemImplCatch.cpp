// The catch while dragging or placing: which objects may be caught (the explicit target, the
// object under the mouse or those around the point), how a caught gate, rail end or gate with
// jambs resolves to the piece meant, and where the build object goes: onto a rail as a gate
// under the camera's ray, onto a jamb, along a part, or onto the free end of a rail or bridgeway.
#include "base/Application/Application.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiCamera.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/build/CSnapSystemImplShared.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using snapsystem::Is;
using snapsystem::IsAny;

namespace
{
constexpr float kCatchPi = std::numbers::pi_v<float>;
// A jamb found around the point is caught only when it stands on it.
constexpr float kCatchJambReach = 0.5f;

// The object under the mouse, picked once the frame's render thread is done with the scene.
bool PickUnderMouse(SnapCandidate& out)
{
    if (!SingletonExists<GraphicSystemImpl>())
    {
        return false;
    }
    if (Application* application = GetApplication())
    {
        application->WaitForRenderThread();
    }
    EventSystem* events = EVENTSYSTEM();
    NiPoint3 hit = SnapCandidate::kNoHitPoint;
    const std::uint32_t id = GRAPHICSYSTEM()->GetFrontObject(hit, events->GetMouseX(), events->GetMouseY(), true);
    out.object = snapsystem::FindObject(id);
    out.hitPoint = hit;
    // An id that names no object gives false, and SnapToObject then falls back to the search
    // around the point.
    return static_cast<bool>(out.object);
}

// The objects around the point within the build object's smaller extent, in id order; the build
// object and jambs not standing on the point left out.
void CollectAround(const GameObjectPtr& build, const NiPoint3& point, std::vector<SnapCandidate>& out)
{
    const NiPoint3* dimension = FindVariable<VariableMap::Vec3>(build, DIMENSION);
    if (!dimension || !SingletonExists<CollisionSystemImpl>())
    {
        return;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // The smaller of the two horizontal extents is the reach, so an object of 4 by 1 searches
    // within 1.
    const float radius = std::min(dimension->x, dimension->y);
    iAgent* agent = GetObjectAgent(*build);
    // FindShapeForRadius gets a copy, so whatever it does with its argument, the search below
    // still uses the original radius.
    float shapeRadius = radius;
    iAgentShape* shape = agent ? agent->shapeOf() : collision->FindShapeForRadius(shapeRadius);
    const float centre[2] = {point.x, point.y};
    CollisionSystemImpl::IdSet ids;
    if (!collision->FindObjectsInRadius(radius, shape, centre, ids, false, true))
    {
        return;
    }
    for (const std::uint32_t id : ids)
    {
        GameObjectPtr object = snapsystem::FindObject(id);
        // A jamb exactly 0.5 away is still kept, one at 0.6 is dropped; the limit does not apply
        // to other kinds.
        if (!object || object == build ||
            (Is(object, JAMB) && snapsystem::HorizontalDistance(Vec3Or0(object, TRANSLATION), point) > kCatchJambReach))
        {
            continue;
        }
        // Without a hit point, SnapToObject leaves the build object at the cursor point before
        // laying it along the part.
        out.push_back({std::move(object), SnapCandidate::kNoHitPoint});
    }
}

// The piece a caught object stands for.
GameObjectPtr ResolveCaught(const GameObjectPtr& build, GameObjectPtr caught)
{
    // The fence-like rule in CanConnect refuses a BUILDING as the target of a jambless rail, so
    // the gate is exchanged for the rail linked to it. Without such a rail the gate itself stays
    // caught.
    if (Is(caught, GATE) && Is(caught, BUILDING) && Is(build, JAMBLESSRAIL))
    {
        if (GameObjectPtr rail = snapsystem::FindObject(FindLinkedObjectByDirection(caught, JAMBLESSRAIL, false)))
        {
            caught = rail;
        }
    }
    // Tests the result of the step above, not the original catch. The rail end is exchanged only
    // for a GROUNDFIXED rail; otherwise it stays the caught piece.
    if (Is(caught, RAILEND))
    {
        GameObjectPtr rail = snapsystem::FindObject(FindLinkedObjectByDirection(caught, JAMBLESSRAIL, false));
        if (Is(rail, GROUNDFIXED))
        {
            caught = rail;
        }
    }
    if (Is(build, JAMB) && Is(caught, GATE))
    {
        // The gate's jamb nearest to the jamb being placed; the first of equals.
        std::vector<std::uint32_t> linked;
        CollectLinkedObjectsWithFlag(caught, JAMB, linked);
        const NiPoint3 at = Vec3Or0(build, TRANSLATION);
        GameObjectPtr nearest;
        float best = std::numeric_limits<float>::max();
        for (const std::uint32_t id : linked)
        {
            GameObjectPtr jamb = snapsystem::FindObject(id);
            if (!Is(jamb, JAMB))
            {
                continue;
            }
            const float distance = (Vec3Or0(jamb, TRANSLATION) - at).SqrLength();
            // Squared distances are enough for comparing. With 4, 1 and 1 the second jamb wins,
            // because an equal distance does not replace it.
            if (!nearest || distance < best)
            {
                nearest = jamb;
                best = distance;
            }
        }
        if (nearest)
        {
            caught = nearest;
        }
    }
    return caught;
}

// A gate without an OPENFOR list counts as closed to vehicles, and SnapToObject then never sets it
// onto a rail.
bool OpensForVehicles(const GameObjectPtr& gate)
{
    const std::vector<std::string>* names = FindVariable<VariableMap::StringList>(gate, OPENFOR);
    return names && std::find(names->begin(), names->end(), "vehicle") != names->end();
}

// The ground under the mouse and the master camera's position (zero vectors without them).
bool GatePointOnRail(const GameObjectPtr& gate, const GameObjectPtr& rail, NiPoint3& out)
{
    NiPoint3 ground;
    NiPoint3 eye;
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->PickGroundPoint(ground, 0.0f);
    }
    if (NiCamera* camera = SingletonExists<CameraSystemImpl>() ? CAMERASYSTEM()->GetMasterCamera() : nullptr)
    {
        eye = camera->GetWorldTranslate();
    }
    // On false SnapToObject goes to the next candidate; the gate has not been moved at that point.
    return snapsystem::MeetRailTowardsEye(ground, eye, snapsystem::HeadingVector(snapsystem::HeadingOf(gate)),
                                          Vec3Or0(rail, TRANSLATION), Vec3Or0(rail, BACKTRANSLATION),
                                          Vec3Or0(rail, FRONTTRANSLATION), out);
}

// The gate's pitch along a sloping rail piece.
float GatePitchOnRail(const GameObjectPtr& gate, const GameObjectPtr& rail)
{
    // Without the flag the pitch is 0, which SnapToObject still writes, so such a gate stands
    // level on a sloping rail too.
    if (!Is(gate, RAILPITCHROTATION))
    {
        return 0.0f;
    }
    return snapsystem::PitchAlongSegment(Vec3Or0(rail, BACKTRANSLATION), Vec3Or0(rail, FRONTTRANSLATION));
}
} // namespace

// Gathers candidates from one source, resolves each to the piece meant and returns the first that
// can connect and be snapped to. There are three ways to place the build object: a gate across a
// rail, an object onto a jamb or along a part, and a rail or bridgeway onto an end. The point is
// written only on the paths that return an id, so each candidate starts from the same cursor
// point.
std::uint32_t CSnapSystemImpl::SnapToObject(const GameObjectPtr& buildObject, const GameObjectPtr& target,
                                            NiPoint3& point, bool isEnd, bool searchAround)
{
    if (!buildObject || !snapsystem::IsFinitePoint(point) || !SingletonExists<CollisionSystemImpl>())
    {
        return 0;
    }
    const GameObjectPtr& build = buildObject;
    std::vector<SnapCandidate> candidates;
    SnapCandidate picked;
    // The sources exclude one another: when an explicit target or the object under the mouse turns
    // out not to fit, the surroundings are not searched and the result is 0.
    if (target)
    {
        candidates.push_back({target, SnapCandidate::kNoHitPoint});
    }
    else if (PickUnderMouse(picked))
    {
        candidates.push_back(std::move(picked));
    }
    else if (searchAround)
    {
        CollectAround(build, point, candidates);
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // The first candidate that fits wins, not the nearest one; objects gathered around the point
    // come in id order.
    for (const SnapCandidate& candidate : candidates)
    {
        const GameObjectPtr caught = ResolveCaught(build, candidate.object);
        if (!caught || !CanConnect(build->GetId(), caught->GetId()))
        {
            continue;
        }
        const std::uint32_t caughtId = caught->GetId();
        // This case takes its position from the mouse and camera instead of from point, and so
        // comes before the build object is moved to point below.
        if (Is(build, GATE) && !Is(build, BUILDING) && Is(caught, JAMBLESSRAIL) && !Is(caught, GATE))
        {
            NiPoint3 onRail;
            if (!OpensForVehicles(build) || !GatePointOnRail(build, caught, onRail))
            {
                continue;
            }
            const float pitch = GatePitchOnRail(build, caught);
            collision->SetObjectTranslation(build, onRail);
            // The gate stands a quarter turn from the rail's heading: a rail at heading 0 gives
            // about 1.571 radians.
            collision->SetObjectRotation(build, snapsystem::HeadingOf(caught) + kCatchPi / 2.0f);
            // The pitch is written separately because SetObjectRotation is given only the heading.
            if (NiPoint3* rotation = FindVariable<VariableMap::Vec3>(build, ROTATION))
            {
                rotation->x = pitch;
            }
            // Recorded as the start even when isEnd is set; the end id and both sides are left
            // alone here.
            startObjectId = caughtId;
            snapPoint = onRail;
            point = onRail;
            return caughtId;
        }

        // Puts the object back at the cursor point for each candidate, so a position set while
        // trying a refused one does not carry over to the next.
        if (NiPoint3* translation = FindVariable<VariableMap::Vec3>(build, TRANSLATION))
        {
            *translation = point;
        }
        collision->SetObjectMeshPosition(build, collision->MeshPositionAtFloat(point.x, point.y), 0.0f, 0.0f);
        // The start is caught first; everything after it belongs to the end.
        const auto recordCatch = [&]
        {
            // With isEnd set the catch goes to endObjectId even while startObjectId is 0. Once a
            // start is recorded, a catch with isEnd false goes there as well, until the start is
            // cleared.
            if (startObjectId == 0 && !isEnd)
            {
                startObjectId = caughtId;
            }
            else
            {
                endObjectId = caughtId;
            }
        };
        // Everything but a jambless rail or bridgeway is finished in this block, by a return or by
        // going to the next candidate, and never reaches the end snapping below.
        if (!Is(build, JAMBLESSRAIL) && !Is(build, BRIDGEWAY))
        {
            if (Is(caught, JAMB))
            {
                NiPoint3 at = Vec3Or0(caught, TRANSLATION);
                snapsystem::GroundHeightAt(at.x, at.y, at.z);
                snapPoint = at;
                point = at;
                recordCatch();
                // The caught jamb and the placed object get the same mesh position with zero
                // offsets, so they coincide; the standing jamb may therefore move too.
                const cPosition floored = collision->MeshPositionAtFloat(at.x, at.y);
                collision->SetObjectMeshPosition(caught, floored, 0.0f, 0.0f);
                collision->SetObjectMeshPosition(build, floored, 0.0f, 0.0f);
                return caughtId;
            }
            // Only an object picked under the mouse can have a hit point. It replaces the cursor
            // position before LayAlongObject, which projects the object onto the part's axis from
            // where it stands.
            if (candidate.HasHitPoint())
            {
                collision->SetObjectMeshPosition(
                    build, collision->MeshPositionAtFloat(candidate.hitPoint.x, candidate.hitPoint.y), 0.0f, 0.0f);
            }
            if (!LayAlongObject(caughtId, build->GetId()))
            {
                continue;
            }
            recordCatch();
            // Read back from the object because LayAlongObject has moved it, so the caller's point
            // matches the final place.
            point = Vec3Or0(build, TRANSLATION);
            return caughtId;
        }

        // The end of a rail or bridgeway being dragged goes onto a free end of the caught piece.
        if (caughtId == startObjectId || !IsAny(caught, {FENCE, JAMBLESSRAIL}))
        {
            continue;
        }
        const KeyId kind = Is(caught, JAMBLESSRAIL) ? JAMBLESSRAIL : FENCE;
        // An id of 0 means that nothing of the same kind is linked on that side, which is how the
        // free ends are told below.
        const std::uint32_t next = FindLinkedObjectByDirection(caught, kind, false);
        const std::uint32_t previous = FindLinkedObjectByDirection(caught, kind, true);
        bool snappedEnd = false;
        SnapSide side = SnapSide::kBack;
        if (next == 0 && previous == 0)
        {
            // A jambless rail caught while the path already has a start is always met at its back,
            // wherever the cursor is; side keeps its initial kBack to match.
            if (Is(caught, JAMBLESSRAIL) && startObjectId != 0)
            {
                snappedEnd = SnapToEnd(caughtId, build->GetId(), false);
            }
            else
            {
                // The end nearer to the cursor is taken. With the point at x 2, the front at 0 and
                // the back at 10, 4 is less than 64 and the front wins; a tie goes to the back.
                const bool front = (point - Vec3Or0(caught, FRONTTRANSLATION)).SqrLength() <
                                   (point - Vec3Or0(caught, BACKTRANSLATION)).SqrLength();
                side = front ? SnapSide::kFront : SnapSide::kBack;
                snappedEnd = SnapToEnd(caughtId, build->GetId(), front);
            }
        }
        else
        {
            // A piece linked on both sides has no end left, so only a gate may go on.
            if (next != 0 && previous != 0 && !Is(build, GATE))
            {
                continue;
            }
            if (!Is(caught, JAMBLESSRAIL) || startObjectId == 0)
            {
                const GameObjectPtr neighbour = snapsystem::FindObject(next != 0 ? next : previous);
                // The free end lies opposite the linked neighbour: a neighbour ahead leaves the
                // back, otherwise the front is used.
                const bool front = !snapsystem::LiesAhead(caught, neighbour);
                side = front ? SnapSide::kFront : SnapSide::kBack;
                snappedEnd = SnapToEnd(caughtId, build->GetId(), front);
            }
            else if (next == 0)
            {
                snappedEnd = SnapToEnd(caughtId, build->GetId(), false);
            }
        }
        if (!snappedEnd)
        {
            continue;
        }
        // A dragged rail or bridgeway is recorded as the end whatever isEnd says. The position
        // comes from snapPoint, which a successful SnapToEnd has just written.
        endObjectId = caughtId;
        endSide = side;
        point = snapPoint;
        collision->SetObjectTranslation(build, point);
        if (!Is(build, GATE))
        {
            // The dragged piece's own ends follow the height of the end it met.
            NiPoint3* ownFront = FindVariable<VariableMap::Vec3>(build, FRONTTRANSLATION);
            NiPoint3* ownBack = FindVariable<VariableMap::Vec3>(build, BACKTRANSLATION);
            const NiPoint3 frontAt = ownFront ? *ownFront : NiPoint3();
            const NiPoint3 backAt = ownBack ? *ownBack : NiPoint3();
            const float dz = frontAt.z - backAt.z;
            const bool nearBack = (point - backAt).SqrLength() < (point - frontAt).SqrLength();
            if (ownFront)
            {
                ownFront->z = nearBack ? point.z - dz : point.z + dz;
            }
            if (ownBack)
            {
                ownBack->z = nearBack ? point.z + dz : point.z - dz;
            }
        }
        return caughtId;
    }
    return 0;
}
