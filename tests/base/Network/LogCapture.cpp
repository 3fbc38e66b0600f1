#include "LogCapture.h"

#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
std::vector<std::wstring> g_lines;

void Record(std::wstring line)
{
    g_lines.push_back(std::move(line));
}

struct HostFolder
{
    std::filesystem::path path;
    HostFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "menagerie-netlog-XXXXXX").string();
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
    log->consoleEnabled = true;
    log->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(Record));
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
