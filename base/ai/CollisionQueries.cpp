// The collision system's questions about collisions: whether an agent collides here or on the way,
// what it hits first, what overlaps an object or a circle, who is nearest to a spot, the nearest
// free place, where an actor stands to use an object, and steps onto neighbouring way cells.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionObjectValues.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "base/ai/SnapToWhole.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/LogFormat.h"
#include "engine/main/math/Matrix3x3.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{
constexpr float kQueryPi = std::numbers::pi_v<float>;
constexpr float kQueryTwoPi = 2.0f * kQueryPi;
// Query areas stay well inside 32 bits even when a centre lies at the edge of what the mesh holds.
constexpr std::int64_t kAreaLimit = 1 << 30;

// Takes 64 bits so that centre plus or minus half side is computed without overflow before it is
// limited.
std::int32_t ClampArea(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp(value, -kAreaLimit, kAreaLimit));
}

float FloatOr(const GameObject& object, KeyId key, float fallback)
{
    // The cast is there to reach the accessors; the value is only read.
    GameObject& target = const_cast<GameObject&>(object);
    return target.HasFloat(key) ? *target.FloatAt(key) : fallback;
}

Vec3f Vec3Or(const GameObject& object, KeyId key)
{
    GameObject& target = const_cast<GameObject&>(object);
    return target.HasVec3(key) ? *target.Vec3At(key) : Vec3f();
}

// The variable scaled by MORPHSCALE when the object has one.
float Scaled(const GameObject& object, KeyId key)
{
    // A missing variable counts as 0 and stays 0 whatever the scale.
    const float value = FloatOr(object, key, 0.0f);
    return object.HasFloat(MORPHSCALE) ? value * FloatOr(object, MORPHSCALE, 1.0f) : value;
}

// The game object of an agent's user data; environment agents and ids the manager does not
// hold give none.
GameObjectPtr ObjectOfAgent(const iAgent* agent)
{
    if (!agent)
    {
        return nullptr;
    }
    return GAMEOBJECTMANAGER()->ObjectOrNull(static_cast<std::uint32_t>(agent->getUserData()));
}

// Takes over the hit: the object is looked up first, then the hit is released, so callers can pass
// a library result straight in. No hit gives no object.
GameObjectPtr ObjectOfHit(iCollisionHit* hit)
{
    if (!hit)
    {
        return nullptr;
    }
    GameObjectPtr object = ObjectOfAgent(hit->getCollidingAgent());
    hit->release();
    return object;
}

// A heading in [0, 2 pi); false for one that is not finite.
bool WrapHeading(float& heading)
{
    if (!std::isfinite(heading))
    {
        return false;
    }
    heading = std::fmod(heading, kQueryTwoPi);
    if (heading < 0.0f)
    {
        heading += kQueryTwoPi;
    }
    // A tiny negative heading plus a full turn can round up to the full turn itself, which is
    // direction 0 again.
    if (heading >= kQueryTwoPi)
    {
        heading = 0.0f;
    }
    return true;
}

// Neighbour directions of the index map (0 (c+1, r), 1 (c, r+1), 2 (c-1, r), 3 (c, r-1),
// 4 (c+1, r+1), 5 (c-1, r+1), 6 (c-1, r-1), 7 (c+1, r-1)) per eighth of a turn: the step, or
// the diagonal and its two orthogonal fall-backs. Heading 0 is +x, a quarter turn is -y (row - 1).
struct WaySector
{
    // A `second` of -1 marks a straight step with no alternatives; FindWayStepInDirection branches
    // on it.
    std::int32_t first;
    std::int32_t second;
    std::int32_t third;
};
// Indexed by sector: entry 1, for headings around pi/4, holds the diagonal 7 (c+1, r-1) with its
// neighbours 3 (c, r-1) and 0 (c+1, r).
constexpr WaySector kWaySectors[8] = {{0, -1, -1}, {7, 3, 0}, {3, -1, -1}, {6, 3, 2},
                                      {2, -1, -1}, {5, 1, 2}, {1, -1, -1}, {4, 1, 0}};
} // namespace

