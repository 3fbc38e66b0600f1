#pragma once
// The file name of a screenshot, without extension (the writer adds the one of its format):
//   no folder:  <screenshots folder><name>_yyyyMMdd_hhmmss, or without a name yyyyMMdd_hhmmss;
//   a folder:   <folder>\<name>, or without a name <folder>\yyyyMMdd_hhmmss.
// Hours count to 24 whatever the locale says.
#include "platform/win32/DateTimeFormat.h"

#include <string>

// `screenshotsFolder` ends with a backslash.
std::wstring ScreenshotFileName(const std::wstring& folder, const std::wstring& name, const SYSTEMTIME& when,
                                const std::wstring& screenshotsFolder);
