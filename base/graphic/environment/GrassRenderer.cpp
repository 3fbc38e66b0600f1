/*
 * Turns the grass settings, the "ground" objects and the atlas into the tables that blades are
 * shaped from, and counts per cell the objects that hide grass. LoadDecals fixes the setup order,
 * since each step uses the one before: settings, decal rows, atlas measures, then random variants.
 * Blades store only indices into those variant tables, so drawing the variants again reshapes
 * blades already placed. Blocker changes wait in a queue until ApplyBlockerChanges updates the
 * counts and hands the touched cells to the derived renderer's OnGroundChanged.
 */
#include "base/graphic/environment/GrassRenderer.h"

#include "base/Application/Options.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/textures/NiTexture.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "platform/win32/RandomNumbers.h"

#include <algorithm>
#include <cmath>

namespace
{
const wchar_t* const kGrassAtlasName = L"decals";
const wchar_t* const kGrassAtlasFolder = L"environment";

// A key read with the field's value as its default (a missing key is added with it).
template <VariableMap M, class T> bool ReadGrassKey(const char* key, const DataObjectRef& settings, T& field)
{
    // The flag decides, not the value: when the key could be neither read nor added, the field
    // keeps what it held.
    bool found = false;
    const auto value = Config::Get<M>(key, settings, &found, static_cast<VariableValue<M>>(field));
    if (found)
    {
        field = static_cast<T>(value);
    }
    return found;
}

// The factor by which tiles shrink: "medium" gives 2, "low" gives 4, and any other text, or no
// Options, gives 1. Only A to Z are lowered before comparing, so "Low" and "LOW" match as well.
std::uint32_t TextureQualityDivisor()
{
    if (!SingletonExists<Options>())
    {
        return 1;
    }
    std::wstring quality = OPTIONS()->GetValue("TextureQuality");
    std::transform(quality.begin(), quality.end(), quality.begin(),
                   [](wchar_t ch) { return ch >= L'A' && ch <= L'Z' ? static_cast<wchar_t>(ch - L'A' + L'a') : ch; });
    if (quality == L"medium")
    {
        return 2;
    }
    return quality == L"low" ? 4u : 1u;
}
} // namespace

bool GrassRenderer::ReadSettings()
{
    DataObjectRef settings(L"decals", kGrassAtlasFolder);
    if (!settings)
    {
        LogDebugFormat(LOGSOURCE(), L"Grass settings #/# missing", kGrassAtlasFolder, kGrassAtlasName);
        return false;
    }
    // Read into 32 bits because the value is divided by the repeats before it is narrowed to the
    // byte field.
    std::uint32_t readDensity = density;
    // The chain stops at the first key that fails, so the fields after it keep their earlier
    // values and still pass through the corrections below.
    const bool ok = ReadGrassKey<VariableMap::UChar>("density", settings, readDensity) &&
                    ReadGrassKey<VariableMap::ULong>("repeats", settings, repeats) &&
                    ReadGrassKey<VariableMap::ULong>("height", settings, height) &&
                    ReadGrassKey<VariableMap::Float>("variation", settings, variation) &&
                    ReadGrassKey<VariableMap::Float>("fardistance", settings, farDistance) &&
                    ReadGrassKey<VariableMap::Float>("hidedistance", settings, hideDistance) &&
                    ReadGrassKey<VariableMap::ULong>("texturesize", settings, fullTileSize) &&
                    ReadGrassKey<VariableMap::ULong>("numcellspergrassnodeside", settings, cellsPerNodeSide) &&
                    ReadGrassKey<VariableMap::Float>("snowfadegras", settings, snowFade);
    // The corrections hold for whatever was read, so a reader stopped half-way still leaves
    // values that divide and index safely.
    repeats = std::max<std::uint32_t>(repeats, 1);
    height = std::max<std::uint32_t>(height, 1);
    // Must follow the correction of repeats, which it divides by. A density of 12 with 3 repeats
    // becomes 4 blades; the cap of 60 also keeps the result within the byte.
    density = static_cast<std::uint8_t>(std::min<std::uint32_t>(readDensity / repeats, 60));
    const float cellSize = SingletonExists<TerrainImpl>() ? TERRAIN()->GetCellSize() : 0.0f;
    variation = std::fabs(variation);
    // Without a terrain the cell size is 0, and capping by it would wipe out the variation, so the
    // value then stays uncapped.
    if (cellSize > 0.0f)
    {
        variation = std::min(variation, cellSize * 0.5f);
    }
    farDistance = std::min(std::fabs(farDistance), 5400.0f);
    hideDistance = std::min(std::fabs(hideDistance), 6000.0f);
    fullTileSize = std::max<std::uint32_t>(fullTileSize, 1);
    // The usual case until the atlas tells where it came from: the quality folder's smaller one.
    tileSize = std::max<std::uint32_t>(fullTileSize / TextureQualityDivisor(), 1);
    cellsPerNodeSide = std::max<std::uint32_t>(cellsPerNodeSide, 1);
    // NaN is tested first because clamp would let it through: both of its comparisons are false
    // for NaN.
    snowFade = std::isnan(snowFade) ? 0.0f : std::clamp(snowFade, 0.0f, 1.0f);
    // Zero stands in for the inverse of 0, which would be infinite. For 0.75 the result is about
    // 1.333.
    inverseSnowFade = snowFade == 0.0f ? 0.0f : 1.0f / snowFade;
    if (!ok)
    {
        LogDebugFormat(LOGSOURCE(), L"Grass settings #/# could not be read", kGrassAtlasFolder, kGrassAtlasName);
    }
    return ok;
}

