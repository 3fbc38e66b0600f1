// Achievements, leaderboards and a notice in the real program, in the test's own park (written by
// the visitorpark tool into the test's copy of the run folder), with one home for both runs so
// that the platform's user-stats file carries over. The park's location file gives the player a
// quest whose pre-command sets the park level; its bank holds two million, so the first day's
// evaluation unlocks "millionaire" (a million and more).
// Both runs replay the park's first day sped up, and the platform writes its debugger lines.
// Run 1, in a window under a virtual display: the park level's notice is drawn in the colour of
// its definition; the platform file gets the unlocked achievement and the "parklevel" best. The
// park is written with two dung piles on the grass in view, one that lasts and one that dries away
// within half a day: the lasting pile's pixels, found through the camera the program reports,
// differ from the bare ground around it, and after the first day the drying pile's spot looks like
// the bare ground around it again.
// Run 2, headless, from the same home with a lower park level: the stats come from the platform,
// the day's check finds the achievement unlocked and does not set it again, the platform drops
// the lower park level and keeps its best, and the quest and the lasting pile are saved with the
// park, the dried pile not.
// The park's second quest is done as soon as the park runs (any number of visitors) and gives the
// bundled news quest "parknews" during play, whose message the news ticker shows (its closing
// time set to 0 in the copy: the sped-up replay counts it down in ticks). After its park checks
// run 1 reads the ticker's text strip (the panel's paper with the message's glyphs on it, far
// more than the bare paper gives) and clicks the ticker, which opens the quest in the quest list
// (the console names it); Escape, the list's close key, puts the list away again.
// Run 1 also reads the deposit panel's money and date: the bare panel with the values' glyphs.
// After its checks run 1 clicks the deposit panel's pause and fast buttons (the console reports
// each tick step), opens the in-game options with Escape (their button centres change over the
// park and show the button picture's colour), answers the exit question with "exit" into the
// main menu and closes the program there, which ends with code 0.
// Neither run writes an error line. The clicks and keys need libXtst: the run fails without it.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "LevelGround.h"
#include "ParkPointer.h"
#include "ParkRun.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "WideHex.h"
#include "XDisplay.h"

