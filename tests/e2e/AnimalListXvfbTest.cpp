// The animal list through the real program, in its window under a virtual display, driven only by
// the program's own event replay, in one start in the free-play park with a tiger and a leopard
// beside its lion (written by the animalpark tool into the test's copy of the run folder, the three
// named by the player). The front menu's toggle opens the list; two clicks on the name sort turn it
// to descending, so the tiger's row comes first; a click selects it (the capture after the list's
// slide shows the selection's colour at that row's middle and at no other row's); a double click
// opens the animal status in the list's place; the toggle opens the list again, a click selects
// the tiger anew and "sell all of this kind" is answered with Yes. The quick save then holds the
// lion and the leopard but no tiger, and the tiger's sale in the accounts. No error-log line.
#include "DocumentLeaves.h"
#include "EventReplay.h"
#include "LayoutTable.h"
#include "LevelGround.h"
#include "ParkPointer.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"
#include "animalpark/AnimalParkLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// A named namespace: the unity build puts this file beside the other window tests.
namespace animallist_test
{
using namespace std::chrono_literals;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr const char* kSaveName = "animalsold";
// The park's animals, a row each in the list's cells (the "listentry" vector of the bundled
// "animallist" layout, one row above the other).
constexpr int kRows = 3;
// The tiger's sale value at its best: a fifth of its price (6000), scaled by its satisfaction.
constexpr long long kTigerBestSale = 1200;
// A row's middle shows its picture's colour (the selection's or the row's own band) within this
// much in every channel, and the other picture's colour farther than this.
constexpr double kSameColour = 16.0;
constexpr double kOtherColour = 30.0;

// Replay time. The park is entered before the first tick; the list slides in within 12 ticks, and
// each step leaves the program a few frames. The captures come while the replay rests.
constexpr float kTicksFrom = 1.0f;
constexpr float kOpen = 2.0f;
constexpr float kSortFirst = 3.0f;
constexpr float kSortSecond = 3.6f;
constexpr float kSelect = 4.2f;
constexpr float kSelectedFrom = 5.0f;
constexpr float kSelectedTo = 6.5f;
constexpr float kActivate = 6.5f;
constexpr float kStatusFrom = 7.3f;
constexpr float kStatusTo = 8.8f;
constexpr float kReopen = 8.8f;
constexpr float kSelectAgain = 9.6f;
constexpr float kSellAll = 10.2f;
constexpr float kAnswer = 11.0f;
constexpr float kSave = 12.0f;
constexpr float kReplaySeconds = 15.0f;

struct Pixel
{
    int x;
    int y;
};

// The middle of the list's row cell `row`, from the bundled layout's "listentry" vector.
Pixel RowMiddle(const e2e::LayoutRect& cell, int row)
{
    const double step = std::stod(cell.rest.at(3));
    return {static_cast<int>((cell.x + cell.width / 2) * kWidth),
            static_cast<int>((cell.y + row * step + cell.height / 2) * kHeight)};
}

Pixel Centre(const char* layout, const char* part)
{
    Pixel pixel{0, 0};
    EXPECT_TRUE(e2e::LayoutCentre(layout, part, pixel.x, pixel.y)) << layout << " " << part;
    return pixel;
}

// The colour at the middle of a picture that a row stretches over itself ("selected" for the
// selection, "entryback" for its band), read from the staged picture; black when it cannot be read.
e2e::Colour RowPictureColour(const std::filesystem::path& run, const std::string& name)
{
    const std::filesystem::path folder = run / "cast" / "menu" / "animallistentry";
    for (const char* extension : {".tga", ".png"})
    {
        e2e::RgbPicture picture;
        const std::filesystem::path file = folder / (name + extension);
        if (std::filesystem::exists(file) && e2e::ReadRgbPicture(file, picture))
        {
            return e2e::MeanAround(picture, picture.width / 2, picture.height / 2);
        }
    }
    ADD_FAILURE() << "the row's picture " << name << " cannot be read in " << folder;
    return {0.0, 0.0, 0.0};
}

// A saved wide text (UTF-16LE bytes as hexadecimal text) as plain ASCII.
std::string SavedWideText(const std::string& hex)
{
    std::string text;
    for (std::size_t at = 0; at + 4 <= hex.size(); at += 4)
    {
        text += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
    }
    return text;
}

// The saved animals' types by their names.
std::map<std::string, std::string> SavedAnimalKinds(const std::vector<e2e::DocumentLeaf>& leaves)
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
    std::map<std::string, std::string> animals;
    for (auto& [element, object] : objects)
    {
        const std::string& folder = object["folder.st"];
        if ((folder == "animal" || folder.starts_with("animal\\")) && object.contains("objectname.wst"))
        {
            animals[SavedWideText(object["objectname.wst"])] = object["name.st"];
        }
    }
    return animals;
}

void RunAnimalListInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    testsupport::TempFolder root;
    const std::filesystem::path executable = e2e::CopyRunFolderStartingIn(root.Path(), "ingame", "freeplay");
    ASSERT_FALSE(executable.empty()) << "packdef refused the version file";
    const std::filesystem::path run = root.Path() / "run";
    const std::filesystem::path level = run / "levels" / "freeplay.loc";
    std::filesystem::remove(level);
    const std::string make = std::string(MENAGERIE_ANIMALPARK_TOOL) + " " + run.string() + " " + level.string();
    ASSERT_EQ(std::system(make.c_str()), 0) << "the park could not be written";
    const std::map<std::string, std::string> before =
        SavedAnimalKinds(e2e::ReadDocumentLeaves(testsupport::ReadFile(level)));
    ASSERT_EQ(before.size(), 3u) << "the park holds its three named animals";

    // The clicks: the front menu's animal-list toggle, the list's name sort, its rows and the sell
    // of all of a kind, the question's first button (Yes).
    const Pixel toggle = Centre("frontmenu", "animallist");
    const Pixel sortByName = Centre("animallist", "sort_alphabetical_off");
    const Pixel sellAll = Centre("animallist", "sellallselected");
    const Pixel yes = Centre("messagebox", "button1");
    const e2e::LayoutRect cell = e2e::FindLayoutRect(e2e::ReadBundledLayout("animallist"), "listentry");
    ASSERT_GE(cell.rest.size(), 4u) << "the list's rows lie in a vector";
    const Pixel firstRow = RowMiddle(cell, 0);
    // The status's panel, left of the list.
    const Pixel status = Centre("animalstatus", "background");

    e2e::EventReplay replay;
    replay.SetTicksFrom(kTicksFrom);
    // The pointer kept off the window's edges, which would scroll the camera.
    replay.Move(0.0f, kWidth / 2, kHeight / 3);
    replay.Click(kOpen, toggle.x, toggle.y);
    replay.Click(kSortFirst, sortByName.x, sortByName.y);
    replay.Click(kSortSecond, sortByName.x, sortByName.y);
    replay.Click(kSelect, firstRow.x, firstRow.y);
    replay.DoubleClick(kActivate, firstRow.x, firstRow.y);
    replay.Click(kReopen, toggle.x, toggle.y);
    replay.Click(kSelectAgain, firstRow.x, firstRow.y);
    replay.Click(kSellAll, sellAll.x, sellAll.y);
    replay.Click(kAnswer, yes.x, yes.y);
    replay.Move(kAnswer + 0.2f, kWidth / 2, kHeight / 3);
    replay.QuickSave(kSave, kSaveName);

    const std::filesystem::path home = root.Path() / "home";
    const std::filesystem::path documents = home / "Documents" / "Menagerie";
    replay.Write(documents / "log" / "animals.rec", kReplaySeconds);
    std::filesystem::create_directories(documents / "Settings");
    std::ofstream(documents / "Settings" / "config.ini") << "replay=animals.rec\neventlog=events.log\n";
    e2e::ProgramRun program(home, run);
    program.SetExecutable(executable);
    program.SetEnv("SDL_VIDEODRIVER", "x11");
    program.SetEnv("DISPLAY", std::getenv("DISPLAY"));
    program.SetEnv("ALSOFT_DRIVERS", "null");
    ASSERT_TRUE(program.Start());
    const std::filesystem::path console = program.LogFolder() / "console.log";
    const std::filesystem::path eventLog = program.LogFolder() / "events.log";
    ASSERT_TRUE(program.WaitFor(
        [&] { return testsupport::FileContains(console, "Perform state change to state ingame succeed"); },
        e2e::kProgramWait))
        << testsupport::ReadFile(console);
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    const std::filesystem::path selectedPng = root.Path() / "selected.png";
    const std::filesystem::path statusPng = root.Path() / "status.png";
    EXPECT_TRUE(e2e::CaptureWhileReplayRests(program, window, eventLog, kSelectedFrom, kSelectedTo, selectedPng));
    EXPECT_TRUE(e2e::CaptureWhileReplayRests(program, window, eventLog, kStatusFrom, kStatusTo, statusPng));
    const std::string saved = std::string("\\") + kSaveName + ".sav' succeed.";
    EXPECT_TRUE(program.WaitFor([&] { return testsupport::FileContains(console, saved); },
                                e2e::kProgramWait + std::chrono::seconds(static_cast<int>(kReplaySeconds))))
        << testsupport::ReadFile(console);
    // Read at once: an exit would save again.
    const std::string document = e2e::ReadSavedDocument(home, std::string(kSaveName) + ".sav");
    program.Signal(SIGTERM);
    EXPECT_TRUE(program.Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(console);
    EXPECT_EQ(testsupport::ReadFile(program.LogFolder() / "error.log"), "");

    {
        SCOPED_TRACE("the saved park");
        ASSERT_FALSE(document.empty()) << "the park was saved and unpacks";
        const std::map<std::string, std::string> after = SavedAnimalKinds(e2e::ReadDocumentLeaves(document));
        const std::map<std::string, std::string> expected = {{animalpark::kLeopardName, "leopard"},
                                                             {animalpark::kLionName, "lion"}};
        EXPECT_EQ(after, expected) << "only the tiger, first in the descending name order, is sold";
        const std::map<std::string, long long> income = e2e::SavedAccounts(document, "incomeaccountlist");
        const auto sale = income.find("animalsale");
        ASSERT_NE(sale, income.end()) << "no animal sale was booked";
        EXPECT_GT(sale->second, 0);
        EXPECT_LE(sale->second, kTigerBestSale) << "more than the tiger was sold";
        long long balance = 0;
        for (const auto& [type, sum] : income)
        {
            balance += sum;
        }
        for (const auto& [type, sum] : e2e::SavedAccounts(document, "outgoaccountlist"))
        {
            balance -= sum;
        }
        // The level starts with an empty deposit; each booking rounds to whole units on its own.
        EXPECT_NEAR(static_cast<double>(e2e::SavedDeposit(document)), static_cast<double>(balance), 2.0);
    }
    {
        SCOPED_TRACE("what the window showed");
        e2e::RgbPicture selected;
        e2e::RgbPicture shown;
        ASSERT_TRUE(e2e::ReadRgbPicture(selectedPng, selected));
        ASSERT_TRUE(e2e::ReadRgbPicture(statusPng, shown));
        const e2e::Colour selection = RowPictureColour(run, "selected");
        const e2e::Colour band = RowPictureColour(run, "entryback");
        const e2e::Colour first = e2e::MeanAround(selected, firstRow.x, firstRow.y);
        EXPECT_LT(e2e::ColourDistance(first, selection), kSameColour)
            << "the selected row's middle at " << firstRow.x << ", " << firstRow.y << " lacks the selection's colour";
        for (int row = 1; row < kRows; ++row)
        {
            const Pixel middle = RowMiddle(cell, row);
            const e2e::Colour colour = e2e::MeanAround(selected, middle.x, middle.y);
            EXPECT_LT(e2e::ColourDistance(colour, band), kSameColour) << "row " << row << " is not drawn in its cell";
            EXPECT_GT(e2e::ColourDistance(colour, selection), kOtherColour)
                << "row " << row << " shows the selection's colour too";
        }
        // The double click put the status in the list's place.
        EXPECT_GT(e2e::ColourDistance(e2e::MeanAround(shown, firstRow.x, firstRow.y), selection), kOtherColour)
            << "the list still shows";
        EXPECT_GT(e2e::ColourDistance(e2e::MeanAround(shown, status.x, status.y),
                                      e2e::MeanAround(selected, status.x, status.y)),
                  kOtherColour)
            << "the status is not drawn at " << status.x << ", " << status.y;
    }
}
} // namespace animallist_test

TEST(AnimalListUnderXvfb, SortedByNameTheFirstAnimalIsOpenedAndItsKindSoldFromTheFrontMenusList)
{
    e2e::RunUnderXvfb("AnimalListUnderXvfb.SortedByNameTheFirstAnimalIsOpenedAndItsKindSoldFromTheFrontMenusList",
                      &animallist_test::RunAnimalListInsideDisplay);
}
