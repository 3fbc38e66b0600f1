// The main menu in the real program, in a window under a virtual X display. The first start from an
// empty user folder asks for the player's name, typed into the window; the profile is made and
// the menu shows the player. The window's picture then has the player's name and the menu's
// buttons where the bundled "mainmenu" layout places them, in their colours. A second run goes on
// from the menu by clicks into free play through the map selection, with an animal the player
// owns and two pieces of clothing (one worn) put into her file before: leaving the park writes
// them back. There the build bar's animal button answers the first park's quest, which gives the
// next step; closing the window saves the park, and her file keeps the step for the next start. A
// third makes a second user "cleo" on the user-manager
// screen, plays as her, goes back to "anna", deletes cleo with her file and saved games there, then leaves by Escape
// through the credits. Every wait has its limit, so a dialog that nobody answers fails the test.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "WideHex.h"
#include "XDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;

constexpr std::int32_t kBackspace = 8;

// The first park's tutorial step given in the park (by the step before it), and the name the park
// is saved under.
const std::string kParkQuest = "parklevel1_1";
const std::string kParkSave = "annaspark";

using e2e::LayoutRect;

// The rows of one type ("Button", "Text") of a layout table.
std::vector<LayoutRect> ReadLayoutRows(const std::filesystem::path& table, const std::string& type)
{
    std::vector<LayoutRect> rows = e2e::ReadLayoutTable(table);
    std::erase_if(rows, [&](const LayoutRect& rect) { return rect.type != type; });
    return rows;
}

// The program's window size (the bundled resolution).
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

int PixelX(double relative)
{
    return static_cast<int>(relative * kWidth);
}

int PixelY(double relative)
{
    return static_cast<int>(relative * kHeight);
}

int Distance(const unsigned char (&a)[3], const unsigned char (&b)[3])
{
    int largest = 0;
    for (int i = 0; i < 3; ++i)
    {
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    }
    return largest;
}

// Whether the pixel lies on the way from the background to the colour, at least `share` of it
// (anti-aliased text over a plain panel), within the tolerance per channel.
bool IsBlendTowards(const unsigned char (&pixel)[3], const unsigned char (&background)[3],
                    const unsigned char (&colour)[3], double share, int tolerance)
{
    double along = 0.0;
    double length = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        const double step = double(colour[i]) - double(background[i]);
        along += (double(pixel[i]) - double(background[i])) * step;
        length += step * step;
    }
    const double t = length > 0.0 ? along / length : 0.0;
    if (t < share)
    {
        return false;
    }
    for (int i = 0; i < 3; ++i)
    {
        const double expected = double(background[i]) + t * (double(colour[i]) - double(background[i]));
        if (std::abs(double(pixel[i]) - expected) > tolerance)
        {
            return false;
        }
    }
    return true;
}

// The share of a 9 x 9 square around the point within the tolerance of the colour.
double ShareNear(const e2e::RgbPicture& picture, int cx, int cy, const unsigned char (&colour)[3], int tolerance)
{
    return picture.ShareAround(cx, cy,
                               [&](const unsigned char(&pixel)[3]) { return Distance(pixel, colour) <= tolerance; });
}

class MenuRun
{
public:
    MenuRun() { std::filesystem::create_directories(Home()); }
    std::filesystem::path Home() const { return m_root.Path() / "home"; }
    std::filesystem::path Settings() const { return Home() / "Documents" / "Menagerie" / "Settings"; }
    std::filesystem::path Picture(const std::string& name) const { return m_root.Path() / (name + ".png"); }

private:
    testsupport::TempFolder m_root;
};

// The user files of the name ("<name>-<id>.usr") in the settings folder.
int CountUserFiles(const std::filesystem::path& settings, const std::string& name)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(settings))
    {
        const std::string file = entry.path().filename().string();
        count += file.rfind(name + "-", 0) == 0 && entry.path().extension() == ".usr" ? 1 : 0;
    }
    return count;
}

// How often the console log holds the text.
int CountInLog(const std::filesystem::path& console, const std::string& text)
{
    const std::string log = testsupport::ReadFile(console);
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
    {
        ++count;
    }
    return count;
}

// A column through the user manager's list ("scrollbar" of the bundled "usermanager" layout, from
// 0.305 across and 0.235 down, 0.44 high), left of the centred names.
const int kListScanX = PixelX(0.305) + 6;

