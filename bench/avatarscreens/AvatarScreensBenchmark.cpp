// The avatar's inventory (200 items of the avatar) and shop (a catalogue of 200 items) grids: a
// whole fill after the first one, which made every pooled button, picture and marker, with the
// allocations of such a fill and the pool blocks it adds (the goal: none).
#include "MinimalApplication.h"
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/core/GuiApplication.h"
#include "base/utils/Singleton.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchScreen.h"
#include "bench/support/QuietBenchLogs.h"
#include "game/screens/GuiInventory.h"
#include "game/screens/GuiShop.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Times a complete refill of the inventory grid and of the shop grid, both showing the same 200
// objects. Fixture writes the layout tables to a temporary folder, registers their pictures,
// creates the objects and installs hooks that answer from World. It then opens both screens, which
// leaves their first fill behind it. RunFills checks that 200 items are shown, refills in the
// timed loop and reports allocations and pool growth. The hooks reach World through g_world, so
// that pointer must be valid from before the screens open until the singletons are gone.
constexpr int kItems = 200;

// The parts both screens share: the grid, the detail area and their scroll bars.
const char* const kGridRows = "ScrollableContainer|item|||0.2|0.2|0.5|0.5\n"
                              "Picture_Vector|inventoryitem||cell|0.2|0.2|0.1|0.1|4|2|0.12|0.12\n"
                              "Picture_Vector|selecteditem||select|0.2|0.2|0.1|0.1|4|2|0.12|0.12\n"
                              "Picture|scrollitem_top||arrow|0.72|0.2|0.02|0.02\n"
                              "Picture|scrollitem_bottom||arrow|0.72|0.68|0.02|0.02\n"
                              "Picture|scrollitem_back||track|0.72|0.22|0.02|0.46\n"
                              "Picture|scrollitem_thumb||thumb|0.72|0.22|0.02|0.05\n"
                              "ScrollableContainer|description|||0.2|0.75|0.5|0.1\n"
                              "Picture|scrolldescription_top||arrow|0.72|0.75|0.02|0.02\n"
                              "Picture|scrolldescription||arrow|0.72|0.83|0.02|0.02\n"
                              "Picture|scrolldescription_back||track|0.72|0.77|0.02|0.06\n"
                              "Picture|scrolldescription_thumb||thumb|0.72|0.77|0.02|0.02\n"
                              "Text|itemname|||0.2|0.15|0.3|0.04\n";
// Joined after the header and kGridRows, so each row needs the same column order. A plain picture
// or button stops after UVSizeY; only Picture_Vector rows carry the four Vec columns.
const char* const kInventoryRows = "Picture_Vector|attacheditem||attached|0.21|0.21|0.03|0.03|4|2|0.12|0.12\n"
                                   "Text|value|||0.5|0.15|0.2|0.04\n"
                                   "Button|attach||button|0.2|0.9|0.08|0.04\n"
                                   "Button|dettach||button|0.3|0.9|0.08|0.04\n"
                                   "Button|customize||button|0.4|0.9|0.08|0.04\n"
                                   "Button|sell||button|0.5|0.9|0.08|0.04\n"
                                   "Button|exit||button|0.6|0.9|0.08|0.04\n"
                                   "Button|exitinventory||button|0.7|0.9|0.08|0.04\n";
// Takes the place of kInventoryRows in the shop's table; the grid rows before it are identical, so
// both benchmarks lay out the same cells.
const char* const kShopRows = "Text|captionname|||0.2|0.1|0.3|0.04\n"
                              "Text|count|||0.5|0.1|0.05|0.04\n"
                              "Text|amount|||0.55|0.1|0.05|0.04\n"
                              "Text|price|||0.6|0.1|0.05|0.04\n"
                              "Button|buy||button|0.2|0.9|0.08|0.04\n"
                              "Button|closeshopping||button|0.3|0.9|0.08|0.04\n"
                              "Button|exitshopping||button|0.4|0.9|0.08|0.04\n"
                              "Button|exit||button|0.5|0.9|0.08|0.04\n"
                              "Button|increase||button|0.6|0.9|0.08|0.04\n"
                              "Button|decrease||button|0.7|0.9|0.08|0.04\n"
                              "Button|openshopping||button|0.9|0.5|0.08|0.04\n";

