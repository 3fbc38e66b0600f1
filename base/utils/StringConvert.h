#pragma once
// Narrow/wide conversions in the program's ANSI code page (Windows-1252) and the framework's
// lower-casing, which changes only the letters A to Z.
#include <string>
#include <vector>

void ToWide(std::wstring& out, const std::string& in);
void ToNarrow(std::string& out, const std::wstring& in);
std::wstring ToWide(const std::string& in);
std::string ToNarrow(const std::wstring& in);
// The whole game's wide-to-narrow conversion; returns the out text for chaining.
std::string& ToNarrowString(std::string& out, const std::wstring& in);
std::wstring StringToWString(const std::string& in);
std::wstring WStringFromString(const std::string& in);
// A narrow C text widened (ANSI code page); null gives the empty text.
std::wstring CStringToWString(const char* in);
// Clears `out` and appends the wide form of every entry of `in` in order; true when `out` is not
// empty. Lists of any length.
bool StringListToWide(std::vector<std::wstring>& out, const std::vector<std::string>& in);
// Each byte becomes the character of the same number (ini texts read as single bytes).
std::wstring WidenBytes(const std::string& in);

wchar_t LowerChar(wchar_t ch);
char LowerChar(char ch);
std::wstring LowerCase(std::wstring text);
std::string LowerCase(std::string text);
void LowerCaseInPlace(std::wstring& text);
void LowerCaseInPlace(std::string& text);

// Replaces the first occurrence of `placeholder` in `text` by `value`; false when there is none.
bool ReplaceFirst(std::wstring& text, const std::wstring& placeholder, const std::wstring& value);
