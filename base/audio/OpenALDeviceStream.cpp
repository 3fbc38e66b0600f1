// OpenALDevice's share of a streaming pass: refilling a streamed sound's source and telling a
// source that ran dry before its refill came (it plays on) from a stream that has ended.
#include "base/audio/OpenALDevice.h"
#include "base/audio/OpenALSound.h"

#include <AL/al.h>

#include <algorithm>

namespace
{
constexpr std::int32_t kBufferCount = OpenALSound::kStreamBufferCount;

ALint SourceInt(ALuint source, ALenum what)
{
    ALint value = 0;
    alGetSourcei(source, what, &value);
    return value;
}

// Takes up to `count` buffers off the head of the source's queue into `taken`; how many came.
std::int32_t UnqueueBuffers(ALuint source, std::int32_t count, ALuint* taken)
{
    alGetError();
    std::int32_t done = 0;
    for (; done < std::min(count, kBufferCount); ++done)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR)
        {
            break;
        }
        taken[done] = buffer;
    }
    return done;
}

// Fills the buffers in order with the next blocks of the stream and queues each that got data;
// how many were queued. The first empty fill means the stream is at its end.
std::int32_t QueueNextBlocks(OpenALSound& sound, ALuint source, const ALuint* buffers, std::int32_t count)
{
    std::int32_t queued = 0;
    for (; queued < count; ++queued)
    {
        if (!sound.FillBuffer(buffers[queued]))
        {
            break;
        }
        alSourceQueueBuffers(source, 1, &buffers[queued]);
    }
    return queued;
}
} // namespace

void OpenALDevice::UpdateStreamSource(OpenALSound& sound, const SourceSlot& slot)
{
    // A stream opened but not played yet, stopped or paused is neither refilled nor at its end.
    if (!sound.IsStreamStarted() || slot.source == 0)
    {
        return;
    }
    const ALuint source = slot.source;
    ALint state = SourceInt(source, AL_SOURCE_STATE);
    if (state == AL_PAUSED)
    {
        return;
    }
    ALuint freed[kBufferCount] = {};
    std::int32_t freedCount = 0;
    if (state == AL_PLAYING)
    {
        freedCount = UnqueueBuffers(source, SourceInt(source, AL_BUFFERS_PROCESSED), freed);
        const std::int32_t fresh = QueueNextBlocks(sound, source, freed, freedCount);
        state = SourceInt(source, AL_SOURCE_STATE);
        if (state == AL_PLAYING)
        {
            return;
        }
        // It ran dry while this pass refilled: what was queued before the pass has played (a
        // stopped source counts every queued buffer as processed, the fresh ones too).
        freedCount = UnqueueBuffers(source, SourceInt(source, AL_BUFFERS_QUEUED) - fresh, freed);
    }
    else
    {
        // It ran dry before this pass came, or its last block played: everything queued has played.
        alSourcei(source, AL_BUFFER, 0);
        std::copy(sound.GetStreamBuffers(), sound.GetStreamBuffers() + kBufferCount, freed);
        freedCount = kBufferCount;
    }
    QueueNextBlocks(sound, source, freed, freedCount);
    if (SourceInt(source, AL_BUFFERS_QUEUED) > 0)
    {
        // An underrun, not the end: it plays on from the blocks decoded now.
        alSourcePlay(source);
        return;
    }
    if (!sound.IsStreamAtEnd())
    {
        // Nothing decoded and nothing wrong with the stream: the next pass fills the free buffers.
        return;
    }
    SourceCommand(sound.GetHandle(), kSoundEventStop);
    sound.SetStreamEnded(true);
}
