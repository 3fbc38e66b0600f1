#pragma once
// The log singleton: "console.log", "debug.log" and "error.log" in the log folder. A caller
// sets its source file and line on the singleton, then makes one call, which appends exactly one
// line: FILE: "<file>", LINE: <line>, COMMENT: "<text>". Debug and error texts are translated
// through the language tables first; console texts are not.
#include "base/utils/Callback.h"

#include <cstdint>
#include <string>

using LogHook = Callback1Param<void, std::wstring>;

class ErrorImpl
{
public:
    ErrorImpl();
    virtual ~ErrorImpl();

    void SetSource(const char* file, std::uint32_t line);

    void LogConsole(std::wstring text);
    void WriteConsoleLine(std::wstring text);
    void WriteDebugLine(std::wstring text);
    void WriteErrorLine(std::wstring text);

    // Hooks are owned (NewCallback memory); setting one frees the previous.
    void SetErrorHook(LogHook* hook);
    void SetDebugHook(LogHook* hook);
    void SetExtraHook(LogHook* hook);
    void SetConsoleHook(LogHook* hook);
    bool HasErrorHook() const { return m_errorHook != nullptr; }

    std::uint32_t line = 0;
    std::wstring file;
    const std::wstring placeholder = L"#";
    bool consoleEnabled = true;
    bool debugEnabled = false;

private:
    void WriteLine(const wchar_t* fileName, std::wstring text, LogHook* hook);

    LogHook* m_errorHook = nullptr;
    LogHook* m_debugHook = nullptr;
    LogHook* m_extraHook = nullptr;
    LogHook* m_consoleHook = nullptr;
};

ErrorImpl* ERROR();

void LogDebug(ErrorImpl* log, bool ok, std::wstring text);
void LogError(ErrorImpl* log, bool ok, std::wstring text);
void DiscardLogText(std::wstring text);

// Replaces a log text by its translation when the language tables have one (through the
// translation hook of UtilsHooks, as the tables sit above the utilities).
void TranslateLogText(std::wstring& text);

void SetLogFolder(const std::wstring& folder);
const std::wstring& GetLogFolder();
void AppendLineToLogFile(const std::wstring& path, const std::wstring& text);
