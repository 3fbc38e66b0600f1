// GuiObjectInfo::UpdateInfo, the panel's once-a-second refresh, of an animal with twenty status
// messages and of a shop whose ten children stock goods (each child two goods, the shop one).
// The layout is the bundled one, its pictures empty files; the messages and the stock come
// through the screens' hooks as the game's systems would hand them over.
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/Application/EventSystem.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/NeedCodes.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "bench/support/BenchScreen.h"
#include "bench/support/QuietBenchLogs.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/ScreensHooks.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A single Fixture prepares the panel, its layout, the hooks and the two objects, and both
// benchmarks use it through GetFixture. RunUpdates puts the wanted object into focus, makes sure
// that the panel shows it on the expected page, and then times UpdateInfo alone. The object ids
// tie the parts together: the hooks decide by id what they hand over, and ShowOn takes the id to
// focus.
constexpr std::uint32_t kAnimalId = 100;
constexpr std::uint32_t kShopId = 200;
constexpr int kMessages = 20;
constexpr int kChildren = 10;

// Kept outside the fixture because the hook that hands the messages out captures nothing. The
// constructor appends to it, which gives twenty messages as long as only one Fixture is built.
std::vector<GuiLocalMessage> g_messages;

class Fixture
{
public:
    Fixture()
    {
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        NeedCodes::InitializeTables();
        std::ifstream in(std::string(MENAGERIE_DATA_DIR) + "/init/menu/objectinfo.txt.utf8", std::ios::binary);
        const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The table is kept as UTF-8 for the scan below and written as UTF-16 for the screen code
        // to load.
        temp.WriteUtf16("menu/objectinfo.txt", ToWide(table));
        screen.Install({temp.ProgramPath() + L"\\menu"}, {temp.ProgramPath() + L"\\cast"});
        renderer = std::make_unique<RecordingRenderer>();
        std::istringstream rows(table);
        std::string row;
        // Drops the header row, whose column title would otherwise be taken for a texture name.
        std::getline(rows, row);
        std::set<std::string> textures;
        while (std::getline(rows, row))
        {
            std::istringstream cells(row);
            std::string cell;
            // The empty body is intended: the loop only moves through the cells and leaves the
            // fourth one, the texture, in cell. A row such as "Picture|icon||cell|0.01" ends with
            // "cell"; "Text|name|||0.17" ends with an empty string and is passed over.
            for (int column = 0; column < 4 && std::getline(cells, cell, '|'); ++column)
            {
            }
            if (!cell.empty())
            {
                textures.insert(cell);
            }
        }
        for (const std::string& texture : textures)
        {
            // The file has no content, so the renderer is told its size, 64 x 64, under the same
            // path. The two paths have to name the same file.
            temp.Write("cast/menu/objectinfo/" + texture + ".tga", std::string());
            renderer->AddFile(temp.ProgramPath() + L"\\cast\\menu\\objectinfo\\" + ToWide(texture) + L".tga", 64, 64);
        }

        for (int k = 0; k < kMessages; ++k)
        {
            // The three forms of parameters the collector reads: a fraction, a pair and none.
            std::vector<std::wstring> parameters;
            // With twenty messages this gives seven fractions (k = 0, 3 up to 18), seven pairs (k
            // = 1, 4 up to 19) and six without parameters.
            if (k % 3 == 0)
            {
                parameters = {L"0.42"};
            }
            else if (k % 3 == 1)
            {
                parameters = {L"12", L"8"};
            }
            g_messages.push_back(GuiLocalMessage{L"status" + std::to_wstring(k), parameters, L"A status"});
        }
        ScreensHooks hooks;
        hooks.collectLocalMessages = [](std::uint32_t id, std::vector<GuiLocalMessage>& out)
        {
            // For other ids the output is left untouched, so the shop gets no messages from here.
            if (id == kAnimalId)
            {
                out = g_messages;
            }
        };
        hooks.collectGoodsStock = [](const GameObjectPtr& object, std::vector<std::pair<std::int32_t, float>>& out)
        {
            // The id picks the goods: shop 200 gives k = 0 and so goods 16 and 54, child 201 gives
            // 17 and 55. Child 208 is back at k = 0, so the ten children also bring goods that
            // occur more than once.
            const auto k = static_cast<std::int32_t>(object->GetId() % 8);
            out = {{16 + k, 4.0f}, {54 + k, 0.5f}};
        };
        ScreensHooks::Install(hooks);

        GameObjectManager* manager = GAMEOBJECTMANAGER();
        GameObjectPtr animal;
        manager->CreateObject(animal, L"lion", L"animal", kAnimalId);
        animal->AddBool("animal", true);
        animal->AddShort("sex", 1);
        animal->AddWString("objectname", L"Leo");
        GameObjectPtr shop;
        manager->CreateObject(shop, L"kiosk", L"building", kShopId);
        shop->AddBool("foodproduction", true);
        shop->AddLong("maintenance", 40);
        shop->AddLong("fee", 3);
        shop->AddLong("maxfee", 10);
        shop->AddFloat("decay", 0.1f);
        std::vector<std::uint32_t> children;
        for (int k = 0; k < kChildren; ++k)
        {
            GameObjectPtr child;
            // The children take the ids 201 to 210, right after the shop's and clear of the
            // animal's 100.
            manager->CreateObject(child, L"shelf", L"building", kShopId + 1 + k);
            child->AddFloat("decay", 0.25f);
            children.push_back(child->GetId());
        }
        shop->AddULongList("childidlist", children);
        info = GUIOBJECTINFO();
        // A failure is only remembered here; RunUpdates reports it through the benchmark's state.
        loaded = info->Init(false);
    }
    // Runs at program exit, as the fixture is a static local. The panel goes first, while the
    // focus system, the objects and the hooks it works with still exist.
    ~Fixture()
    {
        DeleteSingleton<GuiObjectInfo>();
        DeleteSingleton<CFocusSystemImpl>();
        DeleteSingleton<GameObjectManager>();
        ScreensHooks::Reset();
        NeedCodes::ReleaseTables();
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    // The panel shown on the object, on its status page.
    bool ShowOn(std::uint32_t id)
    {
        // Both benchmarks use the same panel, so it is hidden and the old focus cleared first. The
        // new object is then the only one in focus when the panel opens.
        info->Hide();
        FOCUSSYSTEM()->ClearFocus();
        FOCUSSYSTEM()->AddFocusObject(id, CFocusSystemImpl::kMainList, 0);
        info->Show();
        // A panel open on another page would do other work in UpdateInfo, so that counts as a
        // failure too.
        return info->IsShown() && info->selectedPage == PageMostUrgentNeed;
    }

    // Declared first and so destroyed last: the folder outlives the screen and the renderer that
    // were given paths into it.
    testsupport::TempFolder temp;
    benchsupport::BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
    GuiObjectInfo* info = nullptr;
    bool loaded = false;
};

Fixture& GetFixture()
{
    // The library may call a benchmark function several times while it looks for an iteration
    // count; the static keeps the costly setup to one.
    static Fixture fixture;
    return fixture;
}

void RunUpdates(benchmark::State& state, std::uint32_t id)
{
    Fixture& fixture = GetFixture();
    if (!fixture.loaded || !fixture.ShowOn(id))
    {
        state.SkipWithError("the panel did not show the object");
        return;
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(fixture.info->UpdateInfo(false));
    }
}

void BM_UpdateInfoAnimalWithTwentyMessages(benchmark::State& state)
{
    RunUpdates(state, kAnimalId);
}
BENCHMARK(BM_UpdateInfoAnimalWithTwentyMessages)->Unit(benchmark::kMicrosecond);

void BM_UpdateInfoShopWithTenStockedChildren(benchmark::State& state)
{
    RunUpdates(state, kShopId);
}
BENCHMARK(BM_UpdateInfoShopWithTenStockedChildren)->Unit(benchmark::kMicrosecond);
} // namespace
