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
    Shutdown();
    ReleaseSingleton(this);
}

void AudioSystem::UpdateMusicFade(std::int32_t channel, float volume)
{
    if (InstalledMixer().musicFade)
    {
        InstalledMixer().musicFade(channel, volume);
    }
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
