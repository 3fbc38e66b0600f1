// The per-vertex data of a ground tile from the terrain: texture coordinates, heights, normals,
// each quad's diagonal, the overlay value and the deep-sea value. Every refresh writes all eight
// copies of a vertex, so that every triangle corner carries the same values.
#include "base/graphic/environment/GroundViewer.h"
#include "base/terrain/TerrainImpl.h"
#include "engine/main/scene/NiArrayExtraData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Height and normal travel as a pair so that Blend applies the same weight to both.
struct HeightNormal
{
    // Still in the height grid's own unit; RefreshTileHeights multiplies it by the terrain size to
    // get a z.
    float height = 0.0f;
    NiPoint3 normal;
};

float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

// The blended normal is not brought back to unit length here. RefreshTileHeights does that once,
// after the last of up to three nested blends.
HeightNormal Blend(const HeightNormal& a, const HeightNormal& b, float t)
{
    const float s = Smooth(t);
    HeightNormal out;
    out.height = a.height + (b.height - a.height) * s;
    out.normal = a.normal + (b.normal - a.normal) * s;
    return out;
}

// The product of two points is their dot product, so its root is the length. Vectors shorter than
// 1e-6 become zero, which keeps opposing normals or a collapsed triangle from causing a division
// by almost zero.
NiPoint3 UnitOrZero(const NiPoint3& v)
{
    const float length = std::sqrt(v * v);
    return length > 1e-6f ? v * (1.0f / length) : NiPoint3(0.0f, 0.0f, 0.0f);
}

void MarkAllChanged(NiGeometryData& data)
{
    data.MarkChanged(NiGeometryData::DIRTY_MASK);
}
} // namespace

// Blend coordinates use the range that CreateTileTextures stores in m_blendLow and m_blendHigh, so
// they have to be written again whenever that range changes. A tile needs at least two vertices
// per side, because the row and column fractions are divided by v - 1.
bool GroundViewer::RefreshTileTexCoords(std::int32_t tile)
{
    NiTriShape* shape = GetTile(tile);
    if (!shape)
    {
        return false;
    }
    NiGeometryData* data = shape->GetModelData();
    const std::int32_t v = m_verticesPerSide;
    const std::int32_t perCopy = v * v;
    const std::uint16_t sets = data->GetTextureSets();
    TexCoord* blend = data->TextureSetAt(0);
    TexCoord* surface = data->TextureSetAt(1);
    TexCoord* deepSea = data->TextureSetAt(2);
    const float steps = static_cast<float>(v - 1);
    // A repeat of zero or less counts as 1, which keeps the division below finite.
    const float repeat = surfaceTextureRepeat > 0.0f ? surfaceTextureRepeat : 1.0f;
    for (std::int32_t j = 0; j < perCopy; ++j)
    {
        // Vertices run row by row. With 16 per side, j = 35 is column 3 of row 2, so a = 3/15 and
        // b = 2/15.
        const float a = static_cast<float>(j % v) / steps;
        const float b = static_cast<float>(j / v) / steps;
        const TexCoord blendCoord{m_blendLow + (m_blendHigh - m_blendLow) * a,
                                  m_blendLow + (m_blendHigh - m_blendLow) * b};
        // The surface texture runs against the column direction: u falls from steps / repeat to 0
        // while the other coordinate rises from 0. With 16 vertices per side and a repeat of 5, u
        // goes from 3 down to 0.
        const TexCoord surfaceCoord{(1.0f - a) * steps / repeat, b * steps / repeat};
        for (std::int32_t k = 0; k < kCopies; ++k)
        {
            // The copies lie one after another as whole blocks of v * v vertices, so copy k of
            // vertex j is k blocks further on.
            const std::int32_t at = k * perCopy + j;
            if (blend)
            {
                blend[at] = blendCoord;
            }
            if (surface)
            {
                surface[at] = surfaceCoord;
            }
            // This resets the value that RefreshTileDeepSea writes into u, so that refresh has to
            // follow this one for the tile to show its depth again.
            if (deepSea && sets > 2)
            {
                deepSea[at] = TexCoord{0.0f, 0.0f};
            }
        }
    }
    MarkAllChanged(*data);
    return true;
}

