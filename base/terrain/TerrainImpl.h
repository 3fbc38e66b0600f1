#pragma once
// The terrain singleton: owns the ground grid, the index map, the ground lock counts, the
// current terraform brush and the cache of refined heights, sizes them for a location, reads
// the terrain settings (data object "terrain") and answers the height, normal, water and cell
// queries of the rest of the program.
//
// Main thread only: a height query fills the refined-height cache as it reads, so the render
// thread must never call one.
//
// Units: positions in world units, the terrain spanning 0 to S on x and y, S = (N - 1) x cell
// size for N x N grid points; heights are stored divided by S.
#include "base/terrain/GroundGrid.h"
#include "base/terrain/GroundLockCounter.h"
#include "base/terrain/IAPGrid2D.h"
#include "base/terrain/Integrator.h"
#include "base/terrain/TerraformBrush.h"
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <set>
#include <vector>

// One grid point or cell under a brush; distance in normalised units (world distance / S).
struct BrushCell
{
    std::int32_t index = 0;
    float distance = 0.0f;
};

// The grid points of a rectangle as column and row ranges (inclusive; empty when a range's end lies
// before its start); a point's index is column + row * width.
struct GridPointRect
{
    std::int32_t firstColumn = 0;
    std::int32_t lastColumn = -1;
    std::int32_t firstRow = 0;
    std::int32_t lastRow = -1;
    std::int32_t width = 0;

    bool IsEmpty() const { return lastColumn < firstColumn || lastRow < firstRow; }
};

class TerrainImpl : public Integrator<TerrainImpl>
{
public:
    static constexpr float kTerrainStep = 0.02f;
    // Levels larger than this many cells per side are refused.
    static constexpr std::int32_t kMaxCellsPerSide = 2048;
    // The refinement factors the height cache and the ground viewer use.
    static constexpr std::uint16_t kMaxResolution = 5;

    TerrainImpl();
    ~TerrainImpl() override;
    TerrainImpl(const TerrainImpl&) = delete;
    TerrainImpl& operator=(const TerrainImpl&) = delete;

    // Set-up ------------------------------------------------------------------------------------
    // Sizes everything for numTiles x numTiles tiles of cellsPerTileSide points per side (tiles
    // share their edge points) and the cell size, and reads the settings. False (logged, the
    // terrain left reset) without the settings object, for sizes that make no terrain or one
    // over kMaxCellsPerSide, and while the water simulation is not configured.
    bool Initialize(std::int32_t numTiles, std::int32_t cellsPerTileSide, float cellSize, std::uint16_t resolution);
    // The settings of the data object "terrain" (each float added with its default when missing);
    // false when the object does not exist or a key can be neither read nor added.
    bool ReadIni();
    // Frees the refined heights and the lock counts; N, the tile counts and the ground grid's size
    // and height range become 0.
    void Reset();
    // Border flags on the outer ring; the last row and column (which start no cell) become
    // exterior with overlay 1. For a new, empty location.
    void FlagBorderCells();
    // Allocates (or clears) the refined-height cache for factor f (kept within 1..5). Always true.
    bool SetResolution(std::uint16_t resolution);
    // Forgets the refined heights around the given grid points (their bounding box, widened by
    // the blend's reach); N x N or more indices forget everything.
    void InvalidateRefinedHeights(const std::set<std::int32_t>& points);

    // Heights and positions ---------------------------------------------------------------------
    // Ground height (and upward normal) at a world position, clamped into the terrain; false,
    // outputs untouched, before SetResolution, for a position that is not a number, or where the
    // ground is vertical.
    bool GetHeightAt(NiPoint3* normal, float x, float y, float& height);
    // Stored height x S; 0 (logged) for an index outside the grid.
    float GetGridPointHeight(std::int32_t index);
    // (column x cell + 100, row x cell + 100, height): 100 units into the point's cell; the zero
    // vector (logged) for an index outside the grid.
    NiPoint3 GetGridPointPosition(std::int32_t index);

    // Ground under a turned footprint of size (w along the object's x, l along its y) at a
    // centre with a heading (radians). A footprint wholly beside the terrain samples the default
    // terrain height; a corner whose height cannot be found samples 0.
    void GetFootprintCornerHeights(float w, float l, float x, float y, float heading, float out[4]);
    float GetFootprintLowestHeight(float w, float l, float x, float y, float heading);
    // Pitch and roll from four corner heights a, b, c, d (as GetFootprintCornerHeights gives
    // them), each in (-pi, pi]; returns the middle of the highest and lowest height.
    static float GetFootprintTilt(float& pitch, float& roll, float w, float l, float a, float b, float c, float d);

    // Water --------------------------------------------------------------------------------------
    // The water surface's height; 0 while the terrain has no water (whatever level is stored).
    float GetWaterLevel() const { return m_WaterEnabled ? m_WaterLevel : 0.0f; }
    // True without water, for an index outside the grid (logged), or when the ground at the
    // point lies above the water level.
    bool IsCellAboveWater(std::int32_t index);
    // Water above the ground at a world position, 0 outside the terrain or above the water.
    float GetWaterDepthAt(float x, float y);

    // Cells ----------------------------------------------------------------------------------------
    // True for an index outside the grid; false while m_ExteriorCheckOff; else the exterior flag.
    bool IsExteriorCell(std::int32_t index);
    // Whether the cell shows one of the lawn surfaces (7, 18, 20 to 23).
    bool IsCellInSurfaceSet(std::int32_t index);
    // Grid points of an axis-aligned rectangle (appended; true when the vector is not empty).
    bool GetGridPointsInRect(float halfX, float halfY, float x, float y, std::vector<std::int32_t>& out);
    // The same with the exact half size, into a set (true when the set is not empty afterwards).
    bool CollectGridPointsInRect(float x, float y, std::set<std::int32_t>& out, float halfX, float halfY);
    // The same grid points as ranges, for callers that keep their own cell flags; false (and an
    // empty rectangle) while N is 0 or when a value is not finite.
    bool GetGridPointRect(float x, float y, float halfX, float halfY, GridPointRect& out);
    // Grid points of the ground grid (its width times its height).
    std::int32_t GetGridPointCount() const;

