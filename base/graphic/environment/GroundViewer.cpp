/*
 * Turns the current terrain into drawable tiles and keeps them in step with it. Build makes or
 * keeps the tiles, creates the skirt and the per-tile resources and refreshes the tiles once.
 * Later changes arrive as grid points, which TileOfPoint turns into tiles; one pending set per
 * kind holds these until Update finds the tile in view and runs its refresh. Update also copies
 * the fog fields, so it has to run before Render, which writes the shader constants from that copy
 * and culls the ground. Settings are read on the first Initialize; a new factor or switching the
 * deep sea on goes through Build again.
 */
#include "base/graphic/environment/GroundViewer.h"

#include "base/Application/GraphicConfig.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/environment/CausticsFlipBook.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/renderer/NiD3DRenderState.h"
#include "engine/renderer/NiD3DRendererServices.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "platform/d3d9/D3D9.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::int32_t kPickGroundTile = 97;
constexpr std::int32_t kPickGroundTileDeepSea = 98;
constexpr std::int32_t kFillSolid = 3;
constexpr std::int32_t kFillWireframe = 2;

std::uint16_t ClampFactor(std::uint16_t factor)
{
    return factor == 0 ? std::uint16_t{1} : std::min<std::uint16_t>(factor, 5);
}

void WriteFloatConstant(const char* name, float value)
{
    WriteGlobalShaderConstant(name, sizeof(value), &value);
}

void WriteColourConstant(const char* name, const NiColorA& colour)
{
    const float values[4] = {colour.r, colour.g, colour.b, colour.a};
    WriteGlobalShaderConstant(name, sizeof(values), values);
}

// The flag is sent as a single byte of 0 or 1, so the size passed has to stay 1.
void WriteFlagConstant(const char* name, bool value)
{
    const auto byte = static_cast<std::uint8_t>(value ? 1 : 0);
    WriteGlobalShaderConstant(name, 1, &byte);
}

// A present float key; false when it is there but cannot be read.
bool ReadPresentFloat(const char* key, const DataObjectRef& settings, float& target)
{
    if (!Config::HasFloat(key, settings))
    {
        return true;
    }
    // The target's current value is also the default of the read. An absent key has already
    // returned true above and left the target alone.
    bool found = false;
    target = Config::GetFloat(key, settings, &found, target);
    return found;
}

bool ReadPresentBool(const char* key, const DataObjectRef& settings, bool& target)
{
    if (!Config::HasBool(key, settings))
    {
        return true;
    }
    bool found = false;
    target = Config::GetBool(key, settings, &found, target);
    return found;
}

bool ReadPresentLong(const char* key, const DataObjectRef& settings, std::int32_t& target)
{
    if (!Config::Has<VariableMap::Long>(key, settings))
    {
        return true;
    }
    bool found = false;
    target = Config::GetLong(key, settings, &found, target);
    return found;
}
} // namespace

GroundViewer* GROUNDVIEWER()
{
    return AccessSingleton<GroundViewer>();
}

GroundViewer::GroundViewer() = default;

GroundViewer::~GroundViewer()
{
    // Release leaves the pending sets as they are, so they are cleared separately.
    Release();
    ClearPending();
    ReleaseSingleton(this);
}

void GroundViewer::UpdateShaderSupport()
{
    const GraphicConfig* config = GRAPHICCONFIG();
    // Both versions have to reach 2.0; one alone clears the bit. The other feature bits are kept
    // either way.
    const bool shaders = config->vertexShaderVersion >= 2.0f && config->pixelShaderVersion >= 2.0f;
    featureFlags = shaders ? (featureFlags | kFeatureShaders) : (featureFlags & ~kFeatureShaders);
}

