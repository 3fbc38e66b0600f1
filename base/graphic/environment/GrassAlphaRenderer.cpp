/*
 * Draws alpha-blended grass from one shared geometry that is refilled as the camera moves.
 * Initialize loads the decal atlas and lays out the blades of the cells once, in a list that the
 * cells index into. Update then works in stages: Gather picks cells near the eye, their blades
 * become records with distance and alpha, the records are sorted, and Fill turns them into
 * vertices, which Render draws. Ground changes merely mark cells dirty; the mark travels with the
 * records to Fill, which samples the ground again. Update therefore has to run before Render for a
 * frame to show current grass.
 */
#include "base/graphic/environment/GrassAlphaRenderer.h"

#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/GrassShape.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/FastLength.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeDynamicData.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/textures/NiTexture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// In a destructor the virtual call resolves to this class's own Release, so the decals are given
// back before the base class goes.
GrassAlphaRenderer::~GrassAlphaRenderer()
{
    Release();
}

// Sizes the shared geometry from the cell size, not from the terrain's extent. With cells of 200
// units, r is 6000 / 200 + 1 = 31, and a density of 8 gives 8 x 31 x 31 x 2 = 15376 blades.
// Returns 0, which BuildBlades refuses, when there is no terrain or no usable cell size.
std::uint32_t GrassAlphaRenderer::GeometryBlades() const
{
    if (!SingletonExists<TerrainImpl>() || TERRAIN()->GetNumGridPoints() < 2)
    {
        return 0;
    }
    const float cellSize = TERRAIN()->GetTerrainSize() / static_cast<float>(TERRAIN()->GetNumGridPoints() - 1);
    if (!(cellSize > 0.0f))
    {
        return 0;
    }
    // More than 65535 vertices are refused anyway; the clamp keeps the product in range.
    const auto r = static_cast<std::uint64_t>(std::min(6000.0f / cellSize, 65536.0f)) + 1;
    const std::uint64_t blades = static_cast<std::uint64_t>(density) * r * r * 2;
    // Saturates instead of wrapping, so an oversized count still fails the vertex check in
    // BuildBlades.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(blades, 0xFFFFFFFFu));
}

// Starts from a released state, so it can be called again for another terrain. m_initialised is
// set last and marks that shape and decals are both held.
bool GrassAlphaRenderer::Initialize(std::uint32_t cellCount)
{
    Release();
    const NiPointer<NiTexture> atlas = LoadDecals(cellCount);
    if (!atlas)
    {
        return false;
    }
    if (!BuildBlades(cellCount, atlas))
    {
        // Release would skip the decals here because m_initialised is still false, so they are
        // given back by hand.
        ReleaseDecals();
        return false;
    }
    m_initialised = true;
    return true;
}

// Lays out density blades for each cell and creates the geometry they share. The blade positions
// are fixed here; later frames choose among them and adjust heights, sway and alpha.
bool GrassAlphaRenderer::BuildBlades(std::uint32_t cellCount, NiTexture* atlas)
{
    m_blades.clear();
    m_cells.clear();
    m_shape = nullptr;
    const std::uint32_t geometryBlades = GeometryBlades();
    // A blade takes four vertices and the counts are 16 bits wide: 16383 blades need 65532
    // vertices and pass, 16384 need 65536 and are refused.
    if (geometryBlades == 0 || static_cast<std::uint64_t>(geometryBlades) * 4 > 65535)
    {
        LogDebugFormat(LOGSOURCE(), L"Alpha-blended grass needs # blades, more than 65535 vertices: no grass",
                       geometryBlades);
        return false;
    }
    TerrainImpl& terrain = *TERRAIN();
    const std::int32_t width = terrain.GetNumGridPoints();
    const float cellSize = terrain.GetTerrainSize() / static_cast<float>(width - 1);
    m_blades.reserve(static_cast<std::size_t>(cellCount) * density);
    m_cells.resize(cellCount);

    m_shape = grass::CreateGrassShape(geometryBlades, false, atlas);
    if (!m_shape)
    {
        return false;
    }
    const float size = terrain.GetTerrainSize();
    // A fixed sphere around the middle of the terrain, twice its size in radius. The corners lie
    // only about 0.71 sizes from the middle, so refilling the vertices needs no new bound.
    grass::GrassShapeData(*m_shape)->SetBound(BoundSphere{NiPoint3(size * 0.5f, size * 0.5f, 0.0f), 2.0f * size});
    auto* alpha = new NiAlphaProperty();
    // The blades are already ordered by Update, and Render draws the shape directly, so it asks
    // for no further sorting.
    alpha->SetNoSorter(true);
    m_shape->AttachProperty(alpha);
    grass::AttachGrassShader(*m_shape, SHADER_Grass);
    m_shape->UpdateTree(0.0f);
    m_shape->RefreshPropertyStates();
    m_shape->RefreshEffectStates();

    const auto cellRange = static_cast<std::int64_t>(width) * width;
    for (std::uint32_t n = 0; n < cellCount; ++n)
    {
        // Cells past the grid still get an entry and blades, which keeps m_cells indexed by cell
        // number, but Gather never reaches them. For a grid 5 points wide, n = 7 is column 2, row
        // 1.
        const bool inside = static_cast<std::int64_t>(n) < cellRange;
        const float c = inside ? static_cast<float>(n % static_cast<std::uint32_t>(width)) : -1.0f;
        const float r = inside ? static_cast<float>(n / static_cast<std::uint32_t>(width)) : -1.0f;
        const float px = c * cellSize + 100.0f;
        const float py = r * cellSize + 100.0f;
        for (std::uint32_t k = 0; k < density; ++k)
        {
            // The order of the random draws decides the layout: adding, dropping or swapping one
            // changes all the blades after it.
            const BladeVariants variants = DrawBladeVariants();
            const float ox = RandomBetween(-variation, variation);
            const float oy = RandomBetween(-variation, variation);
            const float w = HalfWidth(variants);
            const float yaw = RandomBetween(0.0f, 2.0f * std::numbers::pi_v<float>);
            Blade blade{};
            PlaceBlade(terrain, px, py, ox, oy, w, yaw, 2.0f, variants, blade);
            // A cell's blades are consecutive: with density 8, cell 3 holds indices 24 to 31.
            m_cells[n].blades.push_back(static_cast<std::int32_t>(m_blades.size()));
            m_blades.push_back(blade);
        }
    }
    return true;
}

