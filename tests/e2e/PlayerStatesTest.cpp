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

TEST(PlayerStates, AStartInTheParkLoadsTheBundledFreePlayLevel)
{
    testsupport::TempFolder root;
    const std::filesystem::path executable = e2e::CopyRunFolderStartingIn(root.Path(), "ingame", "freeplay");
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
