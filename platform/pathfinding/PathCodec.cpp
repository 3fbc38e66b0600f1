/*
 * Writes paths to bytes and reads them back, with the byte order fixed by shifts rather than by
 * the machine. A 12-byte header is followed by 12 bytes per point, so two points take 36 bytes.
 * Decoding checks the header and the size before it reads a point, and leaves the list empty on
 * failure.
 */
#include "platform/pathfinding/PathCodec.h"

namespace pathfinding
{
namespace
{
constexpr char kMagic[4] = {'M', 'P', 'T', 'H'};
constexpr std::uint16_t kVersion = 1;
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kPointSize = 12;

void Put32(std::string& out, std::uint32_t v)
{
    // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
    {
        out.push_back(char((v >> (8 * i)) & 0xff));
    }
}

std::uint32_t Get32(const unsigned char* p)
{
    // Each byte is widened to unsigned before shifting; a plain int shifted by 24 could reach its
    // sign bit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
} // namespace

std::string EncodePath(const std::vector<cPosition>& points)
{
    std::string out(kMagic, kMagic + 4);
    out.push_back(char(kVersion & 0xff));
    out.push_back(char(kVersion >> 8));
    out.push_back(0);
    out.push_back(0);
    Put32(out, std::uint32_t(points.size()));
    for (const cPosition& p : points)
    {
        Put32(out, std::uint32_t(p.x));
        Put32(out, std::uint32_t(p.y));
        Put32(out, std::uint32_t(p.cell));
    }
    return out;
}

bool DecodePath(const char* data, std::size_t size, std::vector<cPosition>& points)
{
    points.clear();
    if (!data || size < kHeaderSize)
    {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    for (int i = 0; i < 4; ++i)
    {
        if (bytes[i] != static_cast<unsigned char>(kMagic[i]))
        {
            return false;
        }
    }
    const std::uint16_t version = std::uint16_t(bytes[4] | (bytes[5] << 8));
    if (version != kVersion || bytes[6] != 0 || bytes[7] != 0)
    {
        return false;
    }
    const std::uint32_t count = Get32(bytes + 8);
    // The exact size, or one more for a trailing NUL.
    const std::size_t expected = std::size_t(count) * kPointSize;
    const std::size_t available = size - kHeaderSize;
    // Compared by division, since the product above may wrap where size_t has 32 bits. This also
    // keeps reserve from asking for more points than the data can fill.
    if (count > available / kPointSize)
    {
        return false;
    }
    if (available != expected && !(available == expected + 1 && bytes[size - 1] == 0))
    {
        return false;
    }
    points.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const unsigned char* p = bytes + kHeaderSize + std::size_t(i) * kPointSize;
        // Negative values return intact: -1 was stored as 0xffffffff and converts back to -1.
        points.push_back({std::int32_t(Get32(p)), std::int32_t(Get32(p + 4)), std::int32_t(Get32(p + 8))});
    }
    return true;
}
} // namespace pathfinding
