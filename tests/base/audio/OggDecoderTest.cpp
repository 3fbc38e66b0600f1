/*
 * Checks the Ogg decoder from opening to rewinding, on tones encoded in memory whose length, level
 * and channel order are known beforehand. A test wraps the bytes in a MemoryFile, opens an
 * OggDecoder on it, asks GetOggBufferFormat for the OpenAL format and block size, and reads 16-bit
 * samples block by block. Damaged copies of the same tones show what is refused at opening and
 * what is merely skipped while decoding. The vorbisfile library is loaded at run time and shared
 * by the whole process, so the test that swaps its name has to put the real one back.
 */
#include "OggFixture.h"

#include "MemoryFile.h"
#include "base/audio/OggDecoder.h"
#include "base/audio/VorbisFileLibrary.h"

#include <AL/alext.h>
#include <algorithm>
#include <gtest/gtest.h>

using audiotest::ChannelLevels;
using audiotest::EncodeOgg;
using audiotest::ToneSpec;
using testsupport::MemoryFile;

namespace
{
// Reads block by block until Read returns false, which is how the end of the stream shows; count
// must then be 0. Just count bytes of each block are kept, because a read may fill less than the
// buffer.
std::vector<std::uint8_t> ReadAll(OggDecoder& decoder, std::uint32_t block)
{
    std::vector<std::uint8_t> all;
    std::vector<std::uint8_t> buffer(block);
    std::uint32_t count = 0;
    while (decoder.Read(block, count, buffer.data()))
    {
        EXPECT_LE(count, block);
        all.insert(all.end(), buffer.begin(), buffer.begin() + count);
    }
    EXPECT_EQ(count, 0u);
    return all;
}

// Where each page of an Ogg file starts.
std::vector<std::size_t> PageOffsets(const std::vector<std::uint8_t>& ogg)
{
    static const std::uint8_t kCapture[] = {'O', 'g', 'g', 'S'};
    std::vector<std::size_t> offsets;
    auto at = ogg.begin();
    while ((at = std::search(at, ogg.end(), std::begin(kCapture), std::end(kCapture))) != ogg.end())
    {
        offsets.push_back(static_cast<std::size_t>(at - ogg.begin()));
        // Steps one byte past the match, or the next search would find the same page again and the
        // loop would not end.
        ++at;
    }
    return offsets;
}

// Longer than libvorbisfile's first read, so that the end is found only by seeking to it.
constexpr double kLongSeconds = 60.0;

// Each test process encodes only the files its test uses, once.
class OggDecoderTest : public testing::Test
{
protected:
    static const std::vector<std::uint8_t>& Mono()
    {
        // The fields are channels, sample rate, seconds, frequency and a level for each channel.
        // With no levels given the tone comes out at about 0.5, which the decoding test relies on.
        static const std::vector<std::uint8_t> bytes = EncodeOgg(ToneSpec{1, 44100, 1.0, 440.0, {}});
        return bytes;
    }
    static const std::vector<std::uint8_t>& Stereo()
    {
        static const std::vector<std::uint8_t> bytes = EncodeOgg(ToneSpec{2, 22050, 1.0, 440.0, {}});
        return bytes;
    }
    // Each speaker at its own level, in WAV order: front left, front right, centre, low
    // frequency, rear left, rear right.
    static const std::vector<std::uint8_t>& Surround()
    {
        static const std::vector<std::uint8_t> bytes =
            EncodeOgg(ToneSpec{6, 22050, 0.5, 150.0, {0.05, 0.15, 0.25, 0.35, 0.45, 0.55}});
        return bytes;
    }
    static const std::vector<std::uint8_t>& Three()
    {
        static const std::vector<std::uint8_t> bytes = EncodeOgg(ToneSpec{3, 22050, 0.25, 440.0, {}});
        return bytes;
    }
    static const std::vector<std::uint8_t>& Long()
    {
        static const std::vector<std::uint8_t> bytes = EncodeOgg(ToneSpec{1, 22050, kLongSeconds, 440.0, {}});
        return bytes;
    }
};

// Points the loader at another module for one test and restores the real one afterwards.
class LibraryNameScope
{
public:
    explicit LibraryNameScope(const std::string& name)
    {
        // Unloading comes before the change of name, so that the next load goes by the new name
        // instead of keeping the module already in memory.
        UnloadVorbisFile();
        SetVorbisFileLibraryName(name);
    }
    // The same order on the way out: the substitute is let go, then the usual name returns.
    // Nothing is loaded here; the next load does that.
    ~LibraryNameScope()
    {
        UnloadVorbisFile();
        SetVorbisFileLibraryName(kVorbisFileLibraryName);
    }
};
} // namespace