// The steps build on each other: the diagonals need the new heights, the face normals need the
// final index list, and the skirt follows the same grid heights as the border vertices. After a
// change to the heights, the neighbouring tiles that share the border vertices need their own
// call.
bool GroundViewer::RefreshTileHeights(std::int32_t tile)
{
    NiTriShape* shape = GetTile(tile);
    if (!shape)
    {
        return false;
    }
    TerrainImpl* terrain = TERRAIN();
    const Grid<float>& heights = terrain->GetGroundGrid().Heights();
    const Grid<NiPoint3>& normals = terrain->GetGroundGrid().Normals();
    const float size = terrain->GetTerrainSize();
    const std::int32_t n = m_terrainPoints;
    const std::int32_t v = m_verticesPerSide;
    const std::int32_t perCopy = v * v;
    const std::int32_t column = tile % m_tilesPerSide;
    const std::int32_t row = tile / m_tilesPerSide;
    const std::int32_t b = m_resolution;
    const std::int32_t* nodes = TileNodes(tile);
    NiGeometryData* data = shape->GetModelData();
    NiPoint3* positions = data->GetVertices();
    NiPoint3* vertexNormals = data->GetNormals();

    const auto pointValue = [&](std::int32_t node) { return HeightNormal{heights.At(node), normals.At(node)}; };

    // 1. Heights and smoothed normals.
    for (std::int32_t j = 0; j < perCopy; ++j)
    {
        HeightNormal value;
        // Without refinement a vertex is a terrain grid point and its node list names it directly.
        // With refinement, most vertices fall between grid points and are interpolated.
        if (b < 2)
        {
            value = pointValue(nodes ? nodes[j] : -1);
        }
        else
        {
            // Neighbouring tiles share their border vertices, hence the step of v - 1. With 16 per
            // side, the last column of tile column 0 and the first of tile column 1 are both
            // global 15, so both tiles compute the same height and no gap opens.
            const std::int32_t globalX = column * (v - 1) + j % v;
            const std::int32_t globalY = row * (v - 1) + j / v;
            // The quotient is the grid point to the lower left and the remainder is the fraction
            // towards the next one. With a factor of 4, global 18 gives point 4 and a fraction of
            // 0.5.
            const std::int32_t px = globalX / b;
            const std::int32_t py = globalY / b;
            const float fx = static_cast<float>(globalX % b) / static_cast<float>(b);
            const float fy = static_cast<float>(globalY % b) / static_cast<float>(b);
            const std::int32_t node = px + py * n;
            // On the last grid row or column there is no next point, so the neighbour indices fall
            // back to points inside the grid. Without the test, node + 1 would wrap to the start
            // of the next row.
            const bool nextColumn = px + 1 < n;
            const bool nextRow = py + 1 < n;
            const std::int32_t right = nextColumn ? node + 1 : node;
            const std::int32_t up = nextRow ? node + n : node;
            const std::int32_t diagonal = nextColumn ? (nextRow ? node + 1 + n : node + 1) : up;
            // A vertex on a grid point takes its exact value, and one on a grid line depends only
            // on the two points of that line. Only vertices inside a cell need all four.
            if (fx == 0.0f && fy == 0.0f)
            {
                value = pointValue(node);
            }
            else if (fx == 0.0f)
            {
                value = Blend(pointValue(node), pointValue(up), fy);
            }
            else if (fy == 0.0f)
            {
                value = Blend(pointValue(node), pointValue(right), fx);
            }
            else
            {
                // First blend up the left and right sides of the cell, then across between the two
                // results.
                const HeightNormal q0 = Blend(pointValue(node), pointValue(up), fy);
                const HeightNormal q1 = nextColumn ? Blend(pointValue(right), pointValue(diagonal), fy) : q0;
                value = Blend(q0, q1, fx);
            }
        }
        const float z = value.height * size;
        const NiPoint3 normal = UnitOrZero(value.normal);
        for (std::int32_t k = 0; k < kCopies; ++k)
        {
            // Only z changes; the x and y of the vertices stay as they are.
            positions[k * perCopy + j].z = z;
            if (vertexNormals)
            {
                vertexNormals[k * perCopy + j] = normal;
            }
        }
    }

    // 2. The diagonal of each quad.
    auto* triangles = static_cast<NiTriShapeData*>(data);
    // The list is edited in place with six indices per quad, quads in row order, so the triangle
    // count stays the same and only the choice of diagonal changes.
    std::uint16_t* list = triangles->GetTriList();
    // Vertex positions are relative to the parent node. Its world translation turns them into
    // terrain positions for the cell lookup below, so it has to be up to date before this runs.
    const NiPoint3 tileOrigin = shape->GetParent() ? shape->GetParent()->GetWorldTranslate() : NiPoint3();
    // With fewer than two grid points there are no cells. The zero size then also switches off the
    // recording of diagonals.
    const float cellSize = n > 1 ? size / static_cast<float>(n - 1) : 0.0f;
    const std::int32_t cells = n - 1;
    // Half a cell is added before truncation so that a corner lying a rounding error below its
    // grid line still finds its own cell: 2.9999 cells becomes 3.4999 and truncates to 3.
    const float halfCell = cellSize * 0.5f;
    std::int32_t q = 0;
    for (std::int32_t y = 0; y + 1 < v; ++y)
    {
        for (std::int32_t x = 0; x + 1 < v; ++x, ++q)
        {
            std::uint16_t* quad = list + 6 * q;
            // The four corners of the quad: m at the lower left, p to its right, nn above m, and o
            // opposite m.
            const std::int32_t m = x + v * y;
            const std::int32_t p = m + 1;
            const std::int32_t nn = x + v * (y + 1);
            const std::int32_t o = nn + 1;
            const NiPoint3& pm = positions[m];
            const NiPoint3& pp = positions[p];
            const NiPoint3& pn = positions[nn];
            const NiPoint3& po = positions[o];
            // The index list itself tells which pattern is in place. With 16 vertices per side,
            // the first quad holds 784 at index 3 and 17 at index 5 when turned, but 273 and 1025
            // in the default pattern.
            const bool currentlyTurned = quad[5] < quad[3];
            const float turnedLength = std::sqrt((pn - pp) * (pn - pp));
            const float defaultLength = std::sqrt((pm - po) * (pm - po));
            // Turned splits the quad along p-nn, default along m-o. If both ends of one diagonal
            // lie lower than both ends of the other, the split follows the lower one. Otherwise it
            // follows the longer one, and a tie stays with m-o. With m and o at 5 and p and nn at
            // 0, the lengths are equal but the second clause applies, so the quad is turned.
            const bool turned = (defaultLength < turnedLength && !(std::min(pn.z, pp.z) > std::max(pm.z, po.z))) ||
                                std::max(pn.z, pp.z) < std::min(pm.z, po.z);
            if (cellSize > 0.0f)
            {
                const NiPoint3 world = tileOrigin + pm;
                const float cx = (world.x + halfCell) / cellSize;
                const float cy = (world.y + halfCell) / cellSize;
                // The sign is tested before the cast because truncation would move anything
                // between -1 and 0 into cell 0.
                if (cx >= 0.0f && cy >= 0.0f && cx < static_cast<float>(cells) && cy < static_cast<float>(cells))
                {
                    // Cells are numbered with a row stride of n, like the grid points, although a
                    // row has only n - 1 cells.
                    const auto cell =
                        static_cast<std::size_t>(static_cast<std::int32_t>(cx) + static_cast<std::int32_t>(cy) * n);
                    // At a finer factor several quads share a cell; the cell's lower-left quad
                    // stands for it.
                    const bool cornerQuad = b < 2 || ((column * (v - 1) + x) % b == 0 && (row * (v - 1) + y) % b == 0);
                    if (cell < m_diagonalBits.size() && cornerQuad)
                    {
                        m_diagonalBits[cell] = turned;
                    }
                }
            }
            // Quads that already have the wanted pattern keep their indices untouched.
            if (turned != currentlyTurned)
            {
                const std::int32_t c = perCopy;
                // A corner uses copies 6 and 7 in the role of m, 4 and 5 as p, 2 and 3 as nn, 0
                // and 1 as o. A vertex belongs to at most four quads, once in each role, so no two
                // triangles share an index. That lets step 3 give each triangle its own normal; a
                // pattern that reused a copy would overwrite a neighbour's.
                const std::int32_t turnedPattern[6] = {m + 6 * c, p + 4 * c, nn + 2 * c, nn + 3 * c, p + 5 * c, o};
                const std::int32_t defaultPattern[6] = {nn + 2 * c, m + 6 * c, o, o + c, m + 7 * c, p + 4 * c};
                const std::int32_t* pattern = turned ? turnedPattern : defaultPattern;
                for (int i = 0; i < 6; ++i)
                {
                    // Indices have 16 bits, so eight copies of the tile must stay within 65536
                    // vertices. That holds up to 90 vertices per side, which makes 64800.
                    quad[i] = static_cast<std::uint16_t>(pattern[i]);
                }
            }
        }
    }

    // 3. Face normals: the ground is lit per face.
    if (vertexNormals)
    {
        const std::uint32_t indexCount = triangles->GetTriListLength();
        for (std::uint32_t i = 0; i + 2 < indexCount; i += 3)
        {
            const NiPoint3& a = positions[list[i]];
            const NiPoint3& bb = positions[list[i + 1]];
            const NiPoint3& c = positions[list[i + 2]];
            // Both patterns list their corners so that this product points up. These normals
            // replace the smoothed ones of step 1 on the vertices that the triangles use.
            const NiPoint3 normal = UnitOrZero((bb - a).Cross(c - a));
            vertexNormals[list[i]] = normal;
            vertexNormals[list[i + 1]] = normal;
            vertexNormals[list[i + 2]] = normal;
        }
    }

    // 4. Bound and change flags.
    BoundSphere bound;
    // The first copy already contains every position, so the other seven add nothing to the bound.
    bound.ComputeFromPoints(static_cast<std::uint32_t>(perCopy), positions);
    data->SetBound(bound);
    MarkAllChanged(*data);

    // 5. The skirt's top rows along the border.
    LiftSkirt(column, row);
    return true;
}

