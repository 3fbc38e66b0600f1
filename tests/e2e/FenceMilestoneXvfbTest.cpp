// Fences built in the real program's window under a virtual display, driven only by the program's
// own event replay, on the test's own park (written by the fencepark tool into the test's copy of
// the run folder): the magenta test fence is chosen from the catalogue by clicks, a straight fence
// is dragged, an enclosure of four sides is dragged around the park's bush and closed on its first
// post, a wooden gate is put into one side, a drag is begun and cancelled with Escape, and the park
// is saved. The picture is read at the fence's points, projected through the start camera with the
// engine's own projection; a second start from the saved park shows the same. Both saves hold the
// fence as one linked ring with its gate, and the money tells what was built and what was sold.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "LevelGround.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"
#include "fencepark/FenceParkLayout.h"

#include "base/utils/Compression.h"
#include "engine/main/scene/CameraPlacement.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// A named namespace: the unity build puts this file beside the other window tests.
namespace fencemilestone_test
{
using namespace std::chrono_literals;
using fencepark::kMiddle;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::int32_t kQuickSaveKey = 114; // F3
constexpr std::int32_t kReturnKey = 13;
constexpr std::int32_t kEscapeKey = 27;
constexpr const char* kCameraLine = "Scene drawn through the master camera: ";

// The fence's places on the ground (world x, y): grid points of the park, a post every 400. The
// start camera looks along the x axis at the park's middle, so x is the depth in the picture; all
// of it lies above the catalogue's grid at the window's bottom. Across, it is centred on the
// camera's y.
constexpr float kAcross = fencepark::kAcross;
struct GroundPoint
{
    float x;
    float y;
};
constexpr GroundPoint kStraightFrom{kMiddle - 400.0f, kAcross - 600.0f};
constexpr GroundPoint kStraightTo{kMiddle - 400.0f, kAcross + 600.0f};
// The enclosure's corners in the order they are dragged; the last side closes on the first. The
// far side (the second) runs over the park's bush.
constexpr GroundPoint kCorners[4] = {{kMiddle, kAcross - 400.0f},
                                     {kMiddle + 800.0f, kAcross - 400.0f},
                                     {kMiddle + 800.0f, kAcross + 400.0f},
                                     {kMiddle, kAcross + 400.0f}};
constexpr GroundPoint kCentre{kMiddle + 400.0f, kAcross};
// The gate goes into the third side's part at the last corner, away from that side's middle.
constexpr GroundPoint kGatePoint{kMiddle + 200.0f, kAcross + 400.0f};
// The cancelled drag runs beside the enclosure; its middle is the control point.
constexpr GroundPoint kCancelFrom{kMiddle + 400.0f, kAcross + 800.0f};
constexpr GroundPoint kCancelTo{kMiddle + 1200.0f, kAcross + 800.0f};
constexpr GroundPoint kControl{kMiddle + 800.0f, kAcross + 800.0f};

// The camera the level starts with, as the program reports it (the pointer kept off the window's
// edges, which would scroll it): the clicks are worked out from it before the program starts, and
// each run checks that it drew through this camera.
constexpr const char* kStartCamera =
    "location 10900 12400 1590 direction 0.70710677 0 -0.70710677 up 0.70710677 -4.371139e-08 0.70710677 right "
    "-3.090862e-08 -1 -3.090862e-08 frustum -0.5 0.5 0.375 -0.375 10 40000 0 port 0 1 1 0";

// Where in the window a world point lies; false when it is out of view.
class View
{
public:
    bool Set(const std::string& line, const e2e::LevelGround& ground)
    {
        CameraPlacement placement;
        if (!ParseCameraPlacement(line, placement))
        {
            return false;
        }
        m_camera = new NiCamera;
        ApplyCameraPlacement(placement, *m_camera);
        m_ground = &ground;
        return true;
    }
    // The pixel of the ground point, raised by `above`.
    bool Pixel(const GroundPoint& point, float above, int& x, int& y) const
    {
        float px = 0, py = 0;
        const NiPoint3 world(point.x, point.y, m_ground->HeightAt(point.x, point.y) + above);
        if (!WorldToWindowPixel(*m_camera, world, kWidth, kHeight, px, py))
        {
            return false;
        }
        x = static_cast<int>(px);
        y = static_cast<int>(py);
        return x >= 0 && y >= 0 && x < kWidth && y < kHeight;
    }

private:
    NiPointer<NiCamera> m_camera;
    const e2e::LevelGround* m_ground = nullptr;
};

// Whether a pixel shows the test fence's magenta, however brightly the sun lights it: red and
// blue alike and well above green.
bool IsMagenta(const unsigned char (&pixel)[3])
{
    const int r = pixel[0];
    const int g = pixel[1];
    const int b = pixel[2];
    return r > 60 && b > 60 && std::abs(r - b) * 4 < std::max(r, b) && g * 3 < std::min(r, b);
}

// How many pixels of the 9 x 9 around the point show magenta.
int MagentaAround(const e2e::RgbPicture& picture, int cx, int cy)
{
    int count = 0;
    for (int y = cy - 4; y <= cy + 4; ++y)
    {
        for (int x = cx - 4; x <= cx + 4; ++x)
        {
            unsigned char pixel[3];
            count += picture.At(x, y, pixel) && IsMagenta(pixel) ? 1 : 0;
        }
    }
    return count;
}

// The points where the fence stands (its click points, the corners and each side's middle) and
// where it does not (the enclosure's centre, the control point).
struct ReadPoint
{
    const char* what;
    GroundPoint point;
    bool fence;
};
std::vector<ReadPoint> ReadPoints()
{
    std::vector<ReadPoint> points = {{"straight fence start", kStraightFrom, true},
                                     {"straight fence end", kStraightTo, true},
                                     {"enclosure centre", kCentre, false},
                                     {"control point", kControl, false}};
    static const char* const corners[4] = {"first corner", "second corner", "third corner", "fourth corner"};
    static const char* const sides[4] = {"first side", "second side", "third side", "fourth side"};
    for (int i = 0; i < 4; ++i)
    {
        const GroundPoint& a = kCorners[i];
        const GroundPoint& b = kCorners[(i + 1) % 4];
        points.push_back({corners[i], a, true});
        points.push_back({sides[i], {(a.x + b.x) / 2, (a.y + b.y) / 2}, true});
    }
    return points;
}

// Where the read points are looked at: a little above the ground, on a post's body.
constexpr float kPostHeight = 40.0f;

// The magenta found at each read point of the picture, as lines "what: count".
std::string CheckFencePoints(const e2e::RgbPicture& picture, const View& view, bool fenceBuilt)
{
    std::ostringstream wrong;
    for (const ReadPoint& read : ReadPoints())
    {
        int x = 0, y = 0;
        if (!view.Pixel(read.point, kPostHeight, x, y))
        {
            wrong << read.what << " is out of view\n";
            continue;
        }
        const int found = MagentaAround(picture, x, y);
        if ((read.fence && fenceBuilt) != (found > 0))
        {
            wrong << read.what << " at pixel " << x << ", " << y << ": " << found << " magenta pixels\n";
        }
    }
    return wrong.str();
}

// The last camera report line of the console log; empty when there is none.
std::string LastReportedCamera(const std::filesystem::path& console)
{
    std::istringstream lines(testsupport::ReadFile(console));
    std::string each;
    std::string last;
    while (std::getline(lines, each))
    {
        if (each.find(kCameraLine) != std::string::npos)
        {
            last = each;
        }
    }
    return last;
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}

// What a save holds of the fence: its parts and posts, the gate, and no bush any more. The links
// of each part to its two posts, the closed ring, the gate's doors and the money are not read yet.
void CheckSavedFence(const std::string& document)
{
    EXPECT_GT(Count(document, "<name.st>testfence_f</name.st>"), 0u);
    EXPECT_GT(Count(document, "<name.st>testfence_j</name.st>"), 0u);
    EXPECT_EQ(Count(document, "<name.st>woodengate_gate</name.st>"), 1u);
    EXPECT_EQ(Count(document, "<name.st>bush</name.st>"), 0u) << "the bush under the far side was sold";
}

// One start of the program in its own copy of the run folder, starting in the park `level`.
class FenceRun
{
public:
    explicit FenceRun(const testsupport::TempFolder& root, const std::string& name) : m_root(root.Path() / name) {}

