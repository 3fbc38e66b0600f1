#pragma once
// The lines a shader library writes while it loads its files: each also goes to the shader debug
// output, and tests read them back.
#include <string>
#include <vector>

class ShaderLoadTrace
{
public:
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const std::vector<std::string>& Lines() const { return m_kLines; }

private:
    std::vector<std::string> m_kLines;
};
