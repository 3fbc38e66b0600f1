// The save command and the autosave of a 50,000-object park (twenty variables each) through the
// load-save system, packed, into the user's save folder below a private HOME. The main thread
// stands still while the park is written. Goal: under 1 s each.
#include "base/Application/EventData.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "bench/gameobjects/BenchPark.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiFrontend.h"
#include "game/services/LoadSaveImpl.h"
#include "game/shell/Game.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kParkObjects = 50000;

class BenchLocation : public LocationState
{
public:
    BenchLocation() : LocationState("ingame") {}
};

// A private HOME with the user folders, a running game in "ingame" and the park; everything
// removed at the end.
class SavingPark
{
public:
    SavingPark()
    {
        m_folder = std::filesystem::temp_directory_path() / ("menagerie-bench-savegame-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        const std::string home = m_folder.string();
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        SetLogFolder(win32::ToProgramPath(home) + L"\\");
        ERROR()->consoleEnabled = false;
        ResetBaseFolders();
        SetBaseFolderName(L"Menagerie", kBaseFolderCompany);
        SetBaseFolderName(L"Menagerie", kBaseFolderUser);
        SetBaseFolderName(L"Settings", kBaseFolderSettings);
        ready = InitBaseFolders(true);
        USERMANAGER()->SetUserString(kUserNameKey, L"Bench");
        std::wstring userFolder;
        ready = ready && USERMANAGER()->TryGetUserString(userFolder, kUserNameKey) && CreateFolderPath(userFolder);
        game = std::make_unique<Game>();
        game->AddState(&ingame);
        game->RequestState("ingame", false);
        game->StringStateMachine::Update();
        benchpark::CreatePark(*GAMEOBJECTMANAGER(), kParkObjects);
    }
    ~SavingPark()
    {
        game.reset();
        DestroySingletons();
        ResetBaseFolders();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    bool ready = false;
    benchpark::SchemaScope schema;
    BenchLocation ingame;
    std::unique_ptr<Game> game;

private:
    std::filesystem::path m_folder;
};

void SaveGameOfFiftyThousandObjects(benchmark::State& state)
{
    SavingPark park;
    if (!park.ready)
    {
        state.SkipWithError("the user folders cannot be made");
        return;
    }
    LOADSAVE()->compress = state.range(0) != 0;
    GUIFRONTEND()->saveName = L"park.sav";
    for (auto _ : state)
    {
        if (park.game->SaveGame(false) != L"park.sav")
        {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.counters["objects"] = kParkObjects;
}
// Argument: 1 packed (the default of saved games), 0 with "nocompression".
BENCHMARK(SaveGameOfFiftyThousandObjects)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void AutoSaveOfFiftyThousandObjects(benchmark::State& state)
{
    SavingPark park;
    if (!park.ready)
    {
        state.SkipWithError("the user folders cannot be made");
        return;
    }
    LOADSAVE()->compress = state.range(0) != 0;
    park.game->SetAutoSave(5);
    EventData tick;
    tick.type = evtTimer;
    for (auto _ : state)
    {
        LOADSAVE()->UpdateTimed(tick);
    }
    if (LOADSAVE()->GetFileName() != L"autosave.sav")
    {
        state.SkipWithError("the autosave did not write autosave.sav");
    }
    state.counters["objects"] = kParkObjects;
}
BENCHMARK(AutoSaveOfFiftyThousandObjects)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
} // namespace
