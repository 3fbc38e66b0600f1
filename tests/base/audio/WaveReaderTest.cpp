/*
 * Tests the WAV reader on files built in memory. ParseWaveFile finds the format and the data
 * chunk, GetWaveBufferFormat decides whether OpenAL can take that format, and the samples are then
 * read whole with ReadWaveData or in blocks with ReadWaveChunk. Parsing comes first in each of
 * these paths because it fills the reader that the other calls use. Many cases are malformed on
 * purpose and pin down which of these steps refuses them.
 */
#include "WaveBytes.h"

#include "MemoryFile.h"
#include "base/audio/WaveReader.h"

#include <AL/alext.h>
#include <gtest/gtest.h>

using audiotest::Ramp;
using audiotest::WaveBytes;
using audiotest::WaveHeader;
using testsupport::MemoryFile;

namespace
{
// The first chunk follows the RIFF tag, the size and the WAVE tag, four bytes each.
constexpr std::uint32_t kFirstChunk = 12;
// Adds the fmt header, its 16 bytes and the data header: 12 + 8 + 16 + 8 = 44. This holds only
// when a plain fmt chunk comes first and data directly after it.
constexpr std::uint32_t kPcmDataOffset = kFirstChunk + 8 + 16 + 8;

// Alignment and average bytes stay 0 here, so Format computes values that agree with the channels
// and bits.
WaveHeader Extensible(std::uint16_t channels, std::uint32_t mask, std::uint16_t bits = 16)
{
    WaveHeader header;
    header.tag = 0xFFFE;
    header.channels = channels;
    header.mask = mask;
    header.bits = bits;
    return header;
}

// Works on its own copy and expects fmt to be the first chunk; the fourth character of the id, a
// space, stays.
std::vector<std::uint8_t> UpperFormatId(std::vector<std::uint8_t> bytes)
{
    bytes[kFirstChunk] = 'F';
    bytes[kFirstChunk + 1] = 'M';
    bytes[kFirstChunk + 2] = 'T';
    return bytes;
}

// The tag keeps its default of 1, plain PCM.
WaveHeader Pcm(std::uint16_t channels, std::uint16_t bits = 16)
{
    WaveHeader header;
    header.channels = channels;
    header.bits = bits;
    return header;
}
} // namespace

