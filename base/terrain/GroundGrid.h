#pragma once
// The ground of a location: N x N grid points with heights (stored divided by the terrain size
// S, so every reader multiplies by S), unit normals and surface records, all addressed by the
// row-major grid point index. It keeps the normals and the rock surfaces in step with the
// heights and tells the ground viewer which points to redraw (TerrainHooks).
#include "base/terrain/Grid.h"
#include "base/terrain/SurfaceData.h"
#include "base/terrain/TerrainHooks.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <set>

// normalise((b - a) x (c - a)); the zero vector when the cross product is not longer than 1e-6.
NiPoint3 TriangleNormal(const NiPoint3& a, const NiPoint3& b, const NiPoint3& c);

class GroundGrid
{
public:
    // What a change set means, for OnChanged.
    static constexpr std::int32_t kSurfacesChanged = 0;
    static constexpr std::int32_t kHeightsChanged = 1;
    static constexpr std::int32_t kObjectsPlaced = 3;
    static constexpr std::int32_t kOverlayChanged = 4;
    static constexpr std::int32_t kSurfacesSettled = 5;

    GroundGrid() = default;
    virtual ~GroundGrid() = default;

    // Replaces all grids by n x n points (n >= 1) of the default height (normalised) and the
    // default surface record of the ground surface table; computes the height range and the
    // normals. terrainSize is S, slopeFactor the normal z below which a cell shows rock.
    // Always true.
    bool Init(std::int32_t n, float defaultHeight, bool singleRock, float terrainSize, float slopeFactor);
    // N back to 0 and the height range to 0; the grids are freed.
    void Reset();

    // Change notification: kind 0 settles rock surfaces and redraws surfaces and the exterior
    // layer, 1 updates the height range and normals and redraws heights (and surfaces when a
    // rock surface changed), 4 redraws the overlay, 5 settles rock surfaces and redraws the
    // exterior layer; other kinds do nothing, and so does every kind before Init.
    void OnChanged(const std::set<std::int32_t>& points, std::int32_t kind);

    void UpdateHeightRange();
    void UpdateHeightRange(const std::set<std::int32_t>& points);
    void ComputeNormals();
    void UpdateNormals(const std::set<std::int32_t>& points);
    // The normals that depend on the heights of the points (every cell with one of them as a
    // corner, and the copies in the last column and row), as ComputeNormals would set them.
    void UpdateNormalsAround(const std::set<std::int32_t>& points);
    // True when a shown surface changed.
    bool UpdateRockSurfaces(const std::set<std::int32_t>& points);
    // The rock surface of a slope direction (horizontal, unit or zero).
    std::int32_t RockSurfaceFor(const NiPoint3& direction) const;

    // The record of a grid point (logged default record for an index outside the grid).
    SurfaceData& GetSurfaceData(std::int32_t index) { return m_surfaces.At(index); }

    Grid<float>& Heights() { return m_heights; }
    const Grid<float>& Heights() const { return m_heights; }
    Grid<NiPoint3>& Normals() { return m_normals; }
    const Grid<NiPoint3>& Normals() const { return m_normals; }
    Grid<SurfaceData>& Surfaces() { return m_surfaces; }
    const Grid<SurfaceData>& Surfaces() const { return m_surfaces; }
    const IAPGrid2D& Map() const { return m_Map; }

    std::int32_t GetSize() const { return m_Size; }
    float GetMaxHeight() const { return m_MaxHeight; }
    float GetMinHeight() const { return m_MinHeight; }
    bool UsesSingleRock() const { return m_SingleRock; }
    float GetSlopeFactor() const { return m_slopeFactor; }
    void SetSlopeFactor(float slopeFactor) { m_slopeFactor = slopeFactor; }
    std::size_t MemoryBytes() const;

private:
    // The normal of the cell whose lower corner is (c, r), from its corners in world units.
    NiPoint3 CellNormal(std::int32_t c, std::int32_t r) const;

    Grid<float> m_heights;
    Grid<NiPoint3> m_normals;
    Grid<SurfaceData> m_surfaces;
    IAPGrid2D m_Map;
    std::int32_t m_Size = 0;
    float m_MaxHeight = 0.0f;
    float m_MinHeight = 0.0f;
    bool m_SingleRock = true;
    float m_terrainSize = 1.0f;
    float m_slopeFactor = 0.7f;
    // Taken from the ground surface table at Init.
    GroundSurfaceRoles m_roles;
};
