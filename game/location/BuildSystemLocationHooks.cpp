/*
 * Gives the build system its way into terraforming, undo, the influence display and the ways. The
 * hooks capture nothing and fetch their system when called, and most simply forward. A few add
 * steps whose order matters: clearing ways under the brush announces cells before forgetting them,
 * and applying an influence area lays the base value before the areas.
 */
#include "game/location/LocationHooks.h"

#include "base/GameObject/GameObject.h"
#include "game/build/BuildHooks.h"
#include "game/location/AppTerrain.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/TerraformSystem.h"
#include "game/location/WayManager.h"
#include "game/location/WayObjectSystem.h"

void AddBuildSystemLocationHooks(BuildHooks& hooks)
{
    hooks.setTerraformGridSnap = [](bool on) { TERRAFORMSYSTEM()->m_Snap = on; };
    hooks.checkObjectGround = [](const GameObjectPtr& object)
    { return TERRAFORMSYSTEM()->CheckObjectGround(object, true, nullptr); };
    hooks.flattenUnderObject = [](const GameObjectPtr& object) { TERRAFORMSYSTEM()->FlattenUnderObject(object); };
    hooks.lockGroundUnderObject = [](const GameObjectPtr& object) { TERRAFORMSYSTEM()->LockGroundUnderObject(object); };
    hooks.unlockGroundUnderObject = [](const GameObjectPtr& object)
    { TERRAFORMSYSTEM()->UnlockGroundUnderObject(object); };
    hooks.endTerraformStroke = [] { TERRAFORMSYSTEM()->EndStroke(); };
    hooks.setTerraformEditing = [](bool on) { TERRAFORMSYSTEM()->m_Active = on; };
    hooks.clearWaysUnderBrush = []
    {
        TerraformSystem* terraform = TERRAFORMSYSTEM();
        const bool changed = terraform->ClearWaySurfaces();
        if (changed)
        {
            // The cells must be announced while the list still holds them. The list is then
            // emptied even if nothing changed, so that the next operation does not inherit old
            // cells.
            APPTERRAIN()->NotifyCellsChanged(terraform->m_ChangedCells, 0);
        }
        terraform->m_ChangedCells.clear();
        return changed;
    };
    hooks.beginUndoStep = [] { return UNDOSYSTEM()->BeginStep(); };
    hooks.endUndoStep = [] { return UNDOSYSTEM()->EndStep(); };
    hooks.recordCreation = [](const GameObjectPtr& object, bool paid, bool withChildren)
    { return UNDOSYSTEM()->RecordCreatedObject(object, paid, withChildren); };
    // Passes a null object and makes no call to UpdateInfluenceOverlay, so the heated and cooled
    // cells stay as they are.
    hooks.clearInfluenceDisplay = [] { APPTERRAIN()->ShowInfluenceOverlay(GameObjectPtr()); };
    hooks.applyInfluenceArea = [](const GameObjectPtr& object)
    {
        // This has to come first: it writes one value over the whole interior ground and would
        // wipe out the areas that the second call paints.
        APPTERRAIN()->ShowInfluenceOverlay(object);
        APPTERRAIN()->UpdateInfluenceOverlay(object, false);
    };
    // True discards the stored offset before snapping, unlike dragging, which keeps it.
    hooks.clampInfluenceOffset = [](const GameObjectPtr& object) { APPTERRAIN()->ClampInfluenceOffset(object, true); };
    // AddWaypoint's result is reduced to success or failure, with 0 meaning failure.
    hooks.addWaypoint = [](std::uint32_t wayId, const NiPoint3& position, float heading)
    { return WAYMANAGER()->AddWaypoint(wayId, position, L"", heading, 0, 0.0f, 0, 0) != 0; };
    hooks.paintWayCell = [](std::int32_t cell, std::int32_t surface)
    { return TERRAFORMSYSTEM()->PaintWayCell(cell, surface); };
    hooks.revertWaySurfaces = [] { TERRAFORMSYSTEM()->RevertWaySurfaces(); };
    hooks.commitWaySurfaces = [](const std::string& account) { return TERRAFORMSYSTEM()->CommitWaySurfaces(account); };
    hooks.getWayCells = [](std::vector<std::int32_t>& out) { TERRAFORMSYSTEM()->GetWayCells(out); };
    hooks.refreshWayDisplay = [](bool stopEditing)
    {
        TerraformSystem* terraform = TERRAFORMSYSTEM();
        terraform->RefreshDisplay(false, true);
        // The display is refreshed before editing is switched off. With false, m_Active keeps its
        // value; this hook does not switch editing on.
        if (stopEditing)
        {
            terraform->m_Active = false;
        }
    };
    hooks.buildWayTiles = [](const GameObjectPtr& way, const std::vector<std::int32_t>& cells)
    { WAYOBJECTSYSTEM()->BuildWays(way, cells); };
    hooks.keepWayTiles = [] { WAYOBJECTSYSTEM()->RemoveWays(); };
    hooks.discardWayTiles = [] { WAYOBJECTSYSTEM()->DeleteWays(); };
}
