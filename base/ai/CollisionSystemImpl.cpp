/*
 * Decides which agent stands for a game object on the ground mesh and which queries can meet it. A
 * ladder of octagons serves objects with a radius, and other objects get a turned box made from
 * their dimension. Each shape name has one obstacle group, shared by two contexts: the full
 * context also takes single agents, while the group context is given the group alone. Objects
 * fixed to the ground sit in the groups, free ones in the full contexts, and actors also get a
 * context of their own that is linked with their colliders. The library root and ground mesh must
 * be there before shapes, groups and agents are made, and Unload takes everything down in the
 * reverse direction.
 */
#include "base/ai/CollisionSystemImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionObjectValues.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/Matrix3x3.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <cmath>
#include <numbers>

// These names are the keys of the five per-shape maps, and the same strings are looked up from an
// object's COLLISIONCONTEXTADD list. A name outside this table gets no group and no context, so it
// is passed over there.
const std::array<const char*, 9> CollisionSystemImpl::kShapeNames = {
    "standard", "master", "animal", "wanimal", "visitor", "wvisitor", "staff", "fencetool", "railtool"};

namespace
{
// The ladder's octagon for q = trunc(radius) / 10, clockwise.
constexpr std::int32_t kOctagon[16] = {4, 9, 9, 4, 9, -4, 4, -9, -4, -9, -9, -4, -9, 4, -4, 9};

// The shapes built in this file from a radius, a half size or a dimension pass through here, so an
// outline the library rejects becomes null instead of a shape. Callers have to handle that null.
iAgentShape* NewShape(iPathLibrary* root, int vertexCount, const std::int32_t* coordinates)
{
    if (!root || !root->isValidOutline(vertexCount, coordinates))
    {
        return nullptr;
    }
    return root->newShape(vertexCount, coordinates);
}

// The corners lie at about 9.85 for each 10 of radius (the root of 4*4 + 9*9), so the octagon
// stays just inside its circle.
iAgentShape* NewOctagon(iPathLibrary* root, float radius)
{
    if (!IsUsableExtent(radius))
    {
        return nullptr;
    }
    // Both steps cut off, so a radius of 129.9 gives q = 12 and a first corner at (48, 108). Below
    // 10 q is 0 and all corners fall together, which leaves the outline check to decide.
    const std::int32_t q = static_cast<std::int32_t>(radius) / 10;
    std::int32_t outline[16];
    for (int i = 0; i < 16; ++i)
    {
        outline[i] = kOctagon[i] * q;
    }
    return NewShape(root, 8, outline);
}

// Value-initialised entries are null for the pointer maps and 0 for the heights, and a height of 0
// switches its rail rule off.
template <class Map> void ZeroEntries(Map& map)
{
    for (const char* name : CollisionSystemImpl::kShapeNames)
    {
        map[name] = {};
    }
}

template <class Map> std::size_t MapBytes(const Map& map)
{
    std::size_t bytes = 0;
    for (const auto& entry : map)
    {
        // An estimate: the entry itself, the key's character capacity and four pointers' worth of
        // tree node.
        bytes += sizeof(entry) + entry.first.capacity() + 4 * sizeof(void*);
    }
    return bytes;
}
} // namespace

CollisionSystemImpl* COLLISIONSYSTEM()
{
    return AccessSingleton<CollisionSystemImpl>();
}

// With an entry for each known name from the start, a lookup before the first load finds a null
// group or context, or a height of 0.
CollisionSystemImpl::CollisionSystemImpl()
{
    ZeroEntries(m_obstacleGroups);
    ZeroEntries(m_groupContexts);
    ZeroEntries(m_fullContexts);
    ZeroEntries(m_passUnderHeights);
    ZeroEntries(m_stepOverHeights);
}

CollisionSystemImpl::~CollisionSystemImpl()
{
    Unload();
    // Unload keeps the mud and lawn objects for the next load. No load follows here, so the whole
    // array is let go before the singleton is given up.
    for (GameObjectPtr& pseudo : m_pseudoObjects)
    {
        pseudo = nullptr;
    }
    ReleaseSingleton(this);
}

// Configuration ---------------------------------------------------------------------------------

void CollisionSystemImpl::SetPassUnderHeight(const std::string& shapeName)
{
    // The height is the same constant for each name given. Naming a shape here is what turns the
    // rule on for it.
    m_passUnderHeights[shapeName] = kPassUnderHeight;
}

