/*
 * Finds the format and the samples in a RIFF WAVE file, names the matching OpenAL buffer format
 * and reads the samples whole or in pieces. ParseWaveFile comes first and records format, data
 * offset and size in the WaveReader; GetWaveBufferFormat then checks that header. ReadWaveData
 * uses the stream pointer the parse stored, while ReadWaveChunk takes the stream as an argument
 * and keeps its place in readPosition. The stream stays the caller's, and FreeWaveData drops the
 * pointer and samples but keeps the header fields.
 */
#include "base/audio/WaveReader.h"

#include "base/audio/AudioSampleRate.h"
#include "base/utils/File.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// A four-byte tag followed by a four-byte content size.
constexpr std::uint32_t kChunkHeaderSize = 8;
// Seek offsets are passed as signed 32-bit values, so positions beyond 2147483647 are not sought.
constexpr std::int64_t kLargestSeek = std::numeric_limits<std::int32_t>::max();

// With ignoreCase only the file's bytes are lowered, so the tag itself must be given in lower
// case.
bool SameTag(const std::uint8_t* bytes, const char* tag, bool ignoreCase)
{
    for (int i = 0; i < 4; ++i)
    {
        char ch = static_cast<char>(bytes[i]);
        if (ignoreCase && ch >= 'A' && ch <= 'Z')
        {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
        if (ch != tag[i])
        {
            return false;
        }
    }
    return true;
}

std::uint16_t Read16(const std::uint8_t* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Little-endian: the bytes 10 B1 02 00 give 0x2B110, or 176400. Each byte is widened before its
// shift so that a high last byte does not land in the sign bit of an int.
std::uint32_t Read32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// A block shorter than its header kind is refused rather than read with the fields it lacks.
void TakeFormatBlock(WaveReader& reader, const std::uint8_t* bytes, std::uint32_t length)
{
    if (length < 2)
    {
        return;
    }
    const std::uint16_t tag = Read16(bytes);
    std::int32_t kind = kWaveFormatNone;
    if (tag == kWaveTagPcm && length >= kWavePcmHeaderSize)
    {
        kind = kWaveFormatPcm;
    }
    else if (tag == kWaveTagExtensible && length >= kWaveFormatBlockSize)
    {
        kind = kWaveFormatExtensible;
    }
    // A refused block leaves the reader as it was; if no other format block is accepted, the parse
    // fails on formatKind.
    if (kind == kWaveFormatNone)
    {
        return;
    }
    WaveFormatBlock block;
    block.formatTag = tag;
    block.channels = Read16(bytes + 2);
    block.sampleRate = Read32(bytes + 4);
    block.averageBytesPerSecond = Read32(bytes + 8);
    block.blockAlignment = Read16(bytes + 12);
    block.bitsPerSample = Read16(bytes + 14);
    if (kind == kWaveFormatExtensible)
    {
        // These fields lie behind the plain PCM header and are read only when the length covers
        // the full extensible block.
        block.extraSize = Read16(bytes + 16);
        block.validBitsPerSample = Read16(bytes + 18);
        block.channelMask = Read32(bytes + 20);
        std::memcpy(block.subFormat, bytes + 24, sizeof(block.subFormat));
    }
    reader.format = block;
    reader.formatKind = kind;
}

ALenum LookUpFormat(const char* name)
{
    return alGetEnumValue(name);
}

// Gives an 8-bit name for every depth other than 16; GetWaveBufferFormat turns away depths that
// are neither through IsConsistentHeader before the name is used.
const char* MonoOrStereo(std::uint16_t channels, std::uint16_t bits)
{
    if (channels == 1)
    {
        return bits == 16 ? "AL_FORMAT_MONO16" : "AL_FORMAT_MONO8";
    }
    return bits == 16 ? "AL_FORMAT_STEREO16" : "AL_FORMAT_STEREO8";
}

const char* FormatName(const WaveReader& reader)
{
    const WaveFormatBlock& format = reader.format;
    const std::uint16_t channels = format.channels;
    const std::uint16_t bits = format.bitsPerSample;
    if (reader.formatKind == kWaveFormatPcm)
    {
        if (channels == 1 || channels == 2)
        {
            return MonoOrStereo(channels, bits);
        }
        if (channels == 4 && bits == 16)
        {
            return "AL_FORMAT_QUAD16";
        }
        return nullptr;
    }
    if (reader.formatKind != kWaveFormatExtensible)
    {
        return nullptr;
    }
    const std::uint32_t mask = format.channelMask;
    // The channel count alone does not decide: two channels with mask 0x3 are stereo here, with
    // mask 0x30 they go on to the table and become AL_FORMAT_REAR16.
    if ((channels == 1 && mask == 0x4) || (channels == 2 && mask == 0x3))
    {
        return MonoOrStereo(channels, bits);
    }
    // The layouts below exist only as 16-bit formats.
    if (bits != 16)
    {
        return nullptr;
    }
    struct Layout
    {
        std::uint16_t channels;
        std::uint32_t mask;
        const char* name;
    };
    static constexpr Layout kLayouts[] = {
        {2, 0x30, "AL_FORMAT_REAR16"},   {4, 0x33, "AL_FORMAT_QUAD16"},   {6, 0x3F, "AL_FORMAT_51CHN16"},
        {7, 0x13F, "AL_FORMAT_61CHN16"}, {8, 0x63F, "AL_FORMAT_71CHN16"},
    };
    // Count and mask must both match: six channels with 0x3F give AL_FORMAT_51CHN16, with another
    // mask null.
    for (const Layout& layout : kLayouts)
    {
        if (layout.channels == channels && layout.mask == mask)
        {
            return layout.name;
        }
    }
    return nullptr;
}

// The sizes that blocks are cut by must agree with each other: a block alignment of 0 would
// divide by zero, and one that does not match the frame size cuts blocks inside a frame.
bool IsConsistentHeader(const WaveFormatBlock& format)
{
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
    {
        return false;
    }
    if (format.channels == 0 || !IsPlayableSampleRate(format.sampleRate))
    {
        return false;
    }
    // 16-bit stereo gives 2 * 2 = 4 bytes a frame, and at 44100 Hz the header must then state
    // 176400 bytes a second. That product is formed in 64 bits so that it cannot wrap into a false
    // match.
    const std::uint32_t frame = static_cast<std::uint32_t>(format.channels) * (format.bitsPerSample / 8);
    if (format.blockAlignment != frame)
    {
        return false;
    }
    return format.averageBytesPerSecond == static_cast<std::uint64_t>(format.sampleRate) * frame;
}
} // namespace

bool ParseWaveFile(File* stream, WaveReader& reader)
{
    if (!stream)
    {
        return false;
    }
    // Cleared before reading, so that values from an earlier file cannot satisfy the test at the
    // end.
    reader.formatKind = kWaveFormatNone;
    reader.format = WaveFormatBlock();
    reader.data.clear();
    reader.data.shrink_to_fit();
    reader.dataSize = 0;
    reader.dataOffset = 0;
    reader.readPosition = 0;
    reader.stream = stream;

    std::uint8_t header[12];
    // The size in bytes 4 to 7 is not used; the walk is bounded by the stream's own size.
    if (stream->Read(header, sizeof(header)) == sizeof(header) && SameTag(header, "riff", true) &&
        SameTag(header + 8, "wave", true))
    {
        const std::int64_t streamSize = stream->GetSize();
        std::uint8_t chunk[kChunkHeaderSize];
        while (stream->Read(chunk, kChunkHeaderSize) == kChunkHeaderSize)
        {
            const std::uint32_t size = Read32(chunk + 4);
            // Chunks are padded to an even length: content at 44 with size 5 puts the next header
            // at 44 + 5 + 1 = 50.
            const std::int64_t contentStart = stream->Tell();
            // The next chunk's position in 64 bits: a size that lies must not wrap a seek backwards.
            const std::int64_t next = contentStart + size + (size & 1u);
            if (SameTag(chunk, "fmt ", true) && size <= kWaveFormatBlockSize)
            {
                std::uint8_t block[kWaveFormatBlockSize] = {};
                const std::uint32_t got = stream->Read(block, size);
                // Judged by the bytes that arrived and not by the stated size, so a cut-off format
                // block is refused.
                TakeFormatBlock(reader, block, got);
            }
            else if (SameTag(chunk, "data", false))
            {
                // Only the place of the samples is noted. The walk goes on, so the format chunk
                // may also follow the data, and a later data chunk replaces this one.
                reader.dataSize = size;
                reader.dataOffset = static_cast<std::uint32_t>(contentStart);
                reader.readPosition = 0;
            }
            // A data chunk that claims more than the stream holds ends the walk but stays
            // recorded: ReadWaveData refuses it, while ReadWaveChunk delivers what the stream
            // still gives.
            if (next > streamSize || next > kLargestSeek)
            {
                break;
            }
            stream->Seek(static_cast<std::int32_t>(next), SEEK_SET);
            if (!stream->IsGood())
            {
                break;
            }
        }
    }
    return reader.dataSize != 0 && reader.dataOffset != 0 &&
           (reader.formatKind == kWaveFormatPcm || reader.formatKind == kWaveFormatExtensible);
}

bool GetWaveBufferFormat(const WaveReader& reader, ALenum& format)
{
    format = 0;
    const char* name = FormatName(reader);
    if (!name || !IsConsistentHeader(reader.format))
    {
        return false;
    }
    format = LookUpFormat(name);
    return format != 0;
}

bool ReadWaveData(WaveReader& reader)
{
    File* stream = reader.stream;
    if (!stream)
    {
        return false;
    }
    // The header's size is checked against the stream before anything is allocated for it.
    const std::int64_t available = static_cast<std::int64_t>(stream->GetSize()) - reader.dataOffset;
    if (reader.dataSize == 0 || available < static_cast<std::int64_t>(reader.dataSize))
    {
        return false;
    }
    reader.data.assign(reader.dataSize, 0);
    stream->Seek(static_cast<std::int32_t>(reader.dataOffset), SEEK_SET);
    // A short read counts as a failure, and the partly filled memory is given back.
    if (!stream->IsGood() || stream->Read(reader.data.data(), reader.dataSize) != reader.dataSize)
    {
        reader.data.clear();
        reader.data.shrink_to_fit();
        return false;
    }
    return true;
}

bool ReadWaveChunk(File* stream, WaveReader& reader, void* buffer, std::uint32_t max, std::uint32_t& count)
{
    count = 0;
    if (!buffer || !stream)
    {
        return false;
    }
    const std::int64_t position = static_cast<std::int64_t>(reader.dataOffset) + reader.readPosition;
    // With 100000 bytes of data and the position at 88200, 11800 are left, and a request for 44100
    // is cut to that. The comparison keeps the unsigned subtraction from wrapping once the
    // position is past the end.
    const std::uint32_t left = reader.readPosition < reader.dataSize ? reader.dataSize - reader.readPosition : 0;
    const std::uint32_t wanted = std::min(max, left);
    if (wanted != 0 && position <= kLargestSeek)
    {
        // Sought before every read, so the caller may move the stream between two chunks.
        stream->Seek(static_cast<std::int32_t>(position), SEEK_SET);
        if (stream->IsGood())
        {
            count = stream->Read(buffer, wanted);
        }
    }
    // Advances by the bytes received, so a short read continues from where it stopped.
    reader.readPosition += count;
    // After a chunk read, ReadWaveData fails on this reader until a new parse stores a stream.
    reader.stream = nullptr;
    return count > 0;
}

void FreeWaveData(WaveReader& reader)
{
    reader.stream = nullptr;
    reader.data.clear();
    // clear alone would keep the capacity; this asks the vector to return the memory.
    reader.data.shrink_to_fit();
}
