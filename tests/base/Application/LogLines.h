#pragma once
// Collects the console and error lines written while a test runs.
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
    void Clear();
};
