/*
 * Opens an output device through OpenAL, keeps one context on it and turns sound events into calls
 * on the sources that the slots hold. Open enumerates and probes the devices before it creates the
 * lasting context, because probing leaves no context current. Events enter through OnSoundEvent;
 * SourceCommand then finds the sound by its handle, picks a slot and sets up its source. The music
 * functions work on a slot of their own beside the pool. Event and music handling runs under
 * m_lock, since both change slots and handles.
 */
#include "base/audio/OpenALDevice.h"

#include "base/audio/AudioBuffers.h"
#include "base/audio/OpenALError.h"
#include "base/audio/OpenALSound.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
// The order matters: GetExtensionName takes an index into this table, and the constants below rely
// on where the EAX names stand.
constexpr const char* kExtensionNames[] = {
    "ALC_ENUMERATION_EXT",      "ALC_EXT_CAPTURE", "ALC_EXT_EFX",    "AL_EXT_OFFSET",  "AL_EXT_LINEAR_DISTANCE",
    "AL_EXT_EXPONENT_DISTANCE", "EAX2.0",          "EAX3.0",         "EAX4.0",         "EAX5.0",
    "EAX2.0Emulated",           "EAX3.0Emulated",  "EAX4.0Emulated", "EAX5.0Emulated", "EAX-RAM",
};
constexpr std::int32_t kFirstEaxExtension = 6;
constexpr std::int32_t kFirstEmulatedEaxExtension = 10;
constexpr std::int32_t kEaxVersions = 4;

// Counts the sources a context can make (up to the limit), deleting them again.
std::uint32_t CountSources(std::uint32_t limit)
{
    std::vector<ALuint> sources;
    // An error left over from an earlier call would otherwise be taken for a failure of the first
    // alGenSources.
    alGetError();
    while (sources.size() < limit)
    {
        ALuint source = 0;
        alGenSources(1, &source);
        // The first failure ends the count: if the 65th source fails, 64 is returned. Without a
        // failure the limit itself comes back.
        if (alGetError() != AL_NO_ERROR)
        {
            break;
        }
        sources.push_back(source);
    }
    if (!sources.empty())
    {
        alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    }
    alGetError();
    return static_cast<std::uint32_t>(sources.size());
}

// Opens the device by name with a temporary context and fills in the remaining fields of `info`.
// If the device or the context cannot be made, those fields keep their values, so a freshly listed
// device shows 0 sources and no EAX bits.
void ProbeDevice(AudioDeviceInfo& info)
{
    ALCdevice* device = alcOpenDevice(info.name.c_str());
    if (!device)
    {
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context)
    {
        // The extension queries and the source count below act on the current context, so this one
        // must be current first.
        alcMakeContextCurrent(context);
        for (std::int32_t version = 0; version < kEaxVersions; ++version)
        {
            // Version 1, for example, asks for index 7, "EAX3.0", and sets bit 1 (value 2); its
            // emulated twin is index 11.
            if (alIsExtensionPresent(OpenALDevice::GetExtensionName(kFirstEaxExtension + version)))
            {
                info.eaxBits |= 1u << version;
            }
            if (alIsExtensionPresent(OpenALDevice::GetExtensionName(kFirstEmulatedEaxExtension + version)))
            {
                info.emulatedEaxBits |= 1u << version;
            }
        }
        info.sourceCount = CountSources(OpenALDevice::kMaxCountedSources);
        ALCint major = 0;
        ALCint minor = 0;
        alcGetIntegerv(device, ALC_MAJOR_VERSION, 1, &major);
        alcGetIntegerv(device, ALC_MINOR_VERSION, 1, &minor);
        info.alcMajorVersion = major;
        info.alcMinorVersion = minor;
        // The teardown order is required: the context is released as current, then destroyed, and
        // only then can its device be closed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    alcCloseDevice(device);
}
} // namespace

OpenALDevice::~OpenALDevice()
{
    // Nothing may run a pass while the sounds, the sources and the context go; the sounds and the
    // sources are freed while their context still exists.
    StopStreamThread();
    DeleteAllSounds();
    DeleteAllSources();
    Close();
}

const char* OpenALDevice::GetExtensionName(std::int32_t index)
{
    constexpr std::int32_t count = static_cast<std::int32_t>(sizeof(kExtensionNames) / sizeof(kExtensionNames[0]));
    return index >= 0 && index < count ? kExtensionNames[index] : "";
}

