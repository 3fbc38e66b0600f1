// The graphic data in a real start: it scans the staged cast tree, where every file carries its
// language label, and the run reaches the main menu.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;

TEST(GraphicDataStart, ScansTheStagedCastsWithoutWarnings)
{
    testsupport::TempFolder home;
    e2e::ProgramRun run(home.Path(), MENAGERIE_RUN_DIR);
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    ASSERT_TRUE(run.ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(console);
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(e2e::kProgramWait).exitCode, 0);

    const std::string log = testsupport::ReadFile(console);
    const std::size_t init = log.find("COMMENT: \"Init GraphicData\"");
    const std::size_t done = log.find("COMMENT: \"GRAPHICDATA initialized\"");
    ASSERT_NE(init, std::string::npos) << log;
    ASSERT_NE(done, std::string::npos) << log;
    EXPECT_LT(init, done);
    EXPECT_EQ(log.find("Security check"), std::string::npos) << "every staged cast file has its label";
}
