/*
 * Checks that bits written to a BitStream come back unchanged, and that they lie in memory in the
 * expected order. Writes append at the end while reads move a separate offset from the front, so
 * one stream can serve both sides of a test. A read that asks for more than is left must fail, and
 * the tests check that the offset then stays where it was. The later tests follow the storage: the
 * internal buffer, the move to a larger block, and views that borrow the caller's bytes until the
 * first write.
 */
#include "base/utils/BitStream.h"

#include <gtest/gtest.h>
#include <random>

namespace
{
// A single 1 followed by 0xAB (10101011) gives 11010101 and 1, so the bytes are 0xD5 and, with the
// last bit at the top, 0x80.
TEST(BitStream, BitsFillEachByteFromItsTop)
{
    BitStream stream;
    stream.Write1();
    const std::uint8_t byte = 0xAB;
    stream.WriteBits(&byte, 8);
    EXPECT_EQ(stream.GetBitsUsed(), 9);
    EXPECT_EQ(stream.GetData()[0], 0xD5);
    EXPECT_EQ(stream.GetData()[1], 0x80);

    BitStream small;
    const std::uint8_t five = 0x05;
    // A partial write takes the low three bits of the byte, 101, and the read puts them back at
    // the low end.
    small.WriteBits(&five, 3);
    std::uint8_t back = 0;
    ASSERT_TRUE(small.ReadBits(&back, 3));
    EXPECT_EQ(back, 0x05);

    BitStream eight(&byte, 1);
    std::uint8_t two[2] = {};
    EXPECT_FALSE(eight.ReadBits(two, 9));
    EXPECT_EQ(eight.GetReadOffset(), 0);
}

// Values of every width written after a run of single bits land at every alignment and read
// back unchanged, mixed with whole-byte writes.
TEST(BitStream, EveryWidthAtEveryAlignmentReadsBack)
{
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int shift = 0; shift < 8; ++shift)
    {
        BitStream stream;
        std::vector<bool> lead;
        for (int i = 0; i < shift; ++i)
        {
            const bool bit = random() & 1;
            bit ? stream.Write1() : stream.Write0();
            lead.push_back(bit);
        }
        std::vector<std::pair<std::uint64_t, std::uint32_t>> written;
        for (std::uint32_t width = 1; width <= 64; ++width)
        {
            std::uint64_t value = random();
            // Width 64 is left out because shifting a 64-bit value by 64 is undefined.
            if (width < 64)
            {
                value &= (std::uint64_t{1} << width) - 1;
            }
            // The stream takes the low bits of the last byte of a partial write: keep full bytes
            // lowest first and the remainder in the final byte.
            std::uint8_t bytes[8] = {};
            for (std::uint32_t b = 0; b < (width + 7) / 8; ++b)
            {
                bytes[b] = static_cast<std::uint8_t>(value >> (8 * b));
            }
            stream.WriteBits(bytes, width);
            written.emplace_back(value, width);
            const std::uint32_t whole = static_cast<std::uint32_t>(value);
            stream.Write(&whole, 4);
        }
        for (bool bit : lead)
        {
            // Starts as the opposite of the expected bit, so a read that reports success without
            // storing anything is noticed.
            bool read = !bit;
            ASSERT_TRUE(stream.ReadBit(read));
            EXPECT_EQ(read, bit);
        }
        for (const auto& [value, width] : written)
        {
            SCOPED_TRACE(testing::Message() << "shift " << shift << " width " << width);
            std::uint8_t bytes[8] = {};
            ASSERT_TRUE(stream.ReadBits(bytes, width));
            std::uint64_t back = 0;
            for (std::uint32_t b = 0; b < (width + 7) / 8; ++b)
            {
                back |= static_cast<std::uint64_t>(bytes[b]) << (8 * b);
            }
            EXPECT_EQ(back, value);
            std::uint32_t whole = 0;
            ASSERT_TRUE(stream.Read(&whole, 4));
            EXPECT_EQ(whole, static_cast<std::uint32_t>(value));
        }
        // The end is counted in bits: unused bits in the last byte must not be readable.
        bool extra = false;
        EXPECT_FALSE(stream.ReadBit(extra));
    }
}

