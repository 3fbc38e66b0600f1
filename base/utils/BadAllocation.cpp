/*
 * Turns a null malloc result into a thrown BadAllocation; the memory is released with free.
 */
#include "base/utils/BadAllocation.h"

#include <cstdlib>

void ThrowBadAllocation()
{
    throw BadAllocation();
}

void* AllocateOrThrow(std::size_t size)
{
    void* memory = std::malloc(size);
    if (!memory)
    {
        ThrowBadAllocation();
    }
    return memory;
}
