#include "base/Application/AudioSystem.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/AudioBackend.h"
#include "base/Application/AudioBackendDevice.h"
#include "base/Application/AudioOutput.h"
#include "base/utils/Singleton.h"

#include <cstddef>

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
    if (device)
    {
        for (const EventSound& sound : m_eventSounds)
        {
            if (sound.handle != 0)
            {
                device->SetSoundVolume(sound.handle, sound.volumeFactor * volume);
            }
        }
    }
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

void AudioSystem::ResetLevelSounds()
{
    if (device)
    {
        device->ReleaseAllSounds();
    }
    oneShotSounds.clear();
    pendingSounds.clear();
    // Releasing took the event sounds too.
    CreateEventSounds();
}

bool AudioSystem::Initialize()
{
    m_initialized = true;
    return true;
}

void AudioSystem::OnWindowActivation(bool active)
{
    // Activation can be reported again without a change (focus returning to the active window);
    // only a change pauses or resumes the music, so it is paused and resumed once each.
    if (active == m_windowActive)
    {
        return;
    }
    m_windowActive = active;
    if (m_output)
    {
        m_output->SetSuspended(!active);
        m_output->PauseMusic(!active);
    }
}
