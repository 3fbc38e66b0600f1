// The single-instance lock as a player meets it: gone after a clean end, and never in the way
// after a killed run.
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
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        m_previous = previous ? previous : "";
        m_hadPrevious = previous != nullptr;
        setenv("XDG_RUNTIME_DIR", m_runtime.Path().c_str(), 1);
    }
    void TearDown() override
    {
        if (m_hadPrevious)
        {
            setenv("XDG_RUNTIME_DIR", m_previous.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    std::filesystem::path LockFile() const { return win32::MutexLockPath(kName); }

    testsupport::TempFolder m_runtime;
    std::string m_previous;
    bool m_hadPrevious = false;
};

// A child that takes the name, tells it did through a pipe, and waits to be killed.
pid_t HolderThatWaits()
{
    int ready[2];
    if (pipe(ready) != 0)
    {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0)
    {
        close(ready[0]);
        HANDLE held = CreateMutexW(nullptr, FALSE, kName);
        const char answer = held && GetLastError() == 0 ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        for (;;)
        {
            pause();
        }
    }
    close(ready[1]);
    char answer = 0;
    const bool told = read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
    return told ? child : -1;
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
