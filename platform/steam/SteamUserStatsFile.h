#pragma once
// The file of the offline user's stats, achievements and leaderboard bests: UTF-8 text lines
//   menagerie-userstats 1
//   stat <name> <signed 32-bit>
//   achievement <name> <0 or 1>
//   leaderboard <name> <signed 32-bit>
//   end
// Names are API names (printable characters without blanks). The reader takes a file whole or
// not at all: a line it does not know, a repeated name, a number out of range or a missing "end"
// make the file damaged.
#include <cstdint>
#include <map>
#include <string>

namespace steam
{
struct UserStatsData
{
    std::map<std::string, std::int32_t> stats;
    std::map<std::string, bool> achievements;
    std::map<std::string, std::int32_t> leaderboards;

    bool operator==(const UserStatsData&) const = default;
};

// A name the platform takes: 1 to k_cchStatNameMax - 1 bytes of printable ASCII without blanks.
bool IsValidApiName(const char* name);

// False (with `data` untouched) for bytes that are no whole stats file.
bool ParseUserStats(const std::string& bytes, UserStatsData& data);
std::string FormatUserStats(const UserStatsData& data);

enum class UserStatsLoad
{
    loaded,
    missing,
    // Unreadable or not a whole stats file: it was moved aside (see LoadUserStatsFile).
    damaged,
    // Damaged and could not be moved aside: it must not be written over.
    blocked,
};

// Reads the file at the host path. A damaged file is logged (stderr and the warning hook) and
// renamed to "<path>.damaged" (or "<path>.damaged.<n>" when that exists), so that the next store
// never overwrites it; `data` is then empty.
UserStatsLoad LoadUserStatsFile(const std::string& path, UserStatsData& data);
// Writes the file atomically (temporary file, sync, rename), making its folder when missing.
// failure receives the reason when the result is false.
bool SaveUserStatsFile(const std::string& path, const UserStatsData& data, std::string& failure);
} // namespace steam
