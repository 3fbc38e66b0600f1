#pragma once
// What both grass renderers share: the "decals" settings, the per-surface decal table, the decal
// atlas with its eight random blade variants and the per-cell counts of grass-hiding objects.
// Grass is no game object: the renderers grow it from the terrain, cell by cell.
#include "base/GameObject/GameObjectPtr.h"
#include "engine/main/core/NiPointer.h"

#include <array>
#include <cstdint>
#include <set>
#include <vector>

class NiCamera;
class NiRenderer;
#include "engine/main/textures/NiTexture.h"
class TerrainImpl;
struct SurfaceData;

class GrassRenderer
{
public:
    // The ground change kinds whose data the renderers read: 0 (also what the blocker update
    // sends) and 1; kind 5 makes the node renderer redraw as well.
    static constexpr std::int32_t kChangeBlockers = 0;
    static constexpr std::int32_t kChangeCells = 1;
    static constexpr std::int32_t kChangeSettled = 5;
    static constexpr std::uint32_t kVariants = 8;

    GrassRenderer() = default;
    virtual ~GrassRenderer() = default;
    GrassRenderer(const GrassRenderer&) = delete;
    GrassRenderer& operator=(const GrassRenderer&) = delete;

    virtual bool Initialize(std::uint32_t cellCount) = 0;
    virtual void Release() = 0;
    virtual bool ReloadShaders() = 0;
    virtual bool OnGroundChanged(std::int32_t kind, const std::set<std::int32_t>& cells) = 0;
    virtual bool Update(NiCamera* camera, float time) = 0;
    virtual void Render(NiRenderer* renderer, bool withShadowMap) = 0;
    virtual bool SetShadowMapGeneration(bool on) = 0;

    // The "decals" object of the environment folder into the settings; false when it is missing
    // or a key can be neither read nor added (the fields read before stay).
    bool ReadSettings();
    // The decal row and decay switch of every ground surface from the "ground" folder; false when
    // the folder is missing or empty.
    bool ReadDecalIndices();
    // Settings, decal indices, the atlas texture (one use held until Release) and the blade
    // variants; null, with a debug line, when any of them fails.
    NiPointer<NiTexture> LoadDecals(std::uint32_t cellCount);
    // The atlas measures: tile size, tile height and column count; decal rows beyond the atlas
    // become -1 (no grass). `qualityScaled` tells that the atlas came from the "TextureQuality"
    // sub-folder, whose tiles are smaller by the quality's divisor. False for an atlas of no height.
    bool SetAtlasSize(std::uint32_t width, std::uint32_t height, bool qualityScaled = true);
    // The eight blade variants from the generator, three draws per variant.
    void DrawVariants();
    void ReleaseDecals();

    void ResetCellBlockers(std::uint32_t cellCount);
    // Objects standing in the grass: only those with OBSTACLE, HIDEGRASS and GROUNDFIXED all true
    // count. The change is queued (the AI step may add objects while the render thread draws)
    // and takes effect in ApplyBlockerChanges between frames.
    void AddBlocker(const GameObjectPtr& object);
    void RemoveBlocker(const GameObjectPtr& object);
    // The queued blocker changes: counts, then a kind-0 ground change for the covered cells.
    void ApplyBlockerChanges();
    bool HasQueuedBlockerChanges() const { return !m_blockerQueue.empty(); }

    // The decal row of a surface, -1 (no grass) also for a surface outside the table: a damaged
    // level may carry any index.
    std::int32_t DecalIndexOf(std::int32_t surface) const;
    bool DecayEnabledFor(std::int32_t surface) const;
    std::int32_t BlockerCount(std::int32_t cell) const;
    bool IsInitialised() const { return m_initialised; }

    // Blade variants of a renderer: four numbers 0..7 drawn per blade.
    struct BladeVariants
    {
        std::uint8_t column;
        std::uint8_t height;
        std::uint8_t repeat;
        std::uint8_t sway;
    };
    static BladeVariants DrawBladeVariants();
    // A blade as both renderers keep it: its two foot points on the ground, its lean along its
    // width and its variants.
    struct BladeShape
    {
        float x1, y1, z1, x2, y2, z2;
        float leanX, leanY;
        std::uint8_t column, sway, height, repeat;
    };
    // Half the blade's width from its variants; a blade never gets narrower than 50 units.
    float HalfWidth(const BladeVariants& variants) const;
    // A uniform value in [a, b] from the generator.
    static float RandomBetween(float a, float b);

    // Settings ("decals").
    std::vector<std::int32_t> cellBlockers;
    std::vector<std::int32_t> surfaceDecalIndex;
    std::vector<bool> decayEnabled;
    std::uint32_t repeats = 0;
    std::uint32_t height = 100;
    std::uint32_t cellsPerNodeSide = 4;
    float variation = 50.0f;
    float hideDistance = 3000.0f;
    float farDistance = 2200.0f;
    float tileHeight = 0.0f;
    float snowFade = 0.75f;
    float inverseSnowFade = 1.0f / 0.75f;
    bool animation = true;
    bool shadowGeneration = false;
    std::uint8_t density = 4;
    std::uint32_t atlasColumns = 0;
    // "texturesize" as the settings give it, and the tile of the atlas in use.
    std::uint32_t fullTileSize = 128;
    std::uint32_t tileSize = 128;
    std::array<float, kVariants> columnVariants{};
    std::array<float, kVariants> repeatVariants{};
    std::array<float, kVariants> heightVariants{};

protected:
    // The hide and far distances scaled by the options "LODHideDistance" and "LODFarDistance".
    void ScaledDistances(float& hide, float& far) const;
    // The surface record of a cell: (shown surface, exterior weight, decay); false outside.
    static bool CellSurface(TerrainImpl& terrain, std::int32_t cell, std::int32_t& surface, float& weight,
                            float& decay);
    // Terrain height at (x, y), 0 where the terrain has none.
    static float GroundHeight(TerrainImpl& terrain, float x, float y);
    // A blade of half width `halfWidth` turned by `yaw` (radians) around (px, py) moved by
    // (ox, oy), its feet `sink` below the ground, leaning a tenth of its height along its width.
    void PlaceBlade(TerrainImpl& terrain, float px, float py, float ox, float oy, float halfWidth, float yaw,
                    float sink, const BladeVariants& variants, BladeShape& blade) const;
    // "LIGHT_COLOR_AMB", "LIGHT_COLOR_DIFF" and "AlphaBlend" for the grass shaders.
    static void WriteLightConstants(bool alphaBlend);

    bool m_initialised = false;
    bool m_decalsHeld = false;

private:
    struct BlockerChange
    {
        std::set<std::int32_t> cells;
        std::int32_t delta;
    };
    void QueueBlocker(const GameObjectPtr& object, std::int32_t delta);

    std::vector<BlockerChange> m_blockerQueue;
};
