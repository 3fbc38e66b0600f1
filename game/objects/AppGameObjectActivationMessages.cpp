/*
 * Turns a list of changed keys into network messages. The mode flags are tested independently, so
 * a process with both set sends both messages, and one with neither sends nothing and gets false
 * back.
 */
#include "game/objects/AppGameObjectActivationMessages.h"

#include "base/Application/BaseApplication.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "game/objects/AppGameObjectActivationSystems.h"

namespace appobjects
{
bool SendVariableChanges(std::uint32_t objectId, const std::vector<std::pair<std::uint8_t, KeyId>>& entries)
{
    if (entries.empty())
    {
        return false;
    }
    AppObjectSystems& systems = AppGameObject::ObjectSystems();
    bool sent = false;
    if (HasAppModeFlag(kAppModeLocationService))
    {
        ClientUpdateLocationObject message(objectId, systems.GetLocationServiceConnectionId());
        for (const auto& [code, key] : entries)
        {
            message.AddEntry(code, key);
        }
        systems.SendToClients(message);
        sent = true;
    }
    // Only this direction tests the id: 0xFFFFD8EF still goes to the location service, 0xFFFFD8F0
    // does not.
    if (HasAppModeFlag(kAppModeClient) && objectId < kFirstLocalId)
    {
        LocationServiceUpdateObject message(objectId);
        for (const auto& [code, key] : entries)
        {
            message.AddEntry(code, key);
        }
        systems.SendToLocationService(message);
        sent = true;
    }
    return sent;
}
} // namespace appobjects
