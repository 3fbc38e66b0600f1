#pragma once
// Formatting log calls: each argument replaces the next '#' of the message, searched from the end
// of the previous argument's text, so a '#' inside an argument ("Park #2") is never filled.
// Debug and error formats are translated first; console formats are not. LOGSOURCE() sets the
// caller's file and line on the log singleton and yields it.
#include "base/utils/ErrorImpl.h"

#include <cstddef>
#include <cstdint>
#include <string>

#define LOGSOURCE() (ERROR()->SetSource(__FILE__, static_cast<std::uint32_t>(__LINE__)), ERROR())

std::wstring LogArgText(const std::wstring& value);
std::wstring LogArgText(const std::string& value);
std::wstring LogArgText(const wchar_t* value);
std::wstring LogArgText(const char* value);
std::wstring LogArgText(float value);
std::wstring LogArgText(double value);
std::wstring LogArgText(std::int32_t value);
std::wstring LogArgText(std::uint32_t value);
std::wstring LogArgText(std::int64_t value);
std::wstring LogArgText(std::uint64_t value);

// Fills the '#' placeholders of `format` left to right; surplus arguments are dropped and
// placeholders without an argument stay.
template <class... Args> std::wstring FormatLogText(ErrorImpl* log, std::wstring format, const Args&... args)
{
    [[maybe_unused]] std::size_t from = 0;
    (void)log;
    (ReplaceLogPlaceholder(log, format, LogArgText(args), from), ...);
    return format;
}
// Replaces the first placeholder at or after `from` and moves `from` past the inserted value;
// without a placeholder left the text stays and `from` goes to its end.
void ReplaceLogPlaceholder(ErrorImpl* log, std::wstring& text, const std::wstring& value, std::size_t& from);

template <class... Args> void LogConsoleFormat(ErrorImpl* log, const std::wstring& format, const Args&... args)
{
    if (log && log->consoleEnabled)
    {
        log->WriteConsoleLine(FormatLogText(log, format, args...));
    }
}

template <class... Args> void LogDebugFormat(ErrorImpl* log, std::wstring format, const Args&... args)
{
    if (!log)
    {
        return;
    }
    TranslateLogText(format);
    log->WriteDebugLine(FormatLogText(log, format, args...));
}

template <class... Args> void LogErrorFormat(ErrorImpl* log, bool ok, std::wstring format, const Args&... args)
{
    if (ok || !log)
    {
        return;
    }
    TranslateLogText(format);
    log->WriteErrorLine(FormatLogText(log, format, args...));
}

// The named helpers the rest of the program calls.
void LogConsoleString(ErrorImpl* log, const std::wstring& format, const std::string& value);
void LogConsoleWString(ErrorImpl* log, const std::wstring& format, const std::wstring& value);
void LogConsoleFloat(ErrorImpl* log, const std::wstring& format, float value);
void LogConsoleULong(ErrorImpl* log, const std::wstring& format, std::uint32_t value);
void LogConsoleUInt64(ErrorImpl* log, const std::wstring& format, std::uint64_t value);
void LogConsoleInt2(ErrorImpl* log, const std::wstring& format, std::int32_t a, std::int32_t b);
void LogConsoleUInt2(ErrorImpl* log, const std::wstring& format, std::uint32_t a, std::uint32_t b);
void LogConsoleText(ErrorImpl* log, const wchar_t* value, const std::wstring& format);
void LogDebugText(ErrorImpl* log, const wchar_t* value, const std::wstring& format);
void LogDebugString(ErrorImpl* log, const std::wstring& format, const std::string& a, const std::wstring& b,
                    const std::wstring& c);
void LogDebugWString(ErrorImpl* log, const std::wstring& format, const std::wstring& value);
// A debug line with a wide text in the format's first placeholder and a narrow one in its second.
void LogDebugWStringString(ErrorImpl* log, const std::wstring& format, const std::wstring& wide,
                           const std::string& narrow);
// A debug line with two texts in the format's first two placeholders; nothing when suppressed.
void LogDebug2(ErrorImpl* log, bool suppress, const std::wstring& format, const std::wstring& a, const std::wstring& b);
void LogErrorWString(ErrorImpl* log, bool ok, const std::wstring& format, const std::wstring& value);
void LogErrorInt(ErrorImpl* log, bool ok, const std::wstring& format, std::int32_t value);

std::wstring FloatToWString(float value);
std::wstring ULongToWString(std::uint32_t value);
std::uint32_t StringToULong(const std::string& text);
bool StringToBool(const std::string& text);