// Both tables start with defaults, no grass and decay on, and an object changes only the entries
// whose keys it carries. When two objects resolve to the same surface, the later one wins.
bool GrassRenderer::ReadDecalIndices()
{
    const std::uint32_t surfaces =
        SingletonExists<GroundSurfaceManager>() ? GROUNDSURFACEMANAGER()->GetSurfaceCount() : 0u;
    surfaceDecalIndex.assign(surfaces, -1);
    decayEnabled.assign(surfaces, true);
    if (!SingletonExists<DataImpl>())
    {
        return false;
    }
    DataImpl* data = DATA();
    const std::uint32_t count = data->GetObjectCount(L"ground");
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::wstring name = data->GetObjectName(i, L"ground");
        DataObjectRef object(name, L"ground");
        if (!object)
        {
            continue;
        }
        // An object that names no surface writes surface 0, as the surface lookup answers.
        const std::uint32_t surface = surfaces > 0 ? GROUNDSURFACEMANAGER()->GetSurfaceIndex(name) : 0u;
        // Also skips every object when there are no surfaces at all, since 0 >= 0 holds.
        if (surface >= surfaces)
        {
            continue;
        }
        // Asking for the key first keeps the -1 of a surface that has none; reading straight away
        // would give row 0 and grow grass there.
        if (Config::Has<VariableMap::UChar>("decalindex", object))
        {
            surfaceDecalIndex[surface] = Config::GetUChar("decalindex", object, nullptr, 0);
        }
        if (Config::HasBool("decaldecaydisable", object))
        {
            // The key switches decay off while the table holds whether it is on, hence the
            // negation.
            decayEnabled[surface] = !Config::GetBool("decaldecaydisable", object, nullptr, false);
        }
    }
    return count > 0;
}

// Can be called again without a Release in between: the settings and variants are renewed, but the
// atlas is not loaded a second time. Blocker counts restart at zero, so objects counted earlier
// have to be added again.
NiPointer<NiTexture> GrassRenderer::LoadDecals(std::uint32_t cellCount)
{
    if (!ReadSettings() || !ReadDecalIndices())
    {
        return nullptr;
    }
    if (!SingletonExists<GraphicData>())
    {
        return nullptr;
    }
    GraphicData* data = GRAPHICDATA();
    // The flag keeps the number of uses at one, matching the single unload in ReleaseDecals.
    if (!m_decalsHeld)
    {
        if (!data->LoadResource(kGrassAtlasName, kGrassAtlasFolder))
        {
            LogDebugFormat(LOGSOURCE(), L"load graphic data (#/#) failed", kGrassAtlasFolder, kGrassAtlasName);
            return nullptr;
        }
        m_decalsHeld = true;
    }
    const GraphicDataEntry* entry = data->FindEntry(kGrassAtlasName, kGrassAtlasFolder);
    NiPointer<NiTexture> atlas = entry ? entry->texture : nullptr;
    // SetAtlasSize has to come after ReadDecalIndices, whose rows it checks, and before
    // DrawVariants, which needs the column count.
    if (!atlas ||
        !SetAtlasSize(atlas->GetWidth(), atlas->GetHeight(), data->IsQualityEntry(kGrassAtlasName, kGrassAtlasFolder)))
    {
        LogDebugFormat(LOGSOURCE(), L"Grass atlas #/# holds no picture", kGrassAtlasFolder, kGrassAtlasName);
        // Gives the use back at once, so a failed load leaves nothing held and a later call starts
        // with a fresh load.
        ReleaseDecals();
        return nullptr;
    }
    DrawVariants();
    ResetCellBlockers(cellCount);
    return atlas;
}

