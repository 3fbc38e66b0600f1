/*
 * Builds the ground as a square of flat triangle tiles hung under a quadtree of nodes, so that
 * whole quarters can be culled at once. Setup drops the old grid, makes the root, works out the
 * counts and lets CreateTiles build the quadtree and fill its leaves. The tile list runs row by
 * row and serves the later steps: adding normals, colours and texture sets, and measuring the
 * visible depth. The new root has no parent, so the caller has to attach it to the scene after
 * each Setup.
 */
#include "base/graphic/environment/GraphicTiledGrid.h"

#include "base/utils/LogFormat.h"
#include "engine/main/scene/NiArrayExtraData.h"
#include "engine/main/scene/NiCamera.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>

namespace
{
constexpr std::uint16_t kNodeFlags = NiAVObject::SELECTIVE_UPDATE | NiAVObject::SELECTIVE_UPDATE_TRANSFORMS |
                                     NiAVObject::SELECTIVE_UPDATE_PROPERTY_CONTROLLERS;

// Gives the node four children, one per quadrant, and goes on below them with half the offset. On
// a terrain of size 400 the root stands at 200; the first offset, 100, puts children at 100 and
// 300, the next, 50, at 50, 150, 250 and 350. With 0 levels the node stays a leaf.
void AddChildren(NiNode& node, float offset, std::int32_t levels, NiNode* (*makeNode)(const NiPoint3&))
{
    if (levels <= 0)
    {
        return;
    }
    // Child index 2 + (row in the upper half): the order GetLeafNode descends in.
    const NiPoint3 offsets[4] = {
        {-offset, -offset, 0.0f}, {-offset, offset, 0.0f}, {offset, -offset, 0.0f}, {offset, offset, 0.0f}};
    for (const NiPoint3& translate : offsets)
    {
        NiNode* child = makeNode(translate);
        node.AttachChild(child);
        AddChildren(*child, offset * 0.5f, levels - 1, makeNode);
    }
}
} // namespace

GraphicTiledGrid::GraphicTiledGrid() = default;

NiNode* GraphicTiledGrid::MakeGridNode(const NiPoint3& translate)
{
    auto* node = new NiNode;
    node->SetTranslate(translate);
    node->SetFlags(static_cast<std::uint16_t>((node->GetFlags() | kNodeFlags) & ~NiAVObject::SELECTIVE_UPDATE_RIGID));
    return node;
}

void GraphicTiledGrid::UpdateSubtree(NiAVObject& node)
{
    node.UpdateTree(0.0f, true);
    node.RefreshPropertyStates();
    node.RefreshEffectStates();
    node.RecomputeModelBound();
}

GraphicTiledGrid::~GraphicTiledGrid()
{
    Release();
}

void GraphicTiledGrid::ToggleVisibility()
{
    if (m_root)
    {
        m_root->SetAppCulled(!m_root->GetAppCulled());
    }
}

std::size_t GraphicTiledGrid::GetMemorySize() const
{
    const std::size_t perTile = 48u * static_cast<std::size_t>(std::max(m_verticesPerTile, 0)) +
                                2u * static_cast<std::size_t>(std::max(m_indicesPerTile, 0));
    return m_tiles.size() * (4u + perTile);
}

void GraphicTiledGrid::ComputeSetupData(std::int32_t points)
{
    if (points < 2 || m_resolution == 0 || m_resolution > kMaxBuildableFactor)
    {
        // A factor past kMaxBuildableFactor would need more than 65,535 vertices per tile.
        m_verticesPerSide = m_tilesPerSide = m_indicesPerTile = m_verticesPerTile = 0;
        return;
    }
    // The tiles keep their count over the terrain at every factor; a finer ground puts b quads
    // on each side of a cell, so that every b-th vertex row and column stands on a grid line.
    m_tilesPerSide = points / kCellsPerTile;
    // With 5 vertices per side a tile has 4 x 4 quads, so 6 * 16 = 96 indices, and 25 positions
    // stored kCopies times.
    m_verticesPerSide = kCellsPerTile * m_resolution + 1;
    m_indicesPerTile = 6 * (m_verticesPerSide - 1) * (m_verticesPerSide - 1);
    m_verticesPerTile = kCopies * m_verticesPerSide * m_verticesPerSide;
}

