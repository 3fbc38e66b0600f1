// Sounds played once and released when they have ended: effects, message sounds and the one
// speech, with the music ducked while they play.
#include "base/audio/AudioBackendDevice.h"
#include "base/audio/AudioSystem.h"

namespace
{
// The music's duck targets while a message sound or a speech plays.
constexpr float kMessageDuckTarget = 0.1f;
constexpr float kSpeechDuckTarget = 0.5f;
} // namespace

// Splits at the last backslash: "fx\door\open.wav" becomes the name "open.wav" in the folder
// "fx\door". A path without one is taken as a name with an empty folder.
std::uint32_t AudioSystem::PlaySoundPath(const std::wstring& path, std::int32_t kind, float volume)
{
    const std::size_t cut = path.rfind(L'\\');
    if (cut == std::wstring::npos)
    {
        return PlaySoundFile(path, std::wstring(), kind, volume);
    }
    return PlaySoundFile(path.substr(cut + 1), path.substr(0, cut), kind, volume);
}

// Returns the handle, or 0 when nothing was created. The handle stays in oneShotSounds, and
// UpdateOneShotSounds releases it once the sound has ended. The volume argument counts only for
// message sounds.
std::uint32_t AudioSystem::PlaySoundFile(const std::wstring& name, const std::wstring& folder, std::int32_t kind,
                                         float volume)
{
    if (!m_initialized)
    {
        return 0;
    }
    // Speech is let through because it has a volume of its own.
    if ((kind == kSoundFileEffect || kind == kSoundFileMessage) && soundVolumePercent == 0)
    {
        return 0;
    }
    // CreateSound gives a handle only when there is a device, so the cases below use the device
    // unchecked.
    const std::uint32_t handle = CreateSound(name, folder, kCreateOneShot);
    if (handle == 0)
    {
        return 0;
    }
    bool keep = false;
    switch (kind)
    {
    case kSoundFileEffect:
        device->SetSoundVolume(handle, static_cast<float>(soundVolumePercent) * 0.01f);
        break;
    case kSoundFileMessage:
        if (volume != 1.0f)
        {
            device->SetSoundVolume(handle, volume);
        }
        duckTargetLevel = kMessageDuckTarget;
        break;
    case kSoundFileSpeech:
        // The earlier speech gives way to the new one, but its handle stays listed until
        // UpdateOneShotSounds releases it.
        StopSound(speechHandle);
        // PlaySound reads this flag to skip its search for a free slot, so it is set before the
        // call.
        device->SetSoundFlag(handle, kSoundSpeech, true);
        device->SetSoundVolume(handle, static_cast<float>(speechVolumePercent) * 0.01f);
        device->SetSoundFlag(handle, kSoundInRange, speechVolumePercent > 0);
        speechHandle = handle;
        duckTargetLevel = kSpeechDuckTarget;
        keep = true;
        break;
    default:
        break;
    }
    PlaySound(handle, false, keep);
    oneShotSounds.push_back(handle);
    // Ducking starts with the first sound on an empty list and ends in UpdateOneShotSounds when
    // the list is empty again.
    if (oneShotSounds.size() == 1 && duckOnOneShot)
    {
        ducking = true;
    }
    return handle;
}

bool AudioSystem::UpdateOneShotSounds()
{
    if (!m_initialized || oneShotSounds.empty())
    {
        return false;
    }
    for (auto entry = oneShotSounds.begin(); entry != oneShotSounds.end();)
    {
        const std::uint32_t handle = *entry;
        const bool exists = device && device->HasSound(handle);
        // A paused sound is not playing but has not ended either; without the flag test a game
        // pause would release it.
        if (exists && ((device->GetSoundFlags(handle) & kSoundPaused) != 0 || device->IsSoundPlaying(handle)))
        {
            ++entry;
            continue;
        }
        if (exists)
        {
            // The callback comes before the release, while the handle still names a sound.
            if ((device->GetSoundFlags(handle) & kSoundSpeech) != 0 && speechFinished)
            {
                speechFinished->OnSpeechFinished(handle);
            }
            ReleaseSound(handle);
        }
        // Handles the device no longer knows leave the list here too, without a callback.
        entry = oneShotSounds.erase(entry);
    }
    if (oneShotSounds.empty())
    {
        ducking = false;
    }
    return false;
}

// Takes ownership and replaces the earlier callback; null ends the notices.
void AudioSystem::SetSpeechFinishedCallback(std::unique_ptr<SpeechFinishedCallback> callback)
{
    speechFinished = std::move(callback);
}
