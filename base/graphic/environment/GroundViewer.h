#pragma once
// The ground viewer draws the park's ground: a tiled grid over the current terrain whose tiles it
// dresses with heights, normals, texture coordinates, blend maps and surface textures, keeps in
// step with the terrain by refreshing only the tiles that changed and are in view, feeds the
// ground shaders their constants every frame and culls the tiles and the border skirt into it.
//
// Threads: builds, invalidations and Update run on the main thread; Render and
// SetShaderConstants on the render thread while the main thread runs the AI tick. The weather
// writes the fog fields meanwhile, so the render thread reads only the copy that Update takes on
// the main thread before the frame is handed over.
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/environment/GraphicTiledGrid.h"
#include "base/terrain/SurfaceData.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/math/NiColor.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class NiCamera;
class NiTexture;
class TerrainImpl;

class GroundViewer : public GraphicTiledGrid
{
public:
    // Feature flags.
    static constexpr std::uint32_t kFeatureShaders = 1;     // vertex and pixel shaders 2.0
    static constexpr std::uint32_t kFeatureDeepSea = 2;     // the deep-sea option
    static constexpr std::uint32_t kFeatureWaterGround = 4; // the location's water-ground effect
    // Overlay kinds (GroundOverlayKind): which terrain value the ground shows as colour.
    static constexpr std::int32_t kOverlayObstacle = kGroundOverlayObstacle;
    static constexpr std::int32_t kOverlayGroundCell = kGroundOverlayGroundCell;
    static constexpr std::int32_t kOverlayInfluence = kGroundOverlayLockedArea; // locked and influence areas
    static constexpr std::int32_t kOverlayNone = kGroundOverlayNone;
    // Shader map slots of a tile.
    static constexpr std::uint32_t kMapShadow = 0;
    static constexpr std::uint32_t kMapBlendFirst = 1;
    static constexpr std::uint32_t kMapExterior = 11;
    static constexpr std::uint32_t kMapSurfaceFirst = 12;
    static constexpr std::uint32_t kMapSnow = 42;
    static constexpr std::uint32_t kMapCaustics = 43;
    static constexpr std::uint32_t kMapNormalFallback = 44;
    static constexpr std::uint32_t kMapSnowNormal = 45;
    static constexpr std::uint32_t kMapNormalFirst = 46;
    static constexpr std::uint32_t kMapGlossFirst = 76;
    static constexpr std::int32_t kMaxSets = 10;

    // What each tile waits for.
    enum PendingKind : std::int32_t
    {
        kPendingSurfaces,
        kPendingOverlay,
        kPendingHeights,
        kPendingDeepSea,
        kPendingExterior,
        kPendingKinds
    };

    GroundViewer();
    ~GroundViewer() override;

    // Lifetime and configuration ----------------------------------------------------------------
    // Reads the settings once per process, then builds for the current terrain with the factor
    // (0 becomes 1, above 5 becomes 5) and normal-mapping switch. False when a present settings
    // key cannot be read or the build fails.
    bool Initialize(std::uint16_t factor, bool normalMappingOn);
    bool ReadSettings();
    // Rebuilds everything for the current terrain; false (nothing drawn) when the grid cannot be
    // set up.
    bool Build();
    // Drops tiles, textures, properties, the skirt and the grid. Pending sets, fog and settings stay.
    void Release();
    // Rebuilds at another factor; the current factor answers true at once. False when the build
    // fails (the option then keeps its previous value).
    bool SetResolution(std::uint16_t factor);
    // The "Deepseaeffect" option; once it has spoken the settings' "deepseaeffectenabled" no
    // longer sets the bit (the options are applied at start, before the first ground is read).
    void SetDeepSeaEffect(bool on);
    void SetWaterGroundColor(const NiColor& colour);
    bool IsBuilt() const { return m_built; }
    bool AreSettingsRead() const { return m_settingsRead; }

    // Scheduling ----------------------------------------------------------------------------------
    // Every tile into every pending set; returns t^2.
    std::int32_t InvalidateAllTiles();
    // The tiles under these terrain grid points into one pending set each.
    void InvalidateSurfaces(const std::set<std::int32_t>& points);
    void InvalidateHeights(const std::set<std::int32_t>& points);
    void InvalidateOverlay(const std::set<std::int32_t>& points);
    void InvalidateExterior(const std::set<std::int32_t>& points);
    const std::set<std::int32_t>& GetPending(PendingKind kind) const { return m_pending[kind]; }
    const std::set<std::int32_t>& GetPendingSurfaces() const { return m_pending[kPendingSurfaces]; }
    const std::set<std::int32_t>& GetPendingHeights() const { return m_pending[kPendingHeights]; }
    const std::set<std::int32_t>& GetPendingOverlay() const { return m_pending[kPendingOverlay]; }
    const std::set<std::int32_t>& GetPendingExterior() const { return m_pending[kPendingExterior]; }
    void ClearPending();
    // The tile under a terrain grid point (the cell to its upper right), or -1.
    std::int32_t TileOfPoint(std::int32_t point) const;

