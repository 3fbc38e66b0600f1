/*
 * Replaces the sound hardware and the sound folders with records in memory. The device keeps one
 * record per sound handle and a pool of slots holding the handles that were given a source; slot 0
 * is for speech, the others for the rest. The backend looks names up in a map of folders and
 * titles. FakeAudio puts both into the audio system's singleton, after which tests read the
 * records and end sounds with Finish.
 */
#include "FakeAudioDevice.h"

#include "base/Application/ObjectFolders.h"
#include "base/utils/Singleton.h"

#include <algorithm>
#include <cwctype>

// The friend of AudioSystem through which the fake stands in for the start's audio step.
struct AudioSystemTestAccess
{
    // Sets only the private members; the device has to be in place already, as FakeAudio's
    // constructor sees to.
    static void Start(AudioSystem& audio, std::unique_ptr<AudioBackend> backend)
    {
        audio.m_backend = std::move(backend);
        audio.m_initialized = true;
    }
};

namespace testsupport
{
namespace
{
// Changes A to Z alone, whatever the locale. Filing and lookup both use it, so a folder or title
// is found in any case.
std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
    {
        if (c >= L'A' && c <= L'Z')
        {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return text;
}
} // namespace

std::uint32_t FakeAudioDevice::CreateSound(std::uint32_t createFlags, const std::wstring& path)
{
    // An empty or refused path gives handle 0, the value that also marks an empty slot. Handles
    // keep counting up even after ReleaseAllSounds, so an old one is not given to a new sound.
    if (path.empty() || refusedPaths.count(path) != 0)
    {
        return 0;
    }
    Sound sound;
    sound.path = path;
    sound.createFlags = createFlags;
    m_sounds[++m_nextHandle] = sound;
    return m_nextHandle;
}

void FakeAudioDevice::ReleaseSound(std::uint32_t handle)
{
    // The slot is emptied first, so the pool never names the erased sound.
    FreeSlotOf(handle);
    m_sounds.erase(handle);
}

void FakeAudioDevice::ReleaseAllSounds()
{
    m_sounds.clear();
    // The slots are emptied but their number stays as allocated.
    std::fill(m_pool.begin(), m_pool.end(), 0u);
}

std::uint32_t FakeAudioDevice::AllocateSources(std::uint32_t wanted)
{
    // Grants the smaller of the two numbers: 32 wanted with a maximum of 8 gives 8 empty slots.
    // Calling it again drops all earlier slot assignments.
    m_pool.assign(std::min(wanted, m_maxSources), 0u);
    return static_cast<std::uint32_t>(m_pool.size());
}

std::int32_t FakeAudioDevice::FindFreeSlot()
{
    // The search starts at 1 because slot 0 is kept for speech. A slot is free when its handle has
    // no record, or when its sound neither plays nor is paused; -1 means that none is.
    for (std::size_t slot = 1; slot < m_pool.size(); ++slot)
    {
        const Sound* sound = Find(m_pool[slot]);
        if (!sound || (!(sound->flags & kSoundPaused) && !sound->playing))
        {
            return static_cast<std::int32_t>(slot);
        }
    }
    return -1;
}

std::vector<std::uint32_t> FakeAudioDevice::GetSlotHandles()
{
    std::vector<std::uint32_t> handles;
    // A sound ended by Finish is still listed until its slot is taken or freed.
    std::copy_if(m_pool.begin(), m_pool.end(), std::back_inserter(handles), [](std::uint32_t h) { return h != 0; });
    return handles;
}

std::uint8_t FakeAudioDevice::GetSoundFlags(std::uint32_t handle)
{
    const Sound* sound = Find(handle);
    return sound ? sound->flags : 0;
}

void FakeAudioDevice::SetSoundFlag(std::uint32_t handle, std::uint8_t mask, bool on)
{
    if (Sound* sound = Find(handle))
    {
        // Only the bits of the mask change: flags 5 with mask 4 become 1 when switched off and
        // stay 5 when switched on.
        sound->flags = static_cast<std::uint8_t>(on ? sound->flags | mask : sound->flags & ~mask);
    }
}

void FakeAudioDevice::PlaySound(std::uint32_t handle)
{
    Sound* sound = Find(handle);
    if (!sound)
    {
        return;
    }
    // Giving up its own slot first lets a sound restart in a full pool: with slots {0, 7, 9},
    // playing 7 again empties slot 1 and takes it back.
    FreeSlotOf(handle);
    // Speech takes slot 0 without asking whether it is occupied.
    const std::int32_t slot = (sound->flags & kSoundSpeech) ? 0 : FindFreeSlot();
    // The size check matters for speech before any sources are allocated, when slot 0 does not
    // exist. Without a slot the play is not counted, yet the paused flag is still cleared below.
    if (slot >= 0 && static_cast<std::size_t>(slot) < m_pool.size())
    {
        m_pool[static_cast<std::size_t>(slot)] = handle;
        sound->playing = true;
        ++sound->plays;
    }
    sound->flags &= static_cast<std::uint8_t>(~kSoundPaused);
}

void FakeAudioDevice::StopSound(std::uint32_t handle)
{
    if (Sound* sound = Find(handle))
    {
        FreeSlotOf(handle);
        sound->playing = false;
        // Counts every stop asked for, even of a sound that was not playing.
        ++sound->stops;
        sound->flags &= static_cast<std::uint8_t>(~(kSoundPaused | kSoundLooping));
    }
}

void FakeAudioDevice::PauseSound(std::uint32_t handle)
{
    if (Sound* sound = Find(handle))
    {
        // A paused sound holds no slot, so PlaySound has to find one again to resume it. Unlike
        // StopSound, this keeps the looping flag.
        FreeSlotOf(handle);
        sound->playing = false;
        sound->flags |= kSoundPaused;
    }
}

bool FakeAudioDevice::IsSoundPlaying(std::uint32_t handle)
{
    const Sound* sound = Find(handle);
    return sound && sound->playing;
}

void FakeAudioDevice::SetSoundVolume(std::uint32_t handle, float volume)
{
    if (Sound* sound = Find(handle))
    {
        sound->volume = volume;
    }
}

float FakeAudioDevice::GetSoundVolume(std::uint32_t handle)
{
    const Sound* sound = Find(handle);
    return sound ? sound->volume : 0.0f;
}

void FakeAudioDevice::SetSoundPitch(std::uint32_t handle, float pitch)
{
    if (Sound* sound = Find(handle))
    {
        sound->pitch = pitch;
    }
}

void FakeAudioDevice::SetSoundDistances(std::uint32_t handle, float minimum, float maximum)
{
    if (Sound* sound = Find(handle))
    {
        sound->minDistance = minimum;
        sound->maxDistance = maximum;
    }
}

void FakeAudioDevice::SetSoundPosition(std::uint32_t handle, float x, float y, float z)
{
    if (Sound* sound = Find(handle))
    {
        sound->position = {x, y, z};
    }
}

void FakeAudioDevice::UpdateSoundRolloff(std::uint32_t handle)
{
    if (Sound* sound = Find(handle))
    {
        // Only the request is counted; no rolloff is worked out.
        ++sound->rolloffUpdates;
    }
}

std::uint32_t FakeAudioDevice::GetSoundOwner(std::uint32_t handle)
{
    const Sound* sound = Find(handle);
    return sound ? sound->owner : 0;
}

void FakeAudioDevice::SetSoundOwner(std::uint32_t handle, std::uint32_t ownerId)
{
    if (Sound* sound = Find(handle))
    {
        sound->owner = ownerId;
    }
}

bool FakeAudioDevice::SetListenerPosition(float x, float y, float z)
{
    m_listenerPosition = {x, y, z};
    return true;
}

bool FakeAudioDevice::SetListenerOrientation(float atX, float atY, float atZ, float upX, float upY, float upZ)
{
    m_listenerOrientation = {atX, atY, atZ, upX, upY, upZ};
    return true;
}

bool FakeAudioDevice::OpenMusic(const std::wstring& path)
{
    // The music open before is released even when the new path is then refused, so a failure
    // leaves none open.
    ReleaseMusic();
    if (path.empty() || refusedPaths.count(path) != 0)
    {
        return false;
    }
    m_music.path = path;
    m_music.offset = 0;
    ++m_music.opens;
    return true;
}

void FakeAudioDevice::ReleaseMusic()
{
    // An empty path means that no music is open, so repeated releases count once.
    if (!m_music.path.empty())
    {
        ++m_music.releases;
    }
    m_music.path.clear();
    m_music.playing = false;
}

void FakeAudioDevice::Finish(std::uint32_t handle)
{
    // The hardware ends a sound without freeing its slot: the slot counts as free once the sound
    // neither plays nor is paused.
    if (Sound* sound = Find(handle))
    {
        sound->playing = false;
    }
}

const FakeAudioDevice::Sound* FakeAudioDevice::Find(std::uint32_t handle) const
{
    const auto found = m_sounds.find(handle);
    return found == m_sounds.end() ? nullptr : &found->second;
}

FakeAudioDevice::Sound* FakeAudioDevice::Find(std::uint32_t handle)
{
    const auto found = m_sounds.find(handle);
    return found == m_sounds.end() ? nullptr : &found->second;
}

void FakeAudioDevice::FreeSlotOf(std::uint32_t handle)
{
    std::replace(m_pool.begin(), m_pool.end(), handle, 0u);
}

bool FakeAudioBackend::FindSoundFile(const std::wstring& name, const std::wstring& folder, std::wstring& path) const
{
    // On a miss the caller's path is left untouched; on a hit it gets the path as filed, not
    // lowered.
    const auto inFolder = files.find(Lower(folder));
    if (inFolder == files.end())
    {
        return false;
    }
    const auto file = inFolder->second.find(Lower(name));
    if (file == inFolder->second.end())
    {
        return false;
    }
    path = file->second;
    return true;
}

bool FakeAudioBackend::ListSoundFolder(const std::wstring& folder, std::vector<std::wstring>& titles) const
{
    const auto inFolder = files.find(Lower(folder));
    if (inFolder == files.end())
    {
        return false;
    }
    for (const auto& [title, path] : inFolder->second)
    {
        // Titles are appended in the lower-case form AddFile stored.
        titles.push_back(title);
    }
    return true;
}

std::uint32_t FakeAudioDevice::CountPlays(const std::wstring& path) const
{
    std::uint32_t plays = 0;
    for (const auto& [handle, sound] : m_sounds)
    {
        // Several handles may share a path and are added up: 2 plays and 1 play give 3. The plays
        // of a released sound are gone with its record.
        if (sound.path == path)
        {
            plays += sound.plays;
        }
    }
    return plays;
}

FakeAudio::FakeAudio(std::unique_ptr<AudioBackendDevice> openedDevice) : m_audio(AUDIOSYSTEM())
{
    auto backend = std::make_unique<FakeAudioBackend>();
    // The audio system takes ownership of backend and device; the raw pointers kept here are for
    // the test's access. A device passed in by the caller is not recorded in m_device.
    m_backend = backend.get();
    if (!openedDevice)
    {
        auto fake = std::make_unique<FakeAudioDevice>(AudioSystem::kWantedSources);
        m_device = fake.get();
        openedDevice = std::move(fake);
    }
    openedDevice->AllocateSources(AudioSystem::kWantedSources);
    m_audio->device = std::move(openedDevice);
    // The event sounds' files are filed before CreateEventSounds runs, so that the backend can
    // find them.
    for (std::int32_t index = 0; index < kEventSoundCount; ++index)
    {
        AddFile(GetFolder("sound"), GetEventSoundName(index));
    }
    AudioSystemTestAccess::Start(*m_audio, std::move(backend));
    m_audio->CreateEventSounds();
}

FakeAudio::~FakeAudio()
{
    // Backend and device end with the singleton, and the raw pointers with them.
    DeleteSingleton<AudioSystem>();
}

void FakeAudio::AddFile(const std::wstring& folder, const std::wstring& title)
{
    // The path is made from the names: folder "Sound" and title "Click" give "sound\click.wav".
    AddFile(folder, title, Lower(folder) + L"\\" + Lower(title) + L".wav");
}

void FakeAudio::AddFile(const std::wstring& folder, const std::wstring& title, const std::wstring& path)
{
    // Filing the same folder and title again replaces the path.
    m_backend->files[Lower(folder)][Lower(title)] = path;
}
} // namespace testsupport
