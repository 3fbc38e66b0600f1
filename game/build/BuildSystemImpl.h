#pragma once
// The build system: which build tool the player holds and the preview object that follows the
// mouse. So far the tool's name and its preview, the grid snap and whether an object's influence
// area is shown; settings, selection and placing come with the build system proper.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <string>

class BuildSystemImpl
{
public:
    BuildSystemImpl() = default;
    ~BuildSystemImpl();
    BuildSystemImpl(const BuildSystemImpl&) = delete;
    BuildSystemImpl& operator=(const BuildSystemImpl&) = delete;

    // The start of a game: no tool held. Always true (the build settings come with the build
    // system proper).
    bool Initialize();

    // Takes up a tool; a preview object id of 0 means the tool shows none.
    void StartTool(const std::wstring& toolName, std::uint32_t previewObjectId);
    // Leaves the current tool: its preview object goes from the game and the tool's names are
    // dropped. False when no tool was held.
    bool StopTool();

    // Moves (x, y) onto the grid of `step` world units: a footprint smaller than half a step (and
    // not forced) goes to the nearest grid point; otherwise each axis is placed so that the
    // footprint's edges fall on the grid. Integer arithmetic as the build grid has it (values
    // truncated, divisions towards zero). A step below 1 or a value that is not finite leaves the
    // position as it is.
    static void SnapToGrid(float& x, float& y, float sizeX, float sizeY, std::int32_t step, bool force);

    bool HasTool() const { return !m_toolName.empty(); }
    const std::wstring& GetToolName() const { return m_toolName; }
    std::uint32_t GetPreviewObjectId() const { return m_previewObjectId; }

    // Whether the object's influence area is shown while it is built or selected: objects with an
    // influence area that are staff, heat radiators or cooling units or are linked to staff, and
    // every such object while an editor dialog is open. False for no object.
    static bool ShowsInfluence(const GameObjectPtr& object);

private:
    std::wstring m_toolName;
    std::uint32_t m_previewObjectId = 0;
};

BuildSystemImpl* BUILDSYSTEM();
