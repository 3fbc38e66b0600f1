// Which ground surfaces a tile shows, grouped into sets of three, the tile's shader by its set
// count, its shader maps, and the blend-map and exterior-mask texels from the terrain's surface
// records.
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GroundSurfaceManager.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/CausticsFlipBook.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/render/NiShaderFactory.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
constexpr std::int32_t kShadowMapGenerationGroundTile = 127;
// First of a run of shader entries, one per set count: GetTileShader adds sets - 1, so three sets
// give 73, or 83 with normal mapping.
constexpr std::int32_t kGroundTileDeepSeaFirst = 71;
constexpr std::int32_t kGroundTileDeepSeaNormalFirst = 81;

// One texel in 0..255 from a weight, truncated.
std::uint32_t Channel(float weight)
{
    return static_cast<std::uint32_t>(std::clamp(weight, 0.0f, 1.0f) * 255.0f);
}

// The cell's exterior weight: exterior cells belong fully to the exterior area.
float ExteriorWeight(const SurfaceData& data)
{
    return (data.flags & SurfaceData::exterior) != 0 ? 1.0f : 0.0f;
}

// The renderer builds the subtree's geometry again on its next draw.
void DropRendererData(NiAVObject* object)
{
    NiRenderer* renderer = NiRenderer::GetCurrent();
    if (object && renderer)
    {
        object->ReleaseRendererData(renderer);
    }
}
} // namespace

// Scales the three surface weights to a sum of 1, so weights of 1, 1 and 0 become 127, 127 and 0.
// All-zero weights stay zero instead of being divided. The fourth weight is stored as it is, and
// the format's shifts decide where each channel lies in the texel.
std::uint32_t GroundViewer::PackBlendPixel(const PixelFormat& format, float r, float g, float b, float a)
{
    const float sum = r + g + b;
    if (sum > 0.0f)
    {
        r /= sum;
        g /= sum;
        b /= sum;
    }
    return (Channel(r) << format.GetChannelShift(0)) | (Channel(g) << format.GetChannelShift(1)) |
           (Channel(b) << format.GetChannelShift(2)) | (Channel(a) << format.GetChannelShift(3));
}

NiTexturingProperty* GroundViewer::GetTileProperty(std::int32_t tile) const
{
    return tile >= 0 && static_cast<std::size_t>(tile) < m_tileProperties.size()
               ? m_tileProperties[static_cast<std::size_t>(tile)]
               : nullptr;
}

const std::vector<NiPointer<NiSourceTexture>>& GroundViewer::GetBlendMaps(std::int32_t tile) const
{
    // A shared empty list, so that an invalid tile index can still return a reference that
    // outlives the call.
    static const std::vector<NiPointer<NiSourceTexture>> none;
    return tile >= 0 && static_cast<std::size_t>(tile) < m_blendMaps.size()
               ? m_blendMaps[static_cast<std::size_t>(tile)]
               : none;
}

NiSourceTexture* GroundViewer::GetExteriorMask(std::int32_t tile) const
{
    return tile >= 0 && static_cast<std::size_t>(tile) < m_exteriorMasks.size()
               ? m_exteriorMasks[static_cast<std::size_t>(tile)]
               : nullptr;
}

// With cleared set to false the pixels start with whatever the memory held, so the caller has to
// write every texel or zero them before the texture is drawn.
NiSourceTexture* GroundViewer::MakeWritableTexture(std::uint32_t width, std::uint32_t height, bool mipmap,
                                                   bool cleared) const
{
    NiPixelDataPtr pixels = cleared
                                ? new NiPixelData(width, height, PixelFormat::STD_RGBA32, 1)
                                : new NiPixelData(width, height, PixelFormat::STD_RGBA32, 1, NiPixelData::Uncleared);
    TexturePrefs prefs;
    prefs.m_uiLayout = NiTexture::LPREF_32;
    prefs.m_uiMipmap = mipmap ? NiTexture::MPREF_YES : NiTexture::MPREF_NO;
    prefs.m_uiAlpha = NiTexture::APREF_SMOOTH;
    NiSourceTexture* texture = NiSourceTexture::CreateFromPixelData(pixels, prefs);
    if (texture)
    {
        // The pixels are written again on later refreshes, so the texture must not be treated as
        // fixed after its first upload.
        texture->SetStaticPixels(false);
    }
    return texture;
}

