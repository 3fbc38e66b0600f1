/*
 * Turns log arguments into wide text and puts them into message formats. A named helper passes its
 * arguments to a format template of the header, which converts each one with LogArgText and hands
 * it to ReplaceLogPlaceholder, left to right, with one shared search position. The helpers keep no
 * state of their own; the log passed in supplies the placeholder and receives the finished line.
 * The number conversions at the end work without a log.
 */
#include "base/utils/LogFormat.h"

#include "base/utils/StringConvert.h"

#include <sstream>

void ReplaceLogPlaceholder(ErrorImpl* log, std::wstring& text, const std::wstring& value, std::size_t& from)
{
    static const std::wstring kDefaultPlaceholder = L"#";
    const std::wstring& placeholder = log ? log->placeholder : kDefaultPlaceholder;
    // An empty placeholder would match at any position without using up text, so it is treated as
    // not found.
    const std::size_t pos =
        placeholder.empty() || from >= text.size() ? std::wstring::npos : text.find(placeholder, from);
    if (pos == std::wstring::npos)
    {
        // With the position at the end of the text, the remaining arguments of the message find
        // nothing and are dropped.
        from = text.size();
        return;
    }
    text.replace(pos, placeholder.size(), value);
    // With "a # b #" and the value "x#" the text becomes "a x# b #" and the position 4, so the
    // next search finds the "#" at 7 and not the inserted one at 3.
    from = pos + value.size();
}

std::wstring LogArgText(const std::wstring& value)
{
    return value;
}

std::wstring LogArgText(const std::string& value)
{
    return WStringFromString(value);
}

std::wstring LogArgText(const wchar_t* value)
{
    // A wstring must not be built from a null pointer, so null becomes empty text.
    return value ? std::wstring(value) : std::wstring();
}

std::wstring LogArgText(const char* value)
{
    return value ? WStringFromString(value) : std::wstring();
}

std::wstring LogArgText(float value)
{
    return FloatToWString(value);
}

std::wstring LogArgText(double value)
{
    // A stream writes six significant digits by default, so 1234567.0 becomes 1.23457e+06 and 0.5
    // stays 0.5; std::to_wstring would give 0.500000.
    std::wostringstream stream;
    stream << value;
    return stream.str();
}

std::wstring LogArgText(std::int32_t value)
{
    return std::to_wstring(value);
}

std::wstring LogArgText(std::uint32_t value)
{
    return std::to_wstring(value);
}

std::wstring LogArgText(std::int64_t value)
{
    return std::to_wstring(value);
}

std::wstring LogArgText(std::uint64_t value)
{
    return std::to_wstring(value);
}

void LogConsoleString(ErrorImpl* log, const std::wstring& format, const std::string& value)
{
    LogConsoleFormat(log, format, value);
}

void LogConsoleWString(ErrorImpl* log, const std::wstring& format, const std::wstring& value)
{
    LogConsoleFormat(log, format, value);
}

void LogConsoleFloat(ErrorImpl* log, const std::wstring& format, float value)
{
    LogConsoleFormat(log, format, value);
}

void LogConsoleULong(ErrorImpl* log, const std::wstring& format, std::uint32_t value)
{
    LogConsoleFormat(log, format, value);
}

void LogConsoleUInt64(ErrorImpl* log, const std::wstring& format, std::uint64_t value)
{
    LogConsoleFormat(log, format, value);
}

void LogConsoleInt2(ErrorImpl* log, const std::wstring& format, std::int32_t a, std::int32_t b)
{
    LogConsoleFormat(log, format, a, b);
}

void LogConsoleUInt2(ErrorImpl* log, const std::wstring& format, std::uint32_t a, std::uint32_t b)
{
    LogConsoleFormat(log, format, a, b);
}

void LogConsoleText(ErrorImpl* log, const wchar_t* value, const std::wstring& format)
{
    LogConsoleFormat(log, format, value);
}

void LogDebugText(ErrorImpl* log, const wchar_t* value, const std::wstring& format)
{
    LogDebugFormat(log, format, value);
}

void LogDebugString(ErrorImpl* log, const std::wstring& format, const std::string& a, const std::wstring& b,
                    const std::wstring& c)
{
    LogDebugFormat(log, format, a, b, c);
}

void LogDebugWString(ErrorImpl* log, const std::wstring& format, const std::wstring& value)
{
    LogDebugFormat(log, format, value);
}

void LogDebugWStringString(ErrorImpl* log, const std::wstring& format, const std::wstring& wide,
                           const std::string& narrow)
{
    LogDebugFormat(log, format, wide, narrow);
}

void LogDebug2(ErrorImpl* log, bool suppress, const std::wstring& format, const std::wstring& a, const std::wstring& b)
{
    if (!suppress)
    {
        LogDebugFormat(log, format, a, b);
    }
}

void LogErrorWString(ErrorImpl* log, bool ok, const std::wstring& format, const std::wstring& value)
{
    LogErrorFormat(log, ok, format, value);
}

void LogErrorInt(ErrorImpl* log, bool ok, const std::wstring& format, std::int32_t value)
{
    LogErrorFormat(log, ok, format, value);
}

std::wstring FloatToWString(float value)
{
    std::wostringstream stream;
    stream << value;
    return stream.str();
}

std::wstring ULongToWString(std::uint32_t value)
{
    return std::to_wstring(value);
}

std::uint32_t StringToULong(const std::string& text)
{
    std::istringstream stream(text);
    std::uint32_t value = 0;
    // Reading stops at the first character that is not a digit, so "12px" gives 12. Text that does
    // not start with a number, or a number too large for 32 bits, gives 0.
    if (!(stream >> value))
    {
        return 0;
    }
    return value;
}

bool StringToBool(const std::string& text)
{
    std::istringstream stream(text);
    bool value = false;
    // Without boolalpha the stream expects a number: "1" gives true and "0" false, while "true"
    // and "2" fail to read and give false.
    if (!(stream >> value))
    {
        return false;
    }
    return value;
}