    // Per frame ----------------------------------------------------------------------------------
    // Copies the fog fields for the next frame, then runs the pending refreshes of the tiles
    // inside the camera's side planes (every pending tile without a camera). True when something
    // was refreshed.
    bool Update(const NiCamera* camera);
    // The fog fields into the copy the render thread draws with (main thread only).
    void CaptureFrameFog();
    // Shader constants, then the ground and the skirt culled into the frame with the device's fog
    // off (the ground shaders fog themselves) and back to fogEnabled after.
    void Render(NiCamera* camera);
    void SetShaderConstants(const NiCamera* camera);

    // Queries and overrides ------------------------------------------------------------------------
    // Whether the quad whose lower-left corner is grid point `index` is split from its upper-left
    // to its lower-right corner; false for an index without a bit.
    bool IsCellDiagonalTurned(std::int32_t index) const;
    void ToggleVisibility() override;
    std::size_t GetMemorySize() const override;
    std::int32_t GetSetsOfTile(std::int32_t tile) const;

    // Geometry refreshes (each false only for a tile index outside the tiles) --------------------
    bool RefreshTileTexCoords(std::int32_t tile);
    bool RefreshTileHeights(std::int32_t tile);
    bool RefreshTileOverlay(std::int32_t tile);
    bool RefreshTileDeepSea(std::int32_t tile);

    // Surfaces and blend maps ----------------------------------------------------------------------
    using SurfaceMap = std::map<std::int32_t, std::vector<std::int32_t>>;
    using ExteriorMap = std::map<std::int32_t, float>;
    void CreateTileTextures();
    bool RefreshTileSurfaces(std::int32_t tile);
    bool RefreshTileExterior(std::int32_t tile);
    void CollectTileSurfaces(std::int32_t tile, SurfaceMap& surfaces, ExteriorMap& exterior) const;
    std::int32_t GetTileShader(std::int32_t sets) const;
    bool AssignTileMaps(std::int32_t tile, const SurfaceMap& surfaces);
    bool WriteBlendMaps(const SurfaceMap& surfaces, std::int32_t tile);
    bool WriteExteriorMask(std::int32_t tile, const ExteriorMap& exterior);
    // A change while built rebuilds the ground; otherwise the tiles' maps are assigned again.
    void SetNormalMapping(bool on);
    bool SetShadowGenerationMode(bool on);
    bool ReloadShaders();
    void RefreshSurfaceTextures();
    // Weights in 0..1 (r, g, b normalised by their sum when positive) packed at the format's
    // channel shifts.
    static std::uint32_t PackBlendPixel(const PixelFormat& format, float r, float g, float b, float a);
    NiTexturingProperty* GetTileProperty(std::int32_t tile) const;
    const std::vector<NiPointer<NiSourceTexture>>& GetBlendMaps(std::int32_t tile) const;
    NiSourceTexture* GetExteriorMask(std::int32_t tile) const;
    std::int32_t GetBlendMapSize() const { return m_blendMapSize; }

    // The border skirt ----------------------------------------------------------------------------
    bool CreateSkirt(float terrainSize, std::int32_t points);
    // Winding 0: (j, j + m, j + 1), (j + 1, j + m, j + m + 1); winding 1 the reverse.
    NiTriShape* CreateSkirtStrip(float size, std::int32_t cells, const NiPoint3& direction, const NiPoint3& start,
                                 const NiPoint3& normal, std::int32_t winding) const;
    bool ApplySkirtShader();
    void ReleaseSkirt();
    bool HasSkirt() const { return m_skirtPresent; }
    NiTriShape* GetSkirtStrip(std::int32_t index) const;
    NiNode* GetSkirtRoot() const { return m_skirtRoot; }

    // Fields other systems read or write directly ------------------------------------------------
    // Fog as the weather and the editor's fog dialog last set it.
    std::int32_t fogTableModeState = 35; // D3DRS_FOGTABLEMODE
    std::int32_t fogTableMode = 1;       // 3 (D3DFOG_LINEAR) means linear fog
    NiColorA fogColor{0.0f, 0.0f, 0.0f, 0.0f};
    float fogStart = 0.0f;
    float fogEnd = 10000.0f;
    float fogDensity = 0.0f;
    bool fogEnabled = false;

    // kOverlayNone, or the overlay the build system shows (kOverlayInfluence while a tool shows
    // locked and influence areas); a change is followed by InvalidateAllTiles.
    std::int32_t overlayKind = kOverlayNone;
    // Sets the overlay kind and, when it changed, queues every tile.
    void SetOverlayKind(std::int32_t kind);
    std::uint32_t featureFlags = 0;
    float deepSeaFactor = 0.001f;
    // The ground under water now, and the one of the water settings ("watergroundcolor").
    NiColorA waterGroundColor{0.0f, 0.5f, 0.75f, 1.0f};
    NiColorA configuredWaterGroundColor{0.0f, 0.5f, 0.75f, 1.0f};
    bool wireframe = false;
    bool receiveShadows = true;
    bool normalMapping = false;
    bool shadowGeneration = false;
    // 97 "PickGroundTile", or 98 "PickGroundTileDeepSea" when the deep sea can show.
    std::int32_t pickingShader = 0;
    // Written by the graphic system: the water level of the last scene update, the depth pass, and
    // the skirt's top (the terrain's highest point).
    float waterLevel = 0.0f;
    bool depthPass = false;
    float skirtTopHeight = 0.0f;

