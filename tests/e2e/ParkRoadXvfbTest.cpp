// The park's road through the real program, in its window under a virtual display, driven only by
// the program's own event replay, in two starts. Run 1 begins with an empty user folder: the
// player's name is typed into the first start's question, the main menu shows it, and the menu's
// free play, the first map and "continue" lead into the bundled park (the test's copy has a free
// gate, see roadpark/). There the replay lays a way from the gate, builds a fence ring closed on
// its first post, places a lion, a meat feeder and a keeper (whose work area comes with it) in the
// ring, lets the park live at the fast speed and saves it with F3. The event log tells that
// visitors came in and walked the way, that the keeper filled the feeder and that the lion ate;
// captures of the bare and the built park, taken while the replay rests, show the way, the fence's
// posts and the lion drawn where the save puts them. Run 2 starts in that save and saves it again
// at once: the road's objects came back as they were saved, and its picture from the same camera
// matches run 1's where nothing moves.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "LevelGround.h"
#include "ParkPointer.h"
#include "ProgramRun.h"
#include "ReplaySteps.h"
#include "TempFolder.h"
#include "XDisplay.h"
#include "roadpark/RoadParkLayout.h"

#include "engine/main/scene/CameraPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// A named namespace: the unity build puts this file beside the other window tests.
namespace parkroad_test
{
using namespace std::chrono_literals;
using roadpark::kMiddle;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::int32_t kBackspaceKey = 8;
constexpr std::int32_t kEscapeKey = 27;
constexpr std::int32_t kPauseKey = 19;
constexpr const char* kSaveName = "road";
constexpr const char* kResaveName = "roadagain";
// The window is captured twice while the replay rests: the bare park after the menu's last click
// and before the road's first step, and the built park after the save, while the AI rests (its
// ticks stopped for the save), so that what moves stands where the save says.
constexpr float kBareFrom = 16.5f;
constexpr float kBuiltRest = 3.0f;
// A drawn object's 5 x 5 mean lies this far from the bare ground's in one channel at least.
constexpr double kDrawnDistance = 30.0;
// Where nothing moved, the second start's picture lies this close to the first's in every channel.
constexpr double kSameDistance = 12.0;
// The still pixels' grid: its spacing, the row it stays above, and how far from an actor's place
// (in pixels, either way) it leaves out.
constexpr int kStillGrid = 64;
constexpr int kStillBottom = 450;
constexpr int kActorReach = 100;
// Heights above an object's place where its drawing is read: half way up a fence post (220 high),
// the middle of the lion's body.
constexpr float kPostMiddle = 110.0f;
constexpr float kLionBody = 70.0f;
// The start park level goes from 1 to 5 in as many presses.
constexpr int kLevelRaises = 4;
// The need a meat eater's hunger is.
constexpr int kFleshNeed = 21;

// Replay time of run 1. The name question and the menu's clicks are made again and again until
// the next screen takes them (when each screen is ready is not known beforehand); the park's
// steps begin well after the park is entered, which the run checks. The park then lives at the
// fast speed (kFastSpeed ticks in each tick's time) and the ticks stop for the save, so that the
// AI rests while the save window takes the name.
constexpr float kNameUntil = 6.0f;
constexpr float kMenuFrom = 6.0f;
constexpr float kMenuUntil = 16.0f;
constexpr float kParkFrom = 20.0f;
constexpr float kLiveSeconds = 6.0f;
constexpr int kFastSpeed = 10;
// Replay time of run 2: the loaded park ticks for a moment and is saved while its AI rests; the
// replay ends, and the program's own ticks then close the save window and fade the load screen out
// (their fades go with the ticks) before the reloaded park is captured.
constexpr float kReloadSeconds = 4.0f;
constexpr float kReloadPictureAt = kReloadSeconds + 3.0f;

using e2e::GroundPoint;
// The road's places in the start camera's view, clear of the catalogue at the window's bottom and
// of the front menu's bar at its top (the way's end and the ring's far posts lie well below it):
// the way runs from the cell next to the gate along +x; the ring lies beside it (a post every 400
// on grid points), the lion in its middle, the feeder and the keeper's post inside it.
constexpr GroundPoint kWayFrom{roadpark::kGateX + 200.0f, roadpark::kGateY};
constexpr GroundPoint kWayTo{roadpark::kGateX + 1000.0f, roadpark::kGateY};
// The way's tiles lie 200 apart.
constexpr std::size_t kWayTiles = static_cast<std::size_t>((kWayTo.x - kWayFrom.x) / 200.0f);
constexpr GroundPoint kCorners[4] = {{kMiddle, kMiddle - 400.0f},
                                     {kMiddle + 800.0f, kMiddle - 400.0f},
                                     {kMiddle + 800.0f, kMiddle + 400.0f},
                                     {kMiddle, kMiddle + 400.0f}};
constexpr GroundPoint kLion{kMiddle + 400.0f, kMiddle};
constexpr GroundPoint kFeeder{kMiddle + 200.0f, kMiddle - 200.0f};
constexpr GroundPoint kKeeper{kMiddle + 600.0f, kMiddle + 200.0f};
// Where the pointer rests while the right button lets go of a tool: bare ground near the window's
// middle, away from everything the road builds.
constexpr GroundPoint kAside{kMiddle - 500.0f, kMiddle - 700.0f};

bool InsideRing(float x, float y)
{
    return x > kCorners[0].x && x < kCorners[1].x && y > kCorners[0].y && y < kCorners[2].y;
}

NiPoint3 OnGround(const e2e::LevelGround& ground, const GroundPoint& point)
{
    return NiPoint3(point.x, point.y, ground.HeightAt(point.x, point.y));
}

// A saved object: its leaves by their path below the object.
using SavedObject = std::map<std::string, std::string>;

// The saved objects by id.
std::map<std::uint32_t, SavedObject> SavedObjects(const std::string& document)
{
    std::map<std::string, SavedObject> byElement;
    for (const e2e::DocumentLeaf& leaf : e2e::ReadDocumentLeaves(document))
    {
        const std::size_t slash = leaf.path.find('/', 8);
        if (leaf.path.starts_with("objects/") && slash != std::string::npos)
        {
            byElement[leaf.path.substr(0, slash)][leaf.path.substr(slash + 1)] = leaf.value;
        }
    }
    std::map<std::uint32_t, SavedObject> objects;
    for (auto& [element, object] : byElement)
    {
        objects[static_cast<std::uint32_t>(std::strtoul(object["id.ul"].c_str(), nullptr, 10))] = object;
    }
    return objects;
}

float Coordinate(const SavedObject& object, const char* axis)
{
    const auto found = object.find(std::string("translation/") + axis + ".f");
    return found == object.end() ? NAN : std::strtof(found->second.c_str(), nullptr);
}

std::string Named(const SavedObject& object)
{
    const auto folder = object.find("folder.st");
    const auto name = object.find("name.st");
    return (folder == object.end() ? std::string() : folder->second) + "\\" +
           (name == object.end() ? std::string() : name->second);
}

std::vector<std::uint32_t> Links(const SavedObject& object)
{
    const auto found = object.find("linkedobjects/btag.vul");
    return found == object.end() ? std::vector<std::uint32_t>() : e2e::SavedIds(found->second);
}

// What the road built, found in run 1's save among the objects the park did not hold before.
struct Road
{
    std::vector<std::uint32_t> wayTiles;
    std::vector<std::uint32_t> fenceParts;
    std::uint32_t lion = 0;
    std::uint32_t feeder = 0;
    std::uint32_t keeper = 0;
    std::uint32_t workArea = 0;
    std::vector<std::uint32_t> visitors;
};

Road FindRoad(const std::map<std::uint32_t, SavedObject>& saved, const std::set<std::uint32_t>& before)
{
    Road road;
    for (const auto& [id, object] : saved)
    {
        if (before.contains(id))
        {
            continue;
        }
        const std::string named = Named(object);
        if (object.contains("folder.st") && object.at("folder.st") == "waytile")
        {
            road.wayTiles.push_back(id);
        }
        else if (named.starts_with("separator\\testfence"))
        {
            road.fenceParts.push_back(id);
        }
        else if (named == "animal\\lion")
        {
            road.lion = id;
        }
        else if (named == "animaldevice\\fleshfeeder")
        {
            road.feeder = id;
        }
        else if (named == "staff\\keeper" || named == "maintenance\\zookeeper")
        {
            road.keeper = id;
        }
        else if (named == "staffhome\\keeperhome")
        {
            road.workArea = id;
        }
        else if (named.starts_with("visitor\\"))
        {
            road.visitors.push_back(id);
        }
    }
    return road;
}

// The saved objects whose drawing a capture shows, each with the height above its place where
// it is read: the way's tiles on the ground, the fence's posts half way up, the lion at its body.
std::vector<std::pair<std::uint32_t, float>> DrawnPoints(const std::map<std::uint32_t, SavedObject>& saved,
                                                         const Road& road)
{
    std::vector<std::pair<std::uint32_t, float>> points;
    for (const std::uint32_t id : road.wayTiles)
    {
        points.push_back({id, 0.0f});
    }
    for (const std::uint32_t id : road.fenceParts)
    {
        if (Named(saved.at(id)).ends_with("_j"))
        {
            points.push_back({id, kPostMiddle});
        }
    }
    points.push_back({road.lion, kLionBody});
    return points;
}

NiPoint3 AboveSaved(const SavedObject& object, float above)
{
    return NiPoint3(Coordinate(object, "x"), Coordinate(object, "y"), Coordinate(object, "z") + above);
}

// The pixels where nothing moves between the first start's save and the second start's load: the
// way's tiles and the fence's posts, and a grid over the park above the windows that open at the
// bottom (the staff list the keeper's placing leaves open) and off the front menu's bar, away from
// the lion, the keeper and the visitors of either save, whose poses and walks go on with the frames. The three kinds
// are kept apart, so that the grid's many pixels cannot outvote a way or a fence that did not come back.
struct StillPixelSets
{
    std::vector<std::pair<int, int>> wayTiles;
    std::vector<std::pair<int, int>> posts;
    std::vector<std::pair<int, int>> grid;
};

StillPixelSets StillPixels(const e2e::ParkPointer& pointer, const std::map<std::uint32_t, SavedObject>& saved,
                           const std::map<std::uint32_t, SavedObject>& later, const Road& road)
{
    std::vector<std::pair<int, int>> movers;
    const auto addMover = [&](const SavedObject& object)
    {
        int px = 0, py = 0;
        if (pointer.Pixel(AboveSaved(object, 0.0f), px, py))
        {
            movers.push_back({px, py});
        }
    };
    for (const std::uint32_t id : {road.lion, road.keeper})
    {
        addMover(saved.at(id));
    }
    for (const auto* objects : {&saved, &later})
    {
        for (const auto& [id, object] : *objects)
        {
            if (Named(object).starts_with("visitor\\"))
            {
                addMover(object);
            }
        }
    }
    const auto still = [&](int px, int py)
    {
        return std::none_of(movers.begin(), movers.end(),
                            [&](const std::pair<int, int>& mover) {
                                return std::abs(mover.first - px) < kActorReach &&
                                       std::abs(mover.second - py) < kActorReach;
                            });
    };
    StillPixelSets pixels;
    for (const auto& [id, above] : DrawnPoints(saved, road))
    {
        int px = 0, py = 0;
        if (id != road.lion && pointer.Pixel(AboveSaved(saved.at(id), above), px, py) && still(px, py))
        {
            const bool tile = std::find(road.wayTiles.begin(), road.wayTiles.end(), id) != road.wayTiles.end();
            (tile ? pixels.wayTiles : pixels.posts).push_back({px, py});
        }
    }
    for (int py = kStillGrid / 2; py < kStillBottom; py += kStillGrid)
    {
        for (int px = kStillGrid / 2; px < kWidth; px += kStillGrid)
        {
            if (still(px, py) && !e2e::UnderFrontMenuBar(px, py))
            {
                pixels.grid.push_back({px, py});
            }
        }
    }
    return pixels;
}

// The screen rectangle (left, top, right, bottom) the park's gate can cover: its model stands 400
// high over a footprint of 300 x 100 turned by its heading (a heading h takes the model's +x to
// (cos h, -sin h)), with 20 to spare around it. Empty (right below left) without a gate.
std::array<int, 4> GateCover(const e2e::ParkPointer& pointer, const std::map<std::uint32_t, SavedObject>& saved)
{
    std::array<int, 4> cover{0, 0, -1, -1};
    for (const auto& [id, object] : saved)
    {
        if (Named(object) != "special\\entrance")
        {
            continue;
        }
        cover = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                 std::numeric_limits<int>::min()};
        const auto turn = object.find("rotation/z.f");
        const float heading = turn == object.end() ? 0.0f : std::strtof(turn->second.c_str(), nullptr);
        const float c = std::cos(heading);
        const float s = std::sin(heading);
        for (const float ax : {-170.0f, 170.0f})
        {
            for (const float ay : {-70.0f, 70.0f})
            {
                const NiPoint3 corner(c * ax + s * ay, -s * ax + c * ay, 0.0f);
                for (const float dz : {0.0f, 400.0f})
                {
                    int px = 0, py = 0;
                    if (pointer.Pixel(AboveSaved(object, dz) + corner, px, py))
                    {
                        cover = {std::min(cover[0], px), std::min(cover[1], py), std::max(cover[2], px),
                                 std::max(cover[3], py)};
                    }
                }
            }
        }
    }
    return cover;
}

