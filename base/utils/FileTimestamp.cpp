#include "base/utils/FileTimestamp.h"

#include "platform/win32/FileApi.h"
#include "platform/win32/PathResolver.h"

#include <ctime>

#include <sys/stat.h>

namespace
{
std::int64_t StampOfLocalSeconds(std::time_t seconds)
{
    std::tm local{};
    if (!localtime_r(&seconds, &local))
    {
        return -1;
    }
    return static_cast<std::int64_t>(local.tm_year) * 31536000 + static_cast<std::int64_t>(local.tm_yday) * 86400 +
           local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}
} // namespace

std::int64_t FileTimeToTimestamp(const FILETIME& time)
{
    const std::uint64_t ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    constexpr std::uint64_t kUnixEpoch = 116444736000000000ull;
    if (ticks < kUnixEpoch)
    {
        return -1;
    }
    return StampOfLocalSeconds(static_cast<std::time_t>((ticks - kUnixEpoch) / 10000000ull));
}

std::int64_t GetFileWriteTime(const std::wstring& path)
{
    if (path.empty())
    {
        return -1;
    }
    // One look at the file itself: a find lists the whole folder for every file asked about, which
    // made a scan of many files quadratic. Patterns still go through the find.
    const std::string host = win32::ResolvePath(path);
    struct stat status
    {
    };
    if (!host.empty() && stat(host.c_str(), &status) == 0)
    {
        return status.st_mtime < 0 ? -1 : StampOfLocalSeconds(status.st_mtime);
    }
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
    {
        return -1;
    }
    FindClose(find);
    return FileTimeToTimestamp(data.ftLastWriteTime);
}
