/*
 * Builds a screenshot's path from folder, name and a date and time stamp; plain string joining
 * that creates no folder and checks for no existing file.
 */
#include "base/graphic/utilities/ScreenshotName.h"

namespace
{
std::wstring Stamp(const SYSTEMTIME& when)
{
    wchar_t date[32] = {};
    wchar_t time[32] = {};
    // A return of 0 means failure; the buffer is then emptied, so the stamp just lacks that half.
    if (GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &when, L"yyyyMMdd", date, 32) == 0)
    {
        date[0] = L'\0';
    }
    if (GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, TIME_FORCE24HOURFORMAT, &when, L"_hhmmss", time, 32) == 0)
    {
        time[0] = L'\0';
    }
    return std::wstring(date) + time;
}
} // namespace

std::wstring ScreenshotFileName(const std::wstring& folder, const std::wstring& name, const SYSTEMTIME& when,
                                const std::wstring& screenshotsFolder)
{
    if (folder.empty())
    {
        std::wstring path = screenshotsFolder;
        if (!name.empty())
        {
            path += name + L"_";
        }
        return path + Stamp(when);
    }
    // A name given with a folder gets no stamp, so repeating both repeats the path.
    return folder + L"\\" + (name.empty() ? Stamp(when) : name);
}