// Fixes the blend-map size and the coordinate range that RefreshTileTexCoords reads, and gives
// every tile a fresh texturing property with the maps that do not depend on its surfaces. The
// blend and glossiness lists are left empty; RefreshTileSurfaces fills them.
void GroundViewer::CreateTileTextures()
{
    const std::size_t tiles = m_tiles.size();
    m_blendMaps.assign(tiles, {});
    m_glossMaps.assign(tiles, {});
    m_tileProperties.assign(tiles, nullptr);
    // The loop finds the smallest power of two above v - 1, so d texels have room for v vertices.
    // 16 vertices give 15, 7, 3, 1, 0 and d = 16; 17 vertices give d = 32.
    std::int32_t cells = std::max(m_verticesPerSide - 1, 0);
    std::int32_t d = 1;
    while (cells != 0)
    {
        cells /= 2;
        d *= 2;
    }
    if (m_resolution < 2)
    {
        // A 16 x 16 block of texels per vertex; vertex x maps to texel 16x.
        m_blendMapSize = 16 * d;
        m_blendLow = 0.0f;
        // The last vertex maps to the start of the last block. With 16 vertices per side the map
        // has 256 texels and the range ends at 0.9375, which is texel 240.
        m_blendHigh = 1.0f - 16.0f / static_cast<float>(m_blendMapSize);
    }
    else
    {
        // A finer ground writes one texel per vertex: vertex x maps to the centre of texel x.
        m_blendMapSize = d;
        m_blendLow = 0.5f / static_cast<float>(d);
        // With 16 vertices and d = 16 the range runs from 0.03125 to 0.96875. Each vertex step is
        // then exactly 1 / d, so vertices stay on texel centres even when d is larger than v.
        m_blendHigh = (static_cast<float>(m_verticesPerSide) - 0.5f) / static_cast<float>(d);
    }
    for (std::size_t i = 0; i < tiles; ++i)
    {
        NiPointer<NiTexturingProperty> property = new NiTexturingProperty;
        // The old property of this type is removed first, so the tile holds only the new one,
        // which is also kept in m_tileProperties for PutMap and AssignTileMaps.
        m_tiles[i]->DetachPropertyOfType(8);
        m_tiles[i]->AttachProperty(property);
        m_tileProperties[i] = property;
    }
    GroundSurfaceManager* surfaces = GROUNDSURFACEMANAGER();
    NiTexture* snow = surfaces->GetSurfaceTexture(surfaces->snowSurface);
    m_exteriorMasks.clear();
    NiTexture* shadow = ShadowMapForTiles();
    // A missing shadow map is replaced by shared texture 1, so the slot is never left empty.
    if (!shadow)
    {
        shadow = SharedTexture(1);
    }
    // Remembered so that FollowShadowMap can tell when the tiles need a different map.
    m_tileShadowMap = shadow;
    for (std::size_t i = 0; i < tiles; ++i)
    {
        // The mask has one texel per vertex in both modes, unlike the blend maps with their 16 x
        // 16 blocks; WriteExteriorMask addresses it that way.
        m_exteriorMasks.emplace_back(
            MakeWritableTexture(static_cast<std::uint32_t>(d), static_cast<std::uint32_t>(d), true));
        PutMap(static_cast<std::int32_t>(i), kMapExterior, m_exteriorMasks.back());
        PutMap(static_cast<std::int32_t>(i), kMapSnow, snow);
        PutMap(static_cast<std::int32_t>(i), kMapShadow, shadow);
        PutMap(static_cast<std::int32_t>(i), kMapCaustics, SharedTexture(1));
    }
    // The textures are kept by surface number, so AssignTileMaps can look them up without asking
    // the manager for every tile.
    for (std::uint32_t i = 0; i < surfaces->GetSurfaceCount(); ++i)
    {
        m_surfaceTextures[static_cast<std::int32_t>(i)] = surfaces->GetSurfaceTexture(i);
        m_surfaceNormalTextures[static_cast<std::int32_t>(i)] = surfaces->GetSurfaceNormalTexture(i);
    }
    NiTexture::SetMipmapByDefault(true);
    if (m_skirtPresent)
    {
        m_skirtTexture = surfaces->GetSkirtTexture();
        for (NiTriShape* strip : m_skirtStrips)
        {
            if (!strip)
            {
                continue;
            }
            NiPointer<NiTexturingProperty> property = new NiTexturingProperty;
            property->SetBaseMapTexture(m_skirtTexture);
            strip->DetachPropertyOfType(8);
            strip->AttachProperty(property);
        }
    }
    // Replaces the shared texture put into the caustics slot above. When the deep sea is not shown
    // or the flip book fails to load, that neutral entry stays.
    if (DeepSeaShown() && CAUSTICSFLIPBOOK()->Load(causticsCount, causticsLoopsPerSecond))
    {
        for (std::size_t i = 0; i < tiles; ++i)
        {
            PutMap(static_cast<std::int32_t>(i), kMapCaustics, CAUSTICSFLIPBOOK()->GetCurrentTexture());
        }
    }
    if (normalMapping)
    {
        NiTexture* snowNormal = surfaces->GetSurfaceNormalTexture(surfaces->snowSurface);
        for (std::size_t i = 0; i < tiles; ++i)
        {
            NiTexture* fallback = nullptr;
            // The fallback is null when the normal surface is switched off. When it is on, surface
            // 0 or a surface without a texture leads to shared texture 4.
            if (surfaces->useNormalSurface)
            {
                fallback =
                    surfaces->normalSurface != 0 ? surfaces->GetSurfaceTexture(surfaces->normalSurface) : nullptr;
                if (!fallback)
                {
                    fallback = SharedTexture(4);
                }
            }
            PutMap(static_cast<std::int32_t>(i), kMapNormalFallback, fallback);
            PutMap(static_cast<std::int32_t>(i), kMapSnowNormal, snowNormal);
        }
    }
}

