// The road of a click through the real program, in its window under a virtual display, driven only
// by the program's own event replay in the bundled park. A first start only shows the park: the
// camera it reports places every later click, and its picture is the untouched ground. The second
// start plays the road: the guidance category's first entry (a way) is laid by a click, a move and
// a click; a click on the bare ground reaches the park while no click on a GUI window does; F3
// saves the park under a typed name and F2 loads it back through the load dialog, answered by
// clicks. The window is captured while the replay rests between the steps.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "LevelGround.h"
#include "ParkPointer.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"

#include "base/Application/EventData.h"
#include "base/utils/Compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace clickroad_test
{
using namespace std::chrono_literals;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::int32_t kKeyF2 = 113;
constexpr std::int32_t kKeyF3 = 114;
constexpr std::int32_t kKeyReturn = 13;
constexpr const char* kSaveName = "clickroad";

// A copy of the staged run folder starting in the bundled park, with its own home.
struct ParkFolder
{
    testsupport::TempFolder root;
    std::filesystem::path executable;

    std::filesystem::path Home(const std::string& name) const { return root.Path() / name; }
    std::filesystem::path Documents(const std::string& name) const { return Home(name) / "Documents" / "Menagerie"; }
};

std::unique_ptr<e2e::ProgramRun> StartInPark(const ParkFolder& folder, const std::string& home,
                                             const std::string& config)
{
    std::filesystem::create_directories(folder.Documents(home) / "Settings");
    std::ofstream(folder.Documents(home) / "Settings" / "config.ini") << config;
    auto run = std::make_unique<e2e::ProgramRun>(folder.Home(home), folder.root.Path() / "run");
    run->SetExecutable(folder.executable);
    run->SetEnv("SDL_VIDEODRIVER", "x11");
    run->SetEnv("DISPLAY", std::getenv("DISPLAY"));
    EXPECT_TRUE(run->Start());
    return run;
}

bool WaitForConsole(e2e::ProgramRun& run, const std::string& text, int times = 1)
{
    const auto console = run.LogFolder() / "console.log";
    return run.WaitFor(
        [&]
        {
            const std::string log = testsupport::ReadFile(console);
            int found = 0;
            for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            {
                ++found;
            }
            return found >= times;
        },
        e2e::kProgramWait);
}

// The window captured while the replay rests between `from` and `to` (its own seconds): the
// capture waits for the replay to reach `from` and counts only if the replay was still short of
// `to` when it was taken.
::testing::AssertionResult CaptureDuringRest(e2e::ProgramRun& run, unsigned long window,
                                             const std::filesystem::path& eventLog, float from, float to,
                                             const std::filesystem::path& png)
{
    if (!run.WaitFor([&] { return e2e::ReplayedUntil(eventLog) >= from; }, e2e::kProgramWait))
    {
        return ::testing::AssertionFailure() << "the replay never reached " << from << " s";
    }
    if (!e2e::CaptureWindow(window, png))
    {
        return ::testing::AssertionFailure() << "ImageMagick could not capture the window";
    }
    const float reached = e2e::ReplayedUntil(eventLog);
    if (reached >= to)
    {
        return ::testing::AssertionFailure()
               << "the capture came at " << reached << " s, after the rest ended at " << to << " s";
    }
    return ::testing::AssertionSuccess();
}

// The action-log lines of the presses that reached the park.
std::vector<std::pair<int, int>> ParkPresses(const std::filesystem::path& eventLog)
{
    std::vector<std::pair<int, int>> presses;
    const std::string log = testsupport::ReadFile(eventLog);
    const std::regex press(R"(action:OnMouseLPress: pickid=(-?\d+),mousepos=\((-?\d+),(-?\d+)\))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), press); it != std::sregex_iterator(); ++it)
    {
        presses.emplace_back(std::stoi((*it)[2]), std::stoi((*it)[3]));
    }
    return presses;
}

void RunClickRoadInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    ParkFolder folder;
    folder.executable = e2e::CopyRunFolderStartingIn(folder.root.Path(), "ingame", "freeplay");
    ASSERT_FALSE(folder.executable.empty()) << "packdef refused the version file";
    e2e::LevelGround ground;
    ASSERT_TRUE(e2e::ReadLevelGround(folder.root.Path() / "run" / "levels" / "freeplay.loc", ground));

    // The first start: the park as the level shows it, and the camera it is seen through.
    CameraPlacement camera;
    const std::filesystem::path untouched = folder.root.Path() / "untouched.png";
    std::string cameraLine;
    {
        auto run = StartInPark(folder, "look", "");
        ASSERT_TRUE(WaitForConsole(*run, "Perform state change to state ingame succeed"));
        ASSERT_TRUE(WaitForConsole(*run, "Scene drawn through the master camera: "));
        std::string title;
        const unsigned long window = x.WaitForTitledWindow(title, 10s);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(e2e::CaptureStill(window, untouched, 2));
        ASSERT_TRUE(e2e::LastReportedCamera(run->LogFolder() / "console.log", cameraLine));
        ASSERT_TRUE(ParseCameraPlacement(cameraLine, camera)) << cameraLine;
        run->Signal(SIGTERM);
        EXPECT_TRUE(run->Wait(e2e::kProgramWait).exited);
        EXPECT_EQ(testsupport::ReadFile(run->LogFolder() / "error.log"), "");
    }

    // The places of the road, in cells around the park's middle (a sandy clearing): the way runs
    // from south to north west of the middle, the probe point lies east of it on the sand.
    const std::int32_t middle = (ground.gridPoints - 1) / 2;
    const NiPoint3 wayFrom = ground.CellMiddle(middle - 4, middle + 3);
    const NiPoint3 wayTo = ground.CellMiddle(middle + 2, middle + 3);
    const NiPoint3 wayMiddle = ground.CellMiddle(middle - 1, middle + 3);
    const NiPoint3 sand = ground.CellMiddle(middle + 1, middle - 2);
    const NiPoint3 aside = ground.CellMiddle(middle - 3, middle - 4);

    e2e::EventReplay replay;
    e2e::ParkPointer pointer(replay, camera, kWidth, kHeight);
    int wayX = 0, wayY = 0, sandX = 0, sandY = 0;
    ASSERT_TRUE(pointer.Pixel(wayMiddle, wayX, wayY)) << cameraLine;
    ASSERT_TRUE(pointer.Pixel(sand, sandX, sandY)) << cameraLine;
    // GUI clicks: the catalogue bar's guidance button, the grid's first cell, the load dialog's
    // first row and its load button.
    std::vector<std::pair<int, int>> guiClicks(4);
    ASSERT_TRUE(e2e::LayoutCentre("frontend_buildoptions", "guidance", guiClicks[0].first, guiClicks[0].second));
    guiClicks[1] = {static_cast<int>((0.215 + 0.03) * kWidth), static_cast<int>((0.65 + 0.04) * kHeight)};
    guiClicks[2] = {static_cast<int>(0.4 * kWidth), static_cast<int>(0.29 * kHeight)};
    ASSERT_TRUE(e2e::LayoutCentre("loadsavemenu", "loadbutton", guiClicks[3].first, guiClicks[3].second));

    // The way: the guidance category's first entry, a click where it starts, a move and a click
    // where it ends; the right button lets go of the tool.
    replay.Click(1.0f, guiClicks[0].first, guiClicks[0].second);
    replay.Click(1.5f, guiClicks[1].first, guiClicks[1].second);
    ASSERT_TRUE(pointer.Click(2.0f, wayFrom));
    ASSERT_TRUE(pointer.MoveTo(2.5f, wayMiddle));
    ASSERT_TRUE(pointer.Click(3.0f, wayTo));
    ASSERT_TRUE(pointer.MoveTo(3.5f, aside));
    replay.RightClick(3.8f);
    constexpr float kLaidFrom = 4.5f, kLaidTo = 9.5f;
    // A click on the bare sand with no tool in hand reaches the park and picks there.
    ASSERT_TRUE(pointer.Click(9.5f, sand));
    ASSERT_TRUE(pointer.MoveTo(9.8f, aside));
    // Saved under a typed name (the save window takes the replay's next events while it is open),
    // then loaded back through the load dialog: the only save's row, then its load button.
    replay.Key(10.5f, kKeyF3);
    replay.Type(11.5f, kSaveName);
    replay.Key(11.5f, kKeyReturn);
    replay.Key(13.5f, kKeyF2);
    replay.Click(14.5f, guiClicks[2].first, guiClicks[2].second);
    replay.Click(15.0f, guiClicks[3].first, guiClicks[3].second);
    constexpr float kReplaySeconds = 18.0f;

    const std::string home = "play";
    replay.Write(folder.Documents(home) / "log" / "clickroad.rec", kReplaySeconds);
    auto run = StartInPark(folder, home, "replay=clickroad.rec\neventlog=events.log\n");
    const std::filesystem::path eventLog = run->LogFolder() / "events.log";
    const auto console = run->LogFolder() / "console.log";
    ASSERT_TRUE(WaitForConsole(*run, "Perform state change to state ingame succeed")) << testsupport::ReadFile(console);
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    const std::filesystem::path laid = folder.root.Path() / "laid.png";
    EXPECT_TRUE(CaptureDuringRest(*run, window, eventLog, kLaidFrom, kLaidTo, laid));
    EXPECT_TRUE(WaitForConsole(*run, std::string("\\") + kSaveName + ".sav' succeed."))
        << testsupport::ReadFile(console);
    EXPECT_TRUE(WaitForConsole(*run, std::string("LoadSave: load location ") + kSaveName + ".sav"))
        << testsupport::ReadFile(console);
    EXPECT_TRUE(WaitForConsole(*run, "Perform state change to state ingame succeed", 2))
        << testsupport::ReadFile(console);
    const std::filesystem::path loaded = folder.root.Path() / "loaded.png";
    EXPECT_TRUE(e2e::CaptureStill(window, loaded, 2));
    // The park's camera was never moved, so every click landed where it was meant; the save keeps
    // it up to rounding, so the loaded park shows the way at the same pixel.
    std::string playedCamera;
    EXPECT_TRUE(e2e::LastReportedCamera(console, playedCamera));
    CameraPlacement played;
    EXPECT_TRUE(ParseCameraPlacement(playedCamera, played)) << playedCamera;
    {
        e2e::EventReplay unused;
        int x2 = 0, y2 = 0;
        EXPECT_TRUE(e2e::ParkPointer(unused, played, kWidth, kHeight).Pixel(wayMiddle, x2, y2));
        EXPECT_LE(std::abs(x2 - wayX) + std::abs(y2 - wayY), 1) << playedCamera;
    }
    run->Signal(SIGTERM);
    EXPECT_TRUE(run->Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(console);
    EXPECT_EQ(testsupport::ReadFile(run->LogFolder() / "error.log"), "");

    // No GUI click reached the park; the click on the sand did.
    const std::vector<std::pair<int, int>> presses = ParkPresses(eventLog);
    for (const auto& gui : guiClicks)
    {
        EXPECT_EQ(std::count(presses.begin(), presses.end(), gui), 0)
            << "the GUI click at " << gui.first << ", " << gui.second << " reached the park";
    }
    EXPECT_EQ(std::count(presses.begin(), presses.end(), std::make_pair(sandX, sandY)), 1)
        << testsupport::ReadFile(eventLog).substr(0, 2000);

    // The way shows where it was laid, before the save and after the load; the sand beside it
    // is untouched.
    e2e::RgbPicture before, afterLay, afterLoad;
    ASSERT_TRUE(e2e::ReadRgbPicture(untouched, before));
    ASSERT_TRUE(e2e::ReadRgbPicture(laid, afterLay));
    ASSERT_TRUE(e2e::ReadRgbPicture(loaded, afterLoad));
    const e2e::Colour bareWay = e2e::MeanAround(before, wayX, wayY);
    EXPECT_GT(e2e::ColourDistance(e2e::MeanAround(afterLay, wayX, wayY), bareWay), 30.0) << "the way is drawn";
    EXPECT_GT(e2e::ColourDistance(e2e::MeanAround(afterLoad, wayX, wayY), bareWay), 30.0) << "the load kept the way";
    EXPECT_LT(e2e::ColourDistance(e2e::MeanAround(afterLay, wayX, wayY), e2e::MeanAround(afterLoad, wayX, wayY)), 12.0);
    EXPECT_LT(e2e::ColourDistance(e2e::MeanAround(afterLoad, sandX, sandY), e2e::MeanAround(before, sandX, sandY)),
              12.0);

    // The saved park holds the way's tiles.
    const std::filesystem::path saved = e2e::FindFileBelow(folder.Home(home), std::string(kSaveName) + ".sav");
    ASSERT_FALSE(saved.empty());
    const std::string packed = testsupport::ReadFile(saved);
    std::vector<std::uint8_t> bytes(packed.begin(), packed.end());
    ASSERT_TRUE(UnpackIfPacked(bytes));
    EXPECT_TRUE(e2e::TextHolds(std::string(bytes.begin(), bytes.end()), "<folder.st>waytile"));
}
} // namespace clickroad_test

TEST(ClickRoadUnderXvfb, AWayLaidByClicksIsSavedByF3AndLoadedByF2ThroughTheLoadDialog)
{
    e2e::RunUnderXvfb("ClickRoadUnderXvfb.AWayLaidByClicksIsSavedByF3AndLoadedByF2ThroughTheLoadDialog",
                      &clickroad_test::RunClickRoadInsideDisplay);
}
