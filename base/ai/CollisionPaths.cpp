// The collision system's paths and movement: path searches under the search budget, curved
// paths, path ends, lengths and headings, copies, free steps that slide along what they bump
// into, and moving along the current path, keeping POSITION, the fine offsets, TRANSLATION and
// the agent in step.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/ai/PathGeometry.h"
#include "base/collision/PathEngineStringOutputStream.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "engine/main/math/ScalarFunctions.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
// Next path points nearer than this (squared mesh units) are where the object stands already.
constexpr float kNearPointSquared = 18.0f;
// A free step is a few mesh units; anything this large is a caller's fault, not a step.
constexpr float kMaxStep = 1.0e6f;
// The wanted step plus at most two slides; a hit on the third attempt ends the move.
constexpr std::int32_t kAttempts = 3;

Vec3f Vec3Or(GameObject& object, KeyId key)
{
    return object.HasVec3(key) ? *object.Vec3At(key) : Vec3f();
}

float FloatOr(GameObject& object, KeyId key)
{
    return object.HasFloat(key) ? *object.FloatAt(key) : 0.0f;
}

// (trunc(100 cos a), trunc(-100 sin a)): the library's direction vectors.
void DirectionVector(float angle, std::int32_t& x, std::int32_t& y)
{
    // The casts cut toward zero, and y is negated because headings turn toward -y: an angle of
    // pi/2 gives (0, -100), an angle of 0 gives (100, 0).
    x = static_cast<std::int32_t>(100.0f * std::cos(angle));
    y = static_cast<std::int32_t>(-100.0f * std::sin(angle));
}
} // namespace

// Gets the path context for the shape name and sets the current query bounds around the given
// position. ApplyQueryBounds returns at once on a null context, so callers must be ready to get
// null back.
iQueryContext* CollisionSystemImpl::SearchContext(const std::string& shapeName, const GameObjectPtr& object, bool own,
                                                  const cPosition& at) const
{
    iQueryContext* context = GetPathContext(shapeName, object, own);
    ApplyQueryBounds(context, at);
    return context;
}

// Runs one search under the budget and hands its path to the caller, who has to release or store
// it. A budget below 1 passes no callback; since both callers turn away a budget of 0 beforehand,
// that case here means a negative budget, which leaves the search without a countdown.
template <class Search> iMeshPath* CollisionSystemImpl::RunSearch(Search search)
{
    const int budget = m_queryCallBack.budget;
    iMeshPath* path = nullptr;
    if (budget < 1)
    {
        path = search(nullptr);
    }
    else
    {
        // The countdown starts afresh for each search, so a long search does not shorten the next
        // one.
        m_queryCallBack.countdown = budget;
        path = search(&m_queryCallBack);
    }
    // Set after a failed search too: it records that a query ran, not that a path was found.
    pathQueried = true;
    // A path without points is released here and becomes null. GetPathLengthTo relies on this when
    // it reads the last point without checking the size.
    if (path && path->size() < 1)
    {
        path->release();
        path = nullptr;
    }
    return path;
}

// An agent's user data holds either an environment id or a game object id. A positive cell type
// marks the first kind; anything else is looked up in the object manager. A null agent is handled
// as user data 0.
GameObjectPtr CollisionSystemImpl::ObjectOfCollision(const iAgent* agent)
{
    const std::int32_t user = agent ? agent->getUserData() : 0;
    const std::int32_t type = CellTypeOfEnvironmentId(user);
    if (type > 0 && agent)
    {
        // The id yields just the type of the environment cell, so which cell was hit is worked out
        // from the place where the agent stands.
        const cPosition at = agent->getPosition();
        const std::int32_t cell =
            CELLPARTITIONSYSTEM()->GetCellIndex(static_cast<float>(at.x), static_cast<float>(at.y));
        return GetEnvironmentCellObject(type, cell);
    }
    return GAMEOBJECTMANAGER()->ObjectOrNull(static_cast<std::uint32_t>(user));
}

