#pragma once
// Builds RIFF WAV files in memory chunk by chunk, so that a test shows the layout it reads.
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest
{
struct WaveHeader
{
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::uint32_t mask = 0;
    // 0: computed from the others.
    std::uint16_t blockAlignment = 0;
    std::uint32_t averageBytes = 0;
};

class WaveBytes
{
public:
    explicit WaveBytes(const char* riff = "RIFF", const char* wave = "WAVE");

    WaveBytes& Chunk(const char* id, const std::vector<std::uint8_t>& content);
    // A chunk header whose size field says `size` whatever follows.
    WaveBytes& ChunkHeader(const char* id, std::uint32_t size);
    // 16 bytes for PCM, 40 for the extensible tag unless `length` says otherwise.
    WaveBytes& Format(const WaveHeader& header, std::uint32_t length = 0);
    WaveBytes& Data(const std::vector<std::uint8_t>& samples);
    WaveBytes& Raw(const std::vector<std::uint8_t>& bytes);

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

std::vector<std::uint8_t> Ramp(std::size_t count);
} // namespace audiotest
