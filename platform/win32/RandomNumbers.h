#pragma once
// The C run time's rand and srand as the program knows them: values 0 to 32767 from the classic
// linear congruential sequence, one state per thread, each thread starting from seed 1. glibc's
// own rand has a RAND_MAX of 2^31 - 1 and a different sequence, so every caller that relies on the
// program's numbers (particle draws, the weather, animal and sound choices) calls these.
#include <cstdint>

namespace win32
{
constexpr std::int32_t kRandMax = 32767;

// The next value of this thread's sequence, 0 to kRandMax.
std::int32_t rand();
// Restarts this thread's sequence; srand(1) gives the sequence a fresh thread starts with.
void srand(std::uint32_t seed);
} // namespace win32
