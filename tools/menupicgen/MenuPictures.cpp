/*
 * Paints the menu pictures from formulas and hands them out as a list, ready to be named and
 * encoded. A painter passes a shade function to Paint, which calls it for each pixel; the shade
 * function usually measures a distance to a shape, picks a colour from it and turns the same
 * distance into alpha through Coverage and Pixel. BuildMenuPictures runs the painters, files each
 * result under a layer or folder and a name, and takes in the icon sets of other builders.
 * MenuPictureFileName and EncodeMenuPicture then work on one entry at a time and both follow its
 * format. The painters share constants but no changing state, so their order does not matter.
 */
#include "tools/menupicgen/MenuPictures.h"
#include "tools/menupicgen/FeatIcons.h"
#include "tools/menupicgen/IndicationIcons.h"
#include "tools/menupicgen/NeedIcons.h"
#include "tools/menupicgen/WeatherIcons.h"
#include "tools/scenegen/ImageFiles.h"
#include "tools/scenegen/TgaFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace
{
// Channels run from 0 to 255 but stay floats, so several blends in a row lose nothing to rounding;
// Byte rounds and limits them once at the end. Alpha is not part of a colour: it is handed to
// Pixel separately.
struct Colour
{
    float r;
    float g;
    float b;
};

// The palette the painters draw from. Many pictures mix the same few colours, so changing a value
// here recolours panels, buttons, bars and icons together.
constexpr Colour kDeepGreen{20.0f, 58.0f, 40.0f};
constexpr Colour kMeadow{74.0f, 112.0f, 58.0f};
constexpr Colour kHill{34.0f, 76.0f, 46.0f};
constexpr Colour kSandLight{236.0f, 196.0f, 96.0f};
constexpr Colour kSandDark{186.0f, 128.0f, 42.0f};
constexpr Colour kBark{64.0f, 46.0f, 28.0f};
constexpr Colour kPaper{246.0f, 239.0f, 222.0f};
constexpr Colour kRust{150.0f, 62.0f, 40.0f};

// Blends channel by channel in a straight line: t of 0 gives a, 1 gives b. Half way from
// kSandLight to kSandDark is 211, 162, 69. t is not limited, so a value outside 0 to 1 runs past
// the two colours and is caught only by the clamp in Byte.
Colour Mix(const Colour& a, const Colour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Rounds first and clamps before narrowing, because a cast of 256 to eight bits would wrap to 0
// and turn a bright channel black. The limits are written as long to match what lround returns;
// std::clamp needs one common type.
std::uint8_t Byte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Alpha is a fraction from 0 to 1, unlike the colour channels, and is scaled here: 0.55 becomes
// 140. The colour is not multiplied by it, so a pixel on a soft edge keeps the full shape colour
// and does not darken towards the rim.
Rgba8 Pixel(const Colour& c, float alpha = 1.0f)
{
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(alpha * 255.0f)};
}

// Calls shade once per pixel, row by row, with coordinates in pixels and y growing downwards. The
// function is called before Paint returns and not kept, so a shade function may hold references to
// the caller's locals, as OnDisc does. Since shapes are given in pixels, changing a picture's size
// means changing the numbers in its shade function too.
RgbaImage Paint(std::uint32_t width, std::uint32_t height, bool alpha,
                const std::function<Rgba8(float x, float y)>& shade)
{
    RgbaImage image(width, height, alpha);
    for (std::uint32_t y = 0; y < height; ++y)
    {
        // In a picture 32 wide the centres run from 0.5 to 31.5, so the middle, 16, falls between
        // two pixels. Limits written as whole numbers therefore lie between centres and cut
        // cleanly.
        for (std::uint32_t x = 0; x < width; ++x)
        {
            // Pixel centres, so shapes come out symmetric.
            image.Set(x, y, shade(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        }
    }
    return image;
}

// Signed distance from a rounded rectangle of the given size at the origin: negative inside.
float RoundedDistance(float x, float y, float width, float height, float radius)
{
    // The absolute values fold the four quarters into one, and qx and qy tell how far the point
    // lies beyond a core rectangle that is smaller by the radius on every side. The radius must
    // not exceed half of the shorter side, or that core would have a negative size.
    const float qx = std::fabs(x - width / 2.0f) - (width / 2.0f - radius);
    const float qy = std::fabs(y - height / 2.0f) - (height / 2.0f - radius);
    // Past a straight side just one of the two terms counts; past a corner of the core both do,
    // and the diagonal length is what rounds the corner. For a 64 by 64 square with radius 8, the
    // point (0.5, 32) gives 7.5 here and -0.5 in the end, while (0.5, 0.5) gives about 10.6 and
    // ends at 2.6, outside the shape.
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    // Inside the core the first term is 0, and the larger of the two negative values measures to
    // the nearest side. Without it the whole core would report -radius; with it the centre of that
    // 64 by 64 square gives -24 - 8 = -32. The painters' rims compare against this depth.
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Coverage of a pixel by the shape from its distance (one pixel of soft edge).
float Coverage(float distance)
{
    // A distance of -0.5 or less is fully covered, 0 is half covered and 0.5 or more is empty.
    // This holds for distances in pixels; a ratio, such as the ellipse tests of the hat and the
    // fish, would give an edge of the wrong width. Painters also use the result as a blend weight
    // between two colours.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Painted without alpha, as it fills a whole screen. The sky runs from deep green at the top to
// meadow at the bottom, and the hills are laid over it as tints, so the gradient still shows
// through them.
RgbaImage LoadScreenBackground()
{
    return Paint(256, 256, false,
                 [](float x, float y)
                 {
                     const float t = y / 256.0f;
                     Colour sky = Mix(kDeepGreen, kMeadow, t);
                     // Two rows of rolling hills in the lower half.
                     const float far = 170.0f + 14.0f * std::sin(x * 0.045f) + 6.0f * std::sin(x * 0.13f + 1.0f);
                     // The two waves of the far ridge add up to at most 20, which keeps it between
                     // 150 and 190, and this one stays between 195 and 215. The near ridge
                     // therefore lies below the far one at every x. Larger waves could make the
                     // ridges cross.
                     const float near = 205.0f + 10.0f * std::sin(x * 0.03f + 2.0f);
                     if (y > far)
                     {
                         sky = Mix(sky, kHill, 0.55f);
                     }
                     // A separate test and not an else: a pixel of the near hills has already
                     // taken the far hills' tint and is darkened again. Swapping the two steps
                     // would change the colour of the lower hills.
                     if (y > near)
                     {
                         sky = Mix(sky, kDeepGreen, 0.6f);
                     }
                     return Pixel(sky);
                 });
}

RgbaImage ProgressBar()
{
    return Paint(256, 16, true,
                 [](float x, float y)
                 {
                     // The outline decides just the alpha; the colour below is worked out for
                     // every pixel, including those in the cut corners, where coverage is 0.
                     const float cover = Coverage(RoundedDistance(x, y, 256.0f, 16.0f, 6.0f));
                     Colour c = Mix(kSandLight, kSandDark, y / 16.0f);
                     // Covers the centres 0.5 to 3.5, the top four of the sixteen rows. The gloss
                     // ends in a hard step, as it is a change of colour within the bar and not an
                     // edge of the shape.
                     if (y < 4.0f)
                     {
                         c = Mix(c, kPaper, 0.35f); // the glossy top
                     }
                     return Pixel(c, cover);
                 });
}

// A dark cap that closes the bar's track, rounded on its outer side.
RgbaImage BarCap(bool left)
{
    return Paint(8, 16, true,
                 [left](float x, float y)
                 {
                     // Each cap is one half of a 16 by 16 rounded square. The left one shows x
                     // from 0 to 8, the right one is shifted by 8 and shows 8 to 16, so its first
                     // pixel at 0.5 samples 8.5. The cut side thus has no rounding and full
                     // coverage over its whole height, and meets the bar without a gap.
                     const float shapeX = left ? x : x + 8.0f;
                     return Pixel(kBark, Coverage(RoundedDistance(shapeX, y, 16.0f, 16.0f, 6.0f)));
                 });
}

RgbaImage TextStrip()
{
    return Paint(64, 16, true,
                 [](float x, float y) {
                     // The opacity multiplies the coverage, so the strip is 0.45 opaque inside and
                     // still fades softly at its edge. A radius of 7 in a height of 16 makes the
                     // ends nearly half round.
                     return Pixel({0.0f, 0.0f, 0.0f}, 0.45f * Coverage(RoundedDistance(x, y, 64.0f, 16.0f, 7.0f)));
                 });
}

RgbaImage MessagePanel()
{
    return Paint(128, 128, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 128.0f, 128.0f, 12.0f);
                     // The rim is chosen by depth below the edge. Along the straight sides the
                     // centres lie at -0.5, -1.5, -2.5 and so on, and the strict test takes the
                     // first two, so the rim is two pixels wide. Dividing by 512 in a picture 128
                     // high stops the gradient at about a quarter of the way to sand, which keeps
                     // the panel pale enough to write on.
                     const Colour c = distance > -2.5f ? kBark : Mix(kPaper, kSandLight, y / 512.0f);
                     return Pixel(c, Coverage(distance));
                 });
}

RgbaImage CaptionStrip()
{
    return Paint(128, 16, true,
                 [](float x, float y)
                 {
                     // Rounded at the top only: the shape runs on below the picture.
                     const float cover = Coverage(RoundedDistance(x, y, 128.0f, 40.0f, 8.0f));
                     // The shape is 40 high but the picture shows its upper 16 rows, so the lower
                     // corners, which begin to round at 32, fall outside it and the strip ends
                     // square at the bottom. The gradient uses the picture's height, not the
                     // shape's, to reach its darker end within view.
                     return Pixel(Mix(kHill, kDeepGreen, y / 16.0f), cover);
                 });
}

RgbaImage MessageButton()
{
    return Paint(64, 32, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 64.0f, 32.0f, 10.0f);
                     // With -1.5 as the limit the rim is one pixel wide along the straight sides,
                     // as the second centre lies at exactly -1.5 and fails the strict test.
                     // GreenButton uses the same size, radius and limit, so the two can be
                     // exchanged as the on and off looks of a tab or switch without the outline
                     // moving.
                     const Colour c = distance > -1.5f ? kBark : Mix(kSandLight, kSandDark, y / 32.0f);
                     return Pixel(c, Coverage(distance));
                 });
}

RgbaImage CloseButton()
{
    return Paint(16, 16, true,
                 [](float x, float y)
                 {
                     const float cx = x - 8.0f;
                     const float cy = y - 8.0f;
                     // The disc has a radius of 7.5 in a picture 16 wide, which leaves half a
                     // pixel on each side for the soft edge; a radius of 8 would clip it.
                     const float ring = std::hypot(cx, cy) - 7.5f;
                     // The cross: two bars along the diagonals, inside the disc.
                     const float bar = std::min(std::fabs(cx - cy), std::fabs(cx + cy)) / std::sqrt(2.0f);
                     // The distance to a diagonal is the difference of the coordinates over the
                     // root of two, and the smaller of the two picks the nearer bar. At (3.5, 2.5)
                     // from the centre it is 0.71, on the cross; at (3.5, 1.5) it is 1.41, off it.
                     // The limits of 4 cut the bars short, as they would otherwise run on to the
                     // edge of the disc.
                     const bool onCross = bar < 1.2f && std::fabs(cx) < 4.0f && std::fabs(cy) < 4.0f;
                     return Pixel(onCross ? kPaper : kRust, Coverage(ring));
                 });
}

RgbaImage Veil()
{
    // The coordinates are ignored: every pixel is the same black at 0.55, so the picture can be
    // stretched to any size without a visible change.
    return Paint(8, 8, true, [](float, float) { return Pixel({0.0f, 0.0f, 0.0f}, 0.55f); });
}

// The console is stretched over most of the screen's width: the picture changes only from top to
// bottom, so any stretch (or horizontal tiling) keeps it clean.
RgbaImage ConsoleBackground()
{
    return Paint(16, 64, true,
                 [](float, float y)
                 {
                     // Mixing towards black by 0.55 leaves 45 percent of the colour, so deep green
                     // becomes 9, 26, 18 at the top; the bottom keeps 20 percent. The alpha stays
                     // at 0.7 throughout, as a change in it from side to side would show when the
                     // picture is stretched or tiled.
                     const Colour top = Mix(kDeepGreen, {0.0f, 0.0f, 0.0f}, 0.55f);
                     const Colour bottom = Mix(kDeepGreen, {0.0f, 0.0f, 0.0f}, 0.8f);
                     return Pixel(Mix(top, bottom, y / 64.0f), 0.7f);
                 });
}

// Signed distance from a triangle pointing up, apex (cx, top), base from cx - halfBase to
// cx + halfBase at bottom: exact inside, a close bound outside, enough for a soft edge.
float UpTriangleDistance(float x, float y, float cx, float top, float bottom, float halfBase)
{
    // The slope is the half width gained for each pixel downwards. bottom must be greater than
    // top, since equal values would divide by zero. For a triangle pointing down, callers mirror y
    // before the call and give top and bottom in the mirrored direction.
    const float slope = halfBase / (bottom - top);
    // The numerator is the horizontal gap to the slanted side; dividing by the root turns it into
    // the perpendicular distance, without which steep and flat sides would get soft edges of
    // different widths. The absolute value covers both sides at once.
    const float side = (std::fabs(x - cx) - (y - top) * slope) / std::sqrt(1.0f + slope * slope);
    // The triangle is where three half planes overlap: below the top, above the bottom and between
    // the sides. Taking the largest value means that a point counts as inside only when all three
    // are negative.
    return std::max({top - y, y - bottom, side});
}

// A scroll arrow: a dark green rounded square with a sand triangle. Its states are shown by the
// button's colour controllers, so the one picture serves every state.
RgbaImage ScrollArrow(bool up)
{
    return Paint(32, 32, true,
                 [up](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 32.0f, 32.0f, 7.0f);
                     Colour c = distance > -2.0f ? kBark : Mix(kHill, kDeepGreen, y / 32.0f);
                     // Only the triangle is mirrored: its apex at 9 appears at 23 for the down
                     // arrow. The rim and the gradient keep the real y, so both buttons of a
                     // scroll bar are lit from the same side.
                     const float arrowY = up ? y : 32.0f - y;
                     const float arrow = Coverage(UpTriangleDistance(x, arrowY, 16.0f, 9.0f, 22.0f, 8.0f));
                     // The arrow's coverage serves as a blend weight, which gives the triangle a
                     // soft edge inside the opaque button. The button's own outline alone decides
                     // the alpha.
                     c = Mix(c, kSandLight, arrow);
                     return Pixel(c, Coverage(distance));
                 });
}

