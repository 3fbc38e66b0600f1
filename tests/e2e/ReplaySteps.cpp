/*
 * Turns clicks, moves and keys into replay events on one running clock. Inputs are written from
 * m_time on, which then advances, so the order of the calls becomes the order of the events.
 * Inputs aimed at the ground go through Pixel first; when that fails they return before anything
 * is written, leaving the clock and the last pointer pixel as they were.
 */
#include "ReplaySteps.h"

#include <algorithm>

namespace e2e
{
ReplaySteps::ReplaySteps(EventReplay& replay, ParkPointer& pointer, const LevelGround& ground, float start, float step,
                         int x, int y)
    : m_replay(replay), m_pointer(pointer), m_ground(ground), m_time(start), m_step(step), m_x(x), m_y(y)
{
}

void ReplaySteps::WaitUntil(float time)
{
    // A time already passed changes nothing, so the clock cannot run backwards.
    m_time = std::max(m_time, time);
}

void ReplaySteps::Click(int x, int y)
{
    m_replay.Move(m_time, x, y);
    // The clock advances by m_step from the move, not from this click, so m_step must exceed
    // kSettle for the next input to follow it.
    m_replay.Click(m_time + kSettle, x, y);
    m_x = x;
    m_y = y;
    m_time += m_step;
}

::testing::AssertionResult ReplaySteps::Pixel(const GroundPoint& point, int& x, int& y) const
{
    const NiPoint3 onGround(point.x, point.y, m_ground.HeightAt(point.x, point.y));
    if (!m_pointer.Pixel(onGround, x, y))
    {
        return ::testing::AssertionFailure()
               << "the ground point " << point.x << ", " << point.y << " is out of the start camera's view";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ReplaySteps::ClickGround(const GroundPoint& point)
{
    int x = 0, y = 0;
    if (::testing::AssertionResult inView = Pixel(point, x, y); !inView)
    {
        return inView;
    }
    // From (100, 200) to (300, 400) this passes (200, 300); it must precede Click, which
    // overwrites m_x and m_y.
    m_replay.Move(m_time, (m_x + x) / 2, (m_y + y) / 2);
    m_time += kSettle;
    Click(x, y);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ReplaySteps::MoveOverGround(const GroundPoint& point)
{
    int x = 0, y = 0;
    if (::testing::AssertionResult inView = Pixel(point, x, y); !inView)
    {
        return inView;
    }
    m_replay.Move(m_time, x, y);
    m_x = x;
    m_y = y;
    m_time += m_step;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ReplaySteps::LetGo(const GroundPoint& aside)
{
    int x = 0, y = 0;
    if (::testing::AssertionResult inView = Pixel(aside, x, y); !inView)
    {
        return inView;
    }
    m_replay.Move(m_time, x, y);
    m_x = x;
    m_y = y;
    m_replay.RightClick(m_time + kSettle);
    m_time += m_step;
    return ::testing::AssertionSuccess();
}

void ReplaySteps::Key(std::int32_t key)
{
    m_replay.Key(m_time, key);
    m_time += m_step;
}
} // namespace e2e