// Fills two maps: surface number to the tile's vertices that show it, and vertex to exterior
// weight for the vertices that have one. Both are emptied first, so an invalid tile yields empty
// maps rather than old content. The number of surfaces decides how many blend maps and which
// shader the tile needs.
void GroundViewer::CollectTileSurfaces(std::int32_t tile, SurfaceMap& surfaces, ExteriorMap& exterior) const
{
    surfaces.clear();
    exterior.clear();
    if (tile < 0 || tile >= GetTileCount() || m_terrainPoints < 2)
    {
        return;
    }
    const Grid<SurfaceData>& records = TERRAIN()->GetGroundGrid().Surfaces();
    const IAPGrid2D& map = records.Map();
    const std::int32_t v = m_verticesPerSide;
    const std::int32_t t = m_tilesPerSide;
    const std::int32_t column = tile % t;
    const std::int32_t row = tile / t;
    const float tiles = static_cast<float>(t);
    for (std::int32_t j = 0; j < v * v; ++j)
    {
        // This amounts to (column + x / (v - 1)) / t, the vertex's place in the whole terrain from
        // 0 to 1. With four tiles per side, the first vertex of column 1 gives -0.125 + 0.375 =
        // 0.25.
        const float ux = (static_cast<float>(j % v) / static_cast<float>(v - 1) - 0.5f) / tiles +
                         (2.0f * column + 1.0f) / (2.0f * tiles);
        const float uy = (static_cast<float>(j / v) / static_cast<float>(v - 1) - 0.5f) / tiles +
                         (2.0f * row + 1.0f) / (2.0f * tiles);
        const std::int32_t point = map.GetIndexAt(ux, uy, false);
        if (point < 0 || !records.Contains(point))
        {
            continue;
        }
        const SurfaceData& data = records[point];
        // A vertex is entered under exactly one surface, the one of the record found for it.
        surfaces[data.currentSurface].push_back(j);
        const float weight = ExteriorWeight(data);
        if (weight > 0.0f)
        {
            exterior[j] = weight;
        }
    }
    const std::int32_t b = m_resolution;
    if (b > 1)
    {
        // Edges between grid lines blend in the surfaces on both sides of them.
        const std::int32_t n = m_terrainPoints;
        const std::int32_t firstX = column * (v - 1);
        const std::int32_t firstY = row * (v - 1);
        const auto addAround = [&](std::int32_t globalX, std::int32_t globalY)
        {
            for (std::int32_t dy = 0; dy <= 1; ++dy)
            {
                for (std::int32_t dx = 0; dx <= 1; ++dx)
                {
                    const std::int32_t px = globalX / b + dx;
                    const std::int32_t py = globalY / b + dy;
                    if (px < n && py < n)
                    {
                        // The lookup alone creates the entry, with an empty vertex list if the
                        // surface is new. That is enough to reserve a channel: the finer branch of
                        // WriteBlendMaps compares the records and does not read the lists.
                        surfaces[records[px + py * n].currentSurface];
                    }
                }
            }
        };
        for (std::int32_t k = 0; k < v; ++k)
        {
            for (const std::int32_t edgeY : {firstY, firstY + v - 1})
            {
                // An edge on a grid line needs no neighbours from across it. With 16 vertices per
                // side and a factor of 4, the first row of tile row 1 is global 15, which lies
                // between grid rows 3 and 4, so the surfaces of both rows are added.
                if (edgeY % b != 0)
                {
                    addAround(firstX + k, edgeY);
                }
            }
            for (const std::int32_t edgeX : {firstX, firstX + v - 1})
            {
                if (edgeX % b != 0)
                {
                    addAround(edgeX, firstY + k);
                }
            }
        }
    }
}

// Shadow generation uses one shader whatever the set count. Otherwise a count outside 1 to
// kMaxSets returns 0, which the callers treat as no shader.
std::int32_t GroundViewer::GetTileShader(std::int32_t sets) const
{
    if (shadowGeneration)
    {
        return kShadowMapGenerationGroundTile;
    }
    if (sets < 1 || sets > kMaxSets)
    {
        return 0;
    }
    return (normalMapping ? kGroundTileDeepSeaNormalFirst : kGroundTileDeepSeaFirst) + sets - 1;
}

