// Any bytes as GRAPHICARRAY entries (split at newlines): the percentage reader never reads outside
// an entry, takes digits only (a value it reports is the entry's digits), and both picks choose an
// entry of the list.
#include "game/ai/MorphStatePick.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

void QuietFuzzLogs();

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= text.size())
    {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        entries.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& entry : entries)
    {
        std::uint32_t value = 0;
        // A value it reports is written in the entry (digits only, no sign, no other base).
        if (ParseMorphStateEntry(entry, value) && entry.find(std::to_string(value)) == std::string::npos)
        {
            std::abort();
        }
    }
    for (const std::uint32_t percentage : {0u, 25u, 50u, 99u})
    {
        std::string chosen;
        PickNearestMorphState(percentage, entries, chosen);
        if (std::find(entries.begin(), entries.end(), chosen) == entries.end())
        {
            std::abort();
        }
    }
    std::string highest;
    PickHighestMorphState(entries, highest);
    if (std::find(entries.begin(), entries.end(), highest) == entries.end())
    {
        std::abort();
    }
    return 0;
}
