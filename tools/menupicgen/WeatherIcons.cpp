/*
 * Paints the 64 by 64 pictures of a weather and time panel by calculation. BuildDepositPictures
 * names each picture and calls WeatherSign, TimeButton or StatisticSign, and each of these hands
 * WeatherPaint a function that yields one pixel's colour and alpha. Most shapes are distances that
 * are negative inside, which WeatherCoverage turns into soft edges, while the button glyphs and
 * chart bars are plain yes or no tests. The painters share only the constant colours, so the
 * pictures can be built in any order.
 */
#include "tools/menupicgen/WeatherIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace
{
struct WeatherColour
{
    float r;
    float g;
    float b;
};

constexpr WeatherColour kWeatherSun{240.0f, 196.0f, 64.0f};
constexpr WeatherColour kWeatherCloud{226.0f, 230.0f, 236.0f};
constexpr WeatherColour kWeatherDarkCloud{120.0f, 128.0f, 140.0f};
constexpr WeatherColour kWeatherRain{92.0f, 150.0f, 220.0f};
constexpr WeatherColour kWeatherSnow{250.0f, 252.0f, 255.0f};
constexpr WeatherColour kWeatherBolt{250.0f, 220.0f, 60.0f};
constexpr WeatherColour kWeatherPaper{246.0f, 239.0f, 222.0f};
constexpr WeatherColour kWeatherBark{64.0f, 46.0f, 28.0f};
constexpr WeatherColour kWeatherGreen{34.0f, 76.0f, 46.0f};
constexpr WeatherColour kWeatherSand{236.0f, 196.0f, 96.0f};
constexpr WeatherColour kWeatherMeadow{74.0f, 112.0f, 58.0f};

std::uint8_t WeatherByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Colour channels run from 0 to 255 but alpha from 0 to 1, as WeatherCoverage returns it.
Rgba8 WeatherPixel(const WeatherColour& c, float alpha)
{
    return {WeatherByte(c.r), WeatherByte(c.g), WeatherByte(c.b), WeatherByte(alpha * 255.0f)};
}

float WeatherCoverage(float distance)
{
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Samples at pixel centres, so x = 32 lies between columns 31 and 32 and shapes centred there come
// out symmetric.
RgbaImage WeatherPaint(const std::function<Rgba8(float x, float y)>& shade)
{
    RgbaImage image(64, 64, true);
    for (std::uint32_t y = 0; y < 64; ++y)
    {
        for (std::uint32_t x = 0; x < 64; ++x)
        {
            image.Set(x, y, shade(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        }
    }
    return image;
}

// Distance from a cloud of three puffs on a flat base, centred at (cx, cy); negative inside.
float CloudDistance(float x, float y, float cx, float cy, float scale)
{
    // Scale multiplies offsets and radii alike, so the result stays in pixels and the soft edge
    // keeps its width at any size. No puff reaches below the base, whose lower edge is at cy + 11
    // * scale.
    const float a = std::hypot(x - (cx - 10.0f * scale), y - (cy + 2.0f * scale)) - 9.0f * scale;
    const float b = std::hypot(x - cx, y - (cy - 5.0f * scale)) - 12.0f * scale;
    const float c = std::hypot(x - (cx + 11.0f * scale), y - (cy + 1.0f * scale)) - 9.0f * scale;
    const float base = std::max(std::fabs(x - cx) - 19.0f * scale, std::fabs(y - (cy + 6.0f * scale)) - 5.0f * scale);
    return std::min(std::min(a, b), std::min(c, base));
}

// Distance from a sun disc with eight short rays.
float SunDistance(float x, float y, float cx, float cy, float radius)
{
    const float dx = x - cx;
    const float dy = y - cy;
    const float r = std::hypot(dx, dy);
    const float disc = r - radius;
    const float angle = std::atan2(dy, dx);
    // The sine is zero every 45 degrees, which gives the eight rays. Near a ray this value grows
    // about four times as fast as the true sideways distance, so the rays are only about a pixel
    // wide.
    const float ray = std::fabs(std::sin(4.0f * angle)) * r - 1.5f;
    // Taking the maximum cuts the rays to a ring from 3 to 9 pixels beyond the disc: for a radius
    // of 13, from 16 to 22.
    const float rays = std::max(ray, std::max(radius + 3.0f - r, r - radius - 9.0f));
    return std::min(disc, rays);
}

enum class Fall
{
    None,
    LightRain,
    Rain,
    LightSnow,
    Snow,
    Storm
};

// A cloud (dark for rain, snow and storms) with what falls from it, or the sun with or without a
// cloud in front.
RgbaImage WeatherSign(bool sun, bool cloud, Fall fall)
{
    // Works from front to back: the first layer that claims a pixel returns its colour. The sun's
    // branch returns for every pixel it gets, so a sign with the sun shows nothing falling.
    return WeatherPaint(
        [=](float x, float y)
        {
            const bool falls = fall != Fall::None;
            // The cloud moves up to make room for what falls: at scale 1.1 its base ends at 24 +
            // 12.1 = 36.1, just above the falling area that starts at y = 38.
            const float cloudY = falls ? 24.0f : 36.0f;
            const float cloudX = sun ? 38.0f : 32.0f;
            if (cloud)
            {
                const float d = CloudDistance(x, y, cloudX, cloudY, sun ? 0.85f : 1.1f);
                // Coverage is zero from 0.5 on, so pixels beyond that are left to the layers
                // behind.
                if (d < 0.5f)
                {
                    const bool dark = fall == Fall::Rain || fall == Fall::Snow || fall == Fall::Storm;
                    return WeatherPixel(dark ? kWeatherDarkCloud : kWeatherCloud, WeatherCoverage(d));
                }
            }
            if (sun)
            {
                const float d = SunDistance(x, y, cloud ? 24.0f : 32.0f, cloud ? 24.0f : 32.0f, cloud ? 10.0f : 13.0f);
                return WeatherPixel(kWeatherSun, WeatherCoverage(d));
            }
            if (y < 38.0f)
            {
                return WeatherPixel(kWeatherPaper, 0.0f);
            }
            const int columns = (fall == Fall::LightRain || fall == Fall::LightSnow) ? 2 : 4;
            // Splits the strip from x = 12 to 52 evenly: two columns have their centres at 22 and
            // 42, four at 17, 27, 37 and 47.
            const float spacing = 40.0f / static_cast<float>(columns);
            // Floor keeps x just left of 12 in column -1, where a plain cast would round it into
            // column 0.
            const float column = std::floor((x - 12.0f) / spacing);
            const float cx = 12.0f + (column + 0.5f) * spacing;
            if (column < 0.0f || column >= static_cast<float>(columns))
            {
                return WeatherPixel(kWeatherPaper, 0.0f);
            }
            switch (fall)
            {
            case Fall::LightRain:
            case Fall::Rain:
            {
                // Slanted streaks.
                const float offset = (y - 38.0f) * 0.3f;
                // The streak's middle lies at cx - offset, so it leans left by 0.3 pixels per row,
                // between y = 40 and 58.
                const float d = std::max(std::fabs(x - cx + offset) - 1.5f, std::fabs(y - 49.0f) - 9.0f);
                return WeatherPixel(kWeatherRain, WeatherCoverage(d));
            }
            case Fall::LightSnow:
            case Fall::Snow:
            {
                // Even columns hold their flake higher than odd ones, so the flakes do not form a
                // row.
                const float cy = (static_cast<int>(column) % 2 == 0) ? 45.0f : 54.0f;
                const float d = std::hypot(x - cx, y - cy) - 3.5f;
                return WeatherPixel(kWeatherSnow, WeatherCoverage(d));
            }
            case Fall::Storm:
            {
                // One bolt: a zig-zag band from under the cloud.
                const float t = (y - 38.0f) / 22.0f;
                // The middle runs from 36 to 31 in the upper half, jumps to 26 at y = 49 and runs
                // back to 31. At the jump the halves cover 28 to 34 and 23 to 29, so they still
                // touch.
                const float centre = t < 0.5f ? 36.0f - 10.0f * t : 26.0f + 10.0f * (t - 0.5f);
                const float d = std::max(std::fabs(x - centre) - 3.0f, std::fabs(y - 49.0f) - 11.0f);
                return WeatherPixel(kWeatherBolt, WeatherCoverage(d));
            }
            // Reached by the sign with clouds alone, whose lower part stays transparent.
            case Fall::None:
                break;
            }
            return WeatherPixel(kWeatherPaper, 0.0f);
        });
}

// A round button: sand when checked, green when not, with its glyph in paper or bark.
RgbaImage TimeButton(bool checked, const std::function<bool(float x, float y)>& glyph)
{
    return WeatherPaint(
        [=](float x, float y)
        {
            const float disc = std::hypot(x - 32.0f, y - 32.0f) - 30.0f;
            const WeatherColour face = checked ? kWeatherSand : kWeatherGreen;
            const WeatherColour mark = checked ? kWeatherBark : kWeatherPaper;
            // The rim is tested before the glyph, so a glyph can only show within 27 pixels of the
            // centre.
            const bool rim = disc > -3.0f;
            return WeatherPixel(rim ? kWeatherBark : (glyph(x, y) ? mark : face), WeatherCoverage(disc));
        });
}

bool PauseGlyph(float x, float y)
{
    return std::fabs(y - 32.0f) < 14.0f && (std::fabs(x - 24.0f) < 4.0f || std::fabs(x - 40.0f) < 4.0f);
}

// A right-pointing triangle whose left edge stands at left.
bool Triangle(float x, float y, float left, float width)
{
    // The half height falls from 14 at the left edge to 0 at left + width; for the play glyph it
    // is 7 at x = 35. The range test is needed because left of the edge the formula would keep
    // growing.
    return x >= left && x <= left + width && std::fabs(y - 32.0f) < 14.0f * (1.0f - (x - left) / width);
}

bool PlayGlyph(float x, float y)
{
    return Triangle(x, y, 24.0f, 22.0f);
}

bool FastGlyph(float x, float y)
{
    // The first triangle's tip ends at x = 32, where the second one's left edge begins.
    return Triangle(x, y, 16.0f, 16.0f) || Triangle(x, y, 32.0f, 16.0f);
}

// Three bars of a chart on paper (on sand while the statistics are open).
RgbaImage StatisticSign(bool selected)
{
    return WeatherPaint(
        [selected](float x, float y)
        {
            const float disc = std::hypot(x - 32.0f, y - 32.0f) - 30.0f;
            if (disc > -3.0f)
            {
                return WeatherPixel(kWeatherBark, WeatherCoverage(disc));
            }
            const float heights[] = {14.0f, 26.0f, 20.0f};
            for (int i = 0; i < 3; ++i)
            {
                // Bars 8 wide with gaps of 3 start at 17, 28 and 39 and end at 47, which centres
                // the group on x = 32.
                const float left = 17.0f + 11.0f * static_cast<float>(i);
                if (x >= left && x < left + 8.0f && y < 46.0f && y > 46.0f - heights[i])
                {
                    // The middle bar is sand only on paper; on the selected sand face it would
                    // vanish, so it turns meadow green.
                    return WeatherPixel(i == 1 && !selected ? kWeatherSand : kWeatherMeadow, 1.0f);
                }
            }
            return WeatherPixel(selected ? kWeatherSand : kWeatherPaper, 1.0f);
        });
}
} // namespace

std::vector<std::pair<std::string, RgbaImage>> BuildDepositPictures()
{
    std::vector<std::pair<std::string, RgbaImage>> pictures;
    pictures.emplace_back("sun", WeatherSign(true, false, Fall::None));
    pictures.emplace_back("cloudysun", WeatherSign(true, true, Fall::None));
    pictures.emplace_back("clouds", WeatherSign(false, true, Fall::None));
    pictures.emplace_back("lightrain", WeatherSign(false, true, Fall::LightRain));
    pictures.emplace_back("lightsnow", WeatherSign(false, true, Fall::LightSnow));
    pictures.emplace_back("rain", WeatherSign(false, true, Fall::Rain));
    pictures.emplace_back("snow", WeatherSign(false, true, Fall::Snow));
    pictures.emplace_back("storm", WeatherSign(false, true, Fall::Storm));
    pictures.emplace_back("statistic", StatisticSign(false));
    pictures.emplace_back("statistic_selected", StatisticSign(true));
    const struct
    {
        const char* name;
        bool (*glyph)(float, float);
    } buttons[] = {{"pause", &PauseGlyph}, {"play", &PlayGlyph}, {"fast", &FastGlyph}};
    for (const auto& button : buttons)
    {
        pictures.emplace_back(std::string(button.name) + "_on", TimeButton(true, button.glyph));
        pictures.emplace_back(std::string(button.name) + "_off", TimeButton(false, button.glyph));
    }
    return pictures;
}