// Binds the shader and maps that match the tile's surfaces. The blend maps must already be in
// m_blendMaps, which is why RefreshTileSurfaces extends the list before calling this.
bool GroundViewer::AssignTileMaps(std::int32_t tile, const SurfaceMap& surfaces)
{
    NiTriShape* shape = GetTile(tile);
    NiTexturingProperty* property = GetTileProperty(tile);
    if (!shape || !property)
    {
        return false;
    }
    const auto count = static_cast<std::int32_t>(surfaces.size());
    // Three surfaces share a set: 3 make one set, 4 make two, 7 make three. An empty map also
    // gives one set, because -1 / 3 truncates to 0.
    const std::int32_t sets = (count - 1) / 3 + 1;
    m_setsPerTile[static_cast<std::size_t>(tile)] = sets;
    const std::int32_t entry = GetTileShader(sets);
    if (entry == 0)
    {
        return false;
    }
    NiShader* shader =
        SingletonExists<CShaderSystem>() ? SHADERSYSTEM()->GetShader(static_cast<EShader>(entry)) : nullptr;
    // A missing shader still returns true, so RefreshTileSurfaces goes on to write the blend maps,
    // but no maps are bound to the tile on this path.
    if (!shader || !AttachShader(shape, shader))
    {
        return true;
    }
    // A null result means that there is no shadow mapping object. The slot then keeps its present
    // texture, and FollowShadowMap deals with the change.
    if (NiTexture* shadow = ShadowMapForTiles())
    {
        PutMap(tile, kMapShadow, shadow);
    }
    const auto& blendMaps = m_blendMaps[static_cast<std::size_t>(tile)];
    for (std::size_t s = 0; s < blendMaps.size(); ++s)
    {
        PutMap(tile, kMapBlendFirst + static_cast<std::uint32_t>(s), blendMaps[s]);
    }
    if (normalMapping)
    {
        const auto& glossMaps = m_glossMaps[static_cast<std::size_t>(tile)];
        for (std::size_t s = 0; s < glossMaps.size(); ++s)
        {
            PutMap(tile, kMapGlossFirst + static_cast<std::uint32_t>(s), glossMaps[s]);
        }
    }
    // Slot k belongs to channel k % 3 of blend map k / 3. WriteBlendMaps walks the same container
    // in the same order, and that alone keeps textures and weights together; changing the order in
    // one place would show surfaces with the wrong weights.
    std::uint32_t k = 0;
    for (const auto& [surface, vertices] : surfaces)
    {
        if (NiTexture* texture = m_surfaceTextures[surface])
        {
            PutMap(tile, kMapSurfaceFirst + k, texture);
        }
        if (normalMapping)
        {
            if (NiTexture* texture = m_surfaceNormalTextures[surface])
            {
                PutMap(tile, kMapNormalFirst + k, texture);
            }
        }
        // The slot advances even when a surface has no texture, otherwise every later surface
        // would move to the wrong channel.
        ++k;
    }
    // Fills up the last set with shared textures, so no slot of it keeps a texture from an earlier
    // assignment. Four surfaces use slots 0 to 3, and slots 4 and 5 are filled here.
    for (; k % 3 != 0; ++k)
    {
        PutMap(tile, kMapSurfaceFirst + k, SharedTexture(1));
        if (normalMapping)
        {
            PutMap(tile, kMapNormalFirst + k, SharedTexture(4));
        }
    }
    return true;
}