bool GroundViewer::ReadSettings()
{
    DataObjectRef settings(L"groundviewer", L".");
    if (!settings)
    {
        return true; // nothing to read: the fields keep their values
    }
    // Unlike the other settings, this one goes back to 1 before the read, so an absent key means 1
    // and not the value from before.
    surfaceIterationsPerUnit = 1.0f;
    bool deepSea = (featureFlags & kFeatureDeepSea) != 0;
    // The chain stops at the first key that cannot be read, and the keys after it keep their
    // values. The corrections below still run in that case.
    const bool ok = ReadPresentFloat("surfaceiterationsperunit", settings, surfaceIterationsPerUnit) &&
                    ReadPresentFloat("caustiterationfactor", settings, causticsIterationFactor) &&
                    ReadPresentFloat("surfacetexturerepeat", settings, surfaceTextureRepeat) &&
                    ReadPresentBool("deepseaeffectenabled", settings, deepSea) &&
                    ReadPresentFloat("deepseafactor", settings, deepSeaFactor) &&
                    ReadPresentLong("numcaustmaps", settings, causticsCount) &&
                    ReadPresentFloat("numcaustloopspersec", settings, causticsLoopsPerSecond) &&
                    ReadPresentBool("createborderskirt", settings, createBorderSkirt) &&
                    ReadPresentFloat("defaultborderskirtminheight", settings, defaultSkirtBottom) &&
                    ReadPresentFloat("skirttexturerepeathorizontal", settings, skirtTextureRepeat);
    // A choice made through SetDeepSeaEffect wins over the settings, whichever way it went.
    if (!m_deepSeaChosen)
    {
        featureFlags = deepSea ? (featureFlags | kFeatureDeepSea) : (featureFlags & ~kFeatureDeepSea);
    }
    // A repeat of 0 would divide the surface texture coordinates by zero.
    if (!(surfaceTextureRepeat > 0.0f))
    {
        surfaceTextureRepeat = 8.0f;
    }
    // Written as a negated comparison so that NaN is replaced as well as zero and negative values.
    if (!(skirtTextureRepeat > 0.0f))
    {
        skirtTextureRepeat = 1.0f;
    }
    return ok;
}

bool GroundViewer::Initialize(std::uint16_t factor, bool normalMappingOn)
{
    if (!m_settingsRead)
    {
        const bool ok = ReadSettings();
        UpdateShaderSupport();
        // Set before the result is checked, so the settings are read once even when a key fails:
        // that call returns false, and the next one goes straight to the build.
        m_settingsRead = true;
        DataObjectRef water(L"water", L"environment");
        if (water && Config::HasColor4("watergroundcolor", water))
        {
            const NiColorA& c = configuredWaterGroundColor;
            const Color4f colour = Config::GetColor4("watergroundcolor", water, nullptr, Color4f{c.r, c.g, c.b, c.a});
            configuredWaterGroundColor = NiColorA(colour.r, colour.g, colour.b, colour.a);
        }
        if (!ok)
        {
            return false;
        }
    }
    normalMapping = normalMappingOn;
    m_resolution = ClampFactor(factor);
    // A colour set through SetWaterGroundColor lasts only until here; each successful pass through
    // Initialize starts from the configured one.
    waterGroundColor = configuredWaterGroundColor;
    UpdateShaderSupport();
    return Build();
}

