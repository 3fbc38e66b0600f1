// The four working kinds of staff in the real program's window under a virtual display, in the
// bundled park with work for each (written by the staffpark tool into the test's copy of the run
// folder): a cleaner beside a dropped cup, a gardener beside a patch of dry lawn, a mechanic at a
// worn-down toilet block, another beside the park train's broken-down station and a veterinarian
// beside the lion ill with flu. The event replay gives a stretch of game time sped up, rests for a
// capture of the window, and then closes the window: the exit question's "save & exit" and the
// save window's name are answered by the replay too. The saved park holds no cup any more, the dry
// lawn watered, the toilet block and the station repaired and the lion cured. The capture shows
// the park clock's hands where the time of the run's own time zone puts them: the pixel under each
// hand's tip differs from the clock's face. No error-log line is written.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LevelGround.h"
#include "ParkPointer.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"
#include "staffpark/StaffParkLayout.h"

#include "engine/main/scene/CameraPlacement.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

// A named namespace: the unity build puts this file beside the other window tests.
namespace staffpark_test
{
using namespace std::chrono_literals;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::int32_t kKeyReturn = 13;
constexpr std::int32_t kKeyAlt = 18;
constexpr std::int32_t kKeyF4 = 115;

// Game seconds of AI ticks (50 a second): the staff walk a few hundred units to their jobs and work
// them off in well under half of it. The replay gives them four times as fast.
constexpr float kAISeconds = 40.0f;
constexpr int kTickSpeed = 4;
// The park is entered well before the first tick, so that no tick falls into the load.
constexpr float kParkEntered = 1.0f;
constexpr float kTicked = kParkEntered + kAISeconds / static_cast<float>(kTickSpeed);
// The capture comes while the replay rests from input (the ticks go on, so that the event log
// tells how far the replay has come); then the ticks stop and the window is closed, Return
// answers the exit question with its first button ("save & exit"), and the save window takes the
// typed name and Return.
constexpr float kRestFrom = kTicked + 0.5f;
constexpr float kRestTo = kRestFrom + 3.0f;
constexpr float kClose = kRestTo + 0.5f;
const std::string kSaveName = "staffwork";
// Seconds from the test's start to the capture, about: the start, the load and the replay up to
// the rest. The time zone puts three o'clock there, so the hands stand apart (the hour hand to the
// right, the minute hand up); where they stand is worked out from the capture's own time.
constexpr long kSecondsToCapture = 25;
constexpr long kTargetLocalSeconds = 3 * 3600;

// The park clock's model (tools/scenegen): the dial's centre 270 above the ground, the hands just
// in front of the face (y -5 to -8 in the model), 16 and 26 long; the face is 60 wide.
constexpr float kDialCentre = 270.0f;
constexpr float kHandFront = -6.0f;
constexpr float kFaceFront = -4.5f;
constexpr float kHourHand = 16.0f;
constexpr float kMinuteHand = 26.0f;
// The point read under a hand lies this far along it (its very end may fall between pixels).
constexpr float kTipShare = 0.85f;
// A hand's pixel is told from the face's when a channel differs by more than this.
constexpr double kHandContrast = 40.0;

using Leaf = e2e::DocumentLeaf;

float FloatOf(const std::string& text)
{
    return text.empty() ? std::nanf("") : std::strtof(text.c_str(), nullptr);
}

// The value of the leaf at the path; empty when there is none.
std::string LeafValue(const std::vector<Leaf>& leaves, const std::string& path)
{
    const auto leaf = std::ranges::find(leaves, path, &Leaf::path);
    return leaf == leaves.end() ? std::string() : leaf->value;
}

// The time zone that shows the target local time `ahead` seconds from now ("TST-hh:mm:ss": local
// time is UTC plus that), and the seconds it adds to UTC.
std::string TimeZoneFor(long ahead, long& shift)
{
    const long now = static_cast<long>(std::time(nullptr));
    shift = ((kTargetLocalSeconds - (now + ahead)) % 86400 + 86400) % 86400;
    char zone[32];
    std::snprintf(zone, sizeof(zone), "TST-%02ld:%02ld:%02ld", shift / 3600, shift / 60 % 60, shift % 60);
    return zone;
}

// The dial's position at the UTC time under the shift: 0 at midnight and noon, 1/43200 a second.
double DialAt(long utc, long shift)
{
    long seconds = ((utc + shift) % 86400 + 86400) % 86400;
    if (seconds > 43200)
    {
        seconds -= 43200;
    }
    return static_cast<double>(seconds) / 43200.0;
}

// The world point of a point of the clock's model (x to three o'clock, y out of the back, z up)
// for the clock at (cx, cy, cz) turned by the layout's heading (the model's -y turned to -x).
NiPoint3 ClockPoint(float cx, float cy, float cz, float x, float y, float z)
{
    return NiPoint3(cx + y, cy - x, cz + z);
}

// The point along a hand turned by `angle` from twelve towards three.
NiPoint3 HandPoint(float cx, float cy, float cz, double angle, float length)
{
    const float along = length * kTipShare;
    return ClockPoint(cx, cy, cz, along * static_cast<float>(std::sin(angle)), kHandFront,
                      kDialCentre + along * static_cast<float>(std::cos(angle)));
}

// The pixel of the 3 x 3 around the point that differs most from the colour.
double MostDifferentAround(const e2e::RgbPicture& picture, int cx, int cy, const e2e::Colour& from)
{
    double most = 0.0;
    for (int y = cy - 1; y <= cy + 1; ++y)
    {
        for (int x = cx - 1; x <= cx + 1; ++x)
        {
            unsigned char pixel[3];
            if (picture.At(x, y, pixel))
            {
                most =
                    std::max(most, e2e::ColourDistance({double(pixel[0]), double(pixel[1]), double(pixel[2])}, from));
            }
        }
    }
    return most;
}

// The cells of the level's dry lawn.
std::vector<std::size_t> DryLawnCells(const e2e::LevelGround& ground)
{
    std::vector<std::size_t> cells;
    for (std::size_t i = 0; i < ground.surfaces.size(); ++i)
    {
        const std::int32_t surface = ground.surfaces[i];
        if (surface >= 0 && static_cast<std::size_t>(surface) < ground.surfaceNames.size() &&
            ground.surfaceNames[static_cast<std::size_t>(surface)] == L"lawndry")
        {
            cells.push_back(i);
        }
    }
    return cells;
}

// The highest irrigation of the cells.
float MostWateredOf(const e2e::LevelGround& ground, const std::vector<std::size_t>& cells)
{
    float most = 0.0f;
    for (const std::size_t cell : cells)
    {
        most = cell < ground.irrigation.size() ? std::max(most, ground.irrigation[cell]) : most;
    }
    return most;
}

void RunStaffParkInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    testsupport::TempFolder root;
    const std::filesystem::path executable = e2e::CopyRunFolderStartingIn(root.Path(), "ingame", "freeplay");
    ASSERT_FALSE(executable.empty()) << "packdef refused the version file";
    const std::filesystem::path run = root.Path() / "run";
    const std::filesystem::path level = run / "levels" / "freeplay.loc";
    std::filesystem::remove(level);
    const std::string make = std::string(MENAGERIE_STAFFPARK_TOOL) + " " + run.string() + " " + level.string();
    ASSERT_EQ(std::system(make.c_str()), 0) << "the park could not be written";
    e2e::LevelGround ground;
    ASSERT_TRUE(e2e::ReadLevelGround(level, ground));
    const std::vector<Leaf> before = e2e::ReadDocumentLeaves(testsupport::ReadFile(level));
    ASSERT_FALSE(e2e::ObjectLeaves(before, "colacup", "item").empty()) << "the park holds the cup";
    ASSERT_NEAR(FloatOf(e2e::ObjectLeaves(before, "toiletblock", "building")["decay.f"]), staffpark::kToiletsWear,
                1e-4f);
    ASSERT_NEAR(FloatOf(e2e::ObjectLeaves(before, "trainstation", "building")["decay.f"]), staffpark::kStationWear,
                1e-4f);
    const std::vector<std::size_t> lawn = DryLawnCells(ground);
    ASSERT_FALSE(lawn.empty()) << "the park holds the dry lawn";
    ASSERT_FALSE(ground.irrigation.empty());
    const float lawnBefore = MostWateredOf(ground, lawn);
    ASSERT_EQ(e2e::ObjectLeaves(before, "lion", "animal")["disease.st"], staffpark::kLionDisease);
    const std::filesystem::path home = root.Path() / "home";
    const std::filesystem::path documents = home / "Documents" / "Menagerie";
    e2e::EventReplay replay;
    replay.SetTicksFrom(kParkEntered);
    replay.SetTickSpeed(kTickSpeed);
    replay.KeyWith(kClose, kKeyAlt, kKeyF4);
    replay.Key(kClose + 1.0f, kKeyReturn);
    replay.Type(kClose + 2.0f, kSaveName);
    replay.Key(kClose + 2.5f, kKeyReturn);
    replay.Write(documents / "log" / "staff.rec", kClose + 3.0f, kRestTo);
    std::filesystem::create_directories(documents / "Settings");
    std::ofstream(documents / "Settings" / "config.ini") << "replay=staff.rec\neventlog=events.log\n";

