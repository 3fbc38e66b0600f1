#pragma once
// A sound object on OpenAL. Short sounds are loaded whole into one buffer that clones of the same
// file share; music and WAV files created as streamed keep their file open and play from four
// buffers of a quarter second each that the device refills. Reads go through the data-file
// access service, so plain files and scrambled archive entries play alike.
#include "base/audio/AudioSound.h"
#include "base/audio/OggDecoder.h"
#include "base/audio/WaveReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class File;

class OpenALSound : public AudioSound
{
public:
    static constexpr std::int32_t kStreamBufferCount = 4;

    OpenALSound();
    ~OpenALSound() override;

    void Unload() override;
    // false when the file cannot be opened, is neither WAV nor Ogg Vorbis (an archive entry by
    // the extension it was stored under), cannot be decoded or OpenAL refuses its buffers.
    bool Open(const std::wstring& path, std::uint32_t createFlags) override;
    bool IsStreamed() const override { return m_streamBuffers != nullptr; }
    bool IsPlaying() override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Rewind() override;
    // Clamped to 0.1 .. 10.
    void SetPitch(float pitch) override;
    void SetVolume(float volume) override;
    float GetMaxDistance() const override { return m_maxDistance; }
    float GetMinDistance() const override { return m_minDistance; }
    void GetPosition(float& x, float& y, float& z) const override;
    void GetVelocity(float& x, float& y, float& z) const override;
    void SetMaxDistance(float distance) override;
    void SetMinDistance(float distance) override;
    void SetPosition(float x, float y, float z) override;
    void SetVelocity(float x, float y, float z) override;

    // Makes this empty sound a clone playing a loaded static buffer; the caller has already
    // counted the clone's reference to it. No file is opened.
    void ShareStaticBuffer(const std::wstring& path, std::uint32_t createFlags, std::uint32_t buffer,
                           AudioFileKind kind);

    // The next block of the stream into the buffer; a looping sound fills the block up from the
    // beginning of its data. False when nothing came (the buffer is then left as it was): the
    // stream is at its end.
    bool FillBuffer(std::uint32_t buffer);
    // Rewinds the stream and fills the stream buffers in order; the number filled, from the first
    // (only those may be queued). 0 for a static sound.
    std::int32_t PrimeStream();
    bool LoadWave(bool streamed);
    bool OpenOgg();

    std::uint32_t GetStaticBuffer() const { return m_staticBuffer; }
    const std::uint32_t* GetStreamBuffers() const { return m_streamBuffers.get(); }
    std::int32_t GetBufferFormat() const { return m_format; }
    std::uint32_t GetBlockSize() const { return m_blockSize; }
    // The byte position the pause command stored.
    std::uint32_t GetStoredPosition() const { return m_storedPosition; }
    void SetStoredPosition(std::uint32_t position) { m_storedPosition = position; }
    // The is-playing command's answer.
    void SetPlayingAnswer(bool playing) { m_playingAnswer = playing; }
    // Whether a play command started the stream and no stop, pause or end came since: the
    // streaming pass refills and restarts only such a stream.
    bool IsStreamStarted() const { return m_streamStarted; }
    void SetStreamStarted(bool started) { m_streamStarted = started; }
    // Whether the last fill found no more data (a looping stream never gets there).
    bool IsStreamAtEnd() const { return m_streamAtEnd; }

private:
    std::unique_ptr<File> m_stream;
    WaveReader m_wave;
    OggDecoder m_ogg;
    float m_minDistance = 0.0f;
    float m_maxDistance = 0.0f;
    std::uint32_t m_staticBuffer = 0;
    std::int32_t m_format = 0;
    std::unique_ptr<std::uint32_t[]> m_streamBuffers;
    std::uint32_t m_blockSize = 0;
    std::vector<std::uint8_t> m_decodeBuffer;
    std::uint32_t m_storedPosition = 0;
    bool m_playingAnswer = false;
    bool m_streamStarted = false;
    bool m_streamAtEnd = false;
};