// Takes the surfaces three at a time, one blend map per group, and writes their weights into the
// first three channels. Returns false as soon as a map has no pixels; maps before it have been
// written by then, which is why RefreshTileSurfaces cleans up after a failure.
bool GroundViewer::WriteBlendMaps(const SurfaceMap& surfaces, std::int32_t tile)
{
    auto& blendMaps = m_blendMaps[static_cast<std::size_t>(tile)];
    auto& glossMaps = m_glossMaps[static_cast<std::size_t>(tile)];
    const std::vector<float>& glossiness = GROUNDSURFACEMANAGER()->GetGlossiness();
    const bool useNormalSurface = GROUNDSURFACEMANAGER()->useNormalSurface;
    const std::int32_t v = m_verticesPerSide;
    const std::int32_t b = m_resolution;
    const std::int32_t column = tile % m_tilesPerSide;
    const std::int32_t row = tile / m_tilesPerSide;
    const Grid<SurfaceData>& records = TERRAIN()->GetGroundGrid().Surfaces();
    const std::int32_t n = m_terrainPoints;

    auto next = surfaces.begin();
    for (std::size_t s = 0; s < blendMaps.size(); ++s)
    {
        std::array<std::int32_t, 3> set{-1, -1, -1};
        std::array<const std::vector<std::int32_t>*, 3> vertices{nullptr, nullptr, nullptr};
        // The iterator carries on from map to map. Once the surfaces run out, the remaining
        // channels keep -1 and null and end up as zero weight.
        for (std::size_t c = 0; c < 3 && next != surfaces.end(); ++c, ++next)
        {
            set[c] = next->first;
            vertices[c] = &next->second;
        }
        NiPixelData* pixels = blendMaps[s] ? blendMaps[s]->GetSourcePixelData() : nullptr;
        if (!pixels)
        {
            LogErrorFormat(LOGSOURCE(), false, L"Failed to access blend map pixel data.");
            return false;
        }
        const std::uint32_t width = pixels->GetWidth(0);
        const std::uint32_t height = pixels->GetHeight(0);
        auto* texels = reinterpret_cast<std::uint32_t*>(pixels->GetPixels(0));
        const PixelFormat& format = pixels->GetPixelFormat();
        // In block mode the blocks of the v x v vertices cover the map but for its last rows and
        // columns; only those are cleared apart, every block is written, zero where no surface of
        // this set lies.
        const std::uint32_t covered = b < 2 ? std::min(width, 16u * static_cast<std::uint32_t>(v)) : 0u;
        for (std::uint32_t y = 0; y < height; ++y)
        {
            // With 17 vertices per side the map is 512 wide and 272 texels are covered: rows 0 to
            // 271 are cleared from column 272 on, later rows completely. In finer mode nothing
            // counts as covered, so the whole map is cleared before single texels are set.
            const std::uint32_t from = y < covered ? covered : 0u;
            std::fill(texels + static_cast<std::size_t>(y) * width + from,
                      texels + static_cast<std::size_t>(y + 1) * width, 0u);
        }
        if (b < 2)
        {
            // Each vertex gets a weight of 1 in the channel of its own surface. The blocks
            // therefore hold full or zero weight, and any mixing between vertices comes from
            // texture sampling.
            std::vector<std::array<float, 3>> weights(static_cast<std::size_t>(v * v), {0.0f, 0.0f, 0.0f});
            std::vector<bool> weighted(static_cast<std::size_t>(v * v), false);
            for (std::size_t c = 0; c < 3; ++c)
            {
                if (!vertices[c])
                {
                    continue;
                }
                for (std::int32_t j : *vertices[c])
                {
                    weights[static_cast<std::size_t>(j)][c] += 1.0f;
                    weighted[static_cast<std::size_t>(j)] = true;
                }
            }
            // Row by row: the first texel row of a vertex row is written block by block, the other
            // fifteen are copies of it, so every texel is stored once and in memory order.
            for (std::int32_t vy = 0; vy < v; ++vy)
            {
                const std::uint32_t y = static_cast<std::uint32_t>(vy) * 16u;
                if (y >= height)
                {
                    break;
                }
                std::uint32_t* first = texels + static_cast<std::size_t>(y) * width;
                for (std::int32_t vx = 0; vx < v; ++vx)
                {
                    const auto j = static_cast<std::size_t>(vy * v + vx);
                    const auto& w = weights[j];
                    // A vertex whose surface belongs to another set is written as zero here and
                    // gets its weight in that set's map.
                    const std::uint32_t texel = weighted[j] ? PackBlendPixel(format, w[0], w[1], w[2], 0.0f) : 0u;
                    const std::uint32_t x = static_cast<std::uint32_t>(vx) * 16u;
                    if (x >= covered)
                    {
                        break;
                    }
                    std::fill(first + x, first + std::min(x + 16u, covered), texel);
                }
                for (std::uint32_t dy = 1; dy < 16u && y + dy < height; ++dy)
                {
                    std::memcpy(first + static_cast<std::size_t>(dy) * width, first, covered * sizeof(std::uint32_t));
                }
            }
        }
        else
        {
            // One texel per vertex; the blend coordinates of a finer factor address texel x of
            // vertex x (see CreateTileTextures).
            for (std::int32_t j = 0; j < v * v; ++j)
            {
                const std::int32_t globalX = j % v + column * (v - 1);
                const std::int32_t globalY = j / v + row * (v - 1);
                const float fx = static_cast<float>(globalX % b) / static_cast<float>(b);
                const float fy = static_cast<float>(globalY % b) / static_cast<float>(b);
                const std::int32_t px = globalX / b;
                const std::int32_t py = globalY / b;
                // Vertices beyond the last grid point are skipped and keep the zero from the
                // clearing above.
                if (px >= n || py >= n)
                {
                    continue;
                }
                const std::int32_t p00 = px + py * n;
                // At the far edges a missing neighbour is replaced by the nearest existing point,
                // so the weights still add up to 1.
                const std::int32_t p10 = px + 1 < n ? p00 + 1 : p00;
                const std::int32_t p01 = py + 1 < n ? p00 + n : p00;
                const std::int32_t p11 = px + 1 < n ? (py + 1 < n ? p00 + n + 1 : p10) : p01;
                std::array<float, 3> w{0.0f, 0.0f, 0.0f};
                for (std::size_t c = 0; c < 3; ++c)
                {
                    const std::int32_t u = set[c];
                    if (u < 0)
                    {
                        continue;
                    }
                    const auto is = [&](std::int32_t p) { return records[p].currentSurface == u ? 1.0f : 0.0f; };
                    // Plain bilinear weights, without the smoothstep that the heights use. Halfway
                    // between a point of surface 2 and one of surface 5, both get 0.5, stored as
                    // 127.
                    w[c] = (1.0f - fx) * ((1.0f - fy) * is(p00) + fy * is(p01)) +
                           fx * ((1.0f - fy) * is(p10) + fy * is(p11));
                }
                // Packed without PackBlendPixel because the weights add up to 1 only over all sets
                // of the tile. Scaling within one set would turn a surface with a share of 0.25
                // that is alone in its set into full weight.
                const std::uint32_t texel = (Channel(w[0]) << format.GetChannelShift(0)) |
                                            (Channel(w[1]) << format.GetChannelShift(1)) |
                                            (Channel(w[2]) << format.GetChannelShift(2));
                const auto x = static_cast<std::uint32_t>(j % v);
                const auto y = static_cast<std::uint32_t>(j / v);
                if (x < width && y < height)
                {
                    texels[y * width + x] = texel;
                }
            }
        }
        // Marked after the last write, so that the renderer uploads the finished texels.
        pixels->MarkAsChanged();

        // Glossiness maps exist only with normal mapping. They are a single texel holding one
        // value per surface of the set.
        if (s < glossMaps.size())
        {
            NiPixelData* gloss = glossMaps[s] ? glossMaps[s]->GetSourcePixelData() : nullptr;
            if (!gloss)
            {
                LogErrorFormat(LOGSOURCE(), false, L"Failed to access blend map pixel data.");
                return false;
            }
            std::array<float, 3> values{0.0f, 0.0f, 0.0f};
            for (std::size_t c = 0; c < 3; ++c)
            {
                if (set[c] < 0)
                {
                    continue;
                }
                // Glossiness is a percentage: 50 becomes 0.5 and is stored as 127. Surfaces
                // without an entry, or all of them when the normal surface is off, use 10, stored
                // as 25.
                values[c] = useNormalSurface && static_cast<std::size_t>(set[c]) < glossiness.size()
                                ? glossiness[static_cast<std::size_t>(set[c])] * 0.01f
                                : 10.0f * 0.01f;
            }
            const PixelFormat& glossFormat = gloss->GetPixelFormat();
            *reinterpret_cast<std::uint32_t*>(gloss->GetPixels(0)) =
                (Channel(values[0]) << glossFormat.GetChannelShift(0)) |
                (Channel(values[1]) << glossFormat.GetChannelShift(1)) |
                (Channel(values[2]) << glossFormat.GetChannelShift(2));
            gloss->MarkAsChanged();
            // All surfaces are placed, so maps left over from a time when the tile showed more of
            // them are dropped. Without glossiness maps this point is not reached; leftover maps
            // then stay in the list and are written as zero.
            if (next == surfaces.end())
            {
                blendMaps.resize(s + 1);
                glossMaps.resize(s + 1);
                return true;
            }
        }
    }
    return true;
}