void CollisionSystemImpl::SetStepOverHeight(const std::string& shapeName)
{
    m_stepOverHeights[shapeName] = kStepOverHeight;
}

float CollisionSystemImpl::GetPassUnderHeight(const std::string& shapeName) const
{
    // Searched with find, so asking for an unknown name adds no entry. The 0 returned means that
    // the rule does not apply.
    auto found = m_passUnderHeights.find(shapeName);
    return found == m_passUnderHeights.end() ? 0.0f : found->second;
}

float CollisionSystemImpl::GetStepOverHeight(const std::string& shapeName) const
{
    auto found = m_stepOverHeights.find(shapeName);
    return found == m_stepOverHeights.end() ? 0.0f : found->second;
}

void CollisionSystemImpl::SetLadder(std::int32_t steps, float smallestRadius, float largestRadius)
{
    // Only stores the settings. They take effect at the next BuildShapeLadder, and Unload leaves
    // them alone, so a later load can use them again.
    m_ladderSteps = steps;
    m_smallestRadius = smallestRadius;
    m_largestRadius = largestRadius;
}

// Library, mesh, shapes -------------------------------------------------------------------------

void CollisionSystemImpl::SetGroundMesh(iMesh* mesh)
{
    // The system owns the mesh it holds. Without this test, setting the same mesh again would
    // release it and then keep the dead pointer.
    if (mesh == m_groundMesh)
    {
        return;
    }
    if (m_groundMesh)
    {
        m_groundMesh->release();
    }
    m_groundMesh = mesh;
}

bool CollisionSystemImpl::BuildShapeLadder()
{
    if (!m_root)
    {
        return false;
    }
    // A negative step count becomes an empty ladder instead of a huge unsigned size.
    const std::size_t count = m_ladderSteps > 0 ? static_cast<std::size_t>(m_ladderSteps) : 0;
    // Radii and shapes are kept at the same length, because FindShapeForRadius uses one index for
    // both.
    m_ladderRadii.assign(count, 0.0f);
    for (iAgentShape* shape : m_ladderShapes)
    {
        if (shape)
        {
            shape->release();
        }
    }
    m_ladderShapes.assign(count, nullptr);
    // At least two steps are needed, as the next calculation divides by steps - 1. The negated
    // comparison also turns away a radius that is not a number.
    if (m_ladderSteps <= 1 || !(m_smallestRadius > 0.01f))
    {
        return false;
    }
    // The first and last rungs sit on the two limits: 50 steps from 10 to 500 give 490 / 49 = 10
    // between rungs.
    m_radiusStep = (m_largestRadius - m_smallestRadius) / static_cast<float>(m_ladderSteps - 1);
    if (!(m_radiusStep > 0.0f) || !IsUsableExtent(m_largestRadius))
    {
        return false;
    }
    float radius = m_smallestRadius;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (iAgentShape* shape = NewOctagon(m_root, radius))
        {
            // The mesh is prepared for each rung up front, for collision and for paths. Unload
            // undoes both with this same mesh, so the mesh must be set before the ladder is built
            // if the rungs are to be prepared.
            if (m_groundMesh)
            {
                m_groundMesh->prepareCollision(shape, nullptr);
                m_groundMesh->preparePaths(shape, nullptr);
            }
            m_ladderRadii[i] = radius;
            m_ladderShapes[i] = shape;
        }
        // Advances even when a rung got no shape, so index i still stands for the same radius.
        radius += m_radiusStep;
    }
    return true;
}

// Rounds down to a rung and writes that rung's radius back to the caller. With rungs from 10 to
// 500 in tens, 87 becomes 80. The shape still belongs to the ladder and is shared by the agents
// that use it, so callers must not release it.
iAgentShape* CollisionSystemImpl::FindShapeForRadius(float& radius) const
{
    if (m_ladderShapes.empty() || m_ladderSteps <= 1)
    {
        return nullptr;
    }
    for (std::size_t i = m_ladderShapes.size(); i-- > 0;)
    {
        if (radius >= m_ladderRadii[i])
        {
            radius = m_ladderRadii[i];
            return m_ladderShapes[i];
        }
    }
    // A radius below the smallest rung is raised to it: 4 becomes 10 on a ladder that starts at
    // 10.
    radius = m_ladderRadii[0];
    return m_ladderShapes[0];
}

iAgentShape* CollisionSystemImpl::CreateOctagonShape(float radius) const
{
    return NewOctagon(m_root, radius);
}

