#pragma once
// The system of way objects (paths and the tiles they are laid from). What exists so far is the
// queue of way tiles whose geometry must follow the ground after the cells under them changed;
// the tile geometry itself comes with the way objects, which then work this queue off.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>
#include <set>
#include <utility>

class WayObjectSystem
{
public:
    using TileKey = std::pair<std::int32_t, std::uint32_t>; // cell, object id

    WayObjectSystem() = default;
    ~WayObjectSystem();
    WayObjectSystem(const WayObjectSystem&) = delete;
    WayObjectSystem& operator=(const WayObjectSystem&) = delete;

    // The start: no tiles wait; true.
    bool Initialize();
    // Queues the tile of the object on the cell for rebuilding (once per pair); null is ignored.
    void UpdateWayTile(std::int32_t cell, const GameObjectPtr& object);
    const std::set<TileKey>& PendingTiles() const { return m_pending; }
    // Hands the queue over and empties it.
    std::set<TileKey> TakePendingTiles();

private:
    std::set<TileKey> m_pending;
};

WayObjectSystem* WAYOBJECTSYSTEM();
