#include "TemporaryHome.h"

#include "base/utils/PathHelpers.h"

#include <cstdlib>
#include <utility>

namespace testsupport
{
TemporaryHome::TemporaryHome(const std::filesystem::path& home)
{
    std::filesystem::create_directories(home);
    const std::string host = home.string();
    const std::pair<const char*, std::string> values[] = {
        {"HOME", host}, {"XDG_CONFIG_HOME", host + "/.config"}, {"XDG_DATA_HOME", host + "/.local/share"}};
    for (const auto& [name, value] : values)
    {
        const char* previous = std::getenv(name);
        m_saved.push_back({name, previous != nullptr, previous ? previous : ""});
        setenv(name, value.c_str(), 1);
    }
    ResetBaseFolders();
    SetBaseFolderName(L"Menagerie", kBaseFolderCompany);
    SetBaseFolderName(L"Menagerie", kBaseFolderUser);
    SetBaseFolderName(L"Settings", kBaseFolderSettings);
    SetBaseFolderName(L"log", kBaseFolderLog);
    SetBaseFolderName(L"Screenshots", kBaseFolderScreenshots);
    ready = InitBaseFolders(true);
}

TemporaryHome::~TemporaryHome()
{
    ResetBaseFolders();
    for (const Saved& saved : m_saved)
    {
        if (saved.set)
        {
            setenv(saved.name, saved.value.c_str(), 1);
        }
        else
        {
            unsetenv(saved.name);
        }
    }
}
} // namespace testsupport