// Moves the part of the skirt's top edge that belongs to one tile. An inner tile meets none of the
// four border tests, so calling this for it changes nothing. The strip numbers follow the layout
// table in CreateSkirt.
void GroundViewer::LiftSkirt(std::int32_t column, std::int32_t row)
{
    if (!m_skirtPresent || m_skirtStrips.size() != 4)
    {
        return;
    }
    TerrainImpl* terrain = TERRAIN();
    const Grid<float>& heights = terrain->GetGroundGrid().Heights();
    const float size = terrain->GetTerrainSize();
    const std::int32_t n = m_terrainPoints;
    const std::int32_t v = m_verticesPerSide;
    const std::int32_t t = m_tilesPerSide;
    const std::int32_t b = m_resolution;
    // Skirt vertex k along an edge lies at k / b terrain cells; between grid points the height
    // follows the ground's own smoothstep.
    const auto edgeHeight = [&](std::int32_t along, bool alongX, std::int32_t fixed)
    {
        // The same split into grid point and fraction as in RefreshTileHeights. Together with the
        // same smoothstep it puts the skirt's top vertices exactly on the ground's border
        // vertices.
        const std::int32_t p = along / b;
        const float f = static_cast<float>(along % b) / static_cast<float>(b);
        const auto point = [&](std::int32_t k) { return alongX ? k + fixed * n : fixed + k * n; };
        const float h0 = heights.At(point(std::min(p, n - 1)));
        // The end of the edge has no following point, so its own height is used and the lookup
        // never goes past the grid.
        if (f == 0.0f || p + 1 >= n)
        {
            return h0 * size;
        }
        const float h1 = heights.At(point(p + 1));
        return (h0 + (h1 - h0) * Smooth(f)) * size;
    };
    const auto lift = [&](std::int32_t strip, std::int32_t first, std::int32_t count, bool alongX, std::int32_t fixed)
    {
        NiTriShape* shape = m_skirtStrips[static_cast<std::size_t>(strip)];
        if (!shape)
        {
            return;
        }
        NiGeometryData* data = shape->GetModelData();
        NiPoint3* positions = data->GetVertices();
        // CreateSkirtStrip stores the top row in the first half of the vertices. The second half
        // is the bottom row and must keep its height.
        const std::int32_t top = data->GetVertexCount() / 2;
        for (std::int32_t k = first; k < first + count && k < top; ++k)
        {
            positions[k].z = edgeHeight(k, alongX, fixed);
        }
        MarkAllChanged(*data);
    };
    const std::int32_t firstX = column * (v - 1);
    const std::int32_t firstY = row * (v - 1);
    // Each tile covers its first v - 1 border vertices and leaves the shared last one to the next
    // tile; the last tile also takes the end vertex. With four tiles of 16 vertices the counts are
    // 15, 15, 15 and 16, which makes 61.
    const std::int32_t countX = v - 1 + (column == t - 1 ? 1 : 0);
    const std::int32_t countY = v - 1 + (row == t - 1 ? 1 : 0);
    // The tests are independent: a corner tile lifts two strips, and a terrain of a single tile
    // lifts all four.
    if (column == 0)
    {
        lift(3, firstY, countY, false, 0);
    }
    if (column == t - 1)
    {
        lift(1, firstY, countY, false, n - 1);
    }
    if (row == 0)
    {
        lift(0, firstX, countX, true, 0);
    }
    if (row == t - 1)
    {
        lift(2, firstX, countX, true, n - 1);
    }
}