// The thumb is stretched to its share of the track: a sand bar with three grip lines in the middle.
RgbaImage ScrollThumb()
{
    return Paint(32, 32, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 32.0f, 32.0f, 8.0f);
                     Colour c = distance > -2.0f ? kBark : Mix(kSandLight, kSandDark, y / 32.0f);
                     // Three short lines at heights 12, 16 and 20. Each centre lies between two
                     // rows of pixels, so a limit of 0.75 takes the row on either side, 15.5 and
                     // 16.5 for the middle line, and makes each line two rows thick and twelve
                     // pixels long.
                     const bool grip =
                         std::fabs(x - 16.0f) < 6.0f &&
                         (std::fabs(y - 12.0f) < 0.75f || std::fabs(y - 16.0f) < 0.75f || std::fabs(y - 20.0f) < 0.75f);
                     if (grip)
                     {
                         c = Mix(c, kBark, 0.7f);
                     }
                     return Pixel(c, Coverage(distance));
                 });
}

// An input strip: a light field with a thin dark rim, for dark text.
RgbaImage LightField()
{
    return Paint(128, 16, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 128.0f, 16.0f, 4.0f);
                     // A limit of -1 takes just the outermost pixel along the straight sides. The
                     // fill is half way from paper to white, so it is lighter than the paper of
                     // the message panel.
                     const Colour c = distance > -1.0f ? kBark : Mix(kPaper, {255.0f, 255.0f, 255.0f}, 0.5f);
                     return Pixel(c, Coverage(distance));
                 });
}

// The file dialog's panel: deep green under a bark rim, for light text.
RgbaImage GreenPanel()
{
    return Paint(128, 128, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 128.0f, 128.0f, 12.0f);
                     // Size, radius and rim limit match MessagePanel, so both panels have the same
                     // outline and corners. Here the gradient runs over the full height, from hill
                     // green to deep green.
                     const Colour c = distance > -2.5f ? kBark : Mix(kHill, kDeepGreen, y / 128.0f);
                     return Pixel(c, Coverage(distance));
                 });
}

// A darker well behind the file list and the name field, for light text.
RgbaImage DarkWell()
{
    return Paint(64, 64, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 64.0f, 64.0f, 5.0f);
                     // One flat colour without a rim or gradient, deep green at 55 percent of its
                     // brightness. It is used for small fields as well as large lists, and when
                     // stretched only its corners change shape.
                     const Colour c = Mix(kDeepGreen, {0.0f, 0.0f, 0.0f}, 0.45f);
                     return Pixel(c, Coverage(distance));
                 });
}

// The radar map's frame: a sand-coloured rim around a dim green field, where the park's small
// map is drawn.
RgbaImage RadarFrame()
{
    return Paint(128, 128, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 128.0f, 128.0f, 12.0f);
                     // Despite its name this is 0 on the rim and 1 in the field. Adding 8 to the
                     // distance gives the same shape drawn 8 pixels further in, so its coverage
                     // marks the inner area. At depth -4 the sum is 4 and the weight 0, which
                     // leaves sand; at -20 it is -12 and the weight 1, which gives the field.
                     const float rim = Coverage(distance + 8.0f);
                     const Colour field = Mix(kDeepGreen, kMeadow, 0.25f);
                     const Colour c = Mix(kSandDark, field, rim);
                     return Pixel(c, Coverage(distance));
                 });
}

// The scroll bar's track: a narrow dark groove the thumb runs in.
RgbaImage ScrollTrack()
{
    return Paint(16, 64, true,
                 [](float x, float)
                 {
                     // A distance in x alone, so the groove runs to the very top and bottom and
                     // can be stretched lengthwise. It spans x from 5 to 11: the six middle
                     // columns are opaque and the five on each side are empty, as the nearest
                     // centres lie at -0.5 and 0.5.
                     const float groove = std::fabs(x - 8.0f) - 3.0f;
                     return Pixel(Mix(kDeepGreen, {0.0f, 0.0f, 0.0f}, 0.6f), Coverage(groove));
                 });
}

