// The message factory over every id (0 to 255) with every creator registered, on bytes from a
// peer, in a world of a small terrain and one game object. A message that is made must dump,
// write and be made again from what it wrote.
#include "FixtureTerrain.h"
#include "GroundMesh.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/OnlineMessageCreators.h"
#include "base/Network/NetMessages/RecordUpdateGameObject.h"
#include "base/Network/NetStream.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/collision/cErrorHandler.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/BitStream.h"
#include "platform/pathfinding/PathFindingModule.h"

#include <cstddef>
#include <cstdint>
#include <memory>

void QuietFuzzLogs();

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The singletons the inputs reach are made before the exit clean-up is registered, so it
    // destroys them at the end, and the path library before them. Object payloads assume a ground
    // mesh on both sides (without one a writer and a reader of the path code disagree).
    PathFindingEntryPoint(PathErrorHandler());
    GAMEOBJECTMANAGER();
    COLLISIONSYSTEM();
    TERRAIN();
    QuietFuzzLogs();
    // The connection's own creators; the systems that own further messages register theirs here
    // as they arrive.
    NetMessageFactory::Instance().Initialize();
    NetMessageFactory::Instance().SetCreator(kRecordUpdateGameObjectId, CreateRecordUpdateGameObject);
    InstallMessageCreators(NetMessageFactory::Instance(), ClientMessageCreators());
    InstallMessageCreators(NetMessageFactory::Instance(), LocationServiceMessageCreators());
    // Ground messages write into a 9 x 9-point terrain; object updates reach object 1 (ids in
    // the first bytes of a body), every other id fails.
    COLLISIONSYSTEM()->SetGroundMesh(testsupport::MakeGroundMesh());
    if (!testsupport::MakeFixtureTerrain(1, 9, 100.0f))
    {
        __builtin_trap();
    }
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"lion", L"animals", 1);
    object->AddLong("price", 258);
    object->AddFloat("speed", 1.5f);
    object->AddULongList("friends", {2u, 3u});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
    {
        return 0;
    }
    const std::uint8_t id = data[0];
    const bool packed = data[1] & 1;
    BitStream view(BitStreamView{}, data + 2, static_cast<std::uint32_t>(size - 2));
    NetStream stream(&view, true, packed);
    std::unique_ptr<NetMessage> message(NetMessageFactory::Instance().Create(id, &stream));
    if (view.GetReadOffset() > view.GetBitsUsed())
    {
        __builtin_trap();
    }
    if (!message)
    {
        return 0;
    }
    if (message->id != id || message->Dump().empty())
    {
        __builtin_trap();
    }
    NetStream again(new BitStream(), false, packed);
    message->Write(&again);
    std::unique_ptr<NetMessage> back(NetMessageFactory::Instance().Create(id, &again));
    if (!back || again.BitsLeft() != 0)
    {
        __builtin_trap();
    }
    return 0;
}
