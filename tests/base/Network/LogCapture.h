#pragma once
// Collects the console lines written while it lives, with the logs in a private folder that is
// removed when the test program ends.
#include <string>
#include <vector>

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::wstring>& Lines() const;
    // Lines holding the text.
    int Count(const std::wstring& text) const;
    void Clear();
};
