/*
 * Finds temporaries by the form of their names and deletes those whose writer is gone.
 * RemoveSafeWriteLeftovers starts Sweep, which walks the folders, lets IsSafeWriteTemporaryName
 * extract the process id from each name and asks IsRunningWriter about it. Doubtful cases count as
 * running, so a file is kept rather than lost.
 */
#include "platform/win32/SafeWriteLeftovers.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace win32
{
namespace
{
bool AllDigits(const std::string& text, std::size_t from, std::size_t to)
{
    if (from >= to)
    {
        return false;
    }
    for (std::size_t i = from; i < to; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
        {
            return false;
        }
    }
    return true;
}

std::string ExecutableOf(const std::string& procEntry)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(procEntry, error);
    return error ? std::string() : target.filename().string();
}

// A folder that cannot be opened sets error and is skipped without a report. Depth 0 covers the
// folder alone, depth 1 its direct sub-folders too.
void Sweep(const std::filesystem::path& folder, int depth, std::vector<std::string>& removed)
{
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
    {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code statError;
        // Tested first because is_directory and is_regular_file follow links and would lead out of
        // the tree.
        if (entry.is_symlink(statError))
        {
            continue;
        }
        if (entry.is_directory(statError))
        {
            if (depth > 0)
            {
                Sweep(entry.path(), depth - 1, removed);
            }
            continue;
        }
        long owner = 0;
        if (!entry.is_regular_file(statError) || !IsSafeWriteTemporaryName(entry.path().filename().string(), owner) ||
            IsRunningWriter(owner))
        {
            continue;
        }
        std::error_code removeError;
        if (std::filesystem::remove(entry.path(), removeError))
        {
            removed.push_back(entry.path().string());
        }
    }
}
} // namespace

// Reads the name from its end: in "a.sav.1234-7.tmp" the digits after the last dash are the
// counter, those between the dot and the dash give owner 1234. Earlier dots and dashes belong to
// the target's name.
bool IsSafeWriteTemporaryName(const std::string& fileName, long& owner)
{
    static const std::string kSuffix = ".tmp";
    if (fileName.size() <= kSuffix.size() ||
        fileName.compare(fileName.size() - kSuffix.size(), kSuffix.size(), kSuffix))
    {
        return false;
    }
    const std::size_t end = fileName.size() - kSuffix.size();
    const std::size_t dash = fileName.rfind('-', end - 1);
    if (dash == std::string::npos || !AllDigits(fileName, dash + 1, end))
    {
        return false;
    }
    const std::size_t dot = fileName.rfind('.', dash);
    // The name of the file written comes first: a temporary is never a bare "<pid>-<n>.tmp".
    if (dot == std::string::npos || dot == 0 || !AllDigits(fileName, dot + 1, dash) || dash - dot - 1 > 10)
    {
        return false;
    }
    owner = std::stol(fileName.substr(dot + 1, dash - dot - 1));
    return owner > 0;
}

bool IsRunningWriter(long processId)
{
    if (processId <= 0)
    {
        return false;
    }
    if (processId == static_cast<long>(::getpid()))
    {
        return true;
    }
    // Signal 0 only tests for existence. An error other than ESRCH, such as a refused permission,
    // still means that the process exists.
    if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH)
    {
        return false;
    }
    // The id may have been given to another program since; only a copy of this one writes these.
    const std::string other = ExecutableOf("/proc/" + std::to_string(processId) + "/exe");
    // An unreadable link gives an empty name and counts as running.
    return other.empty() || other == ExecutableOf("/proc/self/exe");
}

std::vector<std::string> RemoveSafeWriteLeftovers(const std::string& hostFolder, int depth)
{
    std::vector<std::string> removed;
    Sweep(hostFolder, depth, removed);
    return removed;
}
} // namespace win32