// Acts only after a successful Initialize. The cell and blade lists stay until BuildBlades clears
// them, but without a shape Update and Render return early.
void GrassAlphaRenderer::Release()
{
    if (m_initialised)
    {
        m_shape = nullptr;
        ReleaseDecals();
    }
    m_initialised = false;
}

bool GrassAlphaRenderer::ReloadShaders()
{
    if (!m_initialised || !m_shape)
    {
        return false;
    }
    grass::AttachGrassShader(*m_shape, SHADER_Grass);
    m_shape->RefreshPropertyStates();
    return true;
}

// Marks the listed cells and returns at once. A mark stays until Update next gathers the cell, so
// cells out of view catch up when they are seen again; indices outside the grid are ignored.
bool GrassAlphaRenderer::OnGroundChanged(std::int32_t kind, const std::set<std::int32_t>& cells)
{
    // Only height changes need the stored bottoms re-sampled; blockers and surfaces are read
    // when the cells are next gathered.
    if (kind != kChangeCells || m_cells.empty())
    {
        return false;
    }
    for (const std::int32_t cell : cells)
    {
        if (cell >= 0 && static_cast<std::size_t>(cell) < m_cells.size())
        {
            m_cells[static_cast<std::size_t>(cell)].dirty = true;
        }
    }
    return true;
}

