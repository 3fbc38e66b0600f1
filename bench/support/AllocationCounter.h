#pragma once
// Counts every allocation of the program, and its bytes, through replaced global operators new, so
// benchmarks can report how many allocations their loops make and how much memory a state holds.
// A benchmark lists AllocationCounter.cpp among its sources, kept out of unity batches.
#include <cstdint>

std::uint64_t AllocationCount();
std::uint64_t AllocatedBytes();
// The bytes allocated and not yet freed, counted in the allocator's usable sizes (at least what
// was asked for): what a state holds, where AllocatedBytes also counts what came and went.
std::int64_t LiveBytes();