// Searches --------------------------------------------------------------------------------------

iMeshPath* CollisionSystemImpl::FindPath(const std::string& shapeName, const cPosition& target, GameObjectPtr object,
                                         bool own)
{
    return SearchPathTo(shapeName, target, object, own, false);
}

iMeshPath* CollisionSystemImpl::FindPathEndingAt(const std::string& shapeName, const cPosition& target,
                                                 GameObjectPtr object, bool own)
{
    return SearchPathTo(shapeName, target, object, own, true);
}

// Shared body of FindPath and FindPathEndingAt; `exact` merely chooses which of the agent's two
// searches runs. The caller owns the path that comes back.
iMeshPath* CollisionSystemImpl::SearchPathTo(const std::string& shapeName, const cPosition& target,
                                             const GameObjectPtr& object, bool own, bool exact)
{
    iAgent* agent = object ? GetObjectAgent(*object) : nullptr;
    // A budget of 0 switches path searches off altogether. A target with cell -1 lies off the mesh
    // and is refused before a context is fetched.
    if (m_queryCallBack.budget == 0 || !agent || !agent->pathReady() || target.cell == -1)
    {
        return nullptr;
    }
    iQueryContext* context = SearchContext(shapeName, object, own, agent->getPosition());
    // The shape is prepared in the context before the search starts. With no context the search
    // still runs and is handed null.
    if (context)
    {
        context->prepareShapePaths(agent->shapeOf());
    }
    return RunSearch(
        [&](iQueryCallBack* callback)
        {
            return exact ? agent->findShortestPathEndingAt(context, target, callback)
                         : agent->findShortestPathTo(context, target, callback);
        });
}

// Measures a throwaway path without installing it on the object. The length is filled in even when
// the path stops short of the target; the return value tells whether it got there.
bool CollisionSystemImpl::GetPathLengthTo(const std::string& shapeName, const cPosition& target, GameObjectPtr object,
                                          float& length)
{
    length = 0.0f;
    iMeshPath* path = FindPath(shapeName, target, object, false);
    if (!path)
    {
        return false;
    }
    const cPosition last = path->pointAt(path->size() - 1);
    length = static_cast<float>(path->pathLength());
    path->release();
    // Just x and y are compared, so a path ending on the same point under another cell number
    // still counts as arriving.
    return last.x == target.x && last.y == target.y;
}

iMeshPath* CollisionSystemImpl::FindPathAway(const std::string& shapeName, GameObjectPtr object,
                                             const cPosition& awayFrom, float distance, bool own)
{
    iAgent* agent = object ? GetObjectAgent(*object) : nullptr;
    // Here the ground mesh runs the search instead of the agent, so the agent's shape and the mesh
    // must both exist, besides the conditions SearchPathTo sets.
    if (awayFrom.cell == -1 || m_queryCallBack.budget == 0 || !agent || !agent->shapeOf() || !agent->pathReady() ||
        !m_groundMesh)
    {
        return nullptr;
    }
    // Checked before the cast below, because converting a float that does not fit into 32 bits is
    // undefined. Negative distances down to -kMaxStep pass.
    if (!std::isfinite(distance) || std::fabs(distance) > kMaxStep)
    {
        LogConsoleFormat(LOGSOURCE(), L"path away refused: distance # is not usable", distance);
        return nullptr;
    }
    const cPosition from = agent->getPosition();
    iQueryContext* context = SearchContext(shapeName, object, own, from);
    // The fraction is cut off: a distance of 12.9 searches with a reach of 12.
    const std::int32_t reach = static_cast<std::int32_t>(distance);
    return RunSearch(
        [&](iQueryCallBack* callback)
        { return m_groundMesh->findPathAway(agent->shapeOf(), context, from, awayFrom, reach, callback); });
}