// The ids of every object a document holds.
std::set<std::uint32_t> ObjectIds(const std::string& document)
{
    std::set<std::uint32_t> ids;
    for (const auto& [id, object] : SavedObjects(document))
    {
        ids.insert(id);
    }
    return ids;
}

// The action lines of the event log that match the pattern, with their first group.
std::vector<std::string> ActionLines(const std::string& log, const std::string& pattern)
{
    std::vector<std::string> found;
    const std::regex line("action:" + pattern);
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
    {
        found.push_back(it->size() > 1 ? (*it)[1].str() : it->str());
    }
    return found;
}

// The lines one under the other, for a failure's message.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\n";
    }
    return text.empty() ? "(none)\n" : text;
}

// The last lines of a log, for a failure's message.
std::string Tail(const std::string& text, std::size_t lines = 40)
{
    std::size_t at = text.size();
    for (std::size_t i = 0; i <= lines && at != std::string::npos && at > 0; ++i)
    {
        at = text.rfind('\n', at - 1);
    }
    return at == std::string::npos ? text : text.substr(at + 1);
}

// The leaves of a still object (way tile, fence part, feeder, work area) agree between the two
// saves; an actor's agree on what it is and what it is linked with, and on its skills, while its
// place, needs and clocks went on with the AI. A load numbers the objects' shown names afresh
// ("jamb 16"), keeping only names the player gave, so a name the game gave is not compared.
std::string DifferingLeaves(const SavedObject& first, const SavedObject& second, bool actor)
{
    const auto userNamed = first.find("objectnameuserdefined.b");
    const bool namedByPlayer = userNamed != first.end() && userNamed->second == "1";
    std::ostringstream differing;
    for (const auto& [path, value] : first)
    {
        const bool kept = !actor || path == "name.st" || path == "folder.st" || path == "id.ul" ||
                          path.starts_with("linkedobjects/") || path.find("skill") != std::string::npos;
        if (!kept || (path == "objectname.wst" && !namedByPlayer))
        {
            continue;
        }
        const auto other = second.find(path);
        if (other == second.end())
        {
            differing << path << " is gone\n";
        }
        else if (other->second != value)
        {
            differing << path << ": " << value << " became " << other->second << "\n";
        }
    }
    return differing.str();
}

