/*
 * Passes on an object's USERID and INVENTORYLIST when they have changed, in a message that fits
 * the role of the process. A client process addresses the location service, a location service
 * process its clients, and the same helper fills either message with the changed keys. A message
 * that ends up without entries is not handed on.
 */
#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/Network/ClientLocationManager.h"
#include "base/Network/GameObjectDataType.h"
#include "base/Network/LocationServiceLocationManager.h"
#include "base/Network/NetMessages/ClientObjectMessages.h"
#include "base/Network/NetMessages/LocationServiceObjectMessages.h"
#include "game/economy/Inventory.h"

namespace
{
// An entry carries the key and its data type; no value is read here. A key the object does not
// have is passed over before its change state is asked.
template <class Message> void AddInventoryChanges(Message& message, const GameObject& object)
{
    if (object.HasULong(USERID) && object.IsULongChanged(USERID))
    {
        message.AddEntry(kDataULong, USERID);
    }
    if (object.HasULongList(INVENTORYLIST) && object.IsULongListChanged(INVENTORYLIST))
    {
        message.AddEntry(kDataULongList, INVENTORYLIST);
    }
}
} // namespace

void Inventory::SyncInventory(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    if (HasAppModeFlag(kAppModeClient))
    {
        // The location service of this process takes it through its connection, when there is one.
        LocationServiceUpdateObject message(object->GetId());
        AddInventoryChanges(message, *object);
        if (!message.changes.empty())
        {
            CLIENTLOCATIONMANAGER()->StampClientMessage(message);
        }
    }
    else if (HasAppModeFlag(kAppModeLocationService))
    {
        LocationServiceLocationManager* locations = LOCATIONSERVICELOCATIONMANAGER();
        ClientUpdateLocationObject message(object->GetId(), locations->GetConnectionId());
        AddInventoryChanges(message, *object);
        if (!message.changes.empty())
        {
            locations->SendToClients(message, true, nullptr);
        }
    }
    // Reached with neither mode flag set and with nothing sent too. It has to follow the branches
    // above, which still ask for the change state of both keys.
    if (object->HasULong(USERID))
    {
        object->FetchULongChanged(USERID);
    }
    if (object->HasULongList(INVENTORYLIST))
    {
        object->FetchULongListChanged(INVENTORYLIST);
    }
}
