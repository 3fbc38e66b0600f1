#pragma once
// The six path build controllers, one of each kind, indexed by BuildToolIndex, and which of them
// is current for which build object. The build tools hold one set for the life of the game and
// drive the current controller through it, so that no caller needs to know which controller
// belongs to which tool. The fence and way controllers are made here; the slots of the bridge,
// catwalk, rail and bridgeway controllers stay empty until those controllers exist, and the set
// answers false for them. Main thread only.
#include "base/GameObject/GameObjectPtr.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CPathBuildController;

enum class BuildToolIndex : std::int32_t
{
    kFence = 0,
    kBridge = 1,
    kCatwalk = 2,
    kWay = 3,
    kRail = 4,
    kBridgeway = 5,
    kNone = 6,
};

class BuildControllerSet
{
public:
    static constexpr std::size_t kControllerCount = 6;

    BuildControllerSet();
    ~BuildControllerSet();
    BuildControllerSet(const BuildControllerSet&) = delete;
    BuildControllerSet& operator=(const BuildControllerSet&) = delete;

    // The index of a "buildtool" name; kNone for any other name.
    static BuildToolIndex IndexOfTool(const std::wstring& tool);

    // Makes the controller of obj's "buildtool" current and obj the target; nothing for no
    // object, no "buildtool" or a tool no controller builds. The controller current before is
    // not cancelled (callers deselect first).
    void SelectForObject(GameObjectPtr obj);
    // Cancels the current controller when it previews or drags, and makes none current.
    void Deselect();
    // Forwarded to the current controller with the target; false without a current controller,
    // without a target, or (EndDrag, RefreshCellMarks, OnCursorRest) while it does not drag.
    bool BeginDrag();
    bool EndDrag();
    // No drag: the hover preview; a drag: a pending refresh cleared, then the drag updated. A
    // pending rebuild is done first (CPathBuildController::rebuildPending).
    bool Update();
    bool RefreshCellMarks();
    bool OnCursorRest();

    BuildToolIndex GetCurrentIndex() const { return m_current; }
    // The current controller; null when none is current or its slot is empty.
    CPathBuildController* GetCurrent() const;
    CPathBuildController* GetController(BuildToolIndex index) const;
    // Puts a controller into the slot of its tool (the one there before is destroyed, cancelled
    // first when it was current); an index past the slots is ignored.
    void SetController(BuildToolIndex index, std::unique_ptr<CPathBuildController> controller);
    const GameObjectPtr& GetTarget() const { return m_target; }

private:
    GameObjectPtr m_target;
    std::array<std::unique_ptr<CPathBuildController>, kControllerCount> m_controllers;
    BuildToolIndex m_current = BuildToolIndex::kNone;
};
