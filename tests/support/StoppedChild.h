#pragma once
// A child process that does some work, tells the parent what came of it, then stops where it is
// until it is killed: a program killed in the middle of something, for the tests of what such a
// kill leaves behind.
#include <csignal>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{
// Runs work in a forked child, hands its text back (empty: it failed), and leaves the child
// waiting. The child's pid, or -1 when there is no child or the work gave no text.
template <class Work> pid_t StartStoppedChild(Work work, std::string& told)
{
    told.clear();
    int channel[2];
    if (pipe(channel) != 0)
    {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        const std::string text = work();
        (void)!write(channel[1], text.data(), text.size());
        close(channel[1]);
        for (;;)
        {
            pause();
        }
    }
    close(channel[1]);
    char buffer[512];
    for (ssize_t got; child > 0 && (got = read(channel[0], buffer, sizeof(buffer))) > 0;)
    {
        told.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    if (child > 0 && told.empty())
    {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

// Kills and reaps a child that is still there at the end of the scope, so a test that fails
// before its own kill leaves no process behind.
class ChildReaper
{
public:
    explicit ChildReaper(pid_t child) : m_child(child) {}
    ~ChildReaper()
    {
        if (m_child > 0 && waitpid(m_child, nullptr, WNOHANG) == 0)
        {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
    }
    ChildReaper(const ChildReaper&) = delete;
    ChildReaper& operator=(const ChildReaper&) = delete;

private:
    pid_t m_child;
};
} // namespace testsupport