TEST(WaveReader, ParsesTheLayoutsOfRealFiles)
{
    WaveHeader extensibleFirst = Extensible(2, 0x3);
    // The kind is listed for failing files too: a good fmt chunk without usable data still leaves
    // its kind behind, while a refused fmt chunk leaves none. Offsets count from the start of the
    // file. The odd LIST chunk, for example, moves the samples from 44 to 44 + 8 + 3 + 1 = 56, and
    // a skipped 50-byte fmt chunk puts them at 102.
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool ok;
        std::uint32_t dataOffset;
        std::uint32_t dataSize;
        std::int32_t kind;
    } cases[] = {
        {"plain PCM", WaveBytes().Format(Pcm(1)).Data(Ramp(100)).Bytes(), true, kPcmDataOffset, 100, kWaveFormatPcm},
        {"lower-case tags", WaveBytes("riff", "wave").Format(Pcm(1)).Data(Ramp(8)).Bytes(), true, kPcmDataOffset, 8,
         kWaveFormatPcm},
        {"upper-case fmt id", UpperFormatId(WaveBytes().Format(Pcm(1)).Data(Ramp(8)).Bytes()), true, kPcmDataOffset, 8,
         kWaveFormatPcm},
        {"extensible", WaveBytes().Format(extensibleFirst).Data(Ramp(8)).Bytes(), true, kFirstChunk + 8 + 40 + 8, 8,
         kWaveFormatExtensible},
        {"data before fmt", WaveBytes().Data(Ramp(6)).Format(Pcm(2)).Bytes(), true, kFirstChunk + 8, 6, kWaveFormatPcm},
        {"odd LIST chunk skipped with its pad", WaveBytes().Format(Pcm(1)).Chunk("LIST", Ramp(3)).Data(Ramp(4)).Bytes(),
         true, kPcmDataOffset + 8 + 4, 4, kWaveFormatPcm},
        {"50-byte fmt alone is skipped", WaveBytes().Format(Pcm(1), 50).Data(Ramp(4)).Bytes(), false, 0, 0,
         kWaveFormatNone},
        {"50-byte fmt then a good one", WaveBytes().Format(Pcm(1), 50).Format(Pcm(1)).Data(Ramp(4)).Bytes(), true,
         kFirstChunk + 8 + 50 + 8 + 16 + 8, 4, kWaveFormatPcm},
        {"no data chunk", WaveBytes().Format(Pcm(1)).Bytes(), false, 0, 0, kWaveFormatPcm},
        {"empty data chunk", WaveBytes().Format(Pcm(1)).Data({}).Bytes(), false, 0, 0, kWaveFormatPcm},
        {"no fmt chunk", WaveBytes().Data(Ramp(4)).Bytes(), false, 0, 0, kWaveFormatNone},
        {"float tag", WaveBytes().Format(WaveHeader{3, 1, 22050, 32}).Data(Ramp(4)).Bytes(), false, 0, 0,
         kWaveFormatNone},
        {"PCM fmt shorter than its header", WaveBytes().Format(Pcm(1), 14).Data(Ramp(4)).Bytes(), false, 0, 0,
         kWaveFormatNone},
        {"extensible fmt shorter than 40", WaveBytes().Format(Extensible(6, 0x3F), 18).Data(Ramp(4)).Bytes(), false, 0,
         0, kWaveFormatNone},
        {"not RIFF", WaveBytes("RIFX", "WAVE").Format(Pcm(1)).Data(Ramp(4)).Bytes(), false, 0, 0, kWaveFormatNone},
        {"not WAVE", WaveBytes("RIFF", "AVI ").Format(Pcm(1)).Data(Ramp(4)).Bytes(), false, 0, 0, kWaveFormatNone},
        {"upper-case data only", WaveBytes().Format(Pcm(1)).Chunk("DATA", Ramp(4)).Bytes(), false, 0, 0,
         kWaveFormatPcm},
        {"truncated inside the RIFF header", {'R', 'I', 'F', 'F', 0, 0}, false, 0, 0, kWaveFormatNone},
        {"empty", {}, false, 0, 0, kWaveFormatNone},
        {"a chunk size that lies hides what follows",
         WaveBytes().Format(Pcm(1)).ChunkHeader("LIST", 0xFFFFFFF0u).Raw(Ramp(40)).Data(Ramp(4)).Bytes(), false, 0, 0,
         kWaveFormatPcm},
        {"data chunk longer than the file", WaveBytes().Format(Pcm(1)).ChunkHeader("data", 1000).Raw(Ramp(10)).Bytes(),
         true, kPcmDataOffset, 1000, kWaveFormatPcm},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        MemoryFile file(entry.bytes);
        WaveReader reader;
        EXPECT_EQ(ParseWaveFile(&file, reader), entry.ok);
        // The stream is set even when parsing fails.
        EXPECT_EQ(reader.stream, &file);
        EXPECT_EQ(reader.formatKind, entry.kind);
        // The zero offsets and sizes of the failing rows are only fillers and are not compared.
        if (entry.ok)
        {
            EXPECT_EQ(reader.dataOffset, entry.dataOffset);
            EXPECT_EQ(reader.dataSize, entry.dataSize);
            EXPECT_EQ(reader.readPosition, 0u);
        }
    }
    WaveReader reader;
    EXPECT_FALSE(ParseWaveFile(nullptr, reader));
}

TEST(WaveReader, ShorterFormatChunkClearsTheExtensibleFields)
{
    // An extensible header followed by a plain one: nothing of the first may stay behind.
    MemoryFile file(WaveBytes().Format(Extensible(6, 0x3F)).Format(Pcm(2, 8)).Data(Ramp(4)).Bytes());
    // The later fmt chunk wins. It has 16 bytes and so no mask or valid bits of its own; values
    // left from the 40-byte one would show in the checks below.
    WaveReader reader;
    ASSERT_TRUE(ParseWaveFile(&file, reader));
    EXPECT_EQ(reader.formatKind, kWaveFormatPcm);
    EXPECT_EQ(reader.format.channels, 2);
    EXPECT_EQ(reader.format.bitsPerSample, 8);
    EXPECT_EQ(reader.format.channelMask, 0u);
    EXPECT_EQ(reader.format.validBitsPerSample, 0);

    // A second file on the same reader starts from nothing.
    MemoryFile broken(WaveBytes().Data(Ramp(4)).Bytes());
    // This file has no fmt chunk, so the kind can only be none if parsing resets the reader first.
    EXPECT_FALSE(ParseWaveFile(&broken, reader));
    EXPECT_EQ(reader.formatKind, kWaveFormatNone);
}

