// The park's camera played as a new user would, headless in the bundled park ("ingame"), driven
// only by the program's own event replay: a new park's camera flies, so the wheel turned away from
// the user first brings it down to walk, the wheel turned towards the user then takes it off, W
// and the arrow keys fly it, and the wheel turned away brings it down again; a quick save (F3)
// after each change of mode, and Alt+F4 with the exit question's "save & exit" at the end, all
// answered by the replay. The saved games' camera objects are then read back.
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

// The park is entered well before the first tick, so that no tick falls into the load.
constexpr float kParkEntered = 1.0f;
// A new park's camera flies, resting on its floor: the first notch away from the user brings it
// down to walk, the next ones draw it in to the walker's eyes (one notch a tick).
constexpr float kFirstWheelInEnd = kParkEntered + 0.5f;
// A quick save (F3, the name, Return) shows it walking.
constexpr float kQuickSaveTime = 2.0f;
constexpr float kWalkSaved = kFirstWheelInEnd + kQuickSaveTime;
// Notches towards the user draw the walking camera back to its largest distance, where it takes
// off and climbs to its ceiling; a second quick save shows it in the air.
constexpr float kWheelOutEnd = kWalkSaved + 0.5f;
constexpr float kAirSaved = kWheelOutEnd + kQuickSaveTime;
// W and the arrow keys fly it; notches away bring it down again.
constexpr float kFlightEnd = kAirSaved + 1.2f;
constexpr float kWheelInEnd = kFlightEnd + 0.5f;
// The ticks stop before the close: the exit question takes the keys after.
constexpr float kClose = kWheelInEnd + 0.5f;

float FloatLeaf(std::map<std::string, std::string>& object, const std::string& path)
{
    const std::string& text = object[path];
    return text.empty() ? std::nanf("") : std::strtof(text.c_str(), nullptr);
}

void WheelEachTick(e2e::EventReplay& replay, float from, float to, std::int32_t delta)
{
    for (float at = from; at < to; at += e2e::EventReplay::kTick)
    {
        replay.Wheel(at, delta);
    }
}

void WriteFlight(const std::filesystem::path& documents)
{
    e2e::EventReplay replay;
    WheelEachTick(replay, kParkEntered + 0.1f, kFirstWheelInEnd, kNotch);
    replay.QuickSave(kFirstWheelInEnd + 0.1f, "walking");
    WheelEachTick(replay, kWalkSaved, kWheelOutEnd, -kNotch);
    replay.QuickSave(kWheelOutEnd + 0.1f, "aloft");
    // Forward with W, sideways with the left arrow, forward again with the up arrow.
    replay.Hold(kAirSaved + 0.1f, kAirSaved + 0.6f, kKeyW);
    replay.Hold(kAirSaved + 0.7f, kAirSaved + 0.9f, kKeyLeft);
    replay.Hold(kAirSaved + 1.0f, kFlightEnd - 0.1f, kKeyUp);
    WheelEachTick(replay, kFlightEnd, kWheelInEnd, kNotch);
    replay.KeyWith(kClose, kKeyAlt, kKeyF4);
    // Return is the hot key of the question's first button, "save & exit"; the game keeps the last
    // quick save's name and saves under it without asking.
    replay.Key(kClose + 1.0f, kKeyReturn);
    replay.SetTicksFrom(kParkEntered);
    replay.Write(documents / "log" / "flight.rec", kClose + 1.5f, kWheelInEnd);
    std::filesystem::create_directories(documents / "Settings");
    std::ofstream(documents / "Settings" / "config.ini") << "replay=flight.rec\n";
}

// The files the run saved, in the order of the log's lines: the save window may keep the last
// name as its default, so the names are read back rather than assumed.
std::vector<std::string> SavedFileNames(const std::string& log)
{
    std::vector<std::string> names;
    const std::string begin = "Save to file '";
    const std::string end = "' succeed.";
    for (std::size_t at = log.find(begin); at != std::string::npos; at = log.find(begin, at + 1))
    {
        const std::size_t from = at + begin.size();
        const std::size_t to = log.find(end, from);
        if (to == std::string::npos)
        {
            break;
        }
        const std::string path = log.substr(from, to - from);
        names.push_back(path.substr(path.find_last_of("\\/") + 1));
    }
    return names;
}

