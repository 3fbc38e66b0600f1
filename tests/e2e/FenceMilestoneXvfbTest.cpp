// Fences built in the real program's window under a virtual display, driven only by the program's
// own event replay, on the test's own park (written by the fencepark tool into the test's copy of
// the run folder): the magenta test fence is chosen from the catalogue by clicks, a straight fence
// is dragged, an enclosure of four sides is dragged around the park's bush and closed on its first
// post, a wooden gate is put into one side, a drag is begun and cancelled with Escape, and the park
// is saved. The picture is read at the fence's points, projected through the start camera with the
// engine's own projection (e2e::ParkPointer); a second start from the saved park shows the same.
// Both saves hold the fence as one linked ring with its gate, and the money tells what was built
// and what was sold. Every wait is on a log line or on the replay's progress in its event log.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "LevelGround.h"
#include "ParkPointer.h"
#include "ProgramRun.h"
#include "ReplaySteps.h"
#include "TempFolder.h"
#include "XDisplay.h"
#include "fencepark/FenceParkLayout.h"

#include "base/utils/Compression.h"
#include "engine/main/scene/CameraPlacement.h"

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
// Game time (the replay's clock): the park is entered at the first tick and its window is there a
// few frames later, when the fence tool is chosen. The drags begin once the picture without a fence
// has been taken. A quick save takes the save window's frames and ends with a rest, so that the
// window has closed when the replay's last tick is played.
constexpr float kToolChosen = 0.5f;
constexpr float kFirstDrag = 8.0f;
// The save window's frames, and a rest after them in which the save's notice goes (it would cover
// the far side of the enclosure).
constexpr float kSaveTime = 1.5f;

// F3 opens the save window, which is modal and takes the name and Return that follow.
void QuickSave(e2e::EventReplay& replay, float time, const std::string& name)
{
    replay.Key(time, kQuickSaveKey);
    replay.Type(time + 0.4f, name);
    replay.Key(time + 0.8f, kReturnKey);
}

// The fence's places on the ground (world x, y): grid points of the park, a post every 400. The
// start camera looks along the x axis at the park's middle, so x is the depth in the picture; all
// of it lies above the catalogue's grid at the window's bottom. Across, it is centred on the
// camera's y.
constexpr float kAcross = fencepark::kAcross;
using e2e::GroundPoint;
constexpr GroundPoint kStraightFrom{kMiddle - 400.0f, kAcross - 600.0f};
constexpr GroundPoint kStraightTo{kMiddle - 400.0f, kAcross + 600.0f};
// The enclosure's corners in the order they are dragged; the last side closes on the first. The
// far side (the second) runs over the park's bush.
constexpr GroundPoint kCorners[4] = {{kMiddle, kAcross - 400.0f},
                                     {kMiddle + 800.0f, kAcross - 400.0f},
                                     {kMiddle + 800.0f, kAcross + 400.0f},
                                     {kMiddle, kAcross + 400.0f}};
constexpr GroundPoint kCentre{kMiddle + 400.0f, kAcross};
// The gate goes into the third side's part at the second corner, away from that side's middle. Seen
// from the start camera the part at the last corner lies behind the fourth side, which a click
// there would hit.
constexpr GroundPoint kGatePoint{kMiddle + 600.0f, kAcross + 400.0f};
// The cancelled drag runs beside the enclosure; its middle is the control point.
constexpr GroundPoint kCancelFrom{kMiddle + 400.0f, kAcross + 800.0f};
constexpr GroundPoint kCancelTo{kMiddle + 1200.0f, kAcross + 800.0f};
constexpr GroundPoint kControl{kMiddle + 800.0f, kAcross + 800.0f};

// The camera the level starts with, as the program reports it (the pointer kept off the window's
// edges, which would scroll it): the clicks are worked out from it before the program starts, and
// each run checks that it drew through this camera.
constexpr const char* kStartCamera =
    "location 10900 12400 1591.6289 direction 0.70710677 0 -0.70710677 up 0.70710677 -4.371139e-08 0.70710677 right "
    "-3.090862e-08 -1 -3.090862e-08 frustum -0.5 0.5 0.375 -0.375 10 40000 0 port 0 1 1 0";