TEST(WaveReader, ChoosesTheOpenALFormatOfEveryLayout)
{
    WaveHeader noChannels = Pcm(1);
    noChannels.channels = 0;
    // Set by hand because zero channels would otherwise compute to a zero alignment, and the case
    // is about the channel count.
    noChannels.blockAlignment = 2;
    WaveHeader noRate = Pcm(1);
    noRate.rate = 0;
    WaveHeader absurdRate = Pcm(1);
    // The average of 200000000 bytes still fits in 32 bits and agrees with the rate, so the rate
    // alone is out of range.
    absurdRate.rate = 100000000;
    WaveHeader oddAlignment = Pcm(2);
    // The frame is 4 bytes. The average is computed from the 3, so it agrees with the alignment
    // and only the alignment is wrong.
    oddAlignment.blockAlignment = 3;
    WaveHeader lyingRate = Pcm(2);
    // The value that fits this header is 22050 * 4 = 88200.
    lyingRate.averageBytes = 0x7FFFFFFF;
    // A format of 0 means the layout is refused. For extensible files the mask counts as well as
    // the channel count: two channels give stereo or rear depending on it, and one channel with a
    // two-channel mask is refused.
    const struct
    {
        const char* name;
        WaveHeader header;
        ALenum format;
    } cases[] = {
        {"PCM mono 16", Pcm(1), AL_FORMAT_MONO16},
        {"PCM mono 8", Pcm(1, 8), AL_FORMAT_MONO8},
        {"PCM stereo 16", Pcm(2), AL_FORMAT_STEREO16},
        {"PCM stereo 8", Pcm(2, 8), AL_FORMAT_STEREO8},
        {"PCM quad 16", Pcm(4), AL_FORMAT_QUAD16},
        {"PCM quad 8", Pcm(4, 8), 0},
        {"PCM three channels", Pcm(3), 0},
        {"PCM six channels", Pcm(6), 0},
        {"PCM 24 bits", Pcm(2, 24), 0},
        {"PCM 32 bits", Pcm(1, 32), 0},
        {"extensible mono", Extensible(1, 0x4), AL_FORMAT_MONO16},
        {"extensible mono 8", Extensible(1, 0x4, 8), AL_FORMAT_MONO8},
        {"extensible stereo 8", Extensible(2, 0x3, 8), AL_FORMAT_STEREO8},
        {"extensible rear", Extensible(2, 0x30), AL_FORMAT_REAR16},
        {"extensible rear 8", Extensible(2, 0x30, 8), 0},
        {"extensible quad", Extensible(4, 0x33), AL_FORMAT_QUAD16},
        {"extensible 5.1", Extensible(6, 0x3F), AL_FORMAT_51CHN16},
        {"extensible 5.1 8 bits", Extensible(6, 0x3F, 8), 0},
        {"extensible 6.1", Extensible(7, 0x13F), AL_FORMAT_61CHN16},
        {"extensible 7.1", Extensible(8, 0x63F), AL_FORMAT_71CHN16},
        {"extensible 7.1 side mask", Extensible(8, 0x6FF), 0},
        {"extensible mono with a stereo mask", Extensible(1, 0x3), 0},
        {"extensible 24-bit 5.1", Extensible(6, 0x3F, 24), 0},
        {"zero channels", noChannels, 0},
        {"zero rate", noRate, 0},
        {"absurd rate", absurdRate, 0},
        {"block alignment that is not the frame", oddAlignment, 0},
        {"average bytes that lie", lyingRate, 0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        MemoryFile file(WaveBytes().Format(entry.header).Data(Ramp(48)).Bytes());
        WaveReader reader;
        // Parsing accepts even the headers that are refused afterwards; judging the layout is left
        // to GetWaveBufferFormat.
        ASSERT_TRUE(ParseWaveFile(&file, reader));
        // Starts at a value no row expects, so a refused layout passes only if the call itself
        // writes 0.
        ALenum format = -1;
        EXPECT_EQ(GetWaveBufferFormat(reader, format), entry.format != 0);
        EXPECT_EQ(format, entry.format);
    }

    // A block alignment of 0 would divide the block size by zero.
    std::vector<std::uint8_t> bytes = WaveBytes().Format(Pcm(2)).Data(Ramp(8)).Bytes();
    // Patched in the finished bytes because Format replaces an alignment of 0 with the computed
    // one. The field lies 12 bytes into the fmt content, at file offsets 32 and 33.
    bytes[kFirstChunk + 8 + 12] = 0;
    bytes[kFirstChunk + 8 + 13] = 0;
    MemoryFile file(bytes);
    WaveReader reader;
    ASSERT_TRUE(ParseWaveFile(&file, reader));
    ALenum format = -1;
    EXPECT_FALSE(GetWaveBufferFormat(reader, format));

    // A reader that has never parsed a file is refused as well.
    WaveReader empty;
    EXPECT_FALSE(GetWaveBufferFormat(empty, format));
}

TEST(WaveReader, ReadsTheWholeDataChunk)
{
    // An odd length, so a pad byte follows the samples and must not end up in the data. The odd
    // LIST chunk before them and the chunk after them check both ends of the range.
    const std::vector<std::uint8_t> samples = Ramp(301);
    MemoryFile file(WaveBytes().Format(Pcm(1, 8)).Chunk("LIST", Ramp(5)).Data(samples).Chunk("cue ", Ramp(4)).Bytes());
    WaveReader reader;
    ASSERT_TRUE(ParseWaveFile(&file, reader));
    ASSERT_TRUE(ReadWaveData(reader));
    EXPECT_EQ(reader.data, samples);
    // Freeing empties the samples and forgets the stream but keeps the parsed size. The stream is
    // gone, so a second read has to fail, not start again.
    FreeWaveData(reader);
    EXPECT_TRUE(reader.data.empty());
    EXPECT_EQ(reader.stream, nullptr);
    EXPECT_EQ(reader.dataSize, 301u);
    EXPECT_FALSE(ReadWaveData(reader));
}

TEST(WaveReader, RefusesADataChunkRunningPastTheEnd)
{
    // Claims 2 GB of samples and holds ten bytes: nothing is allocated for the claim.
    MemoryFile file(WaveBytes().Format(Pcm(1)).ChunkHeader("data", 0x7FFFFFF0u).Raw(Ramp(10)).Bytes());
    WaveReader reader;
    // Parsing takes the claimed size as it stands; the check against the real length comes with
    // ReadWaveData.
    ASSERT_TRUE(ParseWaveFile(&file, reader));
    EXPECT_FALSE(ReadWaveData(reader));
    EXPECT_TRUE(reader.data.empty());
    // An empty vector could still hold memory from an attempted read; a capacity of 0 shows that
    // none was reserved.
    EXPECT_EQ(reader.data.capacity(), 0u);

    // Streamed, the same file plays what it holds and then ends.
    std::vector<std::uint8_t> block(64);
    std::uint32_t count = 0;
    EXPECT_TRUE(ReadWaveChunk(&file, reader, block.data(), 64, count));
    EXPECT_EQ(count, 10u);
    // The claimed size is far from used up, so here it is the end of the file that stops the
    // reading.
    EXPECT_FALSE(ReadWaveChunk(&file, reader, block.data(), 64, count));
    EXPECT_EQ(count, 0u);
}

TEST(WaveReader, ReadsBlocksUntilTheDataEnds)
{
    // With blocks of 100 the calls give 100, 100 and 50 bytes, and the fourth returns false with a
    // count of 0.
    const std::vector<std::uint8_t> samples = Ramp(250);
    MemoryFile file(WaveBytes().Format(Pcm(1)).Data(samples).Chunk("LIST", Ramp(30)).Bytes());
    WaveReader reader;
    ASSERT_TRUE(ParseWaveFile(&file, reader));

    std::vector<std::uint8_t> gathered;
    std::vector<std::uint8_t> block(100);
    std::uint32_t count = 0;
    while (ReadWaveChunk(&file, reader, block.data(), 100, count))
    {
        // Block reading takes the file as an argument and leaves no stream in the reader after a
        // successful call.
        EXPECT_EQ(reader.stream, nullptr);
        // Only count bytes are new; after the short last block the rest of the buffer still holds
        // older samples.
        gathered.insert(gathered.end(), block.begin(), block.begin() + count);
    }
    EXPECT_EQ(count, 0u);
    // The chunk after the samples is never read as samples.
    EXPECT_EQ(gathered, samples);
    EXPECT_EQ(reader.readPosition, 250u);

    // Back to the start, so that the two calls below fail because of their null arguments and not
    // because the data has ended. Neither may move the position.
    reader.readPosition = 0;
    EXPECT_FALSE(ReadWaveChunk(nullptr, reader, block.data(), 100, count));
    EXPECT_FALSE(ReadWaveChunk(&file, reader, nullptr, 100, count));
    EXPECT_EQ(reader.readPosition, 0u);
}
