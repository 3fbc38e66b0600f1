/*
 * Hooks the log singleton and keeps each reported line in one of three lists, which tests then
 * search by substring. The lists are file-level because the hooks are plain functions, so all
 * LogLines objects share them. Destroying one object removes the hooks and empties the lists, so
 * only one should live at a time.
 */
#include "LogLines.h"

#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"

namespace
{
std::vector<std::wstring> g_console;
std::vector<std::wstring> g_errors;
std::vector<std::wstring> g_debug;

void RecordConsole(std::wstring line)
{
    g_console.push_back(std::move(line));
}

void RecordError(std::wstring line)
{
    g_errors.push_back(std::move(line));
}

void RecordDebug(std::wstring line)
{
    g_debug.push_back(std::move(line));
}

// Counts lines, not occurrences: a line holding the text twice adds 1, and an empty text matches
// every line.
int Count(const std::vector<std::wstring>& lines, const std::wstring& text)
{
    int count = 0;
    for (const std::wstring& line : lines)
    {
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}
} // namespace

LogLines::LogLines(const std::wstring& logFolder)
{
    SetLogFolder(logFolder);
    ErrorImpl* log = ERROR();
    log->consoleEnabled = true;
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordConsole));
    log->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordError));
    // Saved before the flag is forced on, so that the destructor can restore it.
    m_debugWasEnabled = log->debugEnabled;
    log->debugEnabled = true;
    log->SetDebugHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordDebug));
    // Starts the test with empty lists, dropping anything recorded during the set-up.
    Clear();
}

LogLines::~LogLines()
{
    ErrorImpl* log = ERROR();
    log->SetConsoleHook(nullptr);
    log->SetErrorHook(nullptr);
    log->SetDebugHook(nullptr);
    log->debugEnabled = m_debugWasEnabled;
    log->consoleEnabled = true;
    Clear();
}

int LogLines::Console(const std::wstring& text) const
{
    return Count(g_console, text);
}

int LogLines::Errors(const std::wstring& text) const
{
    return Count(g_errors, text);
}

int LogLines::Debug(const std::wstring& text) const
{
    return Count(g_debug, text);
}

std::string LogLines::DebugText() const
{
    std::string text;
    for (const std::wstring& line : g_debug)
    {
        for (const wchar_t c : line)
        {
            // Keeps the message plain ASCII: a character such as U+00E9 becomes a question mark.
            text += c < 0x80 ? static_cast<char>(c) : '?';
        }
        text += '\n';
    }
    return text;
}

void LogLines::Clear()
{
    g_console.clear();
    g_errors.clear();
    g_debug.clear();
}
