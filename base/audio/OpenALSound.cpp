/*
 * Loads a sound file into OpenAL buffers and turns the playback calls into events. Open picks a
 * loader by file kind: a WAV goes whole into one static buffer, while a WAV created as streamed
 * and an Ogg Vorbis file are read block by block into four stream buffers. PrimeStream rewinds the
 * data and fills those buffers in order through FillBuffer, which also serves single refills. The
 * setters store their value before they send the event, so the new state is in place when it is
 * handled. Unload gives up buffers, decoder and file, and runs before a new file or shared buffer
 * is taken.
 */
#include "base/audio/OpenALSound.h"

#include "base/Application/EncryptionImpl.h"
#include "base/audio/AudioBuffers.h"
#include "base/utils/File.h"
#include "base/utils/FileEncrypted.h"
#include "base/utils/LogFormat.h"

#include <AL/al.h>

#include <algorithm>

namespace
{
// The extension of an archive entry's stored name, as written.
std::wstring StoredExtension(const File& stream)
{
    // The cast gives null for a stream of another class, which has no stored name and yields an
    // empty extension.
    const auto* entry = dynamic_cast<const FileEncrypted*>(&stream);
    if (!entry)
    {
        return {};
    }
    const std::wstring& name = entry->GetStoredName();
    const std::size_t dot = name.rfind(L'.');
    const std::size_t separator = name.find_last_of(L"\\/");
    // A dot before the last separator belongs to a folder: in "music.v2\theme" the dot is at 5 and
    // the separator at 8, so there is no extension.
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator))
    {
        return {};
    }
    return name.substr(dot + 1);
}

// A 22050 Hz 16-bit mono WAV has 44100 bytes a second; a quarter is 11025, which a frame of 2
// rounds down to 11024. A multiple of 0 gives 0 instead of a division by zero.
std::uint32_t RoundDown(std::uint32_t value, std::uint32_t multiple)
{
    return multiple == 0 ? 0 : value - value % multiple;
}
} // namespace

OpenALSound::OpenALSound() = default;

OpenALSound::~OpenALSound()
{
    Unload();
    // Unload frees the wave data only for a streamed sound, so it is done here for both kinds.
    FreeWaveData(m_wave);
}

bool OpenALSound::Open(const std::wstring& path, std::uint32_t createFlags)
{
    Unload();
    m_path = path;
    m_createFlags = createFlags;
    m_fileKind = GetAudioFileKind(path);

    // m_stream owns the returned file; the loaders hand on only the raw pointer, so it must
    // outlive their use of it.
    m_stream.reset(ENCRYPTION()->OpenDataFile(path));
    if (!m_stream || !m_stream->IsGood())
    {
        m_stream.reset();
        LogDebugWString(LOGSOURCE(), L"Sound file # not found", path);
        return false;
    }
    // The .aud name does not tell which decoder fits, so the stored extension replaces the kind.
    // FillBuffer later chooses its decoder by the same field.
    if (m_fileKind == kAudioFileAud)
    {
        // A loose file named .aud records no stored extension and is refused with the rest.
        m_fileKind = GetAudioFileKindNoAud(StoredExtension(*m_stream));
    }
    bool loaded = false;
    if (m_fileKind == kAudioFileWav)
    {
        loaded = LoadWave((createFlags & kCreateStreamWave) != 0);
    }
    else if (m_fileKind == kAudioFileOgg)
    {
        loaded = OpenOgg();
    }
    if (!loaded)
    {
        // mp3, unknown kinds, archive entries stored as neither, damaged or unplayable data.
        LogDebugWString(LOGSOURCE(), L"Sound file # refused: no playable WAV or Ogg Vorbis data", path);
        // A loader can fail after it has created buffers, for instance when OpenAL refuses the
        // samples, so a refusal has to release them too.
        Unload();
        return false;
    }
    return true;
}

