/*
 * Scales rand results to fixed ranges, computing in double and narrowing once.
 */
#include "engine/main/math/UnitRandom.h"

#include "platform/win32/RandomNumbers.h"

float UnitRandom()
{
    return static_cast<float>(win32::rand() / 32767.0);
}

float SymmetricRandom()
{
    return static_cast<float>(2.0 * win32::rand() / 32767.0 - 1.0);
}
