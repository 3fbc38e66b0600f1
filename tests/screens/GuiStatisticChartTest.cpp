// The statistics chart drawn into a 256 x 256 canvas and compared pixel by pixel with a canvas
// drawn from hand-computed lines; the series the recorded months give in each reach; and the
// "graphcolors" entries.
#include "DX9RendererFixture.h"

#include "base/graphic/utilities/DynamicTexture.h"
#include "game/screens/GuiStatisticChart.h"

#include <string>
#include <vector>

namespace
{
using Line = std::pair<DynamicTexture::Point, DynamicTexture::Point>;
// The zero line's colour, unlike the series' red, so a chart that mixes the two up fails the pixel
// comparison.
const DynamicTexture::Color kWhite{255, 255, 255};
const DynamicTexture::Color kRed{255, 0, 0};

// Makes one month per entry from January 2012 on, so index 27 is month 4 of 2014. The shop's
// income is the index itself, which gives the finance tests a value that differs from month to
// month.
std::vector<StatisticMonthData> VisitorMonths(const std::vector<std::uint32_t>& visitors)
{
    std::vector<StatisticMonthData> months(visitors.size());
    for (std::size_t i = 0; i < visitors.size(); ++i)
    {
        months[i].year = static_cast<std::uint16_t>(2012 + i / 12);
        months[i].month = static_cast<std::uint16_t>(1 + i % 12);
        months[i].counts[0] = visitors[i];
        months[i].incomeAccounts["shop"] = static_cast<std::int32_t>(i);
    }
    return months;
}

// Builds the x label the collector puts under a month: the year is cut to its last digits, so
// January 2012 reads "1/12".
std::wstring Header(const StatisticMonthData& month)
{
    return std::to_wstring(month.month) + L"/" + GuiStatisticYearDigits(month.year);
}

class GuiStatisticChartTest : public DX9RendererTest
{
protected:
    void SetUp() override
    {
        DX9RendererTest::SetUp();
        // A skip in the base SetUp leaves just that function, so it has to be asked for here
        // before the canvases are made.
        if (IsSkipped())
        {
            return;
        }
        ASSERT_TRUE(chart.Create(256, 256, PixelFormat::STD_RGBA32));
        ASSERT_TRUE(expected.Create(256, 256, PixelFormat::STD_RGBA32));
    }

    // Collects the visitors in red and draws them.
    GuiStatisticChartRange Draw(const std::vector<StatisticMonthData>& months, const GuiStatisticChartSetup& setup)
    {
        // Replaces the fixture's series and labels, which the tests read after the call. The same
        // setup must go to both steps, because the collector picks the months and the drawing
        // spaces them by the same step width.
        GuiStatisticCollectSeries(months, {"shop"}, {{255, 0, 0}}, setup, Header, series, labels);
        return GuiStatisticDrawChart(chart, series, setup.steps, setup.monthsPerStep);
    }

    // The white zero line, then the series' lines in red.
    void Expect(std::int32_t zeroRow, const std::vector<Line>& lines)
    {
        expected.Clear(255);
        // The zero line goes first, so the series' lines cover it where they meet. With the order
        // turned round, the shared pixels would be white and the comparison would fail.
        expected.DrawLine({0, zeroRow}, {255, zeroRow}, kWhite);
        for (const Line& line : lines)
        {
            expected.DrawLine(line.first, line.second, kRed);
        }
    }

    // Both canvases need the same size and format, since their whole pixel buffers are compared.
    DynamicTexture chart;
    DynamicTexture expected;
    std::vector<ChartSeries> series;
    std::vector<std::wstring> labels;
};

TEST_F(GuiStatisticChartTest, AShortHistoryRunsAlongTheZeroRowFirst)
{
    // Monthly, three months: b = 7, xScale = 42.5; 0 is in range, margin 3, so the zero row is
    // 256 - 21 and the values 10, 20, 30 lie on rows 164, 93 and 22.
    const GuiStatisticChartRange range = Draw(VisitorMonths({10, 20, 30}), {});
    // The minimum is 0 and not 10, because the empty points before the first month count as zero.
    EXPECT_EQ(range.min, 0.0);
    EXPECT_EQ(range.max, 30.0);
    Expect(235, {{{0, 235}, {128, 235}}, {{128, 235}, {170, 164}}, {{170, 164}, {213, 93}}, {{213, 93}, {255, 22}}});
    EXPECT_EQ(chart.GetPixels(), expected.GetPixels());
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"1/12", L"2/12", L"3/12"}));
}

TEST_F(GuiStatisticChartTest, EqualValuesLieHalfWayWithTheZeroLineBelowTheCanvas)
{
    // Nine months are given but seven fit. With no empty point in front, 0 stays out of the range,
    // and equal minimum and maximum leave no span to scale by, so the values go to the middle row.
    const GuiStatisticChartRange range = Draw(VisitorMonths(std::vector<std::uint32_t>(9, 1000)), {});
    EXPECT_EQ(range.min, 1000.0);
    EXPECT_EQ(range.max, 1000.0);
    // Seven months fill the chart: points every 42.5 pixels, all on row 128; no white pixel.
    Expect(-1000, {{{0, 128}, {255, 128}}});
    EXPECT_EQ(chart.GetPixels(), expected.GetPixels());
    EXPECT_EQ(series.at(0).values.size(), 7u);
}

