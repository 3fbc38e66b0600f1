// The user files as the player waits on them: WriteUserFile and ReadUserFile of an avatar with
// 200 owned actors and 500 items, and ScanUserFiles over 200 user files.
#include "TempFolder.h"
#include "TemporaryHome.h"
#include "UserProfileWorld.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/NiPoint3.h"
#include "game/economy/Inventory.h"
#include "game/economy/UserManager.h"
#include "game/objects/AppGameObject.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
// Times saving, reading and scanning user files inside a temporary home folder. BigProfile builds
// the user with actors and items and works out the path of the file; the write benchmark saves
// that profile again and again, the read benchmark saves it once and then loads it repeatedly. The
// scan needs only a folder of small files with matching names. Each benchmark makes its own world
// and ends by destroying the singletons, so nothing carries over to the next.
constexpr int kActors = 200;
constexpr int kItems = 500;
constexpr int kUserFiles = 200;

GameObjectPtr MakeObject(const std::wstring& name, const std::wstring& folder)
{
    GameObjectPtr object;
    AppGameObject::CreateObject(object, name, folder, NiPoint3(0.0f, 0.0f, 0.0f), -1.0f, true, 0, 0, 0);
    return object;
}

// The bundled data of the source tree, found as the tests find it.
struct BundledDataSource
{
    // The last argument 0 keeps a value that is already set in the environment. As a base of
    // BigProfile this runs before its members, so the variable is in place when the world is
    // constructed.
    BundledDataSource() { setenv("MENAGERIE_TEST_SOURCE", MENAGERIE_SOURCE_DIR "/tests/game/services", 0); }
};

// The user "Bob" with his avatar, 200 horses and 500 collars (every other one on a horse).
struct BigProfile : BundledDataSource
{
    BigProfile() : home(folder.Path() / "home")
    {
        UserManager* users = USERMANAGER();
        users->Initialize();
        users->CreateUser(L"Bob");
        GameObjectPtr avatar;
        users->GetAvatar(avatar);
        std::vector<std::uint32_t> horses;
        for (int i = 0; i < kActors; ++i)
        {
            const GameObjectPtr horse = MakeObject(L"horse", L"animal");
            users->AddActor(avatar->GetId(), horse->GetId(), true);
            horses.push_back(horse->GetId());
        }
        for (int i = 0; i < kItems; ++i)
        {
            const GameObjectPtr collar = MakeObject(L"biganimal_collar", L"animal");
            Inventory::AddItem(avatar->GetId(), collar->GetId());
            // Even items are equipped: item 0 goes to horse 0 and item 398 to horse 199, then item
            // 400 starts over at horse 0. The 250 equipped collars thus give the first 50 horses
            // two each.
            if (i % 2 == 0)
            {
                Inventory::EquipItem(avatar->GetId(), collar->GetId(),
                                     horses[static_cast<std::size_t>(i / 2) % horses.size()], false, false, true);
            }
        }
        // Must match the name under which the user is saved, since the file size and the read both
        // go through this path.
        path =
            GetBaseFolder(kBaseFolderSettings, true) + L"Bob-" + std::to_wstring(users->GetCurrentUserId()) + L".usr";
    }
    // Runs before the members are destroyed, so the home folder still exists while the singletons
    // shut down.
    ~BigProfile() { DestroySingletons(); }

    testsupport::UserProfileWorld world;
    // Declared before the home, which is built from its path; the order of these members matters.
    testsupport::TempFolder folder;
    testsupport::TemporaryHome home;
    std::wstring path;
};

void BM_WriteUserFile(benchmark::State& state)
{
    BigProfile profile;
    UserManager* users = USERMANAGER();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(users->SaveCurrentUser());
    }
    // file_size throws when the file is missing, so a save that wrote nothing does not go
    // unnoticed.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(win32::ResolvePath(profile.path)));
}
BENCHMARK(BM_WriteUserFile)->Unit(benchmark::kMillisecond);

void BM_ReadUserFile(benchmark::State& state)
{
    BigProfile profile;
    UserManager* users = USERMANAGER();
    // Produces the file for the loop, untimed.
    users->SaveCurrentUser();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(users->ReadUserFile(0, profile.path));
        state.PauseTiming();
        // Each read makes a whole profile anew; the next read starts from an empty world.
        GAMEOBJECTMANAGER()->Clear();
        // The avatar went with the cleared objects, so its id is reset rather than left naming an
        // object that is gone.
        users->SetAvatarId(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadUserFile)->Unit(benchmark::kMillisecond);

void BM_ScanUserFiles(benchmark::State& state)
{
    const BundledDataSource source;
    testsupport::UserProfileWorld world;
    testsupport::TempFolder folder;
    testsupport::TemporaryHome home(folder.Path() / "home");
    for (int i = 0; i < kUserFiles; ++i)
    {
        // Follows the name-id pattern of real user files, from user0-2.usr to user199-201.usr, so
        // that no name or id occurs twice.
        const std::wstring name = L"user" + std::to_wstring(i) + L"-" + std::to_wstring(i + 2) + L".usr";
        std::ofstream(win32::ResolvePath(GetBaseFolder(kBaseFolderSettings, true) + name)) << "x";
    }
    UserManager* users = USERMANAGER();
    for (auto _ : state)
    {
        users->ScanUserFiles();
        benchmark::DoNotOptimize(users->GetCurrentUserId());
    }
    DestroySingletons();
}
BENCHMARK(BM_ScanUserFiles)->Unit(benchmark::kMillisecond);
} // namespace
