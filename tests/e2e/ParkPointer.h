#pragma once
// Input at world points of a park for the program's event replay: each point is projected into
// the window through the camera the program reported ("Scene drawn through the master camera"),
// exactly as the program projects it, so a click lands on the ground point or object the test
// means. The same camera reads colours back from a capture of the window.
#include "EventReplay.h"
#include "ProgramRun.h"

#include "engine/main/math/NiPoint3.h"
#include "engine/main/scene/CameraPlacement.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace e2e
{
// The camera the bundled free-play park starts with, as the program reports it while the pointer
// stays off the window's edges (which would scroll it), in a window of 1024 x 768.
inline constexpr const char* kFreePlayStartCamera =
    "location 10900 12400 1590 direction 0.70710677 0 -0.70710677 up 0.70710677 -4.371139e-08 0.70710677 right "
    "-3.090862e-08 -1 -3.090862e-08 frustum -0.5 0.5 0.375 -0.375 10 40000 0 port 0 1 1 0";

class ParkPointer
{
public:
    ParkPointer(EventReplay& replay, const CameraPlacement& camera, int width, int height);

    // The window pixel of the world point; false when it lies outside the view.
    bool Pixel(const NiPoint3& point, int& x, int& y) const;
    // The pointer moved onto the point; false (nothing written) when it is out of view.
    bool MoveTo(float time, const NiPoint3& point);
    // Moved onto the point, the left button pressed and let go there after `hold` seconds: a
    // short wait first lets the program pick the ground under the new position.
    bool Click(float time, const NiPoint3& point, float hold = 0.1f);
    // Pressed at `from`, moved in a step per tick to `to` over `seconds`, let go there.
    bool Drag(float time, const NiPoint3& from, const NiPoint3& to, float seconds);
    // The same in window pixels, from the pointer's last position by (dx, dy).
    void DragBy(float time, int dx, int dy, float seconds);

private:
    EventReplay& m_replay;
    CameraPlacement m_camera;
    int m_width;
    int m_height;
    int m_lastX = 0;
    int m_lastY = 0;
};

// The time of the newest event in the program's event log ("eventlog=" in config.ini): how far the
// replay has been played. Negative when the log holds none yet.
float ReplayedUntil(const std::filesystem::path& eventLog);
// Captures the window while the replay rests between `from` and `to` (replay time): waits until the
// event log has reached `from`, holds the program still while the picture is taken, and fails when
// the capture came after `to`, the end of the rest.
::testing::AssertionResult CaptureWhileReplayRests(ProgramRun& run, unsigned long window,
                                                   const std::filesystem::path& eventLog, float from, float to,
                                                   const std::filesystem::path& png);
// The last camera report of the console log; false when there is none.
bool LastReportedCamera(const std::filesystem::path& consoleLog, std::string& line);
} // namespace e2e
