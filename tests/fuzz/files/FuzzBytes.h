#pragma once
// Fuzzed bytes read front to back as typed values. Past the end everything reads 0, so any input,
// however short, fills every value a target asks for.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

class FuzzBytes
{
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    template <class T> T Take()
    {
        T value{};
        const std::size_t n = std::min(sizeof(T), m_size - m_at);
        std::memcpy(&value, m_data + m_at, n);
        m_at += n;
        return value;
    }
    float Float() { return Take<float>(); }
    bool Flag() { return (Take<std::uint8_t>() & 1) != 0; }
    // 0 to most.
    std::size_t Count(std::size_t most) { return Take<std::uint8_t>() % (most + 1); }
    // A code below count most of the time; otherwise any negative 16-bit value, which no table
    // knows.
    template <class Code> Code KnownOrAny(Code count)
    {
        const std::uint16_t raw = Take<std::uint16_t>();
        return (raw & 0x8000) ? static_cast<Code>(static_cast<std::int16_t>(raw)) : static_cast<Code>(raw % count);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};