#include "engine/main/scene/CameraPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// A named namespace: the unity build puts this file beside the other window tests.
namespace achievements_test
{
using namespace std::chrono_literals;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr const char* kCameraLine = "Scene drawn through the master camera: ";
constexpr const char* kInPark = "Perform state change to state ingame succeed";
constexpr const char* kUnlockedLine = "Achievement 'millionaire' unlocked!";
const std::string kQuestName = "parklevelquest";
// Given with the park, done at the quest system's first check in play, when it gives the bundled
// news quest.
const std::string kNewsGiverName = "newsgiverquest";
constexpr const char* kNewsShownLine = "GuiAvatarStatusQuestlist: quest parknews shown";
const std::string kSaveName = "questpark";
// Both runs replay 16 s of AI ticks eight to a tick's time. A day of the park is 500 AI ticks
// (10 s); the stats arrive at the second second, the leaderboards' handles one a second after
// that, and the day's unlock is stored the second after the day: 16 s hold all of it.
constexpr float kAISeconds = 16.0f;
constexpr int kTickSpeed = 8;
constexpr float kParkEntered = 1.0f;
constexpr float kTicked = kParkEntered + kAISeconds / static_cast<float>(kTickSpeed);
// The platform's debugger lines (MENAGERIE_DEBUG_OUTPUT) of the achievement's unlock and of the
// park level's uploads.
constexpr const char* kAchievedLine = "Achievement millionaire: achieved";
constexpr const char* kBestKeptLine = "Leaderboard parklevel: score 3 dropped, 5 kept";
// Written only by the day's evaluation, in the same upload as the park level.
constexpr const char* kDayUploadLine = "Leaderboard bank_balance: score ";

// The dung pile of the visitorpark tool's "dung": its place from the terrain's middle, the height
// of its middle layer above the ground, and how far from its middle the bare ground around it is
// read (the pile is 20 wide). The ground's look changes within a few cells (a point 200 off reads
// as different from the ground under the pile as the pile does), so the pile is compared with the
// ground right around it.
constexpr float kDungOffsetX = -350.0f;
constexpr float kDungOffsetY = 350.0f;
constexpr float kDungMiddleHeight = 2.5f;
constexpr float kBareGroundRing = 40.0f;
// The least channel difference, in 0..255, between the pile and each bare point around it: the
// pile's brown against the ground differs by far more; the ground where the pile would lie and
// the ground 40 beside it by far less.
constexpr double kPileContrast = 30.0;
// The drying pile of "dung": laid near the end of its wear, it is gone long before the first
// day's evaluation, and its spot is then like the bare ground around it, within this (the same
// spot read with no pile laid differs from the ring by 7 or less, a pile by about 100).
constexpr float kDryingDungOffsetX = -350.0f;
constexpr float kDryingDungOffsetY = 650.0f;
constexpr double kBareGroundLikeness = 15.0;
// Text read on a panel: a glyph pixel differs from the bare panel of its row by more than this
// (light text on the dark green deposit panel by about 200, on the ticker's paper by about 150);
// a row of the bare panel lies within `kPanelLikeness` of the panel picture's colour.
constexpr int kGlyphContrast = 80;
constexpr int kPanelLikeness = 30;
// The least glyph pixels of the money's and the date's text (each gives 65 and more) and of the
// ticker's message (about 150); the bare panel or paper gives next to none.
constexpr int kDepositGlyphs = 40;
constexpr int kTickerGlyphs = 70;
// The in-game options' buttons, and how far their drawn colour may lie from their picture's.
constexpr const char* kOptionButtons[] = {"save", "load", "settings", "continue", "exitgame"};
constexpr double kButtonLikeness = 20.0;

// The quest file: a park level as its pre-command, and an objective that holds it in the player's
// list for the run (a month is far off).
std::string QuestFile(int parkLevel)
{
    return "<quest><objectivelist><count.ul>1</count.ul><obj0><type.st>monthchange</type.st></obj0>"
           "</objectivelist><precommandlist><count.ul>1</count.ul><pre0><type.st>setparklevel</type.st>"
           "<value.s>" +
           std::to_string(parkLevel) + "</value.s></pre0></precommandlist></quest>\n";
}

// The quest that the first check completes (visitors: at least none): it gives the news quest to
// the park. A quest given with the location is no news: it comes before the park's message check.
std::string NewsGiverFile()
{
    return "<quest><objectivelist><count.ul>1</count.ul><obj0><type.st>visitors</type.st><value.ul>0</value.ul>"
           "<specialtype.st>visitor</specialtype.st>"
           "</obj0></objectivelist>"
           "<postcommandlist><count.ul>1</count.ul><post0><type.st>systemgivequest</type.st>"
           "<questname.st>parknews</questname.st><assignlocation.b>1</assignlocation.b></post0>"
           "</postcommandlist></quest>\n";
}

// The location's quest block: both quests, their pre-commands not yet run, assigned to the park.
std::string LocationQuestBlock()
{
    std::string block = "<quests><size.l>2</size.l>";
    int index = 0;
    for (const std::string& name : {kQuestName, kNewsGiverName})
    {
        const std::string tag = std::to_string(index++);
        block += "<" + tag + "><name.wst>" + WideHex(name) + "</name.wst><questid.ul>" + std::to_string(index) +
                 "</questid.ul><assignedlocation.st>visitorpark</assignedlocation.st>"
                 "<execprecommands.b>0</execprecommands.b></" +
                 tag + ">";
    }
    return block + "</quests>";
}

bool ReplaceFile(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

// The value of `key` inside the ini section `section` of the file; false when it has none.
bool SetSectionValue(const std::filesystem::path& file, const std::string& section, const std::string& key,
                     const std::string& value)
{
    std::string text = testsupport::ReadFile(file);
    const std::size_t start = text.find("[" + section + "]");
    if (start == std::string::npos)
    {
        return false;
    }
    const std::size_t end = std::min(text.find("\n[", start), text.size());
    const std::size_t line = text.find("\n" + key + " = ", start);
    if (line == std::string::npos || line > end)
    {
        return false;
    }
    const std::size_t valueStart = line + 1 + key.size() + 3;
    text.replace(valueStart, text.find('\n', valueStart) - valueStart, value);
    return ReplaceFile(file, text);
}

class AchievementPark
{
public:
    ::testing::AssertionResult Prepare()
    {
        m_executable = e2e::CopyRunFolderStartingIn(m_root.Path(), "ingame", "visitorpark");
        if (m_executable.empty())
        {
            return ::testing::AssertionFailure() << "packdef refused the version file";
        }
        const std::filesystem::path level = Run() / "levels" / "visitorpark.loc";
        const std::string make =
            std::string(MENAGERIE_VISITORPARK_TOOL) + " " + Run().string() + " " + level.string() + " dung";
        if (std::system(make.c_str()) != 0)
        {
            return ::testing::AssertionFailure() << "the park could not be written";
        }
        std::string text = testsupport::ReadFile(level);
        const std::regex deposit("<deposit\\.ll>-?[0-9]+</deposit\\.ll>");
        if (!std::regex_search(text, deposit))
        {
            return ::testing::AssertionFailure() << "the park has no deposit";
        }
        text = std::regex_replace(text, deposit, "<deposit.ll>2000000</deposit.ll>");
        // The document's elements stand side by side; the location's quests are one of them.
        const std::size_t quests = text.find("<quests>");
        if (quests == std::string::npos)
        {
            text += LocationQuestBlock() + "\n";
        }
        else
        {
            text.replace(quests, text.find("</quests>", quests) + 9 - quests, LocationQuestBlock());
        }
        if (!ReplaceFile(level, text))
        {
            return ::testing::AssertionFailure() << "the park could not be changed";
        }
        // The notice stays until it is clicked away, so that a slow start still sees it drawn.
        if (!SetSectionValue(Run() / "init" / "notice.ini", "newparklevel", "AutoFadeOut", "0"))
        {
            return ::testing::AssertionFailure() << "notice.ini has no newparklevel display time";
        }
        // So does the news ticker.
        const std::filesystem::path news = Run() / "init" / "menucontrollers" / "news.ini";
        const std::string ticker = testsupport::ReadFile(news);
        const std::regex closeTime("guinewsclosetime = [0-9.]+");
        if (!std::regex_search(ticker, closeTime) ||
            !ReplaceFile(news, std::regex_replace(ticker, closeTime, "guinewsclosetime = 0")))
        {
            return ::testing::AssertionFailure() << "news.ini has no guinewsclosetime";
        }
        if (!ReplaceFile(Run() / "init" / "quest" / (kNewsGiverName + ".qst"), NewsGiverFile()))
        {
            return ::testing::AssertionFailure() << "the news giver's quest file could not be written";
        }
        return SetParkLevel(5);
    }

    ::testing::AssertionResult SetParkLevel(int level) const
    {
        if (!ReplaceFile(Run() / "init" / "quest" / (kQuestName + ".qst"), QuestFile(level)))
        {
            return ::testing::AssertionFailure() << "the quest file could not be written";
        }
        return ::testing::AssertionSuccess();
    }

    // A run of the replay (ticks from the park's entry to `kTicked`, then `replay`'s input) that
    // writes the platform's debugger lines to its error stream.
    std::unique_ptr<e2e::ProgramRun> Program(e2e::EventReplay replay, float seconds) const
    {
        replay.SetTickSpeed(kTickSpeed);
        replay.SetTicksFrom(kParkEntered);
        const std::filesystem::path documents = Home() / "Documents" / "Menagerie";
        replay.Write(documents / "log" / "achievements.rec", seconds, kTicked);
        std::filesystem::create_directories(documents / "Settings");
        std::ofstream(documents / "Settings" / "config.ini") << "replay=achievements.rec\n";
        auto program = std::make_unique<e2e::ProgramRun>(Home(), Run());
        program->SetExecutable(m_executable);
        program->SetEnv("MENAGERIE_DEBUG_OUTPUT", "1");
        return program;
    }

    std::filesystem::path Run() const { return m_root.Path() / "run"; }
    std::filesystem::path Level() const { return Run() / "levels" / "visitorpark.loc"; }
    std::filesystem::path Home() const { return m_root.Path() / "home"; }
    std::filesystem::path Picture() const { return m_root.Path() / "notice.png"; }
    std::filesystem::path PilePicture() const { return m_root.Path() / "pile.png"; }
    std::filesystem::path OptionsPicture() const { return m_root.Path() / "options.png"; }
    std::filesystem::path TickerPicture() const { return m_root.Path() / "ticker.png"; }
    std::filesystem::path DepositPicture() const { return m_root.Path() / "deposit.png"; }
    std::filesystem::path UserStats() const { return Home() / "share" / "menagerie" / "platform" / "userstats.txt"; }

    // The saved park's document; empty when it was not saved or cannot be unpacked.
    std::string SavedDocument() const { return e2e::ReadSavedDocument(Home(), kSaveName + ".sav"); }

private:
    testsupport::TempFolder m_root;
    std::filesystem::path m_executable;
};

int Distance(const unsigned char (&a)[3], const unsigned char (&b)[3])
{
    int largest = 0;
    for (int i = 0; i < 3; ++i)
    {
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    }
    return largest;
}

// How many pixels of the relative rectangle lie within the tolerance of the colour.
int CountNear(const e2e::RgbPicture& picture, double x, double y, double width, double height,
              const unsigned char (&colour)[3], int tolerance)
{
    int near = 0;
    for (int py = int(y * kHeight); py < int((y + height) * kHeight); ++py)
    {
        for (int px = int(x * kWidth); px < int((x + width) * kWidth); ++px)
        {
            unsigned char pixel[3];
            if (picture.At(px, py, pixel) && Distance(pixel, colour) <= tolerance)
            {
                ++near;
            }
        }
    }
    return near;
}

// The per-channel median of a row's pixels across the rectangle: the background where text
// covers less than half the row (a panel painted in rows, light glyphs on it).
bool RowMedian(const e2e::RgbPicture& picture, int left, int right, int py, unsigned char (&out)[3])
{
    std::vector<unsigned char> channels[3];
    for (int px = left; px < right; ++px)
    {
        unsigned char pixel[3];
        if (picture.At(px, py, pixel))
        {
            for (int i = 0; i < 3; ++i)
            {
                channels[i].push_back(pixel[i]);
            }
        }
    }
    if (channels[0].empty())
    {
        return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        std::ranges::nth_element(channels[i], channels[i].begin() + channels[i].size() / 2);
        out[i] = channels[i][channels[i].size() / 2];
    }
    return true;
}

// Text on a panel read against the panel itself: how many pixels of the relative rectangle lie
// farther than the tolerance from their row's median (the bare panel beside the glyphs), and the
// largest distance of a row's median from the bare panel's colour. A panel drawn without its text
// has no such pixels however its colour runs from row to row.
struct TextOnPanel
{
    int glyphs = 0;
    int panelDistance = 0;
};

TextOnPanel ReadTextOnPanel(const e2e::RgbPicture& picture, const e2e::LayoutRect& rect, const e2e::Colour& panel,
                            int tolerance)
{
    TextOnPanel found;
    const int left = int(rect.x * kWidth);
    const int right = int((rect.x + rect.width) * kWidth);
    const unsigned char bare[3] = {static_cast<unsigned char>(panel[0]), static_cast<unsigned char>(panel[1]),
                                   static_cast<unsigned char>(panel[2])};
    for (int py = int(rect.y * kHeight); py < int((rect.y + rect.height) * kHeight); ++py)
    {
        unsigned char median[3];
        if (!RowMedian(picture, left, right, py, median))
        {
            found.panelDistance = 255;
            continue;
        }
        found.panelDistance = std::max(found.panelDistance, Distance(median, bare));
        for (int px = left; px < right; ++px)
        {
            unsigned char pixel[3];
            found.glyphs += picture.At(px, py, pixel) && Distance(pixel, median) > tolerance ? 1 : 0;
        }
    }
    return found;
}

// What a spot of the park looks like against the bare ground around it.
enum class Spot
{
    Pile,
    BareGround,
};

// The spot's middle (a pile's middle layer, where a pile lies) and the bare ground 40 around it,
// through the camera of the console line, in the picture: empty when the spot is what `expected`
// says (a pile stands out from each bare point; bare ground is like each of them), otherwise what
// was found.
std::string CheckDungSpot(const e2e::RgbPicture& picture, const std::string& cameraLine, const e2e::LevelGround& ground,
                          float offsetX, float offsetY, Spot expected)
{
    const std::size_t at = cameraLine.find(kCameraLine);
    CameraPlacement camera;
    if (at == std::string::npos || !ParseCameraPlacement(cameraLine.substr(at + std::strlen(kCameraLine)), camera))
    {
        return "no camera reported: " + cameraLine;
    }
    e2e::EventReplay unused;
    const e2e::ParkPointer pointer(unused, camera, kWidth, kHeight);
    const float pileX = ground.Size() * 0.5f + offsetX;
    const float pileY = ground.Size() * 0.5f + offsetY;
    const auto onGround = [&](float x, float y, float above) { return NiPoint3(x, y, ground.HeightAt(x, y) + above); };
    const auto describe = [](int x, int y, const e2e::Colour& colour)
    {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") " + std::to_string(colour[0]) + " " +
               std::to_string(colour[1]) + " " + std::to_string(colour[2]);
    };
    int x = 0;
    int y = 0;
    if (!pointer.Pixel(onGround(pileX, pileY, kDungMiddleHeight), x, y))
    {
        return "the pile's spot is out of the view of " + cameraLine;
    }
    const e2e::Colour spot = e2e::MeanAround(picture, x, y);
    const std::string spotText = describe(x, y, spot);
    const float ring[4][2] = {
        {kBareGroundRing, 0.0f}, {-kBareGroundRing, 0.0f}, {0.0f, kBareGroundRing}, {0.0f, -kBareGroundRing}};
    for (const auto& [dx, dy] : ring)
    {
        if (!pointer.Pixel(onGround(pileX + dx, pileY + dy, 0.0f), x, y))
        {
            return "the ground beside the pile's spot is out of the view of " + cameraLine;
        }
        const e2e::Colour bare = e2e::MeanAround(picture, x, y);
        const double distance = e2e::ColourDistance(spot, bare);
        if (expected == Spot::Pile && distance < kPileContrast)
        {
            return "the pile at " + spotText + " looks like the bare ground at " + describe(x, y, bare);
        }
        if (expected == Spot::BareGround && distance > kBareGroundLikeness)
        {
            return "the spot at " + spotText + " differs from the bare ground at " + describe(x, y, bare) +
                   ": something still lies there";
        }
    }
    return "";
}

// The leaves of every saved object of that name and folder, each by its path below the object.
std::vector<std::map<std::string, std::string>> SavedObjects(const std::vector<e2e::DocumentLeaf>& leaves,
                                                             const std::string& name, const std::string& folder)
{
    std::map<std::string, std::map<std::string, std::string>> objects;
    for (const e2e::DocumentLeaf& leaf : leaves)
    {
        const std::size_t slash = leaf.path.find('/', 8);
        if (leaf.path.starts_with("objects/") && slash != std::string::npos)
        {
            objects[leaf.path.substr(0, slash)][leaf.path.substr(slash + 1)] = leaf.value;
        }
    }
    std::vector<std::map<std::string, std::string>> found;
    for (auto& [prefix, object] : objects)
    {
        if (object["name.st"] == name && object["folder.st"] == folder)
        {
            found.push_back(object);
        }
    }
    return found;
}

// Clicks the centre of the bundled layout's part until the console holds the line: the display's
// input reaches the program only once its replay has ended.
bool ClickUntilLogged(e2e::XDisplay& x, unsigned long window, e2e::ProgramRun& run, const char* layout,
                      const char* part, const std::string& line)
{
    int px = 0;
    int py = 0;
    if (!e2e::LayoutCentre(layout, part, px, py))
    {
        ADD_FAILURE() << layout << " has no " << part;
        return false;
    }
    const auto console = run.LogFolder() / "console.log";
    return run.WaitFor(
        [&]
        {
            if (testsupport::FileContains(console, line))
            {
                return true;
            }
            x.Click(window, px, py);
            return run.WaitFor([&] { return testsupport::FileContains(console, line); }, 10s);
        },
        e2e::kProgramWait);
}

// After the park's checks: the deposit panel's pause and fast buttons change the tick step the
// console reports; Escape opens the in-game options over the park, whose "exitgame" asks, and the
// question's "exit" leads to the main menu; the program then closes with code 0.
void LeaveThroughTheOptions(e2e::XDisplay& x, unsigned long window, e2e::ProgramRun& run, const AchievementPark& park)
{
    const auto console = run.LogFolder() / "console.log";
    EXPECT_TRUE(ClickUntilLogged(x, window, run, "deposit", "pause_off", "GuiDeposit: tick step 0"))
        << testsupport::ReadFile(console);
    EXPECT_TRUE(ClickUntilLogged(x, window, run, "deposit", "fast_off", "GuiDeposit: tick step 2"))
        << testsupport::ReadFile(console);

    // The options' buttons lie over the park: their centres change when the window opens.
    const std::vector<e2e::LayoutRect> options = e2e::ReadBundledLayout("ingameoptions");
    const auto buttonCentres = [&](const std::filesystem::path& png, std::vector<e2e::Colour>& out)
    {
        e2e::RgbPicture picture;
        if (!e2e::CaptureWindow(window, png) || !e2e::ReadRgbPicture(png, picture) || picture.width != kWidth)
        {
            return false;
        }
        out.clear();
        for (const char* name : kOptionButtons)
        {
            const e2e::LayoutRect rect = e2e::FindLayoutRect(options, name, "Button");
            out.push_back(e2e::MeanAround(picture, rect.CentreX(), rect.CentreY()));
        }
        return true;
    };
    std::vector<e2e::Colour> before;
    ASSERT_TRUE(buttonCentres(park.OptionsPicture(), before));
    x.TapKeys(window, {"Escape"});
    std::vector<e2e::Colour> after;
    std::size_t changed = 0;
    const bool opened = run.WaitFor(
        [&]
        {
            changed = 0;
            if (!buttonCentres(park.OptionsPicture(), after))
            {
                return false;
            }
            for (std::size_t i = 0; i < before.size(); ++i)
            {
                changed += e2e::ColourDistance(before[i], after[i]) > 20.0 ? 1 : 0;
            }
            return changed == before.size();
        },
        e2e::kProgramWait);
    EXPECT_TRUE(opened) << "the options' button centres show the buttons (" << changed << " of " << before.size()
                        << " changed)";
    // And they show the button picture's colour (the captions leave the centres clear).
    e2e::Colour button{};
    ASSERT_TRUE(e2e::MenuPictureMiddle("ingameoptions", "button", button));
    {
        e2e::RgbPicture shown;
        ASSERT_TRUE(e2e::ReadRgbPicture(park.OptionsPicture(), shown));
        for (const char* name : kOptionButtons)
        {
            const e2e::LayoutRect rect = e2e::FindLayoutRect(options, name, "Button");
            const e2e::Colour centre = e2e::MeanAround(shown, rect.CentreX(), rect.CentreY());
            EXPECT_LE(e2e::ColourDistance(centre, button), kButtonLikeness)
                << name << " shows " << centre[0] << " " << centre[1] << " " << centre[2] << ", its picture "
                << button[0] << " " << button[1] << " " << button[2];
        }
    }

    // "exitgame" asks first: the question's box covers the options' middle.
    const e2e::LayoutRect question = e2e::FindLayoutRect(e2e::ReadBundledLayout("messagebox"), "captionback");
    e2e::RgbPicture picture;
    ASSERT_TRUE(e2e::ReadRgbPicture(park.OptionsPicture(), picture));
    const e2e::Colour underQuestion = e2e::MeanAround(picture, question.CentreX(), question.CentreY());
    const e2e::LayoutRect exitGame = e2e::FindLayoutRect(options, "exitgame", "Button");
    x.Click(window, exitGame.CentreX(), exitGame.CentreY());
    const bool asked = run.WaitFor(
        [&]
        {
            e2e::RgbPicture now;
            return e2e::CaptureWindow(window, park.OptionsPicture()) &&
                   e2e::ReadRgbPicture(park.OptionsPicture(), now) && now.width == kWidth &&
                   e2e::ColourDistance(e2e::MeanAround(now, question.CentreX(), question.CentreY()), underQuestion) >
                       20.0;
        },
        e2e::kProgramWait);
    ASSERT_TRUE(asked) << "the exit question shows";
    EXPECT_TRUE(ClickUntilLogged(x, window, run, "messagebox", "button2", "Main menu entered from state ingame"))
        << testsupport::ReadFile(console);
    x.SendCloseRequest(window);
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    EXPECT_TRUE(result.exited) << testsupport::ReadFile(console);
    EXPECT_EQ(result.exitCode, 0);
}

// The deposit panel's money and date: each text rectangle of the bundled "deposit" layout shows
// the bare panel (its rows within reach of the panel picture's colour) with the glyphs of its
// value on it, which the empty panel has not.
void CheckTheDeposit(unsigned long window, e2e::ProgramRun& run, const AchievementPark& park)
{
    const std::vector<e2e::LayoutRect> deposit = e2e::ReadBundledLayout("deposit");
    e2e::Colour panel{};
    ASSERT_TRUE(e2e::MenuPictureMiddle("deposit", "background", panel));
    std::map<std::string, TextOnPanel> found;
    const bool drawn = run.WaitFor(
        [&]
        {
            e2e::RgbPicture picture;
            if (!e2e::CaptureWindow(window, park.DepositPicture()) ||
                !e2e::ReadRgbPicture(park.DepositPicture(), picture) || picture.width != kWidth)
            {
                return false;
            }
            bool all = true;
            for (const char* name : {"deposit", "date"})
            {
                const e2e::LayoutRect rect = e2e::FindLayoutRect(deposit, name, "Text");
                found[name] = ReadTextOnPanel(picture, rect, panel, kGlyphContrast);
                all = all && rect.width > 0.0 && found[name].panelDistance <= kPanelLikeness &&
                      found[name].glyphs >= kDepositGlyphs;
            }
            return all;
        },
        e2e::kProgramWait);
    EXPECT_TRUE(drawn) << "the money shows " << found["deposit"].glyphs << " glyph pixels on a panel "
                       << found["deposit"].panelDistance << " off its picture, the date " << found["date"].glyphs
                       << " on one " << found["date"].panelDistance << " off";
}

// The news given in play: the ticker's text strip is drawn, mostly the panel's paper (which runs
// into sand at its foot) with the message's glyphs on it, and a click on it opens its quest in the
// quest list (which stays open beside the park). The click comes through the display once the
// replay is over: the list covers the park's checks on the left.
void CheckTheNews(e2e::XDisplay& x, unsigned long window, e2e::ProgramRun& run, const AchievementPark& park)
{
    const auto console = run.LogFolder() / "console.log";
    const e2e::LayoutRect text = e2e::FindLayoutRect(e2e::ReadBundledLayout("news"), "topnews");
    ASSERT_GT(text.width, 0.0);
    const unsigned char paper[3] = {246, 239, 222};
    const e2e::Colour paperColour{246.0, 239.0, 222.0};
    const int area = int(text.width * kWidth) * int(text.height * kHeight);
    // The list's caption strip over the park, read before the list opens to see it open and go.
    const e2e::LayoutRect caption = e2e::FindLayoutRect(e2e::ReadBundledLayout("objectivelist"), "captionback");
    e2e::Colour closed{};
    int onPaper = 0;
    int glyphs = 0;
    const bool drawn = run.WaitFor(
        [&]
        {
            e2e::RgbPicture picture;
            if (!e2e::CaptureWindow(window, park.TickerPicture()) ||
                !e2e::ReadRgbPicture(park.TickerPicture(), picture) || picture.width != kWidth)
            {
                return false;
            }
            onPaper = CountNear(picture, text.x, text.y, text.width, text.height, paper, 40);
            glyphs = ReadTextOnPanel(picture, text, paperColour, kGlyphContrast).glyphs;
            closed = e2e::MeanAround(picture, caption.CentreX(), caption.CentreY());
            return onPaper > area / 2 && glyphs >= kTickerGlyphs;
        },
        e2e::kProgramWait);
    EXPECT_TRUE(drawn) << "the ticker's strip holds " << onPaper << " paper and " << glyphs << " glyph pixels of "
                       << area;
    const auto captionColour = [&](e2e::Colour& out)
    {
        e2e::RgbPicture picture;
        if (!e2e::CaptureWindow(window, park.TickerPicture()) || !e2e::ReadRgbPicture(park.TickerPicture(), picture) ||
            picture.width != kWidth)
        {
            return false;
        }
        out = e2e::MeanAround(picture, caption.CentreX(), caption.CentreY());
        return true;
    };
    EXPECT_TRUE(ClickUntilLogged(x, window, run, "news", "topnews", kNewsShownLine)) << testsupport::ReadFile(console);
    // Escape is the list's close key: it puts the list away once it stands, before the options
    // are asked for with the same key.
    e2e::Colour now;
    const bool opened =
        run.WaitFor([&] { return captionColour(now) && e2e::ColourDistance(now, closed) > 20.0; }, e2e::kProgramWait);
    ASSERT_TRUE(opened) << "the quest list shows its caption";
    x.TapKeys(window, {"Escape"});
    const bool away =
        run.WaitFor([&] { return captionColour(now) && e2e::ColourDistance(now, closed) <= 20.0; }, e2e::kProgramWait);
    EXPECT_TRUE(away) << "Escape closes the quest list";
}

// Run 1: the park in a window; the unlocked achievement, the notice's picture and the pile's.
void RunInWindow(e2e::XDisplay& x, const AchievementPark& park)
{
    auto run = park.Program(e2e::EventReplay(), kTicked);
    run->SetEnv("SDL_VIDEODRIVER", "x11");
    run->SetEnv("DISPLAY", std::getenv("DISPLAY"));
    ASSERT_TRUE(run->Start());
    const auto console = run->LogFolder() / "console.log";
    const bool drawn = run->WaitFor(
        [&]
        {
            const std::string text = testsupport::ReadFile(console);
            const std::size_t entry = text.find(kInPark);
            return entry != std::string::npos && text.find(kCameraLine, entry) != std::string::npos;
        },
        e2e::kProgramWait);
    ASSERT_TRUE(drawn) << testsupport::ReadFile(console);

    // The notice's text rectangle of the bundled "notice" layout holds the glyphs of the
    // "newparklevel" definition's colour (0.85, 1, 0.8), not the default style's (1, 0.97, 0.9).
    // The notice stays, and only its strip is read: pictures until it shows, mostly the first.
    const unsigned char defined[3] = {217, 255, 204};
    const unsigned char defaults[3] = {255, 247, 230};
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    e2e::RgbPicture picture;
    int inDefined = 0;
    const bool shown = run->WaitFor(
        [&]
        {
            if (!e2e::CaptureWindow(window, park.Picture()) || !e2e::ReadRgbPicture(park.Picture(), picture) ||
                picture.width != kWidth)
            {
                return false;
            }
            inDefined = CountNear(picture, 0.27, 0.055, 0.44, 0.07, defined, 10);
            return inDefined >= 30;
        },
        e2e::kProgramWait);
    EXPECT_TRUE(shown) << "the notice's text is drawn in its definition's colour (" << inDefined << " pixels)";
    EXPECT_LT(CountNear(picture, 0.27, 0.055, 0.44, 0.07, defaults, 10), inDefined / 4)
        << "not in the default style's colour";
    // Outside the strip the colour is not found: the text is the notice's.
    EXPECT_LT(CountNear(picture, 0.27, 0.2, 0.44, 0.07, defined, 10), inDefined / 4);

    // The dung pile is drawn where the camera sees it.
    e2e::LevelGround ground;
    ASSERT_TRUE(e2e::ReadLevelGround(park.Level(), ground));
    std::string camera;
    ASSERT_TRUE(e2e::LastReportedCamera(console, camera));
    e2e::RgbPicture pile;
    ASSERT_TRUE(e2e::CaptureWindow(window, park.PilePicture()) && e2e::ReadRgbPicture(park.PilePicture(), pile));
    ASSERT_EQ(pile.width, kWidth);
    EXPECT_EQ(CheckDungSpot(pile, camera, ground, kDungOffsetX, kDungOffsetY, Spot::Pile), "");

    // The first day's evaluation unlocks the achievement; the platform keeps it with the best.
    const bool stored = run->WaitFor(
        [&]
        {
            const std::string stats = testsupport::ReadFile(park.UserStats());
            return e2e::TextHolds(stats, "achievement millionaire 1") &&
                   e2e::TextHolds(stats, "leaderboard parklevel 5") &&
                   testsupport::FileContains(console, kUnlockedLine);
        },
        e2e::kProgramWait);
    EXPECT_TRUE(stored) << testsupport::ReadFile(park.UserStats()) << testsupport::ReadFile(console);

    // A day has passed: the drying pile is gone and its spot shows the bare ground again, while
    // the other pile still lies where it was laid.
    if (stored)
    {
        ASSERT_TRUE(e2e::LastReportedCamera(console, camera));
        e2e::RgbPicture later;
        ASSERT_TRUE(e2e::CaptureWindow(window, park.PilePicture()) && e2e::ReadRgbPicture(park.PilePicture(), later));
        ASSERT_EQ(later.width, kWidth);
        EXPECT_EQ(CheckDungSpot(later, camera, ground, kDryingDungOffsetX, kDryingDungOffsetY, Spot::BareGround), "");
        EXPECT_EQ(CheckDungSpot(later, camera, ground, kDungOffsetX, kDungOffsetY, Spot::Pile), "");
    }
    CheckTheDeposit(window, *run, park);
    CheckTheNews(x, window, *run, park);
    LeaveThroughTheOptions(x, window, *run, park);
    EXPECT_TRUE(testsupport::FileContains(run->StderrFile(), kAchievedLine))
        << testsupport::ReadFile(run->StderrFile());
    EXPECT_EQ(testsupport::ReadFile(run->LogFolder() / "error.log"), "");
}

// Run 2: headless, a lower park level, the ticks of more than a day, then the quick save.
void RunHeadless(const AchievementPark& park)
{
    e2e::EventReplay replay;
    replay.QuickSave(kTicked + 0.5f, kSaveName);
    auto run = park.Program(replay, kTicked + 2.5f);
    // Both runs write to the one error stream file of the home.
    const std::size_t earlier = testsupport::ReadFile(run->StderrFile()).size();
    ASSERT_TRUE(run->Start());
    const auto console = run->LogFolder() / "console.log";
    const bool saved =
        run->WaitFor([&] { return testsupport::FileContains(console, "\\" + kSaveName + ".sav' succeed."); },
                     e2e::kProgramWait + std::chrono::seconds(static_cast<int>(kTicked)));
    ASSERT_TRUE(saved) << testsupport::ReadFile(console);
    run->Signal(SIGTERM);
    EXPECT_TRUE(run->Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(console);

    // The stats came from the platform before the day's evaluation, which found the achievement
    // unlocked and did not set it again; the lower park level was uploaded with the day's
    // leaderboards and the platform kept the best.
    const std::string all = testsupport::ReadFile(run->StderrFile());
    const std::string debug = all.substr(std::min(earlier, all.size()));
    EXPECT_TRUE(e2e::TextHolds(debug, "Received stats and achievements from Steam\n")) << debug;
    EXPECT_TRUE(e2e::TextHolds(debug, kDayUploadLine)) << "the day's evaluation ran\n" << debug;
    EXPECT_FALSE(e2e::TextHolds(debug, kAchievedLine)) << "the achievement came unlocked from the platform\n" << debug;
    EXPECT_TRUE(e2e::TextHolds(debug, kBestKeptLine)) << debug;
    EXPECT_FALSE(testsupport::FileContains(console, kUnlockedLine));
    // The park's own leaderboards (visitors, park value) may rise from run to run; these two stay.
    const std::string after = testsupport::ReadFile(park.UserStats());
    EXPECT_TRUE(e2e::TextHolds(after, "\nachievement millionaire 1\n")) << after;
    EXPECT_TRUE(e2e::TextHolds(after, "\nleaderboard parklevel 5\n")) << "the lower park level leaves the best\n"
                                                                      << after;
    EXPECT_EQ(testsupport::ReadFile(run->LogFolder() / "error.log"), "");

    // The quest given in the park is saved with the park's location.
    const std::vector<e2e::DocumentLeaf> leaves = e2e::ReadDocumentLeaves(park.SavedDocument());
    ASSERT_FALSE(leaves.empty()) << "the park was saved and unpacks";
    const auto named =
        std::ranges::find_if(leaves, [](const e2e::DocumentLeaf& leaf)
                             { return leaf.path.starts_with("quests/") && leaf.value == WideHex(kQuestName); });
    ASSERT_TRUE(named != leaves.end()) << "the saved park lists the quest";
    const std::string entry = named->path.substr(0, named->path.find('/', 7) + 1);
    const auto location = std::ranges::find(leaves, entry + "assignedlocation.st", &e2e::DocumentLeaf::path);
    ASSERT_TRUE(location != leaves.end());
    EXPECT_EQ(location->value, "visitorpark");

    // The lasting pile lies where it was laid; the drying one dried away before the save.
    e2e::LevelGround ground;
    ASSERT_TRUE(e2e::ReadLevelGround(park.Level(), ground));
    const float middle = ground.Size() * 0.5f;
    const std::vector<std::map<std::string, std::string>> piles = SavedObjects(leaves, "dung", "special");
    ASSERT_EQ(piles.size(), 1u) << "the saved park holds the lasting dung pile alone";
    EXPECT_NEAR(std::strtof(piles[0].at("translation/x.f").c_str(), nullptr), middle + kDungOffsetX, 1.0f);
    EXPECT_NEAR(std::strtof(piles[0].at("translation/y.f").c_str(), nullptr), middle + kDungOffsetY, 1.0f);
}

void RunAchievementsInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    // The run's clicks and keys go through the XTest extension: without it the ticker, the
    // deposit's buttons and the options would go unchecked.
    ASSERT_TRUE(x.CanType()) << "libXtst (libxtst6) is needed to click and type into the window";
    AchievementPark park;
    ASSERT_TRUE(park.Prepare());
    RunInWindow(x, park);
    if (::testing::Test::HasFatalFailure())
    {
        return;
    }
    ASSERT_TRUE(park.SetParkLevel(3));
    RunHeadless(park);
}
} // namespace achievements_test

TEST(AchievementsUnderXvfb, AnUnlockedAchievementAndALeaderboardBestOutliveTheRunAndTheNoticeHasItsColour)
{
    e2e::RunUnderXvfb(
        "AchievementsUnderXvfb.AnUnlockedAchievementAndALeaderboardBestOutliveTheRunAndTheNoticeHasItsColour",
        &achievements_test::RunAchievementsInsideDisplay);
}
