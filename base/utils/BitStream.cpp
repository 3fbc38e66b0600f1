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
    m_view = nullptr;
}

void BitStream::AddBitsAndReallocate(std::int32_t bitCount)
{
    if (m_view)
    {
        OwnData();
    }
    std::int32_t needed = m_bitsUsed + bitCount;
    if (needed > 0 && (needed - 1) / 8 > (m_bitsAllocated - 1) / 8)
    {
        needed *= 2;
        const std::size_t bytes = (static_cast<std::size_t>(needed) + 7) / 8;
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
    AddBitsAndReallocate(1);
    if (m_bitsUsed % 8 == 0)
    {
        WriteData()[m_bitsUsed / 8] = 0;
    }
    ++m_bitsUsed;
}

void BitStream::Write1()
{
    AddBitsAndReallocate(1);
    std::uint8_t& byte = WriteData()[m_bitsUsed / 8];
    if (m_bitsUsed % 8 == 0)
    {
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
    AddBitsAndReallocate(static_cast<std::int32_t>(bitCount));
    const auto* source = static_cast<const std::uint8_t*>(bytes);
    std::int32_t n = static_cast<std::int32_t>(bitCount);
    const std::int32_t offset = m_bitsUsed % 8;
    std::uint8_t* data = WriteData();
    while (n > 0)
    {
        std::uint8_t byte = *source++;
        if (n < 8)
        {
            byte = static_cast<std::uint8_t>(byte << (8 - n));
        }
        if (offset == 0)
        {
            data[m_bitsUsed / 8] = byte;
        }
        else
        {
            data[m_bitsUsed / 8] |= static_cast<std::uint8_t>(byte >> offset);
            if (8 - offset < n)
            {
                data[m_bitsUsed / 8 + 1] = static_cast<std::uint8_t>(byte << (8 - offset));
            }
        }
        m_bitsUsed += std::min(n, 8);
        n -= 8;
    }
}

bool BitStream::ReadBits(void* bytes, std::uint32_t bitCount)
{
    if (bitCount == 0)
    {
        return true;
    }
    if (static_cast<std::int64_t>(m_bitsUsed) < static_cast<std::int64_t>(m_readOffset) + bitCount)
    {
        return false;
    }
    auto* destination = static_cast<std::uint8_t*>(bytes);
    std::memset(destination, 0, (bitCount + 7) / 8);
    const std::int32_t offset = m_readOffset % 8;
    const std::uint8_t* data = Data();
    std::int32_t n = static_cast<std::int32_t>(bitCount);
    while (true)
    {
        std::uint8_t& out = *destination;
        out |= static_cast<std::uint8_t>(data[m_readOffset / 8] << offset);
        if (offset > 0 && 8 - offset < n)
        {
            out |= static_cast<std::uint8_t>(data[m_readOffset / 8 + 1] >> (8 - offset));
        }
        if (n < 8)
        {
            out = static_cast<std::uint8_t>(out >> (8 - n));
            m_readOffset += n;
            return true;
        }
        m_readOffset += 8;
        n -= 8;
        if (n == 0)
        {
            return true;
        }
        ++destination;
    }
}

void BitStream::Write(const void* bytes, std::uint32_t count)
{
    if (count == 0)
    {
        return;
    }
    if (m_bitsUsed % 8 == 0)
    {
        AddBitsAndReallocate(static_cast<std::int32_t>(count * 8));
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
    if (m_readOffset % 8 != 0)
    {
        return ReadBits(bytes, count * 8);
    }
    if (static_cast<std::int64_t>(m_readOffset) + static_cast<std::int64_t>(count) * 8 > m_bitsUsed)
    {
        return false;
    }
    std::memcpy(bytes, Data() + m_readOffset / 8, count);
    m_readOffset += static_cast<std::int32_t>(count * 8);
    return true;
}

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
    if (!ReadBits(value, small ? 4 : 8))
    {
        m_readOffset = start;
        return false;
    }
    return true;
}

std::int32_t BitStream::CopyData(std::vector<std::uint8_t>& out) const
{
    const std::size_t bytes = (static_cast<std::size_t>(m_bitsUsed) + 7) / 8;
    out.assign(Data(), Data() + bytes);
    return m_bitsUsed;
}