// Collects the tile's surfaces, adds blend maps until there are enough, binds everything, then
// writes the texels. It needs the lists that CreateTileTextures sizes, and returns false before
// that has run.
bool GroundViewer::RefreshTileSurfaces(std::int32_t tile)
{
    if (!GetTile(tile) || static_cast<std::size_t>(tile) >= m_blendMaps.size())
    {
        return false;
    }
    SurfaceMap surfaces;
    ExteriorMap exterior;
    CollectTileSurfaces(tile, surfaces, exterior);
    // The set count is recorded even though nothing else changes, so it reflects what the terrain
    // asks for: with 13 surfaces it becomes 5.
    if (static_cast<std::int32_t>(surfaces.size()) > 3 * kMaxSets)
    {
        m_setsPerTile[static_cast<std::size_t>(tile)] = (static_cast<std::int32_t>(surfaces.size()) - 1) / 3 + 1;
        return false; // no shader draws that many surfaces: the tile keeps what it has
    }
    auto& blendMaps = m_blendMaps[static_cast<std::size_t>(tile)];
    auto& glossMaps = m_glossMaps[static_cast<std::size_t>(tile)];
    const auto size = static_cast<std::uint32_t>(m_blendMapSize);
    // Marks where the new maps begin, so that the cleanup at the end leaves the tile's earlier
    // maps alone.
    const std::size_t made = blendMaps.size();
    // Maps are added until three channels each hold all surfaces: 7 surfaces need 3 maps. A tile
    // with no surfaces gets none.
    while (3 * blendMaps.size() < surfaces.size())
    {
        NiPointer<NiSourceTexture> map;
        // Spare maps are taken from the end until one fits. Those of another size or without
        // pixels are removed from the list on the way and not put back.
        while (!map && !m_spareBlendMaps.empty())
        {
            NiPointer<NiSourceTexture> spare = std::move(m_spareBlendMaps.back());
            m_spareBlendMaps.pop_back();
            if (spare->GetWidth() == size && spare->GetHeight() == size && spare->GetSourcePixelData())
            {
                map = std::move(spare);
            }
        }
        // WriteBlendMaps below writes every texel of a new map: its pixels need no clearing.
        blendMaps.emplace_back(map ? map : NiPointer<NiSourceTexture>(MakeWritableTexture(size, size, false, false)));
        // Kept at the same count as the blend maps, since WriteBlendMaps pairs them by index.
        if (normalMapping)
        {
            glossMaps.emplace_back(MakeWritableTexture(1, 1, false));
        }
    }
    if (AssignTileMaps(tile, surfaces) && WriteBlendMaps(surfaces, tile))
    {
        return true;
    }
    // The maps made above may not have been written (the assignment failed, or the write stopped
    // at a map or glossiness map without pixels): they must not show whatever their memory held,
    // so a failed refresh leaves every one of them zero, uploaded again.
    for (std::size_t s = made; s < blendMaps.size(); ++s)
    {
        if (NiPixelData* pixels = blendMaps[s] ? blendMaps[s]->GetSourcePixelData() : nullptr)
        {
            std::memset(pixels->GetPixels(0), 0, pixels->GetTotalSizeInBytes());
            pixels->MarkAsChanged();
        }
    }
    return false;
}