bool OpenALSound::LoadWave(bool streamed)
{
    ALenum format = 0;
    // The parse only records the format and where the samples lie. The format check must pass
    // before the block size is computed, because it guarantees a block alignment that matches the
    // frame.
    if (!m_stream || !ParseWaveFile(m_stream.get(), m_wave) || !GetWaveBufferFormat(m_wave, format))
    {
        return false;
    }
    m_format = format;
    // A quarter second, in whole sample frames.
    m_blockSize = RoundDown(m_wave.format.averageBytesPerSecond / 4, m_wave.format.blockAlignment);

    if (streamed)
    {
        if (m_blockSize == 0)
        {
            return false;
        }
        // Drops the samples and the borrowed stream pointer but keeps format, offset and size,
        // which FillBuffer needs for its reads.
        FreeWaveData(m_wave);
        m_stream->Seek(0, 0);
        m_streamBuffers = std::make_unique<std::uint32_t[]>(kStreamBufferCount);
        m_decodeBuffer.assign(m_blockSize, 0);
        return GenBuffers(kStreamBufferCount, m_streamBuffers.get());
    }

    // The tests run left to right, so an OpenAL buffer is created only once the samples are in
    // memory.
    if (!ReadWaveData(m_wave) || m_wave.data.empty() || !GenBuffers(1, &m_staticBuffer))
    {
        FreeWaveData(m_wave);
        return false;
    }
    // Clears an error left by an earlier call, so that the check below speaks for this upload
    // alone.
    alGetError();
    alBufferData(m_staticBuffer, format, m_wave.data.data(), static_cast<ALsizei>(m_wave.data.size()),
                 static_cast<ALsizei>(m_wave.format.sampleRate));
    const bool accepted = alGetError() == AL_NO_ERROR;
    // alBufferData has copied the samples, so they can go whether or not it accepted them.
    FreeWaveData(m_wave);
    m_stream->Seek(0, 0);
    return accepted;
}

bool OpenALSound::OpenOgg()
{
    if (!m_stream || !m_ogg.Open(m_stream.get()))
    {
        return false;
    }
    ALenum format = 0;
    std::uint32_t block = 0;
    // Also false when OpenAL answers 0 for a multi-channel format it lacks.
    if (!GetOggBufferFormat(m_ogg.GetChannels(), m_ogg.GetSampleRate(), format, block) || block == 0)
    {
        m_ogg.Close();
        return false;
    }
    m_format = format;
    m_blockSize = block;
    m_streamBuffers = std::make_unique<std::uint32_t[]>(kStreamBufferCount);
    if (!GenBuffers(kStreamBufferCount, m_streamBuffers.get()))
    {
        m_streamBuffers.reset();
        m_ogg.Close();
        return false;
    }
    m_decodeBuffer.assign(m_blockSize, 0);
    return true;
}

bool OpenALSound::FillBuffer(std::uint32_t buffer)
{
    if (m_decodeBuffer.empty() || !m_stream)
    {
        m_streamAtEnd = true;
        return false;
    }
    const bool ogg = m_fileKind == kAudioFileOgg;
    std::uint8_t* bytes = m_decodeBuffer.data();
    // Appends behind the first count bytes and asks only for the room left in the block, so
    // repeated calls cannot run past the decode buffer.
    const auto readMore = [&](std::uint32_t count)
    {
        std::uint32_t got = 0;
        if (ogg)
        {
            m_ogg.Read(m_blockSize - count, got, bytes + count);
        }
        else
        {
            ReadWaveChunk(m_stream.get(), m_wave, bytes + count, m_blockSize - count, got);
        }
        return got;
    };
    std::uint32_t count = readMore(0);
    // A looping sound whose data ends inside the block goes on from its beginning, so every block
    // it queues is full; a read from the beginning that brings nothing means there is no data.
    while (HasFlag(kSoundLooping) && count < m_blockSize)
    {
        if (ogg)
        {
            m_ogg.Rewind();
        }
        else
        {
            m_wave.readPosition = 0;
        }
        // With a block of 44100 bytes and 10000 left in the data, this asks for the other 34100.
        // Data shorter than that takes several turns.
        const std::uint32_t got = readMore(count);
        if (got == 0)
        {
            break;
        }
        count += got;
    }
    if (count == 0)
    {
        m_streamAtEnd = true;
        return false;
    }
    const std::uint32_t rate = ogg ? static_cast<std::uint32_t>(m_ogg.GetSampleRate()) : m_wave.format.sampleRate;
    // Uploads count bytes and not the whole block: the last block of a sound that does not loop
    // may be short, and the rest of the decode buffer still holds older data.
    alBufferData(buffer, m_format, bytes, static_cast<ALsizei>(count), static_cast<ALsizei>(rate));
    return true;
}