    long shift = 0;
    const std::string zone = TimeZoneFor(kSecondsToCapture, shift);
    e2e::ProgramRun program(home, run);
    program.SetExecutable(executable);
    program.SetEnv("SDL_VIDEODRIVER", "x11");
    program.SetEnv("DISPLAY", std::getenv("DISPLAY"));
    program.SetEnv("TZ", zone);
    ASSERT_TRUE(program.Start());
    const auto console = program.LogFolder() / "console.log";
    ASSERT_TRUE(program.WaitFor(
        [&] { return testsupport::FileContains(console, "Perform state change to state ingame succeed"); },
        e2e::kProgramWait))
        << testsupport::ReadFile(console);
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    const std::filesystem::path shot = root.Path() / "clock.png";
    ASSERT_TRUE(
        e2e::CaptureWhileReplayRests(program, window, program.LogFolder() / "events.log", kRestFrom, kRestTo, shot));
    const long captured = static_cast<long>(std::time(nullptr));
    std::string cameraLine;
    ASSERT_TRUE(e2e::LastReportedCamera(console, cameraLine));

    const e2e::RunResult result =
        program.Wait(e2e::kProgramWait + std::chrono::seconds(static_cast<int>(kClose + 3.0f)));
    const std::string log = testsupport::ReadFile(console);
    EXPECT_TRUE(result.exited) << log;
    EXPECT_TRUE(e2e::TextHolds(log, "Exit: answered save & exit")) << log;
    EXPECT_TRUE(e2e::TextHolds(log, "\\" + kSaveName + ".sav' succeed.")) << log;
    EXPECT_EQ(testsupport::ReadFile(program.LogFolder() / "error.log"), "");

