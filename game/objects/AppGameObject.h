#pragma once
// Creating, activating and destroying the game's objects: the game object layer between the
// game-object manager, which owns objects by id, and the systems an object must be known to
// (collision, AI, graphics, economy, undo). Main thread only.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <string>
#include <vector>

struct GameObjectHooks;
struct NiPoint3;

namespace AppGameObject
{
// Creates the object of the data-store type (name, folder) under the id (0: a new one) at the
// position; a heading of -1 takes the type's DEFAULTDIRECTION (degrees) or 0. Animals and plants
// take the life count; cameras get their pitch, offset and zoom from their defaults. With
// activate the object joins the systems. The out handle receives the object.
GameObjectPtr& CreateObject(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                            const NiPoint3& position, float heading, bool activate, std::int64_t lifeCount,
                            std::uint32_t id, std::uint32_t childId);

// Registers the object with the systems (always) and sets ACTIVE; withChildren does the same for
// the objects of CHILDIDLIST, LIMBIDLIST and LAYERIDLIST. A null handle does nothing.
void Activate(const GameObjectPtr& object, bool withChildren);
void ActivateById(std::uint32_t id, bool withChildren);
void Deactivate(const GameObjectPtr& object, bool withChildren);
bool IsActive(const GameObjectPtr& object);
// Collision system (and with it the cell partition), AI system, graphic system.
void RegisterWithSystems(const GameObjectPtr& object);
void UnregisterFromSystems(const GameObjectPtr& object);

// Destroys the object of the id (an unknown id does nothing). With sell its value is booked as
// income ("animalsale" for an animal, else "facilitysale"; useSellValue as the economy takes it).
// The undo system is told (paid = sell) before anything changes; the children, limbs, layers and
// inventory go with it; links are dissolved on both sides, and with withLinked a linked object
// left with fewer links than its MINNUMLINKS is destroyed too (same sale flags). The object's link
// lists as they were are handed out when asked; it leaves the manager with them.
void DestroyObjectRecursive(std::uint32_t id, std::vector<std::uint32_t>* linkedIdsOut,
                            std::vector<bool>* linkDirectionsOut, bool sell, bool useSellValue, bool withLinked);
// The game-object manager's removal hook: an object that leaves the manager (also through its
// Clear) leaves the systems first.
void OnRemoveObject(std::uint32_t id);
} // namespace AppGameObject

// Installs OnRemoveObject as the manager's removal hook and RegisterVariablesHook as the game
// objects' variable-registration hook.
void AddAppGameObjectHooks(GameObjectHooks& hooks);

// ---- Variable schema ---------------------------------------------------------------------------
class GameObject;

namespace AppGameObject
{
// The game's variable schema: adds every run-time variable the object's kind needs, each with its
// type and default, chosen by the object's type parameters (kind flags and present parameters).
// Null: false and nothing added. Otherwise the AND of every add; a name that already exists is
// logged, keeps its value and makes the result false, and registration goes on.
bool RegisterVariables(GameObject* object);
// RegisterVariables in the shape of the game objects' variable-registration hook.
bool RegisterVariablesHook(GameObject& object);
} // namespace AppGameObject
// ---- end of Variable schema --------------------------------------------------------------------
