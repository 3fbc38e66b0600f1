/*
 * Packs values into a stream of bits, filling each byte from its highest bit down, and reads them
 * back in the same order. Writes append at m_bitsUsed and reads advance m_readOffset, so the two
 * positions are independent. The bytes sit in a small internal buffer, a growing vector or a
 * borrowed view, which is copied before the stream grows. Reads check the remaining bits first and
 * answer false when too few are left. Reader and writer must agree on the order and sizes of the
 * values, since the stream stores neither.
 */
#include "base/utils/BitStream.h"

#include <algorithm>
#include <cstring>

BitStream::BitStream() = default;

BitStream::BitStream(const std::uint8_t* bytes, std::uint32_t count)
{
    if (count == 0 || !bytes)
    {
        m_bitsAllocated = 0;
        return;
    }
    m_bitsUsed = static_cast<std::int32_t>(count * 8);
    if (count < static_cast<std::uint32_t>(kInternalBytes))
    {
        std::memcpy(m_internal, bytes, count);
        m_bitsAllocated = kInternalBytes * 8;
    }
    else
    {
        m_external.assign(bytes, bytes + count);
        m_bitsAllocated = m_bitsUsed;
    }
}

// Borrows the bytes without copying, so they must stay alive as long as the stream still views
// them.
BitStream::BitStream(BitStreamView, const std::uint8_t* bytes, std::uint32_t count)
{
    if (count == 0 || !bytes)
    {
        m_bitsAllocated = 0;
        return;
    }
    m_bitsUsed = static_cast<std::int32_t>(count * 8);
    m_bitsAllocated = m_bitsUsed;
    m_view = bytes;
}

void BitStream::OwnData()
{
    const std::size_t bytes = (static_cast<std::size_t>(m_bitsAllocated) + 7) / 8;
    if (bytes <= static_cast<std::size_t>(kInternalBytes))
    {
        std::memcpy(m_internal, m_view, bytes);
        m_bitsAllocated = kInternalBytes * 8;
    }
    else
    {
        m_external.assign(m_view, m_view + bytes);
    }
    // Cleared only after the copy, which reads through it.
    m_view = nullptr;
}

void BitStream::AddBitsAndReallocate(std::int32_t bitCount)
{
    // Borrowed bytes belong to the caller, so they are copied into own storage before there is
    // anything to write.
    if (m_view)
    {
        OwnData();
    }
    std::int32_t needed = m_bitsUsed + bitCount;
    // Compares the index of the last byte needed with the last one held. With 104 bits allocated,
    // 100 used and 8 more to come, byte 13 lies past byte 12, so the room doubles from 108 to 216
    // bits, or 27 bytes.
    if (needed > 0 && (needed - 1) / 8 > (m_bitsAllocated - 1) / 8)
    {
        needed *= 2;
        const std::size_t bytes = (static_cast<std::size_t>(needed) + 7) / 8;
        // A filled vector already holds the data and keeps it on resize; otherwise the internal
        // bytes have to be copied over once they no longer suffice.
        if (!m_external.empty())
        {
            m_external.resize(bytes);
        }
        else if (bytes > static_cast<std::size_t>(kInternalBytes))
        {
            m_external.assign(bytes, 0);
            std::memcpy(m_external.data(), m_internal,
                        std::min<std::size_t>((static_cast<std::size_t>(m_bitsAllocated) + 7) / 8, kInternalBytes));
        }
    }
    m_bitsAllocated = std::max(m_bitsAllocated, needed);
}

void BitStream::Write0()
{
    MakeRoom(1);
    // Starting a byte clears all of it, which keeps the bits after the last used one zero. Inside
    // a byte the bit is therefore zero already.
    if (m_bitsUsed % 8 == 0)
    {
        WriteData()[m_bitsUsed / 8] = 0;
    }
    ++m_bitsUsed;
}

void BitStream::Write1()
{
    MakeRoom(1);
    std::uint8_t& byte = WriteData()[m_bitsUsed / 8];
    if (m_bitsUsed % 8 == 0)
    {
        // Assigned rather than ORed, so nothing left in a fresh byte survives.
        byte = 0x80;
    }
    else
    {
        byte |= static_cast<std::uint8_t>(0x80 >> (m_bitsUsed % 8));
    }
    ++m_bitsUsed;
}

