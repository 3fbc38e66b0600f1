// The audio system's three timed updates: music and listener, every sound, and the one-shot
// sounds. Each answers false, so the timer event goes on to the other listeners.
#include "base/audio/AudioSystem.h"

#include "base/Application/EventSystem.h"
#include "base/audio/AudioBackendDevice.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"

namespace
{
struct AudioTimedUpdate
{
    const char* name;
    bool (AudioSystem::*tick)(const EventData&);
    std::uint16_t interval;
    std::uint16_t priority;
};

// With the event system's tick of 0.02 s: every 0.04 s, 0.04 s and 0.5 s.
constexpr AudioTimedUpdate kAudioTimedUpdates[] = {
    {"AudioSystem::UpdateMusicAndCam", &AudioSystem::OnMusicAndCamTimer, 2, 3},
    {"AudioSystem::UpdateAllSounds", &AudioSystem::OnAllSoundsTimer, 2, 0},
    {"AudioSystem::UpdateOneShotSounds", &AudioSystem::OnOneShotSoundsTimer, 25, 3},
};
} // namespace

void AudioSystem::AddUpdateListeners()
{
    for (const AudioTimedUpdate& update : kAudioTimedUpdates)
    {
        EVENTSYSTEM()->AddListener(
            update.name, NewCallback<MethodCallback1Param<AudioSystem, bool, const EventData&>>(this, update.tick),
            evtTimer, 0, 0, update.interval, update.priority);
    }
}

void AudioSystem::RemoveUpdateListeners()
{
    // At the program's end the event system may already be gone, and its listeners with it.
    if (!SingletonExists<EventSystem>())
    {
        return;
    }
    for (const AudioTimedUpdate& update : kAudioTimedUpdates)
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, update.name);
    }
}

bool AudioSystem::OnMusicAndCamTimer(const EventData& /*event*/)
{
    return UpdateMusicAndCam();
}

bool AudioSystem::OnAllSoundsTimer(const EventData& /*event*/)
{
    return UpdateAllSounds();
}

bool AudioSystem::OnOneShotSoundsTimer(const EventData& /*event*/)
{
    return UpdateOneShotSounds();
}
