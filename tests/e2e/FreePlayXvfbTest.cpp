// Free play started, in the real program's window under a virtual display, driven only by the
// program's own event replay: from an empty user folder the first start takes the player's name,
// the main menu's "freeplay" opens the map selection, and a row and "continue" start a park
// through the load bar. The row is that of a content item installed in the run's own content
// root, a copy of the bundled park under another name: the list shows it after the two bundled
// free maps, and it is played from the item's folder, nothing copied into the player's folders.
// The park's ground is drawn: the picture is read at ground points of the level, projected through
// the camera the program reports with the engine's own projection: each shows its ground
// surface's colour within a stated tolerance and nearer it than any other surface the level
// paints, and a point beyond the terrain does not.
// A second start goes straight into the bundled park, flies the camera over its enclosure with two
// held arrow keys before the lion has walked far, and finds the lion's fur where the level places
// it, in a picture read through the camera the program reports there.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "LevelGround.h"
#include "ParkPointer.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"

#include "engine/main/scene/CameraPlacement.h"
#include "engine/main/scene/NiCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// A named namespace: the unity build puts this file beside the other window tests.
namespace freeplay_test
{
using namespace std::chrono_literals;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::int32_t kBackspace = 8;
constexpr const char* kCameraLine = "Scene drawn through the master camera: ";

using e2e::Colour;
using e2e::LevelGround;
using e2e::MeanAround;
using e2e::ReadLevelGround;

// The mean colour of a staged ground surface's picture.
::testing::AssertionResult SurfaceMeanColour(const std::wstring& surface, Colour& mean)
{
    const std::filesystem::path picture = std::filesystem::path(MENAGERIE_RUN_DIR) / "cast" / "ground" /
                                          (std::string(surface.begin(), surface.end()) + ".tga");
    e2e::RgbPicture pixels;
    if (!e2e::ReadRgbPicture(picture, pixels) || pixels.rgb.empty())
    {
        return ::testing::AssertionFailure() << "cannot read " << picture;
    }
    mean = {0, 0, 0};
    for (std::size_t i = 0; i < pixels.rgb.size(); ++i)
    {
        mean[i % 3] += pixels.rgb[i];
    }
    for (double& channel : mean)
    {
        channel /= static_cast<double>(pixels.rgb.size() / 3);
    }
    return ::testing::AssertionSuccess();
}

// The sun lights the ground more or less brightly, but it lights it white: a surface keeps the
// shares of red, green and blue in its colour. The largest difference of those shares.
double ShareDistance(const Colour& a, const Colour& b)
{
    const double sumA = a[0] + a[1] + a[2];
    const double sumB = b[0] + b[1] + b[2];
    if (sumA <= 0.0 || sumB <= 0.0)
    {
        return 1.0;
    }
    double largest = 0.0;
    for (std::size_t i = 0; i < 3; ++i)
    {
        largest = std::max(largest, std::abs(a[i] / sumA - b[i] / sumB));
    }
    return largest;
}

double Brightness(const Colour& c)
{
    return (c[0] + c[1] + c[2]) / 3.0;
}

// How far a sampled pixel's shares of red, green and blue may lie from its surface's mean: three
// hundredths, room for the 5 x 5 mean of a repeating texture, the ambient light's tint and the
// blend towards a neighbouring surface near a cell's edge.
constexpr double kShareTolerance = 0.03;
// A sampled pixel's brightness against its surface's mean: shaded slopes and the sun's angle
// darken the ground, the specular light brightens it a little; the window's clear colour is far
// outside.
constexpr double kDarkestShare = 0.4;
constexpr double kBrightestShare = 1.2;

// The installed item and its level.
constexpr const char* kItemId = "4711";
constexpr const char* kItemLevel = "isle.loc";

// The rest of the first line that holds the text at or after the position; empty when none does.
std::string LineAfter(const std::string& log, const std::string& text, std::size_t from = 0)
{
    const std::size_t at = from == std::string::npos ? std::string::npos : log.find(text, from);
    if (at == std::string::npos)
    {
        return {};
    }
    const std::size_t start = at + text.size();
    return log.substr(start, log.find('\n', start) - start);
}

void RunFreePlayInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    testsupport::TempFolder root;
    const std::filesystem::path home = root.Path() / "home";
    const std::filesystem::path documents = home / "Documents" / "Menagerie";
    std::filesystem::create_directories(documents / "Settings");