TEST(BitStream, CompressedValuesCostWhatTheirHighZeroBytesSave)
{
    // The costs fit one bit for each high zero byte and one bit to end that run, then the bytes
    // left. 256 has two zero bytes: 2 + 1 + 16 = 19. When just the lowest byte is left, a flag
    // tells whether its upper half is zero: 15 costs 3 + 1 + 4 = 8 and 16 costs 3 + 1 + 8 = 12.
    const std::pair<std::uint32_t, int> cases[] = {{0, 8}, {15, 8}, {16, 12}, {256, 19}, {1u << 24, 33}, {5, 8}};
    for (const auto& [value, bits] : cases)
    {
        SCOPED_TRACE(value);
        BitStream stream;
        stream.Write1(); // unaligned
        stream.WriteCompressed(&value, 32);
        EXPECT_EQ(stream.GetBitsUsed(), 1 + bits);
        bool lead = false;
        ASSERT_TRUE(stream.ReadBit(lead));
        // All bits set beforehand, so the read must clear the high bytes itself.
        std::uint32_t back = 0xffffffff;
        ASSERT_TRUE(stream.ReadCompressed(&back, 32));
        EXPECT_EQ(back, value);
    }
    for (std::uint64_t value : {std::uint64_t{0}, std::uint64_t{0x1234}, ~std::uint64_t{0}})
    {
        BitStream stream;
        stream.WriteCompressed(&value, 64);
        const std::uint16_t small = static_cast<std::uint16_t>(value);
        stream.WriteCompressed(&small, 16);
        std::uint64_t back = 1;
        std::uint16_t smallBack = 1;
        ASSERT_TRUE(stream.ReadCompressed(&back, 64));
        ASSERT_TRUE(stream.ReadCompressed(&smallBack, 16));
        EXPECT_EQ(back, value);
        EXPECT_EQ(smallBack, small);
    }
    BitStream truncated;
    // One bit starts a compressed value but cannot finish it; the failed read must give that bit
    // back.
    truncated.Write0();
    std::uint32_t out = 0;
    EXPECT_FALSE(truncated.ReadCompressed(&out, 32));
    EXPECT_EQ(truncated.GetReadOffset(), 0);
}

TEST(BitStream, GrowsOutOfItsInternalBufferAndCopiesOut)
{
    BitStream stream;
    // 2048 bits are 256 bytes, the most this test expects to fit the internal buffer; the next bit
    // forces the move.
    for (int i = 0; i < 2048; ++i)
    {
        i % 3 ? stream.Write0() : stream.Write1();
    }
    EXPECT_TRUE(stream.UsesInternalBuffer());
    stream.Write1();
    EXPECT_FALSE(stream.UsesInternalBuffer());
    // Room for at least twice the bits in use: 2 * 2049 = 4098 bits, rounded up to 513 bytes.
    EXPECT_GE((stream.GetBitsAllocated() + 7) / 8, 513);
    std::vector<std::uint8_t> copy;
    EXPECT_EQ(stream.CopyData(copy), 2049);
    ASSERT_EQ(copy.size(), 257u);
    EXPECT_EQ(copy[0], 0x92); // 1 0 0 1 0 0 1 0
    EXPECT_EQ(copy[256], 0x80);

    BitStream reader(copy.data(), static_cast<std::uint32_t>(copy.size()));
    // A stream built from bytes cannot know that just one bit of the last byte was written, so it
    // counts all 2056; the loop below stops at 2049 itself.
    EXPECT_EQ(reader.GetBitsUsed(), 257 * 8);
    for (int i = 0; i < 2049; ++i)
    {
        bool bit = false;
        ASSERT_TRUE(reader.ReadBit(bit));
        EXPECT_EQ(bit, i % 3 == 0 || i == 2048);
    }
}

// A view reads a block where it is; writing to it first copies the bytes, so the block never
// changes, small or large.
TEST(BitStream, ViewReadsInPlaceAndCopiesBeforeWriting)
{
    // One size below and one above the 256 bytes of the internal buffer, so the copy made on
    // writing is tried in both kinds of storage.
    for (std::size_t size : {std::size_t{3}, std::size_t{300}})
    {
        std::vector<std::uint8_t> block(size);
        for (std::size_t i = 0; i < size; ++i)
        {
            block[i] = static_cast<std::uint8_t>(i * 7 + 1);
        }
        const std::vector<std::uint8_t> original = block;
        BitStream view(BitStreamView{}, block.data(), static_cast<std::uint32_t>(size));
        EXPECT_FALSE(view.OwnsData());
        EXPECT_EQ(view.GetData(), block.data());
        EXPECT_EQ(view.GetBitsUsed(), static_cast<std::int32_t>(size * 8));
        std::uint8_t first = 0;
        ASSERT_TRUE(view.ReadBits(&first, 8));
        EXPECT_EQ(first, 1);

        // The new bit goes after the last byte, not at the read offset, which is already at 8.
        view.Write1();
        EXPECT_TRUE(view.OwnsData());
        EXPECT_EQ(block, original);
        EXPECT_EQ(view.GetBitsUsed(), static_cast<std::int32_t>(size * 8 + 1));
        std::vector<std::uint8_t> copy;
        view.CopyData(copy);
        ASSERT_EQ(copy.size(), size + 1);
        EXPECT_TRUE(std::equal(original.begin(), original.end(), copy.begin()));
        EXPECT_EQ(copy[size], 0x80);
    }
    BitStream empty(BitStreamView{}, nullptr, 0);
    bool bit = false;
    EXPECT_FALSE(empty.ReadBit(bit));
}
} // namespace
