// Any bytes as a level folder's "workshop.txt": ReadItemFile reads only a short file whole, and
// FindItemIndex names an installed item exactly when the text is that item's id in decimal digits
// (white space around them allowed); no crash, no read past the text.
#include "game/services/UGCInterfaceSteam.h"
#include "game/services/UGCItem.h"
#include "platform/steam/SteamApi.h"
#include "platform/win32/PathResolver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

void QuietFuzzLogs();

namespace
{
constexpr std::uint64_t kInstalledIds[] = {5, 18446744073709551615ull};

std::filesystem::path g_itemFileFolder;
UGCInterfaceSteam* g_itemFileBackEnd = nullptr;

void EndItemFileFuzz()
{
    delete g_itemFileBackEnd;
    g_itemFileBackEnd = nullptr;
    SteamAPI_Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(g_itemFileFolder, ignored);
}

void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

// The strict reading the lookup must agree with.
bool ExpectedItem(const std::wstring& text, std::uint64_t& id)
{
    std::size_t first = text.find_first_not_of(L" \t\r\n\v\f");
    if (first == std::wstring::npos)
    {
        return false;
    }
    const std::size_t last = text.find_last_not_of(L" \t\r\n\v\f");
    const std::wstring digits = text.substr(first, last - first + 1);
    if (digits.empty() || digits.find_first_not_of(L"0123456789") != std::wstring::npos)
    {
        return false;
    }
    for (const std::uint64_t installed : kInstalledIds)
    {
        const std::wstring wanted = std::to_wstring(installed);
        const std::size_t zeros = digits.find_first_not_of(L'0');
        if (zeros != std::wstring::npos && digits.substr(zeros) == wanted)
        {
            id = installed;
            return true;
        }
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    g_itemFileFolder = std::filesystem::temp_directory_path() / ("menagerie-fuzz-ugc-" + std::to_string(getpid()));
    for (const std::uint64_t id : kInstalledIds)
    {
        std::filesystem::create_directories(g_itemFileFolder / "content" / std::to_string(id));
    }
    std::filesystem::create_directories(g_itemFileFolder / "level");
    setenv("MENAGERIE_CONTENT_ROOT", (g_itemFileFolder / "content").c_str(), 1);
    SteamAPI_Init();
    g_itemFileBackEnd = new UGCInterfaceSteam();
    g_itemFileBackEnd->Initialize();
    while (g_itemFileBackEnd->GetOutstandingQueryCount() > 0)
    {
        SteamAPI_RunCallbacks();
    }
    // Runs before the log's own exit handlers (registered earlier, so run later).
    std::atexit(EndItemFileFuzz);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file(g_itemFileFolder / "level" / "workshop.txt", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::wstring idText;
    const bool read =
        g_itemFileBackEnd->ReadItemFile(win32::ToProgramPath((g_itemFileFolder / "level").string()), idText);
    Check(read == (size > 0 && size <= 32));
    // The bytes as a text directly too, so longer texts reach the lookup.
    const std::wstring bytes(data, data + size);
    const std::wstring* texts[] = {read ? &idText : nullptr, &bytes};
    for (const std::wstring* text : texts)
    {
        if (!text)
        {
            continue;
        }
        std::int32_t index = -1;
        std::uint64_t expected = 0;
        const bool found = g_itemFileBackEnd->FindItemIndex(*text, index);
        Check(found == ExpectedItem(*text, expected));
        if (found)
        {
            const UGCItem* item = g_itemFileBackEnd->GetItem(index);
            Check(item && item->GetIdText() == std::to_wstring(expected));
        }
    }
    return 0;
}
