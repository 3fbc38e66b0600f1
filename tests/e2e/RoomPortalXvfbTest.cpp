// The camp hut's room in the real program's window under a virtual display: started in the room
// ("startstate" room with "startlevel" camphut), the player sees it through the dressing room's
// camera, and a double click on the room's portal (a real pointer: a replay's double click uses no
// portal) leaves it for the airport. The portal's pixel is its place in the bundled level projected
// through the camera the program reports.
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
// The bundled portal type's height ("special\portal": size 200, 40, 300): the click aims at its
// middle.
constexpr float kPortalHalfHeight = 150.0f;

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

// The placed portal of the level file: its translation.
::testing::AssertionResult ReadPortal(const std::filesystem::path& level, NiPoint3& at)
{
    const std::string packed = testsupport::ReadFile(level);
    std::vector<std::uint8_t> bytes(packed.begin(), packed.end());
    if (bytes.empty() || !UnpackIfPacked(bytes))
    {
        return ::testing::AssertionFailure() << "cannot read " << level;
    }
    std::map<std::string, std::string> portal =
        e2e::ObjectLeaves(e2e::ReadDocumentLeaves(std::string(bytes.begin(), bytes.end())), "portal", "special");
    if (portal.empty())
    {
        return ::testing::AssertionFailure() << "no portal in " << level;
    }
    at = NiPoint3(std::strtof(portal["translation/x.f"].c_str(), nullptr),
                  std::strtof(portal["translation/y.f"].c_str(), nullptr),
                  std::strtof(portal["translation/z.f"].c_str(), nullptr) + kPortalHalfHeight);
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
    NiPoint3 portal;
    ASSERT_TRUE(ReadPortal(root.Path() / "run" / "levels" / "camphut.loc", portal));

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

    std::string cameraLine;
    ASSERT_TRUE(LastReportedCamera(console, cameraLine));
    CameraPlacement placement;
    ASSERT_TRUE(ParseCameraPlacement(cameraLine, placement)) << cameraLine;
    NiPointer<NiCamera> camera = new NiCamera;
    ApplyCameraPlacement(placement, *camera);
    float px = 0, py = 0;
    ASSERT_TRUE(WorldToWindowPixel(*camera, portal, kWidth, kHeight, px, py))
        << "the portal lies in the view of " << cameraLine;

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

TEST(RoomPortalUnderXvfb, ADoubleClickOnTheRoomsPortalLeavesItForTheAirport)
{
    e2e::RunUnderXvfb("RoomPortalUnderXvfb.ADoubleClickOnTheRoomsPortalLeavesItForTheAirport",
                      &room_portal_test::LeaveTheRoomInsideDisplay);
}
