// The environment sound: one sound of the level's list at a time, played once and quieter with
// the camera's height, the next one picked at random when it has ended; below the water surface
// one looping sound of the underwater list instead.
#include "base/audio/AudioSystem.h"

#include "base/Application/ObjectFolders.h"
#include "base/audio/AudioBackendDevice.h"
#include "platform/win32/RandomNumbers.h"

namespace
{
// The list must not be empty, because the remainder by its size would divide by zero; both callers
// return on an empty list first.
const std::wstring& PickTitle(const std::vector<std::wstring>& titles)
{
    return titles[static_cast<std::size_t>(win32::rand()) % titles.size()];
}
} // namespace

// Full volume below one height, a linear fall up to the second, then a constant floor. With
// heights 100 and 300 and a least factor of 0.2, height 200 gives 1 - 0.8 * 100 / 200 = 0.6 of the
// base.
float AudioSystem::EnvironmentHeightVolume(float height) const
{
    const float base = settings.environmentSoundVolumeFactor * static_cast<float>(soundVolumePercent) * 0.01f;
    const float full = settings.environmentSoundMaxVolumeHeight;
    const float quiet = settings.environmentSoundMinVolumeHeight;
    const float least = settings.environmentSoundMinVolumeFactor;
    if (full > height)
    {
        return base;
    }
    // Here height is at least full, so passing this test also means the divisor quiet - full is
    // above zero.
    if (quiet - full > height - full)
    {
        return base * (1.0f - (1.0f - least) * (height - full) / (quiet - full));
    }
    return base * least;
}

void AudioSystem::UpdateEnvironmentSound(float height)
{
    if (paused || !device)
    {
        return;
    }
    if (cameraUnderwater > 0.0f)
    {
        StopSound(environmentSound);
        if (underwaterSound != 0)
        {
            // Reached with a stopped sound after the camera has surfaced and dived again. This
            // pass just releases it; the next one, finding the handle 0, picks a new title.
            if (!device->HasSound(underwaterSound) || !device->IsSoundPlaying(underwaterSound))
            {
                ReleaseSound(underwaterSound);
                underwaterSound = 0;
            }
            return;
        }
        if (underwaterSoundList.empty())
        {
            return;
        }
        underwaterSound = CreateSound(PickTitle(underwaterSoundList), GetFolder("sound"), kCreateEventSound);
        if (device->HasSound(underwaterSound))
        {
            // Depth plays no part in this volume, and it is set once at the start, whereas the
            // environment sound's is recalculated on every pass.
            device->SetSoundVolume(underwaterSound, settings.environmentSoundVolumeFactor *
                                                        static_cast<float>(soundVolumePercent) * 0.01f);
            device->SetSoundFlag(underwaterSound, kSoundLooping, true);
            device->PlaySound(underwaterSound);
        }
        return;
    }
    StopSound(underwaterSound);
    if (environmentSound != 0)
    {
        if (device->HasSound(environmentSound) && device->IsSoundPlaying(environmentSound))
        {
            device->SetSoundVolume(environmentSound, EnvironmentHeightVolume(height));
            return;
        }
        // Release and restart take separate passes: the cleared handle lets the next pass reach
        // the random pick below.
        ReleaseSound(environmentSound);
        environmentSound = 0;
        return;
    }
    if (environmentSoundList.empty())
    {
        return;
    }
    environmentSound = CreateSound(PickTitle(environmentSoundList), GetFolder("environment"), kCreateEventSound);
    if (device->HasSound(environmentSound))
    {
        device->SetSoundVolume(environmentSound, EnvironmentHeightVolume(height));
        // It plays once; a later pass picks the next one.
        device->SetSoundFlag(environmentSound, kSoundLooping, false);
        device->PlaySound(environmentSound);
    }
}

void AudioSystem::SetEnvironmentSoundList(const std::vector<std::wstring>& titles)
{
    environmentSoundList.clear();
    // Without this the old list's sound would play on to its end before the new titles got a turn.
    ReleaseSound(environmentSound);
    environmentSound = 0;
    environmentSoundList = titles;
}

// An empty list leaves out as it was, so the caller can't take old contents there for the current
// list.
void AudioSystem::GetEnvironmentSoundList(std::vector<std::wstring>& out) const
{
    if (!environmentSoundList.empty())
    {
        out = environmentSoundList;
    }
}

// Follows the same rule as GetEnvironmentSoundList: out is replaced only by a list with entries.
void AudioSystem::GetUnderwaterSoundList(std::vector<std::wstring>& out) const
{
    if (!underwaterSoundList.empty())
    {
        out = underwaterSoundList;
    }
}