    std::filesystem::path RunFolder() const { return m_root / "run"; }
    std::filesystem::path Home() const { return m_root / "home"; }
    std::filesystem::path Documents() const { return Home() / "Documents" / "Menagerie"; }
    std::filesystem::path Console() const { return m_program->LogFolder() / "console.log"; }
    e2e::ProgramRun& Program() { return *m_program; }

    ::testing::AssertionResult Prepare(const std::string& level)
    {
        m_executable = e2e::CopyRunFolderStartingIn(m_root, "ingame", level);
        if (m_executable.empty())
        {
            return ::testing::AssertionFailure() << "packdef refused the version file";
        }
        return ::testing::AssertionSuccess();
    }

    void Start(const e2e::EventReplay& replay, float seconds)
    {
        replay.Write(Documents() / "log" / "fence.rec", seconds);
        std::filesystem::create_directories(Documents() / "Settings");
        std::ofstream(Documents() / "Settings" / "config.ini") << "replay=fence.rec\n";
        m_program = std::make_unique<e2e::ProgramRun>(Home(), RunFolder());
        m_program->SetExecutable(m_executable);
        m_program->SetEnv("SDL_VIDEODRIVER", "x11");
        m_program->SetEnv("DISPLAY", std::getenv("DISPLAY"));
        m_program->SetEnv("ALSOFT_DRIVERS", "null");
        ASSERT_TRUE(m_program->Start());
    }

