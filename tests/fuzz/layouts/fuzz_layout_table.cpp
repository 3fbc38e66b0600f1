// The layout loader on arbitrary table bytes behind the byte-order mark: no crash, no read outside
// the table, and no grid larger than the loader's limit, whatever the number, colour and vector
// cells hold.
#include "base/gui/components/Container.h"
#include "base/gui/layers/ContainerLoad.h"
#include "platform/win32/PathResolver.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

void QuietFuzzLogs();

namespace
{
std::filesystem::path& TablePath()
{
    static std::filesystem::path path;
    return path;
}

void RemoveTable()
{
    std::error_code ignored;
    std::filesystem::remove(TablePath(), ignored);
}

std::size_t CountComponents(const gui::Component* component)
{
    std::size_t count = 1;
    if (const auto* container = dynamic_cast<const gui::Container*>(component))
    {
        for (const gui::Component* child : container->children)
        {
            count += CountComponents(child);
        }
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    TablePath() =
        std::filesystem::temp_directory_path() / ("menagerie-fuzz-layout-" + std::to_string(getpid()) + ".txt");
    std::atexit(RemoveTable);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(TablePath().c_str(), "wb");
    if (!file)
    {
        return 0;
    }
    std::fwrite("\xFF\xFE", 1, 2, file);
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::unique_ptr<gui::Container> root(
        gui::LoadContainerTable(win32::ToProgramPath(TablePath().string()), nullptr, L"fuzz", {}, false));
    // Every row makes at most one grid; a table of this size has at most size/2 rows.
    if (root && CountComponents(root.get()) > 1 + (size / 2 + 1) * gui::kMaxLayoutGridCells)
    {
        std::abort();
    }
    return 0;
}
