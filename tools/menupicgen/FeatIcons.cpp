/*
 * Draws round 64 x 64 icons from formulas, without source pictures. A glyph is a yes-or-no test of
 * a point, with one number to turn or tilt it. FeatIcon asks that test once per pixel and picks
 * rim, glyph or paper colour, while BuildFeatIcons pairs names with glyphs, parameters and
 * colours. Coordinates are in pixels with y growing downwards, so a negative angle points up.
 */
#include "tools/menupicgen/FeatIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Channels run from 0 to 255 as floats and are rounded only when a pixel is stored.
struct FeatColour
{
    float r;
    float g;
    float b;
};

constexpr FeatColour kFeatPaper{246.0f, 239.0f, 222.0f};
constexpr FeatColour kFeatRim{64.0f, 46.0f, 28.0f};
constexpr FeatColour kFeatDressage{186.0f, 128.0f, 42.0f};
constexpr FeatColour kFeatTrick{150.0f, 62.0f, 40.0f};
constexpr FeatColour kFeatTraining{74.0f, 112.0f, 58.0f};
constexpr float kFeatPi = 3.14159265f;

std::uint8_t FeatByte(float value)
{
    // Rounds before clamping, so a half-covered edge of 127.5 becomes 128 and nothing wraps round
    // in the cast.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// What a glyph covers at a pixel centre of the 64 x 64 disc.
using FeatGlyph = bool (*)(float x, float y, float parameter);

// A horseshoe open at the bottom, with a pointer round its rim at the figure's own angle.
bool HorseshoeGlyph(float x, float y, float angle)
{
    const float radius = std::hypot(x - 32.0f, y - 30.0f);
    const bool shoe = radius > 11.0f && radius < 17.0f && y < 40.0f;
    // The dot's centre lies 22 from the shoe's centre and its radius is 4, so it starts 1 pixel
    // outside the shoe. At the top it reaches y = 4, just where the rim begins; a larger orbit
    // would be cut off.
    const float tipX = 32.0f + 22.0f * std::cos(angle);
    const float tipY = 30.0f + 22.0f * std::sin(angle);
    const bool pointer = std::hypot(x - tipX, y - tipY) < 4.0f;
    return shoe || pointer;
}

// A leg: a rounded bar tilted by the trick's angle, with a hoof at its lower end.
bool LegGlyph(float x, float y, float tilt)
{
    const float dx = x - 32.0f;
    const float dy = y - 32.0f;
    // Rotates the point into the leg's own axes. Tilt 0 leaves the leg upright with the hoof at y
    // 44 to 50; a tilt of pi turns it over, hoof at y 14 to 20; 0.9 swings the hoof to the lower
    // right.
    const float along = dx * std::sin(tilt) + dy * std::cos(tilt);
    const float across = dx * std::cos(tilt) - dy * std::sin(tilt);
    const bool bar = std::fabs(across) < 4.0f && std::fabs(along) < 16.0f;
    const bool hoof = std::fabs(across) < 6.0f && along > 12.0f && along < 18.0f;
    return bar || hoof;
}

// Speed lines behind an arrow head.
bool RunGlyph(float x, float y, float)
{
    const bool lines = x > 14.0f && x < 36.0f &&
                       (std::fabs(y - 24.0f) < 2.0f || std::fabs(y - 32.0f) < 2.0f || std::fabs(y - 40.0f) < 2.0f);
    // The head is 12.6 to either side of the middle at x = 36 and shrinks to a point at x = 50.
    const bool head = x >= 36.0f && x < 50.0f && std::fabs(y - 32.0f) < (50.0f - x) * 0.9f;
    return lines || head;
}

// Two waves.
bool SwimGlyph(float x, float y, float)
{
    // One wave is about 18 pixels long, so a little over two fit in the 40 pixel width.
    const float wave = 3.0f * std::sin((x - 12.0f) * 0.35f);
    return x > 12.0f && x < 52.0f && (std::fabs(y - 26.0f - wave) < 2.5f || std::fabs(y - 38.0f - wave) < 2.5f);
}

// Three steps rising to the right.
bool ClimbGlyph(float x, float y, float)
{
    if (x < 14.0f || x > 50.0f || y > 48.0f)
    {
        return false;
    }
    // Pixel centres give steps 0, 1 and 2, whose tops lie at y = 40, 30 and 20, with a common base
    // at 48.
    const int step = static_cast<int>((x - 14.0f) / 12.0f);
    return y > 40.0f - static_cast<float>(step) * 10.0f;
}

// A wing of three feathers fanning out.
bool FlyGlyph(float x, float y, float)
{
    for (int feather = 0; feather < 3; ++feather)
    {
        // The feathers share a root at (18, 42). The first is the steepest and longest at 32; the
        // next are 27 and 22 long, the last lying level.
        const float angle = -0.9f + 0.45f * static_cast<float>(feather);
        const float dx = x - 18.0f;
        const float dy = y - 42.0f;
        const float along = dx * std::cos(angle) + dy * std::sin(angle);
        const float across = -dx * std::sin(angle) + dy * std::cos(angle);
        if (along > 0.0f && along < 32.0f - 5.0f * static_cast<float>(feather) && std::fabs(across) < 3.0f)
        {
            return true;
        }
    }
    return false;
}

RgbaImage FeatIcon(FeatGlyph glyph, float parameter, const FeatColour& colour)
{
    RgbaImage image(64, 64, true);
    for (std::uint32_t py = 0; py < 64; ++py)
    {
        for (std::uint32_t px = 0; px < 64; ++px)
        {
            const float x = static_cast<float>(px) + 0.5f;
            const float y = static_cast<float>(py) + 0.5f;
            // Signed distance to the disc's edge, negative inside. Alpha falls from full at radius
            // 29.5 to none at 30.5, which smooths the outline; the glyph's own edges stay hard.
            const float disc = std::hypot(x - 32.0f, y - 32.0f) - 30.0f;
            const float cover = std::clamp(0.5f - disc, 0.0f, 1.0f);
            // The rim test comes first, so whatever a glyph covers beyond radius 28 is hidden.
            const FeatColour& c = disc > -2.0f ? kFeatRim : (glyph(x, y, parameter) ? colour : kFeatPaper);
            image.Set(px, py, {FeatByte(c.r), FeatByte(c.g), FeatByte(c.b), FeatByte(cover * 255.0f)});
        }
    }
    return image;
}
} // namespace

