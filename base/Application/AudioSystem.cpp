#include "base/Application/AudioSystem.h"

#include "base/Application/ApplicationHooks.h"
#include "base/Application/AudioBackend.h"
#include "base/Application/AudioOutput.h"
#include "base/utils/Singleton.h"

#include <cstddef>

namespace
{
const AudioSystem::Mixer& InstalledMixer()
{
    return GetApplicationHooks().audioMixer;
}

constexpr const wchar_t* kEventSoundNames[kEventSoundCount] = {
    L"succeed", L"failed",  L"objectivecompleted", L"photo", L"buildobject", L"buildplant", L"sell",
    L"rain",    L"thunder", L"thunderaggressive",
};
} // namespace

std::wstring GetEventSoundName(std::int32_t index)
{
    return index >= 0 && index < kEventSoundCount ? kEventSoundNames[index] : L"";
}

std::array<AudioSystem::EventSound, kEventSoundCount> AudioSystem::MakeEventSounds()
{
    // Each event sound has its own handle from the start: nothing creates sounds before the
    // device does.
    std::array<EventSound, kEventSoundCount> sounds{};
    for (std::int32_t index = 0; index < kEventSoundCount; ++index)
    {
        sounds[static_cast<std::size_t>(index)].handle = static_cast<std::uint32_t>(index) + 1u;
    }
    return sounds;
}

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
    for (EventSound& sound : m_eventSounds)
    {
        sound.volume = sound.volumeFactor * static_cast<float>(soundVolumePercent) * 0.01f;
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

std::uint32_t AudioSystem::PlayEventSound(std::int32_t index, bool loop, bool /*keep*/, float volumeFactor)
{
    if (index < 0 || index >= kEventSoundCount)
    {
        return 0;
    }
    EventSound& sound = m_eventSounds[static_cast<std::size_t>(index)];
    sound.volumeFactor = volumeFactor;
    sound.volume = volumeFactor * static_cast<float>(soundVolumePercent) * 0.01f;
    // An event sound always starts again from the beginning.
    StopSound(sound.handle);
    sound.looping = loop;
    sound.playing = loop;
    ++sound.plays;
    return sound.handle;
}

void AudioSystem::StopSound(std::uint32_t handle)
{
    if (EventSound* sound = FindByHandle(handle))
    {
        sound->playing = false;
        sound->looping = false;
    }
}

void AudioSystem::ResetLevelSounds()
{
    for (EventSound& sound : m_eventSounds)
    {
        sound.playing = false;
        sound.looping = false;
    }
}

bool AudioSystem::IsSoundPlaying(std::uint32_t handle) const
{
    for (const EventSound& sound : m_eventSounds)
    {
        if (handle != 0 && sound.handle == handle)
        {
            return sound.playing;
        }
    }
    return false;
}

const AudioSystem::EventSound* AudioSystem::GetEventSound(std::int32_t index) const
{
    return index >= 0 && index < kEventSoundCount ? &m_eventSounds[static_cast<std::size_t>(index)] : nullptr;
}

AudioSystem::EventSound* AudioSystem::FindByHandle(std::uint32_t handle)
{
    for (EventSound& sound : m_eventSounds)
    {
        if (handle != 0 && sound.handle == handle)
        {
            return &sound;
        }
    }
    return nullptr;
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
