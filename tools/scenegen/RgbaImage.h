#pragma once
// A small picture in memory, 8 bits per channel, rows from the top. Opaque pictures keep three
// channels so that their files carry no alpha the renderer would have to honour.
#include <cstdint>
#include <vector>

struct Rgba8
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

class RgbaImage
{
public:
    RgbaImage() = default;
    RgbaImage(std::uint32_t width, std::uint32_t height, bool alpha);

    std::uint32_t Width() const { return m_uiWidth; }
    std::uint32_t Height() const { return m_uiHeight; }
    bool HasAlpha() const { return m_bAlpha; }
    const Rgba8& At(std::uint32_t x, std::uint32_t y) const { return m_kPixels[y * m_uiWidth + x]; }
    void Set(std::uint32_t x, std::uint32_t y, const Rgba8& pixel);

private:
    std::uint32_t m_uiWidth = 0;
    std::uint32_t m_uiHeight = 0;
    bool m_bAlpha = false;
    std::vector<Rgba8> m_kPixels;
};
