#pragma once
// The clock of the whole simulation: the AI tick count every timed system reads, the game speed
// (AI steps per pending AI tick) and a steadily rising count of the steps taken since start-up.
// It never advances by itself: the AI step advances it, loaders and the network set it.
#include <cstdint>

class AITime
{
public:
    AITime() = default;
    virtual ~AITime();
    AITime(const AITime&) = delete;
    AITime& operator=(const AITime&) = delete;

    // Stores the count (saved with a level), writes "AITime::SetCount(<low 32 bits>)" into the
    // event system's action log when one is open, and sets the terrain clock from the total
    // count, which a loaded level never sets back.
    void SetCount(std::int64_t count);
    // The terrain's clock = the total count in seconds of event-system ticks, set directly.
    void SyncTerrainClock() const;
    // The total count in seconds of event-system ticks: the clock the terrain and the weather
    // follow.
    double TotalSeconds() const;
    // The tick count in seconds of event-system ticks: the game time graphics are made and
    // queried at.
    double GameSeconds() const;
    // One AI step: both counters by one.
    void IncCount()
    {
        ++m_Count;
        ++m_TotalCount;
    }
    // AI steps per pending AI tick; a negative speed pauses like 0.
    std::int32_t StepsPerTick() const { return m_Speed > 0 ? m_Speed : 0; }

    std::int64_t m_Count = 0;
    // 0 pauses, 1 normal, 2 fast; written directly by the speed controls and game states.
    std::int32_t m_Speed = 1;
    std::int64_t m_TotalCount = 0;
};

AITime* AITIME();
