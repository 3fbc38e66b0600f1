#pragma once
// Debug descriptions of engine objects: one text line per field, appended to an array.
#include <cstdint>
#include <string>
#include <vector>

using NiViewerStringsArray = std::vector<std::string>;

std::string MakeViewerHeaderString(const char* className);
std::string MakeBoolViewerString(const char* label, bool value);
std::string MakeByteViewerString(const char* label, std::uint8_t value);
std::string MakeShortViewerString(const char* label, std::int16_t value);
std::string MakeUShortViewerString(const char* label, std::uint16_t value);
std::string MakeIntViewerString(const char* label, std::int32_t value);
std::string MakeUIntViewerString(const char* label, std::uint32_t value);
std::string MakeFloatViewerString(const char* label, float value);
std::string MakePointerViewerString(const char* label, const void* value);
// "NULL" stands in for a missing text.
std::string MakeStringViewerString(const char* label, const char* value);
// "%s = %s" with an enumerator's text; values outside the table read "UNKNOWN(n)".
std::string MakeEnumViewerString(const char* label, std::uint32_t value, const char* const* names, std::uint32_t count);

// printf-style formatting into a string of whatever length the text needs.
std::string FormatViewerText(const char* format, ...) __attribute__((format(printf, 1, 2)));