// Rebuilds the list from the ALC names, or from the default device alone when enumeration is not
// supported, then probes each entry. It leaves no context current, so Open calls it before making
// its own.
void OpenALDevice::EnumerateDevices()
{
    m_devices.clear();
    if (alcIsExtensionPresent(nullptr, GetExtensionName(0)))
    {
        const ALCchar* defaultName = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
        const std::string defaultDevice = defaultName ? defaultName : "";
        // Names separated by single NUL characters, ended by an empty name.
        for (const ALCchar* name = alcGetString(nullptr, ALC_DEVICE_SPECIFIER); name && *name;
             name += std::char_traits<char>::length(name) + 1)
        {
            // For the list "A", NUL, "B", NUL, NUL the loop adds A, steps 2 characters to B, adds
            // it, and stops at the empty name.
            AudioDeviceInfo info;
            info.name = name;
            info.isDefault = info.name == defaultDevice;
            m_devices.push_back(info);
        }
    }
    else if (ALCdevice* device = alcOpenDevice(nullptr))
    {
        if (ALCcontext* context = alcCreateContext(device, nullptr))
        {
            alcMakeContextCurrent(context);
            const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
            if (name && *name)
            {
                AudioDeviceInfo info;
                info.name = name;
                info.isDefault = true;
                m_devices.push_back(info);
            }
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
    }
    for (AudioDeviceInfo& info : m_devices)
    {
        ProbeDevice(info);
    }
}

bool OpenALDevice::Open(void* /*window*/, Notification callback)
{
    // A second Open starts over: the old context and device go before enumeration opens devices
    // again.
    if (m_device || m_context)
    {
        Close();
    }
    EnumerateDevices();
    if (m_devices.empty())
    {
        return false;
    }
    m_selectedDevice = 0;
    m_device = alcOpenDevice(m_devices[m_selectedDevice].name.c_str());
    m_context = m_device ? alcCreateContext(m_device, nullptr) : nullptr;
    if (!m_context)
    {
        // Also closes a device that opened but got no context, and empties the device list.
        Close();
        return false;
    }
    alcMakeContextCurrent(m_context);
    // SetMuted reaches the listener only while a context exists, so a mute chosen earlier is
    // applied here.
    alListenerf(AL_GAIN, m_muted ? 0.0f : 1.0f);
    alDistanceModel(AL_EXPONENT_DISTANCE);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Stored last, because the Close calls above clear the callback.
    m_notification = std::move(callback);
    return true;
}

void OpenALDevice::SetMuted(bool muted)
{
    AudioDevice::SetMuted(muted);
    if (m_context)
    {
        alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
    }
}

// Each handle is tested and then nulled, so a repeated call or one after a half-finished Open does
// no harm. With the list emptied, GetMaxSources returns 0.
void OpenALDevice::Close()
{
    m_devices.clear();
    if (m_context)
    {
        // Another context that happens to be current is left alone.
        if (alcGetCurrentContext() == m_context)
        {
            alcMakeContextCurrent(nullptr);
        }
        alcDestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_device)
    {
        alcCloseDevice(m_device);
        m_device = nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_notification = nullptr;
}

std::uint32_t OpenALDevice::GetMaxSources()
{
    return m_selectedDevice < m_devices.size() ? m_devices[m_selectedDevice].sourceCount : 0;
}

bool OpenALDevice::GenSource(SourceSlot& slot)
{
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
    {
        // Source 0 marks a slot without a source; SourceCommand and the music functions skip such
        // a slot.
        slot.source = 0;
        return false;
    }
    slot.source = source;
    return true;
}

void OpenALDevice::DeleteSource(SourceSlot& slot)
{
    if (slot.source != 0)
    {
        const ALuint source = slot.source;
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    // The whole slot is reset, its handle included, even if it had no source.
    slot = SourceSlot{};
}

// NewSound and CloneSound make nothing but OpenALSound objects, which is what the static_casts on
// FindSource results rely on.
std::unique_ptr<AudioSound> OpenALDevice::NewSound()
{
    return std::make_unique<OpenALSound>();
}

// Makes a second sound on the same static buffer, without loading the file again. A streamed
// original or one without a static buffer gives null.
std::unique_ptr<AudioSound> OpenALDevice::CloneSound(std::uint32_t handle, std::uint32_t createFlags)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto* original = static_cast<OpenALSound*>(FindSource(handle));
    if (!original || original->IsStreamed() || original->GetStaticBuffer() == 0)
    {
        return nullptr;
    }
    const std::uint32_t buffer = original->GetStaticBuffer();
    // The buffer is retained for the clone before the clone takes it, so that the original and the
    // clone each have their own hold on it.
    RetainBuffers(1, &buffer);
    auto clone = std::make_unique<OpenALSound>();
    clone->ShareStaticBuffer(original->GetPath(), createFlags, buffer, original->GetFileKind());
    return clone;
}

// The mutex is recursive, so SourceCommand can take it again on the same thread.
void OpenALDevice::OnSoundEvent(std::int32_t event, std::uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    SourceCommand(handle, event);
}

void OpenALDevice::SourceCommand(std::uint32_t handle, std::int32_t command)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto* sound = static_cast<OpenALSound*>(FindSource(handle));
    if (!sound)
    {
        return;
    }
    if (command == kSoundEventStop || command == kSoundEventPause)
    {
        // Also for a sound no slot holds any more: a stream stays out of the passes until it plays.
        sound->SetStreamStarted(false);
    }
    // Music is recognised by its handle. A play event needs a slot to start in, while other events
    // look for the slot that already holds the handle; an index of -1 means none was found.
    SourceSlot* slot = nullptr;
    std::int32_t index = -1;
    if (handle == m_musicSlot.handle)
    {
        slot = &m_musicSlot;
    }
    else if (command == kSoundEventPlay)
    {
        // Speech always takes slot 0, whatever played there.
        index = sound->HasFlag(kSoundSpeech) ? kSpeechSlot : FindFreeSlot();
    }
    else
    {
        FindSlot(handle, index);
    }
    if (!slot && index >= 0 && static_cast<std::size_t>(index) < m_pool.size())
    {
        slot = &m_pool[static_cast<std::size_t>(index)];
    }
    if (!slot || slot->source == 0)
    {
        return;
    }
    const ALuint source = slot->source;
    // A volume of 0.5 gives a gain of 0.25.
    const float gain = sound->GetVolume() * sound->GetVolume();

    switch (command)
    {
    case kSoundEventPlay:
    {
        // A source still playing (speech taking slot 0 over) refuses a new buffer: stop it first.
        alSourceStop(source);
        alSourcef(source, AL_GAIN, 0.0f);
        // Detaching also empties the queue and lets the source change between a static buffer and
        // queued ones, which OpenAL does not allow to mix.
        alSourcei(source, AL_BUFFER, 0);
        alGetError();
        if (sound->IsStreamed())
        {
            // A streamed sound always starts from its beginning.
            const bool looping = sound->HasFlag(kSoundLooping);
            // The looping flag is read before Stop and set again after it, so that a restart does
            // not lose it.
            sound->Stop();
            sound->SetFlag(kSoundLooping, looping);
            const std::int32_t filled = sound->PrimeStream();
            // Drops errors from the filling, so that the check below judges only the queueing.
            alGetError();
            // If nothing was filled the source starts empty, and the next streaming pass finds it
            // not playing and tries to fill it again.
            if (filled > 0)
            {
                alSourceQueueBuffers(source, filled, sound->GetStreamBuffers());
            }
        }
        else
        {
            alSourcei(source, AL_BUFFER, static_cast<ALint>(sound->GetStaticBuffer()));
        }
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR)
        {
            LogOpenALError(error);
            // The slot is given back, since nothing will play on it.
            slot->handle = 0;
            alSourcef(source, AL_GAIN, 0.0f);
            alSourcei(source, AL_BUFFER, 0);
            return;
        }
        // Looping on the source would repeat the queued blocks and keep them from counting as
        // processed, so it is set for static buffers only.
        alSourcei(source, AL_LOOPING, sound->HasFlag(kSoundLooping) && !sound->IsStreamed() ? AL_TRUE : AL_FALSE);
        alSourcef(source, AL_GAIN, gain);
        alSourcef(source, AL_PITCH, sound->GetPitch());
        // A paused sound resumes at the byte offset that the pause event stored; others start at
        // 0.
        alSourcei(source, AL_BYTE_OFFSET,
                  sound->HasFlag(kSoundPaused) ? static_cast<ALint>(sound->GetStoredPosition()) : 0);
        if (sound->Is3D())
        {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(source, AL_MAX_DISTANCE, sound->GetMaxDistance());
            alSourcef(source, AL_REFERENCE_DISTANCE, m_referenceDistance);
            sound->GetPosition(x, y, z);
            alSource3f(source, AL_POSITION, x, y, z);
            sound->GetVelocity(x, y, z);
            alSource3f(source, AL_VELOCITY, x, y, z);
            UpdateRolloff(*sound, source);
        }
        else
        {
            // A sound that is not 3D stays fixed relative to the listener, and a rolloff of 0
            // keeps distance from changing its gain.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, -0.5f);
        }
        alSourcePlay(source);
        // The handle is entered only after the setup succeeded; from here on later events find
        // this slot.
        slot->handle = handle;
        // Lets UpdateStreamSource work on the sound; a static sound is never marked as started.
        sound->SetStreamStarted(sound->IsStreamed());
        sound->SetStreamEnded(false);
        break;
    }
    case kSoundEventStop:
        slot->handle = 0;
        alSourcef(source, AL_GAIN, 0.0f);
        alSourceStop(source);
        // A playing source refuses this, so the stop comes first. It also releases queued buffers.
        alSourcei(source, AL_BUFFER, 0);
        break;
    case kSoundEventPause:
    {
        // Pausing gives the slot up, so the sound may resume on another source; its position is
        // therefore kept in the sound.
        slot->handle = 0;
        ALint offset = 0;
        // Must be read before the stop, because a stopped source reports offset 0.
        alGetSourcei(source, AL_BYTE_OFFSET, &offset);
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        sound->SetStoredPosition(static_cast<std::uint32_t>(std::max(offset, 0)));
        break;
    }
    case kSoundEventIsPlaying:
    {
        ALint value = 0;
        if (sound->IsStreamed())
        {
            // A stream that ran dry has a stopped source but still has buffers queued, so the
            // queue tells more than the source state.
            alGetSourcei(source, AL_BUFFERS_QUEUED, &value);
            sound->SetPlayingAnswer(value > 0);
        }
        else
        {
            alGetSourcei(source, AL_SOURCE_STATE, &value);
            sound->SetPlayingAnswer(value == AL_PLAYING);
        }
        break;
    }
    case kSoundEventRewind:
        alSourcei(source, AL_SAMPLE_OFFSET, 0);
        break;
    case kSoundEventVolume:
        alSourcef(source, AL_GAIN, gain);
        break;
    case kSoundEventPitch:
        alSourcef(source, AL_PITCH, sound->GetPitch());
        break;
    case kSoundEventMaxDistance:
        alSourcef(source, AL_MAX_DISTANCE, sound->GetMaxDistance());
        break;
    case kSoundEventPosition:
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        sound->GetPosition(x, y, z);
        // The rolloff also depends on the position, but it is recomputed only by a play or rolloff
        // event.
        alSource3f(source, AL_POSITION, x, y, z);
        break;
    }
    case kSoundEventVelocity:
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        sound->GetVelocity(x, y, z);
        alSource3f(source, AL_VELOCITY, x, y, z);
        break;
    }
    case kSoundEventStreamUpdate:
        UpdateStreamSource(*sound, *slot);
        break;
    case kSoundEventRolloff:
        UpdateRolloff(*sound, source);
        break;
    default:
        // The minimum distance has no source property.
        break;
    }
}

