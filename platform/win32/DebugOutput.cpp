#include "platform/win32/DebugOutput.h"

#include "platform/win32/TextEncoding.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
bool Enabled()
{
    static const bool enabled = std::getenv("MENAGERIE_DEBUG_OUTPUT") != nullptr;
    return enabled;
}
} // namespace

void OutputDebugStringA(const char* text)
{
    if (text && Enabled())
    {
        std::fputs(text, stderr);
        std::fflush(stderr);
    }
}

void OutputDebugStringW(const wchar_t* text)
{
    if (text && Enabled())
    {
        const std::string utf8 = win32::WideToUtf8(text);
        std::fputs(utf8.c_str(), stderr);
        std::fflush(stderr);
    }
}

BOOL IsDebuggerPresent()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("TracerPid:", 0) == 0)
        {
            return std::atoi(line.c_str() + 10) != 0 ? TRUE : FALSE;
        }
    }
    return FALSE;
}
