/*
 * Turns values into bits and back for network messages on top of a BitStream. The number overloads
 * go through WriteNumber and ReadNumber, which choose between the fixed and the packed form;
 * points and positions are built from those overloads, and texts put a length in front of their
 * bytes. Values carry no type or name, so a reader must call the Reads in the order of the Writes.
 * Without a bit stream the writes do nothing and the reads return false.
 */
#include "base/Network/NetStream.h"

#include "base/GameObject/VariableTypes.h"
#include "base/Network/WireOrder.h"
#include "base/utils/BitStream.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

#include <cstring>

namespace
{
template <class T> void WriteFixed(BitStream& stream, T value)
{
    std::uint8_t bytes[sizeof(T)];
    ToWireOrder(bytes, value);
    stream.Write(bytes, sizeof(T));
}

template <class T> bool ReadFixed(BitStream& stream, T& value)
{
    std::uint8_t bytes[sizeof(T)];
    if (!stream.Read(bytes, sizeof(T)))
    {
        return false;
    }
    FromWireOrder(bytes, value);
    return true;
}

// With the lowest byte first, the zero bytes to drop lie at the end of the array. A 32-bit 5 is 05
// 00 00 00: three flag bits for the upper bytes, one more flag and four low bits, so 8 bits in
// place of 32.
template <class T> void WritePacked(BitStream& stream, T value)
{
    std::uint8_t bytes[sizeof(T)];
    ToWireOrder(bytes, value);
    stream.WriteCompressed(bytes, sizeof(T) * 8);
}

template <class T> bool ReadPacked(BitStream& stream, T& value)
{
    std::uint8_t bytes[sizeof(T)];
    if (!stream.ReadCompressed(bytes, sizeof(T) * 8))
    {
        return false;
    }
    FromWireOrder(bytes, value);
    return true;
}

// The forms whose plain and packed variants differ only in the packing.
template <class T> void WriteNumber(BitStream* stream, bool packed, T value)
{
    if (!stream)
    {
        return;
    }
    packed ? WritePacked(*stream, value) : WriteFixed(*stream, value);
}

// The packed choice is an argument, not read from the stream, so that unsigned bytes, floats and
// doubles can stay plain in a packed stream. On failure the value keeps what it had.
template <class T> bool ReadNumber(BitStream* stream, bool packed, T& value)
{
    if (!stream)
    {
        return false;
    }
    return packed ? ReadPacked(*stream, value) : ReadFixed(*stream, value);
}

void FourFloatBytes(std::uint8_t (&bytes)[16], const NiColorA& value)
{
    ToWireOrder(bytes, value.r);
    ToWireOrder(bytes + 4, value.g);
    ToWireOrder(bytes + 8, value.b);
    ToWireOrder(bytes + 12, value.a);
}

void FourFloatsFromBytes(const std::uint8_t (&bytes)[16], NiColorA& value)
{
    FromWireOrder(bytes, value.r);
    FromWireOrder(bytes + 4, value.g);
    FromWireOrder(bytes + 8, value.b);
    FromWireOrder(bytes + 12, value.a);
}
} // namespace

NetStream::NetStream(BitStream* stream, bool borrowedStream, bool packedForms)
    : bitStream(stream), borrowed(borrowedStream), packed(packedForms)
{
}

NetStream::~NetStream()
{
    DestroyBitStream();
}

void NetStream::DestroyBitStream()
{
    if (!borrowed)
    {
        delete bitStream;
    }
    bitStream = nullptr;
}

void NetStream::ResetBitStream(bool fresh)
{
    if (fresh)
    {
        // Must come before borrowed is cleared; the other way round, a borrowed stream would be
        // deleted here although it belongs to someone else.
        DestroyBitStream();
        bitStream = new BitStream();
        borrowed = false;
        return;
    }
    if (bitStream)
    {
        bitStream->Clear();
    }
}

void NetStream::SetBitStream(BitStream* stream)
{
    // Setting the same stream again must not release it, or the pointer kept below would dangle.
    // The borrowed flag decides here about the old stream and later about the new one, so a caller
    // that changes the flag has to release the old stream first.
    if (bitStream != stream)
    {
        DestroyBitStream();
    }
    bitStream = stream;
}

std::int32_t NetStream::BitsLeft() const
{
    return bitStream ? bitStream->BitsLeft() : 0;
}

void NetStream::Write(bool value)
{
    if (bitStream)
    {
        value ? bitStream->Write1() : bitStream->Write0();
    }
}

bool NetStream::Read(bool& value)
{
    return bitStream && bitStream->ReadBit(value);
}

void NetStream::Write(char value)
{
    WriteNumber(bitStream, packed, static_cast<std::uint8_t>(value));
}

bool NetStream::Read(char& value)
{
    std::uint8_t byte = 0;
    if (!ReadNumber(bitStream, packed, byte))
    {
        return false;
    }
    value = static_cast<char>(byte);
    return true;
}

void NetStream::Write(signed char value)
{
    Write(static_cast<char>(value));
}

bool NetStream::Read(signed char& value)
{
    char read = 0;
    if (!Read(read))
    {
        return false;
    }
    value = static_cast<signed char>(read);
    return true;
}

void NetStream::Write(unsigned char value)
{
    // Ids and codes: never packed.
    WriteNumber(bitStream, false, value);
}

bool NetStream::Read(unsigned char& value)
{
    return ReadNumber(bitStream, false, value);
}

void NetStream::Write(std::int16_t value)
{
    WriteNumber(bitStream, packed, value);
}

bool NetStream::Read(std::int16_t& value)
{
    return ReadNumber(bitStream, packed, value);
}