// Chooses and orders the blades for this frame, then fills the geometry. Blocker changes are
// applied even when the rest is skipped, and an early return leaves the geometry as it was last
// filled.
bool GrassAlphaRenderer::Update(NiCamera* camera, float time)
{
    ApplyBlockerChanges();
    if (!camera || surfaceDecalIndex.empty() || !m_shape || !SingletonExists<TerrainImpl>())
    {
        return false;
    }
    float hide = 0.0f;
    float far = 0.0f;
    ScaledDistances(hide, far);
    Gather(*camera, hide);
    // Eight cosines of different speed, one per sway variant. At time 2, slot 3 holds cos(4 x 2 /
    // 8) = cos(1), about 0.54.
    for (std::uint32_t k = 1; k <= 8; ++k)
    {
        m_sway[k - 1] = std::cos(static_cast<float>(k) * time / 8.0f);
    }
    // Full density up to a quarter of far, then the second half of the blades fades out until half
    // of far, and beyond that it is not emitted. With far = 4000, a cell at 1500 gets cellAlpha 1
    // - 500 / 1000 = 0.5.
    const float nearDistance = far / 4.0f;
    const float middle = far / 2.0f;
    const float bandScale = middle != nearDistance ? 1.0f / (middle - nearDistance) : 0.0f;
    const std::int32_t half = density / 2;
    const NiPoint3& eye = camera->GetWorldLocation();
    m_records.clear();
    for (const auto& [cellIndex, d] : m_gathered)
    {
        Cell& cell = m_cells[static_cast<std::size_t>(cellIndex)];
        std::int32_t emit = density;
        float cellAlpha = 1.0f;
        if (d <= nearDistance)
        {
        }
        else if (d <= middle)
        {
            cellAlpha = std::max(0.0f, 1.0f - (d - nearDistance) * bandScale);
        }
        else if (cell.dirty)
        {
            // All blades are sent although the second half is invisible here, because Fill must
            // sample their ground again before the dirty flag is cleared.
            cellAlpha = 0.0f;
        }
        else
        {
            emit = half;
        }
        const std::int32_t count = std::min<std::int32_t>(emit, static_cast<std::int32_t>(cell.blades.size()));
        for (std::int32_t i = 0; i < count; ++i)
        {
            const std::int32_t index = cell.blades[static_cast<std::size_t>(i)];
            const Blade& blade = m_blades[static_cast<std::size_t>(index)];
            const NiPoint3 centre((blade.x1 + blade.x2) * 0.5f, (blade.y1 + blade.y2) * 0.5f,
                                  (blade.z1 + blade.z2) * 0.5f);
            const float e = FastLength(centre - eye);
            float a = 1.0f;
            // The cell passed on its flat distance, but a single blade, measured in space, can
            // still be too far. It is dropped unless its cell is dirty; then it goes along
            // invisibly to have its height renewed.
            if (e >= hide)
            {
                if (!cell.dirty)
                {
                    continue;
                }
                a = 0.0f;
            }
            // With density 8 and all blades emitted, i = 4 to 7 take the band's alpha. When just
            // half are emitted the test holds for them all, and cellAlpha is 1.
            if (emit - i <= half)
            {
                a = cellAlpha;
            }
            m_records.push_back(Record{cellIndex, index, e, a, cell.dirty});
        }
        // The records carry their own copy of the flag, so Fill still sees it after this reset.
        cell.dirty = false;
    }
    // The stable sort keeps blades at equal distance in gathering order, so they do not swap
    // places from frame to frame.
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const Record& a, const Record& b) { return a.distance > b.distance; });
    Fill(hide, far);
    return true;
}

// Walks a square window of cells around the eye and keeps the usable ones with their flat
// distance. With hide = 3000 and cells of 200, reach is 15 cells; an eye in column 5 gives columns
// 0 to 20 once clamped.
void GrassAlphaRenderer::Gather(const NiCamera& camera, float hide)
{
    m_gathered.clear();
    TerrainImpl& terrain = *TERRAIN();
    const std::int32_t width = terrain.GetNumGridPoints();
    const float cellSize = terrain.GetTerrainSize() / static_cast<float>(width - 1);
    if (!(hide > 0.0f) || !(cellSize > 0.0f))
    {
        return;
    }
    const NiPoint3& eye = camera.GetWorldLocation();
    const NiPoint3& view = camera.GetWorldDirection();
    const auto column = static_cast<std::int32_t>(std::floor(eye.x / cellSize));
    const auto row = static_cast<std::int32_t>(std::floor(eye.y / cellSize));
    const auto reach = static_cast<std::int32_t>(std::min(hide / cellSize, static_cast<float>(width)));
    const std::int32_t first = std::max(row - reach, 0);
    const std::int32_t last = std::min(row + reach, width - 1);
    const std::int32_t left = std::max(column - reach, 0);
    const std::int32_t right = std::min(column + reach, width - 1);
    for (std::int32_t r = first; r <= last; ++r)
    {
        for (std::int32_t c = left; c <= right; ++c)
        {
            const std::int32_t cell = c + r * width;
            if (static_cast<std::size_t>(cell) >= m_cells.size() || BlockerCount(cell) != 0)
            {
                continue;
            }
            std::int32_t surface = 0;
            float weight = 0.0f;
            float decay = 0.0f;
            // A cell without a known surface, or whose surface has no decal, grows no grass.
            if (!CellSurface(terrain, cell, surface, weight, decay) || DecalIndexOf(surface) == -1)
            {
                continue;
            }
            const float dx = (static_cast<float>(c) + 0.5f) * cellSize - eye.x;
            const float dy = (static_cast<float>(r) + 0.5f) * cellSize - eye.y;
            // The sign of the flat dot product tells front from back, so cells behind the eye are
            // dropped before the square root.
            if (dx * view.x + dy * view.y <= 0.0f)
            {
                continue;
            }
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < hide)
            {
                m_gathered.emplace_back(cell, d);
            }
        }
    }
}

