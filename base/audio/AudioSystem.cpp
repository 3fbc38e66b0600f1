#include "base/audio/AudioSystem.h"

#include "base/audio/AudioBackend.h"
#include "base/audio/AudioBackendDevice.h"
#include "base/audio/AudioHooks.h"
#include "base/audio/AudioOutput.h"
#include "base/utils/Singleton.h"

#include <cstddef>

AudioSystem* AUDIOSYSTEM()
{
    return AccessSingleton<AudioSystem>();
}

AudioSystem::~AudioSystem()
{
    Shutdown();
    ReleaseSingleton(this);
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