iAgentShape* CollisionSystemImpl::CreateSquareShape(float halfSize) const
{
    if (!IsUsableExtent(halfSize))
    {
        return nullptr;
    }
    // The value is the distance from the centre to a side: 25.7 is cut to 25, which gives a square
    // 50 wide.
    const std::int32_t h = static_cast<std::int32_t>(halfSize);
    const std::int32_t outline[8] = {h, h, h, -h, -h, -h, -h, h};
    return NewShape(m_root, 4, outline);
}

// Builds the box from DIMENSION, whose x and y are half extents, so the corners lie at plus and
// minus each value. The heading is worked into the corners, so the shape fits only the heading the
// object has now.
iAgentShape* CollisionSystemImpl::CreateBoundingShape(const GameObjectPtr& object) const
{
    if (!m_root || !object || !object->HasVec3(DIMENSION))
    {
        return nullptr;
    }
    GameObject& target = *object;
    const Vec3f dimension = *target.Vec3At(DIMENSION);
    const float heading = target.HasVec3(ROTATION) ? target.Vec3At(ROTATION)->z : 0.0f;
    if (!IsUsableExtent(dimension.x) || !IsUsableExtent(dimension.y) || !std::isfinite(heading))
    {
        return nullptr;
    }
    const std::int32_t c = static_cast<std::int32_t>(dimension.x);
    const std::int32_t d = static_cast<std::int32_t>(dimension.y);
    // Checked after the cut to whole numbers, because a side of 0.9 has become 0 by now. The
    // product is taken in 64 bits so that two large sides cannot overflow.
    if (static_cast<std::int64_t>(c) * d == 0)
    {
        return nullptr;
    }
    Matrix3x3 rotation;
    rotation.SetRotationAboutZ(heading);
    const std::int32_t corners[8] = {c, d, c, -d, -c, -d, -c, d};
    std::int32_t outline[8];
    for (int i = 0; i < 4; ++i)
    {
        const NiPoint3 turned = rotation.MultiplyPoint(
            NiPoint3(static_cast<float>(corners[2 * i]), static_cast<float>(corners[2 * i + 1]), 0.0f));
        outline[2 * i] = static_cast<std::int32_t>(turned.x);
        outline[2 * i + 1] = static_cast<std::int32_t>(turned.y);
    }
    // Truncation can fold a thin box into a line, which the library must not be handed.
    return NewShape(m_root, 4, outline);
}

void CollisionSystemImpl::MakeEnvironmentShapes()
{
    // Old squares go first, so a repeated call leaks nothing, and a call before loading leaves the
    // slots null.
    for (iAgentShape*& shape : m_squareShapes)
    {
        if (shape)
        {
            shape->release();
            shape = nullptr;
        }
    }
    if (!m_root || !m_loaded)
    {
        return;
    }
    // One unit short of half a cell: a cell size of 100 gives h = 49 and a square 98 wide, which
    // stays inside a cell when centred in it.
    const std::int32_t h = (m_cellSize >> 1) - 1;
    const std::int32_t outline[8] = {h, h, h, -h, -h, -h, -h, h};
    if (!m_root->isValidOutline(4, outline))
    {
        return;
    }
    for (iAgentShape*& shape : m_squareShapes)
    {
        // Each slot gets a shape of its own, since the slots are released one by one.
        shape = m_root->newShape(4, outline);
    }
}

// Objects -----------------------------------------------------------------------------------------

bool CollisionSystemImpl::IsObjectPlaced(const GameObjectPtr& object)
{
    return object && object->placed;
}

