// A shop listing 20 folders of 200 items each, every item with two filter flags: the catalogue
// loaded from scratch (as the shop screen opens it) and brought in step without clearing (every
// entry is kept). The data objects are read once before, as in a running game.
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Kontor.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Builds a shop out of data files in a temporary folder and times how its catalogue is loaded from
// the shop object. The fixture writes the type table, the wares and the shop, starts the data
// store on them, creates the shop object and gives its id to the catalogue, in that order because
// each step uses the one before. Each benchmark has a fixture of its own, repeats the load in one
// of the two modes and counts the entries after the timing.
constexpr int kFolders = 20;
constexpr int kItemsPerFolder = 200;

class LargeShop
{
public:
    LargeShop()
    {
        ERROR()->consoleEnabled = false;
        SetLogFolder(temp.ProgramPath() + L"\\log\\");
        // Installed before any object is made, so that the shop created below already has the data
        // store's hooks.
        GameObjectHooks hooks;
        AddDataStoreHooks(hooks);
        GameObjectHooks::Install(hooks);
        // Gives a type to every key used in the files below; the two string_vector keys are the
        // ones written as comma-separated lists.
        temp.Write(
            "init/datatypes.ini",
            "price = long\nclothes = bool\nshiny = bool\nkontor = string_vector\nkontorfilter = string_vector\n");
        std::string folders;
        for (int f = 0; f < kFolders; ++f)
        {
            const std::string folder = "goods" + std::to_string(f);
            // The first folder gets no separator: two turns give "shop\goods0, shop\goods1".
            folders += (f == 0 ? "" : ", ") + std::string("shop\\") + folder;
            for (int i = 0; i < kItemsPerFolder; ++i)
            {
                // The names ware0 to ware199 repeat in every folder, so only folder and name
                // together tell two wares apart. Prices run from 10 to 209.
                temp.Write("init/shop/" + folder + "/ware" + std::to_string(i) + ".ini",
                           "price = " + std::to_string(10 + i) + "\nclothes = 1\nshiny = 1\n");
            }
        }
        temp.Write("init/special/bazaar.ini", "kontor = " + folders + "\nkontorfilter = clothes, shiny\n");
        // The store is told its folders before Init, and the files must be on disk by then.
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        GameObjectPtr shop;
        GAMEOBJECTMANAGER()->CreateObject(shop, L"bazaar", L"special", 0);
        kontor = KONTORCATALOGUE();
        kontor->Initialize();
        kontor->SetKontorObject(shop->GetId());
    }
    ~LargeShop()
    {
        // The singletons go while the hooks are still installed, and temp, being a member, is
        // destroyed only after this body. The kontor pointer must not be used from here on.
        DestroySingletons();
        GameObjectHooks::Reset();
    }
    LargeShop(const LargeShop&) = delete;
    LargeShop& operator=(const LargeShop&) = delete;

    testsupport::TempFolder temp;
    Kontor* kontor = nullptr;
};

void CheckSize(benchmark::State& state, const Kontor& kontor)
{
    // Expects 20 x 200 = 4,000. A ware counts once although it carries both filter flags, so
    // duplicates fail the check just as losses do.
    if (kontor.CountCategoryItems(L"") != kFolders * kItemsPerFolder)
    {
        state.SkipWithError("the catalogue lost items");
    }
}

void BM_KontorLoadFromObjectCleared(benchmark::State& state)
{
    LargeShop shop;
    for (auto _ : state)
    {
        shop.kontor->LoadFromObject(true);
    }
    CheckSize(state, *shop.kontor);
}
BENCHMARK(BM_KontorLoadFromObjectCleared)->Unit(benchmark::kMillisecond);

void BM_KontorLoadFromObjectInStep(benchmark::State& state)
{
    LargeShop shop;
    for (auto _ : state)
    {
        shop.kontor->LoadFromObject(false);
    }
    CheckSize(state, *shop.kontor);
}
BENCHMARK(BM_KontorLoadFromObjectInStep)->Unit(benchmark::kMillisecond);
} // namespace
