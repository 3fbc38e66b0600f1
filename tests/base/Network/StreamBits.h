#pragma once
// Helpers for looking at what a NetStream wrote.
#include "base/Network/NetStream.h"
#include "base/utils/BitStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The bits of a stream as '0' and '1', first written first.
inline std::string BitsOf(const BitStream& stream)
{
    std::string bits;
    for (std::int32_t i = 0; i < stream.GetBitsUsed(); ++i)
    {
        bits.push_back((stream.GetData()[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0');
    }
    return bits;
}

// Bits written as text: "1 0101" or bytes "0x34"; blanks and commas separate groups.
inline std::string Bits(const std::string& pattern)
{
    std::string bits;
    for (std::size_t i = 0; i < pattern.size(); ++i)
    {
        if (pattern.compare(i, 2, "0x") == 0)
        {
            const int byte = std::stoi(pattern.substr(i + 2, 2), nullptr, 16);
            for (int b = 7; b >= 0; --b)
            {
                bits.push_back((byte >> b) & 1 ? '1' : '0');
            }
            i += 3;
        }
        else if (pattern[i] == '0' || pattern[i] == '1')
        {
            bits.push_back(pattern[i]);
        }
    }
    return bits;
}

// A new stream holding the first `count` bits of `full`.
inline std::unique_ptr<BitStream> FirstBits(const BitStream& full, std::int32_t count)
{
    auto cut = std::make_unique<BitStream>();
    for (std::int32_t i = 0; i < count; ++i)
    {
        ((full.GetData()[i / 8] >> (7 - i % 8)) & 1) ? cut->Write1() : cut->Write0();
    }
    return cut;
}
