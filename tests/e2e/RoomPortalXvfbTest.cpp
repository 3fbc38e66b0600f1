// The camp hut's room in the real program's window under a virtual display: started in the room
// ("startstate" room with "startlevel" camphut), the player sees it through the dressing room's
// camera: the hut's red boards and the portal's blue frame are drawn where the bundled level puts
// them, projected through the camera the program reports. A double click on the portal (a real
// pointer: a replay's double click uses no portal) leaves the room for the airport.
#include "DocumentLeaves.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"

#include "base/utils/Compression.h"
#include "engine/main/scene/CameraPlacement.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace room_portal_test
{
using namespace std::chrono_literals;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr const char* kCameraLine = "Scene drawn through the master camera: ";
// From the bundled types' sizes ("special\portal" 300 high; "building\hayloft" 1000 deep, its
// walls 380 high): the portal is aimed at in its middle, the hut in the middle of its south wall,
// which faces the room's camera.
constexpr float kPortalHalfHeight = 150.0f;
constexpr float kHutHalfDepth = 500.0f;
constexpr float kHutWallMiddle = 190.0f;

// The last camera report line of the console log; false when there is none.
bool LastReportedCamera(const std::filesystem::path& console, std::string& line)
{
    std::istringstream lines(testsupport::ReadFile(console));
    std::string each;
    bool found = false;
    while (std::getline(lines, each))
    {
        if (each.find(kCameraLine) != std::string::npos)
        {
            line = each;
            found = true;
        }
    }
    return found;
}

// The translation of the level's placed object of that name and folder.
::testing::AssertionResult ReadPlaced(const std::vector<e2e::DocumentLeaf>& leaves, const std::string& name,
                                      const std::string& folder, NiPoint3& at)
{
    std::map<std::string, std::string> object = e2e::ObjectLeaves(leaves, name, folder);
    if (object.empty())
    {
        return ::testing::AssertionFailure() << "no " << folder << "\\" << name << " in the level";
    }
    at = NiPoint3(std::strtof(object["translation/x.f"].c_str(), nullptr),
                  std::strtof(object["translation/y.f"].c_str(), nullptr),
                  std::strtof(object["translation/z.f"].c_str(), nullptr));
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ReadLevel(const std::filesystem::path& level, std::vector<e2e::DocumentLeaf>& leaves)
{
    const std::string packed = testsupport::ReadFile(level);
    std::vector<std::uint8_t> bytes(packed.begin(), packed.end());
    if (bytes.empty() || !UnpackIfPacked(bytes))
    {
        return ::testing::AssertionFailure() << "cannot read " << level;
    }
    leaves = e2e::ReadDocumentLeaves(std::string(bytes.begin(), bytes.end()));
    return ::testing::AssertionSuccess();
}

void LeaveTheRoomInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    if (!x.CanType())
    {
        GTEST_SKIP() << "libXtst (the XTEST extension's library) is not installed";
    }
    testsupport::TempFolder root;
    const std::filesystem::path executable = e2e::CopyRunFolderStartingIn(root.Path(), "room", "camphut");
    ASSERT_FALSE(executable.empty());
    std::vector<e2e::DocumentLeaf> level;
    ASSERT_TRUE(ReadLevel(root.Path() / "run" / "levels" / "camphut.loc", level));
    NiPoint3 portal;
    NiPoint3 hut;
    ASSERT_TRUE(ReadPlaced(level, "portal", "special", portal));
    ASSERT_TRUE(ReadPlaced(level, "hayloft", "building", hut));
    portal.z += kPortalHalfHeight;

    std::filesystem::create_directories(root.Path() / "home");
    e2e::ProgramRun run(root.Path() / "home", root.Path() / "run");
    run.SetExecutable(executable);
    run.SetEnv("SDL_VIDEODRIVER", "x11");
    run.SetEnv("DISPLAY", std::getenv("DISPLAY"));
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    const auto consoleHolds = [&](const char* text)
    { return run.WaitFor([&] { return testsupport::FileContains(console, text); }, e2e::kProgramWait); };
    ASSERT_TRUE(consoleHolds("Perform state change to state room succeed")) << testsupport::ReadFile(console);
    ASSERT_TRUE(consoleHolds(kCameraLine)) << testsupport::ReadFile(console);
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);

    // The picture once it is still, and the camera it was drawn through.
    const std::filesystem::path shot = root.Path() / "room.png";
    ASSERT_TRUE(e2e::CaptureStill(window, shot, 2));
    std::string cameraLine;
    ASSERT_TRUE(LastReportedCamera(console, cameraLine));
    CameraPlacement placement;
    ASSERT_TRUE(ParseCameraPlacement(cameraLine, placement)) << cameraLine;
    NiPointer<NiCamera> camera = new NiCamera;
    ApplyCameraPlacement(placement, *camera);
    float px = 0, py = 0;
    ASSERT_TRUE(WorldToWindowPixel(*camera, portal, kWidth, kHeight, px, py))
        << "the portal lies in the view of " << cameraLine;
    float hx = 0, hy = 0;
    const NiPoint3 wall(hut.x, hut.y - kHutHalfDepth, hut.z + kHutWallMiddle);
    ASSERT_TRUE(WorldToWindowPixel(*camera, wall, kWidth, kHeight, hx, hy)) << "the hut lies in the view";

    e2e::RgbPicture picture;
    ASSERT_TRUE(e2e::ReadRgbPicture(shot, picture));
    // The hut's south wall lies in its own shade: a dark red, its red at least twice its green and
    // blue.
    const auto red = [](const unsigned char(&p)[3]) { return p[0] > 40 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; };
    const auto blue = [](const unsigned char(&p)[3]) { return p[2] > p[0] + 30 && p[2] > p[1] + 20; };
    EXPECT_GT(picture.ShareAround(int(hx), int(hy), red), 0.5)
        << "the hut's red boards at " << hx << ", " << hy << " (picture " << shot << ")";
    EXPECT_GT(picture.ShareAround(int(px), int(py), blue), 0.5)
        << "the portal's blue frame at " << px << ", " << py << " (picture " << shot << ")";

    // Two clicks in quick succession are the window's double click.
    const bool left = run.WaitFor(
        [&]
        {
            x.Click(window, static_cast<int>(px), static_cast<int>(py));
            x.Click(window, static_cast<int>(px), static_cast<int>(py));
            return run.WaitFor([&] { return testsupport::FileContains(console, "state airport succeed"); }, 2s);
        },
        e2e::kProgramWait);
    const std::string log = testsupport::ReadFile(console);
    EXPECT_TRUE(left) << "pixel " << px << ", " << py << "\n" << log;
    EXPECT_TRUE(e2e::TextHolds(log, "airport_public")) << log;

    run.Signal(SIGTERM);
    EXPECT_TRUE(run.Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(console);
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
}
} // namespace room_portal_test

TEST(RoomPortalUnderXvfb, TheRoomShowsItsHutAndPortalAndADoubleClickOnThePortalLeavesForTheAirport)
{
    e2e::RunUnderXvfb("RoomPortalUnderXvfb.TheRoomShowsItsHutAndPortalAndADoubleClickOnThePortalLeavesForTheAirport",
                      &room_portal_test::LeaveTheRoomInsideDisplay);
}
