// The pie menu's command items. UpdateState of all 29 items on one animal, as the menu runs it
// every second (goal: under 50 us), and one fee equalisation over a folder of 5,000 objects of
// which every other one shares the target's kind (goal: under 5 ms): once with every fee already
// equal (the walk alone) and once with half the fees to change and their guest books to clear.
#include "MinimalApplication.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Button.h"
#include "base/gui/core/GuiApplication.h"
#include "base/utils/Singleton.h"
#include "bench/support/BenchScreen.h"
#include "game/screens/GuiPieMenuBuildingActions.h"
#include "game/screens/GuiPieMenuObjectActions.h"
#include "game/screens/ScreensHooks.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kFolderObjects = 5000;

// The answers of the game: the animal may be sold, a vet is there, nothing is being built.
void InstallCommandDoubles()
{
    // Starts from a fresh set of hooks and fills in three answers; a benchmark that needs a
    // further hook has to add it to the installed set, as BM_EqualizeFees does.
    ScreensHooks hooks;
    hooks.canRemoveObject = [](const GameObjectPtr&) { return true; };
    hooks.findStaffForAction = [](const GameObjectPtr&, std::int32_t) { return 7u; };
    hooks.getParkLevel = [] { return 10; };
    ScreensHooks::Install(hooks);
}

// Gives each benchmark its own application, screen and GUI tree, and takes the singletons down
// again so that the next run starts anew. The screen and the hooks are installed before the first
// GUI component is made.
class CommandItemsFixture
{
public:
    CommandItemsFixture()
    {
        screen.Install();
        InstallCommandDoubles();
        owner = new gui::Container(nullptr, gui::GuiTypeContainer);
        gui::GUIMANAGER()->AddChild(owner, true, false);
        slot = new gui::Button(owner);
    }
    ~CommandItemsFixture()
    {
        // This body runs before the members are destroyed, so both managers are deleted while the
        // application and the screen still exist.
        ScreensHooks::Reset();
        DeleteSingleton<GameObjectManager>();
        DeleteSingleton<gui::Manager>();
        gui::SetGuiApplication(nullptr);
    }
    // Makes one item with a button of its own and the shared slot. An item that could not be made
    // is left out of the list, so a caller notices it by the count.
    template <class T> void Add()
    {
        if (T* item = CreateGuiCommandItem<T>(new gui::Button(owner), slot, nullptr, false))
        {
            owner->AddChild(item, true, false);
            items.push_back(item);
        }
    }

    // Members are built in this order and destroyed in reverse: the application exists before the
    // screen and outlives it.
    MinimalApplication application;
    benchsupport::BenchScreen screen;
    gui::Container* owner = nullptr;
    gui::Button* slot = nullptr;
    std::vector<GuiCommandItem*> items;
};

