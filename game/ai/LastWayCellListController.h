#pragma once
// "lastwaycelllist": a short memory of the way cells a walking actor (in practice a visitor) has
// recently stood on, so that following the ways it prefers cells it has not seen yet and keeps
// moving on instead of turning back. Each update records the actor's way cell and the two cells
// diagonally ahead of it in LASTWAYCELLLIST, oldest first, at most "maxlistsize" of them.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "base/ai/AIController.h"

#include <cstdint>

class LastWayCellListController : public AIController
{
public:
    // maxlistsize (default 0: nothing is recorded); true.
    bool ReadSettings() override;
    // Outdoors, in way mode and on a way cell: LASTWAYCELL, LASTWAYCELLDIRECTION and the list.
    void UpdateObject(const GameObjectPtr& actor) override;

    std::uint32_t GetMaxListSize() const { return m_maxListSize; }
    // For the tests and the benchmarks, as ReadSettings would set it.
    void SetMaxListSize(std::uint32_t size) { m_maxListSize = size; }

private:
    std::uint32_t m_maxListSize = 0;
};

// Whether the cell is in the actor's LASTWAYCELLLIST (false without the list or the actor).
bool IsInLastWayCellList(const GameObjectPtr& actor, std::int32_t cell);
// A way cell at or near the cell, not in LASTWAYCELLLIST, where the actor can stand (110): the cell
// itself, else its four neighbours (x + 1, y), (x, y - 1), (x - 1, y), (x, y + 1) searched depth
// - 1 deep in turn; the first hit. A position with cell -1 when there is none.
PathPosition FindUnvisitedWayCell(const GameObjectPtr& actor, std::int32_t cell, std::int32_t depth);
