// The park's catalogue in the real program's window under a virtual display, driven by the
// program's own event replay. The park shows the catalogue's category bar; a click on its
// separator button opens the build grid on the fences and checks that button; the quick-save
// key (F3) asks for a name, which the replay types, and writes the park with its market. The
// replay holds all of the input: while it runs the program takes none from the window.
#include "EventReplay.h"
#include "LayoutTable.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"

#include "base/utils/Compression.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;

constexpr int kCatalogueWidth = 1024;
constexpr int kCatalogueHeight = 768;
constexpr std::int32_t kQuickSaveKey = 114; // F3
constexpr std::int32_t kReturnKey = 13;

using CatalogueRect = e2e::LayoutRect;

// The largest channel difference of the pixel at the point from the colour; -1 outside.
int CatalogueColourDistance(const e2e::RgbPicture& picture, int x, int y, const unsigned char (&colour)[3])
{
    unsigned char pixel[3];
    if (!picture.At(x, y, pixel))
    {
        return -1;
    }
    int largest = 0;
    for (int i = 0; i < 3; ++i)
    {
        largest = std::max(largest, std::abs(int(pixel[i]) - int(colour[i])));
    }
    return largest;
}

// The first file of that name below the folder; empty when there is none.
std::filesystem::path FindCatalogueFile(const std::filesystem::path& folder, const std::string& name)
{
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (it->path().filename() == name)
        {
            return it->path();
        }
    }
    return {};
}

void RunCatalogueInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    testsupport::TempFolder root;
    const std::filesystem::path executable = e2e::CopyRunFolderStartingIn(root.Path(), "ingame", "freeplay");
    ASSERT_FALSE(executable.empty()) << "packdef refused the version file";
    const std::filesystem::path home = root.Path() / "home";
    const std::filesystem::path documents = home / "Documents" / "Menagerie";

    const std::vector<CatalogueRect> bar = e2e::ReadBundledLayout("frontend_buildoptions");
    const CatalogueRect separator = e2e::FindLayoutRect(bar, "separator");
    ASSERT_FALSE(separator.name.empty()) << "the bar's layout has its separator button";
    const CatalogueRect grid = e2e::FindLayoutRect(e2e::ReadBundledLayout("buildoptions"), "buildoptionsback");
    ASSERT_FALSE(grid.name.empty()) << "the grid's layout has its background";

    // Game time: the park is entered before the first replayed tick.
    e2e::EventReplay replay;
    replay.Move(0.5f, kCatalogueWidth / 2, kCatalogueHeight / 3);
    replay.Click(1.0f, separator.CentreX(), separator.CentreY());
    // The save window is modal: it takes the replay's next events while it is open.
    replay.Key(1.5f, kQuickSaveKey);
    replay.Type(2.5f, "fenced");
    replay.Key(2.5f, kReturnKey);
    replay.Write(documents / "log" / "catalogue.rec", 3.0f);
    std::filesystem::create_directories(documents / "Settings");
    std::ofstream(documents / "Settings" / "config.ini") << "replay=catalogue.rec\n";

    e2e::ProgramRun run(home, root.Path() / "run");
    run.SetExecutable(executable);
    run.SetEnv("SDL_VIDEODRIVER", "x11");
    run.SetEnv("DISPLAY", std::getenv("DISPLAY"));
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    const auto consoleHolds = [&](const char* text)
    { return run.WaitFor([&] { return testsupport::FileContains(console, text); }, e2e::kProgramWait); };
    ASSERT_TRUE(consoleHolds("Perform state change to state ingame succeed")) << testsupport::ReadFile(console);
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(consoleHolds("Save: asking for the name")) << testsupport::ReadFile(console);
    ASSERT_TRUE(consoleHolds("\\fenced.sav' succeed.")) << testsupport::ReadFile(console);

    const std::filesystem::path shot = root.Path() / "catalogue.png";
    ASSERT_TRUE(e2e::CaptureStill(window, shot, 2));
    e2e::RgbPicture picture;
    ASSERT_TRUE(e2e::ReadRgbPicture(shot, picture));
    ASSERT_EQ(picture.width, kCatalogueWidth);
    ASSERT_EQ(picture.height, kCatalogueHeight);
    // The bar's buttons are drawn (not black: the cleared frame's colour); the separator's is
    // checked and so looks unlike the others, which all look alike.
    const unsigned char black[3] = {0, 0, 0};
    unsigned char unchecked[3];
    const CatalogueRect maintenance = e2e::FindLayoutRect(bar, "maintenance");
    ASSERT_TRUE(picture.At(maintenance.CentreX(), maintenance.CentreY(), unchecked));
    for (const char* name : {"maintenance", "bulldozer", "decoration", "animal", "guidance", "plant", "animaldevice",
                             "service", "separator", "terrain"})
    {
        SCOPED_TRACE(name);
        const CatalogueRect button = e2e::FindLayoutRect(bar, name);
        ASSERT_FALSE(button.name.empty());
        EXPECT_GT(CatalogueColourDistance(picture, button.CentreX(), button.CentreY(), black), 24)
            << "the category bar is shown in the park";
        const int fromUnchecked = CatalogueColourDistance(picture, button.CentreX(), button.CentreY(), unchecked);
        if (button.name == "separator")
        {
            EXPECT_GT(fromUnchecked, 40) << "the pressed category is checked";
        }
        else
        {
            EXPECT_LE(fromUnchecked, 8);
        }
    }
    EXPECT_GT(CatalogueColourDistance(picture, grid.CentreX(), grid.CentreY(), black), 24)
        << "the separator button opened the build grid";

    run.Signal(SIGTERM);
    EXPECT_TRUE(run.Wait(e2e::kProgramWait).exited) << testsupport::ReadFile(console);
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");

    // The quick save wrote the park: a packed document with the park's camera and guest book.
    const std::filesystem::path saved = FindCatalogueFile(home, "fenced.sav");
    ASSERT_FALSE(saved.empty()) << testsupport::ReadFile(console);
    const std::string packed = testsupport::ReadFile(saved);
    std::vector<std::uint8_t> bytes(packed.begin(), packed.end());
    std::wstring reason;
    ASSERT_TRUE(UnpackIfPacked(bytes, &reason));
    const std::string document(bytes.begin(), bytes.end());
    EXPECT_TRUE(e2e::TextHolds(document, "<name.st>master</name.st>"));
    EXPECT_TRUE(e2e::TextHolds(document, "<folder.st>camera</folder.st>"));
    EXPECT_TRUE(e2e::TextHolds(document, "<name.st>guestbook</name.st>"));
    // The load made the park's market, which a kiosk once stood in for.
    EXPECT_TRUE(e2e::TextHolds(document, "<name.st>market</name.st>"));
}
} // namespace

TEST(CatalogueUnderXvfb, TheParkShowsTheCategoryBarItsSeparatorButtonOpensTheGridAndTheQuickSaveKeySaves)
{
    e2e::RunUnderXvfb(
        "CatalogueUnderXvfb.TheParkShowsTheCategoryBarItsSeparatorButtonOpensTheGridAndTheQuickSaveKeySaves",
        &RunCatalogueInsideDisplay);
}
