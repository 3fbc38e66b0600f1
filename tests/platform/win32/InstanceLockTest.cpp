// The single-instance lock as a player meets it: gone after a clean end, and never in the way
// after a killed run.
#include "ScopedEnv.h"
#include "StoppedChild.h"
#include "TempFolder.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/Mutex.h"
#include "platform/win32/Threads.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const wchar_t* const kName = L"Menagerie Lock Test";

class InstanceLock : public ::testing::Test
{
protected:
    std::filesystem::path LockFile() const { return win32::MutexLockPath(kName); }

    testsupport::TempFolder m_runtime;
    testsupport::ScopedEnv m_runtimeEnv{"XDG_RUNTIME_DIR", m_runtime.Path().string()};
};

// A child that takes the name and stops, holding it, until it is killed.
pid_t HolderThatWaits()
{
    std::string told;
    return testsupport::StartStoppedChild(
        []
        {
            HANDLE held = CreateMutexW(nullptr, FALSE, kName);
            return std::string(held && GetLastError() == 0 ? "held" : "");
        },
        told);
}
} // namespace

TEST_F(InstanceLock, LivesInTheRuntimeFolderAndGoesAtACleanEnd)
{
    EXPECT_EQ(LockFile().parent_path(), m_runtime.Path());
    HANDLE held = CreateMutexW(nullptr, FALSE, kName);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_TRUE(std::filesystem::exists(LockFile()));
    CloseHandle(held);
    EXPECT_FALSE(std::filesystem::exists(LockFile()));
}

TEST_F(InstanceLock, AKilledHolderNeverBlocksTheNextStart)
{
    const pid_t holder = HolderThatWaits();
    testsupport::ChildReaper reaper(holder);
    ASSERT_GT(holder, 0);
    // While it runs, the name is taken.
    HANDLE refused = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(refused);

    kill(holder, SIGKILL);
    int status = 0;
    waitpid(holder, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(LockFile())) << "a killed holder leaves its file";

    HANDLE next = CreateMutexW(nullptr, FALSE, kName);
    EXPECT_EQ(GetLastError(), 0u) << "the stale file must not block";
    // And the file now counts: another process is refused.
    const pid_t other = fork();
    if (other == 0)
    {
        HANDLE again = CreateMutexW(nullptr, FALSE, kName);
        _exit(again && GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1);
    }
    waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    CloseHandle(next);
    EXPECT_FALSE(std::filesystem::exists(LockFile()));
}