TEST_F(OggDecoderTest, DecodesMonoAndStereoInQuarterSecondBlocks)
{
    const struct
    {
        const char* name;
        const std::vector<std::uint8_t>* ogg;
        std::int32_t rate;
        std::int32_t channels;
        ALenum format;
        std::uint32_t block;
    } cases[] = {
        {"44.1 kHz mono", &Mono(), 44100, 1, AL_FORMAT_MONO16, 22050},
        {"22.05 kHz stereo", &Stereo(), 22050, 2, AL_FORMAT_STEREO16, 22048},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        // Declared before the decoder, so that it is destroyed after it: the decoder reads from
        // this file for as long as it is open.
        MemoryFile file(*entry.ogg);
        OggDecoder decoder;
        ASSERT_TRUE(decoder.Open(&file));
        EXPECT_EQ(decoder.GetSampleRate(), entry.rate);
        EXPECT_EQ(decoder.GetChannels(), entry.channels);
        // The length is found by seeking from the end of the stream.
        EXPECT_EQ(decoder.GetSampleCount(), entry.rate);

        ALenum format = 0;
        std::uint32_t block = 0;
        ASSERT_TRUE(GetOggBufferFormat(decoder.GetChannels(), decoder.GetSampleRate(), format, block));
        EXPECT_EQ(format, entry.format);
        EXPECT_EQ(block, entry.block);

        const std::vector<std::uint8_t> all = ReadAll(decoder, block);
        // Both tones last one second and come to 88200 bytes: 44100 * 1 * 2 and 22050 * 2 * 2.
        // Four mono blocks hold that exactly, while four stereo blocks of 22048 leave 8 bytes
        // over, so a short last read must not be lost.
        EXPECT_EQ(all.size(), static_cast<std::size_t>(entry.rate) * entry.channels * 2);
        EXPECT_NEAR(ChannelLevels(all, entry.channels)[0], 0.5, 0.05);

        // A looping stream starts again from its first sample; the seek laps the first window
        // into what was decoded last, so the samples agree after it.
        ASSERT_TRUE(decoder.Rewind());
        std::vector<std::uint8_t> again(block);
        std::uint32_t count = 0;
        ASSERT_TRUE(decoder.Read(block, count, again.data()));
        ASSERT_EQ(count, block);
        // The part left out of the comparison: 4096 samples in mono, 2048 frames in stereo.
        constexpr std::size_t kLapBytes = 8192;
        EXPECT_TRUE(std::equal(again.begin() + kLapBytes, again.end(), all.begin() + kLapBytes));

        decoder.Close();
        EXPECT_FALSE(decoder.IsOpen());
        // A closed decoder answers 0 for its rate and channels and refuses to read or rewind,
        // without keeping anything from the last file.
        EXPECT_EQ(decoder.GetSampleRate(), 0);
        EXPECT_EQ(decoder.GetChannels(), 0);
        EXPECT_FALSE(decoder.Read(block, count, again.data()));
        EXPECT_FALSE(decoder.Rewind());
    }
}

TEST_F(OggDecoderTest, FindsTheLengthOfALongFileAndRewindsIt)
{
    // Guards the premise of this test: a plain tone compresses well, and a file that came out too
    // small would no longer exercise the seek to the end.
    ASSERT_GT(Long().size(), 65536u);
    MemoryFile file(Long());
    OggDecoder decoder;
    ASSERT_TRUE(decoder.Open(&file));
    EXPECT_EQ(decoder.GetSampleCount(), static_cast<std::int64_t>(22050 * kLongSeconds));

    std::vector<std::uint8_t> first(11024);
    std::uint32_t count = 0;
    ASSERT_TRUE(decoder.Read(11024, count, first.data()));
    // The block already read is added to the rest: 22050 * 60 samples of 2 bytes make 2646000
    // bytes in all.
    EXPECT_EQ(ReadAll(decoder, 11024).size() + count, static_cast<std::size_t>(22050 * kLongSeconds * 2));
    ASSERT_TRUE(decoder.Rewind());
    std::vector<std::uint8_t> again(11024);
    ASSERT_TRUE(decoder.Read(11024, count, again.data()));
    EXPECT_EQ(count, 11024u);
    EXPECT_TRUE(std::equal(again.begin() + 8192, again.end(), first.begin() + 8192));
}