// Puts an object into the cells and, if it has a collision type, picks a shape, places an agent
// and enters it in the contexts. True does not promise an agent: objects without a collision type,
// and those the mesh would not place, also return true.
bool CollisionSystemImpl::AddGameObject(const GameObjectPtr& object)
{
    if (!object || object->placed)
    {
        return false;
    }
    GameObject& target = *object;
    // Comes before the collision checks because objects that take no part in collision belong in
    // the cells too. A later false does not take the object out again; UnregisterObject does that.
    CELLPARTITIONSYSTEM()->AddObject(object);

    const bool takesPart = HasCollisionType(target);
    cPosition position = target.HasPosition(POSITION) ? *target.PositionAt(POSITION) : cPosition{};
    if (takesPart && (position.cell == -1 || (m_groundMesh && !m_groundMesh->checkPosition(position))))
    {
        // An object with no cell, or with a position the mesh rejects, starts at a fixed spot on
        // the mesh. Only the local copy changes here, not the object's own POSITION.
        position = MeshPositionAt(1, 1);
    }
    if (!takesPart)
    {
        return true;
    }
    if (!m_groundMesh || !target.HasVec3(DIMENSION))
    {
        return false;
    }
    const Vec3f dimension = *target.Vec3At(DIMENSION);
    if (dimension.x * dimension.y == 0.0f)
    {
        LogConsoleFormat(LOGSOURCE(),
                         L"collision system add failed: dimension ob bounding box is zero for gameobject (#/#)",
                         target.GetFolder(), target.GetName());
        return false;
    }
    // Sizes that cannot become mesh coordinates, and negative ones, are refused before any conversion.
    if (!IsUsableExtent(dimension.x) || !IsUsableExtent(dimension.y) || !std::isfinite(dimension.z) ||
        dimension.x < 0.0f || dimension.y < 0.0f)
    {
        LogConsoleFormat(LOGSOURCE(), L"collision system add failed: dimension of gameobject (#/#) is out of range",
                         target.GetFolder(), target.GetName());
        return false;
    }

    bool hasRadius = false;
    float radius = 0.0f;
    // An explicit collision radius wins over the actor rule, which takes the half extent in y as
    // the radius.
    if (target.HasFloat(COLLISIONRADIUS))
    {
        hasRadius = true;
        radius = *target.FloatAt(COLLISIONRADIUS);
    }
    else if (target.TestBool(ACTOR))
    {
        hasRadius = true;
        radius = dimension.y;
    }
    if (hasRadius && !(std::isfinite(radius) && std::fabs(radius) <= kMaxExtent))
    {
        LogConsoleFormat(LOGSOURCE(),
                         L"collision system add failed: collision radius of gameobject (#/#) is out of range",
                         target.GetFolder(), target.GetName());
        return false;
    }

    iAgentShape* shape = nullptr;
    // A radius of zero or less is allowed and leads to the bounding box, just like having no
    // radius.
    if (hasRadius && radius > 0.0f)
    {
        // Dividing by cos(22.5 degrees) gives the corner distance of a regular octagon whose sides
        // lie at the radius, and 1.5 is added on top. This must use the radius before the ladder
        // rounds it down: 87 gives about 94.2 + 1.5 = 95.7, although the shape comes from the 80
        // rung.
        target.agentReach = radius / std::cos(std::numbers::pi_v<float> / 8.0f) + 1.5f;
        shape = FindShapeForRadius(radius);
        if (!shape)
        {
            LogConsoleFormat(LOGSOURCE(), L"collision system add failed: no symmetric shape found for gameobject (#/#)",
                             target.GetFolder(), target.GetName());
            return false;
        }
    }
    else
    {
        shape = CreateBoundingShape(object);
        if (!shape)
        {
            LogConsoleFormat(LOGSOURCE(), L"collision system add failed: gameobject (#/#) got no bounding volume",
                             target.GetFolder(), target.GetName());
            return false;
        }
        if (target.TestBool(OBSTACLE))
        {
            // An obstacle keeps a handle on its own shape, which UnregisterObject clears again.
            SetObjectObstacleShape(target, shape);
        }
        // Otherwise the library keeps the shape until the unload.
    }

    iAgent* agent = m_groundMesh->placeAgent(shape, position);
    if (!agent)
    {
        // The object stays in the cells without an agent. The functions that move agents between
        // groups and contexts do nothing for it.
        return true;
    }
    agent->moveTo(position);
    // The id leads from an agent back to its game object.
    agent->setUserData(static_cast<std::int32_t>(target.GetId()));
    // Must come before the steps below, because MoveAgentToObstacleGroups and CreateActorContext
    // read the agent from the object.
    SetObjectAgent(target, agent);
    AddAgentToContexts(agent, true, object);
    if (target.TestBool(GROUNDFIXED))
    {
        // The agent was entered as a free one just above, so a fixed object is moved over to the
        // groups at once.
        MoveAgentToObstacleGroups(object);
    }
    if (target.TestBool(ACTOR))
    {
        CreateActorContext(object);
    }
    return true;
}

bool CollisionSystemImpl::RemoveGameObject(std::uint32_t id)
{
    GameObjectPtr object;
    if (!GAMEOBJECTMANAGER()->GetObject(id, object))
    {
        return false;
    }
    return UnregisterObject(object);
}

