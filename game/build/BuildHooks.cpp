/*
 * Gives the build system plain functions for its calls into higher modules, and fills the hook
 * tables through which lower layers call the build system. The outgoing functions go through Tell,
 * or through Ask with the answer to use when no hook is installed, so callers need no test of
 * their own. The incoming entries are lambdas without captures that look up the build system when
 * they run. Some of them test that the singleton exists first, as their question has a sensible
 * answer without it.
 */
#include "game/build/BuildHooks.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/BuildSystemShared.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/build/CFenceBuildController.h"
#include "game/build/CRailBuildController.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/screens/ScreensHooks.h"

void SetTerraformGridSnap(bool on)
{
    BuildHooks::Tell(&BuildHooks::setTerraformGridSnap, on);
}

bool CheckObjectGround(const GameObjectPtr& object)
{
    // The fallback is true, unlike the other yes-or-no calls here: without ground support no
    // placement is refused because of its ground.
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

void SetTerraformEditing(bool on)
{
    BuildHooks::Tell(&BuildHooks::setTerraformEditing, on);
}

bool ClearWaysUnderBrush()
{
    return BuildHooks::Ask(&BuildHooks::clearWaysUnderBrush, false);
}

bool BeginUndoStep()
{
    // False means that no step was opened.
    return BuildHooks::Ask(&BuildHooks::beginUndoStep, false);
}

bool EndUndoStep()
{
    return BuildHooks::Ask(&BuildHooks::endUndoStep, false);
}

bool RecordCreation(const GameObjectPtr& object, bool paid, bool withChildren)
{
    return BuildHooks::Ask(&BuildHooks::recordCreation, false, object, paid, withChildren);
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

bool PaintWayPreviewCell(std::int32_t cell, std::int32_t surface)
{
    return BuildHooks::Ask(&BuildHooks::paintWayCell, false, cell, surface);
}

void RevertWayPreview()
{
    BuildHooks::Tell(&BuildHooks::revertWaySurfaces);
}

std::int32_t CommitWayPreview(const std::string& account)
{
    // The result counts cells, not money; without a hook 0 cells are bought.
    return BuildHooks::Ask(&BuildHooks::commitWaySurfaces, 0, account);
}

void GetWayPreviewCells(std::vector<std::int32_t>& out)
{
    // Emptied before the call, so that without a hook the caller gets an empty list and not its
    // earlier contents.
    out.clear();
    BuildHooks::Tell(&BuildHooks::getWayCells, out);
}

void RefreshWayPreview(bool stopEditing)
{
    BuildHooks::Tell(&BuildHooks::refreshWayDisplay, stopEditing);
}

void BuildWayTiles(const GameObjectPtr& way, const std::vector<std::int32_t>& cells)
{
    BuildHooks::Tell(&BuildHooks::buildWayTiles, way, cells);
}

void KeepWayTiles()
{
    BuildHooks::Tell(&BuildHooks::keepWayTiles);
}

void DiscardWayTiles()
{
    BuildHooks::Tell(&BuildHooks::discardWayTiles);
}

void AddBuildSystemObjectLayerHooks(AppGameObjectHooks& hooks)
{
    // The two queries for the object layer do not test for the build system, so they may be called
    // only once it exists.
    hooks.buildObjectId = [] { return BUILDSYSTEM()->buildObjectId; };
    hooks.snapsRotations = [] { return BUILDSYSTEM()->snapRotation90; };
    // A fence or rail part registered anew stands between its two ends again: the graphic set-up
    // gave it the length of its model. A part whose ends were never set keeps that.
    hooks.rebuildFence = [](const GameObjectPtr& object)
    {
        const Vec3f* back = FindVariable<VariableMap::Vec3>(object, BACKTRANSLATION);
        const Vec3f* front = FindVariable<VariableMap::Vec3>(object, FRONTTRANSLATION);
        // Two equal ends, for instance both at (0, 0, 0), span no length and give no direction to
        // stretch the part along. Both variables must also be present, since objects without them
        // may be passed in.
        if (back && front && !(*back == *front))
        {
            CFenceBuildController::StretchPartBetween(*back, object, *front, false, false);
        }
    };
}

void AddBuildSystemScreensHooks(ScreensHooks& hooks)
{
    hooks.stopBuildTool = [] { BUILDSYSTEM()->StopTool(); };
    hooks.setBuildTool = [](const std::wstring& folder) { BUILDSYSTEM()->SetTool(folder); };
    hooks.createBuildObject = [](const std::wstring& name) { return BUILDSYSTEM()->CreateObjectFromData(name, 0); };
    // The placed object the player picked up and holds.
    hooks.isCarryingObject = [] { return SingletonExists<BuildSystemImpl>() && BUILDSYSTEM()->movedObjectId != 0; };
    // Ends a press in drag mode 2 and reports whether there was one: with dragMode 2 the first
    // call sets 0 and returns true, a second call returns false. Other modes, such as 1, are left
    // running.
    hooks.releaseBuildPress = []
    {
        BuildSystemImpl* build = BUILDSYSTEM();
        if (build->dragMode != 2)
        {
            return false;
        }
        build->dragMode = 0;
        return true;
    };
    hooks.holdsUnplaceableBuildObject = []
    {
        BuildSystemImpl* build = BUILDSYSTEM();
        // The id is tested first, so an empty hand answers false and is not taken for an object
        // that cannot be placed.
        return build->buildObjectId != 0 && !CanPlaceObjectById(*build, build->buildObjectId);
    };
    hooks.selectAndFocusObject = [](const GameObjectPtr& object)
    {
        BuildSystemImpl* build = BUILDSYSTEM();
        // Selected before it is focused, so the focus call already works with the new selection.
        build->SelectObject(object);
        // The main list while an editor dialog is open, the area display when no tool is held.
        build->FocusObject(object, true, false, true);
    };
    // The build options screen.
    hooks.hasBuildTool = []
    {
        // Either string is enough, because a folder can be open for building without a named tool.
        return SingletonExists<BuildSystemImpl>() &&
               (!BUILDSYSTEM()->buildFolder.empty() || !BUILDSYSTEM()->toolName.empty());
    };
    hooks.setBuildDisplayMode = [](const std::wstring& category)
    {
        // An empty category switches the overlay off by writing kind 0 directly; other names are
        // translated into a kind by the build system.
        if (category.empty())
        {
            GRAPHICSYSTEM()->placementOverlayKind = 0;
            return;
        }
        BuildSystemImpl::SetPlacementOverlayKind(category);
    };
    hooks.dropUnfixedBuildObject = []
    {
        if (!SingletonExists<BuildSystemImpl>() || BUILDSYSTEM()->buildObjectId == 0)
        {
            return;
        }
        BuildSystemImpl* build = BUILDSYSTEM();
        // An object already fixed in the world stays, and the tool with it. Otherwise the object
        // is dropped first and the tool is set to an empty folder after that, while the object's
        // id is still needed for the drop.
        if (!BuildSystemImpl::IsFixedInWorld(GAMEOBJECTMANAGER()->ObjectOrNull(build->buildObjectId)))
        {
            build->DropBuildObject();
            build->SetTool(std::wstring());
        }
    };
    // The trade shop information panel.
    hooks.getRailTrackState = [](const GameObjectPtr& object, float& trackLength, bool& needsHelp)
    {
        // Without the build tools the answer is false and both output parameters keep the caller's
        // values, so they should be read only after true.
        return SingletonExists<CBuildToolsImpl>() &&
               GetRailTrackState(BUILDTOOLS()->GetRailController(), object, trackLength, needsHelp);
    };
}

void AddBuildSystemCameraHooks(GraphicHooks& hooks)
{
    hooks.buildSystemIdle = []
    {
        // No build system counts as idle, so the camera may still start its ground drag.
        if (!SingletonExists<BuildSystemImpl>())
        {
            return true;
        }
        const BuildSystemImpl* build = BUILDSYSTEM();
        return build->IsIdle();
    };
}
