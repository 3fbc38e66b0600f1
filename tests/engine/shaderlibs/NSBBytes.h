/*
 * Appends fields to a growing byte vector; the writers return the object, so a chain of calls
 * reads in file order.
 */
#pragma once
// Writing binary shader files by hand in tests: little-endian words, texts and floats.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class NSBBytes
{
public:
    NSBBytes& U32(std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
        {
            m_kBytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
        return *this;
    }
    NSBBytes& Text(const std::string& text)
    {
        // The length goes first and no terminator follows: "PD" takes 4 + 2 bytes.
        U32(static_cast<std::uint32_t>(text.size()));
        m_kBytes.insert(m_kBytes.end(), text.begin(), text.end());
        return *this;
    }
    NSBBytes& Float(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return U32(bits);
    }
    NSBBytes& Identity()
    {
        for (int i = 0; i < 16; ++i)
        {
            // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix.
            Float(i % 5 == 0 ? 1.0f : 0.0f);
        }
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_kBytes; }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_kBytes.size()); }

private:
    std::vector<std::uint8_t> m_kBytes;
};
