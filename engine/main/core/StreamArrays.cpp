/*
 * Tells whether an optional array is present in a stream, and compares two float arrays that may
 * be missing.
 */
#include "engine/main/core/StreamArrays.h"

bool ReadArrayPresence(NiStream& stream, std::uint32_t byteVersion)
{
    if (stream.GetFileVersion() >= byteVersion)
    {
        return stream.ReadBool8();
    }
    std::uint32_t pointer = 0;
    stream.Read(pointer);
    return pointer != 0;
}

bool EqualFloatArrays(const float* a, const float* b, std::uint32_t count)
{
    if (!a || !b)
    {
        // At least one pointer is null here, so they match only when both are.
        return a == b;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (a[i] != b[i])
        {
            return false;
        }
    }
    return true;
}
