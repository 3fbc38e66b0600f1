#include "base/Application/AudioSystem.h"

#include "base/utils/Singleton.h"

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
    if (m_mixer.soundGain)
    {
        m_mixer.soundGain(volume);
    }
}

void AudioSystem::SetSpeechVolume(float volume)
{
    speechVolumePercent = static_cast<std::int32_t>(volume * 100.0f);
    if (m_mixer.speechGain)
    {
        m_mixer.speechGain(volume);
    }
}

void AudioSystem::UpdateMusicFade(std::int32_t channel, float volume)
{
    if (m_mixer.musicFade)
    {
        m_mixer.musicFade(channel, volume);
    }
}
