/*
 * Makes an item from its definition and hangs it below a container. CreateAttachedGameObject
 * creates the object and hands its id to AttachCreatedObject, which can also be called for an item
 * that already exists. That function first clears the slots the item needs, then takes one of two
 * routes: a plain attach, or the avatar's inventory when the container is the avatar or an actor
 * it owns.
 */
#include "game/objects/AttachedGameObject.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"

GameObjectPtr& CreateAttachedGameObject(const GameObjectPtr& container, const std::wstring& name,
                                        const std::wstring& folder, GameObjectPtr& out)
{
    // Cleared first so that every failure below returns null. The container must therefore be a
    // different pointer variable from out.
    out = GameObjectPtr();
    if (!container)
    {
        return out;
    }
    // The manager would make an empty object for a type the data store lacks.
    GameObjectPtr item;
    if (!name.empty() && DataObjectExists(name, folder))
    {
        AppGameObject::CreateObject(item, name, folder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, 0, 0);
    }
    if (item && AttachCreatedObject(item->GetId(), container))
    {
        out = item;
    }
    return out;
}

bool AttachCreatedObject(std::uint32_t itemId, const GameObjectPtr& container)
{
    const GameObjectPtr item = GAMEOBJECTMANAGER()->ObjectOrNull(itemId);
    if (!item || !container)
    {
        return false;
    }
    const std::uint32_t containerId = container->GetId();
    const std::uint32_t avatar = SingletonExists<UserManager>() ? USERMANAGER()->GetAvatarId() : 0;
    // The avatar test comes first for a reason: without a UserManager the id is 0, and the manager
    // is then not asked.
    const bool owned = avatar != 0 && USERMANAGER()->OwnsActor(avatar, containerId);
    ObjectSubordinator* subordinator = OBJECTSUBORDINATOR();
    // A copy: destroying an occupant may change what the subordinator hands back.
    const std::vector<std::string> slots = subordinator->GetChildSlots(itemId);
    for (const std::string& slot : slots)
    {
        const std::uint32_t occupant = subordinator->FindChildInSlot(containerId, slot);
        const GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(occupant);
        // Skips free slots, and also the item itself in case it already hangs in one of them.
        if (!child || occupant == itemId)
        {
            continue;
        }
        // On a container the avatar does not own, every occupant goes. On an owned one, default
        // items stay.
        if (!owned || !Inventory::IsDefaultItem(occupant, containerId))
        {
            AppGameObject::DestroyObjectRecursive(occupant, nullptr, nullptr, false, false, true);
        }
    }
    // With avatar 7, container 7 and any actor that 7 owns go on to the inventory, while an
    // unowned container 9 gets a plain attach. Without an avatar it is a plain attach for all.
    if (!owned && (avatar == 0 || containerId != avatar))
    {
        return subordinator->Attach(containerId, itemId);
    }
    // The avatar holds the user's items: its list is made the first time one comes to it.
    if (const GameObjectPtr holder = GAMEOBJECTMANAGER()->ObjectOrNull(avatar);
        holder && !holder->HasULongList(INVENTORYLIST))
    {
        holder->AddULongList("inventorylist", {});
    }
    // The item has to be in the inventory before it can be equipped, so a failed add skips the
    // equip.
    return Inventory::AddItem(avatar, itemId) && Inventory::EquipItem(avatar, itemId, containerId, true, false, true);
}