bool CollisionSystemImpl::UnregisterObject(const GameObjectPtr& object)
{
    if (!object || !object->placed)
    {
        return false;
    }
    GameObject& target = *object;
    // The cells are cleared even when there is no mesh, though the result is then false.
    CELLPARTITIONSYSTEM()->RemoveObject(target.GetId());
    if (!m_groundMesh)
    {
        return false;
    }
    if (iAgent* agent = GetObjectAgent(target))
    {
        // The flag tells where the agent is: a fixed object is looked for in the obstacle groups,
        // a free one in the full contexts.
        RemoveAgentFromContexts(agent, !target.TestBool(GROUNDFIXED), object);
        if (target.TestBool(ACTOR))
        {
            DestroyActorContext(object);
        }
    }
    // The handles are cleared last, because DestroyActorContext still needs the agent to find it
    // in the other actors' contexts.
    SetObjectMeshPath(target, nullptr);
    SetObjectAgent(target, nullptr);
    SetObjectObstacleShape(target, nullptr);
    return true;
}

void CollisionSystemImpl::FixObstacleToGround(const GameObjectPtr& object)
{
    if (!object || !object->TestBool(OBSTACLE) || object->TestBool(GROUNDFIXED))
    {
        return;
    }
    // Flag and agent have to change together, since UnregisterObject trusts GROUNDFIXED to know
    // where to remove the agent. The test above makes a repeated call harmless.
    SetBoolVariable(*object, GROUNDFIXED, "groundfixed", true);
    MoveAgentToObstacleGroups(object);
}

void CollisionSystemImpl::UnfixObstacle(const GameObjectPtr& object)
{
    if (!object || !object->TestBool(OBSTACLE) || !object->TestBool(GROUNDFIXED))
    {
        return;
    }
    MoveAgentToContexts(object);
    SetBoolVariable(*object, GROUNDFIXED, "groundfixed", false);
}

// Contexts -----------------------------------------------------------------------------------------

iQueryContext* CollisionSystemImpl::GetShapeContext(const std::string& shapeName, const GameObjectPtr&, bool full) const
{
    if (shapeName.empty())
    {
        return nullptr;
    }
    // The callers' direct argument arrives here as full: single agents go straight into the full
    // contexts, while the group contexts are used to reach the obstacle group.
    const auto& contexts = full ? m_fullContexts : m_groupContexts;
    auto found = contexts.find(shapeName);
    return found == contexts.end() ? nullptr : found->second;
}

iObstacleGroup* CollisionSystemImpl::GetObstacleGroup(const std::string& shapeName) const
{
    auto found = m_obstacleGroups.find(shapeName);
    return found == m_obstacleGroups.end() ? nullptr : found->second;
}

// Without own this is the shape's group context. With own it is the object's personal context,
// whose first group is exchanged for the one of the requested shape, so the call changes that
// context although the method is const.
iQueryContext* CollisionSystemImpl::GetPathContext(const std::string& shapeName, const GameObjectPtr& object,
                                                   bool own) const
{
    if (shapeName.empty())
    {
        return nullptr;
    }
    if (!own)
    {
        return GetShapeContext(shapeName, object, false);
    }
    iQueryContext* context = object ? GetObjectContext(*object) : nullptr;
    auto found = m_obstacleGroups.find(shapeName);
    if (!context || found == m_obstacleGroups.end())
    {
        return nullptr;
    }
    if (iObstacleGroup* group = found->second)
    {
        // Slot 0 is kept for the shape's group. Asking for "visitor" and later for "staff"
        // detaches the first group and attaches the second, and asking twice for the same shape
        // changes nothing.
        if (context->groupCount() == 0)
        {
            context->attachGroup(group);
        }
        else if (iObstacleGroup* attached = context->groupAt(0); attached != group)
        {
            context->detachGroup(attached);
            context->attachGroup(group);
        }
    }
    return context;
}

