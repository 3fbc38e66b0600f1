/*
 * Moves length-prefixed strings, length-prefixed blocks and bare 32-bit words between memory and a
 * byte stream. Each transfer counts as good only when the stream reports the full byte count. The
 * string and block readers fetch the length word first and then collect the payload through a
 * bounded reader, before the slot receives an exactly sized copy.
 */
#include "engine/renderer/shaders/ShaderStreamFunctions.h"

#include "engine/main/core/NiBinaryStream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Reads up to `count` bytes in bounded pieces, so that a count stated by a damaged file never
// decides an allocation; answers what arrived.
std::vector<std::uint8_t> ReadBounded(NiBinaryStream& stream, std::uint32_t count)
{
    constexpr std::uint32_t Piece = 65536;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count)
    {
        // For a count of 70000 the pieces are 65536 and 4464 bytes.
        const std::uint32_t want = std::min<std::uint32_t>(Piece, count - static_cast<std::uint32_t>(bytes.size()));
        const std::size_t at = bytes.size();
        bytes.resize(at + want);
        const std::uint32_t got = stream.Read(bytes.data() + at, want);
        // Cuts the buffer to what arrived, so its size is the true byte count even after a short
        // read.
        bytes.resize(at + got);
        if (got < want)
        {
            break;
        }
    }
    return bytes;
}
} // namespace

bool WriteStreamString(NiBinaryStream& stream, const char* text)
{
    const std::uint32_t length = text ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
    if (!WriteStreamUInt(stream, length))
    {
        return false;
    }
    return length == 0 || stream.Write(text, length) == length;
}

bool WriteStreamUInt(NiBinaryStream& stream, std::uint32_t value)
{
    return stream.Write(&value, sizeof(value)) == sizeof(value);
}

bool WriteStreamBlock(NiBinaryStream& stream, const void* data, std::uint32_t size)
{
    if (!WriteStreamUInt(stream, size))
    {
        return false;
    }
    // Null data with a non-zero size answers false, with the size word already written.
    return size == 0 || (data && stream.Write(data, size) == size);
}

bool ReadStreamString(NiBinaryStream& stream, char*& slot)
{
    std::uint32_t length = 0;
    if (!ReadStreamUInts(stream, &length, 1))
    {
        return false;
    }
    if (length == 0)
    {
        return true;
    }
    const std::vector<std::uint8_t> bytes = ReadBounded(stream, length);
    // The old string is freed only after a non-zero length was read, so a failed length read
    // leaves the slot alone.
    delete[] slot;
    slot = new char[bytes.size() + 1];
    std::memcpy(slot, bytes.data(), bytes.size());
    slot[bytes.size()] = '\0';
    return bytes.size() == length;
}

bool ReadStreamUInts(NiBinaryStream& stream, std::uint32_t* destination, std::uint32_t count)
{
    if (count == 0)
    {
        return true;
    }
    // Keeps count * 4 within 32 bits: 0x40000000 words would wrap to 0 bytes and pass as a
    // complete read.
    if (!destination || count > 0xFFFFFFFFu / 4)
    {
        return false;
    }
    return stream.Read(destination, count * 4) == count * 4;
}

bool ReadStreamBlock(NiBinaryStream& stream, std::uint8_t*& slot, std::uint32_t& size)
{
    std::uint32_t stored = 0;
    if (!ReadStreamUInts(stream, &stored, 1))
    {
        return false;
    }
    // Slot and size are reset together, so each failure after this point leaves null and 0, a
    // matching pair. Unlike a string, a partly read block is dropped.
    delete[] slot;
    slot = nullptr;
    size = 0;
    if (stored == 0)
    {
        return true;
    }
    const std::vector<std::uint8_t> bytes = ReadBounded(stream, stored);
    if (bytes.size() != stored)
    {
        return false;
    }
    slot = new std::uint8_t[stored];
    std::memcpy(slot, bytes.data(), stored);
    size = stored;
    return true;
}
