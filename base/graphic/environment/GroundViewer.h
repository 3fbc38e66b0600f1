#pragma once
// The ground viewer draws the park's ground as tiles over the terrain grid. What exists so far
// is what the terrain calls: the redraw requests by kind, kept as pending terrain grid points
// until the tiles exist to take them, the per-cell diagonal flags that the terrain's height
// query follows (none turned before the tiles are built), and the fog values the weather
// mirrors in for the ground's own shaders.
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiAVObject.h"

#include <cstdint>
#include <set>
#include <vector>

class NiCamera;

class GroundViewer
{
public:
    GroundViewer();
    ~GroundViewer();
    GroundViewer(const GroundViewer&) = delete;
    GroundViewer& operator=(const GroundViewer&) = delete;

    // The ground under these terrain grid points needs its surfaces, heights, overlay or
    // exterior layer redrawn.
    void InvalidateSurfaces(const std::set<std::int32_t>& points);
    void InvalidateHeights(const std::set<std::int32_t>& points);
    void InvalidateOverlay(const std::set<std::int32_t>& points);
    void InvalidateExterior(const std::set<std::int32_t>& points);

    // Whether the ground quad whose lower-left corner is grid point `index` is split from its
    // upper-left to its lower-right corner; false for an index without a flag.
    bool IsCellDiagonalTurned(std::int32_t index) const;

    const std::set<std::int32_t>& GetPendingSurfaces() const { return m_pendingSurfaces; }
    const std::set<std::int32_t>& GetPendingHeights() const { return m_pendingHeights; }
    const std::set<std::int32_t>& GetPendingOverlay() const { return m_pendingOverlay; }
    const std::set<std::int32_t>& GetPendingExterior() const { return m_pendingExterior; }
    void ClearPending();

    // Takes the ground setting and the normal-mapping state for the ground of the current
    // terrain; the tiles are not built yet: true.
    bool LoadGround(std::uint32_t groundSetting, bool normalMapping);
    // Drops the ground's resources (the pending redraws with them).
    void ReleaseResources();
    std::uint32_t groundSetting = 0;
    bool normalMapping = false;
    std::uint32_t groundLoads = 0;

    // The fog the weather last set on the device. The ground's shaders compute their fog from
    // these; the weather and the editor's fog dialog write them directly.
    std::int32_t fogTableModeState = 35; // D3DRS_FOGTABLEMODE
    std::int32_t fogTableMode = 1;       // 3 (D3DFOG_LINEAR) means linear fog
    NiColorA fogColor;
    float fogStart = 0.0f;
    float fogEnd = 10000.0f;
    float fogDensity = 0.0f;
    bool fogEnabled = false;

    // Ground tiles per side; 0 until the tiles are built.
    std::uint32_t GetGridSize() const { return gridSize; }
    std::uint32_t gridSize = 0;
    // The depth range of the visible ground tiles for the camera: without tiles the empty range
    // (near the largest float, far 0), which leaves any other range as it is.
    void GetDepthRange(float& nearDistance, float& farDistance, const NiCamera* camera) const;

    // Once a frame with the master camera: the pending refreshes of the tiles in view (every
    // pending tile without a camera). True when a tile was refreshed; without tiles none can be,
    // and the requests stay pending for the tiles to come.
    bool Update(const NiCamera* camera);

    // Terrain grid points per side of a ground tile; 0 is refused (no tile could be built).
    bool SetTerrainResolution(std::uint16_t resolution);
    std::uint16_t GetTerrainResolution() const { return m_terrainResolution; }

    // The developer's wireframe view and the shadows drawn on the ground.
    bool wireframe = false;
    bool shadows = true;

    // Display switches; a new location sets kDisplayNewLocation.
    static constexpr std::uint32_t kDisplayNewLocation = 4;
    std::uint32_t displayFlags = 0;
    // What the ground's overlay layer draws; kOverlayInfluence shows the per-cell overlay values
    // (the influence areas of heat radiators, cooling units and staff).
    static constexpr std::int32_t kOverlayInfluence = 3;
    std::int32_t overlayMode = 0;
    // The terrain's water level as the scene update last gave it, and whether the depth pass runs.
    float waterLevel = 0.0f;
    bool depthPass = false;
    // The colour of the ground under water now, and the one configured ("watergroundcolor").
    NiColorA waterGroundColor{0.3f, 0.3f, 0.2f, 1.0f};
    NiColorA configuredWaterGroundColor{0.3f, 0.3f, 0.2f, 1.0f};
    // The water under the view: the two low bits set when caustics apply, the three low bits when
    // the deep sea shows, with its darkening value.
    std::uint32_t waterState = 0;
    float deepSeaValue = 0.0f;

    // The ground's tiles under one root, null until they are built.
    NiPointer<NiAVObject> root;
    // Culls the ground into the frame with the device's fog off (the ground's shaders fog
    // themselves from the fog fields), then the fog back as fogEnabled says. Nothing without a
    // root or a camera.
    void Render(NiCamera* camera);
    std::uint32_t drawCount = 0;

private:
    std::set<std::int32_t> m_pendingSurfaces;
    std::set<std::int32_t> m_pendingHeights;
    std::set<std::int32_t> m_pendingOverlay;
    std::set<std::int32_t> m_pendingExterior;
    // One flag per terrain grid point, sized when the tiles are built.
    std::vector<bool> m_diagonalBits;
    std::uint16_t m_terrainResolution = 0;
};

GroundViewer* GROUNDVIEWER();
