#pragma once
// Collects the debug and console lines written while it lives, with the logs in a private folder.
#include <string>
#include <vector>

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::wstring>& DebugLines() const;
    const std::vector<std::wstring>& ConsoleLines() const;
    // Lines whose comment holds the text.
    int CountDebug(const std::wstring& text) const;
    void Clear();
};