void NetStream::Write(std::uint16_t value)
{
    WriteNumber(bitStream, packed, value);
}

bool NetStream::Read(std::uint16_t& value)
{
    return ReadNumber(bitStream, packed, value);
}

void NetStream::Write(std::int32_t value)
{
    WriteNumber(bitStream, packed, value);
}

bool NetStream::Read(std::int32_t& value)
{
    return ReadNumber(bitStream, packed, value);
}

void NetStream::Write(std::uint32_t value)
{
    WriteNumber(bitStream, packed, value);
}

bool NetStream::Read(std::uint32_t& value)
{
    return ReadNumber(bitStream, packed, value);
}

void NetStream::Write(std::int64_t value)
{
    WriteNumber(bitStream, packed, value);
}

bool NetStream::Read(std::int64_t& value)
{
    return ReadNumber(bitStream, packed, value);
}

// Stays plain in a packed stream too: 1.0f is 3F800000, whose top byte is not zero, so it has no
// high zero bytes to drop.
void NetStream::Write(float value)
{
    WriteNumber(bitStream, false, value);
}

bool NetStream::Read(float& value)
{
    return ReadNumber(bitStream, false, value);
}

void NetStream::Write(double value)
{
    WriteNumber(bitStream, false, value);
}

bool NetStream::Read(double& value)
{
    return ReadNumber(bitStream, false, value);
}

void NetStream::Write(const NiColorA& value)
{
    if (!bitStream)
    {
        return;
    }
    std::uint8_t bytes[16];
    FourFloatBytes(bytes, value);
    // Packing treats the 16 bytes as one value with alpha at the high end, so zero bytes are
    // dropped from alpha downward. Writing the floats one by one would give another layout in a
    // packed stream.
    packed ? bitStream->WriteCompressed(bytes, 128) : bitStream->Write(bytes, 16);
}

bool NetStream::Read(NiColorA& value)
{
    if (!bitStream)
    {
        return false;
    }
    std::uint8_t bytes[16];
    if (!(packed ? bitStream->ReadCompressed(bytes, 128) : bitStream->Read(bytes, 16)))
    {
        return false;
    }
    FourFloatsFromBytes(bytes, value);
    return true;
}

void NetStream::Write(const NiPoint3& value)
{
    Write(value.x);
    Write(value.y);
    Write(value.z);
}

bool NetStream::Read(NiPoint3& value)
{
    return Read(value.x) && Read(value.y) && Read(value.z);
}

// The cell goes first here, while a packed position list puts it last, so the two forms cannot be
// read as each other.
void NetStream::Write(const cPosition& value)
{
    Write(value.cell);
    Write(value.x);
    Write(value.y);
}

bool NetStream::Read(cPosition& value)
{
    return Read(value.cell) && Read(value.x) && Read(value.y);
}

void NetStream::WriteText(const std::string& narrow, bool packedLength)
{
    std::size_t size = narrow.size();
    if (size > kMaxTextBytes)
    {
        LogConsoleFormat(LOGSOURCE(), L"Text of # bytes cut to # bytes for a netmessage",
                         static_cast<std::uint64_t>(size), kMaxTextBytes);
        size = kMaxTextBytes;
    }
    // The length counts the closing zero: the text abc goes out as length 4 and four bytes. The
    // cut above keeps the sum at 65535 or less, the most that 16 bits hold.
    const auto length = static_cast<std::uint16_t>(size + 1);
    WriteNumber(bitStream, packedLength, length);
    bitStream->Write(narrow.data(), static_cast<std::uint32_t>(size));
    const std::uint8_t zero = 0;
    bitStream->Write(&zero, 1);
}

bool NetStream::ReadText(std::string& narrow, bool packedLength)
{
    std::uint16_t length = 0;
    if (!ReadNumber(bitStream, packedLength, length))
    {
        return false;
    }
    // Checked before the block is sized, so a length with too few bytes behind it costs no
    // allocation. Length 4 needs 32 bits left.
    if (static_cast<std::int64_t>(length) * 8 > bitStream->BitsLeft())
    {
        return false;
    }
    std::string block(length, '\0');
    if (!bitStream->Read(block.data(), length))
    {
        return false;
    }
    // Ends the text at its first zero byte, which also drops the closing one. c_str has a
    // terminator of its own, so strlen stays inside the block even if no zero came in.
    block.resize(std::strlen(block.c_str()));
    narrow = std::move(block);
    return true;
}

void NetStream::Write(const std::string& value)
{
    if (bitStream && !packed)
    {
        WriteText(value, false);
    }
}

bool NetStream::Read(std::string& value)
{
    return bitStream && !packed && ReadText(value, false);
}

void NetStream::Write(const std::wstring& value)
{
    if (bitStream)
    {
        WriteText(ToNarrow(value), packed);
    }
}

bool NetStream::Read(std::wstring& value)
{
    std::string narrow;
    if (!bitStream || !ReadText(narrow, packed))
    {
        return false;
    }
    ToWide(value, narrow);
    return true;
}

void NetStream::WriteRaw(const void* bytes, std::uint32_t count)
{
    if (bitStream)
    {
        bitStream->Write(bytes, count);
    }
}

bool NetStream::ReadRaw(std::vector<std::uint8_t>& bytes)
{
    if (!bitStream)
    {
        return false;
    }
    // Whole bytes only: a stream stored as bytes ends in up to seven pad bits.
    const auto count = static_cast<std::uint32_t>(bitStream->BitsLeft() / 8);
    // With 19 bits left the count is 2, and three bits stay unread.
    bytes.assign(count, 0);
    return count == 0 || bitStream->Read(bytes.data(), count);
}
