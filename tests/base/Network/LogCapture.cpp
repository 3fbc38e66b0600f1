/*
 * Routes the error log's console output into one process-wide list, which the accessors read. The
 * folder is set before the hook goes in, and the hook comes out before the singletons are
 * destroyed. Captures must not overlap: they share the list, and the first to end unhooks both.
 */
#include "LogCapture.h"

#include "TempFolder.h"

#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

namespace
{
std::vector<std::wstring> g_lines;

void Record(std::wstring line)
{
    g_lines.push_back(std::move(line));
}

} // namespace

LogCapture::LogCapture()
{
    ErrorImpl* log = ERROR();
    SetLogFolder(testsupport::ProgramLifetimeFolder());
    log->consoleEnabled = true;
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(Record));
    // The list outlives each capture, so it starts empty here.
    Clear();
}

LogCapture::~LogCapture()
{
    ERROR()->SetConsoleHook(nullptr);
    Clear();
    // The log singleton would otherwise outlive the test.
    DestroySingletons();
}

const std::vector<std::wstring>& LogCapture::Lines() const
{
    return g_lines;
}

int LogCapture::Count(const std::wstring& text) const
{
    int count = 0;
    for (const std::wstring& line : g_lines)
    {
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}

void LogCapture::Clear()
{
    g_lines.clear();
}
