/*
 * Turns recorded months into chart lines and paints them on a pixel canvas. Collecting picks the
 * latest months that the setup reaches and gives one value list per shown series plus one label
 * per month; drawing then scales those lists to the canvas and returns the extremes for the
 * labels. Both steps must get the same steps and monthsPerStep, since the drawing places values by
 * position alone, with the newest at the right edge. The remaining functions parse a series colour
 * and format an extreme, and nothing is kept between calls.
 */
#include "game/screens/GuiStatisticChart.h"

#include "base/graphic/utilities/DynamicTexture.h"
#include "base/utils/LogFormat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>

namespace
{
// t + 0.5 truncated toward zero, held inside a range any canvas coordinate fits (values far off
// the canvas are clipped by the line drawing all the same).
std::int32_t StatisticChartPixel(double t)
{
    // Truncation makes negatives round toward zero: 2.6 gives 3.1 and so 3, while -1.4 gives -0.9
    // and so 0.
    const double rounded = std::trunc(t + 0.5);
    // Only NaN differs from itself. It would pass through the clamp unchanged, and converting it
    // to an integer is undefined.
    if (!(rounded == rounded))
    {
        return 0;
    }
    // The clamp has to come before the cast, because converting a double beyond the 32-bit range
    // is undefined.
    return static_cast<std::int32_t>(std::clamp(rounded, -1.0e9, 1.0e9));
}

double StatisticChartAccountValue(const StatisticMonthData& month, const std::string& name)
{
    // An account may be booked on one side only, so a missing side counts 0 and the result is
    // income less outgo.
    const auto income = month.incomeAccounts.find(name);
    const auto outgo = month.outgoAccounts.find(name);
    return static_cast<double>(income == month.incomeAccounts.end() ? 0 : income->second) -
           static_cast<double>(outgo == month.outgoAccounts.end() ? 0 : outgo->second);
}
} // namespace

void GuiStatisticCollectSeries(const std::vector<StatisticMonthData>& months,
                               const std::vector<std::string>& accountTypes,
                               const std::vector<GuiStatisticColour>& colours, const GuiStatisticChartSetup& setup,
                               const GuiStatisticMonthHeader& header, std::vector<ChartSeries>& series,
                               std::vector<std::wstring>& xLabels)
{
    series.clear();
    xLabels.clear();
    std::size_t count = months.size();
    if (setup.financeMode && count > 0)
    {
        --count;
    }
    // Multiplied in 64 bits so that large setups can't overflow.
    const std::int64_t span = std::int64_t{setup.steps} * setup.monthsPerStep;
    // With 6 steps of 1 month the span is 6, so 20 months start at index 20 - 7 = 13 and give
    // seven values. A history of seven months or fewer starts at 0, which also keeps the unsigned
    // subtraction from wrapping.
    const std::size_t first =
        span + 1 >= static_cast<std::int64_t>(count) ? 0 : count - static_cast<std::size_t>(span + 1);
    // The index is the series' place in its whole set, not among the shown ones, so a series keeps
    // its colour when others are hidden. Each line gets count - first values, as many as there are
    // labels.
    auto add = [&](std::size_t index, auto valueOf)
    {
        ChartSeries& line = series.emplace_back();
        if (index < colours.size())
        {
            line.red = colours[index].red;
            line.green = colours[index].green;
            line.blue = colours[index].blue;
        }
        line.values.reserve(count - first);
        for (std::size_t m = first; m < count; ++m)
        {
            line.values.push_back(valueOf(months[m]));
        }
    };
    if (setup.financeMode)
    {
        // The mask has 32 bits, and shifting by 32 or more is undefined; accounts past the 32nd
        // are therefore not charted.
        for (std::size_t i = 0; i < accountTypes.size() && i < 32; ++i)
        {
            if (setup.masks[0] & (1u << i))
            {
                add(i, [&](const StatisticMonthData& month)
                    { return StatisticChartAccountValue(month, accountTypes[i]); });
            }
        }
    }
    else
    {
        for (std::size_t i = 0; i < StatisticMonthData::kCountCount; ++i)
        {
            if (setup.masks[1] & (1u << i))
            {
                add(i, [&](const StatisticMonthData& month) { return static_cast<double>(month.counts[i]); });
            }
        }
    }
    xLabels.reserve(count - first);
    for (std::size_t m = first; m < count; ++m)
    {
        // Calling an empty std::function throws, so without a header function the month gets an
        // empty label and the labels stay aligned with the values.
        xLabels.push_back(header ? header(months[m]) : std::wstring());
    }
}

