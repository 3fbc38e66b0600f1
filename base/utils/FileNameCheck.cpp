/*
 * Compares the whole name with the dot names but tests each character for control codes and
 * separators, so "..a" passes while "a/b" and "C:" fail.
 */
#include "base/utils/FileNameCheck.h"

namespace
{
bool IsControlCharacter(wchar_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/' || c == L':';
}
} // namespace

bool IsValidFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
    {
        return false;
    }
    for (const wchar_t c : name)
    {
        if (IsControlCharacter(c) || IsSeparator(c))
        {
            return false;
        }
    }
    return true;
}
