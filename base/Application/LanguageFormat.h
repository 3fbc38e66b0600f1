#pragma once
// Texts of language labels with values put in: each value replaces the first "<value>" left in
// the text, in order. A label the tables lack gives the label itself; a text without a
// placeholder comes back unchanged. Numbers are written in the classic locale.
#include <cstdint>
#include <string>

class LanguageImpl;

inline constexpr const wchar_t* kValuePlaceholder = L"<value>";

std::wstring FormatTextInt64(LanguageImpl* language, const std::wstring& label, std::int64_t value);
std::wstring FormatTextULong(LanguageImpl* language, const std::wstring& label, std::uint32_t value);
std::wstring FormatTextTwoShorts(LanguageImpl* language, const std::wstring& label, std::int16_t a, std::int16_t b);
std::wstring FormatTextTwoWStrings(LanguageImpl* language, const std::wstring& label, const std::wstring& a,
                                   const std::wstring& b);
// The same from the label's plural text.
std::wstring FormatPluralTwoWStrings(LanguageImpl* language, const std::wstring& label, const std::wstring& a,
                                     const std::wstring& b);
std::wstring FormatTextThreeWStrings(LanguageImpl* language, const std::wstring& label, const std::wstring& a,
                                     const std::wstring& b, const std::wstring& c);
// The float as FloatToWString writes it.
std::wstring FormatTextWStringFloatWString(LanguageImpl* language, const std::wstring& label, const std::wstring& a,
                                           float value, const std::wstring& b);
