/*
 * Builds player texts in two steps: a label is turned into its singular or plural text, then the
 * values are written into its placeholders from left to right. The public functions differ in the
 * kinds of value they take; numbers become text first, so a single fill step serves them all. The
 * language object may be null, in which case the label is used as the text.
 */
#include "base/Application/LanguageFormat.h"

#include "base/Application/LanguageImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"

#include <initializer_list>
#include <locale>
#include <sstream>

namespace
{
template <class T> std::wstring NumberText(T value)
{
    std::wostringstream stream;
    // The classic locale has no digit grouping, so 1000000 stays "1000000" whatever the global
    // locale is.
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

// Works on its own copy of the text. "<value> of <value>" with "3" and "10" becomes "3 of 10"; a
// value that finds no placeholder left is dropped.
std::wstring Fill(std::wstring text, std::initializer_list<std::wstring> values)
{
    for (const std::wstring& value : values)
    {
        ReplaceFirst(text, kValuePlaceholder, value);
    }
    return text;
}

// Without loaded tables there is no text at all; the label stands for it then too.
std::wstring Textual(LanguageImpl* language, const std::wstring& label)
{
    // GetText may answer with a shared entry that a later miss overwrites. Returning the string by
    // value copies it before that can happen.
    return language && language->IsLoaded() ? language->GetText(label).textual : label;
}

std::wstring Plural(LanguageImpl* language, const std::wstring& label)
{
    return language && language->IsLoaded() ? language->GetText(label).textualplural : label;
}
} // namespace

std::wstring FormatTextInt64(LanguageImpl* language, const std::wstring& label, std::int64_t value)
{
    return Fill(Textual(language, label), {NumberText(static_cast<long long>(value))});
}

std::wstring FormatTextULong(LanguageImpl* language, const std::wstring& label, std::uint32_t value)
{
    return Fill(Textual(language, label), {NumberText(static_cast<unsigned long>(value))});
}

std::wstring FormatTextTwoShorts(LanguageImpl* language, const std::wstring& label, std::int16_t a, std::int16_t b)
{
    return Fill(Textual(language, label), {NumberText(static_cast<int>(a)), NumberText(static_cast<int>(b))});
}

std::wstring FormatTextTwoWStrings(LanguageImpl* language, const std::wstring& label, const std::wstring& a,
                                   const std::wstring& b)
{
    return Fill(Textual(language, label), {a, b});
}

std::wstring FormatPluralTwoWStrings(LanguageImpl* language, const std::wstring& label, const std::wstring& a,
                                     const std::wstring& b)
{
    return Fill(Plural(language, label), {a, b});
}

std::wstring FormatTextThreeWStrings(LanguageImpl* language, const std::wstring& label, const std::wstring& a,
                                     const std::wstring& b, const std::wstring& c)
{
    return Fill(Textual(language, label), {a, b, c});
}

std::wstring FormatTextWStringFloatWString(LanguageImpl* language, const std::wstring& label, const std::wstring& a,
                                           float value, const std::wstring& b)
{
    // The order of the list is the order of the placeholders, so the number lands in the second
    // one, between the two strings.
    return Fill(Textual(language, label), {a, FloatToWString(value), b});
}
