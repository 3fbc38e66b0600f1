#pragma once
// Collects the console, error and debug lines written while a test runs.
#include <string>
#include <vector>

class LogLines
{
public:
    explicit LogLines(const std::wstring& logFolder);
    ~LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    int Console(const std::wstring& text) const;
    int Errors(const std::wstring& text) const;
    int Debug(const std::wstring& text) const;
    // The debug lines collected so far, one per line, for a failure message.
    std::string DebugText() const;
    void Clear();

private:
    bool m_debugWasEnabled = false;
};
