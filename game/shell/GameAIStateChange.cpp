#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "game/shell/Game.h"

namespace
{
// What a peer needs to mirror the request: the new target, then the pending-change flag.
template <class Message> void AddAIStateEntries(Message& message)
{
    message.AddEntry(5, AISTATETARGET);
    message.AddEntry(0, AISTATECHANGE);
}
} // namespace

void SendAIStateChange(const GameObjectPtr& object, std::int32_t)
{
    if (!object)
    {
        return;
    }
    const std::uint32_t id = object->GetId();
    if (HasAppModeFlag(kAppModeLocationService))
    {
        LocationServiceLocationManager* locations = LOCATIONSERVICELOCATIONMANAGER();
        ClientUpdateLocationObject message(id, locations->GetConnectionId());
        AddAIStateEntries(message);
        locations->SendToClients(message, true, nullptr);
    }
    if (HasAppModeFlag(kAppModeClient))
    {
        // The client has no transport to the location service: the message is made and dropped.
        LocationServiceUpdateObject message(id);
        AddAIStateEntries(message);
    }
}
