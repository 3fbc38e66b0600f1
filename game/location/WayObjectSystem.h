#pragma once
// The way tiles of the visitor paths: every terrain cell of a path holds one way-tile object, a
// small piece chosen from the tile definitions and shaped (flat, slope, inner or outer edge) and
// turned to the ground of its cell. While the player drags a path the system keeps a preview of
// tiles for the dragged cells, reusing the tiles that left it before it creates new ones; a
// commit keeps the preview in the world (recorded for undo) and destroys the tiles it covered,
// a cancel destroys the preview and shows the covered tiles again. The terrain layer hands the
// system every tile whose ground changed. Main thread only.
#include "base/GameObject/GameObjectPtr.h"

#include <array>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

enum class WayTileKind : std::int32_t
{
    None = 0,
    Flat = 1,
    Slope = 2,
    EdgeInner = 3,
    EdgeOuter = 4,
};

// The morph-state name of each kind, indexed by its value: "" for none, "flat", "slope",
// "edgeinner", "edgeouter".
inline constexpr std::array<const char*, 5> WayTileKindNames = {"", "flat", "slope", "edgeinner", "edgeouter"};
// A copy of the kind's name ("" for a value outside the kinds).
std::string GetWayTileKindName(WayTileKind kind);

class WayObjectSystem
{
public:
    // Heights within this of each other count as level.
    static constexpr float kLevelEpsilon = 0.05f;
    // An inner edge's lowered corner is the one more than this below the others.
    static constexpr float kInnerEdgeDrop = 0.5f;

    WayObjectSystem() = default;
    ~WayObjectSystem();
    WayObjectSystem(const WayObjectSystem&) = delete;
    WayObjectSystem& operator=(const WayObjectSystem&) = delete;

    // The tile definitions: every data object with WAYTILEOBJECT in the folders that begin with
    // an entry of the "buildsystem" object's wayobjectfolderlist. Always true.
    bool Initialize();

    // The preview of the cells (the way tool, on every change of the dragged path): cells of the
    // terrain's last row and column are dropped. Nothing without a way object.
    void BuildWays(const GameObjectPtr& wayObject, const std::vector<std::int32_t>& cells);
    void CreateWayTiles(const GameObjectPtr& wayObject, const std::vector<std::int32_t>& cells);
    // Commit: the preview stays (recorded as created in the undo system's open step), the tiles
    // it covered are destroyed.
    void RemoveWays();
    // Cancel: the preview is destroyed, the covered tiles show again.
    void DeleteWays();

    // Shapes, turns and places the tile for its cell; a tile whose definition has no graphic for
    // the ground's kind is hidden.
    void UpdateWayTile(std::int32_t cell, const GameObjectPtr& tile);

    // Helpers ------------------------------------------------------------------------------------
    // Hides the earlier tiles under the cells and shows those no longer under them again.
    void HideReplacedTiles(const std::vector<std::int32_t>& cells);
    // None for a tile beyond the terrain or a cell on which no tile shows, else ClassifySlope.
    WayTileKind GetTileKind(std::int32_t cell, const GameObjectPtr& tile, float& angle);
    // The kind and turn of a tile from the heights of the cell's four corners (none for a cell
    // without its right and lower neighbours, or heights that are not numbers).
    WayTileKind ClassifySlope(std::int32_t cell, float& angle);
    // Without GRAPHICARRAY only flat; with it, the kinds it names.
    static bool SupportsTileKind(WayTileKind kind, const GameObjectPtr& tile);

    // State, for the tools and tests.
    std::size_t GetPreviewCount() const { return m_tiles.size(); }
    std::size_t GetPoolCount() const { return m_pool.size(); }
    std::size_t GetReplacedCount() const { return m_replaced.size(); }
    const std::unordered_map<std::wstring, std::wstring>& GetDefinitions() const { return m_definitions; }

private:
    struct TileEntry
    {
        GameObjectPtr tile;
        bool used = false;
    };
    struct ReplacedEntry
    {
        GameObjectPtr tile;
        bool marked = false;
        bool invisible = false;
    };

    std::unordered_map<std::int32_t, TileEntry> m_tiles;
    std::list<GameObjectPtr> m_pool;
    std::unordered_map<std::wstring, std::wstring> m_definitions; // name -> data folder
    std::unordered_map<std::int32_t, ReplacedEntry> m_replaced;
};

WayObjectSystem* WAYOBJECTSYSTEM();
