/*
 * Converts texts between narrow and wide form, folds case and fills in placeholders. The ToWide
 * and ToNarrow overloads with an out parameter do the code page work and the value-returning
 * functions wrap them, so a change to the mapping belongs in those two. WidenBytes goes round that
 * mapping.
 */
#include "base/utils/StringConvert.h"

#include "platform/win32/TextEncoding.h"

void ToWide(std::wstring& out, const std::string& in)
{
    out = win32::Cp1252ToWide(in);
}

void ToNarrow(std::string& out, const std::wstring& in)
{
    out.clear();
    // Each wide character gives exactly one byte, so this reserve covers the whole result.
    out.reserve(in.size());
    for (wchar_t ch : in)
    {
        out.push_back(static_cast<char>(win32::WideToCp1252(ch)));
    }
}

std::wstring ToWide(const std::string& in)
{
    std::wstring out;
    ToWide(out, in);
    return out;
}

std::string ToNarrow(const std::wstring& in)
{
    std::string out;
    ToNarrow(out, in);
    return out;
}

std::string& ToNarrowString(std::string& out, const std::wstring& in)
{
    ToNarrow(out, in);
    return out;
}

std::wstring StringToWString(const std::string& in)
{
    return ToWide(in);
}

std::wstring WStringFromString(const std::string& in)
{
    return ToWide(in);
}

std::wstring CStringToWString(const char* in)
{
    // Building a std::string from null is undefined, hence the test before it.
    return in ? ToWide(std::string(in)) : std::wstring();
}

bool StringListToWide(std::vector<std::wstring>& out, const std::vector<std::string>& in)
{
    out.clear();
    out.reserve(in.size());
    for (const std::string& entry : in)
    {
        out.push_back(ToWide(entry));
    }
    return !out.empty();
}

std::wstring WidenBytes(const std::string& in)
{
    std::wstring out;
    out.reserve(in.size());
    for (char ch : in)
    {
        // Going through unsigned char keeps byte 0xE4 at 0x00E4; a signed char would be
        // sign-extended.
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(ch)));
    }
    return out;
}

wchar_t LowerChar(wchar_t ch)
{
    // Upper and lower case lie 32 apart: 'A' (65) becomes 'a' (97), while an umlaut stays as it
    // is.
    return (ch >= L'A' && ch <= L'Z') ? static_cast<wchar_t>(ch + 32) : ch;
}

char LowerChar(char ch)
{
    return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
}

void LowerCaseInPlace(std::wstring& text)
{
    for (auto& ch : text)
    {
        ch = LowerChar(ch);
    }
}

void LowerCaseInPlace(std::string& text)
{
    for (auto& ch : text)
    {
        ch = LowerChar(ch);
    }
}

std::wstring LowerCase(std::wstring text)
{
    LowerCaseInPlace(text);
    return text;
}

std::string LowerCase(std::string text)
{
    LowerCaseInPlace(text);
    return text;
}

bool ReplaceFirst(std::wstring& text, const std::wstring& placeholder, const std::wstring& value)
{
    // find reports an empty placeholder at position 0, which would put the value in front of the
    // text.
    if (placeholder.empty())
    {
        return false;
    }
    const std::size_t pos = text.find(placeholder);
    if (pos == std::wstring::npos)
    {
        return false;
    }
    text.replace(pos, placeholder.size(), value);
    return true;
}