TEST_F(GuiStatisticChartTest, NoMonthOrNoSeriesLeavesOnlyTheZeroLineHalfWay)
{
    GuiStatisticChartSetup complete;
    // The complete reach divides the months by seven and rounds up, so an empty history gives a
    // step of 0, which the drawing has to bear.
    complete.monthsPerStep = 0;
    GuiStatisticChartSetup monthly;
    GuiStatisticChartSetup hidden;
    // No bit is set in either mask, so no series is collected although there are three months.
    hidden.masks = {0u, 0u};
    const std::pair<GuiStatisticChartSetup, std::vector<StatisticMonthData>> cases[] = {
        {complete, {}}, {monthly, {}}, {hidden, VisitorMonths({10, 20, 30})}};
    for (const auto& [setup, months] : cases)
    {
        const GuiStatisticChartRange range = Draw(months, setup);
        EXPECT_EQ(range.min, 0.0);
        EXPECT_EQ(range.max, 0.0);
        Expect(128, {});
        EXPECT_EQ(chart.GetPixels(), expected.GetPixels()) << months.size() << " months";
        EXPECT_EQ(labels.size(), months.size()) << "the x labels still name the months";
    }
    EXPECT_EQ(GuiStatisticChartNumber(0.0), L"0");
    EXPECT_EQ(GuiStatisticChartNumber(1000.0), L"1000");
    // Six significant digits are kept, so a seven-digit value turns to the exponent form.
    EXPECT_EQ(GuiStatisticChartNumber(1234567.0), L"1.23457e+06");
}

TEST_F(GuiStatisticChartTest, TheReachDecidesTheChartedMonths)
{
    struct Case
    {
        std::size_t months;
        bool finance;
        std::int32_t monthsPerStep;
        std::size_t charted;
        const wchar_t* firstLabel;
    };
    // Seven points have six gaps, so at most 6 * monthsPerStep + 1 months are charted: 73 for 12
    // and 19 for 3. Of 100 months the first charted has index 100 - 73 = 27, which is 4/14.
    // Finance drops the running month first, so 20 months leave 19 and 3 leave 2, while 0 must
    // stay 0.
    const Case cases[] = {
        {100, false, 12, 73, L"4/14"}, // annual: the last 73 months
        {20, false, 3, 19, L"2/12"},   // complete: 20 / 7 rounded up
        {20, true, 3, 19, L"1/12"},    // finance: the running month is left out
        {3, true, 1, 2, L"1/12"},      {0, true, 1, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        GuiStatisticChartSetup setup;
        setup.financeMode = c.finance;
        setup.monthsPerStep = c.monthsPerStep;
        // Bit 0 is set in both masks, so the shop's series shows with and without finance mode.
        setup.masks = {1u, 1u};
        Draw(VisitorMonths(std::vector<std::uint32_t>(c.months, 5)), setup);
        ASSERT_EQ(series.size(), 1u) << c.months;
        EXPECT_EQ(series[0].values.size(), c.charted) << c.months;
        ASSERT_EQ(labels.size(), c.charted) << c.months;
        if (c.firstLabel)
        {
            EXPECT_EQ(labels.front(), c.firstLabel) << c.months;
        }
        EXPECT_EQ(series[0].red, 255);
        EXPECT_EQ(series[0].green, 0);
    }
    // Finance values are income minus outgo; a colour beyond the list is white.
    std::vector<StatisticMonthData> months = VisitorMonths({1, 1, 1});
    // The second month's shop gives 1 - 5 = -4. The third month is the running one and is left
    // out, so two values remain.
    months[1].outgoAccounts["shop"] = 5;
    // The bank has an entry in this month alone; a month without one counts as 0.
    months[1].incomeAccounts["bank"] = 9;
    GuiStatisticChartSetup setup;
    setup.financeMode = true;
    setup.masks = {3u, 0u};
    // Two accounts but one colour, so the bank falls back to white. Its blue of 255 tells it from
    // the red of the list.
    GuiStatisticCollectSeries(months, {"shop", "bank"}, {{255, 0, 0}}, setup, Header, series, labels);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0].values, (std::vector<double>{0.0, -4.0}));
    EXPECT_EQ(series[1].values, (std::vector<double>{0.0, 9.0}));
    EXPECT_EQ(series[1].blue, 255);
}

TEST(GuiStatisticParseHexColorTest, ReadsPairsOfHexDigits)
{
    struct Case
    {
        const char* text;
        std::uint8_t red, green, blue;
    };
    // A missing second digit counts as 0, so "f" is f0 = 240, and missing pairs are 0. A character
    // that is no hex digit counts as 0 too: "g1" gives 1. Digits after the sixth are ignored.
    const Case cases[] = {
        {"ff8000", 255, 128, 0}, {"FF8000", 255, 128, 0}, {"0a0B0c", 10, 11, 12}, {"ff80001234", 255, 128, 0},
        {"fff", 255, 240, 0},    {"f", 240, 0, 0},        {"", 0, 0, 0},          {"zz10g1", 0, 16, 1},
    };
    for (const Case& c : cases)
    {
        const GuiStatisticColour colour = GuiStatisticParseHexColor(c.text);
        EXPECT_EQ(colour.red, c.red) << c.text;
        EXPECT_EQ(colour.green, c.green) << c.text;
        EXPECT_EQ(colour.blue, c.blue) << c.text;
    }
}
} // namespace
