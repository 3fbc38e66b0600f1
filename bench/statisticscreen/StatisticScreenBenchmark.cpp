// The statistics screen's refills, which run every five seconds while it is shown and on every
// click: FillFinances monthly, annual and complete over 120 months of 20 accounts on the bundled
// table layout, and CollectSeries plus DrawChart of 20 series into the 256 x 256 canvas.
#include "RecordingRenderer.h"
#include "TempFolder.h"

#include "base/graphic/utilities/DynamicTexture.h"
#include "base/gui/components/Manager.h"
#include "base/gui/core/GuiApplication.h"
#include "bench/support/BenchScreen.h"
#include "bench/support/OffscreenRenderer.h"
#include "bench/support/QuietBenchLogs.h"
#include "engine/main/images/PixelFormat.h"
#include "game/screens/GuiStatisticChart.h"
#include "game/screens/GuiStatisticParts.h"
#include "game/screens/GuiStatisticTable.h"
#include "game/screens/ScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Ten whole years: History splits the month index by 12, so a multiple of 12 ends the data on a
// December.
constexpr std::size_t kMonths = 120;
// Also the width of the account mask built as `(1u << kAccounts) - 1`, so it has to stay below 32,
// where the shift would be undefined.
constexpr std::size_t kAccounts = 20;

std::vector<std::string> AccountNames()
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kAccounts; ++i)
    {
        names.push_back("account" + std::to_string(i));
    }
    return names;
}

// Ten years from January 2010, every account booked every month.
std::vector<StatisticMonthData>& History()
{
    // The lambda runs on the first call only. Later calls return the same vector, oldest month
    // first, so building it costs the timed loops nothing once it exists.
    static std::vector<StatisticMonthData> months = []
    {
        std::vector<StatisticMonthData> made(kMonths);
        const std::vector<std::string> names = AccountNames();
        for (std::size_t i = 0; i < kMonths; ++i)
        {
            // Index 0 gives month 1 of 2010, index 13 gives month 2 of 2011, and the last index,
            // 119, gives month 12 of 2019.
            made[i].year = static_cast<std::uint16_t>(2010 + i / 12);
            made[i].month = static_cast<std::uint16_t>(1 + i % 12);
            for (std::size_t a = 0; a < kAccounts; ++a)
            {
                // Account 3 in month index 5 takes in 305 and pays out 150: income grows by one
                // each month, while the outgo stays the same over the whole history.
                made[i].incomeAccounts[names[a]] = static_cast<std::int32_t>(100 * a + i);
                made[i].outgoAccounts[names[a]] = static_cast<std::int32_t>(50 * a);
            }
            for (std::size_t k = 0; k < StatisticMonthData::kCountCount; ++k)
            {
                made[i].counts[k] = static_cast<std::uint32_t>(10 * k + i);
            }
            made[i].moneyAccount = 10000 + static_cast<std::int64_t>(i);
            made[i].parkSellValue = 5000.0 + static_cast<double>(i);
        }
        return made;
    }();
    return months;
}

// The staged run folder's layouts and pictures on the in-memory renderer; logs to a private
// folder, removed at the end.
class TableFixture
{
public:
    TableFixture()
    {
        // Comes before the other steps so that whatever they log already goes to the temporary
        // folder.
        benchsupport::QuietBenchLogs(temp.ProgramPath());
        const std::filesystem::path run(MENAGERIE_RUN_DIR);
        screen.Install({Path(run / "init" / "menu")}, {Path(run / "cast")});
        renderer = std::make_unique<RecordingRenderer>();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(run / "cast" / "menu"))
        {
            if (entry.is_regular_file())
            {
                // Each regular file at any depth is registered with the same 64, 64, whatever
                // picture it holds; directories are passed over.
                renderer->AddFile(Path(entry.path()), 64, 64);
            }
        }
        ScreensHooks hooks;
        // The assignment copies the whole history into the caller's vector, so each request for
        // the months through this hook includes that copy.
        hooks.getStatisticMonths = [](std::vector<StatisticMonthData>& out) { out = History(); };
        ScreensHooks::Install(hooks);
        table = std::make_unique<GuiStatistic_Table>();
        // The result is kept because a constructor cannot return it; the benchmark reads it and
        // skips when the layout did not load.
        loaded = table->Init(false);
        table->SetFinanceMode(true);
    }
    ~TableFixture()
    {
        // The table goes first, while the hooks, the renderer and the screen it was set up with
        // still exist. The application pointer is cleared before the member `screen` is destroyed,
        // as it would dangle otherwise.
        table.reset();
        ScreensHooks::Reset();
        renderer.reset();
        gui::SetGuiApplication(nullptr);
    }

    static std::wstring Path(const std::filesystem::path& path) { return win32::ToProgramPath(path.string()); }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the rest.
    testsupport::TempFolder temp;
    benchsupport::BenchScreen screen;
    std::unique_ptr<RecordingRenderer> renderer;
    std::unique_ptr<GuiStatistic_Table> table;
    bool loaded = false;
};

