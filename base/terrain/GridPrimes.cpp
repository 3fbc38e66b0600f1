/*
 * Tests numbers for primality by trial division up to their integer square root, and searches
 * upward through the odd numbers for the next one that passes.
 */
#include "base/terrain/GridPrimes.h"

#include <cmath>
#include <cstdint>

namespace
{
// floor(sqrt(n)) without floating-point rounding.
std::uint32_t FloorSquareRoot(std::uint32_t n)
{
    // The double result is only a first guess that the loops correct. 64 bits are needed: for n =
    // 4294967295 the root is 65535, and 65536 squared no longer fits in 32.
    std::uint64_t root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (root * root > n)
    {
        --root;
    }
    while ((root + 1) * (root + 1) <= n)
    {
        ++root;
    }
    return static_cast<std::uint32_t>(root);
}

bool HasDivisorUpTo(std::uint32_t n, std::uint32_t limit)
{
    for (std::uint32_t i = 2; i <= limit; ++i)
    {
        if (n % i == 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool IsPrime(unsigned n)
{
    return !HasDivisorUpTo(n, FloorSquareRoot(n));
}

int NextPrime(int n)
{
    if ((n & 1) != 0 && IsPrime(static_cast<unsigned>(n)))
    {
        return n;
    }
    if ((n & 1) == 0)
    {
        ++n;
    }
    // n is odd from here; 2^31 - 1 is prime, so the search never passes the largest int.
    while (n >= 2)
    {
        const std::uint32_t limit = FloorSquareRoot(static_cast<std::uint32_t>(n));
        if (limit <= 1 || !HasDivisorUpTo(static_cast<std::uint32_t>(n), limit))
        {
            return n;
        }
        n += 2;
    }
    return n;
}
