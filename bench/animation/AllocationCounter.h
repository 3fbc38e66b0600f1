#pragma once
// Counts every allocation of the program through replaced global operators new, so benchmarks
// can report how many allocations their loops make.
#include <cstdint>

std::uint64_t AllocationCount();
