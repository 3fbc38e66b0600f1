#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"

#include <algorithm>

namespace
{
std::vector<std::uint32_t>* HeldItems(const GameObjectPtr& owner, bool create)
{
    if (!owner->HasULongList(INVENTORYLIST))
    {
        if (!create)
        {
            return nullptr;
        }
        owner->AddULongList("inventorylist", {});
    }
    return owner->ULongListAt(INVENTORYLIST);
}
} // namespace

namespace Inventory
{
bool AddItem(std::uint32_t owner, std::uint32_t item)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr holder = manager->ObjectOrNull(owner);
    if (!holder || !manager->ObjectOrNull(item))
    {
        return false;
    }
    std::vector<std::uint32_t>& items = *HeldItems(holder, true);
    if (std::find(items.begin(), items.end(), item) != items.end())
    {
        return false;
    }
    items.push_back(item);
    holder->SetULongListChanged(INVENTORYLIST);
    return true;
}

bool EquipItem(std::uint32_t owner, std::uint32_t item, std::uint32_t target, bool /*applyReplacements*/,
               bool /*refreshScreen*/, bool activate)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr holder = manager->ObjectOrNull(owner);
    const GameObjectPtr object = manager->ObjectOrNull(item);
    const std::vector<std::uint32_t>* items = holder ? HeldItems(holder, false) : nullptr;
    if (!object || !items || std::find(items->begin(), items->end(), item) == items->end())
    {
        return false;
    }
    const std::uint32_t wearer = target != 0 ? target : owner;
    ObjectSubordinator* subordinator = OBJECTSUBORDINATOR();
    if (!subordinator->IsChildOf(wearer, item))
    {
        subordinator->Detach(item);
        subordinator->Attach(wearer, item);
    }
    if (activate && !object->TestBool(ACTIVE))
    {
        ActivateEquippedObject(object);
    }
    return true;
}

bool RemoveItem(std::uint32_t owner, std::uint32_t item)
{
    const GameObjectPtr holder = GAMEOBJECTMANAGER()->ObjectOrNull(owner);
    std::vector<std::uint32_t>* items = holder ? HeldItems(holder, false) : nullptr;
    if (!items)
    {
        return false;
    }
    const auto found = std::find(items->begin(), items->end(), item);
    if (found == items->end())
    {
        return false;
    }
    items->erase(found);
    holder->SetULongListChanged(INVENTORYLIST);
    return true;
}
} // namespace Inventory

namespace Inventory
{
bool UnequipItem(std::uint32_t owner, std::uint32_t item, std::uint32_t target, bool restoreDefaults,
                 std::uint32_t replacingItem, bool refreshScreen)
{
    (void)restoreDefaults;
    (void)replacingItem;
    (void)refreshScreen;
    if (owner == 0 || item == 0)
    {
        return false;
    }
    const std::vector<std::uint32_t>& items = GetItems(owner);
    if (std::find(items.begin(), items.end(), item) == items.end())
    {
        return false;
    }
    const std::uint32_t holder = target != 0 ? target : owner;
    if (!OBJECTSUBORDINATOR()->IsChildOf(holder, item))
    {
        return false;
    }
    return OBJECTSUBORDINATOR()->Detach(item);
}
} // namespace Inventory
