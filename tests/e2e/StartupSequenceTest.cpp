// The whole start-up of the staged program: one instance at a time (unless "server"), the start
// options file missing or unreadable, a data store that cannot load. Every run has its own home
// and runtime folder and a time limit.
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using namespace std::chrono_literals;

bool Holds(const std::filesystem::path& file, const std::string& text)
{
    return testsupport::ReadFile(file).find(text) != std::string::npos;
}

bool EnteredState(const e2e::ProgramRun& run, const std::string& state)
{
    return Holds(run.LogFolder() / "console.log", "Application::Initialize succeeded, setting state: " + state);
}
} // namespace

TEST(StartupSequence, ASecondInstanceLeavesWithoutTouchingTheFirstOnesLogs)
{
    testsupport::TempFolder home;
    e2e::ProgramRun first(home.Path(), MENAGERIE_RUN_DIR);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(first.LogFolder() / "console.log");

    e2e::ProgramRun second(home.Path(), MENAGERIE_RUN_DIR);
    ASSERT_TRUE(second.Start());
    const e2e::RunResult refused = second.Wait(e2e::kProgramWait);
    ASSERT_TRUE(refused.exited) << "the second instance must end by itself";
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(first.Running());
    // Its start stopped before it could point the logs at the shared folder and empty it.
    EXPECT_TRUE(Holds(first.LogFolder() / "console.log", "Perform state change to state mainmenu succeed"));

    first.Signal(SIGTERM);
    const e2e::RunResult result = first.Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(testsupport::ReadFile(first.LogFolder() / "error.log"), "");

    // The lock ended with the first: a new run starts (in a home of its own, so that the first
    // one's log cannot answer for it; the lock is in the first one's runtime folder).
    testsupport::TempFolder thirdHome;
    e2e::ProgramRun third(thirdHome.Path(), MENAGERIE_RUN_DIR);
    third.SetEnv("XDG_RUNTIME_DIR", home.Path().string());
    ASSERT_TRUE(third.Start());
    EXPECT_TRUE(third.ReachMainMenu(e2e::kProgramWait));
    third.Signal(SIGTERM);
    EXPECT_EQ(third.Wait(e2e::kProgramWait).exitCode, 0);
}

TEST(StartupSequence, TheServerWordSkipsTheInstanceCheckAndLeavesLocalPlay)
{
    testsupport::TempFolder root;
    const auto executable = e2e::CopyRunFolder(root.Path() / "run");
    root.Write("run/settings/config.ini", "server\n");
    testsupport::TempFolder runtime;
    std::unique_ptr<e2e::ProgramRun> runs[2];
    testsupport::TempFolder homes[2];
    for (int i = 0; i < 2; ++i)
    {
        runs[i] = std::make_unique<e2e::ProgramRun>(homes[i].Path(), root.Path() / "run");
        runs[i]->SetExecutable(executable);
        runs[i]->SetEnv("XDG_RUNTIME_DIR", runtime.Path().string());
        ASSERT_TRUE(runs[i]->Start());
        // The location service is the start state of that mode.
        EXPECT_TRUE(runs[i]->WaitFor([&] { return EnteredState(*runs[i], "locationservice"); }, 20s))
            << testsupport::ReadFile(runs[i]->LogFolder() / "console.log");
    }
    for (auto& run : runs)
    {
        EXPECT_TRUE(run->Running());
        run->Signal(SIGTERM);
        const e2e::RunResult result = run->Wait(e2e::kProgramWait);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exitCode, 0);
    }
}

TEST(StartupSequence, AStartOptionsFileThatCannotBeReadSetsNothing)
{
    testsupport::TempFolder root;
    const auto executable = e2e::CopyRunFolder(root.Path() / "run");
    std::filesystem::remove(root.Path() / "run/settings/config.ini");
    std::filesystem::create_directories(root.Path() / "run/settings/config.ini"); // a folder in its place
    testsupport::TempFolder home;
    e2e::ProgramRun run(home.Path(), root.Path() / "run");
    run.SetExecutable(executable);
    ASSERT_TRUE(run.Start());
    EXPECT_TRUE(run.ReachMainMenu(e2e::kProgramWait)) << testsupport::ReadFile(run.LogFolder() / "console.log");
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(e2e::kProgramWait).exitCode, 0);
    EXPECT_TRUE(Holds(run.LogFolder() / "console.log", "AUDIOSYSTEM initialized")) << "no \"noaudio\" was read";
}

TEST(StartupSequence, ADataStoreThatCannotLoadIsLoggedAndTheStartGoesOn)
{
    testsupport::TempFolder root;
    const auto executable = e2e::CopyRunFolder(root.Path() / "run");
    std::filesystem::remove(root.Path() / "run/init/datatypes.ini");
    std::filesystem::create_directories(root.Path() / "run/init/datatypes.ini");
    testsupport::TempFolder home;
    e2e::ProgramRun run(home.Path(), root.Path() / "run");
    run.SetExecutable(executable);
    ASSERT_TRUE(run.Start());
    const auto console = run.LogFolder() / "console.log";
    EXPECT_TRUE(run.WaitFor([&] { return Holds(console, "Init OPTIONS"); }, 20s)) << testsupport::ReadFile(console);
    run.Signal(SIGTERM);
    const e2e::RunResult result = run.Wait(e2e::kProgramWait);
    ASSERT_TRUE(result.exited) << "never a hang";
    EXPECT_TRUE(Holds(run.LogFolder() / "error.log", "DATA().Init() failed!"));
    const std::string log = testsupport::ReadFile(console);
    EXPECT_LT(log.find("Init DATA"), log.find("DATA initialized")) << log;
}
