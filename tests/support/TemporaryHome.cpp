/*
 * Redirects the home and XDG variables to a given folder, then sets up the base folders anew under
 * fixed names. The environment is changed first, so that the set-up runs with the new values.
 */
#include "TemporaryHome.h"

#include "base/utils/PathHelpers.h"

#include <string>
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
        // Each ScopedEnv holds the earlier value of its variable and restores it when the vector
        // is destroyed.
        m_environment.push_back(std::make_unique<ScopedEnv>(name, value));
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
}
} // namespace testsupport