bool GroundViewer::Build()
{
    // A rebuild takes the last build's blend maps again: fresh zero pages for a megabyte each
    // cost far more than the rest of a build, and every blend-map write covers the whole map.
    for (auto& maps : m_blendMaps)
    {
        // The maps have to be moved out before either release below, because ReleaseBuildState
        // clears m_blendMaps.
        for (auto& map : maps)
        {
            if (map)
            {
                m_spareBlendMaps.push_back(std::move(map));
            }
        }
    }
    TerrainImpl* terrain = TERRAIN();
    const float size = terrain->GetTerrainSize();
    const std::int32_t points = terrain->GetNumGridPoints();
    // Tiles of the same terrain at the same factor have the same positions and vertex layout:
    // a rebuild (deep sea, normal mapping, a new level of the same size) rewrites what the
    // refreshes write anyway and keeps the tiles, which makes them far faster than new ones and
    // keeps the root that the focus layers and the ground pick hang on.
    const bool keepTiles = !m_tiles.empty() && m_tileLayout.points == points && m_tileLayout.size == size &&
                           m_tileLayout.factor == m_resolution;
    if (keepTiles)
    {
        ReleaseBuildState();
        for (NiTriShape* tile : m_tiles)
        {
            tile->SetShader(nullptr);
        }
        // New tiles are shown, and so is the new skirt: a ground hidden before must not come
        // back with its skirt shown and its tiles hidden.
        m_root->SetAppCulled(false);
    }
    else
    {
        Release();
    }
    // The skirt reaches down to the lower of the two heights: with a lowest terrain point of -5
    // and a default of 0 it ends at -5, with a lowest point of 3 it ends at 0.
    skirtBottomHeight = std::min(terrain->GetMinTerrainHeight(), defaultSkirtBottom);
    skirtTopHeight = terrain->GetMaxTerrainHeight();
    m_skirtPresent = true;
    // Has to come after the release above, which sets pickingShader to 0.
    pickingShader = DeepSeaShown() ? kPickGroundTileDeepSea : kPickGroundTile;
    // Half a cell as a fraction of the terrain's side, the unit TileOfPoint works in. A cell of 4
    // on a side of 512 gives 4 / 512 * 0.5 = 0.00390625. An empty terrain gives 0 instead of a
    // division by zero.
    m_halfCell = size > 0.0f ? terrain->GetCellSize() / size * 0.5f : 0.0f;
    m_terrainPoints = points;
    m_terrainSize = size;
    if (!keepTiles)
    {
        if (!Setup(size, points, m_resolution))
        {
            LogConsoleFormat(LOGSOURCE(), L"Ground: no tiles for # grid points at factor #", points,
                             static_cast<std::uint32_t>(m_resolution));
            return false;
        }
        // Recorded only once the setup has succeeded. After a failure the layout stays empty from
        // Release, so the next build cannot mistake leftovers for matching tiles.
        m_tileLayout = {points, size, m_resolution};
    }
    // A skirt that cannot be made does not fail the build; the ground is then drawn without one.
    if (m_skirtPresent && points > 0 && !CreateSkirt(size, points))
    {
        m_skirtPresent = true; // so that the release drops the partial skirt
        ReleaseSkirt();
        m_skirtPresent = false;
    }
    // One bit per grid point, indexed like the points themselves, and all start unturned. The
    // table has to have its size before the tiles are refreshed below.
    m_diagonalBits.assign(static_cast<std::size_t>(points) * static_cast<std::size_t>(points), false);
    m_setsPerTile.assign(m_tiles.size(), -1);
    CreateNormals();
    CreateColors();
    CreateTextureSets(DeepSeaShown() ? 3 : 2);
    CreateTileTextures();
    // A build ends with no overlay shown, whatever was on before; whoever wants one has to set the
    // kind again.
    if (overlayKind != kOverlayNone)
    {
        overlayKind = kOverlayNone;
        InvalidateAllTiles();
    }
    InvalidateAllTiles();
    RefreshAllTiles();
    // Maps the refreshes did not take back are let go here, so the spares do not outlive a
    // successful build.
    m_spareBlendMaps.clear();
    UpdateNode(*m_root, true);
    m_built = true;
    LogConsoleFormat(LOGSOURCE(), L"Ground: # x # tiles of # vertices per side, skirt #", m_tilesPerSide,
                     m_tilesPerSide, m_verticesPerSide, m_skirtPresent ? L"on" : L"off");
    return true;
}

void GroundViewer::RefreshAllTiles()
{
    for (std::int32_t i = 0; i < GetTileCount(); ++i)
    {
        RefreshTileTexCoords(i);
        RefreshTileHeights(i);
        RefreshTileOverlay(i);
        RefreshTileSurfaces(i);
        RefreshTileExterior(i);
    }
    // All tiles have just been gone through, so queued entries are dropped, including those Build
    // added right before this call.
    for (std::set<std::int32_t>& pending : m_pending)
    {
        pending.clear();
    }
}

void GroundViewer::Release()
{
    ReleaseBuildState();
    GraphicTiledGrid::Release();
    m_tileLayout = {};
}

// Separate from Release so that Build can drop what depends on textures and settings while the
// tiles and their root stay. The pending sets are not touched.
void GroundViewer::ReleaseBuildState()
{
    m_setsPerTile.clear();
    m_diagonalBits.clear();
    m_exteriorMasks.clear();
    m_surfaceTextures.clear();
    m_surfaceNormalTextures.clear();
    m_blendMaps.clear();
    m_glossMaps.clear();
    m_tileProperties.clear();
    ReleaseSkirt();
    pickingShader = 0;
    m_built = false;
}

