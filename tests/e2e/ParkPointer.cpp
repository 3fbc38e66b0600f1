#include "ParkPointer.h"

#include "TempFolder.h"
#include "XDisplay.h"

#include "engine/main/scene/NiCamera.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e
{
ParkPointer::ParkPointer(EventReplay& replay, const CameraPlacement& camera, int width, int height)
    : m_replay(replay), m_camera(camera), m_width(width), m_height(height)
{
}

bool ParkPointer::Pixel(const NiPoint3& point, int& x, int& y) const
{
    NiPointer<NiCamera> camera = new NiCamera;
    ApplyCameraPlacement(m_camera, *camera);
    float px = 0, py = 0;
    if (!WorldToWindowPixel(*camera, point, m_width, m_height, px, py))
    {
        return false;
    }
    // Rounded to the nearest pixel; a point within half a pixel of the far edge has none.
    const long rx = std::lround(px);
    const long ry = std::lround(py);
    if (rx < 0 || ry < 0 || rx >= m_width || ry >= m_height)
    {
        return false;
    }
    x = static_cast<int>(rx);
    y = static_cast<int>(ry);
    return true;
}

bool ParkPointer::MoveTo(float time, const NiPoint3& point)
{
    int x = 0, y = 0;
    if (!Pixel(point, x, y))
    {
        return false;
    }
    m_replay.Move(time, x, y);
    m_lastX = x;
    m_lastY = y;
    return true;
}

bool ParkPointer::Click(float time, const NiPoint3& point, float hold)
{
    if (!MoveTo(time, point))
    {
        return false;
    }
    m_replay.Press(time + hold);
    m_replay.Release(time + hold + EventReplay::kTick);
    return true;
}

bool ParkPointer::Drag(float time, const NiPoint3& from, const NiPoint3& to, float seconds)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!Pixel(from, x0, y0) || !Pixel(to, x1, y1))
    {
        return false;
    }
    m_replay.Move(time, x0, y0);
    m_lastX = x0;
    m_lastY = y0;
    m_replay.Press(time + 0.1f);
    DragBy(time + 0.1f, x1 - x0, y1 - y0, seconds);
    return true;
}

void ParkPointer::DragBy(float time, int dx, int dy, float seconds)
{
    const int steps = std::max(1, static_cast<int>(seconds / EventReplay::kTick));
    const int x0 = m_lastX;
    const int y0 = m_lastY;
    for (int step = 1; step <= steps; ++step)
    {
        m_lastX = x0 + dx * step / steps;
        m_lastY = y0 + dy * step / steps;
        m_replay.Move(time + static_cast<float>(step) * EventReplay::kTick, m_lastX, m_lastY);
    }
    m_replay.Release(time + static_cast<float>(steps + 1) * EventReplay::kTick);
}

float ReplayedUntil(const std::filesystem::path& eventLog)
{
    // Each line starts with the event's time and a comma; the last whole line is the newest.
    std::istringstream lines(testsupport::ReadFile(eventLog));
    std::string line;
    float newest = -1.0f;
    while (std::getline(lines, line))
    {
        if (line.empty() || line.starts_with("action:"))
        {
            continue;
        }
        char* end = nullptr;
        const float time = std::strtof(line.c_str(), &end);
        if (end != line.c_str() && *end == ',')
        {
            newest = time;
        }
    }
    return newest;
}

::testing::AssertionResult CaptureWhileReplayRests(ProgramRun& run, unsigned long window,
                                                   const std::filesystem::path& eventLog, float from, float to,
                                                   const std::filesystem::path& png)
{
    // Under load the replay's time runs behind the wall clock: the wait allows for it.
    if (!run.WaitFor([&] { return ReplayedUntil(eventLog) >= from; },
                     kProgramWait + std::chrono::seconds(static_cast<int>(from * 4.0f))))
    {
        return ::testing::AssertionFailure() << "the replay never reached " << from << " s";
    }
    // The program is held still while ImageMagick takes the picture (the window keeps its last
    // frame on the display), so a rest need not outlast the capture on a loaded machine; the
    // program's clock steps at most one clamped frame when it goes on.
    run.Signal(SIGSTOP);
    const bool captured = CaptureWindow(window, png);
    const float reached = ReplayedUntil(eventLog);
    run.Signal(SIGCONT);
    if (!captured)
    {
        return ::testing::AssertionFailure() << "ImageMagick could not capture the window";
    }
    if (reached >= to)
    {
        return ::testing::AssertionFailure()
               << "the capture came at " << reached << " s, after the rest ended at " << to << " s";
    }
    return ::testing::AssertionSuccess();
}

bool LastReportedCamera(const std::filesystem::path& consoleLog, std::string& line)
{
    std::istringstream lines(testsupport::ReadFile(consoleLog));
    std::string each;
    bool found = false;
    while (std::getline(lines, each))
    {
        if (each.find("Scene drawn through the master camera: ") != std::string::npos)
        {
            line = each;
            found = true;
        }
    }
    return found;
}
} // namespace e2e
