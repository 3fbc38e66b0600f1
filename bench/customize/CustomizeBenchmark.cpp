// The customisation screen's grid of 150 attachment entries of a focused object: a whole fill
// and layout, and the allocations of a refresh after the first fill (the entries, pictures and
// buttons come from the pools then).
#include "MinimalApplication.h"
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"
#include "base/utils/Singleton.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchScreen.h"
#include "bench/support/QuietBenchLogs.h"
#include "game/screens/GuiCustomize.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SelectGameObject.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kEntries = 150;

const char* const kLayout =
    "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|VecNumX|VecNumY|VecUVOffsetX|VecUVOffsetY\n"
    "Text|itemname|||0.2|0.15|0.3|0.04\n"
    "Text|caption|||0.2|0.1|0.3|0.04\n"
    "Button|attach||button|0.2|0.8|0.08|0.04\n"
    "Button|dettach||button|0.3|0.8|0.08|0.04\n"
    "Button|back||button|0.4|0.8|0.08|0.04\n"
    "Button|exitcustomize||button|0.5|0.8|0.08|0.04\n"
    "Button|customize_big||button|0.6|0.8|0.08|0.04\n"
    "ScrollableContainer|item|||0.2|0.2|0.5|0.5\n"
    "Picture_Vector|item||cell|0.2|0.2|0.1|0.1|4|2|0.12|0.12\n"
    "Picture_Vector|selecteditem||select|0.2|0.2|0.1|0.1|4|2|0.12|0.12\n"
    "Picture_Vector|attacheditem||attached|0.21|0.21|0.03|0.03|4|2|0.12|0.12\n"
    "Button_Vector|customize||small|0.27|0.27|0.03|0.03|4|2|0.12|0.12\n"
    "Picture|scrollitem_top||arrow|0.72|0.2|0.02|0.02\n"
    "Picture|scrollitem_bottom||arrow|0.72|0.68|0.02|0.02\n"
    "Picture|scrollitem_back||track|0.72|0.22|0.02|0.46\n"
    "Picture|scrollitem_thumb||thumb|0.72|0.22|0.02|0.05\n";

std::vector<std::wstring>* g_options = nullptr;
// Allocations made inside the option hook: the data-store query the game answers it with makes
// its strings anew on every call, whatever the screen does.
std::uint64_t g_collectorAllocations = 0;

class Fixture
{
public:
    Fixture()
    {
        // The log exists first: making it later would point it back at its default folder.
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        // The layout table is UTF-16LE with its byte-order mark.
        const std::string layout(kLayout);
        temp.WriteUtf16("menu/customize.txt", std::wstring(layout.begin(), layout.end()));
        screen.Install({Path(temp.Path() / "menu")}, {Path(temp.Path() / "cast")});
        renderer = std::make_unique<RecordingRenderer>();
        for (const char* picture : {"button", "cell", "select", "attached", "small", "arrow", "track", "thumb"})
        {
            renderer->AddFile(Path(temp.Write(std::string("cast/menu/customize/") + picture + ".tga", std::string())),
                              64, 64);
        }
        for (int i = 0; i < kEntries; ++i)
        {
            options.push_back(L"zoo\\horse_item" + std::to_wstring(i));
        }
        g_options = &options;
        ScreensHooks hooks;
        hooks.collectAttachmentOptions = [](const GameObjectPtr&, std::vector<std::wstring>& out)
        {
            const std::uint64_t before = AllocationCount();
            out.insert(out.end(), g_options->begin(), g_options->end());
            g_collectorAllocations += AllocationCount() - before;
            return !out.empty();
        };
        ScreensHooks::Install(hooks);
        GameObjectPtr horse;
        GAMEOBJECTMANAGER()->CreateObject(horse, L"horse", L"zoo", 0);
        // Objects are customised in the park, where every object may be selected.
        application.RequestState("ingame", true);
        application.StringStateMachine::Update();
        SelectGameObject(horse->GetId(), false);
        customize = GUICUSTOMIZE();
        customize->Init(false);
        customize->OpenForFocusedObject();
    }
    ~Fixture()
    {
        DestroySingletons();
        ScreensHooks::Reset();
        g_options = nullptr;
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    static std::wstring Path(const std::filesystem::path& path) { return win32::ToProgramPath(path.string()); }

    MinimalApplication application;
    testsupport::TempFolder temp;
    benchsupport::BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
    std::vector<std::wstring> options;
    GuiCustomize* customize = nullptr;
};

void BM_FillAndLayout150(benchmark::State& state)
{
    Fixture fixture;
    if (fixture.customize->GetEntries().size() != kEntries)
    {
        state.SkipWithError("the screen did not fill");
        return;
    }
    for (auto _ : state)
    {
        fixture.customize->FillItems();
        benchmark::DoNotOptimize(fixture.customize->GetEntries().data());
    }
}
BENCHMARK(BM_FillAndLayout150)->Unit(benchmark::kMillisecond);

// Allocations of one refresh: the screen's own (the goal: none), counted without those of the
// option hook, the stand-in for the game's data-store query (the list of 150 definition paths,
// handed over anew), which are shown apart; and of its GUI components alone (the pools' block
// counts before and after: no block is added once the first fill made them).
void BM_RefreshAllocations(benchmark::State& state)
{
    Fixture fixture;
    const std::size_t blocks =
        fixture.customize->GetEntryPool().GetBlockCount() + fixture.customize->GetPicturePool().GetBlockCount();
    std::uint64_t allocations = 0;
    g_collectorAllocations = 0;
    for (auto _ : state)
    {
        const std::uint64_t before = AllocationCount();
        fixture.customize->Refresh();
        allocations += AllocationCount() - before;
    }
    const double iterations = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["allocations_per_refresh"] = static_cast<double>(allocations - g_collectorAllocations) / iterations;
    state.counters["option_hook_allocations"] = static_cast<double>(g_collectorAllocations) / iterations;
    state.counters["new_pool_blocks"] =
        static_cast<double>(fixture.customize->GetEntryPool().GetBlockCount() +
                            fixture.customize->GetPicturePool().GetBlockCount() - blocks);
}
BENCHMARK(BM_RefreshAllocations)->Unit(benchmark::kMillisecond);
} // namespace
