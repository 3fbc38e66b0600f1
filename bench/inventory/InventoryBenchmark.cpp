// A shop or staff member holding 200 items: adding the 200th item (taken out again, so the list
// keeps its size) and finding the type held last.
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/data/DataImpl.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "game/economy/Inventory.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kHeldItems = 199;
constexpr int kItemTypes = 20;

class StockedOwner
{
public:
    StockedOwner()
    {
        ERROR()->consoleEnabled = false;
        SetLogFolder(temp.ProgramPath() + L"\\log\\");
        temp.Write("init/datatypes.ini", "unique = bool\n");
        for (int i = 0; i < kItemTypes; ++i)
        {
            temp.Write("init/item/ware" + std::to_string(i) + ".ini", "price = 1\n");
        }
        DataImpl* store = DATA();
        store->SetProgramFolder(temp.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        store->Init();
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"shop", L"building", 0);
        object->AddULongList("inventorylist", {});
        owner = object->GetId();
        // The types in turn, the last one held once only, at the end.
        for (int i = 0; i < kHeldItems; ++i)
        {
            const int type = i == kHeldItems - 1 ? kItemTypes - 1 : i % (kItemTypes - 1);
            Inventory::AddItem(owner, Make(L"ware" + std::to_wstring(type)));
        }
    }
    ~StockedOwner() { DestroySingletons(); }
    StockedOwner(const StockedOwner&) = delete;
    StockedOwner& operator=(const StockedOwner&) = delete;

    static std::uint32_t Make(const std::wstring& name)
    {
        GameObjectPtr item;
        GAMEOBJECTMANAGER()->CreateObject(item, name, L"item", 0);
        return item->GetId();
    }

    testsupport::TempFolder temp;
    std::uint32_t owner = 0;
};

// The scan for the same id, the data check and the synchronisation (offline: the flags are
// cleared); RemoveItem keeps the list at 199 items before each add.
void BM_InventoryAddItem(benchmark::State& state)
{
    StockedOwner stocked;
    const std::uint32_t item = StockedOwner::Make(L"ware3");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Inventory::AddItem(stocked.owner, item, false));
        Inventory::RemoveItem(stocked.owner, item);
    }
    if (Inventory::GetItems(stocked.owner).size() != kHeldItems)
    {
        state.SkipWithError("the list did not keep its size");
    }
}
BENCHMARK(BM_InventoryAddItem);

void BM_InventoryFindItem(benchmark::State& state)
{
    StockedOwner stocked;
    Inventory::AddItem(stocked.owner, StockedOwner::Make(L"ware0"));
    const std::wstring name = L"ware" + std::to_wstring(kItemTypes - 1);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Inventory::FindItem(stocked.owner, name, L"item"));
    }
}
BENCHMARK(BM_InventoryFindItem);
} // namespace
