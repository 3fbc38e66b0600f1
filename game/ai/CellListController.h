#pragma once
// "celllist": ranked lists of the terrain cells near an actor that serve its needs (rock edges to
// jump on, water edges to drink at, water to swim in, mud, lawn to graze or work on, and the way
// side for visitors). The object scan puts newly seen cells into the actor's NEWCELLLIST; this
// controller files them by the kind of cell, drops cells out of range and rates the entries one
// by one with a small budget of path searches. The actors' need searches take the best cells.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyId.h"
#include "base/GameObject/VariableTypes.h"
#include "game/ai/CandidateLists.h"

#include <cstddef>
#include <cstdint>

class CellListController : public ListRangeController
{
public:
    void UpdateObject(const GameObjectPtr& object) override;
};

// Appends the cell (once) with rating 0; a rating above 0 for a cell object inside the actor's
// influence area makes it the next one rated.
void AddToCellList(const GameObjectPtr& actor, const GameObjectPtr& cellObject, KeyId list, KeyId ratings, KeyId cursor,
                   std::int32_t cell, float rating);
// Removes the entry from both vectors when the index is valid for both.
void RemoveFromCellList(const GameObjectPtr& actor, KeyId list, KeyId ratings, std::size_t index);
// Need 0: amount 1 and 110 (stand). Otherwise the actor's own controller's CanSatisfyNeed (0 with
// amount 0 without one).
AnimCode RateCellForNeed(const GameObjectPtr& actor, const GameObjectPtr& cellObject, NeedCode need, float& amount);
