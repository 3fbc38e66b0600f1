/*
 * Turns a mouse drag into a route and then into the post points a fence is previewed with. Start
 * creates the cursor jamb and keeps its id, so later steps look the object up again and skip it
 * when it is gone. ComputePathPoints lays the route from startPosition, and BuildPath appends one
 * segment's posts to pathPoints. SnapPoint clears and refills the snap system's end object, on
 * which the corner rule and SetEndPoint depend. TakeEndFromObject carries the jamb's place over as
 * the next start.
 */
#include "game/build/CFenceBuildController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CSnapSystemImpl.h"
#include "game/build/FencePostPoints.h"

#include <cmath>

namespace
{
// The length figure of the preview is in hundreds of units.
constexpr float kFencePartLengthScale = 0.01f;
// A small vector counts as none.
constexpr float kFenceTinyLength = 1e-6f;

// A missing variable reads as false, the same as one stored as false.
bool FenceObjectBool(const GameObjectPtr& obj, KeyId key)
{
    const bool* value = FindVariable<VariableMap::Bool>(obj, key);
    return value && *value;
}

float FenceObjectFloatOr(const GameObjectPtr& obj, KeyId key, float fallback)
{
    const float* value = FindVariable<VariableMap::Float>(obj, key);
    return value ? *value : fallback;
}

// Drops the height: routes are planned flat, and ComputeParts hands over the terrain height
// separately.
NiPoint3 FenceStartPoint(const cPosition& position)
{
    return NiPoint3(static_cast<float>(position.x), static_cast<float>(position.y), 0.0f);
}
} // namespace

CFenceBuildController::CFenceBuildController() = default;

CFenceBuildController::~CFenceBuildController() = default;

bool CFenceBuildController::Start(GameObjectPtr obj)
{
    // Reset before the first return, so a failed start leaves no jamb id or end type from an
    // earlier one. The dimension of 1 stays when the jamb has no DIMENSION.
    shapeSource = kShapeNone;
    jambDimension = NiPoint3(1.0f, 1.0f, 1.0f);
    cursorJambId = 0;
    hasEndJambType = false;
    if (!obj)
    {
        return false;
    }
    const std::wstring& name = obj->GetName();
    const std::wstring& folder = obj->GetFolder();
    // For the name "wall" this looks up "wallend_j", without an underscore before "end". Unlike a
    // missing "wall_j", its absence does not stop the tool.
    hasEndJambType = BuildTypeExists(name + L"end_j", folder);

    const std::wstring jambType = name + L"_j";
    GameObjectPtr jamb;
    if (BuildTypeExists(jambType, folder))
    {
        GAMEOBJECTMANAGER()->CreateObject(jamb, jambType, folder, 0);
    }
    // Catches both an absent type and a creation that gave no object.
    if (!jamb)
    {
        LogDebugFormat(LOGSOURCE(), L"# in # not found", jambType, folder);
        return false;
    }
    cursorJambId = jamb->GetId();

    const GraphicSystemImpl* graphic = SingletonExists<GraphicSystemImpl>() ? GRAPHICSYSTEM() : nullptr;
    if (!graphic || !graphic->mouseOnGround)
    {
        // A jamb left behind would stand in the park's objects and go into the next save.
        GAMEOBJECTMANAGER()->RemoveObject(cursorJambId);
        cursorJambId = 0;
        return false;
    }
    NiPoint3 point = graphic->mouseWorldPosition;
    if (const float* deepness = FindVariable<VariableMap::Float>(jamb, DEEPNESS))
    {
        point.z -= *deepness;
    }
    CollisionSystemImpl* collision = COLLISIONSYSTEM();
    // Placed before it is added, so the collision system first gets the jamb at its real position.
    collision->SetObjectTranslation(jamb, point);
    collision->AddGameObject(jamb);

    CSnapSystemImpl* snap = SNAPSYSTEM();
    snap->endObjectId = 0;
    // Only a start object that is itself a jamb moves startPosition; with any other start it keeps
    // its previous value.
    if (GameObjectPtr start = GAMEOBJECTMANAGER()->ObjectOrNull(snap->startObjectId);
        start && FenceObjectBool(start, JAMB))
    {
        if (const cPosition* position = FindVariable<VariableMap::Position>(start, POSITION))
        {
            startPosition = *position;
        }
    }

    if (const Vec3f* dimension = FindVariable<VariableMap::Vec3>(jamb, DIMENSION))
    {
        jambDimension = *dimension;
    }
    BuildSystemImpl* build = BUILDSYSTEM();
    build->CreateDefaultAttachments(jamb);
    // Set last, so no failed return above leaves path building switched on.
    build->pathBuilding = true;
    return true;
}