// The world point of a ground point, raised by `above`.
NiPoint3 Raised(const e2e::LevelGround& ground, const GroundPoint& point, float above)
{
    return NiPoint3(point.x, point.y, ground.HeightAt(point.x, point.y) + above);
}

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
std::string CheckFencePoints(const e2e::RgbPicture& picture, const e2e::ParkPointer& pointer,
                             const e2e::LevelGround& ground, bool fenceBuilt)
{
    std::ostringstream wrong;
    for (const ReadPoint& read : ReadPoints())
    {
        int x = 0, y = 0;
        if (!pointer.Pixel(Raised(ground, read.point, kPostHeight), x, y))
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

// The camera the program last reported drawing through; empty when it reported none.
std::string LastReportedCamera(const std::filesystem::path& console)
{
    std::string line;
    return e2e::LastReportedCamera(console, line) ? line : std::string();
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

// A saved object as the checks read it: its type, place and links.
struct SavedObject
{
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    std::vector<std::uint32_t> links;
};

// The saved objects by id.
std::map<std::uint32_t, SavedObject> SavedObjects(const std::string& document)
{
    std::map<std::string, std::map<std::string, std::string>> leaves;
    for (const e2e::DocumentLeaf& leaf : e2e::ReadDocumentLeaves(document))
    {
        const std::size_t slash = leaf.path.find('/', 8);
        if (leaf.path.starts_with("objects/") && slash != std::string::npos)
        {
            leaves[leaf.path.substr(0, slash)][leaf.path.substr(slash + 1)] = leaf.value;
        }
    }
    std::map<std::uint32_t, SavedObject> objects;
    for (auto& [element, object] : leaves)
    {
        SavedObject saved;
        saved.name = object["name.st"];
        saved.x = std::strtof(object["translation/x.f"].c_str(), nullptr);
        saved.y = std::strtof(object["translation/y.f"].c_str(), nullptr);
        saved.links = e2e::SavedIds(object["linkedobjects/btag.vul"]);
        objects[static_cast<std::uint32_t>(std::strtoul(object["id.ul"].c_str(), nullptr, 10))] = saved;
    }
    return objects;
}

long long Total(const std::map<std::string, long long>& sums)
{
    long long total = 0;
    for (const auto& [key, value] : sums)
    {
        total += value;
    }
    return total;
}

bool Near(const SavedObject& object, const GroundPoint& point)
{
    return std::abs(object.x - point.x) < 1.0f && std::abs(object.y - point.y) < 1.0f;
}

// What a save holds of the fence: every rail between two posts that stand, the enclosure's posts
// one closed ring (each linked twice, and one walk along the links passes all four corners and
// comes back), the gate inside it between two posts, no post that is only the drag's cursor (a post
// with no rail), the bush gone, and the money: the deposit lowered by what "construction" booked,
// less the bush's sale.
void CheckSavedFence(const std::string& document)
{
    const std::map<std::uint32_t, SavedObject> objects = SavedObjects(document);
    const auto named = [&](std::uint32_t id, const std::string& name)
    {
        const auto found = objects.find(id);
        return found != objects.end() && found->second.name == name;
    };
    std::size_t rails = 0;
    std::size_t posts = 0;
    std::uint32_t firstCorner = 0;
    for (const auto& [id, object] : objects)
    {
        if (object.name == "testfence_f")
        {
            ++rails;
            EXPECT_TRUE(object.links.size() == 2 && named(object.links[0], "testfence_j") &&
                        named(object.links[1], "testfence_j"))
                << "rail " << id << " at " << object.x << ", " << object.y << " is not linked to two posts";
        }
        else if (object.name == "testfence_j")
        {
            ++posts;
            EXPECT_FALSE(object.links.empty()) << "post " << id << " at " << object.x << ", " << object.y
                                               << " stands without a rail: a preview or the drag's cursor";
            for (const std::uint32_t link : object.links)
            {
                EXPECT_TRUE(objects.contains(link)) << "post " << id << " is linked to " << link << ", which is gone";
            }
            if (Near(object, kCorners[0]))
            {
                firstCorner = id;
            }
        }
    }
    EXPECT_GT(rails, 0u);
    EXPECT_GT(posts, 0u);

    // The ring: from the first corner along the links (post, rail, post, ...) back to it.
    ASSERT_NE(firstCorner, 0u) << "no post stands at the enclosure's first corner";
    std::set<std::uint32_t> visited;
    std::set<int> corners;
    std::uint32_t post = firstCorner;
    std::uint32_t cameBy = 0;
    do
    {
        const SavedObject& here = objects.at(post);
        ASSERT_EQ(here.links.size(), 2u) << "post " << post << " at " << here.x << ", " << here.y
                                         << " of the enclosure is not linked on both sides";
        for (int i = 0; i < 4; ++i)
        {
            corners.insert(Near(here, kCorners[i]) ? i : -1);
        }
        visited.insert(post);
        const std::uint32_t rail = here.links[0] == cameBy ? here.links[1] : here.links[0];
        ASSERT_TRUE(objects.contains(rail) && objects.at(rail).links.size() == 2) << "rail " << rail;
        const std::vector<std::uint32_t>& ends = objects.at(rail).links;
        post = ends[0] == post ? ends[1] : ends[0];
        cameBy = rail;
    } while (post != firstCorner && !visited.contains(post));
    EXPECT_EQ(post, firstCorner) << "the enclosure's posts do not close into a ring";
    corners.erase(-1);
    EXPECT_EQ(corners.size(), 4u) << "the ring passes " << corners.size() << " of the four corners";

    // The gate, between two posts.
    std::size_t gates = 0;
    for (const auto& [id, object] : objects)
    {
        if (object.name != "woodengate_gate")
        {
            continue;
        }
        ++gates;
        EXPECT_NEAR(object.y, kGatePoint.y, 1.0f) << "the gate stands in the third side";
        // The wooden gate is no building: it makes no door objects and opens itself for the
        // visitors. It stands in the side between two posts that stand.
        ASSERT_EQ(object.links.size(), 2u) << "the gate is not linked on both sides";
        for (const std::uint32_t end : object.links)
        {
            EXPECT_TRUE(objects.contains(end) && objects.at(end).name.ends_with("_j"))
                << "the gate's link " << end << " is no post";
        }
    }
    EXPECT_EQ(gates, 1u);
    EXPECT_EQ(Count(document, "<name.st>bush</name.st>"), 0u) << "the bush under the far side was sold";

    // The money: the fence went out on "construction", and the deposit moved by nothing but what
    // the accounts booked (the bush's sale among the income).
    const std::map<std::string, long long> outgo = e2e::SavedAccounts(document, "outgoaccountlist");
    const std::map<std::string, long long> income = e2e::SavedAccounts(document, "incomeaccountlist");
    ASSERT_TRUE(outgo.contains("construction")) << "the save has its accounts";
    EXPECT_GT(outgo.at("construction"), 0) << "the fence was booked on construction";
    // Each booking rounds to whole units on its own; the sums may differ from the deposit by that.
    EXPECT_NEAR(static_cast<double>(e2e::SavedDeposit(document)),
                static_cast<double>(fencepark::kDeposit - Total(outgo) + Total(income)), 2.0);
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
    std::filesystem::path EventLog() const { return Documents() / "log" / "events.log"; }
    e2e::ProgramRun& Program() { return *m_program; }

    ::testing::AssertionResult Prepare(const std::string& level)
    {
        m_executable = e2e::CopyRunFolderStartingIn(m_root, "ingame", level);
        if (m_executable.empty())
        {
            return ::testing::AssertionFailure() << "packdef refused the version file";
        }
        // The save's notice goes at the next tick, so that a picture after the save shows the park.
        const std::filesystem::path notices = RunFolder() / "init" / "notice.ini";
        std::string text = testsupport::ReadFile(notices);
        const std::size_t section = text.find("[savegamesucceed]");
        const std::size_t fade = text.find("AutoFadeOut = ", section);
        if (section == std::string::npos || fade == std::string::npos)
        {
            return ::testing::AssertionFailure() << "notice.ini has no display time for the save's notice";
        }
        const std::size_t value = fade + std::string("AutoFadeOut = ").size();
        text.replace(value, text.find('\n', value) - value, "0.02");
        std::filesystem::remove(notices);
        std::ofstream(notices, std::ios::binary) << text;
        return ::testing::AssertionSuccess();
    }

    void Start(const e2e::EventReplay& replay, float seconds)
    {
        replay.Write(Documents() / "log" / "fence.rec", seconds);
        std::filesystem::create_directories(Documents() / "Settings");
        std::ofstream(Documents() / "Settings" / "config.ini") << "replay=fence.rec\neventlog=events.log\n";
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

    // Waits until the replay has played its last tick.
    bool ReplayEnds(float lastTick)
    {
        return m_program->WaitFor([&] { return e2e::ReplayedUntil(EventLog()) >= lastTick - 0.05f; },
                                  e2e::kProgramWait + std::chrono::seconds(static_cast<int>(lastTick * 4)));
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
    CameraPlacement camera;
    ASSERT_TRUE(ParseCameraPlacement(kStartCamera, camera)) << "the start camera reads";
    e2e::EventReplay replay;
    e2e::ParkPointer pointer(replay, camera, kWidth, kHeight);

    // The pointer starts in the window's middle: at an edge it would scroll the camera. The fence
    // tool is chosen as soon as the park is there; the drags wait for the picture without a fence.
    replay.Move(0.0f, kWidth / 2, kHeight / 3);
    e2e::ReplaySteps steps(replay, pointer, ground, kToolChosen, 0.3f, kWidth / 2, kHeight / 3);
    steps.Click(separator.CentreX(), separator.CentreY());
    steps.Click(fenceX, fenceY);
    const float toolPicked = steps.Time();
    steps.WaitUntil(kFirstDrag);
    ASSERT_TRUE(steps.ClickGround(kStraightFrom));
    ASSERT_TRUE(steps.ClickGround(kStraightTo));
    // The built end starts the next piece: Escape lets go of it and closes the catalogue, and the
    // tool is chosen again.
    steps.Key(kEscapeKey);
    steps.Click(separator.CentreX(), separator.CentreY());
    steps.Click(fenceX, fenceY);
    for (const GroundPoint& corner : kCorners)
    {
        ASSERT_TRUE(steps.ClickGround(corner));
    }
    ASSERT_TRUE(steps.ClickGround(kCorners[0]));
    steps.Click(gateX, gateY);
    ASSERT_TRUE(steps.ClickGround(kGatePoint));
    steps.Key(kEscapeKey);
    steps.Click(separator.CentreX(), separator.CentreY());
    steps.Click(fenceX, fenceY);
    ASSERT_TRUE(steps.ClickGround(kCancelFrom));
    ASSERT_TRUE(steps.MoveOverGround(kCancelTo));
    steps.Key(kEscapeKey);
    QuickSave(replay, steps.Time(), "fenced");
    first.Start(replay, steps.Time() + kSaveTime);
    if (::testing::Test::HasFatalFailure())
    {
        return;
    }
    ASSERT_TRUE(first.ConsoleHolds(kCameraLine)) << testsupport::ReadFile(first.Console());
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    const std::string reported = LastReportedCamera(first.Console());
    EXPECT_NE(reported.find(kStartCamera), std::string::npos) << reported;

    // Before the first drag: no magenta anywhere on the read points.
    const std::filesystem::path before = root.Path() / "before.png";
    ASSERT_TRUE(
        e2e::CaptureWhileReplayRests(first.Program(), window, first.EventLog(), toolPicked, kFirstDrag, before));
    e2e::RgbPicture picture;
    ASSERT_TRUE(e2e::ReadRgbPicture(before, picture));
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    EXPECT_EQ(CheckFencePoints(picture, pointer, ground, false), "");

    // The replay's last ticks come after the save window has closed.
    ASSERT_TRUE(first.ReplayEnds(steps.Time() + kSaveTime)) << testsupport::ReadFile(first.Console());
    EXPECT_TRUE(testsupport::FileContains(first.Console(), "\\fenced.sav' succeed."));
    const std::filesystem::path after = root.Path() / "after.png";
    ASSERT_TRUE(e2e::CaptureWindow(window, after));
    ASSERT_TRUE(e2e::ReadRgbPicture(after, picture));
    EXPECT_EQ(CheckFencePoints(picture, pointer, ground, true), "");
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
    reload.Move(0.0f, kWidth / 2, kHeight / 3);
    QuickSave(reload, kToolChosen, "fencedagain");
    second.Start(reload, kToolChosen + kSaveTime);
    if (::testing::Test::HasFatalFailure())
    {
        return;
    }
    ASSERT_TRUE(second.ConsoleHolds(kCameraLine)) << testsupport::ReadFile(second.Console());
    ASSERT_TRUE(second.ReplayEnds(kToolChosen + kSaveTime)) << testsupport::ReadFile(second.Console());
    EXPECT_TRUE(testsupport::FileContains(second.Console(), "\\fencedagain.sav' succeed."));
    const unsigned long secondWindow = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(secondWindow, 0u);
    const std::filesystem::path reloaded = root.Path() / "reloaded.png";
    ASSERT_TRUE(e2e::CaptureWindow(secondWindow, reloaded));
    EXPECT_NE(LastReportedCamera(second.Console()).find(kStartCamera), std::string::npos)
        << LastReportedCamera(second.Console());
    ASSERT_TRUE(e2e::ReadRgbPicture(reloaded, picture));
    EXPECT_EQ(CheckFencePoints(picture, pointer, ground, true), "");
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

// Two starts in the window (the drags and the reload), three captures; see docs/NOTES.md.
TEST(FenceMilestoneUnderXvfb, FencesDraggedInTheParkAreDrawnSavedAsOneLinkedRingAndDrawnAgainAfterTheReload)
{
    e2e::RunUnderXvfb("FenceMilestoneUnderXvfb."
                      "FencesDraggedInTheParkAreDrawnSavedAsOneLinkedRingAndDrawnAgainAfterTheReload",
                      &fencemilestone_test::RunFencesInsideDisplay);
}
