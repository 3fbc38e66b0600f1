/*
 * Checks that replacing a file leaves either the old content or the new one, never a mixture, even
 * after an error or a kill. The writer fills a temporary beside the target, and Commit syncs it,
 * renames it over the target and syncs the folder. SafeWriteCalls records these system calls in
 * order and can make one fail or kill the process at a given step, so it has to exist before the
 * save it observes. Most tests finish by listing the folder, which shows any temporary left
 * behind.
 */
#include "platform/win32/SafeFileWriter.h"

#include "SafeWriteCalls.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
// A directory is listed in no particular order, so the names are sorted to compare with a fixed
// list.
std::vector<std::string> Names(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Saves the text as a single piece. The false means that a missing folder is an error and is not
// created.
bool Save(const std::wstring& path, const std::string& text, std::string* failure = nullptr)
{
    return win32::WriteWholeFile(path, {{text.data(), text.size()}}, false, failure);
}
} // namespace

TEST(SafeFileWriter, PutsTheDataAndTheFolderOnDiskBeforeItAnswers)
{
    testsupport::TempFolder temp;
    temp.Write("save.dat", "old");
    testsupport::SafeWriteCalls calls;
    ASSERT_TRUE(Save(temp.ProgramPath() + L"\\save.dat", "new content"));
    EXPECT_EQ(temp.Read("save.dat"), "new content");

    // The new bytes are on disk before the rename, the rename before the folder's sync, and the
    // answer comes only after all of it.
    const int write = calls.Find("write");
    const int sync = calls.Find("sync file");
    const int close = calls.Find("close");
    const int rename = calls.Find("rename " + (temp.Path() / "save.dat").string());
    const int folder = calls.Find("sync folder " + temp.Path().string());
    // With the first index at 0 or more and each later one strictly greater, the chain also proves
    // that every call was found in the log.
    ASSERT_GE(write, 0);
    EXPECT_LT(write, sync);
    EXPECT_LT(sync, close);
    EXPECT_LT(close, rename);
    EXPECT_LT(rename, folder);
    // Nothing may follow the folder's sync, so it has to be the last entry.
    EXPECT_EQ(folder, static_cast<int>(calls.Log().size()) - 1);
    EXPECT_EQ(Names(temp.Path()), std::vector<std::string>{"save.dat"});
}

