#pragma once
// Calls of the game object layer into modules above it, installed once at start-up (empty: they
// do nothing).
#include "platform/win32/HookTable.h"
#include <cstdint>
#include <string>
#include <vector>

class GameObjectPtr;
class NiPoint3;

struct AppGameObjectHooks : HookTable<AppGameObjectHooks>
{
    // An object is about to be destroyed: the undo system keeps a copy of it (paid: its price was
    // booked with the destruction).
    bool (*recordDestroyedObject)(const GameObjectPtr& object, bool paid) = nullptr;
    // An object was made (unpaid): the undo system's open step takes it.
    bool (*recordCreatedObject)(const GameObjectPtr& object) = nullptr;

    // Creating and destroying ----------------------------------------------------------------
    // The AI hub's facility table (key: folder, backslash, type name). findFacility answers
    // whether the key is registered and gives its "defaultfee" (0 when it has none);
    // facilityName the type name stored for it (empty when unknown). Empty: nothing registered.
    bool (*findFacility)(const std::string& key, std::int32_t& defaultFee) = nullptr;
    std::wstring (*facilityName)(const std::string& key) = nullptr;
    // The build system: the object the player is placing (0: none), whether rotations snap to
    // 90 degrees, whether an object counts as a snapped part. Empty: none, no, no.
    std::uint32_t (*buildObjectId)() = nullptr;
    bool (*snapsRotations)() = nullptr;
    bool (*isSnappedPart)(const GameObjectPtr& object) = nullptr;
    // The AI hub's rail clean-up of a jamb-less rail that leaves.
    void (*cleanUpRail)(const GameObjectPtr& object) = nullptr;
    // The terrain layer applies (removing false) or withdraws a heater's or cooler's influence.
    void (*updateClimateInfluence)(const GameObjectPtr& object, bool removing) = nullptr;
    // The object-set manager creates the members of the set and lists their ids. Empty: no set
    // can be loaded.
    bool (*loadObjectSet)(std::vector<std::uint32_t>& ids, const std::wstring& name,
                          const std::wstring& folder) = nullptr;
    // The level editor's way-editor dialog, when open, lists the decorations anew.
    void (*refreshWayEditorTargets)() = nullptr;
    // The way manager takes a waypoint out of its way (replan: plan the way again).
    void (*removeWaypoint)(std::uint32_t waypointId, bool replan) = nullptr;
    // Entering a location: the location state's remembered portal back to where the actor came
    // from (0: none); the navigation puts the actor at its place facing the heading (gravity on,
    // standing) and gives it its interactor.
    std::uint32_t (*findReturnPortal)(const std::wstring& lastLocation, const std::string& lastState) = nullptr;
    void (*placeEnteringActor)(const GameObjectPtr& actor, const NiPoint3& position, float heading) = nullptr;
    void (*setActorInteractor)(const GameObjectPtr& actor, std::uint32_t interactorId) = nullptr;
    // The navigation drops an actor's path and target.
    void (*resetNavigationTarget)(const GameObjectPtr& actor) = nullptr;
    // The shop forgets the object when it shows it.
    void (*shopObjectDestroyed)(std::uint32_t id) = nullptr;
    // End of creating and destroying -----------------------------------------------------------

    // ---- Activation and registration (the terrain layer and the build system) ----
    // The terraforming system takes up a TERRAFORMER (its footprint flattened) and a
    // GROUNDLOCKER (its footprint locked); the system tests the flags.
    void (*registerTerraformer)(const GameObjectPtr& object) = nullptr;
    // The terraforming system releases the object's ground lock.
    void (*releaseGroundLock)(const GameObjectPtr& object) = nullptr;
    // The terrain layer recomputes the heating or cooling influence of the object's kind (a
    // closed object has none).
    void (*applyClimateInfluence)(const GameObjectPtr& object) = nullptr;
    // The fence build controller rebuilds the fence parts between FRONTTRANSLATION and
    // BACKTRANSLATION.
    void (*rebuildFence)(const GameObjectPtr& object) = nullptr;
    // ---- end of activation and registration ----
};

// The entries as the game object layer calls them, each with its empty answer: nothing recorded,
// registered, loaded or changed; no facility (no name), no object being placed (0), no snapping,
// no snapped part.
void RecordDestroyedObject(const GameObjectPtr& object, bool paid);
bool FindFacility(const std::string& key, std::int32_t& defaultFee);
std::wstring FacilityName(const std::string& key);
std::uint32_t BuildObjectId();
bool SnapsRotations();
bool IsSnappedPart(const GameObjectPtr& object);
void CleanUpRail(const GameObjectPtr& object);
void UpdateClimateInfluence(const GameObjectPtr& object, bool removing);
bool LoadObjectSetMembers(std::vector<std::uint32_t>& ids, const std::wstring& name, const std::wstring& folder);
void RefreshWayEditorTargets();
void RemoveWaypoint(std::uint32_t waypointId, bool replan);
void RecordCreatedObject(const GameObjectPtr& object);
std::uint32_t FindReturnPortal(const std::wstring& lastLocation, const std::string& lastState);
void PlaceEnteringActor(const GameObjectPtr& actor, const NiPoint3& position, float heading);
void SetActorInteractor(const GameObjectPtr& actor, std::uint32_t interactorId);
void ResetNavigationTarget(const GameObjectPtr& actor);
void TellShopObjectDestroyed(std::uint32_t id);
void RegisterTerraformer(const GameObjectPtr& object);
void ReleaseGroundLock(const GameObjectPtr& object);
void ApplyClimateInfluence(const GameObjectPtr& object);
void RebuildFence(const GameObjectPtr& object);
