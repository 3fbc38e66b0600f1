#pragma once
// The audio system's volume state, which the options write, and its ten event sounds, which game
// code plays by index. Playback (channels, gains of the playing sounds and speech) belongs to the
// audio subsystem, which reads these volumes and hears about changes through its mixer
// (ApplicationHooks::audioMixer). Until its device exists, the event sounds are kept as entries
// of the table: playing one records its volume and, for a looping one, that it plays until it is
// stopped (a one-shot sound has nothing to play it and is over at once).
#include "platform/win32/Win32Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class AudioOutput;

// Index into the event sound table; the name is the sound file's title.
enum AudioEventSound : std::int32_t
{
    kEventSoundSucceed = 0,
    kEventSoundFailed = 1,
    kEventSoundObjectiveCompleted = 2,
    kEventSoundPhoto = 3,
    kEventSoundBuildObject = 4,
    kEventSoundBuildPlant = 5,
    kEventSoundSell = 6,
    kEventSoundRain = 7,
    kEventSoundThunder = 8,
    kEventSoundThunderAggressive = 9,
    kEventSoundCount = 10,
};

// "succeed" ... "thunderaggressive"; empty for any other index.
std::wstring GetEventSoundName(std::int32_t index);

class AudioSystem
{
public:
    // What the playing sounds are told when a volume changes.
    struct Mixer
    {
        std::function<void(float)> soundGain;
        std::function<void(float)> speechGain;
        std::function<void(std::int32_t, float)> musicFade;
    };

    static constexpr std::int32_t kMusicChannel = 0;

    // One entry of the event sound table.
    struct EventSound
    {
        float volumeFactor = 0.0f;
        // 0 is "none".
        std::uint32_t handle = 0;
        // Volume of the latest play: factor x sound volume percent x 0.01.
        float volume = 0.0f;
        bool playing = false;
        bool looping = false;
        // Times the sound was started.
        std::uint32_t plays = 0;
    };

    AudioSystem() = default;
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // volume 0..1; the percent kept is truncated.
    void SetSoundVolume(float volume);
    void SetSpeechVolume(float volume);
    // Sets a music channel's gain and fade level at once.
    void UpdateMusicFade(std::int32_t channel, float volume);

    // Restarts the event sound from the beginning at volume factor x sound volume; keep lets it
    // play on while the game is paused. Answers its handle (0 for an index outside the table).
    std::uint32_t PlayEventSound(std::int32_t index, bool loop, bool keep, float volumeFactor);
    // Stops a playing sound; handle 0 and unknown handles are ignored.
    void StopSound(std::uint32_t handle);
    bool IsSoundPlaying(std::uint32_t handle) const;
    // A new or loaded level: every sound stops (the object, music and environment sound lists
    // belong to the audio subsystem, which clears them through its own reset).
    void ResetLevelSounds();
    // The entry of an index; null outside the table.
    const EventSound* GetEventSound(std::int32_t index) const;

    // The running sound output (not owned; null detaches it; an audio device detaches itself
    // when it is deleted).
    void SetOutput(AudioOutput* output) { m_output = output; }
    AudioOutput* GetOutput() const { return m_output; }
    // The main window lost (false) or regained (true) activation: the output is suspended and its
    // music paused, then both resumed. A repeated notice of the same state changes nothing.
    void OnWindowActivation(bool active);
    bool IsWindowActive() const { return m_windowActive; }

    // The start's audio step: takes the main window; the device and its output come with the
    // audio subsystem, which attaches its output (SetOutput) when it opens one.
    bool Initialize();
    bool IsInitialized() const { return m_initialized; }
    // The window the sound output follows (the main window).
    HWND window = nullptr;

    std::int32_t musicVolumePercent = 100;
    std::int32_t soundVolumePercent = 100;
    std::int32_t speechVolumePercent = 100;

private:
    EventSound* FindByHandle(std::uint32_t handle);

    std::array<EventSound, kEventSoundCount> m_eventSounds = MakeEventSounds();
    AudioOutput* m_output = nullptr;
    bool m_windowActive = true;
    bool m_initialized = false;

    static std::array<EventSound, kEventSoundCount> MakeEventSounds();
};

AudioSystem* AUDIOSYSTEM();
