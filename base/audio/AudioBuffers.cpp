/*
 * Counts how many sounds use each OpenAL buffer, in one map that generating, retaining and
 * releasing share. The map has no lock of its own, so callers must keep two threads from reaching
 * it together.
 */
#include "base/audio/AudioBuffers.h"

#include <AL/al.h>

std::map<std::uint32_t, std::int32_t>& BufferRefCounts()
{
    static std::map<std::uint32_t, std::int32_t> counts;
    return counts;
}

bool GenBuffers(std::int32_t count, std::uint32_t* names)
{
    if (count <= 0 || !names)
    {
        return false;
    }
    // Reading the error clears it, so the check below sees only this generation's failure.
    alGetError();
    alGenBuffers(count, names);
    if (alGetError() != AL_NO_ERROR)
    {
        return false;
    }
    RetainBuffers(count, names);
    return true;
}

void RetainBuffers(std::int32_t count, const std::uint32_t* names)
{
    if (!names)
    {
        return;
    }
    for (std::int32_t index = 0; index < count; ++index)
    {
        ++BufferRefCounts()[names[index]];
    }
}

void ReleaseBuffers(std::int32_t count, const std::uint32_t* names)
{
    if (!names)
    {
        return;
    }
    auto& counts = BufferRefCounts();
    for (std::int32_t index = 0; index < count; ++index)
    {
        const ALuint name = names[index];
        if (name == 0)
        {
            continue;
        }
        const auto found = counts.find(name);
        if (found != counts.end())
        {
            // With two references the first release leaves 1 and the buffer; the second reaches 0
            // and deletes it.
            if (--found->second > 0)
            {
                continue;
            }
            counts.erase(found);
        }
        alDeleteBuffers(1, &name);
    }
}
