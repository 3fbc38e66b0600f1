// A park saved through the real program's exit question and loaded again by a second run, both in
// a window under a virtual X display. Run 1 enters the bundled park in the editor; the window's
// close request asks whether to save, a pressed Return answers "save & exit" and the typed name
// goes into the save window. Run 2 starts on that file, loads it and is saved the same way. The
// second document holds the first leaf for leaf but for what running time changes, and the
// window's pictures after the load match the ones before the save.
#include "DocumentLeaves.h"
#include "ProgramRun.h"
#include "TempFolder.h"
#include "XDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace std::chrono_literals;

// Leaves that differ between two saves of one park only because time ran on: the clocks, the
// date, the cells' irrigation and decay, and the weather simulation's current state. The file's
// own name differs because the second save is made under a name of its own.
const std::set<std::string> kRunningTimeLeaves = {
    "levelname.wst",
    "timercount.ul",
    "aicount.ll",
    "date.ul",
    "ground/ir.vf",
    "ground/dec.vf",
    "weatheroptions/currentweather.f",
    "weatheroptions/currentsetweather.ui",
    "weatheroptions/currentsettemp.f",
    "weatheroptions/weathertimeremaining.ll",
    "weatheroptions/globalsnowfactor.f",
};

// An actor's clock of its current move (the park's camera is one) runs on between two saves.
bool IsObjectClockLeaf(const std::string& path)
{
    return path.starts_with("objects/") && path.ends_with("/movetime.f");
}

// A day passes every 500 AI ticks; its evaluation starts the park's default campaign and keeps the
// month's figures. When the second run crossed a day the first did not, these nodes differ.
constexpr long long kTicksPerDay = 500;
const std::vector<std::string> kDailyNodes = {"marketinglist/", "monthdata/"};

// The still parts of the park: a pixel counts as changed when a channel moved by more than 10% of
// its range, and at most 1% of the window's pixels may change (animated water, moving actors).
constexpr int kPictureFuzzPercent = 10;
constexpr double kChangedPixelShare = 0.01;

using Leaf = e2e::DocumentLeaf;

long long AiCount(const std::vector<Leaf>& leaves)
{
    const auto count = std::ranges::find(leaves, std::string("aicount.ll"), &Leaf::path);
    return count == leaves.end() ? -1 : std::stoll(count->value);
}

// A copy of the staged run folder whose version file starts the editor on a level.
class EditorRunFolder
{
public:
    EditorRunFolder() { e2e::CopyRunFolder(Folder()); }

    std::filesystem::path Folder() const { return m_root.Path() / "run"; }
    std::filesystem::path Home(const std::string& name) const { return m_root.Path() / name; }
    std::filesystem::path Picture(const std::string& name) const { return m_root.Path() / (name + ".png"); }

    // Packs the bundled version file with "startstate" editor and "startlevel" `level`.
    ::testing::AssertionResult StartOn(const std::string& level) const
    {
        std::string text =
            testsupport::ReadFile(std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data/menagerie.def.src");
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"startstate=mainmenu", "startstate=editor"},
                                       {"// startlevel=", "startlevel=" + level}})
        {
            const std::size_t line = text.find("\n" + from);
            if (line == std::string::npos)
            {
                return ::testing::AssertionFailure() << "the bundled version file has no line " << from;
            }
            text.replace(line + 1, text.find('\n', line + 1) - line - 1, to);
        }
        const std::filesystem::path source = m_root.Write("version.src", text);
        const std::string pack = std::string(MENAGERIE_PACKDEF) + " '" + source.string() + "' '" +
                                 (Folder() / "menagerie.def").string() + "' > /dev/null";
        if (std::system(pack.c_str()) != 0)
        {
            return ::testing::AssertionFailure() << "packdef refused the version file";
        }
        return ::testing::AssertionSuccess();
    }

private:
    testsupport::TempFolder m_root;
};

