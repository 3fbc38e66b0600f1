// The save command and the autosave of a 50,000-object park (twenty variables each) through the
// load-save system, packed, into the user's save folder below a private HOME. The main thread
// stands still while the park is written. Goals: a packed save 1.5 s, the memory it adds 64 MB.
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

#include "TempFolder.h"
#include "TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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
        SetLogFolder(folder.ProgramPath() + L"\\");
        ERROR()->consoleEnabled = false;
        home = std::make_unique<testsupport::TemporaryHome>(folder.Path());
        USERMANAGER()->SetUserString(kUserNameKey, L"Bench");
        std::wstring userFolder;
        ready =
            home->ready && USERMANAGER()->TryGetUserString(userFolder, kUserNameKey) && CreateFolderPath(userFolder);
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
    }

    testsupport::TempFolder folder;
    std::unique_ptr<testsupport::TemporaryHome> home;
    bool ready = false;
    benchpark::SchemaScope schema;
    BenchLocation ingame;
    std::unique_ptr<Game> game;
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
    const long before = benchpark::PeakResidentKilobytes();
    for (auto _ : state)
    {
        if (park.game->SaveGame(false) != L"park.sav")
        {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.counters["objects"] = kParkObjects;
    // Packing maps the plain text the save just wrote: its pages are the file cache's, yet they
    // count here as resident.
    state.counters["addedPeakMB"] = static_cast<double>(benchpark::PeakResidentKilobytes() - before) / 1024.0;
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
