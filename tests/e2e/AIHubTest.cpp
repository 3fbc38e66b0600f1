// The game's AI runs from the frame step: the hub starts with the game, AI time advances while
// the main menu shows, and the hub reports where it stopped.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>
#include <thread>

namespace
{
using namespace std::chrono_literals;
} // namespace

TEST(AIHub, AITimeAdvancesWhileTheGameRuns)
{
    testsupport::TempFolder home;
    e2e::ProgramRun run(home.Path(), MENAGERIE_RUN_DIR);
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    ASSERT_TRUE(run.ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(console);
    // Half a second of game time is 25 AI ticks at speed 1; the software rasteriser on a busy
    // machine draws few frames at first, so the run lasts well beyond that.
    std::this_thread::sleep_for(4s);
    run.Signal(SIGTERM);
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);

    const std::string log = testsupport::ReadFile(console);
    EXPECT_NE(log.find("Init AppAI."), std::string::npos);
    std::smatch match;
    // The main menu empties the world, the calendar included, so the date is the reset one.
    ASSERT_TRUE(std::regex_search(log, match, std::regex(R"(AppAI shut down at AI count (\d+) \((\d+)-(\d+)-(\d+)\))")))
        << log;
    EXPECT_GT(std::stoll(match[1].str()), 25);
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
}
