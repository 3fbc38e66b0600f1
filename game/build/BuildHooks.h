#pragma once
// Calls of the build system into modules above it (the terraform system's ground support, the
// undo system and the way manager of game/location), installed once at start-up from game/main;
// and what the build system puts into the tables of the layers below it.
#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/math/NiPoint3.h"
#include "platform/win32/HookTable.h"

#include <cstdint>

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
    // The undo system's step around one build action (what the step placed goes through the
    // game object layer's RecordCreatedObject).
    bool (*beginUndoStep)() = nullptr;
    bool (*endUndoStep)() = nullptr;
    // The terrain layer's influence overlay: cleared, drawn for the object, its offset kept
    // within its limits.
    void (*clearInfluenceDisplay)() = nullptr;
    void (*applyInfluenceArea)(const GameObjectPtr& object) = nullptr;
    void (*clampInfluenceOffset)(const GameObjectPtr& object) = nullptr;
    // Appends a waypoint to a way; false when the way is missing.
    bool (*addWaypoint)(std::uint32_t wayId, const NiPoint3& position, float heading) = nullptr;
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
bool BeginUndoStep();
bool EndUndoStep();
void ClearInfluenceDisplay();
void ApplyInfluenceArea(const GameObjectPtr& object);
void ClampInfluenceOffset(const GameObjectPtr& object);
bool AddWaypointToWay(std::uint32_t wayId, const NiPoint3& position, float heading);

// The calls of lower modules into the build system: the object the player is placing (game
// object layer: and whether turns snap to quarter turns), leaving the tool held (screens).
void AddBuildSystemObjectLayerHooks(AppGameObjectHooks& hooks);
void AddBuildSystemScreensHooks(ScreensHooks& hooks);
// The direct camera controller's question whether the build system is idle (a ground drag with
// the left button may start).
void AddBuildSystemCameraHooks(GraphicHooks& hooks);