// Collects the surfaces too but uses only the exterior weights, so shader and blend maps stay as
// they are.
bool GroundViewer::RefreshTileExterior(std::int32_t tile)
{
    if (!GetTile(tile))
    {
        return false;
    }
    SurfaceMap surfaces;
    ExteriorMap exterior;
    CollectTileSurfaces(tile, surfaces, exterior);
    return WriteExteriorMask(tile, exterior);
}

bool GroundViewer::WriteExteriorMask(std::int32_t tile, const ExteriorMap& exterior)
{
    NiSourceTexture* mask = GetExteriorMask(tile);
    NiPixelData* pixels = mask ? mask->GetSourcePixelData() : nullptr;
    if (!pixels)
    {
        return false;
    }
    const std::uint32_t width = pixels->GetWidth(0);
    const std::uint32_t height = pixels->GetHeight(0);
    auto* texels = reinterpret_cast<std::uint32_t*>(pixels->GetPixels(0));
    // Cleared first because only texels with a positive weight are written below; cells that are
    // no longer exterior would otherwise keep their old value.
    std::fill(texels, texels + static_cast<std::size_t>(width) * height, 0u);
    const std::uint32_t alphaShift = pixels->GetPixelFormat().GetChannelShift(3);
    const std::int32_t v = m_verticesPerSide;
    const std::int32_t b = m_resolution;
    const auto put = [&](std::int32_t j, float weight)
    {
        const auto x = static_cast<std::uint32_t>(j % v);
        const auto y = static_cast<std::uint32_t>(j / v);
        if (weight > 0.0f && x < width && y < height)
        {
            // The weight is stored in the alpha channel alone, and the other three stay zero.
            texels[y * width + x] = Channel(weight) << alphaShift;
        }
    };
    // Without refinement the collected weights belong to the vertices directly and are 1 wherever
    // there is an entry. A finer ground interpolates from the records instead, so the border fades
    // between grid points.
    if (b < 2)
    {
        for (const auto& [vertex, weight] : exterior)
        {
            put(vertex, weight);
        }
    }
    else
    {
        const Grid<SurfaceData>& records = TERRAIN()->GetGroundGrid().Surfaces();
        const std::int32_t n = m_terrainPoints;
        const std::int32_t column = tile % m_tilesPerSide;
        const std::int32_t row = tile / m_tilesPerSide;
        for (std::int32_t j = 0; j < v * v; ++j)
        {
            const std::int32_t globalX = j % v + column * (v - 1);
            const std::int32_t globalY = j / v + row * (v - 1);
            const std::int32_t px = globalX / b;
            const std::int32_t py = globalY / b;
            if (px >= n || py >= n)
            {
                continue;
            }
            const float fx = static_cast<float>(globalX % b) / static_cast<float>(b);
            const float fy = static_cast<float>(globalY % b) / static_cast<float>(b);
            const std::int32_t p00 = px + py * n;
            const std::int32_t p10 = px + 1 < n ? p00 + 1 : p00;
            const std::int32_t p01 = py + 1 < n ? p00 + n : p00;
            const std::int32_t p11 = px + 1 < n ? (py + 1 < n ? p00 + n + 1 : p10) : p01;
            const auto w = [&](std::int32_t p) { return ExteriorWeight(records[p]); };
            // The same bilinear mix as for the blend maps. In the middle of a cell with one
            // exterior corner the weight is 0.25, stored as 63.
            put(j, (1.0f - fx) * ((1.0f - fy) * w(p00) + fy * w(p01)) + fx * ((1.0f - fy) * w(p10) + fy * w(p11)));
        }
    }
    pixels->MarkAsChanged();
    return true;
}

// A change on a built ground goes through a full build. Before a build, or when the value stays
// the same, it only binds shaders and maps again for the tiles that already have lists.
void GroundViewer::SetNormalMapping(bool on)
{
    if (m_built && on != normalMapping)
    {
        // The normal-mapped shaders also sample the fallback and snow normal maps and a glossiness
        // map per set, which only a build makes: reassigning the shaders alone would leave them out.
        normalMapping = on;
        // The flag has to be set before this, since CreateTileTextures and GetTileShader read it.
        Build();
        return;
    }
    normalMapping = on;
    // The second bound matters because AssignTileMaps indexes m_blendMaps without checking.
    for (std::int32_t i = 0; i < GetTileCount() && static_cast<std::size_t>(i) < m_blendMaps.size(); ++i)
    {
        SurfaceMap surfaces;
        ExteriorMap exterior;
        CollectTileSurfaces(i, surfaces, exterior);
        // Tiles with more surfaces than the shaders can draw are left as they are, as in
        // RefreshTileSurfaces.
        if (static_cast<std::int32_t>(surfaces.size()) <= 3 * kMaxSets)
        {
            AssignTileMaps(i, surfaces);
        }
    }
}