// The highlighted rows of the user manager's list (the selected user's: the other rows have no
// background) in a capture of the window, top and bottom pixel each: the runs of the column that
// stand out from the list's empty bottom.
std::vector<std::pair<int, int>> FindListRows(unsigned long window, const std::filesystem::path& png)
{
    std::vector<std::pair<int, int>> rows;
    e2e::RgbPicture picture;
    if (!e2e::CaptureWindow(window, png) || !e2e::ReadRgbPicture(png, picture))
    {
        return rows;
    }
    const int top = PixelY(0.235);
    const int bottom = PixelY(0.235 + 0.44);
    unsigned char empty[3];
    if (!picture.At(kListScanX, bottom - 4, empty))
    {
        return rows;
    }
    int runStart = -1;
    for (int y = top; y <= bottom; ++y)
    {
        unsigned char pixel[3];
        const bool row = y < bottom && picture.At(kListScanX, y, pixel) && Distance(pixel, empty) > 48;
        if (row && runStart < 0)
        {
            runStart = y;
        }
        else if (!row && runStart >= 0)
        {
            if (y - runStart >= 6)
            {
                rows.emplace_back(runStart, y - 1);
            }
            runStart = -1;
        }
    }
    return rows;
}

using ListRows = std::vector<std::pair<int, int>>;

// The highlighted rows once they are what `done` waits for (the screen fades in after it says it
// is shown, and a new selection's colour fades in while the old one's fades out), or what the last
// capture showed after a few seconds.
template <typename Done>
ListRows WaitForListRowsUntil(unsigned long window, const std::filesystem::path& png, Done done)
{
    ListRows rows = FindListRows(window, png);
    for (int attempt = 0; attempt < 20 && !done(rows); ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        rows = FindListRows(window, png);
    }
    return rows;
}

ListRows WaitForListRows(unsigned long window, const std::filesystem::path& png, std::size_t count)
{
    return WaitForListRowsUntil(window, png, [count](const ListRows& rows) { return rows.size() == count; });
}

// Counting is not enough once a row was selected before: while the selection moves, the old row
// and the new one stand out together as one run, which counts as one row.
ListRows WaitForListRows(unsigned long window, const std::filesystem::path& png, const ListRows& expected)
{
    return WaitForListRowsUntil(window, png, [&expected](const ListRows& rows) { return rows == expected; });
}

// The node of the user file's "objects" element whose object has that type name (its lines, from
// " <k>" to " </k>"); empty when there is none.
std::string UserFileNode(const std::string& text, const std::string& name)
{
    const std::size_t at = text.find("<name.st>" + name + "</name.st>");
    if (at == std::string::npos)
    {
        return {};
    }
    const std::size_t begin = text.rfind("\n <", at);
    const std::size_t end = text.find("\n </", at);
    return begin == std::string::npos || end == std::string::npos ? std::string() : text.substr(begin, end - begin);
}

// The user file as the program wrote it, given an owned animal (a parrot, the avatar's first owned
// actor: number 2) and a straw hat kept in the inventory, not worn. False when the file is not
// laid out as expected.
bool GiveAnimalAndHat(const std::filesystem::path& file)
{
    std::string text = testsupport::ReadFile(file);
    // The avatar (node 0, the only owner) has an empty list of owned actors.
    const std::string noActors = "<useractorlist>\n   <size.l>0</size.l>\n   <btag.vul></btag.vul>";
    const std::size_t owned = text.find(noActors);
    const std::size_t sizeAt = text.find("\n <size.l>");
    if (owned == std::string::npos || sizeAt == std::string::npos || owned > sizeAt)
    {
        return false;
    }
    const std::size_t sizeEnd = text.find("</size.l>", sizeAt);
    const int size = std::atoi(text.c_str() + sizeAt + std::string("\n <size.l>").size());
    if (sizeEnd == std::string::npos || size < 1)
    {
        return false;
    }
    const auto node = [](int index, const std::string& folder, const std::string& name, int globalId)
    {
        const std::string tag = std::to_string(index);
        return "\n <" + tag + ">\n  <folder.st>" + folder + "</folder.st>\n  <globalid.ul>" + std::to_string(globalId) +
               "</globalid.ul>\n  <interactorglobalid.ul>0</interactorglobalid.ul>\n  <name.st>" + name +
               "</name.st>\n  <parentglobalid.ul>0</parentglobalid.ul>\n </" + tag + ">";
    };
    text.replace(sizeAt, sizeEnd - sizeAt,
                 node(size, "animal", "parrot", 2) + node(size + 1, "user", "avatar_hat", 0) + "\n <size.l>" +
                     std::to_string(size + 2));
    text.replace(owned, noActors.size(), "<useractorlist>\n   <size.l>1</size.l>\n   <btag.vul>02000000</btag.vul>");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return true;
}

