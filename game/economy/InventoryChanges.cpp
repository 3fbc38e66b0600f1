/*
 * Puts items into an owner's INVENTORYLIST and takes them out, without attaching or detaching
 * anything. Both ways run in the same order: the refusals, the list and its changed flag, the
 * item's USERID, the quest event, the screen and last the peers. SyncInventory sends what is
 * flagged as changed and then clears the flags, so every flag has to be set before it is called.
 */
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/quest/ItemsInInventoryEvent.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "game/economy/Inventory.h"
#include "game/screens/GuiInventory.h"

#include <algorithm>

namespace
{
void InventoryRaiseItemsInInventory(const GameObject& item, std::int32_t amount)
{
    // The event is a local, so the pointer handed over is good only during the dispatch.
    ItemsInInventoryEvent event(item.GetName(), item.GetFolder(), amount);
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
}

// Marks the item as the user's (0: nobody's). The variable is made when the item lacks it, so
// that the flag can be set and the peers learn the owner.
void InventorySetItemUser(GameObject& item, std::uint32_t user)
{
    if (std::uint32_t* value = FindValue<VariableMap::ULong>(item, USERID))
    {
        *value = user;
    }
    else
    {
        // Added by its text name, then looked up and flagged by the key USERID; the two must go on
        // meaning the same variable.
        item.AddULong("userid", user);
    }
    item.SetIdVariableChangedFlag(USERID);
}
} // namespace

namespace Inventory
{
void RefreshScreen()
{
    // A screen never made is not shown: nothing to refill.
    if (SingletonExists<GuiInventory>())
    {
        GUIINVENTORY()->Refresh();
    }
}

bool AddItem(std::uint32_t owner, std::uint32_t item, bool refreshScreen)
{
    if (owner == 0 || item == 0)
    {
        return false;
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr holder = manager->ObjectOrNull(owner);
    const GameObjectPtr object = manager->ObjectOrNull(item);
    if (!holder || !object || !holder->HasULongList(INVENTORYLIST))
    {
        return false;
    }
    // The short check looks at the type's data, including its "unique" flag; clothes and level do
    // not keep an item out here. The loop below reads the UNIQUE variable of the object itself.
    if (!CanUseItem(owner, object->GetName(), object->GetFolder(), false))
    {
        LogConsoleFormat(LOGSOURCE(), L"item can't be added to the inventory!");
        return false;
    }
    std::vector<std::uint32_t>& items = *holder->ULongListAt(INVENTORYLIST);
    const bool unique = object->HasBool(UNIQUE) && object->TestBool(UNIQUE);
    // One pass makes two checks. With 4 and 9 held, adding 9 again is refused for any item, while
    // adding 12 of the same type as 4 is refused only if 12 is unique.
    for (const std::uint32_t id : items)
    {
        if (id == item)
        {
            return false;
        }
        if (!unique)
        {
            continue;
        }
        // An id whose object is gone has no type to compare and so does not block the new item.
        const GameObjectPtr held = manager->ObjectOrNull(id);
        if (held && held->GetName() == object->GetName() && held->GetFolder() == object->GetFolder())
        {
            LogConsoleFormat(LOGSOURCE(), L"Unique item [#,#] can't be added more than 1 times to the inventory!",
                             object->GetName(), object->GetFolder());
            return false;
        }
    }
    // Every refusal lies above this line, so a false result leaves list, item and quests as they
    // were.
    items.push_back(item);
    holder->SetListVariableChangedFlag(INVENTORYLIST);
    // Items of other owners, such as a shop, keep their USERID and raise no quest event.
    if (holder->TestBool(AVATAR))
    {
        const std::uint32_t* user = FindValue<VariableMap::ULong>(*holder, USERID);
        InventorySetItemUser(*object, user ? *user : 0);
        InventoryRaiseItemsInInventory(*object, 1);
    }
    if (refreshScreen)
    {
        RefreshScreen();
    }
    SyncInventory(holder);
    SyncInventory(object);
    return true;
}

bool RemoveItem(std::uint32_t owner, std::uint32_t item)
{
    if (owner == 0 || item == 0)
    {
        return false;
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr holder = manager->ObjectOrNull(owner);
    std::vector<std::uint32_t>* items = holder ? FindValue<VariableMap::ULongList>(*holder, INVENTORYLIST) : nullptr;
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
    holder->SetListVariableChangedFlag(INVENTORYLIST);
    // The item's object may be gone already: its id still leaves the list, the steps on the object
    // are skipped, and SyncInventory does nothing for null.
    const GameObjectPtr object = manager->ObjectOrNull(item);
    if (object)
    {
        if (std::uint32_t* user = FindValue<VariableMap::ULong>(*object, USERID))
        {
            *user = 0;
            object->SetIdVariableChangedFlag(USERID);
        }
        // Raised whatever kind of owner gave the item up, unlike the AVATAR condition in AddItem.
        InventoryRaiseItemsInInventory(*object, -1);
    }
    RefreshScreen();
    SyncInventory(holder);
    SyncInventory(object);
    return true;
}
} // namespace Inventory
