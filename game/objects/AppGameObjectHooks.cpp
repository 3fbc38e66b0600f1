/*
 * Turns plain function calls of the game object layer into calls through the AppGameObjectHooks
 * table, so that this layer needs no header of the modules above it. Entries with a result go
 * through Ask, whose second argument is the answer for an empty entry; entries without one go
 * through Tell. The table is filled at start-up, and until then callers get only the empty
 * answers. No state is kept here, so a new hook needs its table entry, its declaration and a
 * forwarder of the matching kind.
 */
#include "game/objects/AppGameObjectHooks.h"

#include "base/GameObject/GameObjectPtr.h"

void RecordDestroyedObject(const GameObjectPtr& object, bool paid)
{
    // The entry returns a bool, hence Ask instead of Tell; the answer is dropped, so a caller
    // can't learn whether a copy was kept.
    AppGameObjectHooks::Ask(&AppGameObjectHooks::recordDestroyedObject, false, object, paid);
}

bool FindFacility(const std::string& key, std::int32_t& defaultFee)
{
    // Nothing is written to defaultFee here, so with an empty entry only the false tells the
    // caller that no fee was delivered.
    return AppGameObjectHooks::Ask(&AppGameObjectHooks::findFacility, false, key, defaultFee);
}

std::wstring FacilityName(const std::string& key)
{
    return AppGameObjectHooks::Ask(&AppGameObjectHooks::facilityName, std::wstring(), key);
}

std::uint32_t BuildObjectId()
{
    return AppGameObjectHooks::Ask(&AppGameObjectHooks::buildObjectId, 0);
}

bool SnapsRotations()
{
    return AppGameObjectHooks::Ask(&AppGameObjectHooks::snapsRotations, false);
}

bool IsSnappedPart(const GameObjectPtr& object)
{
    return AppGameObjectHooks::Ask(&AppGameObjectHooks::isSnappedPart, false, object);
}

void CleanUpRail(const GameObjectPtr& object)
{
    AppGameObjectHooks::Tell(&AppGameObjectHooks::cleanUpRail, object);
}

void UpdateClimateInfluence(const GameObjectPtr& object, bool removing)
{
    AppGameObjectHooks::Tell(&AppGameObjectHooks::updateClimateInfluence, object, removing);
}

bool LoadObjectSetMembers(std::vector<std::uint32_t>& ids, const std::wstring& name, const std::wstring& folder)
{
    // The answer for an empty entry is false, and this forwarder neither clears nor fills ids
    // itself.
    return AppGameObjectHooks::Ask(&AppGameObjectHooks::loadObjectSet, false, ids, name, folder);
}

void RefreshWayEditorTargets()
{
    AppGameObjectHooks::Tell(&AppGameObjectHooks::refreshWayEditorTargets);
}

void RemoveWaypoint(std::uint32_t waypointId, bool replan)
{
    AppGameObjectHooks::Tell(&AppGameObjectHooks::removeWaypoint, waypointId, replan);
}

void RecordCreatedObject(const GameObjectPtr& object)
{
    // As with RecordDestroyedObject, the entry's bool calls for Ask and is then dropped.
    AppGameObjectHooks::Ask(&AppGameObjectHooks::recordCreatedObject, false, object);
}

std::uint32_t FindReturnPortal(const std::wstring& lastLocation, const std::string& lastState)
{
    return AppGameObjectHooks::Ask(&AppGameObjectHooks::findReturnPortal, 0u, lastLocation, lastState);
}

void PlaceEnteringActor(const GameObjectPtr& actor, const NiPoint3& position, float heading)
{
    AppGameObjectHooks::Tell(&AppGameObjectHooks::placeEnteringActor, actor, position, heading);
}

void SetActorInteractor(const GameObjectPtr& actor, std::uint32_t interactorId)
{
    AppGameObjectHooks::Tell(&AppGameObjectHooks::setActorInteractor, actor, interactorId);
}

void ResetNavigationTarget(const GameObjectPtr& actor)
{
    AppGameObjectHooks::Tell(&AppGameObjectHooks::resetNavigationTarget, actor);
}

void TellShopObjectDestroyed(std::uint32_t id)
{
    AppGameObjectHooks::Tell(&AppGameObjectHooks::shopObjectDestroyed, id);
}

void RegisterTerraformer(const GameObjectPtr& object)
{
    AppGameObjectHooks::Tell(&AppGameObjectHooks::registerTerraformer, object);
}

void ReleaseGroundLock(const GameObjectPtr& object)
{
    AppGameObjectHooks::Tell(&AppGameObjectHooks::releaseGroundLock, object);
}

void ApplyClimateInfluence(const GameObjectPtr& object)
{
    AppGameObjectHooks::Tell(&AppGameObjectHooks::applyClimateInfluence, object);
}

void RebuildFence(const GameObjectPtr& object)
{
    AppGameObjectHooks::Tell(&AppGameObjectHooks::rebuildFence, object);
}