TableFixture& GetTableFixture()
{
    // One fixture serves every argument of the benchmark and lives until the process exits. The
    // table keeps its state between runs, which is why each run selects its own reach again.
    static TableFixture fixture;
    return fixture;
}

// 0 monthly (the first month), 1 annual (the first year), 2 complete.
void BM_FillFinances(benchmark::State& state)
{
    TableFixture& fixture = GetTableFixture();
    if (!fixture.loaded)
    {
        state.SkipWithError("the table layout did not load");
        return;
    }
    GuiStatistic_Table& table = *fixture.table;
    // The selection happens before the timed loop, so only FillFinances is measured.
    switch (state.range(0))
    {
    case 0:
        table.OnMonthlySelected();
        table.OnStartClicked();
        break;
    case 1:
        table.OnAnnualSelected();
        table.OnStartClicked();
        break;
    default:
        table.OnCompleteSelected();
        break;
    }
    for (auto _ : state)
    {
        table.FillFinances();
    }
    // Read after the loop, so it shows the rows left by the last fill.
    state.SetLabel(std::to_string(table.GetRows().size()) + " rows");
}
BENCHMARK(BM_FillFinances)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Twenty account series over the monthly, annual and complete reach.
void BM_CollectSeriesAndDrawChart(benchmark::State& state)
{
    const char* reason = nullptr;
    // Created in the first run and reused by later ones. Those skip the initializer and leave
    // `reason` null, so they report a failed start as "no renderer".
    static NiDX9RendererPtr device = bench::CreateOffscreenRenderer(reason);
    if (!device)
    {
        state.SkipWithError(reason ? reason : "no renderer");
        return;
    }
    DynamicTexture canvas;
    if (!canvas.Create(256, 256))
    {
        state.SkipWithError("no canvas");
        return;
    }
    GuiStatisticChartSetup setup;
    setup.financeMode = true;
    // With 20 accounts the first mask is 0xFFFFF, one bit for each account; the second sets the
    // low eight bits.
    setup.masks = {(1u << kAccounts) - 1, 0xFFu};
    setup.monthsPerStep = static_cast<std::int32_t>(state.range(0));
    const std::vector<std::string> names = AccountNames();
    std::vector<GuiStatisticColour> colours(kAccounts, {255, 128, 0});
    // Declared outside the loop so that the final label can read the sizes from the last
    // iteration.
    std::vector<ChartSeries> series;
    std::vector<std::wstring> labels;
    const GuiStatisticMonthHeader header = GuiStatisticMonthHeaderText;
    for (auto _ : state)
    {
        GuiStatisticCollectSeries(History(), names, colours, setup, header, series, labels);
        // Drawing gets the steps and months per step from the setup used for collecting, so both
        // work on the same reach. DoNotOptimize keeps the result in use.
        benchmark::DoNotOptimize(GuiStatisticDrawChart(canvas, series, setup.steps, setup.monthsPerStep));
    }
    state.SetLabel(std::to_string(series.size()) + " series of " + std::to_string(labels.size()) + " months");
}
BENCHMARK(BM_CollectSeriesAndDrawChart)->Arg(1)->Arg(12)->Arg(18)->Unit(benchmark::kMicrosecond);
} // namespace