bool CFenceBuildController::BuildPath(GameObjectPtr obj, std::int32_t)
{
    // Only the first object is kept, and it is kept even when the call then returns false.
    if (!buildObject)
    {
        buildObject = obj;
    }
    if (!hasPath || !obj)
    {
        return false;
    }
    if (FenceObjectBool(obj, SMOOTHPATH))
    {
        // A start that turns too sharply off the object it leaves makes the path invalid.
        CheckSmoothJoin(obj, true, -1.0f);
    }
    if (GameObjectPtr jamb = GAMEOBJECTMANAGER()->ObjectOrNull(cursorJambId))
    {
        if (const cPosition* target = FindVariable<VariableMap::Position>(obj, TARGETPOS))
        {
            COLLISIONSYSTEM()->SetObjectMeshPosition(jamb, *target, 0.0f, 0.0f);
        }
    }
    std::vector<NiPoint3> points;
    ComputeParts(obj, &points, false);
    if (!pathPoints.empty())
    {
        // The previous segment's end is this one's start.
        pathPoints.pop_back();
    }
    pathPoints.insert(pathPoints.end(), points.begin(), points.end());
    return true;
}

// The argument is ignored: the end is read from the cursor jamb, which BuildPath has moved to
// TARGETPOS. It therefore has to run while that jamb still exists.
void CFenceBuildController::TakeEndFromObject(GameObjectPtr)
{
    if (GameObjectPtr jamb = GAMEOBJECTMANAGER()->ObjectOrNull(cursorJambId))
    {
        if (const cPosition* position = FindVariable<VariableMap::Position>(jamb, POSITION))
        {
            startPosition = *position;
        }
    }
}

bool CFenceBuildController::UsesCellMarks()
{
    return false;
}

bool CFenceBuildController::SetEndPoint(GameObjectPtr obj, NiPoint3* end)
{
    if (!end || !FenceObjectBool(obj, BUILDEDGE))
    {
        return false;
    }
    const CSnapSystemImpl* snap = SNAPSYSTEM();
    GameObjectPtr target = GAMEOBJECTMANAGER()->ObjectOrNull(snap->endObjectId);
    if (!target || !FenceObjectBool(target, JAMB))
    {
        return false;
    }
    // Height is left out of the distance. Offsets of 3 and 4 give 5 and release the end; 0.6 and
    // 0.6 give about 0.85 and hold it.
    const float dx = end->x - snap->snapPoint.x;
    const float dy = end->y - snap->snapPoint.y;
    return std::sqrt(dx * dx + dy * dy) > 1.0f;
}

void CFenceBuildController::ClearPreview()
{
    // Swapping with an empty vector also gives the memory back, which clear() would not.
    std::vector<NiPoint3>().swap(pathPoints);
}

bool CFenceBuildController::ComputePathPoints(GameObjectPtr obj, const NiPoint3* start, const NiPoint3* end,
                                              const NiPoint3* rawEnd, std::int32_t variant,
                                              std::vector<NiPoint3>* points)
{
    if (!obj)
    {
        // The base lays its own start: the drag start twice would route an empty segment.
        return CPathBuildController::ComputePathPoints(obj, start, end, rawEnd, variant, points);
    }
    const NiPoint3 origin = FenceStartPoint(startPosition);
    points->push_back(origin);
    const NiPoint3& s = *start;
    NiPoint3 e = *end;

    const Vec3f* dimension = FindVariable<VariableMap::Vec3>(obj, DIMENSION);
    // DIMENSION holds half sizes, hence the doubling. With x at 50, a drag of 80 along x collapses
    // to the start's x, while y is judged on its own.
    if (CollapseShortDrag() && dimension)
    {
        if (2.0f * dimension->x > std::fabs(end->x - s.x))
        {
            e.x = s.x;
        }
        if (2.0f * dimension->y > std::fabs(end->y - s.y))
        {
            e.y = s.y;
        }
    }

    const bool edge = FenceObjectBool(obj, BUILDEDGE);
    const float limit = BUILDSYSTEM()->maxPathLength;
    if (!edge)
    {
        const float vx = e.x - s.x;
        const float vy = e.y - s.y;
        float length = std::sqrt(vx * vx + vy * vy);
        if (length <= kFenceTinyLength)
        {
            length = 0.0f;
        }
        // Shortens the drag along its own direction: from (0, 0) to (300, 400) with a limit of
        // 250, the length 500 gives (150, 200). The shortened point can lie off the grid, so it is
        // snapped again.
        if (length > limit)
        {
            e = NiPoint3(s.x + vx / length * limit, s.y + vy / length * limit, 0.0f);
            AdjustCursorPoint(obj, &e);
        }
    }
    else
    {
        const float dx = e.x - origin.x;
        const float dy = e.y - origin.y;
        // Each axis is limited on its own, since the route runs along the axes. With both starts
        // at 0 and a limit of 1000, an x of -1500 becomes -1000 and y is untouched.
        if (std::fabs(dx) > limit)
        {
            e.x = s.x + (dx > 0.0f ? limit : -limit);
        }
        if (std::fabs(dy) > limit)
        {
            e.y = s.y + (dy > 0.0f ? limit : -limit);
        }
    }

    const float switchDistance = FenceObjectFloatOr(obj, BUILDEDGESWITCHDISTANCE, 0.0f);
    const float offX = std::fabs(s.x - end->x);
    const float offY = std::fabs(s.y - end->y);
    // The bend direction is chosen anew only near the start, so it does not flip during a long
    // drag. With a switch distance of 100, offsets of 80 and 30 choose x first, and a later drag
    // to 300 and 500 keeps that choice. Equal offsets choose y.
    if (decideBend || (offX < switchDistance && offY < switchDistance))
    {
        bendAlongX = offX > offY;
        decideBend = false;
    }

    bool corner = edge && e.x != s.x && e.y != s.y;
    // A second leg that is too short is flattened into a straight run. A caught end object
    // prevents this, because flattening would pull the end off it.
    if (corner && SNAPSYSTEM()->endObjectId == 0)
    {
        const float minDistance = FenceObjectFloatOr(obj, BUILDEDGEMINDISTANCE, 0.0f);
        if (bendAlongX && std::fabs(e.y - s.y) < minDistance)
        {
            e = NiPoint3(e.x, s.y, 0.0f);
            corner = false;
        }
        else if (!bendAlongX && std::fabs(e.x - s.x) < minDistance)
        {
            e = NiPoint3(s.x, e.y, 0.0f);
            corner = false;
        }
    }
    if (corner)
    {
        // From (0, 0) to (300, 200) with bendAlongX set, variant 0 puts the corner at (300, 0) and
        // variant 1 at (0, 200).
        const bool firstAlongX = variant > 0 ? !bendAlongX : bendAlongX;
        points->push_back(firstAlongX ? NiPoint3(e.x, s.y, 0.0f) : NiPoint3(s.x, e.y, 0.0f));
    }
    points->push_back(NiPoint3(e.x, e.y, 0.0f));
    return true;
}