// Writes the sorted records as quads from the start of the arrays. Skipped records leave no gap,
// since n advances only after a blade is written.
void GrassAlphaRenderer::Fill(float hide, float far)
{
    const float fadeScale = hide != far ? 1.0f / (hide - far) : 0.0f;
    const float columnScale = 1.0f / static_cast<float>(std::max<std::uint32_t>(atlasColumns, 1));
    TerrainImpl& terrain = *TERRAIN();
    NiTriShapeDynamicData* data = grass::GrassShapeData(*m_shape);
    data->SetActiveVertexCount(0);
    data->SetActiveTriangleCount(0);
    NiPoint3* positions = data->GetVertices();
    NiColorA* colours = data->GetColors();
    TexCoord* uv = data->GetTextures();
    const std::uint32_t room = data->GetVertexCount() / 4;
    std::uint32_t n = 0;
    for (const Record& record : m_records)
    {
        if (n >= room)
        {
            break;
        }
        std::int32_t surface = 0;
        float weight = 0.0f;
        float decay = 0.0f;
        if (!CellSurface(terrain, record.cell, surface, weight, decay) || weight >= snowFade)
        {
            continue;
        }
        const std::int32_t g = DecalIndexOf(surface);
        if (g == -1)
        {
            continue;
        }
        // Fades from far to hide: with far = 3000 and hide = 4000, a blade at 3250 gets 1 - 250 /
        // 1000 = 0.75.
        const float fade = record.distance > far ? 1.0f - (record.distance - far) * fadeScale : 1.0f;
        // Snow and decay shorten the blade: a snow share of 0.25 and a decay of 0.5 leave 0.75 x
        // 0.5 = 0.375 of its height.
        const float scale = DecayEnabledFor(surface) ? (1.0f - weight * inverseSnowFade) * (1.0f - decay) : 1.0f;
        Blade& blade = m_blades[static_cast<std::size_t>(record.blade)];
        // The new heights are written back to the stored blade, so later frames reuse them while
        // the cell stays clean.
        if (record.dirty)
        {
            blade.z1 = GroundHeight(terrain, blade.x1, blade.y1) - 2.0f;
            blade.z2 = GroundHeight(terrain, blade.x2, blade.y2) - 2.0f;
        }
        const float t = heightVariants[blade.height] * scale;
        // Corners 0 and 1 are the foot, 2 and 3 the tip above them in reverse order; the texture
        // coordinates below follow the same order.
        NiPoint3* p = positions + 4 * n;
        p[0] = NiPoint3(blade.x1, blade.y1, blade.z1);
        p[1] = NiPoint3(blade.x2, blade.y2, blade.z2);
        p[2] = NiPoint3(blade.x2, blade.y2, blade.z2 + t);
        p[3] = NiPoint3(blade.x1, blade.y1, blade.z1 + t);
        if (animation)
        {
            // Only the two tip corners move, so the foot stays fixed in the ground.
            const float sway = m_sway[blade.sway];
            for (int top = 2; top < 4; ++top)
            {
                p[top].x += sway * blade.leanX;
                p[top].y += sway * blade.leanY;
            }
        }
        const float a = record.alpha * fade;
        for (int v = 0; v < 4; ++v)
        {
            colours[4 * n + v] = NiColorA(1.0f, 1.0f, 1.0f, a);
        }
        // Row g of the atlas, drawn in by 0.01 at both ends to keep off the neighbouring rows.
        // With tileHeight 0.25, row 2 runs from 0.51 to 0.74.
        const float top = static_cast<float>(g) * tileHeight + 0.01f;
        const float bottom = top + tileHeight - 0.02f;
        const float left = columnVariants[blade.column] * columnScale;
        const float right = left + repeatVariants[blade.repeat] * columnScale;
        TexCoord* w = uv + 4 * n;
        w[0] = TexCoord(left, bottom);
        w[1] = TexCoord(right, bottom);
        w[2] = TexCoord(right, top);
        w[3] = TexCoord(left, top);
        ++n;
    }
    // Both casts fit because BuildBlades caps the geometry at 65535 vertices.
    data->SetActiveTriangleCount(static_cast<std::uint16_t>(2 * n));
    data->SetActiveVertexCount(static_cast<std::uint16_t>(4 * n));
    data->MarkChanged(NiGeometryData::DIRTY_VERTEX | NiGeometryData::DIRTY_COLOR | NiGeometryData::DIRTY_TEXTURE);
}

// Draws what the last Update filled. The light constants are written even when no blade is active.
void GrassAlphaRenderer::Render(NiRenderer* renderer, bool withShadowMap)
{
    if (!renderer || !m_shape)
    {
        return;
    }
    WriteLightConstants(true);
    if (withShadowMap && SingletonExists<ShadowMapping>())
    {
        if (NiTexture* shadow = SHADOWMAPPING()->GetTexture())
        {
            grass::PutGrassShadowMap(*m_shape, shadow);
        }
    }
    if (grass::GrassShapeData(*m_shape)->GetActiveTriangleCount() > 0)
    {
        m_shape->DrawImmediate(renderer);
    }
}

// This renderer has no separate shader for shadow map generation, so nothing is switched.
bool GrassAlphaRenderer::SetShadowMapGeneration(bool)
{
    return false;
}