// Rounding goes down to whole frames of 2 * channels bytes. Six channels at 22050 give 66150 bytes
// for a quarter second, or 5512.5 frames of 12 bytes, so the block is 5512 * 12 = 66144. A format
// of 0 in the table marks a refusal: channel counts without a format here, and rates that are
// zero, negative or far too high.
TEST(OggBufferFormat, BlocksAreAQuarterSecondOfWholeFrames)
{
    const struct
    {
        std::int32_t channels;
        std::int32_t rate;
        ALenum format;
        std::uint32_t block;
    } cases[] = {
        {1, 44100, AL_FORMAT_MONO16, 22050},
        {1, 22050, AL_FORMAT_MONO16, 11024},
        {2, 22050, AL_FORMAT_STEREO16, 22048},
        {2, 44100, AL_FORMAT_STEREO16, 44100 & ~3},
        {4, 44100, AL_FORMAT_QUAD16, 88200},
        {4, 22050, AL_FORMAT_QUAD16, 44096},
        {6, 48000, AL_FORMAT_51CHN16, 144000},
        {6, 22050, AL_FORMAT_51CHN16, 66144},
        {3, 44100, 0, 0},
        {5, 44100, 0, 0},
        {8, 44100, 0, 0},
        {0, 44100, 0, 0},
        {2, 0, 0, 0},
        {2, -44100, 0, 0},
        {2, 100000000, 0, 0},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(testing::Message() << entry.channels << " channels at " << entry.rate);
        // Both start with values that no refusal may leave behind, so the checks below prove that
        // a refused call writes zeros.
        ALenum format = -1;
        std::uint32_t block = 1;
        EXPECT_EQ(GetOggBufferFormat(entry.channels, entry.rate, format, block), entry.format != 0);
        EXPECT_EQ(format, entry.format);
        EXPECT_EQ(block, entry.block);
        if (entry.format != 0)
        {
            EXPECT_EQ(block % (2u * static_cast<std::uint32_t>(entry.channels)), 0u);
        }
    }
}

// Opening does not depend on whether OpenAL can play the result. A caller must therefore also
// check what GetOggBufferFormat returns before it queues anything.
TEST_F(OggDecoderTest, ThreeChannelsDecodeButHaveNoPlayableFormat)
{
    MemoryFile file(Three());
    OggDecoder decoder;
    ASSERT_TRUE(decoder.Open(&file));
    EXPECT_EQ(decoder.GetChannels(), 3);
    ALenum format = -1;
    std::uint32_t block = 1;
    EXPECT_FALSE(GetOggBufferFormat(decoder.GetChannels(), decoder.GetSampleRate(), format, block));
}

// Vorbis stores six channels as front left, centre, front right, rear left, rear right, low
// frequency, so the decoder has to reorder them. Left as stored, the levels would read 0.05, 0.25,
// 0.15, 0.45, 0.55, 0.35.
TEST_F(OggDecoderTest, SurroundComesOutInOpenALOrder)
{
    MemoryFile file(Surround());
    OggDecoder decoder;
    ASSERT_TRUE(decoder.Open(&file));
    ASSERT_EQ(decoder.GetChannels(), 6);
    ALenum format = 0;
    std::uint32_t block = 0;
    ASSERT_TRUE(GetOggBufferFormat(6, decoder.GetSampleRate(), format, block));
    EXPECT_EQ(format, AL_FORMAT_51CHN16);

    const std::vector<double> levels = ChannelLevels(ReadAll(decoder, block), 6);
    // Front left, front right, centre, low frequency, rear left, rear right.
    const double expected[] = {0.05, 0.15, 0.25, 0.35, 0.45, 0.55};
    for (int channel = 0; channel < 6; ++channel)
    {
        // Neighbouring levels are 0.1 apart and the tolerance is 0.03, so two swapped channels
        // cannot pass.
        EXPECT_NEAR(levels[static_cast<std::size_t>(channel)], expected[channel], 0.03) << "channel " << channel;
    }

    // A buffer that ends inside a group of six gets whole groups only; the rest is not touched.
    ASSERT_TRUE(decoder.Rewind());
    std::vector<std::uint8_t> buffer(30, 0xAB);
    std::uint32_t count = 0;
    // One frame is 6 * 2 = 12 bytes, and the 6 bytes left of the 18 cannot hold another.
    ASSERT_TRUE(decoder.Read(18, count, buffer.data()));
    EXPECT_EQ(count, 12u);
    // Covers the 6 unused bytes inside the requested size as well as the 12 beyond it.
    for (std::size_t i = 12; i < buffer.size(); ++i)
    {
        EXPECT_EQ(buffer[i], 0xAB) << i;
    }
}

