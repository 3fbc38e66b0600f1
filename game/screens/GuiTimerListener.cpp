/*
 * Registers one timer callback with the event system and takes it out again by the same name. A
 * flag records whether the listener is in place, so stopping twice or stopping without a start
 * removes nothing.
 */
#include "game/screens/GuiTimerListener.h"

#include "base/Application/EventSystem.h"
#include "base/utils/Singleton.h"

bool GuiTimerListener::CanListen()
{
    return SingletonExists<EventSystem>();
}

void GuiTimerListener::Add(const std::string& name, Callback1Param<bool, const EventData&>* callback,
                           std::uint16_t interval, std::uint16_t priority)
{
    // The name is kept as added: the removal must name the listener the event system holds.
    m_name = name;
    EVENTSYSTEM()->AddListener(m_name, callback, evtTimer, 0, 0, interval, priority);
    m_listening = true;
}

void GuiTimerListener::Stop()
{
    if (m_listening && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, m_name);
    }
    // Cleared even when the event system is already gone, so a later start is not refused.
    m_listening = false;
}

std::uint16_t GuiTimerListener::TicksIn(float seconds)
{
    if (!SingletonExists<EventSystem>())
    {
        return 0;
    }
    const float tick = EVENTSYSTEM()->GetTickInterval();
    // The cast cuts the fraction off: 0.5 seconds at a tick of 0.2 gives 2.
    return static_cast<std::uint16_t>(tick > 0.0f ? seconds / tick : 0.0f);
}