bool GroundViewer::SetResolution(std::uint16_t factor)
{
    if (factor == m_resolution)
    {
        return true;
    }
    const std::uint16_t previous = m_resolution;
    // A full release, so Build finds no tiles to keep and sets the grid up again at the new
    // factor.
    Release();
    // The stored factor is the clamped one: asking for 8 builds and remembers 5.
    m_resolution = ClampFactor(factor);
    waterGroundColor = configuredWaterGroundColor;
    if (Build())
    {
        return true;
    }
    // The factor cannot be built: the ground of the previous one comes back, and the option keeps
    // its value.
    m_resolution = previous;
    Build();
    return false;
}

void GroundViewer::SetDeepSeaEffect(bool on)
{
    // Set before the early return, so that choosing the value already in force also keeps the
    // settings from changing it later.
    m_deepSeaChosen = true;
    if (((featureFlags & kFeatureDeepSea) != 0) == on)
    {
        return;
    }
    featureFlags = on ? (featureFlags | kFeatureDeepSea) : (featureFlags & ~kFeatureDeepSea);
    UpdateShaderSupport();
    // Only switching on rebuilds, since the deep sea needs a third texture set and another picking
    // shader. After switching off, the next SetShaderConstants clears DEEPSEA_ENABLED and puts
    // shared texture 1 into the caustics slot.
    if (m_built && DeepSeaShown())
    {
        Build();
    }
}

void GroundViewer::SetOverlayKind(std::int32_t kind)
{
    if (overlayKind != kind)
    {
        overlayKind = kind;
        InvalidateAllTiles();
    }
}

void GroundViewer::SetWaterGroundColor(const NiColor& colour)
{
    // Changes only the colour in use. The configured one stays, and Initialize and SetResolution
    // return to it.
    waterGroundColor = NiColorA(colour.r, colour.g, colour.b, 1.0f);
}

std::int32_t GroundViewer::InvalidateAllTiles()
{
    const std::int32_t count = m_tilesPerSide * m_tilesPerSide;
    for (std::set<std::int32_t>& pending : m_pending)
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            pending.insert(i);
        }
    }
    return count;
}

std::int32_t GroundViewer::TileOfPoint(std::int32_t point) const
{
    const std::int32_t n = m_terrainPoints;
    if (n < 2 || point < 0 || point >= n * n || m_tiles.empty())
    {
        return -1;
    }
    // The half cell moves the point to the middle of the cell at its upper right, so a point on a
    // tile edge belongs to one tile. With 129 points per side, 4 tiles per side and a half cell of
    // 1/256, point 32 gives x = 0.25 + 0.0039 = 0.2539, times 4 is 1.0156, so column 1; y gives
    // row 0, and the result is tile 1.
    const float x = static_cast<float>(point % n) / static_cast<float>(n - 1) + m_halfCell;
    const float y = static_cast<float>(point / n) / static_cast<float>(n - 1) + m_halfCell;
    // Points of the last column or row have no cell to their upper right: in the same example
    // column 128 gives 1.0039 and is turned away.
    if (!(x > 0.0f && x <= 1.0f && y > 0.0f && y <= 1.0f))
    {
        return -1;
    }
    const auto column = static_cast<std::int32_t>(std::floor(x * static_cast<float>(m_tilesPerSide)));
    const auto row = static_cast<std::int32_t>(std::floor(y * static_cast<float>(m_tilesPerSide)));
    // An x or y of exactly 1 passes the test above but would give a column or row one past the
    // end.
    if (column < 0 || column >= m_tilesPerSide || row < 0 || row >= m_tilesPerSide)
    {
        return -1;
    }
    return column + row * m_tilesPerSide;
}

void GroundViewer::InvalidatePoints(const std::set<std::int32_t>& points, PendingKind kind)
{
    for (std::int32_t point : points)
    {
        const std::int32_t tile = TileOfPoint(point);
        // Points without a tile are skipped. Many points of one tile leave a single entry, because
        // the pending lists are sets.
        if (tile >= 0)
        {
            m_pending[kind].insert(tile);
        }
    }
}

void GroundViewer::InvalidateSurfaces(const std::set<std::int32_t>& points)
{
    InvalidatePoints(points, kPendingSurfaces);
}

