#pragma once
// Walking rails over the object links: the jamb-less rail pieces of a track are linked to each
// other in two directions, a catwalk's jambs to the rail piece they carry.
#include "base/GameObject/GameObjectPtr.h"

#include <cstdint>

// The most pieces FindRailEnd follows: a closed ring of rails ends there.
constexpr int kMaxRailEndSteps = 1000;

// The last piece reached from the piece along its JAMBLESSRAIL links in the direction (1 or 0);
// the piece itself when it has no link that way; empty for an empty piece.
void FindRailEnd(GameObjectPtr& out, const GameObjectPtr& piece, int direction);
// The jamb-less rail piece linked to one of the catwalk's jambs; 0 when none.
std::uint32_t GetCatwalkRailId(const GameObjectPtr& catwalk);
