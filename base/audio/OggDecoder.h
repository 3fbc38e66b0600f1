#pragma once
// Decodes an Ogg Vorbis file on a readable stream into signed 16-bit little-endian samples,
// through libvorbisfile. 5.1 files come out in OpenAL's channel order.
#include <AL/al.h>

#include <cstdint>
#include <memory>

class File;
struct OggVorbis_File;

class OggDecoder
{
public:
    OggDecoder();
    ~OggDecoder();
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // Loads libvorbisfile first when needed. The stream is not owned and must outlive the
    // decoder's open state. False for a stream that is no Ogg Vorbis file or has a sample rate no
    // device plays.
    bool Open(File* stream);
    // Up to `max` bytes into the buffer; true when any came.
    bool Read(std::uint32_t max, std::uint32_t& count, void* buffer);
    // Back to the first sample; false when the stream could not seek.
    bool Rewind();
    void Close();

    bool IsOpen() const { return m_open; }
    std::int32_t GetSampleRate() const { return m_sampleRate; }
    std::int32_t GetChannels() const { return m_channels; }
    // Samples per channel of the whole file; 0 when it is not known.
    std::int64_t GetSampleCount() const;

private:
    std::int32_t m_sampleRate = 0;
    std::int32_t m_channels = 0;
    std::unique_ptr<OggVorbis_File> m_file;
    bool m_open = false;
};

// The OpenAL format and the stream block size (250 ms of 16-bit samples, whole frames) of decoded
// Ogg data; false for a channel count OpenAL cannot play (1, 2, 4 and 6 are played) or a format
// name OpenAL does not know.
bool GetOggBufferFormat(std::int32_t channels, std::int32_t sampleRate, ALenum& format, std::uint32_t& blockSize);
