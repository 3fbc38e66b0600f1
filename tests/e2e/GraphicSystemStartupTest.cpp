// The graphic system's start inside the staged program on the offscreen driver: every step of
// it logged, the shadow map and depth-map decisions taken, no error line, and its shutdown at the
// end of the run.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace
{
using namespace std::chrono_literals;
}

TEST(GraphicSystemStartup, TheProgramStartsTheGraphicSystemWithEveryStepLogged)
{
    testsupport::TempFolder home;
    e2e::ProgramRun run(home.Path(), MENAGERIE_RUN_DIR);
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    ASSERT_TRUE(run.ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(console);
    const std::string log = testsupport::ReadFile(console);
    const char* const lines[] = {"Init GraphicSystem", "Init ShadowMapping", "SHADOWMAPPING initialized",
                                 "GRAPHICSYSTEM initialized", "Init WeatherSystem"};
    std::size_t at = 0;
    for (const char* line : lines)
    {
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found;
    }
    run.Signal(SIGTERM);
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
}

TEST(GraphicSystemStartup, ThePlayersDepthEffectStartsTheDepthMapBesideTheShadowMap)
{
    testsupport::TempFolder home;
    // The player's saved options: shadows and depth of field on.
    home.Write("Documents/Menagerie/Settings/config.ini", "shadow=1\ndepthoffield=1\n");
    e2e::ProgramRun run(home.Path(), MENAGERIE_RUN_DIR);
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    ASSERT_TRUE(run.ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(console);
    const std::string log = testsupport::ReadFile(console);
    for (const char* line : {"SHADOWMAPPING initialized", "Init DepthMap", "DepthMap initialized"})
    {
        EXPECT_NE(log.find(line), std::string::npos) << "missing: " << line << "\n" << log;
    }
    EXPECT_EQ(log.find("DepthMap().Initialize() failed!"), std::string::npos);
    run.Signal(SIGTERM);
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
}