TEST(SafeFileWriter, AFailedStepIsAFailureAndKeepsTheOldFile)
{
    struct Case
    {
        const char* call;
        int error;
        const char* left; // the target's content afterwards
    };
    const Case cases[] = {
        {"open", EACCES, "old"},
        {"write", ENOSPC, "old"},
        {"sync file", EIO, "old"},
        {"close", EIO, "old"},
        {"rename", EACCES, "old"},
        // The new file is in place but not known to be on disk: no success is claimed.
        {"sync folder", EIO, "new"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        testsupport::TempFolder temp;
        temp.Write("save.dat", "old");
        testsupport::SafeWriteCalls calls;
        // Only the named call fails, with the given error number; a fresh folder for each case
        // keeps one failure from affecting the next.
        calls.FailNext(c.call, c.error);
        std::string failure;
        EXPECT_FALSE(Save(temp.ProgramPath() + L"\\save.dat", "new", &failure));
        EXPECT_EQ(temp.Read("save.dat"), c.left);
        // The message has to name the target by its host path, not the program path passed in, and
        // carry the system's text for the error.
        EXPECT_NE(failure.find((temp.Path() / "save.dat").string()), std::string::npos) << failure;
        EXPECT_NE(failure.find(std::strerror(c.error)), std::string::npos) << failure;
        EXPECT_EQ(Names(temp.Path()), std::vector<std::string>{"save.dat"}) << "no temporary stays behind";
    }
}

TEST(SafeFileWriter, AWriteThatFailedFailsEverythingAfterIt)
{
    testsupport::TempFolder temp;
    temp.Write("rec.dat", "old");
    win32::SafeFileWriter writer(temp.ProgramPath() + L"\\rec.dat");
    ASSERT_TRUE(writer.Open());
    const std::string big(100000, 'x'); // larger than the buffer: written at once
    {
        // The inner block ends the interference, so the refusals after it come from the failure
        // the writer remembers.
        testsupport::SafeWriteCalls calls;
        calls.FailNext("write", ENOSPC);
        EXPECT_FALSE(writer.Write(big.data(), big.size()));
    }
    // The disk has room again, but the file now has a gap: it must not take the old one's place.
    EXPECT_FALSE(writer.Write("tail", 4));
    EXPECT_FALSE(writer.Commit());
    EXPECT_EQ(temp.Read("rec.dat"), "old");
    // The writer still exists here, so the temporary was removed by the failed calls and not by
    // its destructor.
    EXPECT_EQ(Names(temp.Path()), std::vector<std::string>{"rec.dat"});
}

TEST(SafeFileWriter, WritersOfOneFileNeverShareATemporary)
{
    testsupport::TempFolder temp;
    const std::wstring path = temp.ProgramPath() + L"\\shared.dat";
    win32::SafeFileWriter first(path);
    win32::SafeFileWriter second(path);
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(second.Open());
    // Both writers belong to one process and are open at the same time, so the process id alone
    // could not tell their temporaries apart.
    EXPECT_NE(first.GetTemporaryPath(), second.GetTemporaryPath());
    ASSERT_TRUE(first.Write("first writer", 12));
    ASSERT_TRUE(second.Write("second", 6));
    ASSERT_TRUE(first.Commit());
    EXPECT_EQ(temp.Read("shared.dat"), "first writer");
    // Each commit replaces the whole file, so the last one wins and nothing of the longer first
    // text remains.
    ASSERT_TRUE(second.Commit());
    EXPECT_EQ(temp.Read("shared.dat"), "second");

    // Threads saving the same file over and over: every save succeeds and the file is always one
    // of them, whole.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                // Each thread's length belongs to its letter: t = 2 writes 1200 times 'c'. The
                // checks after the joins use this to tell a whole save from a cut or mixed one.
                const std::string text(1000 + t * 100, static_cast<char>('a' + t));
                for (int i = 0; i < 25; ++i)
                {
                    failures += Save(path, text) ? 0 : 1;
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    const std::string last = temp.Read("shared.dat");
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(last, std::string(last.size(), last[0]));
    // The first letter gives the expected length, so a file of 'd' must hold exactly 1300 bytes.
    EXPECT_EQ(last.size(), 1000u + static_cast<std::size_t>(last[0] - 'a') * 100);
    EXPECT_EQ(Names(temp.Path()), std::vector<std::string>{"shared.dat"});
}

TEST(SafeFileWriter, KeepsTheOldContentAsABackupWhileTheTargetStaysWhole)
{
    for (const bool linksRefused : {false, true})
    {
        SCOPED_TRACE(linksRefused ? "copied backup" : "linked backup");
        testsupport::TempFolder temp;
        temp.Write("x.ini", "old");
        temp.Write("x.ini.bak", "older");
        testsupport::SafeWriteCalls calls;
        if (linksRefused)
        {
            // The backup is normally a hard link to the old file. With links refused, the writer
            // has to copy the content instead, and the outcome must be the same.
            calls.FailNext("link", EPERM);
        }
        win32::SafeFileWriter writer(temp.ProgramPath() + L"\\x.ini");
        writer.KeepBackup(temp.ProgramPath() + L"\\x.ini.bak");
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("new", 3));
        ASSERT_TRUE(writer.Commit());
        EXPECT_TRUE(writer.BackupMade());
        EXPECT_EQ(temp.Read("x.ini"), "new");
        // The backup from before, "older", is replaced as well.
        EXPECT_EQ(temp.Read("x.ini.bak"), "old");
        // The backup is in place before the target is replaced: the target is never missing.
        const auto& log = calls.Log();
        const auto backupRename = std::find(log.begin(), log.end(), "rename " + (temp.Path() / "x.ini.bak").string());
        const auto targetRename = std::find(log.begin(), log.end(), "rename " + (temp.Path() / "x.ini").string());
        // A missing backup rename would be the end of the log, which is not less than any
        // position, so this fails in that case too. The next check rules out a missing target
        // rename.
        EXPECT_LT(backupRename, targetRename);
        EXPECT_NE(targetRename, log.end());
        EXPECT_EQ(Names(temp.Path()), (std::vector<std::string>{"x.ini", "x.ini.bak"}));
    }

    // Without an old file there is nothing to back up; the save itself goes on.
    testsupport::TempFolder temp;
    win32::SafeFileWriter writer(temp.ProgramPath() + L"\\y.ini");
    writer.KeepBackup(temp.ProgramPath() + L"\\y.ini.bak");
    ASSERT_TRUE(writer.Open());
    // Nothing was written, yet the commit succeeds and creates y.ini.
    ASSERT_TRUE(writer.Commit());
    EXPECT_FALSE(writer.BackupMade());
    EXPECT_EQ(Names(temp.Path()), std::vector<std::string>{"y.ini"});
}

TEST(SafeFileWriter, AbandonedWritesLeaveTheTargetAndKeepItsPermissions)
{
    testsupport::TempFolder temp;
    temp.Write("keep.dat", "old");
    {
        win32::SafeFileWriter writer(temp.ProgramPath() + L"\\keep.dat");
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("never", 5));
        // Flush passes the bytes on to the temporary, but only Commit touches the target. Leaving
        // the block without it discards the temporary.
        ASSERT_TRUE(writer.Flush());
    }
    EXPECT_EQ(temp.Read("keep.dat"), "old");
    EXPECT_EQ(Names(temp.Path()), std::vector<std::string>{"keep.dat"});

    // The rename puts a different file in the target's place, so the old mode, 0600 here, survives
    // only if the writer carries it over.
    std::filesystem::permissions(temp.Path() / "keep.dat",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ASSERT_TRUE(Save(temp.ProgramPath() + L"\\keep.dat", "new"));
    struct stat st
    {
    };
    ASSERT_EQ(::stat((temp.Path() / "keep.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Missing folders are made only when asked for; a folder is never replaced.
    EXPECT_FALSE(Save(temp.ProgramPath() + L"\\Sub\\new.dat", "x"));
    // The same path fails above with false and succeeds here with true, so only the flag makes the
    // difference.
    ASSERT_TRUE(win32::WriteWholeFile(temp.ProgramPath() + L"\\Sub\\new.dat", {{"x", 1}}, true));
    EXPECT_EQ(temp.Read("Sub/new.dat"), "x");
    std::string failure;
    EXPECT_FALSE(Save(temp.ProgramPath() + L"\\Sub", "x", &failure));
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / "Sub"));
}

// A writer killed right before each of its system calls leaves the old file or the new one,
// whole, and a later save over its leftovers works.
TEST(SafeFileWriter, AKillAtAnyStepLeavesAWholeFile)
{
    testsupport::TempFolder temp;
    const std::wstring path = temp.ProgramPath() + L"\\park.sav";
    // The two texts differ in letter and in length, so a cut or mixed file equals neither.
    const std::string oldText(70000, 'o'); // more than one buffer: several writes
    const std::string newText(90000, 'n');
    int steps = 0;
    {
        temp.Write("park.sav", oldText);
        testsupport::SafeWriteCalls calls;
        ASSERT_TRUE(Save(path, newText));
        // This undisturbed save counts the system calls, which gives the number of steps to kill
        // at below.
        steps = static_cast<int>(calls.Log().size());
    }
    // At least an open, a write, a sync, a close, a rename and the folder's sync are expected.
    ASSERT_GE(steps, 6);
    int newSeen = 0;
    for (int step = 1; step <= steps; ++step)
    {
        SCOPED_TRACE(step);
        temp.Write("park.sav", oldText);
        // The save runs in a child because the kill ends the whole process; the parent then
        // inspects what is left on disk.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            testsupport::SafeWriteCalls calls;
            calls.KillAt(step);
            Save(path, newText);
            // Reached only if the kill did not happen, which the parent then sees as a normal
            // exit.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child must die at its step";
        const std::string left = temp.Read("park.sav");
        EXPECT_TRUE(left == oldText || left == newText) << left.size() << " bytes";
        newSeen += left == newText ? 1 : 0;
        // This save runs with the dead child's temporary still in the folder and must not be
        // hindered by it.
        ASSERT_TRUE(Save(path, oldText));
        for (const std::string& name : Names(temp.Path()))
        {
            // A killed child cannot tidy up, so its temporary is removed here and the next step
            // starts with the target alone.
            if (name != "park.sav")
            {
                std::filesystem::remove(temp.Path() / name);
            }
        }
    }
    // Only a kill at the folder's sync comes after the rename.
    EXPECT_EQ(newSeen, 1);
}
