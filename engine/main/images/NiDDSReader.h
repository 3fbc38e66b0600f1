#pragma once
// DirectDraw surfaces: DXT1/3/5 blocks as they are, and 16-, 24- and 32-bit colour widened to
// 8-bit channels; mipmap chains are kept.
#include "engine/main/images/NiImageReader.h"

class NiDDSReader : public NiImageReader
{
public:
    NiDDSReader() : NiImageReader({".dds"}) {}

protected:
    bool ParseHeader(ImageBytes& bytes, ImageHeader& header) override;
    bool Decode(ImageBytes& bytes, const ImageHeader& header, NiPixelData& pixels) override;

private:
    std::uint32_t m_uiBitCount = 0;
    std::uint32_t m_auiMask[4] = {0, 0, 0, 0};
};