void GroundViewer::InvalidateHeights(const std::set<std::int32_t>& points)
{
    InvalidatePoints(points, kPendingHeights);
}

void GroundViewer::InvalidateOverlay(const std::set<std::int32_t>& points)
{
    InvalidatePoints(points, kPendingOverlay);
}

void GroundViewer::InvalidateExterior(const std::set<std::int32_t>& points)
{
    InvalidatePoints(points, kPendingExterior);
}

void GroundViewer::ClearPending()
{
    for (std::set<std::int32_t>& pending : m_pending)
    {
        pending.clear();
    }
}

// False means nothing was done: the deep sea cannot show, or the kind is unknown. Update removes
// the entry in both cases, so a deep-sea request made while the effect is off does not wait for it
// to come on.
bool GroundViewer::RunRefresh(PendingKind kind, std::int32_t tile)
{
    switch (kind)
    {
    case kPendingSurfaces:
        RefreshTileSurfaces(tile);
        return true;
    case kPendingOverlay:
        RefreshTileOverlay(tile);
        return true;
    case kPendingHeights:
        RefreshTileHeights(tile);
        return true;
    case kPendingDeepSea:
        if (!DeepSeaShown())
        {
            return false;
        }
        RefreshTileDeepSea(tile);
        return true;
    case kPendingExterior:
        RefreshTileExterior(tile);
        return true;
    default:
        return false;
    }
}

void GroundViewer::CaptureFrameFog()
{
    m_frameFog.tableMode = fogTableMode;
    m_frameFog.colour = fogColor;
    m_frameFog.start = fogStart;
    m_frameFog.end = fogEnd;
    m_frameFog.density = fogDensity;
    m_frameFog.enabled = fogEnabled;
}

bool GroundViewer::Update(const NiCamera* camera)
{
    // Taken before the check for tiles, so that the render thread gets current fog even when there
    // is no ground.
    CaptureFrameFog();
    if (m_tiles.empty())
    {
        return false;
    }
    FollowShadowMap();
    bool refreshed = false;
    // The kinds run in the order of the enum, so for a tile waiting for several of them the
    // surfaces come before the overlay and the heights.
    for (std::int32_t kind = 0; kind < kPendingKinds; ++kind)
    {
        std::set<std::int32_t>& pending = m_pending[kind];
        for (auto it = pending.begin(); it != pending.end();)
        {
            const NiTriShape* tile = GetTile(*it);
            if (!tile)
            {
                ++it;
                continue;
            }
            const BoundSphere& bound = tile->GetWorldBound();
            // A tile out of view stays queued and is refreshed in the first Update that finds it
            // in view, so no change is lost while the camera looks elsewhere.
            if (camera && IsOutsideSidePlanes(*camera, bound.m_kCenter, bound.m_fRadius))
            {
                ++it;
                continue;
            }
            const bool ran = RunRefresh(static_cast<PendingKind>(kind), *it);
            // The refresh has to use the entry before this line, as erasing ends the iterator;
            // erase returns the next one, which is why the loop header does not advance.
            it = pending.erase(it);
            // A deep-sea refresh counts towards the result but does not set m_tilesChanged, so by
            // itself it does not make the next Render update the whole subtree.
            if (kind != kPendingDeepSea || ran)
            {
                if (kind != kPendingDeepSea)
                {
                    m_tilesChanged = true;
                }
                refreshed = true;
            }
        }
    }
    return refreshed;
}

void GroundViewer::UpdateNode(NiAVObject& node, bool full)
{
    if (full)
    {
        UpdateSubtree(node);
    }
    else
    {
        node.UpdateTreeFlagged(0.0f);
    }
}

