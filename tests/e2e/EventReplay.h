#pragma once
// A file for the program's own event replay ("replay=<file>" in config.ini): the timer's ticks (a
// replay replaces the program's own) with the input between them. While a replay runs the
// program takes no other input, so whatever a run needs before the replay ends goes in here.
#include "base/Application/EventData.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2e
{
class EventReplay
{
public:
    // The seconds between two timer ticks.
    static constexpr float kTick = 0.02f;

    // A key pressed and released at once (a virtual-key code).
    void Key(float time, std::int32_t key);
    // A key pressed at `from` and let go at `to`: held in between, for the timer's steps that ask.
    void Hold(float from, float to, std::int32_t key);
    // A key pressed and released while `modifier` is held (Alt+F4: 18 and 115).
    void KeyWith(float time, std::int32_t modifier, std::int32_t key);
    // One turn of the wheel by `delta` (a notch is 120; positive turns away from the user).
    void Wheel(float time, std::int32_t delta);
    // Each character as a typed character.
    void Type(float time, const std::string& text);
    // The pointer moved to the window's pixel.
    void Move(float time, int x, int y);
    // The left button pressed or let go where the pointer is.
    void Press(float time);
    void Release(float time);
    // The pointer moved to the pixel and the left button pressed and let go there.
    void Click(float time, int x, int y);
    // A double click at the pixel as the window reports one: a click, then `gap` later the second
    // press with its double-click event, and its release.
    void DoubleClick(float time, int x, int y, float gap = 0.1f);
    // The quick save (F3) at `time`, the name typed a second later and Return half a second after
    // that: the save window is modal and takes these events while it is open.
    void QuickSave(float time, const std::string& name);
    // The right button pressed and let go where the pointer is.
    void RightClick(float time);
    // The events in time order, with the ticks up to `seconds`, as the record file at `path` (its
    // folder made).
    void Write(const std::filesystem::path& path, float seconds) const;
    // The same with the ticks only up to `lastTick`: the input after it comes while the AI rests.
    void Write(const std::filesystem::path& path, float seconds, float lastTick) const;
    // Writes `speed` ticks in each tick's time, as a game sped up that many times: the AI steps
    // once per tick whatever the time between them, so a long stretch of the park's life replays
    // in a fraction of its time.
    void SetTickSpeed(int speed) { m_tickSpeed = speed < 1 ? 1 : speed; }
    // The ticks start only after `seconds`: a tick that comes while a start loads its level is
    // dropped with the load, and how many come then depends on the machine.
    void SetTicksFrom(float seconds) { m_ticksFrom = seconds; }
    // Between `from` and `to` the ticks come `speed` times as dense (the game at its fast speed):
    // the steps before and after it keep the program's own pace.
    void SetFastStretch(float from, float to, int speed)
    {
        m_fastFrom = from;
        m_fastTo = to;
        m_fastSpeed = speed < 1 ? 1 : speed;
    }

private:
    std::vector<EventData> m_input;
    int m_tickSpeed = 1;
    float m_ticksFrom = 0.0f;
    float m_fastFrom = 0.0f;
    float m_fastTo = 0.0f;
    int m_fastSpeed = 1;
};
} // namespace e2e
