/*
 * Builds a sample value from a seed, choosing the form at compile time from the value's type.
 * SampleValue looks up the type that belongs to a variable map and passes it to SampleOf, which
 * calls itself for the elements of a list. Different seeds give different values for most types,
 * so a test can tell two variables apart.
 */
#pragma once
// A non-default sample value of every variable type, for tests that walk all 36 maps.
#include "base/GameObject/VariableMaps.h"

#include <type_traits>

template <class T> T SampleOf(int seed)
{
    // Tested before the integers, because bool is an integral type too and would otherwise take
    // that branch. Even seeds give true.
    if constexpr (std::is_same_v<T, bool>)
    {
        return seed % 2 == 0;
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        // A quarter is exact in binary, so such values can be compared without rounding.
        return static_cast<T>(seed) + static_cast<T>(0.25);
    }
    else if constexpr (std::is_integral_v<T>)
    {
        // Seed 1 gives -97 for signed types and 103 for unsigned ones, which both fit in a single
        // byte.
        return static_cast<T>(seed * 3 + (std::is_signed_v<T> ? -100 : 100));
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        return "value " + std::to_string(seed);
    }
    else if constexpr (std::is_same_v<T, std::wstring>)
    {
        return L"L\u00f6we " + std::to_wstring(seed);
    }
    else if constexpr (std::is_same_v<T, Vec3f>)
    {
        return Vec3f{1.5f * seed, -2.0f, 3.25f};
    }
    else if constexpr (std::is_same_v<T, Color3f>)
    {
        return Color3f{0.5f, 0.25f, 0.125f * seed};
    }
    else if constexpr (std::is_same_v<T, Color4f>)
    {
        return Color4f{1.0f, 0.5f, 0.0f, 1.0f};
    }
    else if constexpr (std::is_same_v<T, Matrix3f>)
    {
        Matrix3f matrix;
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 3; ++column)
            {
                // Seed 1 fills the matrix with 0.5 to 4.5 in steps of 0.5, so swapped rows and
                // columns would show.
                matrix.m[row][column] = static_cast<float>(row * 3 + column + seed) * 0.5f;
            }
        }
        return matrix;
    }
    else if constexpr (std::is_same_v<T, PathPosition>)
    {
        return PathPosition{seed, -seed * 7, 12};
    }
    else
    {
        using Element = typename T::value_type;
        // Whatever is left must be a list with value_type and push_back. Strings have both as
        // well, so they have to be handled above.
        T list;
        list.push_back(SampleOf<Element>(seed));
        list.push_back(SampleOf<Element>(seed + 1));
        list.push_back(SampleOf<Element>(seed + 2));
        return list;
    }
}

template <VariableMap M> VariableValue<M> SampleValue(int seed = 1)
{
    return SampleOf<VariableValue<M>>(seed);
}
