#pragma once
// The audio device on OpenAL 1.1: picks the first listed output device, creates a context on it
// and maps every sound event to source calls. Gains are set as volume squared.
#include "base/audio/AudioDevice.h"

#include <AL/alc.h>

#include <cstdint>
#include <string>
#include <vector>

class OpenALSound;

// One output device as enumeration found it.
struct AudioDeviceInfo
{
    // The ALC device specifier.
    std::string name;
    // Sources a context on it could make, counted up to 512.
    std::uint32_t sourceCount = 0;
    // Bit 0 "EAX2.0" ... bit 3 "EAX5.0".
    std::uint32_t eaxBits = 0;
    // The same bits for "EAX2.0Emulated" ... "EAX5.0Emulated".
    std::uint32_t emulatedEaxBits = 0;
    std::int32_t alcMajorVersion = 0;
    std::int32_t alcMinorVersion = 0;
    bool isDefault = false;
};

class OpenALDevice : public AudioDevice
{
public:
    static constexpr std::uint32_t kMaxCountedSources = 512;
    // Creation flags of the music sound: a streamed WAV when the file is one.
    static constexpr std::uint32_t kMusicCreateFlags = kCreateStreamWave;

    OpenALDevice() = default;
    ~OpenALDevice() override;

    bool GenSource(SourceSlot& slot) override;
    // The listener's gain goes to 0 while muted.
    void SetMuted(bool muted) override;
    void DeleteSource(SourceSlot& slot) override;
    std::unique_ptr<AudioSound> NewSound() override;
    std::unique_ptr<AudioSound> CloneSound(std::uint32_t handle, std::uint32_t createFlags) override;
    // The window is not used. False (with nothing left open) when no device can be opened.
    bool Open(void* window, Notification callback) override;
    void Close() override;
    void OnSoundEvent(std::int32_t event, std::uint32_t handle) override;
    std::uint32_t GetMaxSources() override;
    bool SetListenerVelocity(float x, float y, float z) override;
    bool SetListenerPosition(float x, float y, float z) override;
    bool SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ) override;
    // The reference distance becomes 1 / scale (for sounds started afterwards).
    bool SetDistanceScale(float scale) override;
    bool SetDopplerFactor(float factor) override;
    bool OpenMusic(const std::wstring& path) override;
    void PlayMusic() override;
    void ReleaseMusic() override;
    std::uint32_t PauseMusic(bool pause) override;
    void SetMusicOffset(std::uint32_t offset) override;
    std::uint32_t GetMusicOffset() override;
    float GetMusicVolume() override;
    void SetMusicVolume(float volume) override;
    bool IsMusicPlaying() override;

    // Fills the device list (see AudioDeviceInfo); empty when no device opens.
    void EnumerateDevices();
    // Applies one sound event (the AudioSoundEvent numbers) to the source of the sound's slot.
    void SourceCommand(std::uint32_t handle, std::int32_t command);
    // A streaming pass over one started stream on its slot: the played buffers refilled, a source
    // that ran dry before its refill came played on, the end of a stream whose data is all played
    // reported (the sound stopped, HasStreamEnded).
    void UpdateStreamSource(OpenALSound& sound, const SourceSlot& slot);
    // A 3D sound's rolloff from its distance to the listener: gentle near, steep far.
    void UpdateRolloff(OpenALSound& sound, std::uint32_t source);

    // 0 "ALC_ENUMERATION_EXT" ... 14 "EAX-RAM"; empty for other indices.
    static const char* GetExtensionName(std::int32_t index);

    const std::vector<AudioDeviceInfo>& GetDevices() const { return m_devices; }
    std::uint32_t GetSelectedDevice() const { return m_selectedDevice; }
    float GetReferenceDistance() const { return m_referenceDistance; }
    bool IsOpen() const { return m_context != nullptr; }

private:
    // The sound under the music slot's handle, or null.
    OpenALSound* MusicSound();

    std::vector<AudioDeviceInfo> m_devices;
    std::uint32_t m_selectedDevice = 0;
    float m_referenceDistance = 1.0f;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    // The music sound that OpenMusic made last. The music slot forgets a handle when its music
    // ends; this one is kept so that the next track or ReleaseMusic still releases it.
    std::uint32_t m_musicHandle = 0;
};
