#pragma once
// Work done without the rights of root, for the tests of files the player cannot read: the tests
// run as root, who reads a file of mode 000 all the same. A forked child takes the rights of
// "nobody" and hands back what came of its work as text; run as another user, the child keeps
// that user's rights, which a mode of 000 already keeps out.
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{
inline constexpr uid_t kNobody = 65534;

// Gives the folder and everything below it to "nobody" when the tests run as root, so the child
// can go through, write and rename there. Files made unreadable afterwards stay root's. False
// when the child could not even reach the folder: a folder above it keeps others out.
inline bool OpenFolderToChild(const std::filesystem::path& folder)
{
    if (geteuid() != 0)
    {
        return true;
    }
    if (chown(folder.c_str(), kNobody, kNobody) != 0)
    {
        return false;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    {
        if (lchown(entry.path().c_str(), kNobody, kNobody) != 0)
        {
            return false;
        }
    }
    for (std::filesystem::path above = folder.parent_path(); !above.empty(); above = above.parent_path())
    {
        struct stat st
        {
        };
        if (stat(above.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0)
        {
            return false;
        }
        if (above == above.root_path())
        {
            break;
        }
    }
    return true;
}

// Makes the file one the child cannot read: mode 000, and root's when the tests run as root.
inline bool MakeUnreadableToChild(const std::filesystem::path& file)
{
    return chmod(file.c_str(), 0) == 0 && (geteuid() != 0 || chown(file.c_str(), 0, 0) == 0);
}

// Runs work in a forked child without root's rights and hands back the text it gave. The child
// ends without running the test program's clean-up (its temporary folders stay for the parent).
// "child could not drop root's rights" or "child gave no answer" when it did not get that far.
template <class Work> std::string RunWithoutRootRights(Work work)
{
    int channel[2];
    if (pipe(channel) != 0)
    {
        return "no pipe for the child";
    }
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        std::string text;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
        {
            text = "child could not drop root's rights";
        }
        else
        {
            text = work();
        }
        (void)!write(channel[1], text.data(), text.size());
        close(channel[1]);
        _exit(0);
    }
    close(channel[1]);
    std::string told;
    char buffer[512];
    for (ssize_t got; child > 0 && (got = read(channel[0], buffer, sizeof(buffer))) > 0;)
    {
        told.append(buffer, static_cast<std::size_t>(got));
    }
    close(channel[0]);
    if (child > 0)
    {
        waitpid(child, nullptr, 0);
    }
    return told.empty() ? "child gave no answer" : told;
}
} // namespace testsupport