// The value goes into the red channel alone. A tile without colours or a node list has nothing to
// write and still counts as refreshed; false means that there is no such tile.
bool GroundViewer::RefreshTileOverlay(std::int32_t tile)
{
    NiTriShape* shape = GetTile(tile);
    if (!shape)
    {
        return false;
    }
    NiGeometryData* data = shape->GetModelData();
    NiColorA* colours = data->GetColors();
    const std::int32_t* nodes = TileNodes(tile);
    if (!colours || !nodes)
    {
        return true;
    }
    const Grid<SurfaceData>& surfaces = TERRAIN()->GetGroundGrid().Surfaces();
    const std::int32_t perCopy = m_verticesPerSide * m_verticesPerSide;
    for (std::int32_t j = 0; j < perCopy; ++j)
    {
        const std::int32_t node = nodes[j];
        // Vertices without a grid point keep the colour they have.
        if (node < 0 || !surfaces.Contains(node))
        {
            continue;
        }
        // With no overlay chosen, every vertex that has a record gets 1.
        float value = 1.0f;
        if (overlayKind != kOverlayNone)
        {
            // The obstacle overlay shows the terraform system's highlight, the others the cell's
            // overlay value.
            value = overlayKind == kOverlayObstacle ? surfaces[node].highlight : surfaces[node].overlay;
        }
        for (std::int32_t k = 0; k < kCopies; ++k)
        {
            colours[k * perCopy + j].r = value;
        }
    }
    MarkAllChanged(*data);
    return true;
}

