/*
 * Paints a set of 64 by 64 icons by calculation, with no source artwork. BuildNeedIcons walks a
 * constant table of word, sign and colour, and NeedIcon tests the centre of each pixel against the
 * sign's shape. The shape tests are pure functions in pixel units with y growing downwards, so
 * SignColour can be asked about neighbouring points too, which is how the outline is found.
 */
#include "tools/menupicgen/NeedIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace
{
// Channels run from 0 to 255 as floats; NeedByte rounds them only when the pixel is stored.
struct NeedColour
{
    float r;
    float g;
    float b;
};

constexpr NeedColour kNeedPaper{246.0f, 239.0f, 222.0f};
constexpr NeedColour kNeedRim{64.0f, 46.0f, 28.0f};
constexpr NeedColour kNeedBowl{186.0f, 128.0f, 42.0f};

enum class NeedSign
{
    Drop,
    Bowl,
    Heap,
    Bolt,
    Heart,
    Cross
};

struct NeedIconEntry
{
    const char* word;
    NeedSign sign;
    NeedColour colour;
};

// The needs the panel shows without a fallback folder's item to stand in for them.
constexpr NeedIconEntry kNeedIcons[] = {
    {"dung", NeedSign::Heap, {110.0f, 76.0f, 40.0f}},      {"energy", NeedSign::Bolt, {232.0f, 180.0f, 36.0f}},
    {"gene", NeedSign::Bowl, {120.0f, 84.0f, 160.0f}},     {"eat", NeedSign::Bowl, {196.0f, 96.0f, 48.0f}},
    {"drink", NeedSign::Drop, {70.0f, 130.0f, 200.0f}},    {"milk", NeedSign::Drop, {236.0f, 236.0f, 236.0f}},
    {"seagras", NeedSign::Bowl, {60.0f, 140.0f, 110.0f}},  {"flour", NeedSign::Bowl, {240.0f, 232.0f, 210.0f}},
    {"wood", NeedSign::Bowl, {120.0f, 80.0f, 44.0f}},      {"wool", NeedSign::Bowl, {226.0f, 222.0f, 210.0f}},
    {"honey", NeedSign::Bowl, {230.0f, 160.0f, 30.0f}},    {"bread", NeedSign::Bowl, {200.0f, 140.0f, 70.0f}},
    {"butter", NeedSign::Bowl, {246.0f, 220.0f, 110.0f}},  {"cheese", NeedSign::Bowl, {240.0f, 196.0f, 60.0f}},
    {"cloth", NeedSign::Bowl, {90.0f, 110.0f, 170.0f}},    {"juice", NeedSign::Drop, {240.0f, 140.0f, 30.0f}},
    {"wine", NeedSign::Drop, {130.0f, 30.0f, 60.0f}},      {"flower", NeedSign::Bowl, {220.0f, 90.0f, 150.0f}},
    {"egg", NeedSign::Bowl, {250.0f, 246.0f, 230.0f}},     {"sweetie", NeedSign::Bowl, {236.0f, 110.0f, 170.0f}},
    {"sympathy", NeedSign::Heart, {200.0f, 50.0f, 60.0f}}, {"cure", NeedSign::Cross, {74.0f, 112.0f, 58.0f}},
};

// Rounds before clamping, so 127.5 becomes 128. The limits are long because std::clamp needs the
// same type that std::lround returns.
std::uint8_t NeedByte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

bool Drop(float x, float y)
{
    // A disc below, narrowing to a point at the top.
    const bool round = std::hypot(x - 32.0f, y - 38.0f) < 12.0f;
    // The half width grows by half a pixel per row, from 0 at y = 14 to 12 at y = 38. That equals
    // the disc's radius at its widest row, so the two parts join without a step.
    const bool point = y > 14.0f && y <= 38.0f && std::fabs(x - 32.0f) < (y - 14.0f) * 0.5f;
    return round || point;
}

// The filling of a bowl: the half disc above the bowl's rim.
bool BowlFilling(float x, float y)
{
    return y < 34.0f && y > 22.0f && std::hypot((x - 32.0f) / 14.0f, (y - 34.0f) / 12.0f) < 1.0f;
}

bool Bowl(float x, float y)
{
    return y >= 34.0f && std::hypot((x - 32.0f) / 20.0f, (y - 34.0f) / 14.0f) < 1.0f;
}

bool Heap(float x, float y)
{
    // The three ellipses span y 38 to 50, 30 to 42 and 23 to 33; each overlaps the next, so the
    // heap has no gaps.
    return std::hypot((x - 32.0f) / 18.0f, (y - 44.0f) / 6.0f) < 1.0f ||
           std::hypot((x - 32.0f) / 12.0f, (y - 36.0f) / 6.0f) < 1.0f ||
           std::hypot((x - 32.0f) / 6.0f, (y - 28.0f) / 5.0f) < 1.0f;
}

bool Bolt(float x, float y)
{
    // Two slanted bars offset at the middle.
    const bool upper = y > 12.0f && y < 34.0f && std::fabs(x - (40.0f - (y - 12.0f) * 0.5f)) < 4.0f;
    const bool lower = y > 30.0f && y < 52.0f && std::fabs(x - (36.0f - (y - 30.0f) * 0.5f)) < 4.0f;
    // At y = 32 the upper bar is centred on x = 30 and the lower one on x = 35; this block bridges
    // the rows they share.
    const bool joint = y > 30.0f && y < 34.0f && x > 25.0f && x < 40.0f;
    return upper || lower || joint;
}

bool Heart(float x, float y)
{
    const bool lobes = std::hypot(x - 25.0f, y - 26.0f) < 8.0f || std::hypot(x - 39.0f, y - 26.0f) < 8.0f;
    // At y = 26 the wedge is 15.4 wide to each side, about the lobes' outer reach of 15, and it
    // closes at y = 48.
    const bool tip = y >= 26.0f && y < 48.0f && std::fabs(x - 32.0f) < (48.0f - y) * 0.7f;
    return lobes || tip;
}

bool Cross(float x, float y)
{
    const float dx = std::fabs(x - 32.0f);
    const float dy = std::fabs(y - 32.0f);
    return (dx < 6.0f && dy < 18.0f) || (dy < 6.0f && dx < 18.0f);
}

// The colour is returned even for a point outside the sign, so callers must look at covered before
// using it.
NeedColour SignColour(NeedSign sign, const NeedColour& colour, float x, float y, bool& covered)
{
    covered = true;
    switch (sign)
    {
    case NeedSign::Drop:
        covered = Drop(x, y);
        return colour;
    case NeedSign::Bowl:
        if (Bowl(x, y))
        {
            return kNeedBowl;
        }
        covered = BowlFilling(x, y);
        return colour;
    case NeedSign::Heap:
        covered = Heap(x, y);
        return colour;
    case NeedSign::Bolt:
        covered = Bolt(x, y);
        return colour;
    case NeedSign::Heart:
        covered = Heart(x, y);
        return colour;
    case NeedSign::Cross:
        covered = Cross(x, y);
        return colour;
    }
    covered = false;
    return colour;
}

RgbaImage NeedIcon(const NeedIconEntry& entry)
{
    RgbaImage image(64, 64, true);
    for (std::uint32_t py = 0; py < 64; ++py)
    {
        for (std::uint32_t px = 0; px < 64; ++px)
        {
            const float x = static_cast<float>(px) + 0.5f;
            const float y = static_cast<float>(py) + 0.5f;
            // Signed distance to the paper's edge, negative inside; cover turns it into a ramp one
            // pixel wide.
            const float disc = std::hypot(x - 32.0f, y - 32.0f) - 30.0f;
            const float cover = std::clamp(0.5f - disc, 0.0f, 1.0f);
            bool covered = false;
            const NeedColour sign = SignColour(entry.sign, entry.colour, x, y, covered);
            // An outline keeps a pale sign (milk, egg, flour) apart from the paper.
            bool inner = covered;
            // A pixel is inner only if the points 1.5 pixels to its left, right, top and bottom
            // also hit the sign. Only the hit flag counts, so a bowl and its filling share one
            // outline with no line between them.
            for (const auto& [dx, dy] : {std::pair{-1.5f, 0.0f}, {1.5f, 0.0f}, {0.0f, -1.5f}, {0.0f, 1.5f}})
            {
                bool near = false;
                SignColour(entry.sign, entry.colour, x + dx, y + dy, near);
                inner = inner && near;
            }
            // The disc's rim wins over the sign, then come the sign's inside, its outline and the
            // paper. Pixels outside the disc also take the rim colour, with alpha falling to zero.
            const NeedColour& c = disc > -2.0f ? kNeedRim : (inner ? sign : (covered ? kNeedRim : kNeedPaper));
            image.Set(px, py, {NeedByte(c.r), NeedByte(c.g), NeedByte(c.b), NeedByte(cover * 255.0f)});
        }
    }
    return image;
}
} // namespace

std::vector<std::pair<std::string, RgbaImage>> BuildNeedIcons()
{
    std::vector<std::pair<std::string, RgbaImage>> icons;
    icons.reserve(std::size(kNeedIcons));
    for (const NeedIconEntry& entry : kNeedIcons)
    {
        icons.emplace_back(entry.word, NeedIcon(entry));
    }
    return icons;
}
