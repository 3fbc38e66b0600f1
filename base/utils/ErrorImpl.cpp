/*
 * Formats log lines, appends them to one file per kind in a shared folder, and hands each finished
 * line to that kind's hook, if one is set. Callers record their position with SetSource, then log;
 * WriteLine puts the position stored last into the line, so the two calls belong together. The
 * folder is kept outside the object, so the free functions reach it too. Constructing an ErrorImpl
 * or switching to another folder deletes the log files already there.
 */
#include "base/utils/ErrorImpl.h"

#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "base/utils/UtilsHooks.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/TextEncoding.h"

#include <cstdio>
#include <sstream>

namespace
{
// File names are appended directly, so the stored folder must end with a separator: "C:\logs"
// would give "C:\logsdebug.log".
std::wstring& LogFolder()
{
    static std::wstring folder;
    return folder;
}

// Limits the notice about an unwritable log file to one per process; the lines themselves still go
// to stderr each time.
bool g_reportedUnwritable = false;

const wchar_t* const kLogFiles[] = {L"console.log", L"debug.log", L"error.log", L"profile.log"};

void DeleteLogFiles(const std::wstring& folder)
{
    for (const wchar_t* name : kLogFiles)
    {
        DeleteFileW((folder + name).c_str());
    }
}

// Lines in a folder that does not exist would be lost without a word; make the folder.
void EnsureLogFolder(const std::wstring& folder)
{
    if (folder.empty() || FolderExists(folder))
    {
        return;
    }
    std::wstring trimmed = folder;
    while (!trimmed.empty() && (trimmed.back() == L'\\' || trimmed.back() == L'/'))
    {
        trimmed.pop_back();
    }
    CreateFolderPath(trimmed);
}

void FreeHook(LogHook*& hook)
{
    if (hook)
    {
        FreeCallback(hook);
        hook = nullptr;
    }
}
} // namespace

ErrorImpl* ERROR()
{
    return AccessSingleton<ErrorImpl>();
}

ErrorImpl::ErrorImpl()
{
    std::wstring folder = GetBaseFolder(kBaseFolderLog, true);
    // The search is case-sensitive and covers the whole path; an empty result also ends up in the
    // folder beside the executable.
    if (folder.find(L"log") == std::wstring::npos)
    {
        folder = GetExecutableFolder() + L"\\logging\\";
    }
    LogFolder() = folder;
    EnsureLogFolder(folder);
    DeleteLogFiles(folder);
}

ErrorImpl::~ErrorImpl()
{
    FreeHook(m_errorHook);
    FreeHook(m_debugHook);
    FreeHook(m_extraHook);
    FreeHook(m_consoleHook);
    ReleaseSingleton(this);
}

void ErrorImpl::SetSource(const char* sourceFile, std::uint32_t sourceLine)
{
    // Every logging call names its source first, most of them the one it named last: an
    // unchanged plain-ASCII name is not converted again.
    const char* source = sourceFile ? sourceFile : "";
    std::size_t length = 0;
    bool same = true;
    // Stops at the first difference. With "ab.cpp" stored, "ab" matches to its end, but length 2
    // against 6 still forces a conversion.
    for (; source[length] != '\0' && same; ++length)
    {
        const auto c = static_cast<unsigned char>(source[length]);
        // Bytes from 0x80 up may map to other wide values in code page 1252, so they count as a
        // difference.
        same = c < 0x80 && length < file.size() && file[length] == static_cast<wchar_t>(c);
    }
    if (!same || source[length] != '\0' || length != file.size())
    {
        file = win32::Cp1252ToWide(source);
    }
    line = sourceLine;
}

// Takes ownership: the hook must come from NewCallback and differ from the current one, which is
// freed first. Null just removes it.
void ErrorImpl::SetErrorHook(LogHook* hook)
{
    FreeHook(m_errorHook);
    m_errorHook = hook;
}

void ErrorImpl::SetDebugHook(LogHook* hook)
{
    FreeHook(m_debugHook);
    m_debugHook = hook;
}

void ErrorImpl::SetExtraHook(LogHook* hook)
{
    FreeHook(m_extraHook);
    m_extraHook = hook;
}

void ErrorImpl::SetConsoleHook(LogHook* hook)
{
    FreeHook(m_consoleHook);
    m_consoleHook = hook;
}

void ErrorImpl::LogConsole(std::wstring text)
{
    if (consoleEnabled)
    {
        WriteConsoleLine(std::move(text));
    }
}

void ErrorImpl::WriteConsoleLine(std::wstring text)
{
    if (!consoleEnabled)
    {
        return;
    }
    WriteLine(L"console.log", std::move(text), m_consoleHook);
}

void ErrorImpl::WriteDebugLine(std::wstring text)
{
    if (!debugEnabled)
    {
        return;
    }
    // Runs after the switch is checked, so disabled debug output costs no translation.
    TranslateLogText(text);
    WriteLine(L"debug.log", std::move(text), m_debugHook);
}

// Unlike console and debug lines, errors have no switch.
void ErrorImpl::WriteErrorLine(std::wstring text)
{
    TranslateLogText(text);
    WriteLine(L"error.log", std::move(text), m_errorHook);
}

void ErrorImpl::WriteLine(const wchar_t* fileName, std::wstring text, LogHook* hook)
{
    std::wostringstream stream;
    stream << L"FILE: \"" << file << L"\", LINE: " << line << L", COMMENT: \"" << text << L"\"";
    const std::wstring logLine = stream.str();
    AppendLineToLogFile(LogFolder() + fileName, logLine);
    if (hook)
    {
        hook->Invoke(logLine);
    }
}

// Here ok is the outcome of the caller's check: true writes nothing, and a null log is ignored.
void LogDebug(ErrorImpl* log, bool ok, std::wstring text)
{
    if (!ok && log)
    {
        log->WriteDebugLine(std::move(text));
    }
}

void LogError(ErrorImpl* log, bool ok, std::wstring text)
{
    if (!ok && log)
    {
        log->WriteErrorLine(std::move(text));
    }
}

void DiscardLogText(std::wstring) {}

void TranslateLogText(std::wstring& text)
{
    UtilsHooks::Ask(&UtilsHooks::translateLogText, false, text);
}

void SetLogFolder(const std::wstring& folder)
{
    // Without this return, setting the current folder again would delete the lines logged so far.
    if (folder == LogFolder())
    {
        return;
    }
    LogFolder() = folder;
    EnsureLogFolder(folder);
    DeleteLogFiles(folder);
}

const std::wstring& GetLogFolder()
{
    return LogFolder();
}

void AppendLineToLogFile(const std::wstring& path, const std::wstring& text)
{
    // Opened and closed per line, so every line is on disk even if the program dies next.
    std::FILE* file = _wfopen(path.c_str(), L"ab");
    if (!file)
    {
        if (!g_reportedUnwritable)
        {
            g_reportedUnwritable = true;
            std::fprintf(stderr, "menagerie: cannot write the log file %s; log lines go to stderr\n",
                         win32::WideToUtf8(path).c_str());
        }
        std::fprintf(stderr, "%s\n", win32::WideToUtf8(text).c_str());
        return;
    }
    // The file is open in binary mode, so the line ends in a bare "\n".
    const std::string utf8 = win32::WideToUtf8(text) + "\n";
    std::fwrite(utf8.data(), 1, utf8.size(), file);
    std::fflush(file);
    std::fclose(file);
}