// Query bounds ------------------------------------------------------------------------------------

void CollisionSystemImpl::SetQueryBounds(float radius, const cPosition& centre)
{
    const float limit = static_cast<float>(kAreaLimit);
    // A radius below 1, or one that is not a number, stores 0, which ApplyQueryBounds takes as no
    // bounds. The limit comes before the cast so that the value fits; 12.7 becomes 12.
    m_queryHalfSide = radius >= 1.0f ? static_cast<std::int32_t>(std::min(radius, limit)) : 0;
    m_queryCentre = centre;
}

void CollisionSystemImpl::ApplyQueryBounds(iQueryContext* context, const cPosition& position) const
{
    if (!context)
    {
        return;
    }
    // Clears the area explicitly, so one set by an earlier query does not linger in the context.
    if (m_queryHalfSide == 0)
    {
        context->clearQueryArea();
        return;
    }
    // The centre given to SetQueryBounds is used as long as it lies on the mesh; otherwise the
    // area follows the position the caller passes.
    const bool ownCentre = m_queryCentre.cell != -1 && (!m_groundMesh || m_groundMesh->checkPosition(m_queryCentre));
    const cPosition& centre = ownCentre ? m_queryCentre : position;
    // Held in 64 bits so the sums below are too. A centre x of 500 with half side 200 limits the
    // query to 300 to 700.
    const std::int64_t half = m_queryHalfSide;
    context->limitQueryArea(ClampArea(centre.x - half), ClampArea(centre.y - half), ClampArea(centre.x + half),
                            ClampArea(centre.y + half));
}

// Fills in the agent and its context and sets the bounds. On false, at least the context is null,
// so callers must stop there.
bool CollisionSystemImpl::PrepareQuery(const std::string& shapeName, const GameObject& object, bool full,
                                       const cPosition& at, iAgent*& agent, iQueryContext*& context) const
{
    agent = GetObjectAgent(object);
    context = agent ? GetShapeContext(shapeName, nullptr, full) : nullptr;
    if (!context)
    {
        return false;
    }
    ApplyQueryBounds(context, at);
    return true;
}

// Collision tests -----------------------------------------------------------------------------------

bool CollisionSystemImpl::TestAgentCollisionHere(const std::string& shapeName, GameObjectPtr object, bool full) const
{
    // The test of TestAgentCollisionAt without looking the agent up a second time: the candidate
    // lists ask it for every actor they update.
    iAgent* agent = object ? GetObjectAgent(*object) : nullptr;
    if (!agent)
    {
        return false;
    }
    const cPosition position = agent->getPosition();
    // An agent off the mesh is not looked up any further and counts as not colliding.
    iQueryContext* context = position.cell != -1 ? GetShapeContext(shapeName, nullptr, full) : nullptr;
    if (!context)
    {
        return false;
    }
    ApplyQueryBounds(context, position);
    return agent->testCollisionAt(context, position);
}

// False means either that the place is free or that the test could not be made, for want of an
// agent, a context or a mesh position.
bool CollisionSystemImpl::TestAgentCollisionAt(const std::string& shapeName, GameObjectPtr object,
                                               const cPosition& position, bool full) const
{
    iAgent* agent = nullptr;
    iQueryContext* context = nullptr;
    if (!object || position.cell == -1 || !PrepareQuery(shapeName, *object, full, position, agent, context))
    {
        return false;
    }
    return agent->testCollisionAt(context, position);
}

bool CollisionSystemImpl::TestAgentCollisionTo(const std::string& shapeName, GameObjectPtr object,
                                               const cPosition& target, bool full) const
{
    iAgent* agent = object ? GetObjectAgent(*object) : nullptr;
    iQueryContext* context = nullptr;
    // The agent is tested before PrepareQuery, which needs the object dereferenced. The bounds are
    // centred on the start of the way, not on its target.
    if (!agent || !PrepareQuery(shapeName, *object, full, agent->getPosition(), agent, context))
    {
        return false;
    }
    return agent->testCollisionTo(context, target);
}