void GroundViewer::Render(NiCamera* camera)
{
    // Runs before the check for a root, so the constants are current even when there is no ground
    // to cull.
    SetShaderConstants(camera);
    if (!m_root)
    {
        return;
    }
    UpdateNode(*m_root, m_tilesChanged);
    if (m_skirtPresent && m_skirtRoot)
    {
        // The skirt's own constants, written only when there is a skirt. The limits go out as
        // bottom first, then top.
        const std::int32_t layers = 1;
        WriteGlobalShaderConstant("numLayer", sizeof(layers), &layers);
        const float limits[2] = {skirtBottomHeight, skirtTopHeight};
        WriteGlobalShaderConstant("heightLimits", sizeof(limits), limits);
        UpdateNode(*m_skirtRoot, m_tilesChanged);
    }
    if (camera)
    {
        // The cast gives null for a renderer without these services, and the fog state is then
        // left alone while the ground is still culled.
        auto* services = dynamic_cast<NiD3DRendererServices*>(camera->GetRenderer());
        NiD3DRenderState* states = services ? services->GetRenderState() : nullptr;
        if (states)
        {
            states->WriteRenderState(D3DRS_FOGENABLE, 0);
        }
        m_root->CullAndCollect(*camera);
        if (m_skirtPresent && m_skirtRoot)
        {
            m_skirtRoot->CullAndCollect(*camera);
        }
        if (states)
        {
            // Restored from the frame's copy, not from fogEnabled, which the main thread may be
            // writing at this moment.
            states->WriteRenderState(D3DRS_FOGENABLE, m_frameFog.enabled ? 1u : 0u);
        }
        ++drawCount;
    }
    // Reached only with a root, so a change noted while there is none waits for the next Render
    // that can use it.
    m_tilesChanged = false;
}

void GroundViewer::SetShaderConstants(const NiCamera* camera)
{
    const std::int32_t fill = wireframe ? kFillWireframe : kFillSolid;
    WriteGlobalShaderConstant("GROUND_FILL_MODE", sizeof(fill), &fill);
    WriteColourConstant("WATERGROUND_COLOR", waterGroundColor);
    // Tested first so that drawing does not bring a light system into being; without one the sun
    // constants keep their last values.
    if (SingletonExists<LightSystemImpl>())
    {
        const LightSystemImpl* light = LIGHTSYSTEM();
        // Any index other than 1 falls back to set 0, which keeps the access inside the array.
        const LightColourSet& colours = light->colourSets[light->colourSetIndex == 1 ? 1 : 0];
        const float dimmer = light->masterDimmer;
        const NiPoint3& direction = light->masterDirection;
        const float sun[3] = {direction.x, direction.y, direction.z};
        WriteGlobalShaderConstant("SUN_LIGHT_DIRECTION_WS", sizeof(sun), sun);
        // The dimmer scales the colour but not the alpha: a red of 0.8 at a dimmer of 0.5 goes out
        // as 0.4 with alpha 1.
        const auto scaled = [dimmer](const NiColor& c)
        { return NiColorA(c.r * dimmer, c.g * dimmer, c.b * dimmer, 1.0f); };
        WriteColourConstant("SUN_LIGHT_AMBIENT", scaled(colours.ambient));
        WriteColourConstant("SUN_LIGHT_DIFFUSE", scaled(colours.diffuse));
        WriteColourConstant("SUN_LIGHT_SPECULAR", scaled(colours.specular));
    }
    const auto& overlay = GROUNDSURFACEMANAGER()->GetOverlayColors(overlayKind);
    WriteColourConstant("GROUND_BLEND_COLOR_MIN", overlay.first);
    WriteColourConstant("GROUND_BLEND_COLOR_MAX", overlay.second);
    // The weather writes the fog fields during the frame: the constants come from Update's copy.
    // The shaders fog whatever the switch says: with the fog off they get a density of 0 and the
    // exponential form, which leaves every pixel unfogged.
    const bool fog = m_frameFog.enabled;
    WriteFlagConstant("FogTypeLinear", fog && m_frameFog.tableMode == 3);
    WriteColourConstant("FogColor", m_frameFog.colour);
    WriteFloatConstant("FogStart", m_frameFog.start);
    WriteFloatConstant("FogEnd", m_frameFog.end);
    WriteFloatConstant("FogDensity", fog ? m_frameFog.density : 0.0f);
    if (DeepSeaShown())
    {
        CausticsFlipBook* caustics = CAUSTICSFLIPBOOK();
        // The tiles get a new map only when the flip book moved on to another picture; otherwise
        // they keep the one they have.
        if (caustics->Advance())
        {
            for (std::int32_t i = 0; i < GetTileCount(); ++i)
            {
                PutMap(i, kMapCaustics, caustics->GetCurrentTexture());
            }
        }
    }
    else
    {
        for (std::int32_t i = 0; i < GetTileCount(); ++i)
        {
            PutMap(i, kMapCaustics, SharedTexture(1));
        }
    }
    WriteFloatConstant("CAUST_ITERATION_FACTOR", causticsIterationFactor);
    // The camera position is sent only for normal mapping; without it the constant keeps its old
    // value.
    if (normalMapping && camera)
    {
        const NiPoint3& position = camera->GetWorldLocation();
        const float values[3] = {position.x, position.y, position.z};
        WriteGlobalShaderConstant("CAMERA_POS_WS", sizeof(values), values);
    }
    // Stricter than DeepSeaShown: the location's water-ground bit has to be set too. Without it
    // the caustics maps are still put into the tiles, but the shaders are told the effect is off.
    const std::uint32_t all = kFeatureShaders | kFeatureDeepSea | kFeatureWaterGround;
    WriteFlagConstant("DEEPSEA_ENABLED", (featureFlags & all) == all);
}

