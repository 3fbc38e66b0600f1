// Keeps the fuzz targets' log lines out of the working folder and off the console.
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "platform/win32/PathResolver.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// Made before the exit handlers below are registered, so it outlives them.
std::filesystem::path& LogFolder()
{
    static std::filesystem::path folder;
    return folder;
}

void RemoveLogFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(LogFolder(), ignored);
}
} // namespace

void QuietFuzzLogs()
{
    std::filesystem::path& folder = LogFolder();
    folder = std::filesystem::temp_directory_path() / ("menagerie-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    SetLogFolder(win32::ToProgramPath(folder.string()) + L"\\");
    ERROR()->consoleEnabled = false;
    // Exit handlers run last-registered first: the log singleton is destroyed (so the leak check
    // at exit sees a clean heap and the log file is closed), then its folder goes.
    std::atexit(RemoveLogFolder);
    std::atexit(DestroySingletons);
}