// Sets the exponent of the distance model from how far the sound lies between the reference and
// maximum distances. With reference 1, maximum 11 and distance 6, the ratio is 5 / 10 = 0.5 and
// the rolloff 0.25 + 0.5 = 0.75. Within the reference distance it is 0.5.
void OpenALDevice::UpdateRolloff(OpenALSound& sound, std::uint32_t source)
{
    if (!sound.Is3D())
    {
        return;
    }
    const float reference = m_referenceDistance;
    const float maximum = sound.GetMaxDistance();
    float rolloff = 1.0f;
    // Keeps the division below away from zero or a negative range; such sounds use a rolloff of 1.
    if (maximum - reference > 0.1f)
    {
        float lx = 0.0f, ly = 0.0f, lz = 0.0f;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        alGetListener3f(AL_POSITION, &lx, &ly, &lz);
        sound.GetPosition(x, y, z);
        const float distance = std::sqrt((x - lx) * (x - lx) + (y - ly) * (y - ly) + (z - lz) * (z - lz));
        const float beyond = std::clamp(distance - reference, 0.0f, maximum);
        const float ratio = beyond / (maximum - reference);
        rolloff = ratio * ratio + 0.5f;
    }
    alSourcef(source, AL_ROLLOFF_FACTOR, rolloff);
}

