#pragma once
// Comparisons of the short names and tags a document is made of, a word at a time: the reader
// and the tree make a few of them per leaf, where a library call costs more than the work.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

inline std::uint64_t LoadXMLWord64(const char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

inline std::uint32_t LoadXMLWord32(const char* bytes)
{
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

// Whether n bytes are equal; words overlap at the end rather than reading past it.
inline bool SameXMLBytes(const char* a, const char* b, std::size_t n)
{
    if (n >= 8)
    {
        for (std::size_t at = 0; at + 8 < n; at += 8)
        {
            if (LoadXMLWord64(a + at) != LoadXMLWord64(b + at))
            {
                return false;
            }
        }
        return LoadXMLWord64(a + n - 8) == LoadXMLWord64(b + n - 8);
    }
    if (n >= 4)
    {
        return LoadXMLWord32(a) == LoadXMLWord32(b) && LoadXMLWord32(a + n - 4) == LoadXMLWord32(b + n - 4);
    }
    for (std::size_t at = 0; at < n; ++at)
    {
        if (a[at] != b[at])
        {
            return false;
        }
    }
    return true;
}

// Byte order of names, as std::string_view compares them.
inline bool XMLNameLess(std::string_view a, std::string_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    std::size_t at = 0;
    for (; at + 8 <= common; at += 8)
    {
        const std::uint64_t left = __builtin_bswap64(LoadXMLWord64(a.data() + at));
        const std::uint64_t right = __builtin_bswap64(LoadXMLWord64(b.data() + at));
        if (left != right)
        {
            return left < right;
        }
    }
    for (; at < common; ++at)
    {
        if (a[at] != b[at])
        {
            return static_cast<unsigned char>(a[at]) < static_cast<unsigned char>(b[at]);
        }
    }
    return a.size() < b.size();
}
