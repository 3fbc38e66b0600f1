// The park's camera played as a new user would, headless in the bundled park ("ingame"), driven
// only by the program's own event replay: the wheel turned towards the user until the camera takes
// off, W and the arrow keys fly it, the wheel turned away until it touches down, and Alt+F4 with
// the exit question's "save & exit" and the save window's name answered by the replay. The saved
// game's camera object is then read back.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace camera_flight_test
{
constexpr std::int32_t kKeyReturn = 13;
constexpr std::int32_t kKeyAlt = 18;
constexpr std::int32_t kKeyLeft = 37;
constexpr std::int32_t kKeyUp = 38;
constexpr std::int32_t kKeyF4 = 115;
constexpr std::int32_t kKeyW = 87;
constexpr std::int32_t kNotch = 120;
const std::string kSaveName = "flight";

// The park is entered well before the first tick, so that no tick falls into the load.
constexpr float kParkEntered = 1.0f;
// One notch a tick: the walking camera's distance grows to its largest and it takes off, or the
// flying camera climbs to its ceiling. Then the keys fly it, and notches the other way bring it
// down to the floor, where it touches down.
constexpr float kWheelOutEnd = kParkEntered + 4.0f;
constexpr float kFlightEnd = kWheelOutEnd + 3.0f;
constexpr float kWheelInEnd = kFlightEnd + 8.0f;
// The ticks stop before the close: the exit question and the save window take the keys after.
constexpr float kClose = kWheelInEnd + 0.5f;

float FloatLeaf(std::map<std::string, std::string>& object, const std::string& path)
{
    const std::string& text = object[path];
    return text.empty() ? std::nanf("") : std::strtof(text.c_str(), nullptr);
}

void WriteFlight(const std::filesystem::path& documents)
{
    e2e::EventReplay replay;
    for (float at = kParkEntered + 0.1f; at < kWheelOutEnd; at += e2e::EventReplay::kTick)
    {
        replay.Wheel(at, -kNotch);
    }
    // Forward with W, sideways with the left arrow, forward again with the up arrow.
    replay.Hold(kWheelOutEnd + 0.2f, kWheelOutEnd + 1.7f, kKeyW);
    replay.Hold(kWheelOutEnd + 1.8f, kWheelOutEnd + 2.4f, kKeyLeft);
    replay.Hold(kWheelOutEnd + 2.5f, kFlightEnd - 0.1f, kKeyUp);
    for (float at = kFlightEnd; at < kWheelInEnd; at += e2e::EventReplay::kTick)
    {
        replay.Wheel(at, kNotch);
    }
    replay.KeyWith(kClose, kKeyAlt, kKeyF4);
    // Return is the hot key of the question's first button, "save & exit"; the save window takes
    // the typed name and Return.
    replay.Key(kClose + 1.0f, kKeyReturn);
    replay.Type(kClose + 2.0f, kSaveName);
    replay.Key(kClose + 2.5f, kKeyReturn);
    replay.SetTicksFrom(kParkEntered);
    replay.Write(documents / "log" / "flight.rec", kClose + 3.0f, kWheelInEnd);
    std::filesystem::create_directories(documents / "Settings");
    std::ofstream(documents / "Settings" / "config.ini") << "replay=flight.rec\n";
}

// The camera ends walking, away from where it started (W flies east, the left arrow south: the
// flight covers more ground than walking could), with the pitch and distance of walking.
void FlyTouchDownAndSave()
{
    testsupport::TempFolder root;
    const std::filesystem::path executable = e2e::CopyRunFolderStartingIn(root.Path(), "ingame", "freeplay");
    ASSERT_FALSE(executable.empty());
    const std::filesystem::path home = root.Path() / "home";
    WriteFlight(home / "Documents" / "Menagerie");
    e2e::ProgramRun run(home, root.Path() / "run");
    run.SetExecutable(executable);
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    const e2e::RunResult result = run.Wait(e2e::kProgramWait + std::chrono::seconds(static_cast<int>(kClose)));
    const std::string log = testsupport::ReadFile(console);
    ASSERT_TRUE(result.exited) << log << testsupport::ReadFile(run.StderrFile());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(e2e::TextHolds(log, "Perform state change to state ingame succeed")) << log;
    EXPECT_TRUE(e2e::TextHolds(log, "Exit: answered save & exit")) << log;
    EXPECT_TRUE(e2e::TextHolds(log, "\\" + kSaveName + ".sav' succeed.")) << log;
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");

    const std::string document = e2e::ReadSavedDocument(home, kSaveName + ".sav");
    ASSERT_FALSE(document.empty()) << log;
    std::map<std::string, std::string> camera =
        e2e::ObjectLeaves(e2e::ReadDocumentLeaves(document), "master", "camera");
    ASSERT_FALSE(camera.empty()) << "the park's camera is saved";
    EXPECT_EQ(camera["gravitymode.b"], "1") << "the wheel brought the camera down to walk";
    const float x = FloatLeaf(camera, "translation/x.f");
    const float y = FloatLeaf(camera, "translation/y.f");
    const float z = FloatLeaf(camera, "translation/z.f");
    EXPECT_GT(x - y, 1000.0f) << "W flies east, the left arrow south: (" << x << ", " << y << ")";
    EXPECT_TRUE(std::isfinite(z));
    const float pitch = FloatLeaf(camera, "pitch.f");
    EXPECT_TRUE(pitch >= -1.2f && pitch <= 0.4f) << "walking pitch " << pitch;
    const float distance = -FloatLeaf(camera, "offset/x.f");
    EXPECT_TRUE(distance >= 300.0f && distance <= 1500.0f) << "walking distance " << distance;
    EXPECT_TRUE(std::isfinite(FloatLeaf(camera, "offset/y.f")));
    EXPECT_TRUE(std::isfinite(FloatLeaf(camera, "offset/z.f")));
    std::printf("camera saved at (%g, %g, %g), pitch %g, distance %g\n", x, y, z, pitch, distance);
}
} // namespace camera_flight_test

TEST(CameraFlight, TheReplayFliesTheParksCameraTouchesDownAndSavesItThroughTheExitQuestion)
{
    camera_flight_test::FlyTouchDownAndSave();
}
