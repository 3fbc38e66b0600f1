#pragma once
// The replay's input in a park, each a step later than the one before: a step gives the program a
// few frames, in which it picks the ground under the pointer anew (and a slow frame advances the
// game's time by at most 0.06 s).
#include "EventReplay.h"
#include "LevelGround.h"
#include "ParkPointer.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace e2e
{
// A point of the level's ground by its two coordinates; its height is the ground's there.
struct GroundPoint
{
    float x;
    float y;
};

class ReplaySteps
{
public:
    // `step` is the time between two inputs; the pointer starts at (x, y) of the window.
    ReplaySteps(EventReplay& replay, ParkPointer& pointer, const LevelGround& ground, float start, float step, int x,
                int y);

    float Time() const { return m_time; }
    // The next input comes no earlier than `time`.
    void WaitUntil(float time);
    // A click on a window pixel (the catalogue's buttons and cells).
    void Click(int x, int y);
    // A click on the ground point; the pointer passes half way first, as a hand does.
    ::testing::AssertionResult ClickGround(const GroundPoint& point);
    // The pointer moved onto the ground point, without a click.
    ::testing::AssertionResult MoveOverGround(const GroundPoint& point);
    // The pointer moved onto the resting point and the right button let go of the tool.
    ::testing::AssertionResult LetGo(const GroundPoint& aside);
    void Key(std::int32_t key);

private:
    ::testing::AssertionResult Pixel(const GroundPoint& point, int& x, int& y) const;

    static constexpr float kSettle = 0.15f;
    EventReplay& m_replay;
    ParkPointer& m_pointer;
    const LevelGround& m_ground;
    float m_time;
    float m_step;
    int m_x;
    int m_y;
};
} // namespace e2e