// Finds the fewest levels at which a leaf takes at most four tiles. For 8 tiles per side, 64 in
// all, reach grows 4, 16, 64: 2 levels, so 4 x 4 leaves with 2 x 2 tiles each. For 2 per side it
// is 0 and the tiles hang on the root.
std::int32_t GraphicTiledGrid::QuadtreeLevels(std::int32_t tilesPerSide)
{
    const std::int64_t tiles = static_cast<std::int64_t>(tilesPerSide) * tilesPerSide;
    std::int32_t levels = 0;
    std::int64_t reach = 4;
    while (reach < tiles)
    {
        reach *= 4;
        ++levels;
    }
    return levels;
}

bool GraphicTiledGrid::Setup(float terrainSize, std::int32_t points, std::uint16_t factor)
{
    Release();
    // ComputeSetupData reads m_resolution, so it is set first. When the input is rejected there,
    // the new root stays but holds no tiles.
    m_resolution = factor;
    m_root = MakeGridNode(NiPoint3(terrainSize * 0.5f, terrainSize * 0.5f, 0.0f));
    ComputeSetupData(points);
    if (m_tilesPerSide < 1 || m_verticesPerSide < 2)
    {
        return false;
    }
    m_tileGrid = IAPGrid2D(m_tilesPerSide);
    m_vertexGrid = IAPGrid2D(m_verticesPerSide);
    if (!CreateTiles(terrainSize, points))
    {
        return false;
    }
    UpdateSubtree(*m_root);
    return true;
}

void GraphicTiledGrid::Release()
{
    m_tiles.clear();
    m_cornerTile = nullptr;
    if (m_root)
    {
        if (NiNode* parent = m_root->GetParent())
        {
            parent->RemoveChild(m_root);
        }
        m_root = nullptr;
    }
}

NiTriShape* GraphicTiledGrid::GetTile(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_tiles.size())
    {
        return nullptr;
    }
    return m_tiles[static_cast<std::size_t>(index)];
}

void GraphicTiledGrid::CreateNormals()
{
    for (NiTriShape* tile : m_tiles)
    {
        tile->GetModelData()->CreateNormals(true);
    }
}

void GraphicTiledGrid::CreateColors()
{
    for (NiTriShape* tile : m_tiles)
    {
        NiGeometryData* data = tile->GetModelData();
        data->CreateColors(false);
        std::fill(data->GetColors(), data->GetColors() + data->GetVertexCount(), NiColorA(0.0f, 0.0f, 0.0f, 0.0f));
    }
}

void GraphicTiledGrid::CreateTextureSets(std::uint16_t count)
{
    for (NiTriShape* tile : m_tiles)
    {
        tile->GetModelData()->CreateTextureSets(true, count);
    }
}

// A sphere is outside once it lies wholly behind one plane: with radius 10, a distance of -4 still
// counts as inside and -10 does not. Near and far are left out, as GetVisibleDepthRange measures
// the depth itself.
bool GraphicTiledGrid::IsOutsideSidePlanes(const NiCamera& camera, const NiPoint3& centre, float radius)
{
    const FrustumPlanes& planes = camera.GetFrustumPlanes();
    for (std::int32_t p = FrustumPlanes::LEFT_PLANE; p <= FrustumPlanes::BOTTOM_PLANE; ++p)
    {
        if (planes.m_akPlanes[p].Distance(centre) <= -radius)
        {
            return true;
        }
    }
    return false;
}

std::pair<float, float> GraphicTiledGrid::GetVisibleDepthRange(const NiCamera* camera) const
{
    if (!camera)
    {
        return {1.0f, 1.0f};
    }
    // With no tile in view these start values are returned, so nearest is greater than farthest
    // and a caller can tell by that.
    float nearest = std::numeric_limits<float>::max();
    float farthest = 0.0f;
    for (const NiTriShape* tile : m_tiles)
    {
        const BoundSphere& bound = tile->GetWorldBound();
        if (IsOutsideSidePlanes(*camera, bound.m_kCenter, bound.m_fRadius))
        {
            continue;
        }
        // Measured along the view direction, not straight to the camera: depth 100 and radius 30
        // give 70 to 130. A tile around the camera can make nearest negative.
        const float depth = camera->GetWorldDirection() * (bound.m_kCenter - camera->GetWorldLocation());
        nearest = std::min(nearest, depth - bound.m_fRadius);
        farthest = std::max(farthest, depth + bound.m_fRadius);
    }
    return {nearest, farthest};
}

