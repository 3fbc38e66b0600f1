// The game's audio system at the start of the staged program: it starts on OpenAL Soft's null
// driver, a machine without any sound output starts silent, and the start word "noaudio" leaves
// it out.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace
{
using namespace std::chrono_literals;

// Runs the program in the folder to the main menu and quits; the console log.
std::string RunToMainMenu(e2e::ProgramRun& run)
{
    EXPECT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    EXPECT_TRUE(run.ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(console);
    run.Signal(SIGTERM);
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    return testsupport::ReadFile(console);
}

TEST(AudioStart, TheGameStartsItsAudioSystemAndWithoutADeviceStartsSilent)
{
    struct Case
    {
        const char* drivers;
        bool initialized;
    };
    // OpenAL Soft tries only the listed drivers: a name that is none leaves it without output.
    for (const Case& c : {Case{"null", true}, Case{"nosuchdriver", false}})
    {
        SCOPED_TRACE(c.drivers);
        testsupport::TempFolder home;
        e2e::ProgramRun run(home.Path(), MENAGERIE_RUN_DIR);
        run.SetEnv("ALSOFT_DRIVERS", c.drivers);
        const std::string log = RunToMainMenu(run);
        EXPECT_NE(log.find("Init AudioSystem"), std::string::npos);
        EXPECT_EQ(log.find("AUDIOSYSTEM initialized") != std::string::npos, c.initialized);
        // The ten event sounds are staged and found in the index.
        EXPECT_EQ(log.find("Can't create sound"), std::string::npos) << log;
        EXPECT_EQ(testsupport::ReadFile(run.LogFolder() / "error.log"), "");
    }
}

TEST(AudioStart, TheNoAudioWordLeavesTheAudioSystemOut)
{
    testsupport::TempFolder root;
    const auto executable = e2e::CopyRunFolder(root.Path() / "run");
    root.Write("run/settings/config.ini", "noaudio\n");
    testsupport::TempFolder home;
    e2e::ProgramRun run(home.Path(), root.Path() / "run");
    run.SetExecutable(executable);
    const std::string log = RunToMainMenu(run);
    EXPECT_NE(log.find("Init AudioSystem"), std::string::npos);
    EXPECT_EQ(log.find("AUDIOSYSTEM initialized"), std::string::npos);
}
} // namespace
