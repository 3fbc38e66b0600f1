#include "base/time/AITime.h"

#include "base/Application/EventSystem.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/Singleton.h"

#include <cstdio>

AITime::~AITime()
{
    ReleaseSingleton(this);
}

void AITime::SetCount(std::int64_t count)
{
    // The line has always shown the count as a 32-bit number; the value is kept whole.
    char line[40];
    std::snprintf(line, sizeof(line), "AITime::SetCount(%i)", static_cast<int>(static_cast<std::int32_t>(count)));
    EVENTSYSTEM()->LogAction(line);
    m_Count = count;
    SyncTerrainClock();
}

double AITime::TotalSeconds() const
{
    return static_cast<double>(m_TotalCount) * EVENTSYSTEM()->GetTickInterval();
}

double AITime::GameSeconds() const
{
    // Counted in double: a long game's tick count loses whole ticks as a float.
    return static_cast<double>(m_Count) * EVENTSYSTEM()->GetTickInterval();
}

void AITime::SyncTerrainClock() const
{
    const float tick = EVENTSYSTEM()->GetTickInterval();
    TERRAIN()->SetTime(static_cast<float>(m_TotalCount) * tick);
}

AITime* AITIME()
{
    return AccessSingleton<AITime>();
}