std::unique_ptr<e2e::ProgramRun> StartInWindow(const MenuRun& menu, bool newUser)
{
    auto run = std::make_unique<e2e::ProgramRun>(menu.Home(), MENAGERIE_RUN_DIR);
    run->SetEnv("SDL_VIDEODRIVER", "x11");
    run->SetEnv("DISPLAY", std::getenv("DISPLAY"));
    if (newUser)
    {
        run->StartAsNewUser();
    }
    EXPECT_TRUE(run->Start());
    return run;
}

void Stop(e2e::ProgramRun& run, const std::filesystem::path& console)
{
    run.Signal(SIGTERM);
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    EXPECT_TRUE(result.exited) << testsupport::ReadFile(console);
}

void RunMainMenuInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    if (!x.CanType())
    {
        GTEST_SKIP() << "libXtst (the XTEST extension's library) is not installed";
    }
    MenuRun menu;
    const std::filesystem::path layout =
        std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data/init/menu/mainmenu.txt.utf8";
    const std::vector<LayoutRect> buttons = ReadLayoutRows(layout, "Button");
    ASSERT_GE(buttons.size(), 7u);

    // Run 1: the first start asks for the name, which the program's own event replay types.
    // Each second the replay clears the question's name field and types the name (all at one
    // time stamp, so the question gets the whole name whenever it opens), and half a second later
    // clicks Ok. It never clicks into the field: the question takes typed keys as it opens. Ok
    // lies where the bundled "texteditdialog" layout puts it, and where the main menu that follows
    // has only its panel and the disabled editor button.
    e2e::EventReplay typing;
    constexpr float kReplaySeconds = 90.0f;
    for (int second = 1; second < static_cast<int>(kReplaySeconds); ++second)
    {
        for (int i = 0; i < 8; ++i)
        {
            typing.Key(float(second), kBackspace);
        }
        typing.Type(float(second), "anna");
        typing.Click(float(second) + 0.5f, PixelX(0.5), PixelY(0.6075));
    }
    typing.Write(menu.Home() / "Documents" / "Menagerie" / "log" / "firststart.rec", kReplaySeconds);
    std::filesystem::create_directories(menu.Settings());
    std::ofstream(menu.Settings() / "config.ini") << "replay=firststart.rec\n";
    {
        auto run = StartInWindow(menu, true);
        const auto console = run->LogFolder() / "console.log";
        std::string title;
        const unsigned long window = x.WaitForTitledWindow(title, 60s);
        ASSERT_NE(window, 0u);
        const bool named = run->WaitFor(
            [&] { return testsupport::FileContains(console, "Main menu shows the user 'anna'"); }, e2e::kProgramWait);
        ASSERT_TRUE(named) << testsupport::ReadFile(console);
        ASSERT_TRUE(run->ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(console);
        EXPECT_TRUE(std::filesystem::exists(menu.Settings() / "anna-2.usr")) << "the profile was made";

        const std::filesystem::path shot = menu.Picture("mainmenu");
        ASSERT_TRUE(e2e::CaptureStill(window, shot, 2));
        e2e::RgbPicture picture;
        ASSERT_TRUE(e2e::ReadRgbPicture(shot, picture));
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        // The button picture's middle (sand between its light top and dark bottom) and the panel
        // beside the buttons.
        const unsigned char sand[3] = {211, 162, 69};
        const LayoutRect freePlay = e2e::FindLayoutRect(buttons, "freeplay");
        unsigned char panel[3];
        ASSERT_TRUE(picture.At(PixelX(freePlay.x - 0.025), PixelY(freePlay.y + freePlay.height / 2), panel));
        EXPECT_GT(Distance(panel, sand), 60) << "the panel differs from the buttons";
        for (const char* name : {"freeplay", "settings", "exitgame", "continuegame", "load", "editor"})
        {
            SCOPED_TRACE(name);
            const LayoutRect rect = e2e::FindLayoutRect(buttons, name);
            const int cx = PixelX(rect.x + rect.width / 2);
            const int cy = PixelY(rect.y + rect.height / 2);
            const bool enabled =
                std::string(name) == "freeplay" || std::string(name) == "settings" || std::string(name) == "exitgame";
            // A caption lies over the middle: most of the square is the picture all the same. A
            // disabled button (nothing to continue or load yet, no editor) is the picture faded
            // into the panel, so it is neither.
            if (enabled)
            {
                EXPECT_GT(ShareNear(picture, cx, cy, sand, 24), 0.5);
            }
            else
            {
                EXPECT_LT(ShareNear(picture, cx, cy, sand, 24), 0.5);
            }
            EXPECT_LT(ShareNear(picture, cx, cy, panel, 12), 0.5) << "the button is drawn over the panel";
        }
        // The player's name where the layout's "username" text puts it: left-aligned over the user
        // panel in the menu's name colour (warm white, mainmenu.ini). Its glyphs are thin, so few of
        // their pixels are the colour itself: a glyph pixel is the panel blended towards it.
        const LayoutRect userName = e2e::FindLayoutRect(ReadLayoutRows(layout, "Text"), "username");
        ASSERT_GT(userName.width, 0.2);
        const int nameLeft = PixelX(userName.x);
        const int nameRight = PixelX(userName.x + userName.width);
        const int nameTop = PixelY(userName.y);
        const int nameBottom = PixelY(userName.y + userName.height);
        unsigned char userPanel[3];
        ASSERT_TRUE(picture.At(nameRight - 2, (nameTop + nameBottom) / 2, userPanel));
        const unsigned char warmWhite[3] = {255, 247, 230};
        const auto countGlyphPixels = [&](int left, int right)
        {
            int count = 0;
            for (int y = nameTop; y < nameBottom; ++y)
            {
                for (int x = left; x < right; ++x)
                {
                    unsigned char pixel[3];
                    count += picture.At(x, y, pixel) && IsBlendTowards(pixel, userPanel, warmWhite, 0.5, 8) ? 1 : 0;
                }
            }
            return count;
        };
        // "anna" at the name's size lies well within the first fifth of the line.
        const int nameWidth = nameRight - nameLeft;
        EXPECT_GE(countGlyphPixels(nameLeft, nameLeft + nameWidth / 5), 10) << "the name in the text colour";
        EXPECT_EQ(countGlyphPixels(nameLeft + nameWidth / 2, nameRight), 0) << "left-aligned";
        Stop(*run, console);
        EXPECT_EQ(testsupport::ReadFile(run->LogFolder() / "error.log"), "");
    }

    std::filesystem::remove(menu.Settings() / "config.ini");
    // Anna owns an animal and keeps a hat besides the shirt she wears; the program reads them with
    // her file, takes them into the park and writes them back when the park is left.
    const std::filesystem::path annaFile = menu.Settings() / "anna-2.usr";
    ASSERT_TRUE(GiveAnimalAndHat(annaFile)) << testsupport::ReadFile(annaFile);
    // Run 2: from the menu into free play: free play, the first map, continue, until the park is
    // there (a click before the screen it meant was shown is made again). A quest is given there,
    // and the park is saved as the window is closed.
    {
        auto run = StartInWindow(menu, false);
        const auto console = run->LogFolder() / "console.log";
        ASSERT_TRUE(run->ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(console);
        std::string title;
        const unsigned long window = x.WaitForTitledWindow(title, 10s);
        ASSERT_NE(window, 0u);
        const LayoutRect freePlay = e2e::FindLayoutRect(buttons, "freeplay");
        bool inPark = false;
        for (int attempt = 0; attempt < 15 && !inPark; ++attempt)
        {
            x.Click(window, PixelX(freePlay.x + freePlay.width / 2), PixelY(freePlay.y + freePlay.height / 2));
            std::this_thread::sleep_for(1s);
            x.Click(window, PixelX(0.26), PixelY(0.15));
            std::this_thread::sleep_for(500ms);
            x.Click(window, PixelX(0.87), PixelY(0.895));
            inPark = run->WaitFor(
                [&] { return testsupport::FileContains(console, "Perform state change to state ingame succeed"); }, 4s);
        }
        ASSERT_TRUE(
            inPark ||
            run->WaitFor([&]
                         { return testsupport::FileContains(console, "Perform state change to state ingame succeed"); },
                         e2e::kProgramWait))
            << testsupport::ReadFile(console);
        // The first park's quest asks for the build bar's animal button; pressed, it gives the next
        // step of the tutorial, which belongs to this park (a press before the bar is there is
        // made again).
        int animalX = 0;
        int animalY = 0;
        ASSERT_TRUE(e2e::LayoutCentre("frontend_buildoptions", "animal", animalX, animalY));
        const auto questGiven = [&]
        { return testsupport::FileContains(console, "Usermanager: Created Quest [" + kParkQuest + "]!"); };
        for (int attempt = 0; attempt < 15 && !questGiven(); ++attempt)
        {
            x.Click(window, animalX, animalY);
            run->WaitFor(questGiven, 2s);
        }
        ASSERT_TRUE(questGiven()) << testsupport::ReadFile(console);
        // Closing the window asks whether to save first; Return (save & exit) and the typed name
        // save the park with the quests that belong to it.
        x.SendCloseRequest(window);
        ASSERT_TRUE(run->WaitFor([&]
                                 { return testsupport::FileContains(console, "Exit: asking whether to save first"); },
                                 e2e::kProgramWait))
            << testsupport::ReadFile(console);
        x.TapKeys(window, {"Return"});
        ASSERT_TRUE(run->WaitFor([&] { return testsupport::FileContains(console, "Save: asking for the name"); },
                                 e2e::kProgramWait))
            << testsupport::ReadFile(console);
        x.TypeText(window, kParkSave);
        x.TapKeys(window, {"Return"});
        const e2e::RunResult result = run->Wait(e2e::kProgramWait);
        EXPECT_TRUE(result.exited) << testsupport::ReadFile(console);
        EXPECT_EQ(result.exitCode, 0) << testsupport::ReadFile(console);
        EXPECT_EQ(testsupport::ReadFile(run->LogFolder() / "error.log"), "");
        // The tutorial is the user's in whatever park she plays, so the step has no location: the
        // saved park keeps no copy of it (loading the park would give it a second time), and her
        // file lists it, not yet answered.
        const std::vector<e2e::DocumentLeaf> leaves =
            e2e::ReadDocumentLeaves(e2e::ReadSavedDocument(menu.Home(), kParkSave + ".sav"));
        ASSERT_FALSE(leaves.empty()) << "the park was saved and unpacks\n" << testsupport::ReadFile(console);
        EXPECT_TRUE(std::ranges::none_of(leaves, [](const e2e::DocumentLeaf& leaf)
                                         { return leaf.value == WideHex(kParkQuest); }))
            << "a quest of no location in the saved park";
        const std::string userFile = testsupport::ReadFile(annaFile);
        const std::size_t questNode = userFile.find("<name.wst>" + WideHex(kParkQuest) + "</name.wst>");
        ASSERT_NE(questNode, std::string::npos) << "her file lists the quest\n" << userFile;
        const std::string quest = userFile.substr(questNode, userFile.find("\n </", questNode) - questNode);
        EXPECT_FALSE(e2e::TextHolds(quest, "<assignedlocation.st>")) << quest;
        EXPECT_TRUE(e2e::TextHolds(quest, "<fullfilled.b>0</fullfilled.b>")) << quest;
        // Written again on leaving the park: the parrot still hers (number 2, in her list), the
        // shirt on her, the hat in her inventory but not worn.
        const std::string written = testsupport::ReadFile(annaFile);
        EXPECT_TRUE(e2e::TextHolds(UserFileNode(written, "default"), "<btag.vul>02000000</btag.vul>")) << written;
        EXPECT_TRUE(e2e::TextHolds(UserFileNode(written, "parrot"), "<globalid.ul>2</globalid.ul>")) << written;
        EXPECT_TRUE(e2e::TextHolds(UserFileNode(written, "avatar_shirt"), "<parentglobalid.ul>1</parentglobalid.ul>"))
            << written;
        EXPECT_TRUE(e2e::TextHolds(UserFileNode(written, "avatar_hat"), "<parentglobalid.ul>0</parentglobalid.ul>"))
            << written;
        // The parrot and the hat went in without any variable: the user's id on them shows the
        // program read them and wrote them back, not a file left as the test had put it.
        for (const char* name : {"parrot", "avatar_hat"})
        {
            EXPECT_TRUE(e2e::TextHolds(UserFileNode(written, name), "<userid.ul>2</userid.ul>")) << name << "\n"
                                                                                                 << written;
        }
    }

    // Run 3: the user-manager screen (the menu's "usermanager" button) makes a second user "cleo"
    // through the name question (typed keys, its Ok the first of the bundled "texteditdialog"
    // layout's buttons, Cancel beside it); she is selected and Ok plays as her. Opened again, anna's row and Ok go back
    // to anna; opened once more, cleo's row and Delete take her file and her saved games, and Cancel closes the screen.
    // The name is typed through the display, not the program's replay: a replay takes every input of the run while it
    // lasts, and its times count from the start, not from the screen. Then Escape (the exit button's hot key) leaves
    // the menu for the credits, which stay on screen after that Escape's own release; the next key released ends the
    // program with exit code 0. No picture is taken while the program may still be setting up its window: a capture
    // then can wait on the display for as long as the program waits on it.
    {
        auto run = StartInWindow(menu, false);
        const auto console = run->LogFolder() / "console.log";
        ASSERT_TRUE(run->ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(console);
        std::string title;
        const unsigned long window = x.WaitForTitledWindow(title, 10s);
        ASSERT_NE(window, 0u);

        const std::vector<LayoutRect> managerButtons = ReadLayoutRows(
            std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data/init/menu/usermanager.txt.utf8", "Button");
        const auto clickRect = [&](const LayoutRect& rect)
        { x.Click(window, PixelX(rect.x + rect.width / 2), PixelY(rect.y + rect.height / 2)); };
        const std::string shownLine = "User manager shown";
        // The manager opened from the menu (a click while the menu still fades in is made again).
        const auto openManager = [&]
        {
            const int before = CountInLog(console, shownLine);
            for (int attempt = 0; attempt < 10 && CountInLog(console, shownLine) == before; ++attempt)
            {
                clickRect(e2e::FindLayoutRect(buttons, "usermanager"));
                run->WaitFor([&] { return CountInLog(console, shownLine) > before; }, 2s);
            }
            return CountInLog(console, shownLine) > before;
        };
        // The menu's name line once more than it was counted before.
        const auto shows = [&](const std::string& name) { return "Main menu shows the user '" + name + "'"; };
        const auto menuShowsAgain = [&](const std::string& name, int before)
        { return run->WaitFor([&] { return CountInLog(console, shows(name)) > before; }, e2e::kProgramWait); };
        const int cleoShown = CountInLog(console, shows("cleo"));
        // Opened with anna, the only user, selected: her row is the highlighted one.
        ASSERT_TRUE(openManager()) << testsupport::ReadFile(console);
        const ListRows rows = WaitForListRows(window, menu.Picture("users"), 1);
        ASSERT_EQ(rows.size(), 1u) << "anna's row";
        const std::pair<int, int> annaRun = rows[0];
        const int annaRow = (annaRun.first + annaRun.second) / 2;
        // The rows lie one under the other, in the order of the users' ids.
        const std::pair<int, int> cleoRun{annaRun.second + 1, 2 * annaRun.second - annaRun.first + 1};
        const int cleoRow = (cleoRun.first + cleoRun.second) / 2;
        clickRect(e2e::FindLayoutRect(managerButtons, "newuser"));
        ASSERT_TRUE(run->WaitFor(
            [&] { return testsupport::FileContains(console, "User manager asks for a new user's name"); }, 10s))
            << testsupport::ReadFile(console);
        // The question takes typed keys as it opens; until the file is there the name is typed
        // again over whatever the field holds, and Ok clicked.
        bool made = false;
        for (int attempt = 0; attempt < 10 && !made; ++attempt)
        {
            std::this_thread::sleep_for(500ms);
            for (int i = 0; i < 8; ++i)
            {
                x.TapKeys(window, {"BackSpace"});
            }
            x.TypeText(window, "cleo");
            clickRect(e2e::FindLayoutRect(e2e::ReadBundledLayout("texteditdialog"), "button1", "Button"));
            made = run->WaitFor([&] { return CountUserFiles(menu.Settings(), "cleo") == 1; }, 3s);
        }
        ASSERT_TRUE(made) << testsupport::ReadFile(console);
        // The new user is selected: Ok plays as her.
        clickRect(e2e::FindLayoutRect(managerButtons, "ok"));
        ASSERT_TRUE(menuShowsAgain("cleo", cleoShown)) << testsupport::ReadFile(console);
        // Her saved games, as a park of hers would leave them in her folder.
        const std::filesystem::path cleoFolder = menu.Settings() / "cleo";
        std::filesystem::create_directories(cleoFolder);
        std::ofstream(cleoFolder / "cleospark.sav") << "saved";
        std::ofstream(cleoFolder / "cleospark.png") << "picture";

        // Opened again (cleo's row highlighted once the screen is in), anna's row and Ok go back to
        // her.
        ASSERT_TRUE(openManager()) << testsupport::ReadFile(console);
        EXPECT_EQ(WaitForListRows(window, menu.Picture("users"), ListRows{cleoRun}), ListRows{cleoRun})
            << "cleo's row selected";
        x.Click(window, kListScanX, annaRow);
        ASSERT_EQ(WaitForListRows(window, menu.Picture("users"), ListRows{annaRun}), ListRows{annaRun})
            << "anna's row selected";
        const int annaShownBefore = CountInLog(console, shows("anna"));
        clickRect(e2e::FindLayoutRect(managerButtons, "ok"));
        ASSERT_TRUE(menuShowsAgain("anna", annaShownBefore)) << testsupport::ReadFile(console);
        // Read again as she is chosen, her file gave her the quest she was given in the park.
        EXPECT_TRUE(testsupport::FileContains(console, "Usermanager: Created Quest [" + kParkQuest + "]!"))
            << testsupport::ReadFile(console);

        // Cleo's row and Delete take her file and her saved games; anna's file stays. Cancel goes
        // back to anna, the user the screen was opened with.
        ASSERT_TRUE(openManager()) << testsupport::ReadFile(console);
        EXPECT_EQ(WaitForListRows(window, menu.Picture("users"), ListRows{annaRun}), ListRows{annaRun})
            << "anna's row selected";
        x.Click(window, kListScanX, cleoRow);
        // Delete only once cleo is the one selected: a click that did not land would delete anna.
        ASSERT_EQ(WaitForListRows(window, menu.Picture("users"), ListRows{cleoRun}), ListRows{cleoRun})
            << "cleo's row selected";
        clickRect(e2e::FindLayoutRect(managerButtons, "delete"));
        EXPECT_TRUE(run->WaitFor([&] { return CountUserFiles(menu.Settings(), "cleo") == 0; }, 10s))
            << "the deleted user's file is gone";
        EXPECT_FALSE(std::filesystem::exists(cleoFolder)) << "her saved games went with her";
        EXPECT_EQ(CountUserFiles(menu.Settings(), "anna"), 1) << "the other user is kept";
        EXPECT_FALSE(e2e::FindFileBelow(menu.Settings() / "anna", kParkSave + ".sav").empty()) << "with her saved park";
        EXPECT_TRUE(WaitForListRows(window, menu.Picture("users"), 0).empty()) << "nobody selected after the deletion";
        clickRect(e2e::FindLayoutRect(managerButtons, "cancelbutton"));
        const auto creditsShown = [&] { return testsupport::FileContains(console, "Credits shown"); };
        // An Escape the menu was not ready for yet (still fading in) is made again.
        for (int attempt = 0; attempt < 10 && !creditsShown() && run->Running(); ++attempt)
        {
            x.TapKeys(window, {"Escape"});
            run->WaitFor(creditsShown, 2s);
        }
        ASSERT_TRUE(creditsShown()) << testsupport::ReadFile(console);
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(run->Running()) << "the credits must outlast the Escape that opened them\n"
                                    << testsupport::ReadFile(console);
        x.TapKeys(window, {"space"});
        const e2e::RunResult result = run->Wait(e2e::kProgramWait);
        EXPECT_TRUE(result.exited) << testsupport::ReadFile(console);
        EXPECT_EQ(result.exitCode, 0) << testsupport::ReadFile(console);
        EXPECT_TRUE(testsupport::FileContains(console, "Credits left by the player"));
        EXPECT_EQ(testsupport::ReadFile(run->LogFolder() / "error.log"), "");
    }
}
} // namespace

TEST(MainMenuUnderXvfb, TheFirstStartMakesAProfileShowsTheMenuItsClicksLeadIntoFreePlayAndEscapeToTheCredits)
{
    e2e::RunUnderXvfb(
        "MainMenuUnderXvfb.TheFirstStartMakesAProfileShowsTheMenuItsClicksLeadIntoFreePlayAndEscapeToTheCredits",
        &RunMainMenuInsideDisplay);
}
