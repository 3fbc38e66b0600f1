#pragma once
// Work done without the rights of root, for the tests of files the player cannot read: the tests
// run as root, who reads a file of mode 000 all the same. A forked child gives up root's power to
// pass over file modes (it stays root otherwise, so it still goes through every folder on the way
// that root owns, however closed to others: a clone in a private folder works too) and hands back
// what came of its work as text; run as another user, the child keeps that user's rights, which a
// mode of 000 already keeps out.
#include <filesystem>
#include <linux/capability.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{
// Kept for the callers: the child works as the folder's owner, so nothing has to be handed over.
inline bool OpenFolderToChild(const std::filesystem::path& folder)
{
    return std::filesystem::is_directory(folder);
}

// The calling process gives up passing over file modes (reading, writing and searching), for good.
inline bool DropFileModeOverride()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
    {
        return false;
    }
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
    {
        const unsigned mask = 1u << capability;
        data[0].effective &= ~mask;
        data[0].permitted &= ~mask;
        data[0].inheritable &= ~mask;
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// Makes the file one the child cannot read: mode 000, and root's when the tests run as root.
inline bool MakeUnreadableToChild(const std::filesystem::path& file)
{
    return chmod(file.c_str(), 0) == 0 && (geteuid() != 0 || chown(file.c_str(), 0, 0) == 0);
}

// Runs work in a forked child without root's rights and hands back the text it gave. The child
// ends without running the test program's clean-up (its temporary folders stay for the parent).
// "child could not give up passing over file modes" or "child gave no answer" when it did not get that far.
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
        if (geteuid() == 0 && !DropFileModeOverride())
        {
            text = "child could not give up passing over file modes";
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