bool GrassRenderer::SetAtlasSize(std::uint32_t width, std::uint32_t height, bool qualityScaled)
{
    if (height == 0)
    {
        return false;
    }
    // Only an atlas of the quality folder was drawn smaller: a full-size one found in the main
    // folder keeps the full tiles, or every blade would sample a fraction of its picture.
    tileSize = qualityScaled ? std::max<std::uint32_t>(fullTileSize / TextureQualityDivisor(), 1)
                             : std::max<std::uint32_t>(fullTileSize, 1);
    // The share of the atlas height that one tile takes: a 128 tile in an atlas 1024 high gives
    // 0.125.
    tileHeight = static_cast<float>(tileSize) / static_cast<float>(height);
    // An atlas narrower than one tile still counts as one column, so the column draw never takes a
    // remainder by zero.
    atlasColumns = std::max<std::uint32_t>(width / tileSize, 1);
    // A decal row beyond the atlas would sample another texture's texels, or none.
    const auto rows = static_cast<std::int32_t>(height / std::max<std::uint32_t>(tileSize, 1));
    for (std::int32_t& row : surfaceDecalIndex)
    {
        // Rows count from 0: with 1024 / 128 = 8 rows, row 7 is the last one kept and row 8
        // becomes -1.
        if (row >= rows)
        {
            LogDebugFormat(LOGSOURCE(), L"Grass decal row # lies beyond the atlas of # rows: no grass there", row,
                           rows);
            row = -1;
        }
    }
    return true;
}

// Needs the settings and the atlas columns in place. The draws go height, repeat, column for each
// variant, and changing that order gives different grass from the same generator state.
void GrassRenderer::DrawVariants()
{
    const float tall = static_cast<float>(height);
    const std::uint32_t columns = std::max<std::uint32_t>(atlasColumns, 1);
    for (std::uint32_t k = 0; k < kVariants; ++k)
    {
        const float r = static_cast<float>(win32::rand()) / static_cast<float>(win32::kRandMax);
        // Heights run from 55% to 100% of the setting: for 100 and r = 0.5 this is 55 + 22.5 =
        // 77.5.
        heightVariants[k] = 0.55f * tall + r * 0.45f * tall;
        // The remainder plus 1 gives whole numbers from 1 to the repeats, so no variant has a
        // width of zero.
        repeatVariants[k] =
            static_cast<float>(static_cast<std::uint32_t>(win32::rand()) % std::max<std::uint32_t>(repeats, 1) + 1);
        columnVariants[k] = static_cast<float>(static_cast<std::uint32_t>(win32::rand()) % columns);
    }
}

void GrassRenderer::ReleaseDecals()
{
    if (m_decalsHeld && SingletonExists<GraphicData>())
    {
        GRAPHICDATA()->UnloadResource(kGrassAtlasName, kGrassAtlasFolder);
    }
    // Cleared even when GraphicData is already gone, so the use is not given back twice.
    m_decalsHeld = false;
}

void GrassRenderer::ResetCellBlockers(std::uint32_t cellCount)
{
    cellBlockers.assign(cellCount, 0);
}

void GrassRenderer::AddBlocker(const GameObjectPtr& object)
{
    QueueBlocker(object, 1);
}

void GrassRenderer::RemoveBlocker(const GameObjectPtr& object)
{
    QueueBlocker(object, -1);
}

