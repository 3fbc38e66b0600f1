#pragma once
// A sound device in memory for the tests of what plays sounds: sounds are records under handles,
// the pool keeps slot 0 for speech like the real device, and a test ends a sound (Finish) where
// the hardware would. Paths listed in refusedPaths (or empty paths) cannot be created.
#include "base/audio/AudioBackend.h"
#include "base/audio/AudioBackendDevice.h"
#include "base/audio/AudioSystem.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace testsupport
{
class FakeAudioDevice : public AudioBackendDevice
{
public:
    struct Sound
    {
        std::wstring path;
        std::uint32_t createFlags = 0;
        std::uint8_t flags = 0;
        float volume = 1.0f;
        bool playing = false;
        // Times the sound was started and stopped.
        std::uint32_t plays = 0;
        std::uint32_t stops = 0;
        float pitch = 1.0f;
        float minDistance = 0.0f;
        float maxDistance = 0.0f;
        std::array<float, 3> position = {0.0f, 0.0f, 0.0f};
        std::uint32_t owner = 0;
        std::uint32_t rolloffUpdates = 0;
    };

    // The music track as the system drove it.
    struct Music
    {
        // Empty while no track is open.
        std::wstring path;
        bool playing = false;
        float volume = 1.0f;
        std::uint32_t offset = 0;
        // Tracks opened and released so far.
        std::uint32_t opens = 0;
        std::uint32_t releases = 0;
    };

    // The pool AllocateSources may make at most (slot 0 included).
    explicit FakeAudioDevice(std::uint32_t maxSources = 8) : m_maxSources(maxSources) {}

    void SetSuspended(bool suspended) override { m_suspended = suspended; }
    std::uint32_t PauseMusic(bool) override { return 0; }
    void SetMuted(bool) override {}

    bool Open(void*, Notification) override { return openResult; }
    std::uint32_t CreateSound(std::uint32_t createFlags, const std::wstring& path) override;
    void ReleaseSound(std::uint32_t handle) override;
    void ReleaseAllSounds() override;
    std::uint32_t AllocateSources(std::uint32_t wanted) override;
    std::int32_t FindFreeSlot() override;
    std::vector<std::uint32_t> GetSlotHandles() override;
    bool IsSuspended() const override { return m_suspended; }
    bool SetDistanceScale(float) override { return true; }
    bool Update() override { return true; }

    bool HasSound(std::uint32_t handle) override { return Find(handle) != nullptr; }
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
    bool SetListenerPosition(float x, float y, float z) override;
    bool SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ) override;
    // Paths in refusedPaths (or empty) cannot be opened.
    bool OpenMusic(const std::wstring& path) override;
    void PlayMusic() override { m_music.playing = !m_music.path.empty(); }
    void ReleaseMusic() override;
    void SetMusicOffset(std::uint32_t offset) override { m_music.offset = offset; }
    void SetMusicVolume(float volume) override { m_music.volume = volume; }
    float GetMusicVolume() override { return m_music.volume; }
    bool IsMusicPlaying() override { return m_music.playing; }

    const Music& GetMusic() const { return m_music; }
    const std::array<float, 3>& ListenerPosition() const { return m_listenerPosition; }
    // Direction then up vector.
    const std::array<float, 6>& ListenerOrientation() const { return m_listenerOrientation; }

    // The sound came to its end: it stops playing and its slot can be taken.
    void Finish(std::uint32_t handle);
    // Null for unknown handles.
    const Sound* Find(std::uint32_t handle) const;
    Sound* Find(std::uint32_t handle);
    std::size_t SoundCount() const { return m_sounds.size(); }
    // Starts of every sound made from the path (one-shot sounds are made anew each time).
    std::uint32_t CountPlays(const std::wstring& path) const;
    // The handle on a pool slot (0: free); 0 outside the pool.
    std::uint32_t SlotHandle(std::size_t slot) const { return slot < m_pool.size() ? m_pool[slot] : 0; }

    bool openResult = true;
    std::set<std::wstring> refusedPaths;

private:
    void FreeSlotOf(std::uint32_t handle);

    std::uint32_t m_maxSources;
    std::uint32_t m_nextHandle = 0;
    std::unordered_map<std::uint32_t, Sound> m_sounds;
    std::vector<std::uint32_t> m_pool;
    bool m_suspended = false;
    Music m_music;
    std::array<float, 3> m_listenerPosition = {0.0f, 0.0f, 0.0f};
    std::array<float, 6> m_listenerOrientation = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

// The back end of the fake: an index of the files a test names, folder key -> title key -> path
// (keys in lower case, looked up in any case).
class FakeAudioBackend : public AudioBackend
{
public:
    std::unique_ptr<AudioBackendDevice> CreateDevice() override { return std::make_unique<FakeAudioDevice>(); }
    void SetSoundRootFolders(const std::vector<std::wstring>&) override {}
    void BuildSoundIndex(const std::vector<std::int32_t>&) override {}
    bool FindSoundFile(const std::wstring& name, const std::wstring& folder, std::wstring& path) const override;
    bool ListSoundFolder(const std::wstring& folder, std::vector<std::wstring>& titles) const override;
    void ClearSoundIndex() override { files.clear(); }

    std::map<std::wstring, std::map<std::wstring, std::wstring>> files;
};

// The audio system initialised on a FakeAudioDevice (or on the opened device given) with a pool
// of 32 sources and the index of the files named here, the ten event sounds among them
// ("sound\<title>.wav"). The audio system is deleted when this ends.
class FakeAudio
{
public:
    FakeAudio() : FakeAudio(nullptr) {}
    explicit FakeAudio(std::unique_ptr<AudioBackendDevice> openedDevice);
    ~FakeAudio();
    FakeAudio(const FakeAudio&) = delete;
    FakeAudio& operator=(const FakeAudio&) = delete;

    // Adds a file to the index (before the sounds that use it are created).
    void AddFile(const std::wstring& folder, const std::wstring& title);
    void AddFile(const std::wstring& folder, const std::wstring& title, const std::wstring& path);
    // The fake device; only while no device was given.
    FakeAudioDevice& Device() { return *m_device; }
    AudioSystem& Audio() { return *m_audio; }

private:
    AudioSystem* m_audio;
    FakeAudioDevice* m_device = nullptr;
    FakeAudioBackend* m_backend;
};
} // namespace testsupport
