// The version file on any text: packed as the build packs it (bytes that already carry the
// container's tag are written as they are), read by the application's reader in a working
// folder of its own, then checked against its data-file hashes. The same text is the
// "preload.ini" of the init folder the base-data preload reads. Never a crash, never a hang,
// and a fault always names its box.
#include "MinimalApplication.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/DataFileCheck.h"
#include "base/Application/VersionDef.h"
#include "base/data/IniFile.h"
#include "base/utils/Compression.h"
#include "base/utils/PathHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

void QuietFuzzLogs();

namespace
{
class FuzzApplication : public MinimalApplication
{
public:
    VersionDef Read() const { return ReadVersionDef(); }
    // The base-data preload over the version file just read.
    void Preload(std::unique_ptr<IniFile> versionFile)
    {
        m_versionFile = std::move(versionFile);
        LoadBaseData();
        m_versionFile.reset();
    }
};

// A graphic data that holds the folder "objects" and its entry "fence".
bool FuzzPreloadFolder(const std::wstring& folder)
{
    return folder == L"objects";
}

bool FuzzPreloadEntry(const std::wstring& name, const std::wstring& folder)
{
    return folder == L"objects" && name == L"fence";
}

std::filesystem::path& WorkFolder()
{
    static std::filesystem::path folder;
    return folder;
}

void RemoveWorkFolder()
{
    std::error_code ignored;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    std::filesystem::remove_all(WorkFolder(), ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Pack(std::string text)
{
    Compression compression;
    for (int attempt = 0; attempt < 4; ++attempt)
    {
        if (compression.Compress(static_cast<std::uint32_t>(text.size()),
                                 reinterpret_cast<const std::uint8_t*>(text.data())))
        {
            return "COMP" + std::string(reinterpret_cast<const char*>(compression.GetBuffer()), compression.GetSize());
        }
        text += "\n//" + std::string(512, '-') + "\n";
    }
    return std::string();
}

FuzzApplication* g_application = nullptr;
std::string g_defName;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietFuzzLogs();
    WorkFolder() = std::filesystem::temp_directory_path() / ("menagerie-fuzz-def-" + std::to_string(getpid()));
    std::filesystem::create_directories(WorkFolder() / "init");
    std::atexit(RemoveWorkFolder);
    // The user's folders (documents, application data) the reader may create stay inside.
    const std::string home = (WorkFolder() / "home").string();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").c_str(), 1);
    std::filesystem::current_path(WorkFolder());
    // Data files the fuzzed "hkfiles" lists can name.
    WriteFile(WorkFolder() / "a.txt", "alpha");
    WriteFile(WorkFolder() / "empty.txt", "");
    WriteFile(WorkFolder() / "init" / "data.ini", "key=value\n");
    const std::wstring title = GetExecutableTitle();
    g_defName = std::string(title.begin(), title.end()) + ".def";
    ApplicationHooks hooks;
    hooks.systems.preloadGraphicFolder = &FuzzPreloadFolder;
    hooks.systems.preloadGraphicEntry = &FuzzPreloadEntry;
    ApplicationHooks::Install(hooks);
    g_application = new FuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    WriteFile(WorkFolder() / "init" / "preload.ini", bytes);
    if (bytes.compare(0, 4, "COMP") != 0)
    {
        bytes = Pack(bytes);
    }
    WriteFile(WorkFolder() / g_defName, bytes);

    VersionDef def = g_application->Read();
    if (def.fault && (def.fault->caption.empty() || def.fault->text.empty()))
    {
        std::abort(); // a fault the player would see as an empty box
    }
    if (def.file && def.file->IsLoaded())
    {
        CheckDefFileHashes(*def.file);
    }
    g_application->Preload(std::move(def.file));
    return 0;
}