// The editor saves a location into a folder of its own name: below the player's level folder, or
// below the working folder when the run has no player. Empty when neither holds it.
std::filesystem::path FindSaved(const EditorRunFolder& copy, const std::string& home, const std::string& name)
{
    const std::filesystem::path inHome = e2e::FindFileBelow(copy.Home(home), name);
    return inHome.empty() ? e2e::FindFileBelow(copy.Folder(), name) : inHome;
}

struct SavedRun
{
    std::string console;
    std::string errors;
};

// One run: enter the level, capture the window, close it and answer the exit question and the save
// window through X key events, each once the console shows the program is asking.
SavedRun RunAndSaveOnExit(e2e::XDisplay& x, const EditorRunFolder& copy, const std::string& homeName,
                          const std::string& saveName)
{
    SavedRun saved;
    e2e::ProgramRun run(copy.Home(homeName), copy.Folder());
    run.SetExecutable(copy.Folder() / e2e::Executable().filename());
    run.SetEnv("SDL_VIDEODRIVER", "x11");
    run.SetEnv("DISPLAY", std::getenv("DISPLAY"));
    std::filesystem::create_directories(copy.Home(homeName));
    const auto console = run.LogFolder() / "console.log";
    const auto consoleHolds = [&](const char* text)
    { return run.WaitFor([&] { return testsupport::FileContains(console, text); }, e2e::kProgramWait); };
    EXPECT_TRUE(run.Start());

    const bool entered = consoleHolds("Perform state change to state editor succeed");
    std::string title;
    const unsigned long window = x.WaitForTitledWindow(title, 10s);
    if (!entered || window == 0)
    {
        ADD_FAILURE() << "the level was not entered in a window\n" << testsupport::ReadFile(console);
        return saved;
    }
    // A still window alone is not yet the park: the clear colour holds still while the level
    // loads. The game writes the camera line once the scene has been drawn through a resting
    // camera, so the capture waits for that line after the state was entered.
    const bool drawn = run.WaitFor(
        [&]
        {
            const std::string text = testsupport::ReadFile(console);
            const std::size_t entry = text.find("Perform state change to state editor succeed");
            return entry != std::string::npos &&
                   text.find("Scene drawn through the master camera", entry) != std::string::npos;
        },
        e2e::kProgramWait);
    EXPECT_TRUE(drawn) << "the park was never drawn through a resting camera\n" << testsupport::ReadFile(console);
    EXPECT_TRUE(e2e::CaptureStill(window, copy.Picture(homeName), kPictureFuzzPercent));

    x.SendCloseRequest(window);
    EXPECT_TRUE(consoleHolds("Exit: asking whether to save first")) << testsupport::ReadFile(console);
    // Return is the hot key of the question's first button, "save & exit".
    x.TapKeys(window, {"Return"});
    EXPECT_TRUE(consoleHolds("Save: asking for the name")) << testsupport::ReadFile(console);
    x.TypeText(window, saveName);
    x.TapKeys(window, {"Return"});

    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    saved.console = testsupport::ReadFile(console);
    saved.errors = testsupport::ReadFile(run.LogFolder() / "error.log");
    EXPECT_TRUE(result.exited) << saved.console;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(e2e::TextHolds(saved.console, "Exit: answered save & exit")) << saved.console;
    EXPECT_TRUE(e2e::TextHolds(saved.console, "\\" + saveName + ".loc' succeed.")) << saved.console;
    return saved;
}