// Enters the agent under each name in the object's list, either straight into the full context or
// into the shape's obstacle group. RemoveAgentFromContexts must later be called with the same
// direct value to find it.
void CollisionSystemImpl::AddAgentToContexts(iAgent* agent, bool direct, const GameObjectPtr& object)
{
    if (!agent || !object || !object->HasStringList(COLLISIONCONTEXTADD))
    {
        return;
    }
    GameObject& target = *object;
    bool railChecked = false;
    float ground = 0.0f;
    // The height rules apply only to rails going into the groups; a free agent is entered for all
    // its known shapes.
    const bool rail = !direct && target.TestBool(OBSTACLE) && target.TestBool(JAMBLESSRAIL);
    const std::vector<std::string> names = *target.StringListAt(COLLISIONCONTEXTADD);
    for (const std::string& name : names)
    {
        iQueryContext* context = GetShapeContext(name, object, direct);
        if (!context)
        {
            continue;
        }
        if (direct)
        {
            context->insertAgent(agent);
            continue;
        }
        if (rail)
        {
            const Vec3f translation = target.HasVec3(TRANSLATION) ? *target.Vec3At(TRANSLATION) : Vec3f();
            // The ground height is the same for all names, so the terrain is asked once per call,
            // and 0 stands in where it has no height.
            if (!railChecked)
            {
                railChecked = true;
                if (!TERRAIN()->GetHeightAt(nullptr, translation.x, translation.y, ground))
                {
                    ground = 0.0f;
                }
            }
            // The rail reaches from translation.z up to translation.z plus twice this value. Say
            // the ground is at 100, pass-under is 150 and step-over is 40: a rail at 260 is above
            // 250 and is skipped, and so is one at 105 with half height 10, whose top of 125 is
            // below 140.
            const float halfHeight = target.HasVec3(DIMENSION) ? target.Vec3At(DIMENSION)->z : 0.0f;
            const float passUnder = GetPassUnderHeight(name);
            const float stepOver = GetStepOverHeight(name);
            // Actors walk under a high rail and step over a low one.
            if ((passUnder > 0.0f && translation.z > ground + passUnder) ||
                (stepOver > 0.0f && ground + stepOver > translation.z + 2.0f * halfHeight))
            {
                // Skips this shape only, so the same rail can still block a shape that has no such
                // height.
                continue;
            }
        }
        if (context->groupCount() > 0)
        {
            // Going through the context reaches the group shared with the full context, so one
            // insertion serves both.
            if (iObstacleGroup* group = context->groupAt(0))
            {
                group->insertAgent(agent);
            }
        }
    }
}

void CollisionSystemImpl::RemoveAgentFromContexts(iAgent* agent, bool direct, const GameObjectPtr& object)
{
    if (!agent || !object || !object->HasStringList(COLLISIONCONTEXTADD))
    {
        return;
    }
    const std::vector<std::string> names = *object->StringListAt(COLLISIONCONTEXTADD);
    for (const std::string& name : names)
    {
        iQueryContext* context = GetShapeContext(name, object, direct);
        if (!context)
        {
            continue;
        }
        if (direct)
        {
            // Membership is tested first because the agent need not be under every listed name: a
            // rail may have been skipped for some shapes when it was added.
            if (context->includes(agent))
            {
                context->eraseAgent(agent);
            }
        }
        else if (context->groupCount() > 0)
        {
            iObstacleGroup* group = context->groupAt(0);
            if (group && group->includes(agent))
            {
                group->eraseAgent(agent);
            }
        }
    }
}

void CollisionSystemImpl::MoveAgentToObstacleGroups(const GameObjectPtr& object)
{
    if (iAgent* agent = object ? GetObjectAgent(*object) : nullptr)
    {
        // Taken out before it is put in, so the agent is not held both singly and through a group.
        RemoveAgentFromContexts(agent, true, object);
        AddAgentToContexts(agent, false, object);
    }
}

void CollisionSystemImpl::MoveAgentToContexts(const GameObjectPtr& object)
{
    if (iAgent* agent = object ? GetObjectAgent(*object) : nullptr)
    {
        RemoveAgentFromContexts(agent, false, object);
        AddAgentToContexts(agent, true, object);
    }
}

void CollisionSystemImpl::CreateGroupsAndContexts()
{
    // Needs the mesh. The entries are overwritten without a release, so Unload has to run before
    // groups are made a second time.
    if (!m_groundMesh)
    {
        return;
    }
    for (const char* name : kShapeNames)
    {
        m_obstacleGroups[name] = m_groundMesh->createObstacleGroup();
    }
    for (const char* name : kShapeNames)
    {
        m_groupContexts[name] = m_groundMesh->newContext();
    }
    for (const char* name : kShapeNames)
    {
        m_fullContexts[name] = m_groundMesh->newContext();
    }
    for (const char* name : kShapeNames)
    {
        // Both contexts of a name share this one group, so a fixed obstacle inserted once counts
        // for both.
        iObstacleGroup* group = m_obstacleGroups[name];
        if (iQueryContext* full = m_fullContexts[name])
        {
            full->attachGroup(group);
        }
        if (iQueryContext* own = m_groupContexts[name])
        {
            own->attachGroup(group);
        }
    }
}