std::uint32_t CFenceBuildController::GetPreviewCount()
{
    return kBendVariantCount;
}

void CFenceBuildController::AdjustCursorPoint(GameObjectPtr obj, NiPoint3* point)
{
    SnapPoint(obj, point);
}

bool CFenceBuildController::GetCursorPoint(GameObjectPtr obj, NiPoint3* out)
{
    if (!SingletonExists<GraphicSystemImpl>())
    {
        return false;
    }
    return GRAPHICSYSTEM()->PickGroundPoint(*out, -FenceObjectFloatOr(obj, GRIPHEIGHT, 0.0f));
}

void CFenceBuildController::SnapPoint(GameObjectPtr obj, NiPoint3* point)
{
    CPathBuildController::SnapPoint(obj, point);
    CSnapSystemImpl* snap = SNAPSYSTEM();
    // Cleared first, so a catch from an earlier mouse position does not linger.
    snap->endObjectId = 0;
    if (GameObjectPtr jamb = GAMEOBJECTMANAGER()->ObjectOrNull(cursorJambId))
    {
        // The catch works on a copy, so one that is refused leaves the point as the base snapped
        // it. A catch counts only when there is a start object and the end is a different one.
        NiPoint3 caught = *point;
        if (snap->SnapToObject(jamb, GameObjectPtr(), caught, true, true) != 0 &&
            snap->endObjectId != snap->startObjectId && snap->startObjectId != 0)
        {
            *point = caught;
            return;
        }
    }
    CPathBuildController::SnapPoint(obj, point);
}

bool CFenceBuildController::CollapseShortDrag()
{
    return true;
}

bool CFenceBuildController::ComputeParts(GameObjectPtr obj, std::vector<NiPoint3>* points, bool)
{
    const cPosition* from = FindVariable<VariableMap::Position>(obj, POSITION);
    const cPosition* to = FindVariable<VariableMap::Position>(obj, TARGETPOS);
    if (!from || !to || !points)
    {
        return false;
    }
    FencePostRequest request;
    request.start = FenceStartPoint(*from);
    request.end = FenceStartPoint(*to);
    request.step = BUILDSYSTEM()->gridSnapInterval;
    request.dimension = Vec3Or0(obj, DIMENSION);
    // Null when the object has no MAXDISTANCE, and passed on as such instead of a made-up number.
    request.maxDistance = FindVariable<VariableMap::Float>(obj, MAXDISTANCE);
    FencePostGround ground;
    // Holds obj by reference, so ground must not outlive this call.
    ground.snap = [this, &obj](const NiPoint3& p) { return GridSnapPoint(p, obj); };
    ground.height = [](float x, float y, float& h) { return TERRAIN()->GetHeightAt(nullptr, x, y, h); };
    return ComputeFencePostPoints(request, ground, *points);
}

float CFenceBuildController::GetPartLength()
{
    const GameObjectManager* manager = GAMEOBJECTMANAGER();
    float length = 0.0f;
    for (const std::uint32_t id : partIds)
    {
        if (GameObjectPtr part = manager->ObjectOrNull(id))
        {
            // DIMENSION x is half a part's length. Two parts with x at 150 add up to 600, reported
            // as 6; ids whose object is gone add nothing.
            length += 2.0f * Vec3Or0(part, DIMENSION).x;
        }
    }
    return length * kFencePartLengthScale;
}
