/*
 * Runs a probe program that ends by asking for a restart, and checks the process that follows it.
 * The second process reports its id and the outcome of its check in second.txt, and the test
 * compares that id with the one in first.pid. The first run must also end with code 0.
 */
#include "ProgramRun.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace
{
using namespace std::chrono_literals;

// Running, not ended (an ended process waiting for its parent to reap it counts as ended).
bool ProcessRuns(int pid)
{
    std::istringstream stat(testsupport::ReadFile("/proc/" + std::to_string(pid) + "/stat"));
    std::string id;
    std::string name;
    char state = 'X';
    stat >> id >> name >> state;
    // With no text to read the extraction fails and the answer is false; "42 (probe) S" gives
    // true.
    return stat && state != 'Z' && state != 'X';
}
} // namespace

TEST(Restart, AnExitAskingForARestartStartsTheProgramAgainAndItsInstanceCheckPasses)
{
    testsupport::TempFolder home;
    testsupport::TempFolder work;
    e2e::ProgramRun run(home.Path(), work.Path());
    run.SetExecutable(MENAGERIE_RESTART_PROBE);
    ASSERT_TRUE(run.Start());
    const auto report = work.Path() / "second.txt";
    const bool restarted = run.WaitFor([&] { return std::filesystem::exists(report); }, 30s);
    const e2e::RunResult first = run.Wait(e2e::kProgramWait);
    ASSERT_TRUE(restarted) << "no second run reported";
    ASSERT_TRUE(first.exited);
    EXPECT_EQ(first.exitCode, 0);

    std::istringstream second(testsupport::ReadFile(report));
    int secondPid = 0;
    std::string check;
    second >> secondPid >> check;
    const int firstPid = std::stoi(testsupport::ReadFile(work.Path() / "first.pid"));
    EXPECT_NE(secondPid, firstPid) << "a new process";
    EXPECT_EQ(check, "passed") << "the first run released the single-instance mutex before it restarted";
    // The second run ends by itself; its folder goes only once it has.
    const auto end = std::chrono::steady_clock::now() + 30s;
    // An id of 0 means the report held no number, and skips the wait.
    while (secondPid > 0 && ProcessRuns(secondPid) && std::chrono::steady_clock::now() < end)
    {
        // The condition never holds, so this only pauses between two looks at the process.
        run.WaitFor([] { return false; }, 20ms);
    }
}
