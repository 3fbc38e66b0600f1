#pragma once
// Takes the pixel data out of a scene file whose only top object is an NiPixelData.
#include "engine/main/images/NiImageReader.h"

class NiNIFImageReader : public NiImageReader
{
public:
    NiNIFImageReader() : NiImageReader({".nif"}) {}

protected:
    bool ParseHeader(ImageBytes& bytes, ImageHeader& header) override;
    bool Decode(ImageBytes& bytes, const ImageHeader& header, NiPixelData& pixels) override;

private:
    // The image of the last header read; dropped when its pixels are handed out or at the next
    // read.
    NiPixelDataPtr m_spLoaded;
};
