#pragma once
// The game's layer over the terrain: every cell gets a game meaning through the pseudo game object
// of its painted ground surface (leakage, solubility, default irrigation), the map traversal
// slowly wets, dries, snows over and wears the ground cell by cell, and every change of cells is
// handed on to the ground grid, the collision system, the cell objects and the objects standing
// on the cells. Main thread only.
#include "base/GameObject/GameObjectPtr.h"
#include "game/ai/EnvironmentSurvey.h"
#include "game/location/SurfaceRange.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct EventData;
class NiPoint3;

// What the map traversal and the cell layer know of one ground surface.
struct SurfaceRecord
{
    GameObjectPtr object;
    float leakage = 0.5f;
    bool soluble = false;
    float defaultIrrigation = 0.0f;
};

class AppTerrain
{
public:
    using CellSet = std::set<std::int32_t>;
    static constexpr const char* kTraversalListener = "AppTerrain::MapTraversal";
    // The surfaces the irrigation ranges switch soluble ground to.
    static constexpr std::uint8_t kWetGround = 15;
    static constexpr std::uint8_t kMudGround = 11;
    static constexpr std::uint8_t kDryGround = 5;

    // Reads the traversal settings and registers the traversal listener (unless switched off).
    AppTerrain();
    ~AppTerrain();
    AppTerrain(const AppTerrain&) = delete;
    AppTerrain& operator=(const AppTerrain&) = delete;

    // Cell layer ---------------------------------------------------------------------------------
    // Sets the cell layer up for the terrain just initialised; resetIrrigation (new maps) gives
    // every cell its surface's default irrigation. False when the visiting order cannot be built
    // or the ground surface table is empty.
    bool InitializeCells(bool resetIrrigation);
    // Forgets the range lists, the visiting order and the surface records.
    void ResetCells();
    // The pseudo object of the cell's surface (rock cells: the single rock surface's) filled
    // with the cell's values, which stay until the next query of that surface; null outside.
    GameObjectPtr GetCellGameObject(std::int32_t cell);
    // The HARDNESS of that object (0 when it has none), read without filling the cell's values
    // in; false (hardness untouched) where GetCellGameObject answers null.
    bool GetCellHardness(std::int32_t cell, std::int32_t& hardness);
    void RefreshCellObjects(const CellSet& cells);
    // Tells the ground grid, the collision system and the cell objects (and for heights, the
    // objects standing there) that the cells changed. Always true.
    bool NotifyCellsChanged(const CellSet& cells, std::int32_t kind);
    bool NotifyAllCellsChanged(std::int32_t kind);
    // Puts obstacles back on the ground or water and has the way tiles on the cells rebuilt.
    void ReseatObjectsOnCells(const CellSet& cells);
    void AddCellAndNeighbours(CellSet& cells, std::int32_t cell) const;
    // The water level; in location-service mode with notifyClients the clients are told.
    void SetWaterLevel(float level, bool notifyClients);

    // Decay chains: each base surface followed by its numbered stages ("name01" ...).
    void BuildDecayChains(const std::vector<std::wstring>& surfaceNames);
    // The stage of the surface's chain for a decay value; false when it has no chain.
    bool GetDecayStageSurface(float decay, std::int32_t& surface) const;
    // The cell shows the surface (painted): the ground, the plants' renderer and the cell objects
    // are told. A surface outside the table is refused.
    void SetCellSurface(std::int32_t cell, std::int32_t surface);
    // The cell shows the stage of its surface's decay chain that its wear selects (grazing).
    void ApplyCellWear(std::int32_t cell);

    // Map traversal ------------------------------------------------------------------------------
    bool MapTraversal(const EventData& event);
    // One call's share of the visiting order (at most one full pass), then the three steps while
    // AI time runs.
    void TraverseOnce();
    bool BuildRandomCellIndexVector();
    void Irrigate(const std::vector<std::int32_t>& cells, float dayFraction);
    void UpdateSnow(const std::vector<std::int32_t>& cells, float traversalFraction);
    void UpdateDecay(const std::vector<std::int32_t>& cells, float traversalFraction);

    // New locations
    // The common first step of a new and a loaded location: the build tool, the economy, the date
    // (1-1-1), the statistics, the message log, the user's quests, every game object, the
    // cameras and the level settings start over, and the graphic system's queues are carried out.
    void ResetGameSystems();
    // An empty, flat location of numTiles x numTiles tiles: every system that depends on the
    // terrain is reset for it, then the cameras of the folder "camera" (the master made current)
    // and the market object are created. The date starts at 1-1-1 with AI count 0. False (logged,
    // the sequence carried on) when the terrain, the cell layer or the path-finding mesh failed.
    bool CreateNew(std::int32_t numTiles, std::int32_t cellsPerTileSide, float cellSize);
    // Paints the outer rim of cells: two cells wide along x = 0 and y = 0, one along the far sides.
    // A surface outside the ground surface table is refused (logged).
    void SetBorderSurface(std::int32_t surface);
    // Shows the exterior and paints the border with the named surface (0 when the table lacks
    // it); nothing when the exterior area refuses the exterior (also the one already shown).
    void SetExteriorAndBorder(const std::wstring& exterior, const std::wstring& border);