// One start of the program in its own copy of the run folder.
class RoadRun
{
public:
    RoadRun(const testsupport::TempFolder& root, const std::string& name) : m_root(root.Path() / name) {}

    std::filesystem::path RunFolder() const { return m_root / "run"; }
    std::filesystem::path Home() const { return m_root / "home"; }
    std::filesystem::path Documents() const { return Home() / "Documents" / "Menagerie"; }
    std::filesystem::path Console() const { return Documents() / "log" / "console.log"; }
    std::filesystem::path EventLog() const { return Documents() / "log" / "events.log"; }
    e2e::ProgramRun& Program() { return *m_program; }

    void Start(const std::filesystem::path& executable, const e2e::EventReplay& replay, float seconds, float lastTick,
               bool newUser)
    {
        replay.Write(Documents() / "log" / "road.rec", seconds, lastTick);
        std::filesystem::create_directories(Documents() / "Settings");
        std::ofstream(Documents() / "Settings" / "config.ini") << "replay=road.rec\neventlog=events.log\n";
        m_program = std::make_unique<e2e::ProgramRun>(Home(), RunFolder());
        m_program->SetExecutable(executable);
        m_program->SetEnv("SDL_VIDEODRIVER", "x11");
        m_program->SetEnv("DISPLAY", std::getenv("DISPLAY"));
        m_program->SetEnv("ALSOFT_DRIVERS", "null");
        if (newUser)
        {
            m_program->StartAsNewUser();
        }
        ASSERT_TRUE(m_program->Start());
    }

