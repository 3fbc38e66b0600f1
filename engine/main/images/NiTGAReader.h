/*
 * Declares the reader for .tga and .targa names; ParseHeader leaves what it read in the members,
 * and Decode relies on them, so one object handles one image at a time.
 */
#pragma once
// Targa images: colour-mapped, true-colour and grey, plain or run-length encoded.
#include "engine/main/images/NiImageReader.h"

class NiTGAReader : public NiImageReader
{
public:
    NiTGAReader() : NiImageReader({".tga", ".targa"}) {}

protected:
    bool ParseHeader(ImageBytes& bytes, ImageHeader& header) override;
    bool Decode(ImageBytes& bytes, const ImageHeader& header, NiPixelData& pixels) override;

private:
    std::uint8_t m_ucIdLength = 0;
    std::uint8_t m_ucMapType = 0;
    std::uint8_t m_ucImageType = 0;
    // Number the file gives to the first stored map entry; pixel indices count from it.
    std::uint16_t m_usMapFirst = 0;
    std::uint16_t m_usMapLength = 0;
    std::uint8_t m_ucMapEntryBits = 0;
    std::uint8_t m_ucDepth = 0;
    std::uint8_t m_ucDescriptor = 0;
};
