#pragma once
// The Direct3D texture of a source texture, made from its pixel data (converted into a format of
// the device's source-texture table) or loaded directly from a ".bmp", ".tga" or ".dds" file. An
// image that is missing, not a power of two in size or has no format shows a replacement image
// instead, and such data is never refreshed.
#include "engine/main/images/NiPalette.h"
#include "engine/main/images/NiPixelData.h"
#include "engine/renderer/textures/NiDX9TextureData.h"

#include <cstdint>

class NiSourceTexture;
struct TextureFormatEntry;

class NiDX9SourceTextureData : public NiDX9TextureData
{
public:
    // Makes the data of a source texture that is not a cube map and hangs it on the texture.
    // Null only when nothing can be shown at all (no image converter, no format for the
    // replacement image); a Direct3D texture the device refuses leaves data without one.
    static NiDX9SourceTextureData* Create(NiSourceTexture* texture, NiDX9RendererTextures* renderer);

    NiDX9SourceTextureData* AsSourceTextureData() override { return this; }
    NiPalette* PaletteObject() const { return m_spPalette; }
    // Converts and uploads the texture's pixel data again when their revision or palette changed
    // (or the Direct3D texture is missing); nothing for a replacement image or without pixel data.
    virtual void RefreshFromPixelData();

    bool ShowsReplacement() const { return m_bError; }
    bool IsMipmapped() const { return m_bMipmapped; }
    std::uint32_t SkippedLevels() const { return m_uiSkip; }

protected:
    NiDX9SourceTextureData(NiSourceTexture* texture, NiDX9RendererTextures* renderer);

    NiSourceTexture* SourceTexture() const;
    // Mipmaps for preference 1, or for preference 2 while the engine makes them by default.
    static bool WantsMipmaps(const NiTexture& texture);
    // Remembers the palette object and its revision; true when either changed.
    bool NotePalette(NiPalette* palette);

    NiPalettePtr m_spPalette;
    std::uint32_t m_uiPaletteRevision = 0;
    std::uint32_t m_uiPixelRevision = 0;
    std::uint32_t m_uiSkip = 0;
    bool m_bMipmapped = false;
    bool m_bError = false;

private:
    bool LoadDirectly(const char* fileName, std::uint32_t layout);
    // Converts the pixel data and copies it into the Direct3D texture, making that when missing.
    bool Upload(NiPixelData& pixels);
    void CopyLevels(const NiPixelData& converted);

    const TextureFormatEntry* m_pkEntry = nullptr;
};
