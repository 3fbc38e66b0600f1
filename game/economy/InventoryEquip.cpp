#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/quest/ItemEquippedEvent.h"
#include "base/quest/ItemUnEquippedEvent.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Inventory.h"

#include <algorithm>
#include <set>

namespace
{
// The items one outermost call is putting on and taking off at the moment. Replacements and base
// attachments call back into equipping, so data in which a type replaces itself, or two types
// replace each other, would otherwise recurse without end: an item is not put on (taken off)
// again while it is still being put on (taken off) further up. An item that merely comes round
// twice, as a base attachment named by two freed slots, is no cycle and goes through both times.
struct InventoryEquipVisits
{
    std::set<std::uint32_t> equipped;
    std::set<std::uint32_t> unequipped;
    // The outermost call's wish to refill the inventory screen; the calls it makes for other items
    // always want it. The screen is refilled once, when the outermost call ends.
    bool refreshScreen = false;
    std::uint32_t depth = 0;
    bool refreshDue = false;
};

// Counts the calls in progress, so that a change of a nested call is known as such.
class InventoryDepthScope
{
public:
    explicit InventoryDepthScope(InventoryEquipVisits& visits) : m_visits(visits) { ++m_visits.depth; }
    ~InventoryDepthScope() { --m_visits.depth; }
    InventoryDepthScope(const InventoryDepthScope&) = delete;
    InventoryDepthScope& operator=(const InventoryDepthScope&) = delete;

private:
    InventoryEquipVisits& m_visits;
};

// A call reached the point after which its inventory refresh is due.
void InventoryMarkRefresh(InventoryEquipVisits& visits)
{
    if (visits.refreshScreen || visits.depth > 1)
    {
        visits.refreshDue = true;
    }
}

bool InventoryFinishVisits(const InventoryEquipVisits& visits, bool result)
{
    if (visits.refreshDue)
    {
        Inventory::RefreshScreen();
    }
    return result;
}

// Holds the item in one of the sets for the length of its own call.
class InventoryVisitScope
{
public:
    InventoryVisitScope(std::set<std::uint32_t>& visiting, std::uint32_t item)
        : m_visiting(visiting), m_item(item), m_entered(visiting.insert(item).second)
    {
    }
    ~InventoryVisitScope()
    {
        if (m_entered)
        {
            m_visiting.erase(m_item);
        }
    }
    InventoryVisitScope(const InventoryVisitScope&) = delete;
    InventoryVisitScope& operator=(const InventoryVisitScope&) = delete;
    bool Entered() const { return m_entered; }

private:
    std::set<std::uint32_t>& m_visiting;
    std::uint32_t m_item;
    bool m_entered;
};

bool EquipVisiting(std::uint32_t owner, std::uint32_t item, std::uint32_t target, bool equipReplacements, bool activate,
                   InventoryEquipVisits& visits);
bool UnequipVisiting(std::uint32_t owner, std::uint32_t item, std::uint32_t target, bool restoreDefaults,
                     std::uint32_t replacingItem, InventoryEquipVisits& visits);

void InventoryLogReplacementCycle(const GameObject& item)
{
    LogConsoleFormat(LOGSOURCE(), L"Inventory: item [#,#] comes back through its replacements, cycle stopped",
                     item.GetName(), item.GetFolder());
}

// The item's REPLACESLOTLIST entries as (name, folder) of existing data objects, lower-cased;
// entries that name no data object are left out without a message.
std::vector<std::pair<std::wstring, std::wstring>> InventoryReplacementTypes(const GameObject& item)
{
    std::vector<std::pair<std::wstring, std::wstring>> types;
    const std::vector<std::string>* entries =
        FindValue<VariableMap::StringList>(const_cast<GameObject&>(item), REPLACESLOTLIST);
    if (!entries || !SingletonExists<DataImpl>())
    {
        return types;
    }
    for (const std::string& entry : *entries)
    {
        std::wstring name;
        std::wstring folder;
        SplitFilePathA(name, folder, entry);
        if (!name.empty() && DataObjectExists(name, folder))
        {
            types.emplace_back(std::move(name), std::move(folder));
        }
    }
    return types;
}

void EquipReplacementsVisiting(std::uint32_t owner, std::uint32_t item, std::uint32_t target,
                               InventoryEquipVisits& visits)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr object = manager->ObjectOrNull(item);
    const GameObjectPtr holder = manager->ObjectOrNull(owner);
    // An owner without a list could not take what would be made: it would stay in the park.
    if (!object || !holder || !holder->HasULongList(INVENTORYLIST))
    {
        return;
    }
    for (const auto& [name, folder] : InventoryReplacementTypes(*object))
    {
        std::uint32_t replacement = Inventory::FindItem(owner, name, folder);
        if (replacement == 0)
        {
            GameObjectPtr made;
            if (!EconomyCreateItem(made, name, folder))
            {
                continue;
            }
            replacement = made->GetId();
            Inventory::AddItem(owner, replacement, true);
        }
        EquipVisiting(owner, replacement, target, true, true, visits);
    }
}