// Rebuilds the object's current path as a curved one. Nothing happens without an agent or with a
// path of fewer than two points, since there is no section to bend.
void CollisionSystemImpl::MakeCurvedPath(const std::string& shapeName, GameObjectPtr object, bool fromHeading,
                                         bool toTargetDir, bool own, std::int32_t sectionLength, float turnRatio1,
                                         float turnRatio2)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    iMeshPath* current = GetObjectMeshPath(target);
    iAgent* agent = GetObjectAgent(target);
    if (!current || current->size() <= 1 || !agent)
    {
        return;
    }
    // Directions that are not asked for, or not known, go to the library as (0, 0).
    std::int32_t startX = 0;
    std::int32_t startY = 0;
    std::int32_t endX = 0;
    std::int32_t endY = 0;
    if (fromHeading)
    {
        DirectionVector(Vec3Or(target, ROTATION).z, startX, startY);
    }
    // A negative TARGETDIR stands for no wanted direction and leaves the end vector at zero.
    if (toTargetDir && target.HasFloat(TARGETDIR) && *target.FloatAt(TARGETDIR) >= 0.0f)
    {
        DirectionVector(*target.FloatAt(TARGETDIR), endX, endY);
    }
    iQueryContext* context = SearchContext(shapeName, object, own, agent->getPosition());
    iMeshPath* curved =
        agent->curvedPath(current, context, startX, startY, endX, endY, sectionLength, turnRatio1, turnRatio2);
    // The new path is stored last because curvedPath still reads the current one.
    SetObjectMeshPath(target, curved);
}

void CollisionSystemImpl::ReleasePath(const GameObjectPtr& object)
{
    if (object)
    {
        SetObjectMeshPath(*object, nullptr);
    }
}

// Path facts --------------------------------------------------------------------------------------

float CollisionSystemImpl::GetPathEndHeading(const iMeshPath* path, bool& found) const
{
    // A null path counts as size 0, so it takes the same exit as a path with a single point, which
    // has no direction.
    const int size = path ? path->size() : 0;
    found = size >= 2;
    if (!found)
    {
        return 0.0f;
    }
    const cPosition p0 = path->pointAt(size - 2);
    const cPosition p1 = path->pointAt(size - 1);
    // Subtracted in 64 bits, so that two coordinates far apart in the 32-bit range cannot
    // overflow.
    const float dx = static_cast<float>(static_cast<std::int64_t>(p1.x) - p0.x);
    const float dy = static_cast<float>(static_cast<std::int64_t>(p1.y) - p0.y);
    float heading = 0.0f;
    // A last section running straight along y is handled apart from the approximation. With dx 0
    // and dy 20 the heading is -pi/2, because a positive heading turns toward -y; two equal points
    // give 0.
    if (std::fabs(dx) >= 0.0001f)
    {
        heading = -ApproxPolarAngle(dy, dx);
    }
    else if (dy != 0.0f)
    {
        heading = dy > 0.0f ? -kPi * 0.5f : kPi * 0.5f;
    }
    return NormalizeAngle(heading);
}

float CollisionSystemImpl::GetPathLength(const iMeshPath* path) const
{
    return path && path->size() > 0 ? static_cast<float>(path->pathLength()) : 0.0f;
}