    // Brush footprints ----------------------------------------------------------------------------
    // Appends the grid points or cells under `brush` (cells for the cell tool kinds) with their
    // distance from its centre. Unless `all`, a candidate's flags must share a bit with mask;
    // with respectFlags (and m_ExteriorCheckOff clear) exterior cells are skipped, and border
    // points by a rectangle of a grid-point kind. True when the vector is not empty afterwards;
    // false at once while N is 0 or when the brush's centre, radii or angle are not finite.
    bool CollectBrushCells(std::vector<BrushCell>& out, std::uint32_t mask, bool all, bool respectFlags);
    // CollectBrushCells with every flag accepted, into a set; false when nothing was found.
    bool CollectBrushCellSet(std::set<std::int32_t>& out, bool respectFlags);
    // The points of a circle (at least half a cell in radius), in the active tool's unit.
    bool GetCellsInRadius(float x, float y, std::set<std::int32_t>& out, float radius);
    // The points of a turned rectangle (half sizes at least half a cell); cells when `cells`,
    // else the active tool's unit.
    bool GetCellsInRect(std::set<std::int32_t>& out, float x, float y, float halfX, float halfY, float angle,
                        bool cells);

    // Ground locks -----------------------------------------------------------------------------------
    bool LockGridPoint(std::int32_t index) { return m_GroundLockCounter.Lock(index, m_GroundGrid.Surfaces()); }
    void UnlockGridPoint(std::int32_t index) { m_GroundLockCounter.Unlock(index, m_GroundGrid.Surfaces()); }
    std::uint8_t GetLockCount(std::int32_t index) const { return m_GroundLockCounter.Count(index); }

    // Values ---------------------------------------------------------------------------------------
    GroundGrid& GetGroundGrid() { return m_GroundGrid; }
    const IAPGrid2D& GetIndexMap() const { return m_IndexMap; }
    std::int32_t GetNumGridPoints() const { return m_NumGridPoints; }
    std::int32_t GetNumTiles() const { return m_NumTiles; }
    std::int32_t GetCellsPerTileSide() const { return m_CellsPerTileSide; }
    float GetCellSize() const { return m_CellSize; }
    float GetTerrainSize() const { return m_TerrainSize; }
    float GetInvTerrainSize() const { return m_InvTerrainSize; }
    float GetSlopeFactor() const { return m_SlopeFactor; }
    float GetDefaultTerrainHeight() const { return m_DefaultTerrainHeight; }
    float GetMinTerrainHeight() const { return m_MinTerrainHeight; }
    float GetMaxTerrainHeight() const { return m_MaxTerrainHeight; }
    // The limits a level file carries (the terraform tools keep heights within them).
    void SetTerrainHeightLimits(float minHeight, float maxHeight)
    {
        m_MinTerrainHeight = minHeight;
        m_MaxTerrainHeight = maxHeight;
    }
    float GetPlateauStepHeight() const { return m_PlateauStepHeight; }
    std::uint16_t GetResolution() const { return m_Resolution; }
    // M = f x (N - 1) + 1 refined points per side; 0 before SetResolution.
    std::int32_t GetRefinedSize() const { return m_refinedSize; }
    // Bytes held by the grids, the lock counts and the refined-height cache.
    std::size_t MemoryBytes() const;

    // Fields other systems set directly.
    TerraformBrush m_Brush;
    float m_WaterLevel = -10000.0f;      // world height of the water surface
    bool m_WaterEnabled = false;         // set at start-up when the device can draw water
    bool m_WaterSimulationFailed = true; // cleared together with m_WaterEnabled
    // While set, IsExteriorCell reports inside cells as interior and the brushes ignore the
    // exterior and border flags (the level loader and saver set it around their work).
    bool m_ExteriorCheckOff = false;
    // Whether an editor dialog was open at the pointer's last left press on the park.
    bool m_EditorDialogOpen = false;

private:
    // The refined height of refined point (c, r) in world units, computed on first use.
    float EnsureRefinedHeight(std::int32_t c, std::int32_t r);
    // Height at K for a footprint sample; 0 when it cannot be found.
    float SampleHeight(float x, float y);
    // The four footprint corners; false when the footprint lies beside the terrain.
    bool FootprintCorners(float w, float l, float x, float y, float heading, float corners[4][2]) const;

    float m_TerrainSize = 1.0f;
    float m_InvTerrainSize = 1.0f;
    IAPGrid2D m_IndexMap{2};
    GroundGrid m_GroundGrid;
    std::int32_t m_NumGridPoints = 0;
    std::int32_t m_NumTiles = 0;
    std::int32_t m_CellsPerTileSide = 0;
    float m_CellSize = 0.0f;
    float m_SlopeFactor = 0.7f;
    float m_DefaultTerrainHeight = 0.0f;
    float m_MinTerrainHeight = -200.0f;
    float m_MaxTerrainHeight = 10000.0f;
    float m_PlateauStepHeight = 200.0f;
    GroundLockCounter m_GroundLockCounter;
    // M x M world heights, NaN = not computed yet; empty until SetResolution.
    std::vector<float> m_RefinedHeights;
    std::int32_t m_refinedSize = 0;
    std::uint16_t m_Resolution = 1;
};

TerrainImpl* TERRAIN();
