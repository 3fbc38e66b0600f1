#pragma once
// The items an owner (avatar, staff member, shop, the market) holds: the ids in the owner's
// INVENTORYLIST, in the order they were added. An item's type is its object name and folder, which
// name its data object too. Equipping attaches an item to a target (0: the owner) into the slots
// of its PARENTSLOTLIST; base attachments (DEFAULTBASEATTACHMENTLIST) come back into freed slots
// and the types of an item's REPLACESLOTLIST go on and off with it. Free functions without state:
// everything lives in the objects' variables; handles are held only during a call. Ids whose
// objects no longer exist are skipped by every query.
#include "base/GameObject/KeyId.h"

#include <cstdint>
#include <string>
#include <vector>

class GameObjectPtr;

namespace Inventory
{
// Queries (Inventory.cpp) ------------------------------------------------------------------
// The owner's INVENTORYLIST, or a shared empty list when the owner does not exist or has none.
// Valid while the owner lives and its list is not changed.
const std::vector<std::uint32_t>& GetItems(std::uint32_t owner);
// The items whose object has exactly this name and folder (case-sensitive).
std::uint32_t CountItems(std::uint32_t owner, const std::wstring& name, const std::wstring& folder);
// The first such item in list order, else 0.
std::uint32_t FindItem(std::uint32_t owner, const std::wstring& name, const std::wstring& folder);
// The first item whose object has a bool variable of the key, whatever its value, else 0.
std::uint32_t FindItemWithFlag(std::uint32_t owner, KeyId key);
// Takes every id whose object no longer exists out of the list; true when any was. No changed
// flag is set and nothing is sent.
bool RemoveInvalidItems(std::uint32_t owner);
// The object exists and its SLOTLIST names the slot.
bool HasSlot(std::uint32_t object, const std::string& slot);
// The object's DEFAULTBASEATTACHMENTLIST holds the type path ("folder\name", exact).
bool IsDefaultAttachment(const std::wstring& typePath, std::uint32_t object);
// IsDefaultAttachment of the item's own type path; false when the item does not exist.
bool IsDefaultItem(std::uint32_t item, std::uint32_t object);
// The first held item (list order) that occupies the slot and is one of the target's base
// attachments (target 0: the owner); 0 when there is none.
std::uint32_t FindDefaultItemForSlot(std::uint32_t owner, const std::string& slot, std::uint32_t target);

// Changes (InventoryChanges.cpp) -----------------------------------------------------------
// Appends the item to the owner's INVENTORYLIST. False when either object does not exist, the
// owner has no INVENTORYLIST, the short CanUseItem check fails, the item is held already or the
// item is UNIQUE and one of its type is held. An avatar's item takes the avatar's USERID and
// raises ItemsInInventory (+1). With refreshScreen the inventory screen is refilled. Owner and item
// are synchronised with the network peers.
bool AddItem(std::uint32_t owner, std::uint32_t item, bool refreshScreen = true);
// Takes the item out of the owner's INVENTORYLIST without taking it off: its USERID becomes 0 and
// ItemsInInventory (-1) is raised and the inventory screen refilled. False when it was not there.
bool RemoveItem(std::uint32_t owner, std::uint32_t item);
// Refills the inventory screen while it is shown (keeping its selection where it can).
void RefreshScreen();

// Equipping (InventoryEquip.cpp) -----------------------------------------------------------
// Attaches a held item to the target (0: the owner) when CanEquipOn allows it, taking off what
// holds its slots first (their freed slots get their base attachments back) and, with
// equipReplacements, putting on the types it brings along; with activate, an inactive item is
// activated with its children. Raises ItemEquipped. A replacement chain that comes back to an
// item already handled in the same call stops there with a console line. The inventory screen is
// refilled afterwards with refreshScreen, and whenever the call took other items off or put them on.
bool EquipItem(std::uint32_t owner, std::uint32_t item, std::uint32_t target, bool equipReplacements,
               bool refreshScreen, bool activate);
// Detaches a held item from the target (0: the owner) and deactivates it with its children; the
// result is the detach's. For an item with slots: base attachments come back into its slots
// (restoreDefaults) or into those the replacing item does not take, its replacements come off
// and ItemUnEquipped is raised. The inventory screen is refilled as by EquipItem.
bool UnequipItem(std::uint32_t owner, std::uint32_t item, std::uint32_t target, bool restoreDefaults,
                 std::uint32_t replacingItem, bool refreshScreen);
// Puts on the types of the item's REPLACESLOTLIST ("folder\name"), making those the owner lacks.
void EquipReplacements(std::uint32_t owner, std::uint32_t item, std::uint32_t target);
// Takes off the owner's items of those types, restoring base attachments; makes nothing.
void UnequipReplacements(std::uint32_t owner, std::uint32_t item, std::uint32_t target);

// Checks (InventoryChecks.cpp) -------------------------------------------------------------
// Whether the item may go onto the target: both exist, an item with SOURCENODENAME or TEXTURELAYER
// fits the target's cast, and the target offers every slot of the item's PARENTSLOTLIST.
bool CanEquipOn(std::uint32_t target, std::uint32_t item);
// Whether the owner may hold an item of the type: the owner and the type's data exist, and a
// "unique" type is not held already. The full check also refuses "clothes" of another folder for
// an avatar and a type whose "minlevel" is above the owner's QUESTLEVEL.
bool CanUseItem(std::uint32_t owner, const std::wstring& name, const std::wstring& folder, bool full);
// Whether the item is held by the owner and hangs directly below the target (0: the owner).
bool IsItemEquipped(std::uint32_t owner, std::uint32_t item, std::uint32_t target);
// Fills the list with the held items that hang directly below the target (0: the owner), in
// inventory order; false only when the owner does not exist.
bool GetEquippedItems(std::uint32_t owner, std::vector<std::uint32_t>& items, std::uint32_t target);
// The same list returned (empty also when the owner does not exist), for callers that only walk it.
std::vector<std::uint32_t> GetEquippedItems(std::uint32_t owner, std::uint32_t target);

// Peers (InventorySync.cpp) ----------------------------------------------------------------
// Sends the object's changed USERID and INVENTORYLIST to the location service (client mode) or to
// every client (location-service mode), then clears both changed flags. Nothing for null.
void SyncInventory(const GameObjectPtr& object);
} // namespace Inventory