std::int32_t OpenALSound::PrimeStream()
{
    if (!IsStreamed())
    {
        return 0;
    }
    // An Ogg sound does not use this position, so it is reset without asking for the kind.
    m_wave.readPosition = 0;
    if (m_ogg.IsOpen())
    {
        m_ogg.Rewind();
    }
    m_streamAtEnd = false;
    std::int32_t filled = 0;
    for (std::int32_t index = 0; index < kStreamBufferCount; ++index)
    {
        // A WAV of 0.6 seconds that does not loop fills three buffers (0.25, 0.25 and 0.1
        // seconds); the fourth call finds nothing and marks the end.
        if (!FillBuffer(m_streamBuffers[static_cast<std::size_t>(index)]))
        {
            break;
        }
        ++filled;
    }
    return filled;
}

void OpenALSound::Unload()
{
    if (IsStreamed())
    {
        // The buffer names go back before the array that holds them is freed. Without the array
        // the sound counts as static again.
        ReleaseBuffers(kStreamBufferCount, m_streamBuffers.get());
        m_streamBuffers.reset();
        m_decodeBuffer.clear();
        m_decodeBuffer.shrink_to_fit();
        FreeWaveData(m_wave);
        m_ogg.Close();
    }
    else
    {
        ReleaseBuffers(1, &m_staticBuffer);
        m_staticBuffer = 0;
        m_ogg.Close();
    }
    // Both readers let go of the file before it is destroyed: the decoder was closed above, the
    // wave reader's pointer is cleared here.
    m_wave.stream = nullptr;
    m_stream.reset();
}

void OpenALSound::ShareStaticBuffer(const std::wstring& path, std::uint32_t createFlags, std::uint32_t buffer,
                                    AudioFileKind kind)
{
    // Must come before the assignments, or the name of a buffer this sound already held would be
    // overwritten and lost.
    Unload();
    m_path = path;
    m_createFlags = createFlags;
    m_staticBuffer = buffer;
    m_fileKind = kind;
}

bool OpenALSound::IsPlaying()
{
    // Cleared first so that an unanswered event reads as not playing. The answer has to arrive
    // through SetPlayingAnswer before SendEvent returns.
    m_playingAnswer = false;
    SendEvent(kSoundEventIsPlaying);
    return m_playingAnswer;
}

void OpenALSound::Play()
{
    SendEvent(kSoundEventPlay);
    // The flag drops after the event, so a sound resumed from a pause still shows as paused while
    // the event is handled.
    SetFlag(kSoundPaused, false);
}

void OpenALSound::Stop()
{
    SendEvent(kSoundEventStop);
    // A stop ends looping as well; a sound that should loop on its next play needs the flag set
    // again.
    SetFlag(kSoundPaused | kSoundLooping, false);
}

void OpenALSound::Pause()
{
    SendEvent(kSoundEventPause);
    SetFlag(kSoundPaused, true);
}

void OpenALSound::Rewind()
{
    SendEvent(kSoundEventRewind);
}

void OpenALSound::SetPitch(float pitch)
{
    // Clamped before the comparison: at a pitch of 10, a call with 20 becomes 10 and sends no
    // event.
    pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    if (pitch != m_pitch)
    {
        m_pitch = pitch;
        SendEvent(kSoundEventPitch);
    }
}

void OpenALSound::SetVolume(float volume)
{
    if (volume != m_volume)
    {
        m_volume = volume;
        SendEvent(kSoundEventVolume);
    }
}

void OpenALSound::GetPosition(float& x, float& y, float& z) const
{
    x = m_position[0];
    y = m_position[1];
    z = m_position[2];
}

void OpenALSound::GetVelocity(float& x, float& y, float& z) const
{
    x = m_velocity[0];
    y = m_velocity[1];
    z = m_velocity[2];
}

void OpenALSound::SetMaxDistance(float distance)
{
    m_maxDistance = distance;
    // Sent even for an unchanged value, unlike pitch and volume; the same holds for the minimum
    // distance, position and velocity.
    SendEvent(kSoundEventMaxDistance);
}

void OpenALSound::SetMinDistance(float distance)
{
    m_minDistance = distance;
    SendEvent(kSoundEventMinDistance);
}

void OpenALSound::SetPosition(float x, float y, float z)
{
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    SendEvent(kSoundEventPosition);
}

void OpenALSound::SetVelocity(float x, float y, float z)
{
    m_velocity[0] = x;
    m_velocity[1] = y;
    m_velocity[2] = z;
    SendEvent(kSoundEventVelocity);
}