// The covered cells are worked out here, not when the change is applied. A removal therefore has
// to be queued while the object still has the place, size, rotation and flags it was added with,
// or it lowers other cells or none.
void GrassRenderer::QueueBlocker(const GameObjectPtr& object, std::int32_t delta)
{
    if (!object || !SingletonExists<TerrainImpl>())
    {
        return;
    }
    GameObject& target = *object;
    if (!target.TestBool(OBSTACLE) || !target.TestBool(HIDEGRASS) || !target.TestBool(GROUNDFIXED) ||
        !target.HasVec3(DIMENSION) || !target.HasVec3(ROTATION) || !target.HasVec3(TRANSLATION))
    {
        return;
    }
    TerrainImpl* terrain = TERRAIN();
    const Vec3f& dimension = *target.Vec3At(DIMENSION);
    const Vec3f& translation = *target.Vec3At(TRANSLATION);
    const float halfCell = terrain->GetCellSize() * 0.5f;
    BlockerChange change{{}, delta};
    if (!terrain->GetCellsInRect(change.cells, translation.x + halfCell, translation.y + halfCell, dimension.x,
                                 dimension.y, target.Vec3At(ROTATION)->z, true))
    {
        return;
    }
    m_blockerQueue.push_back(std::move(change));
}

void GrassRenderer::ApplyBlockerChanges()
{
    std::vector<BlockerChange> queue;
    // Swapping empties the member before any change is handled, so a blocker queued from within
    // OnGroundChanged waits for the next call and does not disturb this loop.
    queue.swap(m_blockerQueue);
    for (const BlockerChange& change : queue)
    {
        std::set<std::int32_t> touched;
        for (const std::int32_t cell : change.cells)
        {
            if (cell < 0 || static_cast<std::size_t>(cell) >= cellBlockers.size())
            {
                continue;
            }
            std::int32_t& count = cellBlockers[static_cast<std::size_t>(cell)];
            if (count + change.delta < 0)
            {
                // A removal without its addition (flags changed in between, or removed twice):
                // going below 0 would let the next grass-hiding object there show grass.
                LogDebugFormat(LOGSOURCE(), L"Grass blocker of cell # removed without being added", cell);
                continue;
            }
            // Counts rather than flags, because objects may overlap: with two on a cell, removing
            // one leaves 1 and the cell stays blocked.
            count += change.delta;
            touched.insert(cell);
        }
        // Changes are reported one by one in queue order, and one that altered no count is not
        // reported.
        if (!touched.empty())
        {
            OnGroundChanged(kChangeBlockers, touched);
        }
    }
}

std::int32_t GrassRenderer::DecalIndexOf(std::int32_t surface) const
{
    if (surface < 0 || static_cast<std::size_t>(surface) >= surfaceDecalIndex.size())
    {
        return -1;
    }
    return surfaceDecalIndex[static_cast<std::size_t>(surface)];
}

// A surface outside the table counts as decaying, the same default that ReadDecalIndices fills in.
bool GrassRenderer::DecayEnabledFor(std::int32_t surface) const
{
    return surface < 0 || static_cast<std::size_t>(surface) >= decayEnabled.size() ||
           decayEnabled[static_cast<std::size_t>(surface)];
}

std::int32_t GrassRenderer::BlockerCount(std::int32_t cell) const
{
    if (cell < 0 || static_cast<std::size_t>(cell) >= cellBlockers.size())
    {
        return 0;
    }
    return cellBlockers[static_cast<std::size_t>(cell)];
}

// Yields indices, not measures: each number picks one of the eight entries of a variant table,
// independently of the others.
GrassRenderer::BladeVariants GrassRenderer::DrawBladeVariants()
{
    BladeVariants variants{};
    variants.column = static_cast<std::uint8_t>(win32::rand() % kVariants);
    variants.height = static_cast<std::uint8_t>(win32::rand() % kVariants);
    variants.repeat = static_cast<std::uint8_t>(win32::rand() % kVariants);
    variants.sway = static_cast<std::uint8_t>(win32::rand() % kVariants);
    return variants;
}

float GrassRenderer::HalfWidth(const BladeVariants& variants) const
{
    const float w = repeatVariants[variants.repeat] * heightVariants[variants.height] * 0.5f;
    // Half widths under 25 become -25; the sign only swaps the two feet in PlaceBlade. A height of
    // 40 with 1 repeat gives 20, so the blade ends up 50 wide instead of 40.
    return (w > -25.0f && w < 25.0f) ? -25.0f : w;
}

float GrassRenderer::RandomBetween(float a, float b)
{
    return a + static_cast<float>(win32::rand()) * (b - a) / static_cast<float>(win32::kRandMax);
}

