/*
 * Builds sine tones as 16-bit WAV bytes, encodes them to Ogg Vorbis with the external oggenc
 * program and measures how loud each channel of decoded samples is. One ToneSpec drives both
 * builders: EncodeOgg gets its input from ToneWave and passes it through a temporary folder.
 * SetOggSampleRate patches an encoded file in memory and recomputes the page checksum through
 * OggCrc, so the changed page still passes a reader's checksum test.
 */
#include "OggFixture.h"

#include "TempFolder.h"
#include "WaveBytes.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

namespace audiotest
{
namespace
{
// Each set bit is one speaker position in the WAVE channel mask. Four channels give 0x33, the
// front and back pairs without centre and bass, so the bits are not contiguous there. Counts
// without a case take the lowest bits: 3 channels give (1 << 3) - 1 = 0x7.
std::uint32_t SpeakerMask(std::uint16_t channels)
{
    switch (channels)
    {
    case 1:
        return 0x4;
    case 2:
        return 0x3;
    case 4:
        return 0x33;
    case 6:
        return 0x3F;
    default:
        return (1u << channels) - 1;
    }
}

// Ogg's checksum takes bits from the highest down, starts at 0 and has no final inversion, so the
// common zlib CRC-32 gives different values and can't replace it.
std::uint32_t OggCrc(const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        crc ^= static_cast<std::uint32_t>(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
        {
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}
} // namespace

std::vector<std::uint8_t> ToneWave(const ToneSpec& tone)
{
    // The fraction of a frame is cut off: 44100 Hz for 0.5 seconds gives 22050 frames.
    const auto frames = static_cast<std::size_t>(tone.rate * tone.seconds);
    std::vector<std::uint8_t> samples;
    samples.reserve(frames * tone.channels * 2);
    const double pi = std::acos(-1.0);
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
        const double wave = std::sin(2.0 * pi * tone.frequency * static_cast<double>(frame) / tone.rate);
        for (std::uint16_t channel = 0; channel < tone.channels; ++channel)
        {
            const double level = channel < tone.levels.size() ? tone.levels[channel] : 0.5;
            // Levels must stay within 0..1: at 1 the peak is 32767, the largest value 16 bits
            // hold.
            const auto value = static_cast<std::int16_t>(std::lround(32767.0 * level * wave));
            samples.push_back(static_cast<std::uint8_t>(value & 0xFF));
            samples.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
        }
    }
    WaveHeader header;
    header.channels = tone.channels;
    header.rate = tone.rate;
    header.bits = 16;
    if (tone.channels > 2)
    {
        header.tag = 0xFFFE;
        header.mask = SpeakerMask(tone.channels);
    }
    return WaveBytes().Format(header).Data(samples).Bytes();
}

// Yields an empty vector on failure, so callers must allow for one before they index into the
// bytes.
std::vector<std::uint8_t> EncodeOgg(const ToneSpec& tone)
{
    testsupport::TempFolder folder;
    const std::vector<std::uint8_t> wave = ToneWave(tone);
    folder.Write("tone.wav", std::string(wave.begin(), wave.end()));
    // oggenc's remarks go to a file, shown only when it fails.
    // The sanitizer runs preload large libraries into every process; the encoder needs none.
    const std::string command = "env -u LD_PRELOAD oggenc -Q -o '" + (folder.Path() / "tone.ogg").string() + "' '" +
                                (folder.Path() / "tone.wav").string() + "' >'" +
                                (folder.Path() / "oggenc.txt").string() + "' 2>&1";
    if (std::system(command.c_str()) != 0)
    {
        // ADD_FAILURE is used because the ASSERT macros return without a value, which a function
        // with a result can't do.
        ADD_FAILURE() << "oggenc failed (scripts/deps.sh installs vorbis-tools): " << command << "\n"
                      << folder.Read("oggenc.txt");
        return {};
    }
    const std::string ogg = folder.Read("tone.ogg");
    return std::vector<std::uint8_t>(ogg.begin(), ogg.end());
}

// The root mean square of a sine is its peak divided by the square root of 2, so multiplying by
// that root gives the peak back. A sine peaking at 16384 has an RMS of about 11585 and comes out
// as 0.5. The channel count must be above zero; bytes after the last whole frame are ignored, and
// no frames at all give 0 for each channel.
std::vector<double> ChannelLevels(const std::vector<std::uint8_t>& samples, int channels)
{
    std::vector<double> sums(static_cast<std::size_t>(channels), 0.0);
    const std::size_t frames = samples.size() / (2 * static_cast<std::size_t>(channels));
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            const std::size_t at = (frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)) * 2;
            const auto value = static_cast<std::int16_t>(samples[at] | (samples[at + 1] << 8));
            sums[static_cast<std::size_t>(channel)] += static_cast<double>(value) * value;
        }
    }
    for (double& sum : sums)
    {
        sum = frames == 0 ? 0.0 : std::sqrt(sum / static_cast<double>(frames)) * std::sqrt(2.0) / 32767.0;
    }
    return sums;
}

// Both size checks come before the first write, so a failed one leaves the bytes as they were. It
// ends only this function; the calling test runs on.
void SetOggSampleRate(std::vector<std::uint8_t>& ogg, std::uint32_t rate)
{
    ASSERT_GT(ogg.size(), 60u);
    // Byte 26 of a page holds the number of segments and the table of their lengths starts at 27;
    // the body is as long as their sum.
    const std::size_t segments = ogg[26];
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i)
    {
        body += ogg[27 + i];
    }
    const std::size_t packet = 27 + segments;
    const std::size_t pageEnd = packet + body;
    ASSERT_LE(pageEnd, ogg.size());
    // Packet type, "vorbis", version, channels, then the rate.
    const std::size_t at = packet + 1 + 6 + 4 + 1;
    for (int i = 0; i < 4; ++i)
    {
        ogg[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rate >> (8 * i));
    }
    // The checksum is defined over the page with its own field set to zero, so the old value must
    // go before OggCrc runs, and the rate must already be in place.
    for (int i = 0; i < 4; ++i)
    {
        ogg[22 + static_cast<std::size_t>(i)] = 0;
    }
    const std::uint32_t crc = OggCrc(ogg.data(), pageEnd);
    for (int i = 0; i < 4; ++i)
    {
        ogg[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
}
} // namespace audiotest