float CollisionSystemImpl::GetHeadingToNextPathPoint(GameObjectPtr object) const
{
    if (!object)
    {
        return 0.0f;
    }
    GameObject& target = *object;
    const iMeshPath* path = GetObjectMeshPath(target);
    if (path && path->size() > 1 && target.HasPosition(POSITION))
    {
        const cPosition at = *target.PositionAt(POSITION);
        // The true place is the whole mesh unit plus its fraction, summed in double because a
        // float would lose the fraction at large coordinates.
        const double x = static_cast<double>(at.x) + FloatOr(target, FINEPOSX);
        const double y = static_cast<double>(at.y) + FloatOr(target, FINEPOSY);
        // Point 0 is skipped, and a first point that is too near gives way to the second. From
        // (100, 100), the point (104, 101) has squared distance 17 and is passed over, while (105,
        // 100) with 25 sets the heading.
        for (int index = 1; index <= 2 && index < path->size(); ++index)
        {
            const cPosition next = path->pointAt(index);
            const float dx = static_cast<float>(next.x - x);
            const float dy = static_cast<float>(next.y - y);
            if (dx * dx + dy * dy > kNearPointSquared)
            {
                float heading = ApproxAngle(dx, dy);
                return NormalizeAngle(heading);
            }
        }
    }
    // Without a usable path, or when both points are too near, the object keeps the heading it
    // has.
    return Vec3Or(target, ROTATION).z;
}

// Copies by writing the path into a memory stream and reading those bytes back, which gives a
// separate path that the caller owns. A failed write gives null.
iMeshPath* CollisionSystemImpl::ClonePath(const iMeshPath* path) const
{
    PathEngineStringOutputStream stream;
    if (!WritePath(path, stream))
    {
        return nullptr;
    }
    return ReadPath(stream.bytes.data(), static_cast<std::uint32_t>(stream.bytes.size()));
}

// Movement ----------------------------------------------------------------------------------------

bool CollisionSystemImpl::MoveObjectBy(const std::string& shapeName, bool own, GameObjectPtr object, float dx, float dy,
                                       float& slidDx, float& slidDy, GameObjectPtr& hit, bool dryRun)
{
    // The outputs are reset first, so every early return leaves no hit and a zero slide.
    hit = nullptr;
    slidDx = 0.0f;
    slidDy = 0.0f;
    if (!object)
    {
        return false;
    }
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::fabs(dx) > kMaxStep || std::fabs(dy) > kMaxStep)
    {
        LogConsoleFormat(LOGSOURCE(), L"move of gameobject # refused: step (#, #) is not usable", object->GetId(), dx,
                         dy);
        return false;
    }
    GameObject& target = *object;
    // An object that is not placed is moved straight through SetObjectTranslation, with no
    // collision test and its height unchanged.
    if (!IsObjectPlaced(object))
    {
        const Vec3f at = Vec3Or(target, TRANSLATION);
        return SetObjectTranslation(object, NiPoint3(at.x + dx, at.y + dy, at.z));
    }
    if (!target.HasPosition(POSITION))
    {
        return false;
    }
    const cPosition start = *target.PositionAt(POSITION);
    const float fineX = FloatOr(target, FINEPOSX);
    const float fineY = FloatOr(target, FINEPOSY);
    iAgent* agent = GetObjectAgent(target);
    iQueryContext* context = nullptr;
    if (agent)
    {
        // The bounds are centred on POSITION, from which the step starts.
        context = SearchContext(shapeName, object, own, start);
        if (context)
        {
            context->prepareShapeCollision(agent->shapeOf());
        }
    }

    cPosition destination{};
    float restX = 0.0f;
    float restY = 0.0f;
    for (std::int32_t attempt = 1; attempt <= kAttempts; ++attempt)
    {
        // Splits the sum into whole units and a rest in [0, 1), for negative steps too: a fraction
        // of 0.25 with a step of -0.5 gives -1 unit and a rest of 0.75.
        const float unitsX = std::floor(fineX + dx);
        const float unitsY = std::floor(fineY + dy);
        restX = fineX + dx - unitsX;
        restY = fineY + dy - unitsY;
        destination =
            cPosition{start.x + static_cast<std::int32_t>(unitsX), start.y + static_cast<std::int32_t>(unitsY), -1};
        bool slid = false;
        // The step stays within the same mesh unit, so the cell is still valid and no collision is
        // asked for; just the fraction changes.
        if (unitsX == 0.0f && unitsY == 0.0f)
        {
            destination.cell = start.cell;
        }
        else if (agent && agent->collisionReady())
        {
            iCollisionHit* collision = agent->firstCollisionTo(context, destination.x, destination.y, destination.cell);
            if (collision)
            {
                // The line and the agent are read before release(), after which the collision must
                // not be touched.
                std::int32_t line[4] = {};
                collision->getCollidingLine(line);
                hit = ObjectOfCollision(collision->getCollidingAgent());
                collision->release();
                // SlideAlongLine works on dx and dy, which the next attempt then uses. When it
                // cannot slide, or no attempt is left, the move fails with the hit set and the
                // slide still zero.
                if (attempt == kAttempts || !SlideAlongLine(line, dx, static_cast<float>(start.x) + fineX,
                                                            static_cast<float>(start.y) + fineY, dy))
                {
                    return false;
                }
                slid = true;
            }
        }
        else if (m_groundMesh)
        {
            // Without an agent ready for collision, the point is just looked up on the mesh. Off
            // the mesh, the destination keeps its coordinates and cell -1.
            const cPosition onMesh = MeshPositionAt(destination.x, destination.y);
            if (onMesh.cell != -1)
            {
                destination = onMesh;
            }
        }
        if (slid)
        {
            continue;
        }
        // A slide that proves free is reported, not carried out: the object stays put, `hit` still
        // names what was bumped into, and the caller may ask again with slidDx and slidDy.
        if (attempt > 1)
        {
            slidDx = dx;
            slidDy = dy;
            return false;
        }
        break;
    }
    if (!dryRun)
    {
        SetObjectMeshPosition(object, destination, restX, restY);
    }
    return true;
}

