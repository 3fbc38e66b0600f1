#pragma once
// The layer between the audio system and the sound hardware: every sound object under a handle
// (counting up from 1, never reused in the process), a fixed pool of sources that sounds borrow
// while they play (slot 0 is kept for speech), one more source for the music, and a thread that
// refills the streamed sounds every 200 ms and reports the end of the music.
//
// Two threads use a device: the caller's (all operations) and the streaming thread. The registry,
// the pool and every source operation are reached under one recursive lock, always taken. The
// thread starts in this constructor, before a derived device exists, so it calls nothing virtual
// of the device until a sound that the lock handed over asks for it. A derived device stops the
// thread (StopStreamThread) first thing in its destructor, so that no pass runs while it tears
// down what the pass uses.
#include "base/audio/AudioBackendDevice.h"
#include "base/audio/AudioSound.h"
#include "platform/win32/Win32Types.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// Events the device sends to its owner.
enum AudioDeviceEvent : std::int32_t
{
    // The music ended (value: the music's handle).
    kDeviceEventMusicEnded = 1,
    // A speech sound that was no longer playing was released (value: its handle).
    kDeviceEventSpeechReleased = 2,
};

class AudioDevice : public AudioBackendDevice
{
public:
    // Runs on the streaming thread with the device lock held for the music's end.
    using Notification = AudioBackendDevice::Notification;

    struct SourceSlot
    {
        // 0 while the slot is free.
        std::uint32_t handle = 0;
        // 0 when no source could be made.
        std::uint32_t source = 0;
    };

    static constexpr std::uint32_t kStreamIntervalMs = 200;
    static constexpr std::int32_t kSpeechSlot = 0;

    // Starts the streaming thread; its first pass comes after one interval.
    AudioDevice();
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    virtual bool GenSource(SourceSlot& slot) = 0;
    // Deletes the slot's source and clears the slot.
    virtual void DeleteSource(SourceSlot& slot) = 0;
    virtual std::unique_ptr<AudioSound> NewSound() = 0;
    // A new sound sharing the loaded data of a registered one; null when it cannot.
    virtual std::unique_ptr<AudioSound> CloneSound(std::uint32_t handle, std::uint32_t createFlags) = 0;
    bool Open(void* window, Notification callback) override = 0;
    virtual void Close() = 0;
    // A sound reports an operation. The base only keeps the pool's slots: a play takes a slot
    // (slot 0 for speech), a stop or a pause frees it.
    virtual void OnSoundEvent(std::int32_t event, std::uint32_t handle);
    virtual std::uint32_t GetMaxSources() = 0;
    virtual bool SetListenerVelocity(float x, float y, float z) = 0;
    bool SetListenerPosition(float x, float y, float z) override = 0;
    bool SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ) override = 0;
    bool SetDistanceScale(float scale) override = 0;
    virtual bool SetDopplerFactor(float factor) = 0;
    bool Update() override { return true; }
    bool OpenMusic(const std::wstring& path) override = 0;
    void PlayMusic() override = 0;
    void ReleaseMusic() override = 0;
    std::uint32_t PauseMusic(bool pause) override = 0;
    void SetMusicOffset(std::uint32_t offset) override = 0;
    virtual std::uint32_t GetMusicOffset() = 0;
    float GetMusicVolume() override = 0;
    void SetMusicVolume(float volume) override = 0;
    bool IsMusicPlaying() override = 0;

    // A handle, 0 on failure. A sound already loaded from the same path is cloned when it can be.
    std::uint32_t CreateSound(std::uint32_t createFlags, const std::wstring& path) override;
    // Null for handle 0 and unknown handles. The pointer is valid while the sound is registered.
    AudioSound* FindSource(std::uint32_t handle);
    // The handle of a sound loaded from exactly this path, or 0.
    std::uint32_t FindSoundByName(const std::wstring& path);
    void ReleaseSound(std::uint32_t handle) override;
    // Every sound but the music.
    void ReleaseAllSounds() override;
    // Remakes the pool with up to wanted slots, leaving one source for the music; the pool size.
    std::uint32_t AllocateSources(std::uint32_t wanted) override;
    // The first free slot from 1 up, or -1.
    std::int32_t FindFreeSlot() override;
    bool FindSlot(std::uint32_t handle, std::int32_t& index);

    // The audio system's view: every sound by its handle, each call under the device lock.
    std::vector<std::uint32_t> GetSlotHandles() override;
    bool HasSound(std::uint32_t handle) override;
    std::uint8_t GetSoundFlags(std::uint32_t handle) override;
    void SetSoundFlag(std::uint32_t handle, std::uint8_t mask, bool on) override;
    void PlaySound(std::uint32_t handle) override;
    void StopSound(std::uint32_t handle) override;
    void PauseSound(std::uint32_t handle) override;
    bool IsSoundPlaying(std::uint32_t handle) override;
    void SetSoundVolume(std::uint32_t handle, float volume) override;
    float GetSoundVolume(std::uint32_t handle) override;
    void SetSoundPitch(std::uint32_t handle, float pitch) override;
    void SetSoundDistances(std::uint32_t handle, float minimum, float maximum) override;
    void SetSoundPosition(std::uint32_t handle, float x, float y, float z) override;
    void UpdateSoundRolloff(std::uint32_t handle) override;
    std::uint32_t GetSoundOwner(std::uint32_t handle) override;
    void SetSoundOwner(std::uint32_t handle, std::uint32_t ownerId) override;

    void SetSuspended(bool suspended) override { m_suspended = suspended; }
    bool IsSuspended() const override { return m_suspended; }
    // Keeps the muted flag; a back end silences its output on top.
    void SetMuted(bool muted) override { m_muted = muted; }
    bool IsMuted() const { return m_muted; }
    std::size_t GetPoolSize();
    SourceSlot GetSlot(std::int32_t index);
    SourceSlot GetMusicSlot();
    std::size_t GetSoundCount();
    std::recursive_mutex& GetLock() { return m_lock; }

    // One pass of the streaming thread: every streamed sound on a slot is refilled, then the
    // music, whose end (its last block played) is reported (kDeviceEventMusicEnded). Nothing
    // while suspended.
    void StreamThread();

protected:
    // Wakes the streaming thread and waits for it to end; later calls do nothing.
    void StopStreamThread();
    // Stops and deletes every sound, the music's too.
    void DeleteAllSounds();
    void DeleteAllSources();
    void Notify(std::int32_t event, std::uint32_t value);

    std::unordered_map<std::uint32_t, std::unique_ptr<AudioSound>> m_sounds;
    Notification m_notification;
    std::vector<SourceSlot> m_pool;
    SourceSlot m_musicSlot;
    std::atomic<bool> m_suspended{false};
    std::atomic<bool> m_muted{false};
    std::recursive_mutex m_lock;

private:
    static DWORD StreamThreadStart(void* device);
    void RunStreamThread();
    // Waits one interval or until the thread is told to end; whether it still runs.
    bool WaitInterval();

    HANDLE m_thread = nullptr;
    std::atomic<bool> m_streaming{false};
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
};