bool GroundViewer::IsCellDiagonalTurned(std::int32_t index) const
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    // Before the first build the table is empty, so the answer is false.
    return index >= 0 && static_cast<std::size_t>(index) < m_diagonalBits.size() &&
           m_diagonalBits[static_cast<std::size_t>(index)];
}

void GroundViewer::ToggleVisibility()
{
    GraphicTiledGrid::ToggleVisibility();
    if (m_skirtRoot)
    {
        // The skirt has its own root and is flipped by itself. Both stay in step only while they
        // start out equal, which Build sees to by showing the kept tiles again.
        m_skirtRoot->SetAppCulled(!m_skirtRoot->GetAppCulled());
    }
}

std::size_t GroundViewer::GetMemorySize() const
{
    std::size_t bytes = GraphicTiledGrid::GetMemorySize();
    for (const NiTriShape* strip : m_skirtStrips)
    {
        bytes += 4;
        if (strip && strip->GetModelData())
        {
            const auto* data = static_cast<const NiTriShapeData*>(strip->GetModelData());
            // An estimate: 4 bytes per strip entry, 32 per vertex and 2 per triangle index. A
            // strip of 258 vertices and 768 indices adds 4 + 8256 + 1536 = 9796 bytes.
            bytes += 32u * data->GetVertexCount() + 2u * data->GetTriListLength();
        }
    }
    return bytes;
}

// The answer -1 stands both for a tile outside the table and for one that has had no sets recorded
// since the build.
std::int32_t GroundViewer::GetSetsOfTile(std::int32_t tile) const
{
    return tile >= 0 && static_cast<std::size_t>(tile) < m_setsPerTile.size()
               ? m_setsPerTile[static_cast<std::size_t>(tile)]
               : -1;
}

const std::int32_t* GroundViewer::TileNodes(std::int32_t tile) const
{
    NiTriShape* shape = GetTile(tile);
    auto* extra = shape ? dynamic_cast<NiIntegersExtraData*>(shape->FindExtraData("keyTerrainNodeIdxs")) : nullptr;
    // A list shorter than the tile's vertex count is treated as missing, so a caller that gets a
    // pointer may read one entry per vertex: 33 vertices per side need 1089.
    return extra && extra->GetSize() >= static_cast<std::uint32_t>(m_verticesPerSide * m_verticesPerSide)
               ? extra->GetArray()
               : nullptr;
}

NiTexture* GroundViewer::SharedTexture(std::uint32_t index) const
{
    // Null while there is no graphic data; asking does not create it.
    return SingletonExists<GraphicData>() ? GRAPHICDATA()->GetTexturingProperty(index) : nullptr;
}

NiTexturingProperty::ShaderMap* GroundViewer::MakeShaderMap(NiTexture* texture) const
{
    return new NiTexturingProperty::ShaderMap(texture, 0, 0);
}

void GroundViewer::PutMap(std::int32_t tile, std::uint32_t index, NiTexture* texture)
{
    // The shader map is made only once a property is there to take it, so a tile without one leaks
    // nothing.
    if (NiTexturingProperty* property = GetTileProperty(tile))
    {
        property->PutShaderMapAt(index, MakeShaderMap(texture));
    }
}
