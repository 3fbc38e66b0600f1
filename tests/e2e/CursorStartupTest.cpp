// The cursor system's start before the main window, over the staged cursor files.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;

TEST(CursorStartup, TheCursorSystemStartsBeforeTheWindowOnTheStagedFiles)
{
    testsupport::TempFolder home;
    e2e::ProgramRun run(home.Path(), MENAGERIE_RUN_DIR);
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    ASSERT_TRUE(run.ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(console);
    // The signal goes out only once the main menu is reached, so the run has passed its whole
    // start. The exit code of 0 asserted below then shows that the program ends normally on this
    // signal.
    run.Signal(SIGTERM);
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);

    // The log is read after the program has ended, so no later line can still be added to it.
    const std::string log = testsupport::ReadFile(console);
    const std::size_t init = log.find("COMMENT: \"Init CursorSystem\"");
    const std::size_t done = log.find("COMMENT: \"CURSORSYSTEM initialized\"");
    const std::size_t window = log.find("COMMENT: \"Create Window\"");
    // Both positions must be real before they are compared: npos is the largest size_t, so a
    // missing "initialized" line would otherwise pass as coming after the "Init" line.
    ASSERT_NE(init, std::string::npos) << log;
    ASSERT_NE(done, std::string::npos);
    EXPECT_LT(init, done);
    EXPECT_LT(done, window);
    EXPECT_EQ(log.find("Cursor file"), std::string::npos) << "the staged standard and wait cursors load";
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
}