    // Waits for the console line; under load the replay's time runs behind the wall clock, so the
    // wait allows for the replay's length on top of the program's usual wait.
    bool ConsoleHolds(const std::string& text, float replaySeconds = 0.0f)
    {
        return m_program->WaitFor([&] { return testsupport::FileContains(Console(), text); },
                                  e2e::kProgramWait + std::chrono::seconds(static_cast<int>(replaySeconds * 4)));
    }

    // Ends the program and checks that it ended cleanly with no error line.
    void End()
    {
        m_program->Signal(SIGTERM);
        EXPECT_TRUE(m_program->Wait(e2e::kProgramWait).exited) << Tail(testsupport::ReadFile(Console()));
        EXPECT_EQ(testsupport::ReadFile(m_program->LogFolder() / "error.log"), "");
    }

private:
    std::filesystem::path m_root;
    std::unique_ptr<e2e::ProgramRun> m_program;
};

void RunParkRoadInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    testsupport::TempFolder root;

    // Run 1's folder: the staged run folder with the road's park as the free-play map.
    RoadRun first(root, "first");
    const std::filesystem::path firstProgram = e2e::CopyRunFolder(first.RunFolder());
    const std::filesystem::path level = first.RunFolder() / "levels" / "freeplay.loc";
    std::filesystem::remove(level);
    const std::string make =
        std::string(MENAGERIE_ROADPARK_TOOL) + " " + first.RunFolder().string() + " " + level.string();
    ASSERT_EQ(std::system(make.c_str()), 0) << "the park could not be written";
    const std::set<std::uint32_t> levelIds = ObjectIds(testsupport::ReadFile(level));
    ASSERT_FALSE(levelIds.empty());
    e2e::LevelGround ground;
    ASSERT_TRUE(e2e::ReadLevelGround(level, ground));
    CameraPlacement camera;
    ASSERT_TRUE(ParseCameraPlacement(e2e::kFreePlayStartCamera, camera));
    e2e::EventReplay replay;
    e2e::ParkPointer pointer(replay, camera, kWidth, kHeight);

    // The name question takes typed keys as it opens; its Ok lies where the bundled
    // "texteditdialog" layout puts it, over nothing that acts in the main menu. The menu's clicks
    // land on nothing that acts in the map selection or the park.
    int freePlayX = 0, freePlayY = 0, continueX = 0, continueY = 0;
    ASSERT_TRUE(e2e::LayoutCentre("mainmenu", "freeplay", freePlayX, freePlayY));
    ASSERT_TRUE(e2e::LayoutCentre("mapselection", "continue", continueX, continueY));
    int raiseX = 0, raiseY = 0;
    ASSERT_TRUE(e2e::LayoutCentre("mapselection", "increase_level", raiseX, raiseY));
    const int rowX = static_cast<int>(0.26 * kWidth);
    const int rowY = static_cast<int>(0.15 * kHeight);
    replay.Move(0.0f, kWidth / 2, kHeight / 3);
    for (int second = 1; second <= static_cast<int>(kNameUntil); ++second)
    {
        for (int i = 0; i < 8; ++i)
        {
            replay.Key(float(second), kBackspaceKey);
        }
        replay.Type(float(second), "anna");
        replay.Click(float(second) + 0.5f, kWidth / 2, static_cast<int>(0.6075 * kHeight));
    }
    // The map's start park level raised to its highest: the catalogue offers an animal only up to
    // the park level's attractiveness, and the lion draws three stars. Pressing the row undoes a
    // raised level, so each round raises it again.
    for (float at = kMenuFrom; at + 2.5f < kMenuUntil; at += 3.0f)
    {
        replay.Click(at, freePlayX, freePlayY);
        replay.Click(at + 1.0f, rowX, rowY);
        for (int raise = 0; raise < kLevelRaises; ++raise)
        {
            replay.Click(at + 1.2f + 0.15f * static_cast<float>(raise), raiseX, raiseY);
        }
        replay.Click(at + 2.0f, continueX, continueY);
    }

    // The catalogue: the bar's category buttons and the grid's cells in build-index order. The
    // gravel way and the zookeeper come first in theirs; the magenta test fence is the fifth fence
    // (the wooden fence, the rope line and the two gates before it): the wooden fence has no model
    // yet, and the test fence is built like it and drawn in a colour the park shows nowhere else.
    // The animals list their subfolders' entries one by one (the leopard, the tiger and the
    // flamingo before the lion), the devices one entry a subfolder (the trough, the toys, then the
    // meat feeder).
    const std::vector<e2e::LayoutRect> bar = e2e::ReadBundledLayout("frontend_buildoptions");
    const e2e::LayoutRect cell = e2e::FindLayoutRect(e2e::ReadBundledLayout("buildoptions"), "item", "Picture_Vector");
    ASSERT_GE(cell.rest.size(), 4u) << "the grid's layout has its cells";
    const auto button = [&](const char* name)
    {
        const e2e::LayoutRect rect = e2e::FindLayoutRect(bar, name, "Button");
        EXPECT_FALSE(rect.name.empty()) << name;
        return std::pair<int, int>(rect.CentreX(), rect.CentreY());
    };
    const auto cellCentre = [&](int index)
    {
        const int columns = std::stoi(cell.rest[0]);
        return std::pair<int, int>(
            static_cast<int>((cell.x + (index % columns) * std::stod(cell.rest[2]) + cell.width / 2) * kWidth),
            static_cast<int>((cell.y + (index / columns) * std::stod(cell.rest[3]) + cell.height / 2) * kHeight));
    };
    const auto choose = [&](e2e::ReplaySteps& steps, const char* category, int index)
    {
        const auto [bx, by] = button(category);
        steps.Click(bx, by);
        const auto [cx, cy] = cellCentre(index);
        steps.Click(cx, cy);
    };

    e2e::ReplaySteps steps(replay, pointer, ground, kParkFrom, 0.4f, kWidth / 2, kHeight / 3);
    // The way: from the cell next to the gate, a click where it starts and one where it ends.
    choose(steps, "guidance", 0);
    ASSERT_TRUE(steps.ClickGround(kWayFrom));
    ASSERT_TRUE(steps.ClickGround(kWayTo));
    ASSERT_TRUE(steps.LetGo(kAside));
    // The ring: a click on each corner and on the first again closes it; Escape lets go of the
    // tool and closes the grid.
    choose(steps, "separator", 4);
    for (const GroundPoint& corner : kCorners)
    {
        ASSERT_TRUE(steps.ClickGround(corner));
    }
    ASSERT_TRUE(steps.ClickGround(kCorners[0]));
    steps.Key(kEscapeKey);
    // The lion, the meat feeder and the keeper, each placed by a click; the right button lets go
    // of the next one.
    choose(steps, "animal", 3);
    ASSERT_TRUE(steps.ClickGround(kLion));
    ASSERT_TRUE(steps.LetGo(kAside));
    choose(steps, "animaldevice", 2);
    ASSERT_TRUE(steps.ClickGround(kFeeder));
    ASSERT_TRUE(steps.LetGo(kAside));
    choose(steps, "maintenance", 0);
    ASSERT_TRUE(steps.ClickGround(kKeeper));
    ASSERT_TRUE(steps.LetGo(kAside));
    // The park lives at the fast speed, then rests for the save.
    const float liveFrom = steps.Time() + 0.5f;
    const float liveTo = liveFrom + kLiveSeconds;
    replay.SetFastStretch(liveFrom, liveTo, kFastSpeed);
    // The park is paused from before the bare capture until everything is built, as a player
    // builds: a visitor strolling onto a spot refuses the placement there, and where visitors
    // stroll follows the game's random numbers.
    replay.Key(kBareFrom - 0.5f, kPauseKey);
    replay.Key(liveFrom - 0.3f, kPauseKey);
    replay.QuickSave(liveTo + 0.3f, kSaveName);
    const float builtFrom = liveTo + 2.5f;
    const float firstSeconds = builtFrom + kBuiltRest;

    first.Start(firstProgram, replay, firstSeconds, liveTo, true);
    if (::testing::Test::HasFatalFailure())
    {
        return;
    }
    ASSERT_TRUE(first.ConsoleHolds("Main menu shows the user 'anna'")) << Tail(testsupport::ReadFile(first.Console()));
    ASSERT_TRUE(first.ConsoleHolds("Perform state change to state ingame succeed", kParkFrom))
        << Tail(testsupport::ReadFile(first.Console()));
    const float entered = e2e::ReplayedUntil(first.EventLog());
    ::testing::Test::RecordProperty("park_entered_at_replay_seconds", std::to_string(entered));
    EXPECT_LT(entered, kBareFrom - 1.0f) << "the park was entered too late for the replay's steps in it";
    EXPECT_TRUE(testsupport::FileContains(first.Console(), "freeplay.loc"));
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    const std::filesystem::path barePng = root.Path() / "bare.png";
    const std::filesystem::path builtPng = root.Path() / "built.png";
    EXPECT_TRUE(e2e::CaptureWhileReplayRests(first.Program(), window, first.EventLog(), kBareFrom, kParkFrom, barePng));
    const std::string saved = std::string("\\") + kSaveName + ".sav' succeed.";
    ASSERT_TRUE(first.ConsoleHolds(saved, firstSeconds)) << Tail(testsupport::ReadFile(first.Console()));
    EXPECT_TRUE(
        e2e::CaptureWhileReplayRests(first.Program(), window, first.EventLog(), builtFrom, firstSeconds, builtPng));
    // Read at once: the program goes on after its replay, and an exit saves under the last name.
    const std::string firstDocument = e2e::ReadSavedDocument(first.Home(), std::string(kSaveName) + ".sav");
    const std::filesystem::path savedFile = e2e::FindFileBelow(first.Home(), std::string(kSaveName) + ".sav");
    ASSERT_FALSE(savedFile.empty());
    RoadRun second(root, "second");
    const std::filesystem::path secondProgram =
        e2e::CopyRunFolderStartingIn(root.Path() / "second", "ingame", "roadsaved");
    ASSERT_FALSE(secondProgram.empty()) << "packdef refused the version file";
    std::filesystem::copy_file(savedFile, second.RunFolder() / "levels" / "roadsaved.loc");
    // Every click landed where it was meant: the program drew through the start camera.
    EXPECT_TRUE(testsupport::FileContains(first.Console(), e2e::kFreePlayStartCamera));
    first.End();

    ASSERT_FALSE(firstDocument.empty()) << "the first run's save could not be read";
    const std::map<std::uint32_t, SavedObject> firstObjects = SavedObjects(firstDocument);
    const Road road = FindRoad(firstObjects, levelIds);
    const std::string events = testsupport::ReadFile(first.EventLog());
    {
        SCOPED_TRACE("what the replay built, in the first save");
        EXPECT_GE(road.wayTiles.size(), kWayTiles) << "the way from the gate";
        for (const std::uint32_t id : road.wayTiles)
        {
            const SavedObject& tile = firstObjects.at(id);
            EXPECT_NEAR(Coordinate(tile, "y"), kWayFrom.y, 200.0f) << "way tile " << id;
            EXPECT_GT(Coordinate(tile, "x"), roadpark::kGateX) << "way tile " << id;
            EXPECT_LT(Coordinate(tile, "x"), kWayTo.x + 200.0f) << "way tile " << id;
        }
        EXPECT_GE(road.fenceParts.size(), 16u) << "the ring of four sides, posts and rails";
        // The fence closed into an enclosure: every part is linked to two parts of the fence, and one
        // walk along the links passes every part and comes back to where it began.
        const std::set<std::uint32_t> fence(road.fenceParts.begin(), road.fenceParts.end());
        bool linkedTwice = !road.fenceParts.empty();
        for (const std::uint32_t id : road.fenceParts)
        {
            const std::vector<std::uint32_t> links = Links(firstObjects.at(id));
            if (links.size() != 2 || !fence.contains(links[0]) || !fence.contains(links[1]))
            {
                linkedTwice = false;
                ADD_FAILURE() << "fence part " << id << " is not linked to two parts of the fence";
            }
        }
        if (linkedTwice)
        {
            const std::uint32_t start = road.fenceParts.front();
            std::uint32_t here = start;
            std::uint32_t cameBy = 0;
            std::size_t steps = 0;
            do
            {
                const std::vector<std::uint32_t> links = Links(firstObjects.at(here));
                const std::uint32_t next = links[0] == cameBy ? links[1] : links[0];
                cameBy = here;
                here = next;
                ++steps;
            } while (here != start && steps <= road.fenceParts.size());
            EXPECT_EQ(steps, road.fenceParts.size()) << "the fence does not close into one ring";
        }
        ASSERT_NE(road.lion, 0u) << "the lion was not placed";
        ASSERT_NE(road.feeder, 0u) << "the feeder was not placed";
        ASSERT_NE(road.keeper, 0u) << "the keeper was not placed";
        ASSERT_NE(road.workArea, 0u) << "the keeper has no work area";
        const std::vector<std::uint32_t> keeperLinks = Links(firstObjects.at(road.keeper));
        EXPECT_TRUE(!keeperLinks.empty() && keeperLinks.front() == road.workArea) << "the keeper's work area link";
        for (const std::uint32_t id : {road.lion, road.feeder, road.keeper, road.workArea})
        {
            const SavedObject& object = firstObjects.at(id);
            EXPECT_TRUE(InsideRing(Coordinate(object, "x"), Coordinate(object, "y")))
                << Named(object) << " at " << Coordinate(object, "x") << ", " << Coordinate(object, "y");
        }
    }
    {
        SCOPED_TRACE("what the window showed");
        e2e::RgbPicture bare;
        e2e::RgbPicture built;
        ASSERT_TRUE(e2e::ReadRgbPicture(barePng, bare));
        ASSERT_TRUE(e2e::ReadRgbPicture(builtPng, built));
        // The way's tiles, the fence's posts and the lion where the save puts them, drawn over what
        // the bare park showed there: a post is read half way up, the lion at its body. Where the
        // park's gate, in both pictures, stands in front of a point, the point is not read.
        const std::array<int, 4> gate = GateCover(pointer, firstObjects);
        const auto drawn = DrawnPoints(firstObjects, road);
        std::size_t hidden = 0;
        for (const auto& [id, above] : drawn)
        {
            const SavedObject& object = firstObjects.at(id);
            int px = 0, py = 0;
            ASSERT_TRUE(pointer.Pixel(AboveSaved(object, above), px, py))
                << Named(object) << " " << id << " is out of view";
            EXPECT_FALSE(e2e::UnderFrontMenuBar(px, py))
                << Named(object) << " " << id << " lies under the front menu's bar at pixel " << px << ", " << py;
            if (px >= gate[0] && px <= gate[2] && py >= gate[1] && py <= gate[3])
            {
                ++hidden;
                continue;
            }
            EXPECT_GT(e2e::ColourDistance(e2e::MeanAround(built, px, py), e2e::MeanAround(bare, px, py)),
                      kDrawnDistance)
                << Named(object) << " " << id << " is not drawn at pixel " << px << ", " << py;
        }
        // The gate stands at the way's start only: most of the way and the fence stay in sight.
        EXPECT_LE(hidden * 4, drawn.size()) << hidden << " of " << drawn.size() << " points lie behind the gate";
    }
    {
        SCOPED_TRACE("what the park's life did, in the event log");
        const std::vector<std::string> arrived = ActionLines(events, R"(visitor (\d+): arrives through)");
        EXPECT_FALSE(arrived.empty()) << "no visitor came in\n" << Tail(events);
        std::set<std::string> walkers;
        for (const std::string& id : ActionLines(events, R"(visitor (\d+): walks to unvisited way cell)"))
        {
            walkers.insert(id);
        }
        EXPECT_FALSE(walkers.empty()) << "no visitor walked the way";
        // The bundled park has its own keeper, feeder and lion: the new lion must eat meat that
        // the new keeper hung up, so the two lines name the same food object.
        const std::string keeper = std::to_string(road.keeper);
        const std::vector<std::string> filled =
            ActionLines(events, "keeper " + keeper + ": fills animaldevice\\\\fleshfeeder_food (\\d+)");
        EXPECT_FALSE(filled.empty()) << "the keeper did not fill the feeder";
        const std::string lion = std::to_string(road.lion);
        const std::vector<std::string> eaten =
            ActionLines(events, "animal " + lion + ": need " + std::to_string(kFleshNeed) +
                                    " satisfied at animaldevice\\\\fleshfeeder_food (\\d+)");
        EXPECT_FALSE(eaten.empty()) << "the lion did not eat at the feeder; what it got instead:\n"
                                    << Lines(ActionLines(events, "(animal " + lion + ": .*)"));
        EXPECT_TRUE(std::any_of(eaten.begin(), eaten.end(),
                                [&](const std::string& food)
                                { return std::find(filled.begin(), filled.end(), food) != filled.end(); }))
            << "the lion ate no meat the new keeper hung up; filled: " << Lines(filled) << "eaten: " << Lines(eaten);
    }

    // Run 2: the saved park loaded as the start level and saved again at once; the pointer rests
    // where run 1's did.
    int asideX = 0, asideY = 0;
    ASSERT_TRUE(pointer.Pixel(OnGround(ground, kAside), asideX, asideY));
    e2e::EventReplay reload;
    reload.Move(0.0f, asideX, asideY);
    reload.SetTicksFrom(1.0f);
    reload.QuickSave(1.5f, kResaveName);
    second.Start(secondProgram, reload, kReloadSeconds, 1.2f, false);
    if (::testing::Test::HasFatalFailure())
    {
        return;
    }
    const unsigned long secondWindow = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(secondWindow, 0u);
    const std::filesystem::path reloadedPng = root.Path() / "reloaded.png";
    ASSERT_TRUE(second.ConsoleHolds(std::string("\\") + kResaveName + ".sav' succeed.", kReloadSeconds))
        << Tail(testsupport::ReadFile(second.Console()));
    const std::string secondDocument = e2e::ReadSavedDocument(second.Home(), std::string(kResaveName) + ".sav");
    // After the replay the program goes on with its own ticks: the capture has no end to its rest.
    EXPECT_TRUE(e2e::CaptureWhileReplayRests(second.Program(), secondWindow, second.EventLog(), kReloadPictureAt,
                                             std::numeric_limits<float>::max(), reloadedPng));
    EXPECT_TRUE(testsupport::FileContains(second.Console(), e2e::kFreePlayStartCamera))
        << "the saved park was not drawn through the first start's camera";
    second.End();
    ASSERT_FALSE(secondDocument.empty()) << "the second run's save could not be read";
    const std::map<std::uint32_t, SavedObject> secondObjects = SavedObjects(secondDocument);
    const auto compare = [&](std::uint32_t id, bool actor)
    {
        const auto again = secondObjects.find(id);
        ASSERT_NE(again, secondObjects.end()) << Named(firstObjects.at(id)) << " " << id << " did not come back";
        EXPECT_EQ(DifferingLeaves(firstObjects.at(id), again->second, actor), "")
            << Named(firstObjects.at(id)) << " " << id;
    };
    for (const std::uint32_t id : road.wayTiles)
    {
        compare(id, false);
    }
    for (const std::uint32_t id : road.fenceParts)
    {
        compare(id, false);
    }
    compare(road.feeder, false);
    compare(road.workArea, false);
    compare(road.lion, true);
    compare(road.keeper, true);
    // An unhappy visitor may leave the park in run 2's few ticks: it is destroyed where it stands
    // and says so in the event log. Every visitor of the first save is back or left that way, and
    // most are back.
    const std::string secondEvents = testsupport::ReadFile(second.EventLog());
    const std::vector<std::string> leavers = ActionLines(secondEvents, R"(visitor (\d+): leaves the park)");
    std::size_t visitorsBack = 0;
    for (const std::uint32_t id : road.visitors)
    {
        if (secondObjects.contains(id))
        {
            ++visitorsBack;
            continue;
        }
        EXPECT_NE(std::find(leavers.begin(), leavers.end(), std::to_string(id)), leavers.end())
            << "visitor " << id << " of the first save neither came back nor left the park";
    }
    EXPECT_GT(visitorsBack * 2, road.visitors.size()) << "most visitors of the first save did not come back";
    {
        SCOPED_TRACE("the reloaded park's picture");
        e2e::RgbPicture bare;
        e2e::RgbPicture built;
        e2e::RgbPicture reloaded;
        ASSERT_TRUE(e2e::ReadRgbPicture(barePng, bare));
        ASSERT_TRUE(e2e::ReadRgbPicture(builtPng, built));
        ASSERT_TRUE(e2e::ReadRgbPicture(reloadedPng, reloaded));
        // The way's tiles and the fence's posts are drawn again where the first save put them: a
        // visitor standing in front of one still hides the bare ground, so no point is left out
        // for the park's movers (with some sixty visitors the still pixels below keep few of
        // them), only those behind the park's gate, as in the first start's picture. One point of
        // each kind may look bare, should a visitor's colours happen to match the ground's; a way
        // or a fence that did not come back looks bare at all of its points.
        const std::array<int, 4> gate = GateCover(pointer, firstObjects);
        std::map<bool, std::string> bareAgain; // by "is a way tile"
        for (const auto& [id, above] : DrawnPoints(firstObjects, road))
        {
            int px = 0, py = 0;
            if (id == road.lion || !pointer.Pixel(AboveSaved(firstObjects.at(id), above), px, py) ||
                (px >= gate[0] && px <= gate[2] && py >= gate[1] && py <= gate[3]))
            {
                continue;
            }
            if (e2e::ColourDistance(e2e::MeanAround(reloaded, px, py), e2e::MeanAround(bare, px, py)) <= kDrawnDistance)
            {
                const bool tile = std::find(road.wayTiles.begin(), road.wayTiles.end(), id) != road.wayTiles.end();
                bareAgain[tile] += " " + Named(firstObjects.at(id)) + " " + std::to_string(id) + " at " +
                                   std::to_string(px) + "," + std::to_string(py) + ";";
            }
        }
        for (const auto& [tile, points] : bareAgain)
        {
            EXPECT_LE(std::count(points.begin(), points.end(), ';'), 1)
                << (tile ? "way tiles" : "fence posts") << " not drawn again:" << points;
        }
        const StillPixelSets still = StillPixels(pointer, firstObjects, secondObjects, road);
        // A visitor that walked in since either save may stand on a pixel or two: at most one in
        // ten of each kind may differ, and one whatever the count (where the movers leave a kind
        // a single pixel, a walker on it is no fault; a way or fence that did not come back is
        // caught above, tile by tile and post by post). Kept apart, a park that came back without
        // its way or its fence differs at most of that kind's pixels, which the many grid pixels
        // would hide.
        const auto compare = [&](const char* kind, const std::vector<std::pair<int, int>>& pixels)
        {
            std::string differing;
            std::size_t differences = 0;
            for (const auto& [px, py] : pixels)
            {
                if (e2e::ColourDistance(e2e::MeanAround(reloaded, px, py), e2e::MeanAround(built, px, py)) >
                    kSameDistance)
                {
                    ++differences;
                    differing += " " + std::to_string(px) + "," + std::to_string(py);
                }
            }
            EXPECT_LE(differences, std::max<std::size_t>(1, pixels.size() / 10))
                << "the reloaded park's " << kind << " differ from the saved "
                << "ones at " << differences << " of " << pixels.size() << " pixels:" << differing;
        };
        compare("way tiles", still.wayTiles);
        compare("fence posts", still.posts);
        compare("grid", still.grid);
        EXPECT_GE(still.grid.size(), 8u) << "too few pixels away from the park's movers to compare";
    }
}
} // namespace parkroad_test

// Two starts in the window: the road from the first name to the saved park, and its reload.
TEST(ParkRoadUnderXvfb, FromTheFirstNameToALivingParkSavedAndLoadedBack)
{
    e2e::RunUnderXvfb("ParkRoadUnderXvfb.FromTheFirstNameToALivingParkSavedAndLoadedBack",
                      &parkroad_test::RunParkRoadInsideDisplay);
}
