/*
 * Words a start problem for the player and reports it, and helps with the file concerned.
 * ReportStartFault takes its text from StartFaultMessage, which puts an optional first line before
 * DescribeStartFault's path, problem and consequence. The last two functions stand apart: one
 * finds the system's reason for an unreadable file, the other moves a damaged one away.
 */
#include "base/Application/StartFault.h"

#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/PathResolver.h"
#include "platform/win32/TextEncoding.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace
{
std::wstring WhatIsWrong(const StartFault& fault)
{
    const std::wstring thing = fault.folder ? L"the folder" : L"the file";
    std::wstring what;
    switch (fault.kind)
    {
    case StartFaultKind::missing:
        what = thing + L" does not exist";
        break;
    case StartFaultKind::unreadable:
        what = thing + L" cannot be read";
        break;
    case StartFaultKind::damaged:
        what = thing + L" is damaged";
        break;
    case StartFaultKind::notWritable:
        what = fault.folder ? L"the folder cannot be created or written" : L"the file cannot be written";
        break;
    }
    if (!fault.detail.empty())
    {
        what += L" (" + fault.detail + L")";
    }
    return what;
}
} // namespace

std::wstring DescribeStartFault(const StartFault& fault)
{
    std::wstring next = fault.outcome == StartFaultOutcome::programEnds
                            ? L"The program ends."
                            : L"The program goes on with the default settings.";
    // Both default outcomes share the sentence above; only the kept file adds the warning about
    // saving.
    if (fault.outcome == StartFaultOutcome::defaultsUsedFileKept)
    {
        next += L" The file is left as it is: settings changed now are not saved.";
    }
    std::error_code error;
    std::filesystem::path host(win32::ResolvePath(fault.programPath));
    // This form reports failure through error instead of throwing; the resolved path is then shown
    // as it is. The normalising works on the text alone, turning "/games/./a.def" into
    // "/games/a.def".
    const std::filesystem::path absolute = std::filesystem::absolute(host, error);
    if (!error)
    {
        host = absolute.lexically_normal();
    }
    return win32::Utf8ToWide(host.string()) + L": " + WhatIsWrong(fault) + L". " + next;
}

std::wstring StartFaultMessage(const std::wstring& firstLine, const StartFault& fault)
{
    const std::wstring description = DescribeStartFault(fault);
    return firstLine.empty() ? description : firstLine + L"\n" + description;
}

void ReportStartFault(const std::wstring& caption, const std::wstring& firstLine, const StartFault& fault)
{
    const std::wstring text = StartFaultMessage(firstLine, fault);
    ErrorImpl* log = ERROR();
    // Asked before the line is logged, so the choice rests on whether a hook was there to show
    // that line.
    const bool reporterShows = log->HasErrorHook();
    LogError(LOGSOURCE(), false, text);
    if (!reporterShows)
    {
        MessageBoxW(nullptr, text.c_str(), caption.c_str(),
                    MB_OK | (fault.outcome == StartFaultOutcome::programEnds ? MB_ICONERROR : MB_ICONWARNING));
    }
}

std::wstring UnreadableReason(const std::wstring& programPath)
{
    std::FILE* file = _wfopen(programPath.c_str(), L"rb");
    if (file)
    {
        std::fclose(file);
        return std::wstring();
    }
    // errno is read right after the failed open, before another call can change it. Should it be
    // 0, EIO stands in, so a failure does not come back as the empty text that means readable.
    const int error = errno;
    return win32::Utf8ToWide(std::strerror(error != 0 ? error : EIO));
}

bool KeepDamagedFileAside(const std::wstring& programPath)
{
    const std::wstring aside = programPath + L".damaged";
    // Without the replace flag the move would fail as soon as an older ".damaged" file exists.
    if (!MoveFileExW(programPath.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        return false;
    }
    LogConsoleWString(LOGSOURCE(), L"The damaged file was kept as #", aside);
    return true;
}