// Tests the first agent directly against the second one's shape where that stands. No context is
// involved, so neither query bounds nor shape name play a part.
bool CollisionSystemImpl::TestObjectsCollide(GameObjectPtr a, GameObjectPtr b) const
{
    iAgent* first = a ? GetObjectAgent(*a) : nullptr;
    iAgent* second = b ? GetObjectAgent(*b) : nullptr;
    if (!first || !second || !IsPositionOnMesh(first->getPosition()))
    {
        return false;
    }
    const cPosition where = second->getPosition();
    iAgentShape* shape = second->shapeOf();
    return shape && IsPositionOnMesh(where) && first->testCollisionAgainstShape(shape, where);
}

bool CollisionSystemImpl::TestShapeCollisionAt(GameObjectPtr object, const cPosition& position,
                                               iAgentShape* shape) const
{
    iAgent* agent = object ? GetObjectAgent(*object) : nullptr;
    return agent && shape && IsPositionOnMesh(agent->getPosition()) && IsPositionOnMesh(position) &&
           agent->testCollisionAgainstShape(shape, position);
}

// First hit ---------------------------------------------------------------------------------------

GameObjectPtr CollisionSystemImpl::FirstObjectHitTo(const std::string& shapeName, GameObjectPtr object,
                                                    cPosition target, bool full) const
{
    iAgent* agent = object ? GetObjectAgent(*object) : nullptr;
    iQueryContext* context = nullptr;
    // The short-circuit order matters: `agent` being set proves that the object exists before it
    // is dereferenced in the last test.
    if (target.cell == -1 || !agent || !agent->collisionReady() ||
        !PrepareQuery(shapeName, *object, full, agent->getPosition(), agent, context))
    {
        return nullptr;
    }
    return ObjectOfHit(agent->firstCollisionTo(context, target.x, target.y, target.cell));
}

GameObjectPtr CollisionSystemImpl::FirstObjectHitBySize(const std::string& shapeName, GameObjectPtr object,
                                                        cPosition target, float width, bool full) const
{
    iAgent* agent = object ? GetObjectAgent(*object) : nullptr;
    if (!agent)
    {
        return nullptr;
    }
    // Same query as below, started from where the agent stands now.
    return FirstObjectHitBySizeFrom(shapeName, object, agent->getPosition(), target, width, full);
}

GameObjectPtr CollisionSystemImpl::FirstObjectHitBySizeFrom(const std::string& shapeName, GameObjectPtr object,
                                                            cPosition from, cPosition target, float width,
                                                            bool full) const
{
    iAgent* agent = object ? GetObjectAgent(*object) : nullptr;
    iQueryContext* context = nullptr;
    if (!m_groundMesh || from.cell == -1 || target.cell == -1 || !agent || !agent->collisionReady() ||
        !IsUsableExtent(width) || !PrepareQuery(shapeName, *object, full, from, agent, context))
    {
        return nullptr;
    }
    // The width is the full breadth, so 60 asks for a shape of radius 30. That shape, not the
    // agent's own, is swept along the way.
    float radius = width * 0.5f;
    iAgentShape* shape = FindShapeForRadius(radius);
    if (!shape)
    {
        return nullptr;
    }
    // The mesh's query knows nothing of the asking agent, which would be the first thing hit.
    const bool included = context->includes(agent);
    // Remembered so that the agent is put back just when it was in the context before.
    if (included)
    {
        context->eraseAgent(agent);
    }
    GameObjectPtr hit =
        ObjectOfHit(m_groundMesh->firstCollision(shape, context, from, target.x, target.y, target.cell));
    // There must be no return between taking the agent out and this point, or later queries on the
    // same context would miss it.
    if (included)
    {
        context->insertAgent(agent);
    }
    return hit;
}

// Overlaps ----------------------------------------------------------------------------------------

