/*
 * Keeps the sounds in a registry by handle and lends them pool slots while they play. Each created
 * sound gets a callback into OnSoundEvent, so its plays, pauses and stops reach the pool through
 * the sound itself. Meanwhile a thread refills the streams on the slots and the music under the
 * same recursive lock, which lets locked methods call each other. A derived device supplies the
 * sources and the sound objects.
 */
#include "base/audio/AudioDevice.h"

#include "base/audio/AudioSystem.h"
#include "base/audio/VorbisFileLibrary.h"
#include "base/utils/Singleton.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/Threads.h"

#include <algorithm>
#include <chrono>

namespace
{
// Handles grow for the whole run, so a handle kept past its sound's release never names another.
std::atomic<std::uint32_t> g_handleCounter{0};
} // namespace

AudioDevice::AudioDevice()
{
    // Set before the thread exists; with the flag still false its first wait would return at once
    // and end it.
    m_streaming = true;
    m_thread = CreateThread(nullptr, 0, &AudioDevice::StreamThreadStart, this, 0, nullptr);
    if (!m_thread)
    {
        m_streaming = false;
    }
}

AudioDevice::~AudioDevice()
{
    // The audio system must not keep a deleted output.
    if (SingletonExists<AudioSystem>() && AUDIOSYSTEM()->GetOutput() == this)
    {
        AUDIOSYSTEM()->SetOutput(nullptr);
    }
    // The thread must be gone before the sounds it refills are deleted. If the derived destructor
    // has stopped it already, this returns at once.
    StopStreamThread();
    DeleteAllSounds();
    UnloadVorbisFile();
    // Only the slots go here. DeleteSource is pure virtual in this class, so a derived device has
    // to delete its sources in its own destructor.
    m_pool.clear();
}

DWORD AudioDevice::StreamThreadStart(void* device)
{
    static_cast<AudioDevice*>(device)->RunStreamThread();
    return 0;
}

void AudioDevice::RunStreamThread()
{
    while (WaitInterval())
    {
        StreamThread();
    }
}

bool AudioDevice::WaitInterval()
{
    std::unique_lock<std::mutex> lock(m_wakeLock);
    // The condition ends the wait early on a stop and sleeps on after a spurious wake.
    m_wake.wait_for(lock, std::chrono::milliseconds(kStreamIntervalMs), [this] { return !m_streaming; });
    return m_streaming;
}

void AudioDevice::StopStreamThread()
{
    if (!m_thread)
    {
        return;
    }
    {
        // Under this lock the change cannot fall between the thread's check of the flag and its
        // sleep, where the wake-up would be missed and the stop would wait out the interval.
        std::lock_guard<std::mutex> lock(m_wakeLock);
        m_streaming = false;
    }
    m_wake.notify_all();
    // The caller must not hold the device lock: a pass waiting for it could not finish, and this
    // wait would never end.
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    m_thread = nullptr;
}

void AudioDevice::StreamThread()
{
    // Read under the lock: a suspension (with the music's pause) that came while the pass waited
    // for the lock must keep the pass out.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_suspended)
    {
        return;
    }
    const std::size_t count = m_pool.size();
    // The recursive lock lets a refill call back into the device, so the pool is indexed and its
    // size checked at each step.
    for (std::size_t index = 0; index < count && index < m_pool.size(); ++index)
    {
        AudioSound* sound = FindSource(m_pool[index].handle);
        if (sound && sound->IsStreamed())
        {
            sound->UpdateStream();
        }
    }
    const std::uint32_t music = m_musicSlot.handle;
    AudioSound* sound = FindSource(music);
    if (sound && sound->IsStreamed())
    {
        // Only a stream whose data has all played has ended: a music not started yet, paused or
        // waiting for its refill is no end.
        sound->UpdateStream();
        if (sound->HasStreamEnded())
        {
            // The sound is not touched after this report, since the receiver may release the music
            // from within it.
            Notify(kDeviceEventMusicEnded, music);
        }
    }
}

void AudioDevice::OnSoundEvent(std::int32_t event, std::uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    AudioSound* sound = FindSource(handle);
    // The music has its own slot and must not take one from the pool.
    if (!sound || handle == m_musicSlot.handle)
    {
        return;
    }
    std::int32_t index = -1;
    if (event == kSoundEventPlay)
    {
        // Speech takes slot 0 whatever stands there. Any other sound gets -1 when the pool is full
        // and is then entered nowhere.
        index = sound->HasFlag(kSoundSpeech) ? kSpeechSlot : FindFreeSlot();
        if (index >= 0 && static_cast<std::size_t>(index) < m_pool.size())
        {
            m_pool[static_cast<std::size_t>(index)].handle = handle;
        }
    }
    else if ((event == kSoundEventStop || event == kSoundEventPause) && FindSlot(handle, index))
    {
        m_pool[static_cast<std::size_t>(index)].handle = 0;
    }
}

std::uint32_t AudioDevice::CreateSound(std::uint32_t createFlags, const std::wstring& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::unique_ptr<AudioSound> sound;
    if (const std::uint32_t loaded = FindSoundByName(path))
    {
        sound = CloneSound(loaded, createFlags);
    }
    // Also reached when cloning gave null, so a path already loaded can still be opened afresh.
    if (!sound)
    {
        sound = NewSound();
        if (!sound || !sound->Open(path, createFlags))
        {
            return 0;
        }
    }
    // Taken only once the sound is ready, so a failed load uses up no handle. The first one is 1,
    // which leaves 0 for "none".
    const std::uint32_t handle = ++g_handleCounter;
    sound->SetHandle(handle);
    // Before the callback exists, so nothing is sent.
    sound->SetVolume(1.0f);
    sound->SetDeviceCallback([this](std::int32_t event, std::uint32_t id) { OnSoundEvent(event, id); });
    m_sounds[handle] = std::move(sound);
    return handle;
}