// A button of the file dialog: meadow green under a sand rim, for light captions.
RgbaImage GreenButton()
{
    return Paint(64, 32, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 64.0f, 32.0f, 10.0f);
                     // Shares its outline with MessageButton and differs in colour alone, with a
                     // sand rim in place of bark. A change of size, radius or rim in one of the
                     // two belongs in the other as well, since several layers use them as a pair.
                     const Colour c = distance > -1.5f ? kSandDark : Mix(kMeadow, kHill, y / 32.0f);
                     return Pixel(c, Coverage(distance));
                 });
}
// The notice strip: a green band under a sand rim, for light text; the light well behind a
// notice's icon (also the picture the icon-size layout measures icons in); and two notice icons
// (a floppy for saves, a warning triangle).
RgbaImage NoticeStrip()
{
    return Paint(256, 32, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 256.0f, 32.0f, 10.0f);
                     // Radius and rim are those of the buttons. The rim test comes first, so the
                     // partly covered pixels of the edge take the rim's sand and no green shows
                     // outside it.
                     const Colour c = distance > -1.5f ? kSandDark : Mix(kHill, kDeepGreen, y / 32.0f);
                     return Pixel(c, Coverage(distance));
                 });
}

// The customisation grid's marks: a sand ring around the selected cell and a green badge with a
// light centre on an attached one.
RgbaImage SelectionRing()
{
    return Paint(64, 64, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 64.0f, 64.0f, 8.0f);
                     // Turns the filled shape into a band: 2.5 pixels below the edge is its middle
                     // and 2 its half width. Going inwards, the centres at -0.5 and -4.5 are half
                     // covered and the three between them fully. Everything further in stays
                     // transparent, so the cell below remains visible.
                     const float ring = std::fabs(distance + 2.5f) - 2.0f;
                     return Pixel(kSandLight, Coverage(ring));
                 });
}

RgbaImage AttachedBadge()
{
    return Paint(16, 16, true,
                 [](float x, float y)
                 {
                     const float distance = std::hypot(x - 8.0f, y - 8.0f) - 7.0f;
                     // The limit works inwards from the disc's radius of 7, so the light centre
                     // reaches out to 4.5 and the green ring around it is about 2.5 wide.
                     const Colour c = distance > -2.5f ? kMeadow : kPaper;
                     return Pixel(c, Coverage(distance));
                 });
}

RgbaImage IconFrame()
{
    return Paint(64, 64, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 64.0f, 64.0f, 8.0f);
                     // The 64 by 64 outline with radius 8 is the one SelectionRing is built on, so
                     // the ring follows the frame's corners when both are drawn at the same size.
                     // Changing the radius here alone would pull them apart.
                     const Colour c = distance > -2.0f ? kBark : Mix(kPaper, kSandLight, y / 64.0f);
                     return Pixel(c, Coverage(distance));
                 });
}

RgbaImage SaveIcon()
{
    return Paint(64, 64, true,
                 [](float x, float y)
                 {
                     // RoundedDistance expects the rectangle's corner at the origin, so a shape is
                     // moved by subtracting its position from the point. This body covers 8 to 56
                     // in both directions.
                     const float body = RoundedDistance(x - 8.0f, y - 8.0f, 48.0f, 48.0f, 5.0f);
                     const bool label = x > 18.0f && x < 46.0f && y > 34.0f && y < 54.0f;
                     const bool shutter = x > 22.0f && x < 42.0f && y > 8.0f && y < 24.0f;
                     // The label and the shutter do not overlap, so their order has no effect.
                     // Both lie within the body, whose coverage alone sets the alpha; a part that
                     // reached beyond it would be cut off.
                     const Colour c = label ? kPaper : (shutter ? kSandLight : kMeadow);
                     return Pixel(c, Coverage(body));
                 });
}

RgbaImage WarningIcon()
{
    return Paint(64, 64, true,
                 [](float x, float y)
                 {
                     const float triangle = UpTriangleDistance(x, y, 32.0f, 6.0f, 58.0f, 26.0f);
                     // An exclamation mark, with a stroke from 22 to 44 and a dot from 48 to 53.
                     // The triangle widens by half a pixel per row on each side, so at the top of
                     // the stroke it is already 8 wide on either side of the middle and has room
                     // for the mark's 3.
                     const bool mark =
                         std::fabs(x - 32.0f) < 3.0f && ((y > 22.0f && y < 44.0f) || (y > 48.0f && y < 53.0f));
                     return Pixel(mark ? kBark : kSandLight, Coverage(triangle));
                 });
}

// The build options grid's attractiveness bar: a dark track and its sand fill.
RgbaImage BarTrack(bool filled)
{
    return Paint(64, 8, true,
                 [filled](float x, float y)
                 {
                     // The full and the empty bar use the same outline, so that a full one laid
                     // over an empty one covers it exactly, corners included.
                     const float distance = RoundedDistance(x, y, 64.0f, 8.0f, 3.0f);
                     const Colour c = filled ? Mix(kSandLight, kSandDark, y / 8.0f) : kBark;
                     return Pixel(c, Coverage(distance));
                 });
}

// A plant row's satisfaction bar: a rounded strip of one colour (meadow green, rust red below half).
RgbaImage ColouredBar(Colour colour)
{
    return Paint(64, 8, true,
                 [colour](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 64.0f, 8.0f, 3.0f);
                     // The picture is 8 high and the division is by 16, so the shading towards
                     // bark stops just short of half and the bar's own colour stays recognisable.
                     // The outline is the one of BarTrack.
                     return Pixel(Mix(colour, kBark, y / 16.0f), Coverage(distance));
                 });
}

// A closed facility's sign: a rust disc crossed by a paper bar, as a no-entry sign.
RgbaImage ClosedSign()
{
    return Paint(32, 32, true,
                 [](float x, float y)
                 {
                     const float distance = std::hypot(x - 16.0f, y - 16.0f) - 14.0f;
                     // The bar is 18 by 6. Its corners lie about 9.5 from the centre, well within
                     // the disc's radius of 14, so it needs no coverage of its own.
                     const bool bar = std::fabs(y - 16.0f) < 3.0f && std::fabs(x - 16.0f) < 9.0f;
                     return Pixel(bar ? kPaper : kRust, Coverage(distance));
                 });
}

// A light band behind one row of the build options grid.
RgbaImage RowBand()
{
    return Paint(128, 32, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 128.0f, 32.0f, 6.0f);
                     // Has no rim, so rows placed against each other show no dark lines between
                     // them. The gradient uses the whole way from paper to light sand.
                     return Pixel(Mix(kPaper, kSandLight, y / 32.0f), Coverage(distance));
                 });
}

// Catalogue icons: a flower (petals round a sand heart) in the petal colour, and a bench. The
// petals can be turned (radians) and opened less than fully (bloom below 1) for the frames of an
// animated icon.
RgbaImage FlowerIcon(Colour petal, float turn = 0.0f, float bloom = 1.0f)
{
    return Paint(64, 64, true,
                 [petal, turn, bloom](float x, float y)
                 {
                     const float dx = x - 32.0f;
                     const float dy = y - 26.0f;
                     // The angle and radius are taken around the flower's head at (32, 26), not
                     // the middle of the picture, which leaves room for the stem below. The jump
                     // of atan2 from pi to -pi does not show, because the factor of five turns it
                     // into whole periods of the cosine.
                     const float angle = std::atan2(dy, dx);
                     const float radius = std::hypot(dx, dy);
                     // The outline's radius swings between 9 and 19 five times in one turn, which
                     // makes five petals. bloom scales that radius and so shrinks the petals
                     // without touching the heart or stem. Turning by a fifth of a circle gives
                     // the same picture again, which the tulip's loop relies on.
                     const float petals = radius - bloom * (14.0f + 5.0f * std::cos(5.0f * (angle - turn)));
                     const bool stem = std::fabs(x - 32.0f) < 2.5f && y > 36.0f && y < 60.0f;
                     // The order sets what lies on top: first the heart, then the stem, then the
                     // petals. Heart and stem return full alpha themselves, since much of the stem
                     // lies outside the petals and would be erased by their coverage.
                     if (radius < 6.0f)
                     {
                         return Pixel(kSandLight, 1.0f);
                     }
                     if (stem)
                     {
                         return Pixel(kMeadow, 1.0f);
                     }
                     return Pixel(petal, Coverage(petals));
                 });
}

RgbaImage BenchIcon()
{
    return Paint(64, 64, true,
                 [](float x, float y)
                 {
                     const bool seat = y > 30.0f && y < 38.0f && x > 6.0f && x < 58.0f;
                     const bool back = y > 16.0f && y < 24.0f && x > 6.0f && x < 58.0f;
                     // The legs reach up to 16, the top of the back, and so join the back to the
                     // seat across the gap between 24 and 30. The seat and back stretch 6 pixels
                     // beyond the middle of each leg.
                     const bool legs =
                         (std::fabs(x - 12.0f) < 3.0f || std::fabs(x - 52.0f) < 3.0f) && y > 16.0f && y < 56.0f;
                     // Alpha is either full or none. The sides are upright or level and lie on
                     // whole numbers, between the pixel centres, so there are no partly covered
                     // pixels to soften.
                     return Pixel(kBark, seat || back || legs ? 1.0f : 0.0f);
                 });
}

// A ground the species like best: a rounded tile of the ground's colour, flecked with its darker
// grains so that it reads as a surface, not as a button.
RgbaImage GroundIcon(Colour ground, Colour grain)
{
    return Paint(64, 64, true,
                 [ground, grain](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 64.0f, 64.0f, 10.0f);
                     // The product of two waves that run in different directions gives scattered
                     // peaks in place of stripes. It stays between -1 and 1, and raising the limit
                     // of 0.55 makes the flecks smaller. No random numbers are involved, so each
                     // run paints the same tile.
                     const float fleck = std::sin(x * 1.7f + y * 0.6f) * std::sin(y * 1.3f - x * 0.4f);
                     const Colour c = distance > -2.0f ? kBark : fleck > 0.55f ? grain : ground;
                     return Pixel(c, Coverage(distance));
                 });
}