    // One installed content item: the bundled park's file under the item's own name.
    const std::filesystem::path content = root.Path() / "content";
    std::filesystem::create_directories(content / kItemId);
    std::filesystem::copy_file(std::filesystem::path(MENAGERIE_RUN_DIR) / "levels" / "freeplay.loc",
                               content / kItemId / kItemLevel);
    std::ofstream(content / (std::string(kItemId) + ".item")) << "title=Isle\nowner=5\n";

    int freePlayX = 0, freePlayY = 0, continueX = 0, continueY = 0;
    ASSERT_TRUE(e2e::LayoutCentre("mainmenu", "freeplay", freePlayX, freePlayY));
    ASSERT_TRUE(e2e::LayoutCentre("mapselection", "continue", continueX, continueY));
    // The map list's third row: the free maps come first in the order of "Free.ini" (the park,
    // the meadow), then the new player's editor levels (none), then the items.
    const std::vector<e2e::LayoutRect> selection = e2e::ReadBundledLayout("mapselection");
    const e2e::LayoutRect list = e2e::FindLayoutRect(selection, "maplist");
    const e2e::LayoutRect rowBack = e2e::FindLayoutRect(selection, "containerback");
    ASSERT_GT(rowBack.height, 0.0);
    const int rowX = static_cast<int>((list.x + list.width / 2) * kWidth);
    const int rowY = static_cast<int>((list.y + 2.5 * rowBack.height) * kHeight);

    // Game time runs only as the replay's ticks are taken, so the steps come in the program's own
    // pace, but when each screen is ready is not known: each step is made again until the next
    // screen takes over. The name question takes typed keys as it opens; its Ok lies where the
    // bundled "texteditdialog" layout puts it, over nothing that acts in the main menu. The
    // menu's clicks land on nothing that acts in the map selection or the park.
    e2e::EventReplay replay;
    for (int second = 1; second <= 12; ++second)
    {
        for (int i = 0; i < 8; ++i)
        {
            replay.Key(float(second), kBackspace);
        }
        replay.Type(float(second), "anna");
        replay.Click(float(second) + 0.5f, kWidth / 2, static_cast<int>(0.6075 * kHeight));
    }
    constexpr float kReplaySeconds = 40.0f;
    for (float at = 8.0f; at + 2.0f < kReplaySeconds; at += 3.0f)
    {
        replay.Click(at, freePlayX, freePlayY);
        replay.Click(at + 1.0f, rowX, rowY);
        replay.Click(at + 1.5f, continueX, continueY);
    }
    replay.Write(documents / "log" / "freeplay.rec", kReplaySeconds);
    std::ofstream(documents / "Settings" / "config.ini") << "replay=freeplay.rec\n";

    LevelGround ground;
    ASSERT_TRUE(ReadLevelGround(content / kItemId / kItemLevel, ground));

    e2e::ProgramRun run(home, MENAGERIE_RUN_DIR);
    run.SetEnv("SDL_VIDEODRIVER", "x11");
    run.SetEnv("DISPLAY", std::getenv("DISPLAY"));
    run.SetEnv("MENAGERIE_CONTENT_ROOT", content.string());
    run.StartAsNewUser();
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    const auto consoleHolds = [&](const char* text)
    { return run.WaitFor([&] { return testsupport::FileContains(console, text); }, e2e::kProgramWait); };
    ASSERT_TRUE(consoleHolds("Main menu shows the user 'anna'")) << testsupport::ReadFile(console);
    ASSERT_TRUE(consoleHolds("Perform state change to state ingame succeed")) << testsupport::ReadFile(console);
    ASSERT_TRUE(consoleHolds(kCameraLine)) << testsupport::ReadFile(console);
    {
        const std::string log = testsupport::ReadFile(console);
        EXPECT_TRUE(e2e::TextHolds(log, "Number of installed UGC Items: 1")) << log;
        // The last location loaded (the first start may load the avatar's place before): the
        // item's file, which lies nowhere but in the item's folder.
        const std::string loaded = LineAfter(log, "LoadSave: load location ", log.rfind("LoadSave: load location "));
        EXPECT_EQ(loaded.substr(0, loaded.find_last_not_of("\"\r ") + 1), kItemLevel) << log;
        // The level start shows the bar with its one text; the state change then begins one count
        // for its leave and enter halves together, and the bar advances in it with the location's
        // loading text until it hides.
        const std::size_t menuAt = log.find("Main menu shows the user 'anna'");
        const std::size_t startAt = log.find("Load bar shown for 0 steps", menuAt);
        ASSERT_NE(startAt, std::string::npos) << log;
        const std::string change = LineAfter(log, "Load bar shown for ", startAt + 1);
        const std::string hidden = LineAfter(log, "Load bar hidden at step ", startAt);
        const std::size_t of = hidden.find(" of ");
        ASSERT_NE(of, std::string::npos) << log;
        EXPECT_GT(std::atoi(change.c_str()), 0) << change;
        EXPECT_GE(std::atoi(hidden.c_str()), 1) << hidden;
        EXPECT_EQ(std::atoi(hidden.c_str() + of + 4), std::atoi(change.c_str()))
            << "one count over the change: " << change << " / " << hidden;
        EXPECT_TRUE(e2e::TextHolds(hidden, "('LoadingLocation')")) << hidden;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
    {
        EXPECT_NE(entry.path().filename(), kItemLevel) << "free play copies nothing: " << entry.path();
    }
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);

