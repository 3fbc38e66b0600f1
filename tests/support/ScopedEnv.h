#pragma once
// An environment variable set for one scope (a test) and put back as it was afterwards.
#include <cstdlib>
#include <string>

namespace testsupport
{
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        const char* previous = std::getenv(name);
        m_hadPrevious = previous != nullptr;
        m_previous = previous ? previous : "";
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_hadPrevious)
        {
            setenv(m_name.c_str(), m_previous.c_str(), 1);
        }
        else
        {
            unsetenv(m_name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_previous;
    bool m_hadPrevious = false;
};
} // namespace testsupport
