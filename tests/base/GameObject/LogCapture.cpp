/*
 * Records debug and console lines so that tests can check them. The constructor directs the logs
 * to a separate folder, turns both outputs on and installs hooks that append to two lists; the
 * destructor removes the hooks and empties the lists. The lists are shared by all instances, so
 * captures must not overlap.
 */
#include "LogCapture.h"

#include "TempFolder.h"

#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"

namespace
{
std::vector<std::wstring> g_debug;
std::vector<std::wstring> g_console;

void RecordDebug(std::wstring line)
{
    g_debug.push_back(std::move(line));
}

void RecordConsole(std::wstring line)
{
    g_console.push_back(std::move(line));
}

} // namespace

LogCapture::LogCapture()
{
    ErrorImpl* log = ERROR();
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    log->debugEnabled = true;
    log->consoleEnabled = true;
    log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordDebug));
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordConsole));
    Clear();
}

LogCapture::~LogCapture()
{
    ErrorImpl* log = ERROR();
    log->SetDebugHook(nullptr);
    log->SetConsoleHook(nullptr);
    log->debugEnabled = false;
    Clear();
}

const std::vector<std::wstring>& LogCapture::DebugLines() const
{
    // Refers to the shared list, which Clear and the destructor empty, so copy any line needed
    // later.
    return g_debug;
}

const std::vector<std::wstring>& LogCapture::ConsoleLines() const
{
    return g_console;
}

int LogCapture::CountDebug(const std::wstring& text) const
{
    int count = 0;
    for (const std::wstring& line : g_debug)
    {
        // A line counts once, however often it holds the text.
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}

void LogCapture::Clear()
{
    g_debug.clear();
    g_console.clear();
}