GuiStatisticChartRange GuiStatisticDrawChart(DynamicTexture& canvas, const std::vector<ChartSeries>& series,
                                             std::int32_t steps, std::int32_t monthsPerStep)
{
    canvas.Clear(255);
    const std::int64_t span = std::max<std::int64_t>(0, std::int64_t{steps} * monthsPerStep);
    const std::int64_t b = span + 1;
    // The first series sets the month count for the whole chart; the loops below check each line's
    // own length as well, in case it is shorter.
    const std::int64_t c = series.empty() ? 0 : static_cast<std::int64_t>(series.front().values.size());
    const std::int64_t visible = std::min(b, c);
    const std::int64_t offset = c - visible;
    const std::int64_t last = c - 1;

    GuiStatisticChartRange range;
    if (!series.empty())
    {
        double low = DBL_MAX, high = -DBL_MAX;
        for (const ChartSeries& line : series)
        {
            const std::int64_t length = static_cast<std::int64_t>(line.values.size());
            for (std::int64_t j = offset; j <= last && j < length; ++j)
            {
                low = std::min(low, line.values[static_cast<std::size_t>(j)]);
                high = std::max(high, line.values[static_cast<std::size_t>(j)]);
            }
        }
        // A short history is led in along the zero row, so zero must lie within the scale.
        if (visible < b)
        {
            low = std::min(low, 0.0);
            high = std::max(high, 0.0);
        }
        // Series shorter than the first one may leave nothing to scan.
        if (low <= high)
        {
            range.min = low;
            range.max = high;
        }
    }

    const std::int32_t width = static_cast<std::int32_t>(canvas.GetWidth());
    const std::int32_t height = static_cast<std::int32_t>(canvas.GetHeight());
    const double tenth = 0.1f;
    // The floor of 0.05 keeps the extent above zero when all values are equal: for a range of 0 to
    // 0, bottom is -0.05 and extent 0.1, so the division below is defined.
    const double margin = std::max({0.05, std::fabs(range.max * tenth), std::fabs(range.min * tenth)});
    const double bottom = range.min - margin;
    const double extent = range.max + margin - bottom;
    const double yScale = (height - 1) / extent;
    const double xScale = span > 0 ? (width - 1) / static_cast<double>(span) : 0.0;
    // Rows count downward, so larger values get smaller rows. For a range of 0 to 100 the margin
    // is 10, bottom -10 and extent 120; a height of 241 then gives 2 pixels per unit, and value 0
    // lands on row 241 - 20 = 221.
    auto rowOf = [&](double value) { return height - StatisticChartPixel((value - bottom) * yScale); };
    // Zero may lie outside the range, for example with values from 1000 to 1100, and then this row
    // is off the canvas.
    const std::int32_t zeroRow = height - StatisticChartPixel(-bottom * yScale);

    canvas.DrawLine({0, zeroRow}, {width - 1, zeroRow}, {255, 255, 255});
    // Without a span there is no x scale: the zero line is all the chart shows.
    for (const ChartSeries& line : series)
    {
        if (span <= 0)
        {
            break;
        }
        const DynamicTexture::Color colour{line.red, line.green, line.blue};
        const std::int64_t length = static_cast<std::int64_t>(line.values.size());
        // A series without a month has no line, not even its lead-in along the zero row.
        if (length == 0)
        {
            continue;
        }
        DynamicTexture::Point previous;
        std::int64_t j = 0;
        std::int64_t shift = 0;
        if (visible >= b)
        {
            if (offset >= length)
            {
                continue;
            }
            // With enough months the line starts at the left edge: for ten values and b = 7 the
            // offset is 3, so value 3 is drawn at month place 0 and value 9 at place 6.
            previous = {0, rowOf(line.values[static_cast<std::size_t>(offset)])};
            j = offset + 1;
            shift = -offset;
        }
        else
        {
            // Four values with b = 7 run along the zero row to place 7 - 4 - 1 = 2, then take
            // places 3 to 6, so the newest still ends at the right edge.
            const std::int32_t x0 = StatisticChartPixel(static_cast<double>(b - length - 1) * xScale);
            canvas.DrawLine({0, zeroRow}, {x0, zeroRow}, colour);
            previous = {x0, zeroRow};
            j = 0;
            shift = b - length;
        }
        for (; j <= last && j < length; ++j)
        {
            const DynamicTexture::Point point{StatisticChartPixel(static_cast<double>(j + shift) * xScale),
                                              rowOf(line.values[static_cast<std::size_t>(j)])};
            canvas.DrawLine(previous, point, colour);
            previous = point;
        }
    }
    canvas.Upload();
    // The margin is left out, so the extremes can be shown as they are.
    return range;
}

GuiStatisticColour GuiStatisticParseHexColor(const std::string& text)
{
    std::uint8_t bytes[3] = {0, 0, 0};
    bool strange = false;
    auto nibble = [&](char c) -> std::uint8_t
    {
        if (c >= '0' && c <= '9')
        {
            return static_cast<std::uint8_t>(c - '0');
        }
        if (c >= 'a' && c <= 'f')
        {
            return static_cast<std::uint8_t>(c - 'a' + 10);
        }
        if (c >= 'A' && c <= 'F')
        {
            return static_cast<std::uint8_t>(c - 'A' + 10);
        }
        strange = true;
        return 0;
    };
    // "ff8000" gives 255, 128 and 0. A lone last digit is the high half of its byte, so "fff"
    // gives 255, 240 and 0.
    for (std::size_t i = 0, byte = 0; byte < 3 && i < text.size(); i += 2, ++byte)
    {
        const std::uint8_t high = nibble(text[i]);
        const std::uint8_t low = i + 1 < text.size() ? nibble(text[i + 1]) : 0;
        bytes[byte] = static_cast<std::uint8_t>(high << 4 | low);
    }
    if (strange)
    {
        LogConsoleFormat(LOGSOURCE(), L"graphcolors: \"#\" holds characters that are no hex digits; they count 0",
                         std::wstring(text.begin(), text.end()));
    }
    return {bytes[0], bytes[1], bytes[2]};
}

std::wstring GuiStatisticChartNumber(double value)
{
    std::wostringstream stream;
    // The stream's default format turns to an exponent for large numbers: 1234567 is written as
    // 1.23457e+06.
    stream << static_cast<float>(value);
    return stream.str();
}
