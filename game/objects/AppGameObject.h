#pragma once
// Creating, activating and destroying the game's objects: the game object layer between the
// game-object manager, which owns objects by id, and the systems an object must be known to
// (collision, AI, graphics, economy, undo). Main thread only.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"

#include <cstdint>
#include <string>
#include <vector>

struct EconomyHooks;
struct ScreensHooks;
struct GameObjectHooks;
class NiPoint3;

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

// A template of the data-store type (name, folder): the type's variables and no more. It has no
// id and is not in the manager, the world or any system, so it never reaches a save; the caller
// holds the one reference and the object goes with it. Screens read from it what an object of
// that type would be. Null when the data store has no such folder or object.
GameObjectPtr CreateGameObject(const std::wstring& name, const std::wstring& folder);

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

// Whether the other object lies ahead of the object or beside it (its heading's half plane);
// true when the two stand within 1e-6 of each other.
bool IsFacing(const GameObjectPtr& object, const GameObjectPtr& other);
// Destroys (unsold, with undo) every linked object whose DOOR is set.
void DestroyDoors(const GameObjectPtr& object);
// The doors of a BUILDING, one per side whose INTERACTORFRONT/RIGHT/BACK/LEFT is set: "door" of its
// folder or its first DOORLIST entry, at the interaction place of the side facing out (FRONT- and
// BACKTRANSLATION its two ends, STAIRHEIGHT raising the back), in the line of a fence part on
// sides 0 and 2, linked both ways; recordUndo records each as made. A missing door type or a side
// without an interaction place gets no door.
void CreateDoors(const GameObjectPtr& building, bool recordUndo);
// The door type of a building: "door" of its folder, or its first DOORLIST entry ("folder\name";
// no folder: the building's).
void DoorType(const GameObjectPtr& building, std::wstring& name, std::wstring& folder);
// ENTRANCEHEIGHT (where the object has it) becomes 0; a JAMB's the ground one DIMENSION x ahead of
// it along its heading, less its own height.
void UpdateEntranceHeight(const GameObjectPtr& object);
// FRONTROTATION (front) or BACKROTATION of the object becomes 0 where it has it.
void ResetPartRotation(std::uint32_t id, bool front);

// Places the actor (ACTOR set) where it enters the location and gives back the portal or entrance
// chosen (null when none): with usePortal the location state's remembered return portal, else
// the last portal (multi-target portals after plain ones) whose target pair matches the actor's
// APPLASTSTATE and APPLASTLOCATION for the play mode; with useEntrance and nothing chosen, a
// LOCATIONENTRANCE by OBJECTNAME or OBJECTMARKER, else one listing the actor's type, else the
// first. A portal puts the actor before it (3 actor depths plus its own), an entrance at itself,
// nothing at the middle of the terrain at height 1500 facing 0. A chosen building sets INDOOR
// and AI-state target 3 (else 2); a building or mountable choice becomes the interactor.
GameObjectPtr& UseEntrance(GameObjectPtr& out, const GameObjectPtr& actor, bool usePortal, bool useEntrance,
                           const std::wstring& entranceName);

// Seats -------------------------------------------------------------------------------------------
// Gives back the seat the actor holds (not for staff): outdoors, while it plays a mounted
// animation, the interactor's count, its mount node's count and its wait list (an operated
// interactor stands again); indoors the count of the building the interactor belongs to. Counts
// never go below 0.
void ReleaseInteractor(const GameObjectPtr& actor);
// INTERACTORCOUNT (else the sum of MOUNTNODECOUNTLIST) with the seats of the vehicles below it, in
// its inventory and, for a vehicle, of its trailers; every object counts once.
std::int32_t CountSeats(const GameObjectPtr& object);
// The object camera and input follow for the actor: the actor it rides, else on a "handwork" way
// of the way guide the user's active actor, else the actor.
void GetControlledActor(GameObjectPtr& out, const GameObjectPtr& actor);
// The user's avatar when it is mounted on the object, else null.
void IsRiddenByAvatar(GameObjectPtr& out, const GameObjectPtr& object);
// End of creating and destroying ------------------------------------------------------------

