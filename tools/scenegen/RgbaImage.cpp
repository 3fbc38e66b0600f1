/*
 * Stores pixels row after row and keeps opaque pictures at alpha 255 whatever Set is given; x and
 * y must lie inside the picture.
 */
#include "tools/scenegen/RgbaImage.h"

RgbaImage::RgbaImage(std::uint32_t width, std::uint32_t height, bool alpha)
    : m_uiWidth(width), m_uiHeight(height), m_bAlpha(alpha), m_kPixels(static_cast<std::size_t>(width) * height)
{
}

void RgbaImage::Set(std::uint32_t x, std::uint32_t y, const Rgba8& pixel)
{
    Rgba8& target = m_kPixels[y * m_uiWidth + x];
    target = pixel;
    if (!m_bAlpha)
    {
        target.a = 255;
    }
}
