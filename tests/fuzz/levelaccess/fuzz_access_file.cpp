// Any bytes as an access file: ReadAccessFile takes them without a crash, every level of the line
// reading has its own order below the number of entries, and the mission list built by order has
// exactly one slot per entry, each filled slot naming an entry.
#include "game/services/LevelAccess.h"

#include "platform/win32/PathResolver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

void QuietFuzzLogs();

namespace
{
std::filesystem::path g_accessFileFolder;

void EndAccessFileFuzz()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_accessFileFolder, ignored);
}

void CheckAccess(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    g_accessFileFolder = std::filesystem::temp_directory_path() / ("menagerie-fuzz-access-" + std::to_string(getpid()));
    std::filesystem::create_directories(g_accessFileFolder);
    std::atexit(&EndAccessFileFuzz);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = g_accessFileFolder / "LevelAccess.ini";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    LevelAccess::Table table;
    CheckAccess(LevelAccess::ReadAccessFile(win32::ToProgramPath(file.string()), table));
    std::set<std::uint16_t> orders;
    std::size_t placed = 0;
    for (const auto& [name, entry] : table)
    {
        CheckAccess(!name.empty());
        CheckAccess(entry.order < table.size());
        placed += orders.insert(entry.order).second ? 1 : 0;
    }
    LevelAccess access;
    access.Missions() = table;
    std::vector<std::wstring> list;
    CheckAccess(access.GetMissionList(list) == !table.empty());
    CheckAccess(list.size() == table.size());
    std::size_t filled = 0;
    for (const std::wstring& name : list)
    {
        CheckAccess(name.empty() || table.count(name) == 1);
        filled += name.empty() ? 0 : 1;
    }
    // Every distinct order is one filled slot.
    CheckAccess(filled == placed);
    return 0;
}
