/*
 * Lays out, streams and compares an image whose mipmap levels share one block of bytes.
 * AllocateLevels computes the size and offset of each level, and the offset table has one entry
 * more than there are levels, so a level's size is the difference of two neighbours and the last
 * entry is the total. Reading fills the same tables from a file but checks them before they
 * replace the empty state. The palette is a separate linked object, fetched in ResolveLinks after
 * the image itself was read.
 */
#include "engine/main/images/NiPixelData.h"

#include "engine/main/core/NiStream.h"

#include <bit>

NI_IMPLEMENT_TYPE_RECORD(NiPixelData, NiObject)

NiObject* NiPixelData::CreateObject()
{
    return new NiPixelData;
}

// The single zero offset keeps the total size at 0 while there are no levels.
NiPixelData::NiPixelData() : m_kFormat(PixelFormat::STD_PAL8), m_kOffset(1, 0) {}

NiPixelData::NiPixelData(std::uint32_t width, std::uint32_t height, const PixelFormat& format, std::uint32_t levels)
    : m_kFormat(format), m_uiBytesPerPixel(format.m_ucBitsPerPixel / 8)
{
    AllocateLevels(width, height, levels ? levels : FullChainLevels(width, height), true);
}

NiPixelData::NiPixelData(std::uint32_t width, std::uint32_t height, const PixelFormat& format, std::uint32_t levels,
                         UnclearedTag)
    : m_kFormat(format), m_kPixels(PixelBlockPool::UnsetAllocator<std::uint8_t>(true)),
      m_uiBytesPerPixel(format.m_ucBitsPerPixel / 8)
{
    AllocateLevels(width, height, levels ? levels : FullChainLevels(width, height), false);
}

// The palette is duplicated, so changing the copy's colours leaves the source alone. The revision
// starts again at 1.
NiPixelData::NiPixelData(const NiPixelData& other)
    : NiObject(), m_kFormat(other.m_kFormat), m_kPixels(other.m_kPixels), m_kWidth(other.m_kWidth),
      m_kHeight(other.m_kHeight), m_kOffset(other.m_kOffset), m_uiLevels(other.m_uiLevels),
      m_uiBytesPerPixel(other.m_uiBytesPerPixel)
{
    if (other.m_spPalette)
    {
        m_spPalette = new NiPalette(*other.m_spPalette);
    }
}

std::uint32_t NiPixelData::FullChainLevels(std::uint32_t width, std::uint32_t height)
{
    if (!width || !height)
    {
        return 0;
    }
    if (!std::has_single_bit(width) || !std::has_single_bit(height))
    {
        return 1;
    }
    // For a power of two the trailing zeros are its logarithm. 8x2 gives max(3, 1) + 1 = 4 levels:
    // 8x2, 4x1, 2x1 and 1x1.
    return 1 + static_cast<std::uint32_t>(std::max(std::countr_zero(width), std::countr_zero(height)));
}

