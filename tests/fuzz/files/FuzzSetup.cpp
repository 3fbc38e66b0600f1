// Keeps the fuzz targets' log lines out of the working folder and off the console.
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "platform/win32/PathResolver.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

void QuietFuzzLogs()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("menagerie-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    SetLogFolder(win32::ToProgramPath(folder.string()) + L"\\");
    ERROR()->consoleEnabled = false;
    // The log singleton lives until the program ends; destroy it then, so the leak check at
    // exit sees a clean heap.
    std::atexit(DestroySingletons);
}
