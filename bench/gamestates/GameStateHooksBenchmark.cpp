// The game's share of a state change between two states of one location: the veto hook with an
// avatar, its riding actor and the screens of the state left, then the after-change hook with
// its quest event. Goal: well under the whole change's 1 ms.
#include "base/Application/LocationState.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/utils/Singleton.h"
#include "game/economy/UserManager.h"
#include "game/screens/GuiScreens.h"
#include "game/shell/Game.h"

#include <benchmark/benchmark.h>

namespace
{
class BenchLocation : public LocationState
{
public:
    explicit BenchLocation(const std::string& name) : LocationState(name) {}
};

void GameHooksBetweenTwoLocationStates(benchmark::State& state)
{
    {
        BenchLocation outdoor("outdoor");
        BenchLocation airport("airport");
        outdoor.SetLocation(L"Savanna");
        airport.SetLocation(L"Savanna");
        Game game;
        game.AddState(&outdoor);
        game.AddState(&airport);
        InitGuiScreens();
        GameObjectPtr avatar;
        GameObjectPtr actor;
        GAMEOBJECTMANAGER()->CreateObject(avatar, L"avatar", L"avatar", 7);
        GAMEOBJECTMANAGER()->CreateObject(actor, L"horse", L"animal", 8);
        avatar->AddBool("animalowner", true);
        avatar->AddULongList("useractorlist", {8});
        avatar->AddULongList("linkedobjects", {8}); // the player rides the horse
        actor->AddBool("animal", true);
        USERMANAGER()->SetAvatarId(7);
        bool toAirport = true;
        for (auto _ : state)
        {
            const char* to = toAirport ? "airport" : "outdoor";
            const char* from = toAirport ? "outdoor" : "airport";
            benchmark::DoNotOptimize(game.OnStateChanging(to, from));
            benchmark::DoNotOptimize(game.OnStateChanged(to, from));
            toAirport = !toAirport;
        }
    }
    DestroySingletons();
}
BENCHMARK(GameHooksBetweenTwoLocationStates)->Unit(benchmark::kMicrosecond);
} // namespace