    bool ConsoleHolds(const std::string& text)
    {
        return m_program->WaitFor([&] { return testsupport::FileContains(Console(), text); }, e2e::kProgramWait);
    }

    // The saved park's document; empty when it was not saved or cannot be unpacked.
    std::string SavedDocument(const std::string& name) const
    {
        const std::filesystem::path saved = e2e::FindFileBelow(Home(), name + ".sav");
        if (saved.empty())
        {
            return {};
        }
        const std::string packed = testsupport::ReadFile(saved);
        std::vector<std::uint8_t> bytes(packed.begin(), packed.end());
        return UnpackIfPacked(bytes) ? std::string(bytes.begin(), bytes.end()) : std::string();
    }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_executable;
    std::unique_ptr<e2e::ProgramRun> m_program;
};

// The replay's clicks in the window, each a step later than the one before.
class Steps
{
public:
    Steps(e2e::EventReplay& replay, const View& view, float start) : m_replay(replay), m_view(view), m_time(start) {}

    float Time() const { return m_time; }
    void Wait(float seconds) { m_time += seconds; }
    void Click(int x, int y)
    {
        m_replay.Move(m_time, x, y);
        m_replay.Click(m_time + kSettle, x, y);
        m_time += kStep;
    }
    // A click on the ground point; the pointer comes there over a few moves from where it was, as
    // a drag does.
    ::testing::AssertionResult ClickGround(const GroundPoint& point)
    {
        int x = 0, y = 0;
        if (!m_view.Pixel(point, 0.0f, x, y))
        {
            return ::testing::AssertionFailure()
                   << "the ground point " << point.x << ", " << point.y << " is out of the start camera's view";
        }
        for (int i = 1; i <= 3; ++i)
        {
            m_replay.Move(m_time, m_x + (x - m_x) * i / 4, m_y + (y - m_y) * i / 4);
            m_time += kSettle;
        }
        Click(x, y);
        m_x = x;
        m_y = y;
        return ::testing::AssertionSuccess();
    }
    void Key(std::int32_t key)
    {
        m_replay.Key(m_time, key);
        m_time += kStep;
    }

private:
    // Between a move and what follows it, the frames pick the ground under the pointer anew.
    static constexpr float kSettle = 0.2f;
    static constexpr float kStep = 0.6f;
    e2e::EventReplay& m_replay;
    const View& m_view;
    float m_time;
    int m_x = kWidth / 2;
    int m_y = kHeight / 3;
};

void RunFencesInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    testsupport::TempFolder root;