// The lock taken here ends with the call. Whoever uses the pointer while another thread could
// release the sound must hold the device lock around both.
AudioSound* AudioDevice::FindSource(std::uint32_t handle)
{
    if (handle == 0)
    {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto found = m_sounds.find(handle);
    return found == m_sounds.end() ? nullptr : found->second.get();
}

std::uint32_t AudioDevice::FindSoundByName(const std::wstring& path)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (const auto& [handle, sound] : m_sounds)
    {
        if (sound->GetPath() == path)
        {
            return handle;
        }
    }
    return 0;
}

void AudioDevice::ReleaseSound(std::uint32_t handle)
{
    if (handle == 0)
    {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto found = m_sounds.find(handle);
    if (found == m_sounds.end())
    {
        return;
    }
    // Speech cut off while still playing is released without a report.
    if (found->second->HasFlag(kSoundSpeech) && !found->second->IsPlaying())
    {
        Notify(kDeviceEventSpeechReleased, handle);
    }
    // The notification may have released the sound itself.
    if (AudioSound* sound = FindSource(handle))
    {
        // Stopped before it is erased, because OnSoundEvent ignores a handle it cannot find and
        // the slot would keep it.
        sound->Stop();
        m_sounds.erase(handle);
    }
}

void AudioDevice::ReleaseAllSounds()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::unique_ptr<AudioSound> music;
    const auto found = m_sounds.find(m_musicSlot.handle);
    if (m_musicSlot.handle != 0 && found != m_sounds.end())
    {
        // Taken out of the registry so that DeleteAllSounds neither stops nor deletes it, then put
        // back under the same handle. The lock is held throughout, so the streaming thread never
        // finds the music missing.
        music = std::move(found->second);
        m_sounds.erase(found);
    }
    DeleteAllSounds();
    if (music)
    {
        m_sounds[m_musicSlot.handle] = std::move(music);
    }
}

void AudioDevice::DeleteAllSounds()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Each sound stops while it is still registered, so its stop reaches its source; the
    // registry is emptied afterwards.
    for (auto& entry : m_sounds)
    {
        entry.second->Stop();
    }
    // The sounds are destroyed from a local map, so a call coming back meanwhile finds an empty
    // registry, not one being taken apart.
    auto sounds = std::move(m_sounds);
    m_sounds.clear();
    sounds.clear();
}

void AudioDevice::DeleteAllSources()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    DeleteSource(m_musicSlot);
    for (SourceSlot& slot : m_pool)
    {
        DeleteSource(slot);
    }
    m_pool.clear();
}

std::uint32_t AudioDevice::AllocateSources(std::uint32_t wanted)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    DeleteAllSources();
    if (wanted == 0)
    {
        return 0;
    }
    const std::uint32_t available = GetMaxSources();
    if (available <= 1)
    {
        return 0;
    }
    // One source is held back for the music: with 32 available, a wish for 64 gives 31 slots, and
    // slot 0 being for speech, 30 serve other sounds.
    m_pool.assign(std::min(wanted, available - 1), SourceSlot{});
    for (SourceSlot& slot : m_pool)
    {
        GenSource(slot);
    }
    GenSource(m_musicSlot);
    return static_cast<std::uint32_t>(m_pool.size());
}

std::int32_t AudioDevice::FindFreeSlot()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (std::size_t index = 1; index < m_pool.size(); ++index)
    {
        const std::uint32_t handle = m_pool[index].handle;
        if (handle == 0)
        {
            return static_cast<std::int32_t>(index);
        }
        AudioSound* sound = FindSource(handle);
        // A slot can still carry the handle of a sound that is gone or has run out; it counts as
        // free, while a paused sound keeps its place.
        if (!sound || (!sound->HasFlag(kSoundPaused) && !sound->IsPlaying()))
        {
            return static_cast<std::int32_t>(index);
        }
    }
    return -1;
}

bool AudioDevice::FindSlot(std::uint32_t handle, std::int32_t& index)
{
    // Free slots carry 0, so looking for it would match one of them. On failure index keeps its
    // value.
    if (handle == 0)
    {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (std::size_t slot = 0; slot < m_pool.size(); ++slot)
    {
        if (m_pool[slot].handle == handle)
        {
            index = static_cast<std::int32_t>(slot);
            return true;
        }
    }
    return false;
}

std::size_t AudioDevice::GetPoolSize()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_pool.size();
}

AudioDevice::SourceSlot AudioDevice::GetSlot(std::int32_t index)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return index >= 0 && static_cast<std::size_t>(index) < m_pool.size() ? m_pool[static_cast<std::size_t>(index)]
                                                                         : SourceSlot{};
}

AudioDevice::SourceSlot AudioDevice::GetMusicSlot()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_musicSlot;
}

std::size_t AudioDevice::GetSoundCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_sounds.size();
}

// Does nothing until a notification is set. The receiver runs on the calling thread, with the
// device lock held when StreamThread or ReleaseSound reports, so it must not wait for another
// thread that needs that lock.
void AudioDevice::Notify(std::int32_t event, std::uint32_t value)
{
    if (m_notification)
    {
        m_notification(event, value);
    }
}
