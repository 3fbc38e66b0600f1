#pragma once
// Counts every allocation of the program, and its bytes, through replaced global operators new.
#include <cstdint>

std::uint64_t AllocationCount();
std::uint64_t AllocatedBytes();
