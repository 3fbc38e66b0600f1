#pragma once
// Calls of the build system into modules above it (the terraform system's ground support, the
// undo system and the way manager of game/location), installed once at start-up from game/main;
// and what the build system puts into the tables of the layers below it.
#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/math/NiPoint3.h"
#include "platform/win32/HookTable.h"

#include <cstdint>
#include <string>
#include <vector>

struct AppGameObjectHooks;
struct GraphicHooks;
struct ScreensHooks;

struct BuildHooks : HookTable<BuildHooks>
{
    // The terraform system's grid-snap flag, written with the build system's default.
    void (*setTerraformGridSnap)(bool on) = nullptr;
    // Whether a TERRAFORMER's footprint can be levelled where it stands.
    bool (*checkObjectGround)(const GameObjectPtr& object) = nullptr;
    // Levelling and locking the ground under a placed obstacle, and giving it back.
    void (*flattenUnderObject)(const GameObjectPtr& object) = nullptr;
    void (*lockGroundUnderObject)(const GameObjectPtr& object) = nullptr;
    void (*unlockGroundUnderObject)(const GameObjectPtr& object) = nullptr;
    // The end of a terraform stroke (the release of a build action with the terraform tool).
    void (*endTerraformStroke)() = nullptr;
    // The terraform system's editing flag (its mouse callbacks act only while it is set), and
    // the bulldozer's clearing: the way cells under the terrain's brush turned back into plain
    // ground and refreshed everywhere (true when a cell changed).
    void (*setTerraformEditing)(bool on) = nullptr;
    bool (*clearWaysUnderBrush)() = nullptr;
    // The undo system's step around one build action (what the step placed goes through the
    // game object layer's RecordCreatedObject).
    bool (*beginUndoStep)() = nullptr;
    bool (*endUndoStep)() = nullptr;
    // An object the open step made, with whether it was paid for (undoing gives the money back)
    // and whether its children go with it.
    bool (*recordCreation)(const GameObjectPtr& object, bool paid, bool withChildren) = nullptr;
    // The terrain layer's influence overlay: cleared, drawn for the object, its offset kept
    // within its limits.
    void (*clearInfluenceDisplay)() = nullptr;
    void (*applyInfluenceArea)(const GameObjectPtr& object) = nullptr;
    void (*clampInfluenceOffset)(const GameObjectPtr& object) = nullptr;
    // Appends a waypoint to a way; false when the way is missing.
    bool (*addWaypoint)(std::uint32_t wayId, const NiPoint3& position, float heading) = nullptr;
    // The terraform system's way preview: a cell painted with the way's surface (false when it
    // carries it already or lies outside), the preview put back or bought from an account (the
    // number of cells bought), the previewed cells, and their display refreshed (with
    // stopEditing the terraform tool's editing flag goes off).
    bool (*paintWayCell)(std::int32_t cell, std::int32_t surface) = nullptr;
    void (*revertWaySurfaces)() = nullptr;
    std::int32_t (*commitWaySurfaces)(const std::string& account) = nullptr;
    void (*getWayCells)(std::vector<std::int32_t>& out) = nullptr;
    void (*refreshWayDisplay)(bool stopEditing) = nullptr;
    // The way object system's tiles of the previewed cells: built, made final, discarded.
    void (*buildWayTiles)(const GameObjectPtr& way, const std::vector<std::int32_t>& cells) = nullptr;
    void (*keepWayTiles)() = nullptr;
    void (*discardWayTiles)() = nullptr;
};

// The entries as the build system calls them, each with its empty answer: nothing written, the
// ground always levellable, nothing levelled, locked or released, no undo step (false), nothing
// no way (false).
void SetTerraformGridSnap(bool on);
bool CheckObjectGround(const GameObjectPtr& object);
void FlattenUnderObject(const GameObjectPtr& object);
void LockGroundUnderObject(const GameObjectPtr& object);
void UnlockGroundUnderObject(const GameObjectPtr& object);
void EndTerraformStroke();
// Nothing written; nothing cleared (false).
void SetTerraformEditing(bool on);
bool ClearWaysUnderBrush();
bool BeginUndoStep();
bool EndUndoStep();
// Nothing recorded (false).
bool RecordCreation(const GameObjectPtr& object, bool paid, bool withChildren);
void ClearInfluenceDisplay();
void ApplyInfluenceArea(const GameObjectPtr& object);
void ClampInfluenceOffset(const GameObjectPtr& object);
bool AddWaypointToWay(std::uint32_t wayId, const NiPoint3& position, float heading);
// The way preview's entries, with their empty answers: nothing painted (false), nothing bought
// (0), no cells, nothing refreshed, built, kept or discarded.
bool PaintWayPreviewCell(std::int32_t cell, std::int32_t surface);
void RevertWayPreview();
std::int32_t CommitWayPreview(const std::string& account);
void GetWayPreviewCells(std::vector<std::int32_t>& out);
void RefreshWayPreview(bool stopEditing);
void BuildWayTiles(const GameObjectPtr& way, const std::vector<std::int32_t>& cells);
void KeepWayTiles();
void DiscardWayTiles();

// The calls of lower modules into the build system: the object the player is placing (game
// object layer: and whether turns snap to quarter turns), leaving the tool held (screens).
void AddBuildSystemObjectLayerHooks(AppGameObjectHooks& hooks);
void AddBuildSystemScreensHooks(ScreensHooks& hooks);
// The direct camera controller's question whether the build system is idle (a ground drag with
// the left button may start).
void AddBuildSystemCameraHooks(GraphicHooks& hooks);
