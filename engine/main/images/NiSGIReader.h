#pragma once
// Silicon Graphics images: 1 to 4 channels of 8 or 16 bits, verbatim or run-length encoded,
// stored bottom row first and channel after channel.
#include "engine/main/images/NiImageReader.h"

class NiSGIReader : public NiImageReader
{
public:
    NiSGIReader() : NiImageReader({".sgi", ".rgb", ".rgba", ".int", ".inta"}) {}

protected:
    bool ParseHeader(ImageBytes& bytes, ImageHeader& header) override;
    bool Decode(ImageBytes& bytes, const ImageHeader& header, NiPixelData& pixels) override;

private:
    std::uint8_t m_ucStorage = 0;
    std::uint8_t m_ucBytesPerChannel = 1;
    std::uint16_t m_usChannels = 0;
};
