/*
 * Builds the small world that the collision tests run in and takes it down again. SetUp lays out
 * the data folder, the path-finding module and the terrain, but leaves the collision system
 * unconfigured until a test calls Start. Objects from Make are live but have no agent until the
 * test hands them to AddGameObject. Terrain, data store and collision system are reached through
 * global accessors, so a step's effects reach the steps after it.
 */
#include "CollisionFixture.h"

#include "FixtureTerrain.h"
#include "GroundMesh.h"
#include "MinimalApplication.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "base/collision/cErrorHandler.h"
#include "base/terrain/CCellPartitionSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "platform/pathfinding/PathFindingModule.h"
#include "platform/pathfinding/PathInterfaces.h"

namespace
{
constexpr const char* kCollisionTypes = "collisiontype = string\ncollisionradius = float\n"
                                        "collisioncontextadd = string_vector\nactor = bool\nobstacle = bool\n"
                                        "size = vec3float\ncellwater = bool\n";
} // namespace

void CollisionFixture::SetUp()
{
    AIFixture::SetUp();
    // Written before MakeTerrain, because that call starts the data store, which reads this
    // folder.
    WriteData("datatypes.ini", kCollisionTypes);
    RegisterPathFindingModule();
    MakeTerrain(1, 9, 100.0f);
}

void CollisionFixture::TearDown()
{
    // The objects go before the library forgets what they hold.
    GAMEOBJECTMANAGER()->Clear();
    AIFixture::TearDown();
    UnregisterPathFindingModule();
}

void CollisionFixture::MakeTerrain(std::int32_t tiles, std::int32_t pointsPerTile, float cellSize)
{
    // A failed assertion returns from this function only, so the store and the cell partition are
    // then left as they were. The partition comes last because it is sized from the terrain.
    ASSERT_NE(testsupport::MakeFixtureTerrain(tiles, pointsPerTile, cellSize), nullptr);
    StartStore();
    CELLPARTITIONSYSTEM()->Reinitialize();
}

void CollisionFixture::Configure()
{
    MinimalApplication application;
    EXPECT_TRUE(StartCollisionSystem(application));
}

CollisionSystemImpl* CollisionFixture::Start()
{
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    Configure();
    // The library must be set before the ladder is built, as BuildShapeLadder fails without one.
    system->SetLibrary(PathFindingEntryPoint(PathErrorHandler()));
    system->SetGroundMesh(testsupport::MakeGroundMesh());
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(system->BuildShapeLadder());
    system->CreateGroupsAndContexts();
    return system;
}

GameObjectPtr CollisionFixture::Make(const CollisionThing& thing)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"thing", L"test", thing.id);
    CollisionSystemImpl* system = COLLISIONSYSTEM();
    object->AddVec3("translation", Vec3f(thing.x, thing.y, thing.z));
    object->AddVec3("rotation", Vec3f(0.0f, 0.0f, thing.heading));
    object->AddVec3("dimension", thing.dimension);
    // Off the mesh this position has cell -1, for example at (-500, 2000).
    object->AddPosition("position", system->MeshPositionAtFloat(thing.x, thing.y));
    object->AddFloat("fineposx", 0.0f);
    object->AddFloat("fineposy", 0.0f);
    object->AddInt("cell", -1);
    object->AddBool("actor", thing.actor);
    object->AddBool("obstacle", thing.obstacle);
    object->AddBool("jamblessrail", thing.rail);
    object->AddStringList("collisioncontextadd", thing.names);
    object->AddULongList("colliderlist", thing.colliders);
    if (thing.collisionType)
    {
        object->AddString("collisiontype", "test");
    }
    // An absent radius and a radius of 0 differ: 0 asks for the turned bounding box, while a
    // missing variable leaves the size to the dimension.
    if (thing.radius)
    {
        object->AddFloat("collisionradius", *thing.radius);
    }
    return object;
}

iAgent* CollisionFixture::AgentOf(const GameObjectPtr& object)
{
    return GetObjectAgent(*object);
}

void CollisionFixture::WriteEnvironmentObjects()
{
    WriteData("environment/cellfrontier.ini", "collisioncontextadd = animal, visitor\nsize = 200, 200, 0\n");
    WriteData("environment/cellrockside.ini", "collisioncontextadd = animal, visitor\nsize = 200, 200, 0\n");
    WriteData("environment/cellwaterside.ini", "collisioncontextadd = animal\nsize = 200, 200, 0\n");
    WriteData("environment/cellwayside.ini", "collisioncontextadd = animal\nsize = 200, 200, 0\n");
    WriteData("environment/cellwater.ini", "cellwater = 1\nsize = 200, 100, 0\n");
    WriteData("environment/cellmud.ini", "size = 200, 200, 0\n");
    WriteData("environment/celllawn.ini", "size = 200, 200, 0\n");
    // The store was started in SetUp, before these files existed, so it has to start again to see
    // them.
    StartStore();
}