    // The camera that drew the picture: the last one reported before and after it, unchanged. A
    // camera is reported only after 25 frames drawn through it, so one capture shows its view; two
    // alike would wait for the replay's end, since its notice pulses at the bottom of the window,
    // and a capture takes many seconds while the program draws.
    const std::filesystem::path shot = root.Path() / "freeplay.png";
    std::string cameraLine;
    bool still = false;
    for (int attempt = 0; attempt < 5 && !still; ++attempt)
    {
        std::string before;
        ASSERT_TRUE(e2e::LastReportedCamera(console, before));
        ASSERT_TRUE(e2e::CaptureWindow(window, shot)) << "ImageMagick could not capture the window";
        still = e2e::LastReportedCamera(console, cameraLine) && cameraLine == before;
    }
    ASSERT_TRUE(still) << "the camera kept moving\n" << testsupport::ReadFile(console);
    CameraPlacement placement;
    ASSERT_TRUE(ParseCameraPlacement(cameraLine, placement)) << cameraLine;
    NiPointer<NiCamera> camera = new NiCamera;
    ApplyCameraPlacement(placement, *camera);

    e2e::RgbPicture picture;
    ASSERT_TRUE(e2e::ReadRgbPicture(shot, picture));
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);

    // The park's middle (the sandy clearing) and two cells of grass around it.
    const std::int32_t middle = (ground.gridPoints - 1) / 2;
    // The reported camera is the level's start camera only if nothing moved it: the loader puts
    // that camera over the park's middle and looks at it, so the middle lies near the window's.
    {
        float px = 0, py = 0;
        ASSERT_TRUE(WorldToWindowPixel(*camera, ground.Point(middle, middle), kWidth, kHeight, px, py)) << cameraLine;
        EXPECT_NEAR(px, kWidth / 2.0f, kWidth / 6.0f) << cameraLine;
        EXPECT_NEAR(py, kHeight / 2.0f, kHeight / 6.0f) << cameraLine;
    }
    const std::array<std::pair<std::int32_t, std::int32_t>, 3> cells = {
        {{middle, middle}, {middle + 6, middle + 6}, {middle + 8, middle - 3}}};
    // Every surface the level paints, with its picture's mean: a sampled point must lie nearer its
    // own surface's colour than any other's, so that a tile drawing the wrong surface (a set or
    // blend channel mixed up) fails even where two surfaces' colours are alike in brightness.
    std::map<std::wstring, Colour> painted;
    for (std::int32_t surface : ground.surfaces)
    {
        if (surface >= 0 && static_cast<std::size_t>(surface) < ground.surfaceNames.size())
        {
            const std::wstring& name = ground.surfaceNames[static_cast<std::size_t>(surface)];
            if (!painted.count(name))
            {
                ASSERT_TRUE(SurfaceMeanColour(name, painted[name]));
            }
        }
    }
    {
        std::set<std::wstring> sampled;
        for (const auto& [column, row] : cells)
        {
            sampled.insert(ground.SurfaceAt(column, row));
        }
        ASSERT_GE(sampled.size(), 2u) << "the points read show the clearing's sand and the grass";
    }
    for (const auto& [column, row] : cells)
    {
        const std::wstring surface = ground.SurfaceAt(column, row);
        SCOPED_TRACE(std::string(surface.begin(), surface.end()) + " at " + std::to_string(column) + ", " +
                     std::to_string(row));
        float px = 0, py = 0;
        ASSERT_TRUE(WorldToWindowPixel(*camera, ground.Point(column, row), kWidth, kHeight, px, py))
            << "the point lies in the view of " << cameraLine;
        Colour expected;
        ASSERT_TRUE(SurfaceMeanColour(surface, expected));
        const Colour seen = MeanAround(picture, static_cast<int>(px), static_cast<int>(py));
        EXPECT_LT(ShareDistance(seen, expected), kShareTolerance)
            << "pixel " << px << ", " << py << " shows " << seen[0] << " " << seen[1] << " " << seen[2]
            << ", the surface's mean is " << expected[0] << " " << expected[1] << " " << expected[2];
        EXPECT_GT(Brightness(seen), kDarkestShare * Brightness(expected)) << "not the clear colour";
        EXPECT_LT(Brightness(seen), kBrightestShare * Brightness(expected));
        for (const auto& [other, mean] : painted)
        {
            if (other != surface)
            {
                EXPECT_LT(ShareDistance(seen, expected), ShareDistance(seen, mean))
                    << "nearer the colour of " << std::string(other.begin(), other.end());
            }
        }
    }

    // Beyond the terrain's far corner, at its height: neither ground nor the surface colours.
    {
        const NiPoint3 corner = ground.Point(ground.gridPoints - 1, ground.gridPoints - 1);
        const NiPoint3 beyond(corner.x * 1.5f, corner.y * 1.5f, corner.z);
        float px = 0, py = 0;
        if (WorldToWindowPixel(*camera, beyond, kWidth, kHeight, px, py))
        {
            Colour grass;
            ASSERT_TRUE(SurfaceMeanColour(L"grass", grass));
            const Colour seen = MeanAround(picture, static_cast<int>(px), static_cast<int>(py));
            EXPECT_GT(ShareDistance(seen, grass) + std::abs(Brightness(seen) - Brightness(grass)) / 255.0, 0.05)
                << "pixel " << px << ", " << py;
        }
    }

    run.Signal(SIGTERM);
    EXPECT_TRUE(run.Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(console);
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
}

