#include "base/utils/SafeSave.h"
#include "base/utils/XMLDocument.h"

#include "SafeWriteCalls.h"
#include "TempFolder.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int kObjects = 600;

// One save: every object carries the version, and "count" comes last, so a document that was
// cut anywhere can never pass the check below.
bool SaveVersion(const std::wstring& path, std::int32_t version, bool stream, bool compress)
{
    XMLDocument doc;
    doc.SetCompress(compress);
    if (!doc.Open(path, stream ? XMLDocument::kStream : XMLDocument::kCreate))
    {
        return false;
    }
    doc.Enter("objects");
    for (int i = 0; i < kObjects; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "o%05d", i);
        doc.Enter(name);
        doc.SetLong("version", version);
        doc.SetString("text", "a line of text to give the file some weight");
        doc.Leave();
    }
    doc.Leave();
    doc.SetLong("zcount", kObjects);
    return doc.Close();
}

// The version of a whole document, or -1 when it is not whole.
std::int32_t WholeVersion(const std::wstring& path)
{
    XMLDocument doc;
    if (!doc.Open(path, XMLDocument::kRead))
    {
        return -1;
    }
    std::int32_t count = 0;
    if (!doc.GetLong("zcount", count, true) || count != kObjects || !doc.Enter("objects", true))
    {
        return -1;
    }
    std::int32_t version = -1;
    for (int i = 0; i < kObjects; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "o%05d", i);
        std::int32_t mine = -2;
        if (!doc.Enter(name, true) || !doc.GetLong("version", mine, true))
        {
            return -1;
        }
        doc.Leave();
        if (version == -1)
        {
            version = mine;
        }
        else if (mine != version)
        {
            return -1;
        }
    }
    return version;
}

// A writer process is killed at random moments while it saves one version after another; what
// it leaves must always be one whole version, never a cut or mixed one.
TEST(SafeSave, AWriterKilledAtAnyPointLeavesAWholeFile)
{
    testsupport::TempFolder temp;
    const std::wstring path = temp.ProgramPath() + L"\\park.sav";
    std::mt19937 random(12345);
    int survivorsChecked = 0;
    int cutMidSave = 0;
    for (int round = 0; round < 8; ++round)
    {
        const bool stream = round % 2 == 0;
        const bool compress = round % 4 < 2;
        SCOPED_TRACE(testing::Message() << "round " << round << " stream " << stream << " compress " << compress);
        ASSERT_TRUE(SaveVersion(path, 1000 * round, stream, compress));

        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(pipeEnds[0]);
            for (std::int32_t version = 1000 * round + 1;; ++version)
            {
                const char started = 's';
                if (write(pipeEnds[1], &started, 1) != 1 || !SaveVersion(path, version, stream, compress))
                {
                    _exit(1);
                }
            }
        }
        close(pipeEnds[1]);
        // Time one whole save, then strike at a random moment inside the next one.
        char started = 0;
        ASSERT_EQ(read(pipeEnds[0], &started, 1), 1);
        const auto first = std::chrono::steady_clock::now();
        ASSERT_EQ(read(pipeEnds[0], &started, 1), 1);
        const auto oneSave =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - first);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (oneSave.count() + 1)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        // Leftovers beside the file show that the kill landed inside a save.
        for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        {
            if (entry.path().filename() != "park.sav")
            {
                ++cutMidSave;
                break;
            }
        }
        const std::int32_t version = WholeVersion(path);
        EXPECT_GE(version, 1000 * round);
        EXPECT_LT(version, 1000 * (round + 1));
        ++survivorsChecked;

        // The next save over the leftovers of a killed one still works.
        ASSERT_TRUE(SaveVersion(path, 1000 * round + 999, stream, compress));
        EXPECT_EQ(WholeVersion(path), 1000 * round + 999);
    }
    EXPECT_EQ(survivorsChecked, 8);
    EXPECT_GT(cutMidSave, 0);
}

TEST(SafeSave, WriteFileSafelyReplacesWholeAndLeavesNoTemporary)
{
    testsupport::TempFolder temp;
    const std::wstring path = temp.ProgramPath() + L"\\Sub\\file.bin";
    ASSERT_TRUE(WriteFileSafely(path, "AB", 2, "cdef", 4));
    EXPECT_EQ(temp.Read("Sub/file.bin"), "ABcdef");
    ASSERT_TRUE(WriteFileSafely(path, nullptr, 0, "x", 1));
    EXPECT_EQ(temp.Read("Sub/file.bin"), "x");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path() / "Sub"), {}), 1);
}

// A kill cannot show that the bytes and the folder entry reach the disk before a save reports
// success; the counted system calls can.
TEST(SafeSave, EveryDocumentSaveIsOnDiskBeforeItSucceeds)
{
    struct Case
    {
        const char* name;
        bool (*save)(const std::wstring& path);
        // A streamed text whose packed copy could not be put in place is saved plain instead.
        bool plainAfterAFailedPacking;
    };
    const Case cases[] = {
        {"whole file", [](const std::wstring& path) { return WriteFileSafely(path, "A", 1, "bc", 2); }, false},
        {"document", [](const std::wstring& path) { return SaveVersion(path, 1, false, false); }, false},
        {"packed document", [](const std::wstring& path) { return SaveVersion(path, 2, false, true); }, false},
        {"streamed document", [](const std::wstring& path) { return SaveVersion(path, 3, true, false); }, false},
        {"streamed packed document", [](const std::wstring& path) { return SaveVersion(path, 4, true, true); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder temp;
        testsupport::SafeWriteCalls calls;
        ASSERT_TRUE(c.save(temp.ProgramPath() + L"\\park.sav"));
        EXPECT_EQ(calls.CheckSyncedSave((temp.Path() / "park.sav").string()), "");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1) << "no temporary is left";
        // A save whose folder entry cannot be put on disk does not claim success.
        calls.Clear();
        calls.FailNext("sync folder", EIO);
        const bool saved = c.save(temp.ProgramPath() + L"\\park.sav");
        EXPECT_EQ(saved, c.plainAfterAFailedPacking);
        if (saved)
        {
            EXPECT_EQ(calls.CheckSyncedSave((temp.Path() / "park.sav").string()), "");
            EXPECT_EQ(WholeVersion(temp.ProgramPath() + L"\\park.sav"), 4);
        }
    }
}
} // namespace
