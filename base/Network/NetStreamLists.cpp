// The list forms of NetStream: a 16-bit count in the stream's mode, then the elements.
#include "base/Network/NetStream.h"

#include "base/GameObject/VariableTypes.h"
#include "base/Network/WireOrder.h"
#include "base/utils/BitStream.h"
#include "base/utils/LogFormat.h"

#include <type_traits>

namespace
{
// The fewest bits an element can take, which bounds the count a stream can hold. 0: the element
// cannot be read at all.
std::uint32_t MinBits(std::uint32_t plainBytes, std::uint32_t packedBytes, bool packed)
{
    // When packed, a 4-byte number gives (4 - 1) + 1 + 4 = 8 bits, a 12-byte position 16 and a
    // single byte 5. Too high a figure would make ReadCount refuse valid lists; too low a one only
    // loosens its check.
    if (!packed)
    {
        return plainBytes * 8;
    }
    // One flag bit per upper byte, then a flag and the low four bits of byte 0.
    return packedBytes == 0 ? 0 : (packedBytes - 1) + 1 + 4;
}

// A position inside a packed list: its twelve bytes x, y, cell as one packed value.
void PositionUnitBytes(std::uint8_t (&bytes)[12], const cPosition& value)
{
    // The cell lies at the high end, where packing drops zero bytes first. ReadList takes the
    // fields from the same offsets, so both must change together.
    ToWireOrder(bytes, value.x);
    ToWireOrder(bytes + 4, value.y);
    ToWireOrder(bytes + 8, value.cell);
}
} // namespace

std::uint16_t NetStream::WriteCount(std::size_t size)
{
    if (size > kMaxListCount)
    {
        LogConsoleFormat(LOGSOURCE(), L"List of # elements cut to # for a netmessage", static_cast<std::uint64_t>(size),
                         kMaxListCount);
        size = kMaxListCount;
    }
    const auto count = static_cast<std::uint16_t>(size);
    // This is the 16-bit overload, so the count is packed when the stream is. Writers must loop up
    // to the returned count and not the list's size, or more elements than announced would follow.
    Write(count);
    return count;
}

bool NetStream::ReadCount(std::uint16_t& count, std::uint32_t minElementBits)
{
    count = 0;
    if (!Read(count))
    {
        count = 0;
        return true;
    }
    if (count == 0)
    {
        return true;
    }
    // For 100 numbers of 32 bits the stream must still hold 3200 bits when plain and 800 when
    // packed. ReadList sizes the list only after this check, so a large count on a short stream
    // allocates nothing.
    return minElementBits != 0 && static_cast<std::int64_t>(count) * minElementBits <= BitsLeft();
}

template <class T> void NetStream::WriteList(const std::vector<T>& list)
{
    if (!bitStream)
    {
        return;
    }
    const std::uint16_t count = WriteCount(list.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        if constexpr (std::is_same_v<T, cPosition>)
        {
            // A packed position is one 96-bit unit here, not the three separate fields its own
            // Write would give; ReadList branches the same way.
            if (packed)
            {
                std::uint8_t bytes[12];
                PositionUnitBytes(bytes, list[i]);
                bitStream->WriteCompressed(bytes, 96);
                continue;
            }
        }
        Write(static_cast<const T&>(list[i]));
    }
}

template <class T> bool NetStream::ReadList(std::vector<T>& list, std::uint32_t minElementBits)
{
    if (!bitStream)
    {
        return false;
    }
    std::uint16_t count = 0;
    if (!ReadCount(count, minElementBits))
    {
        list.clear();
        return false;
    }
    if (count == 0)
    {
        // Swapping with a new vector also gives up the old storage, which clear would keep.
        std::vector<T>().swap(list);
        return true;
    }
    list.assign(count, T{});
    for (std::size_t i = 0; i < count; ++i)
    {
        // Read into a local because the elements of a vector of bool cannot be bound to the bool
        // reference that Read takes.
        T value{};
        if constexpr (std::is_same_v<T, cPosition>)
        {
            if (packed)
            {
                std::uint8_t bytes[12];
                if (!bitStream->ReadCompressed(bytes, 96))
                {
                    return false;
                }
                FromWireOrder(bytes, value.x);
                FromWireOrder(bytes + 4, value.y);
                FromWireOrder(bytes + 8, value.cell);
                list[i] = value;
                continue;
            }
        }
        // On failure the list keeps its full count, with the elements read so far and default ones
        // after them, so callers must go by the return value.
        if (!Read(value))
        {
            return false;
        }
        list[i] = std::move(value);
    }
    return true;
}