bool CollisionSystemImpl::AdvanceObjectAlongPath(GameObjectPtr& hit, const std::string& shapeName, float distance,
                                                 GameObjectPtr object, bool own)
{
    hit = nullptr;
    // Tested before the object, so a distance of 0 succeeds even without an object or agent.
    if (distance == 0.0f)
    {
        return true;
    }
    iAgent* agent = object ? GetObjectAgent(*object) : nullptr;
    if (!agent)
    {
        return false;
    }
    if (!std::isfinite(distance) || distance < 0.0f)
    {
        LogConsoleFormat(LOGSOURCE(), L"advance of gameobject # refused: distance # is not usable", object->GetId(),
                         distance);
        return false;
    }
    GameObject& target = *object;
    iMeshPath* path = GetObjectMeshPath(target);
    // With no path, or a single point left, there is nothing to walk and the call succeeds without
    // moving.
    if (!path || path->size() <= 1)
    {
        return true;
    }
    iQueryContext* context = SearchContext(shapeName, object, own, agent->getPosition());
    if (context)
    {
        context->prepareShapeCollision(agent->shapeOf());
    }
    float fineX = 0.0f;
    float fineY = 0.0f;
    if (iCollisionHit* collision = agent->advanceAlongPathPrecise(path, distance, context, fineX, fineY))
    {
        // The object hit is worked out while the collision is still held; release() comes after.
        const iAgent* other = collision->getCollidingAgent();
        hit = ObjectOfCollision(other);
        collision->release();
        return false;
    }
    // The agent has already moved, so its position is copied into the variables.
    // SetObjectMeshPosition is not used here because it would drop the path being walked.
    const cPosition at = agent->getPosition();
    if (target.HasPosition(POSITION))
    {
        *target.PositionAt(POSITION) = at;
    }
    if (target.HasFloat(FINEPOSX))
    {
        *target.FloatAt(FINEPOSX) = fineX;
    }
    if (target.HasFloat(FINEPOSY))
    {
        *target.FloatAt(FINEPOSY) = fineY;
    }
    const float z = Vec3Or(target, TRANSLATION).z;
    CELLPARTITIONSYSTEM()->SetObjectTranslation(
        NiPoint3(static_cast<float>(at.x) + fineX, static_cast<float>(at.y) + fineY, z), object);
    return true;
}
