/*
 * Builds and clears the small world the navigation tests run in, and makes the objects they place
 * in it. SetUp must run first, since it stores the collision system pointer that the makers and At
 * use. MakeThing writes the placement variables; MakeActor and MakeObstacle build on it, add the
 * collision variables and then hand the object to the collision system. Objects stay in the global
 * object manager until a test removes them or TearDown clears it.
 */
#include "NavigationFixture.h"

#include "CollisionWorld.h"
#include "FixtureTerrain.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObject.h"

void NavigationFixture::SetUp()
{
    HubFixture::SetUp();
    NavigationController::SetSettings({});
    ASSERT_NE(testsupport::MakeFixtureTerrain(1, 9, 100.0f), nullptr);
    StartStore();
    collision = COLLISIONSYSTEM();
    ASSERT_TRUE(testsupport::StartCollisionWorld());
}

void NavigationFixture::TearDown()
{
    // The objects go first, while the collision world still exists. This also runs when an ASSERT
    // in SetUp has failed, because GoogleTest calls TearDown even then.
    GAMEOBJECTMANAGER()->Clear();
    NavigationController::SetSettings({});
    HubFixture::TearDown();
    testsupport::StopCollisionWorld();
}

GameObjectPtr NavigationFixture::MakeThing(std::uint32_t id, float x, float y, float heading, const Vec3f& dimension)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"thing" + std::to_wstring(id), L"test", id);
    object->AddVec3("translation", Vec3f(x, y, 0.0f));
    object->AddVec3("rotation", Vec3f(0.0f, 0.0f, heading));
    object->AddVec3("dimension", dimension);
    object->AddPosition("position", collision->MeshPositionAtFloat(x, y));
    object->AddFloat("fineposx", 0.0f);
    object->AddFloat("fineposy", 0.0f);
    object->AddInt("cell", -1);
    return object;
}

GameObjectPtr NavigationFixture::MakeActor(std::uint32_t id, float x, float y, float heading,
                                           const std::string& collisionType, float radius)
{
    GameObjectPtr object = MakeThing(id, x, y, heading, Vec3f(20.0f, 20.0f, 40.0f));
    object->AddBool("actor", true);
    object->AddBool("obstacle", false);
    object->AddString("collisiontype", collisionType);
    object->AddFloat("collisionradius", radius);
    object->AddStringList("collisioncontextadd", {"standard", "animal", "visitor", "staff"});
    object->AddULongList("colliderlist", {});
    object->AddAnimCode("animation", 110);
    AppGameObject::RegisterVariables(object.Get());
    // EXPECT and not ASSERT, because GoogleTest's fatal checks return without a value and cannot
    // stand in a function that returns one.
    EXPECT_TRUE(collision->AddGameObject(object));
    return object;
}

GameObjectPtr NavigationFixture::MakeObstacle(std::uint32_t id, float x, float y, float halfX, float halfY)
{
    GameObjectPtr object = MakeThing(id, x, y, 0.0f, Vec3f(halfX, halfY, 20.0f));
    object->AddBool("actor", false);
    object->AddBool("obstacle", true);
    object->AddString("collisiontype", "test");
    // Lists wvisitor and wanimal besides the contexts an actor gets, so the box also counts for
    // queries made in those two.
    object->AddStringList("collisioncontextadd", {"standard", "animal", "visitor", "wvisitor", "wanimal", "staff"});
    object->AddULongList("colliderlist", {});
    EXPECT_TRUE(collision->AddGameObject(object));
    collision->FixObstacleToGround(object);
    return object;
}

PathPosition NavigationFixture::At(std::int32_t x, std::int32_t y) const
{
    return collision->MeshPositionAt(x, y);
}

PathPosition NavigationFixture::PositionOf(const GameObjectPtr& object)
{
    return *object->PositionAt(POSITION);
}