void BM_UpdateAllPieItems(benchmark::State& state)
{
    CommandItemsFixture fixture;
    // The pie menu's 29 items in its order.
    fixture.Add<GuiPieMenuStamp>();
    fixture.Add<GuiPieMenuObserve>();
    fixture.Add<GuiPieMenuOpen>();
    fixture.Add<GuiPieMenuClose>();
    fixture.Add<GuiPieMenuAddFence>();
    fixture.Add<GuiCommandPickup>();
    fixture.Add<GuiCommandCustomize>();
    fixture.Add<GuiPieMenuEducade>();
    fixture.Add<GuiPieMenuAddRail>();
    fixture.Add<GuiPieMenuNextVehicle>();
    fixture.Add<GuiPieMenuPreviousVehicle>();
    fixture.Add<GuiPieMenuNextRail>();
    fixture.Add<GuiPieMenuPreviousRail>();
    fixture.Add<GuiPieMenuStation>();
    fixture.Add<GuiPieMenuIncreaseArea>();
    fixture.Add<GuiPieMenuGoods>();
    fixture.Add<GuiPieMenuIncreaseAreaX>();
    fixture.Add<GuiPieMenuDecreaseAreaX>();
    fixture.Add<GuiPieMenuSterilize>();
    fixture.Add<GuiCommandCleanShitIndirect>();
    fixture.Add<GuiPieMenuIrrigate>();
    fixture.Add<GuiPieMenuUpgrade>();
    fixture.Add<GuiPieMenuDecreaseArea>();
    fixture.Add<GuiPieMenuRepairIndirect>();
    fixture.Add<GuiPieMenuIncreaseAreaY>();
    fixture.Add<GuiPieMenuDecreaseAreaY>();
    fixture.Add<GuiPieMenuSell>();
    fixture.Add<GuiPieMenuStaffLayOff>();
    fixture.Add<GuiPieMenuDismissVisitor>();
    if (fixture.items.size() != 29)
    {
        // Timing a shorter list would make the menu look faster than it is, so the run ends here.
        state.SkipWithError("not every item was made");
        return;
    }
    // Declared after the fixture, so this handle is released before the fixture's destructor
    // deletes the object manager.
    GameObjectPtr animal;
    GAMEOBJECTMANAGER()->CreateObject(animal, L"lion", L"animal", 0);
    for (const char* flag : {"actor", "animal", "gravitymode"})
    {
        animal->AddBool(flag, true);
    }
    // The five offers expected below belong to this set of attributes; changing one may change
    // which items apply.
    animal->AddBool("sterile", false);
    animal->AddFloat("attractiveness", 5.0f);
    animal->AddString("kind", "lion");
    int applicable = 0;
    for (auto _ : state)
    {
        // Reset on each pass, so that the check after the loop sees the count of one pass and not
        // a running sum.
        applicable = 0;
        for (GuiCommandItem* item : fixture.items)
        {
            applicable += item->UpdateState(animal) ? 1 : 0;
        }
        benchmark::DoNotOptimize(applicable);
    }
    // Stamp, observe, pick up, sterilise and sell.
    if (applicable != 5)
    {
        state.SkipWithError("unexpected offers");
    }
}
BENCHMARK(BM_UpdateAllPieItems)->Unit(benchmark::kMicrosecond);

void BM_EqualizeFees(benchmark::State& state)
{
    const bool changing = state.range(0) != 0;
    CommandItemsFixture fixture;
    fixture.Add<GuiPieMenuEqualizePrices>();
    std::vector<GameObjectPtr> shops(kFolderObjects);
    for (int i = 0; i < kFolderObjects; ++i)
    {
        GAMEOBJECTMANAGER()->CreateObject(shops[i], L"stall", L"shops", 0);
        // Even indices share the kind of shops[0], the target; the odd ones are the other kind,
        // which the walk has to pass over.
        shops[i]->AddString("kind", i % 2 == 0 ? "burger" : "fries");
        shops[i]->AddLong("fee", 5);
    }
    // Works on a copy of the installed hooks, so the fixture's answers stay in place when the set
    // is installed again.
    ScreensHooks hooks = ScreensHooks::Get();
    // Static, so that the lambda can read it without a capture and it stays valid for as long as
    // the hook is installed.
    static std::uint32_t s_focused = 0;
    s_focused = shops[0]->GetId();
    hooks.getFocusedObjectId = [] { return s_focused; };
    ScreensHooks::Install(hooks);
    GuiCommandItem* equalize = fixture.items.front();
    for (auto _ : state)
    {
        if (changing)
        {
            state.PauseTiming();
            // Starts at 2 because shops[0] is the target and its fee of 5 is the one to spread;
            // 2,499 objects (2, 4, up to 4,998) are set back to 3, outside the timed part.
            for (int i = 2; i < kFolderObjects; i += 2)
            {
                *shops[i]->LongAt(FEE) = 3;
            }
            state.ResumeTiming();
        }
        equalize->Execute();
    }
    // In the changing run shops[2] went to 3 and must be back at 5, while shops[1], of the other
    // kind, must still have its own 5. In the other run both hold from the start.
    if (*shops[2]->LongAt(FEE) != 5 || *shops[1]->LongAt(FEE) != 5)
    {
        state.SkipWithError("the fees were not equalised");
    }
}
BENCHMARK(BM_EqualizeFees)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
