/*
 * Loads the whole scene file in ParseHeader, keeps the pixel data found in it, and copies that
 * image into the caller's prepared one in Decode. The header is filled from the loaded object, so
 * its size, format and level count describe what Decode will copy. ParseHeader has to succeed
 * first, because Decode takes the pixels from m_spLoaded and not from the bytes.
 */
#include "engine/main/images/NiNIFImageReader.h"

#include "engine/main/core/NiStream.h"

#include <algorithm>
#include <cstring>
#include <string>

bool NiNIFImageReader::ParseHeader(ImageBytes& bytes, ImageHeader& header)
{
    // Dropped first, so that a refused file leaves no earlier image for Decode to pick up.
    m_spLoaded = nullptr;
    // The size is cast to 32 bits below; without this check 0x100000010 bytes would be loaded as
    // 0x10.
    if (bytes.Size() > 0xFFFFFFFFu)
    {
        return Refuse("the scene file is too large");
    }
    NiStream stream;
    if (!stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.Data()), static_cast<std::uint32_t>(bytes.Size())))
    {
        const std::string reason = "the scene file does not load: " + stream.GetLastErrorMessage();
        return Refuse(reason.c_str());
    }
    bytes.Seek(bytes.Size());
    if (stream.GetObjectCount() != 1)
    {
        return Refuse("the scene file does not hold exactly one top object");
    }
    NiPixelDataPtr pixels = NiDynamicCast<NiPixelData>(stream.GetObjectAt(0));
    if (!pixels)
    {
        return Refuse("the scene file's top object is no pixel data");
    }
    const std::uint32_t levels = pixels->GetNumMipmapLevels();
    if (levels == 0 || !CheckSize(pixels->GetWidth(0), pixels->GetHeight(0)))
    {
        return levels == 0 ? Refuse("the pixel data holds no levels") : false;
    }
    // The pixels are handed out in a fresh object laid out as a mipmap chain; a file whose levels
    // are laid out otherwise cannot be copied into one.
    std::uint32_t offset = 0;
    for (std::uint32_t i = 0; i < levels; ++i)
    {
        // An 8x4 image of 24 bits must hold 8x4, 4x2, 2x1 and 1x1 at offsets 0, 96, 120 and 126.
        // The shift stays in range because NiPixelData reads at most 15 levels.
        const std::uint32_t width = std::max<std::uint32_t>(1, pixels->GetWidth(0) >> i);
        const std::uint32_t height = std::max<std::uint32_t>(1, pixels->GetHeight(0) >> i);
        const std::uint32_t size = NiPixelData::LevelByteSize(pixels->GetPixelFormat(), width, height);
        if (pixels->GetWidth(i) != width || pixels->GetHeight(i) != height || pixels->GetOffset(i) != offset ||
            pixels->GetSizeInBytes(i) != size)
        {
            return Refuse("the pixel data's levels do not form a mipmap chain");
        }
        offset += size;
    }
    if (pixels->GetPixelFormat().IsPalettised() && !pixels->GetPalette())
    {
        return Refuse("the palettised pixel data has no palette");
    }
    header.m_uiWidth = pixels->GetWidth(0);
    header.m_uiHeight = pixels->GetHeight(0);
    header.m_kFileFormat = pixels->GetPixelFormat();
    header.m_kFormat = pixels->GetPixelFormat();
    header.m_uiLevels = levels;
    header.m_bMipmapped = levels > 1;
    m_spLoaded = pixels;
    return true;
}

bool NiNIFImageReader::Decode(ImageBytes&, const ImageHeader&, NiPixelData& pixels)
{
    NiPixelDataPtr loaded = std::move(m_spLoaded);
    // Equal totals let one copy move the whole chain without running past either block.
    if (!loaded || pixels.GetTotalSizeInBytes() != loaded->GetTotalSizeInBytes())
    {
        return Refuse("the pixel data does not fit the image prepared for it");
    }
    if (loaded->GetTotalSizeInBytes())
    {
        std::memcpy(pixels.GetPixels(0), loaded->GetPixels(0), loaded->GetTotalSizeInBytes());
    }
    if (NiPalette* palette = loaded->GetPalette())
    {
        // A palette the target already has is overwritten in place, so its other holders see the
        // new colours; otherwise the target gets its own copy.
        if (pixels.GetPalette() && pixels.GetPalette() != palette)
        {
            pixels.GetPalette()->CopyFrom(*palette);
        }
        else
        {
            pixels.SetPalette(new NiPalette(*palette));
        }
    }
    else
    {
        pixels.SetPalette(nullptr);
    }
    return true;
}
