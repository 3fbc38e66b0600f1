#pragma once
// The engine's in-memory image: one pixel format, one or more mipmap levels stored back to back,
// and for palettised formats a palette.
#include "engine/main/core/NiObject.h"
#include "engine/main/images/NiPalette.h"
#include "engine/main/images/PixelBlockPool.h"
#include "engine/main/images/PixelFormat.h"

#include <cstdint>
#include <vector>

class NiPixelData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static constexpr std::uint32_t MaxLevels = 15;

    // Pixel bytes whose caller writes every one of them before they are read: they are not
    // cleared first, and large images take their memory from PixelBlockPool.
    struct UnclearedTag
    {
    };
    static constexpr UnclearedTag Uncleared{};

    static NiObject* CreateObject();
    NiPixelData();
    // Levels 0 asks for a full mipmap chain. The pixel bytes start cleared.
    NiPixelData(std::uint32_t width, std::uint32_t height, const PixelFormat& format, std::uint32_t levels = 1);
    // The same, the pixel bytes left unset (PixelBlockPool memory where it serves the size).
    NiPixelData(std::uint32_t width, std::uint32_t height, const PixelFormat& format, std::uint32_t levels,
                UnclearedTag);
    NiPixelData(const NiPixelData& other);
    NiPixelData& operator=(const NiPixelData&) = delete;

    // 0 for an empty image; 1 unless both sides are powers of two.
    static std::uint32_t FullChainLevels(std::uint32_t width, std::uint32_t height);
    static std::uint32_t LevelByteSize(const PixelFormat& format, std::uint32_t width, std::uint32_t height);

    const PixelFormat& GetPixelFormat() const { return m_kFormat; }
    NiPalette* GetPalette() const { return m_spPalette; }
    void SetPalette(NiPalette* palette) { m_spPalette = palette; }
    std::uint32_t GetNumMipmapLevels() const { return m_uiLevels; }
    std::uint32_t GetWidth(std::uint32_t level = 0) const { return level < m_uiLevels ? m_kWidth[level] : 0; }
    std::uint32_t GetHeight(std::uint32_t level = 0) const { return level < m_uiLevels ? m_kHeight[level] : 0; }
    std::uint32_t GetOffset(std::uint32_t level) const { return level <= m_uiLevels ? m_kOffset[level] : 0; }
    std::uint32_t GetTotalSizeInBytes() const { return m_kOffset.empty() ? 0 : m_kOffset.back(); }
    std::uint32_t GetSizeInBytes(std::uint32_t level = 0) const
    {
        return level < m_uiLevels ? m_kOffset[level + 1] - m_kOffset[level] : 0;
    }
    std::uint32_t GetPixelStride() const { return m_uiBytesPerPixel; }
    std::uint8_t* GetPixels(std::uint32_t level = 0) { return m_kPixels.data() + GetOffset(level); }
    const std::uint8_t* GetPixels(std::uint32_t level = 0) const { return m_kPixels.data() + GetOffset(level); }
    // Null for compressed formats; the coordinates are not checked.
    std::uint8_t* PixelAt(std::uint32_t x, std::uint32_t y, std::uint32_t level = 0);
    std::uint32_t GetRevisionID() const { return m_uiRevision; }
    void MarkAsChanged() { ++m_uiRevision; }

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    void AllocateLevels(std::uint32_t width, std::uint32_t height, std::uint32_t levels, bool clear);

    PixelFormat m_kFormat;
    NiPalettePtr m_spPalette;
    std::vector<std::uint8_t, PixelBlockPool::UnsetAllocator<std::uint8_t>> m_kPixels;
    std::vector<std::uint32_t> m_kWidth;
    std::vector<std::uint32_t> m_kHeight;
    std::vector<std::uint32_t> m_kOffset;
    std::uint32_t m_uiLevels = 0;
    std::uint32_t m_uiBytesPerPixel = 0;
    std::uint32_t m_uiRevision = 1;
};

using NiPixelDataPtr = NiPointer<NiPixelData>;
