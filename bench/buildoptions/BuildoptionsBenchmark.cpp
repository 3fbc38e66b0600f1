// The build options grid: Fill and PlaceItems of 250 records from a provider that hands them out
// ready made, and the allocations of a refill with 10 records after one with 250 (no pool block
// may be added: the components are the pooled ones).
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"
#include "base/utils/Singleton.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchScreen.h"
#include "bench/support/QuietBenchLogs.h"
#include "game/screens/GuiBuildoptions.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Times refills of the build options grid from a provider whose records already exist, so no
// catalogue lookup is measured. The fixture writes this layout, registers its pictures, prepares
// 250 records and puts ReadyProvider in place of the build mode's provider. A benchmark chooses
// how many records to hand out through the provider's count and then calls Fill, which collects
// them. FillFirst must run before any measurement, since it makes the pooled components that later
// fills are expected to reuse.
const char* const kLayout =
    "Type|Name|Parent|Texture|UVPosX|UVPosY|UVSizeX|UVSizeY|VecNumX|VecNumY|VecUVOffsetX|VecUVOffsetY\n"
    "Picture|buildoptionsback_full||back|0.1|0.5|0.8|0.45\n"
    "Text|buildoption|||0.1|0.5|0.3|0.03\n"
    "Button|exitbuildoptions||button|0.85|0.5|0.03|0.03\n"
    "ScrollableContainer|item|||0.1|0.54|0.7|0.4\n"
    "Picture_Vector|item||cell|0.11|0.55|0.06|0.08|8|3|0.068|0.09\n"
    "Picture_Vector|selecteditem||selected|0.11|0.55|0.06|0.08|8|3|0.068|0.09\n"
    "Picture_Vector|itemback|item|rowback|0|0.02|1|0.25|1|3|0|0.3\n"
    "Picture_Vector|attractivenesslevelback|item|bar|0.02|0.2|0.08|0.02|8|3|0.1|0.3\n"
    "Picture_Vector|attractivenesslevel_full|item|bar|0.02|0.2|0.08|0.02|8|3|0.1|0.3\n"
    "Picture_Vector|attractivenesslevel_empty|item|bar|0.02|0.2|0.08|0.02|8|3|0.1|0.3\n"
    "Picture|scrollitem_back||scroll|0.81|0.54|0.02|0.4\n"
    "Picture|scrollitem_top||scroll|0.81|0.54|0.02|0.02\n"
    "Picture|scrollitem_bottom||scroll|0.81|0.92|0.02|0.02\n"
    "Picture|scrollitem_thumb||scroll|0.81|0.56|0.02|0.04\n";

// Stands in for the catalogue: selection and activation do nothing, and CollectItems copies out
// the first records of a fixed list.
class ReadyProvider : public GuiBuildoptionsDataProvider
{
public:
    void OnItemSelected(const GuiBuildoptionsItemRecord&) override {}
    void OnItemActivated(const GuiBuildoptionsItemRecord&, bool*) override {}
    void CollectItems(std::vector<GuiBuildoptionsItemRecord>& items, std::set<std::wstring>&, const std::string&,
                      const std::vector<std::string>&) override
    {
        // Replaces whatever the list held. count may not exceed records.size(), or the range would
        // run past the end; 0 gives an empty list. Copying the records is part of the measured
        // fill.
        items.assign(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(count));
    }
    bool GetSelectedObject(GameObjectPtr&) override { return false; }

    std::vector<GuiBuildoptionsItemRecord> records;
    // Read anew at each collection, so changing it between two fills changes the size of the grid
    // without touching the records.
    std::size_t count = 0;
};