void NetStream::Write(const std::vector<bool>& list)
{
    if (!bitStream)
    {
        return;
    }
    // One bit per element in either mode: 10 flags on a plain stream take 16 + 10 = 26 bits.
    const std::uint16_t count = WriteCount(list.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        list[i] ? bitStream->Write1() : bitStream->Write0();
    }
}

void NetStream::Write(const std::vector<char>& list)
{
    WriteList(list);
}

void NetStream::Write(const std::vector<signed char>& list)
{
    WriteList(list);
}

void NetStream::Write(const std::vector<unsigned char>& list)
{
    WriteList(list);
}

void NetStream::Write(const std::vector<std::int16_t>& list)
{
    WriteList(list);
}

void NetStream::Write(const std::vector<std::uint16_t>& list)
{
    WriteList(list);
}

void NetStream::Write(const std::vector<std::int32_t>& list)
{
    WriteList(list);
}

void NetStream::Write(const std::vector<std::uint32_t>& list)
{
    WriteList(list);
}

void NetStream::Write(const std::vector<std::int64_t>& list)
{
    WriteList(list);
}

void NetStream::Write(const std::vector<float>& list)
{
    WriteList(list);
}

void NetStream::Write(const std::vector<double>& list)
{
    WriteList(list);
}

void NetStream::Write(const std::vector<cPosition>& list)
{
    WriteList(list);
}

void NetStream::Write(const std::vector<std::string>& list)
{
    // A packed stream carries the count alone: its elements write nothing.
    WriteList(list);
}

void NetStream::Write(const std::vector<std::wstring>& list)
{
    WriteList(list);
}

bool NetStream::Read(std::vector<bool>& list)
{
    return ReadList(list, 1);
}

bool NetStream::Read(std::vector<char>& list)
{
    return ReadList(list, MinBits(1, 1, packed));
}

bool NetStream::Read(std::vector<signed char>& list)
{
    return ReadList(list, MinBits(1, 1, packed));
}

// The bound is 8 in both modes, since unsigned bytes are never packed.
bool NetStream::Read(std::vector<unsigned char>& list)
{
    return ReadList(list, 8);
}

bool NetStream::Read(std::vector<std::int16_t>& list)
{
    return ReadList(list, MinBits(2, 2, packed));
}

bool NetStream::Read(std::vector<std::uint16_t>& list)
{
    return ReadList(list, MinBits(2, 2, packed));
}

bool NetStream::Read(std::vector<std::int32_t>& list)
{
    return ReadList(list, MinBits(4, 4, packed));
}

bool NetStream::Read(std::vector<std::uint32_t>& list)
{
    return ReadList(list, MinBits(4, 4, packed));
}

bool NetStream::Read(std::vector<std::int64_t>& list)
{
    return ReadList(list, MinBits(8, 8, packed));
}

// Floats are never packed, so 32 bits hold in both modes, as 64 do for doubles. If their Write
// began to pack, this bound would have to shrink.
bool NetStream::Read(std::vector<float>& list)
{
    return ReadList(list, 32);
}

bool NetStream::Read(std::vector<double>& list)
{
    return ReadList(list, 64);
}

bool NetStream::Read(std::vector<cPosition>& list)
{
    return ReadList(list, MinBits(12, 12, packed));
}

// The packed size of 0 makes MinBits return 0, on which ReadCount refuses a count above zero.
bool NetStream::Read(std::vector<std::string>& list)
{
    // Packed streams carry no narrow text, so only an empty list reads back.
    return ReadList(list, MinBits(2, 0, packed));
}

// The bound covers the length field alone: 16 bits plain, 1 + 1 + 4 = 6 packed. ReadText checks
// the bytes behind it for each element.
bool NetStream::Read(std::vector<std::wstring>& list)
{
    // At least the length of an empty text.
    return ReadList(list, MinBits(2, 2, packed));
}
