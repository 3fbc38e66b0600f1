// The sound and speech volumes the options set, applied to every sound that plays or waits.
#include "base/audio/AudioSystem.h"

#include "base/audio/AudioBackendDevice.h"

#include <algorithm>

void AudioSystem::SetSoundVolume(float volume)
{
    soundVolumePercent = static_cast<std::int32_t>(volume * 100.0f);
    if (!device)
    {
        return;
    }
    for (const std::uint32_t handle : pendingSounds)
    {
        device->SetSoundVolume(handle, volume);
    }
    for (const std::uint32_t handle : device->GetSlotHandles())
    {
        if (handle == speechHandle)
        {
            continue;
        }
        device->SetSoundVolume(handle, volume);
        // Silenced looping sounds give up their source and wait; they resume once the volume
        // comes back.
        if (volume <= 0.0f && (device->GetSoundFlags(handle) & kSoundLooping) != 0)
        {
            AddPendingSound(handle);
            device->PauseSound(handle);
        }
    }
    for (const EventSound& sound : m_eventSounds)
    {
        if (sound.handle != 0)
        {
            device->SetSoundVolume(sound.handle, sound.volumeFactor * volume);
        }
    }
    // The 3D sounds take their volumes from their objects, and the sounds a volume of 0 paused
    // resume from the pending list.
    UpdateAllSounds();
}

void AudioSystem::SetSpeechVolume(float volume)
{
    speechVolumePercent = static_cast<std::int32_t>(volume * 100.0f);
    if (device && speechHandle != 0)
    {
        device->SetSoundVolume(speechHandle, volume);
    }
}
