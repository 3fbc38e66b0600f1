/*
 * Searches the PATH folders in order for an executable, and runs shell commands through a pipe
 * that collects their output.
 */
#include "HostCommands.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace testsupport
{
std::string FindProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The start may equal the length, so that a trailing colon still yields its empty entry, which
    // is searched as the current folder.
    while (start <= folders.size())
    {
        const std::size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
        {
            return candidate;
        }
        if (end == std::string::npos)
        {
            break;
        }
        start = end + 1;
    }
    return {};
}

std::string RunCommand(const std::string& command, int& status)
{
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
    {
        status = -1;
        return {};
    }
    std::string output;
    char buffer[4096];
    // Reads until the pipe ends, as a long line arrives in several pieces.
    while (std::fgets(buffer, sizeof(buffer), pipe))
    {
        output += buffer;
    }
    status = pclose(pipe);
    return output;
}
} // namespace testsupport