bool OpenALDevice::SetListenerVelocity(float x, float y, float z)
{
    alListener3f(AL_VELOCITY, x, y, z);
    return true;
}

// UpdateRolloff reads this position back from OpenAL, so a move changes a sound's rolloff only at
// its next play or rolloff event.
bool OpenALDevice::SetListenerPosition(float x, float y, float z)
{
    alListener3f(AL_POSITION, x, y, z);
    return true;
}

bool OpenALDevice::SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ)
{
    // OpenAL expects one array with the "at" vector first and the "up" vector after it.
    const ALfloat orientation[6] = {atX, atY, atZ, upX, upY, upZ};
    alListenerfv(AL_ORIENTATION, orientation);
    return true;
}

bool OpenALDevice::SetDistanceScale(float scale)
{
    // A scale of 0 (or below) would make the reference distance infinite or negative.
    if (!(scale > 0.0f))
    {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // A scale of 4 gives a reference distance of 0.25.
    m_referenceDistance = 1.0f / scale;
    return true;
}

bool OpenALDevice::SetDopplerFactor(float factor)
{
    alDopplerFactor(factor);
    return true;
}

// Callers hold m_lock while they use the returned pointer.
OpenALSound* OpenALDevice::MusicSound()
{
    return static_cast<OpenALSound*>(FindSource(m_musicSlot.handle));
}

bool OpenALDevice::OpenMusic(const std::wstring& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Releases by m_musicHandle, because the slot's handle is already 0 when the previous track
    // has ended. If the new sound cannot be created, both handles end up 0.
    ReleaseSound(m_musicHandle);
    m_musicSlot.handle = 0;
    m_musicHandle = CreateSound(kMusicCreateFlags, path);
    m_musicSlot.handle = m_musicHandle;
    return m_musicHandle != 0;
}

void OpenALDevice::PlayMusic()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (OpenALSound* music = MusicSound())
    {
        music->Play();
    }
}