bool CollisionSystemImpl::CollectOverlappingAgents(const std::string& shapeName, GameObjectPtr object, IdSet& ids,
                                                   bool full) const
{
    // The set is emptied before any test, so a false result comes with no ids left from an earlier
    // call.
    ids.clear();
    iAgent* agent = object ? GetObjectAgent(*object) : nullptr;
    if (!agent)
    {
        return false;
    }
    iAgentShape* ownShape = GetObjectObstacleShape(*object);
    bool prepared = false;
    // An obstacle's shape may not be prepared for collision yet. It is prepared for this one query
    // and released again at the end.
    if (!agent->collisionReady() && object->TestBool(OBSTACLE) && ownShape && m_groundMesh)
    {
        m_groundMesh->prepareCollision(ownShape, nullptr);
        prepared = true;
    }
    const cPosition position = agent->getPosition();
    iQueryContext* context = GetShapeContext(shapeName, nullptr, full);
    // Asked anew because the preparation above may have changed the answer.
    if (agent->collisionReady() && IsPositionOnMesh(position) && context)
    {
        ApplyQueryBounds(context, position);
        iAgent* agents[kMaxOverlappingAgents] = {};
        std::int32_t count = 0;
        agent->overlappingAgents(context, agents, count);
        // The count comes from the library and is held within the array before it is used as a
        // loop limit.
        count = std::clamp(count, 0, kMaxOverlappingAgents);
        for (std::int32_t i = 0; i < count; ++i)
        {
            // These are the agents' raw user data, not looked up in the object manager. Zero and
            // the object's own id are left out.
            const std::uint32_t id = agents[i] ? static_cast<std::uint32_t>(agents[i]->getUserData()) : 0u;
            if (id != 0 && id != object->GetId())
            {
                ids.insert(id);
            }
        }
    }
    if (prepared)
    {
        m_groundMesh->releasePreparation(ownShape);
    }
    return !ids.empty();
}

// Collects the objects filed in the cells, optionally keeping just those for which `collides`
// holds. The set is added to, not cleared, and the result tells whether it holds anything
// afterwards, including ids it came with.
template <class Test>
bool CollisionSystemImpl::CollectFiledObjects(const std::set<std::int32_t>& cells, std::uint32_t ownId, IdSet& ids,
                                              bool actors, bool testOverlap, Test collides) const
{
    if (!testOverlap)
    {
        CELLPARTITIONSYSTEM()->CollectObjectsInCells(ids, cells, actors, true);
        return !ids.empty();
    }
    // Candidates go into a set of their own, so ids already collected by the caller are neither
    // tested nor removed.
    IdSet found;
    CELLPARTITIONSYSTEM()->CollectObjectsInCells(found, cells, actors, true);
    for (std::uint32_t id : found)
    {
        if (id == ownId)
        {
            continue;
        }
        // An id may be filed without the manager holding its object; such ids are skipped.
        GameObjectPtr member = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (member && collides(member))
        {
            ids.insert(id);
        }
    }
    return !ids.empty();
}

bool CollisionSystemImpl::FindOverlappingObjects(GameObjectPtr object, IdSet& ids, bool actors, bool testOverlap) const
{
    if (!object)
    {
        return false;
    }
    const Vec3f translation = Vec3Or(*object, TRANSLATION);
    // DIMENSION goes into the rectangle query as a half size, widened by 100: an extent of 150
    // searches 250 to each side. This coarse choice is narrowed by TestObjectsCollide when asked.
    const Vec3f dimension = Vec3Or(*object, DIMENSION);
    const float heading = Vec3Or(*object, ROTATION).z;
    std::set<std::int32_t> cells;
    // Objects are filed by cells: read in the current terrain tool's unit, a grid-point tool would
    // give the grid points by the rectangle, and their cells lie half a cell off towards higher x
    // and y, so an object just across the lower border went unseen.
    if (!TERRAIN()->GetCellsInRect(cells, translation.x, translation.y, dimension.x + 100.0f, dimension.y + 100.0f,
                                   heading, true))
    {
        return false;
    }
    return CollectFiledObjects(cells, object->GetId(), ids, actors, testOverlap,
                               [&](const GameObjectPtr& member) { return TestObjectsCollide(object, member); });
}

