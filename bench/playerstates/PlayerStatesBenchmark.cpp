// The player's way between the main menu and the park, headless: entering "ingame" with the
// bundled free-play park (goal under 1 s), and going back to the main menu from a park of 50,000
// objects with the living menu off, which empties the world (goal under 0.5 s).
#include "../gameobjects/BenchPark.h"
#include "BundledLevel.h"
#include "TempFolder.h"
#include "TemporaryHome.h"

#include "base/Application/ApplicationHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/components/Manager.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/LocationHooks.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/services/ServicesHooks.h"
#include "game/shell/Game.h"
#include "game/shell/StateMainMenu.h"
#include "game/shell/StateTest.h"
#include "tools/levelterrain/FreePlayTerrain.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
class BenchGame : public Game
{
public:
    void SetLevelFolders(std::vector<std::wstring> folders) { m_levelFolders = std::move(folders); }
    void Be(const std::string& name)
    {
        RequestState(name, true);
        StringStateMachine::Update();
    }
};

// The game over the bundled data with its real location loading and world reset; the main
// menu's first-start question answered with a user that exists.
struct ParkWorld
{
    explicit ParkWorld(bool withLevel)
    {
        // The bundled data as the tests find it, unless CTest said where.
        setenv("MENAGERIE_TEST_SOURCE", MENAGERIE_BENCH_SOURCE, 0);
        if (withLevel)
        {
            std::string text;
            std::string error;
            if (!BuildFreePlayLevelText(testsupport::BundledDataPath(), FreePlayLayout{}, text, error))
            {
                std::fprintf(stderr, "the bundled park cannot be built: %s\n", error.c_str());
                std::abort();
            }
            folder.Write("levels/freeplay.loc", text);
        }
        SetLogFolder(folder.ProgramPath() + L"\\log\\");
        home = std::make_unique<testsupport::TemporaryHome>(folder.Path() / "home");
        AppGameObjectHooks layer;
        AddUndoSystemHooks(layer);
        AppGameObjectHooks::Install(layer);
        if (!testsupport::StartBundledData())
        {
            std::abort();
        }
        ApplicationHooks hooks;
        AddGameStateHooks(hooks.states);
        ApplicationHooks::Install(hooks);
        ServicesHooks services;
        AddAppTerrainServicesHooks(services);
        ServicesHooks::Install(services);
        game = std::make_unique<BenchGame>();
        game->SetLevelFolders({folder.ProgramPath() + L"\\levels"});
        game->AddApplicationStates();
        // One name; a second question means the user could not be made, and the dialog gives up.
        STATEMAINMENU()->askUserName = [](std::wstring& name, std::int32_t)
        {
            static int asked = 0;
            name = L"bench";
            return ++asked == 1 ? 0 : gui::Manager::kTextEditDialogFailed;
        };
        STATEMAINMENU()->showMessage = [](const std::wstring&, const std::wstring&) {};
    }
    ~ParkWorld()
    {
        game.reset();
        ApplicationHooks::Reset();
        ServicesHooks::Reset();
        AppGameObjectHooks::Reset();
        DestroySingletons();
        testsupport::StopBundledData();
        home.reset();
    }

    testsupport::TempFolder folder;
    std::unique_ptr<testsupport::TemporaryHome> home;
    std::unique_ptr<BenchGame> game;
};

void EnterTheBundledParkFromTheMainMenu(benchmark::State& state)
{
    ParkWorld world(true);
    world.game->Be("mainmenu");
    for (auto _ : state)
    {
        STATETEST()->SetLocation(L"freeplay");
        world.game->Be("ingame");
        state.PauseTiming();
        if (GAMEOBJECTMANAGER()->GetObjectCount() == 0)
        {
            state.SkipWithError("the park did not load");
            break;
        }
        world.game->Be("mainmenu");
        state.ResumeTiming();
    }
}
BENCHMARK(EnterTheBundledParkFromTheMainMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

void BackToTheMainMenuFromALargePark(benchmark::State& state)
{
    ParkWorld world(false);
    benchpark::SchemaScope schema;
    world.game->Be("mainmenu");
    STATETEST()->SetLocation(L"none");
    world.game->Be("ingame");
    for (auto _ : state)
    {
        state.PauseTiming();
        benchpark::CreatePark(*GAMEOBJECTMANAGER(), 50000);
        state.ResumeTiming();
        world.game->Be("mainmenu");
        state.PauseTiming();
        if (GAMEOBJECTMANAGER()->GetObjectCount() != 0)
        {
            state.SkipWithError("the world was not emptied");
            break;
        }
        world.game->Be("ingame");
        state.ResumeTiming();
    }
}
BENCHMARK(BackToTheMainMenuFromALargePark)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
