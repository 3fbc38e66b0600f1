// Application::Shutdown: the current state left, the reports written, the extro played, the game
// and then the framework torn down in the order of the installed shutdown list, the states shut
// down, and the restart a restarting exit asked for. It runs also after a failed start: every step
// copes with a system that never started.
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/Application/DirectInputSystemImpl.h"
#include "base/Application/DisplayModeChange.h"
#include "base/Application/EventSystem.h"
#include "base/Application/FontFiles.h"
#include "base/Application/InputSystemImpl.h"
#include "base/Application/PerformanceStatistics.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/ThreadManager.h"
#include "engine/main/core/LibraryLifecycleRegistry.h"
#include "platform/win32/Com.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/Processes.h"
#include "platform/win32/Timing.h"
#include "platform/win32/WindowApi.h"

#include <chrono>
#include <cstdint>

namespace
{
// The extro plays at this size whatever the configuration.
constexpr std::uint32_t kExtroWidth = 1024;
constexpr std::uint32_t kExtroHeight = 768;

// Each stage of the shutdown on the console with the seconds since it began, so that an end that
// takes long (a test's wait for it ran out) shows where the time went.
class ShutdownClock
{
public:
    void Stage(const wchar_t* stage) const
    {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        LogConsoleFormat(LOGSOURCE(), L"Shutdown: # done after # s", stage, seconds);
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};
} // namespace

void Application::Shutdown()
{
    const ShutdownClock clock;
    if (GetCurrentStateName() != "init")
    {
        LeaveCurrentState();
        clock.Stage(L"leaving the state");
    }
    WriteShutdownReports();
    PlayExtro();
    clock.Stage(L"reports and extro");
    ShutdownGame();
    clock.Stage(L"game");
    TearDownFramework();
    clock.Stage(L"framework");
    ShutdownStates();
    ReleaseRenderer();
    clock.Stage(L"states and renderer");
    ActiveContentPacks().clear();
    if (m_comInitialized)
    {
        CoUninitialize();
        m_comInitialized = false;
    }
    // A start that failed before the engine libraries came up has nothing to shut down there.
    if (m_engineLibrariesStarted)
    {
        LibraryLifecycleRegistry::RunShutdowns();
        m_engineLibrariesStarted = false;
    }
    clock.Stage(L"engine libraries");
    if (m_restart)
    {
        RestartProgram();
    }
}

void Application::WriteShutdownReports()
{
    const std::wstring logFolder = GetBaseFolder(kBaseFolderLog, true);
    CPerformanceStatistics* statistics = PERFORMANCESTATISTICS();
    statistics->UpdatePeaks();
    statistics->WriteStatisticsLog(logFolder + L"statistics.log");
    if (m_config.logging)
    {
        statistics->WriteMemoryLog(logFolder + L"memory.log");
    }
}

void Application::PlayExtro()
{
    if ((m_appFlags & kAppFlagNoVideo) != 0 || m_config.debug)
    {
        return;
    }
    if (m_config.fullscreen)
    {
        SetDisplayMode(kExtroWidth, kExtroHeight, true);
        Sleep(kDisplaySettleMilliseconds);
        ResetSize();
    }
    while (ShowCursor(FALSE) >= 0)
    {
    }
    PlayIntroVideos("extro", kExtroWidth, kExtroHeight, m_config.fullscreen);
    ShowCursor(TRUE);
}

void Application::TearDownFramework()
{
    RunShutdownRecords(*this, ApplicationHooks::Get().sequence.shutdown);
}

void Application::RestartProgram()
{
    std::wstring program;
    GetProgramPath(program);
    // The new process must be able to take the single-instance mutex while this one still ends.
    ReleaseInstanceMutex();
    if (program.empty())
    {
        LogConsoleFormat(LOGSOURCE(), L"Restart: the program file is unknown; the program does not start again");
        return;
    }
    const HINSTANCE started = ShellExecuteW(nullptr, nullptr, program.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
    if (reinterpret_cast<std::intptr_t>(started) <= 32)
    {
        LogConsoleFormat(LOGSOURCE(), L"Restart: # could not be started (#)", program,
                         static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(started)));
    }
}