bool CollisionSystemImpl::FindObjectsInRadius(float radius, iAgentShape* shape, const float position[2], IdSet& ids,
                                              bool actors, bool testOverlap) const
{
    if (!shape || !position)
    {
        return false;
    }
    std::set<std::int32_t> cells;
    // Cells are chosen with a margin of 250, so a radius of 100 looks through cells within 350 and
    // also finds large objects filed further out. The radius itself is not used for the exact
    // test; the shape is.
    if (!IsUsableExtent(radius) || !TERRAIN()->GetCellsInRadius(position[0], position[1], cells, radius + 250.0f))
    {
        return false;
    }
    if (!testOverlap)
    {
        return CollectFiledObjects(cells, 0, ids, actors, false, [](const GameObjectPtr&) { return true; });
    }
    // A mesh position is needed just for the overlap test, so the plain collection above also
    // works off the mesh.
    const cPosition where = MeshPositionAtFloat(position[0], position[1]);
    if (!IsPositionOnMesh(where))
    {
        return false;
    }
    return CollectFiledObjects(cells, 0, ids, actors, true,
                               [&](const GameObjectPtr& member) { return TestShapeCollisionAt(member, where, shape); });
}

bool CollisionSystemImpl::FindObjectsInFootprint(GameObjectPtr object, const float position[2], IdSet& ids, bool actors,
                                                 bool testOverlap) const
{
    iAgent* agent = object ? GetObjectAgent(*object) : nullptr;
    if (!agent)
    {
        return false;
    }
    const Vec3f dimension = Vec3Or(*object, DIMENSION);
    // The larger of the two extents serves as the radius, so the cell search covers the footprint
    // in any rotation. The exact test uses the agent's shape at the given position.
    return FindObjectsInRadius(std::max(dimension.x, dimension.y), agent->shapeOf(), position, ids, actors,
                               testOverlap);
}

bool CollisionSystemImpl::CollectObjectsInBox(GameObjectPtr object, const NiPoint3& size, const NiPoint3& offset,
                                              IdSet& ids, bool turned) const
{
    if (!object)
    {
        return false;
    }
    const Vec3f translation = Vec3Or(*object, TRANSLATION);
    // Without `turned` the box stays parallel to the axes, whatever the object's rotation.
    const float heading = turned ? Vec3Or(*object, ROTATION).z : 0.0f;
    std::set<std::int32_t> cells;
    // The size is the whole box's; the rectangle query takes half sizes.
    if (!TERRAIN()->GetCellsInRect(cells, translation.x + offset.x, translation.y + offset.y, 0.5f * size.x,
                                   0.5f * size.y, heading, true))
    {
        return false;
    }
    // Collected apart from `ids`, so that the result speaks of this box alone, even when the
    // caller's set already holds entries.
    IdSet found;
    CELLPARTITIONSYSTEM()->CollectObjectsInCells(found, cells, true, true);
    found.erase(object->GetId());
    ids.insert(found.begin(), found.end());
    return !found.empty();
}

// Places a probe shape of half the size as radius at the position and returns the first object
// overlapping it. The order of the context decides, not the distance.
GameObjectPtr CollisionSystemImpl::FindObjectAt(const std::string& shapeName, GameObjectPtr object,
                                                const cPosition& position, float size, bool full)
{
    iAgent* own = object ? GetObjectAgent(*object) : nullptr;
    iQueryContext* context = GetShapeContext(shapeName, nullptr, full);
    if (!object || position.cell == -1 || !context || !IsUsableExtent(size) || !IsPositionOnMesh(position))
    {
        return nullptr;
    }
    float radius = size * 0.5f;
    iAgentShape* probe = FindShapeForRadius(radius);
    if (!probe)
    {
        return nullptr;
    }
    // The asking object's own agent is passed over; it would otherwise be found wherever the probe
    // touches it.
    const auto overlaps = [&](iAgent* agent)
    { return agent && agent != own && agent->testCollisionAgainstShape(probe, position); };
    for (int i = 0; i < context->getNumberOfAgents(); ++i)
    {
        if (iAgent* agent = context->getAgent(i); overlaps(agent))
        {
            // Goes through ObjectOfCollision, so an environment agent yields the object of its
            // cell, which ObjectOfAgent would not.
            return ObjectOfCollision(agent);
        }
    }
    // Agents held in obstacle groups are not reached by the loop above and are searched
    // afterwards.
    for (int g = 0; g < context->groupCount(); ++g)
    {
        const iObstacleGroup* group = context->groupAt(g);
        for (int i = 0; group && i < group->getNumberOfAgents(); ++i)
        {
            if (iAgent* agent = group->getAgent(i); overlaps(agent))
            {
                return ObjectOfCollision(agent);
            }
        }
    }
    return nullptr;
}

