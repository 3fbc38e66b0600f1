/*
 * Prepares a ground mesh and offers helpers for objects, keys, streams and paths. The mesh given
 * to the collision system is also the one GivePath searches, so GivePath needs SetUp first.
 */
#include "PayloadWorld.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/Network/NetStream.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/utils/BitStream.h"

void PayloadWorld::SetUp()
{
    mesh = testsupport::MakeGroundMesh();
    ASSERT_NE(mesh, nullptr);
    COLLISIONSYSTEM()->SetGroundMesh(mesh);
    logs.Clear();
}

void PayloadWorld::TearDown()
{
    // Objects go first, while the collision system still holds the mesh their paths were found on.
    GAMEOBJECTMANAGER()->Clear();
    COLLISIONSYSTEM()->Unload();
}

GameObjectPtr PayloadWorld::MakeObject(std::uint32_t id)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"lion", L"animals", id);
    return object;
}

KeyId PayloadKey(const char* name)
{
    return KEYREGISTRY()->GetKeyId(name);
}

std::unique_ptr<NetStream> NewPayloadStream(bool packed)
{
    return std::make_unique<NetStream>(new BitStream(), false, packed);
}

void PayloadWorld::GivePath(GameObject& object, int toX, int toY)
{
    // Every path starts at 50, 50; only the target varies.
    iMeshPath* path = testsupport::FindGroundPath(mesh, 50, 50, toX, toY);
    ASSERT_NE(path, nullptr);
    SetObjectMeshPath(object, path);
}
