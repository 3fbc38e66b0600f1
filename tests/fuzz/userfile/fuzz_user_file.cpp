// Any bytes as a user file: ReadUserFile takes them without a crash; whatever profile it made
// has one avatar at most, owned actors that exist and items held once; the generator keeps a
// state it can write; then the world is emptied for the next input.
#include "UserProfileWorld.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/utils/MTRand.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "platform/win32/PathResolver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

void QuietFuzzLogs();

namespace
{
std::filesystem::path g_userFileFolder;
std::unique_ptr<testsupport::UserProfileWorld> g_userWorld;

void EndUserFileFuzz()
{
    // Before the tables the world filled are destroyed at exit, not after them.
    g_userWorld.reset();
    std::error_code ignored;
    std::filesystem::remove_all(g_userFileFolder, ignored);
}

void CheckUserFile(bool condition)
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
    setenv("MENAGERIE_TEST_SOURCE", MENAGERIE_SOURCE_DIR "/tests/game/services", 0);
    g_userWorld = std::make_unique<testsupport::UserProfileWorld>();
    CheckUserFile(g_userWorld->ready);
    g_userFileFolder = std::filesystem::temp_directory_path() / ("menagerie-fuzz-user-" + std::to_string(getpid()));
    std::filesystem::create_directories(g_userFileFolder);
    std::atexit(&EndUserFileFuzz);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path file = g_userFileFolder / "bob-2.usr";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    UserManager* users = USERMANAGER();
    users->ReadUserFile(0, win32::ToProgramPath(file.string()));
    GameObjectPtr avatar;
    if (users->GetAvatar(avatar) && avatar)
    {
        for (const std::uint32_t id : users->GetUserActorList(avatar->GetId()))
        {
            CheckUserFile(GAMEOBJECTMANAGER()->ObjectOrNull(id) != nullptr);
        }
        const std::vector<std::uint32_t>& items = Inventory::GetItems(avatar->GetId());
        CheckUserFile(std::set<std::uint32_t>(items.begin(), items.end()).size() == items.size());
    }
    std::ostringstream generator;
    MTRAND()->Save(generator);
    std::istringstream again(generator.str());
    CheckUserFile(MTRAND()->Load(again));
    GAMEOBJECTMANAGER()->Clear();
    users->SetAvatarId(0);
    return 0;
}
