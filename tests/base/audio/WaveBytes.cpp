/*
 * Assembles a WAV file as a growing byte vector, each call appending at the end, so chunks appear
 * in the file in the order of the calls. Nothing written earlier is patched later, which lets a
 * test build files in odd orders or with sizes that do not match.
 */
#include "WaveBytes.h"

#include <cstring>

namespace audiotest
{
namespace
{
// Little-endian, low byte first: 0x1234 becomes 34 12. Bits above the lower 16 are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Copies exactly four characters, so a shorter id needs its spaces, as in "fmt ".
void PutTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}
} // namespace

WaveBytes::WaveBytes(const char* riff, const char* wave)
{
    PutTag(m_bytes, riff);
    // The RIFF size stays 0 whatever is appended, so a reader under test cannot rely on it.
    Put32(m_bytes, 0);
    PutTag(m_bytes, wave);
}

WaveBytes& WaveBytes::ChunkHeader(const char* id, std::uint32_t size)
{
    PutTag(m_bytes, id);
    Put32(m_bytes, size);
    return *this;
}

WaveBytes& WaveBytes::Chunk(const char* id, const std::vector<std::uint8_t>& content)
{
    ChunkHeader(id, static_cast<std::uint32_t>(content.size()));
    m_bytes.insert(m_bytes.end(), content.begin(), content.end());
    // Chunks start at even offsets. The pad byte is not counted in the size field: 3 bytes of
    // content give size 3 and 4 bytes in the file.
    if (content.size() % 2 != 0)
    {
        m_bytes.push_back(0);
    }
    return *this;
}

WaveBytes& WaveBytes::Format(const WaveHeader& header, std::uint32_t length)
{
    const std::uint32_t frame = header.channels * (header.bits / 8u);
    const std::uint16_t alignment = header.blockAlignment ? header.blockAlignment : static_cast<std::uint16_t>(frame);
    std::vector<std::uint8_t> block;
    Put16(block, header.tag);
    Put16(block, header.channels);
    Put32(block, header.rate);
    // For the default header the alignment is 2, which gives 22050 * 2 = 44100.
    Put32(block, header.averageBytes ? header.averageBytes : header.rate * alignment);
    Put16(block, alignment);
    Put16(block, header.bits);
    // The extensible fields are written for every tag; the resize below cuts them off for plain
    // PCM.
    Put16(block, 22);
    Put16(block, header.bits);
    Put32(block, header.mask);
    // The PCM sub-format's identifier.
    const std::uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    block.insert(block.end(), pcm, pcm + 16);
    if (length == 0)
    {
        length = header.tag == 0xFFFE ? 40 : 16;
    }
    // Cuts or zero-fills to the length: 14 loses the bits field, 50 adds ten zeros after the 40
    // real bytes.
    block.resize(length, 0);
    return Chunk("fmt ", block);
}

WaveBytes& WaveBytes::Data(const std::vector<std::uint8_t>& samples)
{
    return Chunk("data", samples);
}

WaveBytes& WaveBytes::Raw(const std::vector<std::uint8_t>& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<std::uint8_t> Ramp(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Gives 3, 10, 17 and so on, wrapping from 255 at index 36 to 6 at index 37. The pattern
        // repeats only after 256 bytes, so shifted or missing data shows up in a comparison.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return bytes;
}
} // namespace audiotest
