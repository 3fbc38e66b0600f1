#pragma once
// The recycled block and chip objects of the vertex-buffer sets: free lists refilled 32 objects at
// a time, so packing many small drawables causes no heap traffic. They are process-wide and are
// freed when the geometry-group manager goes. Preloading (under the renderer's geometry lock) and
// drawing (on the render thread) may both draw from them, so each list takes its own short lock.
#include <cstdint>

class NiVBBlock;
class NiVBChip;

namespace NiVBPools
{
constexpr std::uint32_t REFILL_COUNT = 32;

// A cleared object; never null.
NiVBChip* TakeChip();
// The chip is cleared; null is ignored.
void GiveChip(NiVBChip* chip);
NiVBBlock* TakeBlock();
void GiveBlock(NiVBBlock* block);
// Frees every object the pools ever made, handed out or not: only once nothing refers to them.
void FreeAll();

// How many objects the pools have made (free and handed out), for tests and benchmarks.
std::uint32_t ChipsMade();
std::uint32_t BlocksMade();
} // namespace NiVBPools
