/*
 * Steps a 32-bit state that wraps on overflow; from seed 1 the first result is 2745024 >> 16 = 41.
 */
#include "platform/win32/RandomNumbers.h"

namespace
{
thread_local std::uint32_t g_randState = 1;
} // namespace

namespace win32
{
std::int32_t rand()
{
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<std::int32_t>((g_randState >> 16) & 0x7FFFu);
}

void srand(std::uint32_t seed)
{
    g_randState = seed;
}
} // namespace win32
