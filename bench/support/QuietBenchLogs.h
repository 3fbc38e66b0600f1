#pragma once
// The benchmarks' log set-up: the log files go to the fixture's own folder (removed with it), and
// neither the console nor the debugger gets the lines, so writing them is not timed as well.
#include "base/utils/ErrorImpl.h"

#include <string>

namespace benchsupport
{
inline void QuietBenchLogs(const std::wstring& programFolder)
{
    SetLogFolder(programFolder + L"\\");
    ERROR()->consoleEnabled = false;
    ERROR()->debugEnabled = false;
}
} // namespace benchsupport
