#pragma once
// The plant system owns the level's grass: whether grass exists at all, which of the two grass
// renderers draws it (the animated node renderer, or the alpha-blended one), the weather's wind
// the graphic system hands on every frame, and the forwarding of ground changes and object
// placements to the active renderer. It has no periodic work of its own.
#include "base/GameObject/GameObjectPtr.h"
#include "base/graphic/environment/GrassRenderer.h"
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

    // With grass on: a new renderer of the kind the alpha-blend switch chooses, initialised for
    // the current terrain's cells (a renderer whose data is missing stays and draws nothing).
    // False only when no renderer can be made; otherwise the system counts as started.
    bool Initialize();
    // Graphic system shutdown: the renderer goes and the system counts as not started.
    void ReleaseRenderer();

    // Option "Grass": a started system builds or drops the renderer at once.
    void SetGrassEnabled(bool on);
    // The switch alone, no renderer built or dropped (the graphic system's start-up).
    void StoreGrassEnabled(bool on) { m_grassEnabled = on; }
    // Option "AlphaBlendGrass": with grass on, the renderer of the other kind is built at once;
    // with grass off only the switch is kept for the next enabling.
    void SetAlphaBlendGrass(bool on);
    // Option "Grassanimation": kept, and handed to the renderer when one exists.
    void SetGrassAnimation(bool on);
    bool IsGrassEnabled() const { return m_grassEnabled; }
    bool IsAlphaBlendGrass() const { return m_alphaBlendGrass; }
    bool IsGrassAnimation() const { return m_grassAnimation; }

    // An object got or lost its graphics: grass-hiding objects block the cells they stand on.
    // The system remembers the objects by id, so that an object told of twice counts once, one
    // never told of takes nothing away, and a renderer made while the park stands (grass
    // switched on, the other renderer kind) counts the objects already standing.
    void OnObjectAdded(const GameObjectPtr& object);
    void OnObjectRemoved(const GameObjectPtr& object);
    std::size_t GetStandingObjectCount() const { return m_standingObjects.size(); }

    GrassRenderer* GetRenderer() const { return m_renderer.get(); }
    bool HasRenderer() const { return m_renderer != nullptr; }
    // The cell count the renderer was made for (0 without one).
    std::size_t GetRendererCellCount() const { return m_renderer ? m_rendererCells : 0; }
    // The ground under the grass changed (change kinds of the ground grid): handed to the
    // renderer. Nothing without a renderer; indices beyond the renderer's cells are dropped.
    void UpdateRendererCells(std::int32_t kind, const std::set<std::int32_t>& cells);
    // Cells the renderer heard of since it was made, and the kind of the last change.
    const std::set<std::int32_t>& GetPendingCells() const { return m_pendingCells; }
    std::int32_t GetLastUpdateKind() const { return m_lastUpdateKind; }

    // The frame: the renderer's update in the scene preparation (queued blocker changes first)
    // and its drawing, with the wind of this frame.
    void UpdateGrass(NiCamera* camera, float time);
    void RenderGrass(NiRenderer* renderer, bool withShadowMap);
    void SetShadowMapGeneration(bool on);
    void ReloadShaders();

    // The renderer of objects in the grass; null until the grass is set up.
    PlantObjectRenderer* GetObjectRenderer() const { return m_objectRenderer.get(); }
    void CreateObjectRenderer() { m_objectRenderer = std::make_unique<PlantObjectRenderer>(); }
    void ReleaseObjectRenderer() { m_objectRenderer.reset(); }

    // Current wind strength: 0.5 from the graphic system's start, then the weather's (0 after it
    // resets).
    float m_wind = 0.0f;
    bool m_initialised = false;
    // The time the grass animates with (the scene update hands it to the graphics each frame).
    float m_Time = 0.0f;

private:
    // The chosen kind, initialised; null when it cannot be allocated.
    std::unique_ptr<GrassRenderer> MakeRenderer();

    std::unique_ptr<GrassRenderer> m_renderer;
    bool m_grassEnabled = true;
    bool m_grassAnimation = true;
    bool m_alphaBlendGrass = false;
    std::size_t m_rendererCells = 0;
    std::set<std::int32_t> m_pendingCells;
    std::int32_t m_lastUpdateKind = -1;
    std::unique_ptr<PlantObjectRenderer> m_objectRenderer;
    std::set<std::uint32_t> m_standingObjects;
};

PlantSystem* PLANTSYSTEM();