void RunRoundTripInsideDisplay()
{
    e2e::XDisplay x;
    ASSERT_TRUE(x.Open()) << "libX11 and the display are needed inside the display";
    if (!x.CanType())
    {
        GTEST_SKIP() << "libXtst (the XTEST extension's library) is not installed";
    }
    EditorRunFolder copy;

    ASSERT_TRUE(copy.StartOn("freeplay"));
    const SavedRun first = RunAndSaveOnExit(x, copy, "first", "roundtrip");
    ASSERT_FALSE(::testing::Test::HasFailure());
    EXPECT_EQ(first.errors, "");
    const std::filesystem::path firstFile = FindSaved(copy, "first", "roundtrip.loc");
    ASSERT_FALSE(firstFile.empty()) << first.console;

    const std::string level = std::filesystem::relative(firstFile, copy.Folder() / "levels").generic_string();
    ASSERT_TRUE(copy.StartOn(level));
    const SavedRun second = RunAndSaveOnExit(x, copy, "second", "secondsave");
    EXPECT_EQ(second.errors, "");
    EXPECT_TRUE(e2e::TextHolds(second.console, "Spielstand geladen")) << second.console;
    const std::filesystem::path secondFile = FindSaved(copy, "second", "secondsave.loc");
    ASSERT_FALSE(secondFile.empty()) << second.console;

    std::vector<Leaf> before = e2e::ReadDocumentLeaves(testsupport::ReadFile(firstFile));
    std::vector<Leaf> after = e2e::ReadDocumentLeaves(testsupport::ReadFile(secondFile));
    if (AiCount(before) / kTicksPerDay != AiCount(after) / kTicksPerDay)
    {
        for (std::vector<Leaf>* leaves : {&before, &after})
        {
            std::erase_if(*leaves,
                          [](const Leaf& leaf) {
                              return std::ranges::any_of(kDailyNodes, [&](const std::string& node)
                                                         { return leaf.path.starts_with(node); });
                          });
        }
    }
    EXPECT_EQ(after.size(), before.size());
    // The park's audio lists go with it (their leaves are compared below like every other).
    const auto music =
        std::ranges::find_if(before, [](const Leaf& leaf) { return leaf.path == "audiosys/musicentry0.st"; });
    EXPECT_TRUE(music != before.end() && music->value == "parkmorning") << "the saved park keeps its music list";
    int reported = 0;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()) && reported < 10; ++i)
    {
        if (after[i].path != before[i].path)
        {
            ADD_FAILURE() << "leaf " << i << ": " << after[i].path << " stands where " << before[i].path << " stood";
            ++reported;
        }
        else if (before[i].path == "terrain/maxid.ul")
        {
            // The user's objects (the avatar) are made anew with new ids whenever the park is
            // entered, and they are never saved with it: the counter only moves on.
            EXPECT_GE(std::stoul(after[i].value), std::stoul(before[i].value));
        }
        else if (after[i].value != before[i].value && !kRunningTimeLeaves.count(before[i].path) &&
                 !IsObjectClockLeaf(before[i].path))
        {
            ADD_FAILURE() << before[i].path << ": " << after[i].value.substr(0, 80) << " after the load, "
                          << before[i].value.substr(0, 80) << " before";
            ++reported;
        }
    }
    std::size_t objects = 0;
    for (const Leaf& leaf : before)
    {
        objects += leaf.path.starts_with("objects/") && leaf.path.ends_with("/id.ul");
    }
    EXPECT_GT(objects, 0u) << "the saved park holds objects";

    // The same master camera (saved and loaded) sees the same still park.
    const long changed = e2e::DifferingPixels(copy.Picture("first"), copy.Picture("second"), kPictureFuzzPercent);
    EXPECT_GE(changed, 0) << "the two pictures cannot be compared";
    EXPECT_LE(changed, static_cast<long>(kChangedPixelShare * 1024 * 768));
    std::printf("leaves compared: %zu, objects: %zu, pixels changed: %ld\n", before.size(), objects, changed);
}
} // namespace

TEST(SaveRoundTripUnderXvfb, AParkSavedOnExitLoadsInASecondRunAndSavesTheSameDocument)
{
    e2e::RunUnderXvfb("SaveRoundTripUnderXvfb.AParkSavedOnExitLoadsInASecondRunAndSavesTheSameDocument",
                      RunRoundTripInsideDisplay);
}