// Actor contexts ----------------------------------------------------------------------------------

void CollisionSystemImpl::CreateActorContext(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    // A context the actor already has is kept.
    if (!GetObjectContext(target) && m_groundMesh)
    {
        SetObjectContext(target, m_groundMesh->newContext());
    }
    if (!target.HasULongList(COLLIDERLIST))
    {
        return;
    }
    std::vector<std::uint32_t>& colliders = *target.ULongListAt(COLLIDERLIST);
    // The index moves on only when an entry stays, as erasing pulls the next one into its place.
    // If actor 7 lists 3, 7 and 9, and 9 is not placed, only 3 is left.
    for (std::size_t i = 0; i < colliders.size();)
    {
        const std::uint32_t id = colliders[i];
        GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!other || id == target.GetId() || !other->TestBool(ACTOR) || !other->placed)
        {
            colliders.erase(colliders.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // The link is made from both sides, so that either actor can undo it when it is removed.
        if (other->HasULongList(COLLIDERLIST))
        {
            other->ULongListAt(COLLIDERLIST)->push_back(target.GetId());
        }
        else
        {
            other->AddULongList("colliderlist", {target.GetId()});
        }
        // Works only if the other actor has its context and agent too; otherwise neither context
        // changes.
        AddToEachOthersContext(object, other);
        ++i;
    }
}

void CollisionSystemImpl::DestroyActorContext(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    SetObjectContext(target, nullptr);
    iAgent* agent = GetObjectAgent(target);
    if (!agent || !target.HasULongList(COLLIDERLIST))
    {
        return;
    }
    std::vector<std::uint32_t>& colliders = *target.ULongListAt(COLLIDERLIST);
    // Uses up the actor's own list, so after removal it no longer names its former colliders.
    while (!colliders.empty())
    {
        const std::uint32_t id = colliders.front();
        colliders.erase(colliders.begin());
        GameObjectPtr other = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!other)
        {
            continue;
        }
        if (iQueryContext* context = GetObjectContext(*other); context && context->includes(agent))
        {
            context->eraseAgent(agent);
        }
        if (other->HasULongList(COLLIDERLIST))
        {
            std::vector<std::uint32_t>& theirs = *other->ULongListAt(COLLIDERLIST);
            for (auto it = theirs.begin(); it != theirs.end(); ++it)
            {
                // One back entry is removed for each entry in the own list, matching the one
                // CreateActorContext adds.
                if (*it == target.GetId())
                {
                    theirs.erase(it);
                    break;
                }
            }
        }
    }
}

void CollisionSystemImpl::AddToEachOthersContext(const GameObjectPtr& a, const GameObjectPtr& b)
{
    if (!a || !b)
    {
        return;
    }
    iQueryContext* contextA = GetObjectContext(*a);
    iQueryContext* contextB = GetObjectContext(*b);
    iAgent* agentA = GetObjectAgent(*a);
    iAgent* agentB = GetObjectAgent(*b);
    // All four parts are required, so the pair is linked both ways or not at all.
    if (contextA && contextB && agentA && agentB)
    {
        contextA->insertAgent(agentB);
        contextB->insertAgent(agentA);
    }
}

// Touches only the contexts. The COLLIDERLIST entries stay as they are.
void CollisionSystemImpl::RemoveFromEachOthersContext(const GameObjectPtr& a, const GameObjectPtr& b)
{
    if (!a || !b)
    {
        return;
    }
    iQueryContext* contextA = GetObjectContext(*a);
    iQueryContext* contextB = GetObjectContext(*b);
    iAgent* agentA = GetObjectAgent(*a);
    iAgent* agentB = GetObjectAgent(*b);
    if (contextA && contextB && agentA && agentB)
    {
        if (contextA->includes(agentB))
        {
            contextA->eraseAgent(agentB);
        }
        if (contextB->includes(agentA))
        {
            contextB->eraseAgent(agentA);
        }
    }
}

// Looks in one direction only: whether b's agent is in a's context.
bool CollisionSystemImpl::ContextIncludes(const GameObjectPtr& a, const GameObjectPtr& b) const
{
    if (!a || !b)
    {
        return false;
    }
    iQueryContext* context = GetObjectContext(*a);
    iAgent* agent = GetObjectAgent(*b);
    return context && agent && context->includes(agent);
}

// Paths ---------------------------------------------------------------------------------------------

