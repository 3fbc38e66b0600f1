/*
 * Checks the Win32-style mutex, thread and display mode calls as they behave on a POSIX host.
 * Named mutexes have a lock path below XDG_RUNTIME_DIR, so the fixture points that variable at a
 * folder carrying the process id before its test runs and removes the folder afterwards. Mutexes
 * and threads are both handles here: the same wait call takes a mutex and waits for a thread's
 * end. The display test works on one current mode, which it changes and then resets.
 */
#include "platform/win32/DisplayModes.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/Mutex.h"
#include "platform/win32/Threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class SingleInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each run gets its own lock folder.
        folder = ::testing::TempDir() + "menagerie_locks_" + std::to_string(getpid());
        std::string command = "mkdir -p '" + folder + "'";
        // A fatal failure in SetUp makes the framework skip the test body, so no mutex is created
        // without its folder.
        ASSERT_EQ(std::system(command.c_str()), 0);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + folder + "'";
        std::system(command.c_str());
    }
    std::string folder;
};

TEST_F(SingleInstance, SecondHolderOfANameIsToldItExists)
{
    HANDLE first = CreateMutexW(nullptr, FALSE, L"Menagerie Test Instance");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    // rfind with position 0 can only match at the start, so a result of 0 means the lock path
    // begins with the fixture's folder.
    EXPECT_EQ(win32::MutexLockPath(L"Menagerie Test Instance").rfind(folder, 0), 0u);

    // Another process sees the name taken while this one holds it.
    const pid_t child = fork();
    if (child == 0)
    {
        HANDLE other = CreateMutexW(nullptr, FALSE, L"Menagerie Test Instance");
        // The child answers through its exit code, 0 for the expected error. _exit leaves without
        // running the exit handlers and stream flushes copied from the parent.
        _exit(other && GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The same process is told so too, yet still gets a handle. Both handles are closed before the
    // name is tried again.
    HANDLE again = CreateMutexW(nullptr, FALSE, L"Menagerie Test Instance");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(again);
    CloseHandle(first);

    // Closed: the name is free again.
    HANDLE later = CreateMutexW(nullptr, FALSE, L"Menagerie Test Instance");
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(later);
}

TEST(Mutex, OwnershipIsRecursiveAndOnlyTheOwnerReleases)
{
    // TRUE makes this thread the owner with a count of 1. The wait raises it to 2 and the first
    // release lowers it to 1, so the other thread times out after 10 ms. The second release
    // reaches 0 and the third has nothing left to release.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    DWORD otherResult = 0;
    HANDLE thread = CreateThread(
        nullptr, 0, [](void* parameter) -> DWORD { return WaitForSingleObject(static_cast<HANDLE>(parameter), 10); },
        mutex, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    GetExitCodeThread(thread, &otherResult);
    EXPECT_EQ(otherResult, WAIT_TIMEOUT); // still held once by this thread
    CloseHandle(thread);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST(Threads, SuspendCountsAreExact)
{
    // Static because a lambda that captures nothing is needed for the plain function pointer; the
    // reset below keeps a repeated run of the test correct.
    static volatile int ran = 0;
    ran = 0;
    DWORD id = 0;
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void*) -> DWORD
        {
            ran = 1;
            return 7;
        },
        nullptr, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    // Each call answers the count before its change: the thread starts at 1, this makes it 2, the
    // first resume answers 2 and leaves 1, the second answers 1 and lets the thread run.
    EXPECT_EQ(SuspendThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    EXPECT_EQ(ResumeThread(thread), 2u);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(ran, 1);
    // A finished thread has no suspensions left, so its previous count is 0.
    EXPECT_EQ(ResumeThread(thread), 0u);
    CloseHandle(thread);
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
}

TEST(DisplayModes, HeadlessListAndSwitching)
{
    // The last argument 0 leaves a driver already chosen in the environment untouched.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DEVMODEW mode{};
    std::vector<std::pair<DWORD, DWORD>> sizes;
    for (DWORD i = 0; EnumDisplaySettingsW(nullptr, i, &mode); ++i)
    {
        sizes.emplace_back(mode.dmPelsWidth, mode.dmPelsHeight);
        EXPECT_EQ(mode.dmBitsPerPel, 32u);
    }
    EXPECT_EQ(sizes, (std::vector<std::pair<DWORD, DWORD>>{{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}}));
    DEVMODEW wanted{};
    wanted.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    wanted.dmPelsWidth = 1024;
    wanted.dmPelsHeight = 768;
    EXPECT_EQ(ChangeDisplaySettingsW(&wanted, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1024u);
    wanted.dmPelsWidth = 1000;
    // 1000x768 is not one of the listed sizes, so it is refused.
    EXPECT_EQ(ChangeDisplaySettingsW(&wanted, 0), DISP_CHANGE_BADMODE);
    // A null mode drops the switch to 1024x768; the current width then reads 1920 again.
    EXPECT_EQ(ChangeDisplaySettingsW(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u);
}
} // namespace
