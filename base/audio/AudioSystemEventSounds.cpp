// The ten event sounds game code plays by index ("succeed" ... "thunderaggressive" in the sound
// folder): made at initialisation and at every level reset, restarted at every play.
#include "base/Application/ObjectFolders.h"
#include "base/audio/AudioBackendDevice.h"
#include "base/audio/AudioSystem.h"

#include <cstddef>

namespace
{
constexpr const wchar_t* kEventSoundNames[kEventSoundCount] = {
    L"succeed", L"failed",  L"objectivecompleted", L"photo", L"buildobject", L"buildplant", L"sell",
    L"rain",    L"thunder", L"thunderaggressive",
};
} // namespace

std::wstring GetEventSoundName(std::int32_t index)
{
    return index >= 0 && index < kEventSoundCount ? kEventSoundNames[index] : L"";
}

void AudioSystem::CreateEventSounds()
{
    m_eventSounds.fill(EventSound{});
    const std::wstring folder = GetFolder("sound");
    for (std::int32_t index = 0; index < kEventSoundCount; ++index)
    {
        m_eventSounds[static_cast<std::size_t>(index)].handle =
            CreateSound(GetEventSoundName(index), folder, kCreateEventSound);
    }
}

void AudioSystem::PlayEventSound(std::int32_t index, bool loop, bool keep, float volumeFactor)
{
    // Quest files hand in numbers of their own: only the table's indices play.
    if (index < 0 || index >= kEventSoundCount)
    {
        return;
    }
    EventSound& sound = m_eventSounds[static_cast<std::size_t>(index)];
    if (!m_initialized || sound.handle == 0 || !device || !device->HasSound(sound.handle))
    {
        return;
    }
    sound.volumeFactor = volumeFactor;
    device->SetSoundVolume(sound.handle, volumeFactor * static_cast<float>(soundVolumePercent) * 0.01f);
    StopSound(sound.handle);
    PlaySound(sound.handle, loop, keep);
}

const AudioSystem::EventSound* AudioSystem::GetEventSound(std::int32_t index) const
{
    return index >= 0 && index < kEventSoundCount ? &m_eventSounds[static_cast<std::size_t>(index)] : nullptr;
}