// Writes u of the third texture set, which RefreshTileTexCoords resets to 0. As with the overlay,
// a tile that lacks the set or the node list still counts as refreshed.
bool GroundViewer::RefreshTileDeepSea(std::int32_t tile)
{
    NiTriShape* shape = GetTile(tile);
    if (!shape)
    {
        return false;
    }
    NiGeometryData* data = shape->GetModelData();
    TexCoord* deepSea = data->TextureSetAt(2);
    const std::int32_t* nodes = TileNodes(tile);
    if (!deepSea || !nodes)
    {
        return true;
    }
    TerrainImpl* terrain = TERRAIN();
    const Grid<float>& heights = terrain->GetGroundGrid().Heights();
    const float size = terrain->GetTerrainSize();
    const bool water = terrain->m_WaterEnabled;
    const float level = terrain->GetWaterLevel();
    const std::int32_t perCopy = m_verticesPerSide * m_verticesPerSide;
    for (std::int32_t j = 0; j < perCopy; ++j)
    {
        const std::int32_t node = nodes[j];
        if (node < 0 || !heights.Contains(node))
        {
            continue;
        }
        const float height = heights[node] * size;
        // -1 marks ground at or above the water level, or a terrain with water switched off. It is
        // distinct from 0, the smallest value for ground under water.
        float value = -1.0f;
        if (water && height < level)
        {
            // Depth times the factor, limited to 1. With a factor of 0.1 and a level of 10, ground
            // at 4 gives 0.6, and anything at 0 or lower gives 1.
            value = std::clamp(deepSeaFactor * (level - height), 0.0f, 1.0f);
        }
        for (std::int32_t k = 0; k < kCopies; ++k)
        {
            deepSea[k * perCopy + j].u = value;
        }
    }
    MarkAllChanged(*data);
    return true;
}
