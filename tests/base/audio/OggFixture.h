#pragma once
// Ogg Vorbis test files: sine tones written as WAV and encoded with oggenc into a temporary folder,
// returned as bytes (the folder is removed with the fixture).
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest
{
struct ToneSpec
{
    std::uint16_t channels = 1;
    std::uint32_t rate = 44100;
    double seconds = 1.0;
    double frequency = 440.0;
    // Peak level of each channel in WAV order (0..1); missing channels play at 0.5.
    std::vector<double> levels;
};

// 16-bit PCM samples, interleaved; extensible header with the usual speaker mask above 2 channels.
std::vector<std::uint8_t> ToneWave(const ToneSpec& tone);
// Fails the calling test (and returns nothing) when oggenc is missing or refuses the input.
std::vector<std::uint8_t> EncodeOgg(const ToneSpec& tone);

// Root-mean-square level of each channel of interleaved 16-bit samples, scaled so that a full
// sine gives 1.
std::vector<double> ChannelLevels(const std::vector<std::uint8_t>& samples, int channels);

// Rewrites the sample rate of the identification header and the first page's checksum.
void SetOggSampleRate(std::vector<std::uint8_t>& ogg, std::uint32_t rate);
} // namespace audiotest