void UnequipReplacementsVisiting(std::uint32_t owner, std::uint32_t item, std::uint32_t target,
                                 InventoryEquipVisits& visits)
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr object = manager->ObjectOrNull(item);
    if (!object || !manager->ObjectOrNull(owner))
    {
        return;
    }
    for (const auto& [name, folder] : InventoryReplacementTypes(*object))
    {
        if (const std::uint32_t held = Inventory::FindItem(owner, name, folder); held != 0)
        {
            UnequipVisiting(owner, held, target, true, 0, visits);
        }
    }
}

bool EquipVisiting(std::uint32_t owner, std::uint32_t item, std::uint32_t target, bool equipReplacements, bool activate,
                   InventoryEquipVisits& visits)
{
    const InventoryDepthScope depth(visits);
    if (owner == 0 || item == 0)
    {
        return false;
    }
    const std::vector<std::uint32_t>& items = Inventory::GetItems(owner);
    if (std::find(items.begin(), items.end(), item) == items.end())
    {
        return false;
    }
    const std::uint32_t wearer = target != 0 ? target : owner;
    if (!Inventory::CanEquipOn(wearer, item))
    {
        return false;
    }
    const GameObjectPtr object = GAMEOBJECTMANAGER()->ObjectOrNull(item);
    const InventoryVisitScope visiting(visits.equipped, item);
    if (!visiting.Entered())
    {
        InventoryLogReplacementCycle(*object);
        return false;
    }
    ObjectSubordinator* subordinator = OBJECTSUBORDINATOR();
    if (const std::vector<std::string>* slotList = FindValue<VariableMap::StringList>(*object, PARENTSLOTLIST))
    {
        const std::vector<std::string> slots = *slotList;
        for (const std::string& slot : slots)
        {
            const std::uint32_t occupant = slot.empty() ? 0 : subordinator->FindChildInSlot(wearer, slot);
            if (occupant != 0 && occupant != item)
            {
                UnequipVisiting(owner, occupant, wearer, false, item, visits);
            }
        }
    }
    if (equipReplacements)
    {
        EquipReplacementsVisiting(owner, item, wearer, visits);
    }
    // An item worn elsewhere (another actor of the owner) moves over.
    if (!subordinator->IsChildOf(wearer, item))
    {
        subordinator->Detach(item);
        subordinator->Attach(wearer, item);
    }
    if (activate && !object->TestBool(ACTIVE))
    {
        ActivateEquippedObject(object);
    }
    ItemEquippedEvent event(object->GetName(), object->GetFolder());
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
    InventoryMarkRefresh(visits);
    return true;
}