std::map<std::string, std::string> SavedCamera(const std::filesystem::path& home, const std::string& file)
{
    const std::string document = e2e::ReadSavedDocument(home, file);
    return document.empty() ? std::map<std::string, std::string>()
                            : e2e::ObjectLeaves(e2e::ReadDocumentLeaves(document), "master", "camera");
}

// Walking after the first notches, flying after the notches the other way, and at the end walking
// again, far from where it took off (the flight covers more ground than walking could), with the
// pitch and distance of walking.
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
    // The save on exit goes under the last quick save's name: the camera in the air is read
    // before it is written over.
    std::map<std::string, std::string> aloft;
    run.WaitFor([&] { return SavedFileNames(testsupport::ReadFile(console)).size() >= 2; },
                e2e::kProgramWait + std::chrono::seconds(static_cast<int>(kAirSaved)));
    if (const std::vector<std::string> quick = SavedFileNames(testsupport::ReadFile(console)); quick.size() >= 2)
    {
        aloft = SavedCamera(home, quick[1]);
    }
    const e2e::RunResult result = run.Wait(e2e::kProgramWait + std::chrono::seconds(static_cast<int>(kClose)));
    const std::string log = testsupport::ReadFile(console);
    ASSERT_TRUE(result.exited) << log << testsupport::ReadFile(run.StderrFile());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(e2e::TextHolds(log, "Perform state change to state ingame succeed")) << log;
    EXPECT_TRUE(e2e::TextHolds(log, "Exit: answered save & exit")) << log;
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");

    const std::vector<std::string> saved = SavedFileNames(log);
    ASSERT_EQ(saved.size(), 3u) << "two quick saves and the one on exit\n" << log;
    EXPECT_EQ(saved[2], saved[1]) << "the exit saves under the last name";
    std::map<std::string, std::string> walking = SavedCamera(home, saved[0]);
    std::map<std::string, std::string> camera = SavedCamera(home, saved[2]);
    ASSERT_FALSE(walking.empty() || aloft.empty() || camera.empty()) << "the park's camera is saved each time";
    EXPECT_EQ(walking["gravitymode.b"], "1") << "the wheel brought the flying camera down to walk";
    EXPECT_EQ(aloft["gravitymode.b"], "0") << "the wheel drew the walking camera back until it took off";
    EXPECT_EQ(camera["gravitymode.b"], "1") << "the wheel brought the camera down to walk again";

    // Walking, the keys' 40 ticks would cover at most 320 units.
    const float x = FloatLeaf(camera, "translation/x.f") - FloatLeaf(aloft, "translation/x.f");
    const float y = FloatLeaf(camera, "translation/y.f") - FloatLeaf(aloft, "translation/y.f");
    EXPECT_GT(std::hypot(x, y), 1500.0f) << "the keys flew it: moved (" << x << ", " << y << ")";
    EXPECT_TRUE(std::isfinite(FloatLeaf(camera, "translation/z.f")));
    const float pitch = FloatLeaf(camera, "pitch.f");
    EXPECT_TRUE(pitch >= -1.2f && pitch <= 0.4f) << "walking pitch " << pitch;
    const float distance = -FloatLeaf(camera, "offset/x.f");
    EXPECT_TRUE(distance >= 300.0f && distance <= 1500.0f) << "walking distance " << distance;
    EXPECT_TRUE(std::isfinite(FloatLeaf(camera, "offset/y.f")));
    EXPECT_TRUE(std::isfinite(FloatLeaf(camera, "offset/z.f")));
    std::printf("camera moved (%g, %g) in the air, pitch %g, distance %g\n", x, y, pitch, distance);
}
} // namespace camera_flight_test

TEST(CameraFlight, TheReplayLandsTakesOffFliesAndLandsTheParksCameraAndSavesItThroughTheExitQuestion)
{
    camera_flight_test::FlyTouchDownAndSave();
}
