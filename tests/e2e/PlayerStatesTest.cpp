// The player's states in the whole program: a start straight into the park ("startstate" ingame
// with "startlevel" freeplay) loads the bundled park and ends cleanly. Every wait has its limit,
// so a dialog that nobody answers fails the test instead of holding it.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace std::chrono_literals;

namespace
{
// A copy of the run folder whose version file starts in the state at the level.
std::filesystem::path CopyWithStart(const testsupport::TempFolder& root, const std::string& state,
                                    const std::string& level)
{
    const std::filesystem::path executable = e2e::CopyRunFolder(root.Path() / "run");
    std::string text = testsupport::ReadFile(std::filesystem::path(MENAGERIE_SOURCE_DIR) / "data/menagerie.def.src");
    const std::size_t start = text.find("startstate=");
    if (start == std::string::npos)
    {
        return {};
    }
    text.replace(start, text.find('\n', start) - start, "startstate=" + state + "\nstartlevel=" + level);
    root.Write("version.src", text);
    const std::string pack = std::string(MENAGERIE_PACKDEF) + " " + (root.Path() / "version.src").string() + " " +
                             (root.Path() / "run" / "menagerie.def").string() + " > /dev/null";
    return std::system(pack.c_str()) == 0 ? executable : std::filesystem::path();
}
} // namespace

TEST(PlayerStates, AStartInTheParkLoadsTheBundledFreePlayLevel)
{
    testsupport::TempFolder root;
    const std::filesystem::path executable = CopyWithStart(root, "ingame", "freeplay");
    ASSERT_FALSE(executable.empty());
    std::filesystem::create_directories(root.Path() / "home");
    e2e::ProgramRun run(root.Path() / "home", root.Path() / "run");
    run.SetExecutable(executable);
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    ASSERT_TRUE(
        run.WaitFor([&] { return testsupport::FileContains(console, "Perform state change to state ingame succeed"); },
                    e2e::kProgramWait))
        << testsupport::ReadFile(console) << testsupport::ReadFile(run.StderrFile());
    const std::string log = testsupport::ReadFile(console);
    EXPECT_TRUE(e2e::TextHolds(log, "LoadSave: load location freeplay.loc")) << log;
    EXPECT_TRUE(e2e::TextHolds(log, "Load: XML loaded")) << log;
    EXPECT_FALSE(e2e::TextHolds(log, "cannot be read")) << log;

    run.Signal(SIGTERM);
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited) << testsupport::ReadFile(console);
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
}