    // Values --------------------------------------------------------------------------------------
    const std::vector<GameObjectPtr>& CellObjects() const { return cellObjects; }
    const std::vector<SurfaceRecord>& SurfaceRecords() const { return surfaceRecords; }
    const SurfaceRange* WetRanges() const { return wetRanges.get(); }
    const SurfaceRange* DryRanges() const { return dryRanges.get(); }
    const std::vector<std::vector<std::int32_t>>& DecayChains() const { return decayChains; }
    const std::vector<std::uint32_t>& RandomCellIndices() const { return m_RandomCellIdxVector; }
    bool CellsInitialised() const { return cellsInitialised; }

    // Traversal settings (data object "terrain").
    float waterLeakage = 1.0f;
    float snowIrrigation = 1.0f;
    float snowMeltIrrigation = 1.0f;
    float rainIrrigation = 1.0f;
    float toiletIrrigation = 1.0f;
    float waterCellIrrigation = 1.0f;
    float decaySpeed = 0.01f;
    float regenerationSpeed = 0.05f;
    float secondsPerFullMapTraversal = 1.0f;
    float meldTemperature = 4.0f;
    float meldSpeed = 0.04f;
    std::int32_t traversalInterval = 1;
    float traversalFraction = 1.0f;
    std::uint32_t traversalPosition = 0;
    std::uint32_t cellsPerCall = 0;
    // Temperature zones of the influence overlay.
    CellSet overlayCells;
    CellSet heatedCells;
    CellSet cooledCells;
    bool doMapTraversal = true;

    // Influence overlay and temperature zones (AppTerrainInfluence.cpp) -----------------------------
    // Dims the interior ground while the object's influence area is shown (the build system says
    // it is), else clears the overlay of the interior ground; exterior ground stays lit.
    void ShowInfluenceOverlay(const GameObjectPtr& object);
    // Redraws the areas of the object's kind (its own area lit, the other areas of its name half
    // lit, the ground the previous update lit dimmed again) and, for heat radiators and cooling
    // units, rebuilds heatedCells or cooledCells from the open objects of the kind. excludeSelf
    // leaves the object out (it is being destroyed). Nothing for no object.
    void UpdateInfluenceOverlay(const GameObjectPtr& object, bool excludeSelf);
    // Keeps INFLUENCEOFFSET (after a reset to 0 with `reset`) within MAXINFLUENCEOFFSET and the
    // influence radius; an offset longer than MAXINFLUENCEOFFSET also shortens INFLUENCERADIUS to
    // that length. Nothing for no object or one without INFLUENCEOFFSET.
    void ClampInfluenceOffset(const GameObjectPtr& object, bool reset);
    // Moves the influence area of the first focused object towards a ground point (world units).
    void DragInfluenceOffset(const NiPoint3& groundPoint);

    // Environment survey (AppTerrainSurvey.cpp) --------------------------------------------------------
    // Adds up the requested figures over the square of half side `radius` around the subject;
    // false (the survey untouched) when the square holds no grid point.
    bool SurveyEnvironment(const GameObjectPtr& subject, float radius, EnvironmentSurvey& survey);
    // Whether the other object makes its cell count as occupied for the subject: always for
    // subjects that are not animals; for animals, never by an animal of their own KIND, else only
    // by objects that obstruct animals (COLLISIONCONTEXTADD holds "animal").
    static bool IsOccupyingFor(const GameObjectPtr& subject, const GameObjectPtr& other);

    // The terrain block ----------------------------------------------------------------------------
    // Writes the terrain part of a level file at the document's current element; false at the
    // first value, element or array value that could not be written (the rest is not written).
    bool Save(class XMLDocument& document);
    // Reads the terrain part of a level file at the document's current element, then resets the
    // game systems and rebuilds every system that depends on the terrain. False, with the running
    // game left as it was, when the block is refused (ReadTerrainBlock).
    bool Load(class XMLDocument& document);

private:
    void ReadSettings();
    // The record of a surface index, null (the change skipped) outside the table.
    SurfaceRecord* RecordOf(std::int32_t surface);
    // The surface object a cell hands out (rock cells: the single rock surface's), not filled.
    GameObject* CellSurfaceObject(std::int32_t cell);
    void ApplySurface(std::int32_t cell, std::int32_t surface, CellSet& changed);
    // Tells the ground viewer, the collision system's environment cells and the grass renderer
    // that the overlay of the cells changed, when the viewer shows it.
    void RedrawOverlay(const CellSet& cells);

    std::vector<GameObjectPtr> cellObjects;
    std::vector<SurfaceRecord> surfaceRecords;
    std::unique_ptr<SurfaceRange> wetRanges;
    std::unique_ptr<SurfaceRange> dryRanges;
    std::vector<std::uint32_t> m_RandomCellIdxVector;
    bool cellsInitialised = false;
    std::vector<std::vector<std::int32_t>> decayChains;
    std::unordered_map<std::int32_t, std::size_t> decayChainOfSurface;
    // Every grid index, for NotifyAllCellsChanged; follows the terrain's size.
    CellSet allCells;
};

AppTerrain* APPTERRAIN();
