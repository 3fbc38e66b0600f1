#pragma once
// The statistics chart without its page: the series of the recorded months (one per shown
// account or park count, the latest months the chart reaches) and their lines drawn into a pixel
// canvas with a white zero line. Short histories run along the zero row up to their first month.
#include "game/screens/GuiStatisticColumns.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class DynamicTexture;

struct ChartSeries
{
    std::vector<double> values;
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;
};

struct GuiStatisticColour
{
    std::uint8_t red = 255;
    std::uint8_t green = 255;
    std::uint8_t blue = 255;
};

// How far the chart reaches and what it shows.
struct GuiStatisticChartSetup
{
    // The finance series set (else the park counts); the latest month, still running, is left out.
    bool financeMode = false;
    // Label steps across the chart and months between two labels: the chart covers
    // steps × monthsPerStep + 1 months at most.
    std::int32_t steps = 6;
    std::int32_t monthsPerStep = 1;
    // Shown series, bit i for series i: [0] the accounts, [1] the counts.
    std::array<std::uint32_t, 2> masks{0u, 1u};
};

// The drawn values' extremes (0 and 0 without a value).
struct GuiStatisticChartRange
{
    double min = 0.0;
    double max = 0.0;
};

// The shown series in set order, coloured colours[i] (white beyond the list), and the charted
// months' headers (whether or not a series is shown).
void GuiStatisticCollectSeries(const std::vector<StatisticMonthData>& months,
                               const std::vector<std::string>& accountTypes,
                               const std::vector<GuiStatisticColour>& colours, const GuiStatisticChartSetup& setup,
                               const GuiStatisticMonthHeader& header, std::vector<ChartSeries>& series,
                               std::vector<std::wstring>& xLabels);

// Clears the canvas to opaque black, draws the zero line and the series over the last
// steps × monthsPerStep + 1 values, and hands the pixels to the canvas's engine texture. A chart
// that spans no month (complete mode without a record) draws the zero line only.
GuiStatisticChartRange GuiStatisticDrawChart(DynamicTexture& canvas, const std::vector<ChartSeries>& series,
                                             std::int32_t steps, std::int32_t monthsPerStep);

// A "graphcolors" entry: two hex digits each for red, green and blue, read until the third byte
// or the string's end (missing bytes stay 0). "A" to "F" count as "a" to "f"; any other character
// counts 0 and is said on the console once per entry.
GuiStatisticColour GuiStatisticParseHexColor(const std::string& text);

// A chart extreme as the min and max labels write it: a single-precision float, six significant
// digits.
std::wstring GuiStatisticChartNumber(double value);