bool UnequipVisiting(std::uint32_t owner, std::uint32_t item, std::uint32_t target, bool restoreDefaults,
                     std::uint32_t replacingItem, InventoryEquipVisits& visits)
{
    const InventoryDepthScope depth(visits);
    if (owner == 0 || item == 0)
    {
        return false;
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const GameObjectPtr holder = manager->ObjectOrNull(owner);
    const std::vector<std::uint32_t>* items =
        holder ? FindValue<VariableMap::ULongList>(*holder, INVENTORYLIST) : nullptr;
    if (!items || std::find(items->begin(), items->end(), item) == items->end())
    {
        return false;
    }
    const std::uint32_t wearer = target != 0 ? target : owner;
    ObjectSubordinator* subordinator = OBJECTSUBORDINATOR();
    if (!subordinator->IsChildOf(wearer, item))
    {
        return false;
    }
    const GameObjectPtr object = manager->ObjectOrNull(item);
    const InventoryVisitScope visiting(visits.unequipped, item);
    if (object && !visiting.Entered())
    {
        InventoryLogReplacementCycle(*object);
        return false;
    }
    const bool detached = subordinator->Detach(item);
    if (object)
    {
        DeactivateEconomyObject(object);
    }
    InventoryMarkRefresh(visits);
    const std::vector<std::string>* slotList =
        object ? FindValue<VariableMap::StringList>(*object, PARENTSLOTLIST) : nullptr;
    if (!detached || !slotList)
    {
        return detached;
    }
    const std::vector<std::string> slots = *slotList;
    std::vector<std::string> freed;
    if (restoreDefaults)
    {
        freed = slots;
    }
    const GameObjectPtr replacing = replacingItem != 0 ? manager->ObjectOrNull(replacingItem) : GameObjectPtr();
    if (const std::vector<std::string>* taken =
            replacing ? FindValue<VariableMap::StringList>(*replacing, PARENTSLOTLIST) : nullptr)
    {
        freed.clear();
        std::copy_if(slots.begin(), slots.end(), std::back_inserter(freed),
                     [&](const std::string& slot)
                     { return std::find(taken->begin(), taken->end(), slot) == taken->end(); });
    }
    for (const std::string& slot : freed)
    {
        if (const std::uint32_t fallback = Inventory::FindDefaultItemForSlot(owner, slot, wearer); fallback != 0)
        {
            EquipVisiting(owner, fallback, wearer, true, true, visits);
        }
    }
    UnequipReplacementsVisiting(owner, item, wearer, visits);
    ItemUnEquippedEvent event(object->GetName(), object->GetFolder());
    QUESTSYSTEM()->DispatchObjectiveEvent(&event);
    return true;
}
} // namespace

namespace Inventory
{
bool EquipItem(std::uint32_t owner, std::uint32_t item, std::uint32_t target, bool equipReplacements,
               bool refreshScreen, bool activate)
{
    InventoryEquipVisits visits;
    visits.refreshScreen = refreshScreen;
    return InventoryFinishVisits(visits, EquipVisiting(owner, item, target, equipReplacements, activate, visits));
}

bool UnequipItem(std::uint32_t owner, std::uint32_t item, std::uint32_t target, bool restoreDefaults,
                 std::uint32_t replacingItem, bool refreshScreen)
{
    InventoryEquipVisits visits;
    visits.refreshScreen = refreshScreen;
    return InventoryFinishVisits(visits, UnequipVisiting(owner, item, target, restoreDefaults, replacingItem, visits));
}

void EquipReplacements(std::uint32_t owner, std::uint32_t item, std::uint32_t target)
{
    InventoryEquipVisits visits;
    visits.equipped.insert(item);
    // Each type is put on as by EquipItem with its refresh.
    visits.refreshScreen = true;
    EquipReplacementsVisiting(owner, item, target != 0 ? target : owner, visits);
    InventoryFinishVisits(visits, true);
}

void UnequipReplacements(std::uint32_t owner, std::uint32_t item, std::uint32_t target)
{
    InventoryEquipVisits visits;
    visits.unequipped.insert(item);
    visits.refreshScreen = true;
    UnequipReplacementsVisiting(owner, item, target != 0 ? target : owner, visits);
    InventoryFinishVisits(visits, true);
}
} // namespace Inventory
