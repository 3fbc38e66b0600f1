#include "LogCapture.h"

#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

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

// A host folder made on first use and removed when the test program ends.
struct HostFolder
{
    std::filesystem::path path;
    HostFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-golog-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~HostFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::wstring& PrivateLogFolder()
{
    static const HostFolder host;
    static const std::wstring folder = []
    {
        std::wstring program = L"Z:";
        for (char ch : host.path.string())
        {
            program.push_back(ch == '/' ? L'\\' : static_cast<wchar_t>(ch));
        }
        return program + L"\\";
    }();
    return folder;
}
} // namespace

LogCapture::LogCapture()
{
    ErrorImpl* log = ERROR();
    SetLogFolder(PrivateLogFolder());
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
        count += line.find(text) != std::wstring::npos ? 1 : 0;
    }
    return count;
}

void LogCapture::Clear()
{
    g_debug.clear();
    g_console.clear();
}
