/*
 * Reads little-endian integers and raw spans from a caller's buffer, and appends such integers to
 * a byte vector. The failure flag is sticky: nothing sets it back, so a caller can run a series of
 * reads and check Ok once at the end. Wider reads are built from the byte read, which does the
 * bounds check.
 */
#pragma once
// Bounds-checked little-endian reads over a byte buffer; a read past the end marks it failed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gpucodec
{
class ByteReader
{
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Ok() const { return m_ok; }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_pos <= m_size ? m_size - m_pos : 0; }
    void Seek(std::size_t position)
    {
        // A position equal to the size is allowed and leaves nothing to read; a rejected seek
        // keeps the old position.
        if (position > m_size)
        {
            m_ok = false;
            return;
        }
        m_pos = position;
    }
    void Skip(std::size_t count) { Seek(m_pos + count); }
    std::uint8_t U8()
    {
        if (Remaining() < 1)
        {
            m_ok = false;
            return 0;
        }
        return m_data[m_pos++];
    }
    std::uint16_t U16()
    {
        // The low byte is read in its own statement because operand order within one expression is
        // not fixed.
        const std::uint16_t lo = U8();
        return static_cast<std::uint16_t>(lo | (U8() << 8));
    }
    std::uint32_t U32()
    {
        const std::uint32_t lo = U16();
        return lo | (static_cast<std::uint32_t>(U16()) << 16);
    }
    // Returns a pointer into the caller's buffer, not a copy, so it lives only as long as that
    // buffer.
    const std::uint8_t* Take(std::size_t count)
    {
        if (Remaining() < count)
        {
            m_ok = false;
            return nullptr;
        }
        const std::uint8_t* p = m_data + m_pos;
        m_pos += count;
        return p;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

inline void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}
} // namespace gpucodec
