// The replay record of a game object (id 52) made by its creator from recorded bytes, over a
// world of three objects with variables of every sent kind and paths on a ground mesh. A record
// that is made must write itself and be made again from what it wrote.
#include "GroundMesh.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/Network/NetMessageFactory.h"
#include "base/Network/NetMessages/RecordUpdateGameObject.h"
#include "base/Network/NetStream.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectMeshPath.h"
#include "base/collision/cErrorHandler.h"
#include "base/utils/BitStream.h"
#include "platform/pathfinding/PathFindingModule.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

void QuietFuzzLogs();

namespace
{
// Every variable under the vocabulary's first key (id 0), which a few input bits reach.
void AddVariables(GameObject& object)
{
    const std::string name = KEYREGISTRY()->GetKeyName(0);
    const char* key = name.c_str();
    object.AddBool(key, true);
    object.AddChar(key, 'a');
    object.AddUChar(key, 200);
    object.AddShort(key, -3);
    object.AddUShort(key, 3);
    object.AddLong(key, 258);
    object.AddULong(key, 7);
    object.AddInt64(key, -1);
    object.AddFloat(key, 1.5f);
    object.AddDouble(key, 2.5);
    object.AddAnimCode(key, 4);
    object.AddNeedCode(key, 5);
    object.AddVec3(key, Vec3f(1.0f, 2.0f, 3.0f));
    object.AddPosition(key, cPosition{1, 2, 3});
    object.AddString(key, "abc");
    object.AddWString(key, L"abc");
    object.AddBoolList(key, {true, false});
    object.AddCharList(key, {1, 2});
    object.AddUCharList(key, {1, 2});
    object.AddShortList(key, {1, 2});
    object.AddUShortList(key, {1, 2});
    object.AddLongList(key, {1, 2});
    object.AddULongList(key, {1, 2});
    object.AddInt64List(key, {1, 2});
    object.AddFloatList(key, {1, 2});
    object.AddDoubleList(key, {1, 2});
    object.AddAnimCodeList(key, {1, 2});
    object.AddNeedCodeList(key, {1, 2});
    object.AddPositionList(key, {cPosition{1, 2, 3}});
    object.AddStringList(key, {"a", "b"});
    object.AddWStringList(key, {L"a", L"b"});
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The singletons the inputs reach are made before the exit clean-up is registered, so it
    // destroys them at the end, and the path library before them, so it outlives the objects'
    // paths.
    PathFindingEntryPoint(PathErrorHandler());
    GAMEOBJECTMANAGER();
    KEYREGISTRY();
    COLLISIONSYSTEM();
    QuietFuzzLogs();
    NetMessageFactory::Instance().Initialize();
    NetMessageFactory::Instance().SetCreator(kRecordUpdateGameObjectId, CreateRecordUpdateGameObject);
    iMesh* mesh = testsupport::MakeGroundMesh();
    COLLISIONSYSTEM()->SetGroundMesh(mesh);
    // Small ids, which the first bytes of a record reach most easily.
    for (std::uint32_t id = 1; id <= 3; ++id)
    {
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"lion", L"animals", id);
        AddVariables(*object);
        SetObjectMeshPath(*object, testsupport::FindGroundPath(mesh, 50, 50, 100 * id, 700));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    const bool packed = data[0] & 1;
    BitStream view(BitStreamView{}, data + 1, static_cast<std::uint32_t>(size - 1));
    NetStream stream(&view, true, packed);
    std::unique_ptr<NetMessage> message(NetMessageFactory::Instance().Create(kRecordUpdateGameObjectId, &stream));
    if (view.GetReadOffset() > view.GetBitsUsed())
    {
        __builtin_trap();
    }
    if (!message)
    {
        return 0;
    }
    NetStream again(new BitStream(), false, packed);
    message->Write(&again);
    std::unique_ptr<NetMessage> back(NetMessageFactory::Instance().Create(kRecordUpdateGameObjectId, &again));
    if (!back || again.BitsLeft() != 0)
    {
        __builtin_trap();
    }
    return 0;
}