    // The saved park: the cup taken away, the dry lawn watered, the toilet block and the station
    // repaired, the lion cured.
    const std::string document = e2e::ReadSavedDocument(home, kSaveName + ".sav");
    const std::vector<Leaf> after = e2e::ReadDocumentLeaves(document);
    ASSERT_FALSE(after.empty()) << "the park was saved and unpacks";
    EXPECT_TRUE(e2e::ObjectLeaves(after, "colacup", "item").empty()) << "the cleaner left the cup";
    std::map<std::string, std::string> toilets = e2e::ObjectLeaves(after, "toiletblock", "building");
    ASSERT_FALSE(toilets.empty());
    // Repaired from fully worn down to about the mechanic's threshold of work (0.2), where the
    // block stops being a job; it wears on a little after.
    EXPECT_LT(FloatOf(toilets["decay.f"]), 0.5f) << "the mechanic left the toilet block worn";
    std::map<std::string, std::string> station = e2e::ObjectLeaves(after, "trainstation", "building");
    ASSERT_FALSE(station.empty());
    EXPECT_LT(FloatOf(station["decay.f"]), 0.5f) << "the mechanic left the train station broken down";
    // The gardener waters a block of cells at a time, each up to full.
    e2e::LevelGround saved;
    ASSERT_TRUE(e2e::ReadLevelGround(e2e::FindFileBelow(home, kSaveName + ".sav"), saved));
    ASSERT_EQ(saved.irrigation.size(), ground.irrigation.size());
    EXPECT_GT(MostWateredOf(saved, lawn), std::max(lawnBefore, 0.5f)) << "the gardener left the lawn dry";
    std::map<std::string, std::string> lion = e2e::ObjectLeaves(after, "lion", "animal");
    ASSERT_FALSE(lion.empty()) << "the lion is gone";
    EXPECT_EQ(lion["disease.st"], "") << "the veterinarian left the lion ill";

