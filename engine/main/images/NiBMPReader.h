/*
 * Declares the bitmap reader, whose private fields carry the file's layout from ParseHeader to
 * Decode.
 */
#pragma once
// Windows bitmaps: 4- and 8-bit palettised, 24- and 32-bit colour, uncompressed.
#include "engine/main/images/NiImageReader.h"

class NiBMPReader : public NiImageReader
{
public:
    NiBMPReader() : NiImageReader({".bmp"}) {}

protected:
    bool ParseHeader(ImageBytes& bytes, ImageHeader& header) override;
    bool Decode(ImageBytes& bytes, const ImageHeader& header, NiPixelData& pixels) override;

private:
    std::uint32_t m_uiDataOffset = 0;
    std::uint32_t m_uiInfoSize = 0;
    std::uint16_t m_usBitCount = 0;
    // A 0 in a palettised file is replaced by the full palette size.
    std::uint32_t m_uiColorsUsed = 0;
    bool m_bTopDown = false;
};
