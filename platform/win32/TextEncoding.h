#pragma once
// Conversions at the boundary between the program's wide strings and the outside world:
// UTF-8 for host file names and terminals, UTF-16LE for the files that hold wide text,
// and Windows-1252, the program's "ANSI code page".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win32
{
std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);

// Decodes UTF-16LE units (surrogate pairs joined); a trailing odd byte is ignored.
std::wstring Utf16LeToWide(const std::uint8_t* bytes, std::size_t size);
// Encodes as UTF-16LE units (characters above U+FFFF become surrogate pairs).
std::vector<std::uint8_t> WideToUtf16Le(const std::wstring& text);

// Windows-1252: every byte maps to one character (the five undefined bytes map to themselves).
wchar_t Cp1252ToWide(unsigned char byte);
std::wstring Cp1252ToWide(const std::string& text);
// The inverse for the characters 1252 has; others keep their low byte, as the program expects.
unsigned char WideToCp1252(wchar_t ch);
std::string WideToCp1252(const std::wstring& text);
} // namespace win32