bool CollisionSystemImpl::WritePath(const iMeshPath* path, iOutputStream& stream) const
{
    if (!m_groundMesh || !path)
    {
        return false;
    }
    m_groundMesh->writePath(path, &stream);
    return true;
}

iMeshPath* CollisionSystemImpl::ReadPath(const char* data, std::uint32_t size) const
{
    if (!m_groundMesh || !data)
    {
        return nullptr;
    }
    return m_groundMesh->readPath(data, size);
}

void CollisionSystemImpl::GetPathEnd(const iMeshPath* path, cPosition& end, bool& found) const
{
    const int size = path ? path->size() : 0;
    // A null or empty path gives found = false and a default position, so the caller must test
    // found before using end.
    found = size > 0;
    end = found ? path->pointAt(size - 1) : cPosition{};
}

// Unload --------------------------------------------------------------------------------------------

void CollisionSystemImpl::Unload()
{
    for (iAgentShape* shape : m_ladderShapes)
    {
        if (!shape)
        {
            continue;
        }
        if (m_groundMesh)
        {
            // Preparations are undone while both mesh and shape still exist, in the opposite order
            // to BuildShapeLadder.
            m_groundMesh->releasePathPreparation(shape);
            m_groundMesh->releasePreparation(shape);
        }
        shape->release();
    }
    m_ladderShapes.clear();
    m_ladderRadii.clear();
    for (iAgentShape*& shape : m_squareShapes)
    {
        if (shape)
        {
            shape->release();
            shape = nullptr;
        }
    }
    // The swap gives the memory back, where clear would keep the capacity that GetMemoryUse
    // counts.
    std::vector<cPosition>().swap(m_cellPositions);
    for (auto& table : m_environment.agents)
    {
        // The tables hold plain pointers, so the agents are released before Clear drops them.
        for (iAgent* agent : table)
        {
            if (agent)
            {
                agent->release();
            }
        }
    }
    m_environment.Clear();
    // Mud and lawn stay until the next load replaces them.
    for (std::int32_t type = 1; type <= 5; ++type)
    {
        m_pseudoObjects[static_cast<std::size_t>(type)] = nullptr;
    }
    for (const char* name : kShapeNames)
    {
        iObstacleGroup* group = m_obstacleGroups[name];
        if (!group)
        {
            continue;
        }
        // Groups are detached from both contexts before any of them is released, so no context is
        // left pointing at a dead group.
        if (iQueryContext* full = m_fullContexts[name])
        {
            full->detachGroup(group);
        }
        if (iQueryContext* context = m_groupContexts[name])
        {
            context->detachGroup(group);
        }
    }
    for (auto& entry : m_obstacleGroups)
    {
        if (entry.second)
        {
            entry.second->release();
            // The entry stays with a null value, so lookups between two loads answer null and a
            // second Unload, such as the destructor's, skips it.
            entry.second = nullptr;
        }
    }
    for (auto& entry : m_groupContexts)
    {
        if (entry.second)
        {
            entry.second->release();
            entry.second = nullptr;
        }
    }
    for (auto& entry : m_fullContexts)
    {
        if (entry.second)
        {
            entry.second->release();
            entry.second = nullptr;
        }
    }
    if (m_groundMesh)
    {
        // The mesh goes after the groups and contexts made from it, and the library root after the
        // mesh.
        m_groundMesh->release();
        m_groundMesh = nullptr;
    }
    if (m_root)
    {
        // Also ends the bounding shapes that AddGameObject left to the library.
        m_root->releaseEverything();
        m_root = nullptr;
    }
    m_gridPointCount = 0;
    m_pointsPerSide = 0;
    m_loaded = false;
    m_tickCursor = 0;
}

// Counts this object and its own containers by capacity. What the library holds for meshes, shapes
// and agents is not included.
std::uint32_t CollisionSystemImpl::GetMemoryUse() const
{
    std::size_t bytes = sizeof(*this);
    bytes += m_cellPositions.capacity() * sizeof(cPosition);
    bytes += m_environment.MemoryBytes();
    bytes += MapBytes(m_obstacleGroups) + MapBytes(m_groupContexts) + MapBytes(m_fullContexts);
    bytes += MapBytes(m_passUnderHeights) + MapBytes(m_stepOverHeights);
    bytes += m_ladderRadii.capacity() * sizeof(float) + m_ladderShapes.capacity() * sizeof(iAgentShape*);
    return static_cast<std::uint32_t>(bytes);
}
