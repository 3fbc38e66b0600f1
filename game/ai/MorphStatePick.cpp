/*
 * Turns entries such as worn_50 into numbers and picks one entry of a list, either the one nearest
 * a given percentage or the one with the highest value. Both pickers run each entry through the
 * same parser and pass over what it rejects, so a malformed entry can only win as the default
 * first entry. Nothing is kept between calls, and results go out through the reference arguments
 * alone.
 */
#include "game/ai/MorphStatePick.h"

#include <cstddef>
#include <limits>
#include <string_view>

bool ParseMorphStateEntry(const std::string& entry, std::uint32_t& value)
{
    std::string_view parts[2];
    std::size_t count = 0;
    std::size_t start = 0;
    while (start <= entry.size())
    {
        // Empty parts are dropped: _worn__50 still gives the parts worn and 50, while worn_50_2
        // fails at its third part.
        std::size_t end = entry.find('_', start);
        end = end == std::string::npos ? entry.size() : end;
        if (end > start)
        {
            if (count == 2)
            {
                return false;
            }
            parts[count++] = std::string_view(entry).substr(start, end - start);
        }
        start = end + 1;
    }
    if (count != 2)
    {
        return false;
    }
    std::string_view number = parts[1];
    while (!number.empty() && (number.front() == ' ' || (number.front() >= '\t' && number.front() <= '\r')))
    {
        number.remove_prefix(1);
    }
    // Digits only: a sign would wrap a negative number into a huge percentage.
    if (number.empty() || number.front() < '0' || number.front() > '9')
    {
        return false;
    }
    std::uint64_t read = 0;
    for (const char c : number)
    {
        if (c < '0' || c > '9')
        {
            break;
        }
        read = read * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so read is below 2^32 before the next multiplication and the
        // 64-bit value cannot wrap, however long the digits run.
        if (read > std::numeric_limits<std::uint32_t>::max())
        {
            return false;
        }
    }
    value = static_cast<std::uint32_t>(read);
    return true;
}

void PickNearestMorphState(std::uint32_t percentage, const std::vector<std::string>& entries, std::string& text)
{
    if (entries.empty())
    {
        return;
    }
    std::size_t best = 0;
    // Entries are below 100, so for a percentage up to 100 no distance exceeds 100 and the first
    // valid entry always beats this start value.
    std::uint32_t bestDistance = 101;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        std::uint32_t v = 0;
        if (!ParseMorphStateEntry(entries[i], v) || v >= 100)
        {
            continue;
        }
        const std::uint32_t distance = v > percentage ? v - percentage : percentage - v;
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    text = entries[best];
}

void PickHighestMorphState(const std::vector<std::string>& entries, std::string& text)
{
    if (entries.empty())
    {
        return;
    }
    std::size_t best = 0;
    std::uint32_t bestValue = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        std::uint32_t v = 0;
        if (ParseMorphStateEntry(entries[i], v) && v > bestValue)
        {
            best = i;
            bestValue = v;
        }
    }
    text = entries[best];
}
