/*
 * Links the application and the audio system through tables of functions. AddAudioApplicationHooks
 * fills the application's sound entries with the local functions, which forward to the AUDIOSYSTEM
 * instance. IsGamePaused and GetMasterCameraPlacement go the other way and query the AudioHooks
 * table.
 */
#include "base/audio/AudioHooks.h"

#include "base/Application/ApplicationHooks.h"
#include "base/audio/AudioOutput.h"
#include "base/audio/AudioSystem.h"

namespace
{
void MuteOutput(bool muted)
{
    if (AudioOutput* output = AUDIOSYSTEM()->GetOutput())
    {
        output->SetMuted(muted);
    }
}

void WindowActivated(bool active)
{
    AUDIOSYSTEM()->OnWindowActivation(active);
}

void SetMusicVolume(float volume)
{
    // The cast truncates, so 0.999 is kept as 99 percent, while the fade below gets the exact
    // volume.
    AUDIOSYSTEM()->musicVolumePercent = static_cast<std::int32_t>(volume * 100.0f);
    AUDIOSYSTEM()->UpdateMusicFade(volume);
}

void SetSoundVolume(float volume)
{
    AUDIOSYSTEM()->SetSoundVolume(volume);
}

void SetSpeechVolume(float volume)
{
    AUDIOSYSTEM()->SetSpeechVolume(volume);
}
} // namespace

bool IsGamePaused()
{
    return AudioHooks::Ask(&AudioHooks::gamePaused, false);
}

bool GetMasterCameraPlacement(ListenerPlacement& placement)
{
    return AudioHooks::Ask(&AudioHooks::masterCamera, false, placement);
}

void AddAudioApplicationHooks(ApplicationHooks& hooks)
{
    hooks.sound.windowActivated = &WindowActivated;
    hooks.sound.muteOutput = &MuteOutput;
    hooks.sound.musicVolume = &SetMusicVolume;
    hooks.sound.soundVolume = &SetSoundVolume;
    hooks.sound.speechVolume = &SetSpeechVolume;
}