bool BitStream::ReadBit(bool& bit)
{
    // Running out changes neither the offset nor the caller's bit.
    if (m_bitsUsed < m_readOffset + 1)
    {
        return false;
    }
    bit = (Data()[m_readOffset / 8] & (0x80 >> (m_readOffset % 8))) != 0;
    ++m_readOffset;
    return true;
}

void BitStream::WriteBits(const void* bytes, std::uint32_t bitCount)
{
    if (bitCount == 0)
    {
        return;
    }
    MakeRoom(static_cast<std::int32_t>(bitCount));
    const auto* source = static_cast<const std::uint8_t*>(bytes);
    // Fetched after MakeRoom, because growing can move the storage.
    std::uint8_t* out = WriteData() + m_bitsUsed / 8;
    const std::uint32_t offset = static_cast<std::uint32_t>(m_bitsUsed % 8);
    const std::uint32_t whole = bitCount / 8;
    const std::uint32_t tail = bitCount % 8;
    // The bits after the last one used are always zero, so the first byte only takes an OR; a
    // short last source byte gives its lowest bits.
    if (offset == 0)
    {
        std::memcpy(out, source, whole);
        if (tail != 0)
        {
            // Moves the lowest bits to the top, where the stream expects them: the 3 bits of value
            // 5 become 0xA0.
            out[whole] = static_cast<std::uint8_t>(source[whole] << (8 - tail));
        }
    }
    else
    {
        const std::uint32_t back = 8 - offset;
        for (std::uint32_t i = 0; i < whole; ++i)
        {
            out[i] |= static_cast<std::uint8_t>(source[i] >> offset);
            // Plain assignment starts the next byte and zeroes its unused low bits. At offset 3 a
            // source byte 0xFF adds 0x1F to the first byte and leaves 0xE0 in the second.
            out[i + 1] = static_cast<std::uint8_t>(source[i] << back);
        }
        if (tail != 0)
        {
            const auto last = static_cast<std::uint8_t>(source[whole] << (8 - tail));
            out[whole] |= static_cast<std::uint8_t>(last >> offset);
            // The next byte is touched only if bits spill into it. At offset 6 the 4 bits of 0x0B
            // give 0xB0, of which two bits go here and 0xC0 goes into the next byte; 2 bits would
            // just fit.
            if (tail > back)
            {
                out[whole + 1] = static_cast<std::uint8_t>(last << back);
            }
        }
    }
    m_bitsUsed += static_cast<std::int32_t>(bitCount);
}

bool BitStream::ReadBits(void* bytes, std::uint32_t bitCount)
{
    if (bitCount == 0)
    {
        return true;
    }
    // Summed in 64 bits so that a huge bitCount cannot wrap past the check. On failure neither the
    // destination nor the offset changes.
    if (static_cast<std::int64_t>(m_bitsUsed) < static_cast<std::int64_t>(m_readOffset) + bitCount)
    {
        return false;
    }
    auto* destination = static_cast<std::uint8_t*>(bytes);
    const std::uint8_t* in = Data() + m_readOffset / 8;
    const std::uint32_t offset = static_cast<std::uint32_t>(m_readOffset % 8);
    const std::uint32_t whole = bitCount / 8;
    const std::uint32_t tail = bitCount % 8;
    // A short last byte lands in the lowest bits. Every stream byte looked at holds at least one
    // of the bits read, so none lies past the bits used.
    if (offset == 0)
    {
        std::memcpy(destination, in, whole);
        if (tail != 0)
        {
            destination[whole] = static_cast<std::uint8_t>(in[whole] >> (8 - tail));
        }
    }
    else
    {
        const std::uint32_t back = 8 - offset;
        for (std::uint32_t i = 0; i < whole; ++i)
        {
            destination[i] = static_cast<std::uint8_t>(in[i] << offset | in[i + 1] >> back);
        }
        if (tail != 0)
        {
            auto last = static_cast<std::uint8_t>(in[whole] << offset);
            // Mirrors the spill in WriteBits: at offset 6, bytes 0x02 and 0xC0 join to 0xB0, and
            // the final shift by 4 gives 0x0B back.
            if (tail > back)
            {
                last = static_cast<std::uint8_t>(last | in[whole + 1] >> back);
            }
            destination[whole] = static_cast<std::uint8_t>(last >> (8 - tail));
        }
    }
    m_readOffset += static_cast<std::int32_t>(bitCount);
    return true;
}

