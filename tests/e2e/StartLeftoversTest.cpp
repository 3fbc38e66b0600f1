// What a killed run leaves behind is no trouble for the next start: the temporaries of its safe
// writes are taken back, its instance lock does not block.
#include "ProgramRun.h"
#include "StartSetting.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using e2e::Occurrences;
using e2e::Setting;
using e2e::WriteFile;
} // namespace

// What a killed save left beside the player's settings is gone after the next start, each with
// one line on the debugger output; files that only look alike stay.
TEST(StartLeftovers, LeftoversOfAnInterruptedSaveAreTakenBackAtTheNextStart)
{
    Setting s;
    e2e::CopyRunFolder(s.run);
    // A process id that is surely free: a child that has ended.
    const pid_t ended = fork();
    if (ended == 0)
    {
        _exit(0);
    }
    int status = 0;
    waitpid(ended, &status, 0);
    const std::string leftover = "config.ini." + std::to_string(ended) + "-0.tmp";
    WriteFile(s.Settings() / leftover, "half a file");
    const char* const alike[] = {"config.ini.tmp", "notes.1-2.tmp.txt", "config.ini.temp", "7-1.tmp"};
    for (const char* name : alike)
    {
        WriteFile(s.Settings() / name, "the player's");
    }

    e2e::ProgramRun run(s.home, s.run);
    run.SetExecutable(s.run / e2e::Executable().filename());
    run.SetEnv("MENAGERIE_DEBUG_OUTPUT", "1");
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.ReachMainMenu(e2e::kProgramWait));
    run.Signal(SIGTERM);
    ASSERT_TRUE(run.Wait(e2e::kProgramWait).exited);

    EXPECT_FALSE(std::filesystem::exists(s.Settings() / leftover));
    for (const char* name : alike)
    {
        EXPECT_EQ(testsupport::ReadFile(s.Settings() / name), "the player's") << name;
    }
    const std::string debug = testsupport::ReadFile(run.StderrFile());
    EXPECT_EQ(Occurrences(debug, "Removed the leftover of an interrupted save: " +
                                     (s.Settings() / leftover).lexically_normal().string()),
              1u)
        << debug;
    // The start's steps are timed on the same output.
    EXPECT_TRUE(e2e::TextHolds(debug, "Start step #1")) << debug;
}

// The instance lock goes with a clean end, and a killed run's lock never blocks the next start.
TEST(StartLeftovers, AKilledRunsLockDoesNotBlockTheNextStart)
{
    Setting s;
    std::filesystem::create_directories(s.home);
    const auto locks = [&]
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(s.home))
        {
            count += entry.path().extension() == ".lock" ? 1 : 0;
        }
        return count;
    };
    {
        e2e::ProgramRun killed(s.home, MENAGERIE_RUN_DIR);
        ASSERT_TRUE(killed.Start());
        ASSERT_TRUE(killed.ReachMainMenu(e2e::kProgramWait));
        EXPECT_EQ(locks(), 1u) << "the lock lives in the runtime folder";
        killed.Signal(SIGKILL);
        killed.Wait(e2e::kProgramWait);
    }
    std::filesystem::remove_all(s.home / "Documents" / "Menagerie" / "log");
    e2e::ProgramRun next(s.home, MENAGERIE_RUN_DIR);
    ASSERT_TRUE(next.Start());
    ASSERT_TRUE(next.ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(next.StderrFile());
    next.Signal(SIGTERM);
    const e2e::RunResult result = next.Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(locks(), 0u) << "a clean end removes the lock";
}
