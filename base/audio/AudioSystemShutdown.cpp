// Ending the audio system, and the lighter reset between levels: sounds are released, the
// level's lists emptied; a reset keeps the device, the index, the settings and the music.
#include "base/audio/AudioSystem.h"

#include "base/audio/AudioBackend.h"
#include "base/audio/MusicFade.h"

void AudioSystem::ClearSounds()
{
    if (device)
    {
        device->ReleaseAllSounds();
    }
    // The sounds of the sets went with the device's release.
    objectSounds.clear();
    m_soundKeyOrder.clear();
    oneShotSounds.clear();
    pendingSounds.clear();
}

void AudioSystem::Shutdown()
{
    ClearSounds();
    if (musicMode != kMusicModeSingleFile)
    {
        musicMode = kMusicModeNone;
    }
    musicState = kMusicStateFadingOut;
    if (device)
    {
        if (m_output == device.get())
        {
            m_output = nullptr;
        }
        device.reset();
    }
    if (m_initialized)
    {
        RemoveUpdateListeners();
    }
    if (m_backend)
    {
        m_backend->ClearSoundIndex();
        m_backend.reset();
    }
    environmentSoundList.clear();
    underwaterSoundList.clear();
    environmentSound = 0;
    underwaterSound = 0;
    musicPlayList.clear();
    musicListIndex = 0;
    speechFinished.reset();
    m_eventSounds.fill(EventSound{});
    GetMusicFade().restart = true;
    GetMusicFade().pending = false;
    musicHeightAttenuation = false;
    listenerValid = false;
    m_initialized = false;
    paused = false;
    previousPaused = false;
}

void AudioSystem::ResetLevelSounds()
{
    ClearSounds();
    objectSounds.clear();
    musicPlayList.clear();
    environmentSoundList.clear();
    underwaterSoundList.clear();
    environmentSound = 0;
    underwaterSound = 0;
    listenerPosition = {-100000.0f, -100000.0f, -100000.0f};
    listenerValid = false;
    musicListIndex = 0;
    followedObjectId = 0;
    // The release above took the event sounds too.
    CreateEventSounds();
}
