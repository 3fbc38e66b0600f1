/*
 * Collects input events in memory and writes them, merged with generated timer ticks, as raw
 * records in time order. The input methods may be called in any order of time because Write sorts,
 * but events given the same time keep the order in which they were added. The tick setters count
 * only if called before Write. Write works on a copy, so one replay can be written several times
 * with different ends.
 */
#include "EventReplay.h"

#include <algorithm>
#include <fstream>

namespace e2e
{
void EventReplay::Key(float time, std::int32_t key)
{
    m_input.push_back({evtKeyPress, key, 0, 0, 0, time});
    m_input.push_back({evtKeyRelease, key, 0, 0, 0, time});
}

void EventReplay::Hold(float from, float to, std::int32_t key)
{
    m_input.push_back({evtKeyPress, key, 0, 0, 0, from});
    m_input.push_back({evtKeyRelease, key, 0, 0, 0, to});
}

void EventReplay::KeyWith(float time, std::int32_t modifier, std::int32_t key)
{
    // The order of these calls matters: all four events carry the same time, and only their place
    // in the list keeps the modifier held around the key.
    m_input.push_back({evtKeyPress, modifier, 0, 0, 0, time});
    Key(time, key);
    m_input.push_back({evtKeyRelease, modifier, 0, 0, 0, time});
}

void EventReplay::Wheel(float time, std::int32_t delta)
{
    m_input.push_back({evtMouseWheel, 0, 0, delta, 0, time});
}

void EventReplay::Type(float time, const std::string& text)
{
    for (const char ch : text)
    {
        m_input.push_back({evtChar, 0, 0, static_cast<unsigned char>(ch), 0, time});
    }
}

void EventReplay::Move(float time, int x, int y)
{
    // The position is packed with y in the upper 16 bits and x in the lower: (10, 20) becomes 20 *
    // 65536 + 10 = 1310730. The mask keeps the sign bits of a negative x out of y.
    m_input.push_back({evtMouseMove, 0, 0, (y << 16) | (x & 0xFFFF), 0, time});
}

void EventReplay::Press(float time)
{
    m_input.push_back({evtKeyPress, kKeyMouseLeft, 0, 0, 0, time});
}

void EventReplay::Release(float time)
{
    m_input.push_back({evtKeyRelease, kKeyMouseLeft, 0, 0, 0, time});
}

void EventReplay::Click(float time, int x, int y)
{
    Move(time, x, y);
    Press(time);
    Release(time);
}

void EventReplay::DoubleClick(float time, int x, int y, float gap)
{
    Click(time, x, y);
    Press(time + gap);
    m_input.push_back({evtDoubleClick, kKeyMouseLeft, 0, 0, 0, time + gap});
    Release(time + gap);
}

void EventReplay::QuickSave(float time, const std::string& name)
{
    constexpr std::int32_t kQuickSaveKey = 114; // F3
    constexpr std::int32_t kReturnKey = 13;
    Key(time, kQuickSaveKey);
    Type(time + 1.0f, name);
    Key(time + 1.5f, kReturnKey);
}

void EventReplay::RightClick(float time)
{
    m_input.push_back({evtKeyPress, kKeyMouseRight, 0, 0, 0, time});
    m_input.push_back({evtKeyRelease, kKeyMouseRight, 0, 0, 0, time + kTick});
}

void EventReplay::Write(const std::filesystem::path& path, float seconds) const
{
    Write(path, seconds, seconds);
}

void EventReplay::Write(const std::filesystem::path& path, float seconds, float lastTick) const
{
    std::vector<EventData> all = m_input;
    const auto addTicks = [&all](float from, float to, int speed)
    {
        const float spacing = kTick / static_cast<float>(speed);
        // Counting from 1 leaves out the tick at `from`, so adjoining stretches do not both write
        // one at their shared border. Multiplying instead of summing keeps rounding errors from
        // piling up.
        for (int tick = 1; from + static_cast<float>(tick) * spacing <= to; ++tick)
        {
            all.push_back({evtTimer, 0, 0, 0, 0, from + static_cast<float>(tick) * spacing});
        }
    };
    const float end = std::min(seconds, lastTick);
    // A stretch whose ends are reversed, equal or not a number fails this comparison and falls
    // back to evenly spaced ticks.
    if (m_fastSpeed > 1 && m_fastFrom < m_fastTo)
    {
        // std::clamp needs its lower bound no greater than its upper, hence the max calls when the
        // ticks would end before they start. A stretch from 1 to 3 with the end at 2 is cut to 1
        // to 2, leaving nothing for the last addTicks.
        const float fastFrom = std::clamp(m_fastFrom, m_ticksFrom, std::max(m_ticksFrom, end));
        const float fastTo = std::clamp(m_fastTo, fastFrom, std::max(fastFrom, end));
        addTicks(m_ticksFrom, fastFrom, m_tickSpeed);
        addTicks(fastFrom, fastTo, m_fastSpeed);
        addTicks(fastTo, end, m_tickSpeed);
    }
    else
    {
        addTicks(m_ticksFrom, end, m_tickSpeed);
    }
    // The sort must be stable to keep a press before its release at the same time. Ticks were
    // appended after the input, so an event comes before a tick of equal time.
    std::stable_sort(all.begin(), all.end(), [](const EventData& a, const EventData& b) { return a.time < b.time; });
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    // Records are written exactly as they lie in memory, so a reader must use the same EventData
    // layout.
    file.write(reinterpret_cast<const char*>(all.data()), static_cast<std::streamsize>(all.size() * sizeof(EventData)));
}
} // namespace e2e
