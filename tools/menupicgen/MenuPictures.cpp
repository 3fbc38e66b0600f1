#include "tools/menupicgen/MenuPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace
{
struct Colour
{
    float r;
    float g;
    float b;
};

constexpr Colour kDeepGreen{20.0f, 58.0f, 40.0f};
constexpr Colour kMeadow{74.0f, 112.0f, 58.0f};
constexpr Colour kHill{34.0f, 76.0f, 46.0f};
constexpr Colour kSandLight{236.0f, 196.0f, 96.0f};
constexpr Colour kSandDark{186.0f, 128.0f, 42.0f};
constexpr Colour kBark{64.0f, 46.0f, 28.0f};
constexpr Colour kPaper{246.0f, 239.0f, 222.0f};
constexpr Colour kRust{150.0f, 62.0f, 40.0f};

Colour Mix(const Colour& a, const Colour& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

std::uint8_t Byte(float value)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

Rgba8 Pixel(const Colour& c, float alpha = 1.0f)
{
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(alpha * 255.0f)};
}

RgbaImage Paint(std::uint32_t width, std::uint32_t height, bool alpha,
                const std::function<Rgba8(float x, float y)>& shade)
{
    RgbaImage image(width, height, alpha);
    for (std::uint32_t y = 0; y < height; ++y)
    {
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
    const float qx = std::fabs(x - width / 2.0f) - (width / 2.0f - radius);
    const float qy = std::fabs(y - height / 2.0f) - (height / 2.0f - radius);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Coverage of a pixel by the shape from its distance (one pixel of soft edge).
float Coverage(float distance)
{
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

RgbaImage LoadScreenBackground()
{
    return Paint(256, 256, false,
                 [](float x, float y)
                 {
                     const float t = y / 256.0f;
                     Colour sky = Mix(kDeepGreen, kMeadow, t);
                     // Two rows of rolling hills in the lower half.
                     const float far = 170.0f + 14.0f * std::sin(x * 0.045f) + 6.0f * std::sin(x * 0.13f + 1.0f);
                     const float near = 205.0f + 10.0f * std::sin(x * 0.03f + 2.0f);
                     if (y > far)
                     {
                         sky = Mix(sky, kHill, 0.55f);
                     }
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
                     const float cover = Coverage(RoundedDistance(x, y, 256.0f, 16.0f, 6.0f));
                     Colour c = Mix(kSandLight, kSandDark, y / 16.0f);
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
                     const float shapeX = left ? x : x + 8.0f;
                     return Pixel(kBark, Coverage(RoundedDistance(shapeX, y, 16.0f, 16.0f, 6.0f)));
                 });
}

RgbaImage TextStrip()
{
    return Paint(64, 16, true,
                 [](float x, float y) {
                     return Pixel({0.0f, 0.0f, 0.0f}, 0.45f * Coverage(RoundedDistance(x, y, 64.0f, 16.0f, 7.0f)));
                 });
}

RgbaImage MessagePanel()
{
    return Paint(128, 128, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 128.0f, 128.0f, 12.0f);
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
                     return Pixel(Mix(kHill, kDeepGreen, y / 16.0f), cover);
                 });
}

RgbaImage MessageButton()
{
    return Paint(64, 32, true,
                 [](float x, float y)
                 {
                     const float distance = RoundedDistance(x, y, 64.0f, 32.0f, 10.0f);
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
                     const float ring = std::hypot(cx, cy) - 7.5f;
                     // The cross: two bars along the diagonals, inside the disc.
                     const float bar = std::min(std::fabs(cx - cy), std::fabs(cx + cy)) / std::sqrt(2.0f);
                     const bool onCross = bar < 1.2f && std::fabs(cx) < 4.0f && std::fabs(cy) < 4.0f;
                     return Pixel(onCross ? kPaper : kRust, Coverage(ring));
                 });
}

RgbaImage Veil()
{
    return Paint(8, 8, true, [](float, float) { return Pixel({0.0f, 0.0f, 0.0f}, 0.55f); });
}
} // namespace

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
    return pictures;
}
