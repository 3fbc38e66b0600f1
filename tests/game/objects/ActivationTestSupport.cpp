/*
 * Turns each outgoing object message into a SentMessage that outlives the call, so a test can
 * compare it later as plain pairs. It also ties the process's base application to the life of a
 * ModeApplication and creates objects through the manager.
 */
#include "ActivationTestSupport.h"

#include "base/GameObject/GameObjectManager.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"

namespace activationtest
{
namespace
{
// Works on the change list of either message type, needing only a type and a key per change; the
// order is kept and the changed values are dropped.
template <class Changes> std::vector<std::pair<std::uint8_t, KeyId>> EntriesOf(const Changes& changes)
{
    std::vector<std::pair<std::uint8_t, KeyId>> entries;
    for (const auto& change : changes)
    {
        entries.emplace_back(change.type, change.key);
    }
    return entries;
}
} // namespace

void RecordingSystems::SendToClients(ClientUpdateLocationObject& message)
{
    messages.push_back({true, message.objectId, message.locationId, EntriesOf(message.changes)});
}

void RecordingSystems::SendToLocationService(LocationServiceUpdateObject& message)
{
    // No connection id is read from this message, so the record holds 0.
    messages.push_back({false, message.objectId, 0, EntriesOf(message.changes)});
}

ModeApplication::ModeApplication()
{
    SetBaseApplication(this);
}

ModeApplication::~ModeApplication()
{
    // Clears the global pointer before the object it names is gone.
    SetBaseApplication(nullptr);
}

GameObjectPtr MakeObject(const wchar_t* name, std::uint32_t id)
{
    GameObjectPtr object;
    GAMEOBJECTMANAGER()->CreateObject(object, name, L"test", id);
    return object;
}
} // namespace activationtest
