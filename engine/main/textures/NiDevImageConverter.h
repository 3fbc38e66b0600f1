#pragma once
// The full image converter: image files read by the reader their extension names, conversions
// between palettised, 16-, 24- and 32-bit colour and bump formats, DXT decoding, box-filtered
// mipmap chains and bump maps made from height images.
#include "engine/main/images/DxtDecoder.h"
#include "engine/main/textures/NiImageConverter.h"
#include "engine/main/textures/NiTexture.h"

#include <list>
#include <memory>

class NiImageReader;

class NiDevImageConverter : public NiImageConverter
{
public:
    using ReaderList = std::list<std::unique_ptr<NiImageReader>>;

    static const PixelFormat CONV_RGBA1555_RLOW;
    static const PixelFormat CONV_RGB565;
    static const PixelFormat CONV_ARGB1555;
    static const PixelFormat CONV_ARGB4444;
    static const PixelFormat CONV_ARGB8888;
    static const PixelFormat CONV_A3RGB4444;

    // Readers searched in the order NIF, TGA, SGI, DDS, BMP.
    NiDevImageConverter();
    ~NiDevImageConverter() override;

    bool ReadImageFileInfo(const char* fileName, PixelFormat& format, bool& mipmapped, std::uint32_t& width,
                           std::uint32_t& height) override;
    NiPixelDataPtr LoadImageFile(const char* fileName, NiPixelData* reuse) override;
    bool CanConvertPixelData(const PixelFormat& source, const PixelFormat& destination) const override;
    NiPixelDataPtr ConvertPixelData(NiPixelData& source, const PixelFormat& destination, NiPixelData* reuse,
                                    bool mipmap) override;

    virtual bool IsImageFile(const char* fileName);
    virtual bool CanGenerateMipmaps(const PixelFormat& format) const;
    virtual bool IsAlphaMipmapSource(const PixelFormat& format) const;
    virtual bool IsOpaqueMipmapSource(const PixelFormat& format) const;
    // A full chain in 24- or 32-bit colour from level 0 of the source; the reuse object is filled
    // when it has that format and at least two levels.
    virtual NiPixelDataPtr GenerateMipmaps(NiPixelData& source, NiPixelData* reuse);
    // One file per level; level 0 may come from the given pixel data instead.
    virtual NiPixelDataPtr LoadMipmapFiles(const char* const* fileNames, std::uint32_t levelCount,
                                           NiPixelData* levelZero);
    // Level -1 converts every level of the destination.
    virtual bool ConvertLevels(NiPixelData& destination, const NiPixelData& source, std::int32_t level);
    virtual NiPixelDataPtr MakeBumpMap(const NiPixelData& source, const PixelFormat& bumpFormat);
    // The converter owns the reader from now on; it is searched first.
    virtual void AddReader(NiImageReader* reader);
    virtual PixelFormat ChooseFormat(std::uint32_t variant, const NiTexture::TexturePrefs& prefs,
                                     const PixelFormat& source, const PixelFormat& fallback) const;
    virtual NiPixelDataPtr ConvertForPrefs(std::uint32_t variant, const NiTexture::TexturePrefs& prefs,
                                           NiPixelData& source, const PixelFormat& fallback);
    virtual bool ScaleAlpha(NiPixelData* pixels, std::uint8_t factor);
    virtual NiPixelDataPtr ConvertToPlanarRGB(NiPixelData& source, std::uint8_t factor);
    virtual const ReaderList& GetReaderList() const { return m_kReaders; }
    virtual PixelFormat ChooseFormatVariant1(const NiTexture::TexturePrefs& prefs, const PixelFormat& source,
                                             const PixelFormat& fallback) const;
    virtual PixelFormat ChooseFormatVariant2(const NiTexture::TexturePrefs& prefs, const PixelFormat& source,
                                             const PixelFormat& fallback) const;
    virtual PixelFormat ChooseFormatVariant3(const NiTexture::TexturePrefs& prefs, const PixelFormat& source,
                                             const PixelFormat& fallback) const;

    // Every level of block-compressed pixel data as 32-bit colour.
    NiPixelDataPtr DecodeCompressed(const NiPixelData& source);

    // The format ChooseFormat yields when nothing fits (an all-zero record).
    static bool IsNullFormat(const PixelFormat& format) { return format.m_uiDescriptor == 0 && format.m_uiShifts == 0; }

private:
    template <class Action> bool ForEachAcceptingReader(const char* fileName, Action&& action);
    bool ConvertPalettised(NiPixelData& destination, const NiPixelData& source, std::uint32_t first,
                           std::uint32_t last);

    DxtDecoder m_kDecoder;
    ReaderList m_kReaders;
};

using NiDevImageConverterPtr = NiPointer<NiDevImageConverter>;