    // Settings ("groundviewer").
    float surfaceTextureRepeat = 8.0f;
    float surfaceIterationsPerUnit = 1.0f;
    float causticsIterationFactor = 4.0f;
    std::int32_t causticsCount = 16;
    float causticsLoopsPerSecond = 1.0f;
    float defaultSkirtBottom = 0.0f;
    float skirtTextureRepeat = 1.0f;
    bool createBorderSkirt = true;
    float skirtBottomHeight = 0.0f;

    // Refreshes of any kind since the last render.
    std::uint32_t drawCount = 0;

private:
    // The fog of the frame being drawn, taken from the fields by CaptureFrameFog.
    struct FrameFog
    {
        std::int32_t tableMode = 1;
        NiColorA colour{0.0f, 0.0f, 0.0f, 0.0f};
        float start = 0.0f;
        float end = 10000.0f;
        float density = 0.0f;
        bool enabled = false;
    };

    // The shader versions say shaders 2.0 run.
    void UpdateShaderSupport();
    bool DeepSeaShown() const
    {
        return (featureFlags & (kFeatureShaders | kFeatureDeepSea)) == (kFeatureShaders | kFeatureDeepSea);
    }
    // What a build makes besides the tiles themselves.
    void ReleaseBuildState();
    void InvalidatePoints(const std::set<std::int32_t>& points, PendingKind kind);
    void RefreshAllTiles();
    bool RunRefresh(PendingKind kind, std::int32_t tile);
    void UpdateNode(NiAVObject& node, bool full);
    NiTexturingProperty::ShaderMap* MakeShaderMap(NiTexture* texture) const;
    void PutMap(std::int32_t tile, std::uint32_t index, NiTexture* texture);
    NiTexture* SharedTexture(std::uint32_t index) const;
    // What shader map 0 of the tiles holds: the shadow mapping's map when shadows are received
    // and not being drawn, else shared texture 1; null while shadow mapping has no map yet (the
    // map is then left as it is).
    NiTexture* ShadowMapForTiles() const;
    // Puts the shadow map into every tile once shadow mapping has made (or remade) it.
    void FollowShadowMap();
    // Writes the border heights into the skirt strips' top rows along a border tile.
    void LiftSkirt(std::int32_t column, std::int32_t row);
    const std::int32_t* TileNodes(std::int32_t tile) const;
    // Cleared pixels, or (cleared false) pixels left unset for a caller that writes every texel.
    NiSourceTexture* MakeWritableTexture(std::uint32_t width, std::uint32_t height, bool mipmap,
                                         bool cleared = true) const;

    // The terrain and factor the tiles were made for (no tiles: points 0).
    struct TileLayout
    {
        std::int32_t points = 0;
        float size = 0.0f;
        std::uint16_t factor = 0;
    };
    TileLayout m_tileLayout;
    bool m_tilesChanged = false;
    FrameFog m_frameFog;
    // The shadow mapping's map the tiles were last given.
    NiPointer<NiTexture> m_tileShadowMap;
    std::vector<std::vector<NiPointer<NiSourceTexture>>> m_blendMaps;
    // The blend maps of the previous build while a rebuild runs (Build).
    std::vector<NiPointer<NiSourceTexture>> m_spareBlendMaps;
    std::vector<std::vector<NiPointer<NiSourceTexture>>> m_glossMaps;
    std::vector<NiPointer<NiSourceTexture>> m_exteriorMasks;
    std::map<std::int32_t, NiPointer<NiTexture>> m_surfaceTextures;
    std::vector<NiPointer<NiTexturingProperty>> m_tileProperties;
    std::map<std::int32_t, NiPointer<NiTexture>> m_surfaceNormalTextures;
    std::int32_t m_blendMapSize = 2;
    float m_blendLow = 0.0f;
    float m_blendHigh = 1.0f;
    bool m_skirtPresent = true;
    float m_halfCell = 0.0f;
    std::array<std::set<std::int32_t>, kPendingKinds> m_pending;
    std::int32_t m_terrainPoints = 0; // N, the terrain's grid points per side
    float m_terrainSize = 0.0f;
    bool m_settingsRead = false;
    // The "Deepseaeffect" option has set the deep-sea bit: the settings' default no longer does.
    bool m_deepSeaChosen = false;
    bool m_built = false;
    std::vector<std::int32_t> m_setsPerTile;
    std::vector<NiPointer<NiTriShape>> m_skirtStrips;
    NiPointer<NiTexture> m_skirtTexture;
    NiPointer<NiNode> m_skirtRoot;
    std::vector<bool> m_diagonalBits;
};

GroundViewer* GROUNDVIEWER();
