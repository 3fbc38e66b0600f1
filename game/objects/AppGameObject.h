#pragma once
// Creating, activating and destroying the game's objects: the game object layer between the
// game-object manager, which owns objects by id, and the systems an object must be known to
// (collision, AI, graphics, economy, undo). Main thread only.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <string>
#include <vector>

struct EconomyHooks;
struct GameObjectHooks;
struct NiPoint3;

namespace AppGameObject
{
// Creating and destroying -------------------------------------------------------------------
// Creates the object of the data-store type (name, folder) under the id (0: a new one) at the
// position; a heading of -1 takes the type's DEFAULTDIRECTION (degrees) or 0. The object gets its
// random texture and morph state, life count (animals, plants), camera view, skills, fee,
// provided items, upgrades, money, salary, colours; an avatar beyond the one allowed (and the
// build tool's preview) is destroyed again, as is an object set that cannot be loaded: then the
// out handle is null. With activate the object joins the systems before its default child
// (under childId), default attachments and default inventory are made, activated too.
GameObjectPtr& CreateObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                            const NiPoint3& position, float heading, bool activate, std::int64_t lifeCount,
                            std::uint32_t id, std::uint32_t childId);

// DestroyObjectRecursive without substitute link lists; always true.
bool DestroyObject(std::uint32_t id, bool sell, bool useSellValue, bool recordUndo);
// Destroys the object of the id (an unknown id does nothing). With sell its value is booked as
// income ("animalsale" for an animal, else "facilitysale"; useSellValue books the resale value)
// and the sell sound plays (not for visitors and staff). With recordUndo the undo system copies
// it, with the substitute link lists (when given) in place of its own, and the links of its
// partners are snapshotted for the cascade. Children, limbs, layers, inventory, owned actors,
// waypoints and set members go with it; the object leaves the manager with the substitute
// lists, else the links it had. Partners left with fewer links than their MINNUMLINKS (and
// gates of a removed jamb-less rail) are destroyed too, with the same flags.
void DestroyObjectRecursive(std::uint32_t id, const std::vector<std::uint32_t>* substituteLinks,
                            const std::vector<bool>* substituteDirections, bool sell, bool useSellValue,
                            bool recordUndo);

// The object's DEFAULTATTACHMENTLIST ("folder\name"; no folder: the owner's), each made once:
// made keys are kept in DEFAULTBASEATTACHMENTLIST. Equipped from the owner's inventory when it
// has one, else attached. A visitor also gets its NEWAVATARHAIR entry (by id). Nothing in client
// mode.
void CreateDefaultAttachments(const GameObjectPtr& object, bool activate);
// An inventory owner's DEFAULTINVENTORYLIST, made inactive and added unequipped.
void CreateDefaultInventory(const GameObjectPtr& object);
// Makes the registered item of the entry ("folder\name") with its ADDITIONALITEMLIST, adds and
// equips them on the owner (an inventory owner only); with record the entry is remembered in
// DEFAULTBASEATTACHMENTLIST. The item's id, 0 when none was made.
std::uint32_t CreateItems(const GameObjectPtr& owner, const std::string& entry, bool record, bool activate);
// Resets every variable of the object that names other objects, places or running actions, so
// that it can be stored apart from its location.
void ClearObjectLinks(const GameObjectPtr& object);

// Whether the other object lies ahead of the object or beside it (its heading's half plane).
bool IsFacing(const GameObjectPtr& object, const GameObjectPtr& other);
// Destroys (sold, with undo) every linked object whose DOOR is set.
void DestroyDoors(const GameObjectPtr& object);
// End of creating and destroying ------------------------------------------------------------

// Registers the object with the systems (always) and sets ACTIVE; withChildren does the same for
// the objects of CHILDIDLIST, LIMBIDLIST and LAYERIDLIST. A null handle does nothing.
void Activate(const GameObjectPtr& object, bool withChildren);
void ActivateById(std::uint32_t id, bool withChildren);
void Deactivate(const GameObjectPtr& object, bool withChildren);
bool IsActive(const GameObjectPtr& object);
// Collision system (and with it the cell partition), AI system, graphic system.
void RegisterWithSystems(const GameObjectPtr& object);
void UnregisterFromSystems(const GameObjectPtr& object);

// The game-object manager's removal hook: an object that leaves the manager (also through its
// Clear) leaves the systems first.
void OnRemoveObject(std::uint32_t id);
} // namespace AppGameObject

// Installs OnRemoveObject as the manager's removal hook.
void AddAppGameObjectHooks(GameObjectHooks& hooks);
// The economy activates the items it equips through the layer.
void AddAppGameObjectEconomyHooks(EconomyHooks& hooks);
