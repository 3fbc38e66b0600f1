#pragma once
// The items an owner (avatar, staff member, shop, the market) holds: the ids in the owner's
// INVENTORYLIST, in the order they were added. An item's type is its object name and folder.
// These are the read-only queries; ids whose objects no longer exist are skipped.
#include "base/GameObject/KeyId.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Inventory
{
// The owner's INVENTORYLIST, or a shared empty list when the owner does not exist or has none.
// Valid while the owner lives and its list is not changed.
const std::vector<std::uint32_t>& GetItems(std::uint32_t owner);
// The items whose object has exactly this name and folder (case-sensitive).
std::uint32_t CountItems(std::uint32_t owner, const std::wstring& name, const std::wstring& folder);
// The first such item in list order, else 0.
std::uint32_t FindItem(std::uint32_t owner, const std::wstring& name, const std::wstring& folder);
// The first item whose object has a bool variable of the key, whatever its value, else 0.
std::uint32_t FindItemWithFlag(std::uint32_t owner, KeyId key);

// Changes (InventoryChanges.cpp) -----------------------------------------------------------
// Appends the item to the owner's INVENTORYLIST (made when missing); false when either object
// does not exist or the item is already held.
bool AddItem(std::uint32_t owner, std::uint32_t item);
// Attaches a held item to the target (0: the owner) and, with activate, activates it when it is
// inactive (ActivateEquippedObject, EconomyHooks.h). False when the owner does not hold the item.
// Replacement objects and the inventory screen come with the inventory proper.
bool EquipItem(std::uint32_t owner, std::uint32_t item, std::uint32_t target, bool applyReplacements,
               bool refreshScreen, bool activate);
// Takes the item out of the owner's INVENTORYLIST; false when it was not there.
bool RemoveItem(std::uint32_t owner, std::uint32_t item);
// Takes an equipped item off the target (0: the owner): detached from it. False when the owner
// does not hold the item or the item is not the target's child. The freed slots' default items
// and the replacements come with the inventory proper.
bool UnequipItem(std::uint32_t owner, std::uint32_t item, std::uint32_t target, bool restoreDefaults,
                 std::uint32_t replacingItem, bool refreshScreen);
// End of changes ---------------------------------------------------------------------------

// Checks (InventoryChecks.cpp) -------------------------------------------------------------
// Whether the item may go onto the target: both exist. The cast and slot tests come with the
// inventory proper.
bool CanEquipOn(std::uint32_t target, std::uint32_t item);
// Whether the owner may hold an item of the type: the owner and the type's data exist, and a
// "unique" type is not held already. The full check also refuses "clothes" of another folder for
// an avatar and a type whose "minlevel" is above the owner's QUESTLEVEL.
bool CanUseItem(std::uint32_t owner, const std::wstring& name, const std::wstring& folder, bool full);
// Whether the item is held by the owner and hangs directly below the target (0: the owner).
bool IsItemEquipped(std::uint32_t owner, std::uint32_t item, std::uint32_t target);
// The held items that hang directly below the target (0: the owner), in inventory order.
std::vector<std::uint32_t> GetEquippedItems(std::uint32_t owner, std::uint32_t target);
// Whether the definition path ("folder\name", case-sensitive) is one of the owner's base
// attachments (DEFAULTBASEATTACHMENTLIST).
bool IsDefaultAttachment(std::uint32_t owner, const std::wstring& definitionPath);
// End of checks ----------------------------------------------------------------------------
} // namespace Inventory
