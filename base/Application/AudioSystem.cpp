#include "base/Application/AudioSystem.h"

#include "base/Application/ApplicationHooks.h"
#include "base/utils/Singleton.h"

namespace
{
const AudioSystem::Mixer& InstalledMixer()
{
    return GetApplicationHooks().audioMixer;
}
} // namespace

AudioSystem* AUDIOSYSTEM()
{
    return AccessSingleton<AudioSystem>();
}

AudioSystem::~AudioSystem()
{
    ReleaseSingleton(this);
}

void AudioSystem::SetSoundVolume(float volume)
{
    soundVolumePercent = static_cast<std::int32_t>(volume * 100.0f);
    if (InstalledMixer().soundGain)
    {
        InstalledMixer().soundGain(volume);
    }
}

void AudioSystem::SetSpeechVolume(float volume)
{
    speechVolumePercent = static_cast<std::int32_t>(volume * 100.0f);
    if (InstalledMixer().speechGain)
    {
        InstalledMixer().speechGain(volume);
    }
}

void AudioSystem::UpdateMusicFade(std::int32_t channel, float volume)
{
    if (InstalledMixer().musicFade)
    {
        InstalledMixer().musicFade(channel, volume);
    }
}