void OpenALDevice::ReleaseMusic()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ReleaseSound(m_musicHandle);
    m_musicHandle = 0;
    m_musicSlot.handle = 0;
}

// Pauses the source in place and returns the byte offset it had; resuming, or having no music,
// returns 0. Unlike a pause event, the slot keeps its handle and buffers, and UpdateStreamSource
// passes over a paused source.
std::uint32_t OpenALDevice::PauseMusic(bool pause)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!MusicSound() || m_musicSlot.source == 0)
    {
        return 0;
    }
    if (!pause)
    {
        alSourcePlay(m_musicSlot.source);
        return 0;
    }
    const std::uint32_t position = GetMusicOffset();
    alSourcePause(m_musicSlot.source);
    return position;
}

void OpenALDevice::SetMusicOffset(std::uint32_t offset)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (MusicSound() && m_musicSlot.source != 0)
    {
        alSourcei(m_musicSlot.source, AL_BYTE_OFFSET, static_cast<ALint>(offset));
    }
}

std::uint32_t OpenALDevice::GetMusicOffset()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ALint offset = 0;
    if (MusicSound() && m_musicSlot.source != 0)
    {
        alGetSourcei(m_musicSlot.source, AL_BYTE_OFFSET, &offset);
    }
    // Without music or a source this is 0.
    return static_cast<std::uint32_t>(std::max(offset, 0));
}

float OpenALDevice::GetMusicVolume()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const OpenALSound* music = MusicSound();
    // This is the volume as set, not the squared gain on the source.
    return music ? music->GetVolume() : 0.0f;
}

void OpenALDevice::SetMusicVolume(float volume)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (OpenALSound* music = MusicSound())
    {
        music->SetVolume(volume);
    }
}

bool OpenALDevice::IsMusicPlaying()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    OpenALSound* music = MusicSound();
    // SourceCommand gives no playing answer for a slot without a source, so that case is settled
    // here first.
    return music && m_musicSlot.source != 0 && music->IsPlaying();
}