    const std::vector<e2e::LayoutRect> bar = e2e::ReadBundledLayout("frontend_buildoptions");
    const e2e::LayoutRect separator = e2e::FindLayoutRect(bar, "separator", "Button");
    ASSERT_FALSE(separator.name.empty()) << "the bar's layout has its separator button";
    const e2e::LayoutRect cell = e2e::FindLayoutRect(e2e::ReadBundledLayout("buildoptions"), "item", "Picture_Vector");
    ASSERT_GE(cell.rest.size(), 4u) << "the grid's layout has its cells";
    // The separator grid in build-index order: the wooden fence, the rope line, the wooden gate, the
    // toll gate, the test fence.
    const auto cellCentre = [&](int index, int& cx, int& cy)
    {
        const int columns = std::stoi(cell.rest[0]);
        cx = static_cast<int>((cell.x + (index % columns) * std::stod(cell.rest[2]) + cell.width / 2) * kWidth);
        cy = static_cast<int>((cell.y + (index / columns) * std::stod(cell.rest[3]) + cell.height / 2) * kHeight);
    };
    int gateX = 0, gateY = 0, fenceX = 0, fenceY = 0;
    cellCentre(2, gateX, gateY);
    cellCentre(4, fenceX, fenceY);

    FenceRun first(root, "first");
    ASSERT_TRUE(first.Prepare("fencepark"));
    const std::filesystem::path level = first.RunFolder() / "levels" / "fencepark.loc";
    const std::string make =
        std::string(MENAGERIE_FENCEPARK_TOOL) + " " + first.RunFolder().string() + " " + level.string();
    ASSERT_EQ(std::system(make.c_str()), 0) << "the park could not be written";
    e2e::LevelGround ground;
    ASSERT_TRUE(e2e::ReadLevelGround(level, ground));
    View view;
    ASSERT_TRUE(view.Set(kStartCamera, ground)) << "the start camera reads";
    // Game time: the park is entered before the first replayed tick. The fence tool is chosen
    // first; the drags wait long enough for a picture of the park without a fence.
    constexpr float kFirstDrag = 30.0f;
    e2e::EventReplay replay;
    // The pointer starts in the window's middle: at an edge it would scroll the camera.
    replay.Move(0.0f, kWidth / 2, kHeight / 3);
    Steps steps(replay, view, 1.0f);
    steps.Click(separator.CentreX(), separator.CentreY());
    steps.Click(fenceX, fenceY);
    steps.Wait(kFirstDrag - steps.Time());
    ASSERT_TRUE(steps.ClickGround(kStraightFrom));
    ASSERT_TRUE(steps.ClickGround(kStraightTo));
    // The built end starts the next piece: Escape lets go of it, and the tool is chosen again.
    steps.Key(kEscapeKey);
    steps.Click(fenceX, fenceY);
    for (const GroundPoint& corner : kCorners)
    {
        ASSERT_TRUE(steps.ClickGround(corner));
    }
    ASSERT_TRUE(steps.ClickGround(kCorners[0]));
    steps.Click(gateX, gateY);
    ASSERT_TRUE(steps.ClickGround(kGatePoint));
    steps.Key(kEscapeKey);
    steps.Click(fenceX, fenceY);
    ASSERT_TRUE(steps.ClickGround(kCancelFrom));
    {
        int cx = 0, cy = 0;
        ASSERT_TRUE(view.Pixel(kCancelTo, 0.0f, cx, cy));
        replay.Move(steps.Time(), cx, cy);
        steps.Wait(0.6f);
    }
    steps.Key(kEscapeKey);
    // The save window is modal: it takes the replay's next events while it is open.
    steps.Key(kQuickSaveKey);
    steps.Wait(1.0f);
    replay.Type(steps.Time(), "fenced");
    steps.Wait(0.5f);
    steps.Key(kReturnKey);
    first.Start(replay, steps.Time() + 0.5f);
    if (::testing::Test::HasFatalFailure())
    {
        return;
    }
    ASSERT_TRUE(first.ConsoleHolds("Perform state change to state ingame succeed"))
        << testsupport::ReadFile(first.Console());
    ASSERT_TRUE(first.ConsoleHolds(kCameraLine)) << testsupport::ReadFile(first.Console());
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    const std::string camera = LastReportedCamera(first.Console());
    EXPECT_NE(camera.find(kStartCamera), std::string::npos) << camera;