// Tells whether no other object found at the spot is closer to it. With nobody else found, the
// answer is true.
bool CollisionSystemImpl::IsNearestAt(GameObjectPtr object, const float position[2], bool actors,
                                      bool testOverlap) const
{
    if (!object || !position)
    {
        return false;
    }
    IdSet others;
    FindObjectsInFootprint(object, position, others, actors, testOverlap);
    const auto squaredDistance = [&](const GameObject& member)
    {
        const Vec3f at = Vec3Or(member, TRANSLATION);
        const double dx = static_cast<double>(at.x) - position[0];
        const double dy = static_cast<double>(at.y) - position[1];
        return dx * dx + dy * dy;
    };
    const double own = squaredDistance(*object);
    for (std::uint32_t id : others)
    {
        // FindObjectsInFootprint names no id to leave out, so the object itself can be among those
        // found.
        if (id == object->GetId())
        {
            continue;
        }
        GameObjectPtr member = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!member)
        {
            continue;
        }
        const double distance = squaredDistance(*member);
        // Equal distances are settled by the lower id, so two objects asking about the same spot
        // do not both win: of ids 7 and 9 at the same distance, 7 gets true and 9 false.
        if (distance < own || (distance == own && id < object->GetId()))
        {
            return false;
        }
    }
    return true;
}

// Free and interaction positions ---------------------------------------------------------------------

bool CollisionSystemImpl::FindFreePositionNear(const std::string& shapeName, GameObjectPtr object, cPosition& position,
                                               float maxDistance, bool full) const
{
    if (position.cell == -1 || !object)
    {
        return false;
    }
    // The negated comparison refuses a distance that is not a number along with negative ones,
    // before the cast below.
    if (!(maxDistance >= 0.0f) || !IsUsableExtent(maxDistance))
    {
        LogConsoleFormat(LOGSOURCE(), L"free position search refused: distance # is not usable", maxDistance);
        return false;
    }
    const std::int32_t reach = static_cast<std::int32_t>(maxDistance);
    // No distance means no search: the question is just whether the place itself is free, and the
    // position is left alone. A distance of 0.5 still searches, with a reach of 0.
    if (maxDistance == 0.0f)
    {
        return !TestAgentCollisionAt(shapeName, object, position, full);
    }
    iAgent* agent = GetObjectAgent(*object);
    if (!agent)
    {
        return false;
    }
    // Without a context (the empty name of an actor indoors, or a name without an entry) nothing of
    // the park stands in the way and only the mesh bounds the place, as in the same actor's path
    // search and collision tests.
    iQueryContext* context = GetShapeContext(shapeName, nullptr, full);
    if (context)
    {
        ApplyQueryBounds(context, agent->getPosition());
    }
    // The agent is taken out during the search, as its own body would otherwise block the places
    // around it, and put back afterwards.
    const bool included = context && context->includes(agent);
    if (included)
    {
        context->eraseAgent(agent);
    }
    if (m_groundMesh && agent->shapeOf())
    {
        // The position is both the starting point and the result. A cell of -1 afterwards means
        // that nothing free lay within reach.
        position = m_groundMesh->findClosestUnobstructedPoint(agent->shapeOf(), context, position, reach);
    }
    if (included)
    {
        context->insertAgent(agent);
    }
    return position.cell != -1;
}

