/*
 * Keeps a sound's flag bits and passes its events to the device callback.
 */
#include "base/audio/AudioSound.h"

AudioSound::~AudioSound() = default;

void AudioSound::UpdateStream()
{
    if (IsStreamed())
    {
        SendEvent(kSoundEventStreamUpdate);
    }
}

void AudioSound::UpdateRolloff()
{
    SendEvent(kSoundEventRolloff);
}

void AudioSound::SetFlag(std::uint8_t mask, bool on)
{
    // Bits outside the mask stay: flags 5 with mask 4 turned off become 1.
    m_flags = static_cast<std::uint8_t>(on ? (m_flags | mask) : (m_flags & ~mask));
}

void AudioSound::SendEvent(AudioSoundEvent event)
{
    if (m_deviceCallback)
    {
        m_deviceCallback(event, m_handle);
    }
}