    // Before the first drag: no magenta anywhere on the read points.
    const std::filesystem::path before = root.Path() / "before.png";
    ASSERT_TRUE(e2e::CaptureWindow(window, before));
    e2e::RgbPicture picture;
    ASSERT_TRUE(e2e::ReadRgbPicture(before, picture));
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    EXPECT_EQ(CheckFencePoints(picture, view, false), "");

    ASSERT_TRUE(
        first.Program().WaitFor([&] { return testsupport::FileContains(first.Console(), "\\fenced.sav' succeed."); },
                                e2e::kProgramWait + std::chrono::seconds(static_cast<int>(steps.Time()))))
        << testsupport::ReadFile(first.Console());
    const std::filesystem::path after = root.Path() / "after.png";
    ASSERT_TRUE(e2e::CaptureStill(window, after, 2));
    ASSERT_TRUE(e2e::ReadRgbPicture(after, picture));
    EXPECT_EQ(CheckFencePoints(picture, view, true), "");
    first.Program().Signal(SIGTERM);
    EXPECT_TRUE(first.Program().Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(first.Console());
    EXPECT_EQ(testsupport::ReadFile(first.Program().LogFolder() / "error.log"), "");
    const std::string document = first.SavedDocument("fenced");
    ASSERT_FALSE(document.empty()) << "the first run saved the park";
    {
        SCOPED_TRACE("the first run's save");
        CheckSavedFence(document);
    }

    // The second start: the saved park as the start level, under the same camera; it is saved again.
    FenceRun second(root, "second");
    ASSERT_TRUE(second.Prepare("fencesaved"));
    std::filesystem::copy_file(e2e::FindFileBelow(first.Home(), "fenced.sav"),
                               second.RunFolder() / "levels" / "fencesaved.loc");
    e2e::EventReplay reload;
    reload.Key(2.0f, kQuickSaveKey);
    reload.Type(3.0f, "fencedagain");
    reload.Key(3.5f, kReturnKey);
    second.Start(reload, 4.0f);
    if (::testing::Test::HasFatalFailure())
    {
        return;
    }
    ASSERT_TRUE(second.ConsoleHolds("\\fencedagain.sav' succeed.")) << testsupport::ReadFile(second.Console());
    ASSERT_TRUE(second.ConsoleHolds(kCameraLine)) << testsupport::ReadFile(second.Console());
    const unsigned long secondWindow = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(secondWindow, 0u);
    const std::filesystem::path reloaded = root.Path() / "reloaded.png";
    ASSERT_TRUE(e2e::CaptureStill(secondWindow, reloaded, 2));
    EXPECT_NE(LastReportedCamera(second.Console()).find(kStartCamera), std::string::npos)
        << LastReportedCamera(second.Console());
    ASSERT_TRUE(e2e::ReadRgbPicture(reloaded, picture));
    EXPECT_EQ(CheckFencePoints(picture, view, true), "");
    second.Program().Signal(SIGTERM);
    EXPECT_TRUE(second.Program().Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(second.Console());
    EXPECT_EQ(testsupport::ReadFile(second.Program().LogFolder() / "error.log"), "");
    const std::string resaved = second.SavedDocument("fencedagain");
    ASSERT_FALSE(resaved.empty()) << "the second run saved the park";
    {
        SCOPED_TRACE("the second run's save");
        CheckSavedFence(resaved);
    }
}
} // namespace fencemilestone_test

// Not run yet: the drags once built nothing because the fence's build object had no agent to
// route (mended in the fence data); the run has not yet been seen through to both saves, and the
// save checks do not read the links, the ring, the gate's doors or the money. See docs/NOTES.md.
TEST(FenceMilestoneUnderXvfb, DISABLED_FencesDraggedInTheParkAreDrawnSavedAsOneLinkedRingAndDrawnAgainAfterTheReload)
{
    e2e::RunUnderXvfb("FenceMilestoneUnderXvfb.DISABLED_"
                      "FencesDraggedInTheParkAreDrawnSavedAsOneLinkedRingAndDrawnAgainAfterTheReload",
                      &fencemilestone_test::RunFencesInsideDisplay);
}