void GrassRenderer::ScaledDistances(float& hide, float& far) const
{
    float lodHide = 1.0f;
    float lodFar = 1.0f;
    if (SingletonExists<Options>())
    {
        const GraphicSettings& settings = OPTIONS()->GetGraphicSettings();
        lodHide = settings.lodHideDistance;
        lodFar = settings.lodFarDistance;
    }
    // Maps an option value of 1 to the full distance and 0.2 to zero: 0.6 gives (0.6 - 0.2) * 1.25
    // = 0.5, half the distance. The far distance scales directly.
    hide = hideDistance * ((lodHide - 0.2f) * 1.25f);
    far = farDistance * lodFar;
}

// On false the three outputs are left untouched, so a caller must not use them.
bool GrassRenderer::CellSurface(TerrainImpl& terrain, std::int32_t cell, std::int32_t& surface, float& weight,
                                float& decay)
{
    const Grid<SurfaceData>& surfaces = terrain.GetGroundGrid().Surfaces();
    if (!surfaces.Contains(cell))
    {
        return false;
    }
    const SurfaceData& record = surfaces.At(cell);
    surface = record.currentSurface;
    weight = record.snow;
    decay = record.decay;
    return true;
}

float GrassRenderer::GroundHeight(TerrainImpl& terrain, float x, float y)
{
    float h = 0.0f;
    terrain.GetHeightAt(nullptr, x, y, h);
    return h;
}

void GrassRenderer::WriteLightConstants(bool alphaBlend)
{
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (SingletonExists<LightSystemImpl>())
    {
        const LightSystemImpl* light = LIGHTSYSTEM();
        const LightColourSet& colours = light->colourSets[light->colourSetIndex == 1 ? 1 : 0];
        const float k = light->masterDimmer;
        // Diffuse light falls off with the steepness of the light: straight down (z = -1) gives 1,
        // z = -0.5 gives half, and a light pointing upwards gives 0. Ambient light is not scaled
        // by it.
        const float s = std::max(0.0f, -light->masterDirection.z);
        ambient[0] = k * colours.ambient.r;
        ambient[1] = k * colours.ambient.g;
        ambient[2] = k * colours.ambient.b;
        diffuse[0] = k * colours.diffuse.r * s;
        diffuse[1] = k * colours.diffuse.g * s;
        diffuse[2] = k * colours.diffuse.b * s;
    }
    WriteGlobalShaderConstant("LIGHT_COLOR_AMB", sizeof(ambient), ambient);
    WriteGlobalShaderConstant("LIGHT_COLOR_DIFF", sizeof(diffuse), diffuse);
    const auto blend = static_cast<std::uint8_t>(alphaBlend ? 1 : 0);
    WriteGlobalShaderConstant("AlphaBlend", 1, &blend);
}

// The feet lie at plus and minus halfWidth from the moved centre. With px 100, ox 5, halfWidth 30
// and yaw 0 they stand at x 135 and 75; a height variant of 80 then gives leanX = -60 / 60 * 8 =
// -8.
void GrassRenderer::PlaceBlade(TerrainImpl& terrain, float px, float py, float ox, float oy, float halfWidth, float yaw,
                               float sink, const BladeVariants& variants, BladeShape& blade) const
{
    const float dx = halfWidth * std::cos(yaw);
    const float dy = halfWidth * std::sin(yaw);
    blade.x1 = px + dx + ox;
    blade.y1 = py + dy + oy;
    blade.x2 = px - dx + ox;
    blade.y2 = py - dy + oy;
    // Each foot takes its own ground height, so a blade follows a slope along its width.
    blade.z1 = GroundHeight(terrain, blade.x1, blade.y1) - sink;
    blade.z2 = GroundHeight(terrain, blade.x2, blade.y2) - sink;
    const float ex = blade.x2 - blade.x1;
    const float ey = blade.y2 - blade.y1;
    const float length = std::sqrt(ex * ex + ey * ey);
    const float lean = heightVariants[variants.height] * 0.1f;
    blade.leanX = 0.0f;
    blade.leanY = 0.0f;
    // Feet that coincide give no direction to lean in; the test avoids dividing by zero and leaves
    // the lean at 0.
    if (length > 1e-6f)
    {
        blade.leanX = ex / length * lean;
        blade.leanY = ey / length * lean;
    }
    blade.column = variants.column;
    blade.sway = variants.sway;
    blade.height = variants.height;
    blade.repeat = variants.repeat;
}
