// The device's operations by handle, as the audio system reaches its sounds. Each takes the
// device lock for the lookup and the call, so the streaming thread never sees a sound half
// released; an unknown handle does nothing.
#include "base/audio/AudioDevice.h"

#include <mutex>

// Apart from GetSlotHandles, which walks the pool, these methods resolve a handle with FindSource
// and forward the call to the sound's own method. When the lookup gives null, setters and commands
// return without effect, and queries answer false or zero. The sound may then report back through
// its device callback, and because m_lock is recursive, a callback that locks it again on the same
// thread does not deadlock. No sound pointer leaves these methods, since it is only good while the
// lock is held; callers keep the handle, which is looked up afresh on each call.
std::vector<std::uint32_t> AudioDevice::GetSlotHandles()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::vector<std::uint32_t> handles;
    for (const SourceSlot& slot : m_pool)
    {
        // Handle 0 means no sound, so slots holding 5, 0, 9 give the list 5, 9. The list is a
        // copy, and a handle in it may be unknown by the time the caller uses it.
        if (slot.handle != 0)
        {
            handles.push_back(slot.handle);
        }
    }
    return handles;
}

// The answer can be out of date once the lock is released, so a true result does not guarantee
// that a following call still finds the sound.
bool AudioDevice::HasSound(std::uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return FindSource(handle) != nullptr;
}

std::uint8_t AudioDevice::GetSoundFlags(std::uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const AudioSound* sound = FindSource(handle);
    // An unknown handle gives the same 0 as a sound with no flags set; HasSound tells them apart.
    return sound ? sound->GetFlags() : 0;
}

void AudioDevice::SetSoundFlag(std::uint32_t handle, std::uint8_t mask, bool on)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (AudioSound* sound = FindSource(handle))
    {
        sound->SetFlag(mask, on);
    }
}

void AudioDevice::PlaySound(std::uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (AudioSound* sound = FindSource(handle))
    {
        sound->Play();
    }
}

void AudioDevice::StopSound(std::uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (AudioSound* sound = FindSource(handle))
    {
        sound->Stop();
    }
}

void AudioDevice::PauseSound(std::uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (AudioSound* sound = FindSource(handle))
    {
        sound->Pause();
    }
}

bool AudioDevice::IsSoundPlaying(std::uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    AudioSound* sound = FindSource(handle);
    return sound && sound->IsPlaying();
}

void AudioDevice::SetSoundVolume(std::uint32_t handle, float volume)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (AudioSound* sound = FindSource(handle))
    {
        sound->SetVolume(volume);
    }
}

float AudioDevice::GetSoundVolume(std::uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const AudioSound* sound = FindSource(handle);
    // 0 is also the volume of a silenced sound, so it does not prove the handle unknown.
    return sound ? sound->GetVolume() : 0.0f;
}

void AudioDevice::SetSoundPitch(std::uint32_t handle, float pitch)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (AudioSound* sound = FindSource(handle))
    {
        sound->SetPitch(pitch);
    }
}

void AudioDevice::SetSoundDistances(std::uint32_t handle, float minimum, float maximum)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (AudioSound* sound = FindSource(handle))
    {
        // Both distances change under one lock, so another thread taking it never meets the new
        // minimum with the old maximum.
        sound->SetMinDistance(minimum);
        sound->SetMaxDistance(maximum);
    }
}

void AudioDevice::SetSoundPosition(std::uint32_t handle, float x, float y, float z)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (AudioSound* sound = FindSource(handle))
    {
        sound->SetPosition(x, y, z);
    }
}

void AudioDevice::UpdateSoundRolloff(std::uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (AudioSound* sound = FindSource(handle))
    {
        sound->UpdateRolloff();
    }
}

std::uint32_t AudioDevice::GetSoundOwner(std::uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const AudioSound* sound = FindSource(handle);
    return sound ? sound->GetOwnerId() : 0;
}

void AudioDevice::SetSoundOwner(std::uint32_t handle, std::uint32_t ownerId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (AudioSound* sound = FindSource(handle))
    {
        sound->SetOwnerId(ownerId);
    }
}
