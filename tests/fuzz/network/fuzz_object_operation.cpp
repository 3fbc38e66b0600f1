// An object operation read from a peer's bytes and executed on an object holding a variable of
// every operand kind, single and list, then dumped.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/Network/NetMessages/ObjectOperationMessage.h"
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

void QuietFuzzLogs();

namespace
{
// Object 1 with a variable of every operand kind, single and list, under the vocabulary's first
// key (id 0), which a zero key in the input finds. Made anew for every input, so appended lists
// do not grow over a run.
void MakeTarget()
{
    GAMEOBJECTMANAGER()->RemoveObject(1);
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, L"lion", L"animals", 1);
    const std::string name = KEYREGISTRY()->GetKeyName(0);
    const char* key = name.c_str();
    object->AddChar(key, 1);
    object->AddUChar(key, 1);
    object->AddShort(key, 1);
    object->AddUShort(key, 1);
    object->AddLong(key, 1);
    object->AddULong(key, 1);
    object->AddInt64(key, 1);
    object->AddFloat(key, 1);
    object->AddDouble(key, 1);
    object->AddCharList(key, {1});
    object->AddUCharList(key, {1});
    object->AddShortList(key, {1});
    object->AddUShortList(key, {1});
    object->AddLongList(key, {1});
    object->AddULongList(key, {1});
    object->AddInt64List(key, {1});
    object->AddFloatList(key, {1});
    object->AddDoubleList(key, {1});
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The singletons the inputs reach are made before the exit clean-up is registered, so it
    // destroys them at the end.
    GAMEOBJECTMANAGER();
    KEYREGISTRY();
    QuietFuzzLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BitStream view(BitStreamView{}, data, static_cast<std::uint32_t>(size));
    NetStream stream(&view, true, false);
    ObjectOperationMessage operation;
    if (!operation.ReadOperation(stream))
    {
        return 0;
    }
    if (view.GetReadOffset() > view.GetBitsUsed())
    {
        __builtin_trap();
    }
    MakeTarget();
    operation.Execute();
    if (operation.DumpText().empty())
    {
        __builtin_trap();
    }
    return 0;
}