// ---- Activation and registration -------------------------------------------------------------
// Registers the object with the systems (always, also when it is active already) and sets ACTIVE;
// only that change is told to the peers (never for the machine-local ids). withChildren does the
// same for the objects of CHILDIDLIST, LIMBIDLIST and LAYERIDLIST. A null handle or an unknown id
// does nothing.
void Activate(const GameObjectPtr& object, bool withChildren);
void ActivateById(std::uint32_t id, bool withChildren);
void Deactivate(const GameObjectPtr& object, bool withChildren);
void DeactivateById(std::uint32_t id, bool withChildren);
bool IsActive(const GameObjectPtr& object);
bool IsActiveById(std::uint32_t id);
// Whether the object is a dead actor (it has AISTATE and its state machine's target is 18).
bool GetAIState(const GameObjectPtr& object);
// Graphic variables and fence geometry; collision, audio, AI, light, camera and graphic systems;
// effects of a started object, the animation sound, terraforming, ground fixing, climate, the AI
// scan, and a day-change quest event last.
void RegisterWithSystems(const GameObjectPtr& object);
void UnregisterFromSystems(const GameObjectPtr& object);
void PrepareGraphic(const GameObjectPtr& object);
// Start or stop the object's effects (particles, morph animation, sound) and its children's.
void StartObject(const GameObjectPtr& object);
void StopObject(const GameObjectPtr& object);
// OPEN exists and is false.
bool IsClosed(const GameObjectPtr& object);
// Opens or closes a facility with OPEN (started or stopped with every descendant, indication).
void SetOpen(const GameObjectPtr& object, bool open);
// Sets STARTED (passed on to the network peers) and starts the effects: a toy an animal plays
// with. MarkObjectStopped clears it and stops them again.
void MarkObjectStarted(const GameObjectPtr& object);
void MarkObjectStopped(const GameObjectPtr& object);
// Installs the subordinator's attach and detach callbacks (the hierarchy's synchronisation).
// Once at start-up; the layer's entries of the framework's hooks table (removal, variable schema)
// are AddAppGameObjectHooks', filled with the program's hooks.
void InstallHooks();
// The game-object manager's removal hook: an object that leaves the manager (also through its
// Clear) leaves the systems first.
void OnRemoveObject(std::uint32_t id);
// An attach or detach: the hierarchy changes of both objects go to the peers; true when both
// ids were found.
bool OnSubordinationChanged(std::uint32_t parentId, std::uint32_t childId);
// Sends the changed PARENTID, TRANSLATION and id lists of the object to the peers and clears
// their changed flags (also in local play); false for an unknown id.
bool SyncHierarchyChanges(std::uint32_t id);

// The indication system's create and destroy hooks: an activated object of the type at the
// origin facing its DEFAULTDIRECTION; a destruction with links, no sale, undo recorded.
GameObjectPtr& CreateObjectHook(GameObjectPtr& out, const std::wstring& name, const std::wstring& folder,
                                std::uint32_t id, std::uint32_t childId);
void DestroyObjectHook(std::uint32_t id);
// ---- end of activation and registration ---------------------------------------------------------

// ---- Queries ------------------------------------------------------------------------------------
// Null handles give the neutral answers: -1.0 distances, 0 counts and values, null, false.
// Writes OBJECTNAME (added when missing): the language text of the name or of KIND, else
// "[name]"; numbered appends " n" with one running number per KIND (per type name without it).
void GetDisplayName(const GameObjectPtr& object, bool numbered);
// Distances of TRANSLATION in x and y only.
float GetDistance(const GameObjectPtr& object, const GameObjectPtr& other);
float GetDistanceToPoint(const GameObjectPtr& object, const NiPoint3& point);
// The food and drink need codes the object carries (16..32, 36..37, 54..68), or all (0..501).
void CollectNeeds(const GameObjectPtr& object, std::vector<int>& needs);
// Whether the need is one of those goods (16..32, 36, 37, 54..68).
bool IsGoodsNeed(int needCode);
void CollectAllNeeds(const GameObjectPtr& object, std::vector<int>& needs);
float GetNeedValue(const GameObjectPtr& object, int needCode);
// LISTHERD's entries plus the animal itself; 0 without LISTHERD.
int GetHerdSize(const GameObjectPtr& object);
// Objects of the manager's index of the flag whose KIND is exactly kind.
int CountObjectsOfKind(const std::string& kind, KeyId flag);
// Sum of (1 - DECAY) x soilage over the objects with FOODPRODUCTION.
float GetTotalFoodProduction();
// The indication graphic above the object; nothing while a change is pending.
void UpdateIndication(const std::wstring& name, const GameObjectPtr& object, float overlayAmount,
                      const NiPoint3& offset);
void ClearIndication(const GameObjectPtr& object);
bool GetIndication(const GameObjectPtr& object, std::wstring& name);
// The first active equipped item that makes its holder animate or sits in the slot; then, when
// asked, the first active animating inventory item; else null.
GameObjectPtr& FindHeldItem(GameObjectPtr& out, const GameObjectPtr& actor, const std::string& slotName,
                            bool searchInventory);
// Per-animation move vectors and stand transition times, added to the target where it lacks them.
void CopyMoveVectors(const GameObjectPtr& source, const GameObjectPtr& target);
void CopyAnimTimes(const GameObjectPtr& source, const GameObjectPtr& target);
bool IsNodeOrLayerAttachment(const GameObjectPtr& object);
// ---- end of queries -----------------------------------------------------------------------------
} // namespace AppGameObject

// Installs OnRemoveObject as the manager's removal hook and RegisterVariablesHook as the game
// objects' variable-registration hook.
void AddAppGameObjectHooks(GameObjectHooks& hooks);
// The economy activates the items it equips through the layer.
void AddAppGameObjectEconomyHooks(EconomyHooks& hooks);
// The front end's end of the current avatar (switching and deleting users).
void AddAppGameObjectScreensHooks(ScreensHooks& hooks);
// The avatar screens' users and avatars: the user manager's table, files and avatar, the avatar
// figure made and destroyed through the layer, and its way into the location.
void AddAvatarScreensHooks(ScreensHooks& hooks);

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
