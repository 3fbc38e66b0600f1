#include "tools/scenegen/TgaFile.h"

namespace
{
void PutTgaU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
} // namespace

std::vector<std::uint8_t> EncodeTga(const RgbaImage& image)
{
    const bool alpha = image.HasAlpha();
    std::vector<std::uint8_t> out;
    out.reserve(18 + static_cast<std::size_t>(image.Width()) * image.Height() * (alpha ? 4 : 3));
    out.push_back(0);  // no image id
    out.push_back(0);  // no colour map
    out.push_back(2);  // uncompressed true colour
    PutTgaU16(out, 0); // colour map first entry, length, entry size
    PutTgaU16(out, 0);
    out.push_back(0);
    PutTgaU16(out, 0); // origin
    PutTgaU16(out, 0);
    PutTgaU16(out, image.Width());
    PutTgaU16(out, image.Height());
    out.push_back(alpha ? 32 : 24);
    // Bit 5: the first row is the top one; low bits: alpha bits per pixel.
    out.push_back(static_cast<std::uint8_t>(0x20 | (alpha ? 8 : 0)));
    for (std::uint32_t y = 0; y < image.Height(); ++y)
    {
        for (std::uint32_t x = 0; x < image.Width(); ++x)
        {
            const Rgba8& p = image.At(x, y);
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
            if (alpha)
            {
                out.push_back(p.a);
            }
        }
    }
    return out;
}
