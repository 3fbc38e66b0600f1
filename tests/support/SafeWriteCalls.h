#pragma once
// Watches the system calls of the platform's safe writer while it lives: logs them in order,
// and can make one of them fail or end the process right before it happens (a kill at that
// step). Header-only, so only the test programs that use it link the platform layer for it.
#include "platform/win32/SafeFileWriter.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport
{
class SafeWriteCalls
{
public:
    SafeWriteCalls() : m_previous(win32::ReplaceSafeFileCalls(Watching())) { Active() = this; }
    ~SafeWriteCalls()
    {
        win32::ReplaceSafeFileCalls(m_previous);
        Active() = nullptr;
    }
    SafeWriteCalls(const SafeWriteCalls&) = delete;
    SafeWriteCalls& operator=(const SafeWriteCalls&) = delete;

    // One entry per call: "open", "write", "sync file", "close", "link", "rename", "sync folder",
    // each followed by the path it names, if any ("rename <to>", "sync folder <folder>").
    const std::vector<std::string>& Log() const { return m_log; }
    void Clear() { m_log.clear(); }
    int Count(const std::string& call) const
    {
        int count = 0;
        for (const std::string& entry : m_log)
        {
            count += entry.compare(0, call.size(), call) == 0 ? 1 : 0;
        }
        return count;
    }
    // The position of the first entry from `from` on that begins with `call`; -1 when none.
    int Find(const std::string& call, int from = 0) const
    {
        for (int i = from; i < static_cast<int>(m_log.size()); ++i)
        {
            if (m_log[static_cast<std::size_t>(i)].compare(0, call.size(), call) == 0)
            {
                return i;
            }
        }
        return -1;
    }
    // Empty when the log shows a finished save of target (a host path): the new bytes synced,
    // then renamed over target, then target's folder synced; otherwise what is missing.
    std::string CheckSyncedSave(const std::string& target) const
    {
        int rename = -1;
        for (int i = 0; i < static_cast<int>(m_log.size()); ++i)
        {
            if (m_log[static_cast<std::size_t>(i)] == "rename " + target)
            {
                rename = i;
            }
        }
        if (rename < 0)
        {
            return "no rename over " + target;
        }
        const int sync = LastBefore("sync file", rename);
        if (sync < 0 || LastBefore("close", rename) < sync)
        {
            return "the new bytes were not synced before the rename";
        }
        const std::string folder = target.substr(0, target.find_last_of('/'));
        if (Find("sync folder " + folder, rename) < 0)
        {
            return "the folder " + folder + " was not synced after the rename";
        }
        return std::string();
    }
    // The next call of this kind fails with the error instead of happening.
    void FailNext(const std::string& call, int error)
    {
        m_failCall = call;
        m_failError = error;
    }
    // Call number `index` (from 1, all kinds counted) kills the process before it happens.
    void KillAt(int index) { m_killAt = index; }

private:
    int LastBefore(const std::string& call, int before) const
    {
        for (int i = before - 1; i >= 0; --i)
        {
            if (m_log[static_cast<std::size_t>(i)].compare(0, call.size(), call) == 0)
            {
                return i;
            }
        }
        return -1;
    }

    static SafeWriteCalls*& Active()
    {
        static SafeWriteCalls* active = nullptr;
        return active;
    }

    // Logs the call; false when it is to fail (errno set).
    static bool Enter(const std::string& call, const char* path)
    {
        SafeWriteCalls* self = Active();
        self->m_log.push_back(path ? call + " " + path : call);
        if (self->m_killAt == static_cast<int>(self->m_log.size()))
        {
            ::kill(::getpid(), SIGKILL);
        }
        if (!self->m_failCall.empty() && self->m_failCall == call)
        {
            self->m_failCall.clear();
            errno = self->m_failError;
            return false;
        }
        return true;
    }

    static win32::SafeFileCalls Watching()
    {
        const win32::SafeFileCalls& real = win32::DefaultSafeFileCalls();
        win32::SafeFileCalls calls = real;
        calls.open = [](const char* path, int flags, mode_t mode)
        { return Enter("open", path) ? win32::DefaultSafeFileCalls().open(path, flags, mode) : -1; };
        calls.write = [](int fd, const void* data, std::size_t size) -> ssize_t
        { return Enter("write", nullptr) ? win32::DefaultSafeFileCalls().write(fd, data, size) : -1; };
        calls.syncFile = [](int fd)
        { return Enter("sync file", nullptr) ? win32::DefaultSafeFileCalls().syncFile(fd) : -1; };
        calls.close = [](int fd)
        {
            // The descriptor goes whatever the answer, as with the real call.
            const bool ok = Enter("close", nullptr);
            const int error = errno;
            const int result = win32::DefaultSafeFileCalls().close(fd);
            if (!ok)
            {
                errno = error;
                return -1;
            }
            return result;
        };
        calls.link = [](const char* from, const char* to)
        { return Enter("link", to) ? win32::DefaultSafeFileCalls().link(from, to) : -1; };
        calls.rename = [](const char* from, const char* to)
        { return Enter("rename", to) ? win32::DefaultSafeFileCalls().rename(from, to) : -1; };
        calls.syncFolder = [](const char* folder)
        { return Enter("sync folder", folder) ? win32::DefaultSafeFileCalls().syncFolder(folder) : -1; };
        return calls;
    }

    win32::SafeFileCalls m_previous;
    std::vector<std::string> m_log;
    std::string m_failCall;
    int m_failError = 0;
    int m_killAt = 0;
};
} // namespace testsupport
