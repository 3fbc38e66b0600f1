// The statistics screen over the bundled layouts, opened through the screen registry as the
// deposit panel will open it, with two years of month records: the finance table, then the chart
// after a click on its view button, then the chart with its first series hidden by a click on the
// row's button; each compared with its reference picture.
#include "ScreenHarness.h"

#include "base/gui/controls/Button.h"
#include "base/gui/controls/Radiobutton.h"
#include "engine/main/textures/NiDevImageConverter.h"
#include "game/screens/GuiScreenRegistry.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/GuiStatisticGraph.h"
#include "game/screens/GuiStatisticTable.h"
#include "game/screens/GuiStatistics.h"
#include "game/screens/ScreensHooks.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
std::vector<StatisticMonthData>* g_parkMonths = nullptr;

// Two years of a growing park from March 2012: visitors and staff rise, the shop earns more
// each month, salaries and fodder cost more in winter.
std::vector<StatisticMonthData> TwoParkYears()
{
    std::vector<StatisticMonthData> months(24);
    for (std::size_t i = 0; i < months.size(); ++i)
    {
        StatisticMonthData& m = months[i];
        m.year = static_cast<std::uint16_t>(2012 + (i + 2) / 12);
        m.month = static_cast<std::uint16_t>(1 + (i + 2) % 12);
        const double season = std::sin(static_cast<double>(i) * 0.5236);
        m.counts = {static_cast<std::uint32_t>(200 + 40 * i + 60 * season),
                    static_cast<std::uint32_t>(4 + i / 3),
                    static_cast<std::uint32_t>(10 + i),
                    static_cast<std::uint32_t>(3 + i / 4),
                    static_cast<std::uint32_t>(2 + i / 5),
                    static_cast<std::uint32_t>(30 + 2 * i),
                    static_cast<std::uint32_t>(12 + i),
                    static_cast<std::uint32_t>(50 + 10 * i)};
        m.incomeAccounts = {{"entrancefee", static_cast<std::int32_t>(3000 + 150 * i + 800 * season)},
                            {"food", static_cast<std::int32_t>(900 + 40 * i)}};
        m.outgoAccounts = {{"salary", static_cast<std::int32_t>(1500 + 60 * i)},
                           {"fodder", static_cast<std::int32_t>(700 - 200 * season)},
                           {"construction", i % 5 == 0 ? 4000 : 0}};
        m.totalIncome = m.incomeAccounts["entrancefee"] + m.incomeAccounts["food"];
        m.totalOutgo = m.outgoAccounts["salary"] + m.outgoAccounts["fodder"] + m.outgoAccounts["construction"];
        m.moneyAccount = 20000 + static_cast<std::int64_t>(i) * 900;
        m.parkSellValue = 15000.0 + 1200.0 * static_cast<double>(i);
    }
    return months;
}

class StatisticScreenTest : public ScreenHarness
{
protected:
    void SetUp() override
    {
        ScreenHarness::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        // The converter the game's graphic data installs, which the canvas's texture needs.
        previousConverter = NiImageConverter::GetImageConverter();
        NiImageConverter::SetImageConverter(new NiDevImageConverter);
        months = TwoParkYears();
        g_parkMonths = &months;
        ScreensHooks hooks;
        hooks.getStatisticMonths = [](std::vector<StatisticMonthData>& out) { out = *g_parkMonths; };
        hooks.getAccountTypes = [] {
            return std::vector<std::string>{"construction", "salary", "fodder", "entrancefee", "food"};
        };
        ScreensHooks::Install(hooks);
        InitGuiScreens();
        screen = dynamic_cast<GuiStatistics*>(FindGuiScreen(L"statistic"));
        ASSERT_NE(screen, nullptr) << "the start-up enters the statistics screen in the registry";
    }
    void TearDown() override
    {
        ScreensHooks::Reset();
        g_parkMonths = nullptr;
        ScreenHarness::TearDown();
        if (previousConverter)
        {
            NiImageConverter::SetImageConverter(previousConverter);
        }
    }

    NiPointer<NiImageConverter> previousConverter;
    std::vector<StatisticMonthData> months;
    GuiStatistics* screen = nullptr;
};
} // namespace

TEST_F(StatisticScreenTest, TheFinanceTableTheChartAndAHiddenSeries)
{
    // As the deposit panel's statistics button does it.
    screen->Show();
    screen->ShowFinances();
    ASSERT_TRUE(screen->loaded);
    Tick(5);
    ASSERT_NE(screen->GetTablePage(), nullptr);
    ASSERT_TRUE(screen->GetTablePage()->loaded);
    EXPECT_EQ(screen->GetTablePage()->GetRows().size(), 5u);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "statistic_finances"));

    ClickOn(screen->GetChartViewButton());
    Tick(5);
    ASSERT_TRUE(screen->IsChartView());
    GuiStatistic_Graph* graph = screen->GetGraphPage();
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->loaded) << "the chart's canvas and texture are made";
    ASSERT_EQ(graph->GetEntries().size(), 5u);
    // A fresh chart shows no finance series until the player picks them.
    EXPECT_TRUE(graph->GetSeries().empty());
    EXPECT_EQ(graph->GetXLabels().size(), 7u);

    // The park counts: visitors only, then every count shown, then the visitors hidden again.
    ClickOn(screen->GetStatisticTab());
    Tick(5);
    ASSERT_EQ(screen->GetPage(), GuiStatistics::kStatisticPage);
    ASSERT_EQ(graph->GetEntries().size(), 8u);
    ASSERT_EQ(graph->GetSeries().size(), 1u);
    for (std::size_t i = 1; i < 4; ++i)
    {
        ClickOn(graph->GetEntries()[i]->hideButton);
        Tick(2);
    }
    ASSERT_EQ(graph->GetSeries().size(), 4u);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "statistic_chart"));

    ClickOn(graph->GetEntries()[0]->showButton);
    Tick(2);
    EXPECT_EQ(graph->GetSetup().masks[1], 0b1110u);
    EXPECT_EQ(graph->GetSeries().size(), 3u);
    EXPECT_TRUE(MatchesReference(TakeScreenshot(), "statistic_chart_hidden"));
    screen->Hide();
}
