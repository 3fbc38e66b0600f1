#pragma once
// One loaded sound file with its playing parameters, owned by the audio device under a handle.
// A sound never touches a source itself: every change of a parameter or of the playing state
// goes to the device as a numbered event, and the device applies it to the source the sound
// borrows while it plays. Without a device callback (before the device registers the sound) the
// operations only store their values.
#include "base/audio/AudioFileKind.h"

#include <cstdint>
#include <functional>
#include <string>

// The events a sound sends to the device: the device's source command numbers.
enum AudioSoundEvent : std::int32_t
{
    kSoundEventPlay = 0,
    kSoundEventStop = 1,
    kSoundEventPause = 2,
    kSoundEventIsPlaying = 3,
    kSoundEventRewind = 4,
    kSoundEventVolume = 5,
    kSoundEventPitch = 6,
    kSoundEventMinDistance = 7,
    kSoundEventMaxDistance = 8,
    kSoundEventPosition = 9,
    kSoundEventVelocity = 10,
    kSoundEventStreamUpdate = 11,
    kSoundEventRolloff = 12,
};

class AudioSound
{
public:
    // (event, handle of the sound)
    using DeviceCallback = std::function<void(std::int32_t event, std::uint32_t handle)>;

    static constexpr float kMinPitch = 0.1f;
    static constexpr float kMaxPitch = 10.0f;

    AudioSound() = default;
    virtual ~AudioSound();
    AudioSound(const AudioSound&) = delete;
    AudioSound& operator=(const AudioSound&) = delete;

    virtual void Unload() = 0;
    virtual bool Open(const std::wstring& path, std::uint32_t createFlags) = 0;
    virtual bool IsStreamed() const { return false; }
    // Sends a stream update (streamed sounds only).
    virtual void UpdateStream();
    virtual void UpdateRolloff();
    virtual bool IsPlaying() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Rewind() = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float GetMaxDistance() const = 0;
    virtual float GetMinDistance() const = 0;
    virtual void GetPosition(float& x, float& y, float& z) const = 0;
    virtual void GetVelocity(float& x, float& y, float& z) const = 0;
    virtual void SetMaxDistance(float distance) = 0;
    virtual void SetMinDistance(float distance) = 0;
    virtual void SetPosition(float x, float y, float z) = 0;
    virtual void SetVelocity(float x, float y, float z) = 0;

    std::uint8_t GetFlags() const { return m_flags; }
    bool HasFlag(std::uint8_t mask) const { return (m_flags & mask) != 0; }
    void SetFlag(std::uint8_t mask, bool on);

    // Replaces (and frees) the callback the sound had; an empty one makes the sound silent.
    void SetDeviceCallback(DeviceCallback callback) { m_deviceCallback = std::move(callback); }
    bool HasDeviceCallback() const { return static_cast<bool>(m_deviceCallback); }

    const std::wstring& GetPath() const { return m_path; }
    AudioFileKind GetFileKind() const { return m_fileKind; }
    std::uint32_t GetCreateFlags() const { return m_createFlags; }
    bool Is3D() const { return (m_createFlags & kCreate3D) != 0; }
    std::uint32_t GetHandle() const { return m_handle; }
    void SetHandle(std::uint32_t handle) { m_handle = handle; }
    float GetVolume() const { return m_volume; }
    float GetPitch() const { return m_pitch; }
    // Streamed sounds: whether the device found the stream's end (its last block played) since the
    // last play command.
    bool HasStreamEnded() const { return m_streamEnded; }
    void SetStreamEnded(bool ended) { m_streamEnded = ended; }
    // The game object a 3D sound belongs to; 0 for none.
    std::uint32_t GetOwnerId() const { return m_ownerId; }
    void SetOwnerId(std::uint32_t id) { m_ownerId = id; }

protected:
    // Nothing is sent without a device callback.
    void SendEvent(AudioSoundEvent event);

    std::uint8_t m_flags = 0;
    DeviceCallback m_deviceCallback;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_velocity[3] = {0.0f, 0.0f, 0.0f};
    std::wstring m_path;
    AudioFileKind m_fileKind = kAudioFileUnknown;
    std::uint32_t m_createFlags = 0;
    std::uint32_t m_handle = 0;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    std::uint32_t m_ownerId = 0;
    bool m_streamEnded = false;
};