// One frame of the lion's animated icon: a mane that breathes in and out over the frames.
RgbaImage LionFrame(int frame, int frames)
{
    // The factor is two pi, one full turn over the whole loop. frames must not be 0. Frame 0 and
    // the last frame fall on the same phase, so a loop should use one of them and not both.
    const float phase = static_cast<float>(frame) / static_cast<float>(frames) * 6.2831853f;
    // The mane's radius swings between 19.5 and 24.5. Of eight frames the second is the widest and
    // the sixth the narrowest. It is worked out once per frame and captured by value, as it is the
    // same for every pixel.
    const float mane = 22.0f + 2.5f * std::sin(phase);
    return Paint(64, 64, true,
                 [mane](float x, float y)
                 {
                     const float radius = std::hypot(x - 32.0f, y - 32.0f);
                     if (radius < 12.0f)
                     {
                         // The inner absolute value mirrors the face, so one test draws both eyes,
                         // 5 pixels to the left and right of the middle.
                         const bool eye = std::fabs(y - 29.0f) < 1.5f && std::fabs(std::fabs(x - 32.0f) - 5.0f) < 1.5f;
                         return Pixel(eye ? kBark : kSandLight, 1.0f);
                     }
                     return Pixel(kSandDark, Coverage(radius - mane));
                 });
}

// The customisation icons: a thing drawn on a paper disc, so that each reads at a glance in the
// grid's cells.
RgbaImage OnDisc(const std::function<Colour(float x, float y, Colour paper)>& thing)
{
    // The drawing function is captured by reference, which holds because Paint finishes calling it
    // before OnDisc returns. It gets the point and the paper colour, and must return that colour
    // wherever it draws nothing; it has no say over alpha.
    return Paint(64, 64, true,
                 [&thing](float x, float y)
                 {
                     const float disc = std::hypot(x - 32.0f, y - 32.0f) - 30.0f;
                     const Colour paper = disc > -2.0f ? kBark : kPaper;
                     // On the outer two pixels the rim is drawn and the function is not asked, so
                     // whatever it draws is cut off at a radius of 28 around the middle. Shapes
                     // may run past the disc without a check of their own.
                     return Pixel(disc > -2.0f ? paper : thing(x, y, paper), Coverage(disc));
                 });
}

RgbaImage StrawHatIcon()
{
    return OnDisc(
        [](float x, float y, Colour paper)
        {
            // Dividing by the half axes, 24 and 6, turns the ellipse into a circle of radius 1.
            // The result is a ratio and not a distance in pixels, so it is tested against 1 and
            // not passed to Coverage.
            const bool brim = std::hypot((x - 32.0f) / 24.0f, (y - 40.0f) / 6.0f) < 1.0f;
            const bool crown = RoundedDistance(x - 20.0f, y - 18.0f, 24.0f, 22.0f, 6.0f) < 0.0f;
            // Tied to the crown so that the band ends at its sides; the height alone would draw it
            // across the whole disc. It has to be chosen before the crown's colour, as every point
            // of it also belongs to the crown.
            const bool band = crown && y > 32.0f && y < 37.0f;
            return band ? kRust : ((brim || crown) ? kSandLight : paper);
        });
}

// A garment's outline: body, sleeves and a collar notch, in the given cloth colour.
RgbaImage GarmentIcon(Colour cloth, bool buttoned)
{
    return OnDisc(
        [cloth, buttoned](float x, float y, Colour paper)
        {
            const bool body = RoundedDistance(x - 20.0f, y - 16.0f, 24.0f, 34.0f, 3.0f) < 0.0f;
            const bool sleeves = y > 16.0f && y < 30.0f && std::fabs(x - 32.0f) < 20.0f;
            // Mirroring y makes the triangle point down. The limits 40 and 48 become the heights
            // 24 and 16, so the notch is 10 wide at the garment's upper edge and ends in a point 8
            // pixels lower. It is cut out after body and sleeves are joined, as it would otherwise
            // be filled by the sleeves' band.
            const bool collar = UpTriangleDistance(x, 64.0f - y, 32.0f, 40.0f, 48.0f, 5.0f) < 0.0f;
            if ((!body && !sleeves) || collar)
            {
                return paper;
            }
            // The remainder repeats every 8 rows and its first three become a button, so buttons
            // begin at 24, 32, 40 and 48. The last one is cut short by the hem at 50.
            const bool button = buttoned && std::fabs(x - 32.0f) < 1.5f && std::fmod(y, 8.0f) < 3.0f && y > 22.0f;
            return button ? kBark : cloth;
        });
}

RgbaImage MedalIcon()
{
    return OnDisc(
        [](float x, float y, Colour paper)
        {
            // The ribbon has no upper limit of its own: OnDisc ends it at the rim. It reaches down
            // to 30, below the coin's upper edge at 26, so that no paper shows between the two.
            const bool ribbon = y < 30.0f && std::fabs(x - 32.0f) < 7.0f;
            const float coin = std::hypot(x - 32.0f, y - 38.0f);
            // Tested before the ribbon, so the coin lies over the ribbon's end. The darker sand
            // between the radii 8 and 12 forms its rim.
            if (coin < 12.0f)
            {
                return coin < 8.0f ? kSandLight : kSandDark;
            }
            return ribbon ? kRust : paper;
        });
}

RgbaImage CarrotIcon()
{
    return OnDisc(
        [](float x, float y, Colour paper)
        {
            // Mirrored like the garment's collar: the tip at 10 lands at 54 and the broad end at
            // 44 lands at 20.
            const bool root = UpTriangleDistance(x, 64.0f - y, 32.0f, 10.0f, 44.0f, 8.0f) < 0.0f;
            // The half width shrinks by 0.6 per row, from about 7 at the top to nothing at 22, so
            // the leaves fan out upwards. They overlap the root by two rows, where the root's
            // colour wins.
            const bool leaves = y < 22.0f && y > 10.0f && std::fabs(x - 32.0f) < (22.0f - y) * 0.6f;
            return root ? Colour{232.0f, 120.0f, 36.0f} : (leaves ? kMeadow : paper);
        });
}

RgbaImage FishIcon()
{
    return OnDisc(
        [](float x, float y, Colour paper)
        {
            // The ellipse ends at x = 44 while the tail begins at 42, where its height is still
            // close to 0. The overlap keeps the two joined.
            const bool body = std::hypot((x - 28.0f) / 16.0f, (y - 32.0f) / 8.0f) < 1.0f;
            const bool tail = x > 42.0f && x < 54.0f && std::fabs(y - 32.0f) < (x - 42.0f) * 0.8f;
            const bool eye = std::hypot(x - 18.0f, y - 30.0f) < 2.0f;
            // The eye lies inside the body, so it has to be tested first or the body's colour
            // would hide it.
            return eye ? kBark : ((body || tail) ? Colour{120.0f, 150.0f, 170.0f} : paper);
        });
}

// A bale of hay: a straw-coloured block with two cords round it.
RgbaImage HayIcon()
{
    return OnDisc(
        [](float x, float y, Colour paper)
        {
            // Points outside the block return early, so the cords and stalks below need no limits
            // of their own. The bale covers 12 to 52 across and 20 to 46 down.
            if (RoundedDistance(x - 12.0f, y - 20.0f, 40.0f, 26.0f, 4.0f) >= 0.0f)
            {
                return paper;
            }
            const bool cord = std::fabs(x - 24.0f) < 1.5f || std::fabs(x - 40.0f) < 1.5f;
            // Adding a share of x tilts the lines, which repeat every 5 rows and are one row
            // thick. The sum is positive for every pixel, so fmod gives no negative remainder,
            // which would pass the test by mistake.
            const bool stalk = std::fmod(y + x * 0.3f, 5.0f) < 1.0f;
            return cord ? kBark : (stalk ? kSandDark : kSandLight);
        });
}

// A swatch of a goat's coat or fur: the colour, with dark spots or long strands when asked.
RgbaImage CoatIcon(Colour coat, bool spotted, bool shaggy)
{
    return OnDisc(
        [coat, spotted, shaggy](float x, float y, Colour paper)
        {
            if (RoundedDistance(x - 14.0f, y - 14.0f, 36.0f, 36.0f, 6.0f) >= 0.0f)
            {
                return paper;
            }
            const bool spot =
                spotted && (std::hypot(x - 24.0f, y - 24.0f) < 5.0f || std::hypot(x - 40.0f, y - 36.0f) < 6.0f);
            // The first pixel of each period is a darker hair. Shaggy fur has a period of 6 and a
            // mix of 0.35, so its strands are fewer but stand out; the plain coat has one every 3
            // pixels at a faint 0.15.
            const float strand = std::fmod(x + y * 0.3f, shaggy ? 6.0f : 3.0f);
            const Colour hair = strand < 1.0f ? Mix(coat, kBark, shaggy ? 0.35f : 0.15f) : coat;
            // Spots are put over the hair and take no strands. Spots and shagginess are
            // independent, so both may be asked for at once.
            return spot ? kBark : hair;
        });
}
} // namespace

