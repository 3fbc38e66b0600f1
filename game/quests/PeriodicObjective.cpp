/*
 * Runs a check on a timer and turns a success into an objective event. Start registers Update as
 * the listener; each tick goes through OnTimer to CheckPeriodic, and a true result sends this
 * objective to the quest system, which OnEvent then recognises by its address.
 */
#include "game/quests/PeriodicObjective.h"

#include "base/Application/EventSystem.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/Callback.h"
#include "base/utils/Singleton.h"

#include <algorithm>

PeriodicObjective::PeriodicObjective(std::int32_t typeCode, bool warning, const char* listenerBaseName)
    : AppObjectObjective(typeCode, warning), m_listenerBaseName(listenerBaseName)
{
}

PeriodicObjective::~PeriodicObjective()
{
    // An empty name means Start never registered anything. The listener's callback is built on
    // this object's pointer, so it has to go before the object does.
    if (!m_listenerName.empty() && SingletonExists<EventSystem>())
    {
        EVENTSYSTEM()->RemoveListener(evtTimer, m_listenerName);
    }
}

void PeriodicObjective::Start()
{
    // A second Start keeps the first registration, since m_listenerName can remember just one
    // listener for the destructor.
    if (!m_listenerName.empty())
    {
        return;
    }
    m_listenerName = GetListenerName(m_listenerBaseName);
    // An interval of 0 would ask for a call on every event loop pass; one tick is the shortest.
    const std::uint16_t ticks = std::max<std::uint16_t>(m_updateTicks, 1);
    EVENTSYSTEM()->AddListener(
        m_listenerName,
        NewCallback<MethodCallback1Param<PeriodicObjective, bool, const EventData&>>(this, &PeriodicObjective::Update),
        evtTimer, 0, 0, ticks, 0);
}

bool PeriodicObjective::OnEvent(Objective* event)
{
    if (event != this)
    {
        return false;
    }
    m_fullfilled = true;
    return true;
}

void PeriodicObjective::OnTimer()
{
    if (CheckPeriodic())
    {
        DispatchSelf();
    }
}

void PeriodicObjective::DispatchSelf()
{
    QUESTSYSTEM()->DispatchObjectiveEvent(this);
}

bool PeriodicObjective::Update(const EventData&)
{
    OnTimer();
    return false;
}