void BitStream::Write(const void* bytes, std::uint32_t count)
{
    if (count == 0)
    {
        return;
    }
    // On a byte boundary the bytes can be copied whole; the bit path gives the same layout at
    // other offsets.
    if (m_bitsUsed % 8 == 0)
    {
        MakeRoom(static_cast<std::int32_t>(count * 8));
        std::memcpy(WriteData() + m_bitsUsed / 8, bytes, count);
        m_bitsUsed += static_cast<std::int32_t>(count * 8);
    }
    else
    {
        WriteBits(bytes, count * 8);
    }
}

bool BitStream::Read(void* bytes, std::uint32_t count)
{
    if (static_cast<std::int64_t>(m_readOffset) + static_cast<std::int64_t>(count) * 8 > m_bitsUsed)
    {
        return false;
    }
    const std::uint8_t* source = Data() + m_readOffset / 8;
    const std::int32_t offset = m_readOffset % 8;
    if (offset == 0)
    {
        std::memcpy(bytes, source, count);
    }
    else
    {
        // Each byte straddles two stream bytes; the last one read is still within the bits used.
        auto* destination = static_cast<std::uint8_t*>(bytes);
        for (std::uint32_t i = 0; i < count; ++i)
        {
            destination[i] = static_cast<std::uint8_t>(source[i] << offset | source[i + 1] >> (8 - offset));
        }
    }
    m_readOffset += static_cast<std::int32_t>(count * 8);
    return true;
}

// Drops zero bytes from the highest index down, each costing a single 1 bit; the first nonzero
// byte writes a 0 bit and then all bytes up to it. On a little-endian machine a 32-bit 300 takes
// 1, 1, 0 and 16 bits, 19 in all, while a value using its top byte takes 33. The size must be at
// least 8 bits.
void BitStream::WriteCompressed(const void* bytes, std::uint32_t sizeInBits)
{
    const auto* value = static_cast<const std::uint8_t*>(bytes);
    const std::int32_t byteCount = static_cast<std::int32_t>(sizeInBits / 8);
    for (std::int32_t index = byteCount - 1; index > 0; --index)
    {
        if (value[index] == 0)
        {
            Write1();
            continue;
        }
        Write0();
        WriteBits(value, static_cast<std::uint32_t>(index + 1) * 8);
        return;
    }
    // Only the lowest byte is left. Up to 15 it fits in 4 bits, so a 32-bit 5 takes 3 + 1 + 4 = 8
    // bits in total.
    if (value[0] > 15)
    {
        Write0();
        WriteBits(value, 8);
    }
    else
    {
        Write1();
        WriteBits(value, 4);
    }
}

// Needs the same sizeInBits as the write, as that fixes how many flag bits can come. A failed read
// may already have zeroed some high bytes of the destination.
bool BitStream::ReadCompressed(void* bytes, std::uint32_t sizeInBits)
{
    // A read that runs out leaves the stream where it was.
    const std::int32_t start = m_readOffset;
    auto* value = static_cast<std::uint8_t*>(bytes);
    const std::int32_t byteCount = static_cast<std::int32_t>(sizeInBits / 8);
    for (std::int32_t index = byteCount - 1; index > 0; --index)
    {
        bool zero = false;
        if (!ReadBit(zero))
        {
            m_readOffset = start;
            return false;
        }
        if (zero)
        {
            value[index] = 0;
            continue;
        }
        if (!ReadBits(value, static_cast<std::uint32_t>(index + 1) * 8))
        {
            m_readOffset = start;
            return false;
        }
        return true;
    }
    bool small = false;
    if (!ReadBit(small))
    {
        m_readOffset = start;
        return false;
    }
    // The 4-bit read also clears the upper half of the byte, so the value is complete either way.
    if (!ReadBits(value, small ? 4 : 8))
    {
        m_readOffset = start;
        return false;
    }
    return true;
}

// Copies from the start, whatever has been read, and rounds up to whole bytes. The returned bit
// count tells how much of the last byte is used: 19 bits give 3 bytes.
std::int32_t BitStream::CopyData(std::vector<std::uint8_t>& out) const
{
    const std::size_t bytes = (static_cast<std::size_t>(m_bitsUsed) + 7) / 8;
    out.assign(Data(), Data() + bytes);
    return m_bitsUsed;
}
