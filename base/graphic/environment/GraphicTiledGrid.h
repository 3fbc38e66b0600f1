#pragma once
// The square terrain cut into t x t tiles of v x v vertices, each tile its own indexed triangle
// mesh hung below a quadtree of nodes so that culling skips whole groups. Only the flat frame is
// built here: positions in the ground plane, the triangle lists, the node tree and, per vertex,
// the terrain grid point beneath it (extra data "keyTerrainNodeIdxs"). The ground viewer derives
// from it and fills heights, normals, colours, texture coordinates and shaders.
//
// Every vertex is stored eight times (copy k at k x v^2 + j) so that each triangle corner has a
// copy of its own and corner attributes (face normals, blend weights) never clash.
#include "base/terrain/IAPGrid2D.h"
#include "engine/main/core/NiPointer.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiNode.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class NiCamera;

class GraphicTiledGrid
{
public:
    static constexpr std::int32_t kCopies = 8;
    // Terrain cells covered by one tile side at factor 1.
    static constexpr std::int32_t kCellsPerTile = 31;
    // The largest factor whose tiles stay within 16-bit vertex indices.
    static constexpr std::uint16_t kMaxBuildableFactor = 2;

    GraphicTiledGrid();
    virtual ~GraphicTiledGrid();
    GraphicTiledGrid(const GraphicTiledGrid&) = delete;
    GraphicTiledGrid& operator=(const GraphicTiledGrid&) = delete;

    // Flips the app-culled bit of the root.
    virtual void ToggleVisibility();
    // Bytes: 4 per tile reference, and per tile 48 per vertex and 2 per index.
    virtual std::size_t GetMemorySize() const;

    // Builds root, quadtree and tiles anew for a terrain of size S with `points` grid points per
    // side at resolution factor b. False (nothing built) for fewer than one tile or a factor
    // whose tiles would overflow 16-bit indices; logged false when a tile cannot be made.
    bool Setup(float terrainSize, std::int32_t points, std::uint16_t factor);
    // Derives v, t and the counts from the grid points per side and the stored factor.
    void ComputeSetupData(std::int32_t points);
    // Drops the tiles, detaches and drops the root.
    void Release();

    NiNode* GetRoot() const { return m_root; }
    // Draws a prepared subtree in place of the tiles (a viewer without a terrain of its own, as
    // the render-order checks use).
    void ReplaceRoot(NiNode* root) { m_root = root; }
    // index in 0 .. t^2 - 1; null otherwise.
    NiTriShape* GetTile(std::int32_t index) const;
    std::int32_t GetTileCount() const { return static_cast<std::int32_t>(m_tiles.size()); }

    // Zeroed normals, colours or texture-coordinate sets for every tile.
    void CreateNormals();
    void CreateColors();
    void CreateTextureSets(std::uint16_t count);

    // Depth of the tiles in the camera's side planes: (nearest, farthest); (1, 1) without a
    // camera; (max float, 0) when no tile is in view.
    std::pair<float, float> GetVisibleDepthRange(const NiCamera* camera) const;
    // Whether a world sphere lies outside one of the camera's four side planes.
    static bool IsOutsideSidePlanes(const NiCamera& camera, const NiPoint3& centre, float radius);

    // The leaf node holding tile (column, row); the root when the descent finds none.
    NiNode* GetLeafNode(std::int32_t column, std::int32_t row) const;
    // Levels of the quadtree below the root for t tiles per side.
    static std::int32_t QuadtreeLevels(std::int32_t tilesPerSide);

    std::int32_t GetVerticesPerTileSide() const { return m_verticesPerSide; }
    std::int32_t GetTilesPerSide() const { return m_tilesPerSide; }
    std::int32_t GetIndicesPerTile() const { return m_indicesPerTile; }
    std::int32_t GetVerticesPerTile() const { return m_verticesPerTile; }
    std::uint16_t GetResolutionFactor() const { return m_resolution; }
    const IAPGrid2D& GetTileGrid() const { return m_tileGrid; }
    const IAPGrid2D& GetVertexGrid() const { return m_vertexGrid; }

    // The terrain grid point under a world position, for a terrain of `points` points per side
    // and size S (the nearest point; -1 outside).
    static std::int32_t NodeIndexAt(float x, float y, float terrainSize, std::int32_t points);

protected:
    // A node of the grid's trees: translated, with the selective-update bits the ground wants.
    static NiNode* MakeGridNode(const NiPoint3& translate);
    // Transforms, property and effect states and bounds of a whole subtree.
    static void UpdateSubtree(NiAVObject& node);

    NiPointer<NiNode> m_root;
    NiPointer<NiTriShape> m_cornerTile;
    IAPGrid2D m_tileGrid{1};
    IAPGrid2D m_vertexGrid{2};
    std::vector<NiPointer<NiTriShape>> m_tiles;
    std::int32_t m_verticesPerSide = 2;
    std::int32_t m_tilesPerSide = 1;
    std::int32_t m_indicesPerTile = 6;
    std::int32_t m_verticesPerTile = 6;
    std::uint16_t m_resolution = 1;

private:
    void CreateQuadtree(float terrainSize);
    bool CreateTiles(float terrainSize, std::int32_t points);
};
