#include "game/build/BuildHooks.h"

#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/screens/ScreensHooks.h"

void SetTerraformGridSnap(bool on)
{
    BuildHooks::Tell(&BuildHooks::setTerraformGridSnap, on);
}

bool CheckObjectGround(const GameObjectPtr& object)
{
    return BuildHooks::Ask(&BuildHooks::checkObjectGround, true, object);
}

void FlattenUnderObject(const GameObjectPtr& object)
{
    BuildHooks::Tell(&BuildHooks::flattenUnderObject, object);
}

void LockGroundUnderObject(const GameObjectPtr& object)
{
    BuildHooks::Tell(&BuildHooks::lockGroundUnderObject, object);
}

void UnlockGroundUnderObject(const GameObjectPtr& object)
{
    BuildHooks::Tell(&BuildHooks::unlockGroundUnderObject, object);
}

void EndTerraformStroke()
{
    BuildHooks::Tell(&BuildHooks::endTerraformStroke);
}

bool BeginUndoStep()
{
    return BuildHooks::Ask(&BuildHooks::beginUndoStep, false);
}

bool EndUndoStep()
{
    return BuildHooks::Ask(&BuildHooks::endUndoStep, false);
}

void ClearInfluenceDisplay()
{
    BuildHooks::Tell(&BuildHooks::clearInfluenceDisplay);
}

void ApplyInfluenceArea(const GameObjectPtr& object)
{
    BuildHooks::Tell(&BuildHooks::applyInfluenceArea, object);
}

void ClampInfluenceOffset(const GameObjectPtr& object)
{
    BuildHooks::Tell(&BuildHooks::clampInfluenceOffset, object);
}

bool AddWaypointToWay(std::uint32_t wayId, const NiPoint3& position, float heading)
{
    return BuildHooks::Ask(&BuildHooks::addWaypoint, false, wayId, position, heading);
}

void AddBuildSystemObjectLayerHooks(AppGameObjectHooks& hooks)
{
    hooks.buildObjectId = [] { return BUILDSYSTEM()->buildObjectId; };
    hooks.snapsRotations = [] { return BUILDSYSTEM()->snapRotation90; };
}

void AddBuildSystemScreensHooks(ScreensHooks& hooks)
{
    hooks.stopBuildTool = [] { BUILDSYSTEM()->StopTool(); };
    hooks.setBuildTool = [](const std::wstring& folder) { BUILDSYSTEM()->SetTool(folder); };
    hooks.createBuildObject = [](const std::wstring& name) { return BUILDSYSTEM()->CreateObjectFromData(name, 0); };
    // The placed object the player picked up and holds.
    hooks.isCarryingObject = [] { return SingletonExists<BuildSystemImpl>() && BUILDSYSTEM()->movedObjectId != 0; };
    hooks.releaseBuildPress = []
    {
        BuildSystemImpl* build = BUILDSYSTEM();
        if (build->pressState != 2)
        {
            return false;
        }
        build->pressState = 0;
        return true;
    };
    hooks.holdsUnplaceableBuildObject = []
    {
        BuildSystemImpl* build = BUILDSYSTEM();
        return build->buildObjectId != 0 && !CanPlaceObjectById(*build, build->buildObjectId);
    };
    hooks.selectAndFocusObject = [](const GameObjectPtr& object)
    {
        BuildSystemImpl* build = BUILDSYSTEM();
        build->SelectObject(object);
        // The main list while an editor dialog is open, the area display when no tool is held.
        build->FocusObject(object, true, false, true);
    };
}
