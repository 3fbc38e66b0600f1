// Taking back what a killed safe write left: only the writer's own temporaries, only when no
// running writer owns them.
#include "platform/win32/SafeWriteLeftovers.h"
#include "StoppedChild.h"
#include "TempFolder.h"
#include "platform/win32/SafeFileWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// A child that opens a safe write of the target, writes and hands the bytes to the system, and
// stops between write and rename until it is killed; temporary receives the file it writes.
pid_t WriterStoppedBeforeTheRename(const testsupport::TempFolder& folder, const std::string& target,
                                   std::filesystem::path& temporary)
{
    std::string told;
    const pid_t child = testsupport::StartStoppedChild(
        [&]
        {
            // Never destroyed: the child is killed with its write open, as a player's program would be.
            auto* writer =
                new win32::SafeFileWriter(folder.ProgramPath() + L"\\" + std::wstring(target.begin(), target.end()));
            const std::string bytes = "half of a new file";
            const bool written = writer->Open(true) && writer->Write(bytes.data(), bytes.size()) && writer->Flush();
            return written ? std::filesystem::path(writer->GetTemporaryPath()).string() : std::string();
        },
        told);
    // The program form ends in the temporary's name; it lies beside the target.
    const std::size_t slash = told.find_last_of("\\/");
    temporary = (folder.Path() / target).parent_path() / told.substr(slash == std::string::npos ? 0 : slash + 1);
    return child;
}
} // namespace

TEST(SafeWriteLeftovers, OnlyTheWritersOwnTemporaryNamesAreRecognised)
{
    struct Case
    {
        const char* name;
        bool temporary;
        long owner;
    };
    const Case cases[] = {
        {"config.ini.4242-0.tmp", true, 4242},
        {"Park 1.sav.77-12.tmp", true, 77},
        {"shot.jpg.1-999999.tmp", true, 1},
        {"config.ini.tmp", false, 0},
        {"config.ini.temp", false, 0},
        {"4242-0.tmp", false, 0},
        {".4242-0.tmp", false, 0},
        {"notes.4242-0.tmp.txt", false, 0},
        {"config.ini.42x-0.tmp", false, 0},
        {"config.ini.42-.tmp", false, 0},
        {"config.ini.-1.tmp", false, 0},
        {"config.ini.0-1.tmp", false, 0},
        {"config.ini.99999999999-1.tmp", false, 0},
        {"my-2.tmp", false, 0},
    };
    for (const Case& c : cases)
    {
        long owner = 0;
        EXPECT_EQ(win32::IsSafeWriteTemporaryName(c.name, owner), c.temporary) << c.name;
        if (c.temporary)
        {
            EXPECT_EQ(owner, c.owner) << c.name;
        }
    }
}

TEST(SafeWriteLeftovers, AWriterKilledBetweenWriteAndRenameLeavesNothingAfterTheNextStart)
{
    testsupport::TempFolder folder;
    folder.Write("Settings/config.ini", "the old file");
    std::filesystem::path temporary;
    const pid_t writer = WriterStoppedBeforeTheRename(folder, "Settings/config.ini", temporary);
    testsupport::ChildReaper reaper(writer);
    ASSERT_GT(writer, 0);
    ASSERT_TRUE(std::filesystem::exists(temporary)) << temporary;

    // Files that only look alike, and one of a writer that still runs, stay.
    const char* const alike[] = {"Settings/config.ini.tmp", "Settings/notes.1-2.tmp.txt", "Settings/7-1.tmp",
                                 "Settings/config.ini.temp"};
    for (const char* name : alike)
    {
        folder.Write(name, "not a temporary of the writer");
    }
    EXPECT_TRUE(win32::RemoveSafeWriteLeftovers(folder.Path().string(), 2).empty()) << "its writer still runs";
    EXPECT_TRUE(std::filesystem::exists(temporary));

    kill(writer, SIGKILL);
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(temporary)) << "the kill leaves the temporary";

    const std::vector<std::string> removed = win32::RemoveSafeWriteLeftovers(folder.Path().string(), 2);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(std::filesystem::path(removed[0]), temporary);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(folder.Read("Settings/config.ini"), "the old file");
    for (const char* name : alike)
    {
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / name)) << name;
    }
}

TEST(SafeWriteLeftovers, TheSweepStopsAtItsDepthAndFollowsNoFolderLinks)
{
    testsupport::TempFolder folder;
    testsupport::TempFolder outside;
    // A process id no process has: above the system's largest.
    const std::string dead = "file.ini.2147483647-0.tmp";
    folder.Write("a/" + dead, "x");
    folder.Write("a/b/c/" + dead, "x");
    outside.Write(dead, "x");
    std::filesystem::create_directory_symlink(outside.Path(), folder.Path() / "a" / "link");

    const std::vector<std::string> removed = win32::RemoveSafeWriteLeftovers(folder.Path().string(), 1);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "a" / dead));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "a/b/c" / dead)) << "below the depth";
    EXPECT_TRUE(std::filesystem::exists(outside.Path() / dead)) << "behind a folder link";
}
