/*
 * Builds the debug text lines through one printf-style formatter. The typed helpers choose a
 * format string and pass on the label and value; FormatViewerText does the measuring and writing.
 */
#include "engine/main/core/ViewerStrings.h"

#include <cstdarg>
#include <cstdio>

std::string FormatViewerText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass has no buffer and only measures. It uses up its argument list, so it gets the
    // copy and args stays fresh for the second pass.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // An empty result or a negative error code leaves the text empty.
    if (length > 0)
    {
        text.resize(static_cast<std::size_t>(length));
        // The extra one makes room for the terminating null, which lands on the string's own
        // terminator: a text of 3 characters passes 4.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

std::string MakeViewerHeaderString(const char* className)
{
    return FormatViewerText("--- %s ---", className);
}

std::string MakeBoolViewerString(const char* label, bool value)
{
    return FormatViewerText(value ? "%s = true" : "%s = false", label);
}

std::string MakeByteViewerString(const char* label, std::uint8_t value)
{
    return FormatViewerText("%s = %u", label, static_cast<unsigned>(value));
}

std::string MakeShortViewerString(const char* label, std::int16_t value)
{
    return FormatViewerText("%s = %hd", label, value);
}

std::string MakeUShortViewerString(const char* label, std::uint16_t value)
{
    return FormatViewerText("%s = %hu", label, value);
}

std::string MakeIntViewerString(const char* label, std::int32_t value)
{
    return FormatViewerText("%s = %d", label, value);
}

std::string MakeUIntViewerString(const char* label, std::uint32_t value)
{
    return FormatViewerText("%s = %u", label, value);
}

std::string MakeFloatViewerString(const char* label, float value)
{
    return FormatViewerText("%s = %g", label, static_cast<double>(value));
}

std::string MakePointerViewerString(const char* label, const void* value)
{
    return FormatViewerText("%s = %p", label, value);
}

std::string MakeStringViewerString(const char* label, const char* value)
{
    // A null value gets its own format, so it is not handed to %s.
    return value ? FormatViewerText("%s = %s", label, value) : FormatViewerText("%s = NULL", label);
}

std::string MakeEnumViewerString(const char* label, std::uint32_t value, const char* const* names, std::uint32_t count)
{
    if (value < count)
    {
        // The table must hold at least count entries. With a count of 3, value 2 prints names[2]
        // and value 3 prints UNKNOWN(3).
        return FormatViewerText("%s = %s", label, names[value]);
    }
    return FormatViewerText("%s = UNKNOWN(%u)", label, value);
}
