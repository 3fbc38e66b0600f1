#pragma once
// The audio system's volume state, which the options write. Playback (channels, gains of the
// playing sounds and speech) belongs to the audio subsystem, which reads these volumes and hears
// about changes through its mixer (ApplicationHooks::audioMixer).
#include <cstdint>
#include <functional>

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

    AudioSystem() = default;
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // volume 0..1; the percent kept is truncated.
    void SetSoundVolume(float volume);
    void SetSpeechVolume(float volume);
    // Sets a music channel's gain and fade level at once.
    void UpdateMusicFade(std::int32_t channel, float volume);

    std::int32_t musicVolumePercent = 100;
    std::int32_t soundVolumePercent = 100;
    std::int32_t speechVolumePercent = 100;
};

AudioSystem* AUDIOSYSTEM();
