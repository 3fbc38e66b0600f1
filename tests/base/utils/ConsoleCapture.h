/*
 * Log hooks put in place by a capture object append console and error lines to one shared list,
 * which the test then searches or counts. Since the list belongs to no single capture, a new one
 * empties it for all of them, so two captures must not overlap.
 */
#pragma once
// Collects console and error log lines while a test runs.
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"

#include <string>
#include <vector>

namespace filestest
{
inline std::vector<std::wstring>& CapturedLines()
{
    static std::vector<std::wstring> lines;
    return lines;
}

inline void RecordLine(std::wstring line)
{
    CapturedLines().push_back(std::move(line));
}

class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        CapturedLines().clear();
        ERROR()->consoleEnabled = true;
        ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordLine));
        ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordLine));
    }
    ~ConsoleCapture()
    {
        // The hooks go first: after DestroySingletons, ERROR() would be reaching for a log that is
        // already gone.
        ERROR()->SetConsoleHook(nullptr);
        ERROR()->SetErrorHook(nullptr);
        DestroySingletons(); // the log singleton would otherwise outlive the test
    }
    bool Contains(const std::wstring& part) const
    {
        for (const auto& line : CapturedLines())
        {
            if (line.find(part) != std::wstring::npos)
            {
                return true;
            }
        }
        return false;
    }
    std::size_t Count() const { return CapturedLines().size(); }
};
} // namespace filestest