// An entry is the layer or folder, the picture's name without its ending, the image and, where
// needed, the format. Each call paints anew, so a look used by many layers is a separate image in
// each and can be replaced in one layer alone. Nothing checks for a pair that is already in the
// list, so a new entry needs a name not yet used in its layer.
std::vector<MenuPicture> BuildMenuPictures()
{
    std::vector<MenuPicture> pictures;
    pictures.push_back({"loadscreen", "background", LoadScreenBackground()});
    pictures.push_back({"loadscreen", "bar", ProgressBar()});
    pictures.push_back({"loadscreen", "bar_left", BarCap(true)});
    pictures.push_back({"loadscreen", "bar_right", BarCap(false)});
    pictures.push_back({"loadscreen", "textback", TextStrip()});
    pictures.push_back({"messagebox", "background", MessagePanel()});
    pictures.push_back({"messagebox", "caption", CaptionStrip()});
    pictures.push_back({"messagebox", "button", MessageButton()});
    pictures.push_back({"messagebox", "close", CloseButton()});
    pictures.push_back({"modalback", "shade", Veil()});
    pictures.push_back({"radarmap", "frame", RadarFrame()});
    // The format is written out where an entry must be PNG. Entries that leave it out take the
    // default of the struct's member, so a change of that default reaches all of them at once.
    pictures.push_back({"console", "back", ConsoleBackground(), MenuPictureFormat::Png});
    pictures.push_back({"console", "scroll_top_tsb", ScrollArrow(true)});
    pictures.push_back({"console", "scroll_bottom_tsb", ScrollArrow(false)});
    pictures.push_back({"console", "scroll_thumb_tsb", ScrollThumb()});
    pictures.push_back({"texteditdialog", "background", MessagePanel()});
    pictures.push_back({"texteditdialog", "caption", CaptionStrip()});
    pictures.push_back({"texteditdialog", "close", CloseButton()});
    pictures.push_back({"texteditdialog", "button", MessageButton()});
    pictures.push_back({"texteditdialog", "field", LightField()});
    pictures.push_back({"loadsavemenu", "background", GreenPanel()});
    pictures.push_back({"loadsavemenu", "caption", CaptionStrip()});
    pictures.push_back({"loadsavemenu", "close", CloseButton()});
    pictures.push_back({"loadsavemenu", "button", GreenButton()});
    pictures.push_back({"loadsavemenu", "field", DarkWell()});
    pictures.push_back({"loadsavemenu", "listback", DarkWell()});
    pictures.push_back({"loadsavemenu", "scroll_back", ScrollTrack()});
    pictures.push_back({"loadsavemenu", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"loadsavemenu", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"loadsavemenu", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"notice", "strip", NoticeStrip()});
    pictures.push_back({"notice", "close", CloseButton()});
    pictures.push_back({"notice", "itemframe", IconFrame()});
    pictures.push_back({"iconsize", "frame", IconFrame()});
    pictures.push_back({"icon/notice", "savegame", SaveIcon(), MenuPictureFormat::Png});
    pictures.push_back({"icon/notice", "warning", WarningIcon()});
    // The map selections.
    pictures.push_back({"mapselection", "background", GreenPanel()});
    pictures.push_back({"mapselection", "caption", CaptionStrip()});
    pictures.push_back({"mapselection", "listback", DarkWell()});
    pictures.push_back({"mapselection", "scroll_back", ScrollTrack()});
    pictures.push_back({"mapselection", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"mapselection", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"mapselection", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"mapselection", "rowback", ScrollTrack()});
    pictures.push_back({"mapselection", "rowselected", LightField()});
    // Names that share one look are added in a loop. To give one of them its own picture, take it
    // out of the list and add it separately; leaving it in both places would enter the pair twice.
    for (const char* icon :
         {"kind_own", "kind_local", "kind_workshop", "state_solved", "state_locked", "state_unlocked", "editor"})
    {
        pictures.push_back({"mapselection", icon, IconFrame()});
    }
    pictures.push_back({"mapselection", "noshot", DarkWell()});
    pictures.push_back({"mapselection", "field", LightField()});
    pictures.push_back({"mapselection", "minus", GreenButton()});
    pictures.push_back({"mapselection", "plus", GreenButton()});
    // The bar's frame is the well the level fills.
    pictures.push_back({"mapselection", "levelempty", ProgressBar()});
    pictures.push_back({"mapselection", "levelfull", DarkWell()});
    pictures.push_back({"mapselection", "switch_off", GreenButton()});
    pictures.push_back({"mapselection", "switch_on", MessageButton()});
    pictures.push_back({"mapselection", "switch_off_fixed", DarkWell()});
    pictures.push_back({"mapselection", "switch_on_fixed", LightField()});
    pictures.push_back({"mapselection", "button", GreenButton()});
    // The settings screen.
    pictures.push_back({"settings", "background", GreenPanel()});
    pictures.push_back({"settings", "caption", CaptionStrip()});
    pictures.push_back({"settings", "close", CloseButton()});
    pictures.push_back({"settings", "tab_off", GreenButton()});
    pictures.push_back({"settings", "tab_on", MessageButton()});
    pictures.push_back({"settings", "listback", DarkWell()});
    pictures.push_back({"settings", "scroll_back", ScrollTrack()});
    pictures.push_back({"settings", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"settings", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"settings", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"settings", "scroll_left", ScrollArrow(true)});
    pictures.push_back({"settings", "scroll_right", ScrollArrow(false)});
    pictures.push_back({"settings", "scroll_htrack", ScrollTrack()});
    pictures.push_back({"settings", "rowback", ScrollTrack()});
    pictures.push_back({"settings", "plus", GreenButton()});
    pictures.push_back({"settings", "minus", GreenButton()});
    pictures.push_back({"settings", "switch_on", MessageButton()});
    pictures.push_back({"settings", "switch_off", GreenButton()});
    pictures.push_back({"settings", "popup", GreenButton()});
    pictures.push_back({"settings", "button", GreenButton()});
    pictures.push_back({"mainmenu", "backscreen", LoadScreenBackground()});
    pictures.push_back({"mainmenu", "panel", GreenPanel()});
    pictures.push_back({"mainmenu", "button", MessageButton()});
    pictures.push_back({"mainmenu", "smallbutton", MessageButton()});
    pictures.push_back({"mainmenu", "userback", DarkWell()});
    pictures.push_back({"usermanager", "background", GreenPanel()});
    pictures.push_back({"usermanager", "caption", CaptionStrip()});
    pictures.push_back({"usermanager", "listback", DarkWell()});
    pictures.push_back({"usermanager", "scroll_back", ScrollTrack()});
    pictures.push_back({"usermanager", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"usermanager", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"usermanager", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"usermanager", "button", MessageButton()});
    pictures.push_back({"frontend", "button", MessageButton()});
    // The credits, avatar creation and selection, and the instruction panel.
    pictures.push_back({"credits", "background", LoadScreenBackground()});
    pictures.push_back({"avatarcreate", "background", GreenPanel()});
    pictures.push_back({"avatarcreate", "caption", CaptionStrip()});
    pictures.push_back({"avatarcreate", "previous", ScrollArrow(true)});
    pictures.push_back({"avatarcreate", "next", ScrollArrow(false)});
    pictures.push_back({"avatarcreate", "field", LightField()});
    pictures.push_back({"avatarcreate", "button", GreenButton()});
    pictures.push_back({"avatarselection", "background", GreenPanel()});
    pictures.push_back({"avatarselection", "listback", DarkWell()});
    pictures.push_back({"avatarselection", "scroll_back", ScrollTrack()});
    pictures.push_back({"avatarselection", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"avatarselection", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"avatarselection", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"avatarselection", "button", GreenButton()});
    pictures.push_back({"customize", "background", GreenPanel()});
    pictures.push_back({"customize", "listback", DarkWell()});
    pictures.push_back({"customize", "cell", IconFrame()});
    pictures.push_back({"customize", "selected", SelectionRing()});
    pictures.push_back({"customize", "attached", AttachedBadge()});
    pictures.push_back({"customize", "small", MessageButton()});
    pictures.push_back({"customize", "scroll_back", ScrollTrack()});
    pictures.push_back({"customize", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"customize", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"customize", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"customize", "button", GreenButton()});
    // The shop: its grid and detail area, the count arrows and the open-shop button.
    pictures.push_back({"shopping", "background", GreenPanel()});
    pictures.push_back({"shopping", "listback", DarkWell()});
    pictures.push_back({"shopping", "cell", IconFrame()});
    pictures.push_back({"shopping", "selected", SelectionRing()});
    pictures.push_back({"shopping", "scroll_back", ScrollTrack()});
    pictures.push_back({"shopping", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"shopping", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"shopping", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"shopping", "decrease", ScrollArrow(true)});
    pictures.push_back({"shopping", "increase", ScrollArrow(false)});
    pictures.push_back({"shopping", "button", GreenButton()});
    pictures.push_back({"shopping", "close", CloseButton()});
    pictures.push_back({"shopping", "open", MessageButton()});
    // The statistics screen: the tabs, and the table, chart and guest-book pages with their rows.
    pictures.push_back({"statistic", "tab_off", GreenButton()});
    pictures.push_back({"statistic", "tab_on", MessageButton()});
    // The three pages share a window with its list; each table names only what it draws.
    for (const char* layer : {"statistic_tabmode", "statistic_chartmode", "statistic_guestbook"})
    {
        pictures.push_back({layer, "background", GreenPanel()});
        pictures.push_back({layer, "listback", DarkWell()});
        pictures.push_back({layer, "scroll_back", ScrollTrack()});
        pictures.push_back({layer, "scroll_top", ScrollArrow(true)});
        pictures.push_back({layer, "scroll_bottom", ScrollArrow(false)});
        pictures.push_back({layer, "scroll_thumb", ScrollThumb()});
        pictures.push_back({layer, "close", CloseButton()});
    }
    // Adds what the table and chart pages have beyond the shared part. The guest book is left out
    // on purpose of this list and gets its two bars below.
    for (const char* layer : {"statistic_tabmode", "statistic_chartmode"})
    {
        pictures.push_back({layer, "caption", CaptionStrip()});
        pictures.push_back({layer, "button", GreenButton()});
        pictures.push_back({layer, "tab_off", GreenButton()});
        pictures.push_back({layer, "tab_on", MessageButton()});
    }
    pictures.push_back({"statistic_chartmode", "rowband", RowBand()});
    pictures.push_back({"statistic_chartmode", "switch_on", MessageButton()});
    pictures.push_back({"statistic_chartmode", "switch_off", GreenButton()});
    pictures.push_back({"statistic_guestbook", "bar_full", BarTrack(true)});
    pictures.push_back({"statistic_guestbook", "bar_empty", BarTrack(false)});
    // The animal list and its rows.
    pictures.push_back({"animallist", "background", GreenPanel()});
    pictures.push_back({"animallist", "caption", CaptionStrip()});
    pictures.push_back({"animallist", "close", CloseButton()});
    pictures.push_back({"animallist", "toggle_off", GreenButton()});
    pictures.push_back({"animallist", "toggle_on", MessageButton()});
    pictures.push_back({"animallist", "listback", DarkWell()});
    pictures.push_back({"animallist", "scroll_back", ScrollTrack()});
    pictures.push_back({"animallist", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"animallist", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"animallist", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"animallist", "button", GreenButton()});
    pictures.push_back({"animallistentry", "entryback", RowBand()});
    pictures.push_back({"animallistentry", "selected", MessageButton()});
    pictures.push_back({"animallistentry", "icon", IconFrame()});
    pictures.push_back({"animallistentry", "male", MessageButton()});
    pictures.push_back({"animallistentry", "female", GreenButton()});
    pictures.push_back({"animallistentry", "level_back", DarkWell()});
    pictures.push_back({"animallistentry", "level_full", BarTrack(true)});
    pictures.push_back({"animallistentry", "level_empty", BarTrack(false)});
    // The animal status with its care and feats tabs, and the feats' icons (asked for by name).
    pictures.push_back({"animalstatus", "background", GreenPanel()});
    pictures.push_back({"animalstatus", "caption", CaptionStrip()});
    pictures.push_back({"animalstatus", "close", CloseButton()});
    pictures.push_back({"animalstatus", "tab", GreenButton()});
    pictures.push_back({"animalstatus_care", "background", GreenPanel()});
    pictures.push_back({"animalstatus_care", "close", CloseButton()});
    pictures.push_back({"animalstatus_care", "bar_full", BarTrack(true)});
    pictures.push_back({"animalstatus_care", "bar_empty", BarTrack(false)});
    pictures.push_back({"animalstatus_feat", "background", GreenPanel()});
    pictures.push_back({"animalstatus_feat", "close", CloseButton()});
    pictures.push_back({"animalstatus_feat", "listback", DarkWell()});
    pictures.push_back({"animalstatus_feat", "scroll_back", ScrollTrack()});
    pictures.push_back({"animalstatus_feat", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"animalstatus_feat", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"animalstatus_feat", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"animalstatus_feat", "button", GreenButton()});
    pictures.push_back({"animalstatus_feat_entry", "tileback", RowBand()});
    pictures.push_back({"animalstatus_feat_entry", "selected", SelectionRing()});
    pictures.push_back({"animalstatus_feat_entry", "iconframe", IconFrame()});
    pictures.push_back({"animalstatus_feat_entry", "bar_full", BarTrack(true)});
    pictures.push_back({"animalstatus_feat_entry", "bar_empty", BarTrack(false)});
    // The names come from the builder, so a feat added there turns up here without a change.
    // std::move lets the pixels pass into the entry without a copy; the image must not be read
    // afterwards in the loop.
    for (auto& [name, image] : BuildFeatIcons())
    {
        pictures.push_back({"icon/item/train", name, std::move(image), MenuPictureFormat::Png});
    }
    // The deposit panel, the in-game options and the avatar status with its experience tab.
    pictures.push_back({"deposit", "background", GreenPanel()});
    // These go into the same layer as the panel added just above, so the builder must not use the
    // name "background". Unlike the feats, they leave the format to the default.
    for (auto& [name, image] : BuildDepositPictures())
    {
        pictures.push_back({"deposit", name, std::move(image)});
    }
    pictures.push_back({"ingameoptions", "background", GreenPanel()});
    pictures.push_back({"ingameoptions", "caption", CaptionStrip()});
    pictures.push_back({"ingameoptions", "button", GreenButton()});
    pictures.push_back({"ingameoptions", "editormode", SaveIcon()});
    pictures.push_back({"avatarstatus", "background", GreenPanel()});
    pictures.push_back({"avatarstatus", "caption", CaptionStrip()});
    pictures.push_back({"avatarstatus", "close", CloseButton()});
    pictures.push_back({"avatarstatus", "tab", GreenButton()});
    pictures.push_back({"avatarstatus_experience", "background", GreenPanel()});
    pictures.push_back({"avatarstatus_experience", "close", CloseButton()});
    pictures.push_back({"avatarstatus_experience", "bar_full", BarTrack(true)});
    pictures.push_back({"avatarstatus_experience", "bar_empty", BarTrack(false)});
    // The plant list and its rows.
    pictures.push_back({"plantlist", "background", GreenPanel()});
    pictures.push_back({"plantlist", "caption", CaptionStrip()});
    pictures.push_back({"plantlist", "close", CloseButton()});
    pictures.push_back({"plantlist", "toggle_off", GreenButton()});
    pictures.push_back({"plantlist", "toggle_on", MessageButton()});
    pictures.push_back({"plantlist", "listback", DarkWell()});
    pictures.push_back({"plantlist", "scroll_back", ScrollTrack()});
    pictures.push_back({"plantlist", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"plantlist", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"plantlist", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"plantlist", "button", GreenButton()});
    pictures.push_back({"plantlistentry", "entryback", RowBand()});
    pictures.push_back({"plantlistentry", "selected", MessageButton()});
    pictures.push_back({"plantlistentry", "icon", IconFrame()});
    pictures.push_back({"plantlistentry", "level_back", DarkWell()});
    pictures.push_back({"plantlistentry", "level_full", BarTrack(true)});
    pictures.push_back({"plantlistentry", "level_empty", BarTrack(false)});
    pictures.push_back({"plantlistentry", "bar_green", ColouredBar(kMeadow)});
    pictures.push_back({"plantlistentry", "bar_red", ColouredBar(kRust)});
    // The facility list and its rows.
    pictures.push_back({"facilitylist", "background", GreenPanel()});
    pictures.push_back({"facilitylist", "caption", CaptionStrip()});
    pictures.push_back({"facilitylist", "close", CloseButton()});
    pictures.push_back({"facilitylist", "toggle_off", GreenButton()});
    pictures.push_back({"facilitylist", "toggle_on", MessageButton()});
    pictures.push_back({"facilitylist", "listback", DarkWell()});
    pictures.push_back({"facilitylist", "scroll_back", ScrollTrack()});
    pictures.push_back({"facilitylist", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"facilitylist", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"facilitylist", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"facilitylist", "button", GreenButton()});
    pictures.push_back({"facilitylistentry", "entryback", RowBand()});
    pictures.push_back({"facilitylistentry", "selected", MessageButton()});
    pictures.push_back({"facilitylistentry", "icon", IconFrame()});
    pictures.push_back({"facilitylistentry", "level_back", DarkWell()});
    pictures.push_back({"facilitylistentry", "level_full", BarTrack(true)});
    pictures.push_back({"facilitylistentry", "level_empty", BarTrack(false)});
    pictures.push_back({"facilitylistentry", "closed", ClosedSign()});
    // The visitor list and its rows.
    pictures.push_back({"visitorlist", "background", GreenPanel()});
    pictures.push_back({"visitorlist", "caption", CaptionStrip()});
    pictures.push_back({"visitorlist", "close", CloseButton()});
    pictures.push_back({"visitorlist", "toggle_off", GreenButton()});
    pictures.push_back({"visitorlist", "toggle_on", MessageButton()});
    pictures.push_back({"visitorlist", "listback", DarkWell()});
    pictures.push_back({"visitorlist", "scroll_back", ScrollTrack()});
    pictures.push_back({"visitorlist", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"visitorlist", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"visitorlist", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"visitorlist", "button", GreenButton()});
    pictures.push_back({"visitorlistentry", "entryback", RowBand()});
    pictures.push_back({"visitorlistentry", "selected", MessageButton()});
    pictures.push_back({"visitorlistentry", "icon", IconFrame()});
    pictures.push_back({"visitorlistentry", "level_back", DarkWell()});
    pictures.push_back({"visitorlistentry", "level_full", BarTrack(true)});
    pictures.push_back({"visitorlistentry", "level_empty", BarTrack(false)});
    // The object information panel: one picture per look, its tabs, bars, icons and scroll bar.
    pictures.push_back({"objectinfo", "background", GreenPanel()});
    pictures.push_back({"objectinfo", "table", DarkWell()});
    pictures.push_back({"objectinfo", "anchor", AttachedBadge()});
    pictures.push_back({"objectinfo", "close", CloseButton()});
    pictures.push_back({"objectinfo", "button", GreenButton()});
    pictures.push_back({"objectinfo", "tab_off", GreenButton()});
    pictures.push_back({"objectinfo", "tab_on", MessageButton()});
    pictures.push_back({"objectinfo", "bar_full", BarTrack(true)});
    pictures.push_back({"objectinfo", "bar_empty", BarTrack(false)});
    pictures.push_back({"objectinfo", "icon", IconFrame()});
    // The hidden position pictures of the achievement menu and the trade shop.
    pictures.push_back({"inventory", "marker", AttachedBadge()});
    // The avatar's inventory on the same layout: its grid, detail area and buttons.
    pictures.push_back({"inventory", "background", GreenPanel()});
    pictures.push_back({"inventory", "listback", DarkWell()});
    pictures.push_back({"inventory", "cell", IconFrame()});
    pictures.push_back({"inventory", "selected", SelectionRing()});
    pictures.push_back({"inventory", "attached", AttachedBadge()});
    pictures.push_back({"inventory", "scroll_back", ScrollTrack()});
    pictures.push_back({"inventory", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"inventory", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"inventory", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"inventory", "button", GreenButton()});
    pictures.push_back({"inventory", "close", CloseButton()});
    pictures.push_back({"shop", "marker", AttachedBadge()});
    // The trade shop's category buttons and their chosen look.
    pictures.push_back({"shop", "button", GreenButton()});
    pictures.push_back({"shop", "button_selected", MessageButton()});
    pictures.push_back({"objectinfo", "scroll_back", ScrollTrack()});
    pictures.push_back({"objectinfo", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"objectinfo", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"objectinfo", "scroll_thumb", ScrollThumb()});
    // The front menu, the staff list and its rows, and the help sheet.
    pictures.push_back({"frontmenu", "background", CaptionStrip()});
    pictures.push_back({"frontmenu", "toggle_off", GreenButton()});
    pictures.push_back({"frontmenu", "toggle_on", MessageButton()});
    pictures.push_back({"frontmenu", "levelback", DarkWell()});
    pictures.push_back({"stafflist", "background", GreenPanel()});
    pictures.push_back({"stafflist", "caption", CaptionStrip()});
    pictures.push_back({"stafflist", "close", CloseButton()});
    pictures.push_back({"stafflist", "toggle_off", GreenButton()});
    pictures.push_back({"stafflist", "toggle_on", MessageButton()});
    pictures.push_back({"stafflist", "listback", DarkWell()});
    pictures.push_back({"stafflist", "scroll_back", ScrollTrack()});
    pictures.push_back({"stafflist", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"stafflist", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"stafflist", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"stafflist", "button", GreenButton()});
    pictures.push_back({"stafflistentry", "entryback", RowBand()});
    pictures.push_back({"stafflistentry", "selected", MessageButton()});
    pictures.push_back({"stafflistentry", "icon", IconFrame()});
    pictures.push_back({"stafflistentry", "level_back", DarkWell()});
    pictures.push_back({"stafflistentry", "level_full", BarTrack(true)});
    pictures.push_back({"stafflistentry", "level_empty", BarTrack(false)});
    pictures.push_back({"help", "background", GreenPanel()});
    pictures.push_back({"help", "close", CloseButton()});
    pictures.push_back({"help", "general", IconFrame()});
    pictures.push_back({"help", "plant_general", FlowerIcon({226.0f, 120.0f, 160.0f})});
    pictures.push_back({"help", "fodder", CarrotIcon()});
    // Frame 0 has phase 0, so the mane has its middle radius of 22, whatever the second argument
    // is.
    pictures.push_back({"help", "motion", LionFrame(0, 4)});
    pictures.push_back({"help", "environment", DarkWell()});
    pictures.push_back({"help", "offer", FishIcon()});
    pictures.push_back({"help", "socialbehaviour", MedalIcon()});
    pictures.push_back({"help", "condition", WarningIcon()});
    // The quest list, the news list and the news ticker, with their rows, and the quests' default
    // icon (below "icon/quest").
    for (const char* layer : {"objectivelist", "newslist"})
    {
        pictures.push_back({layer, "background", GreenPanel()});
        pictures.push_back({layer, "caption", CaptionStrip()});
        pictures.push_back({layer, "close", CloseButton()});
        pictures.push_back({layer, "listback", DarkWell()});
        pictures.push_back({layer, "scroll_back", ScrollTrack()});
        pictures.push_back({layer, "scroll_top", ScrollArrow(true)});
        pictures.push_back({layer, "scroll_bottom", ScrollArrow(false)});
        pictures.push_back({layer, "scroll_thumb", ScrollThumb()});
        pictures.push_back({layer, "button", GreenButton()});
    }
    pictures.push_back({"objectivelistentry", "entryback", RowBand()});
    pictures.push_back({"objectivelistentry", "selected", SelectionRing()});
    pictures.push_back({"objectivelistentry", "icon", IconFrame()});
    pictures.push_back({"objectivelistentry", "readmore", MessageButton()});
    pictures.push_back({"objectivelistentry", "solved", MedalIcon()});
    pictures.push_back({"objectivelistentry", "unsolved", WarningIcon()});
    pictures.push_back({"newslistentry", "entryback", RowBand()});
    pictures.push_back({"newslistentry", "selected", SelectionRing()});
    pictures.push_back({"newslistentry", "icon", IconFrame()});
    pictures.push_back({"news", "background", MessagePanel()});
    pictures.push_back({"news", "newslist", MessageButton()});
    pictures.push_back({"icon/quest", "default", IconFrame()});
    pictures.push_back({"statistic_guestbookentry", "entryback", RowBand()});
    pictures.push_back({"statistic_guestbookentry", "selected", SelectionRing()});
    pictures.push_back({"statistic_guestbookentry", "bar_full", BarTrack(true)});
    pictures.push_back({"statistic_guestbookentry", "bar_empty", BarTrack(false)});
    pictures.push_back({"statistic_guestbookentry", "level_full", BarTrack(true)});
    pictures.push_back({"statistic_guestbookentry", "level_empty", BarTrack(false)});
    // The icons of the bundled customisations: the figures' clothes and medal (below "icon/user"),
    // the food they carry ("icon/item/food") and the goat's coats and furs ("icon/actor").
    const Colour white{238.0f, 236.0f, 228.0f};
    // Local to this function because only the goat's pictures use the two; the figures' and food
    // icons bring their own colours or take the palette's.
    const Colour brown{128.0f, 84.0f, 48.0f};
    pictures.push_back({"icon/user", "avatar_shirt", GarmentIcon({196.0f, 214.0f, 170.0f}, false)});
    pictures.push_back({"icon/user", "avatar_hat", StrawHatIcon()});
    pictures.push_back({"icon/user", "avatar_jacket", GarmentIcon(kSandDark, true)});
    pictures.push_back({"icon/user", "avatar_medal", MedalIcon()});
    pictures.push_back({"icon/item/food", "carrot", CarrotIcon()});
    pictures.push_back({"icon/item/food", "fish", FishIcon()});
    pictures.push_back({"icon/item/food", "hay", HayIcon()});
    // The need status panel's own need icons ("icon/need").
    for (auto& [name, image] : BuildNeedIcons())
    {
        pictures.push_back({"icon/need", name, std::move(image), MenuPictureFormat::Png});
    }
    pictures.push_back({"icon/actor", "goat_coat_white", CoatIcon(white, false, false)});
    pictures.push_back({"icon/actor", "goat_coat_brown", CoatIcon(brown, false, false)});
    pictures.push_back({"icon/actor", "goat_spotted", CoatIcon(white, true, false)});
    // The short and the shaggy fur start from the same mix, about 205, 190, 174, so that they
    // differ in their strands and not in colour.
    pictures.push_back({"icon/actor", "goat_shortfur", CoatIcon(Mix(white, brown, 0.3f), false, false)});
    pictures.push_back({"icon/actor", "goat_shaggyfur", CoatIcon(Mix(white, brown, 0.3f), false, true)});
    pictures.push_back({"instructionpanel", "background", GreenPanel()});
    pictures.push_back({"instructionpanel", "close", CloseButton()});
    pictures.push_back({"instructionpanel", "speaker", MessageButton()});
    pictures.push_back({"instructionpanel", "button", GreenButton()});
    // The need status: its panel, the icon shown for a need without one, and the value bar.
    pictures.push_back({"needstatus", "background", GreenPanel()});
    pictures.push_back({"needstatus", "icon", IconFrame()});
    pictures.push_back({"needstatus", "bar_empty", BarTrack(false)});
    pictures.push_back({"needstatus", "bar_full", BarTrack(true)});
    // The pie menu: its panel, the line's anchor and one button per action (the placeholders
    // that place them have no picture).
    // The avatar's command ring: its band and the take, operate and talk buttons.
    pictures.push_back({"command", "background", DarkWell()});
    pictures.push_back({"command", "slot", GreenButton()});
    pictures.push_back({"command", "button", MessageButton()});
    pictures.push_back({"piemenu", "panel", GreenPanel()});
    pictures.push_back({"piemenu", "anchor", AttachedBadge()});
    // One button per action with the same face for each. An action missing from the list gets no
    // picture here, and the spelling is the picture's name as it stands.
    for (const char* action :
         {"stamp",          "observe",        "open",          "close",       "addfence",        "take",
          "customize",      "educate",        "addrail",       "nextvehicle", "previousvehicle", "nextrail",
          "previousrail",   "station",        "increasefield", "goods",       "increasefieldx",  "decreasefieldx",
          "sterilized",     "clean",          "water",         "upgrade",     "decreasefield",   "maintain",
          "increasefieldy", "decreasefieldy", "sell",          "layoff",      "sendhome"})
    {
        pictures.push_back({"piemenu", action, MessageButton()});
    }
    // The upgrades screen and its rows, and the colour setting's panel and bars.
    pictures.push_back({"upgrades", "background", GreenPanel()});
    pictures.push_back({"upgrades", "listback", DarkWell()});
    pictures.push_back({"upgrades", "rowback", RowBand()});
    pictures.push_back({"upgrades", "costs", AttachedBadge()});
    pictures.push_back({"upgrades", "bar_empty", BarTrack(false)});
    pictures.push_back({"upgrades", "bar_full", BarTrack(true)});
    pictures.push_back({"upgrades", "switch_on", MessageButton()});
    pictures.push_back({"upgrades", "switch_off", GreenButton()});
    pictures.push_back({"upgrades", "scroll_back", ScrollTrack()});
    pictures.push_back({"upgrades", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"upgrades", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"upgrades", "scroll_thumb", ScrollThumb()});
    pictures.push_back({"upgrades", "button", GreenButton()});
    pictures.push_back({"colorsetting", "background", GreenPanel()});
    pictures.push_back({"colorsetting", "bar_back", ScrollTrack()});
    pictures.push_back({"colorsetting", "thumb", ScrollThumb()});
    pictures.push_back({"colorsetting", "arrow", MessageButton()});
    pictures.push_back({"colorsetting", "button", GreenButton()});
    // The goods price list and the staff skills, with their rows' templates.
    for (const char* layer : {"goods", "skills"})
    {
        pictures.push_back({layer, "background", GreenPanel()});
        pictures.push_back({layer, "caption", CaptionStrip()});
        pictures.push_back({layer, "listback", DarkWell()});
        pictures.push_back({layer, "scroll_back", ScrollTrack()});
        pictures.push_back({layer, "scroll_top", ScrollArrow(true)});
        pictures.push_back({layer, "scroll_bottom", ScrollArrow(false)});
        pictures.push_back({layer, "scroll_thumb", ScrollThumb()});
        pictures.push_back({layer, "rowback", RowBand()});
        pictures.push_back({layer, "barempty", BarTrack(false)});
        pictures.push_back({layer, "barfull", BarTrack(true)});
        pictures.push_back({layer, "switch_on", MessageButton()});
        pictures.push_back({layer, "switch_off", GreenButton()});
        pictures.push_back({layer, "button", GreenButton()});
    }
    pictures.push_back({"goods", "plus", GreenButton()});
    pictures.push_back({"goods", "minus", GreenButton()});
    pictures.push_back({"goods", "price", AttachedBadge()});
    pictures.push_back({"goods", "costs", IconFrame()});
    pictures.push_back({"skills", "barback", DarkWell()});
    // The operator's guide and the category bar of the build options.
    pictures.push_back({"operatorsguide", "background", MessagePanel()});
    pictures.push_back({"frontend_buildoptions", "on", MessageButton()});
    pictures.push_back({"frontend_buildoptions", "off", GreenButton()});
    // The front menu's build-option and inventory bars, with the build categories' "_selected" look.
    for (const char* layer : {"frontmenu_buildoptions", "frontmenu_inventory"})
    {
        pictures.push_back({layer, "background", GreenPanel()});
        pictures.push_back({layer, "button", GreenButton()});
    }
    pictures.push_back({"frontmenu_buildoptions", "button_selected", MessageButton()});
    // The build options screen, and the catalogue's icons below "icon": still ones for the flowers
    // and the bench, numbered frames (in a folder named after the object) for the lion and the
    // tulip.
    pictures.push_back({"buildoptions", "background", GreenPanel()});
    pictures.push_back({"buildoptions", "background_full", GreenPanel()});
    pictures.push_back({"buildoptions", "purchase", MessageButton()});
    pictures.push_back({"buildoptions", "exit", CloseButton()});
    pictures.push_back({"buildoptions", "category_on", MessageButton()});
    pictures.push_back({"buildoptions", "category_off", GreenButton()});
    pictures.push_back({"buildoptions", "cell", IconFrame()});
    pictures.push_back({"buildoptions", "selected", SelectionRing()});
    pictures.push_back({"buildoptions", "anchor", AttachedBadge()});
    pictures.push_back({"buildoptions", "rowback", RowBand()});
    pictures.push_back({"buildoptions", "barback", BarTrack(false)});
    pictures.push_back({"buildoptions", "barempty", BarTrack(false)});
    pictures.push_back({"buildoptions", "barfull", BarTrack(true)});
    pictures.push_back({"buildoptions", "scroll_back", ScrollTrack()});
    pictures.push_back({"buildoptions", "scroll_top", ScrollArrow(true)});
    pictures.push_back({"buildoptions", "scroll_bottom", ScrollArrow(false)});
    pictures.push_back({"buildoptions", "scroll_thumb", ScrollThumb()});
    // The detail panel beside the hovered item: its two backgrounds, the cells of its variant and
    // indication grids and the small signs of costs, maintenance and gender.
    pictures.push_back({"buildoptionssub", "background", MessagePanel()});
    pictures.push_back({"buildoptionssub", "caption", CaptionStrip()});
    pictures.push_back({"buildoptionssub", "strip", RowBand()});
    pictures.push_back({"buildoptionssub", "cell", IconFrame()});
    pictures.push_back({"buildoptionssub", "selected", SelectionRing()});
    pictures.push_back({"buildoptionssub", "barback", BarTrack(false)});
    pictures.push_back({"buildoptionssub", "barempty", BarTrack(false)});
    pictures.push_back({"buildoptionssub", "barfull", BarTrack(true)});
    pictures.push_back({"buildoptionssub", "line", RowBand()});
    pictures.push_back({"buildoptionssub", "indicationcell", IconFrame()});
    pictures.push_back({"buildoptionssub", "coin", AttachedBadge()});
    pictures.push_back({"buildoptionssub", "wrench", AttachedBadge()});
    pictures.push_back({"buildoptionssub", "male", MedalIcon()});
    pictures.push_back({"buildoptionssub", "female", MedalIcon()});
    pictures.push_back({"icon/plant/flowers", "rose", FlowerIcon(kRust), MenuPictureFormat::Png});
    // The still tulip sits beside the folder of the same name that holds its frames; the file's
    // ending keeps the two apart. With no turn and full bloom it is the same picture as the last
    // frame of the loop.
    pictures.push_back({"icon/plant/flowers", "tulip", FlowerIcon(kSandLight), MenuPictureFormat::Png});
    // The tulip sways in the detail panel's variant grid: over the loop its petals
    // turn by one petal's width, so that the last frame leads back into the first.
    constexpr int kTulipFrames = 6;
    // Counts from 1 to the number of frames, as the names do. The phase thus runs from a sixth to
    // 1 and leaves out 0, which would repeat the last frame and make the loop halt for one step.
    for (int frame = 1; frame <= kTulipFrames; ++frame)
    {
        const float phase = static_cast<float>(frame) / static_cast<float>(kTulipFrames);
        char name[24]; // room for any int: the sanitizer build cannot bound the frame
        // The padding to four digits keeps the names in frame order when sorted as text:
        // tulip_0001 to tulip_0006. The buffer is used again in the next round, which is fine as
        // long as the entry holds the name as a string of its own.
        std::snprintf(name, sizeof name, "tulip_%04d", frame);
        // At phase 1 the petals have turned by a fifth of a circle, which looks the same as no
        // turn. The bloom follows a cosine and is back at its start too: 0.95 in the first frame,
        // 0.8 in the third and 1 in the sixth. Both must come round together, or the loop would
        // jump.
        pictures.push_back(
            {"icon/plant/flowers/tulip", name,
             FlowerIcon(kSandLight, phase * 6.2831853f / 5.0f, 0.9f + 0.1f * std::cos(phase * 6.2831853f)),
             MenuPictureFormat::Png});
    }
    pictures.push_back({"icon/decoration", "parkbench", BenchIcon(), MenuPictureFormat::Png});
    constexpr int kLionFrames = 8;
    for (int frame = 1; frame <= kLionFrames; ++frame)
    {
        char name[24]; // room for any int: the sanitizer build cannot bound the frame
        std::snprintf(name, sizeof name, "lion_%04d", frame);
        // LionFrame gets the frame number as it is, from 1 to 8. The eighth falls on a full turn
        // with the middle radius of 22, and the first follows with about 23.8, so the loop closes
        // evenly.
        pictures.push_back({"icon/animal/lion", name, LionFrame(frame, kLionFrames), MenuPictureFormat::Png});
    }
    // The grounds the bundled species like best ("preferedground"), by surface name.
    pictures.push_back({"icon/terrain", "steppe", GroundIcon(kSandLight, kSandDark), MenuPictureFormat::Png});
    // The ground is half way between bark and dark sand, 125, 87, 35, with bark itself as the
    // grain. Taking both from the same palette keeps the flecks in tone with the ground.
    pictures.push_back(
        {"icon/terrain", "earth", GroundIcon(Mix(kBark, kSandDark, 0.5f), kBark), MenuPictureFormat::Png});
    pictures.push_back(
        {"icon/terrain", "mud", GroundIcon(Mix(kBark, kDeepGreen, 0.3f), kBark), MenuPictureFormat::Png});
    // The indications' pictures, normal and alternative, which their data names as graphic entries.
    for (auto& [name, image] : BuildIndicationIcons())
    {
        pictures.push_back({"icon/indication", name, std::move(image), MenuPictureFormat::Png});
    }
    return pictures;
}

// Gives the name and ending without the layer. Many layers have a "background" or a "button", so
// the caller has to keep layers apart, for example by folders, or files would share a name. A
// format other than Png gets the ending of TGA.
std::string MenuPictureFileName(const MenuPicture& picture)
{
    return picture.name + (picture.format == MenuPictureFormat::Png ? ".png" : ".tga");
}

// Makes the same choice as MenuPictureFileName, and the two must stay in step: a format added to
// one alone would put an ending on a file that does not fit its bytes. The encoder's result is
// handed on as it comes, without a check, so the caller has to deal with an empty one.
std::vector<std::uint8_t> EncodeMenuPicture(const MenuPicture& picture)
{
    return picture.format == MenuPictureFormat::Png ? EncodePng(picture.image) : EncodeTga(picture.image);
}
