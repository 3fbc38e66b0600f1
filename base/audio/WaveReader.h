#pragma once
// The RIFF WAV reader: finds the format and the sample data of a file on a readable stream and
// reads either all the samples or one block at a time. Each sound object keeps one reader.
#include <AL/al.h>

#include <cstdint>
#include <vector>

class File;

enum WaveFormatKind : std::int32_t
{
    kWaveFormatNone = 0,
    kWaveFormatPcm = 1,
    kWaveFormatExtensible = 2,
};

// The 40-byte format block of the file; the extensible fields stay 0 for a plain PCM header.
struct WaveFormatBlock
{
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t averageBytesPerSecond = 0;
    std::uint16_t blockAlignment = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;
    std::uint16_t validBitsPerSample = 0;
    std::uint32_t channelMask = 0;
    std::uint8_t subFormat[16] = {};
};

struct WaveReader
{
    std::int32_t formatKind = kWaveFormatNone;
    WaveFormatBlock format;
    // Only for a whole read.
    std::vector<std::uint8_t> data;
    std::uint32_t dataSize = 0;
    // Not owned.
    File* stream = nullptr;
    // Stream position of the first sample byte.
    std::uint32_t dataOffset = 0;
    // Bytes of the data chunk already read block by block.
    std::uint32_t readPosition = 0;
};

constexpr std::uint32_t kWaveFormatBlockSize = 40;
constexpr std::uint32_t kWavePcmHeaderSize = 16;
constexpr std::uint16_t kWaveTagPcm = 1;
constexpr std::uint16_t kWaveTagExtensible = 0xFFFE;

// Forgets what the reader knew of an earlier file; true when the stream holds a "fmt " chunk of
// a PCM or extensible header and a "data" chunk.
bool ParseWaveFile(File* stream, WaveReader& reader);
// The OpenAL format of the parsed header; false for a layout OpenAL cannot play, a damaged
// header (no channels, rate or block alignment, sizes that do not agree) or a sample size other
// than 8 and 16 bits.
bool GetWaveBufferFormat(const WaveReader& reader, ALenum& format);
// All the samples into the reader's data; false when the data chunk runs past the stream's end.
bool ReadWaveData(WaveReader& reader);
// The next block of at most `max` bytes; true when any byte came.
bool ReadWaveChunk(File* stream, WaveReader& reader, void* buffer, std::uint32_t max, std::uint32_t& count);
void FreeWaveData(WaveReader& reader);
