#include "platform/win32/DebugOutput.h"

#include "platform/win32/TextEncoding.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
bool Enabled()
{
    static const bool enabled = std::getenv("MENAGERIE_DEBUG_OUTPUT") != nullptr;
    return enabled;
}

// A debugger shows every message as an entry of its own; on the error stream a message without
// its line end would run into the next one.
void Write(const char* text)
{
    const std::size_t length = std::strlen(text);
    if (length == 0)
    {
        return;
    }
    std::fputs(text, stderr);
    if (text[length - 1] != '\n')
    {
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
}
} // namespace

void OutputDebugStringA(const char* text)
{
    if (text && Enabled())
    {
        Write(text);
    }
}

void OutputDebugStringW(const wchar_t* text)
{
    if (text && Enabled())
    {
        const std::string utf8 = win32::WideToUtf8(text);
        Write(utf8.c_str());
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