class Fixture
{
public:
    Fixture()
    {
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        // The layout table is UTF-16LE with its byte-order mark.
        const std::string layout(kLayout);
        // Named after the layer, as is the picture folder cast/menu/buildoptions/ below. The
        // char-by-char widening works because the layout is plain ASCII.
        temp.WriteUtf16("menu/buildoptions.txt", std::wstring(layout.begin(), layout.end()));
        screen.Install({Path(temp.Path() / "menu")}, {Path(temp.Path() / "cast")});
        renderer = std::make_unique<RecordingRenderer>();
        // The texture names used in kLayout; a row with a new texture needs its name here as well.
        for (const char* picture : {"back", "button", "cell", "selected", "rowback", "bar", "scroll"})
        {
            renderer->AddFile(
                Path(temp.Write(std::string("cast/menu/buildoptions/") + picture + ".tga", std::string())), 64, 64);
        }
        // Build indices in reverse, with every tenth record without one, so the sort has work.
        for (int i = 0; i < 250; ++i)
        {
            GuiBuildoptionsItemRecord record;
            record.objectName = L"entry" + std::to_wstring(i);
            record.folder = L"decoration";
            record.path = L"decoration\\" + record.objectName;
            // i = 1 gets 249 and i = 249 gets 1, so list order and build order are opposed. The 25
            // records 0, 10, ... 240 get no index, and no record gets index 0.
            record.buildIndex =
                i % 10 == 0 ? GuiBuildoptionsItemRecord::kNoBuildIndex : static_cast<std::uint32_t>(250 - i);
            provider.records.push_back(record);
        }
        grid = GUIBUILDOPTIONS();
        // The result is only stored here; FillFirst turns a failed Init into a skipped benchmark.
        loaded = grid->Init(false);
        // The grid is given a raw pointer to a member of this fixture, which the destructor must
        // withdraw before that member goes.
        grid->ReplaceProvider(GuiBuildoptions::kModeBuild, &provider);
    }
    ~Fixture()
    {
        // Done first, because it needs the grid alive and because the provider is a member that is
        // destroyed after this body.
        grid->ReplaceProvider(GuiBuildoptions::kModeBuild, nullptr);
        DestroySingletons();
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    static std::wstring Path(const std::filesystem::path& path) { return win32::ToProgramPath(path.string()); }

    testsupport::TempFolder temp;
    benchsupport::BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
    ReadyProvider provider;
    GuiBuildoptions* grid = nullptr;
    bool loaded = false;
};

// The first fill with 250 records, which makes the pools' components; false (the benchmark
// skipped) when the grid did not fill.
bool FillFirst(Fixture& fixture, benchmark::State& state)
{
    // Set before Fill, which asks the provider for its records.
    fixture.provider.count = 250;
    fixture.grid->Fill(true);
    // The listed count proves that the records arrived; a short list would make later timings and
    // pool baselines meaningless.
    if (!fixture.loaded || fixture.grid->GetListedItems().size() != 250)
    {
        state.SkipWithError("the grid did not fill");
        return false;
    }
    return true;
}

void BM_FillAndPlace250(benchmark::State& state)
{
    Fixture fixture;
    if (!FillFirst(fixture, state))
    {
        // The error is already set on the state, so leaving without entering the loop is enough.
        return;
    }
    for (auto _ : state)
    {
        // The same 250 records again, so the time covers collecting, sorting and placing them with
        // components that already exist.
        fixture.grid->Fill(true);
        benchmark::DoNotOptimize(fixture.grid->GetListedItems().data());
    }
}
BENCHMARK(BM_FillAndPlace250)->Unit(benchmark::kMillisecond);

// Each iteration fills with 250 (untimed) and then with 10: the allocations of the refill with 10,
// and the pool blocks any refill added after the first fill made them.
void BM_Refill10After250(benchmark::State& state)
{
    Fixture fixture;
    if (!FillFirst(fixture, state))
    {
        return;
    }
    // Sums the item, picture, text and animation pools, so growth in one of them is enough to show
    // in the counter.
    const auto blocks = [&fixture]
    {
        return fixture.grid->GetItemPool().GetBlockCount() + fixture.grid->GetPicturePool().GetBlockCount() +
               fixture.grid->GetTextPool().GetBlockCount() + fixture.grid->GetAnimationPool().GetBlockCount();
    };
    // Taken after the first fill of 250, so the blocks that fill needed are not counted as new.
    const std::size_t before = blocks();
    std::uint64_t allocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Brings the grid back to 250 before each measured refill. Without it, only the first
        // iteration would shrink the grid from 250 to 10, and the rest would go from 10 to 10.
        fixture.provider.count = 250;
        fixture.grid->Fill(true);
        fixture.provider.count = 10;
        state.ResumeTiming();
        // Read after the untimed fill, so the allocations of the 250 records stay out of the sum.
        const std::uint64_t start = AllocationCount();
        fixture.grid->Fill(true);
        allocations += AllocationCount() - start;
    }
    // The mean per refill with 10; the lower bound of 1 keeps the division valid when no iteration
    // ran.
    state.counters["allocations_per_refill"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    // Covers the whole loop, so a block added by an untimed fill of 250 counts as well.
    state.counters["new_pool_blocks"] = static_cast<double>(blocks() - before);
}
BENCHMARK(BM_Refill10After250)->Unit(benchmark::kMillisecond);
} // namespace