std::vector<std::pair<std::string, RgbaImage>> BuildFeatIcons()
{
    std::vector<std::pair<std::string, RgbaImage>> icons;
    const char* const dressage[] = {"pesade", "reference", "compliment", "cabriole",    "courbette", "piaffe",
                                    "toelt",  "passage",   "canterleft", "canterright", "spainstep"};
    constexpr int kDressageCount = static_cast<int>(std::size(dressage));
    for (int i = 0; i < kDressageCount; ++i)
    {
        // Each figure's pointer stands at its own place round the shoe.
        const float angle = -kFeatPi / 2.0f + 2.0f * kFeatPi * static_cast<float>(i) / kDressageCount;
        icons.emplace_back(std::string("train") + dressage[i], FeatIcon(&HorseshoeGlyph, angle, kFeatDressage));
    }
    // The three tricks share one glyph and differ only in tilt, so these angles are what tells
    // them apart.
    icons.emplace_back("trainliftforeleg", FeatIcon(&LegGlyph, 0.9f, kFeatTrick));
    icons.emplace_back("trainwalkhindlegs", FeatIcon(&LegGlyph, 0.0f, kFeatTrick));
    icons.emplace_back("trainwalkforelegs", FeatIcon(&LegGlyph, kFeatPi, kFeatTrick));
    icons.emplace_back("trainrun", FeatIcon(&RunGlyph, 0.0f, kFeatTraining));
    icons.emplace_back("trainswim", FeatIcon(&SwimGlyph, 0.0f, kFeatTraining));
    icons.emplace_back("trainclimb", FeatIcon(&ClimbGlyph, 0.0f, kFeatTraining));
    icons.emplace_back("trainfly", FeatIcon(&FlyGlyph, 0.0f, kFeatTraining));
    return icons;
}
