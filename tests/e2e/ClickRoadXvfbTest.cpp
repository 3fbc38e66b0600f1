// The road of a click through the real program, in its window under a virtual display, driven only
// by the program's own event replay in the bundled park, in one start: the clicks are worked out
// beforehand through the level's start camera, which the run checks it drew through. The park is
// first seen untouched; the guidance category's first entry (a way) is laid by a click, a move and
// a click; a click on the bare ground reaches the park and opens the cell information, which its
// close button shuts, while no click on a GUI window reaches the park; the
// decoration category's first entry (the park bench) is turned with R and by a drag, placed,
// selected by a click on it, deleted with Delete and brought back with Ctrl+Z; the ground tool
// paints grass by a stroke, a wooden gate is set down on its own, the plateau tool levels a spot,
// a second bench is placed and the bulldozer takes it and the way's end in one stroke; the first
// bench is picked up by the pie menu, refused where the park's own bench stands, turned with R and
// put down elsewhere, and the kiosk is selected and sold with Delete; F3 saves the park under a typed
// name and F2 loads it back through the load dialog, answered by clicks.
// The window is captured while the replay rests between the steps, the program held still
// meanwhile; the saved park is read for what the tools left and what they booked.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "LevelGround.h"
#include "ParkPointer.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"
#include "clickroadpark/ClickRoadParkLayout.h"

#include "base/Application/EventData.h"
#include "base/utils/Compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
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
constexpr std::int32_t kKeyControl = 17;
constexpr std::int32_t kKeyDelete = 46;
constexpr std::int32_t kKeyR = 82;
constexpr std::int32_t kKeyZ = 90;
constexpr const char* kSaveName = "clickroad";
constexpr long long kDeposit = 100000;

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

// A press that reached the park: the window pixel and the id it picked (0 for none), from the
// action log's lines.
struct ParkPress
{
    int pickId;
    int x;
    int y;
};

std::vector<ParkPress> ParkPresses(const std::filesystem::path& eventLog)
{
    std::vector<ParkPress> presses;
    const std::string log = testsupport::ReadFile(eventLog);
    const std::regex press(R"(action:OnMouseLPress: pickid=(-?\d+),mousepos=\((-?\d+),(-?\d+)\))");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), press); it != std::sregex_iterator(); ++it)
    {
        presses.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3])});
    }
    return presses;
}

// A saved object's type and where it stands on the ground.
struct SavedPlace
{
    std::string name;
    std::string folder;
    float x = 0.0f;
    float y = 0.0f;
};

std::vector<SavedPlace> SavedPlaces(const std::string& document)
{
    std::map<std::string, std::map<std::string, std::string>> objects;
    for (const e2e::DocumentLeaf& leaf : e2e::ReadDocumentLeaves(document))
    {
        const std::size_t slash = leaf.path.find('/', 8);
        if (leaf.path.starts_with("objects/") && slash != std::string::npos)
        {
            objects[leaf.path.substr(0, slash)][leaf.path.substr(slash + 1)] = leaf.value;
        }
    }
    std::vector<SavedPlace> places;
    for (auto& [element, object] : objects)
    {
        places.push_back({object["name.st"], object["folder.st"],
                          std::strtof(object["translation/x.f"].c_str(), nullptr),
                          std::strtof(object["translation/y.f"].c_str(), nullptr)});
    }
    return places;
}

// How many saved objects of the type (its name, or its folder when the name is empty) stand within
// `reach` of the ground point.
int CountNear(const std::vector<SavedPlace>& places, const std::string& name, const std::string& folder,
              const NiPoint3& point, float reach)
{
    return static_cast<int>(std::count_if(places.begin(), places.end(),
                                          [&](const SavedPlace& place)
                                          {
                                              return (name.empty() || place.name == name) &&
                                                     (folder.empty() || place.folder == folder) &&
                                                     std::hypot(place.x - point.x, place.y - point.y) <= reach;
                                          }));
}

void RunClickRoadInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    ParkFolder folder;
    folder.executable = e2e::CopyRunFolderStartingIn(folder.root.Path(), "ingame", "freeplay");
    ASSERT_FALSE(folder.executable.empty()) << "packdef refused the version file";
    // The bundled park with a kiosk in view (clickroadpark/), written over the copy's level.
    const std::filesystem::path levelFile = folder.root.Path() / "run" / "levels" / "freeplay.loc";
    std::filesystem::remove(levelFile);
    const std::string make = std::string(MENAGERIE_CLICKROADPARK_TOOL) + " " + (folder.root.Path() / "run").string() +
                             " " + levelFile.string();
    ASSERT_EQ(std::system(make.c_str()), 0) << "the park could not be written";
    // The park starts with the money a new game gives (the level itself holds none), so that the
    // tools are paid for without debt, which would block building.
    {
        std::string level = testsupport::ReadFile(levelFile);
        const std::string empty = "<deposit.ll>0</deposit.ll>";
        const std::size_t at = level.find(empty);
        ASSERT_NE(at, std::string::npos) << "the level's deposit is empty";
        level.replace(at, empty.size(), "<deposit.ll>" + std::to_string(kDeposit) + "</deposit.ll>");
        std::ofstream(levelFile, std::ios::binary | std::ios::trunc) << level;
    }
    e2e::LevelGround ground;
    ASSERT_TRUE(e2e::ReadLevelGround(levelFile, ground));
    CameraPlacement camera;
    ASSERT_TRUE(ParseCameraPlacement(e2e::kFreePlayStartCamera, camera));

    // The places of the road, in cells around the park's middle (a sandy clearing): the way runs
    // from south to north west of the middle, the probe point lies east of it on the sand, the
    // bench stands further east. The bench is read where its seat is, 46 above the ground.
    const std::int32_t middle = (ground.gridPoints - 1) / 2;
    const NiPoint3 wayFrom = ground.CellMiddle(middle - 4, middle + 3);
    const NiPoint3 wayTo = ground.CellMiddle(middle + 2, middle + 3);
    const NiPoint3 wayMiddle = ground.CellMiddle(middle - 1, middle + 3);
    const NiPoint3 sand = ground.CellMiddle(middle + 1, middle - 2);
    const NiPoint3 aside = ground.CellMiddle(middle - 3, middle - 4);
    const NiPoint3 bench = ground.CellMiddle(middle + 3, middle);
    const NiPoint3 seat(bench.x, bench.y, bench.z + 46.0f);
    // The tools' places, apart from those above and all above the catalogue's window: the ground
    // painted with grass from one cell to the next (a grid point's ground is drawn on the cell it
    // is the lower corner of), a grass cell of the level to compare it with (right of the front
    // menu's bar, away from the tools' strokes), the second bench and the way's end that the
    // bulldozer takes in one stroke, the gate and the spot levelled.
    const NiPoint3 paintFrom = ground.CellMiddle(middle - 1, middle);
    const NiPoint3 paintTo = ground.CellMiddle(middle, middle);
    const NiPoint3 grassCell = ground.CellMiddle(middle + 5, middle - 5);
    const NiPoint3 secondBench = ground.CellMiddle(middle + 2, middle + 1);
    const NiPoint3 wayEnd = wayTo;
    const NiPoint3 gate = ground.CellMiddle(middle, middle + 2);
    const NiPoint3 level = ground.CellMiddle(middle + 1, middle - 4);
    // The kiosk and the bench the park was written with (the kiosk's body is clicked to select it,
    // the held bench is refused on the other's spot: a building is no obstacle, a bench is) and the
    // free cell in front of the kiosk's row where the first bench is put down.
    const NiPoint3 kiosk(clickroadpark::kKioskX, clickroadpark::kKioskY,
                         ground.HeightAt(clickroadpark::kKioskX, clickroadpark::kKioskY));
    const NiPoint3 kioskBody(kiosk.x, kiosk.y, kiosk.z + 175.0f);
    const NiPoint3 parkBench(clickroadpark::kBenchX, clickroadpark::kBenchY,
                             ground.HeightAt(clickroadpark::kBenchX, clickroadpark::kBenchY));
    const NiPoint3 movedBench = ground.CellMiddle(middle + 3, middle - 1);
    const NiPoint3 movedSeat(movedBench.x, movedBench.y, movedBench.z + 46.0f);
    const std::vector<SavedPlace> levelPlaces = SavedPlaces(testsupport::ReadFile(levelFile));
    ASSERT_EQ(CountNear(levelPlaces, "kiosk", "building", kiosk, 1.0f), 1) << "the park has its kiosk";
    ASSERT_EQ(CountNear(levelPlaces, "parkbench", "decoration", parkBench, 1.0f), 1) << "and its bench";

    e2e::EventReplay replay;
    e2e::ParkPointer pointer(replay, camera, kWidth, kHeight);
    int wayX = 0, wayY = 0, sandX = 0, sandY = 0, seatX = 0, seatY = 0;
    ASSERT_TRUE(pointer.Pixel(wayMiddle, wayX, wayY));
    ASSERT_TRUE(pointer.Pixel(sand, sandX, sandY));
    ASSERT_TRUE(pointer.Pixel(seat, seatX, seatY));
    int paintX = 0, paintY = 0, grassX = 0, grassY = 0;
    ASSERT_TRUE(pointer.Pixel(paintFrom, paintX, paintY));
    ASSERT_TRUE(pointer.Pixel(grassCell, grassX, grassY));
    int refuseX = 0, refuseY = 0, kioskBodyX = 0, kioskBodyY = 0, movedX = 0, movedY = 0;
    ASSERT_TRUE(pointer.Pixel(parkBench, refuseX, refuseY));
    ASSERT_TRUE(pointer.Pixel(kioskBody, kioskBodyX, kioskBodyY));
    ASSERT_TRUE(pointer.Pixel(movedSeat, movedX, movedY));
    ASSERT_EQ(ground.SurfaceAt(middle + 5, middle - 5), L"grass");
    // The park is read at these pixels: none lies under the front menu's bar.
    for (const auto& [px, py] : {std::pair{wayX, wayY},
                                 {sandX, sandY},
                                 {seatX, seatY},
                                 {paintX, paintY},
                                 {grassX, grassY},
                                 {refuseX, refuseY},
                                 {kioskBodyX, kioskBodyY},
                                 {movedX, movedY}})
    {
        ASSERT_FALSE(e2e::UnderFrontMenuBar(px, py)) << "pixel " << px << ", " << py;
    }
    // Nor do the clicks after the bench's selection lie under the pie menu it opens (the lower right
    // corner) or the object information (the left side).
    for (const auto& [px, py] : {std::pair{refuseX, refuseY}, {kioskBodyX, kioskBodyY}, {movedX, movedY}})
    {
        ASSERT_FALSE(px > 0.73 * kWidth && py > 0.57 * kHeight) << "under the pie menu: " << px << ", " << py;
        ASSERT_GT(px, 0.37 * kWidth) << "under the object information: " << px << ", " << py;
    }
    // GUI clicks: the catalogue bar's guidance and decoration buttons, the grid's first cell, the
    // load dialog's first row and its load button.
    std::vector<std::pair<int, int>> guiClicks(5);
    ASSERT_TRUE(e2e::LayoutCentre("frontend_buildoptions", "guidance", guiClicks[0].first, guiClicks[0].second));
    guiClicks[1] = {static_cast<int>((0.215 + 0.03) * kWidth), static_cast<int>((0.65 + 0.04) * kHeight)};
    ASSERT_TRUE(e2e::LayoutCentre("frontend_buildoptions", "decoration", guiClicks[2].first, guiClicks[2].second));
    guiClicks[3] = {static_cast<int>(0.4 * kWidth), static_cast<int>(0.29 * kHeight)};
    ASSERT_TRUE(e2e::LayoutCentre("loadsavemenu", "loadbutton", guiClicks[4].first, guiClicks[4].second));
    // The pie menu's "take", in its third slot.
    int takeX = 0, takeY = 0;
    ASSERT_TRUE(e2e::LayoutCentre("piemenu", "button3", takeX, takeY));
    guiClicks.emplace_back(takeX, takeY);
    // The catalogue's buttons of the tools and the grid's cells by their index (eight to a row).
    const e2e::LayoutRect cell = e2e::FindLayoutRect(e2e::ReadBundledLayout("buildoptions"), "item", "Picture_Vector");
    ASSERT_GE(cell.rest.size(), 4u) << "the grid's layout has its cells";
    const auto gridCell = [&](int index)
    {
        const int columns = std::stoi(cell.rest[0]);
        return std::pair<int, int>{
            static_cast<int>((cell.x + (index % columns) * std::stod(cell.rest[2]) + cell.width / 2) * kWidth),
            static_cast<int>((cell.y + (index / columns) * std::stod(cell.rest[3]) + cell.height / 2) * kHeight)};
    };
    for (const char* category : {"terrain", "bulldozer", "separator"})
    {
        guiClicks.emplace_back();
        ASSERT_TRUE(
            e2e::LayoutCentre("frontend_buildoptions", category, guiClicks.back().first, guiClicks.back().second))
            << category;
    }
    const std::pair<int, int> terrainButton = guiClicks[6], bulldozerButton = guiClicks[7],
                              separatorButton = guiClicks[8];
    // The terrain grid in name order: grass (3), the plateau (11); the bulldozer that takes
    // everything (0); the separator's wooden gate (2).
    for (int index : {3, 11, 0, 2})
    {
        guiClicks.push_back(gridCell(index));
    }
    const std::pair<int, int> grassTool = gridCell(3), bulldozerTool = gridCell(0), gateTool = gridCell(2),
                              plateauTool = gridCell(11);
    // The cell information's close button: the panel lies over the grid's first cells.
    int closeInfoX = 0, closeInfoY = 0;
    ASSERT_TRUE(e2e::LayoutCentre("objectinfo", "exitobjectinfo", closeInfoX, closeInfoY));
    guiClicks.emplace_back(closeInfoX, closeInfoY);

    // The park untouched while the replay rests first; the pointer kept off the window's edges,
    // which would scroll the camera.
    replay.Move(0.0f, kWidth / 2, kHeight / 3);
    // The program stands still while each capture is taken, so a rest only has to cover the test's
    // polling of the event log.
    constexpr float kUntouchedFrom = 0.5f, kUntouchedTo = 2.0f;
    // The way: the guidance category's first entry, a click where it starts, a move and a click
    // where it ends; the right button lets go of the tool.
    replay.Click(2.0f, guiClicks[0].first, guiClicks[0].second);
    replay.Click(2.5f, guiClicks[1].first, guiClicks[1].second);
    ASSERT_TRUE(pointer.Click(3.0f, wayFrom));
    ASSERT_TRUE(pointer.MoveTo(3.5f, wayMiddle));
    ASSERT_TRUE(pointer.Click(4.0f, wayTo));
    ASSERT_TRUE(pointer.MoveTo(4.5f, aside));
    replay.RightClick(4.8f);
    // A click on the bare sand with no tool in hand reaches the park and picks there; the cell
    // information it opens is closed by its button (the click there, one of the GUI clicks, never
    // reaches the park, so the panel was open).
    ASSERT_TRUE(pointer.Click(5.3f, sand));
    replay.Click(5.7f, closeInfoX, closeInfoY);
    // The bench: the decoration category's first entry follows the pointer, turns a quarter with
    // R and further while the held button drags sideways (that release places nothing), is
    // placed by a click, and the right button lets go of the next one.
    replay.Click(6.0f, guiClicks[2].first, guiClicks[2].second);
    replay.Click(6.5f, guiClicks[1].first, guiClicks[1].second);
    ASSERT_TRUE(pointer.MoveTo(7.0f, bench));
    replay.Key(7.3f, kKeyR);
    replay.Press(7.6f);
    pointer.DragBy(7.7f, 60, 0, 0.5f);
    ASSERT_TRUE(pointer.Click(8.6f, bench));
    ASSERT_TRUE(pointer.MoveTo(9.0f, aside));
    replay.RightClick(9.3f);
    // The way and the bench are both there.
    constexpr float kPlacedFrom = 10.0f, kPlacedTo = 11.5f;
    // Selected by a click on its seat, deleted with Delete and brought back with Ctrl+Z.
    ASSERT_TRUE(pointer.Click(11.5f, seat));
    ASSERT_TRUE(pointer.MoveTo(11.9f, aside));
    replay.Key(12.2f, kKeyDelete);
    constexpr float kDeletedFrom = 12.8f, kDeletedTo = 14.3f;
    replay.KeyWith(14.3f, kKeyControl, kKeyZ);
    constexpr float kRestoredFrom = 14.9f, kRestoredTo = 16.4f;
    // The ground tool: grass painted by a stroke from one cell to the next.
    replay.Click(16.4f, terrainButton.first, terrainButton.second);
    replay.Click(16.9f, grassTool.first, grassTool.second);
    ASSERT_TRUE(pointer.Drag(17.4f, paintFrom, paintTo, 0.4f));
    ASSERT_TRUE(pointer.MoveTo(18.2f, aside));
    replay.RightClick(18.4f);
    // The wooden gate set down on its own; the plateau tool held on a spot of sloping sand.
    replay.Click(19.0f, separatorButton.first, separatorButton.second);
    replay.Click(19.5f, gateTool.first, gateTool.second);
    ASSERT_TRUE(pointer.MoveTo(20.0f, gate));
    ASSERT_TRUE(pointer.Click(20.3f, gate));
    ASSERT_TRUE(pointer.MoveTo(20.7f, aside));
    replay.RightClick(20.9f);
    replay.Click(21.4f, terrainButton.first, terrainButton.second);
    replay.Click(21.9f, plateauTool.first, plateauTool.second);
    ASSERT_TRUE(pointer.MoveTo(22.3f, level));
    replay.Press(22.7f);
    replay.Release(23.2f);
    ASSERT_TRUE(pointer.MoveTo(23.4f, aside));
    replay.RightClick(23.6f);
    // A second bench, then the bulldozer's stroke from it over the way's end.
    replay.Click(24.0f, guiClicks[2].first, guiClicks[2].second);
    replay.Click(24.5f, guiClicks[1].first, guiClicks[1].second);
    ASSERT_TRUE(pointer.MoveTo(25.0f, secondBench));
    ASSERT_TRUE(pointer.Click(25.3f, secondBench));
    ASSERT_TRUE(pointer.MoveTo(25.7f, aside));
    replay.RightClick(25.9f);
    replay.Click(26.4f, bulldozerButton.first, bulldozerButton.second);
    replay.Click(26.9f, bulldozerTool.first, bulldozerTool.second);
    ASSERT_TRUE(pointer.Drag(27.4f, secondBench, wayEnd, 0.6f));
    ASSERT_TRUE(pointer.MoveTo(28.3f, aside));
    replay.RightClick(28.5f);
    // The first bench, selected by a click on its seat, taken into hand by the pie menu; the click
    // on the park's bench is refused (the bench stays in hand), R turns it a quarter and the click
    // on the free cell puts it down. The kiosk, selected by a click, is sold with Delete.
    ASSERT_TRUE(pointer.Click(29.0f, seat));
    replay.Click(29.6f, takeX, takeY);
    ASSERT_TRUE(pointer.MoveTo(30.0f, parkBench));
    ASSERT_TRUE(pointer.Click(30.3f, parkBench));
    replay.Key(30.7f, kKeyR);
    ASSERT_TRUE(pointer.MoveTo(31.0f, movedBench));
    ASSERT_TRUE(pointer.Click(31.3f, movedBench));
    ASSERT_TRUE(pointer.Click(31.8f, kioskBody));
    ASSERT_TRUE(pointer.MoveTo(32.1f, aside));
    replay.Key(32.4f, kKeyDelete);
    constexpr float kToolsFrom = 33.0f, kToolsTo = 34.5f;
    // Saved under a typed name (the save window takes the replay's next events while it is open),
    // then loaded back through the load dialog: the only save's row, then its load button.
    replay.Key(34.5f, kKeyF3);
    replay.Type(35.5f, kSaveName);
    replay.Key(35.5f, kKeyReturn);
    replay.Key(37.5f, kKeyF2);
    replay.Click(38.5f, guiClicks[3].first, guiClicks[3].second);
    replay.Click(39.0f, guiClicks[4].first, guiClicks[4].second);
    constexpr float kReplaySeconds = 41.5f;

    const std::string home = "play";
    replay.Write(folder.Documents(home) / "log" / "clickroad.rec", kReplaySeconds);
    auto run = StartInPark(folder, home, "replay=clickroad.rec\neventlog=events.log\n");
    const std::filesystem::path eventLog = run->LogFolder() / "events.log";
    const auto console = run->LogFolder() / "console.log";
    ASSERT_TRUE(WaitForConsole(*run, "Perform state change to state ingame succeed")) << testsupport::ReadFile(console);
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    const struct
    {
        float from;
        float to;
        const char* name;
    } rests[] = {{kUntouchedFrom, kUntouchedTo, "untouched.png"},
                 {kPlacedFrom, kPlacedTo, "placed.png"},
                 {kDeletedFrom, kDeletedTo, "deleted.png"},
                 {kRestoredFrom, kRestoredTo, "restored.png"},
                 {kToolsFrom, kToolsTo, "tools.png"}};
    std::vector<e2e::RgbPicture> pictures(std::size(rests));
    for (std::size_t i = 0; i < std::size(rests); ++i)
    {
        const std::filesystem::path png = folder.root.Path() / rests[i].name;
        EXPECT_TRUE(e2e::CaptureWhileReplayRests(*run, window, eventLog, rests[i].from, rests[i].to, png))
            << rests[i].name;
    }
    // Read only once the replay is past its rests: ImageMagick's reading takes seconds on a loaded
    // machine, while the program goes on.
    for (std::size_t i = 0; i < std::size(rests); ++i)
    {
        EXPECT_TRUE(e2e::ReadRgbPicture(folder.root.Path() / rests[i].name, pictures[i])) << rests[i].name;
    }
    // Every check below reads the pictures through the start camera: the program drew through it.
    EXPECT_TRUE(testsupport::FileContains(console, e2e::kFreePlayStartCamera)) << testsupport::ReadFile(console);
    EXPECT_TRUE(WaitForConsole(*run, std::string("\\") + kSaveName + ".sav' succeed."))
        << testsupport::ReadFile(console);
    EXPECT_TRUE(WaitForConsole(*run, std::string("LoadSave: load location ") + kSaveName + ".sav"))
        << testsupport::ReadFile(console);
    EXPECT_TRUE(WaitForConsole(*run, "Perform state change to state ingame succeed", 2))
        << testsupport::ReadFile(console);
    const std::filesystem::path loaded = folder.root.Path() / "loaded.png";
    // The loaded park's visitors walk on: a hundredth of the window may change between captures.
    EXPECT_TRUE(e2e::CaptureStill(window, loaded, 2, kWidth * kHeight / 100));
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

    // No GUI click reached the park; the clicks on the sand and on the bench did, and only the
    // bench's picked an object.
    const std::vector<ParkPress> presses = ParkPresses(eventLog);
    const auto pressesAt = [&](int px, int py)
    {
        std::vector<int> picks;
        for (const ParkPress& press : presses)
        {
            if (press.x == px && press.y == py)
            {
                picks.push_back(press.pickId);
            }
        }
        return picks;
    };
    for (const auto& gui : guiClicks)
    {
        EXPECT_TRUE(pressesAt(gui.first, gui.second).empty())
            << "the GUI click at " << gui.first << ", " << gui.second << " reached the park";
    }
    const std::vector<int> sandPicks = pressesAt(sandX, sandY);
    EXPECT_EQ(sandPicks, std::vector<int>{0}) << testsupport::ReadFile(eventLog).substr(0, 2000);
    // The bench's seat was clicked twice (before Delete and before the pie menu's "take"), the
    // kiosk once; each picked an object. The clicks while the bench was in hand picked nothing.
    const std::vector<int> benchPicks = pressesAt(seatX, seatY);
    ASSERT_EQ(benchPicks.size(), 2u) << testsupport::ReadFile(eventLog).substr(0, 2000);
    EXPECT_GT(benchPicks.front(), 0) << "the click on the bench picked it";
    EXPECT_EQ(benchPicks.back(), benchPicks.front()) << "the second click picked the bench Ctrl+Z brought back";
    const std::vector<int> kioskPicks = pressesAt(kioskBodyX, kioskBodyY);
    ASSERT_EQ(kioskPicks.size(), 1u) << testsupport::ReadFile(eventLog);
    EXPECT_GT(kioskPicks.front(), 0) << "the click on the kiosk picked it";
    EXPECT_TRUE(pressesAt(refuseX, refuseY).empty() && pressesAt(movedX, movedY).empty())
        << "a click while the bench was in hand picked";

    // The way shows where it was laid, before the save and after the load; the sand beside it
    // is untouched.
    e2e::RgbPicture afterLoad;
    ASSERT_TRUE(e2e::ReadRgbPicture(loaded, afterLoad));
    const e2e::RgbPicture& before = pictures[0];
    // The way is read in the picture that shows the bench placed as well.
    const e2e::RgbPicture& afterLay = pictures[1];
    const e2e::Colour bareWay = e2e::MeanAround(before, wayX, wayY);
    EXPECT_GT(e2e::ColourDistance(e2e::MeanAround(afterLay, wayX, wayY), bareWay), 30.0) << "the way is drawn";
    EXPECT_GT(e2e::ColourDistance(e2e::MeanAround(afterLoad, wayX, wayY), bareWay), 30.0) << "the load kept the way";
    EXPECT_LT(e2e::ColourDistance(e2e::MeanAround(afterLay, wayX, wayY), e2e::MeanAround(afterLoad, wayX, wayY)), 12.0);
    EXPECT_LT(e2e::ColourDistance(e2e::MeanAround(afterLoad, sandX, sandY), e2e::MeanAround(before, sandX, sandY)),
              12.0);

    // The bench shows where it stands after the place and after Ctrl+Z, and the ground shows there
    // after Delete.
    const e2e::Colour bareBench = e2e::MeanAround(before, seatX, seatY);
    const e2e::Colour placed = e2e::MeanAround(pictures[1], seatX, seatY);
    EXPECT_GT(e2e::ColourDistance(placed, bareBench), 30.0) << "the bench is drawn";
    EXPECT_LT(e2e::ColourDistance(e2e::MeanAround(pictures[2], seatX, seatY), bareBench), 12.0)
        << "Delete took the bench away";
    EXPECT_LT(e2e::ColourDistance(e2e::MeanAround(pictures[3], seatX, seatY), placed), 12.0)
        << "Ctrl+Z brought the bench back as it stood";
    // Put down elsewhere, it shows there after the tools and after the load; the kiosk is gone.
    EXPECT_GT(
        e2e::ColourDistance(e2e::MeanAround(pictures[4], movedX, movedY), e2e::MeanAround(before, movedX, movedY)),
        30.0)
        << "the bench stands where it was put down";
    EXPECT_GT(e2e::ColourDistance(e2e::MeanAround(afterLoad, movedX, movedY), e2e::MeanAround(before, movedX, movedY)),
              30.0)
        << "the load kept the bench where it was put down";
    EXPECT_GT(e2e::ColourDistance(e2e::MeanAround(pictures[4], kioskBodyX, kioskBodyY),
                                  e2e::MeanAround(before, kioskBodyX, kioskBodyY)),
              30.0)
        << "the sold kiosk is no longer drawn";

    // The saved park holds the way's tiles and the bench.
    const std::filesystem::path saved = e2e::FindFileBelow(folder.Home(home), std::string(kSaveName) + ".sav");
    ASSERT_FALSE(saved.empty());
    const std::string packed = testsupport::ReadFile(saved);
    std::vector<std::uint8_t> bytes(packed.begin(), packed.end());
    ASSERT_TRUE(UnpackIfPacked(bytes));
    const std::string document(bytes.begin(), bytes.end());
    EXPECT_TRUE(e2e::TextHolds(document, "<folder.st>waytile"));
    EXPECT_TRUE(e2e::TextHolds(document, "parkbench"));

    // What the tools left in the saved park. The ground tool turned the sand under its stroke to
    // grass, the point where it began among it, and nothing else (the way's row is left out).
    e2e::LevelGround savedGround;
    ASSERT_TRUE(e2e::ReadLevelGround(saved, savedGround));
    ASSERT_EQ(savedGround.gridPoints, ground.gridPoints);
    int painted = 0;
    for (std::int32_t row = middle - 5; row <= middle + 2; ++row)
    {
        for (std::int32_t column = middle - 5; column <= middle + 5; ++column)
        {
            if (savedGround.SurfaceAt(column, row) == ground.SurfaceAt(column, row))
            {
                continue;
            }
            ++painted;
            SCOPED_TRACE(testing::Message() << "grid point " << column - middle << ", " << row - middle);
            EXPECT_EQ(ground.SurfaceAt(column, row), L"sand");
            EXPECT_EQ(savedGround.SurfaceAt(column, row), L"grass");
            EXPECT_TRUE(column >= middle - 2 && column <= middle + 1 && row >= middle - 1 && row <= middle + 1)
                << "painted away from the stroke";
        }
    }
    EXPECT_GT(painted, 0) << "the ground tool painted nothing";
    EXPECT_EQ(savedGround.SurfaceAt(middle - 1, middle), L"grass") << "where the stroke began";
    // The capture shows the painted cell in the colour of the level's own grass, not the sand's.
    const e2e::RgbPicture& afterTools = pictures[4];
    const e2e::Colour paintedColour = e2e::MeanAround(afterTools, paintX, paintY);
    EXPECT_GT(e2e::ColourDistance(paintedColour, e2e::MeanAround(before, paintX, paintY)), 30.0)
        << "the painted ground is drawn";
    EXPECT_LT(e2e::ColourDistance(paintedColour, e2e::MeanAround(afterTools, grassX, grassY)), 16.0)
        << "in the grass's colour";

    // The bulldozer took the second bench and the way's end, and left the first bench and the rest
    // of the way.
    const std::vector<SavedPlace> places = SavedPlaces(document);
    EXPECT_EQ(CountNear(places, "parkbench", "decoration", secondBench, 100.0f), 0) << "the bulldozed bench";
    // The first bench left its place for the free cell; only the park's own bench stands where the
    // held one was refused; the kiosk is gone.
    EXPECT_EQ(CountNear(places, "parkbench", "decoration", bench, 100.0f), 0) << "the bench was picked up";
    EXPECT_EQ(CountNear(places, "parkbench", "decoration", movedBench, 100.0f), 1) << "and put down on the free cell";
    EXPECT_EQ(CountNear(places, "parkbench", "decoration", parkBench, 150.0f), 1)
        << "the drop on the park's bench was refused";
    EXPECT_EQ(CountNear(places, "kiosk", "building", kiosk, 300.0f), 0) << "the sold kiosk"
                                                                        << [&]
    {
        std::ostringstream near;
        for (const SavedPlace& place : places)
        {
            if (std::hypot(place.x - kiosk.x, place.y - kiosk.y) < 800.0f)
            {
                near << "\n" << place.folder << "\\" << place.name << " at " << place.x << ", " << place.y;
            }
        }
        return near.str();
    }();
    EXPECT_EQ(CountNear(places, "", "waytile", wayEnd, 100.0f), 0) << "the bulldozed way's end";
    EXPECT_EQ(CountNear(places, "", "waytile", wayMiddle, 100.0f), 1);
    // Taken-up way ground turns to bare earth (the way may not have reached that grid point).
    const std::wstring wayEndGround = savedGround.SurfaceAt(middle + 2, middle + 3);
    EXPECT_TRUE(wayEndGround == L"earth" || wayEndGround == ground.SurfaceAt(middle + 2, middle + 3))
        << std::string(wayEndGround.begin(), wayEndGround.end());
    EXPECT_NE(savedGround.SurfaceAt(middle - 1, middle + 3), ground.SurfaceAt(middle - 1, middle + 3));
    // The money: every change of the deposit was booked. The sales are the first bench's on
    // Delete (its resale value: four fifths of its price of 120, new and unworn), the second's
    // by the bulldozer at its full price and the kiosk's on Delete (a building sells for half its
    // price of 2500; its doors are free); taking up the way and moving the bench booked nothing, so no other sale is
    // there. Ctrl+Z brought the first bench back by an expense of its resale value, so its sale stays in the income.
    const std::map<std::string, long long> income = e2e::SavedAccounts(document, "incomeaccountlist");
    const std::map<std::string, long long> outgo = e2e::SavedAccounts(document, "outgoaccountlist");
    ASSERT_TRUE(income.contains("facilitysale")) << "the save has its accounts";
    EXPECT_EQ(income.at("facilitysale"), 96 + 120 + 1250) << "the bulldozed bench is refunded at its price";
    long long balance = kDeposit;
    for (const auto& [type, sum] : income)
    {
        balance += sum;
    }
    for (const auto& [type, sum] : outgo)
    {
        balance -= sum;
    }
    // Each booking rounds to whole units on its own.
    EXPECT_NEAR(static_cast<double>(e2e::SavedDeposit(document)), static_cast<double>(balance), 2.0);

    // The wooden gate stands on its own with a post beside each end.
    EXPECT_EQ(CountNear(places, "woodengate_gate", "separator", gate, 150.0f), 1);
    EXPECT_EQ(CountNear(places, "woodengate_j", "separator", gate, 250.0f), 2);
    // The plateau tool brought the grid points under its brush to one height.
    std::vector<float> levelled;
    for (std::int32_t row = middle - 6; row <= middle - 2; ++row)
    {
        for (std::int32_t column = middle - 1; column <= middle + 3; ++column)
        {
            if (std::fabs(savedGround.Point(column, row).z - ground.Point(column, row).z) > 0.01f)
            {
                levelled.push_back(savedGround.Point(column, row).z);
            }
        }
    }
    ASSERT_FALSE(levelled.empty()) << "the plateau tool changed no height";
    const auto [lowest, highest] = std::minmax_element(levelled.begin(), levelled.end());
    EXPECT_LT(*highest - *lowest, 0.01f);
}
} // namespace clickroad_test

TEST(ClickRoadUnderXvfb, AWayAndABenchPlacedByClicksAreSavedByF3AndLoadedByF2ThroughTheLoadDialog)
{
    e2e::RunUnderXvfb("ClickRoadUnderXvfb.AWayAndABenchPlacedByClicksAreSavedByF3AndLoadedByF2ThroughTheLoadDialog",
                      &clickroad_test::RunClickRoadInsideDisplay);
}