bool CollisionSystemImpl::ComputeInteractionPosition(cPosition& out, float& heading, GameObjectPtr actor,
                                                     GameObjectPtr interactor, std::int32_t side, std::int32_t slot,
                                                     std::int32_t closeness) const
{
    if (!actor || !interactor)
    {
        return false;
    }
    const GameObject& a = *actor;
    const GameObject& b = *interactor;
    const float interactDistance = Scaled(a, INTERACTDISTANCE);
    const float interactSideway = Scaled(a, INTERACTSIDEWAY);
    const float interactorDistance = FloatOr(b, INTERACTORDISTANCE, 0.0f);
    const float interactorSideway = Scaled(b, INTERACTORSIDEWAY);
    const bool flank = b.TestBool(INTERACTORFLANK);

    const Vec3f actorSize = Vec3Or(a, DIMENSION);
    // The distance is measured from the actor's centre, so its own extent is part of it: the y
    // extent when it stands with its flank to the interactor, otherwise x.
    float distance = (flank ? actorSize.y : actorSize.x) + interactDistance + interactorDistance;
    // An actor's agent may reach further than its dimensions say; the larger value keeps the two
    // apart.
    if (a.TestBool(ACTOR) && a.agentReach > distance)
    {
        distance = a.agentReach;
    }
    const float half = b.TestBool(ACTOR) ? b.agentReach : 0.0f;
    // Closeness 0 keeps the full distance, 1 removes it and 2 makes it negative, which leads
    // inward past the edge.
    const float forward = static_cast<float>(1 - closeness) * distance;
    const float sideOffset = interactorSideway + interactSideway;
    // Slots 0, 1 and 2 become -1, 0 and 1: one side, the middle, the other side.
    const float across = static_cast<float>(slot - 1);

    const Vec3f size = Vec3Or(b, DIMENSION);
    float x = forward;
    float y = sideOffset;
    switch (side)
    {
    case 0:
        // Worked out in the frame of the chosen side, with x pointing away from the interactor.
        // With size (200, 100), no reach, distance 150, closeness 0, slot 2 and no side offset,
        // the place is x 350, y 50.
        x = std::max(size.x, half) + forward;
        y = across * size.y * 0.5f + sideOffset;
        break;
    case 1:
        x = std::max(size.y, half) + forward;
        y = across * half * 0.5f + sideOffset;
        break;
    case 2:
        x = std::max(size.x, half) + forward;
        // Side 2 is turned by half a circle against side 0, so the sign is flipped to keep a slot
        // number at the same end of the object. Side 3 does the same against side 1.
        y = -across * size.y * 0.5f + sideOffset;
        break;
    case 3:
        x = std::max(size.y, half) + forward;
        y = -across * half * 0.5f + sideOffset;
        break;
    default:
        break;
    }

    // Each side adds a quarter turn to the interactor's own rotation, and the offset is then
    // turned by that angle.
    const float angle = static_cast<float>(side) * kQueryPi * 0.5f + Vec3Or(b, ROTATION).z;
    heading = angle;
    Matrix3x3 rotation;
    rotation.SetRotationAboutZ(angle);
    const NiPoint3 offset = rotation.MultiplyPoint(NiPoint3(x, y, 0.0f));

    // The angle so far points away from the interactor; half a turn makes the actor face it.
    // INTERACTORREVERSE keeps the actor turned away.
    if (!b.TestBool(INTERACTORREVERSE))
    {
        heading += kQueryPi;
    }
    if (flank)
    {
        heading -= kQueryPi * 0.5f;
    }
    // Here -1 is a marker for any heading, so it must not go through WrapHeading, which would turn
    // it into a real direction.
    if (b.TestBool(INTERACTORANYDIRECTION))
    {
        heading = -1.0f;
    }
    else if (!WrapHeading(heading))
    {
        heading = 0.0f;
    }

    GameObject& target = const_cast<GameObject&>(b);
    const cPosition base = target.HasPosition(POSITION) ? *target.PositionAt(POSITION) : cPosition{};
    // SnapToWhole comes before the floor because the rotation leaves small errors, and a value
    // just below a whole number would lose a unit.
    const double px = std::floor(SnapToWhole(static_cast<double>(base.x) + offset.x));
    const double py = std::floor(SnapToWhole(static_cast<double>(base.y) + offset.y));
    // Tested before the casts, and negated so that a coordinate that is not a number is refused as
    // well.
    if (!(std::fabs(px) < static_cast<double>(kAreaLimit)) || !(std::fabs(py) < static_cast<double>(kAreaLimit)))
    {
        out = cPosition{};
        return false;
    }
    out = MeshPositionAt(static_cast<std::int32_t>(px), static_cast<std::int32_t>(py));
    // Even on false, `out` holds the computed coordinates, though not on the mesh.
    return IsPositionOnMesh(out);
}