// The data behind the hooks. Objects are kept by id, not by GameObjectPtr, so World holds no
// reference to them when the fixture destroys the singletons.
struct World
{
    std::uint32_t avatar = 0;
    std::vector<std::uint32_t> items;
    std::vector<GuiShopGroup> catalogue;
};
// Points into the live Fixture, because the hook lambdas capture nothing. There is room for one
// fixture at a time: a second would redirect the hooks of the first.
World* g_world = nullptr;

// Sets up a world with both screens open and takes it down again. The steps build on each other:
// files before the screens load them, objects before the hooks report them, hooks before Init.
class Fixture
{
public:
    Fixture()
    {
        // The log exists first: making it later would point it back at its default folder.
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        // Twelve column names; the rows that follow are split by the same separator, and an empty
        // field still needs its bar, as in "item|||0.2" with neither parent nor texture.
        const std::string header =
            "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|VecNumX|VecNumY|VecUVOffsetX|VecUVOffsetY\n";
        // The layer name is used twice: for the table menu/<layer>.txt here and for the picture
        // folder cast/menu/<layer>/ below, so the two loops must list the same names.
        for (const auto& [layer, rows] : {std::pair<std::string, std::string>{"inventory", kInventoryRows},
                                          std::pair<std::string, std::string>{"shopping", kShopRows}})
        {
            // The layout tables are UTF-16LE with their byte-order marks.
            const std::string table = header + kGridRows + rows;
            // Widening one char at a time is enough because the tables are plain ASCII; other text
            // would need a real conversion.
            temp.WriteUtf16("menu/" + layer + ".txt", std::wstring(table.begin(), table.end()));
        }
        screen.Install({Path(temp.Path() / "menu")}, {Path(temp.Path() / "cast")});
        renderer = std::make_unique<RecordingRenderer>();
        for (const char* layer : {"inventory", "shopping"})
        {
            // These are the texture names used in the rows above. A row with a new texture needs
            // its name here too. The shop does not use "attached", but the shared list registers
            // it for both layers.
            for (const char* picture : {"button", "cell", "select", "attached", "arrow", "track", "thumb"})
            {
                renderer->AddFile(
                    Path(temp.Write(std::string("cast/menu/") + layer + "/" + picture + ".tga", std::string())), 64,
                    64);
            }
        }
        GameObjectPtr avatar;
        GAMEOBJECTMANAGER()->CreateObject(avatar, L"keeper", L"user", 0);
        // Only the id is kept, and getUserAvatar looks the object up again on each call.
        world.avatar = avatar->GetId();
        // The group name is the same string as the type path given to the objects below.
        GuiShopGroup group{L"item\\tool", {}};
        for (int i = 0; i < kItems; ++i)
        {
            GameObjectPtr item;
            GAMEOBJECTMANAGER()->CreateObject(item, L"brush" + std::to_wstring(i), L"item\\tool", 0);
            // Each object goes into both lists: by id for the inventory and by name, brush0 to
            // brush199, for the shop. Both screens therefore have kItems entries to show.
            world.items.push_back(item->GetId());
            group.items.push_back(item->GetName());
        }
        world.catalogue = {group};
        // Set before the hooks are installed and the screens opened, since the lambdas dereference
        // it without a check.
        g_world = &world;
        ScreensHooks hooks;
        hooks.getAvatarId = [] { return g_world->avatar; };
        hooks.getUserAvatar = [](GameObjectPtr& out) { out = GAMEOBJECTMANAGER()->ObjectOrNull(g_world->avatar); };
        // Returns the whole list whatever the argument, as a copy. That copy is made anew on each
        // call and is part of the allocations counted per fill.
        hooks.getInventoryItems = [](std::uint32_t) { return g_world->items; };
        hooks.canEquipOn = [](std::uint32_t, std::uint32_t) { return true; };
        hooks.getShopCatalogue = [](std::uint32_t, std::vector<GuiShopGroup>& out) { out = g_world->catalogue; };
        hooks.canUseItem = [](std::uint32_t, const std::wstring&, const std::wstring&) { return true; };
        ScreensHooks::Install(hooks);
        inventory = GUIINVENTORY();
        inventory->Init(false);
        // Fills the grid for the first time, as OpenShop does below for the shop. RunFills relies
        // on this: it takes its pool baseline without filling first.
        inventory->ShowCategory(0);
        shop = GUISHOP();
        shop->Init(false);
        shop->OpenShop(0, world.avatar);
    }
    ~Fixture()
    {
        // The singletons go first, while the hooks, g_world and the renderer still exist for
        // anything their destruction calls. The application pointer is cleared last, before the
        // member it may refer to is destroyed.
        DestroySingletons();
        ScreensHooks::Reset();
        g_world = nullptr;
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    static std::wstring Path(const std::filesystem::path& path) { return win32::ToProgramPath(path.string()); }

    // Declared first, so it is constructed before the other members and destroyed after them.
    MinimalApplication application;
    testsupport::TempFolder temp;
    benchsupport::BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
    World world;
    GuiInventory* inventory = nullptr;
    GuiShop* shop = nullptr;
};

// The screen's fill in the loop; the counters: the allocations of one fill (the hooks' copies of
// the item list and the catalogue, which stand in for the game's, included) and the pool blocks
// added after the first fill.
template <class Screen, class Fill> void RunFills(benchmark::State& state, Screen* screen, std::size_t shown, Fill fill)
{
    // The count was taken before the call, so it reflects the first fill. Without that fill the
    // loop would time the making of the components and charge their blocks to the refills.
    if (shown != kItems)
    {
        state.SkipWithError("the screen did not fill");
        return;
    }
    // Baseline of both pools after the first fill; the counter at the end is the growth over this
    // sum.
    const std::size_t blocks = screen->GetItemPool().GetBlockCount() + screen->GetPicturePool().GetBlockCount();
    std::uint64_t allocations = 0;
    for (auto _ : state)
    {
        // The difference is taken tightly around fill(), so allocations made by the benchmark
        // library between iterations stay out.
        const std::uint64_t before = AllocationCount();
        fill();
        allocations += AllocationCount() - before;
    }
    // At least 1, so the division holds even if no iteration ran. With 600 allocations over 3
    // iterations the counter reads 200.
    const double iterations = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["allocations_per_fill"] = static_cast<double>(allocations) / iterations;
    // A total over all iterations, not an average: one block added in a single refill shows as 1.
    state.counters["new_pool_blocks"] =
        static_cast<double>(screen->GetItemPool().GetBlockCount() + screen->GetPicturePool().GetBlockCount() - blocks);
}

void BM_InventoryFill200(benchmark::State& state)
{
    // Built outside the loop and therefore untimed. The library may call this function several
    // times while it settles the iteration count, and each call gets a fresh world.
    Fixture fixture;
    RunFills(state, fixture.inventory, fixture.inventory->GetShownItems().size(), [&] { fixture.inventory->Fill(); });
}
BENCHMARK(BM_InventoryFill200)->Unit(benchmark::kMillisecond);

void BM_ShopFill200(benchmark::State& state)
{
    Fixture fixture;
    RunFills(state, fixture.shop, fixture.shop->GetShownItems().size(), [&] { fixture.shop->Fill(); });
}
BENCHMARK(BM_ShopFill200)->Unit(benchmark::kMillisecond);
} // namespace
