/*
 * Checks how pixel formats describe their channels and how pixel data lays out mipmap levels,
 * copies itself and survives a save and load. Expected sizes and offsets are fixed numbers, so a
 * layout change fails here. The stream tests turn an object into bytes with SaveToBytes and load
 * them through NiStream, once untouched and once with a damaged level table.
 */
#include "EngineTestSupport.h"

#include "engine/main/images/NiPixelData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

TEST(PixelFormats, MasksGiveWidthsShiftsAndIdentity)
{
    // Red's mask 0x7C00 is five bits from bit 10 up, and alpha's 0x8000 is the single bit 15.
    const PixelFormat f = PixelFormat::FromMasks(0x7C00, 0x3E0, 0x1F, 0x8000, 16);
    EXPECT_EQ(f.GetKind(), PixelFormat::PF_RGBA);
    EXPECT_EQ(f.GetChannelWidth(0), 5u);
    EXPECT_EQ(f.GetChannelWidth(3), 1u);
    EXPECT_EQ(f.GetChannelShift(0), 10u);
    EXPECT_EQ(f.GetChannelShift(3), 15u);
    EXPECT_EQ((f.m_uiDescriptor >> 5) & 7, 2u);
    EXPECT_TRUE(f == PixelFormat::STD_BGRA16);
    EXPECT_TRUE(PixelFormat::FromMasks(0x7C00, 0x3E0, 0x1F, 0x8000, 12) != PixelFormat::STD_BGRA16);
    PixelFormat layout = PixelFormat::STD_RGBA32;
    // The layout flag takes no part in equality, while the pixel size above does.
    layout.m_uiLayoutFlag = 1;
    EXPECT_TRUE(layout == PixelFormat::STD_RGBA32);
    PixelFormat standard;
    standard.SetStandard(PixelFormat::PF_DXT5, 0);
    EXPECT_TRUE(standard == PixelFormat::STD_DXT5);
    EXPECT_TRUE(standard.IsCompressed());
}

TEST(PixelData, LevelLayouts)
{
    // The longer side decides: 256 halves eight times to reach 1, so nine levels. A zero side
    // gives none, and a side that is no power of two gives one.
    EXPECT_EQ(NiPixelData::FullChainLevels(256, 64), 9u);
    EXPECT_EQ(NiPixelData::FullChainLevels(1, 1), 1u);
    EXPECT_EQ(NiPixelData::FullChainLevels(0, 8), 0u);
    EXPECT_EQ(NiPixelData::FullChainLevels(100, 64), 1u);
    EXPECT_EQ(NiPixelData::FullChainLevels(64, 100), 1u);

    // A level count of 0 asks for the full chain. Level 0 takes 256 * 64 * 4 = 65536 bytes and
    // level 1 128 * 32 * 4 = 16384, so level 2 starts at 81920. Entry 9 is the end of the last
    // level.
    NiPixelDataPtr chain = new NiPixelData(256, 64, PixelFormat::STD_RGBA32, 0);
    const std::uint32_t offsets[] = {0, 65536, 81920, 86016, 87040, 87296, 87360, 87376, 87384, 87388};
    ASSERT_EQ(chain->GetNumMipmapLevels(), 9u);
    for (std::uint32_t i = 0; i <= 9; ++i)
    {
        EXPECT_EQ(chain->GetOffset(i), offsets[i]) << i;
    }
    EXPECT_EQ(NiPixelData(16, 16, PixelFormat::STD_PAL4).GetTotalSizeInBytes(), 128u);
    EXPECT_EQ(NiPixelData(16, 16, PixelFormat::STD_PAL4).GetPixelStride(), 0u);
    EXPECT_EQ(NiPixelData(16, 16, PixelFormat::STD_PAL8).GetTotalSizeInBytes(), 256u);
    // Compressed sizes round up to 4x4 blocks: 5x3 needs two, at 8 bytes each for DXT1 and 16 for
    // DXT5.
    EXPECT_EQ(NiPixelData(5, 3, PixelFormat::STD_DXT1).GetTotalSizeInBytes(), 16u);
    EXPECT_EQ(NiPixelData(5, 3, PixelFormat::STD_DXT5).GetTotalSizeInBytes(), 32u);
    EXPECT_EQ(NiPixelData(5, 3, PixelFormat::STD_DXT5).PixelAt(0, 0), nullptr);
}

TEST(PixelData, CopiesAndRoundTripsWithPalette)
{
    NiPalette::Entry entries[256] = {};
    entries[3] = {1, 2, 3, 4};
    NiPixelDataPtr data = new NiPixelData(4, 4, PixelFormat::STD_PALA8, 0);
    data->SetPalette(new NiPalette(true, 256, entries));
    *data->PixelAt(1, 2, 0) = 3;
    *data->PixelAt(0, 0, 2) = 7;

    NiPixelDataPtr copy = new NiPixelData(*data);
    // The palette is cloned, not shared, so equality has to compare contents.
    EXPECT_NE(copy->GetPalette(), data->GetPalette());
    EXPECT_TRUE(copy->IsEqualTo(data));

    const std::vector<std::uint8_t> bytes = SaveToBytes({data});
    NiStream stream;
    ASSERT_TRUE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    auto* loaded = NiDynamicCast<NiPixelData>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsEqualTo(data));
    EXPECT_EQ(loaded->GetPalette()->GetEntries()[3].a, 4);

    // A palette read over a smaller one takes the file's entry count.
    NiPointer<NiPalette> small = new NiPalette(false, 16, entries);
    small->CopyFrom(*loaded->GetPalette());
    EXPECT_EQ(small->GetEntryCount(), 256u);
    EXPECT_TRUE(small->GetHasAlpha());
}

TEST(PixelData, LyingLevelTablesAreRefused)
{
    NiPixelDataPtr data = new NiPixelData(4, 4, PixelFormat::STD_RGB24, 0);
    std::vector<std::uint8_t> bytes = SaveToBytes({data});
    // The level table follows the class table; find level 0's width (4) and make it huge.
    const std::uint8_t pattern[] = {4, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    // Without a match the write below would go past the end of the buffer.
    ASSERT_NE(at, bytes.end());
    // The width is little-endian, so setting its second byte turns 4 into 0x4004, or 16388.
    at[1] = 0x40;
    NiStream stream;
    EXPECT_FALSE(
        stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size())));
    EXPECT_EQ(stream.GetLastError(), NiStream::ERROR_CORRUPT);
}
