#pragma once
// PNG images through libpng: palette images stay palettised, every other kind (grey, grey with
// alpha, colour, 16-bit samples) becomes 8-bit RGBA.
#include "engine/main/images/NiImageReader.h"

class NiPNGReader : public NiImageReader
{
public:
    NiPNGReader() : NiImageReader({".png"}) {}

protected:
    bool ParseHeader(ImageBytes& bytes, ImageHeader& header) override;
    bool Decode(ImageBytes& bytes, const ImageHeader& header, NiPixelData& pixels) override;

private:
    std::uint8_t m_ucBitDepth = 0;
    std::uint8_t m_ucColorType = 0;
};