TEST_F(OggDecoderTest, RefusesDamagedFiles)
{
    std::vector<std::uint8_t> absurdRate = Mono();
    audiotest::SetOggSampleRate(absurdRate, 0x7FFFFFFF);
    std::vector<std::uint8_t> tinyRate = Mono();
    audiotest::SetOggSampleRate(tinyRate, 50);
    // The control for the two patched files above: a patched file with a normal rate still opens,
    // so those are refused for their rate and not for the patching.
    std::vector<std::uint8_t> goodRate = Mono();
    audiotest::SetOggSampleRate(goodRate, 48000);
    std::vector<std::uint8_t> brokenChecksum = Mono();
    // Flips bits in the first page without renewing its checksum, unlike the rate patches.
    brokenChecksum[40] ^= 0x5A;
    const std::vector<std::uint8_t> wave = audiotest::ToneWave(ToneSpec{1, 8000, 0.1, 440.0, {}});
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool opens;
    } cases[] = {
        {"empty", {}, false},
        {"a WAV file", wave, false},
        {"cut inside the first page", std::vector<std::uint8_t>(Mono().begin(), Mono().begin() + 40), false},
        {"cut inside the headers", std::vector<std::uint8_t>(Mono().begin(), Mono().begin() + 300), false},
        {"first page fails its checksum", brokenChecksum, false},
        {"absurd sample rate", absurdRate, false},
        {"sample rate too low to play", tinyRate, false},
        {"the rate patch itself keeps a good file good", goodRate, true},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        MemoryFile file(entry.bytes);
        OggDecoder decoder;
        EXPECT_EQ(decoder.Open(&file), entry.opens);
        EXPECT_EQ(decoder.IsOpen(), entry.opens);
        if (!entry.opens)
        {
            EXPECT_EQ(decoder.GetSampleRate(), 0);
            EXPECT_EQ(decoder.GetChannels(), 0);
            std::uint8_t buffer[64];
            // Starts at 7 so that a failed read is seen to reset it to 0.
            std::uint32_t count = 7;
            EXPECT_FALSE(decoder.Read(sizeof(buffer), count, buffer));
            EXPECT_EQ(count, 0u);
        }
    }
    OggDecoder decoder;
    EXPECT_FALSE(decoder.Open(nullptr));
}

TEST_F(OggDecoderTest, DamagedSamplesAreSkippedWithoutOverrun)
{
    const std::vector<std::uint8_t>& ogg = Long();
    const std::vector<std::size_t> pages = PageOffsets(ogg);
    // With at least five pages, the second last one lies behind the headers at the start, so the
    // damage hits samples and the file still opens.
    ASSERT_GE(pages.size(), 5u);
    const std::size_t lastPage = pages.back();
    const std::size_t middlePage = pages[pages.size() - 2];
    std::vector<std::uint8_t> overwritten = ogg;
    for (std::size_t i = middlePage + 100; i < middlePage + 400; ++i)
    {
        // The pattern is computed from the position, so each run damages the file in the same way.
        overwritten[i] = static_cast<std::uint8_t>(i * 31);
    }
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut inside the last page",
         std::vector<std::uint8_t>(ogg.begin(), ogg.begin() + static_cast<long>(lastPage + 200))},
        {"bytes overwritten inside a page", overwritten},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        MemoryFile file(entry.bytes);
        OggDecoder decoder;
        ASSERT_TRUE(decoder.Open(&file));
        const std::size_t decoded = ReadAll(decoder, 11024).size();
        EXPECT_GT(decoded, 0u);
        // Less than the full 2646000 bytes must come out, which proves that the damage cost
        // samples; more than none shows that decoding did not give up at once.
        EXPECT_LT(decoded, static_cast<std::size_t>(22050 * kLongSeconds * 2));
        EXPECT_TRUE(decoder.Rewind());
    }
}

TEST_F(OggDecoderTest, WithoutTheLibraryNoOggOpens)
{
    {
        // Declared first in its block, so that the decoder and the file are gone before the
        // library is unloaded and the name restored.
        LibraryNameScope missing("libvorbisfile-absent.so.3");
        EXPECT_FALSE(LoadVorbisFile());
        MemoryFile file(Mono());
        OggDecoder decoder;
        EXPECT_FALSE(decoder.Open(&file));
        EXPECT_FALSE(IsVorbisFileLoaded());
    }
    {
        // A real library without the decoder's entry points is let go again.
        LibraryNameScope wrong("libogg.so.0");
        EXPECT_FALSE(LoadVorbisFile());
        EXPECT_FALSE(IsVorbisFileLoaded());
        // The function table must be empty again too, or a later call could go through a pointer
        // into the unloaded module.
        EXPECT_EQ(GetVorbisFileFunctions().read, nullptr);
    }
    // Both scopes have restored the usual name by now. Loading works again, so an earlier failure
    // is not remembered.
    ASSERT_TRUE(LoadVorbisFile());
    EXPECT_NE(GetVorbisFileFunctions().timeSeekLap, nullptr);
    MemoryFile file(Mono());
    OggDecoder decoder;
    EXPECT_TRUE(decoder.Open(&file));
}
