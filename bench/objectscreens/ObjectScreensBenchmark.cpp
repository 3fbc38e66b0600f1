// The screens that act on the selected object, on the bundled layouts: one pie-menu Update (the
// object resolved, each of the 29 items asked whether it applies and shown or hidden), as the
// menu runs it every second and after every action; and the goods rows of a facility of 30
// items made anew (rows cloned from the templates, their texts, bars and timer listeners, and
// the availability pass), as every show of the goods screen makes them.
#include "MinimalApplication.h"
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/Application/EventData.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"
#include "base/utils/Singleton.h"
#include "bench/support/BenchScreen.h"
#include "bench/support/QuietBenchLogs.h"
#include "game/screens/GuiGoods.h"
#include "game/screens/GuiPieMenu.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kGoodsItems = 30;

std::uint32_t g_focusedId = 0;

// The staged run folder's layouts and pictures; the logs go to a private folder, removed at the
// end.
class ObjectScreensFixture
{
public:
    ObjectScreensFixture()
    {
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        const std::filesystem::path run(MENAGERIE_RUN_DIR);
        screen.Install({Path(run / "init" / "menu")}, {Path(run / "cast")});
        renderer = std::make_unique<RecordingRenderer>();
        for (const std::filesystem::directory_entry& entry :
             std::filesystem::recursive_directory_iterator(run / "cast" / "menu"))
        {
            if (entry.is_regular_file())
            {
                renderer->AddFile(Path(entry.path()), 64, 64);
            }
        }
        // Every item type is known to the facility table; the park is at level 5.
        ScreensHooks hooks;
        hooks.getFocusedObjectId = [] { return g_focusedId; };
        hooks.getParkLevel = [] { return 5; };
        hooks.canRemoveObject = [](const GameObjectPtr&) { return true; };
        hooks.findGoodsItemType = [](const std::string& type, GuiGoodsItemType& out)
        {
            const auto number = static_cast<std::int32_t>(type.size());
            out.path = std::wstring(type.begin(), type.end());
            out.maintenance = 5 + number % 7;
            out.attractiveness = static_cast<float>(1 + number % 5);
            out.maxFee = 10 + number % 3;
            return true;
        };
        ScreensHooks::Install(hooks);
    }
    ~ObjectScreensFixture()
    {
        DeleteSingleton<GuiGoods>();
        DeleteSingleton<GuiPieMenu>();
        ScreensHooks::Reset();
        DeleteSingleton<GameObjectManager>();
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    static std::wstring Path(const std::filesystem::path& path) { return win32::ToProgramPath(path.string()); }

    MinimalApplication application;
    testsupport::TempFolder temp;
    benchsupport::BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
};

void BM_PieMenuUpdate(benchmark::State& state)
{
    ObjectScreensFixture fixture;
    // An open kiosk with goods and upgrades: five of the items apply.
    GameObjectPtr kiosk;
    GAMEOBJECTMANAGER()->CreateObject(kiosk, L"kiosk", L"building", 0);
    for (const char* flag : {"building", "open", "service", "vendor"})
    {
        kiosk->AddBool(flag, true);
    }
    kiosk->AddString("kind", "kiosk");
    kiosk->AddStringList("provideitemlist", {"item\\burger", "item\\cola"});
    kiosk->AddStringList("upgradelist", {"upgrade\\kioskawning"});
    kiosk->AddULongList("linkedobjects", std::vector<std::uint32_t>());
    g_focusedId = kiosk->GetId();
    GuiPieMenu* menu = GUIPIEMENU();
    if (!menu->Init(false) || menu->GetItems().size() != 29)
    {
        state.SkipWithError("the pie menu did not load its 29 items");
        return;
    }
    menu->Show();
    const EventData tick;
    for (auto _ : state)
    {
        menu->Update(tick);
    }
    int shown = 0;
    for (const GuiCommandItem* item : menu->GetItems())
    {
        shown += item->IsVisible() ? 1 : 0;
    }
    if (shown == 0)
    {
        state.SkipWithError("no item applies");
    }
    state.counters["shown"] = shown;
}
BENCHMARK(BM_PieMenuUpdate)->Unit(benchmark::kMicrosecond);

void BM_GoodsRowsOfThirtyItems(benchmark::State& state)
{
    ObjectScreensFixture fixture;
    GameObjectPtr shop;
    GAMEOBJECTMANAGER()->CreateObject(shop, L"giftshop", L"building", 0);
    std::vector<std::string> items;
    std::vector<std::int32_t> fees;
    std::vector<bool> open;
    for (int i = 0; i < kGoodsItems; ++i)
    {
        items.push_back("item\\goods" + std::to_string(i));
        fees.push_back(i % 9);
        open.push_back(i % 2 == 0);
    }
    shop->AddStringList("provideitemlist", items);
    shop->AddLongList("provideitemfeelist", fees);
    shop->AddBoolList("provideitemopenlist", open);
    shop->AddFloat("attractiveness", 3.0f);
    g_focusedId = shop->GetId();
    GuiGoods* goods = GUIGOODS();
    if (!goods->Init(false))
    {
        state.SkipWithError("the goods screen did not load");
        return;
    }
    goods->Show();
    float time = 0.0f;
    for (auto _ : state)
    {
        goods->Refresh();
        // The frame's event step drops the listeners of the rows that went, as the game's does.
        state.PauseTiming();
        time += 0.001f;
        EVENTSYSTEM()->Update(time);
        state.ResumeTiming();
    }
    if (goods->GetRows().size() != kGoodsItems)
    {
        state.SkipWithError("not every item got its row");
    }
    state.SetItemsProcessed(state.iterations() * kGoodsItems);
}
BENCHMARK(BM_GoodsRowsOfThirtyItems)->Unit(benchmark::kMicrosecond);
} // namespace
