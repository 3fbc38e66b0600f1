#pragma once
// The sound hardware as the audio system uses it: every sound lives in the device under a handle
// (counting up from 1, never reused; 0 is "none") and is reached only by its handle. A handle the
// device does not know makes every operation do nothing (and every question answer false or 0).
// The audio module implements it (AudioDevice) and hands one out through the AudioBackend; the
// audio system owns it from then on.
#include "base/audio/AudioOutput.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AudioBackendDevice : public AudioOutput
{
public:
    // (event, value); the streaming thread reports the music's end through it.
    using Notification = std::function<void(std::int32_t event, std::uint32_t value)>;

    ~AudioBackendDevice() override = default;

    // Opens the output for the window; false when no output can be had.
    virtual bool Open(void* window, Notification callback) = 0;
    // A handle, 0 on failure. A sound already loaded from the same path is cloned when it can be.
    virtual std::uint32_t CreateSound(std::uint32_t createFlags, const std::wstring& path) = 0;
    // Stops and deletes the sound; its handle becomes invalid.
    virtual void ReleaseSound(std::uint32_t handle) = 0;
    // Every sound but the music.
    virtual void ReleaseAllSounds() = 0;
    // Remakes the source pool with up to wanted slots; the pool size.
    virtual std::uint32_t AllocateSources(std::uint32_t wanted) = 0;
    // The first free pool slot from 1 up (slot 0 is kept for speech), or -1.
    virtual std::int32_t FindFreeSlot() = 0;
    // The handles of the sounds on occupied pool slots, in slot order.
    virtual std::vector<std::uint32_t> GetSlotHandles() = 0;
    virtual bool IsSuspended() const = 0;
    virtual bool SetDistanceScale(float scale) = 0;
    // The per-pass hook of the audio system's sound update.
    virtual bool Update() = 0;

    virtual bool HasSound(std::uint32_t handle) = 0;
    // The sound's AudioSoundFlags byte.
    virtual std::uint8_t GetSoundFlags(std::uint32_t handle) = 0;
    virtual void SetSoundFlag(std::uint32_t handle, std::uint8_t mask, bool on) = 0;
    // Starts the sound on a pool source (a paused one resumes where it stood).
    virtual void PlaySound(std::uint32_t handle) = 0;
    // Frees its source and clears its paused and looping flags; the sound stays registered.
    virtual void StopSound(std::uint32_t handle) = 0;
    // Keeps its position and marks it paused; it frees its source.
    virtual void PauseSound(std::uint32_t handle) = 0;
    virtual bool IsSoundPlaying(std::uint32_t handle) = 0;
    virtual void SetSoundVolume(std::uint32_t handle, float volume) = 0;
    virtual float GetSoundVolume(std::uint32_t handle) = 0;

    // The parameters of a sound in the world (they act on 3D sounds; others only keep them).
    virtual void SetSoundPitch(std::uint32_t handle, float pitch) = 0;
    virtual void SetSoundDistances(std::uint32_t handle, float minimum, float maximum) = 0;
    virtual void SetSoundPosition(std::uint32_t handle, float x, float y, float z) = 0;
    // The rolloff from the sound's distance to the listener, for a sound on a source.
    virtual void UpdateSoundRolloff(std::uint32_t handle) = 0;
    // The game object the sound belongs to; 0 for none.
    virtual std::uint32_t GetSoundOwner(std::uint32_t handle) = 0;
    virtual void SetSoundOwner(std::uint32_t handle, std::uint32_t ownerId) = 0;

    virtual bool SetListenerPosition(float x, float y, float z) = 0;
    virtual bool SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ) = 0;

    // The one music track on its own source, streamed from its file. Opening releases the track
    // before; false when the file cannot be opened.
    virtual bool OpenMusic(const std::wstring& path) = 0;
    virtual void PlayMusic() = 0;
    virtual void ReleaseMusic() = 0;
    virtual void SetMusicOffset(std::uint32_t offset) = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float GetMusicVolume() = 0;
    virtual bool IsMusicPlaying() = 0;
};
