#pragma once
// The door jambs of a fence or gate that leaves: found before its links go, turned to face the
// fence that remains afterwards.
#include <cstdint>
#include <vector>

class GameObjectPtr;

namespace AppGameObjectCreation
{
// The linked objects whose JAMB is set, in link order.
std::vector<std::uint32_t> LinkedJambs(const GameObjectPtr& object);
// Each jamb that still exists and counts as a snapped part faces its fence (turned half round
// when it looks away, on the 90-degree grid when rotations snap) and gets its doors anew.
void TurnJambs(const std::vector<std::uint32_t>& jambs, bool recordUndo);
} // namespace AppGameObjectCreation
