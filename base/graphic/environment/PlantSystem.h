#pragma once
// The plant system owns the level's grass. What exists so far is the wind strength the weather
// writes and the graphic system passes on to the grass every frame, and the size of the cell
// renderer made for the current terrain; the grass renderers' drawing, their settings and the
// ground forwarding come with the environment rendering.
#include "base/graphic/environment/PlantObjectRenderer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

class PlantSystem
{
public:
    PlantSystem() = default;
    ~PlantSystem();
    PlantSystem(const PlantSystem&) = delete;
    PlantSystem& operator=(const PlantSystem&) = delete;

    // Starts the grass with the options set before; false when it runs already. Nothing to load
    // yet.
    bool Initialize();
    // Drops the renderer; the system counts as not started.
    void ReleaseRenderer();

    // Drops the cell renderer and makes a new one for the N x N grid points of the current
    // terrain (none while no terrain exists).
    void ResetRenderer();
    bool HasRenderer() const { return m_rendererCells != 0; }
    std::size_t GetRendererCellCount() const { return m_rendererCells; }
    // The ground under the grass changed (change kinds of the ground grid): the renderer queues
    // the grid points for its rebuild. Nothing without a renderer or for indices beyond it.
    void UpdateRendererCells(std::int32_t kind, const std::set<std::int32_t>& cells);
    // Grid points queued since the renderer was made, and the kind of the last update.
    const std::set<std::int32_t>& GetPendingCells() const { return m_pendingCells; }
    std::int32_t GetLastUpdateKind() const { return m_lastUpdateKind; }
    // The renderer of objects in the grass; null until the grass is set up.
    PlantObjectRenderer* GetObjectRenderer() const { return m_objectRenderer.get(); }
    void CreateObjectRenderer() { m_objectRenderer = std::make_unique<PlantObjectRenderer>(); }
    void ReleaseObjectRenderer() { m_objectRenderer.reset(); }

    // Current wind strength (the weather's, 0 after it resets).
    float m_wind = 0.0f;
    bool m_initialised = false;
    // Scales the time the grass animates with.
    float m_timeFactor = 1.0f;
    // The time the grass animates with (the scene update hands it to the graphics each frame).
    float m_Time = 0.0f;
    // The graphic options handed over at start-up (enabled bits 0x4, 0x8 and 0x2; with the
    // second the plants are drawn after the water).
    std::array<bool, 3> m_Options{false, false, false};

private:
    std::size_t m_rendererCells = 0;
    std::set<std::int32_t> m_pendingCells;
    std::int32_t m_lastUpdateKind = -1;
    std::unique_ptr<PlantObjectRenderer> m_objectRenderer;
};

PlantSystem* PLANTSYSTEM();