// Way steps ---------------------------------------------------------------------------------------

bool CollisionSystemImpl::IsWayStepFree(std::int32_t cell, const std::string& shapeName, GameObjectPtr object,
                                        float heading, std::int32_t animationCode, float& outHeading, bool full)
{
    // The index names a grid point, as used by GetCellMeshPosition, and must lie in the grid
    // before the tables are read.
    if (!object || !IsGridIndex(cell))
    {
        return false;
    }
    const cPosition& place = GetCellMeshPosition(cell);
    const NiPoint3 point(static_cast<float>(place.x), static_cast<float>(place.y), 0.0f);
    // The surface tests first: they are table lookups, the water test measures heights.
    if (!IsWayCell(cell) || IsExterior(cell) || !TestWaterAt(animationCode, object, point, heading) ||
        TestAgentCollisionTo(shapeName, object, place, full))
    {
        return false;
    }
    const Vec3f at = Vec3Or(*object, TRANSLATION);
    // Written just on success; FindWayStepInDirection therefore starts from its own -1.
    outHeading = HeadingAngle(point, NiPoint3(at.x, at.y, at.z));
    return true;
}

// Picks the neighbouring way cell for a heading. On false, both outputs are -1.
bool CollisionSystemImpl::FindWayStepInDirection(const std::string& shapeName, GameObjectPtr object, float heading,
                                                 std::int32_t animationCode, std::int32_t& outCell, float& outHeading,
                                                 bool full)
{
    outCell = -1;
    outHeading = -1.0f;
    TerrainImpl* terrain = TERRAIN();
    const IAPGrid2D& grid = terrain->GetIndexMap();
    // WrapHeading changes the local heading to [0, 2 pi), which keeps the sector index below from
    // becoming negative.
    if (!object || !object->HasInt(CELL) || grid.m_Width <= 0 || !WrapHeading(heading))
    {
        return false;
    }
    const std::int32_t cell = *object->IntAt(CELL);
    if (cell < 0 || cell >= grid.m_Count)
    {
        return false;
    }
    // Cells are numbered row by row: in a grid 10 wide, cell 23 is column 3, row 2.
    const std::int32_t column = cell % grid.m_Width;
    const std::int32_t row = cell / grid.m_Width;
    // The shift by an eighth of pi centres each sector on its direction: pi/4 gives 1.5 and so
    // sector 1. A heading just under 2 pi gives 8, which the remainder turns back into sector 0.
    const std::int32_t sector =
        static_cast<std::int32_t>(std::floor((heading + kQueryPi / 8.0f) / (kQueryPi / 4.0f))) % 8;
    const WaySector& steps = kWaySectors[sector];

    const auto tryStep = [&](std::int32_t direction)
    {
        const std::int32_t next = grid.NeighbourIndex(direction, column, row);
        float stepHeading = -1.0f;
        // A negative index means there is no such neighbour, as at the edge of the grid. The
        // outputs are set once the step has passed all tests.
        if (next < 0 || !IsWayStepFree(next, shapeName, object, heading, animationCode, stepHeading, full))
        {
            return false;
        }
        outCell = next;
        outHeading = stepHeading;
        return true;
    };
    if (steps.second < 0)
    {
        return tryStep(steps.first);
    }
    // For a slanted heading the diagonal cell must be free, yet it is not the step returned: that
    // is one of the two orthogonal cells beside it. In sector 1, cell 7 is tested first, then 3 is
    // tried, then 0.
    if (!tryStep(steps.first))
    {
        return false;
    }
    // tryStep has just stored the diagonal, which must not remain in the outputs if neither
    // orthogonal step is free.
    outCell = -1;
    outHeading = -1.0f;
    return tryStep(steps.second) || tryStep(steps.third);
}