    // The clock's hands in the capture, through the camera the program reported.
    std::map<std::string, std::string> clock = e2e::ObjectLeaves(before, "parkclock", "decoration");
    ASSERT_FALSE(clock.empty());
    const float cx = FloatOf(clock["translation/x.f"]);
    const float cy = FloatOf(clock["translation/y.f"]);
    const float cz = ground.HeightAt(cx, cy);
    CameraPlacement placement;
    ASSERT_TRUE(ParseCameraPlacement(cameraLine, placement)) << cameraLine;
    NiPointer<NiCamera> camera = new NiCamera;
    ApplyCameraPlacement(placement, *camera);
    e2e::RgbPicture picture;
    ASSERT_TRUE(e2e::ReadRgbPicture(shot, picture));
    ASSERT_EQ(picture.width, kWidth);
    const double dial = DialAt(captured, shift);
    const double hourAngle = 2.0 * std::numbers::pi * dial;
    const double minuteAngle = 24.0 * std::numbers::pi * dial;
    // The face read where neither hand lies: of the four diagonals, the one farthest from both.
    double faceAngle = 0.0;
    double farthest = -1.0;
    for (const double diagonal : {0.25, 0.75, 1.25, 1.75})
    {
        const auto apart = [&](double angle)
        {
            const double turn = std::fmod(std::fabs(diagonal * std::numbers::pi - angle), 2.0 * std::numbers::pi);
            return std::min(turn, 2.0 * std::numbers::pi - turn);
        };
        if (std::min(apart(hourAngle), apart(minuteAngle)) > farthest)
        {
            farthest = std::min(apart(hourAngle), apart(minuteAngle));
            faceAngle = diagonal * std::numbers::pi;
        }
    }
    const NiPoint3 facePoint = ClockPoint(cx, cy, cz, 18.0f * static_cast<float>(std::sin(faceAngle)), kFaceFront,
                                          kDialCentre + 18.0f * static_cast<float>(std::cos(faceAngle)));
    float fx = 0, fy = 0;
    ASSERT_TRUE(WorldToWindowPixel(*camera, facePoint, kWidth, kHeight, fx, fy)) << cameraLine;
    const e2e::Colour face = e2e::MeanAround(picture, static_cast<int>(fx), static_cast<int>(fy));
    struct Hand
    {
        const char* name;
        double angle;
        float length;
    };
    for (const Hand& hand : {Hand{"hour", hourAngle, kHourHand}, Hand{"minute", minuteAngle, kMinuteHand}})
    {
        float px = 0, py = 0;
        ASSERT_TRUE(
            WorldToWindowPixel(*camera, HandPoint(cx, cy, cz, hand.angle, hand.length), kWidth, kHeight, px, py))
            << cameraLine;
        EXPECT_GT(MostDifferentAround(picture, static_cast<int>(px), static_cast<int>(py), face), kHandContrast)
            << "no " << hand.name << " hand at " << px << ", " << py << " (dial " << dial << ", face at " << fx << ", "
            << fy << ") in the view of " << cameraLine;
    }
    // The clock kept the time the zone gives (a tick or two before the capture).
    std::map<std::string, std::string> savedClock = e2e::ObjectLeaves(after, "parkclock", "decoration");
    EXPECT_NEAR(FloatOf(savedClock["time.f"]), dial, 60.0 / 43200.0);
}
} // namespace staffpark_test

TEST(StaffParkUnderXvfb, StaffWorkOffTheirJobsTheParkIsSavedOnExitAndTheClockShowsTheZonesTime)
{
    e2e::RunUnderXvfb("StaffParkUnderXvfb.StaffWorkOffTheirJobsTheParkIsSavedOnExitAndTheClockShowsTheZonesTime",
                      &staffpark_test::RunStaffParkInsideDisplay);
}