// While shadows are generated the tiles get a neutral texture, so the shadow map is not bound for
// reading by the tiles being drawn into it. Null means that there is no shadow mapping object;
// callers either put shared texture 1 in its place or leave the slot unchanged.
NiTexture* GroundViewer::ShadowMapForTiles() const
{
    if (!receiveShadows || shadowGeneration)
    {
        return SharedTexture(1);
    }
    return SingletonExists<ShadowMapping>() ? SHADOWMAPPING()->GetTexture() : nullptr;
}

// Meant to be called repeatedly: it compares the current shadow map with the one last bound and
// touches the tiles only when they differ.
void GroundViewer::FollowShadowMap()
{
    // During generation the slot is left alone. SetShadowGenerationMode forgets the bound map, so
    // the next call after generation binds it again.
    if (shadowGeneration)
    {
        return;
    }
    // Shadows switched on after the build, a shadow map remade at another size, or shadow mapping
    // released: the tiles must not keep sampling a map that is no longer drawn.
    NiTexture* shadow = ShadowMapForTiles();
    if (!shadow)
    {
        shadow = SharedTexture(1);
    }
    if (shadow != m_tileShadowMap)
    {
        m_tileShadowMap = shadow;
        for (std::int32_t i = 0; i < GetTileCount(); ++i)
        {
            PutMap(i, kMapShadow, shadow);
        }
    }
}

// Switches the shader of every tile and leaves the other maps bound, so that switching back needs
// no refresh. Setting the current mode again does nothing and reports success.
bool GroundViewer::SetShadowGenerationMode(bool on)
{
    if (shadowGeneration == on)
    {
        return true;
    }
    // Set before the loop because GetTileShader chooses by this flag.
    shadowGeneration = on;
    // Tiles refreshed meanwhile took shared texture 1 for map 0: the first update after puts the
    // shadow map back into every tile.
    m_tileShadowMap = nullptr;
    bool ok = true;
    for (std::int32_t i = 0; i < GetTileCount(); ++i)
    {
        NiTriShape* shape = GetTile(i);
        const std::int32_t entry = GetTileShader(GetSetsOfTile(i));
        NiShader* shader = entry != 0 && SingletonExists<CShaderSystem>()
                               ? SHADERSYSTEM()->GetShader(static_cast<EShader>(entry))
                               : nullptr;
        // The attaching comes before "&& ok", so one failed tile does not keep the others from
        // switching; the result is true only if all of them did.
        ok = shape && shader && AttachShader(shape, shader) && ok;
    }
    return ok;
}

// Goes through the whole surface refresh because that is where a tile looks up its shader again.
bool GroundViewer::ReloadShaders()
{
    bool ok = true;
    for (std::int32_t i = 0; i < GetTileCount(); ++i)
    {
        ok = RefreshTileSurfaces(i) && ok;
    }
    // Dropped after the new shaders are attached, so that the next draw builds the geometry for
    // those and not for the old ones.
    DropRendererData(m_root);
    if (m_skirtRoot)
    {
        ok = ApplySkirtShader() && ok;
        DropRendererData(m_skirtRoot);
    }
    return ok;
}

// Renews the stored textures first and then binds them to the same slots as AssignTileMaps. The
// blend maps are not written, so this suits changed textures but not changed surface records.
void GroundViewer::RefreshSurfaceTextures()
{
    GroundSurfaceManager* manager = GROUNDSURFACEMANAGER();
    for (std::uint32_t i = 0; i < manager->GetSurfaceCount(); ++i)
    {
        m_surfaceTextures[static_cast<std::int32_t>(i)] = manager->GetSurfaceTexture(i);
        m_surfaceNormalTextures[static_cast<std::int32_t>(i)] = manager->GetSurfaceNormalTexture(i);
    }
    for (std::int32_t i = 0; i < GetTileCount(); ++i)
    {
        SurfaceMap surfaces;
        ExteriorMap exterior;
        CollectTileSurfaces(i, surfaces, exterior);
        std::uint32_t k = 0;
        // Counts slots in the container's order, as AssignTileMaps does. The filler textures
        // behind the last surface are left in place.
        for (const auto& entry : surfaces)
        {
            PutMap(i, kMapSurfaceFirst + k, m_surfaceTextures[entry.first]);
            if (normalMapping)
            {
                PutMap(i, kMapNormalFirst + k, m_surfaceNormalTextures[entry.first]);
            }
            ++k;
        }
    }
    m_skirtTexture = manager->GetSkirtTexture();
    if (m_skirtPresent)
    {
        for (NiTriShape* strip : m_skirtStrips)
        {
            // The cast relies on CreateTileTextures, which attaches a texturing property under
            // this type number to every strip. A strip that has none is skipped.
            auto* property = strip ? static_cast<NiTexturingProperty*>(strip->FindPropertyOfType(8)) : nullptr;
            if (property)
            {
                property->SetBaseMapTexture(m_skirtTexture);
            }
        }
    }
}