NiNode* GraphicTiledGrid::GetLeafNode(std::int32_t column, std::int32_t row) const
{
    NiNode* node = m_root;
    if (!node)
    {
        return nullptr;
    }
    std::int32_t span = m_tilesPerSide;
    while (node->GetChildCount() > 0 && span > 1)
    {
        // Rounded up, so an odd count puts the extra tile in the lower half. With 8 tiles per
        // side, column 5 and row 2: span 4 gives child 2 and leaves column 1, row 2; span 2 then
        // gives child 1, the leaf.
        span = (span + 1) / 2;
        const std::uint32_t index = (column >= span ? 2u : 0u) + (row >= span ? 1u : 0u);
        column %= span;
        row %= span;
        if (index >= node->GetChildCount())
        {
            break;
        }
        // Once a leaf holds tiles its child count is no longer 0, so the loop may try to go a step
        // too far; the cast fails on a tile shape and the leaf itself is returned.
        auto* child = dynamic_cast<NiNode*>(node->GetAt(index));
        if (!child)
        {
            break;
        }
        node = child;
    }
    return node;
}

void GraphicTiledGrid::CreateQuadtree(float terrainSize)
{
    if (!m_root)
    {
        return;
    }
    AddChildren(*m_root, terrainSize * 0.25f, QuadtreeLevels(m_tilesPerSide), &MakeGridNode);
    // CreateTiles reads the leaves' world positions, which have to be worked out before that.
    m_root->UpdateTree(0.0f, true);
}

// Index of the grid point nearest to a position, or -1 off the terrain. With size 100 and 11
// points a cell is 10 wide: x 14 becomes 19 / 10, column 1, and y 30 becomes 35 / 10, row 3, so
// the index is 1 + 3 * 11 = 34.
std::int32_t GraphicTiledGrid::NodeIndexAt(float x, float y, float terrainSize, std::int32_t points)
{
    // The terrain's own refinement is always 1 for the ground: one grid point per cell corner.
    const std::int32_t cells = points - 1;
    if (cells < 1 || !(terrainSize > 0.0f))
    {
        return -1;
    }
    const float cellSize = terrainSize / static_cast<float>(cells);
    const float shiftedX = x + cellSize * 0.5f;
    const float shiftedY = y + cellSize * 0.5f;
    if (!(shiftedX >= 0.0f) || !(shiftedY >= 0.0f))
    {
        return -1;
    }
    const double column = static_cast<double>(shiftedX / cellSize);
    const double row = static_cast<double>(shiftedY / cellSize);
    // Tested before the casts, as a double too large for the integer has no defined conversion.
    if (column >= points || row >= points)
    {
        return -1;
    }
    return static_cast<std::int32_t>(column) + static_cast<std::int32_t>(row) * points;
}

