// Any bytes as the platform's user stats file: the reader takes them whole or leaves the data
// untouched, and what it takes is written again to the same data (no crash, no read past the
// bytes).
#include "platform/steam/SteamUserStatsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    steam::UserStatsData sentinel;
    sentinel.stats["sentinel"] = 1;
    steam::UserStatsData read = sentinel;
    if (!steam::ParseUserStats(bytes, read))
    {
        if (!(read == sentinel))
        {
            std::abort();
        }
        return 0;
    }
    steam::UserStatsData again;
    if (!steam::ParseUserStats(steam::FormatUserStats(read), again) || !(again == read))
    {
        std::abort();
    }
    return 0;
}