std::uint32_t NiPixelData::LevelByteSize(const PixelFormat& format, std::uint32_t width, std::uint32_t height)
{
    if (format.IsCompressed())
    {
        // Sides round up to whole 4x4 blocks: 5x5 becomes 8x8, which is 4 blocks, or 32 bytes in
        // DXT1 and 64 in the other compressed kinds.
        const std::uint64_t blocks =
            ((static_cast<std::uint64_t>(height) + 3) & ~3ull) * ((static_cast<std::uint64_t>(width) + 3) & ~3ull) / 16;
        const std::uint64_t size = blocks * (format.GetKind() == PixelFormat::PF_DXT1 ? 8 : 16);
        return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
    // Formats below 8 bits count as two pixels per byte. The 64-bit product keeps 65536x65536 from
    // wrapping to 0, and a result too large for 32 bits is held at 0xFFFFFFFF.
    const std::uint64_t size = format.m_ucBitsPerPixel < 8 ? pixels / 2 : pixels * (format.m_ucBitsPerPixel / 8);
    return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
}

void NiPixelData::AllocateLevels(std::uint32_t width, std::uint32_t height, std::uint32_t levels, bool clear)
{
    m_uiLevels = levels;
    m_kWidth.resize(levels);
    m_kHeight.resize(levels);
    m_kOffset.assign(levels + 1, 0);
    for (std::uint32_t i = 0; i < levels; ++i)
    {
        // Shifting a 32-bit value by 32 or more is undefined, hence the guard; a side that has
        // shrunk to 0 counts as 1.
        m_kWidth[i] = std::max<std::uint32_t>(1, i < 32 ? width >> i : 0);
        m_kHeight[i] = std::max<std::uint32_t>(1, i < 32 ? height >> i : 0);
        // A 4x4 image of 32 bits with three levels gets the offsets 0, 64, 80 and 84.
        m_kOffset[i + 1] = m_kOffset[i] + LevelByteSize(m_kFormat, m_kWidth[i], m_kHeight[i]);
    }
    if (clear)
    {
        // The zeros are written explicitly, since the allocator may leave new bytes unset on a
        // plain resize.
        m_kPixels.assign(m_kOffset[levels], 0);
    }
    else
    {
        m_kPixels.clear();
        m_kPixels.resize(m_kOffset[levels]);
    }
}

std::uint8_t* NiPixelData::PixelAt(std::uint32_t x, std::uint32_t y, std::uint32_t level)
{
    if (m_kFormat.IsCompressed() || level >= m_uiLevels)
    {
        return nullptr;
    }
    return m_kPixels.data() + m_kOffset[level] +
           (static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * m_kWidth[level]) * m_uiBytesPerPixel;
}

void NiPixelData::ReadFromStream(NiStream& stream)
{
    NiObject::ReadFromStream(stream);
    m_kFormat.ReadFromStream(stream);
    // The palette's link stands here in the file and has to be consumed to keep the later reads in
    // step.
    stream.TakeLinkIndex();
    std::uint32_t levels = 0;
    stream.Read(levels);
    stream.Read(m_uiBytesPerPixel);
    // Emptied before the checks, so a refused read leaves an image without levels or pixels.
    m_uiLevels = 0;
    m_kWidth.clear();
    m_kHeight.clear();
    m_kOffset.assign(1, 0);
    m_kPixels.clear();
    // Checked before the tables are allocated, so a damaged count cannot ask for huge ones.
    if (levels > MaxLevels)
    {
        stream.MarkCorrupt("pixel data with more than 15 mipmap levels");
        return;
    }
    std::vector<std::uint32_t> widths(levels), heights(levels), offsets(levels + 1, 0);
    for (std::uint32_t i = 0; i < levels; ++i)
    {
        stream.Read(widths[i]);
        stream.Read(heights[i]);
        stream.Read(offsets[i]);
    }
    // The closing offset is the size of the whole pixel block.
    stream.Read(offsets[levels]);
    // Every level must lie inside the pixel block and hold what its size needs, or a reader of
    // the pixels would walk off the block.
    for (std::uint32_t i = 0; i < levels; ++i)
    {
        // The order is tested first because the unsigned difference would wrap for falling
        // offsets. A level may be larger than needed, but 60 bytes for a 4x4 level of 32 bits are
        // refused.
        if (offsets[i] > offsets[i + 1] ||
            offsets[i + 1] - offsets[i] < LevelByteSize(m_kFormat, widths[i], heights[i]))
        {
            stream.MarkCorrupt("pixel data levels do not fit their sizes");
            return;
        }
    }
    // PixelAt steps by this value, so a wrong one would lead it outside the block.
    if (!m_kFormat.IsCompressed() && m_kFormat.m_ucBitsPerPixel >= 8 &&
        m_uiBytesPerPixel != m_kFormat.m_ucBitsPerPixel / 8)
    {
        stream.MarkCorrupt("pixel data whose pixel size disagrees with its format");
        return;
    }
    std::vector<std::uint8_t> pixels;
    stream.ReadArray(pixels, offsets[levels]);
    if (stream.IsCorrupt())
    {
        return;
    }
    // Copied and not moved, because the member uses another allocator than the local vector.
    m_kPixels.assign(pixels.begin(), pixels.end());
    m_uiLevels = levels;
    m_kWidth = std::move(widths);
    m_kHeight = std::move(heights);
    m_kOffset = std::move(offsets);
}

void NiPixelData::ResolveLinks(NiStream& stream)
{
    NiObject::ResolveLinks(stream);
    m_spPalette = stream.NextLinkedObjectAs<NiPalette>();
}

bool NiPixelData::RegisterForWrite(NiStream& stream)
{
    if (!NiObject::RegisterForWrite(stream))
    {
        return false;
    }
    // WriteToStream writes a link to the palette, so the palette is registered along with the
    // image.
    if (m_spPalette)
    {
        m_spPalette->RegisterForWrite(stream);
    }
    return true;
}

// The order of the fields must match ReadFromStream, with the total size as the closing offset.
void NiPixelData::WriteToStream(NiStream& stream)
{
    NiObject::WriteToStream(stream);
    m_kFormat.WriteToStream(stream);
    stream.WriteLink(m_spPalette);
    stream.Write(m_uiLevels);
    stream.Write(m_uiBytesPerPixel);
    for (std::uint32_t i = 0; i < m_uiLevels; ++i)
    {
        stream.Write(m_kWidth[i]);
        stream.Write(m_kHeight[i]);
        stream.Write(m_kOffset[i]);
    }
    stream.Write(GetTotalSizeInBytes());
    if (!m_kPixels.empty())
    {
        stream.WriteBytes(m_kPixels.data(), GetTotalSizeInBytes());
    }
}

bool NiPixelData::IsEqualTo(const NiObject* other) const
{
    if (!NiObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* p = static_cast<const NiPixelData*>(other);
    if (m_kFormat != p->m_kFormat)
    {
        return false;
    }
    if (m_spPalette && (!p->m_spPalette || !m_spPalette->IsEqualTo(p->m_spPalette)))
    {
        return false;
    }
    // The revision is left out, so images with different change counts can still be equal.
    return m_uiLevels == p->m_uiLevels && m_uiBytesPerPixel == p->m_uiBytesPerPixel && m_kWidth == p->m_kWidth &&
           m_kHeight == p->m_kHeight && m_kOffset == p->m_kOffset && m_kPixels == p->m_kPixels;
}

void NiPixelData::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiPixelData"));
}