bool GraphicTiledGrid::CreateTiles(float terrainSize, std::int32_t points)
{
    try
    {
        CreateQuadtree(terrainSize);
        if (!m_root)
        {
            LogErrorFormat(LOGSOURCE(), false, L"Failed to create grid tiles. No root node available.");
            return false;
        }
        const std::int32_t t = m_tilesPerSide;
        const std::int32_t v = m_verticesPerSide;
        const std::int32_t perCopy = v * v;
        m_tiles.assign(static_cast<std::size_t>(t) * t, nullptr);

        // The triangle list is the same for every tile.
        std::vector<std::uint16_t> indices;
        indices.reserve(static_cast<std::size_t>(m_indicesPerTile));
        for (std::int32_t y = 0; y + 1 < v; ++y)
        {
            for (std::int32_t x = 0; x + 1 < v; ++x)
            {
                const std::int32_t m = x + v * y;
                const std::int32_t n = x + v * (y + 1);
                // Up to six triangles meet at a grid point and each uses another copy of the
                // vertex, so they need not share normals or texture values. With v = 3 the first
                // quad has m = 0, n = 3 and perCopy = 9 and gives 21, 54, 4, 13, 63, 37. The
                // highest copy used is 7, so kCopies must be at least 8.
                const std::int32_t quad[6] = {n + 2 * perCopy, m + 6 * perCopy, n + 1,
                                              n + 1 + perCopy, m + 7 * perCopy, m + 1 + 4 * perCopy};
                for (std::int32_t index : quad)
                {
                    indices.push_back(static_cast<std::uint16_t>(index));
                }
            }
        }

        for (std::int32_t r = 0; r < t; ++r)
        {
            for (std::int32_t c = 0; c < t; ++c)
            {
                // Tile centre as a fraction of the terrain: with 4 tiles per side column 1 gives 3
                // / 8, and ux below runs from 0.25 to 0.5, so neighbours meet on the same edge.
                const float centreX = (2.0f * c + 1.0f) / (2.0f * t);
                const float centreY = (2.0f * r + 1.0f) / (2.0f * t);
                NiNode* leaf = GetLeafNode(c, r);
                if (!leaf)
                {
                    leaf = m_root;
                }
                const NiPoint3 leafPosition = leaf->GetWorldTranslate();

                auto positions = std::make_unique<NiPoint3[]>(static_cast<std::size_t>(m_verticesPerTile));
                std::vector<std::int32_t> nodes(static_cast<std::size_t>(m_verticesPerTile));
                for (std::int32_t j = 0; j < perCopy; ++j)
                {
                    const std::int32_t x = j % v;
                    const std::int32_t y = j / v;
                    const float ux = (static_cast<float>(x) / static_cast<float>(v - 1) - 0.5f) / t + centreX;
                    const float uy = (static_cast<float>(y) / static_cast<float>(v - 1) - 0.5f) / t + centreY;
                    const NiPoint3 world(ux * terrainSize, uy * terrainSize, 0.0f);
                    // Relative to the leaf, whose translation puts the vertex back at its place on
                    // the terrain.
                    positions[static_cast<std::size_t>(j)] = world - leafPosition;
                    nodes[static_cast<std::size_t>(j)] = NodeIndexAt(world.x, world.y, terrainSize, points);
                }
                for (std::int32_t k = 1; k < kCopies; ++k)
                {
                    std::copy(positions.get(), positions.get() + perCopy, positions.get() + k * perCopy);
                    std::copy(nodes.begin(), nodes.begin() + perCopy, nodes.begin() + k * perCopy);
                }
                // Each shape takes over its own arrays through release(), so the common list is
                // copied for every tile.
                auto triList = std::make_unique<std::uint16_t[]>(indices.size());
                std::copy(indices.begin(), indices.end(), triList.get());

                NiPointer<NiTriShape> tile =
                    new NiTriShape(static_cast<std::uint16_t>(m_verticesPerTile), positions.release(), nullptr, nullptr,
                                   nullptr, 0, 0, static_cast<std::uint16_t>(indices.size() / 3), triList.release());
                if (!tile || !tile->GetModelData())
                {
                    LogErrorFormat(LOGSOURCE(), false, L"Failed to allocate ground grid tile.");
                    return false;
                }
                // One grid point index per vertex, in vertex order and with the copies included.
                tile->AddExtraDataNamed(
                    "keyTerrainNodeIdxs",
                    new NiIntegersExtraData(static_cast<std::uint32_t>(nodes.size()), nodes.data()));
                if (r == 0 && c == 0)
                {
                    m_cornerTile = tile;
                }
                NiGeometryData* data = tile->GetModelData();
                data->SetConsistency(NiGeometryData::CONSISTENCY_TRACKED);
                tile->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
                leaf->AttachChild(tile);
                m_tiles[static_cast<std::size_t>(c + t * r)] = tile;
            }
        }
        return true;
    }
    catch (const std::exception& error)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Failed to create ground tiles. #.", std::string(error.what()));
        return false;
    }
}