// The lion's fur (the generated "lion_tan" picture: 215, 165, 95 shaded by 0.7 to 1.0) in the
// shares of its channels, and how far a drawn pixel's shares may lie from them. The forest floor's
// mean lies 0.037 from them, the grass's and the sand's further.
constexpr Colour kFurColour = {215.0, 165.0, 95.0};
constexpr double kFurShareTolerance = 0.025;
// Within this many pixels of the lion's projected place, at least this many fur pixels: the drawn
// lion covers about 3400 there, the grass none.
constexpr int kLionSearch = 80;
constexpr int kLeastFurPixels = 1000;
// The lion's middle above the ground.
constexpr float kLionMiddleHeight = 60.0f;
// The replay of the straight start: the park is entered before the first tick; the camera flies
// back and sideways (towards -x and +y, about 45 units a tick each way at the start camera's
// height) until the enclosure lies in its view, then rests for the capture. The lion has had a
// tenth of a game day to move by then.
constexpr float kStraightEntered = 1.0f;
constexpr float kStraightFlightFrom = 1.5f;
constexpr float kStraightFlightTo = kStraightFlightFrom + 1.4f;
constexpr float kStraightRestFrom = kStraightFlightTo + 1.5f;
constexpr float kStraightRestTo = kStraightRestFrom + 4.0f;
constexpr std::int32_t kKeyRight = 39;
constexpr std::int32_t kKeyDown = 40;

bool LooksLikeFur(const Colour& seen)
{
    return ShareDistance(seen, kFurColour) < kFurShareTolerance && Brightness(seen) > 0.3 * Brightness(kFurColour) &&
           Brightness(seen) < 1.3 * Brightness(kFurColour);
}

void RunStraightIntoTheParkInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    testsupport::TempFolder root;
    const std::filesystem::path executable = e2e::CopyRunFolderStartingIn(root.Path(), "ingame", "freeplay");
    ASSERT_FALSE(executable.empty()) << "packdef refused the version file";
    const std::filesystem::path level = root.Path() / "run" / "levels" / "freeplay.loc";
    LevelGround ground;
    ASSERT_TRUE(ReadLevelGround(level, ground));
    std::map<std::string, std::string> lion =
        e2e::ObjectLeaves(e2e::ReadDocumentLeaves(testsupport::ReadFile(level)), "lion", "animal");
    ASSERT_FALSE(lion.empty()) << "the bundled park places a lion";
    const float lionX = std::strtof(lion["translation/x.f"].c_str(), nullptr);
    const float lionY = std::strtof(lion["translation/y.f"].c_str(), nullptr);
    {
        Colour mean;
        for (const wchar_t* surface : {L"grass", L"sand", L"forestfloor"})
        {
            ASSERT_TRUE(SurfaceMeanColour(surface, mean));
            ASSERT_FALSE(LooksLikeFur(mean)) << "the fur is told apart from the ground's surfaces";
        }
    }

    const std::filesystem::path home = root.Path() / "home";
    const std::filesystem::path documents = home / "Documents" / "Menagerie";
    e2e::EventReplay replay;
    replay.SetTicksFrom(kStraightEntered);
    replay.Hold(kStraightFlightFrom, kStraightFlightTo, kKeyDown);
    replay.Hold(kStraightFlightFrom, kStraightFlightTo, kKeyRight);
    replay.Write(documents / "log" / "lion.rec", kStraightRestTo + 0.5f);
    std::filesystem::create_directories(documents / "Settings");
    std::ofstream(documents / "Settings" / "config.ini") << "replay=lion.rec\neventlog=events.log\n";

    e2e::ProgramRun run(home, root.Path() / "run");
    run.SetExecutable(executable);
    run.SetEnv("SDL_VIDEODRIVER", "x11");
    run.SetEnv("DISPLAY", std::getenv("DISPLAY"));
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    ASSERT_TRUE(
        run.WaitFor([&] { return testsupport::FileContains(console, "Perform state change to state ingame succeed"); },
                    e2e::kProgramWait))
        << testsupport::ReadFile(console);
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    const std::filesystem::path shot = root.Path() / "lion.png";
    ASSERT_TRUE(e2e::CaptureWhileReplayRests(run, window, run.LogFolder() / "events.log", kStraightRestFrom,
                                             kStraightRestTo, shot));
    std::string cameraLine;
    ASSERT_TRUE(e2e::LastReportedCamera(console, cameraLine));
    ASSERT_EQ(cameraLine.find(e2e::kFreePlayStartCamera), std::string::npos) << "the camera flew";
    CameraPlacement placement;
    ASSERT_TRUE(ParseCameraPlacement(cameraLine, placement)) << cameraLine;
    NiPointer<NiCamera> camera = new NiCamera;
    ApplyCameraPlacement(placement, *camera);
    e2e::RgbPicture picture;
    ASSERT_TRUE(e2e::ReadRgbPicture(shot, picture));
    ASSERT_EQ(picture.width, kWidth);

    float px = 0, py = 0;
    ASSERT_TRUE(WorldToWindowPixel(*camera, NiPoint3(lionX, lionY, ground.HeightAt(lionX, lionY) + kLionMiddleHeight),
                                   kWidth, kHeight, px, py))
        << "the lion's place lies in the view of " << cameraLine;
    int fur = 0;
    for (int y = int(py) - kLionSearch; y <= int(py) + kLionSearch; ++y)
    {
        for (int x = int(px) - kLionSearch; x <= int(px) + kLionSearch; ++x)
        {
            unsigned char pixel[3];
            if (picture.At(x, y, pixel) && LooksLikeFur({double(pixel[0]), double(pixel[1]), double(pixel[2])}))
            {
                ++fur;
            }
        }
    }
    EXPECT_GE(fur, kLeastFurPixels) << "the lion's fur around " << px << ", " << py << " in the view of " << cameraLine;

    run.Signal(SIGTERM);
    EXPECT_TRUE(run.Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(console);
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
}
} // namespace freeplay_test

TEST(FreePlayUnderXvfb, TheFirstStartLeadsThroughTheMenuIntoTheParkWhoseGroundIsDrawn)
{
    e2e::RunUnderXvfb("FreePlayUnderXvfb.TheFirstStartLeadsThroughTheMenuIntoTheParkWhoseGroundIsDrawn",
                      &freeplay_test::RunFreePlayInsideDisplay);
}

TEST(FreePlayUnderXvfb, TheLionIsDrawnWhereTheBundledParkPlacesIt)
{
    e2e::RunUnderXvfb("FreePlayUnderXvfb.TheLionIsDrawnWhereTheBundledParkPlacesIt",
                      &freeplay_test::RunStraightIntoTheParkInsideDisplay);
}
