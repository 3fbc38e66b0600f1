// Sounds by handle: creation from the sound index, playing, stopping, releasing, the pending list
// and the pause that follows the game's.
#include "base/audio/AudioBackend.h"
#include "base/audio/AudioBackendDevice.h"
#include "base/audio/AudioHooks.h"
#include "base/audio/AudioSystem.h"
#include "base/utils/LogFormat.h"

#include <algorithm>

std::uint32_t AudioSystem::CreateSound(const std::wstring& name, const std::wstring& folder, std::uint32_t flags)
{
    if (!m_initialized || !device || !m_backend)
    {
        return 0;
    }
    std::wstring path;
    std::uint32_t handle = 0;
    if (m_backend->FindSoundFile(name, folder, path))
    {
        handle = device->CreateSound(flags, path);
    }
    if (handle == 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"Can't create sound #/#", folder, name);
    }
    return handle;
}

void AudioSystem::PlaceListener()
{
    // A listener the camera pass could not place stands at the origin, where the sounds relative
    // to it (every sound but the 3D ones) play alike.
    listenerPosition = {0.0f, 0.0f, 0.0f};
    listenerValid = true;
}

void AudioSystem::PlaySound(std::uint32_t handle, bool loop, bool keep)
{
    if (!m_initialized || !device || !device->HasSound(handle))
    {
        return;
    }
    device->SetSoundFlag(handle, kSoundKeep, keep);
    // A sound kept through the pause plays as if the game ran.
    const bool gamePaused = keep ? false : paused;
    device->SetSoundFlag(handle, kSoundLooping, loop);
    if (!listenerValid)
    {
        // The pass places the listener at the camera; without a camera (or a followed object)
        // it stands at the origin, so that sounds relative to it still play.
        UpdateMusicAndCam();
        if (!listenerValid)
        {
            PlaceListener();
        }
    }
    // Speech always has the source kept for it; every other sound needs a free one.
    const bool speech = (device->GetSoundFlags(handle) & kSoundSpeech) != 0;
    if (!speech && device->FindFreeSlot() < 0)
    {
        if (loop)
        {
            AddPendingSound(handle);
            device->PauseSound(handle);
        }
        return;
    }
    if (!gamePaused && listenerValid)
    {
        device->PlaySound(handle);
    }
    else
    {
        device->PauseSound(handle);
    }
}

void AudioSystem::StopSound(std::uint32_t handle)
{
    std::erase(pendingSounds, handle);
    if (device)
    {
        device->StopSound(handle);
    }
}

void AudioSystem::ReleaseSound(std::uint32_t handle)
{
    std::erase(pendingSounds, handle);
    if (device)
    {
        device->ReleaseSound(handle);
    }
}

void AudioSystem::AddPendingSound(std::uint32_t handle)
{
    if (std::find(pendingSounds.begin(), pendingSounds.end(), handle) == pendingSounds.end())
    {
        pendingSounds.push_back(handle);
    }
}

void AudioSystem::SetSoundHandleVolume(std::uint32_t handle, float volume)
{
    if (device)
    {
        device->SetSoundVolume(handle, volume);
    }
}

bool AudioSystem::IsSoundPlaying(std::uint32_t handle) const
{
    return device && device->IsSoundPlaying(handle);
}

bool AudioSystem::UpdatePause()
{
    if (!device || device->IsSuspended())
    {
        return false;
    }
    paused = IsGamePaused() || device->IsSuspended();
    if (paused && !previousPaused)
    {
        for (const std::uint32_t handle : device->GetSlotHandles())
        {
            const std::uint8_t flags = device->GetSoundFlags(handle);
            if (!device->HasSound(handle) || (flags & kSoundKeep) != 0)
            {
                continue;
            }
            if ((flags & kSoundLooping) != 0)
            {
                AddPendingSound(handle);
            }
            device->PauseSound(handle);
        }
    }
    previousPaused = paused;
    return paused;
}
